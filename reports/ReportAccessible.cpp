#include "reports/ReportAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace corvex {

namespace {

constexpr const char* ReportProperty = "corvexReport";

class ReportAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ReportAccessible(QTextBrowser* browser) : QAccessibleWidget(browser, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return plain();
        return QAccessibleWidget::text(t);
    }

    // ---- The text, one character of it for each position of the page ----
    QString text(int startOffset, int endOffset) const override
    {
        const QString all = plain();
        startOffset = std::clamp(startOffset, 0, static_cast<int>(all.size()));
        endOffset = std::clamp(endOffset, startOffset, static_cast<int>(all.size()));
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(plain().size()); }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        const QTextCursor cursor = browser()->textCursor();
        if (selectionIndex == 0 && cursor.hasSelection()) {
            *startOffset = cursor.selectionStart();
            *endOffset = cursor.selectionEnd();
        }
    }
    int selectionCount() const override { return browser()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex != 0)
            return;
        QTextCursor cursor = browser()->textCursor();
        cursor.clearSelection();
        browser()->setTextCursor(cursor);
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex != 0)
            return;
        QTextCursor cursor(browser()->document());
        cursor.setPosition(clamped(startOffset));
        cursor.setPosition(clamped(endOffset), QTextCursor::KeepAnchor);
        browser()->setTextCursor(cursor);
    }
    int cursorPosition() const override { return browser()->textCursor().position(); }
    void setCursorPosition(int position) override
    {
        QTextCursor cursor = browser()->textCursor();
        cursor.setPosition(clamped(position));
        browser()->setTextCursor(cursor);
    }
    QRect characterRect(int offset) const override
    {
        QTextCursor cursor(browser()->document());
        cursor.setPosition(clamped(offset));
        const QRect rect = browser()->cursorRect(cursor);
        const QPoint global = browser()->viewport()->mapToGlobal(rect.topLeft());
        return {global, rect.size()};
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint local = browser()->viewport()->mapFromGlobal(point);
        if (!browser()->viewport()->rect().contains(local))
            return -1;
        return browser()->cursorForPosition(local).position();
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        QTextCursor cursor(browser()->document());
        cursor.setPosition(clamped(endIndex));
        browser()->setTextCursor(cursor);
        browser()->ensureCursorVisible();
        cursor.setPosition(clamped(startIndex));
        browser()->setTextCursor(cursor);
        browser()->ensureCursorVisible();
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }

private:
    QTextBrowser* browser() const { return static_cast<QTextBrowser*>(widget()); }
    int clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }
    // The page's text: the marks around and between table cells read as line ends, one for
    // one, so offsets stay the page's own positions.
    QString plain() const { return browser()->document()->toPlainText(); }
};

QAccessibleInterface* reportFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("QTextBrowser") && object && object->property(ReportProperty).toBool())
        return new ReportAccessible(static_cast<QTextBrowser*>(object));
    return nullptr;
}

} // namespace

void ReadAsReport(QTextBrowser& browser)
{
    static const bool installed = [] {
        QAccessible::installFactory(reportFactory);
        return true;
    }();
    (void)installed;
    browser.setProperty(ReportProperty, true);
}

} // namespace corvex
