/*
 * Checks that a freshly constructed main window shows the product title.
 */
#include <gtest/gtest.h>

#include "app/QrMain.h"

using namespace corvex;

TEST(TfrmMain, StartsWithTheProductTitle)
{
    TfrmMain window;
    EXPECT_EQ(window.windowTitle(), QString("Corvex"));
}
