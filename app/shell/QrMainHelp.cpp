// The main window's help: the Web page of the bottom bar and the help-topic window (the page,
// app/help, does the work), the help menu, the support mail link and the floating task pane.

#include "app/shell/QrMainInternal.h"

#include "app/help/HelpPage.h"
#include "model/ItemKinds.h"
#include "app/shell/QrTask.h"
#include "model/MessageKind.h"
#include "model/VNetwork.h"
#include "model/ProjectKind.h"
#include "reports/QrPrint.h"
#include "widgets/PromptService.h"

namespace corvex {

using namespace mainwindow;

namespace {

// Index in pgcMain of the page that the help commands bring forward. actHelpExecute and
// ShowOnlineHelp select it before the help page loads anything.
constexpr int WebPage = 2;

} // namespace

// ---- Building --------------------------------------------------------------------------------

void TfrmMain::buildWebPage()
{
    // The help page must exist before any handler here calls Help(), because Help() dereferences
    // m_units->help without checking it. The page lives in the command units beside the window's
    // other units.
    m_units->help = std::make_shared<HelpPage>(pgcMain, this);
    pgcMain->addTab(Help().tabweb, QStringLiteral("Web"));
    // connectCommands runs each handler under Guarded with the given name. The four items of the
    // web pop-up menu share one guard name, so a failure in any of them reports as
    // "TfrmMain::mnupopWeb".
    connectCommands(*this, {
        {"cmdConnectWeb", Help().cmdConnectWeb, &TfrmMain::cmdConnectWebClick},
        {"tlbback", Help().tlbback, &TfrmMain::tlbbackClick},
        {"tlbforward", Help().tlbforward, &TfrmMain::tlbforwardClick},
        {"tlbstop", Help().tlbstop, &TfrmMain::tlbstopClick},
        {"tlbrefresh", Help().tlbrefresh, &TfrmMain::tlbrefreshClick},
        {"cmdHideWeb", Help().cmdHideWeb, &TfrmMain::CollapseAddBar},
        {"btnCloseHelp", Help().btnCloseHelp, &TfrmMain::btnCloseHelpClick},
        {"TfrmMain::mnupopWeb", Help().mnuwebstop, &TfrmMain::mnuwebstopClick},
        {"TfrmMain::mnupopWeb", Help().mnuwebback, &TfrmMain::mnuwebbackClick},
        {"TfrmMain::mnupopWeb", Help().mnuwebforward, &TfrmMain::mnuwebforwardClick},
        {"TfrmMain::mnupopWeb", Help().mnuwebrefresh, &TfrmMain::mnuwebrefreshClick},
    });
    // The minimise button triggers actHelp rather than calling actHelpExecute directly. Anything
    // else connected to actHelp therefore runs too.
    connect(Help().cmdmin, &QAction::triggered, actHelp, Guarded("TfrmMain::cmdminClick", [this] { actHelp->trigger(); }));
    // A link clicked in the browser goes back to the help page that owns that browser, through
    // WebBrowserAnchorClicked.
    connect(Help().WebBrowser, &QTextBrowser::anchorClicked, this,
            Guarded("TfrmMain::WebBrowserAnchorClicked", [this](const QUrl& url) { WebBrowserAnchorClicked(url); }));
}

void TfrmMain::connectHelpHandlers()
{
    connectCommands(*this, {
        {"TfrmMain::actHelpExecute", actHelp, &TfrmMain::actHelpExecute},
        {"TfrmMain::mnuContentsClick", mnuOnlineHelp, &TfrmMain::mnuContentsClick},
        {"TfrmMain::AboutHelp1Click", mnuAboutOnlineHelp, &TfrmMain::AboutHelp1Click},
        {"TfrmMain::mnuSubmitCommentBugReportClick", mnuSubmitCommentBugReport,
         &TfrmMain::mnuSubmitCommentBugReportClick},
        {"TfrmMain::actPrintExecute", actPrint, &TfrmMain::actPrintExecute},
        {"TfrmMain::actUpdateExecute", actUpdate, &TfrmMain::actUpdateExecute},
    });
}

// Each topic the report window asks for is shown by the help page, with that report passed along.
// The lambda holds the report by reference, so it relies on the report outliving the handler.
void TfrmMain::connectReportHelp(TfrmPrint& report)
{
    report.SetHelpHandler([this, &report](const QString& topic) { Help().ShowHelpTopic(topic, &report); });
}

void TfrmMain::buildTaskPane()
{
    // frmTask and frmTaskPane point to the same pane, and frmTaskPaneTopBevel points to its top
    // panel.
    frmTask = new TfrmTaskPane(*this, this);
    frmTaskPane = frmTask;
    frmTaskPaneTopBevel = frmTask->pnlTop;
    {
        // Blocking the check box's signals keeps the stored setting from firing the box's own
        // handlers while it is only being mirrored.
        const QSignalBlocker block(frmTask->chkShow);
        frmTask->chkShow->setChecked(m_settings.TaskPaneVis);
    }
    frmTask->ShowSections(true, true, true, true, false);
    connect(mnuTaskPane, &QAction::triggered, this, Guarded("TfrmMain::mnuTaskPaneClick", [this] { mnuTaskPaneClick(); }));
    // The main window binds the pane's snap button to its own handler.
    disconnect(frmTask->cmdup, nullptr, frmTask, nullptr);
    // The disconnect just above removes every slot of the pane that cmdup fed. A click now runs
    // the pane's cmdupClick once, through frmTaskcmdupClick under the main window's guard.
    connect(frmTask->cmdup, &QToolButton::clicked, this,
            Guarded("TfrmMain::frmTaskcmdupClick", [this] { frmTaskcmdupClick(); }));
}

// ---- Help and the web page -------------------------------------------------------------------

HelpPage& TfrmMain::Help()
{
    // Valid only after buildWebPage has made the page. UpdateConnectWebHint checks for the page
    // first, because it can run before then.
    return *m_units->help;
}

void TfrmMain::actHelpExecute()
{
    // Both entry points make the window full size and switch to the web page first. They differ
    // only in what the page then loads: ShowHelp here, OpenOnlineHelp below.
    cmdfullsizeClick();
    pgcMain->setCurrentIndex(WebPage);
    Help().ShowHelp();
}

void TfrmMain::ShowOnlineHelp()
{
    cmdfullsizeClick();
    pgcMain->setCurrentIndex(WebPage);
    Help().OpenOnlineHelp();
}

void TfrmMain::cmdConnectWebClick()
{
    Help().ConnectWeb();
}

void TfrmMain::UpdateConnectWebHint()
{
    // The command state is applied, and this hint updated, on paths that can run before
    // buildWebPage, so an absent page is skipped.
    if (m_units->help)
        Help().UpdateConnectWebHint(IsPanelKey(m_selectedKey));
}

void TfrmMain::WebBrowserAnchorClicked(const QUrl& url)
{
    Help().FollowLink(*Help().WebBrowser, url);
}

void TfrmMain::mnuwebstopClick()
{
    Help().Stop();
}

void TfrmMain::mnuwebbackClick()
{
    Help().Back();
}

void TfrmMain::mnuwebforwardClick()
{
    Help().Forward();
}

void TfrmMain::mnuwebrefreshClick()
{
    Help().Refresh();
}

void TfrmMain::AboutHelp1Click()
{
    Help().AboutOnlineHelp();
}

void TfrmMain::mnuSubmitCommentBugReportClick()
{
    Help().SubmitCommentBugReport();
}

// ---- Task pane -------------------------------------------------------------------------------

void TfrmMain::ShowTaskPane(bool visible)
{
    // Keeps the menu mark in step with the pane but leaves m_settings.TaskPaneVis as it is.
    // Contrast mnuTaskPaneClick, which stores the choice, and SetShowTask, which stores it without
    // showing anything.
    frmTask->setVisible(visible);
    mnuTaskPane->setChecked(visible);
}

void TfrmMain::mnuTaskPaneClick()
{
    // The menu item has flipped its own mark.
    const bool shown = mnuTaskPane->isChecked();
    m_settings.TaskPaneVis = shown;
    frmTask->setVisible(shown);
    // Restore runs whether the pane is being shown or hidden. Only a shown pane is raised above
    // other windows.
    frmTask->Restore();
    if (shown)
        frmTask->raise();
}

void TfrmMain::SetShowTask(bool flag)
{
    m_settings.TaskPaneVis = flag;
}

void TfrmMain::NewDeviceFromTaskPane()
{
    // With an empty tree there is nothing to add to, and nothing is said.
    if (TreeView->topLevelItemCount() == 0)
        return;
    const std::string key = SelectedTreeKey();
    // Only a selected loop can take a new device. Any other selection, including none, gets the
    // information message instead.
    if (IsLoopKey(key)) {
        actNewDevice->trigger();
        return;
    }
    Prompts().message(MessageKind::Information, QStringLiteral("Please Select a Loop to Add a New Device"));
}

void TfrmMain::NewIOModuleFromTaskPane()
{
    // Single-panel and lite projects return silently, before the selection is even looked at.
    if (TreeView->topLevelItemCount() == 0 || Network->SinglePanelProject() || Network->LiteProject())
        return;
    const std::string key = SelectedTreeKey();
    if (IsPanelKey(key)) {
        actNewIOModule->trigger();
        return;
    }
    Prompts().message(MessageKind::Information, QStringLiteral("Please Select a Panel to add a New IO Module"));
}

void TfrmMain::frmTaskcmdupClick()
{
    frmTask->cmdupClick();
}

} // namespace corvex
