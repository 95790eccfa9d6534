#include "editors/BoundFields.h"

#include "model/IOChanFields.h"
#include "model/LIOFields.h"
#include "model/SubDevFields.h"
#include "model/VProto.h"

namespace corvex {

const RecordField* BoundTargets::In(EditedRecord record) const
{
    switch (record) {
    case EditedRecord::SubDevice: return SubDevice;
    case EditedRecord::Channel: return Channel;
    case EditedRecord::LocalIO: return LocalIO;
    }
    return nullptr;
}

std::optional<std::size_t> BoundTargets::OffsetIn(EditedRecord record) const
{
    if (const RecordField* field = In(record))
        return field->Offset;
    return std::nullopt;
}

namespace {

constexpr BoundField Fields[] = {
    {&SubDevField::SounderOffTimeout, BoundPage::Output, [](int32_t type, int32_t) { return InTypeSet(TypeSet::HighOutputSounder, type); }, 5,
     "Minutes", "speSounderOff"},
};

// The editor's values hold bytes, int16 words and singles; a spin box holds an int.
constexpr bool boundFieldsAreSpinBoxNumbers()
{
    for (const BoundField& bound : Fields) {
        const FieldType type = bound.Field->Type;
        if (type != FieldType::Byte && type != FieldType::Int16 && type != FieldType::Single)
            return false;
    }
    return true;
}
static_assert(boundFieldsAreSpinBoxNumbers());

namespace S = SubDevField;
namespace C = IOChanField;
namespace L = LIOField;
using enum FlagSet;
using G = FlagGroup;

constexpr BoundFlag Flags[] = {
    // The network output page's options, for every record kind. The alert output clears and
    // locks the pre-alarm, fault, technical alarm and security outputs when it loads ticked.
    {"chbEvacuatable", "Evacuate Output", OutputOptions,
     {&S::FollowsEvacuate, &C::FollowsEvacuate, &L::FollowsEvacuate}, G::OutputOptions, 1,
     "Output responds to Evacuate requests"},
    {"chbPreAlarmOutput", "Pre Alarm Output", OutputOptions,
     {&S::FollowsPreAlarm, &C::FollowsPreAlarm, &L::FollowsPreAlarm}, G::OutputOptions, 3},
    {"chbFaultOutput", "Fault Output", OutputOptions, {&S::FollowsFault, &C::FollowsFault, &L::FollowsFault},
     G::OutputOptions, 5},
    {"chbDefRing", "Def. Ring Mode (Fire)", OutputOptions, {&S::FollowsFire, &C::FollowsFire, &L::FollowsFire},
     G::OutputOptions, 0},
    {"chbAlertOutput", "Alert Output", OutputOptions, {&S::FollowsAlert, &C::FollowsAlert, &L::FollowsAlert},
     G::OutputOptions, 2},
    {"chbTechAlarmOutput", "Tech. Alarm Output", OutputOptions,
     {&S::FollowsTechAlarm, &C::FollowsTechAlarm, &L::FollowsTechAlarm}, G::OutputOptions, 4},
    {"chbSecurity", "Security Output", OutputOptions, {&S::FollowsSecurity, &C::FollowsSecurity, &L::FollowsSecurity},
     G::OutputOptions, 6},
    {"chbSilencable", "Silenceable", OutputOptions, {&S::Silenceable, &C::Silenceable, &L::Silenceable},
     G::AcknowledgeAlarm, 0},

    {"chbBypassOutDelay", "Bypass", InputBypass, {&S::BypassOrDelayed, &C::BypassOutputDelays, &L::BypassOutputDelays},
     G::OutputDelay, 0,
     "Output Delay Bypass will bypass any output delays on devices set to respond to this input"},
    {"chbPreAlarm", "Indicate Pre Alarm", SensorPreAlarm, {&S::ShowPreAlarm}, G::PreAlarm, 0},

    // A single panel's outputs: the channels of I/O modules have none. A panel I/O output
    // keeps its pulse in the pre-alarm byte. The output delay stands on the options' row 2.
    {"chbPrimoSil", "Silenceable", SinglePanelOutput, {&S::Silenceable, nullptr, &L::Silenceable},
     G::SinglePanelOutput, 0},
    {"chkPrimoEvac", "Evacuatable", SinglePanelOutput, {&S::FollowsEvacuate, nullptr, &L::FollowsEvacuate},
     G::SinglePanelOptions, 0},
    {"chkPrimoDefRM", "Def. Ring Mode", SinglePanelOutput, {&S::FollowsFire, nullptr, &L::FollowsFire},
     G::SinglePanelOptions, 1},
    {"chkPrimoPulse", "Pulsed Output", SinglePanelOutput, {&S::Pulsed, nullptr, &L::FollowsPreAlarm},
     G::SinglePanelOptions, 3},
    {"chkprimoReset", "Resettable", SinglePanelOutput, {&S::Resettable, nullptr, &L::Resettable},
     G::SinglePanelOutput, 1},
    {"chkPrimoDayNight", "Day / Night Mode", SinglePanelSensor, {&S::DayNightSwitching}, G::SensitivityOptions, 0},
};

// Two boxes of a group on one row would stand over each other.
constexpr bool eachBoxHasARowOfItsOwn()
{
    for (std::size_t i = 0; i < std::size(Flags); ++i)
        for (std::size_t j = i + 1; j < std::size(Flags); ++j)
            if (Flags[i].Group == Flags[j].Group && Flags[i].Row == Flags[j].Row)
                return false;
    return true;
}
static_assert(eachBoxHasARowOfItsOwn());

} // namespace

std::span<const BoundField> DeviceEditorFields()
{
    return Fields;
}

std::span<const BoundFlag> DeviceEditorFlags()
{
    return Flags;
}

std::size_t BoundFlagIndex(const BoundFlag& flag)
{
    return static_cast<std::size_t>(&flag - Flags);
}

const BoundFlag* FindBoundFlag(std::string_view objectName)
{
    for (const BoundFlag& flag : Flags)
        if (objectName == flag.ObjectName)
            return &flag;
    return nullptr;
}

} // namespace corvex
