/*
 * Runs the main window's project commands: new, open, save, close, auto-save and the start dialog,
 * most of them forwarding to m_project. Files ending ".vkq" follow a different path: any open
 * project is closed and the file is imported as a text configuration instead of opened. The
 * recent-file paths from m_store fill both the Reopen menu and, while no project is open, the
 * ListView start page. Both keep each path's raw bytes so that reopening does not depend on how a
 * file name reads as text. Also handled here are the status bar panels, status tips and opening
 * files on the desktop.
 */
#include "app/shell/QrMain.h"

#include "model/ItemKinds.h"
#include "app/project/ProgramStart.h"
#include "app/project/QrInfoTip.h"
#include "app/project/QrNew.h"
#include "app/project/QrSearch.h"
#include "app/shell/QrAbout.h"
#include "app/shell/QrMainInternal.h"
#include "app/shell/QrOptions.h"
#include "app/shell/QrSplash.h"
#include "app/shell/QrWhatNew.h"
#include "comms/ConnectionCommands.h"
#include "model/MessageKind.h"
#include "model/ProjectKind.h"
#include "model/RecordFile.h"
#include "model/TextHelpers.h"
#include "model/VNetwork.h"
#include "platform/Pump.h"
#include "platform/StoredText.h"
#include "platform/WorkFolders.h"
#include "widgets/DesktopOpen.h"
#include "widgets/GPanel.h"
#include "widgets/KeyboardAccess.h"
#include "widgets/PromptService.h"
#include "widgets/QrLoad.h"
#include "widgets/QrProg.h"
#include "widgets/QrSelNode.h"
#include "widgets/QrStrings.h"
#include "widgets/Qrinfo.h"
#include "widgets/ShowModal.h"
#include "widgets/SlotGuard.h"
#include "widgets/StandardIcons.h"

#include <QFile>

