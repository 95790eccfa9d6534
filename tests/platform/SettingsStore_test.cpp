/*
 * Tests SettingsStore against INI files in a temporary folder. Program settings are read with
 * defaults and checked values, and are written in full with owner-only permissions. The
 * recent-file list, the recent summaries and the phone book are kept in their own groups. Many
 * checks open a second store on the same path, so the values must have reached the file, and a
 * separate QSettings reads the raw file to check the stored key names and forms. The fixture gives
 * each raw file a test writes a new name.
 */
#include <gtest/gtest.h>

#include "platform/SettingsStore.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <functional>
#include <set>

#include <sys/stat.h>

using namespace corvex;

namespace {

// Holds a temporary folder and a counter. iniPath builds the current file name from the counter,
// so the name changes only when writeIni runs.
class SettingsStoreTest : public ::testing::Test {
protected:
    // Until writeIni runs the counter is 0, so a test that only goes through the store uses one
    // path throughout.
    QString iniPath() const { return m_dir.filePath(QStringLiteral("Quorin%1.ini").arg(m_fileNumber)); }

    // Each raw file gets a new name: the settings cache of this process would not notice a
    // same-sized file written again within the same instant.
    void writeIni(const QByteArray& text)
    {
        // The counter is raised before the file is named, so the file written is the one iniPath
        // then returns to the test.
        ++m_fileNumber;
        QFile file(iniPath());
        // An ASSERT inside a void helper returns only from the helper, not from the test that
        // called it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    // The value names stored in a group, as the file holds them.
    QStringList keysOf(const QString& group)
    {
        // The file is read with its own QSettings, not through SettingsStore, so the key names are
        // the ones actually stored.
        QSettings raw(iniPath(), QSettings::IniFormat);
        raw.beginGroup(group);
        return raw.childKeys();
    }

    QTemporaryDir m_dir;
    int m_fileNumber = 0;
};

// Every field differs from its default, so a value that was not written or not read back shows up
// as a mismatch. The folder and splash paths hold commas, spaces, an ampersand, an equals sign and
// non-ASCII text, all of which the INI form must keep.
ProgramSettings changedSettings()
{
    ProgramSettings s;
    s.MemSize = 2;
    s.CommPort = 7;
    s.WindowState = 0;
    s.frmTop = 10;
    s.frmLeft = 20;
    s.frmWidth = 900;
    s.frmHeight = 700;
    s.ShowGridlines = false;
    s.ShowToolBar = false;
    s.ShowStatusBar = false;
    s.ShowNavigator = false;
    s.DefFolder = "/home/user/Sites, old/Zürich & Co";
    s.SplashPath = "/pictures/splash one.bmp";
    s.SplashShow = false;
    s.SplashShowCustom = true;
    s.SplashPath2 = "/pictures/splash=two.jpg";
    s.ModemPort = 9;
    s.FastCE = false;
    s.ShortDevName = false;
    s.AutoSave = true;
    s.AutoSaveInterval = 3;
    s.AutoConn = false;
    s.AutoCompl = false;
    s.NotesBar = true;
    s.TaskPaneVis = false;
    s.TaskSnap = true;
    s.BoldFonts = true;
    s.WhatsNew = false;
    s.AccessCodeLevel2 = "1111";
    s.AccessCodeLevel3 = "2222";
    // A code with a leading zero, which must stay text rather than become a number.
    s.AccessCodeSinglePanelLevel3 = "0333";
    // ComDevices is indexed from zero but stored one higher, as ComDevice1 and ComDevice8, which
    // is what the key list below expects.
    s.ComDevices[0] = "/dev/ttyUSB0";
    s.ComDevices[7] = "/dev/pts/7";
    return s;
}

} // namespace

// A file that does not exist yet gives the default settings, no recent files and an empty phone
// book.
TEST_F(SettingsStoreTest, FirstStartTakesEveryDefault)
{
    SettingsStore store(iniPath());
    const ProgramSettings s = store.read();
    EXPECT_EQ(s, ProgramSettings{});
    EXPECT_FALSE(s.maximised());
    EXPECT_TRUE(s.ShowToolBar && s.ShowStatusBar && s.ShowNavigator && s.ShowGridlines);
    EXPECT_TRUE(s.SplashShow);
    EXPECT_FALSE(s.SplashShowCustom);
    EXPECT_TRUE(s.TaskPaneVis);
    EXPECT_EQ(s.MemSize, 1);
    EXPECT_EQ(s.CommPort, 0);
    EXPECT_EQ(s.frmWidth, 796);
    EXPECT_EQ(s.frmHeight, 598);
    EXPECT_LT(s.frmTop, 0); // placed by the system
    EXPECT_EQ(s.AccessCodeLevel2, "4312");
    EXPECT_EQ(s.AccessCodeLevel3, "2314");
    EXPECT_EQ(s.AccessCodeSinglePanelLevel3, "6958");
    EXPECT_TRUE(store.recentFiles().empty());
    EXPECT_TRUE(store.readPhoneBook().empty());
}

// The first store is closed before the read, so the second store can only see what reached the
// file.
TEST_F(SettingsStoreTest, EveryValueRoundTripsAndIsWrittenEveryTime)
{
    const ProgramSettings changed = changedSettings();
    {
        SettingsStore store(iniPath());
        ASSERT_TRUE(store.write(changed));
    }
    SettingsStore again(iniPath());
    EXPECT_EQ(again.read(), changed);

    // Every key is expected in the file even where its value equals the default; DefProtocol is
    // set nowhere in changedSettings but must be present all the same.
    const QStringList keys = keysOf("Settings");
    for (const char* name :
         {"MemSize", "CommPort", "WindowState", "frmTop", "frmLeft", "frmWidth", "frmHeight", "ShowGridlines",
          "ShowToolBar", "ShowStatusBar", "ShowNavigator", "DefFolder", "SplashPath", "SplashShow",
          "SplashShowCustom", "SplashPath2", "DefProtocol", "ModemPort", "FastCE", "ShortDevName", "AutoSave",
          "AutoSaveInterval", "AutoConn", "AutoCompl", "NotesBar", "TaskPaneVis", "TaskSnap", "BoldFonts",
          "WhatsNew", "AccessCodeLevel2", "AccessCodeLevel3", "AccessCodeSinglePanelLevel3", "ComDevice1",
          "ComDevice8"})
        EXPECT_TRUE(keys.contains(QString::fromLatin1(name))) << name;
    // Booleans are stored as the integers 0 and 1; DefProtocol is always 0.
    QSettings raw(iniPath(), QSettings::IniFormat);
    EXPECT_EQ(raw.value("Settings/ShowToolBar").toString(), "0");
    EXPECT_EQ(raw.value("Settings/NotesBar").toString(), "1");
    EXPECT_EQ(raw.value("Settings/DefProtocol").toString(), "0");
}

// The file holds the panels' access codes: it is written for its owner only, whatever the
// umask, and an older file that others could read is tightened when the program starts.
TEST_F(SettingsStoreTest, TheFileIsReadableByItsOwnerOnly)
{
    // Only the permission bits are returned; a failed stat is reported, and the zero-initialised
    // mode then reads 0.
    const auto modeOf = [](const QString& path) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        return st.st_mode & 0777;
    };
    // With a umask of 022, new files would be readable by others, so an owner-only mode here can
    // only come from the store itself; the old mask is put back at the end.
    const mode_t savedMask = ::umask(022);
    ProgramSettings codes;
    codes.AccessCodeLevel2 = "9876";

