// Texts outside ASCII through the main window: a character the stored texts hold (é, ü, €)
// is shown as typed everywhere and stored as its one byte; one they cannot hold (Ł, a CJK
// character) is refused where it is typed, with a message naming it and the field.

#include <gtest/gtest.h>

#include "app/editing/EditCommands.h"
#include "app/notes/NotesEdit.h"
#include "app/notes/NotesPage.h"
#include "app/shell/QrMain.h"
#include "causeeffect/QrCEAction.h"
#include "editors/QrEdit.h"
#include "editors/QrEditNet.h"
#include "editors/QrIOMod.h"
#include "editors/QrNode.h"
#include "model/CEFields.h"
#include "model/CERecordTable.h"
#include "model/MessageKind.h"
#include "model/NodeView.h"
#include "model/QrGlob.h"
#include "model/SubDevView.h"
#include "model/VAction.h"
#include "model/VDevice.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLoop.h"
#include "model/VModeCh.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "model/VTest.h"
#include "reports/LoopToolFile.h"
#include "reports/NetworkExport.h"
#include "reports/QrPrint.h"
#include "support/ListSite.h"
#include "support/SiteBuilder.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"

#include <QAccessible>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

#include <functional>
#include <string>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

// What the user types, what a box of stored text keeps of it, and the bytes stored.
const QString Typed = QString::fromUtf8("é ü € Ł中!");
// Kept is Typed without Ł and 中: of Typed's nine characters, seven remain, each in its place.
const QString Kept = QString::fromUtf8("é ü € !");
// The same seven characters as stored bytes, with é, ü and € each as one byte, so three one-byte
// characters and four ASCII ones.
const std::string StoredKept = "\xe9 \xfc \x80 !";

// Gives an empty string when the file cannot be opened, so a later find() fails its check instead
// of reading nothing. The path goes through decodeName so that a name with non-ASCII characters
// opens the file it names.
std::string fileBytes(const std::string& path)
{
    QFile file(QFile::decodeName(QByteArray::fromStdString(path)));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// Types text as a person does, one character a key; a character without a key of its own
// arrives as the key event's text, as a keyboard layout or an input method delivers it.
void typeText(QWidget* box, const QString& text)
{
    // A character outside the Basic Multilingual Plane takes two UTF-16 units; both go in one key
    // event, and the loop skips the second unit. Typed has no such pair, so it arrives as nine
    // events.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() ? 2 : 1;
        // Key_unknown with the character as the event's text stands for a key the layout has no
        // code for.
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
        i += length - 1;
    }
}

// Holds the bench and the built site for one test; open() fills project and site before the test
// uses them.
class MainStoredTextTest : public ::testing::Test {
public:
    ~MainStoredTextTest() override { ResetEditionBlock(); }

    TfrmMain& open()
    {
        // The path is kept so a test can open the same project again after closing it; site keeps
        // the indices of the built panels and sub-devices.
        project = bench.makeProject("Site.qsn", [this](TNetwork& network) {
            site = BuildSmallSite(network);
            // As the cause-and-effect edit tests keep it.
            LeaveRoomForEntries(network);
        });
        return bench.openProject(project);
    }

    // Clears the box and types Typed into it: the box keeps Kept, a screen reader hears Kept,
    // and once the key has returned one message names the refused character and the field.
    void typeRefused(QLineEdit* box, const QString& field)
    {
        // An ASSERT in a void helper leaves only this helper; the calling test goes on.
        ASSERT_NE(box, nullptr);
        // Selecting all and deleting empties the box first, so its text afterwards must equal Kept
        // exactly.
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        // Warnings already recorded are counted, so only the one from this typing is checked.
        const std::size_t before = bench.prompts.messages(MessageKind::Warning).size();
        typeText(box, Typed);
        EXPECT_EQ(box->text(), Kept);
        // The screen reader check runs only when Qt gives an accessible interface for the box.
        if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box)) {
            EXPECT_EQ(face->text(QAccessible::Value), Kept);
        }
        // The warning is posted rather than shown during the key event; it is still absent here
        // and appears once posted events are delivered.
        EXPECT_EQ(bench.prompts.messages(MessageKind::Warning).size(), before) << "no message inside the key";
        QCoreApplication::sendPostedEvents();
        const std::vector<QString> warnings = bench.prompts.messages(MessageKind::Warning);
        ASSERT_EQ(warnings.size(), before + 1);
        // Typed holds two refused characters; the check needs only Ł, quoted, in the message.
        EXPECT_TRUE(warnings.back().contains(QString::fromUtf8("\"Ł\""))) << warnings.back().toStdString();
        EXPECT_TRUE(warnings.back().contains(field)) << warnings.back().toStdString();
    }

    // Types into a grid cell as a person would: the cell's editor opens, the text is typed
    // key by key, and Enter ends the edit.
    void typeIntoCell(QTableWidget& grid, int row, int column, const QString& field)
    {
        grid.setCurrentCell(row, column);
        // editItem opens the cell's editor inside the viewport; the last line edit there that is
        // not hidden is taken as that editor.
        grid.editItem(grid.item(row, column));
        QLineEdit* editor = nullptr;
        for (QLineEdit* line : grid.viewport()->findChildren<QLineEdit*>())
            if (!line->isHidden())
                editor = line;
        // If no editor was found, typeRefused fails its null check and returns, and the Return
        // press below is skipped.
        typeRefused(editor, field);
        // Return ends the cell edit so the grid takes the text; posted events are then delivered
        // so any message from that lands too.
        if (editor)
            QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::sendPostedEvents();
    }

    MainWindowBench bench;
    std::string project;
    BuiltSite site;
};

