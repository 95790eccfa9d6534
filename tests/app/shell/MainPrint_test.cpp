/*
 * Checks that the bench's main window holds a hidden print window, titled for the network config,
 * whose report file lies under the bench's work folder.
 */
#include <gtest/gtest.h>

#include "reports/QrPrint.h"
#include "support/gui/MainWindowFixture.h"

using namespace corvex;
using namespace corvex::testing;

TEST(TfrmMain, MakesTheReportWindowOnceWithItsReportInTheWorkingFolders)
{
    MainWindowBench bench;
    TfrmMain& window = bench.window();
    ASSERT_NE(window.frmPrint, nullptr);
    EXPECT_EQ(window.frmPrint->windowTitle(), QStringLiteral("Print Network Config"));
    EXPECT_TRUE(window.frmPrint->isHidden());
    // rfind from position 0 can only match at the start, so a result of 0 means the report path
    // begins with the work root.
    EXPECT_EQ(window.frmPrint->ReportFileName().rfind(bench.workRoot(), 0), 0u);
    EXPECT_NE(window.frmPrint->ReportFileName().find("/Print.htm"), std::string::npos);
}
