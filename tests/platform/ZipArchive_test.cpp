/*
 * Tests reading and writing project archives through ZipArchive, with libzip building and
 * inspecting the fixtures. Extraction flattens every entry name to a bare name inside one target
 * folder. It refuses and reports the entries it cannot place, such as folders, links, repeated
 * names, colon names and encrypted entries, and on any failure it removes what it had written. It
 * works from a file or from bytes already in memory, with the same results. Writing puts the given
 * files first and carries over the kept old entries, and a failed write leaves the old archive
 * byte-identical. Limits on entry count and total size stop archives that expand too far.
 */
#include <gtest/gtest.h>

#include "platform/BareName.h"
#include "platform/ZipArchive.h"
#include "support/ZipDamage.h"

#include <zip.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <sys/resource.h>
#include <fstream>
#include <random>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <sys/stat.h>

using namespace corvex;
namespace fs = std::filesystem;

namespace {

// One entry as makeZip writes it. Name goes in unchanged, so a test can store names the extractor
// must refuse.
struct FixtureEntry {
    std::string Name;
    std::string Data;
    bool Symlink = false;
    bool Stored = false; // kept uncompressed, so that a test can find and damage its bytes
};

// Builds an archive exactly as given, hostile names included.
void makeZip(const fs::path& path, const std::vector<FixtureEntry>& entries)
{
    int code = 0;
    // ZIP_TRUNCATE discards any earlier archive at the path, so a test can rebuild the same file
    // between cases.
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(zip, nullptr);
    for (const FixtureEntry& e : entries) {
        // With freep 0, libzip does not own the buffer and reads it only at zip_close, so each
        // entry's Data must stay alive until then. entries is held by reference through the close.
        zip_source_t* source = zip_source_buffer(zip, e.Data.data(), e.Data.size(), 0);
        ASSERT_NE(source, nullptr);
        // ASSERT_* in a void helper only returns from makeZip. The calling test goes on, and a
        // broken fixture then shows up as that test's own failures.
        const zip_int64_t index = zip_file_add(zip, e.Name.c_str(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << e.Name << ": " << zip_strerror(zip);
        if (e.Stored) {
            ASSERT_EQ(zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0), 0);
        }
        // The upper 16 bits of the external attributes hold a Unix mode. S_IFLNK marks the entry
        // as a symlink whose data is its target path.
        if (e.Symlink)
            zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             (S_IFLNK | 0777u) << 16);
    }
    // Nothing reaches the disk until zip_close, which is also when the source buffers are read.
    ASSERT_EQ(zip_close(zip), 0);
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads in binary mode, so NUL bytes and any other bytes come back exactly as stored.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& path, const std::string& data)
{
    // Binary mode keeps the bytes as given. The temporary stream is closed at the end of the
    // statement, so the file is complete on return.
    std::ofstream(path, std::ios::binary) << data;
}

std::set<std::string> zipArchiveNamesIn(const fs::path& folder)
{
    // Only the names directly inside the folder; tests compare this set to show that nothing was
    // left behind and nothing was added beside the target.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

std::vector<std::string> entryNames(const fs::path& archive)
{
    std::vector<ZipEntryInfo> entries;
    std::string error;
    // A failed listing is recorded as a test failure, but the helper still returns the names it
    // gathered, which are then empty.
    EXPECT_TRUE(ZipArchive::list(archive.string(), entries, error)) << error;
    std::vector<std::string> names;
    for (const ZipEntryInfo& e : entries)
        names.push_back(e.Name);
    return names;
}

// An entry's bytes as the archive stores them (still compressed).
std::string storedBytes(const fs::path& archive, const std::string& name)
{
    int code = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &code);
    EXPECT_NE(zip, nullptr);
    if (!zip)
        return {};
    std::string data;
    // ZIP_FL_COMPRESSED reads the entry as stored, without inflating or checking it, so a test can
    // compare an entry's raw form before and after a write.
    if (zip_file_t* entry = zip_fopen(zip, name.c_str(), ZIP_FL_COMPRESSED)) {
        char buffer[4096];
        for (zip_int64_t got; (got = zip_fread(entry, buffer, sizeof buffer)) > 0;)
            data.append(buffer, static_cast<std::size_t>(got));
        zip_fclose(entry);
    }
    // zip_discard closes the read-only archive without writing anything back.
    zip_discard(zip);
    return data;
}

class ZipArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pid and the test name keep concurrent runs and tests apart. "work" is the extraction
        // target, and "src" holds the files that writes read from.
        m_base = fs::temp_directory_path() /
                 ("corvex-zip-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_base);
        fs::create_directories(m_base / "work");
        fs::create_directories(m_base / "src");
    }
    void TearDown() override { fs::remove_all(m_base); }

    fs::path m_base;
};

} // namespace

