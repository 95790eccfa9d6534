#include "widgets/NumberBoxes.h"

#include "model/MessageKind.h"
#include "model/TextHelpers.h"
#include "platform/Pump.h"
#include "widgets/AfterEvent.h"
#include "widgets/AppFilter.h"
#include "widgets/PromptService.h"
#include "widgets/SpinEdit.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPoint>
#include <QPointer>
#include <QStackedWidget>
#include <QStringList>
#include <QTabWidget>
#include <QToolTip>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace corvex {

namespace {

// The stack that holds w as one of its pages; null when w is no page.
QStackedWidget* stackOfPage(QWidget* w)
{
    auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
    return stack && stack->indexOf(w) >= 0 ? stack : nullptr;
}

bool takesTyping(SpinEdit* box, QWidget& window)
{
    if (!box->isEnabled() || box->isReadOnly())
        return false;
    for (QWidget* w = box; w && w != &window; w = w->parentWidget()) {
        // A page the stack does not show now is still the user's to turn to; one taken out of
        // the stack (a tab withdrawn) is not, though it stays the stack's child.
        if (qobject_cast<QStackedWidget*>(w->parentWidget()) && !stackOfPage(w))
            return false;
        if (!stackOfPage(w) && w->isHidden())
            return false;
    }
    return true;
}

void turnToBox(SpinEdit* box, QWidget& window)
{
    for (QWidget* w = box; w && w != &window; w = w->parentWidget()) {
        QStackedWidget* stack = stackOfPage(w);
        if (!stack)
            continue;
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
            tabs->setCurrentWidget(w);
        else
            stack->setCurrentWidget(w);
    }
    box->setFocus(Qt::OtherFocusReason);
}

// The events a typed number is read from: its keys, and the visits that begin and end it.
bool marksATypedNumber(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::FocusIn || type == QEvent::FocusOut || type == QEvent::Show;
}

// Whether the event ends what was typed: a key, or a visit begun or ended. The focus going
// between a list and its own drop-down ends nothing: "130" typed on the open drop-down of a
// list of tens is refused at "13", which closes it, and its "0", reaching the list, is still
// the number refused, not a 0 of its own.
bool endsATypedNumber(const QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusIn || type == QEvent::FocusOut)
        return static_cast<const QFocusEvent*>(event)->reason() != Qt::PopupFocusReason;
    return type != QEvent::KeyPress;
}

// Whether keys typed after typed (the keys of a number gathered so far: blanks, a sign, digits)
// can still make it read as number: "4" can become 40, "0" 7 (as "07"), "-" any number below
// zero; "45" cannot become 40, nor can " 4 " (a blank after digits ends them).
bool CouldStillSpell(const QString& typed, int32_t number)
{
    qsizetype at = 0;
    while (at < typed.size() && typed[at] == QLatin1Char(' '))
        ++at;
    bool negative = false;
    if (at < typed.size() && (typed[at] == QLatin1Char('+') || typed[at] == QLatin1Char('-'))) {
        negative = typed[at] == QLatin1Char('-');
        ++at;
    }
    // Leading zeros spell nothing: "007" is 7.
    while (at < typed.size() && typed[at] == QLatin1Char('0'))
        ++at;
    const QString digits = typed.mid(at);
    if (std::any_of(digits.begin(), digits.end(), [](QChar c) { return !c.isDigit(); }))
        return false;
    if (negative ? number > 0 : number < 0)
        return false;
    return digits.isEmpty() || QString::number(std::abs(int64_t{number})).startsWith(digits);
}

// The characters of a number typed on a drop-down list, gathered while each follows the one
// before within the toolkit's keyboard search interval. The time is the program's own, taken
// as each key arrives (the program's clock, which tests control), not the key's time stamp:
// keys passed on by the accessibility bridge arrive without one, and would all belong together.
// The list's drop-down, open, reads its keys by the same rule (its view's own search chose by
// the beginning of an entry's text: 40 for "45", 10 for "130"): a number typed lights its
// entry, which Return or a click chooses as ever; a number no entry can begin with closes the
// drop-down, the list keeping its entry, and is said.
class TypedNumberChoice final : public QObject {
public:
    // whileNumbers: the list was found to be one of numbers, not made one by its window, and
    // is read so only while every entry still is a number.
    TypedNumberChoice(QComboBox& list, bool whileNumbers)
        : QObject(&list), m_list(list), m_whileNumbers(whileNumbers), m_view(list.view())
    {
        setObjectName(Name);
        if (m_view)
            m_view->installEventFilter(this);
    }

