#include "tools/panelsim/DeviceLink.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace corvex::sim {

namespace {

std::string linkTarget(const std::string& link)
{
    char target[4096];
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    return n < 0 ? std::string() : std::string(target, static_cast<std::size_t>(n));
}

// A link an earlier run may have left: to a pseudo-terminal, by the path the system names
// them with (the number may be gone, or handed to another program since).
bool leftByAnEarlierRun(const std::string& target)
{
    return target.rfind("/dev/pts/", 0) == 0;
}

} // namespace

std::string MakeDeviceLink(const std::string& link, const std::string& device)
{
    struct stat info {};
    if (::lstat(link.c_str(), &info) == 0) {
        if (!S_ISLNK(info.st_mode))
            return link + " exists and is not a symbolic link; it was left as it is. Give --link a path of its own.";
        const std::string target = linkTarget(link);
        if (!leftByAnEarlierRun(target))
            return link + " is a symbolic link to " + target +
                   ", not to a pseudo-terminal an earlier run left; it was left as it is. Give --link a path of "
                   "its own.";
        if (::unlink(link.c_str()) != 0)
            return "the old link " + link + " could not be removed: " + std::strerror(errno);
    }
    if (::symlink(device.c_str(), link.c_str()) != 0)
        return link + " could not be made: " + std::strerror(errno);
    return {};
}

void RemoveDeviceLink(const std::string& link, const std::string& device)
{
    struct stat info {};
    if (::lstat(link.c_str(), &info) == 0 && S_ISLNK(info.st_mode) && linkTarget(link) == device)
        ::unlink(link.c_str());
}

} // namespace corvex::sim
