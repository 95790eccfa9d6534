// The device editor reads the records of the item it edits by the numbers its preparation gave
// it, never through a cursor some other command left: the relay note of an I/O channel does
// not follow a panel I/O point the panel I/O cursor happens to stand on.

#include <gtest/gtest.h>

#include <QLabel>

#include <functional>
#include <optional>
#include <string>

#include "editors/QrPointEdit.h"
#include "model/LIOView.h"
#include "model/TextHelpers.h"
#include "model/VLocalIO.h"
#include "support/PointEditSite.h"
#include "support/gui/DeviceEditorTest.h"

using namespace corvex;
using namespace corvex::testing;

namespace {

const QString DefaultNote = QStringLiteral("Note : Default action is 0.5 second pulse on every fresh fire event");

using EditedRecords = PointEditSiteTest;

TEST_F(EditedRecords, TheRelayNoteIsThatOfTheEditedItem)
{
    // The panel I/O point whose own number is 16 carries the note for a disablement.
    TLocalIO& points = *network.Nodes->LocalIO;
    const std::optional<LocalIORecord> point16 = points.at(16);
    ASSERT_TRUE(point16);
    ASSERT_EQ(point16->GetOwnNumber(), 16);
    const QString outputNote = QStringLiteral("Note : Default action Will operate when a disablement is active on "
                                              "the panel.  (This mode applies if no default flags are set and the "
                                              "output is not included in cause and effect) ");
    struct Case {
        const char* what;
        std::function<PointEditStart()> prepare;
        QString note;
    };
    const Case cases[] = {
        {"panel I/O point 16",
         [&] { return PanelIOPointEdit(network, editor).Prepare(16); }, outputNote},
        // Each after point 16 was edited: the note is the edited item's own.
        {"an input channel", [&] { return IOChannelEdit(network, editor).Prepare(record("channelIn")); }, DefaultNote},
        {"a panel input", [&] { return PanelIOPointEdit(network, editor).Prepare(record("panelIn")); }, DefaultNote},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.prepare(), PointEditStart::Ready);
        QString note;
        show([&](TfrmEdit& e) {
            note = e.lblRelay2->text();
            e.reject();
        });
        EXPECT_EQ(note.toStdString(), c.note.toStdString());
    }
}

} // namespace
