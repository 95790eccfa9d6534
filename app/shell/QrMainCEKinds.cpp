// The main window's edit flows for disablements, test modes, groups, areas and sensor mode
// changes: each opens its wizard through the shared edit flow (RunCEEdit) on the page the
// item stands for, and the fills run under the progress window.

#include "app/shell/QrMainInternal.h"

#include "causeeffect/QRCEArea.h"
#include "causeeffect/QrCEDis.h"
#include "causeeffect/QrCEModeCh.h"
#include "causeeffect/QrCETest.h"
#include "causeeffect/QrGroup.h"
#include "model/VArea.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/VModeCh.h"
#include "model/VNetwork.h"
#include "model/VTest.h"
#include "widgets/QrProg.h"

namespace corvex {

using namespace mainwindow;

// The progress callbacks are bound before the fill runs so that it can report its steps. They stay
// bound to frmProgress after the call. The wait cursor and the progress window last only as long
// as the fill.
void TfrmMain::FillUnderProgress(CEFillProgress& progress, const std::function<void()>& fill)
{
    progress.Begin = [this](const std::string& message, int32_t steps) {
        frmProgress->SetMessage(storedToQString(message));
        frmProgress->SetRange(steps, 1);
    };
    progress.Step = [this] { frmProgress->StepIt(); };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    frmProgress->show();
    fill();
    frmProgress->hide();
    QApplication::restoreOverrideCursor();
}

// Same lazy pattern as the other wizards: created once, registered once, then reused.
TfrmGroup& TfrmMain::GroupWizard()
{
    if (!frmGroup) {
        frmGroup = new TfrmGroup(this);
        RegisterCEWizard(frmGroup);
    }
    return *frmGroup;
}

TfrmArea& TfrmMain::AreaWizard()
{
    if (!frmArea) {
        frmArea = new TfrmArea(this);
        RegisterCEWizard(frmArea);
    }
    return *frmArea;
}

TfrmCEMode& TfrmMain::ModeChangeWizard()
{
    if (!frmCEMode) {
        frmCEMode = new TfrmCEMode(this);
        RegisterCEWizard(frmCEMode);
    }
    return *frmCEMode;
}

// EditCEEntry looks up these factories by branch. Actions are not in the map; they go through
// ActionEditEntry. Each factory builds a fresh entry on every call.
void TfrmMain::RegisterCEEditEntries()
{
    CEEditEntries[EditBranch::Disablement] = [this] { return DisablementEditEntry(); };
    CEEditEntries[EditBranch::TestMode] = [this] { return TestModeEditEntry(); };
    CEEditEntries[EditBranch::Group] = [this] { return GroupEditEntry(); };
    CEEditEntries[EditBranch::Area] = [this] { return AreaEditEntry(); };
    CEEditEntries[EditBranch::ModeChange] = [this] { return ModeChangeEditEntry(); };
}

TfrmMain::CEEditEntry TfrmMain::DisablementEditEntry()
{
    TfrmCEDis& wizard = DisablementWizard();
    CEEditEntry entry;
    entry.Wizard = &wizard;
    entry.NodeKeyPrefix = "F";
    // Read fails when the table is missing. AbsentCount dereferences the table without a check,
    // which holds because RunCEEdit calls it only after Read succeeded.
    entry.Read = [this](int32_t record) { return Network->Disablements && Network->Disablements->Read(record); };
    entry.AbsentCount = [this] { return static_cast<int32_t>(Network->Disablements->GetAbsentCount()); };
    entry.Prepare = [this, &wizard](int32_t record, bool subDeviceRow) {
        FillUnderProgress(wizard.Progress, [&] { wizard.FillLists(*Network, m_lite); });
        wizard.LoadDisablement(record);
        // RunCEEdit passes subDeviceRow for rows with no absent check that are not areas; those
        // rows get no recent-name list.
        if (!subDeviceRow)
            wizard.SetNameList(Network->RecentTexts);
    };
    entry.AddNode = [this](int32_t record) { m_navigator->AddDisablementNode(record); };
    entry.WrittenName = [this] { return Network->Disablements ? Network->Disablements->GetName() : std::string(); };
    return entry;
}

TfrmMain::CEEditEntry TfrmMain::TestModeEditEntry()
{
    TfrmCETestWiz& wizard = TestModeWizard();
    CEEditEntry entry;
    entry.Wizard = &wizard;
    entry.NodeKeyPrefix = "g";
    entry.Read = [this](int32_t record) { return Network->Tests && Network->Tests->Read(record); };
    entry.AbsentCount = [this] { return static_cast<int32_t>(Network->Tests->GetAbsentCount()); };
    entry.Prepare = [this, &wizard](int32_t record, bool subDeviceRow) {
        FillUnderProgress(wizard.Progress, [&] { wizard.FillLists(*Network, m_lite); });
        wizard.LoadTestMode(record);
        if (!subDeviceRow)
            wizard.SetNameList(Network->RecentTexts);
    };
    entry.AddNode = [this](int32_t record) { m_navigator->AddTestModeNode(record); };
    entry.WrittenName = [this] { return Network->Tests ? Network->Tests->GetName() : std::string(); };
    return entry;
}

TfrmMain::CEEditEntry TfrmMain::GroupEditEntry()
{
    TfrmGroup& wizard = GroupWizard();
    CEEditEntry entry;
    entry.Wizard = &wizard;
    entry.NodeKeyPrefix = "y";
    entry.Read = [this](int32_t record) { return Network->Groups && Network->Groups->Read(record); };
    entry.AbsentCount = [this] { return static_cast<int32_t>(Network->Groups->GetAbsentCount()); };
    // Groups ignore subDeviceRow and always get the recent-name list.
    entry.Prepare = [this, &wizard](int32_t record, bool) {
        FillUnderProgress(wizard.Progress, [&] { wizard.FillLists(*Network, m_lite); });
        wizard.LoadGroup(record);
        wizard.SetNameList(Network->RecentTexts);
    };
    // After the project totals: the group table stands on the group again.
    entry.BeforeShow = [this, &wizard](int32_t) { wizard.FillGroupNumbers(*Network, Network->Groups->GetGroupNumber()); };
    entry.AddNode = [this](int32_t record) { m_navigator->AddGroupNode(record); };
    entry.WrittenName = [this] { return Network->Groups ? Network->Groups->GetName() : std::string(); };
    return entry;
}

TfrmMain::CEEditEntry TfrmMain::AreaEditEntry()
{
    TfrmArea& wizard = AreaWizard();
    CEEditEntry entry;
    entry.Wizard = &wizard;
    entry.NodeKeyPrefix = "x";
    // A top-level node is removed with a null parent, instead of from under the "J0" node, before
    // AddNode puts it back.
    entry.TopLevelNode = true;
    entry.Read = [this](int32_t record) { return Network->Areas && Network->Areas->Read(record); };
    entry.AbsentCount = [this] { return static_cast<int32_t>(Network->Areas->GetAbsentCount()); };
    entry.Prepare = [this, &wizard](int32_t record, bool) {
        FillUnderProgress(wizard.Progress, [&] { wizard.FillLists(*Network, m_lite); });
        wizard.LoadArea(record);
        wizard.SetNameList(Network->RecentTexts);
    };
    entry.AddNode = [this](int32_t record) { m_navigator->AddAreaNode(record); };
    entry.WrittenName = [this] { return Network->Areas ? Network->Areas->GetName() : std::string(); };
    return entry;
}

TfrmMain::CEEditEntry TfrmMain::ModeChangeEditEntry()
{
    TfrmCEMode& wizard = ModeChangeWizard();
    CEEditEntry entry;
    entry.Wizard = &wizard;
    entry.NodeKeyPrefix = "1";
    // Mode changes are numbered by header, so reading one means finding its header, which leaves
    // HeaderBuffer on it.
    entry.Read = [this](int32_t header) { return Network->ModeChanges && Network->ModeChanges->FindHeader(header); };
    entry.AbsentCount = [this] { return Network->ModeChanges->HeaderBuffer.GetAbsentCount(); };
    entry.Prepare = [this, &wizard](int32_t header, bool) {
        FillUnderProgress(wizard.Progress, [&] { wizard.FillLists(*Network, false, m_lite); });
        // The header is looked up again after the fill; if it is not found, the wizard is shown
        // without loading it.
        if (Network->ModeChanges->FindHeader(header))
            wizard.LoadModeChange(*Network->ModeChanges);
        wizard.SetNameList(Network->RecentTexts);
    };
    entry.AddNode = [this](int32_t header) { m_navigator->AddModeChangeNode(header); };
    // The name is read from the header buffer; RunCEEdit calls this after AddNode has read the
    // record again.
    entry.WrittenName = [this] {
        return Network->ModeChanges ? Network->ModeChanges->HeaderBuffer.GetName() : std::string();
    };
    return entry;
}

} // namespace corvex
