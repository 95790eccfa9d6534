/*
 * Tests the main window's notes page. It covers how the notes file is loaded and saved (byte for
 * byte when unedited, as rich text when edited) and the read-only mode for a file over
 * MaxNotesBytes. It also covers editing shortcuts and pastes that stay inside the notes, the date
 * and time insertion, and importing and exporting with their error prompts. The remaining tests
 * cover dragging selected notes text onto navigator items, where ApplyDroppedText writes it by key
 * letter, the notes' drag-mode switching, and the notes tool bar and bottom bar. The fixture
 * remembers the project path so a test can close and reopen the same project. Dialog answers and
 * file names are queued in bench.prompts before the call that asks for them.
 */
#include <gtest/gtest.h>

#include "app/help/HelpPage.h"
#include "app/notes/NotesEdit.h"
#include "app/notes/NotesPage.h"
#include "app/shell/QrMain.h"
#include "model/LIOView.h"
#include "model/MessageKind.h"
#include "model/NodeView.h"
#include "model/QrGlob.h"
#include "model/SubDevView.h"
#include "model/VAction.h"
#include "model/VDevice.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "platform/RtfCodec.h"
#include "platform/StoredText.h"
#include "support/FileSizeLimit.h"
#include "support/NavigatorSite.h"
#include "support/SiteBuilder.h"
#include "support/gui/DropEvents.h"
#include "support/gui/EmptyClipboard.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QMimeData>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTreeWidget>

#include <filesystem>
#include <functional>
#include <utility>
#include <vector>
#include <fstream>

using namespace corvex;
using namespace corvex::testing;

namespace {

std::string readBytes(const std::string& path)
{
    // If the file cannot be opened, the stream reads nothing and an empty string comes back.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    // Binary mode keeps "\r\n" as written, and the byte comparisons against the file depend on
    // that; trunc drops any older content.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class MainNotesTest : public ::testing::Test {
protected:
    // The edition block is reset after every test so its state does not leak into the next one.
    void TearDown() override { ResetEditionBlock(); }
    TfrmMain& open(const MainWindowBench::SiteBuild& build = {})
    {
        // The path is kept so the same project can be reopened with OpenProject after
        // CloseProject.
        m_project = bench.projectPath("Site.qsn");
        return bench.openShown("Site.qsn", build);
    }
    void typeNotes(TfrmMain& window, const QString& text)
    {
        // Key clicks go to the focused widget, so the window must be active first; otherwise
        // focus, and the typed text, would not reach the notes.
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // The notes tab is made current before focusing, so the editor is on screen when it takes
        // the keys.
        window.pgcMain->setCurrentWidget(window.Notes().tabNotes);
        window.Notes().txtnotes->setFocus();
        QTest::keyClicks(window.Notes().txtnotes, text);
    }
    std::string m_project;
    MainWindowBench bench;
};

} // namespace

