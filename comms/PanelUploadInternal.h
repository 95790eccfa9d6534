#pragma once
// What the read-back's files (PanelUpload*.cpp, one a phase) share: the lines they write, the
// sizes they walk and the few helpers more than one phase uses. Internal to those files.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "comms/PanelLink.h"
#include "model/RecordField.h"
#include "model/TextHelpers.h"

namespace corvex::readback {

inline constexpr int32_t MaxLoops = 4;
inline constexpr int32_t PanelUploadLoopAddressCount = 254;
inline constexpr int32_t SecondModelNodeType = 8;
inline constexpr const char* NoData = "No data sent from panel";
inline constexpr const char* InvalidData = "Invalid data from panel";
inline constexpr const char* NodeMissing = "Node not found in PC configuration. data not saved";

// A value a panel answered that the project cannot hold, in words for the transfer's list.
inline std::string outside(const char* what, int32_t value)
{
    return std::string(what) + " " + std::to_string(value) + " is outside what the project can hold";
}

// The first of `fields` that says what its record is (LeavesRecordOut) whose answered value
// (none: not answered) the project could not hold, in words for the transfer's list; empty when
// the record is kept. A value outside any other field was put back by the decoder.
template <std::size_t N>
std::string firstLeavingOut(const RecordField* const (&fields)[N], const std::optional<int32_t> (&answered)[N])
{
    for (std::size_t i = 0; i < N; ++i)
        if (LeavesRecordOut(*fields[i]) && answered[i] && !fields[i]->Range.Holds(*answered[i]))
            return outside(FieldInWords(*fields[i]).c_str(), *answered[i]);
    return {};
}

inline std::string str(int32_t v)
{
    return std::to_string(v);
}

inline std::optional<double> parseReal(const std::string& text)
{
    return StrToFloatAnySep(TrimControls(text));
}

} // namespace corvex::readback
