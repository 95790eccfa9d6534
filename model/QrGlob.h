#pragma once
// The edition constants: process-wide values that describe this edition and the current
// project kind, and small helpers every part of the program uses.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace corvex {

// ---- Edition texts -------------------------------------------------------------------
std::string ProductTitle();
std::string LiteEditionName();
std::string SinglePanelEditionName();
// Sets the product title and derives the lite (" Lite") and single-panel (" Primo") names.
void SetEditionNames(const std::string& applicationTitle);
std::string ProgramVersion();
std::string ReleaseDate();

// ---- Edition getters (this is the network edition) -----------------------------------
bool IsUsaEdition();
bool IsItalianEdition();
bool IsClassTransferSkipped();

// ---- Run-time values -----------------------------------------------------------------
// 0: network of panels, 1: single-panel configuration.
uint8_t NetworkType();
void SetNetworkType(uint8_t type);

inline constexpr int32_t DefaultMemorySize = 1;
int32_t MemorySize();
// Stores the memory-size setting, clamped to 0..2 so a damaged stored value cannot reach
// the capacity rules.
void SetMemorySize(int32_t size);
// The sub-device table's capacity for the current memory size.
int64_t SubDeviceCapacity();
int64_t SubDeviceCapacityFor(int32_t memorySize);

bool DialUpOnlyMode();
void SetDialUpOnlyMode(bool on);

// True while the project is of the second network kind (qsv files, U-protocol panels).
bool ZephraMode();
void SetZephraMode(bool on);

// Restores the values a process starts with (tests use it between cases).
void ResetEditionBlock();

// ---- Fixed labels and codes ----------------------------------------------------------
std::string CaddelRepeaterLabel();
std::string RepeaterPanelName();
std::string DefaultRingLabel();
std::string EvacuateShortLabel();
int32_t IntermittentRingCode();
int32_t ContinuousRingCode();
int32_t MarchRingCode();

// ---- Name lists ----------------------------------------------------------------------
std::string DayName(int32_t day);
inline constexpr int32_t LocalIOChannelCount = 30;
std::string LocalIOChannelName(int32_t channel, bool secondType);
// Names of the panel I/O channels of a single-panel project, by channel type.
inline constexpr int32_t SinglePanelIOChannelCount = 24;
std::string SinglePanelIONames(int32_t channel);

bool IsVireoLocalIOChannel(int32_t channel);
bool IsLiteLocalIOChannel(int32_t channel);
bool IsRepeaterLocalIOChannel(int32_t channel);

// ---- Item key and text helpers -------------------------------------------------------
// A whole text as a decimal int32 (an optional sign, digits, nothing else).
std::optional<int32_t> ParseDecimalInt32(std::string_view text);
// The text with its ASCII letters in upper or lower case; other bytes stay as they are.
std::string UpperAscii(std::string text);
std::string LowerAscii(std::string text);

int64_t ParseItemKey(const std::string& key);
std::string LowerFileExt(const std::string& fileName);
bool FileExistsOrNetworkPath(const std::string& fileName);

// Reads a decimal number written with '.' or ',' as its separator, whatever the process
// locale; no value when the text is not such a number.
std::optional<double> StrToFloatAnySep(const std::string& text);
double FractionOf(double value);

// Either an integer or a text, as a fixed-width field read it.
using FieldValue = std::variant<int32_t, std::string>;
void ReadFixedWidthField(int32_t kind, int32_t width, int32_t& position, FieldValue& value,
                         const std::string& text);

} // namespace corvex
