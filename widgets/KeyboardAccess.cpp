#include "widgets/KeyboardAccess.h"

#include "widgets/AccessibilityHold.h"
#include "widgets/AppFilter.h"
#include "widgets/CheckTreeAccessible.h"
#include "widgets/CurrentItem.h"
#include "widgets/LineEditAccessible.h"
#include "widgets/GridTab.h"
#include "widgets/RadioGroup.h"
#include "widgets/TabBarAccessible.h"

#include "widgets/TabPages.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QRadioButton>
#include <algorithm>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace corvex {

namespace {

bool isMnemonicChar(QChar c)
{
    return c.unicode() < 128 && c.isLetterOrNumber();
}

// The part of a text a mnemonic may sit in: a menu item's shortcut follows a tab.
qsizetype headLength(const QString& text)
{
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    return tab < 0 ? text.size() : tab;
}

// ---- Which widgets count ------------------------------------------------------------------------

bool isControlType(const QWidget& w)
{
    if (qobject_cast<const QHeaderView*>(&w) || qobject_cast<const QScrollBar*>(&w))
        return false;
    return qobject_cast<const QAbstractButton*>(&w) || qobject_cast<const QLineEdit*>(&w) ||
           qobject_cast<const QAbstractSpinBox*>(&w) || qobject_cast<const QComboBox*>(&w) ||
           qobject_cast<const QAbstractItemView*>(&w) || qobject_cast<const QTextEdit*>(&w) ||
           qobject_cast<const QPlainTextEdit*>(&w) || qobject_cast<const QAbstractSlider*>(&w);
}

// A widget inside another control is that control's own business.
bool insideAnotherControl(const QWidget& w)
{
    for (const QWidget* p = w.parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p) ||
            qobject_cast<const QTabBar*>(p) || qobject_cast<const QLineEdit*>(p))
            return true;
        if (qobject_cast<const QAbstractScrollArea*>(p) && !qobject_cast<const QScrollArea*>(p))
            return true;
    }
    return false;
}

// A longer text beside a control is an instruction rather than its caption.
constexpr qsizetype CaptionLength = 40;

bool plainCaption(const QLabel& label)
{
    if (label.isHidden() || label.textFormat() == Qt::RichText ||
        (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text())))
        return false;
    const QString text = label.text();
    if (text.size() > CaptionLength)
        return false;
    for (const QChar c : text)
        if (c.isLetter())
            return true;
    return false;
}

bool textButton(const QWidget& w)
{
    const auto* button = qobject_cast<const QAbstractButton*>(&w);
    return button && !button->text().trimmed().isEmpty();
}

// A standard window of the toolkit keeps its own names and mnemonics.
bool toolkitWindow(const QWidget& window)
{
    for (const char* name : {"QFileDialog", "QColorDialog", "QFontDialog", "QAbstractPrintDialog", "QPageSetupDialog",
                             "QPrintPreviewDialog", "QWizard"})
        if (window.inherits(name))
            return true;
    return false;
}

// ---- Labels and names ---------------------------------------------------------------------------

class WindowPass {
public:
    explicit WindowPass(QWidget& window) : m_window(window)
    {
        for (QWidget* w : window.findChildren<QWidget*>()) {
            if (w->window() != &window)
                continue;
            if (auto* label = qobject_cast<QLabel*>(w)) {
                m_labels.push_back(label);
                if (label->buddy())
                    m_labelled.insert(label->buddy());
            } else if (IsNamedControl(*w)) {
                m_controls.push_back(w);
            }
        }
    }

    void run()
    {
        for (QWidget* w : m_window.findChildren<QWidget*>())
            if (w->window() == &m_window && w->layout())
                pairInLayout(*w->layout());
        if (m_window.layout())
            pairInLayout(*m_window.layout());
        pairByPlace();
        nameTheRest();
        giveMnemonics();
        noSilentStops();
        pageKeys();
    }

private:
    bool wantsLabel(const QWidget* control) const
    {
        return control && IsNamedControl(*control) && !m_labelled.count(control) &&
               control->accessibleName().isEmpty() && !textButton(*control);
    }

    void pair(QLabel* label, QWidget* control)
    {
        if (!label || label->buddy() || !plainCaption(*label) || !wantsLabel(control))
            return;
        label->setBuddy(control);
        m_labelled.insert(control);
        // A list, tree or table speaks its own name only, not its label's.
        if (qobject_cast<QAbstractItemView*>(control))
            control->setAccessibleName(WithoutMnemonic(label->text()).trimmed());
    }

