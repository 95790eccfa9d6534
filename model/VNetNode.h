#pragma once
// The table of panels ("nodes") of one configuration, over the Node file of 1155-byte records.
// It owns the tables that hang below a panel: loops with their devices and sub-devices, I/O
// modules with their channels, and local I/O.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>


namespace corvex {

struct ProjectKind;
struct ProjectSettings;
const ProjectSettings& DefaultProjectSettings();
class RecordBuffer;
template <typename View>
class RecordValue;
class TLoop;
class TIOModule;
class TLocalIO;
class TLoopRules;
class MimicAddressChooser;
class RecordFile;

inline constexpr int32_t NetworkPointLimit = 800;
inline constexpr int32_t SinglePanelPointLimit = 200;


struct TBatteryResult {
    double FullAlarmCurrent = 0;      // mA
    double TotalQuiescentCurrent = 0; // mA
    double RechargeCurrent = 0;       // mA
    double StandbyBatteries = 0;      // Ah
};

// A panel record's accessors are in two headers: what names a panel (NodeIdentityView) in
// model/NodeIdentityView.h, and the whole record with its settings (NodeView, NodeSetters) in
// model/NodeView.h. A file that only names panels reads them with IdentityAt and includes the
// first alone, so a setting added with its accessor rebuilds only the files that read or set
// settings, not every user of the table. The table hands out and stores the record by value.
class NodeIdentityView;
class NodeView;
using NodeIdentityRecord = RecordValue<NodeIdentityView>;
using NodeRecord = RecordValue<NodeView>;

class TNetNode {
public:
    // A table of a network of panels, for a table used without a project.
    TNetNode();
    // The table of a project, which answers for its kind (model/ProjectKind.h) as the project
    // decides it and by the settings the program handed the project (model/ProjectSettings.h):
    // both outlive the table.
    explicit TNetNode(const ProjectKind& kind, const ProjectSettings& settings = DefaultProjectSettings());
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
    // The table holds nothing of its records beside the file: nothing to read again after the
    // file was rewritten underneath.
    void Reload() {}

    // Appends a new panel with its local I/O (and, in a single-panel configuration, its
    // module); answers its record number, none when it could not be stored whole.
    std::optional<int32_t> AddNode(const std::string& name, const std::string& protocolText, bool vireo,
                                   bool option);
    // The kind of the project the table belongs to, and the program's settings it was given.
    const ProjectKind& Kind() const { return *m_kind; }
    const ProjectSettings& Settings() const { return *m_settings; }
    // How many points a panel of the project's kind holds.
    int32_t PointLimit() const;
    // Stamps panel record n's modified time and writes it. False when n is not a live panel or
    // on a file error.
    bool Touch(int32_t n);
    // The first live panel with that network address (-1 when none) and its protocol letter
    // (' ' when none).
    int32_t NumberOfAddress(int32_t address) const;
    char ProtocolOfAddress(int32_t address) const;
    // Marks live panel n as a Vireo panel and stores it. False, and nothing marked, when n
    // is not a live panel or the write fails.
    bool MarkVireoPanel(int32_t n);

    // Adds a device to loop record `loop` of panel record `node` and counts its points on the
    // panel; answers the new device's record number, none when the panel cannot take its points
    // or the loop refuses it.
    std::optional<int32_t> AddDevice(int32_t node, int32_t loop, int32_t type, int32_t address, int32_t zone,
                                     const std::string& locationText);
    // False when nothing changed (type -1, a record that cannot be read, the radio rule, or no
    // room to give the device the records its new type needs).
    bool ChangeDeviceType(int32_t node, int32_t loop, int32_t deviceIndex, int32_t newType);
    // True when the device was kept and nothing changed: the radio rule refused, or the
    // device is not on that loop or could not be deleted.
    bool DeleteDevice(int32_t node, int32_t loop, int32_t deviceIndex);
    // False when the loop was kept because a device on it could not be deleted.
    bool DeleteLoop(int32_t loop);
    // Gives live panel `node` the loops its stored loop count asks for: adds the missing ones
    // from previousCount up, or deletes those above the count with their devices. False, and
    // nothing changed, when node is not a live panel.
    bool SetLoopCount(int32_t node, int32_t previousCount, const std::string& protocolText);
    // Adds a module to panel record `node` (its module count follows) and answers the new
    // module's record number; none when the panel is not a record or the module cannot be added.
    std::optional<int32_t> AddIOModule(int32_t node, const std::string& name, bool unnamed, int32_t moduleType,
                                       int32_t address);
    // Marks the module with that own number deleted; its own panel's module count follows.
    bool DeleteIOModule(int32_t module);
    // Panel record `node`'s standby battery figures; its device currents are worked out again
    // (and stored) when marked stale. result is left as it was for a single panel or no panel.
    void BatteryCalculation(int32_t node, int32_t mainBoard, bool networked, bool modem, bool graphics,
                            int32_t standbyHours, double quiescentAux, double alarmAux, TBatteryResult& result);
    void NoOperation() {}

    // Collaborators set by the window layer; both may stay unset in plain model use.
    void SetLoopRules(TLoopRules* rules) { m_rules = rules; }
    void SetMimicAddressChooser(MimicAddressChooser* chooser) { m_mimicChooser = chooser; }

    bool IsOpen() const;
    int64_t RecordCount() const;
    // Live panel record n by value; none when n is not a live panel.
    std::optional<NodeRecord> at(int32_t n) const;
    // Live panel record n read for what names it; none when n is not a live panel.
    std::optional<NodeIdentityRecord> IdentityAt(int32_t n) const;
    // Stores a staged panel record whole over record n (never appends).
    bool Write(int32_t n, const NodeRecord& record);
    // Reads live panel n, lets `edit` change a copy of its bytes and stores the copy whole.
    // False when n is not a live panel or it cannot be written.
    bool UpdateNode(int32_t n, const std::function<void(RecordBuffer&)>& edit);
    // Marks live panel n deleted and stamps it modified. False when n is not a live panel or
    // the write fails.
    bool MarkDeleted(int32_t n);
    // The live panels' record numbers in file order.
    std::vector<int32_t> LivePanels() const;
    // The first live panel with that network address; -1 when there is none.
    int32_t PanelOfAddress(int32_t address) const;

    // Whether this table marked a panel as a Vireo panel since it was made.
    uint8_t GetVireoMarked() const { return m_vireoMarked; }

    std::unique_ptr<TLoop> Loops;
    std::unique_ptr<TIOModule> Modules;
    std::unique_ptr<TLocalIO> LocalIO;

private:
    bool readRecord(int32_t n, RecordBuffer& into) const;

    // Held through a pointer so that units that use the table need not see the file layer.
    std::unique_ptr<RecordFile> m_file;
    uint8_t m_vireoMarked = 0;
    TLoopRules* m_rules = nullptr;
    MimicAddressChooser* m_mimicChooser = nullptr;
    const ProjectKind* m_kind;
    const ProjectSettings* m_settings;
};

} // namespace corvex
