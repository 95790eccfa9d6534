#pragma once
// The rules of quick loop configuration, without a window: the rows of a panel's loops, their
// sort orders, Fill and Series Fill, Replace, the pairing of the two points of a "VAH"
// device, the checks of a typed zone, the loop export file (".cxl") and the lines of a
// printed loop. Texts are the stored 8-bit bytes.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvex {

// One listed point of a loop.
struct RLoopDevice {
    int32_t Address = 0;
    int32_t SubAddress = 0;
    std::string TypeName;
    std::string SubType;
    int32_t Zone = 0;
    std::string LocationText;
    int32_t SubDeviceId = -1;
};

inline constexpr int32_t QConfLoopCount = 4;
inline constexpr std::size_t QConfTextCapacity = 40;

using QConfLoops = std::array<std::vector<RLoopDevice>, QConfLoopCount>;

// Sort orders of the grids.
enum class QConfSort : int32_t { Address = 0, Type = 1, SubType = 2, Zone = 3, LocationText = 4 };

// Stable sort of one loop's rows.
void SortLoopRows(std::vector<RLoopDevice>& rows, QConfSort order);

// "012.01": the address column's text.
std::string LoopAddressText(int32_t address, int32_t subAddress);

// The row of the other point of a "VAH" device (same address, sub-address 1 for 0 and 0
// otherwise), or -1 when the row is no "VAH" row or its partner is not listed.
int32_t VahPartnerRow(const std::vector<RLoopDevice>& rows, int32_t row);

// ---- Series Fill ---------------------------------------------------------------------

// The number of a text: every digit from the first one to the end, in order. None without a
// digit, or with more than 18 digits (it would not fit).
std::optional<int64_t> SeriesNumber(const std::string& text);
// The text with `number` replaced by `replacement` (see the Series Fill rules).
std::string ReplaceSeriesNumber(const std::string& text, int64_t number, int64_t replacement);
// The texts of `count` rows of a Series Fill from the top text and the text below it.
std::vector<std::string> SeriesFillTexts(const std::string& top, const std::string& second, int32_t count);

// ---- Replace -------------------------------------------------------------------------

// Replaces the first occurrence (case-sensitive) of find; false when there is none.
bool ReplaceFirst(std::string& text, const std::string& find, const std::string& replacement);

// ---- A typed zone --------------------------------------------------------------------

enum class ZoneEntry {
    Empty,      // allowed while typing: marks the dialog modified, stores nothing
    Store,      // store `zone`; the cell shows `cellText`
    NotNumeric, // "Zone must be numeric": the cell's previous text comes back
    TooHigh,    // "Zone can not be greater than n": the cell's previous text comes back
    Negative,   // refused silently: the cell's previous text comes back
};
struct QConfZoneCheck {
    ZoneEntry Entry = ZoneEntry::Empty;
    int32_t Zone = 0;
    std::string CellText;
};
QConfZoneCheck CheckQConfZoneText(const std::string& text, int32_t zoneCount, bool singlePanel);
// A whole decimal number (an optional sign, digits only, at most 9 digits).
std::optional<int32_t> WholeNumber(const std::string& text);

// ---- Loop export file ----------------------------------------------------------------

inline constexpr const char* LoopExportHeader = "[CORVEX LOOP EXPORT]";

// One grid row as the file carries it.
struct CxlRow {
    std::string AddressText;
    int32_t Zone = 0;
    std::string LocationText;
};
using CxlSection = std::vector<CxlRow>;

// Sections written for the tabs shown: 0 without loops, 4 when a third loop is shown, else 2.
int32_t LoopExportSectionCount(int32_t loopsShown);
// The file's bytes; sections beyond those given are written empty. CR and LF inside a text
// are written as blanks.
std::string WriteLoopExport(const std::vector<CxlSection>& sections, int32_t sectionCount);

enum class CxlRead { NotLoopExport, Damaged, Ok };
// Reads and checks a whole file; nothing is returned for a file that is not complete and
// sound. Zones must lie within 0..zoneCount; texts are cut to 40 characters.
CxlRead ReadLoopExport(const std::string& bytes, int32_t zoneCount, std::vector<CxlSection>& sections);
// Applies read sections: section k goes to loop k (sections beyond the fourth to the fourth),
// and a group changes only the row at its position that has its address text. Answers the
// number of rows changed.
int32_t ApplyLoopExport(QConfLoops& loops, const std::vector<CxlSection>& sections);

// ---- Printing ------------------------------------------------------------------------

// One printed line of a grid row: columns padded to 10, 33, 12 and 6 characters, the
// location text padded or cut to 40, then "Checked" for the heading or "[]".
std::string LoopPrintLine(const std::array<std::string, 5>& cells, bool heading);

struct PrintText {
    int32_t Page = 0; // from 0
    int32_t X = 0;
    int32_t Y = 0;
    std::string Text;
};
// Where every text of a printed loop goes, in printer units: title, loop caption ("Loop " and
// `shownLoop`, the loop as the tree names it), the row lines (the heading first), page
// numbers; 51 lines a page.
std::vector<PrintText> LayoutLoopPrint(const std::string& title, int32_t shownLoop,
                                       const std::vector<std::string>& lines, int32_t lineHeight);
inline constexpr int32_t PrintLinesPerPage = 51;

} // namespace corvex
