#include "platform/ZipArchive.h"

#include "platform/BareName.h"

#include "platform/FileWrite.h"

#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <sched.h>
#include <set>
#include <span>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace corvex {

namespace {
constexpr zip_uint32_t ZipDeflateLevel = 6;
}

namespace {

constexpr std::size_t CopyChunkBytes = 64 * 1024;

std::string errnoText(int code)
{
    return std::strerror(code);
}

std::string zipOpenErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Owns a read-only archive handle.
class ReadArchive {
public:
    explicit ReadArchive(const std::string& path)
    {
        int code = 0;
        m_zip = zip_open(path.c_str(), ZIP_RDONLY, &code);
        if (!m_zip)
            m_error = zipOpenErrorText(code);
    }
    // An archive already read into memory; the bytes must outlive the handle.
    explicit ReadArchive(std::span<const uint8_t> bytes)
    {
        // No bytes are no archive: the library would take them for an empty one, while the
        // same empty file read from disk is refused.
        if (bytes.empty()) {
            m_error = zipOpenErrorText(ZIP_ER_NOZIP);
            return;
        }
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        if (source)
            m_zip = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (!m_zip) {
            m_error = zip_error_strerror(&error);
            if (source)
                zip_source_free(source);
        }
        zip_error_fini(&error);
    }
    ~ReadArchive()
    {
        if (m_zip)
            zip_discard(m_zip);
    }
    ReadArchive(const ReadArchive&) = delete;
    ReadArchive& operator=(const ReadArchive&) = delete;

    zip_t* get() const { return m_zip; }
    const std::string& error() const { return m_error; }

private:
    zip_t* m_zip = nullptr;
    std::string m_error;
};

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.m_fd, -1));
        return *this;
    }

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    // Closes and reports whether the close succeeded (a delayed write error shows here).
    bool close()
    {
        if (m_fd < 0)
            return true;
        const int result = ::close(m_fd);
        m_fd = -1;
        return result == 0;
    }

private:
    int m_fd;
};

// Entry names are read as the archive stores them. A name is written as the file system's bytes
// (marked UTF-8 when it is UTF-8); one that is not (a Latin-1 project name) would otherwise come
// back converted as if it were an old DOS code page, and no longer match the file it came from.
constexpr zip_flags_t EntryNameAsStored = ZIP_FL_ENC_RAW;

bool readEntryInfo(zip_t* zip, zip_uint64_t index, ZipEntryInfo& info, zip_stat_t& stat)
{
    const char* name = zip_get_name(zip, index, EntryNameAsStored);
    zip_stat_init(&stat);
    if (!name || zip_stat_index(zip, index, 0, &stat) != 0)
        return false;
    info.Name = name;
    info.Size = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
    info.CompressedSize = (stat.valid & ZIP_STAT_COMP_SIZE) ? stat.comp_size : 0;
    info.IsFolder = !info.Name.empty() && (info.Name.back() == '/' || info.Name.back() == '\\');
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    info.IsSymlink = zip_file_get_external_attributes(zip, index, 0, &opsys, &attributes) == 0 &&
                     opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
    return true;
}

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

bool ZipArchive::list(const std::string& archivePath, std::vector<ZipEntryInfo>& entries,
                      std::string& error, const ZipLimits& limits)
{
    entries.clear();
    ReadArchive archive(archivePath);
    if (!archive.get()) {
        error = "Cannot read the archive " + archivePath + ": " + archive.error();
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0 || static_cast<uint64_t>(count) > limits.MaxEntries) {
        error = "The archive " + archivePath + " holds too many entries (" + std::to_string(count) + ")";
        return false;
    }
    entries.reserve(static_cast<std::size_t>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        ZipEntryInfo info;
        zip_stat_t stat;
        if (!readEntryInfo(archive.get(), static_cast<zip_uint64_t>(i), info, stat)) {
            error = "Entry " + std::to_string(i) + " of the archive " + archivePath + " cannot be read";
            entries.clear();
            return false;
        }
        entries.push_back(std::move(info));
    }
    return true;
}

