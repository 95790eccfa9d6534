// A firmware flash of a 2048-record image, half of it erased, into the simulator's boot
// monitor over a pseudo-terminal at 115200 baud, beside the line time of the bytes that
// crossed the line both ways (10 bit times a byte; the simulator takes no time to store a
// block). Target: the flash within 1.05 times the line time.

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "comms/FlashImage.h"
#include "comms/FlashSession.h"
#include "platform/QtSerialPort.h"
#include "tools/panelsim/PanelSim.h"
#include "tools/panelsim/PtyTransport.h"
#include "tools/panelsim/SimBootMonitor.h"

using namespace corvex;

using bench::CountingPort;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    constexpr int32_t Baud = 115200;
    sim::PanelSim panel({}, bench::PacedBaud(Baud));
    auto monitor = std::make_shared<sim::SimBootMonitor>();
    panel.BootMonitor = monitor;
    sim::PtyTransport transport(panel);
    if (!transport.Start()) {
        std::fprintf(stderr, "no pseudo-terminal\n");
        return 1;
    }
    const std::vector<uint8_t> image = bench::HalfErasedFlashImage();

    QtSerialPort serial(transport.SlavePath());
    serial.setBaudRate(Baud);
    CountingPort port(serial);
    FlashObserver quiet;
    FlashSession session(port, quiet);
    const auto start = std::chrono::steady_clock::now();
    const FlashResult result = session.Run(image, "1");
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    serial.close();
    std::vector<uint8_t> received;
    transport.WithSim([&](sim::PanelSim&) { received = monitor->Image(8, 2048); });
    transport.Stop();
    if (result.Outcome != FlashOutcome::Done || received != image) {
        std::fprintf(stderr, "the flash failed: %s\n", result.Message.c_str());
        return 1;
    }
    const double lineTime = static_cast<double>(port.Sent + port.Received) * 10.0 / bench::PacedBaud(Baud);
    std::printf("flash of 2048 records (half erased): %.2f s, line time %.2f s (%lld bytes out, %lld in): %.3f times "
                "(target 1.05)\n",
                elapsed, lineTime, static_cast<long long>(port.Sent), static_cast<long long>(port.Received),
                elapsed / lineTime);
    return 0;
}
