/*
 * Checks the helpers behind the recent-files list, the start dialog's lists, command-line parsing
 * and main-window texts, mostly without showing a window. The first test builds a project on a
 * ProjectBench and formats its summary. The third works against a SettingsStore in a temporary
 * folder with an injected existence check, so the test itself fixes which files count as present,
 * not the disk. The rest pass literal inputs to free functions and compare the strings or numbers
 * they return.
 */
#include <gtest/gtest.h>

#include "app/project/ProgramStart.h"
#include "app/project/RecentFiles.h"
#include "app/shell/QrMain.h"
#include "model/ProjectKind.h"
#include "platform/SettingsStore.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"
#include "support/gui/ProjectFixture.h"
#include "support/gui/ScriptedPrompts.h"
#include "widgets/PromptService.h"

#include <set>

using namespace corvex;
using namespace corvex::testing;

TEST(RecentFiles, SummaryTextHasItsLinesForEachProjectKind)
{
    ScriptedPrompts prompts;
    ProjectBench bench;
    // Each NewProject call replaces the open project, and the extension given decides which kind
    // the summary reports, as the .prm case below shows.
    ASSERT_TRUE(bench.project.NewProject(bench.projectPath("Site.qsn"), false));
    BuildSmallSite(bench.network);
    // The summary has one label per line, each ended by a lone carriage return rather than CR LF.
    // The last-opened text is passed in rather than read from a clock, so the expected string
    // never changes.
    EXPECT_EQ(RecentSummaryText(bench.network, "12/03/2008 10:11:12"),
              "Type              : Zarvon Network\r"
              "Site Name      : Site\r"
              "Nodes            : 4\r"
              "Actions          : 1\r"
              "Disablements : 1\r"
              "Test Modes    : 1\r"
              "Last Opened  : 12/03/2008 10:11:12\r");
    // The lite flag wins over the kind; a single-panel project has no last two lines.
    ASSERT_TRUE(bench.project.NewProject(bench.projectPath("Solo.prm"), false));
    // The same network object now reflects the single-panel project just created.
    const std::string single = RecentSummaryText(bench.network, "now");
    EXPECT_TRUE(single.starts_with("Type              : Primo\r"));
    EXPECT_EQ(single.find("Test Modes"), std::string::npos);
    EXPECT_EQ(single.find("Last Opened"), std::string::npos);
    // SinglePanel is also set here, so this line shows the lite flag outranks the single-panel
    // label.
    EXPECT_EQ(ProjectTypeText({.SinglePanel = true, .Lite = true}), "Zarvon Lite");
    EXPECT_EQ(ProjectTypeText({.SinglePanel = true}), "Primo");
    ASSERT_TRUE(bench.project.NewProject(bench.projectPath("Net.qsn"), false));
    EXPECT_EQ(ProjectTypeText({}), "Zarvon Network");
}

TEST(RecentFiles, ReopenCaptionsKeepAmpersandsAndListOnlyProjectKinds)
{
    // Each ampersand is doubled so a Qt menu shows it literally instead of taking it as an
    // accelerator marker. In the second case three ampersands become six: "a&&b&" gives
    // "a&&&&b&&".
    EXPECT_EQ(ReopenCaption("/p/R&D.qsn"), QStringLiteral("/p/R&&D.qsn"));
    EXPECT_EQ(ReopenCaption("a&&b&"), QStringLiteral("a&&&&b&&"));

    // The extension test ignores letter case, so ".QSN" counts. It needs a real extension:
    // "/p/qsn" has the letters but no dot, and ".vqr" is not a project kind.
    EXPECT_TRUE(IsReopenListed("/p/a.QSN"));
    EXPECT_TRUE(IsReopenListed("/p/a.prm"));
    EXPECT_TRUE(IsReopenListed("/p/a.qsv"));
    EXPECT_FALSE(IsReopenListed("/p/a.vqr"));
    EXPECT_FALSE(IsReopenListed("/p/qsn"));
    // Filtering keeps the input order and drops the unlisted path without leaving a gap.
    EXPECT_EQ(ReopenMenuPaths({"/a.qsn", "/b.qsv", "/c.prm", "/d.vqr"}),
              (std::vector<std::string>{"/a.qsn", "/b.qsv", "/c.prm"}));
    // The row key is a fixed leading byte followed by the index in decimal.
    EXPECT_EQ(RecentRowKey(3), std::string("\xA3") + "3");
}