namespace {

// Reads every entry's details and checks the declared sizes against the limit first.
std::optional<std::string> readEntryInfos(zip_t* zip, zip_int64_t count, std::vector<ZipEntryInfo>& infos,
                                          std::vector<zip_stat_t>& stats, const std::string& archivePath,
                                          const ZipLimits& limits)
{
    uint64_t declaredTotal = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        if (!readEntryInfo(zip, static_cast<zip_uint64_t>(i), infos[i], stats[i]))
            return "Entry " + std::to_string(i) + " of the archive " + archivePath + " cannot be read";
        if (infos[i].Size > limits.MaxTotalBytes - std::min(declaredTotal, limits.MaxTotalBytes))
            return "The archive " + archivePath + " would unpack to more than " +
                   std::to_string(limits.MaxTotalBytes) + " bytes";
        declaredTotal += infos[i].Size;
    }
    return std::nullopt;
}

// Why an entry is left in the archive, if it is.
std::optional<std::string> refusalOf(const ZipEntryInfo& info, const zip_stat_t& stat,
                                     const std::optional<std::string>& bare, const std::set<std::string>& seen)
{
    if (info.IsFolder)
        return "folders are not restored";
    if (info.IsSymlink)
        return "symbolic links are not extracted";
    if (!bare)
        return "the name is not a usable file name";
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        return "the entry is encrypted";
    if ((stat.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(stat.comp_method, 0))
        return "the entry's compression method is not supported";
    if (seen.count(*bare))
        return "an earlier entry has the same file name " + *bare;
    return std::nullopt;
}

// Where an entry's data goes and what it is checked against.
struct EntryCopy {
    const ZipEntryInfo& info;
    const std::string& bare;
    const std::string& archivePath;
    const std::string& folder;
    const ZipLimits& limits;
};

// Copies an opened entry's data into out and closes the entry; the failure message if any.
std::optional<std::string> copyEntryData(zip_file_t* entry, int out, const EntryCopy& copy, std::vector<char>& buffer,
                                         std::atomic<uint64_t>& writtenTotal, int& folderErrno)
{
    const ZipEntryInfo& info = copy.info;
    uint64_t entryBytes = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(entry, buffer.data(), buffer.size());
        if (got < 0) {
            const std::string why = zip_file_strerror(entry);
            zip_fclose(entry);
            return "Entry " + info.Name + " of the archive " + copy.archivePath + " is damaged: " + why;
        }
        if (got == 0)
            break;
        entryBytes += static_cast<uint64_t>(got);
        const uint64_t total = writtenTotal += static_cast<uint64_t>(got);
        if (entryBytes > info.Size) {
            zip_fclose(entry);
            return "Entry " + info.Name + " of the archive " + copy.archivePath + " holds more data than it declares";
        }
        if (total > copy.limits.MaxTotalBytes) {
            zip_fclose(entry);
            return "The archive " + copy.archivePath + " would unpack to more than " +
                   std::to_string(copy.limits.MaxTotalBytes) + " bytes";
        }
        if (!writeAll(out, buffer.data(), static_cast<std::size_t>(got))) {
            const int code = errno;
            folderErrno = code;
            zip_fclose(entry);
            return "Cannot write " + copy.bare + " in " + copy.folder + ": " + errnoText(code);
        }
    }
    const int closeCode = zip_fclose(entry);
    if (closeCode != 0 || entryBytes != info.Size)
        return "Entry " + info.Name + " of the archive " + copy.archivePath + " is damaged" +
               (closeCode != 0 ? ": " + zipOpenErrorText(closeCode) : std::string());
    return std::nullopt;
}

// One entry to unpack: its file is made already (in archive order, so that names are decided
// as one pass over the archive decides them); its data is copied after.
struct EntryJob {
    zip_int64_t index = 0;
    std::string bare;
    FileDescriptor out;
    std::optional<std::string> problem;
    // The system's error when the folder refused the data (no space, no permission).
    int folderErrno = 0;
};

// Copies one job's data through the archive handle zip and closes its file.
void runJob(zip_t* zip, EntryJob& job, const ZipEntryInfo& info, const std::string& archivePath,
            const std::string& folder, const ZipLimits& limits, std::vector<char>& buffer,
            std::atomic<uint64_t>& writtenTotal)
{
    zip_file_t* entry = zip_fopen_index(zip, static_cast<zip_uint64_t>(job.index), 0);
    if (!entry) {
        job.problem = "Entry " + info.Name + " of the archive " + archivePath + " cannot be read: " + zip_strerror(zip);
        return;
    }
    const EntryCopy copy{info, job.bare, archivePath, folder, limits};
    job.problem = copyEntryData(entry, job.out.get(), copy, buffer, writtenTotal, job.folderErrno);
    if (!job.out.close() && !job.problem) {
        job.folderErrno = errno;
        job.problem = "Cannot write " + job.bare + " in " + folder + ": " + errnoText(job.folderErrno);
    }
}

