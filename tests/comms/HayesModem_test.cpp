// The modem layer against panelsim's modem in process, on a virtual clock, with the panel link
// talking to the panels through it once the call stands.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "comms/PanelCommands.h"
#include "platform/Clock.h"
#include "platform/HayesModem.h"
#include "support/PanelSimSite.h"
#include "tools/panelsim/PipePort.h"
#include "tools/panelsim/SimModem.h"

namespace corvex {
namespace {

// Members are built in declaration order: the panels, then the far modem on them, the pipe port on
// the panels and clock, and the modem layer on the port.
struct ModemFixture : ::testing::Test {
    VirtualClock clock;
    sim::PanelSim panels{testing::SampleSimNetwork()};
    sim::SimModem far{panels};
    sim::PipePort port{panels, clock};
    HayesModem modem{port, clock};
    std::vector<std::string> events;

    ModemFixture()
    {
        // The port is opened once here, so each test starts with an open line.
        port.open();
        modem.Events.OnModemOk = [this] { events.push_back("ok"); };
        modem.Events.OnModemConnect = [this] { events.push_back("connect"); };
        modem.Events.OnGotLineSpeed = [this](int32_t speed) { events.push_back("speed " + std::to_string(speed)); };
        modem.Events.OnModemBusy = [this] { events.push_back("busy"); };
        modem.Events.OnModemNoCarrier = [this] { events.push_back("no carrier"); };
        modem.Events.OnModemNoDialTone = [this] { events.push_back("no dial tone"); };
        modem.Events.OnModemError = [this] { events.push_back("error"); };
        modem.Events.OnDialTimedOut = [this] { events.push_back("dial timed out"); };
        // Records only the first second and every tenth one, so a 120-second wait adds "1 s", "10
        // s" and so on up to "120 s".
        modem.Events.OnDialCount = [this](int32_t s) {
            if (s == 1 || s % 10 == 0)
                events.push_back(std::to_string(s) + " s");
        };
        // Only results other than Ok are recorded, and any result that is not Error is written as
        // "no response".
        modem.Events.OnCommandProcessed = [this](ModemCommandResult r) {
            if (r != ModemCommandResult::Ok)
                events.push_back(r == ModemCommandResult::Error ? "command error" : "no response");
        };
    }
    // Lets the line run for ms on the virtual clock, polling as the window's pump would.
    void run(int64_t ms, const std::function<bool()>& until = {})
    {
        // The loop stops once the virtual clock passes end or until holds, polling the modem after
        // each wait of up to 20 ms.
        const int64_t end = clock.nowMs() + ms;
        while (clock.nowMs() < end && !(until && until())) {
            port.waitForData(20);
            modem.Poll();
        }
    }
    // Brings the modem to Ready and clears the events, so each test sees only its own.
    void initialise()
    {
        ASSERT_TRUE(modem.Initialize());
        run(10000, [this] { return modem.state() == HayesModem::State::Ready; });
        ASSERT_EQ(modem.state(), HayesModem::State::Ready);
        events.clear();
    }
};

TEST_F(ModemFixture, InitialiseDialTalkAndHangUp)
{
    initialise();
    // Initialising sends exactly these two commands, in this order.
    EXPECT_EQ(far.Commands, (std::vector<std::string>{"ATZ", "ATE0V1"}));
    EXPECT_FALSE(modem.Dial("   ")); // nothing to dial
    // The number is cut at the ';', so the modem dials only the digits and never receives "ATH" as
    // a command.
    ASSERT_TRUE(modem.Dial("01234 567;ATH"));
    EXPECT_EQ(far.Dialled, (std::vector<std::string>{"01234 567"})); // no second command can ride on it
    run(10000, [this] { return modem.Connected(); });
    EXPECT_EQ(events, (std::vector<std::string>{"1 s", "connect", "speed 9600"}));

    // The panel link now owns the port: the panels answer through the line.
    PanelLink link(&port, clock);
    PanelCommands commands(link);
    EXPECT_EQ(commands.GetPanelName(65), "Panel 1");
    EXPECT_TRUE(far.Online());

    // Hanging up returns the modem to Idle at once, and the far end sees one hang-up sent as ATH0.
    modem.HangUp();
    EXPECT_EQ(modem.state(), HayesModem::State::Idle);
    EXPECT_FALSE(far.Online());
    EXPECT_FALSE(far.InCall());
    EXPECT_EQ(far.HangUps, 1);
    EXPECT_EQ(far.Commands.back(), "ATH0");
}

// Every failed dial brings the modem back to Ready. An error result also reports a failed command
// before the error event.
TEST_F(ModemFixture, DialResultsBringTheModemBackToReady)
{
    struct Case {
        sim::DialOutcome outcome;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {sim::DialOutcome::Busy, {"1 s", "busy"}},
        {sim::DialOutcome::NoCarrier, {"1 s", "no carrier"}},
        {sim::DialOutcome::NoDialTone, {"1 s", "no dial tone"}},
        {sim::DialOutcome::Error, {"1 s", "command error", "error"}},
    };
    initialise();
    for (const Case& c : cases) {
        far.Outcome = c.outcome;
        ASSERT_TRUE(modem.Dial("555"));
        run(10000, [this] { return modem.state() != HayesModem::State::Dialling; });
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(modem.state(), HayesModem::State::Ready);
        events.clear();
    }
}

TEST_F(ModemFixture, DialTimeOutAndSilentModem)
{
    initialise();
    far.Outcome = sim::DialOutcome::Silence;
    // A 120-second limit with 200 seconds of run lets the count reach "120 s" just before the
    // time-out event.
    modem.DialTimeoutSec = 120;
    ASSERT_TRUE(modem.Dial("555"));
    run(200000, [this] { return modem.state() != HayesModem::State::Dialling; });
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "dial timed out");
    EXPECT_EQ(events[events.size() - 2], "120 s");
    EXPECT_EQ(modem.state(), HayesModem::State::Ready);
    // The modem can dial again after the time-out.
    far.Outcome = sim::DialOutcome::Connect;
    events.clear();
    ASSERT_TRUE(modem.Dial("555"));
    run(10000, [this] { return modem.Connected(); });
    EXPECT_TRUE(modem.Connected());

