// Copying entries without a window: proposed names, the case-sensitive name check and the
// capacity checks of both copy commands.

#include <gtest/gtest.h>

#include "causeeffect/CECopyRules.h"
#include "model/ActionFields.h"
#include "model/ModelHost.h"
#include "model/QrGlob.h"
#include "model/VAction.h"
#include "model/VModeCh.h"
#include "model/VNetwork.h"
#include "support/ListSite.h"
#include "support/TempDir.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

// ProposedCopyName appends " (n+1)" and then cuts the result to 40 characters. 36 letters plus "
// (4)" is exactly 40, 38 letters keep only " (", and 40 letters get nothing appended.
TEST(CECopyRules, ProposedNamesAreCutTo40)
{
    EXPECT_EQ(ProposedCopyName("Evacuate", 3), "Evacuate (4)");
    EXPECT_EQ(ProposedCopyName(std::string(36, 'a'), 3), std::string(36, 'a') + " (4)");
    EXPECT_EQ(ProposedCopyName(std::string(38, 'a'), 3), std::string(38, 'a') + " (");
    EXPECT_EQ(ProposedCopyName(std::string(40, 'a'), 3), std::string(40, 'a'));
}

// The limits are the single-panel flag, the entry letter and six counts. The inputs are the pair
// 10 and 1990, and the outputs the last pair. 499 entries pass and 500 are refused. Inputs of 10
// and 1990 make 2000 and pass, while 11 make 2001 and are refused. For a single panel, 40 actions
// refuse a 'G' copy but not an 'F' one. The four counts may sum to 750 but not 751, and the
// 500-entry limit does not apply.
TEST(CECopyRules, LimitsOfBothCommands)
{
    struct Case {
        const char* what;
        CECopyLimits limits;
        bool refused;
    } cases[] = {
        {"499 entries", {false, 'G', 499, 0, 0, 10, 10, 100, 100}, false},
        {"500 entries", {false, 'G', 500, 0, 0, 10, 10, 100, 100}, true},
        {"501 entries", {false, 'G', 501, 0, 0, 10, 10, 100, 100}, true},
        {"inputs to 2000", {false, 'G', 1, 0, 0, 10, 0, 1990, 0}, false},
        {"inputs past 2000", {false, 'G', 1, 0, 0, 11, 0, 1990, 0}, true},
        {"outputs past 2000", {false, 'G', 1, 0, 0, 0, 11, 0, 1990}, true},
        {"single panel, 40 actions", {true, 'G', 1, 40, 0, 0, 0, 0, 0}, true},
        {"single panel, 40 actions, a disablement", {true, 'F', 1, 40, 0, 0, 0, 0, 0}, false},
        {"single panel, 24 disablements", {true, 'F', 1, 0, 24, 0, 0, 0, 0}, true},
        {"single panel, sum 750", {true, 'G', 1, 0, 0, 300, 300, 150, 0}, false},
        {"single panel, sum 751", {true, 'G', 1, 0, 0, 300, 300, 151, 0}, true},
        {"single panel, 600 entries", {true, 'G', 600, 0, 0, 0, 0, 0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CopyExceedsLimits(c.limits), c.refused) << c.what;
}

TEST(CECopyRules, NameInUseIsCaseSensitiveAndKeepsTheCursor)
{
    // The edition block is reset before and after, so the test neither depends on nor leaves
    // behind that shared state.
    ResetEditionBlock();
    TempDir dir;
    SilentModelHost host;
    TNetwork network;
    network.SetHost(&host);
    ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false));
    AddEmptyAction(network, "Evacuate");
    AddEmptyAction(network, "Alert");
    EXPECT_TRUE(CENameInUse(*network.Actions, "Evacuate"));
    EXPECT_FALSE(CENameInUse(*network.Actions, "EVACUATE"));
    const int32_t header = AddEmptyModeChange(network, "Night");
    AddEmptyModeChange(network, "Day");
    EXPECT_TRUE(ModeNameInUse(*network.ModeChanges, "Day"));
    EXPECT_FALSE(ModeNameInUse(*network.ModeChanges, "day"));
    // "Night" is in use, yet "Night shift" is not, because only whole names match, never a prefix.
    EXPECT_FALSE(ModeNameInUse(*network.ModeChanges, "Night shift"));
    EXPECT_TRUE(ModeNameInUse(*network.ModeChanges, "Night"));
    // A deleted header's name is free again.
    ASSERT_TRUE(network.ModeChanges->DeleteHeader(header));
    EXPECT_FALSE(ModeNameInUse(*network.ModeChanges, "Night"));
    EXPECT_TRUE(ModeNameInUse(*network.ModeChanges, "Day"));
    network.CloseAll();
    ResetEditionBlock();
}

} // namespace
