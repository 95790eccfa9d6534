// A file the user cannot write as it stands is never replaced by a save or an export. Every
// writer of a file the user chose writes a new file and renames it over the old one, which only
// the folder's permission decides: the file's own permission must be asked first. The tests run
// as root (here and in CI), whom no permission stops, so each case runs as a user without root
// in a child process that gave root up; run by such a user, they run in this process.

#include <gtest/gtest.h>

#include "platform/FileSave.h"
#include "platform/FileWrite.h"
#include "platform/ZipArchive.h"
#include "support/TempDir.h"

#include <QFile>
#include <QString>

#include <filesystem>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace corvex;
using namespace corvex::testing;
namespace fs = std::filesystem;

namespace {

// The user and group without rights of their own.
constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;
constexpr int ChildCouldNotDropRoot = 2;

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

// Runs `act` as a user without root and answers what it answered: in a child process that gave
// root up for good when this one is root, else here. `act` may use no test assertion.
bool AsUserWithoutRoot(const std::function<bool()>& act)
{
    if (!runningAsRoot())
        return act();
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(NoGroup, NoGroup, NoGroup) != 0 ||
            ::setresuid(Nobody, Nobody, Nobody) != 0 || ::geteuid() == 0)
            ::_exit(ChildCouldNotDropRoot);
        ::_exit(act() ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        ADD_FAILURE() << "the child without root did not run to its end";
        return false;
    }
    EXPECT_NE(WEXITSTATUS(status), ChildCouldNotDropRoot) << "the child could not give up root";
    return WEXITSTATUS(status) == 0;
}

// Whose the file is, as the user without root meets it.
enum class Owner { TheUser, AnotherUser };

} // namespace

// Each case: a file in a folder everyone may write to (so a rename over the file would succeed),
// made read-only by its owner or belonging to another user, or the user's own and writable.
// The check, a save of an archive and an export answer alike; a refused file keeps its bytes.
TEST(ReadOnlyFile, NoSaveOrExportReplacesAFileTheUserCannotWrite)
{
    struct Case {
        const char* what;
        Owner owner;
        mode_t mode;
        bool readOnly;
    };
    const Case cases[] = {
        {"the user's own file made read-only (chmod a-w)", Owner::TheUser, 0444, true},
        {"the user's own file, writable", Owner::TheUser, 0644, false},
        {"another user's file, writable only by that user", Owner::AnotherUser, 0644, true},
        {"another user's file, writable by everyone", Owner::AnotherUser, 0666, false},
    };
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    // Every case needs the folder within the user's reach: a file it cannot even find is no
    // read-only file to it (a save would make one).
    ASSERT_TRUE(AsUserWithoutRoot([&] { return ::access(dir.path().c_str(), W_OK | X_OK) == 0; }))
        << dir.path() << " is out of reach of a user without root";
    const std::string stored = dir.file("Site.vqr");
    WriteFileBytes(stored, "header");
    ASSERT_EQ(::chmod(stored.c_str(), 0644), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.owner == Owner::AnotherUser && !runningAsRoot()) {
            // Only root can give a file to another user: as root (here and in CI) this runs.
            continue;
        }
        const std::string target = dir.file("Site.qsn");
        const std::string exported = dir.file("Export.txt");
        fs::remove(target);
        fs::remove(exported);
        std::string error;
        ASSERT_TRUE(ZipArchive::write(target, {{"Site.vqr", stored}}, false, error)) << error;
        WriteFileBytes(exported, "exported before");
        const std::string archiveBefore = ReadFileBytes(target);
        for (const std::string& path : {target, exported}) {
            if (runningAsRoot() && c.owner == Owner::TheUser) {
                ASSERT_EQ(::chown(path.c_str(), Nobody, NoGroup), 0);
            }
            ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        }

        EXPECT_EQ(AsUserWithoutRoot([&] { return IsReadOnlyFile(target); }), c.readOnly);
        const bool archiveWritten = AsUserWithoutRoot([&] {
            std::string why;
            return ZipArchive::write(target, {{"Site.vqr", stored}, {"Notes.txt", stored}}, true, why) ||
                   why.find("is Read Only") == std::string::npos;
        });
        EXPECT_EQ(archiveWritten, !c.readOnly);
        const bool exportWritten = AsUserWithoutRoot([&] {
            QString why;
            const char bytes[] = "exported again";
            return SaveWholeFile(QFile::decodeName(QByteArray::fromStdString(exported)), bytes, sizeof bytes - 1, why) ||
                   why != QStringLiteral("The file is Read Only");
        });
        EXPECT_EQ(exportWritten, !c.readOnly);
        if (c.readOnly) {
            EXPECT_EQ(ReadFileBytes(target), archiveBefore);
            EXPECT_EQ(ReadFileBytes(exported), "exported before");
        } else {
            EXPECT_NE(ReadFileBytes(target), archiveBefore);
            EXPECT_EQ(ReadFileBytes(exported), "exported again");
        }
        // Nothing is left beside a refused file.
        int files = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path()))
            ++files;
        EXPECT_EQ(files, 3);
        for (const std::string& path : {target, exported})
            ::chmod(path.c_str(), 0644);
    }
    // A file that is not there is no read-only file: a save makes it.
    EXPECT_FALSE(IsReadOnlyFile(dir.file("missing.qsn")));
}