// One box of stored text of each kind: how the user reaches it from the main window, the
// record's text it writes, and the places the main window shows that text.
struct TypedBox {
    // The field name the refusal message must contain; it also labels the trace for this box.
    QString field;
    std::function<void(MainStoredTextTest&, TfrmMain&)> type; // opens the editor, types, OK
    // The record's text as stored bytes, compared with StoredKept.
    std::function<std::string(TfrmMain&)> stored;
    // Texts taken from the tree, status bar or list, each of which must contain Kept.
    std::function<std::vector<QString>(TfrmMain&)> shown;
};

} // namespace

TEST_F(MainStoredTextTest, ANewProjectsNameOutsideAsciiIsShownAsTypedEverywhere)
{
    TfrmMain& window = bench.window();
    window.show();
    const QString name = QString::fromUtf8("Bay #2 & Co (ü) ~x");
    const std::string path = bench.projectPath("Bay #2 & Co (ü) ~x.qsn");
    window.NewProject(path, false);
    // NewProject must leave an open network with nodes, or the checks below would read nothing.
    ASSERT_TRUE(window.Network && window.Network->Nodes && window.Network->Nodes->IsOpen());
    // The stored name holds ü as a single byte while the rest stays ASCII.
    EXPECT_EQ(window.GetNetwork().SiteName, "Bay #2 & Co (\xfc) ~x");
    // Every character of this name can be stored, so no information message is given; compare the
    // next test.
    EXPECT_TRUE(bench.prompts.messages(MessageKind::Information).empty());

    // Checked once before saving and again after reopening: the tree item, the status bar text
    // (the name followed by a backslash) and the site dialog.
    auto shownEverywhere = [&] {
        ASSERT_NE(window.TreeItemOfKey("A0"), nullptr);
        EXPECT_EQ(window.TreeItemOfKey("A0")->text(0), name);
        SelectTreeKey(window, "A0");
        EXPECT_EQ(window.StatusText(1), name + QLatin1Char('\\'));
        ModalScript script;
        script.then<TfrmEditSite>([&](TfrmEditSite& dialog) {
            EXPECT_EQ(dialog.txtName->text(), name);
            dialog.cmdCancel->click();
        });
        window.mnuSiteDetails->trigger();
        EXPECT_EQ(script.titles.size(), 1u);
    };
    shownEverywhere();

    // The report's header, on the page and in the file (which says it is Windows-1252).
    const int32_t panel = AddPanel(window.GetNetwork(), "Main", "H", 1, 1);
    // A report is built for one node, so a panel is added first to give it one.
    window.frmPrint->PrepareNodeReport(window.GetNetwork(), panel);
    ASSERT_TRUE(window.frmPrint->BuildReport());
    EXPECT_TRUE(window.frmPrint->WebBrowser->toPlainText().contains(name));
    const std::string report = fileBytes(window.frmPrint->ReportFileName());
    // In the report file & is escaped as &amp; and ü is its one stored byte, matching the declared
    // windows-1252.
    EXPECT_NE(report.find("Bay #2 &amp; Co (\xfc) ~x"), std::string::npos);
    EXPECT_NE(report.find("charset=windows-1252"), std::string::npos);

    window.actSaveExecute();
    window.CloseProject();
    window.OpenProject(path, false);
    EXPECT_EQ(window.GetNetwork().SiteName, "Bay #2 & Co (\xfc) ~x");
    shownEverywhere();
}