TEST(BareName, EntryNamesAreFlattenedOrRefused)
{
    struct Case {
        std::string raw;
        std::optional<std::string> bare;
    };
    // Any folder part from either kind of slash, a drive letter or a UNC prefix is dropped.
    // nullopt comes when what remains is empty or a dot name, or when the name ends in a
    // separator, holds a colon or a NUL, or is longer than 255 bytes.
    const Case cases[] = {
        {"Node.vdb", "Node.vdb"},
        {"a/b/Node.vdb", "Node.vdb"},
        {"../x", "x"},
        {"..\\..\\x", "x"},
        {"/etc/passwd", "passwd"},
        {"C:\\Windows\\x.dll", "x.dll"},
        {"C:x", "x"},
        {"\\\\server\\share\\Site.vqr", "Site.vqr"},
        {"folder/", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"..", std::nullopt},
        {"a/..", std::nullopt},
        {"a\\.", std::nullopt},
        {"C:", std::nullopt},
        {"notes.txt:stream", std::nullopt},
        {std::string("a\0b", 3), std::nullopt},
        {std::string(256, 'n'), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FlattenEntryName(c.raw), c.bare) << c.raw;
    // 255 bytes is accepted while the 256-byte case above is refused, which puts the length limit
    // at 255.
    EXPECT_TRUE(IsSafeBareName(std::string(255, 'n')));
}

TEST_F(ZipArchiveTest, HostileNamesAreFlattenedOrRefusedAndNothingLeavesTheFolder)
{
    const fs::path archive = m_base / "hostile.qsn";
    makeZip(archive, {
                         {"../escape1", "1"},
                         {"..\\..\\escape2", "2"},
                         {"/tmp/escape3", "3"},
                         {"C:\\Windows\\escape4", "4"},
                         {"a/b/Node.vdb", "first"},
                         {"Node.vdb", "second"},
                         {"sub/", ""},
                         {"..", "dots"},
                         {"stream.txt:evil", "colon"},
                         {"link", "../../outside", true},
                         {"Site.vqr", "header"},
                     });
    // The limits argument is left out here, so the extraction runs under the default ZipLimits.
    const ZipExtractResult result = ZipArchive::extractFlat(archive.string(), (m_base / "work").string());
    ASSERT_TRUE(result.Ok) << result.Error;
    // Extracted keeps archive order. The four escape names are stripped of their folder and drive
    // parts and land inside work.
    EXPECT_EQ(result.Extracted,
              (std::vector<std::string>{"escape1", "escape2", "escape3", "escape4", "Node.vdb", "Site.vqr"}));
    EXPECT_EQ(zipArchiveNamesIn(m_base / "work"),
              (std::set<std::string>{"escape1", "escape2", "escape3", "escape4", "Node.vdb", "Site.vqr"}));
    EXPECT_EQ(readFile(m_base / "work" / "Node.vdb"), "first"); // the first entry of a name wins
    EXPECT_EQ(readFile(m_base / "work" / "escape1"), "1");
    EXPECT_FALSE(fs::is_symlink(m_base / "work" / "link"));
    // Nothing was created beside work; the archive and the two fixture folders are all that m_base
    // holds.
    EXPECT_EQ(zipArchiveNamesIn(m_base), (std::set<std::string>{"hostile.qsn", "work", "src"}));
    // The absolute name must not have reached /tmp. The check allows an unrelated file of that
    // name that holds other content.
    EXPECT_FALSE(fs::exists("/tmp/escape3") && readFile("/tmp/escape3") == "3");

    std::set<std::string> refused;
    for (const ZipRefusal& r : result.Refused) {
        refused.insert(r.EntryName);
        EXPECT_FALSE(r.Reason.empty());
    }
    // Refusals carry the raw entry names: the second Node.vdb, the folder entry, the dot name, the
    // colon name and the symlink, each with a non-empty reason.
    EXPECT_EQ(refused, (std::set<std::string>{"Node.vdb", "sub/", "..", "stream.txt:evil", "link"}));
}

TEST_F(ZipArchiveTest, ExistingFilesAndLinksInTheFolderAreNeverWrittenThrough)
{
    writeFile(m_base / "src" / "victim", "keep me");
    // A link already in the target folder under an entry's name must be refused, not opened and
    // written through to victim.
    fs::create_symlink(m_base / "src" / "victim", m_base / "work" / "Node.vdb");
    const fs::path archive = m_base / "p.qsn";
    makeZip(archive, {{"Node.vdb", "overwritten?"}, {"Loop.vdb", "loops"}});

    const ZipExtractResult result = ZipArchive::extractFlat(archive.string(), (m_base / "work").string());
    ASSERT_TRUE(result.Ok) << result.Error;
    // Only Loop.vdb is written, and refusing Node.vdb does not fail the extraction as a whole.
    EXPECT_EQ(result.Extracted, (std::vector<std::string>{"Loop.vdb"}));
    ASSERT_EQ(result.Refused.size(), 1u);
    EXPECT_EQ(readFile(m_base / "src" / "victim"), "keep me");

    // The target folder itself must not be reached through a link either.
    fs::create_directory_symlink(m_base / "src", m_base / "linked-work");
    const ZipExtractResult viaLink = ZipArchive::extractFlat(archive.string(), (m_base / "linked-work").string());
    // A target folder that is itself a link fails the whole extraction, and nothing lands in src,
    // which the link points to.
    EXPECT_FALSE(viaLink.Ok);
    EXPECT_FALSE(fs::exists(m_base / "src" / "Loop.vdb"));
}

TEST_F(ZipArchiveTest, ZipBombsAreStoppedAndLeaveNothingBehind)
{
    const std::string megabyte(1024 * 1024, '\0');
    ZipLimits limits;
    // With 3 MiB in total and 100 entries allowed, each case breaks exactly one limit: one 4 MiB
    // entry, four 1 MiB entries adding up to 4 MiB, or 101 one-byte entries.
    limits.MaxTotalBytes = 3 * 1024 * 1024;
    limits.MaxEntries = 100;

    struct Case {
        const char* what;
        std::vector<FixtureEntry> entries;
    };
    std::vector<FixtureEntry> many;
    for (int i = 0; i < 101; ++i)
        many.push_back({"f" + std::to_string(i), "x"});
    const Case cases[] = {
        {"too much in one entry", {{"Header.vqr", "h"}, {"bomb", std::string(4 * 1024 * 1024, '\0')}}},
        {"too much over all entries", {{"a", megabyte}, {"b", megabyte}, {"c", megabyte}, {"d", megabyte}}},
        {"too many entries", many},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path archive = m_base / "bomb.qsn";
        // Each case rebuilds the same archive path; makeZip truncates, so no case sees another
        // case's entries.
        makeZip(archive, c.entries);
        const ZipExtractResult result = ZipArchive::extractFlat(archive.string(), (m_base / "work").string(), limits);
        EXPECT_FALSE(result.Ok);
        EXPECT_FALSE(result.Error.empty());
        // work is shared by all cases, so its staying empty also shows that files written before a
        // stop, such as Header.vqr, were removed again.
        EXPECT_TRUE(zipArchiveNamesIn(m_base / "work").empty());
    }
}

TEST_F(ZipArchiveTest, AnEntryThatLiesAboutItsSizeFailsTheWholeExtraction)
{
    const fs::path archive = m_base / "liar.qsn";
    const std::string payload(200000, 'z');
    makeZip(archive, {{"Header.vqr", "header"}, {"Node.vdb", payload}});

    // Declare 1000 bytes for Node.vdb in its local header and in the central directory.
    std::string bytes = readFile(archive);
    // 200000 is 0x00030D40, whose little-endian bytes 40 0D 03 00 are searched for. The compressed
    // size differs, because 200000 equal letters compress to far less.
    const uint32_t real = static_cast<uint32_t>(payload.size());
    std::string realLe(4, '\0'), fakeLe(4, '\0');
    for (int i = 0; i < 4; ++i) {
        realLe[i] = static_cast<char>((real >> (8 * i)) & 0xFF);
        fakeLe[i] = static_cast<char>((1000u >> (8 * i)) & 0xFF);
    }
    int patched = 0;
    for (std::size_t at = bytes.find(realLe); at != std::string::npos; at = bytes.find(realLe, at + 4)) {
        bytes.replace(at, 4, fakeLe);
        ++patched;
    }
    // Exactly two hits, in the local header and in the central directory. A stray match elsewhere
    // would make the count 3 and stop the test before any other field is changed.
    ASSERT_EQ(patched, 2);
    writeFile(archive, bytes);

    const ZipExtractResult result = ZipArchive::extractFlat(archive.string(), (m_base / "work").string());
    EXPECT_FALSE(result.Ok);
    // The error names the entry whose inflated data overran its declared size.
    EXPECT_NE(result.Error.find("Node.vdb"), std::string::npos) << result.Error;
    EXPECT_TRUE(zipArchiveNamesIn(m_base / "work").empty()); // Header.vqr was removed again
}

// A folder that refuses the data (here a file size limit, as a full disk refuses it) is the
// system's reason, told apart from a damaged archive: the open names it instead of calling the
// file corrupt. The files written so far are removed again.
TEST_F(ZipArchiveTest, AFolderThatRefusesTheDataIsNamedApartFromADamagedArchive)
{
    const fs::path archive = m_base / "site.qsn";
    makeZip(archive, {{"Header.vqr", "header"}, {"Node.vdb", std::string(200000, 'n')}});
    struct rlimit was {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
    struct rlimit small = was;
    // A 4096-byte file size limit lets the small header be written, while Node.vdb's 200000 bytes
    // cannot fit.
    small.rlim_cur = 4096;
    // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with EFBIG instead of ending the
    // process.
    void (*const signalWas)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const ZipExtractResult result = ZipArchive::extractFlat(archive.string(), (m_base / "work").string());
    ::setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, signalWas);
    EXPECT_FALSE(result.Ok);
    // FolderErrno carries the errno of the refused write, and the message holds its strerror text.
    EXPECT_EQ(result.FolderErrno, EFBIG) << result.Error;
    EXPECT_NE(result.Error.find(std::strerror(EFBIG)), std::string::npos) << result.Error;
    EXPECT_TRUE(zipArchiveNamesIn(m_base / "work").empty());

    // A damaged archive is not the folder's fault.
    writeFile(m_base / "garbage.qsn", "PK\x03\x04 this is not a zip archive at all");
    // For a damaged archive FolderErrno stays 0, which tells the caller that the archive, not the
    // folder, is at fault.
    EXPECT_EQ(ZipArchive::extractFlat((m_base / "garbage.qsn").string(), (m_base / "work").string()).FolderErrno, 0);
}

TEST_F(ZipArchiveTest, NotAnArchiveIsAClearError)
{
    // The bytes start with the local-header signature, but no valid archive follows it.
    writeFile(m_base / "garbage.qsn", "PK\x03\x04 this is not a zip archive at all");
    const ZipExtractResult result =
        ZipArchive::extractFlat((m_base / "garbage.qsn").string(), (m_base / "work").string());
    EXPECT_FALSE(result.Ok);
    EXPECT_FALSE(result.Error.empty());
    std::vector<ZipEntryInfo> entries;
    std::string error;
    // Listing a file that does not exist also fails, and fills in an error.
    EXPECT_FALSE(ZipArchive::list((m_base / "missing.qsn").string(), entries, error));
    EXPECT_FALSE(error.empty());
}

// A project is unpacked from the bytes read once (so that the bytes unpacked are the bytes
// fingerprinted): from memory every archive gives what it gives from its file, the hostile
// and the damaged ones included.
TEST_F(ZipArchiveTest, AnArchiveReadIntoMemoryUnpacksAsItsFileDoes)
{
    std::vector<FixtureEntry> many;
    for (int i = 0; i < 101; ++i)
        many.push_back({"f" + std::to_string(i), "x"});
    struct Case {
        const char* what;
        std::vector<FixtureEntry> entries; // none: the file is not an archive but `bytes`
        // Used only when entries is empty: bytes that start with the local-header signature but
        // are no archive.
        std::string bytes = "PK\x03\x04 this is not a zip archive at all";
    };
    // The last two cases write raw bytes instead of an archive: the default garbage, and a file of
    // zero bytes.
    const Case cases[] = {
        {"plain", {{"Site.vqr", "header"}, {"Node.vdb", std::string(70000, 'n')}}},
        {"hostile names", {{"../escape", "1"}, {"a/Node.vdb", "first"}, {"Node.vdb", "second"}, {"sub/", ""},
                           {"link", "../outside", true}}},
        {"too many entries", many},
        {"too much data", {{"bomb", std::string(4 * 1024 * 1024, '\0')}}},
        {"not an archive", {}},
        {"an empty file", {}, ""},
    };
    ZipLimits limits;
    limits.MaxTotalBytes = 3 * 1024 * 1024;
    limits.MaxEntries = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path archive = m_base / "p.qsn";
        if (c.entries.empty())
            writeFile(archive, c.bytes);
        else
            makeZip(archive, c.entries);
        // The memory form gets exactly the bytes that the file form reads from disk.
        const std::string bytes = readFile(archive);
        // Both target folders are rebuilt for each case, so files from an earlier case cannot make
        // the name sets match.
        fs::remove_all(m_base / "fromFile");
        fs::remove_all(m_base / "fromMemory");
        fs::create_directories(m_base / "fromFile");
        fs::create_directories(m_base / "fromMemory");
        const ZipExtractResult fromFile =
            ZipArchive::extractFlat(archive.string(), (m_base / "fromFile").string(), limits);
        // The memory form still takes the archive path, and any error it gives must name that
        // path, as the check below shows.
        const ZipExtractResult fromMemory =
            ZipArchive::extractFlat(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                                    archive.string(), (m_base / "fromMemory").string(), limits);
        // What is no archive is refused in both forms, with the same reason.
        EXPECT_EQ(fromMemory.Ok, fromFile.Ok);
        // For the two non-archive cases both forms must fail with the very same message.
        if (c.entries.empty()) {
            EXPECT_FALSE(fromFile.Ok);
            EXPECT_EQ(fromMemory.Error, fromFile.Error);
        }
        EXPECT_EQ(fromMemory.Error.empty(), fromFile.Error.empty()) << fromMemory.Error;
        if (!fromMemory.Error.empty()) {
            EXPECT_NE(fromMemory.Error.find(archive.string()), std::string::npos) << fromMemory.Error;
        }
        // Extracted is compared in full, order included, while refusals are compared by count.
        EXPECT_EQ(fromMemory.Extracted, fromFile.Extracted);
        EXPECT_EQ(fromMemory.Refused.size(), fromFile.Refused.size());
        EXPECT_EQ(zipArchiveNamesIn(m_base / "fromMemory"), zipArchiveNamesIn(m_base / "fromFile"));
        // Each extracted file must hold the same bytes in both folders.
        for (const std::string& name : fromFile.Extracted)
            EXPECT_EQ(readFile(m_base / "fromMemory" / name), readFile(m_base / "fromFile" / name)) << name;
    }
}

