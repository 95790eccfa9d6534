// The read-back decoders on golden replies, one table per layout.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "comms/UploadDecoders.h"

namespace corvex {
namespace {

// Formats value zero-padded to width digits, so n(7, 3) gives "007" and n(-1, 3) gives "-01", with
// the sign inside the width; a value needing more digits than width is not cut.
std::string n(int32_t value, int width)
{
    char text[32];
    std::snprintf(text, sizeof text, "%0*d", width, value);
    return text;
}

// Cuts text to width, then pads it with spaces to exactly width, giving the fixed-width text
// fields the replies carry: "Door" at 40 becomes four letters and 36 spaces.
std::string uploadDecodersPad(const std::string& text, std::size_t width)
{
    std::string out = text.substr(0, width);
    out.resize(width, ' ');
    return out;
}

// A settings reply: two-digit times (protocol up to 4.9) or hour bits, then the fields.
std::string settingsReply(bool hourBits, const std::string& count = "000007", const std::string& flags = "101111")
{
    // Name (15) and location (40) fill offsets 0 to 54, so the time fields start at 55; two-digit
    // times add 7 days of 8 characters and end at 111, while hour bits add 21 three-digit numbers
    // and end at 118.
    std::string s = uploadDecodersPad("Panel One", 15) + uploadDecodersPad("Main building", 40);
    if (hourBits)
        for (int i = 0; i < 21; ++i)
            s += n(i == 0 ? 128 : 255, 3);
    else
        for (int day = 0; day < 7; ++day)
            s += "08" "00" "18" "30";
    // With two-digit times this puts calibration hour at 111, default volume at 115, ringing mode
    // at 119, protocol code at 121, the one-character flag at 124, loops at 127, progress at 129,
    // the Level 2 and 3 codes at 134 and 138, and the six-digit count at 142.
    s += "06" "00" "10" "01" "02" "256" "1" "00" "03" "05" "123" "4312" "2314" + count + std::string(12, '0');
    // Seven two-digit tones follow the twelve zero characters, so Tones[6] reads the last one, 7.
    s += "01" "02" "03" "04" "05" "06" "07";
    return s + flags;
}

TEST(UploadDecoders, PanelSettingsFindTheCountAtItsPlaceForEachTimeLayout)
{
    struct Case {
        double protocol;
        bool hourBits;
        std::size_t countAt;
    };
    // countAt is 1-based: 142 + 1 with two-digit times, and 7 more with hour bits, since 63
    // characters replace 56.
    for (const Case c : {Case{4.9, false, 143}, Case{4.91, true, 150}}) {
        SCOPED_TRACE(c.protocol);
        const std::string reply = settingsReply(c.hourBits);
        // The helper's own layout is checked first, so a slip in settingsReply fails here rather
        // than looking like a decoder fault.
        EXPECT_EQ(reply.substr(c.countAt - 1, 6), "000007");
        const auto s = DecodePanelSettings(reply, c.protocol, false, false);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->Name, "Panel One");
        EXPECT_EQ(s->LocationText, "Main building");
        EXPECT_EQ(s->HourBits, c.hourBits);
        if (c.hourBits) {
            EXPECT_EQ(s->DayNightHourBytes[0], 128);
            EXPECT_EQ(s->DayNightHourBytes[20], 255);
        } else {
            EXPECT_EQ(s->DayNightTimes[0], 8);
            EXPECT_EQ(s->DayNightTimes[3], 30);
        }
        EXPECT_EQ(s->CalibrationHour, 6);
        EXPECT_EQ(s->DefaultVolume, 10);
        EXPECT_EQ(s->RingingMode, 2);
        EXPECT_EQ(s->ProtocolCode, 256);
        EXPECT_TRUE(s->IntrinsicallySafe);
        EXPECT_EQ(s->LoopCount, 3);
        EXPECT_EQ(s->ProgressCount, 5);
        EXPECT_EQ(s->Level2Code, "4312");
        EXPECT_EQ(s->CauseEffectCount, 7);
        EXPECT_EQ(s->Tones[6], 7);
        // Modem, graphics, any two, resound, (no display invert on a first-model panel),
        // delays active, hide disablement.
        EXPECT_TRUE(s->ModemFitted);
        EXPECT_FALSE(s->GraphicsFitted);
        EXPECT_TRUE(s->AnyTwoBypassDelays);
        EXPECT_TRUE(s->ResoundAlarm);
        // The six flag characters 101111 fill modem, graphics, any two, resound, delays and hide
        // with no display-invert slot, so DisplayInvert stays false on this first-model panel.
        EXPECT_FALSE(s->DisplayInvert);
        EXPECT_TRUE(s->DelaysActiveOnInit);
        EXPECT_TRUE(s->HideDelayDisablement);
    }
}

TEST(UploadDecoders, PanelSettingsRefuseWhatCannotConfigureAPanel)
{
    // C not a number, a short reply.
    EXPECT_FALSE(DecodePanelSettings(settingsReply(false, "00x007"), 4.9, false, false));
    // Cut at 140, the reply ends inside the Level 3 code and before the count at 142.
    EXPECT_FALSE(DecodePanelSettings(settingsReply(false).substr(0, 140), 4.9, false, false));
}

TEST(UploadDecoders, PanelSettingsPutBackANumberOutsideItsFieldAndReadTheRest)
{
    struct Case {
        std::size_t at; // 0-based
        std::string sent;
        std::string line;
    };
    // Each case overwrites one field in place: 55 and 57 are Sunday's first hour and minute, 111
    // the calibration hour, 115 the default volume, 121 the loop protocol code, and 127 the number
    // of loops.
    const Case cases[] = {
        {55, "25", "Sunday Day Start Hour 25 put back to 8, the default"},
        {57, "-1", "Sunday Day Start Minute -1 put back to 0, the default"},
        // What came in place of a number is named, not a number it never was.
        {111, "xx", "Calibration Hour xx is not a number, put back to 7, the default"},
        {111, "  ", "Calibration Hour blank, put back to 7, the default"},
        {115, "xx", "Default Sounder Level xx is not a number, put back to 10"},
        {115, "1x", "Default Sounder Level 1x is not a number, put back to 10"},
        {115, "-5", "Default Sounder Level -5 put back to 10"},
        {121, "-01", "Loop Protocol Code -1 put back to 512, the value the project held"},
        // Only the four codes name a loop protocol: one above the highest, or between two,
        // would read as a panel without loops and cost every loop.
        {121, "769", "Loop Protocol Code 769 put back to 512, the value the project held"},
        {121, "257", "Loop Protocol Code 257 put back to 512, the value the project held"},
        {121, "999", "Loop Protocol Code 999 put back to 512, the value the project held"},
        {127, "-1", "Number Of Loops -1 put back to 2, the value the project held"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent + " at " + std::to_string(c.at));
        std::string reply = settingsReply(false);
        // Replacing exactly as many characters as are sent keeps the length, so every later field
        // stays at its offset.
        reply.replace(c.at, c.sent.size(), c.sent);
        // The last argument gives the values the project held, 2 loops and code 512, which are
        // used where the expected line says so; the other fields go back to fixed defaults.
        const auto s = DecodePanelSettings(reply, 4.9, false, false, {2, 512});
        ASSERT_TRUE(s);
        // Exactly one line comes per case, and the location before and the Level 3 code after
        // still read, so one bad field neither stops the decode nor shifts its neighbours.
        EXPECT_EQ(s->PutBack, std::vector<std::string>{c.line});
        EXPECT_EQ(s->LocationText, "Main building");
        EXPECT_EQ(s->Level3Code, "2314");
    }
    // A record count no panel holds says nothing of how many it holds: it comes as sent, not
    // put back to a count that would read none, and the read says what it read.
    const std::pair<std::string, int32_t> counts[] = {{"002601", 2601}, {"999999", 999999}, {"   -01", -1}};
    for (const auto& [sent, count] : counts) {
        SCOPED_TRACE(sent);
        std::string reply = settingsReply(false);
        // Six characters at 142 replace the count; "   -01" reads as -1.
        reply.replace(142, sent.size(), sent);
        const auto s = DecodePanelSettings(reply, 4.9, false, false, {2, 512});
        ASSERT_TRUE(s);
        EXPECT_EQ(s->CauseEffectCount, count);
        // None of these is a known count, yet each is kept as sent and adds no put-back line.
        EXPECT_FALSE(PanelCERecordCountKnown(s->CauseEffectCount));
        EXPECT_TRUE(s->PutBack.empty());
    }
}

TEST(UploadDecoders, OptionFlagsFollowProtocolLiteAndPanelModel)
{
    // At 3.5 only the graphics flag, read from the first flag character.
    auto at35 = DecodePanelSettings(settingsReply(false, "000000", "1"), 3.5, false, false);
    // The flags argument here is just "1", the single graphics character read at 3.5.
    ASSERT_TRUE(at35);
    EXPECT_TRUE(at35->HasGraphicsOnly);
    EXPECT_TRUE(at35->GraphicsFitted);
    EXPECT_FALSE(at35->HasOptionFlags);
    // A lite project reads none.
    auto lite = DecodePanelSettings(settingsReply(false), 4.0, true, false);
    // A lite project at 4.0 reads neither the option flags nor the lone graphics flag, though the
    // reply carries them.
    ASSERT_TRUE(lite);
    EXPECT_FALSE(lite->HasOptionFlags);
    EXPECT_FALSE(lite->HasGraphicsOnly);
    // A second-model panel has display invert as its fifth flag.
    auto second = DecodePanelSettings(settingsReply(false, "000000", "00001" "01"), 4.0, false, true);
    // The flags 00001 then 01 give display invert on, delays off and hide on.
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->DisplayInvert);
    EXPECT_FALSE(second->DelaysActiveOnInit);
    EXPECT_TRUE(second->HideDelayDisablement);
}

