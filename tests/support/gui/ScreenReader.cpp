#include "support/gui/ScreenReader.h"

#include "widgets/AccessibilityHold.h"

#include <QRect>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <map>

// The toolkit sends accessibility updates only once a screen reader has asked for them over the
// desktop's bus. Offscreen nobody asks, so a test turns them on as the toolkit's own
// accessibility tests do, through the platform's accessibility object (its exported platform
// interface; the offscreen platform keeps the toolkit's own accessibility object). The members
// used are declared here as the toolkit declares them.
class QPlatformAccessibility {
public:
    void setActive(bool active);
};
class QPlatformIntegration {
public:
    QPlatformAccessibility* accessibility() const;
};
class QGuiApplicationPrivate {
public:
    static QPlatformIntegration* platform_integration;
};

namespace corvex::testing {

namespace {
ScreenReaderListener* g_listener = nullptr;
} // namespace

void SetScreenReaderListening(bool on)
{
    if (QPlatformIntegration* platform = QGuiApplicationPrivate::platform_integration)
        if (QPlatformAccessibility* accessibility = platform->accessibility())
            accessibility->setActive(on);
}

ScreenReaderListener::ScreenReaderListener()
    : m_previous(QAccessible::installUpdateHandler(record)), m_wasActive(QAccessible::isActive())
{
    g_listener = this;
    SetScreenReaderListening(true);
    // The program's hold stays in front of the listener, as it stands in front of the bus.
    InstallUnshownWindowHold();
}

ScreenReaderListener::~ScreenReaderListener()
{
    g_listener = nullptr;
    SetScreenReaderListening(m_wasActive);
    // The hold goes back in front of what was behind it before (the bus, when nothing was).
    QAccessible::installUpdateHandler(nullptr);
    if (m_previous)
        InstallUnshownWindowHold();
}

void ScreenReaderListener::record(QAccessibleEvent* event)
{
    if (!g_listener)
        return;
    HeardUpdate heard{event->type(), event->object(), event->child(), -1, {}};
    if (event->type() == QAccessible::TextCaretMoved)
        heard.Caret = static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition();
    if (event->type() == QAccessible::TextInserted) {
        heard.Inserted = static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
        heard.At = static_cast<QAccessibleTextInsertEvent*>(event)->changePosition();
    } else if (event->type() == QAccessible::TextUpdated) {
        heard.Inserted = static_cast<QAccessibleTextUpdateEvent*>(event)->textInserted();
        heard.At = static_cast<QAccessibleTextUpdateEvent*>(event)->changePosition();
    }
    if (event->child() >= 0)
        if (QAccessibleInterface* face = event->accessibleInterface()) {
            heard.ChildName = face->text(QAccessible::Name);
            heard.Face = QAccessible::uniqueId(face);
        }
    if (event->type() == QAccessible::StateChanged) {
        heard.Changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
        if (QAccessibleInterface* face = event->accessibleInterface()) {
            heard.Face = QAccessible::uniqueId(face);
            if (QAccessibleTableCellInterface* cell = face->tableCellInterface()) {
                heard.Row = cell->rowIndex();
                heard.Column = cell->columnIndex();
            }
        }
    }
    g_listener->m_heard.push_back(heard);
}

std::vector<HeardUpdate> ScreenReaderListener::Of(const QObject* object, QAccessible::Event type) const
{
    std::vector<HeardUpdate> found;
    for (const HeardUpdate& update : m_heard)
        if (update.Object == object && update.Type == type)
            found.push_back(update);
    return found;
}

QString HeardName(QAccessibleInterface& face)
{
    QStringList labels;
    for (const auto& [label, relation] : face.relations(QAccessible::Label))
        if (label && !label->text(QAccessible::Name).trimmed().isEmpty())
            labels << label->text(QAccessible::Name).trimmed();
    return labels.isEmpty() ? face.text(QAccessible::Name).trimmed() : labels.join(QLatin1Char(' '));
}

QString HeardName(QObject* control)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    return face ? HeardName(*face) : QString();
}