// A project's tables are inflated side by side when it is unpacked from memory: every entry
// still comes out whole and in archive order, and one damaged entry among many fails the whole
// unpack, names that entry and leaves none of the others behind, wherever it stands.
TEST_F(ZipArchiveTest, EntriesUnpackedSideBySideComeOutWholeOrNotAtAll)
{
    // A fixed seed keeps the data the same on every run.
    std::mt19937 random(7);
    std::vector<FixtureEntry> entries;
    for (int i = 0; i < 9; ++i) {
        // Sizes cycle through 40000, 70000, 100000 and 130000 bytes. Letters are drawn from 2 + i
        // choices, so entry 0 uses only a and b.
        std::string data(static_cast<std::size_t>(40000 + 30000 * (i % 4)), '\0');
        for (char& c : data)
            c = static_cast<char>('a' + random() % (2 + i)); // each compresses differently
        entries.push_back({"Table" + std::to_string(i) + ".vdb", data});
    }
    // Each unpack starts from an empty folder and passes "site.qsn" as the archive's name.
    const auto unpack = [&](const std::string& bytes, const fs::path& folder) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        return ZipArchive::extractFlat(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                                       "site.qsn", folder.string());
    };

    const fs::path archive = m_base / "site.qsn";
    makeZip(archive, entries);
    const ZipExtractResult whole = unpack(readFile(archive), m_base / "whole");
    ASSERT_TRUE(whole.Ok) << whole.Error;
    // All nine entries must come out, named in archive order, each with exactly its bytes.
    ASSERT_EQ(whole.Extracted.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(whole.Extracted[i], entries[i].Name);
        EXPECT_EQ(readFile(m_base / "whole" / entries[i].Name), entries[i].Data) << entries[i].Name;
    }

    // The first, a middle and the last entry are damaged in turn, so entries that succeed on
    // either side cannot hide the failure.
    for (const std::size_t damaged : {std::size_t{0}, std::size_t{4}, entries.size() - 1}) {
        SCOPED_TRACE(damaged);
        std::vector<FixtureEntry> withDamage = entries;
        // Stored uncompressed, the damaged entry's data appears verbatim in the archive bytes and
        // can be found there.
        withDamage[damaged].Stored = true;
        makeZip(archive, withDamage);
        std::string bytes = readFile(archive);
        // The 64 bytes from offset 1000 of the entry's data locate it inside the archive. XOR with
        // 0x55 always changes the byte.
        const std::size_t at = bytes.find(withDamage[damaged].Data.substr(1000, 64));
        ASSERT_NE(at, std::string::npos);
        bytes[at] = static_cast<char>(bytes[at] ^ 0x55); // the checksum no longer matches
        const ZipExtractResult result = unpack(bytes, m_base / "damaged");
        EXPECT_FALSE(result.Ok);
        EXPECT_NE(result.Error.find(withDamage[damaged].Name), std::string::npos) << result.Error;
        // Both checks must hold: nothing is reported as extracted, and the folder is empty, so
        // entries that inflated fine were removed too.
        EXPECT_TRUE(result.Extracted.empty());
        EXPECT_TRUE(zipArchiveNamesIn(m_base / "damaged").empty());
    }
}