// The processors this process may run on.
std::size_t usableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof(set), &set) == 0)
        return static_cast<std::size_t>(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

constexpr std::size_t MostUnpackThreads = 4;

// Copies the jobs' data. An archive in memory is read by a handle of each thread's own, the
// largest entries first, so that a project's few large tables inflate side by side (the
// inflating is most of an open's unpack); an archive read from its file keeps one handle, so
// that every entry comes from the same file even if it is replaced meanwhile.
void runJobs(zip_t* zip, std::span<const uint8_t> archiveBytes, std::vector<EntryJob>& jobs,
             const std::vector<ZipEntryInfo>& infos, const std::string& archivePath, const std::string& folder,
             const ZipLimits& limits)
{
    std::atomic<uint64_t> writtenTotal = 0;
    const std::size_t threads = archiveBytes.empty() ? 1 : std::min({jobs.size(), usableProcessors(), MostUnpackThreads});
    if (threads <= 1) {
        std::vector<char> buffer(CopyChunkBytes);
        for (EntryJob& job : jobs) {
            runJob(zip, job, infos[static_cast<std::size_t>(job.index)], archivePath, folder, limits, buffer, writtenTotal);
            if (job.problem)
                return;
        }
        return;
    }
    std::vector<EntryJob*> order;
    for (EntryJob& job : jobs)
        order.push_back(&job);
    std::stable_sort(order.begin(), order.end(), [&](const EntryJob* a, const EntryJob* b) {
        return infos[static_cast<std::size_t>(a->index)].CompressedSize > infos[static_cast<std::size_t>(b->index)].CompressedSize;
    });
    std::atomic<std::size_t> next = 0;
    std::atomic<bool> failed = false;
    const auto work = [&] {
        ReadArchive own(archiveBytes);
        std::vector<char> buffer(CopyChunkBytes);
        for (std::size_t at = next++; at < order.size() && !failed; at = next++) {
            EntryJob& job = *order[at];
            if (!own.get())
                job.problem = "Cannot read the archive " + archivePath + ": " + own.error();
            else
                runJob(own.get(), job, infos[static_cast<std::size_t>(job.index)], archivePath, folder, limits, buffer,
                       writtenTotal);
            if (job.problem)
                failed = true;
        }
    };
    std::vector<std::jthread> helpers;
    for (std::size_t i = 1; i < threads; ++i)
        helpers.emplace_back(work);
    work();
}

ZipExtractResult extractFrom(ReadArchive& archive, std::span<const uint8_t> archiveBytes, const std::string& archivePath,
                             const std::string& folder, const ZipLimits& limits)
{
    ZipExtractResult result;
    if (!archive.get()) {
        result.Error = "Cannot read the archive " + archivePath + ": " + archive.error();
        return result;
    }
    zip_t* zip = archive.get();
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    if (count < 0 || static_cast<uint64_t>(count) > limits.MaxEntries) {
        result.Error = "The archive " + archivePath + " holds too many entries (" + std::to_string(count) +
                       "; at most " + std::to_string(limits.MaxEntries) + " are accepted)";
        return result;
    }

    // Every name is resolved against this handle, never against a path that could change.
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.valid()) {
        result.FolderErrno = errno;
        result.Error = "Cannot open the folder " + folder + ": " + errnoText(result.FolderErrno);
        return result;
    }

    // Everything written so far is removed again when the extraction as a whole fails.
    std::vector<EntryJob> jobs;
    auto fail = [&](std::string message, int folderErrno = 0) {
        jobs.clear(); // closes the files before they are removed
        for (const std::string& name : result.Extracted)
            ::unlinkat(dir.get(), name.c_str(), 0);
        result.Extracted.clear();
        result.Ok = false;
        result.Error = std::move(message);
        result.FolderErrno = folderErrno;
        return result;
    };

    std::vector<ZipEntryInfo> infos(static_cast<std::size_t>(count));
    std::vector<zip_stat_t> stats(static_cast<std::size_t>(count));
    if (std::optional<std::string> problem = readEntryInfos(zip, count, infos, stats, archivePath, limits))
        return fail(std::move(*problem));
    for (const ZipEntryInfo& info : infos)
        result.EntryNames.push_back(info.Name);

    std::set<std::string> seen;
    jobs.reserve(static_cast<std::size_t>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        const ZipEntryInfo& info = infos[i];
        auto refuse = [&](std::string reason) { result.Refused.push_back({info.Name, std::move(reason)}); };

        const std::optional<std::string> bare = FlattenEntryName(info.Name);
        if (std::optional<std::string> reason = refusalOf(info, stats[i], bare, seen)) {
            refuse(std::move(*reason));
            continue;
        }

        FileDescriptor out(::openat(dir.get(), bare->c_str(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out.valid()) {
            const int code = errno;
            if (code == EEXIST) {
                refuse("a file named " + *bare + " is already in the folder");
                continue;
            }
            return fail("Cannot create " + *bare + " in " + folder + ": " + errnoText(code), code);
        }
        seen.insert(*bare);
        result.Extracted.push_back(*bare);
        jobs.push_back({i, *bare, std::move(out), std::nullopt});
    }

    runJobs(zip, archiveBytes, jobs, infos, archivePath, folder, limits);
    // The first entry in archive order that failed names the failure.
    for (EntryJob& job : jobs)
        if (job.problem)
            return fail(std::move(*job.problem), job.folderErrno);
    result.Ok = true;
    return result;
}

} // namespace

ZipExtractResult ZipArchive::extractFlat(const std::string& archivePath, const std::string& folder,
                                         const ZipLimits& limits)
{
    ReadArchive archive(archivePath);
    return extractFrom(archive, {}, archivePath, folder, limits);
}

ZipExtractResult ZipArchive::extractFlat(std::span<const uint8_t> archiveBytes, const std::string& archivePath,
                                         const std::string& folder, const ZipLimits& limits)
{
    ReadArchive archive(archiveBytes);
    return extractFrom(archive, archiveBytes, archivePath, folder, limits);
}

namespace {

// A uniquely named, empty file beside the target; removed again unless release() is called.
class TemporaryFile {
public:
    bool create(const std::filesystem::path& folder, const std::string& targetName, std::string& error)
    {
        std::random_device seed;
        std::mt19937_64 random(seed());
        for (int attempt = 0; attempt < 64; ++attempt) {
            char suffix[17];
            std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
            const std::filesystem::path candidate = folder / ("." + targetName + "." + suffix + ".tmp");
            // 0666 lets the umask decide the mode a brand-new archive gets.
            const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd >= 0) {
                struct stat st {};
                ::fstat(fd, &st);
                m_newFileMode = st.st_mode & 07777;
                ::close(fd);
                m_path = candidate.string();
                return true;
            }
            if (errno != EEXIST) {
                error = "Cannot create a temporary file in " + folder.string() + ": " + errnoText(errno);
                return false;
            }
        }
        error = "Cannot create a temporary file in " + folder.string();
        return false;
    }
    ~TemporaryFile()
    {
        if (!m_path.empty())
            ::unlink(m_path.c_str());
    }
    const std::string& path() const { return m_path; }
    mode_t newFileMode() const { return m_newFileMode; }
    void release() { m_path.clear(); }

private:
    std::string m_path;
    mode_t m_newFileMode = 0644;
};

// Owns an archive being written; discarded (nothing written) unless closed successfully.
class WriteArchive {
public:
    ~WriteArchive()
    {
        if (m_zip)
            zip_discard(m_zip);
    }
    // fresh: an empty archive; otherwise the archive the file already holds, to be changed.
    bool open(const std::string& path, bool fresh, std::string& error)
    {
        int code = 0;
        m_zip = zip_open(path.c_str(), fresh ? ZIP_CREATE | ZIP_TRUNCATE : 0, &code);
        if (!m_zip)
            error = "Cannot create the archive: " + zipOpenErrorText(code);
        return m_zip != nullptr;
    }
    bool close(std::string& error)
    {
        if (zip_close(m_zip) != 0) {
            error = "Cannot write the archive: " + std::string(zip_strerror(m_zip));
            return false;
        }
        m_zip = nullptr;
        return true;
    }
    zip_t* get() const { return m_zip; }

private:
    zip_t* m_zip = nullptr;
};

bool syncFolder(const std::filesystem::path& folder)
{
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return dir.valid() && ::fsync(dir.get()) == 0;
}

// What a rewrite does with each entry of the old archive that the new files do not replace.
struct KeepPlan {
    std::set<zip_uint64_t> untouched;   // only copyable with the whole old file (encrypted)
    std::vector<zip_uint64_t> copied;   // copied as their stored bytes, in archive order
    std::vector<ZipRefusal> dropped;    // cannot be carried over in any form
};

// An entry whose stored bytes cannot be read to their declared end would make the whole new
// archive fail when it is written, so it is found here and left out instead.
std::optional<std::string> storedBytesProblem(zip_t* zip, zip_uint64_t index, const zip_stat_t& stat)
{
    zip_file_t* entry = zip_fopen_index(zip, index, ZIP_FL_COMPRESSED);
    if (!entry)
        return std::string("its stored data cannot be read: ") + zip_strerror(zip);
    std::vector<char> buffer(CopyChunkBytes);
    uint64_t total = 0;
    std::optional<std::string> problem;
    for (;;) {
        const zip_int64_t got = zip_fread(entry, buffer.data(), buffer.size());
        if (got < 0) {
            problem = std::string("its stored data is damaged: ") + zip_file_strerror(entry);
            break;
        }
        if (got == 0)
            break;
        total += static_cast<uint64_t>(got);
    }
    zip_fclose(entry);
    if (!problem && (stat.valid & ZIP_STAT_COMP_SIZE) && total != stat.comp_size)
        problem = "its stored data is shorter or longer than declared";
    return problem;
}

// keepOnly: when given, the names as stored of the only entries that may be kept.
KeepPlan planKeptEntries(zip_t* old, const std::set<std::string>& written,
                         const std::set<std::string>* keepOnly = nullptr)
{
    KeepPlan plan;
    std::set<std::string> keptNames;
    const zip_int64_t count = zip_get_num_entries(old, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* name = zip_get_name(old, index, EntryNameAsStored);
        if (!name) {
            plan.dropped.push_back({"entry " + std::to_string(i + 1), "its name cannot be read"});
            continue;
        }
        const std::optional<std::string> bare = FlattenEntryName(name);
        if (written.count(bare ? *bare : std::string(name)) || (keepOnly && !keepOnly->count(name)))
            continue;
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(old, index, 0, &stat) != 0) {
            plan.dropped.push_back({name, "its details cannot be read"});
            continue;
        }
        // An archive holds one entry of a name; the first one is the one the program shows.
        if (written.count(name) || !keptNames.insert(name).second) {
            plan.dropped.push_back({name, "an earlier entry has the same name"});
            continue;
        }
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
            plan.untouched.insert(index);
            continue;
        }
        if (std::optional<std::string> problem = storedBytesProblem(old, index, stat)) {
            plan.dropped.push_back({name, std::move(*problem)});
            continue;
        }
        plan.copied.push_back(index);
    }
    return plan;
}

