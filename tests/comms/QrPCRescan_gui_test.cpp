// The scans of the connection window as the engineer meets them: the search window says
// which address out of how many it asks and the most time left, and counts down a silent
// panel's wait; a line lost while the first address is asked leaves the configured rows "not
// asked", not missing; the error list shows each line whole.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <set>

#include "comms/CompareList.h"
#include "comms/PanelCommands.h"
#include "comms/QRTrans.h"
#include "comms/QRNetFnd.h"
#include "comms/QrPC.h"
#include "comms/Synchronise.h"
#include "model/MessageKind.h"
#include "model/VNetwork.h"
#include "platform/Pump.h"
#include "support/OpenSite.h"
#include "support/PanelSimSite.h"
#include "support/gui/ModalScript.h"
#include "support/gui/ScriptedPrompts.h"
#include "tools/panelsim/PipePort.h"
#include "widgets/QrStrings.h"
#include "widgets/ShowModal.h"

namespace corvex {
namespace {

using testing::ModalScript;

// The small site (panels 1 to 4) and the panels the program meets out of the box (1, 2, 5).
struct RescanWindow : ::testing::Test {
    VirtualClock clock;
    PumpClockOverride pumpClock{AppPump(), clock};
    sim::PanelSim panels{testing::ReadableSampleSimNetwork()};
    sim::PipePort port{panels, clock};
    testing::OpenSmallSite open;
    testing::ScriptedPrompts prompts;
    std::unique_ptr<TfrmPC> pc;
    TfrmStrings strings;
    // The search window's progress line each time it changed while a request went out.
    std::vector<QString> progress;

    void SetUp() override
    {
        ASSERT_TRUE(open.created);
        pc = std::make_unique<TfrmPC>();
        pc->SetPort(&port);
        pc->frmStrings = &strings;
        panels.Intercept = [this](uint8_t, int64_t) {
            const QString line = pc->frmNetFnd->lblProgress->text();
            if (!pc->frmNetFnd->isHidden() && (progress.empty() || progress.back() != line))
                progress.push_back(line);
            return false;
        };
        pc->InitSession(&open.network, 0, false, false, false);
    }
    void TearDown() override
    {
        panels.Intercept = nullptr;
        pc.reset();
    }
    QTreeWidgetItem* rowOf(int address)
    {
        for (int i = 0; i < pc->lsvTransfere->topLevelItemCount(); ++i)
            if (pc->lsvTransfere->topLevelItem(i)->text(1).toInt() == address)
                return pc->lsvTransfere->topLevelItem(i);
        return nullptr;
    }
    std::vector<int> listedAddresses()
    {
        std::vector<int> addresses;
        for (int i = 0; i < pc->lsvTransfere->topLevelItemCount(); ++i)
            addresses.push_back(pc->lsvTransfere->topLevelItem(i)->text(1).toInt());
        return addresses;
    }
    void clickRow(QTreeWidgetItem* row)
    {
        QTreeWidget* list = pc->lsvTransfere;
        const QRect rect = list->visualItemRect(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          QPoint(list->header()->sectionPosition(3) + 4, rect.center().y()));
    }
    // As the user does it: the row clicked, Change pressed until it reads from the panel, and
    // ticked; the row, or nullptr when the address is not listed.
    QTreeWidgetItem* markForReading(int address)
    {
        QTreeWidgetItem* row = rowOf(address);
        if (!row)
            return nullptr;
        clickRow(row);
        for (int i = 0; i < 3 && row->text(CompareColumn::Direction + 1) != QLatin1String(ArrowFromPanel); ++i)
            QTest::mouseClick(pc->cmdChange, Qt::LeftButton);
        if (row->checkState(0) != Qt::Checked)
            QTest::mouseClick(pc->cmdTag, Qt::LeftButton);
        return row;
    }
    std::vector<int32_t> nodeTypeAddressesFrom(std::size_t from) const
    {
        std::vector<int32_t> addresses;
        for (std::size_t i = from; i < panels.Requests.size(); ++i)
            if (panels.Requests[i].Command == PanelCommand::NodeType)
                addresses.push_back(panels.Requests[i].Address);
        return addresses;
    }
};

// The opening scan asks all 64 addresses and says how far it is and the most time left:
// address 1 is asked twice when silent, so it may take 40 s and the whole 21 min 40 s.
TEST_F(RescanWindow, TheSearchWindowCountsTheAddressesAndTheTimeLeft)
{
    std::vector<QString> firstScan;
    ModalScript script;
    script.then([&](QDialog&) {
        firstScan = progress;
        QTest::mouseClick(pc->cmdClose, Qt::LeftButton);
    });
    ShowModal(*pc);
    ASSERT_FALSE(firstScan.empty());
    EXPECT_EQ(firstScan.front(), "Address 1 of 64, at most 21 min 40 s left if no more panels answer");
    EXPECT_EQ(firstScan.back(), "Address 64 of 64, at most 20 s left if no more panels answer");
    EXPECT_NE(std::find(firstScan.begin(), firstScan.end(), QString("Address 2 of 64, at most 21 min left if no more panels answer")),
              firstScan.end());
}

// A panel that answers the search and then keeps silent to a full compare's question of its
// configuration stamp: each attempt waits 8 s, and the search window, which used to stand
// unchanged through each of them, counts the wait down as it runs. It is never more than a
// second (and a step of the wait) without a change while the panel keeps silent.
TEST_F(RescanWindow, TheSearchWindowCountsDownTheWaitForAPanelThatKeepsSilent)
{
    int64_t longestStill = 0, changedAt = -1;
    QString shown, waitLine;
    auto texts = [&] {
        QStringList all;
        for (QLabel* label : pc->frmNetFnd->findChildren<QLabel*>())
            all << label->text();
        return all.join(QLatin1Char('|'));
    };
    std::size_t stampQuestions = 0;
    ModalScript script;
    script.then([&](QDialog&) {
        sim::SimFault silent;
        silent.Kind = sim::FaultKind::Silence;
        silent.Command = PanelCommand::ConfigStamp;
        silent.Address = 2;
        silent.Times = 3;
        panels.Faults = {silent};
        const std::size_t start = panels.Requests.size();
        const QMetaObject::Connection watch =
            QObject::connect(pc->frmTrans->progtimeout, &QProgressBar::valueChanged, [&] {
                if (pc->frmNetFnd->isHidden())
                    return;
                const QString now = texts();
                const int64_t at = clock.nowMs();
                if (now != shown) {
                    shown = now;
                    changedAt = at;
                    if (waitLine.isEmpty() && pc->frmNetFnd->lblWait->text().contains(QLatin1String("6 s left")))
                        waitLine = pc->frmNetFnd->lblWait->text();
                    return;
                }
                longestStill = std::max(longestStill, at - changedAt);
            });
        QTest::mouseClick(pc->cmdCompare, Qt::LeftButton);
        QObject::disconnect(watch);
        for (std::size_t i = start; i < panels.Requests.size(); ++i)
            stampQuestions += panels.Requests[i].Command == PanelCommand::ConfigStamp && panels.Requests[i].Address == 2;
        QTest::mouseClick(pc->cmdClose, Qt::LeftButton);
    });
    script.then<TfrmStrings>([&](TfrmStrings& list) { list.accept(); });
    ShowModal(*pc);
    EXPECT_EQ(stampQuestions, 4u) << "three silent attempts, answered at the fourth";
    EXPECT_EQ(waitLine, "Waiting for the answer: 6 s left");
    EXPECT_LE(longestStill, 1000 + 2 * PanelLink::WaitStepMs);
}

// The adapter goes while the first scan waits on address 1: the project's panels were never
// asked, and their rows say so instead of calling them missing ("!").
TEST_F(RescanWindow, ALineLostWhileAskingAddressOneLeavesTheRowsNotAsked)
{
    panels.Network.Panels.clear();
    const std::string reason = "/dev/ttyUSB0: the device closed the line";
    bool pulled = false;
    // The adapter goes as the first request of the scan (address 1) leaves.
    panels.Intercept = [&](uint8_t, int64_t) {
        if (!pulled && !pc->frmNetFnd->isHidden()) {
            pulled = true;
            port.PullOut(reason);
        }
        return false;
    };
    ModalScript script;
    script.then([&](QDialog&) { EXPECT_TRUE(QTest::qWaitFor([&] { return pc->isHidden(); }, 2000)); });
    ShowModal(*pc);
    ASSERT_TRUE(pulled);
    EXPECT_EQ(listedAddresses(), (std::vector<int>{1, 2, 3, 4}));
    for (int address = 1; address <= 4; ++address) {
        QTreeWidgetItem* row = rowOf(address);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text(CompareColumn::Direction + 1), "") << address;
        EXPECT_EQ(row->text(CompareColumn::PanelNetwork + 1), QLatin1String(NotAskedText)) << address;
    }
    // No address after the first was asked on the dead line.
    EXPECT_LE(nodeTypeAddressesFrom(0).size(), 1u);
    const std::vector<QString> errors = prompts.messages(MessageKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].contains(QString::fromStdString(reason))) << errors[0].toStdString();
}