TEST_F(ZipArchiveTest, WriteStoresFlatEntriesInOrderAndKeepsTheOthers)
{
    const fs::path archive = m_base / "site.qsn";
    makeZip(archive, {{"Site.vqr", "old header"},
                      {"Notes.txt", "old notes"},
                      {"Extra.bin", std::string("\x00\x01\x02 kept", 8)},
                      {"old/Node.vdb", "old nodes"}});
    writeFile(m_base / "src" / "Site.vqr", "new header");
    writeFile(m_base / "src" / "Node.vdb", "new nodes");

    std::string error;
    // With true, the written entries come first in the given order, then the surviving old entries
    // in their old order. old/Node.vdb is absent from the result; its flattened name is Node.vdb,
    // the same as a written entry's.
    ASSERT_TRUE(ZipArchive::write(archive.string(),
                                  {{"Site.vqr", (m_base / "src" / "Site.vqr").string()},
                                   {"Node.vdb", (m_base / "src" / "Node.vdb").string()}},
                                  true, error))
        << error;
    EXPECT_EQ(entryNames(archive), (std::vector<std::string>{"Site.vqr", "Node.vdb", "Notes.txt", "Extra.bin"}));
    const ZipExtractResult result = ZipArchive::extractFlat(archive.string(), (m_base / "work").string());
    ASSERT_TRUE(result.Ok) << result.Error;
    EXPECT_EQ(readFile(m_base / "work" / "Site.vqr"), "new header");
    EXPECT_EQ(readFile(m_base / "work" / "Node.vdb"), "new nodes");
    // Extra.bin's bytes include a NUL and must come through unchanged.
    EXPECT_EQ(readFile(m_base / "work" / "Extra.bin"), std::string("\x00\x01\x02 kept", 8));

    // With false, the archive holds only the given files. The name check after it shows that no
    // temporary file was left beside the archive.
    ASSERT_TRUE(ZipArchive::write(archive.string(), {{"Site.vqr", (m_base / "src" / "Site.vqr").string()}}, false,
                                  error))
        << error;
    EXPECT_EQ(entryNames(archive), (std::vector<std::string>{"Site.vqr"}));
    EXPECT_EQ(zipArchiveNamesIn(m_base), (std::set<std::string>{"site.qsn", "work", "src"}));
}

