/*
 * Catches and logs exceptions from handlers in two places: RunGuarded wraps a single callable, and
 * GuardedApplication::notify wraps every event the loop delivers. Both log through
 * ReportHandlerException and carry on.
 */
#include "widgets/SlotGuard.h"

#include <QtGlobal>

namespace corvex {

void ReportHandlerException(const char* where, const std::exception* error)
{
    // A null where or error still logs, with generic words in its place, so a catch (...) that has
    // no exception object also reports.
    qWarning("Corvex: %s ended with an error: %s", where ? where : "an event handler",
             error ? error->what() : "unknown error");
}

bool RunGuarded(const char* where, const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (const std::exception& error) {
        ReportHandlerException(where, &error);
    } catch (...) {
        ReportHandlerException(where, nullptr);
    }
    return false;
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ReportHandlerException("an event handler", &error);
    } catch (...) {
        ReportHandlerException("an event handler", nullptr);
    }
    // This is reached only after a catch: the event counts as not handled, and the event loop
    // carries on.
    return false;
}

} // namespace corvex
