// The simulator on its own: relaying, faults by name, the state file and the --link path.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/PanelSimSite.h"
#include "support/TempDir.h"
#include "tools/panelsim/DeviceLink.h"
#include "tools/panelsim/PanelSim.h"
#include "tools/panelsim/SimFaults.h"
#include "tools/panelsim/SimState.h"

namespace corvex::sim {
namespace {

// Request frames written out by hand from the wire format.
void send(PanelSim& sim, std::initializer_list<uint8_t> plain)
{
    // Inside a frame, 0xDB marks only a frame's start, so a 0xDB or 0xBD in the content goes out
    // as 0xBD followed by 0x01 or 0x00. For example, the plain bytes 0xDB, 0xBD arrive as BD 01 BD
    // 00.
    auto escaped = [&](uint8_t b, int64_t at) {
        if (b == 0xDB || b == 0xBD) {
            sim.Receive(0xBD, at);
            sim.Receive(b == 0xDB ? 0x01 : 0x00, at);
        } else {
            sim.Receive(b, at);
        }
    };
    // The sum covers the plain bytes before escaping and keeps only its low byte: {1, 1, 88, 3,
    // 0xDB, 0xBD, 0} adds to 501, which is sent as 245.
    uint32_t sum = 0;
    sim.Receive(0xDB, 0);
    for (uint8_t b : plain) {
        sum += b;
        escaped(b, 0);
    }
    // Every byte before the sum is stamped at time 0 and the sum at 1000, so a reply's timing can
    // be measured from the moment the frame was complete.
    escaped(static_cast<uint8_t>(sum), 1000);
}

TEST(PanelSimTest, TheCablePanelAnswersForItselfAndRelaysTheOthers)
{
    PanelSim sim(corvex::testing::SampleSimNetwork());
    send(sim, {1, 65, 107, 1, 0});
    ASSERT_FALSE(sim.Output.empty());
    // 0xDB, sequence 1, address 1 (its own), code 1 (done).
    EXPECT_EQ(sim.Output[2].Value, 1);
    EXPECT_EQ(sim.Output[3].Value, 1);
    // The first reply byte leaves one byte time after the sum byte landed at 1000.
    EXPECT_EQ(sim.Output[0].AtNs, 1000 + sim.ByteNs());
    sim.Output.clear();
    send(sim, {2, 5, 2, 1, 0});
    // At least seven bytes are needed so that Output[6], the node type's low byte, can be read.
    ASSERT_GE(sim.Output.size(), 7u);
    EXPECT_EQ(sim.Output[2].Value, 5);
    EXPECT_EQ(sim.Output[6].Value, 3); // node type low byte: a repeater
    sim.Output.clear();
    send(sim, {3, 9, 2, 1, 0}); // nobody at 9
    EXPECT_TRUE(sim.Output.empty());
    // A request with a wrong sum is not answered.
    sim.Receive(0xDB, 0);
    // This frame is sent raw, with no escaping and a sum byte of 0x55, although its bytes add up
    // to 9.
    for (uint8_t b : {5, 1, 2, 1, 0, 0x55})
        sim.Receive(b, 0);
    EXPECT_TRUE(sim.Output.empty());
    // Three frames carried command 2. The frame to nobody at 9 is counted even though it got no
    // answer, but the frame with the wrong sum is not counted.
    EXPECT_EQ(sim.CountRequests(2), 2);
}

TEST(PanelSimTest, AFieldFaultSendsItsCharactersInTheRepliesItNames)
{
    // The text is the last key and runs to the end, so a colon inside it does not start a new key
    // (see "a:b" below). Position counts from 1.
    const std::optional<SimFieldFault> field = ParseFieldFault("cmd=39:at=1:req=1,2:addr=9:text= -1");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->Address, 9);
    EXPECT_EQ(field->Field.Command, 39);
    EXPECT_EQ(field->Field.Position, 1u);
    EXPECT_EQ(field->Field.Request, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(field->Field.Text, " -1");
    EXPECT_EQ(ParseFieldFault("cmd=5:at=60:text=a:b")->Field.Text, "a:b");
    // The characters are the bytes as given, those Windows-1252 leaves undefined too.
    EXPECT_EQ(ParseFieldFault("cmd=5:at=1:text=\x80\x81\x9D\xFF")->Field.Text, "\x80\x81\x9D\xFF");
    // These are refused: an empty fault, a fault missing text, at or cmd, a position of 0, a
    // command that is not a number, an empty item in req, an unknown key, and an empty text.
    for (const char* bad : {"", "cmd=39:at=1", "cmd=39:text=1", "at=1:text=1", "cmd=39:at=0:text=1", "cmd=x:at=1:text=1",
                            "cmd=39:at=1:req=1,,2:text=1", "cmd=39:at=1:colour=3:text=1", "cmd=39:at=1:text="})
        EXPECT_FALSE(ParseFieldFault(bad)) << bad;

    // Channel 3 of module 1 sends it; channel 2 and the other replies send their own.
    SimPanel panel = corvex::testing::ReadableSimPanel(9);
    panel.FieldTexts = {field->Field};
    const auto ask = [&](int32_t command, Bytes data) {
        const std::optional<SimReply> reply = AnswerFromConfig(panel, 9, SimRequest{1, 9, command, std::move(data), 0});
        // If no reply comes, the result is the empty string, so a missing answer fails the
        // comparisons below.
        return reply ? std::string(reply->Data.begin(), reply->Data.end()) : std::string();
    };
    // With at=1, " -1" replaces the reply's first three characters, and the fourth and fifth are
    // what the panel sends anyway.
    EXPECT_EQ(ask(39, {1, 2}).substr(0, 5), " -100");
    EXPECT_EQ(ask(39, {1, 1}).substr(0, 5), "00200");
    // A command the fault does not name is answered as usual.
    EXPECT_EQ(ask(41, {1}).substr(0, 3), "001");
}

TEST(PanelSimTest, FaultsAreNamedAndCounted)
{
    const std::optional<SimFault> fault = ParseFault("bad-sum:cmd=7:addr=2:times=3:ms=40");
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->Kind, FaultKind::BadSum);
    EXPECT_EQ(fault->Command, 7);
    EXPECT_EQ(fault->Address, 2);
    EXPECT_EQ(fault->Times, 3);
    EXPECT_EQ(fault->DelayMs, 40);
    // These are refused: an unknown kind, a key with no value, a value that is not a number, and
    // an unknown key.
    for (const char* bad : {"", "bad", "bad-sum:cmd", "bad-sum:cmd=x", "silence:color=3"})
        EXPECT_FALSE(ParseFault(bad)) << bad;
    EXPECT_EQ(FaultKindName(FaultKind::SplitReply), "split-reply");

