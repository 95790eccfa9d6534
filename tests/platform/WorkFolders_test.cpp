/*
 * Tests the private working folders kept under a cache folder. The root is <cache>/Corvex and made
 * owner-only, and each working folder is a uniquely named child whose name IsWorkFolderName
 * accepts. The fixture builds a cache folder and an "outside" tree that no create, clean or remove
 * may reach; expectOutsideIntact checks that tree after the operations. Symlinks placed inside or
 * in place of these folders check that cleanup and removal delete links themselves and never
 * descend through them. The last test checks IsSafeBareName, which decides whether a name taken
 * from a file may be used inside a working folder.
 */
#include <gtest/gtest.h>

#include "platform/BareName.h"
#include "platform/WorkFolders.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

using namespace corvex;
namespace fs = std::filesystem;

namespace {

void touch(const fs::path& path, const std::string& text = "data")
{
    // The temporary ofstream is flushed and closed at the end of the statement, so the file holds
    // its text when touch returns.
    std::ofstream(path) << text;
}

std::set<std::string> namesIn(const fs::path& folder)
{
    // Only direct children are listed, by file name alone, so a nested leftover or a stray file
    // beside the root's children shows up as a changed set.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

fs::perms workFoldersModeOf(const fs::path& path)
{
    // symlink_status reports a link itself rather than its target, so a link in place of a folder
    // never passes for the folder's mode.
    return fs::symlink_status(path).permissions() & fs::perms::all;
}

class WorkFoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pid and the test name keep the bases of different tests and concurrent runs apart.
        // remove_all first clears whatever an earlier interrupted run left behind.
        m_base = fs::temp_directory_path() /
                 ("corvex-work-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_base);
        fs::create_directories(m_base / "cache");
        fs::create_directories(m_base / "outside" / "deep");
        // These two files, one of them in a subfolder, are what a link-following cleanup would
        // destroy.
        touch(m_base / "outside" / "precious.txt");
        touch(m_base / "outside" / "deep" / "also precious.txt");
    }
    void TearDown() override { fs::remove_all(m_base); }

    void expectOutsideIntact()
    {
        EXPECT_TRUE(fs::exists(m_base / "outside" / "precious.txt"));
        EXPECT_TRUE(fs::exists(m_base / "outside" / "deep" / "also precious.txt"));
    }

    fs::path m_base;
};

} // namespace

TEST_F(WorkFoldersTest, RootAndWorkingFoldersArePrivateAndUnique)
{
    WorkFolders folders((m_base / "cache").string());
    // The root is the cache folder with "Corvex" appended.
    EXPECT_EQ(folders.root(), (m_base / "cache" / "Corvex").string());
    std::string error;
    ASSERT_TRUE(folders.prepareRoot(error)) << error;
    // owner_all is 0700: read, write and search for the owner only.
    EXPECT_EQ(workFoldersModeOf(folders.root()), fs::perms::owner_all);

    // Opening the root to 0777 checks that a second prepareRoot narrows an existing root back to
    // 0700, rather than setting the mode only when it creates the folder.
    fs::permissions(folders.root(), fs::perms::all); // someone opened it up: closed again
    ASSERT_TRUE(folders.prepareRoot(error)) << error;
    EXPECT_EQ(workFoldersModeOf(folders.root()), fs::perms::owner_all);

    const std::optional<std::string> first = folders.createWorkFolder(error);
    const std::optional<std::string> second = folders.createWorkFolder(error);
    ASSERT_TRUE(first && second) << error;
    // Two calls in a row must give different folders, and each must be a direct 0700 child of the
    // root.
    EXPECT_NE(*first, *second);
    for (const std::string& folder : {*first, *second}) {
        EXPECT_EQ(fs::path(folder).parent_path(), fs::path(folders.root()));
        EXPECT_TRUE(WorkFolders::IsWorkFolderName(fs::path(folder).filename().string()));
        EXPECT_TRUE(fs::is_directory(folder));
        EXPECT_EQ(workFoldersModeOf(folder), fs::perms::owner_all);
    }
}

