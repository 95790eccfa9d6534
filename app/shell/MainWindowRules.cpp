/*
 * Plain computations behind the main window: the auto-save timer interval, the status-bar and
 * error texts, where the floating task pane stays, and where the loop gauges go. Each one takes
 * numbers or flags and returns a value without touching a widget.
 */
#include "app/shell/MainWindowRules.h"

#include "app/shell/QrMainInternal.h"

#include <iterator>

namespace corvex {

using namespace mainwindow;

int AutoSaveIntervalMs(bool autoSave, int32_t intervalIndex)
{
    constexpr int32_t count = static_cast<int32_t>(std::size(AutoSaveMinutes));
    // Auto-save switched off, or an index outside the table, gives 0.
    if (!autoSave || intervalIndex < 0 || intervalIndex >= count)
        return 0;
    // An entry of 5 minutes gives 5 * 60 * 1000 = 300000 ms.
    return AutoSaveMinutes[intervalIndex] * 60 * 1000;
}

QString ModifiedStatusText(bool modified, bool autoSaveOn)
{
    if (modified)
        return QStringLiteral("Modified");
    return autoSaveOn ? QStringLiteral("Saved (Auto ON)") : QStringLiteral("Saved");
}

QString ShellErrorText(const QString& file)
{
    return QStringLiteral("There was an error with the file") + QLatin1Char('"') + file + QLatin1Char('"') +
           QStringLiteral(".") + QStringLiteral("Make sure the path and filename are correct");
}

TaskPanePlace KeepTaskPaneInWindow(TaskPanePlace pane, int32_t windowWidth, int32_t windowHeight)
{
    if (windowWidth < pane.Left + pane.Width + TaskPaneMargin)
        pane.Left = windowWidth - pane.BevelWidth - TaskPaneMargin;
    if (pane.Left <= 1)
        pane.Left = 1;
    if (windowHeight < pane.Top + pane.Height)
        pane.Top = windowHeight - pane.Height;
    if (pane.Top <= 1)
        pane.Top = 1;
    // The right-edge mark is applied last, so it overrides whatever left position the clamps above
    // chose.
    if (pane.RightEdgeMark)
        pane.Left = windowWidth - pane.BevelWidth - TaskPaneMargin;
    return pane;
}

std::optional<GaugeSpan> GaugeSpanOf(const std::vector<int32_t>& columnWidths)
{
    if (columnWidths.size() != 4)
        return std::nullopt;
    // For widths 100, 80, 120 and 60 this gives Left 300 and Width 60.
    return GaugeSpan{columnWidths[0] + columnWidths[1] + columnWidths[2], columnWidths[3]};
}

} // namespace corvex
