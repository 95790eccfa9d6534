// The main window's help: the Web page of the bottom bar (the local help page, links that
// leave the program only with the user's consent), the help menu, the support mail link and
// the floating task pane.

#include "app/shell/QrMainInternal.h"

#include "app/navigator/ItemKey.h"
#include "app/shell/MakerAddresses.h"
#include "app/shell/QrTask.h"
#include "model/QrGlob.h"
#include "reports/QrPrint.h"
#include "widgets/DesktopOpen.h"
#include "widgets/PromptService.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QUrlQuery>

namespace corvex {

using namespace mainwindow;

namespace {

constexpr int WebPage = 2;
const QString HelpFileName = QStringLiteral("Quorin.htm");

// Whether path lies inside folder (both made absolute and free of "..", links resolved
// where the files exist).
bool insideFolder(const QString& path, const QString& folder)
{
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    if (canonicalFolder.isEmpty() || canonicalPath.isEmpty())
        return false;
    return canonicalPath.startsWith(canonicalFolder + QLatin1Char('/'));
}

} // namespace

// ---- Building --------------------------------------------------------------------------------

void TfrmMain::buildWebPage()
{
    tlbWeb = new QToolBar(QStringLiteral("Web"), tabweb);
    tlbWeb->setObjectName(QStringLiteral("tlbWeb"));
    tlbWeb->setIconSize(QSize(16, 16));
    static_cast<QVBoxLayout*>(tabweb->layout())->insertWidget(0, tlbWeb);
    const QStyle* look = style();
    auto button = [this](const char* name, const QString& caption, const QString& hint, const QIcon& icon,
                         void (TfrmMain::*handler)()) {
        QAction* action = tlbWeb->addAction(icon, caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(hint);
        connect(action, &QAction::triggered, this, Guarded(name, [this, handler] { (this->*handler)(); }));
        return action;
    };
    cmdConnectWeb = button("cmdConnectWeb", QStringLiteral("Connect"), QStringLiteral("Connect to Website"), {},
                           &TfrmMain::cmdConnectWebClick);
    cmdmin = tlbWeb->addAction(look->standardIcon(QStyle::SP_DialogHelpButton), QStringLiteral("Help"));
    cmdmin->setObjectName(QStringLiteral("cmdmin"));
    connect(cmdmin, &QAction::triggered, actHelp, Guarded("TfrmMain::cmdminClick", [this] { actHelp->trigger(); }));
    tlbWeb->addSeparator();
    tlbback = button("tlbback", QStringLiteral("Back"), QStringLiteral("Back"), look->standardIcon(QStyle::SP_ArrowBack),
                     &TfrmMain::tlbbackClick);
    tlbforward = button("tlbforward", QStringLiteral("Forward"), QStringLiteral("Forward"),
                        look->standardIcon(QStyle::SP_ArrowForward), &TfrmMain::tlbforwardClick);
    tlbstop = button("tlbstop", QStringLiteral("Stop"), QStringLiteral("Stop"), look->standardIcon(QStyle::SP_BrowserStop),
                     &TfrmMain::tlbstopClick);
    tlbrefresh = button("tlbrefresh", QStringLiteral("Refresh"), QStringLiteral("Refresh"),
                        look->standardIcon(QStyle::SP_BrowserReload), &TfrmMain::tlbrefreshClick);
    tlbWeb->addSeparator();
    cmdHideWeb = button("cmdHideWeb", QStringLiteral("Hide"), QStringLiteral("Hide Panel"), {}, &TfrmMain::CollapseAddBar);
    btnCloseHelp = button("btnCloseHelp", QStringLiteral("Close"), QStringLiteral("Close Help"), {},
                          &TfrmMain::btnCloseHelpClick);

    mnupopWeb = new QMenu(WebBrowser);
    mnupopWeb->setObjectName(QStringLiteral("mnupopWeb"));
    auto popup = [this](const QString& caption, void (TfrmMain::*handler)()) {
        QAction* action = mnupopWeb->addAction(caption);
        connect(action, &QAction::triggered, this, Guarded("TfrmMain::mnupopWeb", [this, handler] { (this->*handler)(); }));
    };
    popup(QStringLiteral("Stop"), &TfrmMain::mnuwebstopClick);
    popup(QStringLiteral("Back"), &TfrmMain::mnuwebbackClick);
    popup(QStringLiteral("Forward"), &TfrmMain::mnuwebforwardClick);
    popup(QStringLiteral("Refresh"), &TfrmMain::mnuwebrefreshClick);
    WebBrowser->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(WebBrowser, &QTextBrowser::customContextMenuRequested, this,
            Guarded("TfrmMain::WebBrowserPopup",
                    [this](const QPoint& at) { mnupopWeb->popup(WebBrowser->viewport()->mapToGlobal(at)); }));
    connect(WebBrowser, &QTextBrowser::anchorClicked, this,
            Guarded("TfrmMain::WebBrowserAnchorClicked", [this](const QUrl& url) { WebBrowserAnchorClicked(url); }));

    auto on = [this](QAction* item, const char* where, void (TfrmMain::*handler)()) {
        connect(item, &QAction::triggered, this, Guarded(where, [this, handler] { (this->*handler)(); }));
    };
    on(actHelp, "TfrmMain::actHelpExecute", &TfrmMain::actHelpExecute);
    on(mnuOnlineHelp, "TfrmMain::mnuContentsClick", &TfrmMain::mnuContentsClick);
    on(mnuAboutOnlineHelp, "TfrmMain::AboutHelp1Click", &TfrmMain::AboutHelp1Click);
    on(mnuSubmitCommentBugReport, "TfrmMain::mnuSubmitCommentBugReportClick", &TfrmMain::mnuSubmitCommentBugReportClick);
    on(actPrint, "TfrmMain::actPrintExecute", &TfrmMain::actPrintExecute);
    on(actUpdate, "TfrmMain::actUpdateExecute", &TfrmMain::actUpdateExecute);
    frmPrint->SetHelpHandler([this](const QString& topic) { ShowHelpTopic(topic, frmPrint); });
}

void TfrmMain::buildTaskPane()
{
    frmTask = new TfrmTaskPane(*this, this);
    frmTaskPane = frmTask;
    frmTaskPaneTopBevel = frmTask->pnlTop;
    {
        const QSignalBlocker block(frmTask->chkShow);
        frmTask->chkShow->setChecked(m_settings.TaskPaneVis);
    }
    frmTask->ShowSections(true, true, true, true, false);
    connect(mnuTaskPane, &QAction::triggered, this, Guarded("TfrmMain::mnuTaskPaneClick", [this] { mnuTaskPaneClick(); }));
    // The main window binds the pane's snap button to its own handler.
    disconnect(frmTask->cmdup, nullptr, frmTask, nullptr);
    connect(frmTask->cmdup, &QToolButton::clicked, this,
            Guarded("TfrmMain::frmTaskcmdupClick", [this] { frmTaskcmdupClick(); }));
}

// ---- Help and the web page -------------------------------------------------------------------

QString TfrmMain::HelpFolder() const
{
    if (!m_helpFolder.isEmpty())
        return m_helpFolder;
    // Beside the program, or in the data folder it was installed with.
    const QString program = QCoreApplication::applicationDirPath();
    const QString installed = QDir::cleanPath(program + QStringLiteral("/../share/corvex"));
    if (!QFileInfo::exists(program + QLatin1Char('/') + HelpFileName) && QFileInfo::exists(installed + QLatin1Char('/') + HelpFileName))
        return installed;
    return program;
}

void TfrmMain::loadHelpPage(QTextBrowser& browser, const QString& topic)
{
    const QString path = HelpFolder() + QLatin1Char('/') + HelpFileName;
    if (QFileInfo(path).isFile()) {
        QUrl url = QUrl::fromLocalFile(path);
        if (!topic.isEmpty())
            url.setFragment(topic);
        browser.setSource(url);
    } else {
        browser.setHtml(QStringLiteral("<h3>Help is not available</h3><p>The help page could not be found:</p><p>")
                        + path.toHtmlEscaped() + QStringLiteral("</p>"));
    }
}

void TfrmMain::actHelpExecute()
{
    cmdfullsizeClick();
    pgcMain->setCurrentIndex(WebPage);
    loadHelpPage(*WebBrowser, {});
}

void TfrmMain::ShowHelpTopic(const QString& topic, QWidget* over)
{
    QWidget* parent = over ? over : this;
    if (!frmHelpTopic) {
        frmHelpTopic = new QDialog(parent);
        frmHelpTopic->setObjectName(QStringLiteral("frmHelpTopic"));
        frmHelpTopic->setWindowTitle(QStringLiteral("Corvex Help"));
        frmHelpTopic->resize(640, 480);
        HelpTopicBrowser = new QTextBrowser(frmHelpTopic);
        HelpTopicBrowser->setOpenLinks(false);
        auto* layout = new QVBoxLayout(frmHelpTopic);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(HelpTopicBrowser);
        connect(HelpTopicBrowser, &QTextBrowser::anchorClicked, this,
                Guarded("TfrmMain::HelpTopicAnchorClicked",
                        [this](const QUrl& url) { followHelpLink(*HelpTopicBrowser, url); }));
    } else if (frmHelpTopic->parentWidget() != parent) {
        // A window above the one asking, so that a modal one does not block it.
        frmHelpTopic->setParent(parent, frmHelpTopic->windowFlags());
    }
    loadHelpPage(*HelpTopicBrowser, topic);
    frmHelpTopic->show();
    frmHelpTopic->raise();
    frmHelpTopic->activateWindow();
}

void TfrmMain::ShowOnlineHelp()
{
    cmdfullsizeClick();
    pgcMain->setCurrentIndex(WebPage);
    const QUrl url(QString::fromLatin1(MakerOnlineHelp));
    if (Prompts().ask(MessageKind::Confirmation,
                      QStringLiteral("Open the online help in your web browser?\r") + url.toString(),
                      PromptButtons::YesNo) == PromptAnswer::Yes
        && !OpenOnDesktop(url))
        Prompts().message(MessageKind::Warning, QStringLiteral("Error! "));
}

void TfrmMain::cmdConnectWebClick()
{
    const QUrl url(QString::fromLatin1(MakerWebSite));
    if (Prompts().ask(MessageKind::Confirmation,
                      QStringLiteral("Open the Velmora web site in your web browser?\r") + url.toString(),
                      PromptButtons::YesNo) == PromptAnswer::Yes
        && !OpenOnDesktop(url))
        Prompts().message(MessageKind::Warning, QStringLiteral("Error! "));
}

void TfrmMain::UpdateConnectWebHint()
{
    if (!cmdConnectWeb)
        return;
    const bool panel = ItemKeyLetter(m_selectedKey) == 'B';
    cmdConnectWeb->setToolTip(panel ? QStringLiteral("Connect to Velmora Website") : QStringLiteral("Connect to Website"));
}

void TfrmMain::WebBrowserAnchorClicked(const QUrl& url)
{
    followHelpLink(*WebBrowser, url);
}

void TfrmMain::followHelpLink(QTextBrowser& browser, const QUrl& url)
{
    // An anchor of the page shown.
    if (url.scheme().isEmpty() && url.path().isEmpty() && url.hasFragment()) {
        browser.scrollToAnchor(url.fragment());
        return;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("http") || scheme == QStringLiteral("https") || scheme == QStringLiteral("mailto")) {
        const QString question = scheme == QStringLiteral("mailto")
                                     ? QStringLiteral("Write a mail in your mail program?\r")
                                     : QStringLiteral("Open this address in your web browser?\r");
        if (Prompts().ask(MessageKind::Confirmation, question + url.toString(), PromptButtons::YesNo) == PromptAnswer::Yes
            && !OpenOnDesktop(url))
            Prompts().message(MessageKind::Warning, QStringLiteral("Error! "));
        return;
    }
    // Other pages of the local help, and nothing else, show in the page itself.
    const QUrl resolved = browser.source().resolved(url);
    if (resolved.isLocalFile() && insideFolder(resolved.toLocalFile(), HelpFolder())) {
        browser.setSource(resolved);
        return;
    }
    Prompts().message(MessageKind::Warning, QStringLiteral("This link cannot be opened:\r") + url.toString());
}

void TfrmMain::mnuwebstopClick()
{
    // Pages load at once from the help folder: there is nothing to stop.
}

void TfrmMain::mnuwebbackClick()
{
    WebBrowser->backward();
}

void TfrmMain::mnuwebforwardClick()
{
    WebBrowser->forward();
}

void TfrmMain::mnuwebrefreshClick()
{
    WebBrowser->reload();
}

void TfrmMain::AboutHelp1Click()
{
    Prompts().message(MessageKind::Information,
                      QStringLiteral("The Corvex help lives on the Velmora web site. It can be read with the built-in "
                                     "browser or with any other browser at:\r")
                          + QString::fromLatin1(MakerOnlineHelp)
                          + QStringLiteral("\rHelp pages once downloaded can be read again offline."));
}

void TfrmMain::mnuSubmitCommentBugReportClick()
{
    QUrl url(QStringLiteral("mailto:") + QString::fromLatin1(MakerSupportMail));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"),
                       QStringLiteral("Corvex Report ") + QString::fromStdString(ProgramVersion()));
    url.setQuery(query);
    if (!OpenOnDesktop(url))
        Prompts().message(MessageKind::Warning, QStringLiteral("Error! "));
}

// ---- Task pane -------------------------------------------------------------------------------

void TfrmMain::ShowTaskPane(bool visible)
{
    frmTask->setVisible(visible);
    mnuTaskPane->setChecked(visible);
}

void TfrmMain::mnuTaskPaneClick()
{
    // The menu item has flipped its own mark.
    const bool shown = mnuTaskPane->isChecked();
    m_settings.TaskPaneVis = shown;
    frmTask->setVisible(shown);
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
    if (TreeView->topLevelItemCount() == 0)
        return;
    const std::string key = SelectedTreeKey();
    if (!key.empty() && key[0] == 'C') {
        actNewDevice->trigger();
        return;
    }
    Prompts().message(MessageKind::Information, QStringLiteral("Please Select a Loop to Add a New Device"));
}

void TfrmMain::NewIOModuleFromTaskPane()
{
    if (TreeView->topLevelItemCount() == 0 || NetworkType() == 1 || GetLiteProject())
        return;
    const std::string key = SelectedTreeKey();
    if (!key.empty() && key[0] == 'B') {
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