    // Found by name: the class carries no meta object of its own to be found by.
    static constexpr QLatin1StringView Name{"corvexTypedNumberChoice"};
    static bool IsOn(const QComboBox& list) { return list.findChild<QObject*>(Name, Qt::FindDirectChildrenOnly); }

    // open: the event came to the list's drop-down, open.
    bool take(QEvent* event, bool open = false)
    {
        const QEvent::Type type = event->type();
        if (!marksATypedNumber(type))
            return false;
        // Every entry is read only for the few events that matter, not for each paint or move.
        if (m_whileNumbers && !IsNumberList(m_list))
            return false;
        // A number is typed in one visit: what was typed before the list last took the focus
        // or was shown is no part of it.
        if (type != QEvent::KeyPress) {
            if (endsATypedNumber(event)) {
                m_typed.clear();
                m_refused = false;
            }
            return false;
        }
        m_open = open;
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // A blank is part of a typed number (" 7 " is 7), not the key that opens the list.
        const bool blank = text == QLatin1String(" ");
        const bool numberKey = text.size() == 1 && (text.front().isDigit() || text.front() == QLatin1Char('+') ||
                                                    text.front() == QLatin1Char('-') || blank);
        if (!numberKey || (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
            m_typed.clear();
            m_refused = false;
            return false;
        }
        const int64_t now = AppPump().clock().nowMs();
        if (now < m_last || now - m_last > QApplication::keyboardInputInterval()) {
            m_typed.clear();
            m_refused = false;
        }
        m_last = now;
        // The keys after a refused beginning belong to the number refused: "130" on a list of
        // tens is refused at "13", and its "0" chooses no 0.
        if (m_refused)
            return true;
        if (m_typed.isEmpty())
            m_before = current();
        m_typed += text;
        std::optional<int32_t> number = ParseTypedNumber(m_typed.toStdString());
        if (!number && m_typed.size() > 1 && !blank) {
            // A sign after digits, or digits after a blank that follows digits, start a number
            // of their own.
            m_typed = text;
            number = ParseTypedNumber(m_typed.toStdString());
        }
        if (number && choose(*number)) {
            QToolTip::hideText();
            return true;
        }
        // No entry is the number typed: the list keeps the entry it had. While more keys can
        // still spell an entry ("4" on the way to 40) the words show as a tip the next key
        // passes through; when none can ("45" on a list of tens) they are said at once, and the
        // rest of the number's keys choose nothing.
        if (canStillSpellAnEntry()) {
            if (number) {
                QWidget& under = shown();
                QToolTip::showText(under.mapToGlobal(QPoint(0, under.height())), NoSuchEntryText(m_list, m_typed, false),
                                   &under);
            }
            return true;
        }
        QToolTip::hideText();
        m_refused = true;
        // An entry chosen on the way ("20" of "200") is not the number typed: the list goes back.
        select(m_before);
        if (m_open)
            m_list.hidePopup();
        MessageAfterCurrentEvent(&m_list, MessageKind::Error, NoSuchEntryText(m_list, m_typed, true));
        return true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A list being destroyed is a plain widget by now (its focus leaving as it goes): not
        // one to read, nor is its drop-down.
        QObject* list = &m_list;
        if (!qobject_cast<QComboBox*>(list))
            return false;
        if (watched == list)
            return take(event);
        return m_view && watched == m_view.data() && take(event, true);
    }

private:
    // The entry the keys start from: the list's, or the one lit in its open drop-down.
    int current() const
    {
        return m_open && m_view ? m_view->currentIndex().row() : m_list.currentIndex();
    }

    // Where the words of a number that may still become an entry show: under the list or its
    // open drop-down.
    QWidget& shown() const
    {
        return m_open && m_view ? static_cast<QWidget&>(*m_view) : static_cast<QWidget&>(m_list);
    }

    // Chooses the entry that is the number; false when no entry is.
    bool choose(int32_t number)
    {
        int at = -1;
        for (int i = 0; i < m_list.count() && at < 0; ++i)
            if (ParseTypedNumber(m_list.itemText(i).toStdString()) == number)
                at = i;
        if (at < 0)
            return false;
        select(at);
        return true;
    }

    // Chooses the entry on the list; in the open drop-down lights it, for Return or a click to
    // choose as they do any entry lit there.
    void select(int at)
    {
        if (m_open && m_view) {
            if (at >= 0 && at < m_list.count()) {
                const QModelIndex entry = m_list.model()->index(at, m_list.modelColumn(), m_list.rootModelIndex());
                m_view->setCurrentIndex(entry);
                m_view->scrollTo(entry);
            }
            return;
        }
        if (at == m_list.currentIndex() || at >= m_list.count())
            return;
        m_list.setCurrentIndex(at);
        if (at >= 0)
            emit m_list.activated(at);
    }

    bool canStillSpellAnEntry() const
    {
        for (int i = 0; i < m_list.count(); ++i)
            if (const std::optional<int32_t> entry = ParseTypedNumber(m_list.itemText(i).toStdString());
                entry && CouldStillSpell(m_typed, *entry))
                return true;
        return false;
    }

    QComboBox& m_list;
    const bool m_whileNumbers;
    QPointer<QAbstractItemView> m_view; // the drop-down's entries
    bool m_open = false;                // the key came to the drop-down, open
    QString m_typed;
    bool m_refused = false;
    int m_before = -1; // the entry chosen when the number began
    int64_t m_last = 0;
};

// Finds the lists of numbers as the user meets them, so that no window has to name its own.
class TypedNumberLists final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!marksATypedNumber(event->type()))
            return false;
        auto* list = qobject_cast<QComboBox*>(watched);
        if (!list || TypedNumberChoice::IsOn(*list) || !IsNumberList(*list))
            return false;
        // From now on the list's own filter reads its keys; this event has already passed it.
        auto* choice = new TypedNumberChoice(*list, true);
        list->installEventFilter(choice);
        return choice->take(event);
    }
};

} // namespace

