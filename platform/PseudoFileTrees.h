#pragma once
// The kernel's and devices' trees (/proc, /sys, /dev): they hold no projects, and some of their
// "files" block whoever reads them (/proc/kmsg waits for the kernel's next message) or never
// end. A folder walk does not enter them; a file dialog neither starts in one nor remembers one;
// no file the user chooses is read from one (platform/ChosenFile.h).

#include <string>
#include <vector>

namespace corvex {

const std::vector<std::string>& PseudoFileTrees();

// Whether path (absolute, links already resolved, as the file system's bytes) is one of those
// trees or lies inside one.
bool IsInPseudoFileTree(const std::string& path);
// The tree path is or lies in ("/proc"); empty when none.
std::string PseudoFileTreeOf(const std::string& path);

} // namespace corvex
