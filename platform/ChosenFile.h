#pragma once
// A file the user chose to be read (a text to import, a picture, a flash image, a project) is
// read only when it is a regular file of a file system that holds files (not one whose files the
// kernel makes up, such as proc and sysfs). Anything else can
// block the program for good: opening a named pipe waits for a writer, /proc/kmsg waits for the
// kernel's next message, /dev/zero never ends. The check looks at the file without opening it,
// so it cannot block itself, and it follows links, so a link to a pipe is a pipe.

#include <string>

namespace corvex {

enum class ChosenFileKind {
    Readable,   // a regular file of a file system that holds files (a memory one included)
    Missing,    // nothing there, or it cannot be reached
    Folder,
    NamedPipe,
    Device,
    Socket,
    PseudoFile, // a file the kernel makes up (proc, sysfs and the like), or none of the above
};

ChosenFileKind ChosenFileKindOf(const std::string& path);

// Why the program will not read the file at path, as a sentence the user reads under its
// name; empty when it is Readable.
std::string ChosenFileRefusal(const std::string& path);

} // namespace corvex
