// The device editor's check boxes bound to record fields (editors/BoundFields.h), met as a
// person meets them: each box shows the byte its entry names in the record of the point, a
// click and OK store that byte and nothing else of any table, a point without the field does
// not offer the box, and a screen reader hears each box called by its text.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "editors/BoundFields.h"
#include "editors/QrPointEdit.h"
#include "model/DeviceView.h"
#include "model/LIOView.h"
#include "model/ProjectKind.h"
#include "model/RecordField.h"
#include "model/VDevice.h"
#include "model/IOChanView.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VSubDev.h"
#include "support/ListSite.h"
#include "support/gui/DeviceEditorTest.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

// A point of the site as the editor edits it: the kind of record, its number and the name
// its record has in a table snapshot.
struct EditedPoint {
    EditedRecord Record;
    int32_t Number;
    std::string Table;
};

class BoundFlagsTest : public PointEditSiteTest {
protected:
    // The panel I/O output of type 14 of the `A` panel, whose single-panel outputs pulse.
    int32_t pulsingPanelOutput() { return LocalIORecordNumber(network, site.panels.at(1), 14); }

    EditedPoint point(const std::string& role)
    {
        if (role == "panelOutA")
            return {EditedRecord::LocalIO, pulsingPanelOutput(), "LocalIO"};
        const std::string& key = points.keys.at(role);
        const int32_t n = record(role);
        switch (key.front()) {
        case 'D': return {EditedRecord::SubDevice, network.Nodes->Loops->Devices->at(n)->GetFirstSubDevice(), "SubDevice"};
        case 'E': return {EditedRecord::SubDevice, n, "SubDevice"};
        case 'I': return {EditedRecord::Channel, n, "Channel"};
        default: return {EditedRecord::LocalIO, n, "LocalIO"};
        }
    }

    // Stores `value` in the byte at `offset` of the point's record.
    void storeByte(const EditedPoint& p, std::size_t offset, uint8_t value)
    {
        auto store = [&](auto& table) {
            const auto found = table.at(p.Number);
            ASSERT_TRUE(found);
            auto record = found->Copy();
            record.Edit().setByte(offset, value);
            ASSERT_TRUE(table.Write(p.Number, record));
        };
        switch (p.Record) {
        case EditedRecord::SubDevice: store(*network.Nodes->Loops->Devices->SubDevices); break;
        case EditedRecord::Channel: store(*network.Nodes->Modules->Channels); break;
        case EditedRecord::LocalIO: store(*network.Nodes->LocalIO); break;
        }
    }

    // Prepares the editor for the point, shows it, lets `step` act on it and, when the step
    // left it with OK, writes the edit back.
    void edit(const std::string& role, const std::function<void(TfrmEdit&)>& step)
    {
        const EditedPoint p = point(role);
        std::optional<LoopPointEdit> loopPoint;
        std::optional<IOChannelEdit> channel;
        std::optional<PanelIOPointEdit> panelPoint;
        PointEditStart start = PointEditStart::Nothing;
        switch (p.Record) {
        case EditedRecord::SubDevice: start = loopPoint.emplace(network, editor).Prepare('E', p.Number); break;
        case EditedRecord::Channel: start = channel.emplace(network, editor).Prepare(p.Number); break;
        case EditedRecord::LocalIO: start = panelPoint.emplace(network, editor).Prepare(p.Number); break;
        }
        ASSERT_EQ(start, PointEditStart::Ready);
        if (show(step) != QDialog::Accepted)
            return;
        const bool written = loopPoint ? loopPoint->WriteBack() : channel ? channel->WriteBack() : panelPoint->WriteBack();
        EXPECT_TRUE(written);
    }

    // The page of the editor that holds the box, when the box is on a page shown.
    static QWidget* pageOf(TfrmEdit& f, QWidget* box)
    {
        for (int i = 0; i < f.pgcEdit->count(); ++i)
            if (f.pgcEdit->widget(i)->isAncestorOf(box))
                return f.pgcEdit->widget(i);
        return nullptr;
    }
    // Whether a person can reach the box: on a page shown, not hidden there, and enabled.
    static bool offered(TfrmEdit& f, QCheckBox* box)
    {
        QWidget* page = pageOf(f, box);
        return page && box->isVisibleTo(page) && box->isEnabled();
    }
};

struct FlagCase {
    const char* role;
    uint8_t networkType; // 1: a single-panel project
    const char* box;
};

