#pragma once
// The table of panels ("nodes") of one configuration, over the Node file of 1155-byte records.
// It owns the tables that hang below a panel: loops with their devices and sub-devices, I/O
// modules with their channels, and local I/O.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/RecordBuffer.h"
#include "model/RecordFile.h"

namespace corvex {

class TLoop;
class TIOModule;
class TLocalIO;
class TLoopRules;
class MimicAddressChooser;

inline constexpr std::size_t NodeRecordSize = 1155;
inline constexpr int32_t NetworkPointLimit = 800;
inline constexpr int32_t SinglePanelPointLimit = 200;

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

// The panel access codes a new panel starts with. The settings store may replace them; they
// are never logged.
struct PanelAccessCodes {
    std::string Level2 = "4312";
    std::string Level3 = "2314";
    std::string SinglePanelLevel3 = "6958";
};
PanelAccessCodes& DefaultPanelAccessCodes();

struct TBatteryResult {
    double FullAlarmCurrent = 0;      // mA
    double TotalQuiescentCurrent = 0; // mA
    double RechargeCurrent = 0;       // mA
    double StandbyBatteries = 0;      // Ah
};

class TNetNode {
public:
    TNetNode();
    ~TNetNode();
    TNetNode(const TNetNode&) = delete;
    TNetNode& operator=(const TNetNode&) = delete;

    bool CreateFiles(const std::string& nodePath, const std::string& loopPath, const std::string& devicePath,
                     const std::string& subDevPath, const std::string& ioModPath, const std::string& ioChanPath,
                     const std::string& lioPath);
    bool OpenFiles(const std::string& nodePath, const std::string& loopPath, const std::string& devicePath,
                   const std::string& subDevPath, const std::string& ioModPath, const std::string& ioChanPath,
                   const std::string& lioPath);
    void CloseAll();
    bool Flush();

    bool AddNode(const std::string& name, const std::string& protocolText, uint8_t networkType, bool secondType,
                 bool option);
    bool First();
    bool Next(int32_t ownNumber);
    bool Read(int32_t n);
    bool WriteCurrent();
    // Puts the cursor back where a caller found it, record and buffer both (a transfer that
    // is undone leaves the table as it found it).
    void PutCursor(int32_t record, const RecordBuffer& buffer)
    {
        m_current = record;
        m_buffer = buffer;
    }
    bool Touch();
    bool MarkDeleted();
    bool FindByAddress(int32_t address);
    int32_t NumberOfAddress(int32_t address);
    char ProtocolOfAddress(int32_t address);
    bool UsesProtocolU() const;
    bool IsVireoPanel();
    void MarkVireoPanel();

    bool AddDevice(int32_t node, int32_t loop, int32_t type, int32_t address, int32_t zone,
                   const std::string& locationText);
    // False when nothing changed (type -1, a record that cannot be read, the radio rule, or no
    // room to give the device the records its new type needs).
    bool ChangeDeviceType(int32_t node, int32_t loop, int32_t deviceIndex, int32_t newType);
    // True when the radio rule refused and nothing was deleted.
    bool DeleteDevice(int32_t node, int32_t loop, int32_t deviceIndex);
    // False when the loop was kept because a device on it could not be deleted.
    bool DeleteLoop(int32_t loop);
    void SetLoopCount(int32_t previousCount, const std::string& protocolText);
    bool AddIOModule(int32_t node, const std::string& name, bool unnamed, int32_t moduleType, int32_t address);
    bool DeleteIOModule(int32_t module);
    void BatteryCalculation(int32_t mainBoard, bool networked, bool modem, bool graphics, int32_t standbyHours,
                            double quiescentAux, double alarmAux, TBatteryResult& result);
    void NoOperation() {}

