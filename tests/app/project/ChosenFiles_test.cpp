// Every file the program reads from the user's choice, chosen as the user chooses it: a named pipe,
// a link to one, a pseudo-file of /proc, a device or a folder is refused before anything opens it,
// with a message that names the file and says what it is, and nothing changes; a plain file is
// still read. Opened, a pipe blocks the program for good, and /dev/zero never ends.

#include <gtest/gtest.h>

#include "app/notes/NotesEdit.h"
#include "app/notes/NotesPage.h"
#include "app/shell/QrMain.h"
#include "app/shell/QrOptions.h"
#include "app/shell/QrSplash.h"
#include "comms/ConnectionCommands.h"
#include "comms/FlashImage.h"
#include "comms/QrFlash.h"
#include "editors/QrQConf.h"
#include "model/MessageKind.h"
#include "support/TempDir.h"
#include "support/TextConfiguration.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>

using namespace corvex;
using namespace corvex::testing;
namespace fs = std::filesystem;

namespace {

// What the user chose, made in the test's folder (or a file of the system), and a word the
// message must hold; an empty word: a plain file the reader takes.
struct ChosenKind {
    const char* name;
    std::function<std::string(const TempDir&, const std::string& plain)> make;
    const char* said;
};

// The tool button that carries an action, as the user clicks it.
QToolButton* buttonOf(QWidget& window, QAction* action)
{
    for (QToolButton* button : window.findChildren<QToolButton*>())
        if (button->defaultAction() == action)
            return button;
    return nullptr;
}

// One reader: it is given the chosen file the way its command gets it, and says whether it took
// the file in (the notes replaced, the loops changed, a project made or opened, a picture shown).
struct Reader {
    const char* name;
    const char* plainName; // the plain file this reader takes, written by plainBytes
    std::function<std::string()> plainBytes;
    std::function<bool(MainWindowBench&, const std::string& chosen)> read;
};

std::string bmpBytes()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    const std::string path = (fs::temp_directory_path() / "corvex-chosen-files.bmp").string();
    image.save(QString::fromStdString(path), "BMP");
    const std::string bytes = ReadFileBytes(path);
    fs::remove(path);
    return bytes;
}

const std::string LoopExport = "[CORVEX LOOP EXPORT]\n1\n[LOOP]\n2\n002.00\n6\nNew\n";

const Reader Readers[] = {
    {"notes import, by the notes' tool button", "notes.txt", [] { return std::string("Read from the file"); },
     [](MainWindowBench& bench, const std::string& chosen) {
         TfrmMain& window = bench.openShown("Site.qsn");
         bench.prompts.clear();
         window.pgcMain->setCurrentWidget(window.Notes().tabNotes);
         QToolBar* bar = window.Notes().tlbnotes;
         QAction* import = bar->findChild<QAction*>(QStringLiteral("cmdimporttxt"));
         QWidget* button = import ? bar->widgetForAction(import) : nullptr;
         EXPECT_NE(button, nullptr);
         if (!button)
             return false;
         bench.prompts.files = {chosen};
         QTest::mouseClick(button, Qt::LeftButton);
         return window.Notes().txtnotes->toPlainText() == QStringLiteral("Read from the file");
     }},
    {"Quick Config's Import Panel, by its tool button", "loops.cxl", [] { return LoopExport; },
     [](MainWindowBench& bench, const std::string& chosen) {
         TfrmQConf window;
         window.ClearGrids();
         window.SetPanel("Main Panel", 1, ProjectKind{});
         window.AddLoopDevice(0, 2, 0, 2, "Heat", "Sensor", "Room 2", 101);
         window.show();
         QToolButton* button = buttonOf(window, window.cmdImp);
         EXPECT_NE(button, nullptr);
         if (!button)
             return false;
         bench.prompts.files = {chosen};
         QTest::mouseClick(button, Qt::LeftButton);
         const bool changed = window.GetRowLocationText(0, 101) != "Room 2";
         EXPECT_EQ(changed, window.IsModified());
         return changed;
     }},
    {"text configuration import", "panel.vkq", [] { return SinglePanelTextConfiguration(); },
     [](MainWindowBench& bench, const std::string& chosen) { return bench.window().ImportTextConfig(chosen); }},
    {"File > Open", "Site.qsn", {},
     [](MainWindowBench& bench, const std::string& chosen) {
         TfrmMain& window = bench.window();
         window.show();
         bench.prompts.files = {chosen};
         window.mnuOpenClick();
         return window.Project().IsOpen();
     }},
    {"flash image, by Open BIN", "panel.bin",
     [] { return std::string(static_cast<std::size_t>(FlashSmallImageBytes), '\xFF'); },
     [](MainWindowBench& bench, const std::string& chosen) {
         TfrmFlash window;
         window.show();
         bench.prompts.files = {chosen};
         QTest::mouseClick(window.cmdopen, Qt::LeftButton);
         return !window.txtBin->text().isEmpty();
     }},
    {"splash picture, by Options' Preview", "splash.bmp", bmpBytes,
     [](MainWindowBench&, const std::string& chosen) {
         TfrmOptions options;
         bool shown = false;
         ModalScript script;
         script.then<TfrmSplash>([&](TfrmSplash& splash) {
             shown = true;
             splash.dxfSplash1Click();
         });
         options.txtSplashPath->setText(QFile::decodeName(QByteArray::fromStdString(chosen)));
         options.cmdPreview->click();
         return shown;
     }},
    {"splash picture, as the program starts", "splash.bmp", bmpBytes,
     [](MainWindowBench&, const std::string& chosen) {
         QImage image;
         std::string error;
         return LoadSplashImage(chosen, false, image, error);
     }},
};

