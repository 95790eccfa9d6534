/*
 * Reads the point settings that the channel and local I/O records share straight from fixed
 * offsets, and writes a subset of them into the table's own buffer. The static checks tie each
 * offset here to both record layouts at compile time, so a field moved in either layout stops the
 * build instead of reading another field's bytes. The getters work on whatever bytes a view was
 * given; the setters change only the table's current record in m_buffer. Each getter and setter is
 * a single typed read or write at its offset, with no range check or conversion of the value.
 */
#include "model/IOPointTable.h"

#include "model/IOChanFields.h"
#include "model/LIOFields.h"

namespace corvex {

// Both layouts keep the shared block where this table reads it.
static_assert(IOChanField::Direction == IOPointField::Direction);
static_assert(LIOField::Direction == IOPointField::Direction);
static_assert(IOChanField::InputAction == IOPointField::InputAction);
static_assert(LIOField::InputAction == IOPointField::InputAction);
static_assert(IOChanField::ActionMessage == IOPointField::ActionMessage);
static_assert(LIOField::ActionMessage == IOPointField::ActionMessage);
static_assert(IOChanField::InputDelay == IOPointField::InputDelay);
static_assert(LIOField::InputDelay == IOPointField::InputDelay);
static_assert(IOChanField::Latching == IOPointField::Latching);
static_assert(LIOField::Latching == IOPointField::Latching);
static_assert(IOChanField::BypassOutputDelays == IOPointField::BypassOutputDelays);
static_assert(LIOField::BypassOutputDelays == IOPointField::BypassOutputDelays);
static_assert(IOChanField::FollowsEvacuate == IOPointField::FollowsEvacuate);
static_assert(LIOField::FollowsEvacuate == IOPointField::FollowsEvacuate);
static_assert(IOChanField::FollowsFire == IOPointField::FollowsFire);
static_assert(LIOField::FollowsFire == IOPointField::FollowsFire);
static_assert(IOChanField::Silenceable == IOPointField::Silenceable);
static_assert(LIOField::Silenceable == IOPointField::Silenceable);
static_assert(IOChanField::FollowsPreAlarm == IOPointField::FollowsPreAlarm);
static_assert(LIOField::FollowsPreAlarm == IOPointField::FollowsPreAlarm);
static_assert(IOChanField::FollowsFault == IOPointField::FollowsFault);
static_assert(LIOField::FollowsFault == IOPointField::FollowsFault);
static_assert(IOChanField::FollowsAlert == IOPointField::FollowsAlert);
static_assert(LIOField::FollowsAlert == IOPointField::FollowsAlert);
static_assert(IOChanField::FollowsTechAlarm == IOPointField::FollowsTechAlarm);
static_assert(LIOField::FollowsTechAlarm == IOPointField::FollowsTechAlarm);
static_assert(IOChanField::FollowsSecurity == IOPointField::FollowsSecurity);
static_assert(LIOField::FollowsSecurity == IOPointField::FollowsSecurity);
// The bytes from 66 to 68, between the security flag and the first delay, have no check here
// because no accessor in this file reads or writes them.
static_assert(IOChanField::FirstStageDelay == IOPointField::FirstStageDelay);
static_assert(LIOField::FirstStageDelay == IOPointField::FirstStageDelay);
static_assert(IOChanField::SecondStageDelay == IOPointField::SecondStageDelay);
static_assert(LIOField::SecondStageDelay == IOPointField::SecondStageDelay);

uint8_t IOPointView::GetDirection() const
{
    // Returns the raw byte as stored: a nonzero value other than 1 is passed on unchanged, not
    // folded to 1.
    return m_bytes->getByte(IOPointField::Direction);
}

void IOPointTable::SetDirection(uint8_t v)
{
    // Writes into m_buffer, the table's current record, not into a value a view holds elsewhere; a
    // view built over m_buffer sees the change at once because it reads through a pointer.
    m_buffer.setByte(IOPointField::Direction, v);
}

int16_t IOPointView::GetInputAction() const
{
    // Two bytes read as a signed 16-bit number, so both bytes all ones come back as -1.
    return m_bytes->getInt16(IOPointField::InputAction);
}

void IOPointTable::SetInputAction(int16_t v)
{
    m_buffer.setInt16(IOPointField::InputAction, v);
}

int16_t IOPointView::GetActionMessage() const
{
    return m_bytes->getInt16(IOPointField::ActionMessage);
}

void IOPointTable::SetActionMessage(int16_t v)
{
    m_buffer.setInt16(IOPointField::ActionMessage, v);
}

int16_t IOPointView::GetInputDelay() const
{
    return m_bytes->getInt16(IOPointField::InputDelay);
}

void IOPointTable::SetInputDelay(int16_t v)
{
    m_buffer.setInt16(IOPointField::InputDelay, v);
}

uint8_t IOPointView::GetLatching() const
{
    return m_bytes->getByte(IOPointField::Latching);
}

void IOPointTable::SetLatching(uint8_t v)
{
    m_buffer.setByte(IOPointField::Latching, v);
}

uint8_t IOPointView::GetBypassOutputDelays() const
{
    return m_bytes->getByte(IOPointField::BypassOutputDelays);
}

void IOPointTable::SetBypassOutputDelays(uint8_t v)
{
    m_buffer.setByte(IOPointField::BypassOutputDelays, v);
}

// The follow flags from here to security have getters only; this table offers no setter for them.
uint8_t IOPointView::GetFollowsEvacuate() const
{
    return m_bytes->getByte(IOPointField::FollowsEvacuate);
}

uint8_t IOPointView::GetFollowsFire() const
{
    return m_bytes->getByte(IOPointField::FollowsFire);
}

uint8_t IOPointView::GetSilenceable() const
{
    return m_bytes->getByte(IOPointField::Silenceable);
}

uint8_t IOPointView::GetFollowsPreAlarm() const
{
    return m_bytes->getByte(IOPointField::FollowsPreAlarm);
}

uint8_t IOPointView::GetFollowsFault() const
{
    return m_bytes->getByte(IOPointField::FollowsFault);
}

uint8_t IOPointView::GetFollowsAlert() const
{
    return m_bytes->getByte(IOPointField::FollowsAlert);
}

uint8_t IOPointView::GetFollowsTechAlarm() const
{
    return m_bytes->getByte(IOPointField::FollowsTechAlarm);
}

uint8_t IOPointView::GetFollowsSecurity() const
{
    return m_bytes->getByte(IOPointField::FollowsSecurity);
}

float IOPointView::GetFirstStageDelay() const
{
    // A 4-byte float at offsets 69 to 72, which is why the second delay starts right after it at
    // 73.
    return m_bytes->getSingle(IOPointField::FirstStageDelay);
}

void IOPointTable::SetFirstStageDelay(float v)
{
    m_buffer.setSingle(IOPointField::FirstStageDelay, v);
}

float IOPointView::GetSecondStageDelay() const
{
    // The last field of the shared block; it ends at byte 76 (73 plus four).
    return m_bytes->getSingle(IOPointField::SecondStageDelay);
}

void IOPointTable::SetSecondStageDelay(float v)
{
    m_buffer.setSingle(IOPointField::SecondStageDelay, v);
}

} // namespace corvex