QString NoSuchEntryText(const QComboBox& list, const QString& typed, bool noneBegins)
{
    // The name a screen reader says: the list's own, else its label's.
    QString name = list.accessibleName().trimmed();
    if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(const_cast<QComboBox*>(&list));
        name.isEmpty() && face)
        name = face->text(QAccessible::Name).trimmed();
    QStringList entries;
    for (int i = 0; i < list.count(); ++i)
        entries << list.itemText(i).trimmed();
    // A long list by its first two and its last: enough to show its steps.
    if (entries.size() > 16)
        entries = QStringList{entries[0], entries[1], QStringLiteral("…"), entries.back()};
    return QStringLiteral("%1 has no entry %2%3: its entries are %4")
        .arg(name.isEmpty() ? QStringLiteral("The list") : name, noneBegins ? QStringLiteral("that begins ") : QString(),
             typed.trimmed(), entries.join(QStringLiteral(", ")));
}

bool IsNumberList(const QComboBox& list)
{
    if (list.isEditable() || list.count() == 0)
        return false;
    for (int i = 0; i < list.count(); ++i)
        if (!ParseTypedNumber(list.itemText(i).toStdString()))
            return false;
    return true;
}

void TakeTypedNumbers(QComboBox& list)
{
    if (!TypedNumberChoice::IsOn(list))
        list.installEventFilter(new TypedNumberChoice(list, false));
}

void InstallTypedNumberLists(QCoreApplication& app)
{
    InstallAppFilterOnce<TypedNumberLists>(app, "corvexTypedNumberLists");
}

std::vector<SpinEdit*> TypedNumberBoxes(QWidget& window)
{
    // In the order the Tab key meets them, which a turned page does not change; then any box
    // the chain does not hold.
    std::vector<SpinEdit*> found;
    for (QWidget* w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain())
        if (auto* box = qobject_cast<SpinEdit*>(w); box && std::find(found.begin(), found.end(), box) == found.end())
            found.push_back(box);
    for (SpinEdit* box : window.findChildren<SpinEdit*>())
        if (std::find(found.begin(), found.end(), box) == found.end())
            found.push_back(box);
    std::vector<SpinEdit*> boxes;
    for (SpinEdit* box : found)
        if (takesTyping(box, window))
            boxes.push_back(box);
    return boxes;
}

bool CheckNumberBoxesAtOk(QWidget& window)
{
    for (SpinEdit* box : TypedNumberBoxes(window)) {
        if (!box->Edited())
            continue;
        const QString message = box->CheckAtOk();
        if (message.isEmpty())
            continue;
        turnToBox(box, window);
        MessageAfterCurrentEvent(&window, MessageKind::Error, message);
        return false;
    }
    return true;
}

QString CellRangeMessage(const QString& column, const QString& row, int32_t minimum, int32_t maximum)
{
    return QStringLiteral("%1 of %2 must be a number from %3 to %4").arg(column, row.trimmed()).arg(minimum).arg(maximum);
}

} // namespace corvex
