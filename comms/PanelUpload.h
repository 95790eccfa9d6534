#pragma once
// Reading a panel back into the open project: the node record and its settings, masks,
// panel texts, local I/O, loops with devices and sub-addresses, I/O modules with channels,
// cause and effect and the assigned-panel table. Plain C++ over the command layer; the
// connection window holds one (in its PanelTransfers).
//
// A read-back that stops (the failure lines of the orchestration), is cancelled or loses the
// link leaves the project as it was: the caller stages it (ProjectStage) and commits only
// when UploadNode answers true.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "comms/UploadDecoders.h"
#include "model/AssignedPanels.h"

namespace corvex {

struct LoopDeviceAnswer;
class PanelCommands;
class RecordBuffer;
class TNetwork;

// What the read-back asks of the windows around it. Every operation may do nothing.
class UploadHost {
public:
    virtual ~UploadHost() = default;
    // Progress window.
    virtual void ProgressCaption(const std::string& /*caption*/) {}
    virtual void ProgressShow(int32_t /*address*/) {}
    virtual void ProgressMessage(const std::string& /*text*/) {}
    virtual void ProgressRange(int32_t /*maximum*/) {}
    virtual void ProgressStep() {}
    // The panel runs code 6.0 or later: the network's panels take the newer code features.
    virtual void UpgradeNetworkCode() {}
    // The panel read last converted the project to its kind (a Zephra project or not); the
    // main window follows with its file name and caption.
    virtual void ZephraProjectChanged(bool /*on*/) {}
    // The assigned-panel list the panel settings window serves.
    virtual void AssignedPanelsRead(const std::vector<TOEMNodesAssignedPanels>& /*pairs*/) {}
    // An I/O module of the extinguishant type was reported.
    virtual void ExtinguishantModuleReported() {}
};

UploadHost& NullUploadHost();

// The lines of one read from `from` on with each line given once, where it first stood, and
// followed by how many times it came when more than once ("... (3 times)").
void GiveRepeatedLinesOnce(std::vector<std::string>& lines, std::size_t from);

// Lines of the orchestration.
std::string NodeNotFoundLine(int32_t address);
std::string SettingsInvalidLine(int32_t address);
inline constexpr const char* LiteRuleLine =
    "Only Standard panels with a network can be downloaded to when using Lite Panels.";
inline constexpr const char* LinkLostText = "Communications with the panel were lost. Nothing of it was read.";
inline constexpr const char* CancelledText = "The read was cancelled. Nothing of the panel was read.";
// What a panel sent that the project's check would not open is not kept; the check's reason follows.
inline constexpr const char* GateRefusedText = "What the panel sent would not open. Nothing of it was kept: ";
inline constexpr const char* NodeLimitText = "Unable to add Panel. The maximum number of panels are already in use";

class PanelUpload {
public:
    PanelUpload(PanelCommands& commands, UploadHost& host = NullUploadHost());

    // Reads the panel at address (1..64) into Commands.Network. False when it stopped
    // (a failure line, Cancel, a lost link, no node record): the caller puts the project
    // back as it was.
    bool UploadNode(int32_t address);

    // Decoders over the model; each writes its own lines and never stops the read.
    void UploadLoopDevice(int32_t nodeRecord, int32_t loop, double protocol, int32_t address);
    void UploadLoopAddress(int32_t nodeRecord, int32_t loopRecord, double protocol, int32_t subAddress,
                           int32_t device);
    void UploadLocalInput(int32_t nodeRecord, int32_t index, double protocol);
    void UploadLocalOutput(int32_t nodeRecord, int32_t index, double protocol);
    void UploadIOModules(int32_t nodeRecord, int32_t address, double protocol, int32_t module);
    // False when the panel sent nothing for the record.
    bool UploadCauseEffect(int32_t address, int32_t index, double protocol);
    enum class CEEntryRead { Stored, NotStored, Unanswered };
    CEEntryRead UploadCEEntry(int32_t address, int32_t kind, bool existing, double protocol, bool cause,
                              int32_t entry);
    bool ResolveActionGroups();
    // The stored volume of a panel's sounder level for a catalog type (255: the panel's
    // default volume, whose choice looks at the node being read).
    int32_t PanelVolumeToPc(int32_t panelCode, int32_t catalogType);

    int32_t FindActionByName(const std::string& name);
    int32_t FindDisablementByName(const std::string& name);
    int32_t FindTestByName(const std::string& name);
    int32_t FindGroupByName(const std::string& name);
    int32_t FindModeChangeByName(const std::string& name);
    int32_t FindAreaByName(const std::string& name);

