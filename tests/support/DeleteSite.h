#pragma once
// A site for the deletion and loop-operation tests: panels H (address 1), A (2) and U (3),
// each with two loops; on the first loop of each a sensor (type 11) at 5 carrying a base
// sounder (type 7) at 5 + the letter's offset, and a 17-record device (type 9) at 10 whose
// sub-addresses carry settings of their own. Entries are added by the tests.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/CERecordTable.h"
#include "model/LoopRules.h"
#include "model/ModelHost.h"
#include "model/VNetwork.h"
#include "support/TempDir.h"

namespace corvex::testing {

struct DeletePanel {
    char Letter = 'H';
    int32_t Panel = 0;
    std::vector<int32_t> Loops;
    int32_t Host = 0;    // type 11 at 5
    int32_t Sounder = 0; // type 7 at 5 + offset
    int32_t Unit = 0;    // type 9 at 10, 17 records
};

class DeleteSite {
public:
    DeleteSite();
    ~DeleteSite();

    // The panel of a letter (H, A or U).
    DeletePanel& panel(char letter);
    // An entry of the kind with its lists and its input and output counts set; its record.
    int32_t addAction(const std::string& name, const std::vector<std::pair<CEListField, std::vector<int64_t>>>& lists,
                      int16_t inputs, int16_t outputs);
    int32_t addDisablement(const std::string& name,
                           const std::vector<std::pair<CEListField, std::vector<int64_t>>>& lists, int16_t inputs,
                           int16_t outputs);
    int32_t addTest(const std::string& name, const std::vector<std::pair<CEListField, std::vector<int64_t>>>& lists,
                    int16_t inputs);
    int32_t addGroup(const std::string& name, const std::vector<std::pair<CEListField, std::vector<int64_t>>>& lists);
    int32_t addArea(const std::string& name, const std::vector<std::pair<CEListField, std::vector<int64_t>>>& lists);
    int32_t addModeChange(const std::string& name,
                          const std::vector<std::pair<CEListField, std::vector<int64_t>>>& lists, int32_t inputs);
    void addSensorRange(int32_t header, int32_t panelAddress, int32_t loopNumber, int32_t first, int32_t last);

    // Every table's bytes: the files of the working folder and the in-memory device and
    // sub-device tables.
    std::map<std::string, std::string> snapshot();
    // The point (sub-device record) of a device's sub-address.
    int32_t point(int32_t device, int32_t subAddress);

    TempDir dir;
    SilentModelHost host;
    TNetwork network;
    std::unique_ptr<TLoopRules> rules;

private:
    std::vector<DeletePanel> m_panels;
};

} // namespace corvex::testing
