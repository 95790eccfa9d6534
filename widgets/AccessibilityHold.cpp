#include "widgets/AccessibilityHold.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QStackedWidget>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace corvex {

namespace {

QAccessible::UpdateHandler g_next = nullptr;
std::vector<const QWidget*> g_heldWindows;
std::vector<const QObject*> g_heldControls;
std::vector<const QObject*> g_heldFocus;
std::vector<const QObject*> g_heldSelection;

// The control handling its focus-in: from its focus-in until its focus is told, or, when the
// focus is not told at all, until the next pass of the event loop or the next input.
QPointer<QObject> g_takingFocus;

class FocusInWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (watched->isWidgetType()) {
                g_takingFocus = watched;
                QMetaObject::invokeMethod(this, [] { g_takingFocus = nullptr; }, Qt::QueuedConnection);
            }
            break;
        // Whatever the user does next comes after the focus-in, told or not.
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::InputMethod:
            g_takingFocus = nullptr;
            break;
        default:
            break;
        }
        return false;
    }
};

QObject* objectOf(QAccessibleEvent& event)
{
    if (QObject* object = event.object())
        return object;
    QAccessibleInterface* face = event.accessibleInterface();
    return face ? face->object() : nullptr;
}

// Whether a caret move is a text box's own while it handles its focus-in: the toolkit tells the
// focus only after, and a reader takes the move for the focus arriving, follows it in silence and
// then has nothing new to say when the focus is told (an empty box reached by Tab was never
// heard). The focus told next reads the box whole, its caret included; every later move is told.
bool caretWhileTakingFocus(QAccessibleEvent& event)
{
    if (event.type() != QAccessible::TextCaretMoved || !g_takingFocus)
        return false;
    const auto* taking = qobject_cast<const QWidget*>(g_takingFocus.data());
    const auto* widget = qobject_cast<const QWidget*>(objectOf(event));
    // A box inside the control taking the focus (an editable drop-down's, a spin box's) too.
    return taking && widget && (widget == taking || taking->isAncestorOf(widget));
}

void holdingHandler(QAccessibleEvent* event);

// What a reader takes each control's showing to be (true: shown): what it was last told, or
// what it could read of the control when its window last went away. The windows so read.
std::unordered_map<const QObject*, bool> g_believedShown;
std::unordered_map<const QObject*, bool> g_windowsRead;

void believe(QObject* object, bool shown)
{
    const auto [at, added] = g_believedShown.insert_or_assign(object, shown);
    if (added)
        QObject::connect(object, &QObject::destroyed, [object] {
            g_believedShown.erase(object);
            g_windowsRead.erase(object);
        });
}

void passOn(QAccessibleEvent* event)
{
    if (event->type() == QAccessible::ObjectShow || event->type() == QAccessible::ObjectHide)
        if (QObject* object = objectOf(*event))
            believe(object, event->type() == QAccessible::ObjectShow);
    if (g_next) {
        g_next(event);
        return;
    }
    // No handler behind ours: the update goes on to the platform's own bridge.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(holdingHandler);
}

// A window's own controls (not those of a window inside it), each with whether it shows with the
// window and whether it is the outermost hidden one (its parent shows: a reader looks no further
// in). Asked as the window goes (it is already hidden then) and as it comes.
template <class Each>
void eachControl(const QWidget& window, Each each)
{
    const auto shows = [&window](const QWidget* w) { return w == &window || w->isVisibleTo(&window); };
    for (QWidget* control : window.findChildren<QWidget*>())
        if (control->window() == &window) {
            const bool shown = shows(control);
            each(control, shown, !shown && control->parentWidget() && shows(control->parentWidget()));
        }
}

// As a window goes away, a reader keeps each control's showing as it last read it.
void rememberAsRead(const QWidget& window)
{
    believe(const_cast<QWidget*>(&window), false);
    g_windowsRead[&window] = true;
    eachControl(window, [](QWidget* control, bool shown, bool outermost) {
        if (shown || outermost)
            believe(control, shown);
    });
}

