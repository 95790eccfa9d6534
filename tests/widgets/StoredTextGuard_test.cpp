// The guard of the boxes of stored text: the characters Windows-1252 holds are typed as they
// are; any other is refused where it is typed, whole, with one message past the key naming
// the character and the field.

#include <gtest/gtest.h>

#include "model/MessageKind.h"
#include "platform/StoredText.h"
#include "support/gui/ScriptedPrompts.h"
#include "widgets/CellCapacity.h"
#include "widgets/StoredTextGuard.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <memory>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

// Sends the text one key event per character, so the guard sees every character as a separate
// keypress.
void typeText(QWidget* box, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character beyond 16 bits is two UTF-16 units; a high surrogate and its partner go out
        // together as one key's text, so U+1F525 arrives as a single key.
        const qsizetype length = text.at(i).isHighSurrogate() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
        // Skips the low surrogate that was just sent with its high one.
        i += length - 1;
    }
}

} // namespace

TEST(StoredTextGuard, TypedCharactersAreKeptOrRefusedWithTheirNameAndTheField)
{
    struct Case {
        const char* typed;  // UTF-8
        const char* kept;   // UTF-8: what the box holds afterwards
        const char* named;  // the character the message names; empty: no message
        const char* code;
    } const cases[] = {
        {"Caf\xc3\xa9 \xc3\xbc \xe2\x82\xac \xc5\xb8", "Caf\xc3\xa9 \xc3\xbc \xe2\x82\xac \xc5\xb8", "", ""}, // é ü € Ÿ
        {"a\xc5\x81" "b", "ab", "\xc5\x81", "U+0141"},             // Ł
        {"x\xe4\xb8\xad" "y", "xy", "\xe4\xb8\xad", "U+4E2D"},     // 中
        {"1\xf0\x9f\x94\xa5" "2", "12", "\xf0\x9f\x94\xa5", "U+1F525"}, // a character beyond 16 bits
        {"\xe2\x89\xa5\xe2\x80\x94", "\xe2\x80\x94", "\xe2\x89\xa5", "U+2265"}, // ≥ refused, — kept
    };
    // Each case gets its own prompts and box, so warnings from an earlier case are never counted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ScriptedPrompts prompts;
        QLineEdit box;
        GuardStoredText(&box, QStringLiteral("Panel Name"));
        typeText(&box, QString::fromUtf8(c.typed));
        EXPECT_EQ(box.text(), QString::fromUtf8(c.kept));
        // Right after typing, before posted events are delivered, nothing has been shown yet: the
        // warning must be deferred past the key handler.
        EXPECT_TRUE(prompts.shown.empty()) << "a message inside the key handler";
        QCoreApplication::sendPostedEvents();
        const std::vector<QString> warnings = prompts.messages(MessageKind::Warning);
        if (*c.named == 0) {
            EXPECT_TRUE(warnings.empty());
            // Going to stored bytes and back returns the same text, so every kept character, € and
            // Ÿ included, is one the code page holds.
            EXPECT_EQ(storedToQString(qStringToStored(box.text())), box.text()) << "stored as typed";
            continue;
        }
        // Even when several keys are refused, as in the last case where only ≥ is refused, exactly
        // one warning may appear.
        ASSERT_EQ(warnings.size(), 1u) << "one message for the refused keys";
        EXPECT_TRUE(warnings[0].contains(QStringLiteral("\"") + QString::fromUtf8(c.named) + QStringLiteral("\"")));
        // The code is "U+" followed by hex digits, at least four of them: U+0141 for Ł, and five
        // for U+1F525.
        EXPECT_TRUE(warnings[0].contains(QString::fromLatin1(c.code)));
        EXPECT_TRUE(warnings[0].contains(QStringLiteral("Panel Name")));
    }
}

// A panel's name may hold bytes Windows-1252 leaves undefined (they stand for the C1 controls
// of the same value, which no key types): the box showing it takes further keys and gives the
// same bytes back.
TEST(StoredTextGuard, ATextWithBytesTheCodePageLeavesUndefinedStaysEditable)
{
    ScriptedPrompts prompts;
    QLineEdit box;
    GuardStoredText(&box, QStringLiteral("Panel Name"));
    // The box starts from stored bytes, and the final check requires qStringToStored to return
    // those same bytes followed by the typed x.
    box.setText(storedToQString("\x80\x81\x9D\xFF"));
    // Moves the cursor to the end without selecting anything, so the typed key is appended instead
    // of replacing the text.
    box.end(false);
    typeText(&box, QStringLiteral("x"));
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(prompts.messages(MessageKind::Warning).empty());
    EXPECT_EQ(qStringToStored(box.text()), "\x80\x81\x9D\xFFx");
}

