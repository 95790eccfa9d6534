// Whatever a panel answers, a read-back and Get Loop store only what the project can hold:
// the project saved and opened again with the full check opens with nothing to refuse, and
// what was put back or left out is named in the transfer's list. Only a field that says what
// the record is (a sub type) leaves its record out; any other value outside is put back.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comms/GetLoop.h"
#include "comms/PanelCommands.h"
#include "comms/PanelUpload.h"
#include "model/NodeIdentityView.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "support/PanelSimSite.h"
#include "support/ReadBackSite.h"
#include "tools/panelsim/PipePort.h"

namespace corvex {
namespace {

// The simulated panel's address and the cable address; each test finds the panel again by this
// address and expects it in lines such as "Node 64".
constexpr int32_t HostileAddress = 64;

// One way a panel can answer: a name for SCOPED_TRACE, an edit made to a freshly configured
// SimConfig, and the text a list line must hold.
struct Answers {
    const char* name;
    std::function<void(sim::SimConfig&)> make;
    std::string listed; // a line of the transfer's list holds this; empty: no line
};

// Built once on first call and shared by both tests; each case changes at most a few values of the
// configured panel, so any line in the list traces back to that change.
const std::vector<Answers>& answerCases()
{
    static const std::vector<Answers> cases = {
        {"as configured", [](sim::SimConfig&) {}, ""},
        {"a sub type of 40", [](sim::SimConfig& c) { c.Loops[0].Devices[1].Points[0].PointKind = 40; },
         "Address 001.00 left out: the sub type 40 is outside what the project can hold"},
        {"an input action of 99", [](sim::SimConfig& c) { c.Loops[0].Devices[3].Points[0].InputAction = 99; },
         "Address 003.00 Input Action 99 put back to 1"},
        {"an action message of 26", [](sim::SimConfig& c) { c.Loops[0].Devices[1].Points[0].ActionMessage = 26; },
         "Address 001.00 Action Message 26 put back to 1"},
        {"an input delay of 121 seconds", [](sim::SimConfig& c) { c.Loops[0].Devices[1].Points[0].FirstDelay = 121; },
         "Address 001.00 Input Delay 121 put back to 0"},
        {"a local input's action of 0", [](sim::SimConfig& c) { c.LocalInputs[0].InputAction = 0; },
         "Local Input 1 Input Action 0 put back to 2"},
        {"a local input's delay of 150", [](sim::SimConfig& c) { c.LocalInputs[2].InputDelay = 150; },
         "Local Input 3 Input Delay 150 put back to 0"},
        {"a channel's action message of 21", [](sim::SimConfig& c) { c.Modules[1].Channels[2].ActionMessage = 21; },
         "Channel 2 Action Message 21 put back to 1"},
        {"a channel's input action of 26", [](sim::SimConfig& c) { c.Modules[1].Channels[2].InputAction = 26; },
         "Channel 2 Input Action 26 put back to 1"},
        {"a local input's action message of 21", [](sim::SimConfig& c) { c.LocalInputs[1].ActionMessage = 21; },
         "Local Input 2 Action Message 21 put back to 9"},
        {"the highest values a local input and a channel hold",
         [](sim::SimConfig& c) {
             // These values carry an empty listed text, so the first test requires an empty list
             // after reading them: they must be held as sent, with no put-back line.
             c.LocalInputs[0].InputAction = 25;
             c.LocalInputs[0].ActionMessage = 20;
             c.LocalInputs[0].InputDelay = 120;
             c.Modules[1].Channels[2].InputAction = 25;
             c.Modules[1].Channels[2].ActionMessage = 20;
         },
         ""},
    };
    return cases;
}

class ReadBackHolds : public ::testing::Test {
protected:
    // Replaces the simulated network with one panel at HostileAddress answering config, opens the
    // port and gives the commands a new empty list. Calling it before each read keeps one case's
    // lines out of the next case's checks.
    void connect(const sim::SimConfig& config)
    {
        sim::SimPanel panel = testing::ConfiguredSimPanel(HostileAddress);
        panel.Config = config;
        panels.Network.Panels = {panel};
        panels.Network.CableAddress = HostileAddress;
        port.open();
        commands.ErrorList = std::make_unique<std::vector<std::string>>();
    }
    // Saved, closed and opened again with the full check: the check's code (0: nothing found).
    int32_t saveAndOpenWithTheFullCheck()
    {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void.
        EXPECT_TRUE(read.network.WriteHeader());
        EXPECT_TRUE(read.network.Flush());
        read.network.CloseAll();
        // The returned code is what callers compare with 0. A failed write or flush is recorded
        // above but does not stop the reopen.
        return read.network.OpenConfiguration(read.dir.file("Site.vqr"), "/p/Site.qsn", "", false);
    }
    std::string linesHolding(const std::string& text) const
    {
        // Collects every list line that contains text, one per row; an empty result means no line
        // matched, which is why callers compare against "".
        std::string found;
        for (const std::string& line : *commands.ErrorList)
            if (line.find(text) != std::string::npos)
                found += line + "\n";
        return found;
    }