    // A first start in a folder that does not exist yet.
    const QString fresh = m_dir.filePath(QStringLiteral("config/Velmora/Quorin.ini"));
    {
        // The store must create the missing folders before it writes, and the mode is checked both
        // while the store is open and after it closes.
        SettingsStore store(fresh);
        ASSERT_TRUE(store.write(codes));
        EXPECT_EQ(modeOf(fresh), 0600u);
    }
    EXPECT_EQ(modeOf(fresh), 0600u);
    // A new store reads the code back, which shows the file is complete once the first store is
    // gone.
    EXPECT_EQ(SettingsStore(fresh).read().AccessCodeLevel2, "9876");

    // A file an earlier version left readable by everyone keeps its values.
    writeIni("[Settings]\nAccessCodeLevel2=5555\nCommPort=3\n");
    // Mode 0644 leaves the file readable by others; the store's constructor alone must bring it to
    // 0600, before any read or write.
    ASSERT_EQ(::chmod(QFile::encodeName(iniPath()).constData(), 0644), 0);
    {
        SettingsStore store(iniPath());
        EXPECT_EQ(modeOf(iniPath()), 0600u);
        const ProgramSettings read = store.read();
        EXPECT_EQ(read.AccessCodeLevel2, "5555");
        EXPECT_EQ(read.CommPort, 3);
        ASSERT_TRUE(store.write(read));
    }
    EXPECT_EQ(modeOf(iniPath()), 0600u);

