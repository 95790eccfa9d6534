#pragma once
// The codes an opened configuration answers with: those of opening its tables and those of
// the check that follows, each with the text the user is shown and what the program does
// about it. One table, which the open, the check and the project handling all read.

#include <cstdint>

namespace corvex {

// Result codes of TNetwork::OpenConfiguration.
enum OpenResult : int32_t {
    OpenOk = 0,
    OpenBadEdition = 1,
    OpenBadHeader = 2,
    OpenNodeTables = 3,
    OpenActions = 4,
    OpenDisablements = 5,
    OpenTests = 6,
    OpenGroups = 17,
    OpenAreas = 18,
};

// Result codes of the check (TNetwork::ValidateAndRepair; 0: nothing to report).
enum ValidationResult : int32_t {
    ValidationOk = 0,
    ValidationPanelOrder = 2,
    ValidationDeviceType = 7,
    ValidationFirstSubDevice = 8,
    ValidationFirstOwner = 9,
    ValidationFirstSubAddress = 10,
    ValidationMissingSubAddress = 11,
    ValidationSubAddressOwner = 12,
    ValidationSubDeviceKind = 13,
    ValidationSubAddressOrder = 14,
    ValidationOrphanSounder = 14,
    ValidationPointCount = 15,
    ValidationCapacity = 16,
    // No live panel: a new project is saved that way, so it opens as an empty site.
    ValidationEmpty = 19,
};

// Result code of an open refused before any check: the file says it is a single-panel project
// (its header's edition, or the ".prm" extension) but holds a network of panels.
inline constexpr int32_t OpenKindMismatch = 20;

// What the project handling does with a code.
enum class OpenCodeKind {
    None,          // opened (0, and the empty site)
    Unrecoverable, // the file cannot be used
    PlainError,    // an error message, nothing more
    RepairOffered, // the check found damage it can try to repair
};

struct OpenCodeInfo {
    int32_t Code;
    const char* Text;    // what the user reads
    OpenCodeKind Kind;
    bool TablesFailed;   // a table could not be opened (the tables are not usable)
};

// The entry of a code; a code of no entry gives the generic text, Unrecoverable, tables kept.
OpenCodeInfo OpenCodeOf(int32_t code);

} // namespace corvex