TEST_F(MainNotesTest, OpenAndSaveWithoutAnEditKeepTheNotesBytesAndAnEditIsSavedAsRichText)
{
    TfrmMain& window = open();
    // Notes as a desktop editor writes them, put into the project.
    const std::string notes = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
                              "\\pard\\qc\\cf1\\b\\f0\\fs24 Caf\\'e9 \\u8364? riser\\b0\\par\r\n}\r\n\x01";
    // The bytes go straight to NotesPath, and a forced save stores them with the project; they end
    // with an extra byte after the closing brace, which is part of what must survive unchanged.
    writeBytes(window.GetNetwork().NotesPath, notes);
    window.SetModified(true);
    window.actSaveExecute();
    window.CloseProject();

    window.OpenProject(m_project, false);
    EXPECT_EQ(window.Notes().txtnotes->toPlainText(), QStringLiteral("Caf\u00E9 \u20AC riser"));
    EXPECT_EQ(window.Notes().txtnotes->document()->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_FALSE(window.Project().IsModified()) << "loading notes is no edit";
    EXPECT_FALSE(window.Notes().NotesEdited());
    // Something else changes: the notes file keeps its bytes.
    window.SetModified(true);
    window.actSaveExecute();
    window.CloseProject();
    window.OpenProject(m_project, false);
    EXPECT_EQ(readBytes(window.GetNetwork().NotesPath), notes);

    // An edit marks the project modified and is written as rich text.
    typeNotes(window, QStringLiteral(" ok"));
    // Typing counts as an edit: it sets NotesEdited and marks the project modified, so the next
    // save rewrites the file as RTF.
    EXPECT_TRUE(window.Notes().NotesEdited());
    EXPECT_TRUE(window.Project().IsModified());
    window.actSaveExecute();
    window.CloseProject();
    window.OpenProject(m_project, false);
    const std::string saved = readBytes(window.GetNetwork().NotesPath);
    EXPECT_TRUE(LooksLikeRtf(saved));
    EXPECT_TRUE(window.Notes().txtnotes->toPlainText().endsWith(QStringLiteral(" ok")));
    EXPECT_TRUE(window.Notes().txtnotes->toPlainText().startsWith(QStringLiteral("Caf\u00E9 \u20AC riser")));
}

TEST_F(MainNotesTest, ANotesFileTooLargeToShowIsKeptAndCannotBeEdited)
{
    TfrmMain& window = open();
    // Larger than the notes page takes (sparse, so it costs no disk).
    const std::string head = "{\\rtf1 large notes}";
    // One byte over MaxNotesBytes is enough to be refused; resize_file pads with zero bytes after
    // the RTF head.
    const auto size = static_cast<std::uintmax_t>(MaxNotesBytes) + 1;
    writeBytes(window.GetNetwork().NotesPath, head);
    std::filesystem::resize_file(window.GetNetwork().NotesPath, size);
    window.SetModified(true);
    window.actSaveExecute();
    window.CloseProject();

    bench.prompts.clear();
    window.OpenProject(m_project, false);
    // Opening reports the size once as a warning and puts the notes into read-only mode.
    ASSERT_EQ(bench.prompts.messages(MessageKind::Warning).size(), 1u);
    EXPECT_TRUE(bench.prompts.last().startsWith(QStringLiteral("The project's notes file is too large")));
    EXPECT_TRUE(window.Notes().txtnotes->isReadOnly());
    // Typing, an import and a save change nothing of the file.
    typeNotes(window, QStringLiteral("typed"));
    // The large file is not shown at all, and typing into the read-only editor adds nothing.
    EXPECT_TRUE(window.Notes().txtnotes->toPlainText().isEmpty());
    window.mnuImportTextClick();
    window.SetModified(true);
    window.actSaveExecute();
    window.CloseProject();
    window.OpenProject(m_project, false);
    const std::string path = window.GetNetwork().NotesPath;
    // After typing, an import and a save, the file keeps its size and its head, so none of them
    // rewrote it.
    EXPECT_EQ(std::filesystem::file_size(path), size);
    std::ifstream in(path, std::ios::binary);
    std::string start(head.size(), '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    EXPECT_EQ(start, head);
    window.CloseProject();

    // A project whose notes can be shown is editable again.
    window.OpenProject(m_project, false);
    // Replacing the file with the short head and saving makes the notes small enough to load; the
    // next open leaves them editable.
    writeBytes(window.GetNetwork().NotesPath, head);
    window.SetModified(true);
    window.actSaveExecute();
    window.CloseProject();
    window.OpenProject(m_project, false);
    EXPECT_FALSE(window.Notes().txtnotes->isReadOnly());
}

TEST_F(MainNotesTest, EditingKeysActOnTheNotesNotOnTheWindowsCommands)
{
    TfrmMain& window = open();
    // The spies count any run of the window's own Delete, Print and Where-used commands while keys
    // go to the notes.
    QSignalSpy deleted(window.actDelete, &QAction::triggered);
    QSignalSpy printed(window.actPrint, &QAction::triggered);
    QSignalSpy whereUsed(window.actWhereUsed, &QAction::triggered);
    // Delete is enabled so that a Ctrl+X reaching the window's command would be counted.
    window.actDelete->setEnabled(true);
    typeNotes(window, QStringLiteral("Panel notes"));

    // Bold without a selection does nothing.
    QTest::keyClick(window.Notes().txtnotes, Qt::Key_B, Qt::ControlModifier);
    // Italic and underline from the menu, like Ctrl+B, must leave the format unchanged while
    // nothing is selected.
    window.Notes().mnutxtItalic->trigger();
    window.Notes().mnutxtUnderl->trigger();
    // A cursor moved to the end reads the format of the last typed character.
    QTextCursor all(window.Notes().txtnotes->document());
    all.movePosition(QTextCursor::End);
    EXPECT_NE(all.charFormat().fontWeight(), QFont::Bold);
    EXPECT_FALSE(all.charFormat().fontItalic());
    EXPECT_FALSE(all.charFormat().fontUnderline());
    // With a selection, Ctrl+B and Ctrl+U flip them.
    window.Notes().txtnotes->selectAll();
    QTest::keyClick(window.Notes().txtnotes, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(window.Notes().txtnotes, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(window.Notes().txtnotes->textCursor().charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(window.Notes().txtnotes->textCursor().charFormat().fontUnderline());
    // A second Ctrl+B on the same selection turns bold off again.
    QTest::keyClick(window.Notes().txtnotes, Qt::Key_B, Qt::ControlModifier);
    EXPECT_NE(window.Notes().txtnotes->textCursor().charFormat().fontWeight(), QFont::Bold);

    // Ctrl+W wraps, Ctrl+P prints the notes, Ctrl+X cuts: none of the window's commands run.
    const auto wrap = window.Notes().txtnotes->lineWrapMode();
    QTest::keyClick(window.Notes().txtnotes, Qt::Key_W, Qt::ControlModifier);
    EXPECT_NE(window.Notes().txtnotes->lineWrapMode(), wrap);
    {
        ModalScript script;
        // The print dialog is rejected at once; one recorded title shows that Ctrl+P opened
        // exactly one modal.
        script.then<QPrintDialog>([](QPrintDialog& dialog) { dialog.reject(); });
        QTest::keyClick(window.Notes().txtnotes, Qt::Key_P, Qt::ControlModifier);
        EXPECT_EQ(script.titles.size(), 1u);
    }
    QTest::keyClick(window.Notes().txtnotes, Qt::Key_X, Qt::ControlModifier);
    // The earlier selectAll still holds, so Ctrl+X cuts all of "Panel notes" onto the clipboard.
    EXPECT_TRUE(window.Notes().txtnotes->toPlainText().isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Panel notes"));
    EXPECT_EQ(deleted.count(), 0);
    EXPECT_EQ(printed.count(), 0);
    EXPECT_EQ(whereUsed.count(), 0);
    // Outside the notes Ctrl+X is Delete again.
    window.TreeView->setFocus();
    // With focus in the tree, the same Ctrl+X reaches the window's Delete, which the spy counts
    // once.
    QTest::keyClick(window.TreeView, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(deleted.count(), 1);
}

// Copied in a program since closed, the clipboard hands over nothing: Paste on the tool bar,
// Paste of the notes' menu and Ctrl+V in the notes leave the selected notes as they were, and
// the project unchanged.
TEST_F(MainNotesTest, APasteOfAClipboardThatHoldsNothingLeavesTheNotes)
{
    TfrmMain& window = open();
    typeNotes(window, QStringLiteral("Panel notes"));
    // The project is marked unmodified first, so any paste that changed the notes would show as a
    // modification.
    window.SetModified(false);
    QToolButton* toolBarPaste = nullptr;
    // The tool bar's Paste is found by its object name "cmdpaste", so the test clicks the button
    // itself rather than triggering the action.
    for (QAction* action : window.Notes().tlbnotes->actions())
        if (action->objectName() == QStringLiteral("cmdpaste"))
            toolBarPaste = qobject_cast<QToolButton*>(window.Notes().tlbnotes->widgetForAction(action));
    ASSERT_NE(toolBarPaste, nullptr);
    const std::vector<std::pair<const char*, std::function<void()>>> pastes = {
        {"the tool bar's Paste", [&] { QTest::mouseClick(toolBarPaste, Qt::LeftButton); }},
        {"the menu's Paste", [&] { window.Notes().mnutxtPaste->trigger(); }},
        {"Ctrl+V", [&] { QTest::keyClick(window.Notes().txtnotes, Qt::Key_V, Qt::ControlModifier); }},
    };
    // Every empty clipboard is tried with every paste route, and SCOPED_TRACE names the pair in
    // any failure.
    for (const EmptyClipboard& clipboard : EmptyClipboards()) {
        for (const auto& [name, paste] : pastes) {
            SCOPED_TRACE(std::string(name) + " of " + clipboard.Name);
            clipboard.Set();
            window.Notes().txtnotes->setFocus();
            // Each paste gets the whole text selected, so a paste that inserted even an empty
            // string would replace the selection.
            window.Notes().txtnotes->selectAll();
            paste();
            EXPECT_EQ(window.Notes().txtnotes->toPlainText(), QStringLiteral("Panel notes"));
            EXPECT_FALSE(window.Project().IsModified());
        }
    }
}

TEST_F(MainNotesTest, DateAndTimeStayOnTheClipboard)
{
    TfrmMain& window = open();
    typeNotes(window, QStringLiteral("Visit: "));
    // The inserted date and time also stays on the clipboard, and the test reads it from there,
    // since its value is not known in advance.
    window.Notes().mnuInsertDateandTime->trigger();
    const QString inserted = QGuiApplication::clipboard()->text();
    EXPECT_FALSE(inserted.isEmpty());
    // The space checks that date and time both appear, separated.
    EXPECT_TRUE(inserted.contains(QLatin1Char(' ')));
    EXPECT_EQ(window.Notes().txtnotes->toPlainText(), QStringLiteral("Visit: ") + inserted);
}

TEST_F(MainNotesTest, ImportAsksReplacesAndKeepsTheNotesWhenItCannot)
{
    TfrmMain& window = open();
    typeNotes(window, QStringLiteral("Keep me"));
    const std::string folder = bench.dir.path().string();
    const std::string ansi = folder + "/ansi.txt";
    writeBytes(ansi, "Caf\xe9\r\nsecond line");
    const std::string fake = folder + "/fake.rtf";
    writeBytes(fake, "not rich text");
    const std::string rich = folder + "/rich.rtf";
    writeBytes(rich, "{\\rtf1 {\\b Bold} plain\\par}");

    // No to the question: nothing else is asked and the notes stay.
    bench.prompts.answers = {PromptAnswer::No};
    window.Notes().mnuImportText->trigger();
    EXPECT_EQ(window.Notes().txtnotes->toPlainText(), QStringLiteral("Keep me"));
    EXPECT_EQ(bench.prompts.shown.size(), 1u);

    // A file that cannot be read, or an .rtf file that is not rich text: named in an error.
    for (const std::string& bad : {folder + "/missing.txt", fake}) {
        bench.prompts.clear();
        bench.prompts.answers = {PromptAnswer::Yes};
        bench.prompts.files = {bad};
        window.Notes().mnuImportText->trigger();
        EXPECT_EQ(window.Notes().txtnotes->toPlainText(), QStringLiteral("Keep me")) << bad;
        ASSERT_EQ(bench.prompts.messages(MessageKind::Error).size(), 1u) << bad;
        EXPECT_TRUE(bench.prompts.messages(MessageKind::Error)[0].contains(QString::fromStdString(bad)));
    }

    // A Windows-1252 text file, then a rich text file.
    bench.prompts.clear();
    bench.prompts.answers = {PromptAnswer::Yes};
    bench.prompts.files = {ansi};
    window.Notes().mnuImportText->trigger();
    EXPECT_EQ(window.Notes().txtnotes->toPlainText(), QStringLiteral("Caf\u00E9\nsecond line"));
    // Prompt 0 is the question and prompt 1 the file dialog, whose filter offers text and rich
    // text files.
    EXPECT_EQ(bench.prompts.shown.at(1).request.Filter, QStringLiteral("Text Files (*.txt)|*.txt|Rich Text Files (*.rtf)|*.rtf"));
    bench.prompts.answers = {PromptAnswer::Yes};
    bench.prompts.files = {rich};
    window.Notes().mnuImportText->trigger();
    EXPECT_EQ(window.Notes().txtnotes->toPlainText(), QStringLiteral("Bold plain"));
    // The first fragment of the first block is "Bold" from the {\b ...} group, so the import kept
    // character formatting.
    EXPECT_EQ(window.Notes().txtnotes->document()->begin().begin().fragment().charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(window.Notes().NotesEdited());

    // Into empty notes nothing is asked.
    window.Notes().txtnotes->clear();
    bench.prompts.clear();
    bench.prompts.files = {ansi};
    window.Notes().mnuImportText->trigger();
    ASSERT_EQ(bench.prompts.shown.size(), 1u);
    EXPECT_EQ(bench.prompts.shown[0].kind, ScriptedPrompts::Kind::OpenFile);
}

TEST_F(MainNotesTest, ExportWritesRichTextOrReportsTheFailure)
{
    TfrmMain& window = open();
    typeNotes(window, QStringLiteral("Zone 5"));
    window.Notes().txtnotes->insertPlainText(QStringLiteral(" \u20AC"));
    const std::string target = bench.dir.path().string() + "/out.rtf";
    bench.prompts.files = {target};
    window.Notes().mnuexport->trigger();
    // The written file is parsed back, and the € comes out as its UTF-8 bytes inside the single
    // run.
    const std::optional<RtfDocument> written = ParseRtf(readBytes(target));
    ASSERT_TRUE(written);
    ASSERT_EQ(written->Paragraphs.size(), 1u);
    EXPECT_EQ(written->Paragraphs[0].Runs.at(0).Text, "Zone 5 \xE2\x82\xAC");
    EXPECT_TRUE(bench.prompts.messages(MessageKind::Error).empty());

    bench.prompts.clear();
    // A path inside a folder that does not exist fails to open; the error gives the path and the
    // system's reason, and no file is created.
    const std::string impossible = bench.dir.path().string() + "/no-such-folder/out.rtf";
    bench.prompts.files = {impossible};
    window.Notes().mnuexport->trigger();
    ASSERT_EQ(bench.prompts.messages(MessageKind::Error).size(), 1u);
    EXPECT_EQ(bench.prompts.messages(MessageKind::Error)[0],
              QStringLiteral("Unable to write the file:\r%1\rNo such file or directory").arg(QString::fromStdString(impossible)));
    EXPECT_FALSE(std::filesystem::exists(impossible));

    // A disk that fills up part-way: the reason the system gave, and no file left behind.
    bench.prompts.clear();
    const std::string cut = bench.dir.path().string() + "/cut.rtf";
    bench.prompts.files = {cut};
    {
        // The limit lasts only for this block; writing the export past 8 bytes fails with "File
        // too large", and the partial file must not remain.
        FileSizeLimit limit(8);
        window.Notes().mnuexport->trigger();
    }
    ASSERT_EQ(bench.prompts.messages(MessageKind::Error).size(), 1u);
    EXPECT_EQ(bench.prompts.messages(MessageKind::Error)[0],
              QStringLiteral("Unable to write the file:\r%1\rFile too large").arg(QString::fromStdString(cut)));
    EXPECT_FALSE(std::filesystem::exists(cut));
}

TEST(NotesDrag, PayloadIsTheFirstFortyCharactersOnOneLine)
{
    // Each case gives a selection and the drag text expected from NotesDragText.
    const struct {
        QString selection;
        QString text;
    } cases[] = {
        {QString(40, QLatin1Char('a')), QString(40, QLatin1Char('a'))},
        {QString(40, QLatin1Char('a')) + QLatin1Char('b'), QString(40, QLatin1Char('a'))},
        {QStringLiteral("Riser") + QChar(QChar::ParagraphSeparator) + QStringLiteral("B\tC\r\nD"),
         QStringLiteral("Riser B C  D")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NotesDragText(c.selection), c.text) << c.selection.toStdString();
}

TEST_F(MainNotesTest, ASelectionLeavesWithTheDragKeyAndDropsWriteTheItemDroppedOn)
{
    TfrmMain& window = open([](TNetwork& network) {
        BuildSmallSite(network);
        // The site gets a second action, "Second", so the drops on "G0" and "G1" each have an
        // action to rename.
        SetCECountsFromLists(network);
        network.AddAction("Second");
    });
    TNetwork& network = window.GetNetwork();
    TNetNode& nodes = *network.Nodes;
    TSubDevice& subDevices = *nodes.Loops->Devices->SubDevices;

    // The selection carries the drag key in the program's own format.
    typeNotes(window, QStringLiteral("Plant room"));
    window.Notes().txtnotes->selectAll();
    window.Notes().txtnotes->copy();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // Copying puts the drag key, "|" followed by the selected text, on the clipboard in
    // TfrmMain::DragKeyMime, and also keeps it in DragKey.
    EXPECT_EQ(data->data(QString::fromLatin1(TfrmMain::DragKeyMime)), QByteArray("|Plant room"));
    EXPECT_EQ(window.DragKey, "|Plant room");

    // Dropped on a device in the navigator: its sub-address 0 gets the text.
    ASSERT_FALSE(nodes.LivePanels().empty());
    const int32_t panel = nodes.LivePanels().front();
    ASSERT_TRUE(nodes.Loops->FirstLoopOf(panel));
    const int32_t firstLoop = *nodes.Loops->FirstLoopOf(panel);
    ASSERT_FALSE(nodes.Loops->Devices->LoopDevices(firstLoop).empty());
    const int32_t device = nodes.Loops->Devices->LoopDevices(firstLoop).front();
    const std::string deviceKey = "D" + std::to_string(device);
    // The loop is selected first and events are processed so the device's item exists in the tree
    // before it is looked up.
    window.TreeView->setCurrentItem(window.TreeItemOfKey("C" + std::to_string(firstLoop)));
    QApplication::processEvents();
    QTreeWidgetItem* target = window.TreeItemOfKey(deviceKey);
    ASSERT_NE(target, nullptr);
    window.SetModified(false);
    auto drag = std::make_unique<QMimeData>();
    drag->setData(QString::fromLatin1(TfrmMain::DragKeyMime), QByteArray("|Plant room"));
    // Dropping the key on the device item writes the text after "|" to sub-address 0 of that
    // device and marks the project modified.
    EXPECT_TRUE(window.TreeViewDragDrop(drag.get(), target));
    const int32_t point = subDevices.IndexOf(device, 0);
    ASSERT_TRUE(subDevices.at(point));
    EXPECT_EQ(subDevices.at(point)->GetLocationText(), "Plant room");
    EXPECT_TRUE(window.Project().IsModified());

    // Per letter, straight through ApplyDroppedText.
    const std::string long50 = "|" + std::string(50, 'x');
    // A panel takes at most 40 characters: the 50 x's after "|" are cut to 40.
    window.ApplyDroppedText(long50, "B" + std::to_string(panel), "");
    ASSERT_TRUE(nodes.at(panel));
    EXPECT_EQ(nodes.at(panel)->GetLocationText(), std::string(40, 'x'));
    window.ApplyDroppedText("|Point", "E" + std::to_string(point), "");
    ASSERT_TRUE(subDevices.at(point));
    EXPECT_EQ(subDevices.at(point)->GetLocationText(), "Point");
    ASSERT_TRUE(nodes.Modules->Channels->at(0));
    window.ApplyDroppedText("|Sounders", "I0", "");
    ASSERT_TRUE(nodes.Modules->Channels->at(0));
    EXPECT_EQ(nodes.Modules->Channels->at(0)->GetChannelName(), "Sounders");
    window.ApplyDroppedText("|Relay 1", "p0", "");
    ASSERT_TRUE(nodes.LocalIO->at(0));
    EXPECT_EQ(nodes.LocalIO->at(0)->GetLioText(), "Relay 1");

    // A name another action carries gets "(1)"; its own name stays as it is.
    window.ApplyDroppedText("|Evacuate all", "G1", "");
    ASSERT_TRUE(network.Actions->IsLiveAt(1));
    EXPECT_EQ(network.Actions->NameAt(1), "Evacuate all(1)");
    window.ApplyDroppedText("|Evacuate all", "G0", "");
    ASSERT_TRUE(network.Actions->IsLiveAt(0));
    EXPECT_EQ(network.Actions->NameAt(0), "Evacuate all");

    // The site and a loop take nothing, yet the project counts as modified.
    std::string nodeFile;
    // The file whose name ends in "Node.vdb" is read before and after, to show that drops on the
    // site and on a loop write nothing.
    for (const auto& entry : std::filesystem::directory_iterator(network.Folder))
        if (entry.path().filename().string().ends_with("Node.vdb"))
            nodeFile = entry.path().string();
    ASSERT_FALSE(nodeFile.empty());
    const std::string before = readBytes(nodeFile);
    window.SetModified(false);
    window.ApplyDroppedText("|Nothing", "A0", "");
    window.ApplyDroppedText("|Nothing", "C" + std::to_string(firstLoop), "");
    EXPECT_TRUE(window.Project().IsModified());
    EXPECT_EQ(readBytes(nodeFile), before);
}

namespace {

// The viewport point of a character position of the notes.
QPoint notesPointAt(QTextEdit& notes, int position)
{
    QTextCursor at(notes.document());
    at.setPosition(position);
    // cursorRect is in viewport coordinates, so the centre is a point for events sent to the
    // viewport.
    return notes.cursorRect(at).center();
}

void selectNotes(QTextEdit& notes, int from, int to)
{
    QTextCursor selection(notes.document());
    selection.setPosition(from);
    // The anchor stays at from and the cursor ends at to, so the selection covers [from, to).
    selection.setPosition(to, QTextCursor::KeepAnchor);
    notes.setTextCursor(selection);
}

// A press on the notes and a move with the button held, far enough to start a drag.
void pressAndMove(QTextEdit& notes, const QPoint& at)
{
    QWidget* viewport = notes.viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
    // The move goes 20 pixels past startDragDistance, so the editor counts it as the start of a
    // drag.
    const QPoint to = at + QPoint(QApplication::startDragDistance() + 20, 0);
    // The event carries LeftButton as held, so the viewport sees a move with the button down.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(viewport->mapToGlobal(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
}

} // namespace

TEST_F(MainNotesTest, TheNotesSwitchTheirDragModeByPressReleaseAndSelection)
{
    TfrmMain& window = open();
    typeNotes(window, QStringLiteral("Riser cupboard east"));
    auto& notes = static_cast<TNotesEdit&>(*window.Notes().txtnotes);
    QWidget* viewport = notes.viewport();
    using Mode = TNotesEdit::DragMode;

    // Without a selection a press keeps the mode manual; with one it becomes automatic.
    notes.moveCursor(QTextCursor::End);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, notesPointAt(notes, 2));
    EXPECT_EQ(notes.dragMode(), Mode::Manual);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, notesPointAt(notes, 2));
    EXPECT_EQ(notes.dragMode(), Mode::Manual);

    selectNotes(notes, 0, 5);
    // Changing the selection alone keeps the mode manual; only a press on a selection makes it
    // automatic.
    EXPECT_EQ(notes.dragMode(), Mode::Manual); // a selection change
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, notesPointAt(notes, 2));
    EXPECT_EQ(notes.dragMode(), Mode::Automatic);
    // A release on the selection without a move clears it: manual again.
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, notesPointAt(notes, 2));
    EXPECT_FALSE(notes.textCursor().hasSelection());
    EXPECT_EQ(notes.dragMode(), Mode::Manual);

    // A release that leaves text selected keeps dragging automatic.
    window.txtnotesSelectionChange();
    selectNotes(notes, 0, 5);
    window.txtnotesMouseUp(Qt::LeftButton);
    EXPECT_EQ(notes.dragMode(), Mode::Automatic);

    // When the selection changes between the press and the move, the move drags nothing.
    window.DragKey.clear();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, notesPointAt(notes, 2));
    // A selection change between the press and the move cancels the drag the press had armed.
    window.txtnotesSelectionChange();
    const QPoint to = notesPointAt(notes, 2) + QPoint(QApplication::startDragDistance() + 20, 0);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(viewport->mapToGlobal(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_TRUE(window.DragKey.empty());

    // Any drag over the notes is taken: text is inserted, a bare drag key changes nothing,
    // and a drop makes dragging manual.
    notes.setDragMode(Mode::Automatic);
    const QString before = notes.toPlainText();
    QMimeData keyOnly;
    keyOnly.setData(QString::fromLatin1(TfrmMain::DragKeyMime), QByteArray("!DH7"));
    // A drop carrying only a drag key is accepted, yet it inserts nothing and sets the mode back
    // to manual.
    EXPECT_TRUE(DropAt(viewport, notesPointAt(notes, 0), &keyOnly));
    EXPECT_EQ(notes.toPlainText(), before);
    EXPECT_EQ(notes.dragMode(), Mode::Manual);
    QMimeData text;
    text.setText(QStringLiteral("West "));
    // Plain text dropped at position 0 is inserted ahead of the existing notes.
    EXPECT_TRUE(DropAt(viewport, notesPointAt(notes, 0), &text));
    EXPECT_EQ(notes.toPlainText(), QStringLiteral("West ") + before);
}

TEST_F(MainNotesTest, SelectedNotesTextDraggedOntoANavigatorDeviceBecomesItsLocationText)
{
    TfrmMain& window = open();
    TNetwork& network = window.GetNetwork();
    TNetNode& nodes = *network.Nodes;
    TSubDevice& subDevices = *nodes.Loops->Devices->SubDevices;
    ASSERT_FALSE(nodes.LivePanels().empty());
    const int32_t panel = nodes.LivePanels().front();
    ASSERT_TRUE(nodes.Loops->FirstLoopOf(panel));
    const int32_t loop = *nodes.Loops->FirstLoopOf(panel);
    ASSERT_FALSE(nodes.Loops->Devices->LoopDevices(loop).empty());
    const int32_t device = nodes.Loops->Devices->LoopDevices(loop).front();
    window.TreeView->setCurrentItem(window.TreeItemOfKey("C" + std::to_string(loop)));
    QApplication::processEvents();
    QTreeWidgetItem* target = window.TreeItemOfKey("D" + std::to_string(device));
    ASSERT_NE(target, nullptr);

    // Two lines of notes, selected from the second character of the first line on.
    typeNotes(window, QStringLiteral("xPlant room\r2nd floor, riser cupboard beside the lift"));
    auto& notes = static_cast<TNotesEdit&>(*window.Notes().txtnotes);
    // characterCount includes the document's final paragraph separator, so minus 1 selects up to
    // the last real character.
    selectNotes(notes, 1, notes.document()->characterCount() - 1);

    // The user presses on the selection and moves: the editor starts its drag.
    window.DragKey.clear();
    pressAndMove(notes, notesPointAt(notes, 4));
    // The selected text "Plant room", a space for the paragraph break, then the second line, cut
    // to 40 characters and led by "|".
    const std::string key = "|Plant room 2nd floor, riser cupboard bes";
    EXPECT_EQ(window.DragKey, key);

    // What the drag carries, dropped on the device in the navigator before the release.
    const std::unique_ptr<QMimeData> data(notes.DragData());
    ASSERT_EQ(data->data(QString::fromLatin1(TfrmMain::DragKeyMime)), QByteArray::fromStdString(key));
    window.SetModified(false);
    window.TreeView->scrollToItem(target);
    // The editor's own text drag offers to move; a move would cut the text out of the notes.
    const QPoint onTarget = window.TreeView->visualItemRect(target).center();
    // Offered only as a move, the drop is refused and the device's text is unchanged, so the notes
    // keep their text.
    EXPECT_FALSE(DropAt(window.TreeView->viewport(), onTarget, data.get(), Qt::MoveAction));
    ASSERT_TRUE(subDevices.point(device, 0));
    EXPECT_NE(subDevices.point(device, 0)->GetLocationText(), key.substr(1));
    Qt::DropAction taken = Qt::IgnoreAction;
    // Offered copy or move, the tree takes it as a copy and writes the text without its "|" to the
    // device's sub-address 0.
    EXPECT_TRUE(DropAt(window.TreeView->viewport(), onTarget, data.get(), Qt::CopyAction | Qt::MoveAction, &taken));
    EXPECT_EQ(taken, Qt::CopyAction);
    ASSERT_TRUE(subDevices.point(device, 0));
    EXPECT_EQ(subDevices.point(device, 0)->GetLocationText(), key.substr(1));
    EXPECT_TRUE(window.Project().IsModified());
    // The release after the drop leaves the notes whole: the copy removed nothing from them.
    QTest::mouseRelease(notes.viewport(), Qt::LeftButton, Qt::NoModifier, notesPointAt(notes, 4));
    EXPECT_EQ(notes.toPlainText(), QStringLiteral("xPlant room\n2nd floor, riser cupboard beside the lift"));
}

// A tool bar shown from the settings carries both menu marks, so one click of the pop-up
// item hides it.
TEST_F(MainNotesTest, AStoredNotesToolbarCarriesBothMarksAndOneClickHidesIt)
{
    // The setting is stored before the window opens, so the notes tool bar starts out shown.
    bench.setSetting("Settings/NotesBar", 1);
    TfrmMain& window = open();
    NotesPage& notes = window.Notes();
    ASSERT_FALSE(notes.tlbnotes->isHidden());
    EXPECT_TRUE(window.mnuShowNotesToolbar->isChecked());
    EXPECT_TRUE(notes.mnuShowtlbNotes->isChecked());
    // One trigger of the pop-up item hides the bar and unchecks the main menu item as well.
    notes.mnuShowtlbNotes->trigger();
    EXPECT_TRUE(notes.tlbnotes->isHidden());
    EXPECT_FALSE(window.mnuShowNotesToolbar->isChecked());
}

TEST_F(MainNotesTest, TheBottomBarFoldsOpensAndTitlesItsPages)
{
    TfrmMain& window = open();
    window.resize(900, 700);
    QApplication::processEvents();
    window.pgcMain->setCurrentWidget(window.Notes().tabNotes);
    EXPECT_TRUE(window.pnlmainaddbartop->text().startsWith(QStringLiteral("Drag and Drop Selected Location Text")));
    window.cmdAddBarClick();
    // Folding leaves only a 21-pixel title strip reading "Click to Show".
    EXPECT_EQ(window.addBarHeight(), 21);
    EXPECT_EQ(window.pnlmainaddbartop->text(), QStringLiteral("Click to Show"));
    // Folded, a page change keeps the folded title; a click on the title opens the bar.
    window.pgcMain->setCurrentWidget(window.Help().tabweb);
    EXPECT_EQ(window.pnlmainaddbartop->text(), QStringLiteral("Click to Show"));
    // A click on the title strip opens the bar to its normal AddBarHeight and shows the help
    // page's title.
    QTest::mouseClick(window.pnlmainaddbartop, Qt::LeftButton);
    EXPECT_EQ(window.addBarHeight(), TfrmMain::AddBarHeight);
    EXPECT_EQ(window.pnlmainaddbartop->text(), QStringLiteral("https://www.velmora.example/"));
    // Full size for help, and Close back to the Items page.
    window.cmdfullsizeClick();
    EXPECT_GT(window.addBarHeight(), TfrmMain::AddBarHeight);
    // Closing help returns to page 0 and brings a full-size bar back to AddBarHeight.
    window.Help().btnCloseHelp->trigger();
    EXPECT_EQ(window.pgcMain->currentIndex(), 0);
    EXPECT_EQ(window.addBarHeight(), TfrmMain::AddBarHeight);
    // The notes tool bar: the pop-up item and the main menu item stay in step.
    window.Notes().mnuShowtlbNotes->trigger();
    EXPECT_FALSE(window.Notes().tlbnotes->isHidden());
    EXPECT_TRUE(window.mnuShowNotesToolbar->isChecked());
    // The tool bar's own close button hides it and unchecks the pop-up menu item.
    window.Notes().cmdclosetlb->trigger();
    EXPECT_TRUE(window.Notes().tlbnotes->isHidden());
    EXPECT_FALSE(window.Notes().mnuShowtlbNotes->isChecked());
}
