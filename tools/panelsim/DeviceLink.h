#pragma once
// A fixed path for the simulator's pseudo-terminal: a symbolic link to the device it took,
// made when it starts and removed when it stops, so the program's COM port setting need not
// change between runs.

#include <string>

namespace corvex::sim {

// Makes link point at device. A symbolic link already there is replaced only when it is one
// an earlier run left: it points at a pseudo-terminal (whose number may be gone, or handed to
// another program since). Anything else at the path (a file, a folder, a link to an adapter
// or to a file, there or not) is left alone. Empty on success, else why not, in a sentence.
std::string MakeDeviceLink(const std::string& link, const std::string& device);

// Removes link when it is a symbolic link that still points at device.
void RemoveDeviceLink(const std::string& link, const std::string& device);

} // namespace corvex::sim
