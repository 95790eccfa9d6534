/*
 * Tests moving files into the user's trash in the freedesktop trash layout. The file goes to
 * Trash/files, and a .trashinfo in Trash/info records the percent-encoded original path and the
 * deletion date. The trash folder follows XDG_DATA_HOME, or HOME when that is unusable. EnvGuard
 * points these variables at test values for one case at a time and restores them afterwards.
 * Table-driven cases cover odd names, a move across file systems, a missing data home and a
 * folder, which is refused.
 */
#include <gtest/gtest.h>

#include "platform/Trash.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace corvex;
using corvex::testing::ReadFileBytes;
using corvex::testing::TempDir;
using corvex::testing::WriteFileBytes;

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the lifetime of the guard and puts the old value back.
class EnvGuard {
public:
    // m_name keeps the caller's pointer, so the name must outlive the guard; the tests pass string
    // literals. The old value is copied before anything changes, so the destructor can restore it.
    EnvGuard(const char* name, const std::optional<std::string>& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        // An empty optional unsets the variable, which is how a case makes HOME or XDG_DATA_HOME
        // absent.
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    // When the variable was absent at construction, it is unset again, so the environment is left
    // as it was found.
    ~EnvGuard()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    // Copying is deleted so that exactly one object restores the variable.
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// Returns 0 when stat fails, so two unreadable paths compare equal and are never taken for
// different file systems.
dev_t deviceOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_dev : 0;
}

// Masking to the permission bits lets a directory's mode compare with 0700 without its file-type
// bits; 0 means stat failed.
mode_t modeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

// The value of one key of a .trashinfo file.
std::string infoValue(const std::string& text, const std::string& key)
{
    // The leading newline anchors the key at the start of a line. The "[Trash Info]" header line
    // comes first, so even the first key is preceded by a newline.
    const std::string prefix = "\n" + key + "=";
    const auto at = text.find(prefix);
    if (at == std::string::npos)
        return {};
    const auto start = at + prefix.size();
    // With no newline after the value, find returns npos and npos - start is larger than what is
    // left, so substr takes the rest. For example, "\nPath=/a/b\nDeletionDate=x" with key Path
    // gives "/a/b".
    return text.substr(start, text.find('\n', start) - start);
}

// A tmpfs other than the test's own folder, for a move across file systems.
std::optional<std::string> otherFileSystemFolder(const std::string& than)
{
    // A candidate counts only when it exists, is writable and lies on another device than the test
    // folder.
    for (const char* candidate : {"/dev/shm", "/run/user"}) {
        std::error_code ec;
        if (fs::is_directory(candidate, ec) && ::access(candidate, W_OK) == 0 &&
            deviceOf(candidate) != deviceOf(than))
            return std::string(candidate);
    }
    return std::nullopt;
}

enum class Where { SameFileSystem, OtherFileSystem };
enum class Kind { File, Folder };

struct TrashCase {
    const char* what;
    std::string name;          // the file's name as bytes
    Where where;
    Kind kind;
    // When false, the data home is never created, and the move must fail without creating it.
    bool dataHomeExists;
    // Whether MoveToUserTrash is expected to report success for this case.
    bool moved;
    std::string recordedName;  // the end of the Path= value, percent-encoded
};

} // namespace