// Every file to store is a plain file with a plain, unrepeated entry name; fills the names.
bool checkSourceFiles(const std::vector<ZipSourceFile>& files, std::set<std::string>& written, std::string& error)
{
    for (const ZipSourceFile& file : files) {
        if (!IsSafeBareName(file.EntryName)) {
            error = "\"" + file.EntryName + "\" cannot be stored: an entry name must be a plain file name";
            return false;
        }
        if (!written.insert(file.EntryName).second) {
            error = "The entry " + file.EntryName + " is given twice";
            return false;
        }
        struct stat st {};
        if (::stat(file.FilePath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            error = "Cannot read " + file.FilePath + " to store it as " + file.EntryName;
            return false;
        }
    }
    return true;
}

// The file an archive path finally names, and whether it is there already.
struct WriteTarget {
    std::filesystem::path path;
    struct stat status {};
    bool exists = false;
    std::filesystem::path folder;
};

// A link to the project file is kept as a link: the file it names is replaced.
bool resolveWriteTarget(const std::string& archivePath, WriteTarget& target, std::string& error)
{
    target.path = archivePath;
    target.exists = ::lstat(target.path.c_str(), &target.status) == 0;
    int lookupError = target.exists ? 0 : errno;
    if (target.exists && S_ISLNK(target.status.st_mode)) {
        std::error_code ec;
        const std::filesystem::path resolved = std::filesystem::canonical(target.path, ec);
        if (ec) {
            error = "Cannot follow the link " + archivePath + ": " + ec.message();
            return false;
        }
        target.path = resolved;
        target.exists = ::lstat(target.path.c_str(), &target.status) == 0;
        lookupError = target.exists ? 0 : errno;
    }
    if (target.exists && !S_ISREG(target.status.st_mode)) {
        error = archivePath + " is not a file";
        return false;
    }
    // The rename would replace a read-only file as readily as any other.
    if (target.exists && IsReadOnlyFile(target.path.string())) {
        error = "The file " + archivePath + " is Read Only";
        return false;
    }
    if (!target.exists && lookupError != ENOENT) {
        error = "Cannot reach " + archivePath + ": " + errnoText(lookupError);
        return false;
    }
    target.folder = target.path.parent_path();
    if (target.folder.empty())
        target.folder = ".";
    return true;
}

// The archive started as a copy of the old one keeps only the entries that must stay untouched.
bool deleteAllBut(zip_t* zip, const std::set<zip_uint64_t>& untouched, const std::string& archivePath,
                  std::string& error)
{
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        if (!untouched.count(static_cast<zip_uint64_t>(i)) && zip_delete(zip, static_cast<zip_uint64_t>(i)) != 0) {
            error = "Cannot rebuild " + archivePath + ": " + zip_strerror(zip);
            return false;
        }
    }
    return true;
}

