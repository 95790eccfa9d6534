// A file the user chose is read only when it is a regular file outside /proc, /sys and /dev; every
// other kind is named, without opening it, so that nothing chosen can block the program.

#include <gtest/gtest.h>

#include "platform/ChosenFile.h"
#include "support/TempDir.h"

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace corvex;
using namespace corvex::testing;
namespace fs = std::filesystem;

namespace {

TEST(ChosenFile, EveryKindThatIsNoPlainFileIsNamedWithoutBeingOpened)
{
    TempDir dir;
    const std::string plain = dir.file("notes.txt");
    WriteFileBytes(plain, "text");
    const std::string pipe = dir.file("pipe.txt");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_symlink(pipe, dir.file("to-pipe.txt"));
    fs::create_symlink("/proc/version", dir.file("to-proc.txt"));
    fs::create_symlink(plain, dir.file("to-plain.txt"));
    const std::string socketPath = dir.file("socket");
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    struct Case {
        std::string path;
        ChosenFileKind kind;
        const char* said; // a part of the reason
    };
    const Case cases[] = {
        {plain, ChosenFileKind::Readable, ""},
        {dir.file("to-plain.txt"), ChosenFileKind::Readable, ""},
        {dir.file("gone.txt"), ChosenFileKind::Missing, "no such file"},
        {"", ChosenFileKind::Missing, "no such file"},
        {dir.path().string(), ChosenFileKind::Folder, "a folder"},
        {pipe, ChosenFileKind::NamedPipe, "a named pipe"},
        {dir.file("to-pipe.txt"), ChosenFileKind::NamedPipe, "a named pipe"},
        {"/dev/zero", ChosenFileKind::Device, "a device"},
        {"/proc/kmsg", ChosenFileKind::PseudoFile, "pseudo-files in /proc"},
        {"/proc/version", ChosenFileKind::PseudoFile, "pseudo-files in /proc"},
        {dir.file("to-proc.txt"), ChosenFileKind::PseudoFile, "pseudo-files in /proc"},
        {"/sys/kernel/uevent_seqnum", ChosenFileKind::PseudoFile, "pseudo-files in /sys"},
        {socketPath, ChosenFileKind::Socket, "a socket"},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // A plain file of a memory file system under /dev is judged by what it is, not by its path.
    std::string memoryFile = "/dev/shm/chosen-file-XXXXXX";
    const int memory = ::mkstemp(memoryFile.data());
    if (memory >= 0) {
        EXPECT_EQ(::write(memory, "x", 1), 1);
        ::close(memory);
        all.push_back({memoryFile, ChosenFileKind::Readable, ""});
    }
    for (const Case& c : all) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ChosenFileKindOf(c.path), c.kind);
        const std::string refusal = ChosenFileRefusal(c.path);
        if (c.kind == ChosenFileKind::Readable)
            EXPECT_EQ(refusal, "");
        else
            EXPECT_NE(refusal.find(c.said), std::string::npos) << refusal;
    }
    ::close(listening);
    if (memory >= 0)
        ::unlink(memoryFile.c_str());
}

} // namespace
