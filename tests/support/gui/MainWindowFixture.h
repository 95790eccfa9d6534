#pragma once
// A main window for tests: its settings file and working folders live in a private temporary
// folder, prompts are scripted, and it is built only when the test has prepared the settings.

#include "app/shell/QrMain.h"
#include "support/TempDir.h"
#include "support/gui/ScriptedPrompts.h"
#include "widgets/ShowModal.h"

#include <QSettings>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <string>

namespace corvex::testing {

class MainWindowBench {
public:
    MainWindowBench();
    ~MainWindowBench();

    QString iniFile() const;
    // A value in the settings file, written before the window is made ("Settings/MemSize").
    void setSetting(const QString& key, const QVariant& value);
    QVariant setting(const QString& key) const;
    bool hasSetting(const QString& key) const;

    TfrmMain& window();    // made on first use
    void destroyWindow();  // without closing it
    std::string workRoot() const;
    std::string projectPath(const std::string& name) const;
    // A saved project with the small site (its cause-and-effect counts as a wizard keeps
    // them), or with what build puts into the empty configuration, made through the window's
    // own project handling and closed again. It is opened once more and saved, so that later
    // opens find nothing to repair.
    using SiteBuild = std::function<void(TNetwork&)>;
    std::string makeProject(const std::string& name, const SiteBuild& build = {});
    // The window shown and the saved project at `path` opened in it (the prompts kept).
    TfrmMain& openProject(const std::string& path);
    // The window shown, with the project made as makeProject does and opened; the prompts
    // shown on the way are forgotten.
    TfrmMain& openShown(const std::string& name, const SiteBuild& build = {});

    TempDir dir;
    ScriptedPrompts prompts;
    // Modal dialogs no test scripted (a ModalScript takes over while it lives): rejected at
    // once and counted, so nothing ever waits.
    int unscriptedModals = 0;

private:
    ModalHookOverride m_noBlocking;
    std::unique_ptr<TfrmMain> m_window;
};

// Makes the tree item of `key` current (fails the test when there is none).
void SelectTreeKey(TfrmMain& window, const std::string& key);

// The navigator view makes a node's child items when the node is first expanded. Expanded
// opens the item as a click on its expander does and answers it (null stays null);
// ExpandEveryItem opens every node of the view, level by level.
QTreeWidgetItem* Expanded(QTreeWidgetItem* item);
void ExpandEveryItem(QTreeWidget& tree);

// The key a row of the navigator or the content list stands for ("" for no row).
std::string RowKeyOf(const QTreeWidgetItem* item);
// The navigator's first item, every node expanded, of the kind `letter` whose caption holds
// `caption`; null when there is none.
QTreeWidgetItem* NavigatorItemOf(TfrmMain& window, char letter, const QString& caption);
// The navigator's first item (or with `last` its last) that `accepts` takes, walked level by
// level and each item expanded as it is passed; null when none is.
QTreeWidgetItem* FindNavigatorItem(TfrmMain& window, const std::function<bool(QTreeWidgetItem&)>& accepts,
                                   bool last = false);

// A menu whose items are made as it opens: Opened pops it up and closes it again, as a user
// who looks into it, and answers it.
QMenu* Opened(QMenu* menu);

} // namespace corvex::testing
