#pragma once
// A panel's boot monitor taking a firmware image: it answers the handshake, decodes the
// block frames (escapes and 16-bit sums), answers each block as scripted ("+" unless told
// otherwise, a rejection code, "?" or silence) and keeps the accepted blocks, so a test can
// compare the image it received with the one sent.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/panelsim/PanelSim.h"

namespace corvex::sim {

class SimBootMonitor {
public:
    // The answer to each CR of the handshake, in order ('\0' stays silent); when the list
    // is used up, HandshakeReply.
    std::deque<char> HandshakeScript;
    char HandshakeReply = '%';
    // The answer to each block frame with a good sum, in order ('\0' stays silent); when the
    // list is used up, "+". A frame with a bad sum is answered with "^".
    std::deque<char> BlockScript;

    // Accepted blocks by (segment, block index): 256 bytes, an erased block as 0xFF.
    std::map<std::pair<int32_t, int32_t>, std::vector<uint8_t>> Blocks;
    int32_t FramesReceived = 0;
    int32_t BadFrames = 0;
    int32_t Handshakes = 0;
    int32_t EndMarks = 0;   // the "x" bytes after the last block

    // The image the accepted blocks make, segments from firstSegment on, records in order.
    std::vector<uint8_t> Image(int32_t firstSegment, int32_t records) const;
    // Sends a text of the monitor's own ("VMon" when it starts, "VMulti" from a panel that
    // started its normal firmware) at the given time.
    void Announce(PanelSim& sim, const std::string& text, int64_t atNs);

    void Receive(PanelSim& sim, uint8_t byte, int64_t atNs);

private:
    void reply(PanelSim& sim, char answer, int64_t atNs);
    void endFrame(PanelSim& sim, int64_t atNs);

    bool m_inFrame = false;
    bool m_escape = false;
    std::vector<uint8_t> m_frame;
    int64_t m_lineFreeNs = 0;
};

} // namespace corvex::sim
