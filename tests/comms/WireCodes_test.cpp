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

} // namespace
} // namespace corvex