namespace corvex {

using namespace mainwindow;

// ---- Project commands ------------------------------------------------------------------

void TfrmMain::NewProject(const std::string& fileName, bool lite)
{
    m_project->NewProject(fileName, lite);
}

void TfrmMain::OpenProject(const std::string& fileName, bool quickLoad)
{
    // Any extension other than ".vkq", as LowerFileExt gives it, goes to the project's own open.
    if (LowerFileExt(fileName) != ".vkq") {
        m_project->OpenProject(fileName, quickLoad);
        return;
    }
    // A single panel's text configuration opens as a new single-panel project made from it.
    m_project->CloseProject();
    // The import says why it refuses a file that is not there or is no plain file.
    ImportTextConfig(fileName);
    // The navigator is rebuilt even when the import refused the file, so it shows what is left.
    RebuildNavigator();
    // The open is finished only if the import left a project open.
    if (m_project->IsOpen())
        m_project->FinishOpen(false);
}

void TfrmMain::actSaveExecute()
{
    m_project->Save();
}

void TfrmMain::mnuSaveAsClick()
{
    m_project->SaveAsCommand();
}

void TfrmMain::mnuCloseClick()
{
    // With nothing open and nothing unsaved there is nothing to close.
    if (!m_project->IsOpen() && !m_project->IsModified())
        return;
    // Closing leaves the start page as it is at start: recent files and palette entries.
    if (m_project->CloseCommand())
        ShowStartPage();
}

bool TfrmMain::QuerySaveProject()
{
    // Every save question puts the panel detection back on.
    if (m_units->connection)
        m_units->connection->tmrPoll->start();
    // The result is the project's answer: false means the user chose not to go on.
    return m_project->QuerySaveProject();
}

void TfrmMain::SetModified(bool modified)
{
    m_project->SetModified(modified);
}

void TfrmMain::CloseProject()
{
    m_project->CloseProject();
}

void TfrmMain::tmrSaveTimer()
{
    m_project->AutoSaveTick();
}

void TfrmMain::ApplyAutoSaveInterval()
{
    // The settings decide the interval, and an interval of zero or less stops the timer.
    const int interval = AutoSaveIntervalMs(m_settings.AutoSave, m_settings.AutoSaveInterval);
    tmrSave->setInterval(interval);
    if (interval > 0)
        tmrSave->start();
    else
        tmrSave->stop();
    // The project view is told the current modified state after every change of interval.
    m_projectView->modifiedChanged(m_project->IsModified());
}

// ---- Recent files and project commands -------------------------------------------------

void TfrmMain::mnuNewConfigClick()
{
    startFromDialog();
}

std::optional<StartChoice> TfrmMain::startFromDialog()
{
    // Unsaved changes that the user declines to settle end the command with no choice and no
    // change.
    if (m_project->IsModified() && !QuerySaveProject())
        return std::nullopt;
    FillStartDialogLists();
    // The navigator is disabled while it has no items.
    TreeView->setEnabled(TreeView->topLevelItemCount() > 0);
    // When m_startDialog is set, it stands in for the real dialog and gets the lists that were
    // just collected.
    const std::optional<StartChoice> choice = m_startDialog ? m_startDialog(m_startLists) : runStartDialog();
    if (choice)
        ApplyStartChoice(*choice);
    // Command state is brought up to date whether or not a choice was made.
    UpdateCommandState();
    return choice;
}

std::optional<StartChoice> TfrmMain::runStartDialog()
{
    // The start dialog takes over from the splash.
    FreeSplash();
    const int result = ShowModal(*frmNew);
    // An exit request counts only while the main window is hidden.
    m_exitRequested = frmNew->ExitRequested() && isHidden();
    // A cancelled dialog, or one with no file name, gives no choice.
    if (result != QDialog::Accepted || frmNew->FileName.empty())
        return std::nullopt;
    StartChoice choice;
    choice.Kind = frmNew->CreateNew ? StartChoice::Action::New : StartChoice::Action::Open;
    choice.File = frmNew->FileName;
    // Lite counts only when its radio button is visible and checked.
    choice.Lite = !frmNew->radBlankEcon->isHidden() && frmNew->radBlankEcon->isChecked();
    choice.ConnectAfterCreate = frmNew->ConnectAfterCreate;
    choice.QuickLoad = frmNew->QuickLoad();
    return choice;
}

void TfrmMain::ApplyStartChoice(const StartChoice& choice)
{
    // Any open project is closed before the choice applies.
    if (m_project->IsOpen())
        CloseProject();
    // A ".vkq" file is imported whatever the chosen kind, as in OpenProject.
    if (LowerFileExt(choice.File) == ".vkq") {
        ImportTextConfig(choice.File);
        RebuildNavigator();
        return;
    }
    if (choice.Kind == StartChoice::Action::New) {
        // Lite is ignored when SinglePanelPage is set.
        NewProject(choice.File, !choice.SinglePanelPage && choice.Lite);
        if (!m_project->IsOpen())
            return;
        // Listed once the project exists, so its summary is the new project's.
        AddRecentFile(choice.File);
        if (!choice.ConnectAfterCreate) {
            MarkNewProjectCreated();
            return;
        }
        // A single-panel project connects straight away with no dial-up question.
        if (Network->SinglePanelProject()) {
            actPCConnect->trigger();
            return;
        }
        const PromptAnswer dialUp =
            Prompts().ask(MessageKind::Confirmation,
                          QStringLiteral("Do you want to use a Dial-Up connection? (Standard Panels Only)"),
                          PromptButtons::YesNo);
        if (dialUp == PromptAnswer::Yes)
            actDialUp->trigger();
        else
            actPCConnect->trigger();
        return;
    }
    // Pending events are processed before the open starts.
    AppPump().pump();
    OpenProject(choice.File, choice.QuickLoad);
    // ShowStartPage returns at once when a project is open, so the start page appears only if the
    // open failed.
    ShowStartPage();
}

void TfrmMain::mnuOpenClick()
{
    if (!QuerySaveProject())
        return;
    FileDialogRequest request;
    request.Title = QStringLiteral("Open");
    request.Folder = nativePathText(m_settings.DefFolder);
    request.MustExist = true;
    request.Filter = ProjectOpenFilter();
    // The default extension follows whether Zephra files are offered.
    request.DefaultExt = zephraFilesOffered() ? QStringLiteral("qsv") : QStringLiteral("qsn");
    const std::optional<std::string> file = Prompts().openFileName(request);
    // A cancelled dialog or an empty name opens nothing.
    if (!file || file->empty())
        return;
    // The open lists the file itself once it opened; a file that failed is not listed.
    OpenProject(*file, false);
    ShowStartPage();
}

void TfrmMain::mnuSearchforFilesClick()
{
    if (!QuerySaveProject())
        return;
    zephraFilesOffered();
    frmSearch->SetPatterns(true, false, false);
    // Cleared so that a name left from an earlier search is not taken as this one's answer.
    frmSearch->FileName.clear();
    if (ShowModal(*frmSearch) != QDialog::Accepted || frmSearch->FileName.empty())
        return;
    const std::string file = frmSearch->FileName;
    CloseProject();
    OpenProject(file, frmSearch->chkQuick->isChecked());
    ShowStartPage();
}

void TfrmMain::mnuReopenclick(QAction* item)
{
    if (!item || !QuerySaveProject())
        return;
    // The item carries the path's bytes: its caption is text, which a file name need not be.
    const std::string path = item->data().toByteArray().toStdString();
    if (m_project->IsOpen())
        CloseProject();
    OpenProject(path, false);
    ShowStartPage();
}

std::string TfrmMain::selectedRecentPath() const
{
    // The first selected row's path bytes are returned. An empty result, when nothing is selected,
    // makes the load commands do nothing.
    const QList<QTreeWidgetItem*> selected = ListView->selectedItems();
    if (selected.isEmpty())
        return {};
    return selected.front()->data(0, RowPathRole).toByteArray().toStdString();
}

void TfrmMain::mnuLoadConfigClick()
{
    const std::string path = selectedRecentPath();
    if (!path.empty())
        OpenProject(path, false);
}

void TfrmMain::mnuQuickLoadConfigClick()
{
    const std::string path = selectedRecentPath();
    if (!path.empty())
        OpenProject(path, true);
}

void TfrmMain::LoadRecentFiles(bool fillList)
{
    // The Reopen menu is refilled on every call, even when the list is not.
    const std::vector<std::string> kept = ExistingRecentPaths(*m_store);
    fillReopenMenu(kept);
    // While a project is open, the ListView holds its content, so the recent-file rows are never
    // written there.
    if (m_project->IsOpen())
        fillList = false;
    if (fillList)
        ListView->clear();
    if (!fillList)
        return;
    const QIcon icon = StandardIcon(*style(), QStyle::SP_FileIcon);
    for (std::size_t index = 0; index < kept.size(); ++index) {
        const std::string& path = kept[index];
        // Paths that IsReopenListed rejects get a menu entry but no row.
        if (!IsReopenListed(path))
            continue;
        // A path already on a row is skipped, so a path that appears twice in kept gets one row.
        bool listed = false;
        for (int row = 0; row < ListView->topLevelItemCount() && !listed; ++row)
            listed = ListView->topLevelItem(row)->data(0, RowPathRole).toByteArray().toStdString() == path;
        if (listed)
            continue;
        auto* row = new QTreeWidgetItem(ListView, QStringList(nativePathText(path)));
        // The key uses the path's index in kept, so keys can skip numbers where paths were passed
        // over.
        row->setData(0, RowKeyRole, storedToQString(RecentRowKey(static_cast<int32_t>(index))));
        // selectedRecentPath reads the path back from here as bytes.
        row->setData(0, RowPathRole, QByteArray::fromStdString(path));
        row->setIcon(0, icon);
    }
}

void TfrmMain::fillReopenMenu(const std::vector<std::string>& existingPaths)
{
    // The item that runs a reopen is among those replaced here: it goes once its signal is done.
    for (QAction* item : mnuReopen->actions()) {
        mnuReopen->removeAction(item);
        item->deleteLater();
    }
    for (const std::string& path : ReopenMenuPaths(existingPaths)) {
        const QString caption = ReopenCaption(path);
        QAction* item = new QAction(caption, mnuReopen);
        // The mnemonic goes on the first character after the caption's last '/'. For
        // "C:/x/site.qsn" that is index 5, the 's'; with no '/' it is index 0.
        SetMnemonicFrom(*item, caption.lastIndexOf(QLatin1Char('/')) + 1);
        item->setData(QByteArray::fromStdString(path));
        connect(item, &QAction::triggered, this,
                Guarded("TfrmMain::mnuReopenclick", [this, item] { mnuReopenclick(item); }));
        mnuReopen->addAction(item);
    }
}

bool TfrmMain::zephraFilesOffered()
{
    // While a project is open, the flag follows its network; otherwise it keeps its last value.
    if (m_project->IsOpen())
        frmNew->ZephraFiles = Network->ZephraProject();
    return frmNew->ZephraFiles;
}

void TfrmMain::FillStartDialogLists()
{
    zephraFilesOffered();
    m_startLists = CollectStartDialogLists(*m_store);
    // The dialog gets the recent files, their summaries and the files those summaries belong to
    // from the same collection.
    frmNew->SetRecentLists(m_startLists.Files, m_startLists.Summaries, m_startLists.SummaryFiles);
    // Passing false refreshes the Reopen menu without touching the ListView.
    LoadRecentFiles(false);
    frmNew->SetDefaultFolder(m_settings.DefFolder);
}

void TfrmMain::AddRecentFile(const std::string& fileName)
{
    m_project->AddRecentFile(fileName);
}

// ---- Services --------------------------------------------------------------------------

bool TfrmMain::TaskbarPresent()
{
    // The desktop session is there as long as the application is not being torn down.
    return QCoreApplication::instance() != nullptr && !QCoreApplication::closingDown();
}

int TfrmMain::OpenWithShell(const QString& file, const QString& parameters, int showCommand, const QString& folder)
{
    (void)parameters;
    (void)showCommand;
    // A relative name resolves under folder as a local file. The parameters and show command are
    // not used.
    QUrl url = QUrl::fromUserInput(file, folder, QUrl::AssumeLocalFile);
    const bool opened = url.isValid() && OpenOnDesktop(url);
    // On failure an error is shown and 0 is returned; success returns 33.
    if (!opened) {
        Prompts().message(MessageKind::Error, ShellErrorText(file));
        return 0;
    }
    return 33;
}

bool TfrmMain::startPageShown() const
{
    // The start page is recognised by having no project open and one column headed "Recent Files".
    return !m_project->IsOpen() && ListView->columnCount() == 1 &&
           ListView->headerItem()->text(0) == QStringLiteral("Recent Files");
}

void TfrmMain::ShowStartPage()
{
    // The start page is built only when no project is open and the navigator is empty.
    if (m_project->IsOpen() || TreeView->topLevelItemCount() > 0)
        return;
    lstAdd->clear();
    // The device filters belong to a loop of the project closed.
    if (auto* filters = qobject_cast<QWidget*>(FindControl("pnlApollo")))
        filters->hide();
    auto* network = new QListWidgetItem(StandardIcon(*style(), QStyle::SP_DirHomeIcon), QStringLiteral("Zarvon Network"),
                                        lstAdd);
    network->setData(Qt::UserRole, QStringLiteral("%1"));
    auto* lite = new QListWidgetItem(StandardIcon(*style(), QStyle::SP_DirIcon), QStringLiteral("Zarvon Lite Project"),
                                     lstAdd);
    lite->setData(Qt::UserRole, QStringLiteral("%2"));
    ListView->clear();
    // The ListView is reset to the single "Recent Files" column before the recent rows are added.
    ListView->setColumnCount(1);
    ListView->setHeaderLabels({QStringLiteral("Recent Files")});
    ListView->setColumnWidth(0, RecentFilesColumnWidth);
    LoadRecentFiles(true);
}

void TfrmMain::ShowApplicationHint(const QString& hint)
{
    // A hint "short|long" shows its long part.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    // For example, "Open|Open a project" shows "Open a project". A hint with no '|' shows whole.
    StatusPanels[0]->setText(bar < 0 ? hint : hint.mid(bar + 1));
}

bool TfrmMain::event(QEvent* event)
{
    // Status tips are shown on panel 0 and consumed, so the base class never handles them.
    if (event->type() == QEvent::StatusTip) {
        ShowApplicationHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    // Activation runs FormActivate and still passes on to the base class.
    if (event->type() == QEvent::WindowActivate)
        RunGuarded("TfrmMain::FormActivate", [this] { FormActivate(); });
    return QMainWindow::event(event);
}

void TfrmMain::SetStatusPath(const QString& text)
{
    StatusPanels[1]->setText(text);
}

QString TfrmMain::StatusText(int panel) const
{
    // A panel index out of range gives an empty string.
    return panel >= 0 && panel < StatusPanelCount ? StatusPanels[panel]->text() : QString();
}

void TfrmMain::ShowBusyBar(bool on)
{
    if (on) {
        // The text is cleared before the busy picture is set. The immediate repaint lets the
        // picture show before the busy work begins.
        StatusPanels[0]->clear();
        StatusPanels[0]->setPixmap(busyBlocks());
        StatusPanels[0]->repaint();
    } else {
        // Switching off removes the picture and leaves the panel empty.
        StatusPanels[0]->setPixmap(QPixmap());
        StatusPanels[0]->clear();
    }
}

void TfrmMain::ShowMemoryError()
{
    // Only the message is shown; nothing else changes.
    Prompts().message(MessageKind::Error, ProjectFiles::MemoryErrorText());
}

} // namespace corvex
