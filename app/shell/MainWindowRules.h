#pragma once
// The main window's plain rules and the small types its commands pass around: where it keeps
// its settings, what the start dialog answered, the task pane's and the gauges' places, the
// auto-save interval and the status texts. Kept apart from the window so they read, and are
// tested, without it.

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvex {

// Where the window keeps its settings and working folders; empty means the user's own.
struct MainWindowSetup {
    QString SettingsFile;
    std::string WorkFoldersParent;
};

// What the start dialog answered: a new project or a file to open.
struct StartChoice {
    enum class Action { New, Open };
    Action Kind = Action::New;
    std::string File;
    bool SinglePanelPage = false; // the dialog's single-panel page (never lite)
    bool Lite = false;            // the network page's lite choice
    bool QuickLoad = false;
    bool ConnectAfterCreate = false; // "Connect to Zarvon Panel": a panel connection follows
};

// The four styles of the content list.
enum class TViewStyle { vsReport, vsIcon, vsSmallIcon, vsList };

// The floating task pane's place inside the main window (window co-ordinates).
struct TaskPanePlace {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t BevelWidth = 0;     // the width of the pane's top bevel (its title strip)
    bool RightEdgeMark = false; // the pane keeps 10 pixels from the window's right edge
    bool operator==(const TaskPanePlace&) const = default;
};
// Where the pane goes when the window is width x height: pulled left (and up) to stay inside,
// never left of x 1 or above y 1; with the right-edge mark it sits 10 pixels inside the right
// edge.
TaskPanePlace KeepTaskPaneInWindow(TaskPanePlace pane, int32_t windowWidth, int32_t windowHeight);

// A navigator panel narrower than this counts as hidden.
inline constexpr int32_t NavigatorMinWidth = 29;
inline constexpr int32_t NavigatorShortNamesWidth = 220;
inline constexpr int32_t NavigatorLongNamesWidth = 300;

// Where the loop gauge bars go over a content list with these column widths: over the fourth
// column, only when there are exactly four.
struct GaugeSpan {
    int32_t Left = 0;
    int32_t Width = 0;
    bool operator==(const GaugeSpan&) const = default;
};
std::optional<GaugeSpan> GaugeSpanOf(const std::vector<int32_t>& columnWidths);

// Auto-save intervals by setting index 0..4: 2, 5, 10, 30 and 60 minutes; 0 when off.
int AutoSaveIntervalMs(bool autoSave, int32_t intervalIndex);
// Status-bar panel 2: "Modified", "Saved" or "Saved (Auto ON)".
QString ModifiedStatusText(bool modified, bool autoSaveOn);
// The error box text of a document the desktop could not open.
QString ShellErrorText(const QString& file);

} // namespace corvex
