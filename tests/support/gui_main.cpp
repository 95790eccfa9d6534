#include "widgets/KeyboardAccess.h"

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

// Windows are driven offscreen: no display is needed and nothing is shown.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Velmora");
    QApplication::setApplicationName("Quorin");
    // As the program does: every window shown gets its control names and mnemonics.
    corvex::InstallKeyboardAccess(app);
    return RUN_ALL_TESTS();
}
