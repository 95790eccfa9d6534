// The panel record described once: the packed check that guards every record's field list, and
// the panel entries the window, the open and the read-back take their ranges from.

#include <gtest/gtest.h>

#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "model/NodeFields.h"
#include "model/RecordField.h"

namespace corvex {
namespace {

TEST(FieldsCoverRecord, OnlyFieldsThatCoverTheRecordEndToEndOnceEachPass)
{
    using T = FieldType;
    const RecordField number{0, T::Int16, "Number"};
    const RecordField text{2, T::Text, 5, "Text"};
    const RecordField flag{7, T::Byte, "Flag"};
    const RecordField late{8, T::Byte, "Late"};        // one byte after the flag's end
    const RecordField early{6, T::Int16, "Early"};      // starts inside the text
    const RecordField empty{7, T::Bytes, 0, "Empty"};   // takes no byte
    struct Case {
        const char* what;
        std::vector<const RecordField*> fields;
        std::size_t size;
        bool packed;
    };
    const Case cases[] = {
        {"end to end", {&number, &text, &flag}, 8, true},
        {"a gap", {&number, &text, &late}, 9, false},
        {"an overlap", {&number, &text, &early}, 8, false},
        {"out of order", {&number, &flag, &text}, 8, false},
        {"a field listed twice", {&number, &text, &flag, &flag}, 8, false},
        {"an empty field", {&number, &text, &empty, &flag}, 8, false},
        {"short of the record", {&number, &text}, 8, false},
        {"past the record", {&number, &text, &flag}, 7, false},
        {"no field of a record", {}, 8, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FieldsCoverRecord(c.fields, c.size), c.packed) << c.what;
    // The panel's own list passes; without its last field it is short of the record.
    EXPECT_TRUE(FieldsCoverRecord(NodeField::All, NodeRecordSize));
    EXPECT_FALSE(FieldsCoverRecord(std::span(NodeField::All).first(std::size(NodeField::All) - 1), NodeRecordSize));
}

// A default outside its own range would be put back by the open on every open, and a range
// wider than the type would let the window take a number the record cannot hold.
TEST(NodeFields, EveryEntryHoldsItsDefaultAndItsTypeHoldsItsRange)
{
    std::vector<RecordField> entries;
    for (const RecordField* field : NodeField::All)
        entries.push_back(*field);
    for (std::size_t tone = 0; tone < 7; ++tone)
        entries.push_back(NodeField::ToneAt(tone));
    for (const RecordField& field : entries) {
        SCOPED_TRACE(std::string(field.Caption) + " at " + std::to_string(field.Offset));
        ASSERT_NE(field.Caption, nullptr);
        EXPECT_FALSE(std::string(field.Caption).empty());
        if (!field.IsNumber())
            continue;
        EXPECT_EQ(field.Size, FieldTypeSize(field.Type));
        EXPECT_TRUE(field.Range.Holds(field.Default));
        const StoredRange type = FieldTypeRange(field.Type);
        EXPECT_LE(type.Lo, field.Range.Lo);
        EXPECT_GE(type.Hi, field.Range.Hi);
    }
}

} // namespace
} // namespace corvex
