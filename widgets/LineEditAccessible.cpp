/*
 * Gives each QLineEdit in the program a screen-reader interface of its own. The factory function
 * below hands it out for plain line edits only. The class reads and writes everything through the
 * edit itself and keeps no state of its own, so each answer reflects the box as it is at that
 * moment. Modes other than normal echo hide the characters: the value is told as stars or as
 * nothing, and the boundary and range queries return empty. Text attributes are told as one run
 * spanning the whole text.
 */
#include "widgets/LineEditAccessible.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QValidator>

#include <algorithm>

namespace corvex {

namespace {

// One object serves as the widget, text and editable-text interfaces at once, and interface_cast
// hands out the matching base pointer for each.
class LineEditFace : public QAccessibleWidget,
                     public QAccessibleTextInterface,
                     public QAccessibleEditableTextInterface {
public:
    explicit LineEditFace(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText)
    {
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    // The value comes from the edit's text, passed through shown(). When that is empty, the
    // widget's own text for t is used. A description still empty falls back to the placeholder, so
    // an empty box with placeholder "Port" is described as "Port".
    QString text(QAccessible::Text t) const override
    {
        QString value;
        if (t == QAccessible::Value)
            value = shown(edit()->text());
        if (value.isEmpty())
            value = QAccessibleWidget::text(t);
        if (value.isEmpty() && t == QAccessible::Description)
            value = edit()->placeholderText();
        return value;
    }

    void setText(QAccessible::Text t, const QString& text) override
    {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        // A value set by a reader passes the box's own check, as typing does.
        QString value = text;
        // The validator gets a copy it may change, and the value it leaves is what is set.
        // Intermediate counts as a refusal just as Invalid does: the text stays as it was and
        // nothing is reported.
        int at = 0;
        if (edit()->validator() && edit()->validator()->validate(value, at) != QValidator::Acceptable)
            return;
        edit()->setText(value);
    }

    QAccessible::State state() const override
    {
        // A box is either read-only or editable, never both. Any echo mode other than Normal marks
        // it as a password edit.
        QAccessible::State s = QAccessibleWidget::state();
        if (edit()->isReadOnly())
            s.readOnly = true;
        else
            s.editable = true;
        if (edit()->echoMode() != QLineEdit::Normal)
            s.passwordEdit = true;
        s.selectableText = true;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // ---- Text
    void selection(int index, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // Only selection 0 exists. With "Panel" selected in "Ostara Panel", the start is 7 and the
        // end is 7 + 5 = 12.
        if (index != 0 || !edit()->hasSelectedText())
            return;
        *startOffset = edit()->selectionStart();
        *endOffset = *startOffset + int(edit()->selectedText().size());
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int index) override
    {
        if (index == 0)
            edit()->deselect();
    }
    // The end offset becomes a length: offsets (3, 8) select 5 characters from 3.
    void setSelection(int index, int startOffset, int endOffset) override
    {
        if (index == 0)
            edit()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }

    QString text(int startOffset, int endOffset) const override
    {
        // A reversed range returns empty, and so does any hidden echo mode, so the characters of a
        // password are never given out through ranges.
        if (startOffset > endOffset || edit()->echoMode() != QLineEdit::Normal)
            return {};
        return edit()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(edit()->text().size()); }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override
    {
        // Each boundary query on a hidden text returns empty with both offsets set to -1;
        // otherwise the base class splits the text returned by text(int, int).
        if (hidden(startOffset, endOffset))
            return {};
        // caretIfAsked turns the offset -2 into the caret position before the base class reads it.
        return QAccessibleTextInterface::textBeforeOffset(caretIfAsked(offset), boundary, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override
    {
        if (hidden(startOffset, endOffset))
            return {};
        return QAccessibleTextInterface::textAfterOffset(caretIfAsked(offset), boundary, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override
    {
        if (hidden(startOffset, endOffset))
            return {};
        return QAccessibleTextInterface::textAtOffset(caretIfAsked(offset), boundary, startOffset, endOffset);
    }

    // One run over the whole text, whatever offset is asked (its end included, where the caret
    // may stand): the box has one font, one colour and one language.
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    QRect characterRect(int offset) const override
    {
        // The displayed text is measured, so a password is measured as its stars. An offset at or
        // past its end, the caret's place after the last character, has no rectangle.
        const QString shownText = edit()->displayText();
        if (offset < 0 || offset >= shownText.size())
            return {};
        // Measured from the text's left edge; a text scrolled inside a narrow box is not
        // followed (a reader's magnifier is the only user of this).
        const QFontMetrics metrics(edit()->font());
        const QMargins margins = edit()->textMargins();
        const int x = edit()->contentsRect().left() + margins.left() + 2 +
                      metrics.horizontalAdvance(shownText.left(offset));
        // The character box is centred vertically: for a box 24 high with a font 16 high, its top
        // is the top margin plus 4.
        QRect r(x, margins.top() + (edit()->height() - metrics.height()) / 2,
                metrics.horizontalAdvance(shownText.at(offset)), metrics.height());
        // The rectangle is returned in screen coordinates.
        r.moveTo(edit()->mapToGlobal(r.topLeft()));
        return r;
    }
    // The screen point is mapped into the edit, which picks the nearest caret position.
    int offsetAtPoint(const QPoint& point) const override { return edit()->cursorPositionAt(edit()->mapFromGlobal(point)); }
    // Only the caret is moved to the start; the end index is not used.
    void scrollToSubstring(int startIndex, int) override { edit()->setCursorPosition(startIndex); }

    // ---- Editing, each through the box's own text
    void deleteText(int startOffset, int endOffset) override
    {
        // The count is end minus start: deleteText(2, 5) on "abcdef" leaves "abf". The changed
        // copy replaces the whole text.
        edit()->setText(edit()->text().remove(startOffset, endOffset - startOffset));
    }
    void insertText(int offset, const QString& text) override { edit()->setText(edit()->text().insert(offset, text)); }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        edit()->setText(edit()->text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    // The widget is always the QLineEdit passed to the constructor, so the cast holds.
    QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }

    // A password's characters are never told; its length is, as stars.
    QString shown(const QString& text) const
    {
        switch (edit()->echoMode()) {
        case QLineEdit::Normal:
            return text;
        case QLineEdit::NoEcho:
            return {};
        default:
            // Every echo mode other than Normal and NoEcho gives one star per character: "abc"
            // becomes "***".
            return QString(text.size(), QLatin1Char('*'));
        }
    }
    bool hidden(int* startOffset, int* endOffset) const
    {
        if (edit()->echoMode() == QLineEdit::Normal)
            return false;
        *startOffset = *endOffset = -1;
        return true;
    }
    // An offset of -2 is read as the caret; every other offset passes through unchanged.
    int caretIfAsked(int offset) const { return offset == -2 ? cursorPosition() : offset; }
};

} // namespace

QAccessibleInterface* LineEditAccessible(const QString& className, QObject* object)
{
    // Returning null for any other class leaves the object to the program's other factories.
    if (className != QLatin1String("QLineEdit"))
        return nullptr;
    auto* edit = qobject_cast<QLineEdit*>(object);
    // The edit inside a spin box is excluded by its object name and keeps the toolkit's own
    // interface.
    if (!edit || edit->objectName() == QLatin1String("qt_spinbox_lineedit"))
        return nullptr;
    return new LineEditFace(edit);
}

} // namespace corvex