// A long line of the error list is shown whole, wrapped at the list's width.
TEST_F(RescanWindow, TheErrorListWrapsItsLines)
{
    sim::SimFault silent;
    silent.Command = PanelCommand::ProtocolVersion;
    silent.Times = 0;
    QPlainTextEdit::LineWrapMode shownMode = QPlainTextEdit::NoWrap;
    bool sideways = true;
    QStringList lines;
    ModalScript script;
    script.then([&](QDialog&) {
        panels.Faults = {silent};
        ASSERT_NE(markForReading(2), nullptr);
        QTest::mouseClick(pc->cmdSync, Qt::LeftButton);
        QTest::mouseClick(pc->cmdClose, Qt::LeftButton);
    });
    script.then<TfrmStrings>([&](TfrmStrings& list) {
        // Narrower than the line: unwrapped, it would run past the right edge.
        list.resize(180, 300);
        list.show();
        QApplication::processEvents();
        shownMode = list.rtfStrings->lineWrapMode();
        sideways = list.rtfStrings->horizontalScrollBar()->maximum() > 0;
        lines = list.Lines();
        list.accept();
    });
    ShowModal(*pc);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(shownMode, QPlainTextEdit::WidgetWidth);
    EXPECT_FALSE(sideways) << lines.join(QLatin1Char('\n')).toStdString();
    // The list keeps its lines as they are: wrapping only changes how they are shown.
    EXPECT_EQ(lines.front(), "Node 2 Time out retrieving comms version");
    // The shared list scrolls sideways again for its other users.
    EXPECT_EQ(strings.rtfStrings->lineWrapMode(), QPlainTextEdit::NoWrap);
}

TEST(WaitTimeText, SaysSecondsAndMinutesRoundedUp)
{
    EXPECT_EQ(WaitTimeText(0), "0 s");
    EXPECT_EQ(WaitTimeText(1), "1 s");
    EXPECT_EQ(WaitTimeText(40'000), "40 s");
    EXPECT_EQ(WaitTimeText(60'000), "1 min");
    EXPECT_EQ(WaitTimeText(1'300'000), "21 min 40 s");
}

} // namespace
} // namespace corvex
