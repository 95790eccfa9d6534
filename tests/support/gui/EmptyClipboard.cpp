/*
 * Builds the three empty clipboard states and runs the paste check over a window. pasteTargets
 * gathers each visible, enabled, editable text control, with lambdas to read its text, select all
 * of it and put text back. EmptyPasteFaults then walks every target, every empty state and both
 * paste keys: it reads the text, sets the clipboard, focuses and selects all, sends the key, lets
 * events run and compares. Only the clipboard's text is saved before the walk, and it is written
 * back at the end.
 */
#include "support/gui/EmptyClipboard.h"

#include <QAbstractSpinBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

#include <tuple>

namespace corvex::testing {

const std::vector<EmptyClipboard>& EmptyClipboards()
{
    // A function-local static, built once on first call and shared by every later call; each
    // entry's lambda makes a new QMimeData, which the clipboard takes over.
    static const std::vector<EmptyClipboard> states = {
        {"no data", [] { QGuiApplication::clipboard()->clear(); }},
        {"data of no format", [] { QGuiApplication::clipboard()->setMimeData(new QMimeData); }},
        {"an empty text",
         [] {
             auto* data = new QMimeData;
             // An empty QByteArray still registers the text/plain format with zero bytes, which is
             // what sets this state apart from "data of no format".
             data->setData(QStringLiteral("text/plain"), QByteArray());
             QGuiApplication::clipboard()->setMimeData(data);
         }},
    };
    return states;
}

namespace {

// A control that takes a paste, with how to read, select and put back its text.
struct PasteTarget {
    QWidget* Control;
    std::function<QString()> Text;
    std::function<void()> SelectAll;
    std::function<void(const QString&)> Restore;
};

std::vector<PasteTarget> pasteTargets(QWidget& window)
{
    std::vector<PasteTarget> targets;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // isVisibleTo checks visibility against the window itself, so controls on hidden pages or
        // tabs are left out even before the window is shown.
        if (!w->isVisibleTo(&window) || !w->isEnabled())
            continue;
        if (auto* line = qobject_cast<QLineEdit*>(w)) {
            // A spin box's or choice box's own edit line is reached through its box.
            if (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) || qobject_cast<QComboBox*>(w->parentWidget()) ||
                line->isReadOnly())
                continue;
            targets.push_back({line, [line] { return line->text(); }, [line] { line->selectAll(); },
                               [line](const QString& t) { line->setText(t); }});
        } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w); spin && !spin->isReadOnly()) {
            // A spin box's text is put back through its inner line edit; when findChild finds
            // none, Restore does nothing.
            auto* edit = spin->findChild<QLineEdit*>();
            targets.push_back({spin, [spin] { return spin->text(); }, [spin] { spin->selectAll(); },
                               [edit](const QString& t) {
                                   if (edit)
                                       edit->setText(t);
                               }});
        } else if (auto* box = qobject_cast<QComboBox*>(w); box && box->isEditable() && box->lineEdit()) {
            // For an editable choice box, text is read through currentText, but the selection goes
            // through its line edit, which the condition requires to exist.
            targets.push_back({box, [box] { return box->currentText(); }, [box] { box->lineEdit()->selectAll(); },
                               [box](const QString& t) { box->setEditText(t); }});
        } else if (auto* rich = qobject_cast<QTextEdit*>(w); rich && !rich->isReadOnly()) {
            targets.push_back({rich, [rich] { return rich->toPlainText(); }, [rich] { rich->selectAll(); },
                               [rich](const QString& t) { rich->setPlainText(t); }});
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w); plain && !plain->isReadOnly()) {
            targets.push_back({plain, [plain] { return plain->toPlainText(); }, [plain] { plain->selectAll(); },
                               [plain](const QString& t) { plain->setPlainText(t); }});
        }
    }
    return targets;
}

std::string nameOf(const QWidget& w)
{
    // The class name plus the object name, or a quoted accessible name when there is no object
    // name, e.g. QLineEdit edtName.
    std::string name = w.metaObject()->className();
    if (!w.objectName().isEmpty())
        name += " " + w.objectName().toStdString();
    else if (!w.accessibleName().isEmpty())
        name += " \"" + w.accessibleName().toStdString() + "\"";
    return name;
}

} // namespace

std::vector<std::string> EmptyPasteFaults(QWidget& window)
{
    std::vector<std::string> faults;
    // Only the text format is kept, so other formats the clipboard held before the check are not
    // put back.
    const QString kept = QGuiApplication::clipboard()->text();
    for (const PasteTarget& target : pasteTargets(window)) {
        for (const EmptyClipboard& clipboard : EmptyClipboards()) {
            for (const auto& [keyName, key, modifier] :
                 {std::tuple{"Ctrl+V", Qt::Key_V, Qt::ControlModifier},
                  std::tuple{"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier}}) {
                // Read again before each press; after a fault, Restore has put this text back, so
                // every press starts from the same text.
                const QString before = target.Text();
                clipboard.Set();
                target.Control->setFocus();
                // With all text selected, a paste replaces the whole selection, so a paste that
                // inserts nothing but deletes the selection shows up as changed text.
                target.SelectAll();
                QTest::keyClick(target.Control, key, modifier);
                // Lets any queued handling of the key finish before the text is compared.
                QCoreApplication::processEvents();
                if (target.Text() != before) {
                    // For example: QLineEdit edtName: Ctrl+V with an empty text over "abc" left
                    // "".
                    faults.push_back(nameOf(*target.Control) + ": " + keyName + " with " + clipboard.Name + " over \"" +
                                     before.toStdString() + "\" left \"" + target.Text().toStdString() + "\"");
                    target.Restore(before);
                }
            }
        }
    }
    QGuiApplication::clipboard()->setText(kept);
    return faults;
}

} // namespace corvex::testing
