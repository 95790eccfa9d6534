#include "platform/ChosenFile.h"

#include "platform/PseudoFileTrees.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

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
    if (!S_ISREG(st.st_mode) || IsInPseudoFileTree(resolved(path)))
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
    return "It is one of the system's pseudo-files in " + (tree.empty() ? std::string("/proc, /sys or /dev") : tree) +
           ", not a file: the program reads none of them, as some wait for ever.";
}

} // namespace corvex
