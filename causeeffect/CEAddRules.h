#pragma once
// Adding one selected item to an entry from the main window's pop-up menus, without a window:
// which list of which kind an item goes into (or the text that refuses it), and where in the
// list it is placed.

#include <cstdint>
#include <string>

#include "model/CERecordTable.h"
#include "model/RecordBuffer.h"

namespace corvex {

// The five menu handlers: an action's cause and effect, a disablement's cause and effect, a
// test mode's cause.
enum class CEAddHandler { ActionInput, ActionOutput, DisablementInput, DisablementOutput, TestInput };

// The selected item as the handlers test it.
struct CEAddItem {
    char Letter = '\0';    // C loop, D device, E point, I I/O channel, p panel I/O point
    int32_t Kind = 0;      // point kind (D, E)
    int32_t Function = 0;  // input function (D, E, I, p)
    bool Output = false;   // direction (I, p)
    int32_t CatalogType = 0; // the device's catalog type (D, E)
};

struct CEAddDecision {
    bool Accepted = false;
    CEListField List{0, 0, CESlotType::Int32};
    bool Cause = true;        // counted in InputCount, else OutputCount
    std::string Refusal;      // when refused: the warning
    std::string Duplicate;    // the warning when the value is there already
};

CEAddDecision DecideCEAdd(CEAddHandler handler, const CEAddItem& item);

enum class CEPlaceResult { Added, Duplicate, Full };
// Looks for the value in every usable slot first; then writes it into the first empty usable
// slot. The spare slot is never written.
CEPlaceResult PlaceListValue(RecordBuffer& bytes, const CEListField& list, int64_t value);

inline constexpr const char* CEAddFullText = "The list of that Cause and Effect is full; nothing was added.";

} // namespace corvex
