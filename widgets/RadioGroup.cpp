#include "widgets/RadioGroup.h"

#include "widgets/KeyboardAccess.h"

#include <algorithm>

#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
#include <QRadioButton>
#include <QSignalBlocker>

namespace corvex {

RadioGroup::RadioGroup(const QString& caption, QWidget* parent) : QGroupBox(caption, parent)
{
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    m_grid = new QGridLayout(this);
    connect(m_group, &QButtonGroup::idToggled, this, &RadioGroup::buttonToggled);
}

void RadioGroup::setItems(const QStringList& items)
{
    rebuild(items, -1);
}

QStringList RadioGroup::items() const
{
    QStringList texts;
    for (const QRadioButton* button : m_buttons)
        texts << WithoutMnemonic(button->text());
    return texts;
}

int RadioGroup::count() const
{
    return static_cast<int>(m_buttons.size());
}

void RadioGroup::removeItem(int index)
{
    if (index < 0 || index >= count())
        return;
    QStringList texts = items();
    texts.removeAt(index);
    int chosen = m_index;
    if (chosen == index)
        chosen = -1;
    else if (chosen > index)
        --chosen;
    rebuild(texts, chosen);
}

int RadioGroup::itemIndex() const
{
    return m_index;
}

void RadioGroup::setItemIndex(int index)
{
    if (index < 0 || index >= count())
        index = -1;
    if (index == m_index)
        return;
    if (index >= 0) {
        QRadioButton* chosen = m_buttons[static_cast<size_t>(index)];
        // The group's toggle announces the change.
        chosen->setChecked(true);
        // The focus, where it is in the group, goes with the choice: a window opened again with
        // its first choice made would otherwise keep the focus on the last one chosen, and the
        // arrows would step from there.
        QWidget* focus = window()->focusWidget();
        if (focus && focus != chosen && std::find(m_buttons.begin(), m_buttons.end(), focus) != m_buttons.end())
            chosen->setFocus(Qt::OtherFocusReason);
        return;
    }
    {
        // An exclusive group cannot uncheck its last button.
        QSignalBlocker blocker(m_group);
        m_group->setExclusive(false);
        for (QRadioButton* button : m_buttons)
            button->setChecked(false);
        m_group->setExclusive(true);
    }
    m_index = -1;
    emit itemIndexChanged(-1);
}

void RadioGroup::setColumns(int columns)
{
    m_columns = columns < 1 ? 1 : columns;
    layoutButtons();
}

QRadioButton* RadioGroup::button(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return m_buttons[static_cast<size_t>(index)];
}

void RadioGroup::rebuild(const QStringList& texts, int chosen)
{
    const int before = m_index;
    {
        QSignalBlocker blocker(m_group);
        for (QRadioButton* button : m_buttons) {
            m_group->removeButton(button);
            delete button;
        }
        m_buttons.clear();
        for (int i = 0; i < texts.size(); ++i) {
            auto* button = new QRadioButton(texts[i], this);
            // Shown at once, as the group is: a button made in a shown window would otherwise
            // be shown only on the next pass of the event loop, and until then the window's
            // show handler could not give it the focus.
            button->setVisible(true);
            button->installEventFilter(this);
            m_group->addButton(button, i);
            m_buttons.push_back(button);
        }
        if (chosen < 0 || chosen >= count())
            chosen = -1;
        if (chosen >= 0)
            m_buttons[static_cast<size_t>(chosen)]->setChecked(true);
    }
    m_index = chosen;
    layoutButtons();
    placeInFocusChain();
    if (m_index != before)
        emit itemIndexChanged(m_index);
}

// Buttons made after the window take the end of its Tab order, after its OK and Cancel; they
// belong where the group stands.
void RadioGroup::placeInFocusChain()
{
    if (m_buttons.empty())
        return;
    const Qt::FocusPolicy own = focusPolicy();
    if (own == Qt::NoFocus)
        setFocusPolicy(Qt::TabFocus); // the toolkit orders only widgets that take focus
    QWidget* previous = this;
    for (QRadioButton* button : m_buttons) {
        QWidget::setTabOrder(previous, button);
        previous = button;
    }
    setFocusPolicy(own);
}

void RadioGroup::layoutButtons()
{
    for (QRadioButton* button : m_buttons)
        m_grid->removeWidget(button);
    // Column-major as a grouped choice reads: down the first column, then the next.
    const int total = count();
    const int rows = (total + m_columns - 1) / m_columns;
    for (int i = 0; i < total; ++i)
        m_grid->addWidget(m_buttons[static_cast<size_t>(i)], rows ? i % rows : 0, rows ? i / rows : 0);
}

bool RadioGroup::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* button = qobject_cast<QRadioButton*>(watched);
        if (button && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return stepByArrow(button, key->key());
    }
    return QGroupBox::eventFilter(watched, event);
}

// The toolkit's own arrows move to the nearest button in the arrow's direction, and where the
// grid has none there (down from the foot of a column) hand the key on: the focus then left for
// a button further on without choosing it, and OK answered the item still chosen, not the one
// the person had moved to and heard named.
bool RadioGroup::stepByArrow(QRadioButton* from, int key)
{
    int step = 0;
    if (key == Qt::Key_Down || key == Qt::Key_Right)
        step = 1;
    else if (key == Qt::Key_Up || key == Qt::Key_Left)
        step = -1;
    else
        return false;
    const auto at = std::find(m_buttons.begin(), m_buttons.end(), from);
    if (at == m_buttons.end())
        return false;
    for (int i = static_cast<int>(at - m_buttons.begin()) + step; i >= 0 && i < count(); i += step) {
        QRadioButton* next = m_buttons[static_cast<size_t>(i)];
        if (next->isHidden() || !next->isEnabled())
            continue;
        next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        if (!next->isChecked())
            next->click(); // as a click: whoever acts on a chosen button hears it
        break;
    }
    // At either end the focus stays where it is.
    return true;
}

void RadioGroup::buttonToggled(int id, bool checked)
{
    if (!checked || id == m_index)
        return;
    m_index = id;
    emit itemIndexChanged(id);
}

} // namespace corvex
