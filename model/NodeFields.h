#pragma once
// The layout of a panel ("node") record: its size and the byte offset of every field. Apart
// from the panel table (model/VNetNode.h) so that adding a field rebuilds only the files that
// read fields by offset: the table itself, the record encoders and decoders, the exports and
// the tests that build records.

#include <cstddef>

namespace corvex {

inline constexpr std::size_t NodeRecordSize = 1155;

// Byte offsets of the Node record.
namespace NodeField {
inline constexpr std::size_t OwnNumber = 0;            // uint16
inline constexpr std::size_t Name = 2;                 // string[15]
inline constexpr std::size_t NameCapacity = 15;
inline constexpr std::size_t LocationText = 18;        // string[40]
inline constexpr std::size_t TextCapacity = 40;
inline constexpr std::size_t NetworkAddress = 59;      // int16
inline constexpr std::size_t Protocol = 61;            // char
inline constexpr std::size_t Modified = 62;            // double day count
inline constexpr std::size_t OldDayNightTimes = 70;    // 7 x 4 int16
inline constexpr std::size_t CalibrationHour = 126;    // int16
inline constexpr std::size_t CalibrationMinute = 128;  // int16
inline constexpr std::size_t DefaultVolume = 130;      // int16
inline constexpr std::size_t SoundersDelayed = 132;    // int16
inline constexpr std::size_t RingingMode = 134;        // int16
inline constexpr std::size_t Level2Code = 136;         // string[4]
inline constexpr std::size_t Level3Code = 141;         // string[4]
inline constexpr std::size_t CodeCapacity = 4;
inline constexpr std::size_t IntrinsicallySafe = 146;  // byte
inline constexpr std::size_t SounderPattern = 147;     // int16
inline constexpr std::size_t LoopCount = 149;          // int16
inline constexpr std::size_t IOModuleCount = 151;      // int16
inline constexpr std::size_t PointsInUse = 153;        // int16
inline constexpr std::size_t EventMasks = 155;         // 5 x 64 uint16
inline constexpr std::size_t FireTone = 795;           // int16
inline constexpr std::size_t OtherTones = 797;         // 6 x int16
inline constexpr std::size_t Deleted = 809;            // byte
inline constexpr std::size_t ModemNumber = 810;        // string[16]
inline constexpr std::size_t PhoneCapacity = 16;
inline constexpr std::size_t FirstZoneLed = 827;       // uint16
inline constexpr std::size_t ZoneIndicatorSetting = 829; // uint16
inline constexpr std::size_t FirstLoopNumber = 831;    // int16
inline constexpr std::size_t AlarmVerification = 833;  // int16
inline constexpr std::size_t ModemFitted = 835;        // byte
inline constexpr std::size_t DialerFitted = 836;       // byte
inline constexpr std::size_t GraphicsFitted = 837;     // byte
inline constexpr std::size_t LoopsOffset = 838;        // byte
inline constexpr std::size_t DialerPhones = 839;       // 4 x string[24]
inline constexpr std::size_t DialerPhoneCapacity = 24;
inline constexpr std::size_t DialerLineMonitoring = 939; // 2 bytes
inline constexpr std::size_t DialerAccounts = 941;     // 4 x string[6]
inline constexpr std::size_t DialerAccountCapacity = 6;
inline constexpr std::size_t DialerFormats = 969;      // 4 bytes
inline constexpr std::size_t OemVirtualNode = 973;     // byte
inline constexpr std::size_t DelaysActiveOnInit = 974; // byte
inline constexpr std::size_t HideDelayDisablement = 975; // byte
inline constexpr std::size_t VirtualNodeHost = 993;    // int32
inline constexpr std::size_t ClassBFirst = 997;        // int32
inline constexpr std::size_t ClassBLast = 1001;        // int32
inline constexpr std::size_t AnyTwoBypassDelays = 1005; // byte
inline constexpr std::size_t DisplayInvert = 1006;     // byte
inline constexpr std::size_t ResoundAlarm = 1007;      // byte
inline constexpr std::size_t DialerBackup = 1008;      // byte
inline constexpr std::size_t Reserved64 = 1009;        // string[64]
inline constexpr std::size_t Reserved16 = 1074;        // string[16]
inline constexpr std::size_t AcFailDelay = 1091;       // uint16
inline constexpr std::size_t VireoMarker = 1093;       // double
inline constexpr std::size_t DayNightHours = 1101;     // 7 x 3 bytes
inline constexpr std::size_t StandbyHours = 1122;      // int32
inline constexpr std::size_t QuiescentAuxLoad = 1126;  // int32
inline constexpr std::size_t AlarmAuxLoad = 1130;      // int32
inline constexpr std::size_t DialerTestHours = 1134;   // int32
inline constexpr std::size_t DialerTestMinutes = 1138; // int32
inline constexpr std::size_t DialerMode = 1142;        // int32
inline constexpr std::size_t BatteryStale = 1146;      // byte
inline constexpr std::size_t CachedQuiescent = 1147;   // single
inline constexpr std::size_t CachedAlarm = 1151;       // single
} // namespace NodeField

} // namespace corvex
