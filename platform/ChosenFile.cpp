#include "platform/ChosenFile.h"

#include "platform/PseudoFileTrees.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>

namespace corvex {

namespace {

// The path with every link resolved (stat has already found it there).
std::string resolved(const std::string& path)
{
    char real[PATH_MAX];
    if (::realpath(path.c_str(), real))
        return real;
    return path;
}

// The name of the kernel's file system holding path when it is one whose files the kernel
// makes up as they are read (and some of which wait for ever); empty for any other, a memory
// file system such as /dev/shm included.
std::string pseudoFileSystemOf(const std::string& path)
{
    struct statfs fs {};
    if (::statfs(path.c_str(), &fs) != 0)
        return {};
    switch (static_cast<unsigned long>(fs.f_type)) {
    case PROC_SUPER_MAGIC: return "proc";
    case SYSFS_MAGIC: return "sysfs";
    case DEBUGFS_MAGIC: return "debugfs";
    case TRACEFS_MAGIC: return "tracefs";
    case SECURITYFS_MAGIC: return "securityfs";
    case CGROUP_SUPER_MAGIC: return "cgroup";
    case CGROUP2_SUPER_MAGIC: return "cgroup2";
    case BPF_FS_MAGIC: return "bpf";
    case PSTOREFS_MAGIC: return "pstore";
    case EFIVARFS_MAGIC: return "efivarfs";
    case DEVPTS_SUPER_MAGIC: return "devpts";
    default: return {};
    }
}

} // namespace

ChosenFileKind ChosenFileKindOf(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return ChosenFileKind::Missing;
    if (S_ISDIR(st.st_mode))
        return ChosenFileKind::Folder;
    if (S_ISFIFO(st.st_mode))
        return ChosenFileKind::NamedPipe;
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return ChosenFileKind::Device;
    if (S_ISSOCK(st.st_mode))
        return ChosenFileKind::Socket;
    // A file is judged by what holds it, not by the words of its path: a plain file of a memory
    // file system mounted under /dev reads as any other.
    if (!S_ISREG(st.st_mode) || !pseudoFileSystemOf(path).empty())
        return ChosenFileKind::PseudoFile;
    return ChosenFileKind::Readable;
}

std::string ChosenFileRefusal(const std::string& path)
{
    switch (ChosenFileKindOf(path)) {
    case ChosenFileKind::Readable:
        return {};
    case ChosenFileKind::Missing: {
        struct stat st {};
        const int error = path.empty() || ::stat(path.c_str(), &st) == 0 ? ENOENT : errno;
        if (error == ENOENT || error == ENOTDIR)
            return "There is no such file.";
        return std::string("The file cannot be reached: ") + std::strerror(error) + ".";
    }
    case ChosenFileKind::Folder:
        return "It is a folder, not a file.";
    case ChosenFileKind::NamedPipe:
        return "It is a named pipe, not a file: reading it would wait for another program to write into it.";
    case ChosenFileKind::Device:
        return "It is a device, not a file: reading it could wait for ever or never end.";
    case ChosenFileKind::Socket:
        return "It is a socket, not a file.";
    case ChosenFileKind::PseudoFile:
        break;
    }
    const std::string tree = PseudoFileTreeOf(resolved(path));
    const std::string system = pseudoFileSystemOf(path);
    const std::string where = !tree.empty()     ? "in " + tree
                              : !system.empty() ? "of the " + system + " file system"
                                                : std::string("in /proc, /sys or /dev");
    return "It is one of the system's pseudo-files " + where + ", not a file: the program reads none of them, as some "
           "wait for ever.";
}

} // namespace corvex
