// The table of panel protocols: every letter the catalog's devices carry is a protocol with
// loops, a base sounder's highest address takes the highest host with its offset, and every
// letter a palette key can add a panel with is in the table.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model/PanelProtocols.h"
#include "model/VProto.h"

using namespace corvex;

namespace {

TEST(PanelProtocolsTest, EveryCatalogLetterIsAProtocolWithLoopsAndItsSoundersFit)
{
    std::set<char> letters;
    // An unused catalog index carries no letter.
    for (int32_t index = 0; index < DeviceTemplateCount; ++index)
        if (const char letter = GetDeviceTemplate(index).Protocol; letter != ' ' && letter != '\0')
            letters.insert(letter);
    EXPECT_EQ(letters, (std::set<char>{'H', 'A', 'U'}));
    for (const char letter : letters) {
        SCOPED_TRACE(std::string(1, letter));
        const PanelProtocol* protocol = FindPanelProtocol(letter);
        ASSERT_NE(protocol, nullptr);
        EXPECT_TRUE(protocol->HasLoops);
        EXPECT_GT(protocol->MaxLoopAddress, 0);
        EXPECT_GE(protocol->MaxLoopDevices, protocol->MaxLoopAddress);
        EXPECT_GT(protocol->BaseSounderOffset, 0);
        // The highest host's sounder is either the loop's top address or past it by the offset.
        EXPECT_LE(protocol->MaxBaseSounderAddress, protocol->MaxLoopAddress + protocol->BaseSounderOffset);
        EXPECT_GE(protocol->MaxBaseSounderAddress, protocol->MaxLoopAddress);
        EXPECT_FALSE(protocol->NewPanelName.empty());
    }
}

TEST(PanelProtocolsTest, EachLetterHasOneRowAndRepeatersHaveNoLoops)
{
    std::set<char> seen;
    for (const PanelProtocol& protocol : PanelProtocols()) {
        SCOPED_TRACE(std::string(1, protocol.Letter));
        EXPECT_TRUE(seen.insert(protocol.Letter).second) << "twice";
        EXPECT_EQ(FindPanelProtocol(protocol.Letter), &protocol);
        if (!protocol.HasLoops) {
            EXPECT_EQ(protocol.MaxLoopAddress, 0);
            EXPECT_EQ(protocol.BaseSounderOffset, 0);
            EXPECT_EQ(protocol.Sensitivity, SensitivityText::Blank);
        }
    }
    EXPECT_EQ(seen, (std::set<char>{'H', 'A', 'U', 'L', '0'}));
    EXPECT_EQ(FindPanelProtocol('X'), nullptr);
    EXPECT_EQ(FindPanelProtocol('\0'), nullptr);
}

} // namespace