bool addSourceFiles(zip_t* zip, const std::vector<ZipSourceFile>& files, std::string& error)
{
    for (const ZipSourceFile& file : files) {
        zip_source_t* source = zip_source_file(zip, file.FilePath.c_str(), 0, 0);
        if (!source) {
            error = "Cannot read " + file.FilePath + ": " + zip_strerror(zip);
            return false;
        }
        const zip_int64_t added = zip_file_add(zip, file.EntryName.c_str(), source, ZIP_FL_ENC_GUESS);
        if (added < 0) {
            zip_source_free(source);
            error = "Cannot add " + file.EntryName + ": " + zip_strerror(zip);
            return false;
        }
        // Deflate at the usual middle level: the best level costs several times the time on a
        // large site for a few percent of size.
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(added), ZIP_CM_DEFLATE, ZipDeflateLevel);
    }
    return true;
}

bool copyKeptEntries(zip_t* zip, zip_t* old, const std::vector<zip_uint64_t>& copied, std::string& error)
{
    for (const zip_uint64_t index : copied) {
        const char* name = zip_get_name(old, index, EntryNameAsStored);
        // The stored (compressed) bytes are copied as they are.
        zip_source_t* source = zip_source_zip(zip, old, index, ZIP_FL_COMPRESSED, 0, -1);
        if (!source) {
            error = "Cannot keep the entry " + std::string(name) + ": " + zip_strerror(zip);
            return false;
        }
        const zip_int64_t added = zip_file_add(zip, name, source, ZIP_FL_ENC_GUESS);
        if (added < 0) {
            zip_source_free(source);
            error = "Cannot keep the entry " + std::string(name) + ": " + zip_strerror(zip);
            return false;
        }
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(old, index, 0, &opsys, &attributes) == 0)
            zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(added), 0, opsys, attributes);
    }
    return true;
}

