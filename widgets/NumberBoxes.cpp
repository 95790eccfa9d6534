#include "widgets/NumberBoxes.h"

#include "model/MessageKind.h"
#include "widgets/AfterEvent.h"
#include "widgets/PromptService.h"
#include "widgets/SpinEdit.h"

#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>

#include <algorithm>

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

} // namespace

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
