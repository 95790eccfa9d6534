/*
 * Prepares a fresh action entry, answers whether an action refers to a given item, and
 * instantiates the shared entry table for actions. References parses the item's number from the
 * key and picks the stored lists to search by the key's kind letter.
 */
#include "model/VAction.h"
#include "model/ItemKinds.h"
#include "model/ActionFields.h"
#include "model/TextHelpers.h"

namespace corvex {

void ActionRecord::InitRecord()
{
    clearKeepingNumber();
    SetName(" ");
    // All ten lists are emptied, both reserved ones included, so no item number from the entry's
    // earlier bytes survives.
    for (const CEListField& list :
         {ActionField::InLoopPoints, ActionField::InIOChannels, ActionField::InZones, ActionField::InPanelIO,
          ActionField::Reserved1, ActionField::Reserved2, ActionField::OutLoopPoints, ActionField::OutIOChannels,
          ActionField::OutZones, ActionField::OutPanelIO})
        ceClearList(m_bytes, list);
    SetOperator(-1);
    SetOutputType(-1);
    SetFlags(2);
    SetGroup(-1);
    SetTone(1);
}

bool ActionRecord::References(const std::string& key) const
{
    const int64_t number = ParseItemKey(key);
    switch (ceKeyLetter(key)) {
    case KindLetter::SubDevice: return ceAnyListHolds(m_bytes, {ActionField::InLoopPoints, ActionField::OutLoopPoints}, number);
    case KindLetter::IOChannel: return ceAnyListHolds(m_bytes, {ActionField::InIOChannels, ActionField::OutIOChannels}, number);
    case KindLetter::PanelIOPoint: return ceAnyListHolds(m_bytes, {ActionField::InPanelIO, ActionField::OutPanelIO}, number);
    // The number >= 0 test stops a key that parses to -1 from matching the -1 group that
    // InitRecord stores.
    case KindLetter::Group: return number >= 0 && GetGroup() == number;
    default: return false;
    }
}

template class CEEntryTable<ActionRecord, ActionRecordSize, ActionDeletedOffset>;

} // namespace corvex
