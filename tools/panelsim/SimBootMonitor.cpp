/*
 * Models the boot monitor's side of a firmware download. Each byte the panel receives goes to
 * Receive. Outside a frame, Receive counts CR handshakes and "x" end marks and answers the
 * handshakes from their script. Inside a frame, it undoes escapes until "#" closes the frame.
 * endFrame then checks the frame's length and 16-bit sum, stores good blocks and answers them, and
 * every answer goes through reply, which queues it on the sim's output line. Image later lays the
 * stored blocks out as consecutive 256-byte records.
 */
#include "tools/panelsim/SimBootMonitor.h"

#include <algorithm>

namespace corvex::sim {

namespace {

constexpr int32_t RecordBytes = 256;

} // namespace

void SimBootMonitor::reply(PanelSim& sim, char answer, int64_t atNs)
{
    if (answer == '\0')
        return;
    // Answers never overlap: a byte starts at the later of the request time and the end of the
    // previous answer, and it lands one byte time after that. E.g. line free at 1000, ByteNs 87,
    // request at 500: queued at 1087.
    const int64_t at = std::max(atNs, m_lineFreeNs) + sim.ByteNs();
    sim.Output.push_back({at, static_cast<uint8_t>(answer)});
    m_lineFreeNs = at;
}

void SimBootMonitor::Announce(PanelSim& sim, const std::string& text, int64_t atNs)
{
    for (const char c : text) {
        reply(sim, c, atNs);
        // Each character is timed from the end of the one before, so the text goes out back to
        // back.
        atNs = m_lineFreeNs;
    }
}

void SimBootMonitor::Receive(PanelSim& sim, uint8_t byte, int64_t atNs)
{
    if (!m_inFrame) {
        if (byte == '~') {
            m_inFrame = true;
            m_escape = false;
            m_frame.clear();
        } else if (byte == 13) {
            ++Handshakes;
            char answer = HandshakeReply;
            if (!HandshakeScript.empty()) {
                answer = HandshakeScript.front();
                HandshakeScript.pop_front();
            }
            reply(sim, answer, atNs);
        } else if (byte == 'x') {
            ++EndMarks;
        }
        return;
    }
    if (m_escape) {
        m_escape = false;
        static constexpr uint8_t Codes[] = {0xBD, '~', 13, '#'};
        // The byte after an escape is an index 0..3 into Codes; anything else drops the frame
        // without an answer.
        if (byte > 3) {
            ++BadFrames;
            m_inFrame = false;
            return;
        }
        m_frame.push_back(Codes[byte]);
        return;
    }
    if (byte == 0xBD) {
        m_escape = true;
        return;
    }
    if (byte == '#') {
        m_inFrame = false;
        endFrame(sim, atNs);
        return;
    }
    if (byte == '~') {
        // A new start inside a frame: the broken frame is dropped.
        ++BadFrames;
        m_frame.clear();
        return;
    }
    m_frame.push_back(byte);
}

void SimBootMonitor::endFrame(PanelSim& sim, int64_t atNs)
{
    ++FramesReceived;
    const std::size_t size = m_frame.size();
    // Five bytes is a three-byte header plus the two sum bytes with no data; 261 adds the 256 data
    // bytes after the header.
    if (size != 5 && size != 5 + RecordBytes) {
        ++BadFrames;
        reply(sim, '<', atNs);
        return;
    }
    uint32_t sum = 0;
    for (std::size_t i = 0; i + 2 < size; ++i)
        sum += m_frame[i];
    // The sum covers every byte but the last two, which carry it low byte first; e.g. header 1,0,2
    // sums to 3 and must end 3,0.
    const uint32_t stated = m_frame[size - 2] | (m_frame[size - 1] << 8);
    if ((sum & 0xFFFF) != stated) {
        ++BadFrames;
        reply(sim, '^', atNs);
        return;
    }
    char answer = '+';
    if (!BlockScript.empty()) {
        answer = BlockScript.front();
        BlockScript.pop_front();
    }
    if (answer == '+') {
        // Only a '+' answer stores the block; a five-byte frame stores an erased block of 0xFF,
        // and the key is (frame[0], frame[2]).
        std::vector<uint8_t> data(RecordBytes, 0xFF);
        if (size == 5 + RecordBytes)
            std::copy(m_frame.begin() + 3, m_frame.begin() + 3 + RecordBytes, data.begin());
        Blocks[{m_frame[0], m_frame[2]}] = std::move(data);
    }
    reply(sim, answer, atNs);
}

std::vector<uint8_t> SimBootMonitor::Image(int32_t firstSegment, int32_t records) const
{
    std::vector<uint8_t> image;
    image.reserve(static_cast<std::size_t>(records) * RecordBytes);
    for (int32_t r = 0; r < records; ++r) {
        // Record r sits in segment firstSegment + r/256 at block r%256, e.g. r = 300 gives segment
        // firstSegment+1, block 44; an absent block reads as zeros.
        const auto found = Blocks.find({firstSegment + r / 256, r % 256});
        if (found == Blocks.end())
            image.insert(image.end(), RecordBytes, 0);
        else
            image.insert(image.end(), found->second.begin(), found->second.end());
    }
    return image;
}

} // namespace corvex::sim
