#pragma once
// Sending a single-panel project to its panel over the single panel's line protocol.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "comms/PrimoLine.h"

namespace corvex {

class RecordBuffer;
class TNetwork;

// What a retrieve read from a single panel, before any of it reaches the project.
struct PrimoPanelData {
    struct Repeater {
        bool Fitted = false;
        std::string Text;
    };
    struct Point {
        int32_t Zone = 0;
        int32_t Flags = 0;
        std::string Text;
    };
    struct SubAddress {
        int32_t Zone = 0;
        int32_t Flags = 0;
        int32_t Function = 0;
        int32_t V[4] = {0, 0, 0, 0};
        std::string Text;
    };
    struct Device {
        int32_t Address = 0;
        int32_t Catalog = -1;       // of a device at 1..127
        std::vector<SubAddress> Subs;
        int32_t Volume = 0;         // a base sounder's volume code (above 127)
    };
    struct Entry {
        int32_t Type = 0;
        int32_t Causes = 0;
        int32_t Effects = 0;
        std::string Name;
        std::vector<std::pair<int32_t, int32_t>> Items; // (address, value), causes first
    };
    char Protocol = 'H';
    int32_t Version = 0;
    std::string Name;
    std::string Code;
    int32_t Safe = 0;
    int32_t Delay = 0;
    int32_t Delayed = 0;
    int32_t Start[7] = {};
    int32_t End[7] = {};
    int32_t Ring = 0;
    int32_t Volume = -1;            // dB(A); -1 when the panel sends none (second protocol)
    Repeater Repeaters[16];
    Point Points[23];
    std::vector<Device> Devices;
    std::vector<Entry> Actions;
    std::vector<Entry> Disablements;
};

// The project's protocol version flag: 1 for a "1.9" panel, 0 for "1.8".
int32_t SinglePanelVersionFlag(TNetwork& network, int32_t node);

// Reading a single panel into the project. Everything is read first; only a retrieve that
// reached its end changes the project, so a pulled cable leaves it as it was.
class PrimoRetriever {
public:
    PrimoRetriever(TNetwork& network, PrimoLine& line) : m_network(network), m_line(line) {}

    bool RetrieveConfiguration();
    const std::string& ErrorText() const { return m_error; }
    // What the project's check put back in what the retrieve read, one line a value.
    const std::vector<std::string>& CheckLines() const { return m_checkLines; }
    std::function<void(int32_t)> Progress;

    // The two phases, callable on their own.
    bool ReadPanel(PrimoPanelData& data);
    bool ApplyToProject(const PrimoPanelData& data);

private:
    // ReadPanel's steps, each false when a reply is missing or out of range.
    bool readIdentity(PrimoPanelData& data, int32_t& count);
    bool readSettings(PrimoPanelData& data);
    bool readRepeatersAndPoints(PrimoPanelData& data);
    bool readDevices(PrimoPanelData& data, int32_t count);
    bool readEntries(PrimoPanelData& data);
    static PrimoPanelData::Device* deviceAt(PrimoPanelData& data, int32_t address);
    bool request(const std::string& letter, std::string& rest);
    bool number(std::string& rest, int32_t& value, int32_t low, int32_t high);
    void step();
    void applySubAddress(int32_t device, int32_t k, const PrimoPanelData::SubAddress& values, char protocol,
                         int32_t version);
    // The phases of ApplyToProject. node, loop: the panel's record and its one loop's.
    using DeviceRecords = std::map<int32_t, int32_t>; // address -> device record
    bool applyPanel(const PrimoPanelData& data, int32_t& node, int32_t& loop);
    void applyRepeatersAndPanelIO(const PrimoPanelData& data, int32_t node, int32_t loop);
    bool applyDevices(const PrimoPanelData& data, int32_t node, int32_t loop, DeviceRecords& recordOf);
    void addBaseSounder(const PrimoPanelData::Device& device, int32_t node, int32_t loop, DeviceRecords& recordOf);
    void clearCauseAndEffect();
    bool applyActions(const PrimoPanelData& data, const DeviceRecords& recordOf);
    bool applyDisablements(const PrimoPanelData& data, const DeviceRecords& recordOf);

    TNetwork& m_network;
    PrimoLine& m_line;
    std::string m_error;
    std::vector<std::string> m_checkLines;
    int32_t m_gauge = 0;
};

class PrimoSender {
public:
    PrimoSender(TNetwork& network, PrimoLine& line) : m_network(network), m_line(line) {}

    // Writes the whole project to the panel. True on success; otherwise ErrorText() says
    // what went wrong at the stage where it stopped. Nothing happens without a panel.
    bool SendConfiguration();
    const std::string& ErrorText() const { return m_error; }

    // Sends "D" + address + "~" + code and expects "D".
    bool SendDevice(int32_t address, int32_t code);
    // The "S" line of sub-address k of the current device.
    bool SendSubDevice(int32_t device, int32_t address, int32_t subAddress, int32_t versionFlag);
    bool SendBaseSounder(int32_t zone, int32_t flags, int32_t versionFlag, const std::string& text, int32_t volumeCode);

    // Gauge steps of the send (+10 each) and the end (100).
    std::function<void(int32_t)> Progress;

private:
    bool send(const std::string& payload, const std::string& echo);
    // SendConfiguration's steps, each false when the panel's echo or a record fails.
    bool sendHandshake(char protocol, int32_t version);
    bool sendSettings(const RecordBuffer& node, char protocol);
    bool sendChannelsAndPoints();
    bool sendDevices(int32_t version);
    bool sendEntries();
    void step();

    TNetwork& m_network;
    PrimoLine& m_line;
    std::string m_error;
    int32_t m_node = -1;
    int32_t m_loop = -1;
    int32_t m_gauge = 0;
};

} // namespace corvex
