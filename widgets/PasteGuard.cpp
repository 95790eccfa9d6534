#include "widgets/PasteGuard.h"

#include "widgets/AppFilter.h"

#include <QAbstractSpinBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace corvex {

namespace {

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

class PasteKeys final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->matches(QKeySequence::Paste) || !takesPaste(watched) || ClipboardHasText())
            return false;
        // Taken here: the control never sees a paste of nothing.
        event->accept();
        return true;
    }
};

} // namespace

void InstallPasteGuard(QCoreApplication& app)
{
    InstallAppFilterOnce<PasteKeys>(app, "corvexPasteGuard");
}

bool ClipboardHasText()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data)
        return false;
    return (data->hasText() && !data->text().isEmpty()) || (data->hasHtml() && !data->html().isEmpty());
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
