// The file search of Config File Manager as a user meets it: Look in, a folder chosen, and the
// window stays the user's while the tree is searched a folder at a time. Its status line says
// where the search is and how much it found, the files appear as they are found, and Cancel,
// Escape and the window's close stop it between two folders. The walk keeps out of the
// kernel's and devices' trees and enters no folder twice, however links lead back to it.

#include <gtest/gtest.h>

#include "app/project/QrSearch.h"
#include "support/TempDir.h"
#include "support/gui/ScriptedPrompts.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

namespace fs = std::filesystem;

// A tree of `folders` folders f00, f01, ... each holding one project, a loop from the last back
// to the top, and a link to the kernel's tree.
struct SearchTree {
    TempDir dir;
    std::string root = dir.folder();
    explicit SearchTree(int folders)
    {
        for (int i = 0; i < folders; ++i) {
            const std::string folder = root + "f" + (i < 10 ? "0" : "") + std::to_string(i);
            fs::create_directories(folder);
            WriteFileBytes(folder + "/Site" + std::to_string(i) + ".qsn", "x");
        }
        fs::create_directory_symlink(root, root + "f00/up");
        fs::create_directory_symlink("/proc", root + "kernel");
    }
};

QStringList rowNames(const TfrmSearch& search)
{
    QStringList names;
    for (int i = 0; i < search.ListView->topLevelItemCount(); ++i)
        names << search.ListView->topLevelItem(i)->text(0);
    return names;
}

QString spoken(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// Turns the window's event loop once: one step of the search at most.
void turnOnce()
{
    QCoreApplication::processEvents();
}

TEST(FileSearch, ShowsWhereItIsAndWhatItFoundAsItGoes)
{
    SearchTree tree(6);
    ScriptedPrompts prompts;
    TfrmSearch search;
    search.ZephraFiles = false;
    search.show();
    prompts.folders = {tree.root};
    QTest::mouseClick(search.cmdLook, Qt::LeftButton);
    // The click returns at once: the search runs from the event loop.
    ASSERT_TRUE(search.Searching());

    std::vector<int> rowsSeen;
    bool sawAFolder = false, foundWhileRunning = false;
    for (int step = 0; search.Searching() && step < 1000; ++step) {
        turnOnce();
        rowsSeen.push_back(search.ListView->topLevelItemCount());
        if (!search.Searching())
            break;
        const QString status = search.lblStatus->text();
        sawAFolder = sawAFolder || status.startsWith(QStringLiteral("Searching ") + QString::fromStdString(tree.root) + "f0");
        foundWhileRunning = foundWhileRunning || (search.ListView->topLevelItemCount() > 0 &&
                                                  status.endsWith(QStringLiteral("(%1 found)")
                                                                      .arg(search.ListView->topLevelItemCount())));
        EXPECT_EQ(spoken(search.lblStatus), status);
    }
    ASSERT_FALSE(search.Searching());
    EXPECT_TRUE(sawAFolder);
    EXPECT_TRUE(foundWhileRunning);
    EXPECT_TRUE(std::is_sorted(rowsSeen.begin(), rowsSeen.end()));
    // Each project once: the loop back to the top was not searched again, /proc not at all.
    EXPECT_EQ(rowNames(search), (QStringList{"Site0.qsn", "Site1.qsn", "Site2.qsn", "Site3.qsn", "Site4.qsn",
                                             "Site5.qsn"}));
    EXPECT_EQ(search.lblStatus->text(), QStringLiteral("6 files found in 7 folders"));
    EXPECT_EQ(spoken(search.lblStatus), search.lblStatus->text());
}

struct StopWay {
    const char* name;
    std::function<void(TfrmSearch&)> act;
    // The window stays open with what was found (Cancel, Escape) or closes (its close).
    bool staysOpen;
};

class FileSearchStop : public ::testing::TestWithParam<StopWay> {};

// Stopped after its first folders, the search lists nothing more, however long the event loop
// runs on; the status line says it stopped and what it found.
TEST_P(FileSearchStop, StopsBetweenTwoFolders)
{
    SearchTree tree(40);
    ScriptedPrompts prompts;
    TfrmSearch search;
    search.ZephraFiles = false;
    search.show();
    prompts.folders = {tree.root};
    QTest::mouseClick(search.cmdLook, Qt::LeftButton);
    for (int step = 0; step < 3; ++step)
        turnOnce();
    ASSERT_TRUE(search.Searching());
    const int rows = search.ListView->topLevelItemCount();
    GetParam().act(search);
    EXPECT_FALSE(search.Searching());
    for (int step = 0; step < 100; ++step)
        turnOnce();
    EXPECT_EQ(search.ListView->topLevelItemCount(), rows);
    EXPECT_LT(rows, 40);
    EXPECT_EQ(search.isVisible(), GetParam().staysOpen);
    if (GetParam().staysOpen) {
        EXPECT_TRUE(search.lblStatus->text().startsWith(QStringLiteral("Search stopped: "))) << search.lblStatus->text().toStdString();
        // With no search running, Cancel closes the window.
        QTest::mouseClick(search.cmdcancel, Qt::LeftButton);
        EXPECT_FALSE(search.isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, FileSearchStop,
    ::testing::Values(StopWay{"Cancel", [](TfrmSearch& s) { QTest::mouseClick(s.cmdcancel, Qt::LeftButton); }, true},
                      StopWay{"Escape", [](TfrmSearch& s) { QTest::keyClick(&s, Qt::Key_Escape); }, true},
                      StopWay{"Close", [](TfrmSearch& s) { s.close(); }, false}),
    [](const ::testing::TestParamInfo<StopWay>& info) { return std::string(info.param.name); });

// From the top of the file system the walk queues no folder of the kernel's and devices' trees.
TEST(FolderWalk, KeepsOutOfTheKernelsTrees)
{
    FolderWalk walk("/", "*.qsn");
    ASSERT_TRUE(walk.Step());
    EXPECT_EQ(walk.Folder(), "/");
    const std::vector<std::string> queued = walk.Queued();
    EXPECT_FALSE(queued.empty());
    for (const std::string& skipped : FolderWalk::SkippedFolders())
        EXPECT_EQ(std::find(queued.begin(), queued.end(), skipped + "/"), queued.end()) << skipped;

    // Reached through links, they are not entered either; nor a folder seen already.
    SearchTree tree(1);
    fs::create_directory_symlink("/sys", tree.root + "f00/sysfs");
    fs::create_directory_symlink("/dev", tree.root + "devices");
    fs::create_directory_symlink(tree.root + "f00", tree.root + "same");
    FolderWalk linked(tree.root, "*");
    while (linked.Step()) {
    }
    EXPECT_EQ(linked.FoldersListed(), 2); // the top and f00
}

} // namespace
