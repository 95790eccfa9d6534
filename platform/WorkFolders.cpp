/*
 * Manages private working folders under one root named Corvex in the user's cache folder.
 * prepareRoot creates that root and requires it to be a real folder of this user with mode 0700.
 * createWorkFolder then makes a Corvex-XXXXXX folder inside it. cleanLeftovers and
 * removeWorkFolder delete only direct children of the root that carry a work-folder name and are
 * folders owned by this user. They walk those children through handles opened without following
 * links.
 */
#include "platform/WorkFolders.h"

#include "platform/BareName.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace corvex {

namespace {

constexpr const char* RootName = "Corvex";
constexpr const char* WorkFolderPrefix = "Corvex-";
// A working folder holds a flat set of files; deeper trees are not ours to walk forever.
constexpr int MaxRemoveDepth = 32;

std::string defaultParent()
{
    QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty()) // no home folder: a folder of this user in the shared temporary folder
        cache = QDir::tempPath() + QStringLiteral("/corvex-") + QString::number(::geteuid());
    // encodeName turns the folder into the file system's bytes, matching the byte paths the rest
    // of this code passes to the system calls.
    return QFile::encodeName(cache).toStdString();
}

// Removes name inside the folder open as parentFd. A symbolic link is removed as a link;
// a folder is entered through a handle opened without following links.
bool removeAt(int parentFd, const char* name, int depth)
{
    struct stat st {};
    // A name that is already gone counts as removed.
    if (::fstatat(parentFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(parentFd, name, 0) == 0;
    // Beyond MaxRemoveDepth the folder is left in place and reported as not removed.
    if (depth >= MaxRemoveDepth)
        return false;
    const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    // All names are collected before any is deleted, so the deletions do not disturb the readdir
    // pass.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string child = entry->d_name;
        if (child != "." && child != "..")
            names.push_back(child);
    }
    bool ok = true;
    // The call comes before "&& ok", so every child is attempted even after one has failed.
    for (const std::string& child : names)
        ok = removeAt(::dirfd(dir), child.c_str(), depth + 1) && ok;
    ::closedir(dir);
    // The folder itself is removed last; any child left behind makes this step fail as well.
    return ::unlinkat(parentFd, name, AT_REMOVEDIR) == 0 && ok;
}

bool isPrivateFolderOfOurs(const struct stat& st)
{
    // Only the type and owner are checked; prepareRoot is what sets the mode.
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

} // namespace

WorkFolders::WorkFolders(std::string parent)
{
    if (parent.empty())
        parent = defaultParent();
    m_root = (std::filesystem::path(parent) / RootName).string();
}

bool WorkFolders::prepareRoot(std::string& error)
{
    std::error_code ec;
    // Errors here are ignored: a parent that is still missing shows up as the mkdir failure below.
    std::filesystem::create_directories(std::filesystem::path(m_root).parent_path(), ec);
    if (::mkdir(m_root.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "Cannot create the folder " + m_root + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    // lstat does not follow a link at the root path, so such a link fails the folder test below.
    if (::lstat(m_root.c_str(), &st) != 0) {
        error = "Cannot reach the folder " + m_root + ": " + std::strerror(errno);
        return false;
    }
    if (!isPrivateFolderOfOurs(st)) {
        error = m_root + " is not a folder of this user";
        return false;
    }
    // Bits are masked with 07777, so a root with mode 0755 is changed to 0700, and one already at
    // 0700 is left as it is.
    if ((st.st_mode & 07777) != 0700 && ::chmod(m_root.c_str(), 0700) != 0) {
        error = "Cannot make the folder " + m_root + " private: " + std::strerror(errno);
        return false;
    }
    return true;
}

int WorkFolders::cleanLeftovers()
{
    struct stat st {};
    // A missing root, or one not owned by this user, removes nothing and returns 0.
    if (::lstat(m_root.c_str(), &st) != 0 || !isPrivateFolderOfOurs(st))
        return 0;
    const int fd = ::open(m_root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return 0;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return 0;
    }
    std::vector<std::string> leftovers;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        struct stat child {};
        // Only real folders of ours: a link carrying one of our names is not ours.
        if (IsWorkFolderName(name) && ::fstatat(::dirfd(dir), name.c_str(), &child, AT_SYMLINK_NOFOLLOW) == 0 &&
            isPrivateFolderOfOurs(child))
            leftovers.push_back(name);
    }
    // Counts only folders removed entirely; a folder removed in part is not counted.
    int removed = 0;
    for (const std::string& name : leftovers) {
        if (removeAt(::dirfd(dir), name.c_str(), 0))
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

std::optional<std::string> WorkFolders::createWorkFolder(std::string& error)
{
    if (!prepareRoot(error))
        return std::nullopt;
    // A root of /home/u/.cache/Corvex gives /home/u/.cache/Corvex/Corvex-XXXXXX. mkdtemp writes
    // its six characters into pattern in place, so pattern becomes the path returned.
    std::string pattern = (std::filesystem::path(m_root) / (std::string(WorkFolderPrefix) + "XXXXXX")).string();
    // mkdtemp picks a unique name and creates the folder with mode 0700.
    if (!::mkdtemp(pattern.data())) {
        error = "Cannot create a working folder in " + m_root + ": " + std::strerror(errno);
        return std::nullopt;
    }
    return pattern;
}

bool WorkFolders::removeWorkFolder(const std::string& folder)
{
    const std::filesystem::path path(folder);
    const std::string name = path.filename().string();
    // A lexical test for a direct child: /c/Corvex/Corvex-a1B2c3 passes, while
    // /c/Corvex/x/Corvex-a1B2c3 fails, and so does a trailing slash, whose filename is empty.
    if (!IsWorkFolderName(name) || path.parent_path() != std::filesystem::path(m_root))
        return false;
    const int rootFd = ::open(m_root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (rootFd < 0)
        return false;
    struct stat st {};
    bool ok = false;
    // The entry is examined through the root handle without following links; anything but a folder
    // of this user is left alone and gives false.
    if (::fstatat(rootFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && isPrivateFolderOfOurs(st))
        ok = removeAt(rootFd, name.c_str(), 0);
    ::close(rootFd);
    return ok;
}

bool WorkFolders::IsWorkFolderName(const std::string& name)
{
    const std::string prefix = WorkFolderPrefix;
    // "Corvex-" alone, with nothing after it, fails the length test.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        // Only ASCII letters and digits may follow the prefix: "Corvex-a1B2c3" passes and
        // "Corvex-a.b" fails.
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    }
    return true;
}

} // namespace corvex
