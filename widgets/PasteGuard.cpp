#include "widgets/PasteGuard.h"

#include "widgets/AppFilter.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace corvex {

namespace {

// Whether data holds a text (plain or formatted) that is not empty; false for no data.
bool HoldsText(const QMimeData* data)
{
    if (!data)
        return false;
    return (data->hasText() && !data->text().isEmpty()) || (data->hasHtml() && !data->html().isEmpty());
}

// A control that takes typed text, and so a paste: its own editing, not one it only shows.
bool takesPaste(const QObject* object)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(object))
        return !line->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(object))
        return !spin->isReadOnly();
    if (const auto* box = qobject_cast<const QComboBox*>(object))
        return box->isEditable();
    if (const auto* text = qobject_cast<const QTextEdit*>(object))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(object))
        return !plain->isReadOnly();
    return false;
}

// The editable text control an event to watched is meant for: watched itself, or the text or
// plain-text edit whose viewport watched is (their mouse and drop events go to the viewport).
QWidget* pasteTarget(QObject* watched)
{
    if (!watched->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(watched);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget->parentWidget()); area && area->viewport() == widget)
        widget = area;
    return takesPaste(widget) ? widget : nullptr;
}

// The standard context menu of a control has its own Paste, which pastes whatever the
// clipboard holds when it is chosen: an owner that closed while the menu was open leaves
// nothing. It pastes through the guarded command instead.
void guardMenuPaste(QMenu& menu)
{
    QWidget* control = menu.parent() ? pasteTarget(menu.parent()) : nullptr;
    if (!control)
        return;
    for (QAction* action : menu.actions()) {
        if (!IsPasteAction(*action) || action->property("corvexPasteGuarded").toBool())
            continue;
        action->setProperty("corvexPasteGuarded", true);
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        QObject::connect(action, &QAction::triggered, control, [target = QPointer<QWidget>(control)] {
            if (target)
                PasteInto(*target);
        });
    }
}

class PasteKeys final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show) {
            if (auto* menu = qobject_cast<QMenu*>(watched))
                guardMenuPaste(*menu);
            return false;
        }
        if (type == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (!key->matches(QKeySequence::Paste) || !takesPaste(watched) || ClipboardHasText())
                return false;
            // Taken here: the control never sees a paste of nothing.
            event->accept();
            return true;
        }
        if (type == QEvent::MouseButtonRelease) {
            // A middle click pastes the selection (on desktops that have one).
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::MiddleButton || !pasteTarget(watched) ||
                !QGuiApplication::clipboard()->supportsSelection() || ClipboardHasText(QClipboard::Selection))
                return false;
            event->accept();
            return true;
        }
        return false;
    }
};

} // namespace

void InstallPasteGuard(QCoreApplication& app)
{
    InstallAppFilterOnce<PasteKeys>(app, "corvexPasteGuard");
}

bool IsPasteAction(const QAction& action)
{
    // The line edits' menu names its Paste by the key it shares with the paste keys only.
    static const QString pasteKey = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    return action.objectName() == QLatin1String("edit-paste") || action.text().section(QLatin1Char('\t'), 1) == pasteKey;
}

bool ClipboardHasText(QClipboard::Mode mode)
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || (mode == QClipboard::Selection && !clipboard->supportsSelection()))
        return false;
    return HoldsText(clipboard->mimeData(mode));
}

void PasteInto(QWidget& control)
{
    if (!takesPaste(&control) || !ClipboardHasText())
        return;
    if (auto* line = qobject_cast<QLineEdit*>(&control))
        line->paste();
    else if (auto* text = qobject_cast<QTextEdit*>(&control))
        text->paste();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(&control))
        plain->paste();
}

} // namespace corvex