    // A file that lost its mode while the program ran is tightened again when it is written.
    {
        SettingsStore store(iniPath());
        // The mode is loosened after the store has opened, so only the write can tighten it again.
        ASSERT_EQ(::chmod(QFile::encodeName(iniPath()).constData(), 0664), 0);
        ASSERT_TRUE(store.write(codes));
    }
    EXPECT_EQ(modeOf(iniPath()), 0600u);
    ::umask(savedMask);
}

TEST_F(SettingsStoreTest, StoredValuesAreCheckedOnReading)
{
    struct Case {
        const char* line;
        std::function<void(const ProgramSettings&)> check;
    };
    // Each line is written on its own. CommPort keeps 7 but falls back to 0 for 8, -1 or COM3, and
    // ModemPort keeps 9 but rejects 10. A nonzero number or the word true reads as true, while
    // maybe falls back to NotesBar's default. An unquoted comma makes QSettings read a list, which
    // gives an empty folder; once quoted, the comma stays in the path. Access codes need four
    // digits, so three digits or a letter bring back the default, while leading zeros are kept.
    const Case cases[] = {
        {"CommPort=8", [](const ProgramSettings& s) { EXPECT_EQ(s.CommPort, 0); }},
        {"CommPort=-1", [](const ProgramSettings& s) { EXPECT_EQ(s.CommPort, 0); }},
        {"CommPort=7", [](const ProgramSettings& s) { EXPECT_EQ(s.CommPort, 7); }},
        {"CommPort=COM3", [](const ProgramSettings& s) { EXPECT_EQ(s.CommPort, 0); }},
        {"ModemPort=9", [](const ProgramSettings& s) { EXPECT_EQ(s.ModemPort, 9); }},
        {"ModemPort=10", [](const ProgramSettings& s) { EXPECT_EQ(s.ModemPort, 0); }},
        {"MemSize=abc", [](const ProgramSettings& s) { EXPECT_EQ(s.MemSize, 1); }},
        {"MemSize=99999999999", [](const ProgramSettings& s) { EXPECT_EQ(s.MemSize, 1); }},
        {"MemSize=2", [](const ProgramSettings& s) { EXPECT_EQ(s.MemSize, 2); }},
        {"ShowToolBar=0", [](const ProgramSettings& s) { EXPECT_FALSE(s.ShowToolBar); }},
        {"ShowToolBar=5", [](const ProgramSettings& s) { EXPECT_TRUE(s.ShowToolBar); }},
        {"NotesBar=maybe", [](const ProgramSettings& s) { EXPECT_FALSE(s.NotesBar); }},
        {"NotesBar=true", [](const ProgramSettings& s) { EXPECT_TRUE(s.NotesBar); }},
        {"ShowNavigator=0", [](const ProgramSettings& s) { EXPECT_FALSE(s.ShowNavigator); }},
        {"WindowState=2", [](const ProgramSettings& s) { EXPECT_FALSE(s.maximised()); }},
        {"DefFolder=a, b", [](const ProgramSettings& s) { EXPECT_EQ(s.DefFolder, ""); }},
        {"DefFolder=\"/home/u/a, b\"", [](const ProgramSettings& s) { EXPECT_EQ(s.DefFolder, "/home/u/a, b"); }},
        {"AccessCodeLevel2=123", [](const ProgramSettings& s) { EXPECT_EQ(s.AccessCodeLevel2, "4312"); }},
        {"AccessCodeLevel2=12a4", [](const ProgramSettings& s) { EXPECT_EQ(s.AccessCodeLevel2, "4312"); }},
        {"AccessCodeLevel3=0007", [](const ProgramSettings& s) { EXPECT_EQ(s.AccessCodeLevel3, "0007"); }},
    };
    // writeIni gives each case a new file name, so every store reads only that case's file.
    for (const Case& c : cases) {
        writeIni(QByteArray("[Settings]\n") + c.line + "\n");
        SettingsStore store(iniPath());
        SCOPED_TRACE(c.line);
        c.check(store.read());
    }
}

