/*
 * Maps each result code of opening a configuration and of the check after it to the text the user
 * reads, what the project handling does with it, and whether its tables failed. The entries sit in
 * a fixed array where each entry's position is its code, so a lookup is a direct index rather than
 * a search. A compile-time check keeps that true. A code outside the array gets a generic entry
 * built on the spot.
 */
#include "model/OpenCodes.h"

#include <array>

namespace corvex {

namespace {

// Shared by two entries, the node tables failing and the capacity check, which differ only in
// TablesFailed (true for the first, false for the second).
constexpr const char* OpenOutOfMemoryText = "Out of memory - Increase the size Corvex uses in Options Menu";
// Ends in a space; used by the groups and areas entries and by every code OpenCodeOf does not
// find.
constexpr const char* OpenGenericText = "Config Opening Error Code ";

using OpenKind = OpenCodeKind;

// Twenty-one entries, so codes 0 to 20 are found; any code past 20 falls to the generic entry.
constexpr std::array<OpenCodeInfo, 21> OpenCodeTable{{
    {OpenOk, "", OpenKind::None, false},
    {OpenBadEdition, "Incompatable File versions", OpenKind::Unrecoverable, true},
    {OpenBadHeader, "Unable to Open File", OpenKind::Unrecoverable, true},
    {OpenNodeTables, OpenOutOfMemoryText, OpenKind::PlainError, true},
    {OpenActions, "Unable to Start Action File", OpenKind::Unrecoverable, true},
    {OpenDisablements, "Unable to Start Disable File", OpenKind::Unrecoverable, true},
    {OpenTests, "Unable to Start Test File", OpenKind::Unrecoverable, true},
    {ValidationDeviceType, "Device Type Invalid", OpenKind::RepairOffered, false},
    {ValidationFirstSubDevice, "Sub Address ID Invalid", OpenKind::RepairOffered, false},
    {ValidationFirstOwner, "Device ID Invalid", OpenKind::RepairOffered, false},
    {ValidationFirstSubAddress, "Sub Device Number Invalid", OpenKind::RepairOffered, false},
    {ValidationMissingSubAddress, "Device Templalate Invalid", OpenKind::RepairOffered, false},
    {ValidationSubAddressOwner, "Device and Sub Device IDs Invalid", OpenKind::RepairOffered, false},
    {ValidationSubDeviceKind, "Sub Type Invalid", OpenKind::RepairOffered, false},
    {ValidationSubAddressOrder, "Last Sub Device Invalid", OpenKind::RepairOffered, false},
    {ValidationPointCount, "Device Count Invalid", OpenKind::RepairOffered, false},
    {ValidationCapacity, OpenOutOfMemoryText, OpenKind::PlainError, false},
    {OpenGroups, OpenGenericText, OpenKind::Unrecoverable, true},
    {OpenAreas, OpenGenericText, OpenKind::Unrecoverable, true},
    {ValidationEmpty, "The File is Empty.", OpenKind::None, false},
    {OpenKindMismatch,
     "The file is a single-panel project but holds a network of panels (more than one panel, or a "
     "panel a single-panel project cannot hold). It was not opened and nothing in it was changed.",
     OpenKind::PlainError, true},
}};

// The table is in code order, one entry a code from 0.
constexpr bool openCodesInOrder()
{
    // Fails if any entry's Code differs from its index, for example two entries swapped.
    for (std::size_t i = 0; i < OpenCodeTable.size(); ++i)
        if (OpenCodeTable[i].Code != static_cast<int32_t>(i))
            return false;
    return true;
}
// Makes a misplaced entry a build error, which is what lets OpenCodeOf index by code without
// comparing Code.
static_assert(openCodesInOrder());

} // namespace

OpenCodeInfo OpenCodeOf(int32_t code)
{
    // The sign test comes first because a negative code cast to size_t would become a huge index
    // instead of failing the bound.
    if (code >= 0 && static_cast<std::size_t>(code) < OpenCodeTable.size())
        return OpenCodeTable[static_cast<std::size_t>(code)];
    // The answer keeps the caller's code, so a message can still name it, and reports the tables
    // as not failed.
    return {code, OpenGenericText, OpenKind::Unrecoverable, false};
}

} // namespace corvex
