/*
 * Runs a Hayes modem as a state machine over SerialPort and Clock: the OK to ATZ sends the setup
 * command, the OK to that makes the modem Ready, Dial moves it to Dialling, and a CONNECT line
 * moves it to Connected. In normal use only Poll reads, handing lines assembled byte by byte to
 * handleLine, which changes m_state and fires Events; Poll also runs the command and dial
 * time-outs. HangUp instead blocks, waiting on the clock through keepSilence and waitForOk, which
 * both report to an optional HangUpProgress.
 */
#include "platform/HayesModem.h"

#include <algorithm>
#include <cctype>

#include "platform/Clock.h"
#include "platform/SerialPort.h"

namespace corvex {

namespace {

// The longest single wait inside a hang-up, so the progress Step is asked at least this often.
constexpr int64_t PollStepMs = 20;
// A longer line keeps only its first 128 characters and drops the rest up to its line end, so
// noise without line ends cannot grow m_line.
constexpr std::size_t MaxLineLength = 128;

std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    // Spaces and tabs only: "  OK \t" gives "OK", and all-blank text gives an empty string.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

HayesModem::HayesModem(SerialPort& port, Clock& clock) : m_port(port), m_clock(clock) {}

std::string HayesModem::DialableNumber(const std::string& text)
{
    // Only what a dial string may hold, so a number can never carry a second command.
    std::string number;
    // For example "0123-456 789;H" keeps "0123456 789": the dash, semicolon and letter are
    // dropped.
    for (const char c : text)
        if (std::isdigit(static_cast<unsigned char>(c)) || c == ' ' || c == ',' || c == '*' || c == '#')
            number += c;
    return trim(number);
}

bool HayesModem::send(const std::string& command)
{
    if (!m_port.isOpen())
        return false;
    // Each command ends with a carriage return; m_commandPending and the sent time start the
    // CommandTimeoutMs limit that Poll checks.
    const std::string line = command + "\r";
    if (!m_port.write(reinterpret_cast<const uint8_t*>(line.data()), static_cast<int64_t>(line.size())))
        return false;
    m_commandPending = true;
    m_commandSentMs = m_clock.nowMs();
    return true;
}

void HayesModem::fire(const std::function<void()>& event)
{
    if (event)
        event();
}

bool HayesModem::Initialize()
{
    m_line.clear();
    m_state = State::Initialising;
    m_initStep = 0;
    // A closed port or a refused write leaves the modem Idle with no pending command, so no
    // time-out result follows later.
    if (!send("ATZ")) {
        m_state = State::Idle;
        m_commandPending = false;
        return false;
    }
    return true;
}

bool HayesModem::Dial(const std::string& number)
{
    const std::string dialable = DialableNumber(number);
    if (m_state != State::Ready || dialable.empty())
        return false;
    if (!send("ATDT" + dialable))
        return false;
    // A dial has no command time-out of its own: the dial time-out covers it.
    m_commandPending = false;
    m_state = State::Dialling;
    m_dialStartMs = m_clock.nowMs();
    m_dialSeconds = 0;
    return true;
}

void HayesModem::dialEnded()
{
    m_state = State::Ready;
    m_commandPending = false;
}

void HayesModem::handleLine(const std::string& raw)
{
    const std::string line = upper(trim(raw));
    if (line.empty())
        return;
    if (line == "OK") {
        // Set for every OK, even one nobody asked for, because waitForOk during a hang-up watches
        // m_sawOk rather than m_commandPending.
        m_sawOk = true;
        if (!m_commandPending)
            return;
        m_commandPending = false;
        if (Events.OnCommandProcessed)
            Events.OnCommandProcessed(ModemCommandResult::Ok);
        // Initialising has two steps: the OK to ATZ sends the setup command, and the OK to the
        // setup command makes the modem Ready.
        if (m_state == State::Initialising) {
            if (m_initStep == 0) {
                m_initStep = 1;
                std::string setup = "ATE0V1";
                // S7 takes at most 255: an AnswerTimeoutSec of 300 sends "ATE0V1S7=255", and 30
                // sends "ATE0V1S7=30".
                if (AnswerTimeoutSec > 0)
                    setup += "S7=" + std::to_string(std::min(AnswerTimeoutSec, 255));
                if (!send(setup)) {
                    m_state = State::Idle;
                    fire(Events.OnModemError);
                }
            } else {
                m_state = State::Ready;
                fire(Events.OnModemOk);
            }
        }
        return;
    }
    // An ERROR ends initialising or dialling alike, and is reported both as a command result and
    // through OnModemError.
    if (line == "ERROR") {
        const bool dialling = m_state == State::Dialling;
        m_commandPending = false;
        if (m_state == State::Initialising)
            m_state = State::Idle;
        if (dialling)
            dialEnded();
        if (Events.OnCommandProcessed)
            Events.OnCommandProcessed(ModemCommandResult::Error);
        fire(Events.OnModemError);
        return;
    }
    if (m_state != State::Dialling)
        return;
    if (startsWith(line, "CONNECT")) {
        std::string digits;
        // Digits and blanks after the seven letters of CONNECT are collected until anything else:
        // "CONNECT 9600/ARQ" gives 9600.
        for (std::size_t i = 7; i < line.size() && (line[i] == ' ' || std::isdigit(static_cast<unsigned char>(line[i])));
             ++i)
            if (line[i] != ' ')
                digits += line[i];
        int32_t speed = m_port.baudRate();
        // No digits, or ten or more, keep the port's own baud rate; nine digits at most always fit
        // stoi's int.
        if (!digits.empty() && digits.size() < 10)
            speed = std::stoi(digits);
        m_state = State::Connected;
        m_commandPending = false;
        fire(Events.OnModemConnect);
        if (Events.OnGotLineSpeed)
            Events.OnGotLineSpeed(speed);
    } else if (line == "BUSY") {
        dialEnded();
        fire(Events.OnModemBusy);
    } else if (line == "NO CARRIER") {
        dialEnded();
        fire(Events.OnModemNoCarrier);
    } else if (line == "NO DIALTONE" || line == "NO DIAL TONE") {
        dialEnded();
        fire(Events.OnModemNoDialTone);
    }
}

void HayesModem::readLines()
{
    uint8_t buffer[256];
    for (;;) {
        // After CONNECT every further byte is the panel's.
        if (m_state == State::Connected || !m_port.isOpen())
            return;
        const int64_t waiting = m_port.bytesWaiting();
        if (waiting <= 0)
            return;
        // One byte per read, so once CONNECT is handled the loop's state check stops it before any
        // byte that follows.
        const int64_t count = m_port.read(buffer, std::min<int64_t>(waiting, 1));
        if (count <= 0)
            return;
        const char c = static_cast<char>(buffer[0]);
        // CR and LF each end a line; the empty line between a CR LF pair is dropped by handleLine.
        if (c == '\r' || c == '\n') {
            const std::string line = m_line;
            m_line.clear();
            handleLine(line);
        } else if (m_line.size() < MaxLineLength) {
            m_line += c;
        }
    }
}

void HayesModem::Poll()
{
    if (m_state == State::Connected)
        return;
    if (!m_port.isOpen()) {
        if (m_state == State::Dialling) {
            m_state = State::Idle;
            fire(Events.OnConnectFailed);
        }
        return;
    }
    readLines();
    const int64_t now = m_clock.nowMs();
    // The command time-out does not apply while dialling; an initialisation that timed out drops
    // back to Idle.
    if (m_commandPending && m_state != State::Dialling && now - m_commandSentMs >= CommandTimeoutMs) {
        m_commandPending = false;
        if (m_state == State::Initialising)
            m_state = State::Idle;
        if (Events.OnCommandProcessed)
            Events.OnCommandProcessed(ModemCommandResult::TimedOut);
        return;
    }
    if (m_state != State::Dialling)
        return;
    const int64_t elapsed = now - m_dialStartMs;
    // Counts in a loop, so a late Poll (elapsed 3500 ms after a count of 1) still reports 2 and
    // then 3; the state check stops the count if a handler changed the state.
    while (m_state == State::Dialling && m_dialSeconds < elapsed / 1000) {
        ++m_dialSeconds;
        if (Events.OnDialCount)
            Events.OnDialCount(m_dialSeconds);
    }
    if (m_state == State::Dialling && elapsed >= static_cast<int64_t>(DialTimeoutSec) * 1000) {
        // Any character ends a dial in progress.
        const uint8_t abort = '\r';
        m_port.write(&abort, 1);
        dialEnded();
        fire(Events.OnDialTimedOut);
    }
}

bool HayesModem::waitForOk(int64_t timeoutMs, HangUpWait wait)
{
    m_sawOk = false;
    if (m_hangUpProgress)
        m_hangUpProgress->WaitStarted(wait, timeoutMs);
    const int64_t deadline = m_clock.nowMs() + timeoutMs;
    // readLines does nothing while the state is Connected, which is why HangUp sets Idle before it
    // waits for the modem's answer.
    while (!m_sawOk && m_port.isOpen()) {
        readLines();
        if (m_sawOk)
            break;
        const int64_t left = deadline - m_clock.nowMs();
        if (left <= 0)
            return false;
        // Sleeps at most PollStepMs at a time, so Step is asked at least every 20 ms of the clock.
        m_port.waitForData(std::min(left, PollStepMs));
        if (m_hangUpProgress && m_hangUpProgress->Step()) {
            m_hangUpCancelled = true;
            return false;
        }
    }
    return m_sawOk;
}

bool HayesModem::keepSilence(HangUpWait wait)
{
    if (m_hangUpProgress)
        m_hangUpProgress->WaitStarted(wait, GuardTimeMs);
    const int64_t deadline = m_clock.nowMs() + GuardTimeMs;
    for (int64_t left = GuardTimeMs; left > 0; left = deadline - m_clock.nowMs()) {
        m_clock.idleMs(std::min(left, PollStepMs));
        if (m_hangUpProgress && m_hangUpProgress->Step()) {
            m_hangUpCancelled = true;
            return false;
        }
    }
    return true;
}

void HayesModem::HangUp(HangUpProgress* progress)
{
    if (!m_port.isOpen()) {
        m_state = State::Idle;
        return;
    }
    const State was = m_state;
    m_commandPending = false;
    m_hangUpProgress = progress;
    m_hangUpCancelled = false;
    // Ended's destructor runs on every return after this point, the cancel returns too, so the
    // modem ends Idle and no progress pointer is left behind.
    struct Ended {
        HayesModem& modem;
        ~Ended()
        {
            modem.m_hangUpProgress = nullptr;
            modem.m_state = State::Idle;
        }
    } ended{*this};
    if (was == State::Connected) {
        // The escape is taken only with silence on both sides of it.
        if (!keepSilence(HangUpWait::SilenceBeforeEscape))
            return;
        const std::string escape = "+++";
        m_port.write(reinterpret_cast<const uint8_t*>(escape.data()), static_cast<int64_t>(escape.size()));
        m_state = State::Idle; // read the modem's answers again
        if (!keepSilence(HangUpWait::SilenceAfterEscape))
            return;
        // Its result is not checked: with no OK, the hang-up still goes on to ATH0 once the
        // time-out has passed.
        waitForOk(CommandTimeoutMs, HangUpWait::EscapeAnswer);
        if (m_hangUpCancelled)
            return;
    } else if (was == State::Dialling) {
        const uint8_t abort = '\r';
        m_port.write(&abort, 1);
    }
    m_state = State::Idle;
    m_line.clear();
    const std::string hangUp = "ATH0\r";
    const bool sent =
        m_port.write(reinterpret_cast<const uint8_t*>(hangUp.data()), static_cast<int64_t>(hangUp.size()));
    // Only a line that was connected is waited for. A modem in no call (dialling, waiting
    // for its number or silent) has nothing to confirm, and a Cancel of the dial must end
    // it at once rather than after the command time-out of a modem that never answers.
    if (sent && was == State::Connected)
        waitForOk(CommandTimeoutMs, HangUpWait::HangUpAnswer);
}

} // namespace corvex
