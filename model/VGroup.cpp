#include "model/VGroup.h"
#include "model/ItemKinds.h"
#include "model/GroupFields.h"
#include "model/TextHelpers.h"

namespace corvex {

void GroupRecord::InitRecord()
{
    clearKeepingNumber();
    SetName(" ");
    ceClearList(m_bytes, GroupField::InLoopPoints);
    ceClearList(m_bytes, GroupField::InIOChannels);
    ceClearList(m_bytes, GroupField::InPanelIO);
    ceClearList(m_bytes, GroupField::InZones);
    SetOperator(-1);
    SetGroupNumber(-1);
    SetFlags(2);
}

bool GroupRecord::References(const std::string& key) const
{
    const int64_t number = ParseItemKey(key);
    switch (ceKeyLetter(key)) {
    case KindLetter::SubDevice: return ceListHolds(m_bytes, GroupField::InLoopPoints, number);
    case KindLetter::IOChannel: return ceListHolds(m_bytes, GroupField::InIOChannels, number);
    case KindLetter::PanelIOPoint: return ceListHolds(m_bytes, GroupField::InPanelIO, number);
    default: return false;
    }
}

template class CEEntryTable<GroupRecord, GroupRecordSize, GroupDeletedOffset>;

} // namespace corvex
