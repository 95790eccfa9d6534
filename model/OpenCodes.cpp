#include "model/OpenCodes.h"

#include <array>

namespace corvex {

namespace {

constexpr const char* OutOfMemoryText = "Out of memory - Increase the size Corvex uses in Options Menu";
constexpr const char* GenericText = "Config Opening Error Code ";

using K = OpenCodeKind;

constexpr std::array<OpenCodeInfo, 20> Codes{{
    {OpenOk, "", K::None, false},
    {OpenBadEdition, "Incompatable File versions", K::Unrecoverable, true},
    {OpenBadHeader, "Unable to Open File", K::Unrecoverable, true},
    {OpenNodeTables, OutOfMemoryText, K::PlainError, true},
    {OpenActions, "Unable to Start Action File", K::Unrecoverable, true},
    {OpenDisablements, "Unable to Start Disable File", K::Unrecoverable, true},
    {OpenTests, "Unable to Start Test File", K::Unrecoverable, true},
    {ValidationDeviceType, "Device Type Invalid", K::RepairOffered, false},
    {ValidationFirstSubDevice, "Sub Address ID Invalid", K::RepairOffered, false},
    {ValidationFirstOwner, "Device ID Invalid", K::RepairOffered, false},
    {ValidationFirstSubAddress, "Sub Device Number Invalid", K::RepairOffered, false},
    {ValidationMissingSubAddress, "Device Templalate Invalid", K::RepairOffered, false},
    {ValidationSubAddressOwner, "Device and Sub Device IDs Invalid", K::RepairOffered, false},
    {ValidationSubDeviceKind, "Sub Type Invalid", K::RepairOffered, false},
    {ValidationSubAddressOrder, "Last Sub Device Invalid", K::RepairOffered, false},
    {ValidationPointCount, "Device Count Invalid", K::RepairOffered, false},
    {ValidationCapacity, OutOfMemoryText, K::PlainError, false},
    {OpenGroups, GenericText, K::Unrecoverable, true},
    {OpenAreas, GenericText, K::Unrecoverable, true},
    {ValidationEmpty, "The File is Empty.", K::None, false},
}};

// The table is in code order, one entry a code from 0.
constexpr bool inCodeOrder()
{
    for (std::size_t i = 0; i < Codes.size(); ++i)
        if (Codes[i].Code != static_cast<int32_t>(i))
            return false;
    return true;
}
static_assert(inCodeOrder());

} // namespace

std::span<const OpenCodeInfo> OpenCodes()
{
    return Codes;
}

OpenCodeInfo OpenCodeOf(int32_t code)
{
    if (code >= 0 && static_cast<std::size_t>(code) < Codes.size())
        return Codes[static_cast<std::size_t>(code)];
    return {code, GenericText, K::Unrecoverable, false};
}

} // namespace corvex