    // Conversion of older panel-table layouts (ConvertPanelTables.cpp). Each rewrites the
    // files it names in place and answers false when one cannot be read or written; the file
    // that failed keeps its old contents, files converted before it stay converted. They
    // bind their own files and touch no open table.
    // 169-byte panels to 681 bytes, then the I/O modules (TIOModule::ConvertFrom23).
    static bool ConvertFrom169(const std::string& nodePath, const std::string& ioModPath);
    // 681-byte panels to 809 bytes.
    static bool ConvertFrom681(const std::string& nodePath);
    // 809-byte panels to the current layout, then local I/O, I/O channels and sub-devices.
    static bool ConvertFrom809(const std::string& nodePath, const std::string& lioPath,
                               const std::string& subDevPath, const std::string& devicePath,
                               const std::string& ioChanPath, const std::string& ioModPath);
    // Step 0: 823-byte panels to the current layout; then, for every step, one catalog pass
    // over the devices (TDevice::RenumberTypes). step and variant are 0 or 1.
    static bool ConvertFrom823(const std::string& nodePath, const std::string& devicePath, int32_t step,
                               int32_t variant);
    // 838-byte and 1102-byte panels to the current layout.
    static bool ConvertFrom838(const std::string& nodePath);
    static bool ConvertFrom1102(const std::string& nodePath);
    // 29-byte devices and 51-byte loops to the current layouts.
    static bool ConvertDevices(const std::string& devicePath);
    static bool ConvertLoops(const std::string& loopPath);

    // Collaborators set by the window layer; both may stay unset in plain model use.
    void SetLoopRules(TLoopRules* rules) { m_rules = rules; }
    void SetMimicAddressChooser(MimicAddressChooser* chooser) { m_mimicChooser = chooser; }

    bool IsOpen() const { return m_file.isOpen(); }
    int64_t RecordCount() const { return m_file.count(); }
    int32_t CurrentRecord() const { return m_current; }
    RecordBuffer& Buffer() { return m_buffer; }
    const RecordBuffer& Buffer() const { return m_buffer; }

    // Typed access to the current record.
    uint16_t GetOwnNumber() const { return m_buffer.getUInt16(NodeField::OwnNumber); }
    std::string GetName() const { return m_buffer.getString(NodeField::Name, NodeField::NameCapacity); }
    void SetName(const std::string& v) { m_buffer.setString(NodeField::Name, NodeField::NameCapacity, v); }
    std::string GetLocationText() const { return m_buffer.getString(NodeField::LocationText, NodeField::TextCapacity); }
    void SetLocationText(const std::string& v) { m_buffer.setString(NodeField::LocationText, NodeField::TextCapacity, v); }
    int16_t GetNetworkAddress() const { return m_buffer.getInt16(NodeField::NetworkAddress); }
    void SetNetworkAddress(int16_t v) { m_buffer.setInt16(NodeField::NetworkAddress, v); }
    char GetProtocol() const { return m_buffer.getChar(NodeField::Protocol); }
    int16_t GetDefaultVolume() const { return m_buffer.getInt16(NodeField::DefaultVolume); }
    void SetDefaultVolume(int16_t v) { m_buffer.setInt16(NodeField::DefaultVolume, v); }
    int16_t GetLoopCount() const { return m_buffer.getInt16(NodeField::LoopCount); }
    void SetLoopCountField(int16_t v) { m_buffer.setInt16(NodeField::LoopCount, v); }
    int16_t GetIOModuleCount() const { return m_buffer.getInt16(NodeField::IOModuleCount); }
    int16_t GetPointsInUse() const { return m_buffer.getInt16(NodeField::PointsInUse); }
    void SetPointsInUse(int16_t v) { m_buffer.setInt16(NodeField::PointsInUse, v); }
    bool IsDeleted() const { return m_buffer.getByte(NodeField::Deleted) != 0; }
    double GetModified() const { return m_buffer.getTime(NodeField::Modified); }
    bool GetBatteryStale() const { return m_buffer.getByte(NodeField::BatteryStale) != 0; }
    uint8_t GetSecondTypeMarked() const { return m_secondTypeMarked; }

    std::unique_ptr<TLoop> Loops;
    std::unique_ptr<TIOModule> Modules;
    std::unique_ptr<TLocalIO> LocalIO;

private:
    bool readRecord(int32_t n, RecordBuffer& into) const;
    void markBatteryStale();
    int32_t pointLimit() const;

    RecordFile m_file;
    RecordBuffer m_buffer{NodeRecordSize};
    int32_t m_current = 0;
    uint8_t m_secondTypeMarked = 0;
    TLoopRules* m_rules = nullptr;
    MimicAddressChooser* m_mimicChooser = nullptr;
};

// Number of zones a panel has: 500, or 16 in a single-panel configuration.
int32_t ZoneCount();

} // namespace corvex