TEST(StoredTextGuard, APasteWithACharacterItCannotHoldIsRefusedWhole)
{
    ScriptedPrompts prompts;
    QComboBox box;
    box.setEditable(true);
    GuardStoredText(&box, QStringLiteral("Location Text"));
    box.lineEdit()->setText(QStringLiteral("Hall"));
    // This paste mixes é, which alone would be kept, with Ł, which cannot be stored, so the whole
    // paste must be dropped.
    QGuiApplication::clipboard()->setText(QString::fromUtf8(" \xc3\xa9 \xc5\x81 west"));
    box.lineEdit()->end(false);
    box.lineEdit()->paste();
    EXPECT_EQ(box.currentText(), QStringLiteral("Hall"));
    // A second paste holding only é is taken whole. Its success shows the first refusal was caused
    // by Ł, not by pasting as such.
    QGuiApplication::clipboard()->setText(QString::fromUtf8(" \xc3\xa9 west"));
    box.lineEdit()->paste();
    EXPECT_EQ(box.currentText(), QString::fromUtf8("Hall \xc3\xa9 west"));
    QCoreApplication::sendPostedEvents();
    // Only the first paste produced a warning.
    ASSERT_EQ(prompts.messages(MessageKind::Warning).size(), 1u);
    EXPECT_TRUE(prompts.messages(MessageKind::Warning)[0].contains(QStringLiteral("Location Text")));
}

TEST(StoredTextGuard, AGridCellNamesItsColumnAndTheMessageOutlivesTheEditor)
{
    ScriptedPrompts prompts;
    QTableWidget grid(1, 2);
    grid.setHorizontalHeaderLabels({QStringLiteral("Zone"), QStringLiteral("Location Text")});
    grid.setItem(0, 1, new QTableWidgetItem(QStringLiteral("Door")));
    // The test never calls GuardStoredText; the guard must come with the editor that this delegate
    // opens for column 1.
    grid.setItemDelegate(new CapacityDelegate({{1, 40}}, &grid));
    grid.show();
    grid.setCurrentCell(0, 1);
    grid.editItem(grid.item(0, 1));
    // The editor opened by editItem lives inside the viewport.
    QLineEdit* editor = grid.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->end(false);
    typeText(editor, QString::fromUtf8(" \xc3\xbc\xe4\xb8\xad"));
    // Return commits the edit and closes the editor, and the editor is deleted once deferred
    // deletes run.
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // ü is kept and 中 is dropped. The warning still arrives after the editor is gone, naming the
    // column header because no field name was passed.
    EXPECT_EQ(grid.item(0, 1)->text(), QString::fromUtf8("Door \xc3\xbc"));
    ASSERT_EQ(prompts.messages(MessageKind::Warning).size(), 1u);
    EXPECT_TRUE(prompts.messages(MessageKind::Warning)[0].contains(QStringLiteral("Location Text")));
}

TEST(StoredTextGuard, AnInputBoxAsksAgainUntilTheAnswerCanBeStored)
{
    ScriptedPrompts prompts;
    // The first scripted answer holds Ł and is refused with a warning, so the box asks again. The
    // second answer is accepted and returned.
    prompts.inputs = {QString::fromUtf8("Pump \xc5\x81"), QString::fromUtf8("Pump \xc3\xa9")};
    const std::optional<QString> answer = InputStoredText(QStringLiteral("Name"), QStringLiteral("Name"), QString());
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, QString::fromUtf8("Pump \xc3\xa9"));
    ASSERT_EQ(prompts.messages(MessageKind::Warning).size(), 1u);
    EXPECT_TRUE(prompts.messages(MessageKind::Warning)[0].contains(QString::fromUtf8("\"\xc5\x81\"")));
    // An empty answer, such as a cancel, makes InputStoredText return nothing instead of asking
    // again.
    prompts.inputs = {std::nullopt};
    EXPECT_FALSE(InputStoredText(QStringLiteral("Name"), QStringLiteral("Name"), QString()));
}