TEST_F(MainStoredTextTest, ANewProjectsNameWithACharacterTheSiteCannotHoldSaysSo)
{
    TfrmMain& window = bench.window();
    window.NewProject(bench.projectPath("Łódź.qsn"), false);
    // The literal is split because a hex escape takes every hex digit after it, and d is one; each
    // refused character is stored as ?.
    EXPECT_EQ(window.GetNetwork().SiteName, "?\xf3" "d?");
    const std::vector<QString> told = bench.prompts.messages(MessageKind::Information);
    ASSERT_EQ(told.size(), 1u);
    // One message lists both refused characters together, Ł and ź, in the order they appear.
    EXPECT_TRUE(told.front().contains(QString::fromUtf8("\"Łź\""))) << told.front().toStdString();
    EXPECT_EQ(window.TreeItemOfKey("A0")->text(0), QString::fromUtf8("?ód?"));
    // The report's header names the file exactly, whatever its characters.
    const int32_t panel = AddPanel(window.GetNetwork(), "Main", "H", 1, 1);
    window.frmPrint->PrepareNodeReport(window.GetNetwork(), panel);
    ASSERT_TRUE(window.frmPrint->BuildReport());
    // Unlike the site name, the file path in the report keeps its original characters.
    EXPECT_TRUE(window.frmPrint->WebBrowser->toPlainText().contains(QString::fromUtf8("/Łódź.qsn")));
}

