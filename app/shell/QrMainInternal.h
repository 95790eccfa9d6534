#pragma once

// Helpers shared by the files that make up the main window.

#include "app/shell/QrMain.h"
#include "app/shell/NavigatorTreeView.h"
#include "platform/StoredText.h"
#include "widgets/KeyboardAccess.h"
#include "widgets/SlotGuard.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QVariant>
#include <QVBoxLayout>

#include <initializer_list>

namespace corvex {

class AddWindow;
class BulkEditWindow;
class CEWindow;
class ConnectionWindow;
class EditWindow;
class ExportWindow;
class NotesWindow;

// What the project commands show of their work, in the window (QrMainView.cpp).
std::unique_ptr<ProjectView> MakeProjectView(TfrmMain& window);
// The where-used command's keys, list and device editor part, in the window
// (QrMainNavigator.cpp).
std::unique_ptr<WhereUsedWindow> MakeWhereUsedWindow(TfrmMain& window);

// Each unit beside the window's side of its interface, in the order they are made: each is
// destroyed before what it was made from.
struct TfrmMain::CommandUnits {
    std::shared_ptr<ItemWindow> itemWindow;
    std::shared_ptr<DeleteCommands> deletes;
    std::shared_ptr<LoopCommands> loops;
    std::shared_ptr<AddWindow> addWindow;
    std::shared_ptr<AddCommands> adds;
    std::shared_ptr<NotesWindow> notesWindow;
    std::shared_ptr<NotesPage> notes;
    std::shared_ptr<HelpPage> help;
    std::shared_ptr<EditWindow> editWindow;
    std::shared_ptr<EditCommands> editing;
    std::shared_ptr<BulkEditWindow> bulkWindow;
    std::shared_ptr<BulkEditCommands> bulk;
    std::shared_ptr<ExportWindow> exportWindow;
    std::shared_ptr<ExportCommands> exports;
    std::shared_ptr<CEWindow> ceWindow;
    std::shared_ptr<CECommands> ce;
    std::shared_ptr<ConnectionWindow> connectionWindow;
    std::shared_ptr<ConnectionCommands> connection;
    // The add-to menus' entries, and whether their items stand for them yet.
    CEMenus addToCEEntries;
    bool addToCEMenusMade = true;
};

} // namespace corvex

