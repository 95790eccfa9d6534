#pragma once
// The records a panel is sent: each a plain function from a record it receives by value (a
// table's Record(), or a record read by number) to the payload bytes. Payloads are texts of fixed-width fields that the
// panel takes by position, so every number is checked against its field: a value that is
// negative or needs more digits than its field gives no payload at all (nullopt) rather
// than a record whose later fields are shifted. Texts are cut and blank-filled to their
// widths; the link escapes framing bytes.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "comms/WireCodes.h"

namespace corvex {

template <typename View>
class RecordValue;
class NodeView;
class LocalIOView;
class IOChannelView;
class SubDeviceView;

using PayloadBytes = std::vector<uint8_t>;
using Payload = std::optional<PayloadBytes>;

// Builds one payload field by field; any field that does not fit spoils the whole.
class RecordText {
public:
    // A zero-filled decimal of at least width digits; spoils the record when the value is
    // negative or needs more than width digits.
    RecordText& Num(int64_t value, int32_t width);
    RecordText& Text(const std::string& text, std::size_t width); // cut or blank-filled
    RecordText& Raw(const std::string& text);                    // as it stands
    RecordText& Byte(int64_t value);                             // one raw byte 0..255
    bool Fits() const { return m_fits; }
    Payload Done() const;
    const PayloadBytes& Bytes() const { return m_bytes; }

private:
    PayloadBytes m_bytes;
    bool m_fits = true;
};

// The whole part of a real (towards zero); values beyond the int range spoil the field.
int64_t WholePart(double value);

// ---- Panel settings and local I/O --------------------------------------------------------

// The location text centred in 40 characters.
std::string CentredLocationText(const std::string& text);

Payload SettingsPayload(const RecordValue<NodeView>& node, double protocolVersion, int32_t defaultLevel, int32_t loopProtocolCode);
Payload OptionsPayload(const RecordValue<NodeView>& node);
Payload ZoneIndicatorPayload(const RecordValue<NodeView>& node);
// Network interface towards peer p: p, its kind, the five event words of this node for p.
Payload PeerResponsePayload(const RecordValue<NodeView>& node, int32_t peer, int32_t peerKind);
// Entries 10..19 of the action-message list, each 15 characters; missing entries blank.
PayloadBytes ActionMessagePayload(const std::vector<std::string>& messages);
PayloadBytes RepeaterTextPayload(const RecordValue<NodeView>& node);
PayloadBytes RepeaterNamePayload(const RecordValue<NodeView>& node);
// "yyyymmddhhmm" of a day count; nullopt for a time that is not a date.
Payload StampPayload(double modified);
Payload ClassPayload(int32_t firstClassB, int32_t lastClassB);
Payload LocalInputPayload(const RecordValue<LocalIOView>& lio, int32_t index);
Payload LocalOutputPayload(const RecordValue<LocalIOView>& lio, int32_t index, double protocolVersion);

// ---- I/O modules ---------------------------------------------------------------------------

Payload ModuleHeaderPayload(int32_t moduleAddress, int32_t moduleType, const std::string& name);

struct ChannelSource {
    int32_t ModuleAddress = 0;
    int32_t ModuleType = 0;
    int32_t Channel = 1;          // 1..16
    bool HoldInputFailSafe = false; // the first live area's flag (extinguishant modules)
    // A zone board's carried channel sends the zone and text of the channel before it.
    bool Carried = false;
    int32_t CarriedZone = 0;
    std::string CarriedText;
};
Payload ChannelPayload(const RecordValue<IOChannelView>& channel, const ChannelSource& source, double protocolVersion);
// Notification-output board: a circuit text (channels 5..9), its six settings with the
// module header, and one of its four outputs.
Payload CircuitTextPayload(int32_t moduleAddress, int32_t channel, const std::string& text);
Payload BoardSettingsPayload(int32_t moduleAddress, const std::array<int32_t, 6>& settings, int32_t moduleType,
                             const std::string& name);
Payload BoardChannelPayload(const RecordValue<IOChannelView>& channel, int32_t moduleAddress, int32_t h, double protocolVersion);

// ---- Loop devices -------------------------------------------------------------------------

Payload DeviceTypePayload(int32_t loop, int32_t address, int32_t deviceCode);

struct PointSource {
    int32_t CatalogType = -1;
    char CatalogProtocol = ' ';
    int32_t CatalogFamily = -1;
    char NodeProtocol = ' ';
    bool ZephraProject = false;
    bool CarriesBaseSounder = false;
    int32_t Loop = 0;
    int32_t Address = 0;
};
// Length the point text must have: 94 characters, 88 below protocol 3.
std::size_t PointTextLength(double protocolVersion);
// The point's text without its prefix bytes; sensorAction01 is set when a sensor's input
// action 0 was sent as 01 (the caller stores 1 in the point).
Payload PointText(const RecordValue<SubDeviceView>& point, const PointSource& source, double protocolVersion, bool& sensorAction01);
// The prefix bytes: loop, address, sub-address and, from protocol 4, the mode byte.
PayloadBytes PointPrefix(const RecordValue<SubDeviceView>& point, const PointSource& source, double protocolVersion);
// Mode byte 3 (a device under a base sounder) asks for a pause of 300 ms before each attempt.
int32_t PointMode(const RecordValue<SubDeviceView>& point, const PointSource& source);
inline constexpr int32_t PointPauseMs = 300;

} // namespace corvex
