#pragma once
// The project file is a standard zip archive whose entries are stored flat (bare file names).
// Reading never trusts the archive: names are flattened and checked, nothing is written
// outside the target folder, no link is ever created, and the amount unpacked is capped.
// Writing builds a complete new archive beside the target and renames it over the target
// only after it was written in full, so a failed write leaves the old file as it was.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace corvex {

struct ZipLimits {
    // A project holds a header, a notes file and fourteen tables; anything near these caps
    // is not a project file.
    uint64_t MaxEntries = 4096;
    uint64_t MaxTotalBytes = 512ull * 1024 * 1024; // uncompressed, over all entries
};

struct ZipEntryInfo {
    std::string Name;           // the name as stored (UTF-8), folders included
    uint64_t Size = 0;          // uncompressed size as declared
    uint64_t CompressedSize = 0;
    bool IsFolder = false;      // name ends in '/' or '\\'
    bool IsSymlink = false;     // made on a Unix system as a symbolic link
};

struct ZipRefusal {
    std::string EntryName;      // as stored in the archive
    std::string Reason;
};

struct ZipExtractResult {
    // False when the archive could not be read, a limit was passed or an entry was damaged;
    // then Error says why and every file this extraction had written is removed again.
    bool Ok = false;
    std::string Error;
    // The system's error (errno) when the folder unpacked into refused a file or its data (no
    // space left, no permission): the archive itself is then not to blame. 0 otherwise.
    int FolderErrno = 0;
    std::vector<std::string> Extracted; // bare names written, in archive order
    std::vector<ZipRefusal> Refused;    // entries left out; the rest were still extracted
    std::vector<std::string> EntryNames; // every entry's name as stored, in archive order (when Ok)
};

struct ZipSourceFile {
    std::string EntryName;      // must be a safe bare name
    std::string FilePath;       // a regular file to store under that name
};

class ZipArchive {
public:
    // Every entry of the archive in archive order. False with error set when the file is not
    // a readable zip archive or holds more than limits.MaxEntries entries.
    static bool list(const std::string& archivePath, std::vector<ZipEntryInfo>& entries,
                     std::string& error, const ZipLimits& limits = {});

    // Unpacks every entry into folder as a bare file (see FlattenEntryName). These entries
    // are left out and reported in Refused, while the others are still extracted:
    //  - folder entries (folders are never restored);
    //  - names that leave no safe bare name ("..", "x:y", empty);
    //  - symbolic-link entries;
    //  - encrypted entries or unknown compression;
    //  - a bare name met before in the same archive: the first entry of that name wins;
    //  - a bare name of a file already present in folder (nothing is overwritten).
    // The whole extraction fails (Ok false) when the archive cannot be read, holds more than
    // limits.MaxEntries entries, would unpack to more than limits.MaxTotalBytes, or an
    // entry's data is damaged or longer than it declared.
    static ZipExtractResult extractFlat(const std::string& archivePath, const std::string& folder,
                                        const ZipLimits& limits = {});
    // The same from an archive already read into memory (archivePath names it in messages).
    static ZipExtractResult extractFlat(std::span<const uint8_t> archiveBytes, const std::string& archivePath,
                                        const std::string& folder, const ZipLimits& limits = {});

    // Writes archivePath anew: first the given files in the given order, then, when
    // keepOtherEntries is set and archivePath already holds an archive, each of its entries
    // whose bare name is not written here, unchanged and in its old order (an entry that can
    // only be copied untouched, such as an encrypted one, stays ahead of the files). The archive is
    // made in a temporary file in archivePath's folder, flushed, given the old file's
    // permissions and renamed over archivePath. A read-only archivePath (IsReadOnlyFile) is
    // refused before anything is written. On failure (error set) archivePath is left
    // byte-identical and no temporary file remains.
    static bool write(const std::string& archivePath, const std::vector<ZipSourceFile>& files,
                      bool keepOtherEntries, std::string& error);
    // The same, keeping of archivePath's other entries only those whose names as stored are
    // listed in keptEntries (none listed: a fresh archive). An entry the archive gained since
    // the list was taken (another program's save) is left out.
    static bool write(const std::string& archivePath, const std::vector<ZipSourceFile>& files,
                      const std::vector<std::string>& keptEntries, std::string& error);

    // The entries of archivePath that a write keeping other entries would have to leave out
    // because they cannot be carried over in any form (a second entry of one name, an
    // entry whose name, details or stored bytes cannot be read). writtenNames are the bare
    // names the write replaces; those entries are never listed. False with error set when
    // the archive cannot be read.
    static bool unkeptEntries(const std::string& archivePath, const std::vector<std::string>& writtenNames,
                              std::vector<ZipRefusal>& dropped, std::string& error);
};

} // namespace corvex