TEST_F(MainStoredTextTest, EachKindOfBoxKeepsWhatItCanHoldAndRefusesTheRestWhereTyped)
{
    TfrmMain& window = open();
    TNetwork& network = window.GetNetwork();
    TNetNode& nodes = *network.Nodes;
    TSubDevice& subDevices = *nodes.Loops->Devices->SubDevices;
    const int32_t panel = site.panels.front();
    const std::string panelKey = "B" + std::to_string(panel);
    const int32_t point = site.subDevices.front();
    // The sub-device's owning device gives the tree key D<device>; that item's parent is the loop
    // whose key the lists are read from.
    const int32_t device = subDevices.at(point)->GetDeviceIndex();
    const int32_t module = nodes.Modules->OfNode(panel).front();
    const int32_t channel = nodes.Modules->Channels->OfModule(module).front();
    // The tree is fully expanded before items are looked up, as treeText does before each of its
    // lookups.
    ExpandEveryItem(*window.TreeView);
    ASSERT_NE(window.TreeItemOfKey("D" + std::to_string(device)), nullptr);
    const std::string loopKey =
        window.TreeItemOfKey("D" + std::to_string(device))->parent()->data(0, TfrmMain::ItemKeyRole).toString().toStdString();

    // Gives an empty string when no item has the key, so the contains check fails instead of
    // crashing.
    auto treeText = [](TfrmMain& w, const std::string& key) {
        ExpandEveryItem(*w.TreeView);
        QTreeWidgetItem* item = w.TreeItemOfKey(key);
        return item ? item->text(0) : QString();
    };
    // Joins every cell of every list row with | so a single contains() finds the text in any
    // column.
    auto listTexts = [](TfrmMain& w, const std::string& key) {
        SelectTreeKey(w, key);
        QString all;
        for (int row = 0; row < w.ListView->topLevelItemCount(); ++row)
            for (int column = 0; column < w.ListView->columnCount(); ++column)
                all += w.ListView->topLevelItem(row)->text(column) + QLatin1Char('|');
        return all;
    };
    // Selects the panel in the tree and opens its editor; the box callback picks which line edit
    // of that editor is typed into.
    auto editPanel = [panelKey](MainStoredTextTest& t, TfrmMain& w, std::function<QLineEdit*(TfrmNode&)> box,
                                const QString& field) {
        ModalScript script;
        script.then<TfrmNode>([&](TfrmNode& node) {
            t.typeRefused(box(node), field);
            node.cmdOK->click();
        });
        SelectTreeKey(w, panelKey);
        w.EditTreeItem();
        EXPECT_EQ(script.titles.size(), 1u);
    };

    // Two entries share the field Location Text: one a loop sub-device's location, typed in the
    // device editor; the other an I/O module's first channel, typed in a grid cell.
    const TypedBox boxes[] = {
        {QStringLiteral("Site Name"),
         [](MainStoredTextTest& t, TfrmMain& w) {
             ModalScript script;
             script.then<TfrmEditSite>([&](TfrmEditSite& dialog) {
                 t.typeRefused(dialog.txtName, QStringLiteral("Site Name"));
                 dialog.cmdOK->click();
             });
             w.mnuSiteDetails->trigger();
             EXPECT_EQ(script.titles.size(), 1u);
         },
         [](TfrmMain& w) { return w.GetNetwork().SiteName; },
         [&](TfrmMain& w) {
             SelectTreeKey(w, "A0");
             return std::vector<QString>{treeText(w, "A0"), w.StatusText(1)};
         }},
        {QStringLiteral("Panel Name"),
         [&](MainStoredTextTest& t, TfrmMain& w) {
             editPanel(t, w, [](TfrmNode& n) { return n.txtPanelName; }, QStringLiteral("Panel Name"));
         },
         [panel](TfrmMain& w) { return w.GetNetwork().Nodes->at(panel)->GetName(); },
         [&](TfrmMain& w) { return std::vector<QString>{treeText(w, panelKey), listTexts(w, "A0")}; }},
        {QStringLiteral("Panel Text"),
         [&](MainStoredTextTest& t, TfrmMain& w) {
             editPanel(t, w, [](TfrmNode& n) { return n.cmbLocation->lineEdit(); }, QStringLiteral("Panel Text"));
         },
         [panel](TfrmMain& w) { return w.GetNetwork().Nodes->at(panel)->GetLocationText(); },
         [&](TfrmMain& w) { return std::vector<QString>{listTexts(w, "A0")}; }},
        {QStringLiteral("Location Text"),
         [point](MainStoredTextTest& t, TfrmMain& w) {
             ModalScript script;
             script.then<TfrmEdit>([&](TfrmEdit& f) {
                 t.typeRefused(f.cmbLocation->lineEdit(), QStringLiteral("Location Text"));
                 f.cmdOK->click();
             });
             w.Editing().EditItem("E" + std::to_string(point), "");
             EXPECT_EQ(script.titles.size(), 1u);
         },
         [point](TfrmMain& w) {
             return w.GetNetwork().Nodes->Loops->Devices->SubDevices->at(point)->GetLocationText();
         },
         [&](TfrmMain& w) { return std::vector<QString>{listTexts(w, loopKey)}; }},
        {QStringLiteral("Cause and Effect Name"),
         [](MainStoredTextTest& t, TfrmMain& w) {
             ModalScript script;
             script.then<TfrmCEActionWiz>([&](TfrmCEActionWiz& wizard) {
                 t.typeRefused(wizard.cmbLocation->lineEdit(), QStringLiteral("Cause and Effect Name"));
                 // If saving the action fails, the ASSERT leaves the lambda before accept, so the
                 // wizard is not closed as accepted.
                 ASSERT_TRUE(wizard.SaveAction());
                 wizard.accept();
             });
             // EditItem gets two keys here, G0 and J0, where the other boxes pass an empty second
             // key.
             w.Editing().EditItem("G0", "J0");
             EXPECT_EQ(script.titles.size(), 1u);
         },
         [](TfrmMain& w) { return w.GetNetwork().Actions->NameAt(0); },
         [&](TfrmMain& w) { return std::vector<QString>{treeText(w, "G0")}; }},
        {QStringLiteral("Location Text"),
         [module](MainStoredTextTest& t, TfrmMain& w) {
             ModalScript script;
             script.then<TfrmIOModule>([&](TfrmIOModule& dialog) {
                 // Row 0, column 1 of the module's grid is stored as the name of the module's
                 // first channel, which the stored check reads.
                 t.typeIntoCell(*dialog.stg18, 0, 1, QStringLiteral("Location Text"));
                 QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
             });
             w.Editing().EditItem("H" + std::to_string(module), "");
             EXPECT_EQ(script.titles.size(), 1u);
         },
         [channel](TfrmMain& w) { return w.GetNetwork().Nodes->Modules->Channels->at(channel)->GetChannelName(); },
         [&](TfrmMain& w) { return std::vector<QString>{listTexts(w, "H" + std::to_string(module))}; }},
    };

    // Boxes are typed in the order listed, each checked before the next is typed, and SCOPED_TRACE
    // labels any failure with the box's field.
    for (const TypedBox& box : boxes) {
        SCOPED_TRACE(box.field.toStdString());
        box.type(*this, window);
        EXPECT_EQ(box.stored(window), StoredKept);
        for (const QString& place : box.shown(window))
            EXPECT_TRUE(place.contains(Kept)) << place.toStdString();
    }
    // No dialog opened that a script did not answer; the refusal warnings are recorded by the
    // bench's prompts.
    EXPECT_EQ(bench.unscriptedModals, 0);

    // The report shows them as typed, and its file and the exports carry the stored bytes,
    // the code page the reading tools expect.
    window.frmPrint->PrepareNodeReport(network, panel);
    ASSERT_TRUE(window.frmPrint->BuildReport());
    const QString page = window.frmPrint->WebBrowser->toPlainText();
    EXPECT_GE(page.count(Kept), 4) << page.toStdString(); // site, panel name and text, location
    EXPECT_NE(fileBytes(window.frmPrint->ReportFileName()).find(StoredKept), std::string::npos);
    // Both export versions must carry the stored bytes.
    for (const bool version1 : {true, false}) {
        const std::string exported = BuildNetworkExport(network, version1, false).Bytes;
        EXPECT_NE(exported.find(StoredKept), std::string::npos) << version1;
        // 0xC3 is the first byte of the UTF-8 form of é and ü, so finding it would mean the export
        // wrote UTF-8.
        EXPECT_EQ(exported.find("\xc3"), std::string::npos) << "no UTF-8 in an export";
    }
    SystemExportClock clock;
    const std::string loopFile = BuildLoopToolFile(network, panel, LoopFileKind::ApolloCalculator, clock);
    // The loop tool file writes the site name as a quoted SiteName value in the stored bytes.
    EXPECT_NE(loopFile.find("SiteName=\"" + StoredKept + "\""), std::string::npos);

    // Saved and opened again, every text is what was typed.
    window.actSaveExecute();
    window.CloseProject();
    window.OpenProject(project, false);
    for (const TypedBox& box : boxes) {
        SCOPED_TRACE(box.field.toStdString());
        EXPECT_EQ(box.stored(window), StoredKept);
        for (const QString& place : box.shown(window))
            EXPECT_TRUE(place.contains(Kept)) << place.toStdString();
    }
}