// A write told which entries to keep keeps only those of the old archive's other entries (by
// their names as stored), whatever else the archive gained; told none, it writes a fresh one.
// The unpack names every entry as stored, which is the list a save is told.
TEST_F(ZipArchiveTest, WriteKeepsOnlyTheEntriesItIsToldOf)
{
    const fs::path archive = m_base / "site.qsn";
    makeZip(archive, {{"Site.vqr", "old header"}, {"old/Extra.bin", "kept"}, {"Gained.bin", "another program's"}});
    fs::create_directories(m_base / "work");
    const ZipExtractResult read = ZipArchive::extractFlat(archive.string(), (m_base / "work").string());
    ASSERT_TRUE(read.Ok) << read.Error;
    // EntryNames lists names as stored, including the folder part of old/Extra.bin; this is the
    // list a later save is given.
    EXPECT_EQ(read.EntryNames, (std::vector<std::string>{"Site.vqr", "old/Extra.bin", "Gained.bin"}));
    writeFile(m_base / "src" / "Site.vqr", "new header");
    const std::vector<ZipSourceFile> files{{"Site.vqr", (m_base / "src" / "Site.vqr").string()}};

    std::string error;
    // Gained.bin is not on the keep list and is dropped, while old/Extra.bin keeps its stored
    // name.
    ASSERT_TRUE(ZipArchive::write(archive.string(), files, std::vector<std::string>{"Site.vqr", "old/Extra.bin"},
                                  error))
        << error;
    EXPECT_EQ(entryNames(archive), (std::vector<std::string>{"Site.vqr", "old/Extra.bin"}));
    // An empty keep list drops every old entry and leaves only the written files.
    ASSERT_TRUE(ZipArchive::write(archive.string(), files, std::vector<std::string>{}, error)) << error;
    EXPECT_EQ(entryNames(archive), (std::vector<std::string>{"Site.vqr"}));
}

