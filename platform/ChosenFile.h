#pragma once
// A file the user chose to be read (a text to import, a picture, a flash image, a project) is
// read only when it is a regular file outside the kernel's and devices' trees. Anything else can
// block the program for good: opening a named pipe waits for a writer, /proc/kmsg waits for the
// kernel's next message, /dev/zero never ends. The check looks at the file without opening it,
// so it cannot block itself, and it follows links, so a link to a pipe is a pipe.

#include <string>

namespace corvex {

enum class ChosenFileKind {
    Readable,   // a regular file outside /proc, /sys and /dev
    Missing,    // nothing there, or it cannot be reached
    Folder,
    NamedPipe,
    Device,
    Socket,
    PseudoFile, // a regular file the kernel makes up, inside /proc, /sys or /dev
};

ChosenFileKind ChosenFileKindOf(const std::string& path);

// Why the program will not read the file at path, as a sentence the user reads under its
// name; empty when it is Readable.
std::string ChosenFileRefusal(const std::string& path);

} // namespace corvex