// A version compares by what it says, however its double was reached: a hair above or below
// 3.5 is 3.5 (graphics flag alone, no option flags), a hair above 4.9 is still 4.9 (times as
// numbers, not hour bits).
TEST(UploadDecoders, ProtocolVersionsCompareByTheirHundredths)
{
    // nextafter gives the doubles just below and just above 3.5, and the two expressions reach
    // about 3.5 by arithmetic; each must decode as 3.5 does.
    const double near35[] = {3.5, std::nextafter(3.5, 0.0), std::nextafter(3.5, 4.0), 0.7 * 5, 3.4 + 0.1};
    for (double version : near35) {
        SCOPED_TRACE(version);
        const auto s = DecodePanelSettings(settingsReply(false, "000000", "1"), version, false, false);
        ASSERT_TRUE(s);
        EXPECT_TRUE(s->HasGraphicsOnly);
        EXPECT_TRUE(s->GraphicsFitted);
        EXPECT_FALSE(s->HasOptionFlags);
        EXPECT_TRUE(s->HasTones);
    }
    // Even the double just above 4.9 must still read two-digit times and find the count at 142.
    const double near49[] = {4.9, std::nextafter(4.9, 5.0), 4.8 + 0.1};
    for (double version : near49) {
        SCOPED_TRACE(version);
        const auto s = DecodePanelSettings(settingsReply(false), version, false, false);
        ASSERT_TRUE(s);
        EXPECT_FALSE(s->HourBits);
        EXPECT_EQ(s->CauseEffectCount, 7);
    }
}

