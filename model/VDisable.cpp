#include "model/VDisable.h"
#include "model/ItemKinds.h"
#include "model/DisableFields.h"
#include "model/TextHelpers.h"

namespace corvex {

void DisableRecord::InitRecord()
{
    clearKeepingNumber();
    SetName(" ");
    for (const CEListField& list :
         {DisableField::InLoopPoints, DisableField::InIOChannels, DisableField::InPanelIO, DisableField::Reserved1,
          DisableField::DisLoopInputs, DisableField::DisLoopOutputs, DisableField::DisIOInputs,
          DisableField::DisIOOutputs, DisableField::DisLoops, DisableField::DisZones, DisableField::DisPanelIO})
        ceClearList(m_bytes, list);
    SetOperator(-1);
    SetFlags(2);
}

bool DisableRecord::References(const std::string& key) const
{
    const int64_t number = ParseItemKey(key);
    switch (ceKeyLetter(key)) {
    case KindLetter::SubDevice:
        return ceAnyListHolds(
            m_bytes, {DisableField::InLoopPoints, DisableField::DisLoopInputs, DisableField::DisLoopOutputs}, number);
    case KindLetter::IOChannel:
        return ceAnyListHolds(
            m_bytes, {DisableField::InIOChannels, DisableField::DisIOInputs, DisableField::DisIOOutputs}, number);
    case KindLetter::PanelIOPoint: return ceAnyListHolds(m_bytes, {DisableField::InPanelIO, DisableField::DisPanelIO}, number);
    default: return false;
    }
}

template class CEEntryTable<DisableRecord, DisableRecordSize, DisableDeletedOffset>;

} // namespace corvex