// Entry names are the file system's bytes both ways, also a name that is not UTF-8: written
// again, an entry replaces its namesake instead of standing beside a converted copy of it, and
// it unpacks under the name it was packed from.
TEST_F(ZipArchiveTest, EntryNamesKeepTheirBytesWhateverTheirEncoding)
{
    const fs::path archive = m_base / "site.qsn";
    // The names are a single high byte, a valid UTF-8 sequence, bytes that are not valid UTF-8,
    // and plain ASCII.
    const std::vector<std::string> names{"caf\xe9.vqr", "caf\xc3\xa9.vdb", "bad\xff\x80.vdb", "Notes.txt"};
    std::vector<ZipSourceFile> files;
    for (const std::string& name : names) {
        writeFile(m_base / "src" / name, "data of " + name);
        files.push_back({name, (m_base / "src" / name).string()});
    }
    std::string error;
    ASSERT_TRUE(ZipArchive::write(archive.string(), files, false, error)) << error;
    // The second write keeps other entries. If names were converted, each one would appear twice,
    // so an unchanged name list shows that each entry replaced its namesake.
    ASSERT_TRUE(ZipArchive::write(archive.string(), files, true, error)) << error;
    EXPECT_EQ(entryNames(archive), names);
    const ZipExtractResult result = ZipArchive::extractFlat(archive.string(), (m_base / "work").string());
    ASSERT_TRUE(result.Ok) << result.Error;
    for (const std::string& name : names)
        EXPECT_EQ(readFile(m_base / "work" / name), "data of " + name);
}