TEST(UploadDecoders, ProtocolLettersAndVolumeCodes)
{
    // Codes 256, 512 and 768 map to letters; any other code, such as 1, gives '0'.
    EXPECT_EQ(ProtocolLetterOfCode(256), 'H');
    EXPECT_EQ(ProtocolLetterOfCode(512), 'A');
    EXPECT_EQ(ProtocolLetterOfCode(768), 'U');
    EXPECT_EQ(ProtocolLetterOfCode(1), '0');
    struct Case {
        int32_t code, type;
        bool check;
        int32_t stored;
    };
    // Each case is a panel code, a device type, a check flag and the stored value; code 2 with
    // type 255 stores 55 without the flag and 0 with it.
    for (const Case c : {Case{1, 112, false, 50}, Case{3, 130, false, 60}, Case{2, 6, false, 0},
                         Case{2, 255, false, 55}, Case{2, 255, true, 0}, Case{6, 6, false, 78},
                         Case{12, 6, false, 88}, Case{11, 114, false, 102}, Case{5, 114, false, 100},
                         Case{15, 7, false, 98}, Case{4, 6, false, 0}}) {
        SCOPED_TRACE(std::to_string(c.code) + "/" + std::to_string(c.type));
        EXPECT_EQ(PanelVolumeToPc(c.code, c.type, c.check), c.stored);
    }
}

