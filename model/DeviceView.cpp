/*
 * Reads each device field from the record's bytes through its DeviceField entry and narrows the
 * number to the accessor's declared type. The setters come from CORVEX_FIELD_SETTER over the same
 * entries, so reads and writes share one set of offsets and sizes.
 */
#include "model/DeviceView.h"

#include "model/DeviceFields.h"
#include "model/FieldSetter.h"

namespace corvex {

uint16_t DeviceView::GetOwnNumber() const { return static_cast<uint16_t>(ReadNumber(Bytes(), DeviceField::OwnNumber)); }
uint16_t DeviceView::GetLoopRecord() const { return static_cast<uint16_t>(ReadNumber(Bytes(), DeviceField::LoopRecord)); }
int16_t DeviceView::GetCatalogType() const { return static_cast<int16_t>(ReadNumber(Bytes(), DeviceField::CatalogType)); }
int16_t DeviceView::GetAddress() const { return static_cast<int16_t>(ReadNumber(Bytes(), DeviceField::Address)); }
int32_t DeviceView::GetFirstSubDevice() const { return ReadNumber(Bytes(), DeviceField::FirstSubDevice); }
// Any nonzero byte reads as true, not only 1.
bool DeviceView::GetHasBaseSounder() const { return ReadNumber(Bytes(), DeviceField::HasBaseSounder) != 0; }
uint16_t DeviceView::GetBaseSounderIndex() const
{
    return static_cast<uint16_t>(ReadNumber(Bytes(), DeviceField::BaseSounderIndex));
}
bool DeviceView::IsDeleted() const { return ReadNumber(Bytes(), DeviceField::Deleted) != 0; }

// Only these four fields get setters; own number, catalog type, first sub-address and the deleted
// flag have none in DeviceSetters.
CORVEX_FIELD_SETTER(DeviceSetters, LoopRecord, uint16_t, DeviceField::LoopRecord)
CORVEX_FIELD_SETTER(DeviceSetters, Address, int16_t, DeviceField::Address)
CORVEX_FIELD_SETTER(DeviceSetters, HasBaseSounder, bool, DeviceField::HasBaseSounder)
CORVEX_FIELD_SETTER(DeviceSetters, BaseSounderIndex, uint16_t, DeviceField::BaseSounderIndex)

} // namespace corvex