TEST_F(SettingsStoreTest, GroupsFallBackTogether)
{
    // SplashShow missing: the path and the custom flag are not taken either.
    writeIni("[Settings]\nSplashPath=/pics/a.bmp\nSplashShowCustom=1\nSplashPath2=/pics/b.jpg\n"
             "FastCE=0\nShortDevName=x\nAutoSave=1\nAutoSaveInterval=\n");
    ProgramSettings s = SettingsStore(iniPath()).read();
    EXPECT_EQ(s.SplashPath, "");
    EXPECT_TRUE(s.SplashShow);
    EXPECT_FALSE(s.SplashShowCustom);
    EXPECT_EQ(s.SplashPath2, "/pics/b.jpg"); // not in the group
    // FastCE=0 is written but reads true: ShortDevName=x is not valid, so the pair takes its
    // defaults together.
    EXPECT_TRUE(s.FastCE);
    EXPECT_TRUE(s.ShortDevName);
    // In the same way, AutoSave=1 is dropped because AutoSaveInterval is empty, leaving AutoSave
    // false and the interval 0.
    EXPECT_FALSE(s.AutoSave);
    EXPECT_EQ(s.AutoSaveInterval, 0);

    // When every member of each group is valid, all the written values are taken.
    writeIni("[Settings]\nSplashPath=/pics/a.bmp\nSplashShow=0\nSplashShowCustom=1\n"
             "FastCE=0\nShortDevName=0\nAutoSave=1\nAutoSaveInterval=4\n");
    s = SettingsStore(iniPath()).read();
    EXPECT_EQ(s.SplashPath, "/pics/a.bmp");
    EXPECT_FALSE(s.SplashShow);
    EXPECT_TRUE(s.SplashShowCustom);
    EXPECT_FALSE(s.FastCE);
    EXPECT_FALSE(s.ShortDevName);
    EXPECT_TRUE(s.AutoSave);
    EXPECT_EQ(s.AutoSaveInterval, 4);
}

// Writing a maximised window keeps the bounds of the last normal write in the file, and reading a
// maximised state leaves the bounds at their defaults.
TEST_F(SettingsStoreTest, MaximisedWindowKeepsTheLastNormalBounds)
{
    ProgramSettings normal;
    normal.frmTop = 30;
    normal.frmLeft = 40;
    normal.frmWidth = 1000;
    normal.frmHeight = 800;
    SettingsStore store(iniPath());
    ASSERT_TRUE(store.write(normal));

    ProgramSettings maximised = normal;
    maximised.WindowState = 1;
    maximised.frmTop = 0;
    maximised.frmLeft = 0;
    maximised.frmWidth = 1920;
    maximised.frmHeight = 1080;
    // The maximised bounds passed here are not stored; frmWidth stays 1000 in the file.
    ASSERT_TRUE(store.write(maximised));

    QSettings raw(iniPath(), QSettings::IniFormat);
    EXPECT_EQ(raw.value("Settings/WindowState").toInt(), 1);
    EXPECT_EQ(raw.value("Settings/frmWidth").toInt(), 1000);

    const ProgramSettings readMaximised = SettingsStore(iniPath()).read();
    EXPECT_TRUE(readMaximised.maximised());
    EXPECT_EQ(readMaximised.frmWidth, ProgramSettings::DesignedWidth); // bounds not read

    // Clearing the state by hand shows that the normal bounds stayed in the file and are read once
    // the window is no longer maximised.
    raw.setValue("Settings/WindowState", 0);
    raw.sync();
    const ProgramSettings readNormal = SettingsStore(iniPath()).read();
    EXPECT_EQ(readNormal.frmTop, 30);
    EXPECT_EQ(readNormal.frmLeft, 40);
    EXPECT_EQ(readNormal.frmWidth, 1000);
    EXPECT_EQ(readNormal.frmHeight, 800);
}

// Slots are numeric keys in the Recent group, and sorted as text, 10 and 11 would come before 2.
// The key x is not a number, so it is not a slot and is left out.
TEST_F(SettingsStoreTest, RecentFilesAreOrderedByNumberNotByName)
{
    writeIni("[Recent]\n10=/p/ten.qsn\n2=/p/two.qsn\n0=/p/zero.qsn\n11=/p/eleven.qsn\nx=/p/not-a-slot.qsn\n"
             "1=/p/one.qsn\n9=/p/nine.qsn\n");
    SettingsStore store(iniPath());
    std::vector<int32_t> slotNumbers;
    std::vector<std::string> paths;
    for (const RecentFile& f : store.recentFiles()) {
        slotNumbers.push_back(f.Slot);
        paths.push_back(f.Path);
    }
    EXPECT_EQ(slotNumbers, (std::vector<int32_t>{0, 1, 2, 9, 10, 11}));
    EXPECT_EQ(paths.front(), "/p/zero.qsn");
    EXPECT_EQ(paths.back(), "/p/eleven.qsn");

    // Removing slot 10 leaves the other five numbered entries.
    ASSERT_TRUE(store.removeRecentSlot(10));
    EXPECT_EQ(store.recentFiles().size(), 5u);
}

