/*
 * Sets up a blank test-mode record and answers whether it lists a given item; the entry-table code
 * for this record is compiled here once.
 */
#include "model/VTest.h"
#include "model/ItemKinds.h"
#include "model/TestFields.h"
#include "model/TextHelpers.h"

namespace corvex {

void TestRecord::InitRecord()
{
    clearKeepingNumber();
    SetName(" ");
    for (const CEListField& list : {TestField::InLoopPoints, TestField::InIOChannels, TestField::InPanelIO,
                                    TestField::Reserved1, TestField::TestZones, TestField::TestLoops})
        ceClearList(m_bytes, list);
    SetOperator(-1);
    SetAudible(-1);
    SetFlags(2);
}

bool TestRecord::References(const std::string& key) const
{
    const int64_t number = ParseItemKey(key);
    // The key's kind letter picks the one list that can hold its number; any other kind is never
    // referenced by a test mode.
    switch (ceKeyLetter(key)) {
    case KindLetter::SubDevice: return ceListHolds(m_bytes, TestField::InLoopPoints, number);
    case KindLetter::IOChannel: return ceListHolds(m_bytes, TestField::InIOChannels, number);
    case KindLetter::PanelIOPoint: return ceListHolds(m_bytes, TestField::InPanelIO, number);
    default: return false;
    }
}

template class CEEntryTable<TestRecord, TestRecordSize, TestDeletedOffset>;

} // namespace corvex
