/*
 * Keeps the program's settings, its recent-file list, the per-file summaries and the modem phone
 * book in one INI file through QSettings. Reading is forgiving: every value passes through
 * variantInt or variantText, a missing, unreadable or out-of-range value falls back to the
 * ProgramSettings default, and values that belong together are taken only when every one of them
 * is present. Each write method ends in finish(), which keeps the file owner-only and syncs it.
 * Recent files and summaries live in separate groups whose entries are keyed by decimal slot
 * numbers and are renumbered from 0 whenever they are rewritten.
 */
#include "platform/SettingsStore.h"

#include "platform/FileExists.h"
#include "platform/StoredText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <optional>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvex {

namespace {

// read() replaces a stored CommPort outside 0..7 by the default.
constexpr int32_t CommPortCount = 8;   // COM1..COM8
// read() replaces a stored ModemPort outside 0..9 by the default.
constexpr int32_t ModemPortCount = 10; // 0..9

// The on/off settings that stand alone: read as stored (the default when absent or not a
// number) and written as 1 or 0. The flags that go with another value are handled apart.
struct PlainFlag {
    // Key name under the Settings group, used unchanged for both reading and writing.
    const char* Name;
    // Pointer to member, so one loop in read() and one in write() handle every entry of the table.
    bool ProgramSettings::*Field;
};
// Adding an entry here is all it takes for a flag to be both read and written.
constexpr PlainFlag PlainFlags[] = {
    {"ShowGridlines", &ProgramSettings::ShowGridlines}, {"ShowToolBar", &ProgramSettings::ShowToolBar},
    {"ShowStatusBar", &ProgramSettings::ShowStatusBar}, {"ShowNavigator", &ProgramSettings::ShowNavigator},
    {"AutoConn", &ProgramSettings::AutoConn},           {"AutoCompl", &ProgramSettings::AutoCompl},
    {"NotesBar", &ProgramSettings::NotesBar},           {"TaskPaneVis", &ProgramSettings::TaskPaneVis},
    {"TaskSnap", &ProgramSettings::TaskSnap},           {"BoldFonts", &ProgramSettings::BoldFonts},
    {"WhatsNew", &ProgramSettings::WhatsNew}};
// A stored code that is not exactly this many ASCII digits is ignored and the default is kept.
constexpr int32_t AccessCodeDigits = 4;
// A hostile file must not make a list read take forever.
constexpr int32_t MaxListedValues = 10000;

// key("Settings", "MemSize") gives "Settings/MemSize"; names are taken as Latin-1, so they must be
// plain ASCII.
QString key(const char* group, const char* name)
{
    return QString::fromLatin1(group) + QLatin1Char('/') + QString::fromLatin1(name);
}

QString settingsKey(const char* name)
{
    // Every program setting lives under the group that SettingsKeyPath() names.
    return key(SettingsKeyPath().c_str(), name);
}

std::optional<int32_t> parseInt(const QString& text)
{
    bool ok = false;
    // Trimmed and base 10: " 42 " gives 42, while "0x10", "" and values beyond int's range fail
    // and give nothing.
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int32_t>(value) : std::nullopt;
}

// A value counts as text only when it came back as one string (an INI value with bare
// commas comes back as a list, which no value of ours is).
std::optional<QString> variantText(const QVariant& value)
{
    // Numbers and booleans are turned into text, so a text setting such as a path or an access
    // code still reads when it was stored bare; any other type, such as a double, gives nothing.
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QByteArray:
        // Byte arrays are decoded as UTF-8.
        return QString::fromUtf8(value.toByteArray());
    case QMetaType::QStringList: {
        // "a, b" comes back as a two-item list and gives nothing; a one-item list counts as its
        // single string.
        const QStringList list = value.toStringList();
        if (list.size() == 1)
            return list.front();
        return std::nullopt;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return value.toString();
    default:
        return std::nullopt;
    }
}

std::optional<int32_t> variantInt(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
        // An Int is taken as is, with no range check needed.
        return value.toInt();
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        bool ok = false;
        const qlonglong wide = value.toLongLong(&ok);
        // Wider integers are range-checked: 3000000000 gives nothing rather than wrapping to a
        // negative value.
        if (!ok || wide < INT32_MIN || wide > INT32_MAX)
            return std::nullopt;
        return static_cast<int32_t>(wide);
    }
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        // Text such as "17" is parsed with parseInt, so a hand-edited file still reads.
        if (const std::optional<QString> text = variantText(value))
            return parseInt(*text);
        return std::nullopt;
    }
}

