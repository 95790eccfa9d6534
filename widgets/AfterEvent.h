#pragma once
// A message box, a modal dialog or a pumped wait runs an event loop, and in that loop the
// widget whose key or edit handler asked for it may be closed and deleted (a cell editor
// loses the focus to the box and is destroyed) while the handler is still running in it.
// Such work is queued here and runs once the current event has returned.

#include <QString>

#include <functional>

class QObject;

namespace corvex {

enum class MessageKind;

// Runs body under the handler guard after the current event has returned; nothing when
// context is gone by then. where names the handler for the guard's log.
void AfterCurrentEvent(QObject* context, const char* where, std::function<void()> body);

// A message of the prompt service, shown after the current event has returned.
void MessageAfterCurrentEvent(QObject* context, MessageKind kind, const QString& text);

} // namespace corvex
