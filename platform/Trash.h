#pragma once
// The user's trash as desktops on this platform keep it: the file goes to
// <data home>/Trash/files and a <name>.trashinfo beside it in <data home>/Trash/info records
// where it came from and when, so the desktop's file manager can put it back. The data home
// is $XDG_DATA_HOME when that is an absolute path, else ~/.local/share. The trash folders are
// created (mode 0700) when missing; nothing else is ever created, so when the data home
// itself is missing the move fails and the file stays where it is.

#include <string>

namespace corvex {

struct TrashResult {
    bool Moved = false;
    std::string Error; // why the file was not moved
};

// The folder that holds (or will hold) the trash; empty when there is no home to find it in.
std::string UserTrashFolder();

// Moves one file (or symbolic link) into the user's trash.
TrashResult MoveToUserTrash(const std::string& path);

} // namespace corvex
