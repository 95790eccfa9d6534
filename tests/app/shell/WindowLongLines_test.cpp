// A window's size never follows a text it shows: every window with a status, progress or message
// line is given a path of 300 characters, as a deep folder gives, on a 1366x768 screen. The
// window keeps the size it opened at, stays whole on the screen with every button of it, and
// opens again at that size.

#include <gtest/gtest.h>

#include "app/project/QrSearch.h"
#include "comms/QRTrans.h"
#include "support/TempDir.h"
#include "support/gui/ScriptedPrompts.h"
#include "widgets/QrLoad.h"
#include "widgets/QrProg.h"
#include "widgets/QrStrings.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

// A folder whose path is 300 characters long, made of folders of 60-odd characters each.
std::string longFolder(const TempDir& dir)
{
    std::string path = dir.folder();
    for (char name = 'a'; path.size() < 300; ++name)
        path += std::string(std::min<std::size_t>(60, 300 - path.size() - 1), name) + "/";
    std::filesystem::create_directories(path);
    return path;
}

// What is wrong with where the window stands: its frame or a shown button off the screen, or
// a size other than the one it opened at.
std::vector<std::string> placeFaults(QWidget& window, QSize opened)
{
    std::vector<std::string> faults;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    if (window.size() != opened)
        faults.push_back("it is " + std::to_string(window.width()) + "x" + std::to_string(window.height()) +
                         ", it opened " + std::to_string(opened.width()) + "x" + std::to_string(opened.height()));
    if (!screen.contains(window.frameGeometry()))
        faults.push_back("its frame leaves the screen");
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&window))
            continue;
        const QRect at(button->mapToGlobal(QPoint(0, 0)), button->size());
        if (!screen.contains(at) || !window.rect().contains(QRect(button->mapTo(&window, QPoint(0, 0)), button->size())))
            faults.push_back("\"" + button->text().toStdString() + "\" is off the screen or the window");
    }
    return faults;
}

struct LongLineCase {
    const char* Name;
    std::function<std::unique_ptr<QWidget>()> Make;
    // Gives the window the path as the program does; calls look after each step it shows.
    std::function<void(QWidget&, const QString& path, const std::function<void()>& look)> Give;
};

const std::vector<LongLineCase>& longLineTable()
{
    static const std::vector<LongLineCase> table = {
        {"Search for files",
         [] {
             auto search = std::make_unique<TfrmSearch>();
             search->ZephraFiles = false;
             return std::unique_ptr<QWidget>(std::move(search));
         },
         [](QWidget& w, const QString& path, const std::function<void()>& look) {
             // Look in: the deep folder chosen, the search shows where it is as it goes.
             auto& search = dynamic_cast<TfrmSearch&>(w);
             ScriptedPrompts prompts;
             prompts.folders = {path.toStdString()};
             QTest::mouseClick(search.cmdLook, Qt::LeftButton);
             EXPECT_TRUE(search.lblStatus->text().contains(path));
             look();
             for (int step = 0; search.Searching() && step < 100; ++step) {
                 QCoreApplication::processEvents();
                 look();
             }
         }},
        {"Progress",
         [] { return std::make_unique<TfrmProgress>(); },
         [](QWidget& w, const QString& path, const std::function<void()>& look) {
             dynamic_cast<TfrmProgress&>(w).SetMessage(QStringLiteral("Writing ") + path);
             look();
         }},
        {"Please wait",
         [] { return std::make_unique<TfrmLoad>(); },
         [](QWidget& w, const QString& path, const std::function<void()>& look) {
             dynamic_cast<TfrmLoad&>(w).ShowStep(QStringLiteral("Opening Configuration"), path);
             look();
         }},
        {"Transfer progress",
         [] { return std::make_unique<TfrmTrans>(); },
         [](QWidget& w, const QString& path, const std::function<void()>& look) {
             dynamic_cast<TfrmTrans&>(w).SetMessage(path);
             look();
         }},
        {"Information list",
         [] { return std::make_unique<TfrmStrings>(); },
         [](QWidget& w, const QString& path, const std::function<void()>& look) {
             auto& list = dynamic_cast<TfrmStrings&>(w);
             list.SetMessage(path);
             list.AddLine(path);
             look();
         }},
    };
    return table;
}

TEST(WindowLongLines, NoWindowGrowsWithTheTextOfItsLines)
{
    TempDir dir;
    const QString path = QString::fromStdString(longFolder(dir));
    ASSERT_GE(path.size(), 300);
    for (const LongLineCase& c : longLineTable()) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<QWidget> window = c.Make();
        window->show();
        QCoreApplication::processEvents();
        const QSize opened = window->size();
        std::vector<std::string> faults;
        c.Give(*window, path, [&] {
            QCoreApplication::processEvents();
            if (faults.empty())
                faults = placeFaults(*window, opened);
        });
        for (const std::string& fault : faults)
            ADD_FAILURE() << c.Name << ": " << fault;
        // Opened again, it comes back at the size it first had.
        window->hide();
        window->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(window->size(), opened);
    }
}

} // namespace
