/*
 * Reads the shared point settings through their RecordField entries in IOPointField, which carry
 * each field's offset and type, and defines the IOPointEdit setters through the same entries. Both
 * the channel record and the local I/O record are read by this one code, so the compile-time
 * checks first make sure that the three fields each record keeps with its own range still sit at
 * the offset and type the shared getters read. Getters return the value as stored, narrowed to the
 * getter's type; setters write one value on a staged record's bytes.
 */
#include "model/IOPointView.h"

#include "model/FieldSetter.h"

#include "model/IOChanFields.h"
#include "model/LIOFields.h"

namespace corvex {

// The input action, action message and input delay each record holds with its own range are
// where, and as, the shared view reads them.
namespace {
// Compares only offset and type; ranges, defaults and captions are left free to differ, because
// each record keeps its own range for these fields.
constexpr bool samePlace(const RecordField& own, const RecordField& shared)
{
    return own.Offset == shared.Offset && own.Type == shared.Type;
}
} // namespace
// If either record moved one of these fields or changed its type, the build stops here rather than
// the shared getter reading the wrong bytes.
static_assert(samePlace(IOChanField::InputAction, IOPointField::InputAction));
static_assert(samePlace(LIOField::InputAction, IOPointField::InputAction));
static_assert(samePlace(IOChanField::ActionMessage, IOPointField::ActionMessage));
static_assert(samePlace(LIOField::ActionMessage, IOPointField::ActionMessage));
static_assert(samePlace(IOChanField::InputDelay, IOPointField::InputDelay));
static_assert(samePlace(LIOField::InputDelay, IOPointField::InputDelay));

uint8_t IOPointView::GetDirection() const
{
    // The entry decides how many bytes ReadNumber takes; the cast narrows its result to the
    // getter's own type.
    return static_cast<uint8_t>(ReadNumber(*m_bytes, IOPointField::Direction));
}

int16_t IOPointView::GetInputAction() const
{
    return static_cast<int16_t>(ReadNumber(*m_bytes, IOPointField::InputAction));
}

int16_t IOPointView::GetActionMessage() const
{
    return static_cast<int16_t>(ReadNumber(*m_bytes, IOPointField::ActionMessage));
}

int16_t IOPointView::GetInputDelay() const
{
    return static_cast<int16_t>(ReadNumber(*m_bytes, IOPointField::InputDelay));
}

uint8_t IOPointView::GetLatching() const
{
    return static_cast<uint8_t>(ReadNumber(*m_bytes, IOPointField::Latching));
}

uint8_t IOPointView::GetBypassOutputDelays() const
{
    return static_cast<uint8_t>(ReadNumber(*m_bytes, IOPointField::BypassOutputDelays));
}

uint8_t IOPointView::GetFollowsEvacuate() const
{
    return static_cast<uint8_t>(ReadNumber(*m_bytes, IOPointField::FollowsEvacuate));
}

uint8_t IOPointView::GetFollowsFire() const
{
    return static_cast<uint8_t>(ReadNumber(*m_bytes, IOPointField::FollowsFire));
}

uint8_t IOPointView::GetSilenceable() const
{
    return static_cast<uint8_t>(ReadNumber(*m_bytes, IOPointField::Silenceable));
}

uint8_t IOPointView::GetFollowsPreAlarm() const
{
    return static_cast<uint8_t>(ReadNumber(*m_bytes, IOPointField::FollowsPreAlarm));
}

uint8_t IOPointView::GetFollowsFault() const
{
    return static_cast<uint8_t>(ReadNumber(*m_bytes, IOPointField::FollowsFault));
}

uint8_t IOPointView::GetFollowsAlert() const
{
    return static_cast<uint8_t>(ReadNumber(*m_bytes, IOPointField::FollowsAlert));
}

uint8_t IOPointView::GetFollowsTechAlarm() const
{
    return static_cast<uint8_t>(ReadNumber(*m_bytes, IOPointField::FollowsTechAlarm));
}

uint8_t IOPointView::GetFollowsSecurity() const
{
    return static_cast<uint8_t>(ReadNumber(*m_bytes, IOPointField::FollowsSecurity));
}

float IOPointView::GetFirstStageDelay() const
{
    // Float fields go through ReadSingle, not ReadNumber, so the four bytes are read as a float
    // rather than an integer.
    return ReadSingle(*m_bytes, IOPointField::FirstStageDelay);
}

float IOPointView::GetSecondStageDelay() const
{
    return ReadSingle(*m_bytes, IOPointField::SecondStageDelay);
}

// Each line defines one static IOPointEdit setter that writes v at the entry's place; the
// pre-alarm, fault, alert, technical alarm and security flags get none here.
CORVEX_FIELD_SETTER(IOPointEdit, Direction, uint8_t, IOPointField::Direction)
CORVEX_FIELD_SETTER(IOPointEdit, InputAction, int16_t, IOPointField::InputAction)
CORVEX_FIELD_SETTER(IOPointEdit, ActionMessage, int16_t, IOPointField::ActionMessage)
CORVEX_FIELD_SETTER(IOPointEdit, InputDelay, int16_t, IOPointField::InputDelay)
CORVEX_FIELD_SETTER(IOPointEdit, Latching, uint8_t, IOPointField::Latching)
CORVEX_FIELD_SETTER(IOPointEdit, BypassOutputDelays, uint8_t, IOPointField::BypassOutputDelays)
CORVEX_FIELD_SETTER(IOPointEdit, FollowsEvacuate, uint8_t, IOPointField::FollowsEvacuate)
CORVEX_FIELD_SETTER(IOPointEdit, FollowsFire, uint8_t, IOPointField::FollowsFire)
CORVEX_FIELD_SETTER(IOPointEdit, Silenceable, uint8_t, IOPointField::Silenceable)
CORVEX_FIELD_SETTER(IOPointEdit, FirstStageDelay, float, IOPointField::FirstStageDelay)
CORVEX_FIELD_SETTER(IOPointEdit, SecondStageDelay, float, IOPointField::SecondStageDelay)

} // namespace corvex