// Each box once for each kind of record it edits, on a point that shows it.
const FlagCase FlagCases[] = {
    {"sounderOff", 0, "chbEvacuatable"},   {"sounderOff", 0, "chbPreAlarmOutput"},
    {"sounderOff", 0, "chbFaultOutput"},   {"sounderOff", 0, "chbDefRing"},
    {"sounderOff", 0, "chbTechAlarmOutput"}, {"sounderOff", 0, "chbSecurity"},
    {"sounderOff", 0, "chbSilencable"},    {"channelOut", 0, "chbEvacuatable"},
    {"channelOut", 0, "chbPreAlarmOutput"}, {"channelOut", 0, "chbFaultOutput"},
    {"channelOut", 0, "chbDefRing"},       {"channelOut", 0, "chbAlertOutput"},
    {"channelOut", 0, "chbTechAlarmOutput"}, {"channelOut", 0, "chbSecurity"},
    {"channelOut", 0, "chbSilencable"},    {"panelOut14", 0, "chbEvacuatable"},
    {"panelOut14", 0, "chbPreAlarmOutput"}, {"panelOut14", 0, "chbFaultOutput"},
    {"panelOut14", 0, "chbDefRing"},       {"panelOut14", 0, "chbAlertOutput"},
    {"panelOut14", 0, "chbTechAlarmOutput"}, {"panelOut14", 0, "chbSecurity"},
    {"panelOut14", 0, "chbSilencable"},    {"photo", 0, "chbBypassOutDelay"},
    {"channelIn", 0, "chbBypassOutDelay"}, {"panelIn", 0, "chbBypassOutDelay"},
    {"photo", 0, "chbPreAlarm"},           {"photo", 1, "chkPrimoDayNight"},
    {"sounderOff", 1, "chbPrimoSil"},      {"sounderOff", 1, "chkPrimoEvac"},
    {"sounderOff", 1, "chkPrimoDefRM"},    {"sounderOff", 1, "chkprimoReset"},
    {"panelOut14", 1, "chbPrimoSil"},      {"panelOut14", 1, "chkPrimoEvac"},
    {"panelOut14", 1, "chkPrimoDefRM"},    {"panelOut14", 1, "chkprimoReset"},
    {"panelOutA", 1, "chkPrimoPulse"},
};

TEST_F(BoundFlagsTest, EachBoxShowsItsByteAndAClickStoresThatByteAlone)
{
    for (const FlagCase& c : FlagCases) {
        SCOPED_TRACE(std::string(c.role) + " " + c.box + (c.networkType ? " (single panel)" : ""));
        // The rules ask the edited project's kind: the site is a single-panel project's for the
        // case.
        rebuildSite(c.networkType == 1);
        const BoundFlag* flag = FindBoundFlag(c.box);
        ASSERT_NE(flag, nullptr);
        const EditedPoint p = point(c.role);
        const std::optional<std::size_t> offset = flag->Targets.OffsetIn(p.Record);
        ASSERT_TRUE(offset);
        // Ticked in the record, the other boxes of its set unticked: a box loaded from a
        // neighbouring byte shows wrong, and no rule between the boxes ticks another on the click.
        for (const BoundFlag& other : DeviceEditorFlags())
            if (other.Set == flag->Set)
                if (const std::optional<std::size_t> at = other.Targets.OffsetIn(p.Record))
                    storeByte(p, *at, &other == flag ? 1 : 0);
        const TableSnapshot before = TakeTableSnapshot(network);
        edit(c.role, [&](TfrmEdit& f) {
            QCheckBox* box = f.BoundBox(*flag);
            f.pgcEdit->setCurrentWidget(pageOf(f, box));
            ASSERT_TRUE(offered(f, box));
            for (const BoundFlag& other : DeviceEditorFlags())
                if (other.Set == flag->Set && other.Targets.OffsetIn(p.Record)) {
                    EXPECT_EQ(f.BoundBox(other)->isChecked(), &other == flag) << other.ObjectName;
                }
            // On its square, as a person clicks it (the box is wider than its text).
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
            EXPECT_FALSE(box->isChecked());
            QTest::mouseClick(f.cmdOK, Qt::LeftButton);
        });
        EXPECT_EQ(SnapshotDifferences(before, TakeTableSnapshot(network)),
                  std::vector<std::string>{p.Table + " " + std::to_string(p.Number) + " @" + std::to_string(*offset) + ":1>0"});
    }
}

