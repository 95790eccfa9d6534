// The main window's new-entry commands for disablements and test modes: each prepares its
// wizard, warns when nothing in the project is programmed to start one, and runs the shared
// new-entry flow.

#include "app/shell/QrMainInternal.h"

#include "causeeffect/CEWizardRules.h"
#include "causeeffect/QrCEDis.h"
#include "causeeffect/QrCETest.h"
#include "model/QrGlob.h"
#include "model/VDisable.h"
#include "model/VNetwork.h"
#include "model/VTest.h"
#include "widgets/PromptService.h"
#include "widgets/QrProg.h"

namespace corvex {

using namespace mainwindow;


namespace {

// Warns with `emptyWarning` when no cause can be offered, and gives the recent names.
template <class Wizard>
void warnWithoutCauses(Wizard& wizard, TNetwork& network, const char* emptyWarning)
{
    // The warning only informs: the wizard still opens, and it gets the recent names either way.
    if (wizard.CauseListsEmpty())
        Prompts().message(MessageKind::Warning, QString::fromLatin1(emptyWarning));
    wizard.SetNameList(network.RecentTexts);
}

} // namespace

// The wizard is made on first use, parented to the main window and registered once; every later
// call returns that same instance.
TfrmCEDis& TfrmMain::DisablementWizard()
{
    if (!frmCEDis) {
        frmCEDis = new TfrmCEDis(this);
        RegisterCEWizard(frmCEDis);
    }
    return *frmCEDis;
}

TfrmCETestWiz& TfrmMain::TestModeWizard()
{
    if (!frmCETestWiz) {
        frmCETestWiz = new TfrmCETestWiz(this);
        RegisterCEWizard(frmCETestWiz);
    }
    return *frmCETestWiz;
}

// The wizard's lists are filled under the progress window, then the cause warning is given.
// RunNewCEEntry runs the rest of the new-entry flow, with refresh passed through.
void TfrmMain::NewDisablement(bool refresh)
{
    if (!Network)
        return;
    TfrmCEDis& wizard = DisablementWizard();
    NewCEEntry entry;
    entry.Wizard = &wizard;
    entry.Prepare = [this, &wizard] {
        FillUnderProgress(wizard.Progress, [&] { wizard.FillLists(*Network, m_lite); });
        warnWithoutCauses(wizard, *Network, "Warning! There are no items set to Disablements");
    };
    entry.AtLimit = [this] {
        // A network of type 1 has its own disablement limit. Since the test is >=, a count equal
        // to the limit already blocks a new entry.
        const int32_t limit = NetworkType() == 1 ? CESinglePanelDisablementLimit : CEEntryLimit;
        return Network->GetDisablementCount() >= limit;
    };
    entry.AddNode = [this](int32_t record) { m_navigator->AddDisablementNode(record); };
    entry.WrittenName = [this] { return Network->Disablements ? Network->Disablements->GetName() : std::string(); };
    RunNewCEEntry(entry, refresh);
}

void TfrmMain::NewTestMode(bool refresh)
{
    if (!Network)
        return;
    TfrmCETestWiz& wizard = TestModeWizard();
    NewCEEntry entry;
    entry.Wizard = &wizard;
    entry.Prepare = [this, &wizard] {
        FillUnderProgress(wizard.Progress, [&] { wizard.FillLists(*Network, m_lite); });
        warnWithoutCauses(wizard, *Network, "Warning! There are no items set to Test Mode");
    };
    // Test modes have one limit for every network type.
    entry.AtLimit = [this] { return Network->GetTestCount() >= CEEntryLimit; };
    entry.AddNode = [this](int32_t record) { m_navigator->AddTestModeNode(record); };
    entry.WrittenName = [this] { return Network->Tests ? Network->Tests->GetName() : std::string(); };
    RunNewCEEntry(entry, refresh);
}

} // namespace corvex
