#pragma once
// The main window's help: the Web page of its bottom bar (the local help page in a browser
// with its own tool bar and pop-up menu; links leave the program only with the user's
// consent), the help-topic window that other windows open with F1, the help menu's messages
// and the support mail link. The page owns its widgets and actions; the window puts the page
// on its bottom bar and connects the actions to its handlers of the design's names, which
// call the functions here.

#include <QObject>
#include <QString>

class QAction;
class QDialog;
class QMenu;
class QTextBrowser;
class QToolBar;
class QUrl;
class QWidget;

namespace corvex {

class HelpPage : public QObject {
public:
    // Builds the page (not yet on any tab); window is the main window, the help-topic
    // window's owner unless a caller names another.
    HelpPage(QWidget* parent, QWidget* window);

    // The folder of the local help page (beside the program unless a test sets it).
    QString HelpFolder() const;
    void SetHelpFolder(const QString& folder) { m_helpFolder = folder; }
    // The local help page in the Web page's browser.
    void ShowHelp();
    // A topic of the local help page in the help window, shown above `over` (a modal window
    // keeps the Web page out of reach); the report window's F1 asks for its topic here.
    void ShowHelpTopic(const QString& topic, QWidget* over);
    // The online help and the maker's web site open on the desktop after the user agrees.
    void OpenOnlineHelp();
    void ConnectWeb();
    // Connect's hint names the maker while a panel is selected.
    void UpdateConnectWebHint(bool panelSelected);
    // A clicked link of the web page: in-page anchors and local help pages show there; web
    // and mail links open on the desktop after the user agrees; anything else is refused.
    void FollowLink(QTextBrowser& browser, const QUrl& url);
    void Stop();
    void Back();
    void Forward();
    void Refresh();
    // The help menu's word on the online help, and the support mail with the version.
    void AboutOnlineHelp();
    void SubmitCommentBugReport();

    QWidget* tabweb = nullptr;
    QTextBrowser* WebBrowser = nullptr;
    QToolBar* tlbWeb = nullptr;
    QAction* cmdConnectWeb = nullptr;
    QAction* cmdmin = nullptr;
    QAction* tlbback = nullptr;
    QAction* tlbforward = nullptr;
    QAction* tlbstop = nullptr;
    QAction* tlbrefresh = nullptr;
    QAction* cmdHideWeb = nullptr;
    QAction* btnCloseHelp = nullptr;
    QMenu* mnupopWeb = nullptr;
    QAction* mnuwebstop = nullptr;
    QAction* mnuwebback = nullptr;
    QAction* mnuwebforward = nullptr;
    QAction* mnuwebrefresh = nullptr;
    // The help-topic window, made when first asked for.
    QDialog* frmHelpTopic = nullptr;
    QTextBrowser* HelpTopicBrowser = nullptr;

private:
    void loadHelpPage(QTextBrowser& browser, const QString& topic);

    QWidget* m_window;
    QString m_helpFolder;
};

} // namespace corvex