// A window away from the screen tells no control's showing: what was shown or hidden in it
// meanwhile (a wizard sent back to its first page, an editor's heading for another kind of
// point) a reader that read the window before still takes as it read it, and read the words of
// a page no longer shown over the one shown. As the window comes back, each control shown since
// that a reader takes as hidden is told shown, and each hidden since (the outermost) that it
// may take as shown is told hidden; a window read for the first time needs none of it.
void tellShowingChangedAway(const QWidget& window)
{
    if (!g_windowsRead.count(&window))
        return;
    eachControl(window, [](QWidget* control, bool shown, bool outermost) {
        const auto believed = g_believedShown.find(control);
        const bool known = believed != g_believedShown.end();
        if ((shown && known && !believed->second) || (outermost && (!known || believed->second))) {
            QAccessibleEvent correction(control, shown ? QAccessible::ObjectShow : QAccessible::ObjectHide);
            passOn(&correction);
        }
    });
}

void holdingHandler(QAccessibleEvent* event)
{
    if (HeldAsUnshown(*event) || caretWhileTakingFocus(*event))
        return;
    if (event->type() == QAccessible::Focus && g_takingFocus && objectOf(*event) == g_takingFocus)
        g_takingFocus = nullptr;
    passOn(event);
    const auto* window = qobject_cast<const QWidget*>(objectOf(*event));
    if (!window || !window->isWindow())
        return;
    if (event->type() == QAccessible::ObjectShow)
        tellShowingChangedAway(*window);
    else if (event->type() == QAccessible::ObjectHide)
        rememberAsRead(*window);
}

// Whether the control is shown or hidden with a page being turned: a stack of pages turns with its
// painting off, hiding the old page and showing the new one, and each control of either tells
// its own showing (30 to 150 a turn). The page's own showing and the tab bar's move are told;
// what is on the page a reader learns from where the focus goes. A control shown or hidden on
// its own on a page is told as ever.
bool shownWithATurningPage(const QWidget& widget)
{
    const QWidget* child = &widget;
    for (const QWidget* parent = widget.parentWidget(); parent; child = parent, parent = parent->parentWidget()) {
        if (child->isWindow())
            return false;
        if (child != &widget && !parent->updatesEnabled() && qobject_cast<const QStackedWidget*>(parent))
            return true;
    }
    return false;
}

// Whether a focus update tells an item of a list, tree or table as focused while the view itself
// does not have the focus: the view tells its current item so whenever it changes (a panel found
// and made current in a search window's list while the focus is on Stop Search), and a reader
// takes the focus for moved there and speaks the item instead of the control the keys reach. A
// view in a pop-up (a drop-down's list) has the keys while it is open, and is told.
bool focusOfAnUnfocusedView(const QObject* object, int child)
{
    const auto* view = qobject_cast<const QAbstractItemView*>(object);
    return view && child >= 0 && !view->hasFocus() && view->window()->windowType() != Qt::Popup;
}

} // namespace

bool HeldAsUnshown(QAccessibleEvent& event)
{
    QObject* object = event.object();
    if (!object)
        if (QAccessibleInterface* face = event.accessibleInterface())
            object = face->object();
    if (event.type() == QAccessible::Focus)
        return object && (std::find(g_heldFocus.begin(), g_heldFocus.end(), object) != g_heldFocus.end() ||
                          focusOfAnUnfocusedView(object, event.child()));
    if (event.type() == QAccessible::TextSelectionChanged && object &&
        std::find(g_heldSelection.begin(), g_heldSelection.end(), object) != g_heldSelection.end())
        return true;
    if (object && std::find(g_heldControls.begin(), g_heldControls.end(), object) != g_heldControls.end())
        return true;
    const auto* widget = qobject_cast<const QWidget*>(object);
    if (!widget)
        return false;
    // A window's own going away is always told: held, a reader would keep the window as open
    // (a dialog kept hidden for its next use was counted as an open one).
    if (widget->isWindow() && event.type() == QAccessible::ObjectHide)
        return false;
    // A window is on the screen once its native window is shown; the window's own showing comes
    // after that and goes through, with everything its controls said while it was filled held.
    const QWidget* window = widget->window();
    if ((event.type() == QAccessible::ObjectShow || event.type() == QAccessible::ObjectHide) &&
        shownWithATurningPage(*widget))
        return true;
    if (widget != window && std::find(g_heldWindows.begin(), g_heldWindows.end(), window) != g_heldWindows.end())
        return true;
    const QWindow* native = window->windowHandle();
    return !native || !native->isVisible();
}