// Gives the written archive its mode and puts it on disk in place of the target.
bool replaceTarget(TemporaryFile& temporary, const WriteTarget& target, const std::string& archivePath,
                   std::string& error)
{
    const int done = ::open(temporary.path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const mode_t mode = target.exists ? (target.status.st_mode & 07777) : temporary.newFileMode();
    bool finished = done >= 0 && ::fchmod(done, mode) == 0 && SyncFile(done, temporary.path());
    std::string why = finished ? std::string() : errnoText(errno);
    if (done >= 0 && !CloseFile(done, temporary.path()) && finished) {
        finished = false;
        why = errnoText(errno);
    }
    if (!finished) {
        error = "Cannot finish writing " + archivePath + ": " + why;
        return false;
    }
    if (::rename(temporary.path().c_str(), target.path.c_str()) != 0) {
        error = "Cannot replace " + archivePath + ": " + errnoText(errno);
        return false;
    }
    temporary.release();
    syncFolder(target.folder);
    return true;
}

} // namespace

bool ZipArchive::unkeptEntries(const std::string& archivePath, const std::vector<std::string>& writtenNames,
                               std::vector<ZipRefusal>& dropped, std::string& error)
{
    dropped.clear();
    error.clear();
    ReadArchive old(archivePath);
    if (!old.get()) {
        error = "The archive " + archivePath + " cannot be read: " + old.error();
        return false;
    }
    dropped = planKeptEntries(old.get(), std::set<std::string>(writtenNames.begin(), writtenNames.end())).dropped;
    return true;
}