// Thirteen stored entries include a duplicate and a missing file. Adding site5 moves it to the
// front; the ten other sites follow in their old order, and the second site3 and the missing file
// are dropped, giving eleven entries.
TEST_F(SettingsStoreTest, AddRecentFileKeepsTheNewestAndTenEarlier)
{
    SettingsStore store(iniPath());
    std::vector<std::string> earlier;
    for (int i = 1; i <= 11; ++i)
        earlier.push_back("/projects/site" + std::to_string(i) + ".qsn");
    earlier.push_back("/projects/site3.qsn");   // stored twice
    earlier.push_back("/projects/gone.qsn");    // no longer exists
    ASSERT_TRUE(store.writeRecentFiles(earlier));
    // Only the gone path counts as missing, so the test never looks at the disk.
    const auto exists = [](const std::string& p) { return p != "/projects/gone.qsn"; };

    ASSERT_TRUE(store.addRecentFile("/projects/site5.qsn", "Type : Zarvon Network\r", exists));
    std::vector<std::string> paths;
    for (const RecentFile& f : store.recentFiles())
        paths.push_back(f.Path);
    const std::vector<std::string> expected{"/projects/site5.qsn", "/projects/site1.qsn", "/projects/site2.qsn",
                                            "/projects/site3.qsn", "/projects/site4.qsn", "/projects/site6.qsn",
                                            "/projects/site7.qsn", "/projects/site8.qsn", "/projects/site9.qsn",
                                            "/projects/site10.qsn", "/projects/site11.qsn"};
    EXPECT_EQ(paths, expected);
    // The summary keeps its trailing carriage return exactly as given.
    EXPECT_EQ(store.recentSummary("/projects/site5.qsn"), "Type : Zarvon Network\r");

    ASSERT_TRUE(store.addRecentFile("/projects/new.qsn", "", exists));
    paths.clear();
    for (const RecentFile& f : store.recentFiles())
        paths.push_back(f.Path);
    ASSERT_EQ(paths.size(), 11u);
    EXPECT_EQ(paths.front(), "/projects/new.qsn");
    // Adding a new path with eleven already stored puts it first and keeps ten earlier ones, so
    // the last of them drops off.
    EXPECT_EQ(paths.back(), "/projects/site10.qsn"); // site11 fell off the end
}

// A recent project keeps its name's bytes through the settings file, also a name that is not
// valid UTF-8, so Reopen finds the same file; a name that is valid stays plain text in the file.
TEST_F(SettingsStoreTest, RecentPathsKeepTheirBytes)
{
    // Names that are not valid UTF-8 sit beside valid ones, and each must come back byte for byte,
    // with its summary found under the same bytes.
    const std::vector<std::string> paths{"/sites/caf\xe9.qsn", "/sites/caf\xc3\xa9.qsn",
                                         "/sites/bad\xff\xfe\x80.qsn", "/sites/plain.qsn"};
    {
        SettingsStore store(iniPath());
        ASSERT_TRUE(store.writeRecentFiles(paths));
        for (const std::string& path : paths)
            ASSERT_TRUE(store.setRecentSummary(path, "summary of " + path));
    }
    SettingsStore store(iniPath());
    std::vector<std::string> read;
    for (const RecentFile& f : store.recentFiles())
        read.push_back(f.Path);
    EXPECT_EQ(read, paths);
    for (const std::string& path : paths)
        EXPECT_EQ(store.recentSummary(path), "summary of " + path);
    QSettings raw(iniPath(), QSettings::IniFormat);
    // Slots count from 0, so Recent/1 is the second path, the valid UTF-8 one, and it must be
    // stored as a plain string.
    EXPECT_EQ(raw.value("Recent/1").typeId(), QMetaType::QString);
    EXPECT_EQ(raw.value("Recent/1").toString(), QString::fromUtf8("/sites/caf\xc3\xa9.qsn"));
}

