#include <gtest/gtest.h>

#include "comms/WireCodes.h"
#include "model/VProto.h"

namespace corvex {
namespace {

// Whatever volume a sounder stores, the level sent comes back as that volume; a volume the
// panel has no level for goes as 0 (the high-output sounder: its own default level).
TEST(WireCodes, EveryStoredVolumeComesBackFromItsLevel)
{
    for (const int32_t type : {6, 7, 112, 113, 114, 129, 130, PanelDefaultVolumeContext}) {
        for (const bool restricted : {false, true}) {
            for (int32_t db = 0; db <= 110; ++db) {
                SCOPED_TRACE(std::to_string(type) + "/" + std::to_string(restricted) + "/" + std::to_string(db));
                const int32_t level = PcVolumeToPanel(db, type, restricted);
                const int32_t back = PanelVolumeToPc(level, type, restricted);
                if (level != 0 && !(type == 114 && level == 7)) {
                    EXPECT_EQ(back, db);
                }
            }
        }
    }
    // The low volumes only where the sounder takes them.
    EXPECT_EQ(PcVolumeToPanel(55, 112, false), 2);
    EXPECT_EQ(PcVolumeToPanel(55, 6, false), 0);
    EXPECT_EQ(PanelVolumeToPc(2, 6, false), 0);
    EXPECT_EQ(PanelVolumeToPc(2, PanelDefaultVolumeContext, true), 0);
    EXPECT_EQ(PcVolumeToPanel(77, 114, false), 7);
    EXPECT_EQ(PanelVolumeToPc(7, 114, false), 100);
}

// The panel reports the sounder control unit's code for all four of its variants: the word
// each sends must bring back its own type, and only a control unit is re-typed by a word.
TEST(WireCodes, EachSounderVariantComesBackFromItsWord)
{
    struct Case {
        int32_t type, word, readBackAs;
    };
    const Case cases[] = {{49, 0, 49}, {127, 0, 49}, {75, 1, 75}, {52, 4, 52}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(SounderVariantWord(c.type), c.word);
        EXPECT_EQ(SounderVariantOfWord(49, c.word), c.readBackAs);
    }
    EXPECT_EQ(SounderVariantWord(51), -1);
    EXPECT_EQ(SounderVariantOfWord(49, 2), 49) << "a word no variant sends leaves the control unit";
    EXPECT_EQ(SounderVariantOfWord(127, 1), 127) << "only the reported control unit is re-typed";
    EXPECT_EQ(SounderVariantOfWord(35, 4), 35);
}

TEST(WireCodes, OnlyAMultiIOUnitsFirstPointSendsItsVariant)
{
    EXPECT_EQ(UnitVariantModeWord(126, 0), 1);
    EXPECT_EQ(UnitVariantModeWord(128, 0), 2);
    EXPECT_EQ(UnitVariantModeWord(126, 1), -1);
    EXPECT_EQ(UnitVariantModeWord(9, 0), -1);
    // Read back: the word brings back the unit that sent it; 128 has no catalog row, so its
    // word leaves the reported unit as it is.
    EXPECT_EQ(UnitOfVariantModeWord(MultiIOUnitReportedType, UnitVariantModeWord(126, 0)), 126);
    EXPECT_EQ(UnitOfVariantModeWord(MultiIOUnitReportedType, 2), MultiIOUnitReportedType);
    EXPECT_EQ(UnitOfVariantModeWord(MultiIOUnitReportedType, 0), MultiIOUnitReportedType);
    EXPECT_EQ(UnitOfVariantModeWord(35, 1), 35);
}

} // namespace
} // namespace corvex
