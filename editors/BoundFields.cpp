#include "editors/BoundFields.h"

#include "model/IOChanFields.h"
#include "model/LIOFields.h"
#include "model/SubDevFields.h"

namespace corvex {

std::optional<std::size_t> BoundTargets::OffsetIn(EditedRecord record) const
{
    switch (record) {
    case EditedRecord::SubDevice:
        if (SubDevice)
            return SubDevice->Offset;
        break;
    case EditedRecord::Channel:
        if (Channel != NotBound)
            return Channel;
        break;
    case EditedRecord::LocalIO:
        if (LocalIO != NotBound)
            return LocalIO;
        break;
    }
    return std::nullopt;
}

namespace {

constexpr BoundField Fields[] = {
    {&SubDevField::SounderOffTimeout, BoundPage::Output, [](int32_t type, int32_t) { return type == 114; }, 5,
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

constexpr BoundFlag Flags[] = {
    // The network output page's options, for every record kind. The alert output clears and
    // locks the pre-alarm, fault, technical alarm and security outputs when it loads ticked.
    {"chbEvacuatable", "Evacuate Output", FlagSet::OutputOptions, {&S::FollowsEvacuate, C::FollowsEvacuate, L::FollowsEvacuate}},
    {"chbPreAlarmOutput", "Pre Alarm Output", FlagSet::OutputOptions, {&S::FollowsPreAlarm, C::FollowsPreAlarm, L::FollowsPreAlarm}},
    {"chbFaultOutput", "Fault Output", FlagSet::OutputOptions, {&S::FollowsFault, C::FollowsFault, L::FollowsFault}},
    {"chbDefRing", "Def. Ring Mode (Fire)", FlagSet::OutputOptions, {&S::FollowsFire, C::FollowsFire, L::FollowsFire}},
    {"chbAlertOutput", "Alert Output", FlagSet::OutputOptions, {&S::FollowsAlert, C::FollowsAlert, L::FollowsAlert}},
    {"chbTechAlarmOutput", "Tech. Alarm Output", FlagSet::OutputOptions, {&S::FollowsTechAlarm, C::FollowsTechAlarm, L::FollowsTechAlarm}},
    {"chbSecurity", "Security Output", FlagSet::OutputOptions, {&S::FollowsSecurity, C::FollowsSecurity, L::FollowsSecurity}},
    {"chbSilencable", "Silenceable", FlagSet::OutputOptions, {&S::Silenceable, C::Silenceable, L::Silenceable}},

    {"chbBypassOutDelay", "Bypass", FlagSet::InputBypass, {&S::BypassOrDelayed, C::BypassOutputDelays, L::BypassOutputDelays}},
    {"chbPreAlarm", "Indicate Pre Alarm", FlagSet::SensorPreAlarm, {&S::ShowPreAlarm}},

    // A single panel's outputs: the channels of I/O modules have none. A panel I/O output
    // keeps its pulse in the pre-alarm byte.
    {"chbPrimoSil", "Silenceable", FlagSet::SinglePanelOutput, {&S::Silenceable, NotBound, L::Silenceable}},
    {"chkPrimoEvac", "Evacuatable", FlagSet::SinglePanelOutput, {&S::FollowsEvacuate, NotBound, L::FollowsEvacuate}},
    {"chkPrimoDefRM", "Def. Ring Mode", FlagSet::SinglePanelOutput, {&S::FollowsFire, NotBound, L::FollowsFire}},
    {"chkPrimoPulse", "Pulsed Output", FlagSet::SinglePanelOutput, {&S::Pulsed, NotBound, L::FollowsPreAlarm}},
    {"chkprimoReset", "Resettable", FlagSet::SinglePanelOutput, {&S::Resettable, NotBound, L::Resettable}},
    {"chkPrimoDayNight", "Day / Night Mode", FlagSet::SinglePanelSensor, {&S::DayNightSwitching}},
};


} // namespace

std::span<const BoundField> DeviceEditorFields()
{
    return Fields;
}

std::span<const BoundFlag> DeviceEditorFlags()
{
    return Flags;
}

const BoundFlag* FindBoundFlag(std::string_view objectName)
{
    for (const BoundFlag& flag : Flags)
        if (objectName == flag.ObjectName)
            return &flag;
    return nullptr;
}

} // namespace corvex
