#pragma once
// The main window's selection commands and every hand that reaches each: the menu bar's item,
// the navigator's and the content list's pop-up items, the tool bar's button and the action
// whose short cut the window answers. The tables of hands, offscreen and on the desktop, walk
// this one list.

#include "app/shell/QrMain.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

#include <vector>

class QAction;

namespace corvex::testing {

// A command's hands; a member left null is a hand the command does not have.
struct HandsCommand {
    const char* name;
    QAction* TfrmMain::*menuItem;     // in the menu bar
    QAction* TfrmMain::*treePopUp;    // in the navigator's pop-up
    QAction* TfrmMain::*listPopUp;    // in the content list's pop-up
    QAction* TfrmMain::*toolButton;   // on the tool bar
    QAction* TfrmMain::*keyed;        // the action whose short cut the window answers
};

inline const HandsCommand HandsCommands[] = {
    {"Edit Settings", &TfrmMain::mnuEditSettings, &TfrmMain::mnuTreeEditSettings, &TfrmMain::mnuPopEditSettings,
     &TfrmMain::cmdEdit, &TfrmMain::actEdit},
    {"Delete", &TfrmMain::actDelete, &TfrmMain::mnuTreeDelete, &TfrmMain::mnuPopDelete, &TfrmMain::cmdDelete,
     &TfrmMain::actDelete},
    {"Where Used", &TfrmMain::mnuWhereUsed, &TfrmMain::mnuPopTreeWhereUsed, &TfrmMain::mnuPopListWhereUsed, nullptr,
     &TfrmMain::actWhereUsed},
    {"Change Device Type", &TfrmMain::actChangeDevType, nullptr, nullptr, &TfrmMain::cmdChange, nullptr},
    {"Quick Config", &TfrmMain::actQuickConfig, nullptr, nullptr, &TfrmMain::cmdQConfig, nullptr},
};

// Every hand shows the first hand's state and reason, and a greyed reason is a sentence of its
// own without mnemonic marks. A state has `hand`, `enabled` and `why`.
template <typename HandState> void ExpectHandsAgree(const std::vector<HandState>& states)
{
    ASSERT_FALSE(states.empty());
    const HandState& first = states.front();
    for (const HandState& state : states) {
        EXPECT_EQ(state.enabled, first.enabled) << state.hand << " against the " << first.hand;
        EXPECT_EQ(state.why, first.why) << state.hand << " against the " << first.hand;
    }
    if (!first.enabled) {
        EXPECT_GT(first.why.size(), 20) << "greyed, it says only \"" << first.why.toStdString() << "\"";
        EXPECT_FALSE(first.why.contains(QRegularExpression(QStringLiteral("&\\w"))))
            << "a letter mark in the reason: " << first.why.toStdString();
    }
}

} // namespace corvex::testing