// Summaries are kept in numbered groups under RecentData rather than under keys built from the
// path, so slashes, backslashes, spaces and ampersands cannot change the file's structure.
TEST_F(SettingsStoreTest, RecentSummariesKeepPathsOutOfKeyNames)
{
    const std::string path = "/home/u/Sites & More/North/Site & Co.qsn";
    const std::string other = "C:\\Sites\\East.qsn";
    const std::string summary = "Type              : Zarvon Network\rSite Name      : H\xf4tel \x80 1\rNodes            : 3\r";
    {
        SettingsStore store(iniPath());
        ASSERT_TRUE(store.setRecentSummary(path, summary));
        ASSERT_TRUE(store.setRecentSummary(other, "old"));
        // Setting a path's summary again replaces the old one, so two paths give a count of two.
        ASSERT_TRUE(store.setRecentSummary(other, "new"));
    }
    SettingsStore store(iniPath());
    EXPECT_EQ(store.recentSummary(path), summary);
    EXPECT_EQ(store.recentSummary(other), "new");
    EXPECT_EQ(store.recentSummaryCount(), 2);
    // A prefix of a stored path does not count as a match.
    EXPECT_FALSE(store.hasRecentSummary("/home/u/Sites & More"));

    // Neither path became a group or a value name.
    QSettings raw(iniPath(), QSettings::IniFormat);
    raw.beginGroup("RecentData");
    const QStringList groups = raw.childGroups();
    // Two paths give exactly the groups 0 and 1, with no value stored directly under RecentData.
    EXPECT_EQ(QSet<QString>(groups.begin(), groups.end()), (QSet<QString>{"0", "1"}));
    EXPECT_TRUE(raw.childKeys().isEmpty());
    raw.endGroup();

    // Removing one path's summary leaves the other one in place.
    ASSERT_TRUE(store.removeRecentSummary(path));
    EXPECT_FALSE(store.hasRecentSummary(path));
    EXPECT_EQ(store.recentSummary(other), "new");
}

TEST_F(SettingsStoreTest, PhoneBookKeepsNumbersAndNamesPaired)
{
    // Slot 1 has a number but no name; slot 2 a name but no number.
    writeIni("[Settings]\nModemNum\\Number0=0123 456\nModemNum\\NumName0=North\nModemNum\\Number1=0999\n"
             "ModemNum\\NumName2=Orphan\nModemNum\\Number3=0777\nModemNum\\NumName3=South\n"
             "ModemNum\\Number33=0555\nModemNum\\NumName33=Beyond the book\n");
    SettingsStore store(iniPath());
    const std::vector<PhoneBookEntry> book = store.readPhoneBook();
    // Slot 2 has a name but no number, so it is skipped. Slot 33 lies past the book's slots 0 to
    // 32, so three entries come back, and slot 1 has an empty name.
    const std::vector<PhoneBookEntry> expected{{"0123 456", "North"}, {"0999", ""}, {"0777", "South"}};
    EXPECT_EQ(book, expected);

    const std::vector<PhoneBookEntry> shorter{{"0111", "Depot"}};
    // A shorter book replaces the longer one entirely, so no old slot is read back.
    ASSERT_TRUE(store.writePhoneBook(shorter));
    EXPECT_EQ(SettingsStore(iniPath()).readPhoneBook(), shorter);

    std::vector<PhoneBookEntry> tooMany;
    for (int i = 0; i < 34; ++i)
        tooMany.push_back({"0" + std::to_string(1000 + i), "Site " + std::to_string(i)});
    // Thirty-four entries is one too many: the write reports failure but still stores the first
    // 33, the last of them Site 32.
    EXPECT_FALSE(store.writePhoneBook(tooMany));
    const std::vector<PhoneBookEntry> kept = SettingsStore(iniPath()).readPhoneBook();
    ASSERT_EQ(kept.size(), 33u);
    EXPECT_EQ(kept.back().Name, "Site 32");
}

// ExistingFolderOrPersonal returns a folder that exists unchanged, and for a missing or empty path
// returns some other folder that does exist.
TEST_F(SettingsStoreTest, MissingDefaultFolderFallsBackToAnExistingOne)
{
    const std::string existing = m_dir.path().toStdString();
    EXPECT_EQ(ExistingFolderOrPersonal(existing), existing);
    const std::string fallback = ExistingFolderOrPersonal(existing + "/no such folder");
    EXPECT_NE(fallback, existing + "/no such folder");
    EXPECT_TRUE(QFileInfo(QString::fromStdString(fallback)).isDir());
    EXPECT_TRUE(QFileInfo(QString::fromStdString(ExistingFolderOrPersonal(""))).isDir());
}