    // Members are built in declaration order: the port needs panels and clock, the link needs the
    // port, and the commands need the link, so this order must stay.
    VirtualClock clock;
    sim::PanelSim panels{sim::SimNetwork{}};
    sim::PipePort port{panels, clock};
    PanelLink link{&port, clock};
    PanelCommands commands{link};
    // The project for the second and third tests; the first test reads each case into its own
    // fresh project instead.
    testing::ReadBackProject read{false};
};

} // namespace

TEST_F(ReadBackHolds, APanelReadIntoAnEmptyProjectOpensAgainWithTheFullCheckWhateverItAnswers)
{
    // Each case reads into a new empty project, so records from earlier cases cannot mask or cause
    // its lines.
    for (const Answers& answers : answerCases()) {
        SCOPED_TRACE(answers.name);
        sim::SimConfig config = testing::ConfiguredSimPanel(HostileAddress).Config;
        answers.make(config);
        testing::ReadBackProject fresh{false};
        ASSERT_TRUE(fresh.created);
        // The config is edited before connect, so the panel answers the changed value from its
        // first reply; connect also empties the list.
        connect(config);
        commands.Network = &fresh.network;
        PanelUpload upload{commands};
        EXPECT_TRUE(upload.UploadNode(HostileAddress)) << ::testing::PrintToString(*commands.ErrorList);
        // A case with no expected text requires an empty list: any put-back or left-out line fails
        // it.
        if (answers.listed.empty()) {
            EXPECT_TRUE(commands.ErrorList->empty()) << ::testing::PrintToString(*commands.ErrorList);
        } else {
            EXPECT_NE(linesHolding(answers.listed), "") << ::testing::PrintToString(*commands.ErrorList);
        }
        // These are the same steps as saveAndOpenWithTheFullCheck, done here on fresh because that
        // helper works on read.
        EXPECT_TRUE(fresh.network.WriteHeader());
        EXPECT_TRUE(fresh.network.Flush());
        fresh.network.CloseAll();
        EXPECT_EQ(fresh.network.OpenConfiguration(fresh.dir.file("Site.vqr"), "/p/Site.qsn", "", false), 0);
        // Even when a sub type leaves its record out, the panel itself must still be in the
        // reopened project.
        ASSERT_GE(fresh.network.Nodes->PanelOfAddress(HostileAddress), 0);
    }
}

TEST_F(ReadBackHolds, GetLoopStoresOnlyWhatTheProjectCanHold)
{
    // The project has the panel (read as configured); its loop is then read again from a panel
    // that answers values the project cannot hold.
    ASSERT_TRUE(read.created);
    // The project first takes the panel as configured, so Get Loop has a node and a loop to read
    // into; the baseline must reopen with code 0.
    connect(testing::ConfiguredSimPanel(HostileAddress).Config);
    commands.Network = &read.network;
    {
        PanelUpload upload{commands};
        ASSERT_TRUE(upload.UploadNode(HostileAddress));
    }
    ASSERT_EQ(saveAndOpenWithTheFullCheck(), 0);
    for (const Answers& answers : answerCases()) {
        // Get Loop reads the loop's points only.
        if (!answers.listed.empty() && answers.listed.rfind("Address", 0) != 0)
            continue;
        SCOPED_TRACE(answers.name);
        sim::SimConfig config = testing::ConfiguredSimPanel(HostileAddress).Config;
        answers.make(config);
        // The live panel's config is changed in place rather than through connect, so the open
        // port and the project's node stay as they are.
        panels.Network.Panels.front().Config = config;
        // The list is emptied so that only this Get Loop's lines are checked.
        commands.ErrorList->clear();
        TNetNode& nodes = *read.network.Nodes;
        const int32_t node = nodes.PanelOfAddress(HostileAddress);
        ASSERT_TRUE(nodes.IdentityAt(node));
        // Here 'H' selects code 1 and any other protocol selects 0; the value goes to
        // ReadLoopFromPanel unchanged.
        const int32_t code = nodes.IdentityAt(node)->GetProtocol() == 'H' ? 1 : 0;
        PanelUpload upload{commands};
        EXPECT_EQ(ReadLoopFromPanel(commands, upload, HostileAddress, code, node, 0, {}, {}), GetLoopResult::Read);
        if (!answers.listed.empty()) {
            EXPECT_NE(linesHolding(answers.listed), "") << ::testing::PrintToString(*commands.ErrorList);
        }
        // The same project takes every case in turn, so each reopen also shows that the earlier
        // cases' stored values still pass the full check.
        EXPECT_EQ(saveAndOpenWithTheFullCheck(), 0);
    }
}

} // namespace corvex

