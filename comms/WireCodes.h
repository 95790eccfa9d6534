#pragma once
// The values the panels take and give back in codes of their own: the loop protocol's code,
// the sounder volume levels and the variant words. Each pair is written once here, so that
// what a send encodes, the read-back decodes to the same stored value (the sensitivity scale
// and the mode offset, which the checks judge stored words by too, are model/VProto.h's).

#include <cstdint>
#include <iterator>

#include "model/RecordField.h"

namespace corvex {

// The loop protocols' codes on the wire and their letters, pair by pair: 0 a panel without
// loops, 256 H, 512 A, 768 U. No other code names a protocol.
inline constexpr int32_t LoopProtocolCodes[] = {0, 256, 512, 768};
inline constexpr char LoopProtocolLetters[] = {'0', 'H', 'A', 'U'};
static_assert(std::size(LoopProtocolCodes) == std::size(LoopProtocolLetters));
// What the settings reply's loop protocol code field takes.
inline constexpr StoredRange LoopProtocolCodeRange = CodesRange(LoopProtocolCodes);

// A loop protocol letter's code: 256 H, 512 A, 768 U, 0 otherwise (no loops); and a code's
// letter: 'H', 'A', 'U', '0' for any other code.
int32_t LoopProtocolCode(char letter);
char ProtocolLetterOfCode(int32_t code);

// The stored sounder volume (dB) as the panel's level for a catalog type, or for the panel
// default (context 255; restrictedDefault: the panel's loops carry sounders that take only
// the restricted levels).
inline constexpr int32_t PanelDefaultVolumeContext = 255;
int32_t PcVolumeToPanel(int32_t decibels, int32_t context, bool restrictedDefault);

// A panel's sounder volume level as the stored volume (dB), by catalog type; type 255 asks
// for the panel's default volume, which follows the sounder-tone check.
int32_t PanelVolumeToPc(int32_t panelCode, int32_t catalogType, bool sounderToneCheck);

// The `A` family's sounder control unit and the sounders a panel reports under its code are
// told apart by the point's option word: 0 the control unit (and the integrated base sounder),
// 1 the loop-powered sounder, 4 the base sounder. The word a type sends to an `A` panel, or -1
// for any other type; and the type a reported control unit is by the word it gave back (the
// reported type itself for any other type or word).
int32_t SounderVariantWord(int32_t catalogType);
int32_t SounderVariantOfWord(int32_t reportedType, int32_t word);

// The day mode word a multi I/O unit's first point sends as the unit's variant (1 and 2), or
// -1 for any other type or point; and the unit a panel's report of the wired multi I/O unit
// (MultiIOUnitReportedType) is by that word: the reported type itself for a word no unit of
// the catalog sends, and for any other reported type.
inline constexpr int32_t MultiIOUnitReportedType = 9;
int32_t UnitVariantModeWord(int32_t catalogType, int32_t subAddress);
int32_t UnitOfVariantModeWord(int32_t reportedType, int32_t word);

} // namespace corvex