    // The control an item of a layout holds: the widget itself, or the first widget of a
    // nested layout.
    static QWidget* controlOf(QLayoutItem* item)
    {
        if (!item)
            return nullptr;
        if (QWidget* w = item->widget())
            return isControlType(*w) ? w : nullptr;
        if (QLayout* inner = item->layout())
            for (int i = 0; i < inner->count(); ++i) {
                QLayoutItem* first = inner->itemAt(i);
                if (first->spacerItem())
                    continue;
                return controlOf(first);
            }
        return nullptr;
    }

    void pairInLayout(QLayout& layout)
    {
        if (auto* form = qobject_cast<QFormLayout*>(&layout)) {
            for (int row = 0; row < form->rowCount(); ++row) {
                QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole);
                if (label && label->widget())
                    pair(qobject_cast<QLabel*>(label->widget()), controlOf(form->itemAt(row, QFormLayout::FieldRole)));
            }
        } else if (auto* grid = qobject_cast<QGridLayout*>(&layout)) {
            for (int i = 0; i < grid->count(); ++i) {
                auto* label = qobject_cast<QLabel*>(grid->itemAt(i)->widget());
                if (!label)
                    continue;
                int row = 0, column = 0, rows = 1, columns = 1;
                grid->getItemPosition(i, &row, &column, &rows, &columns);
                QWidget* right = controlOf(grid->itemAtPosition(row, column + columns));
                pair(label, wantsLabel(right) ? right : controlOf(grid->itemAtPosition(row + rows, column)));
            }
        } else if (auto* box = qobject_cast<QBoxLayout*>(&layout)) {
            for (int i = 0; i + 1 < box->count(); ++i) {
                auto* label = qobject_cast<QLabel*>(box->itemAt(i)->widget());
                if (!label)
                    continue;
                int next = i + 1;
                while (next < box->count() && box->itemAt(next)->spacerItem())
                    ++next;
                if (next < box->count())
                    pair(label, controlOf(box->itemAt(next)));
            }
        }
        for (int i = 0; i < layout.count(); ++i)
            if (QLayout* inner = layout.itemAt(i)->layout())
                pairInLayout(*inner);
    }

    // Windows placed by hand: the sibling label just left of the control, on its line, or
    // just above it, over its start.
    void pairByPlace()
    {
        for (QWidget* control : m_controls) {
            if (!wantsLabel(control))
                continue;
            const QRect c = control->geometry();
            const int reach = 3 * control->fontMetrics().height();
            QLabel* best = nullptr;
            int bestGap = reach + 1;
            for (QLabel* label : m_labels) {
                if (label->parentWidget() != control->parentWidget() || label->buddy() || !plainCaption(*label))
                    continue;
                const QRect l = label->geometry();
                int gap = -1;
                if (l.right() < c.left() && l.bottom() >= c.top() && l.top() <= c.bottom() &&
                    std::abs(l.center().y() - c.center().y()) <= c.height() / 2 + 2)
                    gap = c.left() - l.right();
                else if (l.bottom() < c.top() && l.left() >= c.left() - 8 && l.left() <= c.left() + c.width() / 2)
                    gap = c.top() - l.bottom();
                if (gap >= 0 && gap < bestGap) {
                    best = label;
                    bestGap = gap;
                }
            }
            pair(best, control);
        }
    }

    static bool spoken(QWidget* w)
    {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        return face && !face->text(QAccessible::Name).trimmed().isEmpty();
    }

    // The page of the stack that holds w.
    static const QWidget* pageOf(const QWidget* w, const QStackedWidget* stack)
    {
        while (w && w->parentWidget() != stack)
            w = w->parentWidget();
        return w;
    }

    // Whether two controls can be shown at once: not on different pages of one stack.
    static bool shownTogether(const QWidget* a, const QWidget* b)
    {
        for (const QWidget* p = a->parentWidget(); p; p = p->parentWidget())
            if (const auto* stack = qobject_cast<const QStackedWidget*>(p); stack && stack->isAncestorOf(b))
                if (pageOf(a, stack) != pageOf(b, stack))
                    return false;
        return true;
    }

    // The controls inside a part of the window, shown with the given one, that a screen reader
    // has no name for yet.
    std::vector<QWidget*> unnamedIn(const QWidget& part, const QWidget* with) const
    {
        std::vector<QWidget*> found;
        for (QWidget* control : m_controls)
            if ((&part == control || part.isAncestorOf(control)) && shownTogether(control, with) && !spoken(control))
                found.push_back(control);
        return found;
    }

    void nameTheRest()
    {
        // Buttons without words by their tool tip (or action); the tool bar's button that shows
        // the buttons it has no room for by what it does.
        for (QWidget* control : m_controls) {
            auto* button = qobject_cast<QAbstractButton*>(control);
            if (!button || textButton(*button) || !button->accessibleName().isEmpty() || m_labelled.count(button))
                continue;
            QString name = WithoutMnemonic(button->toolTip());
            if (auto* tool = qobject_cast<QToolButton*>(button); name.isEmpty() && tool && tool->defaultAction())
                name = WithoutMnemonic(tool->defaultAction()->text());
            if (name.isEmpty() && button->objectName() == QLatin1String("qt_toolbar_ext_button"))
                name = QStringLiteral("More Buttons");
            if (!name.isEmpty() && !Qt::mightBeRichText(name))
                button->setAccessibleName(name.section(QLatin1Char('\n'), 0, 0).trimmed());
        }
        // The one control left unnamed in a group box or on a tab page by the box's title or
        // the tab's text; the one left in the whole window by the window's title.
        for (QWidget* control : m_controls) {
            if (spoken(control))
                continue;
            for (QWidget* p = control; p && p != &m_window; p = p->parentWidget()) {
                QString caption;
                if (auto* group = qobject_cast<QGroupBox*>(p); group && p != control)
                    caption = group->title();
                else if (auto* stack = qobject_cast<QStackedWidget*>(p->parentWidget()))
                    caption = pageCaption(*stack, *p);
                caption = WithoutMnemonic(caption).trimmed();
                if (caption.isEmpty())
                    continue;
                if (unnamedIn(*p, control).size() == 1)
                    control->setAccessibleName(caption);
                break;
            }
            if (!spoken(control) && unnamedIn(m_window, control).size() == 1 && !m_window.windowTitle().isEmpty())
                control->setAccessibleName(m_window.windowTitle());
        }
    }

    // The text of the tab that shows a page of a stack: the stack's own tab widget, or a tab
    // bar beside it (whose tabs know their pages by number).
    static QString pageCaption(QStackedWidget& stack, QWidget& page)
    {
        if (auto* tabs = qobject_cast<QTabWidget*>(stack.parentWidget()))
            return tabs->tabText(tabs->indexOf(&page));
        if (!stack.parentWidget())
            return {};
        const int number = stack.indexOf(&page);
        for (QTabBar* bar : stack.parentWidget()->findChildren<QTabBar*>(Qt::FindDirectChildrenOnly))
            for (int i = 0; i < bar->count(); ++i)
                if (BarTabNumber(*bar, i) == number)
                    return bar->tabText(i);
        return {};
    }

    // A tab widget and a scroll area are no stops of their own: the keyboard goes to the tab
    // bar and to the controls inside, and a listener is not left on a silent, nameless stop. A
    // scroll area with nothing to stop at inside keeps its stop, for scrolling by keys.
    // A tab bar is a stop of Tab, as in the desktop's own dialogs, so a keyboard user meets the
    // pages there. In a dialog Ctrl+Tab and Ctrl+Shift+Tab turn its pages from any control of
    // it (OK included), not only from inside the pages.
    void pageKeys()
    {
        // The bar's arrows that scroll its tabs are no stops: Left and Right on the bar reach
        // every page, and an arrow was a stop of its own that only scrolled.
        for (QTabBar* bar : m_window.findChildren<QTabBar*>())
            if (bar->window() == &m_window) {
                bar->setFocusPolicy(Qt::StrongFocus);
                for (QToolButton* arrow : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
                    arrow->setFocusPolicy(Qt::NoFocus);
            }
        static const char* const Name = "corvexPageKeys";
        if (!qobject_cast<QDialog*>(&m_window) ||
            m_window.findChild<QShortcut*>(QString::fromLatin1(Name), Qt::FindDirectChildrenOnly))
            return;
        QWidget& window = m_window;
        for (const auto& [key, step] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                                        std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
                                        std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1}}) {
            auto* shortcut = new QShortcut(key, &window);
            shortcut->setObjectName(QString::fromLatin1(Name));
            QObject::connect(shortcut, &QShortcut::activated, &window,
                             [&window, step = step] { TurnPage(window, step); });
        }
    }

    // The pages the keys turn: those of the tab widget the focus is in, else the window's
    // first shown tab widget. A tab widget of a single page (the times page's own) has none to
    // turn: the keys go to the one holding it, or the listener is held on that page.
    static void TurnPage(QWidget& window, int step)
    {
        QTabWidget* tabs = nullptr;
        for (QWidget* w = window.focusWidget(); w && w != &window && !tabs; w = w->parentWidget())
            if (auto* t = qobject_cast<QTabWidget*>(w); t && t->count() > 1)
                tabs = t;
        if (!tabs)
            for (QTabWidget* t : window.findChildren<QTabWidget*>())
                if (t->window() == &window && t->isVisible() && t->count() > 1) {
                    tabs = t;
                    break;
                }
        if (!tabs || tabs->count() < 2)
            return;
        const int count = tabs->count();
        for (int i = 1; i < count; ++i) {
            const int next = ((tabs->currentIndex() + step * i) % count + count) % count;
            if (tabs->isTabVisible(next) && tabs->isTabEnabled(next)) {
                tabs->setCurrentIndex(next);
                return;
            }
        }
    }

    void noSilentStops()
    {
        for (QWidget* w : m_window.findChildren<QWidget*>()) {
            if (w->window() != &m_window || w->focusPolicy() == Qt::NoFocus)
                continue;
            if (qobject_cast<QTabWidget*>(w)) {
                w->setFocusPolicy(Qt::NoFocus);
            } else if (auto* area = qobject_cast<QScrollArea*>(w); area && area->widget()) {
                const QList<QWidget*> inside = area->widget()->findChildren<QWidget*>();
                if (std::any_of(inside.begin(), inside.end(),
                                [](const QWidget* c) { return c->focusPolicy() & Qt::TabFocus; }))
                    w->setFocusPolicy(Qt::NoFocus);
            }
        }
    }

    // ---- Mnemonics ----

    // The page of a stack (or tab widget) the widget lies on; the window when none.
    QWidget* scopeOf(const QWidget* w) const
    {
        for (const QWidget* p = w; p && p != &m_window; p = p->parentWidget())
            if (qobject_cast<const QStackedWidget*>(p->parentWidget()))
                return const_cast<QWidget*>(p);
        return &m_window;
    }

    struct Carrier {
        QLabel* Label = nullptr;
        QAbstractButton* Button = nullptr;
        QString text() const { return Label ? Label->text() : Button->text(); }
        void setText(const QString& text) const
        {
            if (Label)
                Label->setText(text);
            else
                Button->setText(text);
        }
    };

    void giveMnemonics()
    {
        std::map<QWidget*, std::vector<Carrier>> scopes;
        std::set<char16_t> fixed; // letters shown with the window that no control here may take
        for (QWidget* w : m_window.findChildren<QWidget*>()) {
            if (w->window() != &m_window)
                continue;
            if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy() && plainCaption(*label))
                scopes[scopeOf(label)].push_back({label, nullptr});
            else if (auto* button = qobject_cast<QAbstractButton*>(w); button && IsNamedControl(*button) &&
                                                                        textButton(*button) &&
                                                                        !followsAction(*button))
                scopes[scopeOf(button)].push_back({nullptr, button});
        }
        // A page holding nothing itself may hold pages that do.
        std::vector<QWidget*> pages;
        for (const auto& entry : scopes)
            pages.push_back(entry.first);
        for (QWidget* page : pages)
            for (QWidget* s = page; s != &m_window; s = scopeOf(s->parentWidget()))
                scopes[s];
        if (auto* main = qobject_cast<QMainWindow*>(&m_window); main && main->menuWidget())
            if (auto* bar = qobject_cast<QMenuBar*>(main->menuWidget())) {
                ApplyMenuMnemonics(*bar);
                for (QAction* action : bar->actions())
                    if (const QChar c = MnemonicOf(action->text()); !c.isNull())
                        fixed.insert(c.unicode());
            }
        scopes[&m_window];
        assign(&m_window, fixed, scopes);
    }

    static bool followsAction(const QAbstractButton& button)
    {
        const auto* tool = qobject_cast<const QToolButton*>(&button);
        return tool && tool->defaultAction();
    }

    // Letters already set inside a scope and every scope within it.
    std::set<char16_t> existingWithin(QWidget* scope, const std::map<QWidget*, std::vector<Carrier>>& scopes) const
    {
        std::set<char16_t> letters;
        for (const auto& [key, carriers] : scopes) {
            if (key != scope && !scope->isAncestorOf(key))
                continue;
            for (const Carrier& carrier : carriers)
                if (const QChar c = MnemonicOf(carrier.text()); !c.isNull())
                    letters.insert(c.unicode());
        }
        // Mnemonics of group box titles and tabs are shown with the scope too.
        for (QGroupBox* group : scope->findChildren<QGroupBox*>())
            if (const QChar c = MnemonicOf(group->title()); !c.isNull() && group->window() == &m_window)
                letters.insert(c.unicode());
        for (QTabBar* bar : scope->findChildren<QTabBar*>())
            for (int i = 0; i < bar->count(); ++i)
                if (const QChar c = MnemonicOf(bar->tabText(i)); !c.isNull() && bar->window() == &m_window)
                    letters.insert(c.unicode());
        return letters;
    }

    void assign(QWidget* scope, const std::set<char16_t>& reserved,
                const std::map<QWidget*, std::vector<Carrier>>& scopes) const
    {
        std::set<char16_t> taken = reserved;
        const std::set<char16_t> existing = existingWithin(scope, scopes);
        taken.insert(existing.begin(), existing.end());
        std::set<char16_t> shown = reserved;
        if (auto it = scopes.find(scope); it != scopes.end())
            for (const Carrier& carrier : it->second) {
                const QString before = carrier.text();
                const QString after = WithMnemonic(before, taken);
                if (after != before)
                    carrier.setText(after);
                if (const QChar c = MnemonicOf(after); !c.isNull())
                    shown.insert(c.unicode());
            }
        // Pages directly within this scope; each sees the letters of what it is shown with.
        for (const auto& [key, carriers] : scopes) {
            if (key == scope || scopeOf(key->parentWidget()) != scope)
                continue;
            assign(key, shown, scopes);
        }
    }

    QWidget& m_window;
    std::vector<QLabel*> m_labels;
    std::vector<QWidget*> m_controls;
    std::set<const QWidget*> m_labelled;
};

class ShowFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Shortcut)
            if (auto* radio = qobject_cast<QRadioButton*>(watched);
                radio && chooseRadioByLetter(*radio, static_cast<const QShortcutEvent&>(*event)))
                return true;
        // Shift+F10 opens the pop-up menu of the control with the focus, as the Menu key does:
        // a keyboard without that key still reaches what only a pop-up offers.
        if (event->type() == QEvent::KeyPress && isFocusOfItsWindow(*watched)) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (auto* radio = qobject_cast<QRadioButton*>(watched); radio && stepRadioByArrow(*radio, *key))
                return true;
            if (TabLeavesGridAtItsEnd(*watched, *key))
                return true;
            if (key->key() == Qt::Key_F10 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier) {
                auto* w = static_cast<QWidget*>(watched);
                // Where the Menu key opens it: at the current item or the text cursor.
                const QPoint at = w->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
                QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, w->mapToGlobal(at), key->modifiers());
                QApplication::sendEvent(w, &menu);
                return true;
            }
        }
        // The edit box of a choice or spin box has its focus events from the box itself.
        if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) && watched->isWidgetType()) {
            HoldSelectionWhileFocusMoves(*watched);
            for (const QLineEdit* edit : watched->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
                HoldSelectionWhileFocusMoves(*edit);
        }
        if (event->type() == QEvent::FocusIn) {
            if (auto* bar = qobject_cast<QTabBar*>(watched))
                tellCurrentTab(bar);
            else if (auto* view = qobject_cast<QAbstractItemView*>(watched))
                TellCurrentItemOnFocus(*view);
        }
        // After the window's own show handling (which may still make or name controls): a
        // widget hears ShowToParent once it is shown.
        if (event->type() != QEvent::ShowToParent || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!w->isWindow()) {
            // A form made on its own and shown inside a window later.
            if ((qobject_cast<QMainWindow*>(w) || qobject_cast<QDialog*>(w)) && w->window()->isVisible())
                ApplyKeyboardAccess(*w->window());
            return false;
        }
        if (auto* menu = qobject_cast<QMenu*>(w)) {
            ApplyMenuMnemonics(*menu, false);
            return false;
        }
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool || type == Qt::Sheet)
            ApplyKeyboardAccess(*w);
        return false;
    }