TEST_F(WorkFoldersTest, CleanUpRemovesOnlyItsOwnLeftoversAndNeverFollowsALink)
{
    WorkFolders folders((m_base / "cache").string());
    std::string error;
    std::vector<std::string> leftovers;
    // The dereference assumes each creation succeeds; all three folders are real leftovers that
    // cleanup must remove.
    for (int i = 0; i < 3; ++i)
        leftovers.push_back(*folders.createWorkFolder(error));
    // One leftover holds files, a subfolder and links to things outside.
    touch(fs::path(leftovers[0]) / "Node.vdb");
    fs::create_directories(fs::path(leftovers[0]) / "sub" / "subsub");
    touch(fs::path(leftovers[0]) / "sub" / "subsub" / "x");
    fs::create_symlink(m_base / "outside" / "precious.txt", fs::path(leftovers[0]) / "file-link");
    fs::create_directory_symlink(m_base / "outside", fs::path(leftovers[0]) / "folder-link");
    fs::create_directory_symlink(m_base / "outside", fs::path(leftovers[1]) / "sub-link");

    const fs::path root = folders.root();
    // A link that carries a working-folder name must stay in place and must never be followed into
    // outside.
    fs::create_directory_symlink(m_base / "outside", root / "Corvex-link01"); // our name, but a link
    fs::create_directories(root / "Projects");                                // not our name
    fs::create_directories(root / ".hidden");
    // A plain file with a working-folder name must also be left alone, since only folders are
    // working folders.
    touch(root / "Corvex-file01");                                            // our name, but a file

    // The count covers only the three real working folders; the link and the file with
    // working-folder names are neither removed nor counted.
    EXPECT_EQ(folders.cleanLeftovers(), 3);
    EXPECT_EQ(namesIn(root), (std::set<std::string>{"Corvex-link01", "Projects", ".hidden", "Corvex-file01"}));
    expectOutsideIntact();
    EXPECT_TRUE(fs::is_symlink(root / "Corvex-link01"));
}

TEST_F(WorkFoldersTest, ALinkInPlaceOfTheRootIsRefusedAndNotCleaned)
{
    // The root is replaced by a link to outside, and a folder with a working-folder name is placed
    // there, so following the link would find something to clean.
    fs::create_directory_symlink(m_base / "outside", m_base / "cache" / "Corvex");
    fs::create_directories(m_base / "outside" / "Corvex-abc123");
    touch(m_base / "outside" / "Corvex-abc123" / "file");

    WorkFolders folders((m_base / "cache").string());
    std::string error;
    EXPECT_FALSE(folders.prepareRoot(error));
    EXPECT_FALSE(error.empty());
    // After a refused prepare, creating a working folder also fails and cleanLeftovers reports 0,
    // leaving the folder behind the link untouched.
    EXPECT_FALSE(folders.createWorkFolder(error).has_value());
    EXPECT_EQ(folders.cleanLeftovers(), 0);
    EXPECT_TRUE(fs::exists(m_base / "outside" / "Corvex-abc123" / "file"));
    expectOutsideIntact();
}

TEST_F(WorkFoldersTest, RemovingOneWorkingFolderStaysInsideIt)
{
    WorkFolders folders((m_base / "cache").string());
    std::string error;
    const std::string folder = *folders.createWorkFolder(error);
    const std::string other = *folders.createWorkFolder(error);
    touch(fs::path(folder) / "Site.vqr");
    // A link named like a document checks that removal deletes the link and not the outside tree
    // it points to.
    fs::create_directory_symlink(m_base / "outside", fs::path(folder) / "Notes.txt");

    // Paths that are not one of our working folders are refused.
    for (const std::string& wrong : {folders.root(), (m_base / "outside").string(), folder + "/",
                                     (m_base / "outside" / "Corvex-abc123").string(), std::string()})
        EXPECT_FALSE(folders.removeWorkFolder(wrong)) << wrong;

    EXPECT_TRUE(folders.removeWorkFolder(folder));
    // Removal deletes only the named folder; the sibling working folder stays.
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(fs::exists(other));
    expectOutsideIntact();

    // A link with a working folder's name is not removed through.
    fs::create_directory_symlink(m_base / "outside", fs::path(folders.root()) / "Corvex-zzz999");
    // The name passes the name check, but the entry is a link, so removal refuses it and outside
    // is left intact.
    EXPECT_FALSE(folders.removeWorkFolder((fs::path(folders.root()) / "Corvex-zzz999").string()));
    expectOutsideIntact();
}

TEST_F(WorkFoldersTest, NamesFromFilesResolveOnlyInsideTheFolder)
{
    // What decides whether a name taken from a file may be used inside a working folder.
    EXPECT_TRUE(IsSafeBareName("Site.vqr"));
    // Each refused name either climbs out, is absolute, carries a backslash or a drive prefix, or
    // is empty.
    for (const char* bad : {"../Site.vqr", "/etc/passwd", "a\\b", "..", "", "C:x"})
        EXPECT_FALSE(IsSafeBareName(bad)) << bad;
}