namespace {

// Whether a reader reading a window's text passes over what is inside a control of this role:
// a table, a tree, a choice box, a menu. A list it does not pass over: it asks each item.
bool passedOverByTheWindowsText(QAccessible::Role role)
{
    return role == QAccessible::ComboBox || role == QAccessible::Table || role == QAccessible::Tree ||
           role == QAccessible::MenuBar || role == QAccessible::PopupMenu || role == QAccessible::ScrollBar ||
           role == QAccessible::Splitter;
}

// The labels a reader says as a window opens, among the controls it takes as shown; `asked`
// counts the objects it asks on the way.
QStringList openingWords(QObject* window, const std::function<bool(QAccessibleInterface&)>& shown,
                         int* asked = nullptr)
{
    std::map<QString, QRect> labels;
    std::vector<QAccessibleInterface*> todo{QAccessible::queryAccessibleInterface(window)};
    while (!todo.empty()) {
        QAccessibleInterface* face = todo.back();
        todo.pop_back();
        if (asked && face)
            ++*asked;
        if (!face || !shown(*face))
            continue;
        const QString name = face->text(QAccessible::Name).simplified();
        if (face->role() == QAccessible::StaticText && face->relations().isEmpty() &&
            name.split(QLatin1Char(' '), Qt::SkipEmptyParts).size() >= 3)
            labels.emplace(name, face->rect());
        if (passedOverByTheWindowsText(face->role()))
            continue;
        for (int i = 0; i < face->childCount(); ++i)
            todo.push_back(face->child(i));
    }
    std::vector<std::pair<QString, QRect>> placed(labels.begin(), labels.end());
    std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
        return a.second.top() != b.second.top() ? a.second.top() < b.second.top() : a.second.left() < b.second.left();
    });
    QStringList words;
    for (const auto& [name, rect] : placed)
        words << name;
    return words;
}

} // namespace

QStringList OpeningWords(QObject* window)
{
    return openingWords(window, [](QAccessibleInterface& face) { return !face.state().invisible; });
}

int OpeningWordsAsked(QObject* window)
{
    int asked = 0;
    openingWords(window, [](QAccessibleInterface& face) { return !face.state().invisible; }, &asked);
    return asked;
}

ReaderMemory::ReaderMemory(const ScreenReaderListener& listener, QObject* window)
    : m_listener(listener), m_window(window), m_heardBefore(listener.Heard().size())
{
    std::vector<QAccessibleInterface*> todo{QAccessible::queryAccessibleInterface(window)};
    while (!todo.empty()) {
        QAccessibleInterface* face = todo.back();
        todo.pop_back();
        if (!face)
            continue;
        const bool shown = !face->state().invisible;
        if (face->object())
            m_shown[face->object()] = shown;
        // A reader looks no further into what is hidden: what is in it, it has not read.
        if (!shown)
            continue;
        for (int i = 0; i < face->childCount(); ++i)
            todo.push_back(face->child(i));
    }
}

QStringList ReaderMemory::OpeningWords() const
{
    std::map<const QObject*, bool> shown = m_shown;
    const std::vector<HeardUpdate>& heard = m_listener.Heard();
    for (std::size_t i = m_heardBefore; i < heard.size(); ++i)
        if (heard[i].Type == QAccessible::ObjectShow || heard[i].Type == QAccessible::ObjectHide)
            shown[heard[i].Object] = heard[i].Type == QAccessible::ObjectShow;
    // The window itself is shown as it opens; a control never read is read now.
    return openingWords(m_window, [&](QAccessibleInterface& face) {
        const auto known = face.object() && face.object() != m_window ? shown.find(face.object()) : shown.end();
        return known != shown.end() ? known->second : !face.state().invisible;
    });
}

} // namespace corvex::testing
