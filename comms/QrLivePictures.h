#pragma once
// The pictures of the connection window's live tools, drawn in code: the three pictures of the
// Start / Stop buttons of the virtual panel and of monitor mode, the telephone shown while the
// link runs over a modem, the packet light that blinks while a packet is under way, and the
// panel and computer of the progress window.

#include <QIcon>
#include <QPixmap>

#include <cstdint>

#include "widgets/DrawnImageList.h"

namespace corvex {

// Indexes of the live-tool buttons' pictures: a small panel front whose screen and lamp tell
// the state.
namespace LiveImage {
constexpr int32_t Stopped = 0; // dark screen, lamp off
constexpr int32_t Reading = 1; // lit screen, amber lamp: a read of the panel is under way
constexpr int32_t Running = 2; // lit screen, green lamp: the tool runs and waits for its next tick
} // namespace LiveImage

QIcon LiveButtonImage(int32_t index);
using LiveButtonImageList = DrawnImageList<LiveButtonImage>;

// The telephone at the foot of the connection window.
QPixmap PhonePicture();
// The packet light: a lit green lamp.
QPixmap PacketLightPicture();
// The two ends of a transfer in the progress window: a panel and a computer.
QPixmap PanelPicture();
QPixmap ComputerPicture();

} // namespace corvex
