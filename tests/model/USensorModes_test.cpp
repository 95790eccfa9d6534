// The one encoding of the `U` sensors' modes: which stored word holds which choice, how the
// words of earlier versions and of a new sensor read, and what a read-back refuses.

#include <gtest/gtest.h>

#include "model/RecordBuffer.h"
#include "support/PointSettings.h"
#include "model/SubDeviceTemplates.h"
#include "model/USensorModes.h"

using namespace corvex;

namespace {

struct EncodingCase {
    int32_t type;
    USensorModes chosen;
    USensorWords stored; // from words {10, 20, 30, 40} that the type does not use
};

TEST(USensorModes, EachTypeStoresItsChoicesInItsWordsAndReadsThemBack)
{
    const USensorWords untouched{10, 20, 30, 40};
    const EncodingCase cases[] = {
        // Optical: the mode number from 1 in the value words; the mode words stay.
        {83, {1, 3, 0, 0}, {2, 4, 30, 40}},
        {91, {0, 2, 0, 0}, {1, 3, 30, 40}},
        // Multi: mode numbers in the value words, the sensors (0 Multi, 1 Photo, 2 Heat) in the
        // mode words.
        {84, {2, 1, 2, 1}, {3, 2, 2, 1}},
        {92, {3, 0, 0, 2}, {4, 1, 0, 2}},
        // The mode-panel types: the list index from 0 in the value words.
        {85, {1, 0, 0, 0}, {1, 0, 30, 40}},
        {109, {3, 2, 0, 0}, {3, 2, 30, 40}},
        // Not a `U` mode sensor: nothing changes.
        {11, {1, 2, 1, 1}, {10, 20, 30, 40}},
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.type);
        const USensorWords words = EncodeUSensorModes(c.type, c.chosen, untouched);
        EXPECT_EQ(words, c.stored);
        if (USensorKindOf(c.type) != USensorKind::None) {
            USensorModes expected = c.chosen;
            if (USensorKindOf(c.type) != USensorKind::Multi)
                expected.DaySensor = expected.NightSensor = 0;
            EXPECT_EQ(DecodeUSensorModes(c.type, words), expected);
        }
    }
}

TEST(USensorModes, ANewSensorReadsAsModeOneMultiAndEarlierWordsReadAsTheEditorShowedThem)
{
    // What the template stores for a new sensor.
    for (const int32_t type : {83, 84, 91, 92, 85}) {
        SCOPED_TRACE(type);
        const SubDeviceTemplate* tmpl = FindSubDeviceTemplate(type);
        ASSERT_NE(tmpl, nullptr);
        ASSERT_FALSE(tmpl->settings.empty());
        const SubAddressSetting& s = tmpl->settings.front();
        const USensorWords words{s.daySensitivity, s.nightSensitivity, s.dayMode, s.nightMode};
        const USensorModes modes = DecodeUSensorModes(type, words);
        if (USensorKindOf(type) == USensorKind::ModePanel) {
            EXPECT_EQ(modes.Day, 1);
        } else {
            EXPECT_EQ(modes, (USensorModes{0, 0, 0, 0})) << "Mode 1, Multi";
        }
    }
    // An optical's mode stored from 0 by earlier versions of the sensitivity manager: 0 is Mode 1.
    EXPECT_EQ(DecodeUSensorModes(83, {0, 0, 0, 0}), (USensorModes{0, 0, 0, 0}));
    // Words outside their lists read as the first entry, as the editor's lists show them.
    EXPECT_EQ(DecodeUSensorModes(84, {9, -1, 7, -3}), (USensorModes{0, 0, 0, 0}));
}

TEST(USensorModes, TheWordsAreTheSubDeviceFields)
{
    RecordBuffer b(corvex::testing::PointRecordSize);
    StoreUSensorWords(b, {1, 2, 3, 4});
    EXPECT_EQ(b.getInt16(corvex::testing::SubDevFieldAt::DaySensitivity), 1);
    EXPECT_EQ(b.getInt16(corvex::testing::SubDevFieldAt::NightSensitivity), 2);
    EXPECT_EQ(b.getInt16(corvex::testing::SubDevFieldAt::DayMode), 3);
    EXPECT_EQ(b.getInt16(corvex::testing::SubDevFieldAt::NightMode), 4);
    EXPECT_EQ(USensorWordsOf(b), (USensorWords{1, 2, 3, 4}));
}

} // namespace
