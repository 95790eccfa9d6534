/*
 * Runs the two export commands for an ExportWindow. Each asks for a target name through the shared
 * save dialog, has a writer build the whole file in memory, and passes the bytes to
 * writeExportFile, which saves them in one piece or shows why it could not. The network export
 * shows the busy window while it builds and writes, checks for a stop request between those two
 * steps, and lists unsupported addresses only after a successful version 1 write. The loop file
 * command picks the file kind from the panel record first, and warns without opening a dialog when
 * there is none.
 */
#include "reports/ExportCommands.h"

#include "model/MessageKind.h"
#include "model/NodeView.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "platform/FileSave.h"
#include "reports/LoopToolFile.h"
#include "reports/NetworkExport.h"
#include "widgets/PromptService.h"

#include <QFile>

#include <optional>

namespace corvex {

namespace {

// Converts a path held as bytes to a QString with Qt's file-name decoding. It is used for the
// dialog's start folder, the save call and the error text alike.
QString pathText(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// The save dialog of the exports: it starts in the default project folder and asks before
// replacing a file. Nothing when cancelled.
std::optional<std::string> askExportFileName(const std::string& folder, const QString& filter, const QString& ext)
{
    FileDialogRequest request;
    request.Title = QStringLiteral("Save As");
    request.Folder = pathText(folder);
    request.ConfirmOverwrite = true;
    request.Filter = filter;
    request.DefaultExt = ext;
    std::optional<std::string> chosen = Prompts().saveFileName(request);
    // An empty answer is treated as a cancel, so callers only test whether a value is present.
    if (chosen && chosen->empty())
        chosen.reset();
    return chosen;
}

} // namespace

ExportCommands::ExportCommands(ExportWindow& window) : m_window(window) {}

void ExportCommands::ExportKavirFile(bool version1, bool panelControl)
{
    const std::string folder = m_window.ExportFolder();
    const std::optional<std::string> chosen =
        version1 ? askExportFileName(folder, QStringLiteral("Corvex Export V1 (*.cex)|*.cex"), QStringLiteral("cex"))
                 : askExportFileName(folder, QStringLiteral("Corvex Export (*.cx2)|*.cx2"), QStringLiteral("cx2"));
    if (!chosen)
        return;

    // The busy window goes up before building, and every way out below takes it down again.
    m_window.ShowExportBusy(true);
    const NetworkExportResult result = BuildNetworkExport(m_window.ExportNetwork(), version1, panelControl);
    // Built, the export is only in memory: stopped now, nothing is written, and a file that was
    // there stays as it was.
    if (m_window.ExportStopAsked()) {
        m_window.ShowExportBusy(false);
        return;
    }
    const bool written = writeExportFile(*chosen, result.Bytes);
    m_window.ShowExportBusy(false);
    // The list of left-out addresses is shown only after a successful version 1 write that left at
    // least one address out; a failed write has already shown its error.
    if (!written || !version1 || result.Unsupported.empty())
        return;
    m_window.ShowExportLines("The following addresses are Not supported by KAVIR Version 1, so were not exported.",
                             result.Unsupported);
    Prompts().message(MessageKind::Information,
                      QStringLiteral("KAVIR Version 1 does not support theses devices. Future versions of KAVIR do.\r"
                                     "Try changing the devices to recognised devices, and then export the CEX file "
                                     "again."));
}

void ExportCommands::CreateLoopEmulatorFile(int32_t node, bool calculator)
{
    TNetwork& network = m_window.ExportNetwork();
    TNetNode* nodes = network.Nodes.get();
    // A missing node table, a closed one, or no record for node all leave kind as None, which
    // leads to the warning below.
    const std::optional<NodeRecord> panel = nodes && nodes->IsOpen() ? nodes->at(node) : std::nullopt;
    LoopFileKind kind = LoopFileKind::None;
    if (panel)
        kind = LoopFileKindFor(panel->GetProtocol(), panel->GetPointsInUse(), calculator);
    // None also results from a panel with no points in use or a protocol other than 'A' or 'H'
    // (see LoopFileKindFor); no save dialog is shown then.
    if (kind == LoopFileKind::None) {
        Prompts().message(MessageKind::Warning, QString::fromLatin1(NoLoopDevicesWarning));
        return;
    }
    const LoopFileDialog dialog = LoopFileDialogFor(kind);
    const std::optional<std::string> chosen = askExportFileName(
        m_window.ExportFolder(), QString::fromLatin1(dialog.Filter), QString::fromLatin1(dialog.DefaultExt));
    if (!chosen)
        return;

    // The system clock exists only for this call; the reference uses the clock set through
    // SetExportClock when there is one.
    SystemExportClock systemClock;
    ExportClock& clock = m_clock ? *m_clock : static_cast<ExportClock&>(systemClock);
    const std::string bytes = BuildLoopToolFile(network, node, kind, clock);
    writeExportFile(*chosen, bytes);
}

bool ExportCommands::writeExportFile(const std::string& path, const std::string& bytes)
{
    // The whole file goes to a temporary file beside the target and replaces it only when
    // complete: a failure leaves an existing file as it was and no partial file behind.
    QString reason;
    const bool written = SaveWholeFile(pathText(path), bytes.data(), static_cast<qint64>(bytes.size()), reason);
    // On failure the busy window is taken down here before the error message is shown.
    if (!written) {
        m_window.ShowExportBusy(false);
        Prompts().message(MessageKind::Error, QStringLiteral("Unable to write the file:\r") + pathText(path) +
                                                  QStringLiteral("\r") + reason);
    }
    return written;
}

} // namespace corvex
