#pragma once
// The export commands as the main window runs them: the network export for the graphics
// software (versions 1 and 2, version 2 optionally with the panel-control points) and the
// current panel's loop emulator and loop calculator files. The writers build the bytes; here
// the file name is asked, the file written in one piece, and what went wrong shown.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace corvex {

class ExportClock;
class TNetwork;

// What the export commands need of the window that runs them.
class ExportWindow {
public:
    virtual ~ExportWindow() = default;
    virtual TNetwork& ExportNetwork() = 0;
    // The folder the save dialog starts in (the default project folder).
    virtual std::string ExportFolder() const = 0;
    // The please-wait window while the network export is built and written.
    virtual void ShowExportBusy(bool on) = 0;
    // A step of the export under the please-wait window: the window takes the user's input.
    // True when the user asked the export to stop (Escape, the close box).
    virtual bool ExportStopAsked() { return false; }
    // The information list of addresses left out of a version 1 export.
    virtual void ShowExportLines(const std::string& header, const std::vector<std::string>& lines) = 0;
};

class ExportCommands {
public:
    explicit ExportCommands(ExportWindow& window);

    // Asks for the file name and writes the network export, version 1 or 2; panelControl adds
    // the five panel-control points per panel to version 2.
    void ExportKavirFile(bool version1, bool panelControl);
    // Writes the loop emulator (or loop calculator) file of panel record `node`.
    void CreateLoopEmulatorFile(int32_t node, bool calculator);
    // The clock of the loop files' date lines (the computer's clock unless set).
    void SetExportClock(std::shared_ptr<ExportClock> clock) { m_clock = std::move(clock); }

private:
    bool writeExportFile(const std::string& path, const std::string& bytes);

    ExportWindow& m_window;
    std::shared_ptr<ExportClock> m_clock;
};

} // namespace corvex