private:
    // The toolkit's own arrows move among exclusive radio buttons to the nearest one in the
    // arrow's direction, and where there is none (Down in a row of choices) do nothing and say
    // nothing. Down and Right choose the next button of the group, Up and Left the one before,
    // as RadioGroup's own buttons do (it steps them itself); at either end the focus stays.
    static bool stepRadioByArrow(QRadioButton& from, const QKeyEvent& key)
    {
        if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        int step = 0;
        if (key.key() == Qt::Key_Down || key.key() == Qt::Key_Right)
            step = 1;
        else if (key.key() == Qt::Key_Up || key.key() == Qt::Key_Left)
            step = -1;
        else
            return false;
        for (QWidget* up = from.parentWidget(); up; up = up->parentWidget())
            if (qobject_cast<RadioGroup*>(up))
                return false;
        std::vector<QAbstractButton*> group;
        if (from.group() && from.group()->exclusive()) {
            const QList<QAbstractButton*> buttons = from.group()->buttons();
            group.assign(buttons.begin(), buttons.end());
        } else if (from.autoExclusive() && from.parentWidget()) {
            for (QRadioButton* sibling : from.parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
                if (sibling->autoExclusive() && !sibling->group())
                    group.push_back(sibling);
        }
        const auto at = std::find(group.begin(), group.end(), &from);
        if (at == group.end() || group.size() < 2)
            return false;
        for (auto i = static_cast<std::ptrdiff_t>(at - group.begin()) + step;
             i >= 0 && i < static_cast<std::ptrdiff_t>(group.size()); i += step) {
            QAbstractButton* next = group[static_cast<std::size_t>(i)];
            if (!next->isVisible() || !next->isEnabled())
                continue;
            next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            if (!next->isChecked())
                next->click(); // as a click: whoever acts on a chosen button hears it
            break;
        }
        return true;
    }

    // A radio button's Alt letter chooses it, then gives it the focus. The toolkit's own moves the
    // focus at once and checks the button a moment later, so a reader told of the focus said the
    // button's old state ("not selected") and never heard it chosen.
    static bool chooseRadioByLetter(QRadioButton& radio, const QShortcutEvent& shortcut)
    {
        if (shortcut.isAmbiguous() || !radio.isEnabled() || shortcut.key() != QKeySequence::mnemonic(radio.text()))
            return false;
        if (!radio.isChecked())
            radio.click(); // as a click: whoever acts on a chosen button hears it
        if (radio.focusPolicy() != Qt::NoFocus)
            radio.setFocus(Qt::ShortcutFocusReason);
        return true;
    }

    // A key is seen first at the focus of its window, then at each parent it passes on to.
    static bool isFocusOfItsWindow(QObject& watched)
    {
        auto* w = qobject_cast<QWidget*>(&watched);
        return w && w->window()->focusWidget() == w;
    }

    // A tab bar that takes the focus is told with its current page, as a change of page is:
    // a reader then says the page's name and its place among the pages ("2 of 3"), not the bar
    // alone. After the toolkit's own word of the focus, which follows this event.
    static void tellCurrentTab(QTabBar* bar)
    {
        QMetaObject::invokeMethod(
            bar,
            [bar] {
                if (!bar->hasFocus() || bar->currentIndex() < 0 || !QAccessible::isActive())
                    return;
                QAccessibleEvent focus(bar, QAccessible::Focus);
                focus.setChild(bar->currentIndex());
                QAccessible::updateAccessibility(&focus);
            },
            Qt::QueuedConnection);
    }
};

} // namespace