TEST(UploadDecoders, LocalInputLayoutsBeforeAndFrom2_0)
{
    // The long layout has a three-digit zone, read from protocol 2.0, and the short one a
    // two-digit zone; both carry the same 40-character text and fields, so both must decode alike.
    const std::string longReply = "012" + uploadDecodersPad("Door", 40) + "05" "12" "030" "01" "00";
    const std::string shortReply = "12" + uploadDecodersPad("Door", 40) + "05" "12" "030" "01" "00";
    for (const auto& [reply, protocol] : {std::pair{longReply, 2.0}, std::pair{shortReply, 1.9}}) {
        const auto f = DecodeLocalInput(reply, protocol);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->Zone, 12);
        EXPECT_EQ(f->Text, "Door");
        EXPECT_EQ(f->InputFunction, 5);
        EXPECT_EQ(f->ActionMessage, 12); // stored as it came
        EXPECT_EQ(f->InputDelay, 30);
        EXPECT_TRUE(f->Latching);
        EXPECT_FALSE(f->BypassDelays);
    }
    // The long reply is 54 characters, so cutting it to 50 breaks into the fields and is refused,
    // as is a zone that is not a number.
    EXPECT_FALSE(DecodeLocalInput(longReply.substr(0, 50), 2.0));
    EXPECT_FALSE(DecodeLocalInput("0x2" + longReply.substr(3), 2.0));
}

TEST(UploadDecoders, LocalOutputLayoutsAndTheExtinguishantType)
{
    // zone, d, e, (unused | word 67), bytes 60, 59, type, 58, 62, 61, [63, 64, 65], word 77.
    const std::string at30 = "007" "120" "060" "000" "01" "00" "00" "01" "00" "01" "01" "00" "01" "03";
    const std::string at20 = "007" "120" "060" "000" "01" "00" "00" "01" "00" "01" "03";
    const std::string at19 = "07" "120" "060" "005" "01" "00" "00" "01" "00" "01" "03";
    {
        // With output type 0, d 120 and e 60 read as 2.0 and 1.0, a sixtieth of what was sent,
        // while type 1 below keeps 120 and 60.
        const auto f = DecodeLocalOutput(at30, 3.0);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->Zone, 7);
        EXPECT_TRUE(f->HasTimes);
        EXPECT_DOUBLE_EQ(f->Delay, 2.0);
        EXPECT_DOUBLE_EQ(f->Duration, 1.0);
        EXPECT_TRUE(f->HasFlags63to65);
        // Flags[i] holds byte 58 + i, and bytes 58 to 65 come as 1, 0, 1, 1, 0, 1, 0, 1.
        EXPECT_EQ(f->Flags, (std::array<bool, 8>{true, false, true, true, false, true, false, true}));
        EXPECT_EQ(f->Word77, 3);
    }
    {
        const auto f = DecodeLocalOutput(at20, 2.5);
        ASSERT_TRUE(f);
        // Below 3.0 the bytes 63 to 65 are absent and word 77 follows byte 61 directly.
        EXPECT_FALSE(f->HasFlags63to65);
        EXPECT_EQ(f->Word77, 3);
    }
    {
        // With a two-digit zone at 1.9, the fourth field, "005", is read as word 67 and no times
        // are read.
        const auto f = DecodeLocalOutput(at19, 1.9);
        ASSERT_TRUE(f);
        EXPECT_FALSE(f->HasTimes);
        EXPECT_TRUE(f->HasWord67);
        EXPECT_EQ(f->Word67, 5);
    }
    // Output type 1: seconds as they came, and the bytes moved.
    std::string type1 = at30;
    // Offset 16 is the type field, after zone, d, e, the fourth field and bytes 60 and 59.
    type1.replace(16, 2, "01");
    const auto f = DecodeLocalOutput(type1, 3.0);
    ASSERT_TRUE(f);
    EXPECT_DOUBLE_EQ(f->Delay, 120);
    EXPECT_DOUBLE_EQ(f->Duration, 60);
    // 59 := old 65 (1), 58 := old 64 (0), 63 := old 61 (1), 61 := old 58 (1), 64 := old 59 (0).
    EXPECT_TRUE(f->Flags[1]);
    EXPECT_FALSE(f->Flags[0]);
    EXPECT_TRUE(f->Flags[5]);
    EXPECT_TRUE(f->Flags[3]);
    EXPECT_FALSE(f->Flags[6]);
}

