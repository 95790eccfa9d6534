#ifdef CORVEX_TEST_KEYBOARD_ACCESS
#include "widgets/KeyboardAccess.h"
#endif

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
#ifdef CORVEX_TEST_KEYBOARD_ACCESS
    // As the program does: every window shown gets its control names and mnemonics.
    corvex::InstallKeyboardAccess(app);
#endif
    return RUN_ALL_TESTS();
}