namespace corvex {

// On a panel whose loops start at 5, the read-back's and Get Loop's lines, and the check's that
// follow them, name each loop as the tree does.
TEST_F(ReadBackHolds, TheLinesOfAReadBackAndGetLoopNameALoopAsTheTreeNamesIt)
{
    ASSERT_TRUE(read.created);
    sim::SimConfig config = testing::ConfiguredSimPanel(HostileAddress).Config;
    // With an offset of 4, Loops[0] must be named "Loop 5" and Loops[1] "Loop 6" in every line.
    config.Settings.LoopOffset = 4;
    // There is one value outside range on each loop, so each loop's number has to appear in some
    // line.
    config.Loops[0].Devices[1].Points[0].ActionMessage = 26;
    config.Loops[1].Devices[5].Points[0].DayValue = 60;
    connect(config);
    commands.Network = &read.network;
    {
        PanelUpload upload{commands};
        ASSERT_TRUE(upload.UploadNode(HostileAddress)) << ::testing::PrintToString(*commands.ErrorList);
    }
    struct Expected {
        const char* entry;
        std::vector<std::string> lines;
    };
    std::vector<Expected> rows = {{"read-back",
                                   {"Node 64 Loop 5 Address 001.00 Action Message 26 put back to 1",
                                    "Loop 6 Address 005.00 Day Sensitivity 60 put back to 300"}}};
    // The read-back's lines are copied before the list is emptied, since Get Loop writes into the
    // same list.
    std::vector<std::string> listed[2] = {*commands.ErrorList, {}};
    commands.ErrorList->clear();
    TNetNode& nodes = *read.network.Nodes;
    const int32_t node = nodes.PanelOfAddress(HostileAddress);
    ASSERT_TRUE(nodes.IdentityAt(node));
    PanelUpload upload{commands};
    const int32_t code = nodes.IdentityAt(node)->GetProtocol() == 'H' ? 1 : 0;
    // Loop index 1 is the panel's second loop, so its lines must say Loop 6.
    EXPECT_EQ(ReadLoopFromPanel(commands, upload, HostileAddress, code, node, 1, {}, {}), GetLoopResult::Read);
    listed[1] = *commands.ErrorList;
    // Only loop index 1 was read, so the Loop 5 action-message line is not expected here.
    rows.push_back({"Get Loop", {"Loop 6 ", "Loop 6 Address 005.00 Day Sensitivity 60 put back to 300"}});
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].entry);
        for (const std::string& part : rows[i].lines) {
            const bool found = std::any_of(listed[i].begin(), listed[i].end(),
                                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
            EXPECT_TRUE(found) << "no line holds: " << part << "\n" << ::testing::PrintToString(listed[i]);
        }
        // No line may use the panel's own loop numbers; the trailing space or comma stops "Loop 1"
        // from also matching a longer number.
        for (const std::string& line : listed[i])
            for (const char* other : {"Loop 1 ", "Loop 2 ", "loop 1,", "loop 2,"})
                EXPECT_EQ(line.find(other), std::string::npos) << line;
    }
}

} // namespace corvex
