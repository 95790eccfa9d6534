#pragma once
// The per-user settings: one INI file in the user's config location (organisation "Velmora",
// application "Quorin") with the groups Settings, Recent, RecentData and Settings/ModemNum.
// A value that is missing or cannot be converted takes its default, silently; values that
// belong together fall back together. The file holds the panels' access codes, so it is kept
// readable by its owner only (mode 0600), an older file readable by others included.
//
// Texts: paths are the file system's bytes; summaries, phone-book names and numbers are
// stored 8-bit text (Windows-1252), converted with platform/StoredText.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QSettings;
class QString;

namespace corvex {

// Group paths inside the settings file.
std::string SettingsKeyPath();    // "Settings"
std::string RecentFilesKeyPath(); // "Recent"
std::string RecentDataKeyPath();  // "RecentData"
std::string ModemNumKeyPath();    // "Settings/ModemNum"

// Every value of the Settings group, with its default. Field names are the value names.
struct ProgramSettings {
    static constexpr int32_t DesignedWidth = 796;
    static constexpr int32_t DesignedHeight = 598;

    int32_t MemSize = 1;         // memory size 0..2 (clamped where it is used)
    int32_t CommPort = 0;        // 0..7 = COM1..COM8; anything else reads as 0
    int32_t WindowState = 0;     // 1 = maximised, 0 = normal
    int32_t frmTop = -1;         // the bounds are read only for a normal window;
    int32_t frmLeft = -1;        // top and left apply when >= 0 (else the system places it),
    int32_t frmWidth = DesignedWidth;   // width and height when > 0
    int32_t frmHeight = DesignedHeight;
    bool ShowGridlines = true;
    bool ShowToolBar = true;
    bool ShowStatusBar = true;
    bool ShowNavigator = true;
    std::string DefFolder;       // default project folder; see ExistingFolderOrPersonal()
    std::string SplashPath;      // SplashPath, SplashShow and SplashShowCustom fall back together
    bool SplashShow = true;
    bool SplashShowCustom = false;
    std::string SplashPath2;
    int32_t ModemPort = 0;       // 0..9; anything else reads as 0
    bool FastCE = true;          // FastCE and ShortDevName fall back together
    bool ShortDevName = true;
    bool AutoSave = false;       // AutoSave and AutoSaveInterval fall back together
    int32_t AutoSaveInterval = 0; // 0..4 = 2, 5, 10, 30, 60 minutes
    bool AutoConn = true;
    bool AutoCompl = true;
    bool NotesBar = false;
    bool TaskPaneVis = true;
    bool TaskSnap = false;       // kept and written back unchanged
    bool BoldFonts = false;
    bool WhatsNew = true;
    // Access codes a new panel starts with; four digits each, anything else reads as the
    // default. Never logged.
    std::string AccessCodeLevel2 = "4312";
    std::string AccessCodeLevel3 = "2314";
    std::string AccessCodeSinglePanelLevel3 = "6958";

    // The serial device each COM button stands for (COM1 first): Linux has no COM numbers.
    // Values "ComDevice1".."ComDevice8"; an empty value reads as the default.
    std::array<std::string, 8> ComDevices = DefaultComDevices();

    static std::array<std::string, 8> DefaultComDevices()
    {
        return {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3",
                "/dev/ttyS4", "/dev/ttyS5", "/dev/ttyS6", "/dev/ttyS7"};
    }
    // The device of a COM index 0..7 (CommPort, ModemPort); empty for any other index.
    std::string ComDevice(int32_t index) const
    {
        return index >= 0 && index < static_cast<int32_t>(ComDevices.size()) ? ComDevices[static_cast<std::size_t>(index)]
                                                                              : std::string();
    }

    bool maximised() const { return WindowState == 1; }
    bool operator==(const ProgramSettings&) const = default;
};

// One value of the Recent group: its slot (the decimal value name, 0 the newest) and path.
struct RecentFile {
    int32_t Slot = 0;
    std::string Path;
};

struct PhoneBookEntry {
    std::string Number;
    std::string Name;
    bool operator==(const PhoneBookEntry&) const = default;
};

class SettingsStore {
public:
    // Earlier projects kept behind the newest one.
    static constexpr int32_t MaxEarlierRecentFiles = 10;
    // Summaries kept; the oldest go first.
    static constexpr int32_t MaxRecentSummaries = 200;
    static constexpr int32_t PhoneBookSlots = 33;

    // iniFile empty: the user's settings file. Otherwise that INI file (tests).
    explicit SettingsStore(const QString& iniFile);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Reads every value in the order of the settings table.
    ProgramSettings read() const;
    // Writes every value, in the order in which they are written at shut-down. A maximised
    // window writes WindowState 1 and no bounds, so the last normal bounds stay stored.
    // DefProtocol is written as 0 (nothing reads it). False when the file cannot be written.
    bool write(const ProgramSettings& settings);

    // The Recent group, ordered by slot number (2 before 10), whatever the file's order.
    // Values whose names are not decimal numbers are ignored.
    // Whether the main window's width and height were ever stored.
    bool hasWindowBounds() const;
    std::vector<RecentFile> recentFiles() const;
    // Replaces the Recent group: "0" := paths[0], "1" := paths[1], ...
    bool writeRecentFiles(const std::vector<std::string>& paths);
    bool removeRecentSlot(int32_t slot);
    // Puts path first, keeps up to MaxEarlierRecentFiles earlier paths that still exist (each
    // once, in their order) and stores path's summary. exists defaults to
    // RegularFileOrNetworkPath.
    bool addRecentFile(const std::string& path, const std::string& summary,
                       const std::function<bool(const std::string&)>& exists = {});

    // RecentData: a summary per project path. A path is never used as a key (its slashes
    // would make groups): each entry stores the path and its summary side by side.
    std::string recentSummary(const std::string& path) const; // empty when none
    bool hasRecentSummary(const std::string& path) const;
    int32_t recentSummaryCount() const;
    bool setRecentSummary(const std::string& path, const std::string& summary);
    bool removeRecentSummary(const std::string& path);

    // The dialer's phone book: slots 0..32 of Settings/ModemNum, values "Number<n>" and
    // "NumName<n>". A slot counts when its number is not empty; its name may be.
    std::vector<PhoneBookEntry> readPhoneBook() const;
    // Writes entry i into slot i and clears the slots after the last entry. At most
    // PhoneBookSlots entries fit: with more, only those are written and the answer is false.
    bool writePhoneBook(const std::vector<PhoneBookEntry>& entries);

private:
    struct SummaryEntry {
        std::string Path;
        std::string Summary;
    };
    std::vector<SummaryEntry> readSummaries() const;
    bool writeSummaries(const std::vector<SummaryEntry>& entries);
    bool finish();

    std::unique_ptr<QSettings> m_settings;
};

// folder when it names an existing folder, else the user's documents folder (or home).
std::string ExistingFolderOrPersonal(const std::string& folder);

} // namespace corvex