TEST(UploadDecoders, SubAddressFieldsAndScaling)
{
    // The fields are zone 12, I/O type 2, two two-digit fields, then V 90, D 45, A 55, B 60 and
    // three more three-digit fields; with the rest added below the reply runs to 97 characters, so
    // a 40-character cut is refused.
    std::string reply = "012" "02" "01" "03" "090" "045" "055" "060" "002" "001" "003";
    for (int i = 0; i < 8; ++i)
        reply += i % 2 ? "00" : "01";
    reply += "00" + uploadDecodersPad("Office", 40) + " " + "01" "00" "01" + "02";
    const auto f = DecodeSubAddress(reply, 4.0, 0);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Zone, 12);
    EXPECT_EQ(f->IOType, 2);
    EXPECT_EQ(f->V, 90);
    EXPECT_EQ(f->D, 45);
    EXPECT_EQ(f->Text, "Office");
    EXPECT_TRUE(f->HasOptions68);
    EXPECT_TRUE(f->HasVariant);
    EXPECT_EQ(f->Variant, 2);
    // The variant belongs to sub-address 0 from protocol 4.0 only.
    EXPECT_FALSE(DecodeSubAddress(reply, 4.0, 1)->HasVariant);
    EXPECT_FALSE(DecodeSubAddress(reply, 3.9, 0)->HasVariant);
    EXPECT_FALSE(DecodeSubAddress(reply.substr(0, 40), 4.0, 0));

    struct Case {
        int32_t type, w86;
        int32_t a, b;
    };
    // A = 55, B = 60: x10, x100, the multi-sensor by its modes (86 = 2: A x100; 88 = 1: B x10).
    SubAddressFields s = *f;
    // Type 11 scales by 10 and type 12 by 100; type 14 takes its A factor from Word86 (2 gives
    // 5500, 1 gives 550) and keeps B at 600; type 20 keeps 55 and 60.
    for (const Case c : {Case{11, 2, 550, 600}, Case{12, 2, 5500, 6000}, Case{14, 2, 5500, 600},
                         Case{14, 1, 550, 600}, Case{20, 2, 55, 60}}) {
        s.Word86 = c.w86;
        const auto v = ScaleSubAddressValues(c.type, s, false);
        ASSERT_TRUE(v);
        EXPECT_EQ(v->Value82, c.a) << c.type;
        EXPECT_EQ(v->Value84, c.b) << c.type;
    }
    // Loop sounders keep their values and convert their volume; the 114 sounder converts its
    // volume and takes its values; another output keeps the word as it came.
    s.Word86 = 1;
    for (const int32_t type : {6, 7, 112, 113, 129, 130}) {
        const auto sounder = ScaleSubAddressValues(type, s, false);
        ASSERT_TRUE(sounder) << type;
        EXPECT_FALSE(sounder->WriteValues) << type;
        // For 112 this is 50, the value the volume table stores for code 1.
        EXPECT_EQ(sounder->Word86, PanelVolumeToPc(1, type, false)) << type;
    }
    EXPECT_EQ(ScaleSubAddressValues(112, s, false)->Word86, 50);
    const auto timed = ScaleSubAddressValues(114, s, false);
    ASSERT_TRUE(timed);
    EXPECT_TRUE(timed->WriteValues);
    EXPECT_EQ(timed->Word86, PanelVolumeToPc(1, 114, false));
    const auto other = ScaleSubAddressValues(49, s, false);
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->WriteValues);
    EXPECT_EQ(other->Word86, 1);
    // A scaled value that does not fit 16 bits is refused.
    s.A = 999;
    // 999 × 100 = 99900, which exceeds 65535, so type 12 refuses it.
    EXPECT_FALSE(ScaleSubAddressValues(12, s, false));
}

