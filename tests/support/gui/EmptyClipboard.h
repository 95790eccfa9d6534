#pragma once
// A clipboard that hands over nothing, as one does once the program that copied has closed:
// no data at all, data of no format, or a text of no characters. The paste check presses the
// paste keys in every editable text control of a window, over its selected text, under each.

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace corvex::testing {

struct EmptyClipboard {
    const char* Name;
    std::function<void()> Set; // puts the clipboard in this state
};

// No data, data of no format, an empty text.
const std::vector<EmptyClipboard>& EmptyClipboards();

// Each shown editable text control of window (line, text and plain-text edits, spin boxes,
// editable choice boxes) with all its text selected, Ctrl+V and Shift+Insert given to it under
// each empty clipboard: a control whose text then differs is a fault, named with its
// clipboard. The text is put back after a fault.
std::vector<std::string> EmptyPasteFaults(QWidget& window);

} // namespace corvex::testing
