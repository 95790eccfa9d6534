#pragma once
// The writer of a command state (CommandState.h) that the general rules and each kind's
// operations (KindOperations.h) set the controls through, with the groups of settings several
// kinds share.

#include <cstddef>
#include <cstdint>

#include "app/navigator/CommandState.h"
#include "model/ItemKinds.h"

namespace corvex {

// A panel offers New I/O Module (or New Repeater) while it has at most this many modules.
inline constexpr int32_t MaxIOModulesBeforeNew = 31;

class CommandRules {
public:
    explicit CommandRules(CommandState& state) : m_state(state) {}

    ControlState& operator[](const char* name) { return m_state.Controls[name]; }
    void enable(const char* name, bool on) { m_state.Controls[name].Enabled = on; }
    void show(const char* name, bool on) { m_state.Controls[name].Visible = on; }
    template <std::size_t N>
    void enableAll(const char* const (&names)[N], bool on)
    {
        for (const char* name : names)
            enable(name, on);
    }
    template <std::size_t N>
    void showAll(const char* const (&names)[N], bool on)
    {
        for (const char* name : names)
            show(name, on);
    }

    void newCommand(bool actionOn, bool buttonOn, const char* caption, const char* hint, int32_t actionImage,
                    int32_t buttonImage, NewTarget target);
    void newOff();
    // Delete, Edit, Change Device Type and Quick Config.
    void items(bool del, bool edit, bool changeType, bool quickConfig);
    // Print offered (and the zone list with it).
    void printOn();
    // Add to Cause and Effect as an input, as an output.
    void addToCE(bool input, bool output);
    // The loop tools off (Create Loop Calculation stays shown for an 'A' panel).
    void loopToolsOff(char panelProtocol);
    // The device operations menu shown under its caption and image.
    void deviceOperations(const char* caption, int32_t image);
    // An item that adds, copies and offers to cause and effect nothing: New off, Edit and
    // Print on, the loop tools off.
    void editAndPrintOnly(bool deletable);
    // The loop filter buttons of a loop of a 'U' or an 'A' panel.
    void loopFilters(const CommandInputs& in);

private:
    CommandState& m_state;
};

// The commands several kinds share: an I/O channel and a panel I/O point; a panel's modem and
// dialer; the cause-and-effect folder, every entry and entry folder (Copy where the kind is
// copyable).
void IOPointCommands(const ItemKeyKind& kind, const CommandInputs& in, CommandRules& r);
void PanelAttachmentCommands(const ItemKeyKind& kind, const CommandInputs& in, CommandRules& r);
void CauseAndEffectCommands(const ItemKeyKind& kind, const CommandInputs& in, CommandRules& r);

// Whether Delete is offered on the selected node of the kind (with the rows selected in its list).
inline bool DeleteOfferedOn(const ItemKeyKind& kind, const CommandInputs& in)
{
    return DeleteOffered(kind.Letter, in.SelectedListRows > 0);
}

} // namespace corvex
