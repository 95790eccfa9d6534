/*
 * Tests for the options dialog, the splash window, the About box, the what's-new window and one
 * information list. Some call the pure helpers directly: the splash rules, the file check, the
 * JPEG decoder and the meminfo parser. Others drive the dialogs through a MainWindowBench, whose
 * ModalScript hands each modal dialog to a scripted lambda while it is open; prompts record every
 * message instead of showing it. Settings are checked in memory through window.Settings(), and on
 * disk through SettingsStore or bench.setting after the window closes. The anonymous helpers build
 * fixture files: a one-colour JPEG, or a file of an exact byte size.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/navigator/Navigator.h"
#include "app/shell/QrAbout.h"
#include "app/shell/QrMain.h"
#include "app/shell/QrOptions.h"
#include "app/shell/QrSplash.h"
#include "app/shell/QrWhatNew.h"
#include "model/ProjectSettings.h"
#include "model/MessageKind.h"
#include "model/VNetwork.h"
#include "model/QrGlob.h"
#include "platform/JpegImage.h"
#include "platform/QtSerialPort.h"
#include "platform/SettingsStore.h"
#include "support/TempDir.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/ModalScript.h"
#include "support/gui/ScreenReader.h"
#include "widgets/QrStrings.h"

#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QStyle>
#include <QStyleOptionButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTreeWidget>
#include <QStatusBar>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>

#include <jpeglib.h>

using namespace corvex;
using namespace corvex::testing;

namespace {

namespace fs = std::filesystem;

// Turns a std::string path into a QString with Qt's file-name decoding, so that it compares equal
// to what the dialogs show in their path boxes.
QString optionsAndInfoQ(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// A JPEG of one colour, written with libjpeg's encoder.
bool writeJpeg(const std::string& path, int width, int height, QRgb colour)
{
    // Binary mode matters: the compressed stream is raw bytes.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager must be wired in before jpeg_create_compress, which already reports
    // through info.err.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    // Three components per pixel matches JCS_RGB and the three bytes written per x below. The
    // colour space has to be set before jpeg_set_defaults, which chooses its defaults from it.
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    // The picture is one flat colour, so one row is filled once and handed to libjpeg for every
    // scanline. Example: width 64 gives a 192-byte row, written 40 times for height 40.
    std::vector<uint8_t> row(static_cast<std::size_t>(width) * 3);
    for (int x = 0; x < width; ++x) {
        row[x * 3] = static_cast<uint8_t>(qRed(colour));
        row[x * 3 + 1] = static_cast<uint8_t>(qGreen(colour));
        row[x * 3 + 2] = static_cast<uint8_t>(qBlue(colour));
    }
    while (info.next_scanline < info.image_height) {
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Success depends on the close as well, so a buffered write that fails at flush is still
    // reported.
    return std::fclose(file) == 0;
}

// JPEG is lossy even at quality 95, so decoded channels are compared within plus or minus 3 rather
// than exactly.
bool near(int a, int b)
{
    return std::abs(a - b) <= 3;
}

// Only the size matters to the callers. The content is all 'x', so the file is never a valid
// picture.
void writeSized(const std::string& path, std::size_t bytes)
{
    WriteFileBytes(path, std::string(bytes, 'x'));
}

} // namespace

// ---- Rules of the options ------------------------------------------------------------------

TEST(TfrmOptions, SplashPicturesGoToTheirSettingByExtension)
{
    // Each case gives the custom flag and typed path passed to ApplySplashOptions, then the
    // expected flag and the two stored paths. SplashPath holds the bitmap and SplashPath2 holds
    // the JPEG.
    struct Case {
        bool custom;
        std::string path;
        bool expectCustom;
        std::string expectBitmap, expectJpeg;
    };
    const Case cases[] = {
        {true, "/pics/Logo.JPG", true, "", "/pics/Logo.JPG"}, // ".JPG" lower-cases to ".jpg"
        {true, "/pics/logo.jpg", true, "", "/pics/logo.jpg"},
        {true, "/pics/logo.bmp", true, "/pics/logo.bmp", ""},
        {true, "/pics/logo.jpeg", true, "/pics/logo.jpeg", ""}, // only ".jpg" is decoded as JPEG
        {false, "/pics/logo.jpg", false, "", "/pics/logo.jpg"},
        {false, "", false, "", ""},
        {true, "", false, "", ""}, // custom without a picture: off, and both paths forgotten
    };
    // Every case starts from the opposite flag and two stale paths, so each expectation proves
    // that the field was rewritten, not merely left alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + (c.custom ? " custom" : ""));
        ProgramSettings settings;
        settings.SplashShowCustom = !c.custom;
        settings.SplashPath = "/old/old.bmp";
        settings.SplashPath2 = "/old/old.jpg";
        ApplySplashOptions(c.custom, c.path, settings);
        EXPECT_EQ(settings.SplashShowCustom, c.expectCustom);
        EXPECT_EQ(settings.SplashPath, c.expectBitmap);
        EXPECT_EQ(settings.SplashPath2, c.expectJpeg);
    }
}

TEST(TfrmOptions, APreviewPictureMayTakeUpTo2000Kilobytes)
{
    TempDir dir;
    // Sizes are counted in 1024-byte blocks: 2048000 / 1024 = 2000 is allowed, while 2049024 /
    // 1024 = 2001 is over the limit.
    writeSized(dir.file("limit.bmp"), 2048000);  // 2000 blocks: allowed
    writeSized(dir.file("over.bmp"), 2049024);   // 2001 blocks
    // 2049023 / 1024 rounds down to 2000 whole blocks, so a file one byte short of 2001 blocks
    // still passes.
    writeSized(dir.file("almost.bmp"), 2049023); // still 2000 whole blocks
    EXPECT_EQ(CheckSplashFile(""), SplashFileCheck::Empty);
    EXPECT_EQ(CheckSplashFile(dir.file("missing.bmp")), SplashFileCheck::Missing);
    // A path that exists but is a folder is Refused, which is distinct from Missing.
    EXPECT_EQ(CheckSplashFile(dir.path().string()), SplashFileCheck::Refused);
    EXPECT_EQ(CheckSplashFile(dir.file("limit.bmp")), SplashFileCheck::Usable);
    EXPECT_EQ(CheckSplashFile(dir.file("almost.bmp")), SplashFileCheck::Usable);
    EXPECT_EQ(CheckSplashFile(dir.file("over.bmp")), SplashFileCheck::TooBig);
}

// ---- The dialog through the main window -------------------------------------------------------

// A port path typed in Options is kept when OK is pressed, not only when the main window
// closes: a program killed afterwards still has it at the next start. Cancel writes nothing.
TEST(TfrmOptions, OkWritesTheSettingsFileAtOnce)
{
    MainWindowBench bench;
    TfrmMain& window = bench.window();
    // Ctrl+A selects the whole edit text first, so the typed path replaces the box content instead
    // of being appended to it.
    const auto typePath = [](TfrmOptions& options, int com, const QString& path) {
        QComboBox* box = options.cmbComDevice[static_cast<std::size_t>(com)];
        box->setFocus();
        QTest::keyClick(box->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box->lineEdit(), path);
    };
    ModalScript script;
    script.then<TfrmOptions>([&](TfrmOptions& options) {
        typePath(options, 4, QStringLiteral("/dev/ttyUSB0"));
        // Index 4 is the fifth port, the one whose device box was just typed into. Choosing it
        // also makes it the CommPort that is checked below.
        QTest::mouseClick(options.rgpPorts->button(4), Qt::LeftButton);
        QTest::mouseClick(options.cmdOK, Qt::LeftButton);
    });
    window.mnuOptionsClick();
    // The in-memory settings come first. The next two checks read the INI file again through a
    // fresh SettingsStore while the window is still open, which proves the file was written on OK.
    ASSERT_EQ(window.Settings().ComDevice(4), "/dev/ttyUSB0");
    // The file as the next start reads it, the window still open.
    EXPECT_EQ(SettingsStore(bench.iniFile()).read().ComDevice(4), "/dev/ttyUSB0");
    EXPECT_EQ(SettingsStore(bench.iniFile()).read().CommPort, 4);
    // Saving on OK must raise no prompt.
    EXPECT_TRUE(bench.prompts.shown.empty());

    script.then<TfrmOptions>([&](TfrmOptions& options) {
        typePath(options, 4, QStringLiteral("/dev/ttyACM7"));
        QTest::mouseClick(options.cmdCancel, Qt::LeftButton);
    });
    // After Cancel, the file still holds the first path, so the typed /dev/ttyACM7 never reached
    // the disk.
    window.mnuOptionsClick();
    EXPECT_EQ(SettingsStore(bench.iniFile()).read().ComDevice(4), "/dev/ttyUSB0");
}

TEST(TfrmOptions, OkTakesTheChoicesBackAndCancelChangesNothing)
{
    MainWindowBench bench;
    TfrmMain& window = bench.window();
    // A full copy is taken, so Cancel can be checked against every field through operator==, not a
    // chosen few.
    const ProgramSettings before = window.Settings();

    // Cancel: nothing changes, nothing is said.
    ModalScript script;
    // Two controls are changed before Cancel, so an unchanged result shows that the edits were
    // thrown away and not merely absent.
    script.then<TfrmOptions>([](TfrmOptions& options) {
        options.trkMemory->setValue(2);
        options.chkAuto->setChecked(true);
        options.cmdCancel->click();
    });
    window.mnuOptionsClick();
    EXPECT_EQ(window.Settings(), before);
    EXPECT_TRUE(bench.prompts.shown.empty());

    // OK: a ".JPG" picture, auto-save every hour, COM 3, the memory slider moved.
    const std::string folder = bench.dir.folder();
    script.then<TfrmOptions>([&](TfrmOptions& options) {
        // The dialog's opening state: first page, slider at the stored size 1, interval disabled
        // until auto-save is ticked, and the splash group hidden until the custom box is ticked.
        EXPECT_EQ(options.pgcOptions->currentIndex(), 0);
        EXPECT_EQ(options.txtDefFolder->text(), optionsAndInfoQ(before.DefFolder));
        EXPECT_EQ(options.trkMemory->value(), 1);
        EXPECT_FALSE(options.cmbInterval->isEnabled());
        EXPECT_FALSE(options.chkUseCustom->isHidden());
        EXPECT_TRUE(options.grpSplash->isHidden());
        options.txtDefFolder->setText(optionsAndInfoQ(folder));
        options.rgpPorts->button(2)->click();
        // Each COM button shows its device; a typed path replaces it, an empty box keeps it.
        EXPECT_EQ(options.cmbComDevice[2]->currentText(), QStringLiteral("/dev/ttyS2"));
        EXPECT_EQ(options.rgpModem->button(5)->toolTip(), QStringLiteral("/dev/ttyS5"));
        // An empty box for COM 4 (index 3) is tested alongside a typed path for COM 3. The empty
        // box must fall back to its default device, /dev/ttyS3.
        options.cmbComDevice[2]->setCurrentText(QStringLiteral("/dev/pts/4"));
        options.cmbComDevice[3]->setCurrentText(QString());
        options.chkUseCustom->setChecked(true);
        EXPECT_FALSE(options.grpSplash->isHidden());
        options.txtSplashPath->setText(QStringLiteral("/pictures/Site.JPG"));
        options.chkAuto->setChecked(true);
        EXPECT_TRUE(options.cmbInterval->isEnabled());
        // Interval index 4 is the hourly choice, which shows later as a 3,600,000 ms timer.
        options.cmbInterval->setCurrentIndex(4);
        options.trkMemory->setValue(2);
        options.cmdOK->click();
    });
    window.mnuOptionsClick();
    const ProgramSettings& after = window.Settings();
    // The .JPG extension sends the path to SplashPath2 and clears the bitmap path, following
    // ApplySplashOptions.
    EXPECT_EQ(after.SplashPath2, "/pictures/Site.JPG");
    EXPECT_EQ(after.SplashPath, "");
    EXPECT_TRUE(after.SplashShowCustom);
    EXPECT_EQ(after.CommPort, 2);
    EXPECT_EQ(after.ComDevice(2), "/dev/pts/4");
    EXPECT_EQ(after.ComDevice(3), "/dev/ttyS3");
    EXPECT_EQ(after.DefFolder, folder);
    EXPECT_EQ(after.MemSize, 2);
    // The project keeps the memory size it was handed until the next start.
    EXPECT_EQ(window.GetNetwork().Settings().MemorySize, 1);
    EXPECT_EQ(bench.prompts.messages(MessageKind::Information),
              std::vector<QString>{QStringLiteral("Memory Size has Changed - Please Restart Corvex")});
    // 3,600,000 ms is 60 × 60 × 1000, one hour, taken from interval index 4.
    EXPECT_EQ(window.tmrSave->interval(), 3600000);
    EXPECT_EQ(window.StatusText(2), QStringLiteral("Saved (Auto ON)"));

    // Opened again: the path box shows the JPEG, the slider the size chosen; OK again says
    // nothing more about memory. Custom with an empty box switches the custom splash off.
    bench.prompts.clear();
    script.then<TfrmOptions>([](TfrmOptions& options) {
        EXPECT_EQ(options.txtSplashPath->text(), QStringLiteral("/pictures/Site.JPG"));
        // The slider reopens at 2. OK is pressed without moving it, so no second restart notice is
        // expected.
        EXPECT_EQ(options.trkMemory->value(), 2);
        EXPECT_TRUE(options.cmbInterval->isEnabled());
        // Custom still ticked with an empty path is the last case of ApplySplashOptions: custom
        // goes off and the JPEG path is forgotten.
        options.txtSplashPath->clear();
        options.cmdOK->click();
    });
    window.mnuOptionsClick();
    EXPECT_TRUE(bench.prompts.shown.empty());
    EXPECT_FALSE(window.Settings().SplashShowCustom);
    EXPECT_EQ(window.Settings().SplashPath2, "");

    // Closing the window writes the remaining settings to the INI file, and the keys are read from
    // there.
    window.show();
    window.close();
    EXPECT_EQ(bench.setting("Settings/MemSize").toInt(), 2);
    EXPECT_EQ(bench.setting("Settings/AutoSaveInterval").toInt(), 4);
    EXPECT_EQ(bench.setting("Settings/CommPort").toInt(), 2);
    // Device keys are numbered from one: index 2, set to /dev/pts/4 above, is stored under
    // ComDevice3.
    EXPECT_EQ(bench.setting("Settings/ComDevice3").toString(), QStringLiteral("/dev/pts/4"));
}

// However Options closes (OK, Cancel, Escape), the focus is back on the control that opened
// it, so the arrows go on moving in the tree and a reader speaks where the user is.
TEST(TfrmOptions, TheFocusComesBackToTheTreeHoweverOptionsCloses)
{
    MainWindowBench bench;
    TfrmMain& window = bench.openShown("Site.qsn");
    // Activating the window is needed for QApplication::focusWidget to report its focus.
    QApplication::setActiveWindow(&window);
    // Each entry closes the dialog a different way. Escape is sent to whatever widget holds the
    // focus inside the dialog.
    const struct {
        const char* how;
        std::function<void(TfrmOptions&)> close;
    } closings[] = {
        {"OK", [](TfrmOptions& options) { QTest::mouseClick(options.cmdOK, Qt::LeftButton); }},
        {"Cancel", [](TfrmOptions& options) { QTest::mouseClick(options.cmdCancel, Qt::LeftButton); }},
        {"Escape", [](TfrmOptions& options) { QTest::keyClick(options.focusWidget(), Qt::Key_Escape); }},
    };
    for (const auto& c : closings) {
        // Every round puts the focus back on the tree first, so each closing is judged on its own.
        window.TreeView->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), window.TreeView) << c.how;
        ModalScript script;
        script.then<TfrmOptions>([&](TfrmOptions& options) {
            // The dialog is made active so that the focus check inside it sees its widget, and so
            // the Escape key goes to it.
            QApplication::setActiveWindow(&options);
            EXPECT_TRUE(options.isAncestorOf(QApplication::focusWidget())) << c.how;
            c.close(options);
            EXPECT_TRUE(options.isHidden()) << c.how;
        });
        // Triggering the menu action, not calling the slot, goes through the same path as a user
        // would.
        window.mnuOptions->trigger();
        // The main window is made active again before the focus is checked, since a window's focus
        // is reported only while it is active.
        QApplication::setActiveWindow(&window);
        EXPECT_EQ(window.focusWidget(), window.TreeView) << c.how;
        EXPECT_EQ(QApplication::focusWidget(), window.TreeView) << c.how;
        EXPECT_TRUE(bench.prompts.shown.empty()) << c.how;
    }
}

// Every COM box offers the devices the system lists and those the settings name, read again
// at each opening: a USB adapter plugged in after the program started can be chosen.
TEST(TfrmOptions, EveryComBoxOffersTheSystemsSerialDevicesAtEachOpening)
{
    // Whatever devices this machine lists, each must appear in every box. The test therefore
    // checks inclusion and never expects an exact list.
    const QStringList system = AvailableSerialDevices();
    TfrmOptions options;
    ProgramSettings settings;
    settings.ComDevices[6] = "/dev/ttyUSB0";
    // The second pass adds a device for index 7 after the first Fill, which shows that Fill
    // rebuilds every list rather than keeping the first one.
    for (const std::string added : {"", "/dev/ttyACM0"}) {
        SCOPED_TRACE(added);
        if (!added.empty())
            settings.ComDevices[7] = added;
        options.Fill(settings);
        for (int i = 0; i < TfrmOptions::PortCount; ++i) {
            QComboBox* box = options.cmbComDevice[static_cast<std::size_t>(i)];
            EXPECT_EQ(box->currentText(), QString::fromStdString(settings.ComDevice(i)));
            for (const std::string& configured : settings.ComDevices)
                EXPECT_GE(box->findText(QString::fromStdString(configured)), 0) << i << " " << configured;
            for (const QString& listed : system)
                EXPECT_GE(box->findText(listed), 0) << i << " " << listed.toStdString();
            QStringList rows;
            for (int row = 0; row < box->count(); ++row)
                rows << box->itemText(row);
            // removeDuplicates returns how many entries it dropped, so 0 means no device is listed
            // twice, even when the system also lists a configured device.
            EXPECT_EQ(rows.removeDuplicates(), 0) << "no device twice";
        }
    }
    // Chosen from the list of COM 1 with the keyboard, as a user would, and taken back on OK.
    options.show();
    QComboBox* first = options.cmbComDevice[0];
    first->setFocus();
    const int row = first->findText(QStringLiteral("/dev/ttyUSB0"));
    ASSERT_GE(row, 0);
    // Arrow keys walk the list one row at a time, up or down to the target row, as a keyboard user
    // would choose.
    while (first->currentIndex() < row)
        QTest::keyClick(first, Qt::Key_Down);
    while (first->currentIndex() > row)
        QTest::keyClick(first, Qt::Key_Up);
    EXPECT_EQ(first->currentText(), QStringLiteral("/dev/ttyUSB0"));
    // ApplyTo writes into a copy, so index 7's /dev/ttyACM0 from the second Fill must survive
    // untouched beside the new choice for index 0.
    ProgramSettings taken = settings;
    options.ApplyTo(taken);
    EXPECT_EQ(taken.ComDevice(0), "/dev/ttyUSB0");
    EXPECT_EQ(taken.ComDevice(7), "/dev/ttyACM0");
}

// The eight device boxes stand in one group: each is heard by its own port, not by the
// group's name, with its device as its value, in the box and in its edit box where the focus is.
TEST(TfrmOptions, EachDeviceBoxIsHeardByItsOwnPort)
{
    TfrmOptions options;
    ProgramSettings settings;
    settings.ComDevices[2] = "/dev/ttyUSB2";
    options.Fill(settings);
    options.show();
    // Pending show and layout events are processed before the accessibility interfaces are
    // queried.
    QApplication::processEvents();
    for (int i = 0; i < TfrmOptions::PortCount; ++i) {
        QComboBox* box = options.cmbComDevice[static_cast<std::size_t>(i)];
        // One-based port number, so index 0 is heard as COM 1.
        const QString name = QStringLiteral("Device used for COM %1").arg(i + 1);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(HeardName(*face), name);
        EXPECT_EQ(face->text(QAccessible::Value), box->currentText());
        // The embedded line edit, which holds the focus when typing, must be heard by the same
        // per-port name as its box.
        EXPECT_EQ(HeardName(box->lineEdit()), name);
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(options.cmbComDevice[2])->text(QAccessible::Value),
              QStringLiteral("/dev/ttyUSB2"));
    options.hide();
}

TEST(TfrmOptions, AMissingDefaultFolderKeepsTheDialogOpen)
{
    MainWindowBench bench;
    TfrmMain& window = bench.window();
    const ProgramSettings before = window.Settings();
    ModalScript script;
    script.then<TfrmOptions>([&](TfrmOptions& options) {
        options.txtDefFolder->setText(QStringLiteral("/no/such/folder"));
        options.cmdOK->click();
        // OK with a folder that does not exist leaves the dialog open with no accepted result. The
        // script therefore has to check it before the run returns.
        EXPECT_FALSE(options.isHidden());
        EXPECT_EQ(options.result(), int(QDialog::Rejected));
    });
    window.mnuOptionsClick();
    // The message uses \r as its line breaks around the folder name.
    EXPECT_EQ(bench.prompts.messages(MessageKind::Warning),
              std::vector<QString>{QStringLiteral(
                  "The default project folder - \r/no/such/folder\rDoes not exist. Please specify a valid folder")});
    EXPECT_EQ(window.Settings(), before);

    // "Find..." takes the folder chosen in the folder browser; cancelled, the box stays.
    TfrmOptions options;
    options.txtDefFolder->setText(QStringLiteral("/start"));
    // The folder browser answers are queued: the first is cancelled (nullopt), the second returns
    // the bench folder. Each click of Find takes one answer.
    bench.prompts.folders = {std::nullopt, bench.dir.folder()};
    options.cmdFindProject->click();
    EXPECT_EQ(options.txtDefFolder->text(), QStringLiteral("/start"));
    options.cmdFindProject->click();
    EXPECT_EQ(options.txtDefFolder->text(), optionsAndInfoQ(bench.dir.folder()));
    // The browser's own prompt is the last thing shown.
    EXPECT_EQ(bench.prompts.shown.back().text, QStringLiteral("Please specify a directory"));
}

TEST(TfrmOptions, PreviewShowsThePictureOrSaysWhyNot)
{
    MainWindowBench bench;
    const std::string jpeg = bench.dir.file("splash.jpg");
    ASSERT_TRUE(writeJpeg(jpeg, 64, 40, qRgb(10, 120, 220)));
    const std::string big = bench.dir.file("big.bmp");
    // 2049024 bytes is 2001 blocks of 1024, one block over the limit, so Preview must refuse it as
    // too big.
    writeSized(big, 2049024);
    const std::string broken = bench.dir.file("broken.bmp");
    // A BM start followed by junk: the file exists and is small, so only decoding can fail.
    WriteFileBytes(broken, "BM not really");

    TfrmOptions options;
    ModalScript script;
    QSize previewed;
    // The preview opens the splash window modally. The script records its size and closes it with
    // a click, the way a user would.
    script.then<TfrmSplash>([&](TfrmSplash& splash) {
        previewed = splash.size();
        EXPECT_TRUE(splash.lblVersion->isHidden());
        splash.dxfSplash1Click(); // a click closes it
    });
    options.txtSplashPath->setText(optionsAndInfoQ(jpeg));
    options.cmdPreview->click();
    // The splash window takes the picture's own size, 64 × 40.
    EXPECT_EQ(previewed, QSize(64, 40));
    EXPECT_EQ(options.txtSplashPath->text(), optionsAndInfoQ(jpeg));
    EXPECT_TRUE(bench.prompts.shown.empty());

    struct Case {
        std::string path;
        QString message;
    };
    const Case failures[] = {
        {bench.dir.file("gone.bmp"), QStringLiteral("Can not find file")},
        {big, optionsAndInfoQ(big) + QStringLiteral(" is too big for a valid .bmp file, it must be less than 2MB")},
        {broken, optionsAndInfoQ(broken) + QStringLiteral(" Error! ")},
    };
    // Each failure clears the path box as well as showing its error, so a bad path is never kept.
    for (const Case& c : failures) {
        bench.prompts.clear();
        options.txtSplashPath->setText(optionsAndInfoQ(c.path));
        options.cmdPreview->click();
        EXPECT_EQ(bench.prompts.messages(MessageKind::Error), std::vector<QString>{c.message});
        EXPECT_TRUE(options.txtSplashPath->text().isEmpty());
    }
    // No modal window opened that the script did not expect.
    EXPECT_EQ(script.unscripted, 0);
}

// ---- Splash ------------------------------------------------------------------------------------

TEST(TfrmSplash, AJpegDecodesThroughLibjpegToItsSizeAndColour)
{
    TempDir dir;
    const std::string path = dir.file("small.jpg");
    ASSERT_TRUE(writeJpeg(path, 7, 5, qRgb(200, 40, 10)));

    JpegPixels pixels;
    std::string error;
    ASSERT_TRUE(DecodeJpegFile(path, pixels, error)) << error;
    EXPECT_EQ(pixels.Width, 7);
    EXPECT_EQ(pixels.Height, 5);
    // Decoded RGB is packed three bytes per pixel: 7 × 5 × 3 = 105 bytes.
    ASSERT_EQ(pixels.Rgb.size(), 7u * 5u * 3u);
    EXPECT_TRUE(near(pixels.Rgb[0], 200) && near(pixels.Rgb[1], 40) && near(pixels.Rgb[2], 10));

    QImage image;
    ASSERT_TRUE(LoadSplashImage(path, true, image, error)) << error;
    EXPECT_EQ(image.size(), QSize(7, 5));
    // (6, 4) is the bottom-right pixel of a 7 × 5 image, so the whole area is filled, not only its
    // first pixel.
    const QRgb corner = image.pixel(6, 4);
    EXPECT_TRUE(near(qRed(corner), 200) && near(qGreen(corner), 40) && near(qBlue(corner), 10));

    // Damaged pictures are refused, and the image handed in stays as it was.
    const std::string bytes = ReadFileBytes(path);
    // Each damaged file cuts the stream at a different stage: halfway through the data, not a JPEG
    // at all, empty, or only the first 20 header bytes.
    const std::pair<std::string, std::string> damaged[] = {
        {"truncated.jpg", bytes.substr(0, bytes.size() / 2)},
        {"garbage.jpg", "this is not a picture at all"},
        {"empty.jpg", ""},
        {"header-only.jpg", bytes.substr(0, 20)},
    };
    for (const auto& [name, content] : damaged) {
        WriteFileBytes(dir.file(name), content);
        EXPECT_FALSE(DecodeJpegFile(dir.file(name), pixels, error)) << name;
        // On failure the decoder empties the pixels that were filled by the good decode above, and
        // it sets an error text.
        EXPECT_TRUE(pixels.empty()) << name;
        EXPECT_FALSE(error.empty()) << name;
        EXPECT_FALSE(LoadSplashImage(dir.file(name), true, image, error)) << name;
        // The QImage still holds the 7 × 5 picture from before, so a failed load leaves the
        // caller's image unchanged.
        EXPECT_EQ(image.size(), QSize(7, 5)) << name;
    }
    EXPECT_FALSE(DecodeJpegFile(dir.file("missing.jpg"), pixels, error));

    // Bitmaps come through Qt's readers.
    QImage bitmap(9, 4, QImage::Format_RGB32);
    bitmap.fill(qRgb(1, 2, 3));
    ASSERT_TRUE(bitmap.save(optionsAndInfoQ(dir.file("logo.bmp")), "BMP"));
    // false selects the non-JPEG path through Qt's image readers.
    ASSERT_TRUE(LoadSplashImage(dir.file("logo.bmp"), false, image, error));
    EXPECT_EQ(image.size(), QSize(9, 4));
    EXPECT_EQ(image.pixel(0, 0), qRgb(1, 2, 3));
}

TEST(TfrmSplash, StartUpShowsTheCustomPictureOrForgetsAMissingOne)
{
    MainWindowBench bench;
    const std::string jpeg = bench.dir.file("custom.jpg");
    ASSERT_TRUE(writeJpeg(jpeg, 50, 30, qRgb(0, 200, 0)));
    // The settings are stored before bench.window() builds the window, so it reads them at
    // start-up.
    bench.setSetting("Settings/SplashShow", 1);
    bench.setSetting("Settings/SplashShowCustom", 1);
    bench.setSetting("Settings/SplashPath", "");
    bench.setSetting("Settings/SplashPath2", optionsAndInfoQ(jpeg));
    {
        TfrmMain& window = bench.window();
        window.ShowSplash();
        ASSERT_NE(window.frmSplash, nullptr);
        EXPECT_FALSE(window.frmSplash->isHidden());
        EXPECT_EQ(window.frmSplash->Picture().size(), QSize(50, 30));
        EXPECT_EQ(window.frmSplash->size(), QSize(50, 30));
        // A custom picture hides the date label, and the window takes the picture's 50 × 30 size.
        EXPECT_TRUE(window.frmSplash->lblDate->isHidden());
        window.FreeSplash();
        // FreeSplash clears the pointer as well as closing the window.
        EXPECT_EQ(window.frmSplash, nullptr);
        EXPECT_TRUE(bench.prompts.shown.empty());
    }
    bench.destroyWindow();

    // The designed picture with the version, when nothing custom is chosen.
    bench.setSetting("Settings/SplashShowCustom", 0);
    {
        TfrmMain& window = bench.window();
        window.ShowSplash();
        // With no custom picture, the designed splash shows the version and date labels.
        EXPECT_EQ(window.frmSplash->lblVersion->text(), QStringLiteral("V 4.90"));
        EXPECT_EQ(window.frmSplash->lblDate->text(), QStringLiteral("19/03/2008"));
        EXPECT_FALSE(window.frmSplash->lblVersion->isHidden());
    }
    bench.destroyWindow();

    // A custom bitmap that is gone: the message names it and it is forgotten at close.
    const std::string gone = bench.dir.file("gone.bmp");
    bench.setSetting("Settings/SplashShowCustom", 1);
    bench.setSetting("Settings/SplashPath", optionsAndInfoQ(gone));
    bench.setSetting("Settings/SplashPath2", "");
    TfrmMain& window = bench.window();
    window.ShowSplash();
    ASSERT_EQ(bench.prompts.messages(MessageKind::Error).size(), 1u);
    EXPECT_EQ(bench.prompts.messages(MessageKind::Error).front(),
              optionsAndInfoQ(gone) + QStringLiteral(" - The file Could not be found. It may have been moved or renamed. Please "
                                       "specify a valid file name."));
    window.show();
    // The missing bitmap path is cleared when the window closes, so the next start does not report
    // it again.
    window.close();
    EXPECT_EQ(bench.setting("Settings/SplashPath").toString(), QString());
    bench.destroyWindow();

    // A custom picture that is a named pipe is there but no file: the message says what it is.
    const std::string pipe = bench.dir.file("splash.bmp");
    // A FIFO exists at the path but is not a regular file, so the error text names what it is.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    bench.setSetting("Settings/SplashPath", optionsAndInfoQ(pipe));
    bench.prompts.shown.clear();
    bench.window().ShowSplash();
    ASSERT_EQ(bench.prompts.messages(MessageKind::Error).size(), 1u);
    EXPECT_TRUE(bench.prompts.messages(MessageKind::Error).front().contains(QStringLiteral("It is a named pipe")))
        << bench.prompts.messages(MessageKind::Error).front().toStdString();
}

// ---- About and what's new -------------------------------------------------------------------

TEST(TfrmAboutBox, MemoryFiguresComeFromMeminfo)
{
    const std::string modern = "MemTotal:       16777216 kB\nMemFree:         1000000 kB\n"
                               "MemAvailable:    4194304 kB\nBuffers:          100 kB\n";
    const MemoryStatus status = ParseMemInfo(modern);
    ASSERT_TRUE(status.Known);
    // MemTotal is in kB, so 16777216 kB × 1024 gives the byte total.
    EXPECT_EQ(status.TotalBytes, int64_t{16777216} * 1024);
    // Load is the share not available: 4194304 / 16777216 = 25 % available, so 75 % in use.
    EXPECT_EQ(status.LoadPercent, 75);
    // Without MemAvailable: free, buffers and cached count as available.
    const MemoryStatus older = ParseMemInfo("MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 50 kB\nCached: 50 kB\n");
    ASSERT_TRUE(older.Known);
    EXPECT_EQ(older.LoadPercent, 80);
    // Refused inputs: empty, unparseable, a zero total, and a total with no free or available
    // figure.
    for (const std::string bad : {"", "garbage", "MemTotal: 0 kB\nMemAvailable: 0 kB\n", "MemTotal: 100 kB\n"})
        EXPECT_FALSE(ParseMemInfo(bad).Known) << bad;

    const QLocale previous;
    // The C locale fixes the thousands separator as a comma. The previous default is put back
    // afterwards so that other tests are unaffected.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(PhysicalMemoryText(int64_t{16384} * 1048576), QStringLiteral("16,384 MB"));
    // Bytes under a full megabyte are dropped: 512 MiB plus 5 bytes shows as 512 MB.
    EXPECT_EQ(PhysicalMemoryText(int64_t{512} * 1048576 + 5), QStringLiteral("512 MB"));
    QLocale::setDefault(previous);
    EXPECT_EQ(MemoryLoadText(37), QStringLiteral("37 %"));

    TfrmAboutBox about;
    about.show();
    // The figures are this machine's, named as such.
    QStringList captions;
    for (const QLabel* label : about.findChildren<QLabel*>())
        captions << label->text();
    for (const char* caption : {"Physical Memory :", "Memory In Use :", "Operating System :"})
        EXPECT_TRUE(captions.contains(QString::fromLatin1(caption))) << caption;
    // No caption may contain the word Windows, since the figures come from this system.
    EXPECT_TRUE(captions.filter(QStringLiteral("Windows")).isEmpty()) << captions.join('|').toStdString();
    EXPECT_EQ(about.lblVersion->text(), QStringLiteral("4.90"));
    EXPECT_EQ(about.lblDate->text(), QStringLiteral("19/03/2008"));
    EXPECT_TRUE(about.lblPhysMem->text().endsWith(QStringLiteral(" MB")));
    EXPECT_TRUE(about.lblMemLoad->text().endsWith(QStringLiteral(" %")));
    EXPECT_FALSE(about.lblOSVersion->text().isEmpty());
    QString opened;
    // The hook captures the address instead of opening it.
    about.OpenAddress = [&](const QString& address) { opened = address; };
    about.lblVelmoraClick();
    EXPECT_EQ(opened, MakerWebAddress());
}

// Every Tab stop of About is a control a reader names, and Tab moves between them: with OK the
// only stop, each Tab left the focus where it was and a reader said nothing.
TEST(TfrmAboutBox, EveryTabStopIsNamedAndTabMoves)
{
    TfrmAboutBox about;
    QString opened;
    about.OpenAddress = [&](const QString& address) { opened = address; };
    about.show();
    about.activateWindow();
    QApplication::processEvents();
    about.cmdOK->setFocus(Qt::TabFocusReason);
    QStringList heard;
    // Three Tabs from OK. Each must move the focus to a control that is focusable and has a
    // non-empty accessible name.
    for (int tab = 0; tab < 3; ++tab) {
        QWidget* before = QApplication::focusWidget();
        QTest::keyClick(before, Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        ASSERT_NE(now, nullptr);
        EXPECT_NE(now, before) << "Tab " << tab + 1 << " left the focus on " << before->metaObject()->className();
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(now);
        ASSERT_NE(face, nullptr);
        EXPECT_TRUE(face->state().focusable);
        EXPECT_FALSE(face->text(QAccessible::Name).trimmed().isEmpty()) << now->metaObject()->className();
        heard << face->text(QAccessible::Name);
    }
    EXPECT_TRUE(heard.contains(QStringLiteral("OK"))) << heard.join('|').toStdString();
    EXPECT_TRUE(heard.contains(QStringLiteral("Velmora Electronics Ltd web site"))) << heard.join('|').toStdString();
    // The maker's link, reached by Tab, opens by Space.
    about.lblVelmora->setFocus(Qt::TabFocusReason);
    // Space on the focused link runs the same open action as a click, and it must not close the
    // About box.
    QTest::keyClick(about.lblVelmora, Qt::Key_Space);
    EXPECT_EQ(opened, MakerWebAddress());
    EXPECT_TRUE(about.isVisible()) << "the link closed the window";
}

TEST(SmallWindows, HeadersShowTheirWholeTextAndCheckBoxesTheirBox)
{
    // The information list's header grows with a long message instead of cutting it.
    TfrmStrings list;
    list.SetMessage(QString::fromLatin1(CERepairListHeader));
    list.resize(429, 412);
    list.show();
    QApplication::processEvents();
    const QWidget* header = list.lblMsg->parentWidget();
    // Both the header container and the label must be at least as tall as the wrapped text needs
    // at the label's current width.
    EXPECT_GE(header->height(), list.lblMsg->heightForWidth(list.lblMsg->width()));
    EXPECT_GE(list.lblMsg->height(), list.lblMsg->heightForWidth(list.lblMsg->width()));
    list.hide();

    // The unticked box of the what's-new window is drawn: its picture differs from a ticked one
    // and is not one flat colour.
    TfrmWhatNew whatsNew;
    whatsNew.show();
    QApplication::processEvents();
    // The box is unticked before the grab, so its empty indicator is what gets drawn.
    whatsNew.chkDontShow->setChecked(false);
    const QImage unticked = whatsNew.chkDontShow->grab().toImage();
    QStyleOptionButton option;
    option.initFrom(whatsNew.chkDontShow);
    // The style's indicator rectangle limits the pixel scan to the box itself and leaves out the
    // label text.
    const QRect box = whatsNew.chkDontShow->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option,
                                                                    whatsNew.chkDontShow);
    std::set<QRgb> colours;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            colours.insert(unticked.pixel(x, y));
    // More than one colour in that rectangle means an outline or fill was drawn, not a blank area.
    EXPECT_GT(colours.size(), 1u);
    whatsNew.hide();
}

TEST(TfrmWhatNew, DontShowAgainIsWrittenAsTheInverseSetting)
{
    MainWindowBench bench;
    TfrmMain& window = bench.window();
    // WhatsNew starts true, so the unticked box is its inverse.
    EXPECT_TRUE(window.Settings().WhatsNew);
    ModalScript script;
    script.then<TfrmWhatNew>([](TfrmWhatNew& whatsNew) {
        EXPECT_EQ(whatsNew.lblTitle->text(), QStringLiteral("Corvex 4.90"));
        EXPECT_FALSE(whatsNew.chkDontShow->isChecked());
        EXPECT_TRUE(whatsNew.memWhatsNew->toPlainText().contains(QStringLiteral("Heat Detector")));
        whatsNew.chkDontShow->setChecked(true);
        whatsNew.cmdOK->click();
    });
    window.mnuWhatsNew->trigger();
    EXPECT_FALSE(window.Settings().WhatsNew);
    // Shown again, the box mirrors the setting.
    script.then<TfrmWhatNew>([](TfrmWhatNew& whatsNew) {
        EXPECT_TRUE(whatsNew.chkDontShow->isChecked());
        // Closed by reject, the setting stays false from the first round, and close writes it as
        // 0.
        whatsNew.reject();
    });
    window.mnuWhatsNew->trigger();
    window.show();
    window.close();
    EXPECT_EQ(bench.setting("Settings/WhatsNew").toInt(), 0);
}