namespace {

// The program as a screen reader announces it: by the name people know it by (the display
// name), not by the name its settings are filed under.
class ProgramAccessible : public QAccessibleApplication {
public:
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && !QGuiApplication::applicationDisplayName().isEmpty())
            return QGuiApplication::applicationDisplayName();
        return QAccessibleApplication::text(t);
    }
};

// A choice box. A reader says a box's name for what the box is and its value for what is
// chosen, and once a label labels the box it says the label in place of the name: a box named
// by its choice (the toolkit's way on this desktop) was heard without its choice. So every box is
// named by its caption (the label beside it, its group's title, or a caption of its own) and
// tells its choice as its value. A box given a caption of its own (NameChoiceBox: the digits of
// a code under one title) is labelled by that caption alone (an object of its own that only a
// reader meets). The rest is the toolkit's box: the list as its child (and the edit box of an
// editable one, which has the focus), opened by its action.
constexpr const char* ChoiceNameProperty = "corvexChoiceName";

class ChoiceCaption : public QAccessibleInterface {
public:
    explicit ChoiceCaption(QComboBox* box) : m_box(box) {}

    bool isValid() const override { return !m_box.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        QAccessibleInterface* box = boxFace();
        return box ? box->window() : nullptr;
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        QAccessibleInterface* box = boxFace();
        if (!box || !(match & QAccessible::Labelled))
            return {};
        return {qMakePair(box, QAccessible::Relation(QAccessible::Labelled))};
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return boxFace(); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && m_box ? m_box->property(ChoiceNameProperty).toString() : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        QAccessibleInterface* box = boxFace();
        return box ? box->rect() : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        s.invisible = !m_box || !m_box->isVisible();
        return s;
    }

private:
    QAccessibleInterface* boxFace() const { return m_box ? QAccessible::queryAccessibleInterface(m_box.data()) : nullptr; }
    QPointer<QComboBox> m_box;
};