    // The created-record lists of one synchronise run (reset before its first read-back).
    CreatedRecordLists Created;
    // Three queries in a row without any reply: the link is gone. An address whose device type
    // comes from a block of the loop the panel left unanswered counts as such a query: the
    // panel is not asked again for it, and a silent panel would otherwise never be found gone.
    bool LinkLost() const { return m_silentQueries >= SilentQueryLimit; }
    void ResetLink()
    {
        m_silentQueries = 0;
        m_blockUnanswered = false;
    }
    static constexpr int32_t SilentQueryLimit = 3;

private:
    // UploadLoopAddress's storing step: the device's type, whether the point keeps stage delays
    // (an output), whether it is of the 'A' protocol, and its day and night values.
    struct SubAddressStore {
        int32_t Type;
        bool DelayCase;
        bool AProtocol;
        int64_t Day;
        int64_t Night;
    };
    static void storeSubAddressFields(RecordBuffer& r, const SubAddressFields& f, const ScaledSubAddressValues& scaled,
                                      const SubAddressStore& how);
    // Its judging step: the point's words whose meaning its kind and type decide, as stored,
    // each outside the point's range back to the value `held` (the point as the project held
    // it; empty for none) keeps where that range holds it, else the default, with a line.
    void putBackPointWords(RecordBuffer& r, RecordBytes held, int32_t type, const std::string& reply,
                           PutBackNotes& notes);
    // UploadLoopDevice's steps.
    int32_t firstPointWord(int32_t device, std::size_t offset);
    int32_t typeOf(int32_t device);
    void retypeDevice(int32_t device, int32_t type);
    void addPointsInUse(int32_t nodeRecord, int32_t delta);
    static int32_t highestDeviceAddressOf(int32_t catalogType);
    static int32_t sounderOffsetOf(int32_t catalogType);
    int32_t refineDeviceType(int32_t nodeRecord, int32_t loopRecord, double protocol, int32_t device, int32_t address,
                             int32_t c);
    int32_t uploadPoints(int32_t nodeRecord, int32_t loopRecord, double protocol, int32_t device, int32_t c);
    // UploadIOModules' steps: a channel's reply into its record's bytes; a type 2 module's
    // extra flags.
    static void storeIOChannelFields(RecordBuffer& r, const IOChannelFields& ch, int32_t moduleType, int32_t c);
    void readMimicFlags(int32_t address, int32_t module, int32_t moduleRecord);
    // A panel read back whole, phase by phase: what it says of itself, its node record, its
    // class data and stamp, a repeater's texts, or a panel's settings, masks, options and
    // texts, its points (local I/O, loops, I/O modules, cause and effect), its assigned panels.
    bool readNode(int32_t address);
    struct NodeIdentity {
        int32_t NodeType = 0;
        double Protocol = 0;
    };
    std::optional<NodeIdentity> readIdentity(int32_t address);
    // A lite project takes lite panels only, a network project none; the first panel read
    // into an empty project decides.
    bool keepsLiteRule(int32_t address, double protocol);
    // The panel's node record, found by its address or added with the name it gives
    // (m_nodeRecord); oldLoopCount: the loops the record held before.
    bool findOrAddNode(int32_t address, int32_t nodeType, int32_t& oldLoopCount);
    // configStamp: the stamp the node keeps once the read ends.
    bool readClassAndStamp(int32_t address, int32_t nodeRecord, double& configStamp);
    bool readRepeater(int32_t address, int32_t nodeRecord);
    bool readCodeVersionAndMasks(int32_t address, int32_t nodeRecord, double protocol);
    bool readOptionsAndTexts(int32_t address, int32_t nodeRecord, double protocol);
    bool readPoints(int32_t nodeRecord, int32_t address, double protocol, int32_t oldLoopCount, int32_t ceCount,
                    int32_t progressCount);
    // The panel's cause-and-effect records, `count` of them as the panel said, or, a count it
    // cannot hold, as many as it answers.
    bool readCauseAndEffect(int32_t address, double protocol, int32_t count);
    bool readAssignedPanels(int32_t address, int32_t nodeRecord, int32_t nodeType, double configStamp);
    // Reads one local input or output and lets `store` put the reply into the point's record,
    // which is then written. A missing point or reply is told in a line; a reply `store` cannot
    // read (false) ends the transfer with the point's line. `store` gets the reply, the line's
    // beginning for the point (for its put-back lines) and the record's bytes.
    using LocalIOStore = std::function<bool(const std::string& reply, const std::string& what, RecordBuffer& bytes)>;
    void uploadLocalIO(int32_t nodeRecord, int32_t index, bool output, const LocalIOStore& store);
    bool stopped() const;
    // Records whether the last query heard anything at all.
    void noteReply();
    // The same for the device type of a loop address, which may come from a block held.
    void noteLoopDeviceAnswer(const LoopDeviceAnswer& answer);
    void line(const std::string& text);
    // One line per number of a reply that was put back, after the record's place `where`.
    void linesPutBack(const std::string& where, const std::vector<std::string>& notes);
    bool readSettings(int32_t address, int32_t nodeRecord, int32_t& ceCount, int32_t& progressCount);
    // A repeater's name and location, stored with its masks.
    struct RepeaterTexts {
        std::string Name;
        std::string Location;
    };
    // Reads the event masks into the panel's record; a repeater (texts given) sends them in
    // its own order, and its texts are stored with them, the record marked as a repeater's
    // (protocol 'L', no loops), all in one write.
    bool readMasks(int32_t address, int32_t nodeRecord, const RepeaterTexts* repeater);
    // Writes the assigned-panel pairs into the node records of the virtual nodes.
    void storeAssignedPanels(const std::vector<TOEMNodesAssignedPanels>& pairs);
    bool adjustLoops(int32_t nodeRecord, int32_t oldCount);
    // Deletes a device the panel does not report and takes its points out of cause and effect.
    void deleteDevice(int32_t nodeAddress, int32_t loopRecord, int32_t device, const std::string& where);
    // Takes the loop points and I/O channels of items the panel no longer has out of every
    // cause-and-effect entry, with a note per entry and a line per entry left without an input
    // or an output. where: the items, for the lines ("Loop 1 Address 005").
    void removeFromCauseAndEffect(int32_t nodeAddress, const std::vector<int32_t>& points,
                                  const std::vector<int32_t>& channels, const std::string& where);
    void linkBaseSounder(int32_t loopRecord, int32_t device, int32_t type, int32_t address);
    bool sounderToneCheck();
    struct CEFill;
    // The entries of one side of the record being filled, `count` of them from `first`, with
    // what became of them; an entry the panel does not answer ends the side, the entries after
    // it counted absent without being asked, in one line after `record` (the record's place).
    struct CESideCount {
        int64_t Tried = 0;
        int64_t Stored = 0;
        int64_t NotRead = 0;
    };
    void readCESide(int32_t address, double protocol, bool cause, int32_t first, int32_t count,
                    const std::string& record, CESideCount& tally);
    // An entry the panel sent, stored in the record being filled by the kind of item it names.
    bool storeCEEntry(const CEEntryFields& e, int32_t kind, bool existing, double protocol, bool cause);
    bool storeSensorRange(const CEEntryFields& entry, char nodeProtocol);
    // One cause or effect of an entry, by the kind of item the panel names. Kind: the entry's
    // kind (CEKind...); Group: a group entry of either form.
    struct CEItemPlace {
        int32_t Kind;
        bool Cause;
        bool Group;
    };
    bool storeCEDevicePoint(const CEEntryFields& e, const CEItemPlace& place);
    // existing: the entry's record was in the project before the read.
    bool storeCEZone(const CEEntryFields& e, const CEItemPlace& place, double protocol, bool existing);
    bool storeCELoop(const CEEntryFields& e, const CEItemPlace& place);
    bool storeCEPanelIO(const CEEntryFields& e, const CEItemPlace& place);
    bool storeCEChannel(const CEEntryFields& e, const CEItemPlace& place);
    bool storeCETimes(const CEEntryFields& e, int32_t kind);

    PanelCommands& m_commands;
    UploadHost& m_host;
    TNetwork* m_network = nullptr;
    int32_t m_silentQueries = 0;
    // The last block of loop device types asked went unanswered.
    bool m_blockUnanswered = false;
    int32_t m_address = 0; // network address of the node being read
    int32_t m_nodeRecord = -1;
    // The device this loop address's read added or gave another type: its points hold no value
    // the project held, so a number put back goes to the default.
    int32_t m_freshDevice = -1;
    // The project held the panel being read before the read (not added by it): a number of its
    // record the panel sends outside its field goes back to the held value (HeldOr).
    bool m_panelHeld = false;
    // The cause-and-effect record whose entries are being read.
    CEFill* m_fill = nullptr;
    // Actions whose group reference this read-back set (a panel's group number).
    std::vector<int32_t> m_groupReferences;
    std::optional<bool> m_pendingZephraProject;
    std::optional<std::vector<TOEMNodesAssignedPanels>> m_pendingPairs;
};

} // namespace corvex
