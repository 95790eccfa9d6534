/*
 * Prepares a fresh area entry, answers whether an area refers to a given item, and instantiates
 * the shared entry table for areas. References looks for the key's number in the matching In and
 * Out lists.
 */
#include "model/VArea.h"
#include "model/ItemKinds.h"
#include "model/AreaFields.h"
#include "model/TextHelpers.h"

namespace corvex {

void AreaRecord::InitRecord()
{
    clearKeepingNumber();
    SetName(" ");
    // Seven lists are emptied, input groups among them, before the operator is set to
    // CEOperatorOr.
    for (const CEListField& list : {AreaField::InLoopPoints, AreaField::InPanelIO, AreaField::InIOChannels,
                                    AreaField::InGroups, AreaField::OutLoopPoints, AreaField::OutPanelIO,
                                    AreaField::OutIOChannels})
        ceClearList(m_bytes, list);
    SetOperator(CEOperatorOr);
    SetFlags(2);
}

bool AreaRecord::References(const std::string& key) const
{
    const int64_t number = ParseItemKey(key);
    // Only sub-device, I/O channel and panel I/O keys are searched; any other letter answers
    // false.
    switch (ceKeyLetter(key)) {
    case KindLetter::SubDevice: return ceAnyListHolds(m_bytes, {AreaField::InLoopPoints, AreaField::OutLoopPoints}, number);
    case KindLetter::IOChannel: return ceAnyListHolds(m_bytes, {AreaField::InIOChannels, AreaField::OutIOChannels}, number);
    case KindLetter::PanelIOPoint: return ceAnyListHolds(m_bytes, {AreaField::InPanelIO, AreaField::OutPanelIO}, number);
    default: return false;
    }
}

template class CEEntryTable<AreaRecord, AreaRecordSize, AreaDeletedOffset>;

} // namespace corvex
