/*
 * Builds and runs the main window's help: a page with a text browser, a tool bar and a pop-up
 * menu, plus a help-topic dialog made on first use. Both browsers load the file HelpFileName from
 * HelpFolder, with a topic added as the URL fragment. Clicked links go through FollowLink. It
 * scrolls to in-page anchors, opens web and mail links on the desktop only after a yes/no prompt,
 * and shows local pages only when they resolve inside the help folder. Anything else is refused
 * with a warning. The online help, the web site and the support mail use fixed addresses handed to
 * the desktop.
 */
#include "app/help/HelpPage.h"

#include "app/shell/MakerAddresses.h"
#include "model/Edition.h"
#include "model/MessageKind.h"
#include "widgets/DesktopOpen.h"
#include "widgets/PromptService.h"
#include "widgets/SlotGuard.h"
#include "widgets/StandardIcons.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace corvex {

namespace {

// The same file name is used for the lookup in HelpFolder and for the page loadHelpPage shows.
const QString HelpFileName = QStringLiteral("Quorin.htm");

// Whether path lies inside folder (both made absolute and free of "..", links resolved
// where the files exist).
bool insideFolder(const QString& path, const QString& folder)
{
    // canonicalFilePath is empty for a path that does not exist, so a missing file or folder makes
    // the check false instead of comparing raw text.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    if (canonicalFolder.isEmpty() || canonicalPath.isEmpty())
        return false;
    // The added slash stops a sibling from matching. For folder "/a/help" and path
    // "/a/help2/x.htm", the test is whether the path starts with "/a/help/", which is false. The
    // folder itself never counts as inside.
    return canonicalPath.startsWith(canonicalFolder + QLatin1Char('/'));
}

// Asks before the desktop opens the address; a failure to open it is reported.
void openAfterYes(const QString& question, const QUrl& url)
{
    // The question and the address share one prompt. Only Yes reaches OpenOnDesktop, and only a
    // failed open gives the warning; No does nothing.
    if (Prompts().ask(MessageKind::Confirmation, question + url.toString(), PromptButtons::YesNo) == PromptAnswer::Yes
        && !OpenOnDesktop(url))
        Prompts().message(MessageKind::Warning, QStringLiteral("Error! "));
}

} // namespace

// ---- Building --------------------------------------------------------------------------------