    PanelSim sim(corvex::testing::SampleSimNetwork());
    sim.Faults = {*ParseFault("silence:cmd=2:times=2")};
    // The loop variable is the sequence number, so each of the three frames is a distinct request.
    for (uint8_t seq = 1; seq <= 3; ++seq)
        send(sim, {seq, 1, 2, 1, 0});
    EXPECT_EQ(sim.Output.size(), 8u); // only the third is answered: DB 03 01 01 02 00 01 sum
}

TEST(PanelSimTest, TheStateFileKeepsPanelsAndSetCommands)
{
    PanelSim sim(corvex::testing::SampleSimNetwork());
    // A full loop makes the state file hold a loop's devices as well as the panel.
    sim.Network.Panels[0].Loops[1] = corvex::testing::FullSimLoop();
    // The data holds both escape bytes. They arrive escaped on the wire, must be stored unescaped,
    // and must survive the save and the load.
    send(sim, {1, 1, 88, 3, 0xDB, 0xBD, 0}); // the clock: kept as it comes
    ASSERT_EQ(sim.SetCommands.size(), 1u);
    corvex::testing::TempDir dir;
    const std::string path = dir.file("panels.state");
    ASSERT_TRUE(SaveStateFile(path, sim.Network, sim.SetCommands));
    const std::optional<SimState> state = LoadStateFile(path);
    ASSERT_TRUE(state);
    // The text written from the loaded state is compared with the text written from the original,
    // so any field that the round trip loses or changes shows up as a difference.
    EXPECT_EQ(SaveStateText(state->Network, state->SetCommands), SaveStateText(sim.Network, sim.SetCommands));
    EXPECT_EQ(state->SetCommands[0].Data, (Bytes{0xDB, 0xBD, 0}));

    // Each of these texts is refused as a whole: no partial state comes back.
    for (const char* bad : {"", "not a state\n", "panelsim-state 1\npanel 1\n Name zz\nend\n",
                            "panelsim-state 1\npanel 1\n", "panelsim-state 1\npanel 1\n Loop 1 00\nend\n"})
        EXPECT_FALSE(LoadStateText(bad)) << bad;
}


// What --link finds at its path. A link an earlier run left (to a pseudo-terminal, whose
// number may be gone or handed to another program since) is replaced; anything else is left
// as it was and the reason names the path.
TEST(DeviceLinkTest, ReplacesOnlyALinkAnEarlierRunLeft)
{
    namespace fs = std::filesystem;
    // leave sets up what sits at the path before the run. replaced says whether MakeDeviceLink may
    // take the path. why is a piece that the refusal's reason must contain.
    struct Case {
        const char* name;
        std::function<void(const std::string& link, const std::string& dir)> leave;
        bool replaced;
        const char* why;
    };
    // This is the new link's target. It differs from every target in the cases, so a link left in
    // place is never mistaken for the new one.
    const std::string device = "/dev/pts/77";
    const std::vector<Case> cases = {
        {"nothing", [](const std::string&, const std::string&) {}, true, ""},
        {"a link to a pseudo-terminal",
         [](const std::string& link, const std::string&) { fs::create_symlink("/dev/pts/3", link); }, true, ""},
        {"a link to a pseudo-terminal that is gone",
         [](const std::string& link, const std::string&) { fs::create_symlink("/dev/pts/4096", link); }, true, ""},
        {"a link to an adapter",
         [](const std::string& link, const std::string&) { fs::create_symlink("/dev/ttyUSB0", link); }, false,
         "is a symbolic link to /dev/ttyUSB0"},
        {"a link to a file",
         [](const std::string& link, const std::string& dir) {
             corvex::testing::WriteFileBytes(dir + "/notes.txt", "notes");
             fs::create_symlink(dir + "/notes.txt", link);
         },
         false, "not to a pseudo-terminal"},
        {"a link to a file that is gone",
         [](const std::string& link, const std::string& dir) { fs::create_symlink(dir + "/gone.txt", link); }, false,
         "not to a pseudo-terminal"},
        {"a file",
         [](const std::string& link, const std::string&) { corvex::testing::WriteFileBytes(link, "notes"); }, false,
         "is not a symbolic link"},
        {"a folder", [](const std::string& link, const std::string&) { fs::create_directory(link); }, false,
         "is not a symbolic link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        corvex::testing::TempDir dir;
        const std::string link = dir.file("ttyPANELS");
        c.leave(link, dir.path().string());
        std::error_code ignored;
        // The error_code overload returns not_found for the "nothing" case instead of throwing.
        const fs::file_status before = fs::symlink_status(link, ignored);
        // The old target is kept only for links, so a refused link can be checked as untouched
        // afterwards.
        const std::string beforeTarget = fs::is_symlink(before) ? fs::read_symlink(link).string() : "";
        // An empty string means the link was made; anything else is the reason for refusing.
        const std::string why = MakeDeviceLink(link, device);
        if (c.replaced) {
            EXPECT_EQ(why, "");
            ASSERT_TRUE(fs::is_symlink(fs::symlink_status(link)));
            EXPECT_EQ(fs::read_symlink(link).string(), device);
            // Stopping removes the link this run made.
            RemoveDeviceLink(link, device);
            EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
        } else {
            EXPECT_NE(why.find(link), std::string::npos) << why;
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
            EXPECT_EQ(fs::symlink_status(link).type(), before.type());
            if (fs::is_symlink(before)) {
                EXPECT_EQ(fs::read_symlink(link).string(), beforeTarget);
            }
            // Stopping removes only a link to its own device.
            RemoveDeviceLink(link, device);
            // The links refused here point at something other than the device, and the files and
            // folders are not links, so each stays as it was.
            EXPECT_EQ(fs::symlink_status(link).type(), before.type());
        }
    }
}

} // namespace
} // namespace corvex::sim