TEST_F(ZipArchiveTest, AnEncryptedEntryIsCarriedOverUntouched)
{
    const fs::path archive = m_base / "site.qsn";
    const std::string secret(5000, 's');
    {
        int code = 0;
        zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        ASSERT_NE(zip, nullptr);
        const std::string header = "old header";
        ASSERT_GE(zip_file_add(zip, "Site.vqr", zip_source_buffer(zip, header.data(), header.size(), 0), 0), 0);
        // Flags 0 add Secret.bin with no name-encoding flag; the next line encrypts only this
        // entry, with AES-256 and the password "word".
        const zip_int64_t index = zip_file_add(zip, "Secret.bin", zip_source_buffer(zip, secret.data(), secret.size(), 0), 0);
        ASSERT_EQ(zip_file_set_encryption(zip, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, "word"), 0);
        const std::string extra = "extra";
        ASSERT_GE(zip_file_add(zip, "Extra.bin", zip_source_buffer(zip, extra.data(), extra.size(), 0), 0), 0);
        ASSERT_EQ(zip_close(zip), 0);
    }
    const ZipExtractResult opened = ZipArchive::extractFlat(archive.string(), (m_base / "work").string());
    ASSERT_TRUE(opened.Ok);
    // Without the password the encrypted entry cannot be extracted, so it is refused while the
    // extraction as a whole succeeds.
    ASSERT_EQ(opened.Refused.size(), 1u);
    EXPECT_EQ(opened.Refused[0].EntryName, "Secret.bin");

    writeFile(m_base / "src" / "Site.vqr", "new header");
    std::string error;
    ASSERT_TRUE(ZipArchive::write(archive.string(), {{"Site.vqr", (m_base / "src" / "Site.vqr").string()}}, true, error))
        << error;
    // The encrypted entry is kept and stands ahead of the new Site.vqr, followed by Extra.bin; no
    // temporary file is left beside the archive.
    EXPECT_EQ(entryNames(archive), (std::vector<std::string>{"Secret.bin", "Site.vqr", "Extra.bin"}));
    EXPECT_EQ(zipArchiveNamesIn(m_base), (std::set<std::string>{"site.qsn", "work", "src"}));
    // The kept entry still opens with its password and holds what it held.
    int code = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &code);
    ASSERT_NE(zip, nullptr);
    // Reading asks for 10 bytes more than were stored, so an entry that grew or shrank shows up in
    // the byte count.
    zip_file_t* entry = zip_fopen_encrypted(zip, "Secret.bin", 0, "word");
    ASSERT_NE(entry, nullptr) << zip_strerror(zip);
    std::string read(secret.size() + 10, '\0');
    EXPECT_EQ(zip_fread(entry, read.data(), read.size()), static_cast<zip_int64_t>(secret.size()));
    read.resize(secret.size());
    EXPECT_EQ(read, secret);
    zip_fclose(entry);
    zip_discard(zip);
}

