// The panel chooser over the network of a project opened as the program opens one.

#include <gtest/gtest.h>

#include "model/NodeIdentityView.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "support/SiteBuilder.h"
#include "support/gui/ProjectFixture.h"
#include "support/gui/ScriptedPrompts.h"
#include "widgets/QrSelNode.h"
#include "widgets/ShowModal.h"

#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QString>

using namespace corvex;
using namespace corvex::testing;

TEST(TfrmSelNode, PanelsAreListedAndOkNeedsASelection)
{
    ScriptedPrompts prompts;
    ProjectBench bench;
    TfrmSelNode chooser;
    // No configuration: no panels.
    EXPECT_FALSE(chooser.FillPanels(bench.network, false));
    EXPECT_EQ(chooser.ListView->count(), 0);

    ASSERT_TRUE(bench.project.NewProject(bench.projectPath("Site.qsn"), false));
    EXPECT_FALSE(chooser.FillPanels(bench.network, false)); // no panel yet
    const BuiltSite site = BuildSmallSite(bench.network);

    chooser.pnlAddress->show();
    ASSERT_TRUE(chooser.FillPanels(bench.network, false));
    EXPECT_TRUE(chooser.pnlAddress->isHidden());
    EXPECT_EQ(chooser.ListView->count(), 3); // the display-only panel is left out
    ASSERT_TRUE(chooser.FillPanels(bench.network, true));
    ASSERT_EQ(chooser.ListView->count(), 4);
    const std::optional<NodeIdentityRecord> panel = bench.network.Nodes->IdentityAt(site.panels[0]);
    ASSERT_TRUE(panel);
    const QString first = QString::asprintf("%.2d - ", int(panel->GetNetworkAddress())) +
                          QString::fromStdString(panel->GetName());
    const QList<QListWidgetItem*> rows = chooser.ListView->findItems(first, Qt::MatchExactly);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]->data(TfrmSelNode::KeyRole).toString(), QStringLiteral("B%1").arg(site.panels[0]));

    // OK without a selection keeps the dialog open; with one it closes with the panel.
    EXPECT_EQ(chooser.SelectedId(), -1);
    ModalHookOverride hook([&](QDialog& dialog) {
        dialog.show();
        chooser.cmdok->click();
        EXPECT_FALSE(dialog.isHidden());
        rows[0]->setSelected(true);
        chooser.cmdok->click();
        return dialog.result();
    });
    EXPECT_EQ(ShowModal(chooser), QDialog::Accepted);
    EXPECT_EQ(chooser.SelectedId(), site.panels[0]);
}
