// Every editable text control kind of the program, every way the desktop pastes into it, and
// every state another program can leave the clipboard or the selection in, on the desktop's
// own platform: a control given nothing usable stays as it was (and the program does not
// crash: a text edit's middle click over a selection nobody owns once did); a text pastes.

#include "app/notes/NotesEdit.h"
#include "desktop/XDesktop.h"
#include "widgets/PasteGuard.h"
#include "widgets/SpinEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <string>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

// A control as the tests reach it: where its text is read and set, where a click or a drop
// lands (a text edit's viewport, a box's own line).
struct Control {
    const char* Name;
    std::function<QString()> Text;
    std::function<void(const QString&)> SetText;
    std::function<QWidget*()> Target;
    bool TakesDrops = true; // a number box takes no drop of any text
};

enum class Way { CtrlV, ShiftInsert, MiddleClick, ContextMenu, Drop };

const char* nameOf(Way way)
{
    switch (way) {
    case Way::CtrlV: return "Ctrl+V";
    case Way::ShiftInsert: return "Shift+Insert";
    case Way::MiddleClick: return "a middle click";
    case Way::ContextMenu: return "the context menu's Paste";
    case Way::Drop: return "a drop";
    }
    return "?";
}

// One window holding a control of each kind the program's windows use.
class PasteWindow {
public:
    PasteWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        notes = new TNotesEdit;
        line = new QLineEdit;
        plain = new QPlainTextEdit;
        spin = new SpinEdit;
        spin->setRange(0, 999999);
        combo = new QComboBox;
        combo->setEditable(true);
        grid = new QTableWidget(1, 1);
        grid->setItem(0, 0, new QTableWidgetItem);
        for (QWidget* w : std::vector<QWidget*>{notes, line, plain, spin, combo, grid})
            layout->addWidget(w);
        window.resize(500, 700);
    }

    QWidget* gridEditor()
    {
        if (!cellEditor) {
            grid->setCurrentCell(0, 0);
            grid->editItem(grid->item(0, 0));
            cellEditor = grid->findChild<QLineEdit*>();
        }
        return cellEditor;
    }

    std::vector<Control> controls()
    {
        return {
            {"the notes", [this] { return notes->toPlainText(); }, [this](const QString& t) { notes->setPlainText(t); },
             [this] { return notes->viewport(); }},
            {"a line edit", [this] { return line->text(); }, [this](const QString& t) { line->setText(t); },
             [this] { return line; }},
            {"a plain-text edit", [this] { return plain->toPlainText(); },
             [this](const QString& t) { plain->setPlainText(t); }, [this] { return plain->viewport(); }},
            {"a number box", [this] { return spin->rawText(); }, [this](const QString& t) { spin->setRawText(t); },
             [this] { return spin->findChild<QLineEdit*>(); }, false},
            {"an editable choice box", [this] { return combo->currentText(); },
             [this](const QString& t) { combo->setEditText(t); }, [this] { return combo->lineEdit(); }},
            {"a grid's cell editor", [this] { return cellEditor ? cellEditor->text() : QString(); },
             [this](const QString& t) {
                 if (auto* editor = qobject_cast<QLineEdit*>(gridEditor()))
                     editor->setText(t);
             },
             [this] { return gridEditor(); }},
        };
    }

    QWidget window;
    TNotesEdit* notes;
    QLineEdit* line;
    QPlainTextEdit* plain;
    SpinEdit* spin;
    QComboBox* combo;
    QTableWidget* grid;
    QPointer<QLineEdit> cellEditor;
};

// The caret at the end of the text, nothing selected (a selection of the program's own would
// make it the selection's owner).
void caretAtEnd(QWidget* target)
{
    if (auto* line = qobject_cast<QLineEdit*>(target))
        line->end(false);
    else if (auto* text = qobject_cast<QTextEdit*>(target->parentWidget()))
        text->moveCursor(QTextCursor::End);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(target->parentWidget()))
        plain->moveCursor(QTextCursor::End);
}

QWidget* focusOf(QWidget* target)
{
    // A text edit takes the focus, not its viewport.
    if (qobject_cast<QTextEdit*>(target->parentWidget()) || qobject_cast<QPlainTextEdit*>(target->parentWidget()))
        return target->parentWidget();
    return target;
}

