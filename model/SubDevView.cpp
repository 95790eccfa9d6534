/*
 * Each getter reads one field through Bytes(), which gives the table buffer the view points at
 * when it has one and otherwise the bytes it was built with, at the offset and type the field's
 * SubDevField entry holds. The setters below are made by CORVEX_FIELD_SETTER, one per field the
 * view reads and SubDeviceSetters declares, each tied to the entry in its last argument.
 */
#include "model/SubDevView.h"

#include "model/FieldSetter.h"
#include "model/SubDevFields.h"

namespace corvex {

namespace SubDevF = SubDevField;

int32_t SubDeviceView::GetOwnIndex() const { return Bytes().getInt32(SubDevF::OwnIndex); }
// The stored field is unsigned 16-bit; widening it to int32_t keeps 0..65535 from reading as
// negative.
int32_t SubDeviceView::GetDeviceIndex() const { return Bytes().getUInt16(SubDevF::DeviceIndex); }
int16_t SubDeviceView::GetZone() const { return Bytes().getInt16(SubDevF::Zone); }
int16_t SubDeviceView::GetSubAddress() const { return Bytes().getInt16(SubDevF::SubAddress); }
std::string SubDeviceView::GetLocationText() const
{
    // The read stops at the capacity the LocationText entry gives, so text longer than the field
    // never comes back.
    return Bytes().getString(SubDevF::LocationText, SubDevF::LocationTextCapacity);
}
int16_t SubDeviceView::GetKind() const { return Bytes().getInt16(SubDevF::Kind); }
// Any nonzero byte counts as set, here and in each Follows flag below.
bool SubDeviceView::IsDeleted() const { return Bytes().getByte(SubDevF::Deleted) != 0; }
int16_t SubDeviceView::GetInputAction() const { return Bytes().getInt16(SubDevF::InputAction); }
int16_t SubDeviceView::GetOutputType() const { return Bytes().getInt16(SubDevF::OutputType); }
int16_t SubDeviceView::GetDayMode() const { return Bytes().getInt16(SubDevF::DayMode); }
int16_t SubDeviceView::GetNightMode() const { return Bytes().getInt16(SubDevF::NightMode); }
int16_t SubDeviceView::GetDaySensitivity() const { return Bytes().getInt16(SubDevF::DaySensitivity); }
int16_t SubDeviceView::GetNightSensitivity() const { return Bytes().getInt16(SubDevF::NightSensitivity); }
bool SubDeviceView::FollowsTechAlarm() const { return Bytes().getByte(SubDevF::FollowsTechAlarm) != 0; }
bool SubDeviceView::FollowsFire() const { return Bytes().getByte(SubDevF::FollowsFire) != 0; }
bool SubDeviceView::FollowsEvacuate() const { return Bytes().getByte(SubDevF::FollowsEvacuate) != 0; }
bool SubDeviceView::FollowsAlert() const { return Bytes().getByte(SubDevF::FollowsAlert) != 0; }
bool SubDeviceView::FollowsPreAlarm() const { return Bytes().getByte(SubDevF::FollowsPreAlarm) != 0; }

// A setter writes into the staged buffer only; the change reaches the table when the record is
// stored.
CORVEX_FIELD_SETTER(SubDeviceSetters, Zone, int16_t, SubDevF::Zone)
CORVEX_FIELD_SETTER(SubDeviceSetters, LocationText, const std::string&, SubDevF::LocationText)
CORVEX_FIELD_SETTER(SubDeviceSetters, Kind, int16_t, SubDevF::Kind)
CORVEX_FIELD_SETTER(SubDeviceSetters, InputAction, int16_t, SubDevF::InputAction)
CORVEX_FIELD_SETTER(SubDeviceSetters, OutputType, int16_t, SubDevF::OutputType)
CORVEX_FIELD_SETTER(SubDeviceSetters, DayMode, int16_t, SubDevF::DayMode)
CORVEX_FIELD_SETTER(SubDeviceSetters, NightMode, int16_t, SubDevF::NightMode)
CORVEX_FIELD_SETTER(SubDeviceSetters, DaySensitivity, int16_t, SubDevF::DaySensitivity)
CORVEX_FIELD_SETTER(SubDeviceSetters, NightSensitivity, int16_t, SubDevF::NightSensitivity)

} // namespace corvex
