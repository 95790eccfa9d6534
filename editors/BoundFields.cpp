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

constexpr BoundFlag Flags[] = {
    // The network output page's options, for every record kind. The alert output clears and
    // locks the pre-alarm, fault, technical alarm and security outputs when it loads ticked.
    {"chbEvacuatable", "Evacuate Output", OutputOptions, 
     {&S::FollowsEvacuate, &C::FollowsEvacuate, &L::FollowsEvacuate}},
    {"chbPreAlarmOutput", "Pre Alarm Output", OutputOptions, 
     {&S::FollowsPreAlarm, &C::FollowsPreAlarm, &L::FollowsPreAlarm}},
    {"chbFaultOutput", "Fault Output", OutputOptions, {&S::FollowsFault, &C::FollowsFault, &L::FollowsFault}},
    {"chbDefRing", "Def. Ring Mode (Fire)", OutputOptions, {&S::FollowsFire, &C::FollowsFire, &L::FollowsFire}},
    {"chbAlertOutput", "Alert Output", OutputOptions, {&S::FollowsAlert, &C::FollowsAlert, &L::FollowsAlert}},
    {"chbTechAlarmOutput", "Tech. Alarm Output", OutputOptions, 
     {&S::FollowsTechAlarm, &C::FollowsTechAlarm, &L::FollowsTechAlarm}},
    {"chbSecurity", "Security Output", OutputOptions, {&S::FollowsSecurity, &C::FollowsSecurity, &L::FollowsSecurity}},
    {"chbSilencable", "Silenceable", OutputOptions, {&S::Silenceable, &C::Silenceable, &L::Silenceable}},

    {"chbBypassOutDelay", "Bypass", InputBypass, {&S::BypassOrDelayed, &C::BypassOutputDelays, &L::BypassOutputDelays}},
    {"chbPreAlarm", "Indicate Pre Alarm", SensorPreAlarm, {&S::ShowPreAlarm}},

    // A single panel's outputs: the channels of I/O modules have none. A panel I/O output
    // keeps its pulse in the pre-alarm byte.
    {"chbPrimoSil", "Silenceable", SinglePanelOutput, {&S::Silenceable, nullptr, &L::Silenceable}},
    {"chkPrimoEvac", "Evacuatable", SinglePanelOutput, {&S::FollowsEvacuate, nullptr, &L::FollowsEvacuate}},
    {"chkPrimoDefRM", "Def. Ring Mode", SinglePanelOutput, {&S::FollowsFire, nullptr, &L::FollowsFire}},
    {"chkPrimoPulse", "Pulsed Output", SinglePanelOutput, {&S::Pulsed, nullptr, &L::FollowsPreAlarm}},
    {"chkprimoReset", "Resettable", SinglePanelOutput, {&S::Resettable, nullptr, &L::Resettable}},
    {"chkPrimoDayNight", "Day / Night Mode", SinglePanelSensor, {&S::DayNightSwitching}},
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