TEST(Trash, MovesFilesAndRecordsWhereTheyCameFrom)
{
    const std::vector<TrashCase> cases = {
        {"a name with spaces and %", "North Wing 100%.qsn", Where::SameFileSystem, Kind::File, true, true,
         "/North%20Wing%20100%25.qsn"},
        // File names are bytes: one that is not UTF-8 is recorded byte for byte, so the file
        // manager can put it back under the same name.
        {"a name that is not UTF-8", "Caf\xe9.qsn", Where::SameFileSystem, Kind::File, true, true, "/Caf%E9.qsn"},
        {"a file on another file system", "Shm Site.qsn", Where::OtherFileSystem, Kind::File, true, true,
         "/Shm%20Site.qsn"},
        {"a missing data home", "Kept.qsn", Where::SameFileSystem, Kind::File, false, false, ""},
        {"a folder", "Old Sites", Where::SameFileSystem, Kind::Folder, true, false, ""},
    };
    std::string skipped;
    for (const TrashCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string dataHome = dir.file("data");
        // XDG_DATA_HOME is pointed at dataHome even when that folder is not made, so the missing
        // case can check that the move does not create it.
        if (c.dataHomeExists)
            fs::create_directory(dataHome);
        EnvGuard xdg("XDG_DATA_HOME", dataHome);

            std::string folder = dir.file("projects");
        fs::create_directory(folder);
        if (c.where == Where::OtherFileSystem) {
            const std::optional<std::string> other = otherFileSystemFolder(dir.path().string());
            if (!other) {
                skipped = std::string(c.what) + ": no writable tmpfs (/dev/shm) on another file system than " +
                          dir.path().string();
                // The remaining cases still run. The skip is reported only after the loop, and
                // only the last such message is kept.
                continue;
            }
            // The pid makes the folder name unique per run. This folder lies outside dir, so it is
            // removed by hand at the end of the case.
            folder = *other + "/corvex-trash-test-" + std::to_string(::getpid());
            fs::create_directory(folder);
        }
        const std::string original = folder + "/" + c.name;
        if (c.kind == Kind::Folder) {
            fs::create_directory(original);
            WriteFileBytes(original + "/inside.qsn", "inside");
        } else {
            WriteFileBytes(original, "site bytes");
        }

        const TrashResult result = MoveToUserTrash(original);
        EXPECT_EQ(result.Moved, c.moved) << result.Error;
        const std::string trash = dataHome + "/Trash";
        // The reported trash folder must be derived from the same XDG_DATA_HOME that the move
        // used.
        EXPECT_EQ(UserTrashFolder(), trash);
        if (c.moved) {
            EXPECT_TRUE(result.Error.empty()) << result.Error;
            EXPECT_FALSE(fs::exists(original));
            EXPECT_EQ(ReadFileBytes(trash + "/files/" + c.name), "site bytes");
            const std::string info = ReadFileBytes(trash + "/info/" + c.name + ".trashinfo");
            // rfind with position 0 looks only at the start, so this checks that the info file
            // begins with its group header.
            EXPECT_EQ(info.rfind("[Trash Info]\n", 0), 0u) << info;
            const std::string path = infoValue(info, "Path");
            EXPECT_EQ(path.front(), '/') << path;
            // Only the end of Path= is compared, because its start is the temporary folder. For
            // "North Wing 100%.qsn", each space becomes %20 and the % becomes %25.
            EXPECT_TRUE(path.size() >= c.recordedName.size() &&
                        path.compare(path.size() - c.recordedName.size(), std::string::npos, c.recordedName) == 0)
                << path;
            // 19 characters is the length of a timestamp written as YYYY-MM-DDThh:mm:ss, with no
            // zone and no fraction.
            EXPECT_EQ(infoValue(info, "DeletionDate").size(), 19u) << info;
            // "" checks Trash itself, then its two subfolders; each must be private to the owner.
            for (const char* sub : {"", "/files", "/info"})
                EXPECT_EQ(modeOf(trash + sub), 0700u) << sub;
        } else {
            EXPECT_FALSE(result.Error.empty());
            // The file stays where it was, and no trash is started.
            EXPECT_TRUE(fs::exists(original));
            if (c.kind == Kind::File)
                EXPECT_EQ(ReadFileBytes(original), "site bytes");
            else
                EXPECT_EQ(ReadFileBytes(original + "/inside.qsn"), "inside");
            EXPECT_FALSE(fs::exists(trash + "/info/" + c.name + ".trashinfo"));
            if (!c.dataHomeExists) {
                // The error must name the missing data home, and the failed move must not have
                // created it.
                EXPECT_NE(result.Error.find(dataHome), std::string::npos) << result.Error;
                EXPECT_FALSE(fs::exists(dataHome));
            }
        }
        if (c.where == Where::OtherFileSystem)
            fs::remove_all(folder);
    }
    if (!skipped.empty())
        GTEST_SKIP() << skipped;
}

// A second file of the same name does not replace the first one in the trash.
TEST(Trash, ASecondFileOfTheSameNameGetsItsOwnEntry)
{
    TempDir dir;
    const std::string dataHome = dir.file("data");
    fs::create_directory(dataHome);
    EnvGuard xdg("XDG_DATA_HOME", dataHome);
    const std::string file = dir.file("Site.qsn");
    WriteFileBytes(file, "first");
    // The first move must succeed before the second file of the same name is written in its place.
    ASSERT_TRUE(MoveToUserTrash(file).Moved);
    WriteFileBytes(file, "second");
    const TrashResult second = MoveToUserTrash(file);
    ASSERT_TRUE(second.Moved) << second.Error;
    EXPECT_EQ(ReadFileBytes(dataHome + "/Trash/files/Site.qsn"), "first");
    // The second file keeps its name with ".2" appended, in files and in info alike, and the first
    // entry keeps its content.
    EXPECT_EQ(ReadFileBytes(dataHome + "/Trash/files/Site.qsn.2"), "second");
    EXPECT_TRUE(fs::exists(dataHome + "/Trash/info/Site.qsn.2.trashinfo"));
    // The second call already moved the file away, so a third call has nothing to move and reports
    // failure.
    EXPECT_FALSE(MoveToUserTrash(file).Moved); // nothing left to move
}

// The data home is $XDG_DATA_HOME only when that is absolute, else the home's .local/share.
TEST(Trash, TheTrashFolderFollowsTheDataHome)
{
    struct Case {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::string folder;
    };
    // A relative XDG_DATA_HOME is passed over for HOME/.local/share. With XDG_DATA_HOME empty and
    // HOME unset there is no data home, and the folder comes back empty.
    for (const Case& c : {Case{"/data/me", "/home/me", "/data/me/Trash"},
                          Case{"relative/data", "/home/me", "/home/me/.local/share/Trash"},
                          Case{std::nullopt, "/home/me", "/home/me/.local/share/Trash"},
                          Case{std::string(), std::nullopt, ""}}) {
        EnvGuard xdg("XDG_DATA_HOME", c.xdg);
        EnvGuard home("HOME", c.home);
        EXPECT_EQ(UserTrashFolder(), c.folder) << c.xdg.value_or("(unset)") << " " << c.home.value_or("(unset)");
    }
}
