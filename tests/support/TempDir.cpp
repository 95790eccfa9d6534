/*
 * Creates a uniquely named folder under the system temp directory, removes it with its contents on
 * destruction, and reads or writes whole files as raw bytes.
 */
#include "support/TempDir.h"

#include <fstream>
#include <iterator>
#include <random>
#include <unistd.h>

namespace corvex::testing {

TempDir::TempDir()
{
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    // The name joins the process id and a random number. create_directory returns false for a name
    // already taken, so the loop tries again.
    for (;;) {
        m_path = base / ("corvex-test-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
        std::error_code ec;
        if (std::filesystem::create_directory(m_path, ec))
            break;
    }
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload keeps removal failures from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ec);
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace corvex::testing
