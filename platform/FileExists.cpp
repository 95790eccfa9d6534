/*
 * Answers true for a leading-backslash path without probing it; otherwise true only when stat
 * finds a regular file.
 */
#include "platform/FileExists.h"

#include <sys/stat.h>

namespace corvex {

bool RegularFileOrNetworkPath(const std::string& fileName)
{
    if (fileName.empty())
        return false;
    if (fileName.front() == '\\')
        return true;
    struct stat info {};
    return ::stat(fileName.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace corvex