TEST(UploadDecoders, ModulesChannelsAndCauseAndEffect)
{
    // A three-digit type followed by a 15-character name decodes; a type that is not a number is
    // refused.
    EXPECT_EQ(DecodeIOModule("004" + uploadDecodersPad("Zones", 15))->Type, 4);
    EXPECT_FALSE(DecodeIOModule("x04"));

    // The layout is a three-digit field, a two-digit field, six spaces, a 40-character name, then
    // 03, 04, U 120, 060 and Word78 02, with eleven two-digit fields after; that is 85 characters,
    // so 70 is refused.
    std::string channel = "005" "01" + std::string(6, ' ') + uploadDecodersPad("Bell", 40) + "03" "04" "120" "060" "02";
    for (int i = 0; i < 11; ++i)
        channel += i == 5 ? "01" : "01";
    const auto ch = DecodeIOChannel(channel, 3.0);
    ASSERT_TRUE(ch);
    EXPECT_TRUE(ch->Output);
    EXPECT_EQ(ch->Name, "Bell");
    EXPECT_EQ(ch->U, 120);
    EXPECT_EQ(ch->Word78, 2);
    EXPECT_EQ(ch->OutputType, 1);
    EXPECT_FALSE(DecodeIOChannel(channel.substr(0, 70), 3.0));

    // The layout is kind, a 40-character name, two two-digit fields, eight six-digit fields and a
    // two-digit tone, 94 characters in all, so an 80-character cut is refused.
    const std::string record = "01" + uploadDecodersPad("Alarm Out", 40) + "01" "02" "000003" "000090" "000012" "000004" "000006" +
                               "000010" "-00001" "000030" "05";
    const auto r = DecodeCERecord(record, 5.0);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Kind, 1);
    EXPECT_EQ(r->Name, "Alarm Out");
    EXPECT_EQ(r->T1, 90);
    EXPECT_EQ(r->Id, 12);
    EXPECT_EQ(r->LastCause, 6);
    EXPECT_EQ(r->LastEffect, -1); // no effects
    EXPECT_EQ(r->T2, 30);
    EXPECT_EQ(r->H4, 5);
    // Up to 4.9 the times and the tone are not read.
    EXPECT_EQ(DecodeCERecord(record, 4.9)->T1, 0);
    EXPECT_FALSE(DecodeCERecord(record.substr(0, 80), 5.0));

    // F[0] and F[1] form one number, high byte first: 1 × 256 + 244 = 500; F[4] is read only above
    // 4.9.
    const auto zone = DecodeCEEntry("004" "001" "244" "003" "000" "002", 5.0);
    ASSERT_TRUE(zone);
    EXPECT_EQ(zone->Kind, 4);
    EXPECT_EQ(zone->F[0] * 256 + zone->F[1], 500);
    EXPECT_EQ(zone->F[4], 2);
    EXPECT_EQ(DecodeCEEntry("004" "001" "244" "003" "000" "002", 4.9)->F[4], 0);
    EXPECT_FALSE(DecodeCEEntry("004" "001" "244", 5.0));
}

TEST(UploadDecoders, MasksTextsAssignedTableAndCreatedLists)
{
    // An index comes first, then five four-digit values; two fields are too few.
    const auto e = DecodeMaskEntry("0003" "0001" "0002" "0003" "0004" "1023");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Index, 3);
    EXPECT_EQ(e->Values[4], 1023);
    EXPECT_FALSE(DecodeMaskEntry("0003" "0001"));

    // Texts come in 15-character slots, with the last one taken as it is.
    EXPECT_EQ(DecodePanelTexts(uploadDecodersPad("First", 15) + "Second")[1], "Second");
    EXPECT_EQ(LoopOffsetOfOptions("0312", 'H'), 3);
    EXPECT_EQ(LoopOffsetOfOptions("0312", '0'), 0);

    // Byte 1 holds 5 and lists as {5, 2}, and byte 60 holds 9 and lists as {9, 61}, value with
    // 1-based place; the zero bytes and the 127 at byte 3 list nothing.
    std::string table(61, '\0');
    table[1] = 5;
    table[3] = 127;
    table[60] = 9;
    EXPECT_EQ(DecodeAssignedPanelTable(table),
              (std::vector<TOEMNodesAssignedPanels>{{5, 2}, {9, 61}}));

    CreatedRecordLists created;
    // Group and Group2 share one list, so 7 remembered as a group is found as a Group2 but not as
    // an action.
    EXPECT_TRUE(created.Remember(CEKindGroup, 7));
    EXPECT_TRUE(created.Contains(CEKindGroup2, 7));
    EXPECT_FALSE(created.Contains(CEKindAction, 7));
    // With 7 and these 99 the group list holds 100, so a 101st is refused until Reset empties it.
    for (int i = 1; i < 100; ++i)
        ASSERT_TRUE(created.Remember(CEKindGroup, 100 + i));
    EXPECT_FALSE(created.Remember(CEKindGroup, 999));
    created.Reset();
    EXPECT_FALSE(created.Contains(CEKindGroup, 7));
}


