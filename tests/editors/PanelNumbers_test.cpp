// Panel and loop numbers as the panel editors show and assign them.

#include <gtest/gtest.h>

#include "editors/PanelNumbers.h"
#include "model/Edition.h"
#include "model/LoopOperations.h"
#include "model/ModelHost.h"
#include "model/NodeView.h"
#include "model/QrGlob.h"
#include "model/RecordBuffer.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "support/RepairSite.h"
#include "support/SiteBuilder.h"
#include "support/TempDir.h"

#include <vector>

using namespace corvex;
using namespace corvex::testing;

TEST(LoopNumbers, PaddingAndNetworkNumbering)
{
    // Each case gives a loop number, the highest loop number, and the text PadLoopNumber must
    // return; {98, 150} gives "098" while {98, 99} stays "98".
    struct Case {
        int32_t number, highest;
        const char* text;
    } cases[] = {{8, 12, "08"},   {5, 12, "5"},     {98, 150, "098"}, {98, 99, "98"},     {9, 9, "9"},
                 {7, 9, "7"},     {7, 10, "07"},    {9, 12, "09"},    {10, 12, "10"},     {97, 99, "97"},
                 {97, 100, "097"}, {99, 120, "099"}, {100, 120, "100"}, {8, 100, "08"}};
    for (const Case& c : cases)
        EXPECT_EQ(PadLoopNumber(c.number, c.highest), c.text) << c.number << "/" << c.highest;

    // ResetEditionBlock runs before the network is built and again after CloseAll, so the test
    // starts and ends in the same reset state.
    TempDir dir;
    SilentModelHost host;
    ResetEditionBlock();
    TNetwork network;
    network.SetHost(&host);
    ASSERT_TRUE(network.CreateConfiguration(dir.file("Site.vqr"), "/p/Site.qsn", "", false));
    const int32_t p1 = AddPanel(network, "One", "H", 4, 1);
    const int32_t p2 = AddPanel(network, "Two", "H", 2, 2);
    const int32_t rep = AddPanel(network, "Rep", "L", 0, 3);
    const int32_t p4 = AddPanel(network, "Four", "A", 2, 4);
    // Only p2 and p4 get a loops offset of 1; p1 and the repeater keep theirs.
    for (const int32_t p : {p2, p4})
        EditPanel(network, p, [](RecordBuffer& b) { NodeSetters::SetLoopsOffset(b, 1); });
    // The expected first numbers are the running sum of the earlier panels' fourth AddPanel
    // argument: 0, then 0+4=4, then 4+2=6, then 6+0=6.
    RenumberNetworkLoops(*network.Nodes);
    std::vector<int16_t> first;
    for (const int32_t p : {p1, p2, rep, p4}) {
        // Stops the test before a missing node would be dereferenced on the next line.
        ASSERT_TRUE(network.Nodes->at(p));
        first.push_back(network.Nodes->at(p)->GetFirstLoopNumber());
    }
    // The repeater counts as offset and passes the running number on.
    EXPECT_EQ(first, (std::vector<int16_t>{0, 4, 6, 6}));
    network.CloseAll();
    ResetEditionBlock();
}