class ChosenFiles : public ::testing::TestWithParam<ChosenKind> {};

TEST_P(ChosenFiles, EveryReaderRefusesWhatIsNoPlainFileAndSaysWhy)
{
    const ChosenKind& kind = GetParam();
    for (const Reader& reader : Readers) {
        SCOPED_TRACE(reader.name);
        MainWindowBench bench;
        std::string plain = bench.dir.file(reader.plainName);
        if (reader.plainBytes)
            WriteFileBytes(plain, reader.plainBytes());
        else
            plain = bench.makeProject(reader.plainName);
        const std::string chosen = kind.make(bench.dir, plain);
        bench.prompts.clear();
        const bool read = reader.read(bench, chosen);
        const std::vector<QString> errors = bench.prompts.messages(MessageKind::Error);
        if (*kind.said == '\0') {
            EXPECT_TRUE(read);
            EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
            continue;
        }
        EXPECT_FALSE(read);
        // The start's splash is told nothing: the program's own picture stands in for it.
        if (std::string(reader.name) == "splash picture, as the program starts")
            continue;
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].contains(QFile::decodeName(QByteArray::fromStdString(chosen)))) << errors[0].toStdString();
        EXPECT_TRUE(errors[0].contains(QString::fromLatin1(kind.said))) << errors[0].toStdString();
    }
}

// The file's name keeps the reader's extension, so that a reader that goes by it (File > Open
// takes a ".vkq" file as a text configuration) meets the kind, not another reader.
std::string namedLike(const TempDir& dir, const std::string& plain, const char* stem)
{
    return dir.file(std::string(stem) + fs::path(plain).extension().string());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ChosenFiles,
    ::testing::Values(
        ChosenKind{"NamedPipe",
                   [](const TempDir& dir, const std::string& plain) {
                       const std::string pipe = namedLike(dir, plain, "pipe");
                       EXPECT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
                       return pipe;
                   },
                   "named pipe"},
        ChosenKind{"LinkToANamedPipe",
                   [](const TempDir& dir, const std::string& plain) {
                       const std::string pipe = dir.file("pipe");
                       EXPECT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
                       const std::string link = namedLike(dir, plain, "link");
                       fs::create_symlink(pipe, link);
                       return link;
                   },
                   "named pipe"},
        ChosenKind{"ProcFile", [](const TempDir&, const std::string&) { return std::string("/proc/version"); },
                   "pseudo-files in /proc"},
        ChosenKind{"LinkIntoProc",
                   [](const TempDir& dir, const std::string& plain) {
                       const std::string link = namedLike(dir, plain, "proc");
                       fs::create_symlink("/proc/version", link);
                       return link;
                   },
                   "pseudo-files in /proc"},
        ChosenKind{"DevZero", [](const TempDir&, const std::string&) { return std::string("/dev/zero"); }, "a device"},
        ChosenKind{"Folder",
                   [](const TempDir& dir, const std::string& plain) {
                       const std::string folder = namedLike(dir, plain, "folder");
                       fs::create_directory(folder);
                       return folder;
                   },
                   "a folder"},
        ChosenKind{"PlainFile", [](const TempDir&, const std::string& plain) { return plain; }, ""}),
    [](const ::testing::TestParamInfo<ChosenKind>& info) { return std::string(info.param.name); });

} // namespace