TEST_F(ZipArchiveTest, WriteKeepsTheFilesPermissionsAndCreatesNewOnes)
{
    writeFile(m_base / "src" / "Site.vqr", "header");
    const fs::path archive = m_base / "site.qsn";
    std::string error;
    // The first write creates the archive, since none exists at this path yet.
    ASSERT_TRUE(ZipArchive::write(archive.string(), {{"Site.vqr", (m_base / "src" / "Site.vqr").string()}}, true,
                                  error))
        << error;
    ASSERT_EQ(entryNames(archive), (std::vector<std::string>{"Site.vqr"}));
    // 0640 is set on the existing archive; the rewrite must keep those bits rather than fall back
    // to a default mode.
    fs::permissions(archive, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(ZipArchive::write(archive.string(), {{"Site.vqr", (m_base / "src" / "Site.vqr").string()}}, true,
                                  error))
        << error;
    EXPECT_EQ(fs::status(archive).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(ZipArchiveTest, FailedWriteLeavesTheOldArchiveByteIdentical)
{
    const fs::path archive = m_base / "site.qsn";
    makeZip(archive, {{"Site.vqr", "saved header"}, {"Node.vdb", "saved nodes"}});
    const std::string before = readFile(archive);
    writeFile(m_base / "src" / "Site.vqr", "new header");
    const std::string header = (m_base / "src" / "Site.vqr").string();

    struct Case {
        const char* what;
        std::vector<ZipSourceFile> files;
        std::string damageOldArchiveWith; // non-empty: the old archive is replaced by this first
        bool keepOthers = true;
    };
    // Each case must fail before the archive is replaced: a missing source or a folder as source,
    // a name with a folder or a colon part, a name given twice, nothing to store with keepOthers
    // false, or an old archive libzip cannot read.
    const Case cases[] = {
        {"source file missing", {{"Site.vqr", header}, {"Node.vdb", (m_base / "src" / "none").string()}}, ""},
        {"source is a folder", {{"Node.vdb", (m_base / "src").string()}}, ""},
        {"entry name with a folder", {{"../Site.vqr", header}}, ""},
        {"entry name with a colon", {{"C:Site.vqr", header}}, ""},
        {"entry given twice", {{"Site.vqr", header}, {"Site.vqr", header}}, ""},
        {"nothing to store", {}, "", false},
        {"old archive unreadable", {{"Site.vqr", header}}, "PK\x03\x04 damaged beyond repair"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string expected = before;
        // The damage case overwrites the archive first, and it is the last case, so the damaged
        // bytes are what must remain afterwards.
        if (!c.damageOldArchiveWith.empty()) {
            writeFile(archive, c.damageOldArchiveWith);
            expected = c.damageOldArchiveWith;
        }
        std::string error;
        EXPECT_FALSE(ZipArchive::write(archive.string(), c.files, c.keepOthers, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(readFile(archive), expected);
        // After any failure, no temporary file is left next to the archive.
        EXPECT_EQ(zipArchiveNamesIn(m_base), (std::set<std::string>{"site.qsn", "work", "src"}));
    }

    // The rename itself fails: the target is a folder in the way.
    fs::create_directories(m_base / "folder.qsn" / "inside");
    std::string error;
    // Writing onto a path held by a folder must fail, and the folder stays with nothing new beside
    // it.
    EXPECT_FALSE(ZipArchive::write((m_base / "folder.qsn").string(), {{"Site.vqr", header}}, false, error));
    EXPECT_EQ(zipArchiveNamesIn(m_base), (std::set<std::string>{"site.qsn", "work", "src", "folder.qsn"}));
}

TEST_F(ZipArchiveTest, EntriesThatCannotBeCarriedOverAreNamedAndLeftOutInsteadOfFailingTheWrite)
{
    const fs::path archive = m_base / "site.qsn";
    makeZip(archive, {{"Site.vqr", "old header"},
                      {"Keep.txt", "kept as it is"},
                      {"Twin.txt", "first twin"},
                      {"Twim.txt", "second twin"},
                      {"Odd.bin", "unknown method, stored bytes intact"},
                      {"Lost.bin", "unknown method, stored bytes unreadable"}});
    // A second entry of one name, as some tools write it.
    std::string bytes = readFile(archive);
    // Both names are 8 bytes long, so no offset or size in the archive shifts. Every occurrence is
    // replaced, which leaves two entries named Twin.txt.
    for (std::size_t at = bytes.find("Twim.txt"); at != std::string::npos; at = bytes.find("Twim.txt", at))
        bytes.replace(at, 8, "Twin.txt");
    writeFile(archive, bytes);
    ASSERT_TRUE(corvex::testing::DamageZipEntry(archive.string(), "Odd.bin", false));
    ASSERT_TRUE(corvex::testing::DamageZipEntry(archive.string(), "Lost.bin", true));
    // Odd.bin's raw bytes are captured here, to compare after the write.
    const std::string oddStored = storedBytes(archive, "Odd.bin");
    ASSERT_FALSE(oddStored.empty());

    std::vector<ZipRefusal> dropped;
    std::string error;
    // Given the names the write will replace, unkeptEntries lists the old entries that cannot be
    // carried over: the second Twin.txt and Lost.bin, in archive order. Odd.bin, whose stored
    // bytes can be read, is not listed.
    ASSERT_TRUE(ZipArchive::unkeptEntries(archive.string(), {"Site.vqr"}, dropped, error)) << error;
    ASSERT_EQ(dropped.size(), 2u) << (dropped.empty() ? "" : dropped[0].EntryName + ": " + dropped[0].Reason);
    EXPECT_EQ(dropped[0].EntryName, "Twin.txt");
    EXPECT_EQ(dropped[1].EntryName, "Lost.bin");
    // Entries the write replaces are never listed, whatever state they are in.
    ASSERT_TRUE(ZipArchive::unkeptEntries(archive.string(), {"Site.vqr", "Twin.txt", "Lost.bin"}, dropped, error));
    // The same call clears dropped before filling it, since the earlier two entries are gone.
    EXPECT_TRUE(dropped.empty());
    // A missing archive makes the call fail with an error.
    EXPECT_FALSE(ZipArchive::unkeptEntries((m_base / "none.qsn").string(), {}, dropped, error));
    EXPECT_FALSE(error.empty());

    writeFile(m_base / "src" / "Site.vqr", "new header");
    ASSERT_TRUE(ZipArchive::write(archive.string(), {{"Site.vqr", (m_base / "src" / "Site.vqr").string()}}, true, error))
        << error;
    // The write leaves out exactly the two listed entries and keeps the rest in archive order,
    // after the new Site.vqr.
    EXPECT_EQ(entryNames(archive), (std::vector<std::string>{"Site.vqr", "Keep.txt", "Twin.txt", "Odd.bin"}));
    const ZipExtractResult result = ZipArchive::extractFlat(archive.string(), (m_base / "work").string());
    ASSERT_TRUE(result.Ok) << result.Error;
    // Of the two twins, the first one is the one carried over.
    EXPECT_EQ(readFile(m_base / "work" / "Twin.txt"), "first twin");
    EXPECT_EQ(readFile(m_base / "work" / "Keep.txt"), "kept as it is");
    // The entry of the unknown method is carried over as its stored bytes, still unreadable to us.
    ASSERT_EQ(result.Refused.size(), 1u);
    EXPECT_EQ(result.Refused[0].EntryName, "Odd.bin");
    // Odd.bin is carried over with its stored bytes unchanged.
    EXPECT_EQ(storedBytes(archive, "Odd.bin"), oddStored);
}
