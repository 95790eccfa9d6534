#ifdef CORVEX_TEST_KEYBOARD_ACCESS
#include "widgets/KeyboardAccess.h"
#include "widgets/NumberBoxes.h"
#include "widgets/PasteGuard.h"
#endif

#include <QApplication>
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

QtMessageHandler g_previousHandler = nullptr;

// Warnings Qt prints for a fault of the program fail the test that caused them: a view asked
// to edit an item it cannot edit says "edit: editing failed" and otherwise goes unnoticed.
void failOnProgramFaults(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QStringLiteral("edit: ")))
        ADD_FAILURE() << "Qt warned: " << message.toStdString();
    // A dialog's run entered while it runs: a command started inside the wait of another.
    if (type == QtWarningMsg && message.contains(QStringLiteral("Recursive call detected")))
        ADD_FAILURE() << "Qt warned: " << message.toStdString();
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// The screen the windows are laid out for: the smallest the program is made for, 1366x768, not
// the offscreen platform's own 800x600, so that where a window opens is tested on the screen
// the users have. The platform reads it from a file of its own; it lives while the tests run.
class SmallScreen {
public:
    SmallScreen()
    {
        std::error_code error;
        m_file = std::filesystem::temp_directory_path(error) /
                 ("corvex-screen-" + std::to_string(::getpid()) + ".json");
        std::ofstream out(m_file);
        out << R"({"screens": [{"name": "Small", "x": 0, "y": 0, "width": 1366, "height": 768,)"
            << R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    }
    ~SmallScreen()
    {
        std::error_code error;
        std::filesystem::remove(m_file, error);
    }
    SmallScreen(const SmallScreen&) = delete;
    SmallScreen& operator=(const SmallScreen&) = delete;
    std::string platform() const { return "offscreen:configfile=" + m_file.string(); }

private:
    std::filesystem::path m_file;
};

} // namespace

// Windows are driven offscreen: no display is needed and nothing is shown.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const SmallScreen screen;
    const char* asked = std::getenv("QT_QPA_PLATFORM");
    if (!asked || std::string(asked) == "offscreen")
        setenv("QT_QPA_PLATFORM", screen.platform().c_str(), 1);
    QApplication app(argc, argv);
    g_previousHandler = qInstallMessageHandler(failOnProgramFaults);
    QApplication::setOrganizationName("Velmora");
    QApplication::setApplicationName("Quorin");
#ifdef CORVEX_TEST_KEYBOARD_ACCESS
    // As the program does: a paste of nothing leaves every control as it was (the platform's
    // tests, which have no windows, link no window toolkit).
    corvex::InstallPasteGuard(app);
    // As the program does: every window shown gets its control names and mnemonics.
    corvex::InstallKeyboardAccess(app);
    // As the program does: a number typed on a list of numbers chooses that number.
    corvex::InstallTypedNumberLists(app);
#endif
    return RUN_ALL_TESTS();
}
