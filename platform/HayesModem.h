#pragma once
// A Hayes-command modem on a serial port: initialise, dial, hang up, the dial and answer
// time-outs, and the result events. Plain C++ over the SerialPort interface and a Clock, so
// the simulated modem of panelsim answers it in process on a virtual clock.
//
// Commands: "ATZ" (reset), "ATE0V1" (no echo, word results; "S7=n" sets the answer time-out
// when one is given), "ATDT<number>" (dial), and for hanging up a guarded "+++" (silence
// before and after) then "ATH0". Results are read line by line; a line that is no known
// result (an echo, noise) is ignored. Once CONNECT arrives the modem stops reading: the
// port belongs to the panel link until HangUp.
//
// Nothing happens on its own: the owner calls Poll() from its event loop (the connection
// window does while it waits for the line), and the events run inside Poll().

#include <cstdint>
#include <functional>
#include <string>

namespace corvex {

class Clock;
class SerialPort;

enum class ModemCommandResult { Ok, Error, TimedOut };

// The waits of a hang-up, in their order: silence before "+++", silence after it, the
// modem's answer to it (these three only for a connected line), the answer to "ATH0".
enum class HangUpWait { SilenceBeforeEscape, SilenceAfterEscape, EscapeAnswer, HangUpAnswer };

// Who shows a hang-up while it waits (it can take about 13 s with a silent modem).
class HangUpProgress {
public:
    virtual ~HangUpProgress() = default;
    // A wait begins: what it waits for and for how long at most.
    virtual void WaitStarted(HangUpWait wait, int64_t timeoutMs) = 0;
    // Once a step of a wait (every 20 ms of the clock at most): the owner keeps its windows
    // alive and answers true when the user cancelled. The hang-up then waits no more and
    // sends nothing further; the modem is Idle to this side.
    virtual bool Step() = 0;
};

struct ModemEvents {
    std::function<void()> OnModemOk;               // initialised: ready to dial
    std::function<void()> OnModemConnect;          // CONNECT
    std::function<void(int32_t)> OnGotLineSpeed;   // the speed of the CONNECT line (the port's when none)
    std::function<void()> OnModemBusy;
    std::function<void()> OnModemNoCarrier;
    std::function<void()> OnModemNoDialTone;
    std::function<void()> OnModemError;
    std::function<void()> OnDialTimedOut;
    std::function<void(int32_t)> OnDialCount;      // whole seconds since the dial began, each second
    std::function<void(ModemCommandResult)> OnCommandProcessed;
    std::function<void()> OnConnectFailed;         // the port went away while dialling
};

class HayesModem {
public:
    enum class State { Idle, Initialising, Ready, Dialling, Connected };

    static constexpr int64_t DefaultCommandTimeoutMs = 5000;
    static constexpr int64_t DefaultGuardTimeMs = 1100;
    static constexpr int32_t DefaultDialTimeoutSec = 60;

    // Neither is owned; both must outlive the modem.
    HayesModem(SerialPort& port, Clock& clock);

    ModemEvents Events;
    int32_t DialTimeoutSec = DefaultDialTimeoutSec;
    int32_t AnswerTimeoutSec = 0; // 0: the modem's own default
    int64_t CommandTimeoutMs = DefaultCommandTimeoutMs;
    // Silence kept before and after "+++" (modems need about a second).
    int64_t GuardTimeMs = DefaultGuardTimeMs;

    // False when the port is closed or refuses the bytes; the result comes as an event.
    bool Initialize();
    // False when the modem is not ready (initialised and not dialling) or the port refuses.
    bool Dial(const std::string& number);
    // Ends a call (a connected line or a dial in progress); a connected line waits for the
    // modem's answers on the clock, anything else only sends. Afterwards the modem is Idle. The port stays open. progress (not owned)
    // hears each wait and may cancel the rest.
    void HangUp(HangUpProgress* progress = nullptr);
    // Reads results and runs the time-outs.
    void Poll();

    State state() const { return m_state; }
    bool Connected() const { return m_state == State::Connected; }

    // The number of a dial command: the digits, blanks and dial modifiers of text only.
    static std::string DialableNumber(const std::string& text);

private:
    bool send(const std::string& command);
    void handleLine(const std::string& line);
    void dialEnded();
    void fire(const std::function<void()>& event);
    void readLines();
    // Both answer false when the hang-up's progress cancelled (m_hangUpCancelled).
    bool waitForOk(int64_t timeoutMs, HangUpWait wait);
    bool keepSilence(HangUpWait wait);

    SerialPort& m_port;
    Clock& m_clock;
    State m_state = State::Idle;
    int32_t m_initStep = 0;
    bool m_commandPending = false;
    int64_t m_commandSentMs = 0;
    int64_t m_dialStartMs = 0;
    int32_t m_dialSeconds = 0;
    std::string m_line;
    bool m_sawOk = false;
    HangUpProgress* m_hangUpProgress = nullptr;
    bool m_hangUpCancelled = false;
};

} // namespace corvex
