#include "comms/WireCodes.h"

#include "model/VProto.h"

namespace corvex {

namespace {

// The sounders whose volume goes down to 50, 55 and 60 dB, and the panel default unless the
// panel's loops carry sounders that take only the restricted levels.
bool takesLowVolumes(int32_t context, bool restricted)
{
    return InTypeSet(TypeSet::LowVolumeSounder, context) || (context == PanelDefaultVolumeContext && !restricted);
}

// The stored volumes and the panel's levels, both ways; the high-output sounder has a table
// of its own.
struct VolumeLevel {
    int32_t decibels, level;
    bool low; // one of the low volumes
};
constexpr VolumeLevel Levels[] = {{50, 1, true}, {55, 2, true}, {60, 3, true}, {70, 5, false}, {78, 6, false},
                                  {90, 7, false}, {80, 9, false}, {85, 10, false}, {93, 11, false}, {88, 12, false},
                                  {94, 13, false}, {95, 14, false}, {98, 15, false}};
constexpr VolumeLevel HighOutputLevels[] = {{90, 9, false}, {95, 10, false}, {102, 11, false}, {98, 12, false}};
// The high-output sounder's level for any other volume, and the volume for any other level.
constexpr int32_t HighOutputOtherLevel = 7;
constexpr int32_t HighOutputOtherVolume = 100;

// Every volume the levels stand for is one a sounder's stored day mode holds.
constexpr bool isStoredVolume(int32_t decibels)
{
    for (const int32_t code : SounderVolumeCodes)
        if (code == decibels)
            return true;
    return false;
}
constexpr bool levelsAreStoredVolumes()
{
    for (const VolumeLevel& l : Levels)
        if (!isStoredVolume(l.decibels))
            return false;
    for (const VolumeLevel& l : HighOutputLevels)
        if (!isStoredVolume(l.decibels))
            return false;
    return isStoredVolume(HighOutputOtherVolume);
}
static_assert(levelsAreStoredVolumes());

} // namespace

int32_t LoopProtocolCode(char letter)
{
    for (std::size_t i = 0; i < std::size(LoopProtocolCodes); ++i)
        if (LoopProtocolLetters[i] == letter)
            return LoopProtocolCodes[i];
    return 0;
}

char ProtocolLetterOfCode(int32_t code)
{
    for (std::size_t i = 0; i < std::size(LoopProtocolCodes); ++i)
        if (LoopProtocolCodes[i] == code)
            return LoopProtocolLetters[i];
    return '0';
}

int32_t PcVolumeToPanel(int32_t decibels, int32_t context, bool restrictedDefault)
{
    if (InTypeSet(TypeSet::HighOutputSounder, context)) {
        for (const VolumeLevel& l : HighOutputLevels)
            if (l.decibels == decibels)
                return l.level;
        return HighOutputOtherLevel;
    }
    const bool low = takesLowVolumes(context, restrictedDefault);
    for (const VolumeLevel& l : Levels)
        if (l.decibels == decibels)
            return !l.low || low ? l.level : 0;
    return 0;
}

int32_t PanelVolumeToPc(int32_t panelCode, int32_t catalogType, bool sounderToneCheck)
{
    if (InTypeSet(TypeSet::HighOutputSounder, catalogType)) {
        for (const VolumeLevel& l : HighOutputLevels)
            if (l.level == panelCode)
                return l.decibels;
        return HighOutputOtherVolume;
    }
    const bool low = takesLowVolumes(catalogType, sounderToneCheck);
    for (const VolumeLevel& l : Levels)
        if (l.level == panelCode)
            return !l.low || low ? l.decibels : 0;
    return 0;
}

namespace {

// A type and the word that tells it from the others a panel reports under the same code.
struct TypeWord {
    int32_t type, word;
};
// The control unit first: it is the type the panel reports for all four.
constexpr TypeWord SounderVariants[] = {{49, 0}, {127, 0}, {75, 1}, {52, 4}};
constexpr TypeWord UnitVariants[] = {{126, 1}, {128, 2}};

} // namespace

int32_t SounderVariantWord(int32_t catalogType)
{
    for (const TypeWord& v : SounderVariants)
        if (v.type == catalogType)
            return v.word;
    return -1;
}

int32_t SounderVariantOfWord(int32_t reportedType, int32_t word)
{
    if (reportedType != SounderVariants[0].type || word == SounderVariants[0].word)
        return reportedType;
    for (const TypeWord& v : SounderVariants)
        if (v.word == word)
            return v.type;
    return reportedType;
}

int32_t UnitOfVariantModeWord(int32_t reportedType, int32_t word)
{
    if (reportedType != MultiIOUnitReportedType)
        return reportedType;
    for (const TypeWord& v : UnitVariants)
        if (v.word == word && HasDeviceTemplate(v.type))
            return v.type;
    return reportedType;
}

int32_t UnitVariantModeWord(int32_t catalogType, int32_t subAddress)
{
    if (subAddress != 0 || !InTypeSet(TypeSet::MultiIOUnit, catalogType))
        return -1;
    for (const TypeWord& v : UnitVariants)
        if (v.type == catalogType)
            return v.word;
    return -1;
}

} // namespace corvex
