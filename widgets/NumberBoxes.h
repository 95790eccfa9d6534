#pragma once
// The number boxes of a window as its OK meets them: every SpinEdit the user can type into is
// held to its range by one check, so a box added to a window later is checked with the rest
// without its dialog naming it.

#include <QString>

#include <cstdint>
#include <vector>

class QComboBox;
class QCoreApplication;
class QWidget;

namespace corvex {

class SpinEdit;

// The window's number boxes that take what the user types now: enabled, not read only, and
// shown, or on a page of a tab widget or stack the user can turn to (a page withdrawn from
// its tab widget is not). In the order the Tab key meets them.
std::vector<SpinEdit*> TypedNumberBoxes(QWidget& window);

// OK's check of those boxes the user typed into since the program last set them (a value
// loaded from a record is kept as it stands): at the first whose text is no number of its
// range, its page is made current, the focus goes into it, and the
// words naming it and its range (SpinEdit::CheckAtOk) are shown once the current event has
// returned, not inside the key or click that pressed OK. False then; true when every box
// holds a number of its range.
bool CheckNumberBoxesAtOk(QWidget& window);

// What OK says of a grid's number cell whose text is no number of its range, in the words a
// number box's OK uses with the row named: "Zone of Channel 12 must be a number from 0 to 500".
// The cell keeps what was typed; the window turns to it and shows these words after the
// current event.
QString CellRangeMessage(const QString& column, const QString& row, int32_t minimum, int32_t maximum);

// A drop-down list of numbers (addresses, quantities) takes a number typed on it as the number
// boxes do: the characters typed one after another are read as one number (ParseTypedNumber),
// so "+7" and "07" choose the entry 7 where the list's own search looked for an entry
// beginning "+7" and chose nothing. A number no entry holds chooses nothing: the list keeps its
// entry, and says so (NoSuchEntryText) as a tip while more keys can still spell an entry ("4"
// on the way to 40), or as a message at once when none can ("45" on a list of tens, never 40).
// Keys belong together while each comes within the toolkit's keyboard search interval of the
// one before, by the program's clock (AppPump's) when it arrives. A blank is part of the number
// typed (" 9 " is 9), so Space does not open such a list; Alt+Down and F4 do. Its drop-down,
// open, reads a number typed by the same rule, where the drop-down's own search chose by the
// beginning of an entry's text: the number lights its entry (Return or a click chooses it),
// and a number no entry can begin with closes the drop-down, the list keeping its entry, and
// is said at once.
void TakeTypedNumbers(QComboBox& list);

// What a list of numbers says of a number typed that no entry is, "Input Delay has no entry 4:
// its entries are 0, 10, 20, …", or, noneBegins, that no entry begins with, "Input Delay has no
// entry that begins 45: …" (a long list by its first two entries and its last).
QString NoSuchEntryText(const QComboBox& list, const QString& typed, bool noneBegins);

// A list the user picks from, not types into, whose entries are all numbers (at least one).
bool IsNumberList(const QComboBox& list);

// Every list of numbers of every window takes a typed number as TakeTypedNumbers says, once
// the user first meets it (focus, showing, a key) and while its entries stay numbers: a list a
// window adds later is read so without the window naming it. Installed once.
void InstallTypedNumberLists(QCoreApplication& app);

} // namespace corvex