namespace {

// What a write keeps of the old archive: nothing, every other entry, or the entries named.
struct KeepChoice {
    bool others = false;
    const std::set<std::string>* only = nullptr;
};

bool writeArchive(const std::string& archivePath, const std::vector<ZipSourceFile>& files, KeepChoice keep,
                  std::string& error);

} // namespace

bool ZipArchive::write(const std::string& archivePath, const std::vector<ZipSourceFile>& files,
                       bool keepOtherEntries, std::string& error)
{
    return writeArchive(archivePath, files, {keepOtherEntries, nullptr}, error);
}

bool ZipArchive::write(const std::string& archivePath, const std::vector<ZipSourceFile>& files,
                       const std::vector<std::string>& keptEntries, std::string& error)
{
    const std::set<std::string> only(keptEntries.begin(), keptEntries.end());
    return writeArchive(archivePath, files, {!only.empty(), &only}, error);
}

namespace {

bool writeArchive(const std::string& archivePath, const std::vector<ZipSourceFile>& files, KeepChoice keep,
                  std::string& error)
{
    error.clear();
    std::set<std::string> written;
    if (!checkSourceFiles(files, written, error))
        return false;

    WriteTarget target;
    if (!resolveWriteTarget(archivePath, target, error))
        return false;

    std::unique_ptr<ReadArchive> old;
    if (keep.others && target.exists) {
        old = std::make_unique<ReadArchive>(target.path.string());
        if (!old->get()) {
            error = "The existing archive " + archivePath + " cannot be read, so its other entries cannot be kept: " +
                    old->error();
            return false;
        }
    }

    // An entry the library cannot read, not even as its stored bytes (an encrypted one needs
    // its password for that), is only ever copied untouched: the new archive then starts as a
    // copy of the old one that keeps just such entries, and everything else is added to it.
    // Entries that cannot be carried over in any form are left out (the open named them).
    const KeepPlan plan = old ? planKeptEntries(old->get(), written, keep.only) : KeepPlan{};
    const std::set<zip_uint64_t>& untouched = plan.untouched;

    TemporaryFile temporary;
    if (!temporary.create(target.folder, target.path.filename().string(), error))
        return false;
    if (!untouched.empty()) {
        std::error_code ec;
        std::filesystem::copy_file(target.path, temporary.path(), std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) {
            error = "Cannot copy " + archivePath + ": " + ec.message();
            return false;
        }
    }

    WriteArchive archive;
    if (!archive.open(temporary.path(), untouched.empty(), error))
        return false;
    zip_t* zip = archive.get();
    if (!untouched.empty() && !deleteAllBut(zip, untouched, archivePath, error))
        return false;
    if (!addSourceFiles(zip, files, error))
        return false;
    if (!plan.copied.empty() && !copyKeptEntries(zip, old->get(), plan.copied, error))
        return false;
    // An archive without entries would be removed by the library instead of written.
    if (zip_get_num_entries(zip, 0) <= 0) {
        error = "Nothing to store in " + archivePath;
        return false;
    }
    if (!FileStepAllowed(FileStep::Write, temporary.path())) {
        error = "Cannot write the archive: " + errnoText(errno);
        return false;
    }
    if (!archive.close(error))
        return false;
    return replaceTarget(temporary, target, archivePath, error);
}

} // namespace

} // namespace corvex
