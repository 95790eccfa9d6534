#include "widgets/AfterEvent.h"

#include "widgets/PromptService.h"
#include "widgets/SlotGuard.h"

#include <QMetaObject>
#include <QObject>

namespace corvex {

void AfterCurrentEvent(QObject* context, const char* where, std::function<void()> body)
{
    if (!context || !body)
        return;
    // A queued call to context is dropped with it when context is deleted first.
    QMetaObject::invokeMethod(
        context, [guarded = Guarded(where, std::move(body))] { guarded(); }, Qt::QueuedConnection);
}

void MessageAfterCurrentEvent(QObject* context, MessageKind kind, const QString& text)
{
    AfterCurrentEvent(context, "MessageAfterCurrentEvent", [kind, text] { Prompts().message(kind, text); });
}

} // namespace corvex