HelpPage::HelpPage(QWidget* parent, QWidget* window) : m_window(window)
{
    tabweb = new QWidget(parent);
    WebBrowser = new QTextBrowser(tabweb);
    WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
    // With openLinks off, the browser does not navigate on a click by itself. Following a link is
    // left to whatever handles anchorClicked.
    WebBrowser->setOpenLinks(false);
    auto* webLayout = new QVBoxLayout(tabweb);
    webLayout->setContentsMargins(0, 0, 0, 0);
    webLayout->addWidget(WebBrowser);

    tlbWeb = new QToolBar(QStringLiteral("Web"), tabweb);
    tlbWeb->setObjectName(QStringLiteral("tlbWeb"));
    tlbWeb->setIconSize(QSize(16, 16));
    // Inserted at index 0, so the tool bar sits above the browser that was added first.
    webLayout->insertWidget(0, tlbWeb);
    const QStyle* look = tlbWeb->style();
    // Each action made this way carries an object name and a tool tip. Actions built without an
    // icon pass an empty QIcon and show their caption only.
    auto button = [this](const char* name, const QString& caption, const QString& hint, const QIcon& icon) {
        QAction* action = tlbWeb->addAction(icon, caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(hint);
        return action;
    };
    cmdConnectWeb = button("cmdConnectWeb", QStringLiteral("Connect"), QStringLiteral("Connect to Website"), {});
    // The help action is made directly, without an object name from the helper and without a tool
    // tip.
    cmdmin = tlbWeb->addAction(StandardIcon(*look, QStyle::SP_DialogHelpButton), QStringLiteral("Help"));
    cmdmin->setObjectName(QStringLiteral("cmdmin"));
    tlbWeb->addSeparator();
    tlbback = button("tlbback", QStringLiteral("Back"), QStringLiteral("Back"), StandardIcon(*look, QStyle::SP_ArrowBack));
    tlbforward = button("tlbforward", QStringLiteral("Forward"), QStringLiteral("Forward"),
                        StandardIcon(*look, QStyle::SP_ArrowForward));
    tlbstop = button("tlbstop", QStringLiteral("Stop"), QStringLiteral("Stop"), StandardIcon(*look, QStyle::SP_BrowserStop));
    tlbrefresh = button("tlbrefresh", QStringLiteral("Refresh"), QStringLiteral("Refresh"),
                        StandardIcon(*look, QStyle::SP_BrowserReload));
    tlbWeb->addSeparator();
    cmdHideWeb = button("cmdHideWeb", QStringLiteral("Hide"), QStringLiteral("Hide Panel"), {});
    btnCloseHelp = button("btnCloseHelp", QStringLiteral("Close"), QStringLiteral("Close Help"), {});

    mnupopWeb = new QMenu(WebBrowser);
    mnupopWeb->setObjectName(QStringLiteral("mnupopWeb"));
    mnuwebstop = mnupopWeb->addAction(QStringLiteral("Stop"));
    mnuwebback = mnupopWeb->addAction(QStringLiteral("Back"));
    mnuwebforward = mnupopWeb->addAction(QStringLiteral("Forward"));
    mnuwebrefresh = mnupopWeb->addAction(QStringLiteral("Refresh"));
    WebBrowser->setContextMenuPolicy(Qt::CustomContextMenu);
    // The pop-up opens at the clicked point. The position arrives in viewport coordinates, so it
    // is mapped from the viewport to the screen.
    connect(WebBrowser, &QTextBrowser::customContextMenuRequested, this,
            Guarded("TfrmMain::WebBrowserPopup",
                    [this](const QPoint& at) { mnupopWeb->popup(WebBrowser->viewport()->mapToGlobal(at)); }));
}

// ---- Help and the web page -------------------------------------------------------------------

QString HelpPage::HelpFolder() const
{
    // A folder set by SetHelpFolder wins. Otherwise the folder is worked out again on every call.
    if (!m_helpFolder.isEmpty())
        return m_helpFolder;
    // Beside the program, or in the data folder it was installed with.
    const QString program = QCoreApplication::applicationDirPath();
    const QString installed = QDir::cleanPath(program + QStringLiteral("/" CORVEX_HELP_FOLDER_FROM_PROGRAM));
    // The installed folder is chosen only when the help file is missing beside the program and
    // present there. In every other case, including both missing, the program folder is returned,
    // and loadHelpPage then reports the path beside the program.
    if (!QFileInfo::exists(program + QLatin1Char('/') + HelpFileName) && QFileInfo::exists(installed + QLatin1Char('/') + HelpFileName))
        return installed;
    return program;
}

void HelpPage::loadHelpPage(QTextBrowser& browser, const QString& topic)
{
    const QString path = HelpFolder() + QLatin1Char('/') + HelpFileName;
    // A missing file gives an HTML note with the escaped path in place of an empty browser.
    if (QFileInfo(path).isFile()) {
        QUrl url = QUrl::fromLocalFile(path);
        // An empty topic opens the page at its top. Otherwise the topic becomes the fragment; for
        // example, topic "loops" gives ".../Quorin.htm#loops".
        if (!topic.isEmpty())
            url.setFragment(topic);
        browser.setSource(url);
    } else {
        browser.setHtml(QStringLiteral("<h3>Help is not available</h3><p>The help page could not be found:</p><p>")
                        + path.toHtmlEscaped() + QStringLiteral("</p>"));
    }
}

void HelpPage::ShowHelp()
{
    loadHelpPage(*WebBrowser, {});
}

void HelpPage::ShowHelpTopic(const QString& topic, QWidget* over)
{
    // A caller's window wins over the main window as owner. This lets a modal window that asks for
    // help keep the help window usable above it.
    QWidget* parent = over ? over : m_window;
    // The dialog and its browser are built once and reused. Later calls only change the owner if
    // needed and load the new topic.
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
        // Links in the topic window get the same rules as the Web page, because they also pass
        // through FollowLink.
        connect(HelpTopicBrowser, &QTextBrowser::anchorClicked, this,
                Guarded("TfrmMain::HelpTopicAnchorClicked",
                        [this](const QUrl& url) { FollowLink(*HelpTopicBrowser, url); }));
    } else if (frmHelpTopic->parentWidget() != parent) {
        // A window above the one asking, so that a modal one does not block it.
        frmHelpTopic->setParent(parent, frmHelpTopic->windowFlags());
    }
    loadHelpPage(*HelpTopicBrowser, topic);
    // All three calls are needed for a reused dialog: show alone would leave an already visible
    // one behind other windows and unfocused.
    frmHelpTopic->show();
    frmHelpTopic->raise();
    frmHelpTopic->activateWindow();
}

