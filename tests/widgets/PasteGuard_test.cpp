// The paste guard over a control's context menu: its Paste chosen after the clipboard's owner
// has gone pastes nothing over the selected text. Every other way of pasting, with the
// desktop's own clipboard, selection and middle click, is tested on an X server
// (tests/desktop/PasteOnDesktop_test.cpp); this runs on any platform.

#include "widgets/PasteGuard.h"
#include "widgets/SpinEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace corvex;

namespace {

// A control with its text selected whole, as a paste over a selection meets it.
struct Control {
    const char* Name;
    std::unique_ptr<QWidget> Widget;
    QWidget* Target;     // where its context menu and drops go
    std::function<QString()> Text;
};

std::vector<Control> controls()
{
    std::vector<Control> all;
    {
        auto line = std::make_unique<QLineEdit>(QStringLiteral("Panel 1"));
        line->selectAll();
        QLineEdit* l = line.get();
        all.push_back({"a line edit", std::move(line), l, [l] { return l->text(); }});
    }
    {
        auto plain = std::make_unique<QPlainTextEdit>(QStringLiteral("Panel 1"));
        plain->selectAll();
        QPlainTextEdit* p = plain.get();
        all.push_back({"a plain-text edit", std::move(plain), p->viewport(), [p] { return p->toPlainText(); }});
    }
    {
        auto rich = std::make_unique<QTextEdit>();
        rich->setPlainText(QStringLiteral("Panel 1"));
        rich->selectAll();
        QTextEdit* r = rich.get();
        all.push_back({"a text edit", std::move(rich), r->viewport(), [r] { return r->toPlainText(); }});
    }
    {
        auto spin = std::make_unique<SpinEdit>();
        spin->setRange(0, 999);
        spin->setRawText(QStringLiteral("12"));
        spin->selectAll();
        SpinEdit* s = spin.get();
        all.push_back({"a number box", std::move(spin), s->findChild<QLineEdit*>(), [s] { return s->rawText(); }});
    }
    {
        auto combo = std::make_unique<QComboBox>();
        combo->setEditable(true);
        combo->setEditText(QStringLiteral("Panel 1"));
        combo->lineEdit()->selectAll();
        QComboBox* c = combo.get();
        all.push_back({"an editable choice box", std::move(combo), c->lineEdit(), [c] { return c->currentText(); }});
    }
    return all;
}

// Opens the target's context menu and, once it shows, empties the clipboard as its closing
// owner would, then chooses Paste: from the menu's own loop where the control runs one, else
// as soon as the opening event has returned. False when the menu had no Paste.
bool pasteByMenuAfterOwnerLeft(QWidget* target)
{
    auto* data = new QMimeData;
    data->setText(QStringLiteral("offered"));
    QApplication::clipboard()->setMimeData(data);
    bool found = false;
    struct Hand final : QObject {
        std::function<void(QMenu*)> act;
        QPointer<QMenu> shown;
        void run()
        {
            if (shown && act)
                std::exchange(act, nullptr)(shown);
        }
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (auto* menu = qobject_cast<QMenu*>(watched); menu && event->type() == QEvent::Show && act) {
                shown = menu;
                QTimer::singleShot(0, menu, [this] { run(); });
            }
            return false;
        }
    } hand;
    hand.act = [&found](QMenu* menu) {
        QApplication::clipboard()->setMimeData(new QMimeData);
        for (QAction* action : menu->actions())
            if (IsPasteAction(*action) && action->isEnabled()) {
                found = true;
                action->trigger();
            }
        menu->close();
    };
    qApp->installEventFilter(&hand);
    QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(4, 4), target->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(target, &menuEvent);
    hand.run();
    return found;
}

} // namespace

TEST(PasteGuard, AContextMenusPasteAfterTheOwnerLeftLeavesTheSelectedText)
{
    for (Control& control : controls()) {
        SCOPED_TRACE(control.Name);
        control.Widget->show();
        const QString before = control.Text();
        EXPECT_TRUE(pasteByMenuAfterOwnerLeft(control.Target)) << "the menu offered no Paste";
        EXPECT_EQ(control.Text(), before);
    }
}
