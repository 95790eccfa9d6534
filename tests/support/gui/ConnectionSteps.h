#pragma once
// The connection window's compare list as a person works it.

#include "comms/QrPC.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTest>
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

} // namespace corvex::testing