void HelpPage::OpenOnlineHelp()
{
    openAfterYes(QStringLiteral("Open the online help in your web browser?\r"), QUrl(QString::fromLatin1(MakerOnlineHelp)));
}

void HelpPage::ConnectWeb()
{
    openAfterYes(QStringLiteral("Open the Velmora web site in your web browser?\r"), QUrl(QString::fromLatin1(MakerWebSite)));
}

void HelpPage::UpdateConnectWebHint(bool panelSelected)
{
    // Only the tool tip changes; the action and its target stay the same.
    cmdConnectWeb->setToolTip(panelSelected ? QStringLiteral("Connect to Velmora Website")
                                            : QStringLiteral("Connect to Website"));
}

void HelpPage::FollowLink(QTextBrowser& browser, const QUrl& url)
{
    // An anchor of the page shown.
    if (url.scheme().isEmpty() && url.path().isEmpty() && url.hasFragment()) {
        browser.scrollToAnchor(url.fragment());
        return;
    }
    // The scheme is lowercased, so "HTTPS:" and "https:" take the same branch.
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("http") || scheme == QStringLiteral("https") || scheme == QStringLiteral("mailto")) {
        // Mail links and web links differ only in the question asked. Both open on the desktop
        // only after Yes.
        openAfterYes(scheme == QStringLiteral("mailto") ? QStringLiteral("Write a mail in your mail program?\r")
                                                        : QStringLiteral("Open this address in your web browser?\r"),
                     url);
        return;
    }
    // Other pages of the local help, and nothing else, show in the page itself.
    const QUrl resolved = browser.source().resolved(url);
    if (resolved.isLocalFile() && insideFolder(resolved.toLocalFile(), HelpFolder())) {
        browser.setSource(resolved);
        return;
    }
    // This is reached by local files outside the help folder and by every scheme not handled
    // above.
    Prompts().message(MessageKind::Warning, QStringLiteral("This link cannot be opened:\r") + url.toString());
}

// Kept so the Stop tool bar button and menu entry have a handler to call.
void HelpPage::Stop()
{
    // Pages load at once from the help folder: there is nothing to stop.
}

void HelpPage::Back()
{
    // Back, Forward and Refresh act on the Web page's browser only, never on the help-topic
    // window.
    WebBrowser->backward();
}

void HelpPage::Forward()
{
    WebBrowser->forward();
}

void HelpPage::Refresh()
{
    // reload reads the current source again, including its fragment.
    WebBrowser->reload();
}

void HelpPage::AboutOnlineHelp()
{
    Prompts().message(MessageKind::Information,
                      QStringLiteral("The Corvex help lives on the Velmora web site. It can be read with the built-in "
                                     "browser or with any other browser at:\r")
                          + QString::fromLatin1(MakerOnlineHelp)
                          + QStringLiteral("\rHelp pages once downloaded can be read again offline."));
}

void HelpPage::SubmitCommentBugReport()
{
    // The subject carries the program version so reports can be told apart. For example, version
    // text "5.2" gives the subject "Corvex Report 5.2".
    QUrl url(QStringLiteral("mailto:") + QString::fromLatin1(MakerSupportMail));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"),
                       QStringLiteral("Corvex Report ") + QString::fromStdString(ProgramVersion()));
    url.setQuery(query);
    if (!OpenOnDesktop(url))
        Prompts().message(MessageKind::Warning, QStringLiteral("Error! "));
}

} // namespace corvex