// Each accessor answers nothing when the key is absent, so callers can tell a missing value from a
// stored one and use value_or with the default.
class Reader {
public:
    explicit Reader(QSettings& settings) : m_settings(settings) {}

    std::optional<int32_t> integer(const QString& name) const
    {
        if (!m_settings.contains(name))
            return std::nullopt;
        return variantInt(m_settings.value(name));
    }
    // Booleans are stored as the integer 0 or 1 and read as true when not 0; the words
    // "true" and "false" are accepted as well.
    std::optional<bool> boolean(const QString& name) const
    {
        if (!m_settings.contains(name))
            return std::nullopt;
        const QVariant value = m_settings.value(name);
        // Numbers are tried first, so "2" reads as true; the words are only tried after that
        // fails.
        if (const std::optional<int32_t> number = variantInt(value))
            return *number != 0;
        if (const std::optional<QString> text = variantText(value)) {
            const QString word = text->trimmed();
            if (word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                return true;
            if (word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                return false;
        }
        return std::nullopt;
    }
    std::optional<QString> text(const QString& name) const
    {
        if (!m_settings.contains(name))
            return std::nullopt;
        return variantText(m_settings.value(name));
    }

private:
    QSettings& m_settings;
};

std::string pathFromQString(const QString& path)
{
    // Converts through the system's file-name encoding, giving the bytes that the file system
    // sees.
    return QFile::encodeName(path).toStdString();
}

QString pathToQString(const std::string& path)
{
    // The reverse of pathFromQString; bytes not valid in the system encoding may not survive the
    // round trip, which pathSetting checks for.
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// A path is stored as text when the text gives its bytes back; a name that is not valid in the
// system's encoding (a Latin-1 name on a UTF-8 system) is stored as its bytes, so Reopen finds
// the same file.
QVariant pathSetting(const std::string& path)
{
    const QString text = pathToQString(path);
    // The round trip is compared byte for byte; a name that comes back unchanged is stored as
    // readable text.
    if (pathFromQString(text) == path)
        return text;
    return QByteArray::fromStdString(path);
}

std::optional<std::string> pathFromSetting(const QVariant& value)
{
    // A byte-array value was written by pathSetting for a name that did not survive as text, and
    // its bytes are used as they stand.
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray().toStdString();
    if (const std::optional<QString> text = variantText(value))
        return pathFromQString(*text);
    return std::nullopt;
}

bool isAccessCode(const QString& code)
{
    if (code.size() != AccessCodeDigits)
        return false;
    // "0123" passes; "123", "12a4" and non-ASCII digits fail.
    return std::all_of(code.begin(), code.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// Names of a group's values or subgroups that are decimal numbers, in numeric order.
std::vector<std::pair<int32_t, QString>> numberedNames(const QStringList& names)
{
    std::vector<std::pair<int32_t, QString>> numbered;
    for (const QString& name : names) {
        // At most nine digits, so toInt cannot overflow: 999999999 still fits in int32.
        if (name.isEmpty() || name.size() > 9)
            continue;
        if (!std::all_of(name.begin(), name.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }))
            continue;
        // "01" and "1" both give slot 1; sorting the pairs then orders such ties by their text.
        numbered.emplace_back(name.toInt(), name);
        // The cap is applied before sorting, so the names kept are the first ones listed, not the
        // lowest numbers.
        if (static_cast<int32_t>(numbered.size()) >= MaxListedValues)
            break;
    }
    std::sort(numbered.begin(), numbered.end());
    return numbered;
}

// The file holds the panels' access codes: only its owner may read it. A missing file is
// made empty with mode 0600 before anything is written, because the settings writer keeps
// the mode of the file it replaces; an existing file readable by others is tightened.
void keepOwnerOnly(const QString& fileName)
{
    // A QSettings with no file name has nothing to protect.
    if (fileName.isEmpty())
        return;
    const QByteArray path = QFile::encodeName(fileName);
    struct stat st {};
    if (::stat(path.constData(), &st) == 0) {
        // Only regular files are changed; st_mode & 0700 keeps the owner's bits and drops those of
        // group and others. The result of chmod is not checked.
        if (S_ISREG(st.st_mode) && (st.st_mode & 077) != 0)
            ::chmod(path.constData(), st.st_mode & 0700);
        return;
    }
    // Only a missing file is created; any other stat error leaves things as they are.
    if (errno != ENOENT)
        return;
    // The folder may not exist yet on first start.
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    // O_EXCL makes creation fail instead of opening a file that appeared in the meantime; the mode
    // applies only to a newly made file.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0)
        ::close(fd);
}

} // namespace

std::string SettingsKeyPath()
{
    return "Settings";
}

std::string RecentFilesKeyPath()
{
    return "Recent";
}

std::string RecentDataKeyPath()
{
    return "RecentData";
}

std::string ModemNumKeyPath()
{
    // The phone book sits inside the Settings group.
    return "Settings/ModemNum";
}

SettingsStore::SettingsStore(const QString& iniFile)
{
    // Without a file name the user-scope INI location for the organisation and application is
    // used; otherwise the given file.
    if (iniFile.isEmpty())
        m_settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                 QStringLiteral("Velmora"), QStringLiteral("Quorin"));
    else
        m_settings = std::make_unique<QSettings>(iniFile, QSettings::IniFormat);
    // Done at construction, so the file already exists with mode 0600 before anything is written.
    keepOwnerOnly(m_settings->fileName());
}

SettingsStore::~SettingsStore() = default;

bool SettingsStore::finish()
{
    // Repeated before each sync because the file may have been removed or loosened since the store
    // was opened.
    keepOwnerOnly(m_settings->fileName());
    m_settings->sync();
    // Only an access error counts as failure; a format error still answers true.
    return m_settings->status() != QSettings::AccessError;
}

ProgramSettings SettingsStore::read() const
{
    const Reader in(*m_settings);
    const ProgramSettings defaults;
    ProgramSettings s;

    s.MemSize = in.integer(settingsKey("MemSize")).value_or(defaults.MemSize);
    s.CommPort = in.integer(settingsKey("CommPort")).value_or(defaults.CommPort);
    if (s.CommPort < 0 || s.CommPort >= CommPortCount)
        s.CommPort = defaults.CommPort;
    // Any stored value other than 1 becomes 0: a 2 reads as not maximised.
    s.WindowState = in.integer(settingsKey("WindowState")).value_or(defaults.WindowState) == 1 ? 1 : 0;
    // When maximised, the stored bounds are not read and the defaults stay, matching write(),
    // which leaves them untouched.
    if (!s.maximised()) {
        s.frmTop = in.integer(settingsKey("frmTop")).value_or(defaults.frmTop);
        s.frmLeft = in.integer(settingsKey("frmLeft")).value_or(defaults.frmLeft);
        s.frmWidth = in.integer(settingsKey("frmWidth")).value_or(defaults.frmWidth);
        s.frmHeight = in.integer(settingsKey("frmHeight")).value_or(defaults.frmHeight);
    }
    for (const PlainFlag& flag : PlainFlags)
        s.*flag.Field = in.boolean(settingsKey(flag.Name)).value_or(defaults.*flag.Field);
    if (const std::optional<QString> folder = in.text(settingsKey("DefFolder")))
        s.DefFolder = pathFromQString(*folder);

    {
        const std::optional<QString> path = in.text(settingsKey("SplashPath"));
        const std::optional<bool> show = in.boolean(settingsKey("SplashShow"));
        const std::optional<bool> custom = in.boolean(settingsKey("SplashShowCustom"));
        // The three splash values are taken together or not at all; if any one is missing, all
        // three keep their defaults.
        if (path && show && custom) {
            s.SplashPath = pathFromQString(*path);
            s.SplashShow = *show;
            s.SplashShowCustom = *custom;
        }
    }
    if (const std::optional<QString> path = in.text(settingsKey("SplashPath2")))
        s.SplashPath2 = pathFromQString(*path);
    s.ModemPort = in.integer(settingsKey("ModemPort")).value_or(defaults.ModemPort);
    if (s.ModemPort < 0 || s.ModemPort >= ModemPortCount)
        s.ModemPort = defaults.ModemPort;
    {
        const std::optional<bool> fastCE = in.boolean(settingsKey("FastCE"));
        const std::optional<bool> shortNames = in.boolean(settingsKey("ShortDevName"));
        // The same all-or-nothing rule holds for this pair and for the auto-save pair below.
        if (fastCE && shortNames) {
            s.FastCE = *fastCE;
            s.ShortDevName = *shortNames;
        }
    }
    {
        const std::optional<bool> autoSave = in.boolean(settingsKey("AutoSave"));
        const std::optional<int32_t> interval = in.integer(settingsKey("AutoSaveInterval"));
        if (autoSave && interval) {
            s.AutoSave = *autoSave;
            s.AutoSaveInterval = *interval;
        }
    }

    auto accessCode = [&](const char* name, const std::string& fallback) {
        const std::optional<QString> code = in.text(settingsKey(name));
        // The check allows only ASCII digits, so converting the code to UTF-8 gives the same
        // characters.
        return code && isAccessCode(*code) ? code->toStdString() : fallback;
    };
    s.AccessCodeLevel2 = accessCode("AccessCodeLevel2", defaults.AccessCodeLevel2);
    s.AccessCodeLevel3 = accessCode("AccessCodeLevel3", defaults.AccessCodeLevel3);
    s.AccessCodeSinglePanelLevel3 = accessCode("AccessCodeSinglePanelLevel3", defaults.AccessCodeSinglePanelLevel3);
    for (std::size_t i = 0; i < s.ComDevices.size(); ++i) {
        // Keys are one-based: the first device is ComDevice1.
        const std::string name = "ComDevice" + std::to_string(i + 1);
        const std::optional<QString> device = in.text(settingsKey(name.c_str()));
        // A blank entry keeps the default device; a non-blank one is stored untrimmed.
        if (device && !device->trimmed().isEmpty())
            s.ComDevices[i] = pathFromQString(*device);
    }
    return s;
}

bool SettingsStore::write(const ProgramSettings& s)
{
    QSettings& out = *m_settings;
    auto flag = [](bool value) { return value ? 1 : 0; };
    out.setValue(settingsKey("CommPort"), s.CommPort);
    // The window bounds are skipped while maximised, so the last normal bounds stay in the file
    // for the next restore.
    out.setValue(settingsKey("WindowState"), s.maximised() ? 1 : 0);
    if (!s.maximised()) {
        out.setValue(settingsKey("frmTop"), s.frmTop);
        out.setValue(settingsKey("frmLeft"), s.frmLeft);
        out.setValue(settingsKey("frmWidth"), s.frmWidth);
        out.setValue(settingsKey("frmHeight"), s.frmHeight);
    }
    for (const PlainFlag& plain : PlainFlags)
        out.setValue(settingsKey(plain.Name), flag(s.*plain.Field));
    out.setValue(settingsKey("DefFolder"), pathToQString(s.DefFolder));
    out.setValue(settingsKey("SplashPath"), pathToQString(s.SplashPath));
    out.setValue(settingsKey("SplashShow"), flag(s.SplashShow));
    out.setValue(settingsKey("SplashShowCustom"), flag(s.SplashShowCustom));
    out.setValue(settingsKey("SplashPath2"), pathToQString(s.SplashPath2));
    // Always written as 0; read() never reads it.
    out.setValue(settingsKey("DefProtocol"), 0);
    out.setValue(settingsKey("ModemPort"), s.ModemPort);
    out.setValue(settingsKey("FastCE"), flag(s.FastCE));
    out.setValue(settingsKey("MemSize"), s.MemSize);
    out.setValue(settingsKey("ShortDevName"), flag(s.ShortDevName));
    out.setValue(settingsKey("AutoSave"), flag(s.AutoSave));
    out.setValue(settingsKey("AutoSaveInterval"), s.AutoSaveInterval);
    out.setValue(settingsKey("AccessCodeLevel2"), QString::fromStdString(s.AccessCodeLevel2));
    out.setValue(settingsKey("AccessCodeLevel3"), QString::fromStdString(s.AccessCodeLevel3));
    out.setValue(settingsKey("AccessCodeSinglePanelLevel3"), QString::fromStdString(s.AccessCodeSinglePanelLevel3));
    for (std::size_t i = 0; i < s.ComDevices.size(); ++i) {
        const std::string name = "ComDevice" + std::to_string(i + 1);
        out.setValue(settingsKey(name.c_str()), pathToQString(s.ComDevices[i]));
    }
    // Everything is queued first and written to disk in the one sync that finish() does.
    return finish();
}

bool SettingsStore::hasWindowBounds() const
{
    // Only the size keys are checked; the position keys may still be missing.
    return m_settings->contains(settingsKey("frmWidth")) &&
           m_settings->contains(settingsKey("frmHeight"));
}

std::vector<RecentFile> SettingsStore::recentFiles() const
{
    // Keys are read relative to the group until endGroup, so the two must stay paired.
    m_settings->beginGroup(QString::fromStdString(RecentFilesKeyPath()));
    const QStringList names = m_settings->childKeys();
    std::vector<RecentFile> files;
    // Keys that are not decimal numbers are ignored; each slot is kept so removeRecentSlot can
    // address it.
    for (const auto& [slot, name] : numberedNames(names)) {
        if (const std::optional<std::string> path = pathFromSetting(m_settings->value(name)))
            files.push_back({slot, *path});
    }
    m_settings->endGroup();
    return files;
}

bool SettingsStore::writeRecentFiles(const std::vector<std::string>& paths)
{
    // Removing the whole group first drops slots beyond the new length; the paths are then
    // renumbered from 0 in order.
    m_settings->remove(QString::fromStdString(RecentFilesKeyPath()));
    for (std::size_t i = 0; i < paths.size(); ++i)
        m_settings->setValue(QString::fromStdString(RecentFilesKeyPath() + "/%1").arg(i), pathSetting(paths[i]));
    return finish();
}

bool SettingsStore::removeRecentSlot(int32_t slot)
{
    // Other slots keep their numbers, so gaps can appear until the list is written again.
    m_settings->remove(QString::fromStdString(RecentFilesKeyPath() + "/%1").arg(slot));
    return finish();
}

bool SettingsStore::addRecentFile(const std::string& path, const std::string& summary,
                                  const std::function<bool(const std::string&)>& exists)
{
    // The new path always comes first and a copy of it further down is skipped.
    std::vector<std::string> paths{path};
    for (const RecentFile& file : recentFiles()) {
        // Earlier files are taken while the list holds no more than MaxEarlierRecentFiles, so the
        // result is the new path plus at most that many earlier ones.
        if (static_cast<int32_t>(paths.size()) > MaxEarlierRecentFiles)
            break;
        // The callback, when given, decides whether a file is present; otherwise the file system
        // is checked.
        const bool present = exists ? exists(file.Path) : RegularFileOrNetworkPath(file.Path);
        if (!file.Path.empty() && present && std::find(paths.begin(), paths.end(), file.Path) == paths.end())
            paths.push_back(file.Path);
    }
    // Both writes run even if the first fails; the answer is true only if both succeed.
    const bool listed = writeRecentFiles(paths);
    return setRecentSummary(path, summary) && listed;
}

std::vector<SettingsStore::SummaryEntry> SettingsStore::readSummaries() const
{
    std::vector<SummaryEntry> entries;
    m_settings->beginGroup(QString::fromStdString(RecentDataKeyPath()));
    // Each summary is a numbered subgroup holding Path and Summary.
    for (const auto& [slot, name] : numberedNames(m_settings->childGroups())) {
        const std::optional<std::string> path = pathFromSetting(m_settings->value(name + QStringLiteral("/Path")));
        const std::optional<QString> summary = variantText(m_settings->value(name + QStringLiteral("/Summary")));
        // An entry without a path is dropped; a missing summary reads as empty.
        if (path && !path->empty())
            entries.push_back({*path, summary ? qStringToStored(*summary) : std::string()});
    }
    m_settings->endGroup();
    return entries;
}

bool SettingsStore::writeSummaries(const std::vector<SummaryEntry>& entries)
{
    // Removing the whole group drops leftover subgroups; entries are renumbered from 0 in list
    // order.
    m_settings->remove(QString::fromStdString(RecentDataKeyPath()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        m_settings->setValue(QString::fromStdString(RecentDataKeyPath() + "/%1/Path").arg(i), pathSetting(entries[i].Path));
        m_settings->setValue(QString::fromStdString(RecentDataKeyPath() + "/%1/Summary").arg(i), storedToQString(entries[i].Summary));
    }
    return finish();
}

std::string SettingsStore::recentSummary(const std::string& path) const
{
    // The first match wins; an empty answer means either no entry or an empty summary, which
    // hasRecentSummary tells apart.
    for (const SummaryEntry& entry : readSummaries()) {
        if (entry.Path == path)
            return entry.Summary;
    }
    return {};
}

bool SettingsStore::hasRecentSummary(const std::string& path) const
{
    const std::vector<SummaryEntry> entries = readSummaries();
    return std::any_of(entries.begin(), entries.end(), [&](const SummaryEntry& e) { return e.Path == path; });
}

int32_t SettingsStore::recentSummaryCount() const
{
    // Reads the whole group each time; nothing is cached.
    return static_cast<int32_t>(readSummaries().size());
}

bool SettingsStore::setRecentSummary(const std::string& path, const std::string& summary)
{
    std::vector<SummaryEntry> entries = readSummaries();
    std::erase_if(entries, [&](const SummaryEntry& e) { return e.Path == path; });
    // The entry moves to the end, so the list runs from oldest to newest.
    entries.push_back({path, summary});
    if (static_cast<int32_t>(entries.size()) > MaxRecentSummaries)
        entries.erase(entries.begin(), entries.end() - MaxRecentSummaries);
    return writeSummaries(entries);
}

bool SettingsStore::removeRecentSummary(const std::string& path)
{
    std::vector<SummaryEntry> entries = readSummaries();
    // Nothing is written when the path was not listed.
    if (std::erase_if(entries, [&](const SummaryEntry& e) { return e.Path == path; }) == 0)
        return true;
    return writeSummaries(entries);
}

std::vector<PhoneBookEntry> SettingsStore::readPhoneBook() const
{
    const Reader in(*m_settings);
    std::vector<PhoneBookEntry> book;
    for (int32_t slot = 0; slot < PhoneBookSlots; ++slot) {
        const std::optional<QString> number = in.text(QString::fromStdString(ModemNumKeyPath() + "/Number%1").arg(slot));
        // Empty or missing numbers are skipped, so later entries move up and list positions need
        // not match the stored slot numbers.
        if (!number || number->isEmpty())
            continue;
        const std::optional<QString> name = in.text(QString::fromStdString(ModemNumKeyPath() + "/NumName%1").arg(slot));
        book.push_back({qStringToStored(*number), name ? qStringToStored(*name) : std::string()});
    }
    return book;
}

bool SettingsStore::writePhoneBook(const std::vector<PhoneBookEntry>& entries)
{
    for (int32_t slot = 0; slot < PhoneBookSlots; ++slot) {
        const QString number = QString::fromStdString(ModemNumKeyPath() + "/Number%1").arg(slot);
        const QString name = QString::fromStdString(ModemNumKeyPath() + "/NumName%1").arg(slot);
        // Entries are written to slots 0 upwards; slots past the list are cleared so old numbers
        // do not come back.
        if (slot < static_cast<int32_t>(entries.size())) {
            m_settings->setValue(number, storedToQString(entries[slot].Number));
            m_settings->setValue(name, storedToQString(entries[slot].Name));
        } else {
            m_settings->remove(number);
            m_settings->remove(name);
        }
    }
    const bool written = finish();
    // Extra entries beyond the slots are not stored; the answer is then false even though the
    // first ones were written.
    return written && static_cast<int32_t>(entries.size()) <= PhoneBookSlots;
}

std::string ExistingFolderOrPersonal(const std::string& folder)
{
    // An existing folder is returned as given; a missing or empty one falls back to the documents
    // folder, and to the home folder when that is not available.
    if (!folder.empty() && QFileInfo(pathToQString(folder)).isDir())
        return folder;
    QString personal = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (personal.isEmpty() || !QFileInfo(personal).isDir())
        personal = QDir::homePath();
    return pathFromQString(personal);
}

} // namespace corvex