// The choice of a box that is not editable is also its text, one line long: a reader on this
// desktop reads a box's value from its text (the toolkit offers no other way to a box's
// choice). A change of choice made where the box holds its window's focus is told as the new
// choice inserted whole, and the choice is the box's selected text: a reader speaks an insertion
// that is the selected text whole, whatever key made it. Told as a caret move instead, the
// reader said what the key would say in a line of text (one character after Home or End,
// nothing after a letter), and told with a selection made by Home and End, it said only the
// difference between the old and the new selection ("unselected" for 1 after 240, "40
// selected" for 240 after 1). No text is told removed: a reader says "selection deleted" when
// the selected text goes.
constexpr const char* ChoiceTellsProperty = "corvexChoiceTells";

class ChoiceBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ChoiceBoxAccessible(QComboBox* box)
        : QAccessibleWidget(box, QAccessible::ComboBox),
          m_caption(box->property(ChoiceNameProperty).isValid()
                        ? QAccessible::registerAccessibleInterface(new ChoiceCaption(box))
                        : QAccessible::Id(0))
    {
        if (!box->property(ChoiceTellsProperty).toBool()) {
            box->setProperty(ChoiceTellsProperty, true);
            QObject::connect(box, &QComboBox::currentIndexChanged, box, [box] {
                // The box says its new choice where it holds its window's focus; elsewhere the
                // change is the program's own and is read with the box when the focus comes.
                if (!box->isEditable() && !box->currentText().isEmpty() && box->window()->focusWidget() == box &&
                    QAccessible::isActive()) {
                    QAccessibleTextInsertEvent chosen(box, 0, box->currentText());
                    QAccessible::updateAccessibility(&chosen);
                }
            });
        }
    }
    ~ChoiceBoxAccessible() override
    {
        if (m_caption)
            QAccessible::deleteAccessibleInterface(m_caption);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return box()->isEditable() ? box()->lineEdit()->text() : box()->currentText();
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        if (m_caption)
            return box()->property(ChoiceNameProperty).toString();
        if (QString name = QAccessibleWidget::text(t).trimmed(); !name.isEmpty())
            return name;
        // A label that labels the box from elsewhere than beside it in the same parent.
        for (const auto& [label, relation] : QAccessibleWidget::relations(QAccessible::Label))
            if (label)
                if (QString name = WithoutMnemonic(label->text(QAccessible::Name)).trimmed(); !name.isEmpty())
                    return name;
        return {};
    }
    // Labelled by its own caption only, when it has one: no label beside it or group title
    // stands for it.
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        QList<QPair<QAccessibleInterface*, QAccessible::Relation>> rels = QAccessibleWidget::relations(match);
        if (!m_caption)
            return rels;
        rels.removeIf([](const QPair<QAccessibleInterface*, QAccessible::Relation>& r) {
            return r.second & QAccessible::Label;
        });
        if (match & QAccessible::Label)
            if (QAccessibleInterface* caption = QAccessible::accessibleInterface(m_caption))
                rels.prepend(qMakePair(caption, QAccessible::Relation(QAccessible::Label)));
        return rels;
    }
    int childCount() const override { return box()->isEditable() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1 && box()->isEditable())
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        if (child->object() == box()->view())
            return 0;
        return box()->isEditable() && child->object() == box()->lineEdit() ? 1 : -1;
    }
    QAccessibleInterface* focusChild() const override { return box()->isEditable() ? child(1) : nullptr; }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = box()->view()->isVisible();
        s.collapsed = !s.expanded;
        s.editable = box()->isEditable();
        return s;
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& action) override
    {
        if (action == showMenuAction() || action == pressAction())
            box()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // An editable box's text is its edit box's, which has the focus.
        if (t == QAccessible::TextInterface && !box()->isEditable())
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The text: the choice, one line, whatever offset it is asked at (its end included, where
    // the caret stands), selected whole.
    void selection(int index, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = index == 0 && selectionCount() > 0 ? characterCount() : 0;
    }
    int selectionCount() const override { return characterCount() > 0 ? 1 : 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return characterCount(); }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override
    {
        if (boundary == QAccessible::CharBoundary || boundary == QAccessible::WordBoundary)
            return QAccessibleTextInterface::textAtOffset(offset, boundary, startOffset, endOffset);
        *startOffset = 0;
        *endOffset = characterCount();
        return box()->currentText();
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override
    {
        if (boundary == QAccessible::CharBoundary || boundary == QAccessible::WordBoundary)
            return QAccessibleTextInterface::textBeforeOffset(offset, boundary, startOffset, endOffset);
        *startOffset = *endOffset = 0;
        return {};
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override
    {
        if (boundary == QAccessible::CharBoundary || boundary == QAccessible::WordBoundary)
            return QAccessibleTextInterface::textAfterOffset(offset, boundary, startOffset, endOffset);
        *startOffset = *endOffset = characterCount();
        return {};
    }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override
    {
        const QString choice = box()->currentText();
        if (endOffset < 0 || endOffset > choice.size())
            endOffset = choice.size();
        startOffset = std::clamp(startOffset, 0, endOffset);
        return choice.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return box()->currentText().size(); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
    QAccessible::Id m_caption;
};

constexpr const char* NamedPageProperty = "corvexNamedPage";

// A stack of pages no one named (the content list's two views, the report's page and its
// "Please Wait...") only holds what is shown: a reader goes through it as through any plain
// container, saying nothing, where the toolkit's "layered pane" was said on the way in. A page
// given its heading (NamePage) is a pane of that name, which a reader says on the way in; a
// plain widget is a container a reader passes in silence.
QAccessibleInterface* programAccessible(const QString& className, QObject* object)
{
    if (auto* page = qobject_cast<QWidget*>(object); page && page->property(NamedPageProperty).toBool())
        return new QAccessibleWidget(page, QAccessible::Pane);
    if (object && object == QCoreApplication::instance())
        return new ProgramAccessible;
    if (className == QLatin1String("QComboBox"))
        if (auto* box = qobject_cast<QComboBox*>(object))
            return new ChoiceBoxAccessible(box);
    if (QAccessibleInterface* edit = LineEditAccessible(className, object))
        return edit;
    if (QAccessibleInterface* tabs = TabBarAccessible(className, object))
        return tabs;
    if (QAccessibleInterface* tree = CheckTreeAccessible(className, object))
        return tree;
    if (className == QLatin1String("QStackedWidget"))
        if (auto* stack = qobject_cast<QStackedWidget*>(object); stack && stack->accessibleName().isEmpty())
            return new QAccessibleWidget(stack, QAccessible::Client);
    return nullptr;
}

} // namespace

void InstallKeyboardAccess(QApplication& app)
{
    if (!InstallAppFilterOnce<ShowFilter>(app, "corvexKeyboardAccess"))
        return;
    QAccessible::installFactory(programAccessible);
    InstallUnshownWindowHold();
}

void NamePage(QWidget& page, const QString& heading, const QString& instruction)
{
    page.setProperty(NamedPageProperty, true);
    page.setAccessibleName(heading);
    page.setAccessibleDescription(instruction);
}

void NameChoiceBox(QComboBox& box, const QString& name)
{
    box.setProperty(ChoiceNameProperty, name);
    // An editable box gives the focus to its edit box, which a reader then names.
    if (box.isEditable())
        box.lineEdit()->setAccessibleName(name);
}

void ApplyKeyboardAccess(QWidget& window)
{
    if (toolkitWindow(window))
        return;
    // The names and mnemonics given are there when a reader first reads the window: no update
    // for each of them.
    const AccessibilityHold hold(window);
    WindowPass(window).run();
}

namespace {

// One menu's (or the menu bar's) items: the letters set by hand are kept, the others get the
// first free one; a submenu's items are a list of their own.
constexpr const char* MnemonicFromProperty = "corvexMnemonicFrom";

void applyActionMnemonics(const QList<QAction*>& actions, bool submenus)
{
    std::set<char16_t> taken;
    for (QAction* action : actions)
        if (const QChar c = MnemonicOf(action->text()); !c.isNull())
            taken.insert(c.unicode());
    for (QAction* action : actions) {
        if (action->isSeparator() || action->text().isEmpty())
            continue;
        const qsizetype from = std::clamp<qsizetype>(action->property(MnemonicFromProperty).toLongLong(), 0,
                                                     action->text().size());
        const QString text = action->text().left(from) + WithMnemonic(action->text().mid(from), taken);
        if (text != action->text())
            action->setText(text);
        if (submenus && action->menu())
            applyActionMnemonics(action->menu()->actions(), true);
    }
}

} // namespace

void ApplyMenuMnemonics(QMenu& menu, bool submenus)
{
    applyActionMnemonics(menu.actions(), submenus);
}

void ApplyMenuMnemonics(QMenuBar& bar)
{
    applyActionMnemonics(bar.actions(), true);
}

void SetMnemonicFrom(QAction& action, qsizetype position)
{
    action.setProperty(MnemonicFromProperty, static_cast<qlonglong>(position));
}

QString WithoutMnemonic(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&'))
                ++i;
            else
                continue;
        }
        plain += text[i];
    }
    return plain;
}

QChar MnemonicOf(const QString& text)
{
    const qsizetype end = headLength(text);
    for (qsizetype i = 0; i + 1 < end; ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return isMnemonicChar(text[i + 1]) ? text[i + 1].toLower() : QChar();
    }
    return {};
}

QString WithMnemonic(const QString& text, std::set<char16_t>& taken)
{
    if (const QChar c = MnemonicOf(text); !c.isNull()) {
        taken.insert(c.unicode());
        return text;
    }
    const qsizetype end = headLength(text);
    // Positions of the characters as shown, skipping the "&&" of a literal ampersand.
    std::vector<qsizetype> starts, others, digits;
    bool wordStart = true;
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('&')) {
            if (i + 1 < end && text[i + 1] == QLatin1Char('&'))
                ++i;
            wordStart = true;
            continue;
        }
        if (isMnemonicChar(c)) {
            if (c.isDigit())
                digits.push_back(i);
            else
                (wordStart ? starts : others).push_back(i);
            wordStart = false;
        } else {
            wordStart = !c.isLetterOrNumber();
        }
    }
    for (const std::vector<qsizetype>* list : {&starts, &others, &digits})
        for (const qsizetype i : *list) {
            const char16_t letter = text[i].toLower().unicode();
            if (taken.count(letter))
                continue;
            taken.insert(letter);
            QString marked = text;
            marked.insert(i, QLatin1Char('&'));
            return marked;
        }
    return text;
}

bool IsNamedControl(const QWidget& widget)
{
    return !widget.isWindow() && isControlType(widget) && !insideAnotherControl(widget);
}

} // namespace corvex
