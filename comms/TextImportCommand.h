#pragma once
// A single panel's text configuration file made into a new single-panel project beside it
// (same name, extension "prm"). An existing project of that name is replaced only when the
// user agrees, and comes back when the import fails; a failed import leaves nothing
// half-read behind and names the line.

#include <string>

namespace corvex {

class TNetwork;

// What the import needs of the program's project handling.
class TextImportProject {
public:
    virtual ~TextImportProject() = default;
    // Creates and opens the new project; false when it is not open afterwards.
    virtual bool CreateProject(const std::string& path) = 0;
    virtual TNetwork& ImportNetwork() = 0;
    // Closes the project after a failed import (its file is removed by the import).
    virtual void DiscardProject() = 0;
    // Marks the project modified, writes it into its file and lists it among the recent files.
    virtual void KeepProject() = 0;
};

// False, with a message, when the file cannot be read or a line is in error; true for an
// empty file name (nothing asked).
bool ImportTextConfigFile(const std::string& fileName, TextImportProject& project);

} // namespace corvex
