#pragma once
// No exception may cross a Qt event handler. Every slot and timer handler of the windows is
// connected through Guarded(), the one guard: an exception ends that handler quietly (it is
// logged for the developer), and the program goes on as after any other finished handler.
// GuardedApplication catches whatever still reaches the event loop the same way.

#include <QApplication>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace corvex {

// Logs an exception that ended a handler; where names the handler.
void ReportHandlerException(const char* where, const std::exception* error);

// Runs body under the guard; false when it ended with an exception.
bool RunGuarded(const char* where, const std::function<void()>& body);

// Qt hands a functor every argument of the signal; a handler that takes none gets none.
// Both calls depend on this template's own parameters, so only the one chosen is compiled.
template <typename F, typename... Args>
void InvokeHandler(const F& f, Args&&... args)
{
    if constexpr (std::is_invocable_v<const F&, Args...>)
        f(std::forward<Args>(args)...);
    else
        f();
}

// A callable for connect(): runs f with the signal's arguments under the guard.
template <typename F>
auto Guarded(const char* where, F f)
{
    return [where, f = std::move(f)](auto&&... args) {
        try {
            InvokeHandler(f, std::forward<decltype(args)>(args)...);
        } catch (const std::exception& error) {
            ReportHandlerException(where, &error);
        } catch (...) {
            ReportHandlerException(where, nullptr);
        }
    };
}

class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace corvex
