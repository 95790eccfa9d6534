#pragma once
// The bulk editors as the main window runs them: quick loop configuration (a panel's loops in
// grids, zones and location texts written back), the zone manager, the sensitivity manager
// and the loop manager. The windows are created here with the main window as their parent;
// the window lends the project and the selection through BulkEditWindow.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "editors/QrQConf.h"
#include "platform/BuiltOnFirstUse.h"

class QWidget;

namespace corvex {

class TNetwork;
class TfrmLoops;
class TfrmSens;
class TfrmZone;

// What the bulk editors need of the window that runs them.
class BulkEditWindow {
public:
    virtual ~BulkEditWindow() = default;
    // The open project's network (nullptr before the first project).
    virtual TNetwork* BulkNetwork() = 0;
    virtual void SetBulkModified(bool modified) = 0;
    // The content list refilled.
    virtual void RefreshContentList() = 0;
    // The panel a command works on (the selection's, the only one, or the user's pick).
    virtual std::optional<int32_t> ChooseBulkPanel(bool includeLite) = 0;
    // The key of the selected navigator item.
    virtual std::string BulkSelectedKey() const = 0;
    // The window's bold-font choice, which the managers follow.
    virtual bool BoldFonts() const = 0;
};

class BulkEditCommands final : private QuickConfigHost {
public:
    BulkEditCommands(BulkEditWindow& window, QWidget* parent);

    // Quick configuration of the chosen panel.
    void RunQuickConfigCommand();
    // The quick configuration window on panel record `panel`.
    void RunQuickConfig(int32_t panel);
    // Fills the quick configuration window with the loops of the panel at that address.
    void FillQuickConfig(int32_t panelNumber) override;
    // Writes the window's rows back into the sub-devices when it reports changes.
    void ApplyQuickConfig(bool flag) override;
    // The zone and sensitivity managers; afterwards the project is marked modified.
    void RunZoneManager();
    void RunSensitivityManager();
    // The loop manager on loop record `loop` (nothing for a loop without devices).
    void RunLoopManager(int32_t loop);

    // Made the first time a command (or a test) reaches for them: the main window's start
    // shows none of them.
    BuiltOnFirstUse<TfrmQConf> frmQConf;
    BuiltOnFirstUse<TfrmZone> frmZone;
    BuiltOnFirstUse<TfrmSens> frmSens;
    BuiltOnFirstUse<TfrmLoops> frmLoops;

private:
    bool projectOpen() const;

    BulkEditWindow& m_window;
    int32_t m_quickConfigPanel = -1; // node record the quick configuration window holds
};

} // namespace corvex
