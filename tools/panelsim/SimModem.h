#pragma once
// A Hayes modem in front of the simulated panel network, answering at the far end of a
// telephone line. In command mode it answers AT commands with OK (echoing them until
// "ATE0"); a dial ("ATD...") is answered after AnswerDelayMs with the scripted outcome;
// after CONNECT every byte goes to the panels until a guarded "+++" (GuardMs of silence
// before it) brings the modem back to command mode, where "ATH0" hangs up and "ATO" goes
// back on line. DropCarrier() ends the call from the far end.
//
// Any byte that arrives while a dial waits for its answer aborts the dial, as on a real
// modem. The silence after "+++" is not checked.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/panelsim/PanelSim.h"

namespace corvex::sim {

enum class DialOutcome { Connect, Busy, NoCarrier, NoDialTone, Error, Silence };

class SimModem {
public:
    // Installs itself in front of sim (sim.Intercept); sim must outlive it.
    explicit SimModem(PanelSim& sim);
    ~SimModem();
    SimModem(const SimModem&) = delete;
    SimModem& operator=(const SimModem&) = delete;

    DialOutcome Outcome = DialOutcome::Connect;
    int32_t LineSpeed = 9600;
    int64_t AnswerDelayMs = 3000;
    int64_t GuardMs = 1000;
    // False: the modem answers nothing at all (switched off).
    bool Responds = true;
    // A command whose text after "AT" starts with this (upper case) is answered ERROR, as a
    // modem that does not take that setting; empty: none.
    std::string RefusedCommand;

    // Every command line received, as received ("ATZ", "ATDT 0123").
    std::vector<std::string> Commands;
    // The numbers dialled.
    std::vector<std::string> Dialled;
    int32_t HangUps = 0;
    bool Online() const { return m_mode == Mode::Data; }
    bool InCall() const { return m_inCall; }

    // The far end hangs up at atNs: "NO CARRIER" and back to command mode.
    void DropCarrier(int64_t atNs);

private:
    enum class Mode { Command, Dialling, Data };
    bool take(uint8_t byte, int64_t atNs);
    void commandLine(const std::string& line, int64_t atNs);
    void answer(const std::string& text, int64_t atNs);

    PanelSim& m_sim;
    Mode m_mode = Mode::Command;
    bool m_echo = true;
    bool m_inCall = false;
    std::string m_line;
    int64_t m_lastByteNs = -1;
    int64_t m_dialAnswerNs = 0;
    int32_t m_plus = 0;
    bool m_passing = false;
};

} // namespace corvex::sim
