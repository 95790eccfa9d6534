#pragma once
// While a project is open it lives unpacked in a working folder of its own. The working
// folders sit in one per-user private folder, "Corvex", in the user's cache location. Only
// folders named the way this class names them are ever removed, and removal never follows a
// symbolic link: a link is removed as a link, whatever it points at stays.

#include <optional>
#include <string>

namespace corvex {

class WorkFolders {
public:
    // parent: the folder that holds "Corvex"; empty means the user's cache location.
    explicit WorkFolders(std::string parent = {});

    // <parent>/Corvex
    const std::string& root() const { return m_root; }

    // Creates the root when missing and makes it private (mode 0700). Refuses a root that is
    // a symbolic link, not a folder, or owned by another user.
    bool prepareRoot(std::string& error);

    // Removes the working folders left behind by earlier runs (after a crash or a failed
    // open). Returns how many were removed; what cannot be removed stays, silently.
    int cleanLeftovers();

    // Makes a new, empty, private working folder in the root and returns its path; nothing
    // (error set) when that fails. Calls prepareRoot first.
    std::optional<std::string> createWorkFolder(std::string& error);

    // Removes one working folder and everything in it. Refuses (false) a path that is not a
    // working folder directly inside the root.
    bool removeWorkFolder(const std::string& folder);

    // True for the names createWorkFolder gives.
    static bool IsWorkFolderName(const std::string& name);


private:
    std::string m_root;
};

} // namespace corvex