// The byte replies: the class settings and the panel options, each number judged by the panel
// field it goes to, a digit by the digits, each put back with one line naming what was sent.
TEST(UploadDecoders, ClassSettingsAndPanelOptionsJudgeEveryByte)
{
    struct ClassCase {
        std::string bytes;
        int32_t first, last, verification;
        std::vector<std::string> lines;
    };
    const ClassCase classes[] = {
        {std::string("\x03\x04\x05", 3), 3, 4, 5, {}},
        {std::string("\x00\x40\x01", 3), 0, 64, 1, {}}, // a new panel's verification is kept
        {std::string("\x41\xFF\x3D", 3),
         0,
         0,
         5,
         {"First Node 65 put back to 0, the default", "Last Node 255 put back to 0, the default",
          "Alarm Verification 61 put back to 5, the default"}},
        {std::string("\x01\x02\x04", 3), 1, 2, 5, {"Alarm Verification 4 put back to 5, the default"}},
    };
    for (const ClassCase& c : classes) {
        // The three bytes are first node, last node and verification: 64 is kept as a node while
        // 65 goes back to 0, and verification 1 and 5 are kept while 4 and 61 go back to 5, each
        // with its own line.
        const ClassSettingsFields f = DecodeClassSettings(c.bytes);
        EXPECT_EQ(f.ClassBFirst, c.first);
        EXPECT_EQ(f.ClassBLast, c.last);
        EXPECT_EQ(f.AlarmVerification, c.verification);
        EXPECT_EQ(f.PutBack, c.lines);
    }

    struct OptionsCase {
        std::string bytes;
        char protocol;
        int32_t offset, firstLed, setting;
        std::vector<std::string> lines;
    };
    // Bytes 0 and 1 are the tens and units of the loop offset, so 1 and 5 give 15 and a digit
    // above 9 goes back to 0; bytes 2-3 and 4-5 are 16-bit numbers high byte first, so 0x0010 is
    // 16 and 0x01F0 is 496.
    const OptionsCase options[] = {
        {std::string("\x01\x05\x00\x10\x00\x20", 6), 'H', 15, 16, 32, {}},
        {std::string("\x01\x05", 2), '0', 0, 0, 0, {}},
        {std::string("\x01", 1), 'H', 0, 0, 0, {}},
        {std::string("\x0A\x05\x00\x61\x00\x03", 6),
         'H',
         5,
         0,
         0,
         {"Loop Offset Digit 10 put back to 0", "Zone of first LED indicator 97 put back to 0, the default",
          "Zone Indicators 3 put back to 0, the default"}},
        {std::string("\x00\xFF\xFF\xFF\x01\xF0", 6), 'H', 0, 0, 496, {"Loop Offset Digit 255 put back to 0",
                                                                          "Zone of first LED indicator 65535 put back to 0, the default"}},
    };
    for (const OptionsCase& c : options) {
        // The two short replies, 2 bytes with '0' and 1 byte with 'H', read all zeros and give no
        // lines.
        const PanelOptionsFields f = DecodePanelOptions(c.bytes, c.protocol);
        EXPECT_EQ(f.LoopOffset, c.offset);
        EXPECT_EQ(f.FirstZoneLed, c.firstLed);
        EXPECT_EQ(f.ZoneIndicatorSetting, c.setting);
        EXPECT_EQ(f.PutBack, c.lines);
    }
}

} // namespace
} // namespace corvex