    // A second modem layer on the same port, with the far modem answering nothing. Its first
    // command times out, it stays Idle and it refuses to dial.
    HayesModem silent(port, clock);
    far.Responds = false;
    std::vector<std::string> seen;
    silent.Events.OnCommandProcessed = [&](ModemCommandResult r) {
        seen.push_back(r == ModemCommandResult::TimedOut ? "no response" : "other");
    };
    silent.Events.OnModemOk = [&] { seen.push_back("ok"); };
    ASSERT_TRUE(silent.Initialize());
    // Bounded at 400 polls, so a modem that never reports cannot hang the test.
    for (int i = 0; i < 400 && seen.empty(); ++i) {
        port.waitForData(20);
        silent.Poll();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"no response"}));
    EXPECT_EQ(silent.state(), HayesModem::State::Idle);
    EXPECT_FALSE(silent.Dial("555"));

    // Initialising fails when the port is closed.
    port.close();
    EXPECT_FALSE(silent.Initialize());
}

TEST_F(ModemFixture, NoiseAndEchoAreIgnored)
{
    // Garbage and an unknown result before the answer change nothing.
    panels.QueueBytes(sim::BytesOf("\r\nRING\r\nHELLO\r\n"), 0);
    initialise();
    EXPECT_EQ(modem.state(), HayesModem::State::Ready);
    // The plus, parentheses and hyphens are dropped while the spaces stay, giving "44 0207946
    // 0018".
    EXPECT_EQ(HayesModem::DialableNumber("+44 (0)20-7946 0018"), "44 0207946 0018");
}

} // namespace
} // namespace corvex
