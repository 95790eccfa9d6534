// The device editor's where-used check on a disablement, answered by the program's where-used
// command over the small site.

#include <gtest/gtest.h>

#include "app/navigator/WhereUsed.h"
#include "editors/QrEdit.h"
#include "support/gui/DeviceEditorTest.h"
#include "widgets/RadioGroup.h"

#include <QComboBox>
#include <QRadioButton>

#include <string>
#include <vector>

using namespace corvex;
using namespace corvex::testing;

namespace {

// The main window's part of the where-used command: which item is selected, and what it
// forwards to the editor.
class SiteWindow : public WhereUsedWindow {
public:
    std::string SelectedListKey() const override { return {}; }
    std::string SelectedTreeKey() const override { return key; }
    void ShowWhereUsedList(const std::string& header, const std::vector<std::string>& lines) override
    {
        ++reports;
    }
    void SetUsedInCauseAndEffect() override
    {
        if (editor)
            editor->UsedInCauseAndEffect = true;
    }
    void RestoreInputAction() override
    {
        if (editor)
            editor->RestoreInputAction();
    }
    std::string key;
    TfrmEdit* editor = nullptr;
    int reports = 0;
};

TEST_F(EditorSiteTest, DisablementOnAUsedItemShowsTheReportAndKeepsTheChange)
{
    SiteWindow window;
    window.editor = &editor;
    WhereUsedCommand command(network, window);
    editor.SetWhereUsed(&command);
    window.key = "E" + std::to_string(site.subDevices.at(0));

    fillInput(editor, 11, 1, false);
    show([&](TfrmEdit& f) {
        EXPECT_TRUE(f.UsedInCauseAndEffect);
        f.radAction->button(10)->click();
        EXPECT_EQ(window.reports, 1);
        EXPECT_EQ(f.radAction->itemIndex(), 10);
        EXPECT_EQ(f.cmbActionMsg->currentIndex(), 0);
        // Changes between other actions than the remembered one run no report.
        f.radAction->button(4)->click();
    });
    EXPECT_EQ(window.reports, 1);
    EXPECT_FALSE(editor.radouttype->isEnabled());
}

} // namespace
