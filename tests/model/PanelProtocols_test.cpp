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

// The facts the rooms ask of a panel's letter instead of comparing it: each letter's answers, a
// letter no panel has answering none. The rooms' rules were written for exactly these answers
// (a repeater without loops is '0' alone, a display-only panel 'L' alone, the first family 'H'
// and 'A', the Zephra family 'U', numbered modes 'A' alone).
TEST(PanelProtocolsTest, EachLetterAnswersTheFactsTheRoomsAsk)
{
    struct Row {
        char Letter;
        bool HasLoops, DisplayOnly, WithoutLoops, NumberedModes, RadioLimit;
        PanelFamily Family;
    };
    const Row rows[] = {
        {'H', true, false, false, false, false, PanelFamily::First},
        {'A', true, false, false, true, true, PanelFamily::First},
        {'U', true, false, false, false, true, PanelFamily::Zephra},
        {'L', false, true, false, false, false, PanelFamily::None},
        {'0', false, false, true, false, false, PanelFamily::None},
        {'X', false, false, false, false, false, PanelFamily::None},
        {' ', false, false, false, false, false, PanelFamily::None},
        {'\0', false, false, false, false, false, PanelFamily::None},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(1, row.Letter));
        EXPECT_EQ(ProtocolHas(row.Letter, &PanelProtocol::HasLoops), row.HasLoops);
        EXPECT_EQ(ProtocolHas(row.Letter, &PanelProtocol::DisplayOnly), row.DisplayOnly);
        EXPECT_EQ(ProtocolHas(row.Letter, &PanelProtocol::WithoutLoops), row.WithoutLoops);
        EXPECT_EQ(ProtocolHas(row.Letter, &PanelProtocol::NumberedModes), row.NumberedModes);
        const PanelProtocol* protocol = FindPanelProtocol(row.Letter);
        EXPECT_EQ(protocol && protocol->RadioCapacity != nullptr, row.RadioLimit);
        EXPECT_EQ(FamilyOf(row.Letter), row.Family);
    }
}

// Which devices of the palette a loop takes, by the template's protocol: its own, the first
// family's on the radio protocol's loops and on the second family's in the second network kind,
// the second family's on the radio protocol's; a letter no panel has takes none.
TEST(PanelProtocolsTest, ALoopTakesTheDevicesOfItsOwnAndTheFamiliesItCarries)
{
    struct Case {
        char loop;
        const char* takes;       // template protocols taken in the first network kind
        const char* secondKind;  // and in the second
    } const cases[] = {
        {'H', "H", "H"}, {'A', "A", "AH"}, {'U', "HAU", "HAU"}, {'L', "L", "L"}, {'0', "0", "0"}, {'X', "", ""},
    };
    const std::string templates = "HAUL0X";
    for (const Case& c : cases) {
        for (const char t : templates) {
            SCOPED_TRACE(std::string(1, c.loop) + " takes " + t);
            EXPECT_EQ(LoopTakesDevicesOf(c.loop, t, false), std::string(c.takes).find(t) != std::string::npos);
            EXPECT_EQ(LoopTakesDevicesOf(c.loop, t, true), std::string(c.secondKind).find(t) != std::string::npos);
        }
    }
    // Every row of the table is one of the cases.
    for (const PanelProtocol& protocol : PanelProtocols())
        EXPECT_TRUE(LoopTakesDevicesOf(protocol.Letter, protocol.Letter, false)) << protocol.Letter;
}

// A repeater without loops is neither display-only nor a loop panel, and what a panel without
// loops of its own shows (the loop's row and filters, numbered modes, a radio limit) belongs to
// loop protocols only.
TEST(PanelProtocolsTest, WhatNeedsLoopsIsOnlyOnProtocolsWithLoops)
{
    for (const PanelProtocol& protocol : PanelProtocols()) {
        SCOPED_TRACE(std::string(1, protocol.Letter));
        if (protocol.WithoutLoops) {
            EXPECT_FALSE(protocol.HasLoops);
            EXPECT_FALSE(protocol.DisplayOnly);
        }
        if (!protocol.HasLoops) {
            EXPECT_EQ(protocol.LoopDetail, LoopListDetail::None);
            EXPECT_EQ(protocol.DeviceFilters, LoopDeviceFilters::None);
            EXPECT_FALSE(protocol.NumberedModes);
            EXPECT_FALSE(protocol.SinglePanelOffered);
            EXPECT_EQ(protocol.RadioCapacity, nullptr);
            EXPECT_EQ(protocol.TreeImages.One + protocol.TreeImages.Two + protocol.TreeImages.Four, 0);
        }
    }
}

} // namespace
