#pragma once
// A single panel's text configuration (the ".vkq" file the text import reads), for the tests
// that import one.

#include <string>

namespace corvex::testing {

// A text configuration of the first protocol with one photo sensor at address 5; the device
// count line is `deviceCount`.
inline std::string SinglePanelTextConfiguration(const std::string& deviceCount = "1")
{
    std::string text = "CORVEX\r\n0\r\nWarehouse#\r\n1234\r\n10~0\r\n";
    text += "480~1020~480~1020~480~1020~480~1020~480~1020~480~1020~480~1020\r\n0\r\n12\r\n";
    for (int i = 0; i < 16; ++i)
        text += "0~\r\n";
    for (int i = 0; i < 24; ++i)
        text += "0~0~\r\n";
    text += deviceCount + "\r\n5~136~\r\n2~0~20~Dock#\r\n0\r\n0\r\n";
    return text;
}

} // namespace corvex::testing