// Chooses Paste in the target's context menu as a hand does once the menu shows (some controls
// run their menu in a loop of its own); an owner of the clipboard that is to exit does so while
// the menu is open, after the menu offered Paste.
class MenuHand final : public QObject {
public:
    MenuHand(ClipboardOwner& owner, Handover handover) : m_owner(owner), m_handover(handover)
    {
        qApp->installEventFilter(this);
    }
    bool done = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (event->type() == QEvent::Show && menu && !m_acting) {
            m_acting = true;
            QTimer::singleShot(0, this, [this, menu = QPointer<QMenu>(menu)] { choosePaste(menu); });
        }
        return false;
    }

private:
    void choosePaste(QMenu* menu)
    {
        if (m_handover == Handover::OwnerExited)
            m_owner.Exit();
        QAction* paste = nullptr;
        for (QAction* action : menu ? menu->actions() : QList<QAction*>())
            if (IsPasteAction(*action))
                paste = action;
        EXPECT_NE(paste, nullptr) << "the context menu has no Paste";
        if (paste && paste->isEnabled())
            XClick(menu, menu->actionGeometry(paste).center());
        else
            XKeyClick(Qt::Key_Escape);
        done = true;
    }

    ClipboardOwner& m_owner;
    Handover m_handover;
    bool m_acting = false;
};

void pasteByMenu(ClipboardOwner& owner, Handover handover)
{
    if (handover == Handover::OwnerExited)
        owner.Hand(Handover::Text);
    MenuHand hand(owner, handover);
    XKeyClick(Qt::Key_Menu);
    EXPECT_TRUE(WaitUntil([&] { return hand.done && !ShownMenu(); })) << "the context menu did not open and close";
}

// Another program's drag, dropped: its data is what that program hands over now.
void dropOn(QWidget* target)
{
    const QMimeData* data = QApplication::clipboard()->mimeData(QClipboard::Clipboard);
    const QPoint at(8, target->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

void paste(Way way, QWidget* target, ClipboardOwner& owner, Handover handover)
{
    switch (way) {
    case Way::CtrlV: XKeyClick(Qt::Key_V, Qt::ControlModifier); break;
    case Way::ShiftInsert: XKeyClick(Qt::Key_Insert, Qt::ShiftModifier); break;
    case Way::MiddleClick: XClick(target, QPoint(target->width() - 4, target->height() / 2), Qt::MiddleButton); break;
    case Way::ContextMenu: pasteByMenu(owner, handover); break;
    case Way::Drop: dropOn(target); break;
    }
}

TEST(PasteOnDesktop, NothingUsableLeavesEveryControlAndATextPastes)
{
    ASSERT_TRUE(OnX()) << "run on an X server: tests/desktop/on-xvfb.sh";
    PasteWindow fixture;
    ASSERT_TRUE(ShowActive(fixture.window));
    const std::vector<Way> ways = {Way::CtrlV, Way::ShiftInsert, Way::MiddleClick, Way::ContextMenu, Way::Drop};
    const std::vector<Handover> handovers = {Handover::NoOwner, Handover::OwnerExited, Handover::ImageOnly,
                                             Handover::EmptyText, Handover::Text};
    const QString typed = QStringLiteral("7");
    for (const Control& control : fixture.controls()) {
        for (Way way : ways) {
            ClipboardOwner owner(way == Way::MiddleClick ? QClipboard::Selection : QClipboard::Clipboard);
            for (Handover handover : handovers) {
                SCOPED_TRACE(std::string(nameOf(way)) + " into " + control.Name + " of " + HandoverName(handover));
                control.SetText(typed);
                QWidget* target = control.Target();
                ASSERT_NE(target, nullptr);
                focusOf(target)->setFocus();
                ASSERT_TRUE(WaitUntil([&] { return focusOf(target)->hasFocus(); }));
                caretAtEnd(target);
                if (way != Way::ContextMenu || handover != Handover::OwnerExited) {
                    ASSERT_TRUE(owner.Hand(handover));
                }
                paste(way, target, owner, handover);
                if (handover == Handover::Text && (way != Way::Drop || control.TakesDrops)) {
                    EXPECT_TRUE(control.Text().contains(HandedText())) << control.Text().toStdString();
                } else {
                    EXPECT_EQ(control.Text(), typed);
                }
            }
        }
    }
}

} // namespace