namespace corvex::mainwindow {


constexpr int AutoSaveMinutes[] = {2, 5, 10, 30, 60};
constexpr int StatusPanelWidths[TfrmMain::StatusPanelCount] = {220, 220, 50, 190, 50};
constexpr int RecentFilesColumnWidth = 400;
constexpr int RowPathRole = Qt::UserRole + 1;
constexpr int RowKeyRole = TfrmMain::ItemKeyRole;
constexpr int BusyBlockCount = 15;
constexpr int SplitterWidth = 5;
constexpr int TaskPaneMargin = 10;
constexpr int LargeIconSize = 32;
constexpr int SmallIconSize = 16;

inline const QString AddBarTitle =
    QStringLiteral("Double Click on an item to add it to the Config, or Drag and Drop to a new location");
inline const QString AddBarFoldedTitle = QStringLiteral("Click to Show");

inline QString nativePathText(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

inline QPixmap busyBlocks()
{
    // 15 navy blocks, 12 pixels wide from y 4 to y 21, the first at x 2, one every 14 pixels.
    QPixmap pixmap(2 + BusyBlockCount * 14, 25);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    for (int i = 0; i < BusyBlockCount; ++i)
        painter.fillRect(QRect(2 + i * 14, 4, 12, 17), QColor(0, 0, 128));
    return pixmap;
}

inline std::string keyOf(const QTreeWidgetItem* item)
{
    return item ? qStringToStored(item->data(0, TfrmMain::ItemKeyRole).toString()) : std::string();
}

// The keys of the tree view's current item and of its parent (empty at the top level); false
// when no item is current.
inline bool currentItemKeys(const QTreeWidget& tree, std::string& key, std::string& parentKey)
{
    const QTreeWidgetItem* item = tree.currentItem();
    if (!item)
        return false;
    key = keyOf(item);
    parentKey = keyOf(item->parent());
    return true;
}

// A navigator item sorts by its place among its node's siblings, so that the tree view can
// take the navigator's order in one sort that keeps selection and expansion.
class NavigatorItem : public QTreeWidgetItem {
public:
    int Rank = 0;
    // False while the node's children have no items yet (the item shows the expand
    // indicator until they are made).
    bool ChildrenMade = true;
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const auto* item = dynamic_cast<const NavigatorItem*>(&other);
        return item ? Rank < item->Rank : QTreeWidgetItem::operator<(other);
    }
};

// The end colour of a loop usage bar: red over 100 %, else white.
inline QString gaugeStyle(bool red)
{
    return QStringLiteral("QProgressBar { border: 1px solid gray; background: white; }"
                          "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                          "stop:0 #000080, stop:1 %1); }")
        .arg(red ? QStringLiteral("red") : QStringLiteral("white"));
}

// The title of the loading window while a folded loop is filled: "Loading Loop 3...".
inline QString loadingLoopTitle(const std::string& caption)
{
    static const std::string folded = "Click to Load Loop";
    std::string number = caption.substr(caption.find(folded) + folded.size());
    while (!number.empty() && number.front() == ' ')
        number.erase(number.begin());
    return QStringLiteral("Loading Loop ") + storedToQString(number) + QStringLiteral("...");
}

// The menu shows the action's short cut beside the item, and a screen reader reads it as the
// item's short cut, not as part of its name. The key itself stays the action's: the item carries
// it only while its menu is open, where the window's own keys do not answer, so that no key ever
// has two owners. Carried all the time, an item of the menu bar owned the key with its action
// whenever the menu bar held the focus (after Alt), and the key, ambiguous, did nothing. A tool
// bar's item shows no key and carries none.
inline void showShortcutOf(QAction* item, QAction* action)
{
    static const char* const Shown = "corvexShownShortcut";
    static const char* const Carries = "corvexItemsCarryShortcuts";
    item->setShortcutContext(Qt::WidgetShortcut);
    item->setProperty(Shown, action->shortcut());
    QMenu* menu = nullptr;
    for (QObject* holder : item->associatedObjects())
        if (auto* itsMenu = qobject_cast<QMenu*>(holder))
            menu = itsMenu;
    item->setShortcut(menu && menu->isVisible() ? action->shortcut() : QKeySequence());
    if (!menu || menu->property(Carries).toBool())
        return;
    menu->setProperty(Carries, true);
    const auto carry = [menu](bool open) {
        for (QAction* shown : menu->actions())
            if (const QVariant keys = shown->property(Shown); keys.isValid())
                shown->setShortcut(open ? keys.value<QKeySequence>() : QKeySequence());
    };
    QObject::connect(menu, &QMenu::aboutToShow, menu, [carry] { carry(true); });
    QObject::connect(menu, &QMenu::aboutToHide, menu, [carry] { carry(false); });
}

// A greyed command says why in its tool tip and status text; with no reason (or once it can
// act again) it shows its own hint, kept aside while the reason stood in for it.
inline void showWhyGreyed(QAction* item, const QString& why)
{
    static const char* const OwnHint = "corvexOwnHint";
    const QVariant kept = item->property(OwnHint);
    if (why.isEmpty()) {
        if (!kept.isValid())
            return;
        const QStringList hint = kept.toStringList();
        item->setProperty(OwnHint, QVariant());
        item->setToolTip(hint.value(0));
        item->setStatusTip(hint.value(1));
        return;
    }
    if (!kept.isValid())
        item->setProperty(OwnHint, QStringList{item->toolTip(), item->statusTip()});
    item->setToolTip(why);
    item->setStatusTip(why);
}

// An item's caption as a reason names it: without its letter marks ("&&" is a plain "&"), its
// short cut or its "...".
inline QString captionInReason(const QAction* item)
{
    return WithoutMnemonic(item->text().section(QLatin1Char('\t'), 0, 0)).remove(QStringLiteral("..."));
}

// The reason an action is greyed for, while it shows one.
inline QString whyGreyed(const QAction* action)
{
    return action->isEnabled() || !action->property("corvexOwnHint").isValid() ? QString() : action->statusTip();
}

// A menu item that stands for an action: it runs the action, and shows the action's enabled
// state (and caption, where it follows it) and the reason it is greyed.
inline void linkToAction(QAction* item, QAction* action, bool followsText)
{
    QObject::connect(item, &QAction::triggered, action, Guarded("linked menu item", [action] { action->trigger(); }));
    auto follow = [item, action, followsText] {
        item->setEnabled(action->isEnabled());
        showWhyGreyed(item, whyGreyed(action));
        if (followsText)
            item->setText(action->text());
        showShortcutOf(item, action);
    };
    QObject::connect(action, &QAction::changed, item, follow);
    follow();
}

// An action that runs a handler of the window, under the guard of the name given.
struct WindowCommand {
    const char* Name;
    QAction* Item;
    void (TfrmMain::*Handler)();
};

inline void connectCommands(TfrmMain& window, std::initializer_list<WindowCommand> commands)
{
    for (const WindowCommand& command : commands)
        QObject::connect(command.Item, &QAction::triggered, &window,
                         Guarded(command.Name, [&window, handler = command.Handler] { (window.*handler)(); }));
}



} // namespace corvex::mainwindow

namespace corvex {

// Grid lines of the content list: a line under each row and right of each cell.
class GridLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    bool Enabled = true;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!Enabled)
            return;
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }
};

} // namespace corvex