// Which bound boxes each point offers; every other bound box is out of its reach.
TEST_F(BoundFlagsTest, APointOffersTheBoxesOfItsFieldsOnly)
{
    const std::set<std::string> outputOptions{"chbEvacuatable", "chbPreAlarmOutput", "chbFaultOutput",
                                              "chbDefRing",     "chbAlertOutput",    "chbTechAlarmOutput",
                                              "chbSecurity",    "chbSilencable"};
    const std::set<std::string> singleOutput{"chbPrimoSil", "chkPrimoEvac", "chkPrimoDefRM", "chkprimoReset"};
    struct Case {
        const char* role;
        uint8_t networkType;
        std::set<std::string> offered;
    };
    std::set<std::string> pulsing = singleOutput;
    pulsing.insert("chkPrimoPulse");
    const Case cases[] = {
        {"photo", 0, {"chbBypassOutDelay", "chbPreAlarm"}},
        {"sounderOff", 0, outputOptions},
        {"channelOut", 0, outputOptions},
        {"panelOut14", 0, outputOptions},
        {"channelIn", 0, {"chbBypassOutDelay"}},
        {"panelIn", 0, {"chbBypassOutDelay"}},
        {"photo", 1, {"chbPreAlarm", "chkPrimoDayNight"}},
        {"sounderOff", 1, singleOutput},
        {"panelOut14", 1, singleOutput},
        {"panelOutA", 1, pulsing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.role) + (c.networkType ? " (single panel)" : ""));
        // The rules ask the edited project's kind: the site is a single-panel project's for the
        // case.
        rebuildSite(c.networkType == 1);
        const EditedRecord kind = point(c.role).Record;
        edit(c.role, [&](TfrmEdit& f) {
            std::set<std::string> shown;
            for (const BoundFlag& flag : DeviceEditorFlags()) {
                if (offered(f, f.BoundBox(flag)))
                    shown.insert(flag.ObjectName);
                // A box the point's kind of record has no byte for is never offered.
                // Hidden in its own right, not only by the page or group it stands in: a group
                // shown for every kind would otherwise offer it unloaded and unsaved.
                if (!flag.Targets.OffsetIn(kind)) {
                    EXPECT_FALSE(offered(f, f.BoundBox(flag))) << flag.ObjectName;
                    EXPECT_TRUE(f.BoundBox(flag)->isHidden()) << flag.ObjectName;
                }
            }
            EXPECT_EQ(shown, c.offered);
            f.reject();
        });
    }
}

// The boxes are built from their entries: each stands in its entry's group on its row, and
// Tab goes down the rows.
TEST_F(BoundFlagsTest, EachBoxStandsOnItsEntrysRowAndTabGoesDownTheRows)
{
    std::map<FlagGroup, std::vector<const BoundFlag*>> groups;
    for (const BoundFlag& flag : DeviceEditorFlags())
        groups[flag.Group].push_back(&flag);
    for (auto& [group, flags] : groups) {
        std::sort(flags.begin(), flags.end(), [](const BoundFlag* a, const BoundFlag* b) { return a->Row < b->Row; });
        std::set<QWidget*> boxes;
        for (const BoundFlag* flag : flags)
            boxes.insert(editor.BoundBox(*flag));
        for (std::size_t i = 0; i < flags.size(); ++i) {
            SCOPED_TRACE(flags[i]->ObjectName);
            QCheckBox* box = editor.BoundBox(*flags[i]);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->parentWidget(), editor.BoundBox(*flags.front())->parentWidget());
            if (auto* grid = qobject_cast<QGridLayout*>(box->parentWidget()->layout())) {
                int row = -1, column = -1, rows = 0, columns = 0;
                grid->getItemPosition(grid->indexOf(box), &row, &column, &rows, &columns);
                EXPECT_EQ(row, flags[i]->Row);
            }
            if (i + 1 == flags.size())
                continue;
            // The next box of the group Tab reaches is the one on the next row.
            QWidget* stop = box->nextInFocusChain();
            while (stop != box && !boxes.contains(stop))
                stop = stop->nextInFocusChain();
            EXPECT_EQ(stop, editor.BoundBox(*flags[i + 1]));
        }
    }
}

TEST_F(BoundFlagsTest, AScreenReaderHearsEachBoxByItsText)
{
    for (const BoundFlag& flag : DeviceEditorFlags()) {
        SCOPED_TRACE(flag.ObjectName);
        QCheckBox* box = editor.findChild<QCheckBox*>(QString::fromLatin1(flag.ObjectName));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box, editor.BoundBox(flag));
        EXPECT_EQ(box->text(), QString::fromLatin1(flag.Text));
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), QAccessible::CheckBox);
        EXPECT_EQ(face->text(QAccessible::Name), QString::fromLatin1(flag.Text));
        // A flag is a byte in every record it is kept in.
        for (const EditedRecord kind : {EditedRecord::SubDevice, EditedRecord::Channel, EditedRecord::LocalIO})
            if (const RecordField* field = flag.Targets.In(kind)) {
                EXPECT_EQ(field->Type, FieldType::Byte) << field->Caption;
            }
    }
}

} // namespace
