#ifdef CORVEX_TEST_KEYBOARD_ACCESS
#include "widgets/KeyboardAccess.h"
#endif

#include <QApplication>
#include <QString>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

QtMessageHandler g_previousHandler = nullptr;

// Warnings Qt prints for a fault of the program fail the test that caused them: a view asked
// to edit an item it cannot edit says "edit: editing failed" and otherwise goes unnoticed.
void failOnProgramFaults(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QStringLiteral("edit: ")))
        ADD_FAILURE() << "Qt warned: " << message.toStdString();
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

} // namespace

// Windows are driven offscreen: no display is needed and nothing is shown.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    g_previousHandler = qInstallMessageHandler(failOnProgramFaults);
    QApplication::setOrganizationName("Velmora");
    QApplication::setApplicationName("Quorin");
#ifdef CORVEX_TEST_KEYBOARD_ACCESS
    // As the program does: every window shown gets its control names and mnemonics.
    corvex::InstallKeyboardAccess(app);
#endif
    return RUN_ALL_TESTS();
}