AccessibilityHold::AccessibilityHold(const QWidget& window) : m_window(&window)
{
    g_heldWindows.push_back(m_window);
}

AccessibilityHold::~AccessibilityHold()
{
    const auto it = std::find(g_heldWindows.begin(), g_heldWindows.end(), m_window);
    if (it != g_heldWindows.end())
        g_heldWindows.erase(it);
}

ControlUpdateHold::ControlUpdateHold(const QObject& control) : m_control(&control)
{
    g_heldControls.push_back(m_control);
}

ControlUpdateHold::~ControlUpdateHold()
{
    const auto it = std::find(g_heldControls.begin(), g_heldControls.end(), m_control);
    if (it != g_heldControls.end())
        g_heldControls.erase(it);
}

ControlsUpdateHold::ControlsUpdateHold(std::initializer_list<const QObject*> controls) : m_controls(controls)
{
    g_heldControls.insert(g_heldControls.end(), m_controls.begin(), m_controls.end());
}

ControlsUpdateHold::~ControlsUpdateHold()
{
    for (const QObject* control : m_controls) {
        const auto it = std::find(g_heldControls.begin(), g_heldControls.end(), control);
        if (it != g_heldControls.end())
            g_heldControls.erase(it);
    }
}

FocusUpdateHold::FocusUpdateHold(const QObject& control) : m_control(&control)
{
    g_heldFocus.push_back(m_control);
}

FocusUpdateHold::~FocusUpdateHold()
{
    const auto it = std::find(g_heldFocus.begin(), g_heldFocus.end(), m_control);
    if (it != g_heldFocus.end())
        g_heldFocus.erase(it);
}

void HoldSelectionWhileFocusMoves(const QObject& control)
{
    const QObject* held = &control;
    g_heldSelection.push_back(held);
    // Once the focus events of the move are handled; the application outlives the control, so
    // the hold ends though the control is gone.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [held] {
            const auto it = std::find(g_heldSelection.begin(), g_heldSelection.end(), held);
            if (it != g_heldSelection.end())
                g_heldSelection.erase(it);
        },
        Qt::QueuedConnection);
}

void HoldTextWhileEditorOpens(const QObject& editor)
{
    const QObject* held = &editor;
    g_heldControls.push_back(held);
    // Released once the opening's events are handled; the application outlives the editor.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [held] {
            const auto it = std::find(g_heldControls.begin(), g_heldControls.end(), held);
            if (it != g_heldControls.end())
                g_heldControls.erase(it);
        },
        Qt::QueuedConnection);
}

bool ReachesNewTenth(int before, int now, int min, int max)
{
    if (max <= min)
        return true;
    const auto tenth = [&](int v) {
        return (static_cast<long long>(std::clamp(v, min, max)) - min) * 10 / (static_cast<long long>(max) - min);
    };
    return now <= min || now >= max || tenth(before) != tenth(now);
}

void InstallUnshownWindowHold()
{
    const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(holdingHandler);
    if (before != holdingHandler)
        g_next = before;
    // One watch of focus-ins for the application, made with it and gone with it.
    static QPointer<FocusInWatch> watch;
    if (QCoreApplication* app = QCoreApplication::instance(); app && !watch) {
        watch = new FocusInWatch(app);
        app->installEventFilter(watch);
    }
}

} // namespace corvex