TEST_F(MainStoredTextTest, NotesKeepAnyCharacterButNoneTheRecordsCannotHoldIsDroppedOnAnItem)
{
    TfrmMain& window = open();
    window.show();
    window.pgcMain->setCurrentWidget(window.Notes().tabNotes);
    window.Notes().txtnotes->setFocus();
    // The notes box is typed like the others, but it keeps all nine characters, Ł and 中 included,
    // and keeps them after saving and reopening.
    typeText(window.Notes().txtnotes, Typed);
    EXPECT_EQ(window.Notes().txtnotes->toPlainText(), Typed);
    window.actSaveExecute();
    window.CloseProject();
    window.OpenProject(project, false);
    EXPECT_EQ(window.Notes().txtnotes->toPlainText(), Typed);

    // Dragged onto a panel, text with a character the panel's text cannot hold is refused
    // with the message; text without one is stored.
    TNetNode& nodes = *window.GetNetwork().Nodes;
    const int32_t panel = site.panels.front();
    const std::string before = nodes.at(panel)->GetLocationText();
    // Earlier prompts are cleared so that exactly one warning from this drop can be required.
    bench.prompts.clear();
    // StartDrag wraps the text as a drag and ApplyDroppedText drops it on the panel's tree key
    // B<panel>; the panel's location text stays as it was.
    window.Notes().ApplyDroppedText(window.Notes().StartDrag(Typed), "B" + std::to_string(panel));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(nodes.at(panel)->GetLocationText(), before);
    ASSERT_EQ(bench.prompts.messages(MessageKind::Warning).size(), 1u);
    EXPECT_TRUE(bench.prompts.messages(MessageKind::Warning).front().contains(QString::fromUtf8("\"Ł\"")));

    bench.prompts.clear();
    // Text holding only characters the record can store is written as StoredKept, with no warning.
    window.Notes().ApplyDroppedText(window.Notes().StartDrag(Kept), "B" + std::to_string(panel));
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(bench.prompts.messages(MessageKind::Warning).empty());
    EXPECT_EQ(nodes.at(panel)->GetLocationText(), StoredKept);
}
