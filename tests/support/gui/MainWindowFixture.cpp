/*
 * MainWindowBench keeps a temporary folder holding the settings file, the projects and the
 * window's cache. window() builds the main window lazily, pointing it at that folder, so settings
 * written before the first call are what the new window reads. makeProject creates, builds, saves,
 * reopens and saves a project through the window's ProjectFiles. The free helpers walk the
 * navigator, expanding items as they go because child items appear only on first expansion.
 */
#include "support/gui/MainWindowFixture.h"

#include <gtest/gtest.h>

#include "model/ItemKinds.h"
#include "model/QrGlob.h"
#include "model/VNetwork.h"
#include "support/NavigatorSite.h"
#include "support/SiteBuilder.h"

#include <QApplication>
#include <QMenu>
#include <QTreeWidget>
#include <QDialog>

#include <filesystem>
#include <string>
#include <vector>

namespace corvex::testing {

MainWindowBench::MainWindowBench()
    : m_noBlocking([this](QDialog&) {
          ++unscriptedModals;
          return static_cast<int>(QDialog::Rejected);
      })
{
    // Reset both here and in the destructor, so edition state from one test never reaches the
    // next.
    ResetEditionBlock();
    std::filesystem::create_directories(dir.path() / "projects");
    // No test reaches a serial device of the machine through the default port: COM1 names
    // nothing (the connection window and the panel detection use it).
    setSetting(QStringLiteral("Settings/ComDevice1"), QString::fromStdString((dir.path() / "no-such-port").string()));
}

MainWindowBench::~MainWindowBench()
{
    // The window is destroyed before the reset below; otherwise the member would outlive the
    // destructor body and be destroyed after the reset.
    m_window.reset();
    ResetEditionBlock();
}

QString MainWindowBench::iniFile() const
{
    return QString::fromStdString(dir.file("settings.ini"));
}

void MainWindowBench::setSetting(const QString& key, const QVariant& value)
{
    // Each accessor opens its own QSettings on the ini file; the write reaches disk when this
    // object is destroyed, before the function returns.
    QSettings settings(iniFile(), QSettings::IniFormat);
    settings.setValue(key, value);
}

QVariant MainWindowBench::setting(const QString& key) const
{
    QSettings settings(iniFile(), QSettings::IniFormat);
    return settings.value(key);
}

bool MainWindowBench::hasSetting(const QString& key) const
{
    QSettings settings(iniFile(), QSettings::IniFormat);
    return settings.contains(key);
}

TfrmMain& MainWindowBench::window()
{
    // Built only once; destroyWindow clears the pointer, so the next call builds a new window that
    // reads the settings file again.
    if (!m_window) {
        MainWindowSetup setup;
        setup.SettingsFile = iniFile();
        setup.WorkFoldersParent = (dir.path() / "cache").string();
        m_window = std::make_unique<TfrmMain>(setup);
    }
    return *m_window;
}

void MainWindowBench::destroyWindow()
{
    m_window.reset();
}

std::string MainWindowBench::workRoot() const
{
    // The Corvex folder under the cache folder that window() hands over as WorkFoldersParent.
    return (dir.path() / "cache" / "Corvex").string();
}

std::string MainWindowBench::projectPath(const std::string& name) const
{
    return (dir.path() / "projects" / name).string();
}

std::string MainWindowBench::makeProject(const std::string& name, const SiteBuild& build)
{
    const std::string path = projectPath(name);
    ProjectFiles& project = window().Project();
    // An empty path means failure, whether the project could not be made here or could not be
    // saved below.
    if (!project.NewProject(path, false))
        return {};
    if (build) {
        build(window().GetNetwork());
    } else {
        BuildSmallSite(window().GetNetwork());
        // Only the default build sets the cause-and-effect counts; a custom build must do so
        // itself if it needs them.
        SetCECountsFromLists(window().GetNetwork());
    }
    project.SetModified(true);
    // Counts as saved only when Save answers Saved.
    bool saved = project.Save() == SaveOutcome::Saved;
    project.CloseProject();
    if (saved) {
        // Once through the full check, so that later opens change nothing.
        project.OpenProject(path, false);
        project.SetModified(true);
        saved = project.IsOpen() && project.Save() == SaveOutcome::Saved;
        project.CloseProject();
    }
    // Prompts and unscripted dialogs raised while making the project are cleared, so a test sees
    // only its own.
    prompts.clear();
    unscriptedModals = 0;
    return saved ? path : std::string();
}

TfrmMain& MainWindowBench::openProject(const std::string& path)
{
    TfrmMain& shown = window();
    // Shown, with events processed, before opening, so the project opens in a displayed window.
    shown.show();
    QApplication::processEvents();
    shown.OpenProject(path, false);
    return shown;
}

TfrmMain& MainWindowBench::openShown(const std::string& name, const SiteBuild& build)
{
    const std::string project = makeProject(name, build);
    TfrmMain& shown = window();
    shown.show();
    QApplication::processEvents();
    // When makeProject failed, the window is still shown, but no project is opened.
    if (!project.empty())
        shown.OpenProject(project, false);
    prompts.clear();
    return shown;
}

void SelectTreeKey(TfrmMain& window, const std::string& key)
{
    QTreeWidgetItem* item = window.TreeItemOfKey(key);
    // The assert returns from this void function early, so a null item is never made current.
    ASSERT_NE(item, nullptr) << key;
    window.TreeView->setCurrentItem(item);
}

QTreeWidgetItem* Expanded(QTreeWidgetItem* item)
{
    if (item)
        item->setExpanded(true);
    return item;
}

QMenu* Opened(QMenu* menu)
{
    // popup makes the menu emit aboutToShow, where its items are made; hiding right after leaves
    // the items in place.
    menu->popup(QPoint(0, 0));
    menu->hide();
    return menu;
}

void ExpandEveryItem(QTreeWidget& tree)
{
    std::vector<QTreeWidgetItem*> pending;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        pending.push_back(tree.topLevelItem(i));
    while (!pending.empty()) {
        // Items are taken last-in first-out; each one is expanded before its children are read,
        // because children exist only after expansion.
        QTreeWidgetItem* item = Expanded(pending.back());
        pending.pop_back();
        for (int i = 0; i < item->childCount(); ++i)
            pending.push_back(item->child(i));
    }
}

std::string RowKeyOf(const QTreeWidgetItem* item)
{
    // Empty for a null row; otherwise the key stored under ItemKeyRole in column 0.
    return item ? item->data(0, TfrmMain::ItemKeyRole).toString().toStdString() : std::string();
}

QTreeWidgetItem* NavigatorItemOf(TfrmMain& window, char letter, const QString& caption)
{
    ExpandEveryItem(*window.TreeView);
    std::vector<QTreeWidgetItem*> todo;
    for (int i = 0; i < window.TreeView->topLevelItemCount(); ++i)
        todo.push_back(window.TreeView->topLevelItem(i));
    for (std::size_t at = 0; at < todo.size(); ++at) {
        // A match needs both the kind letter of the row's key and a caption that contains the
        // given text.
        if (ItemKeyLetter(RowKeyOf(todo[at])) == letter && todo[at]->text(0).contains(caption))
            return todo[at];
        for (int i = 0; i < todo[at]->childCount(); ++i)
            todo.push_back(todo[at]->child(i));
    }
    return nullptr;
}

QTreeWidgetItem* FindNavigatorItem(TfrmMain& window, const std::function<bool(QTreeWidgetItem&)>& accepts, bool last)
{
    QTreeWidgetItem* found = nullptr;
    std::vector<QTreeWidgetItem*> todo;
    for (int i = 0; i < window.TreeView->topLevelItemCount(); ++i)
        todo.push_back(window.TreeView->topLevelItem(i));
    for (std::size_t at = 0; at < todo.size(); ++at) {
        // With last set, later matches keep replacing found, so the last match in level order is
        // answered.
        if (accepts(*todo[at])) {
            found = todo[at];
            if (!last)
                return found;
        }
        // Each item is expanded before its child count is read, so children made on expansion are
        // counted.
        for (int i = 0; i < Expanded(todo[at])->childCount(); ++i)
            todo.push_back(todo[at]->child(i));
    }
    return found;
}

} // namespace corvex::testing
