#pragma once
// The connection window's compare list as a person works it.

#include "comms/QrPC.h"

#include <functional>
#include <memory>

#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace corvex::testing {

// Chooses a row by a click in its direction column, then tags it with the Tag button.
inline void TagCompareRow(TfrmPC& pc, int row)
{
    QTreeWidget* list = pc.lsvTransfere;
    const QRect rect = list->visualItemRect(list->topLevelItem(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      QPoint(list->header()->sectionPosition(3) + 4, rect.center().y()));
    QTest::mouseClick(pc.cmdTag, Qt::LeftButton);
}

// A hand on the mouse while the window waits: looks in every millisecond the window pumps its
// waits (on the virtual clock, so no wall-clock time passes) and acts once `act` answers true.
struct WaitingHand {
    QTimer timer;
    explicit WaitingHand(std::function<bool()> act)
    {
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [this, act = std::move(act)] {
            if (act())
                timer.stop();
        });
        timer.start();
    }
};

// A connection window on the open project speaking over `port`, its session begun on COM 1
// as a person opens it over a cable (no dialling, the modem list shown, a full project).
inline std::unique_ptr<TfrmPC> CableSession(TNetwork& network, SerialPort& port, TfrmStrings& strings)
{
    auto pc = std::make_unique<TfrmPC>();
    pc->SetPort(&port);
    pc->frmStrings = &strings;
    pc->InitSession(&network, 0, false, false, false);
    return pc;
}

} // namespace corvex::testing
