#pragma once
// The three kinds of point the device editor edits, each as one class over the model and the
// editor's operations: a loop device's sub-address (LoopPointEdit), a channel of an I/O
// module (IOChannelEdit) and a panel I/O point (PanelIOPointEdit). Prepare reads the records
// and fills the editor; after the editor was left with OK, WriteBack writes what the user
// changed into the records. The caller shows the editor, stamps the panel, marks the project
// modified and rebuilds what shows the item.
//
// Only fields whose control now gives another value than when the edit opened are written
// (editors/PointEdit.h), so OK without changes keeps every record as it was.

#include <cstdint>
#include <optional>
#include <string>

#include "editors/BoundFields.h"
#include "editors/PointEdit.h"
#include "model/VSubDev.h"

namespace corvex {

class DeviceView;
class NodeView;
class TfrmEdit;
class TNetwork;

enum class PointEditStart {
    Nothing,  // no editor: the records cannot be read, or the point has none
    Repaired, // the records were repaired and written; no editor
    Ready,    // the editor is filled: show it
};

// Stored bytes of the text the user typed into the location box, to remember in the
// recent texts; none when the box was not open for typing.
class PointEditBase {
public:
    PointEditBase(TNetwork& network, TfrmEdit& editor) : m_network(network), m_editor(editor) {}
    const std::optional<std::string>& RecentText() const { return m_recent; }

protected:
    void rememberTypedText();
    // I/O channels and panel I/O points: the editor reset for a point without a loop
    // protocol, with its zone and name.
    void startPanelPoint(EditedRecord record, int32_t zone, const std::string& name);
    // The name as the user left it, remembered in the recent texts.
    void rememberName();
    TNetwork& m_network;
    TfrmEdit& m_editor;
    // The values the editor showed when it opened, and the values written whatever the
    // editor shows (set while preparing).
    PointFields m_shown;
    PointFields m_forced;
    std::optional<std::string> m_recent;
};

class LoopPointEdit : public PointEditBase {
public:
    using PointEditBase::PointEditBase;
    // letter 'D': record is a device, its first sub-address is edited; 'E': a sub-address.
    PointEditStart Prepare(char letter, int32_t record);
    // False when a record could not be written.
    bool WriteBack();
    int32_t DeviceRecord() const { return m_device; }
    int32_t SubDeviceRecord() const { return m_subDevice; }

private:
    // The edited point and the records it stands under, by value.
    struct Records;
    std::optional<Records> readRecords(char letter, int32_t record);
    void prepareSensor(const SubDeviceView& point, const DeviceView& device);
    // Repairs a contact monitor's type out of range in `point` and in its record.
    void prepareOtherInput(corvex::SubDeviceRecord& point);
    void prepareAllInputs(const SubDeviceView& point);
    void prepareOutput(const SubDeviceView& point, const NodeView& node);
    PointFields read();
    void readInputs(PointFields& v);
    void readOutputs(PointFields& v);
    // Copies the point's zone and text to the base sounder device `sounder` (by its number).
    bool copyToLoopSounder(int32_t sounder, int16_t zone, const std::string& text);

    int32_t m_device = -1;
    int32_t m_subDevice = -1;
    int32_t m_type = -1;
    int32_t m_kind = 0;
    int32_t m_subAddress = 0;
    int32_t m_deviceCode = -1;
    char m_panelProtocol = '\0';
    bool m_single = false;
    bool m_graphicsModeZero = false;
    bool m_sensorPage = false;
    bool m_sensitivityShown = false;
    bool m_callPointLed = false;
    bool m_contactMonitor = false;
    bool m_pollingLed = false;
};

class IOChannelEdit : public PointEditBase {
public:
    using PointEditBase::PointEditBase;
    PointEditStart Prepare(int32_t channel);
    bool WriteBack();
    int32_t ModuleType() const { return m_moduleType; }

private:
    PointFields read();
    int32_t m_channel = -1;
    int32_t m_module = -1;
    int32_t m_moduleType = 0;
    int32_t m_number = 0;
    bool m_output = false;
};

class PanelIOPointEdit : public PointEditBase {
public:
    using PointEditBase::PointEditBase;
    // Writes the LED-colour repair at once, even when the edit is then cancelled.
    PointEditStart Prepare(int32_t point);
    bool WriteBack();

private:
    PointFields read();
    int32_t m_point = -1;
    int32_t m_channelType = 0;
    bool m_output = false;
    bool m_single = false;
    bool m_ledColour = false;
};

} // namespace corvex
