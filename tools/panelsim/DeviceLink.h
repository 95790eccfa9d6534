#pragma once
// A fixed path for the simulator's pseudo-terminal: a symbolic link to the device it took,
// made when it starts and removed when it stops, so the program's COM port setting need not
// change between runs.

#include <string>

namespace corvex::sim {

// Makes link point at device. A symbolic link already there (one an earlier run left) is
// replaced; anything else at the path is left alone. Empty on success, else why not.
std::string MakeDeviceLink(const std::string& link, const std::string& device);

// Removes link when it is a symbolic link that still points at device.
void RemoveDeviceLink(const std::string& link, const std::string& device);

} // namespace corvex::sim
