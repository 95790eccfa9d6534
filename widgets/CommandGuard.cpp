#include "widgets/CommandGuard.h"

#include "platform/Pump.h"
#include "widgets/ShowModal.h"

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace corvex {

namespace {

constexpr const char* StopsWaitProperty = "corvexStopsOwnWait";

// What the guard keeps of one window; a child of the window, so it goes with it.
class GuardState final : public QObject {
public:
    GuardState(QWidget& window, std::function<void()> refused);
    ~GuardState() override;
    GuardState(const GuardState&) = delete;
    GuardState& operator=(const GuardState&) = delete;

    std::function<void()> Refused;
    GuardDepths Depths;

private:
    const QWidget* m_window;
};

QHash<const QWidget*, GuardState*>& guarded()
{
    static QHash<const QWidget*, GuardState*> windows;
    return windows;
}

GuardState::GuardState(QWidget& window, std::function<void()> refused)
    : QObject(&window), Refused(std::move(refused)), m_window(&window)
{
    guarded().insert(m_window, this);
}

GuardState::~GuardState()
{
    guarded().remove(m_window);
}

GuardState* stateOf(const QWidget* window)
{
    return guarded().value(window, nullptr);
}

// The first widget at or above object (an action's is the widget that holds it).
QWidget* widgetOf(QObject* object)
{
    while (object && !object->isWidgetType())
        object = object->parent();
    return static_cast<QWidget*>(object);
}

bool letThrough(const QWidget* widget, const QWidget* window)
{
    for (; widget && widget != window; widget = widget->parentWidget())
        if (widget->property(StopsWaitProperty).toBool())
            return true;
    return false;
}

// The words of the refusal are given once per press, key or drop, not for its release.
bool asks(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::KeyPress ||
           type == QEvent::Shortcut || type == QEvent::Drop || type == QEvent::ContextMenu;
}

void refuse(const QWidget& window, const GuardState& state)
{
    if (state.Refused) {
        state.Refused();
        return;
    }
    QApplication::beep();
    // The window that waits comes to the front, so the user sees what the refusal is waiting for.
    QWidget* waiting = QApplication::activeModalWidget();
    if (waiting && waiting != &window && waiting->isVisible()) {
        waiting->raise();
        waiting->activateWindow();
    }
}

// Escape on a dialog is its close, as the window manager's close is: the dialog's own close
// handling decides (a search stops, a refresh ends), never the guard.
bool isDialogClose(const QWidget* window, const QEvent* event)
{
    if (!qobject_cast<const QDialog*>(window))
        return false;
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    return key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
}

class CommandFilter final : public QObject {
public:
    explicit CommandFilter(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!StartsCommand(event->type()) || guarded().isEmpty())
            return false;
        QWidget* window = CommandWindowOf(watched);
        const GuardState* state = stateOf(window);
        if (!state || !WindowCommandsHeld(*window) || letThrough(widgetOf(watched), window) ||
            isDialogClose(window, event))
            return false;
        if (asks(event->type()))
            refuse(*window, *state);
        event->ignore();
        return true;
    }
};

// Installed again each time a window is taken under the guard: the filter installed last is
// asked first, and the guard must see a key before a filter that turns keys into commands.
void installFilter()
{
    static QPointer<CommandFilter> filter;
    if (!QCoreApplication::instance())
        return;
    if (!filter)
        filter = new CommandFilter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

} // namespace

bool StartsCommand(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
        return true;
    default:
        return false;
    }
}

void GuardWindowCommands(QWidget& window, std::function<void()> refused)
{
    installFilter();
    if (GuardState* state = stateOf(&window)) {
        if (refused)
            state->Refused = std::move(refused);
        return;
    }
    new GuardState(window, std::move(refused));
}

GuardDepths GuardDepthsOf(const QWidget& window)
{
    const GuardState* state = stateOf(&window);
    return state ? state->Depths : GuardDepths{};
}

void SetGuardDepths(QWidget& window, GuardDepths depths)
{
    if (GuardState* state = stateOf(&window))
        state->Depths = depths;
}

bool WindowCommandsHeld(const QWidget& window)
{
    const GuardDepths depths = GuardDepthsOf(window);
    // A modal window of the window's own command holds it until that command's ShowModal has
    // returned: between its hiding and that return, input arriving in the same pass would start
    // a command (or the same one again) before the first has finished.
    return ModalDepth() > depths.Modal || AppPump().PassDepth() > depths.Passes;
}

QWidget* CommandWindowOf(QObject* object)
{
    QWidget* widget = widgetOf(object);
    if (!widget)
        return nullptr;
    QWidget* top = widget->window();
    while (!qobject_cast<QDialog*>(top) && !stateOf(top) && top->parentWidget())
        top = top->parentWidget()->window();
    return top;
}

void LetThroughDuringWait(QWidget& control)
{
    control.setProperty(StopsWaitProperty, true);
}

} // namespace corvex