TEST(RecentFiles, StartDialogListsEachFileOnceAndForgetsSummariesOfMissingFiles)
{
    TempDir dir;
    // The store points at an ini file inside the temporary folder.
    SettingsStore store(QString::fromStdString(dir.file("settings.ini")));
    const std::set<std::string> present = {"/p/a.qsn", "/p/b.qsv", "/p/c.qsn"};
    // Existence is answered from the set, so /p/gone.qsn counts as missing without touching the
    // disk.
    auto exists = [&](const std::string& path) { return present.count(path) > 0; };
    // Stored slots are 0 a, 1 gone, 2 b, 3 a again and 4 c. The duplicate and the missing file are
    // the two cases under test.
    store.writeRecentFiles({"/p/a.qsn", "/p/gone.qsn", "/p/b.qsv", "/p/a.qsn", "/p/c.qsn"});
    store.setRecentSummary("/p/a.qsn", "summary a");
    store.setRecentSummary("/p/gone.qsn", "summary gone");
    store.setRecentSummary("/p/b.qsv", "summary b");

    // Trace: gone is skipped as missing, and a takes the place of its slot-3 copy, giving b, a, c.
    // Only b and a have summaries, in that display order. c has none, so it appears in neither
    // summary list.
    const StartDialogLists lists = CollectStartDialogLists(store, exists);
    // "a" is listed once, at its later place; ".qsv" is offered here.
    EXPECT_EQ(lists.Files, (std::vector<std::string>{"/p/b.qsv", "/p/a.qsn", "/p/c.qsn"}));
    EXPECT_EQ(lists.SummaryFiles, (std::vector<std::string>{"/p/b.qsv", "/p/a.qsn"}));
    EXPECT_EQ(lists.Summaries, (std::vector<std::string>{"summary b", "summary a"}));
    // The later Recent value of the duplicate is gone; so is the missing file's summary.
    std::vector<int32_t> numbers;
    // Slot 3, the later duplicate, is removed from the store, while slot 1 stays: a missing file
    // keeps its recent entry and loses only its summary.
    for (const RecentFile& file : store.recentFiles())
        numbers.push_back(file.Slot);
    EXPECT_EQ(numbers, (std::vector<int32_t>{0, 1, 2, 4}));
    EXPECT_FALSE(store.hasRecentSummary("/p/gone.qsn"));
    EXPECT_TRUE(store.hasRecentSummary("/p/a.qsn"));
}

TEST(ProgramStart, CommandLineAndDialerName)
{
    const CommandLine none = ParseCommandLine(std::vector<std::string>{});
    EXPECT_FALSE(none.ProjectFile.has_value());
    // Arguments are positional: project file, then action, then a third value, all kept as text.
    const CommandLine line = ParseCommandLine(std::vector<std::string>{"/Sites/North Wing.QSN", "A", "3"});
    ASSERT_TRUE(line.ProjectFile.has_value());
    EXPECT_EQ(*line.ProjectFile, "/Sites/North Wing.QSN"); // paths keep their letter case
    EXPECT_EQ(line.Action, "A");
    EXPECT_EQ(line.Third, "3");

    struct Case {
        const char* program;
        bool dialer;
    };
    // Only the last path component counts, compared without case and with an .exe ending allowed.
    // "Dialer.EXE" matches, while "dialer2" and a folder named dialer do not.
    for (const Case& c : {Case{"/usr/bin/dialer", true}, Case{"/opt/x/Dialer.EXE", true}, Case{"dialer", true},
                          Case{"/usr/bin/corvex", false}, Case{"/usr/bin/dialer2", false},
                          Case{"/dialer/corvex", false}})
        EXPECT_EQ(IsDialerProgramName(c.program), c.dialer) << c.program;
}

TEST(MainWindowTexts, AutoSaveIntervalsStatusTextsAndShellError)
{
    // With auto-save off the result is 0 whatever the index. Indexes 0 to 4 pick 2, 5, 10, 30 or
    // 60 minutes, so index 1 gives 5 * 60000 = 300000 ms. Index 5 and -1 fall outside the range
    // and give 0.
    EXPECT_EQ(AutoSaveIntervalMs(false, 2), 0);
    const int minutes[] = {2, 5, 10, 30, 60};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(AutoSaveIntervalMs(true, i), minutes[i] * 60000);
    EXPECT_EQ(AutoSaveIntervalMs(true, 5), 0);
    EXPECT_EQ(AutoSaveIntervalMs(true, -1), 0);
    // The first flag is the modified state and the second is auto-save. The auto-save note appears
    // only in the saved state.
    EXPECT_EQ(ModifiedStatusText(true, true), QStringLiteral("Modified"));
    EXPECT_EQ(ModifiedStatusText(false, false), QStringLiteral("Saved"));
    EXPECT_EQ(ModifiedStatusText(false, true), QStringLiteral("Saved (Auto ON)"));
    EXPECT_EQ(ShellErrorText(QStringLiteral("Quorin.htm")),
              QStringLiteral("There was an error with the file\"Quorin.htm\".Make sure the path and filename are correct"));
    // Only the part before the first bar is kept, which is the form a Qt file dialog filter takes.
    EXPECT_EQ(QtFileFilter(QStringLiteral("Velmora Corvex Config (*.qsn)|*.qsn")),
              QStringLiteral("Velmora Corvex Config (*.qsn)"));
    // The default extension is added only when the name has none, so ".prm" is kept even though
    // the default is qsn.
    EXPECT_EQ(WithDefaultExtension(QStringLiteral("/p/site"), QStringLiteral("qsn")), QStringLiteral("/p/site.qsn"));
    EXPECT_EQ(WithDefaultExtension(QStringLiteral("/p/site.prm"), QStringLiteral("qsn")), QStringLiteral("/p/site.prm"));
    // Both a lone CR and a CR LF pair become a single LF.
    EXPECT_EQ(PromptText(QStringLiteral("a\rb\r\nc")), QStringLiteral("a\nb\nc"));
}
