// The bulk editors: quick loop configuration reads a panel's loops into its grids and writes
// the zones and location texts back; the zone, sensitivity and loop managers.

#include "editors/BulkEditCommands.h"

#include "model/LoopNumber.h"
#include "model/NodeIdentityView.h"
#include "model/PanelProtocols.h"
#include "model/CommandReach.h"
#include "model/ItemKinds.h"
#include "model/MessageKind.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <cstdio>
#include <optional>

#include "editors/QrLoopMgr.h"
#include "editors/QrSens.h"
#include "editors/QrZones.h"
#include "model/DeviceView.h"
#include "model/LoopView.h"
#include "model/SubDevFields.h"
#include "model/SubDevView.h"
#include "model/TextHelpers.h"
#include "model/VDevice.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VProto.h"
#include "model/VSubDev.h"
#include "platform/StoredText.h"
#include "widgets/PromptService.h"
#include "widgets/ShowModal.h"

namespace corvex {

// Each form holder gets a maker that builds its window with `parent` as its Qt parent; the quick
// configuration window is also given this object as its host, and the loop manager marks the bulk
// project modified through its hook.
BulkEditCommands::BulkEditCommands(BulkEditWindow& window, QWidget* parent) : m_window(window)
{
    frmQConf.SetMaker([this, parent] {
        auto* window = new TfrmQConf(parent);
        window->SetHost(this);
        return window;
    });
    frmZone.SetMaker([this, parent] {
        auto* window = new TfrmZone(parent);
        // The lambda reads the bulk network each time it is called, so it follows whatever project
        // is open then and yields false while none is.
        window->SetLiteSource([this] {
            const TNetwork* network = m_window.BulkNetwork();
            return network && network->LiteProject();
        });
        // Zones 0 to 500 whatever project is open first.
        window->FillZoneList();
        return window;
    });
    frmSens.SetMaker([parent] { return new TfrmSens(parent); });
    frmLoops.SetMaker([this, parent] {
        auto* window = new TfrmLoops(parent);
        window->SetModifiedHook([this] { m_window.SetBulkModified(true); });
        return window;
    });
}

// Every command checks this first: the code after it dereferences BulkNetwork() and its Nodes
// without further checks.
bool BulkEditCommands::projectOpen() const
{
    const TNetwork* network = m_window.BulkNetwork();
    return network && network->Nodes && network->Nodes->IsOpen();
}

// A negative loop, an absent or deleted loop record, or one with no devices ends the command
// before any window is touched.
void BulkEditCommands::RunLoopManager(int32_t loop)
{
    if (!projectOpen())
        return;
    TNetwork& network = *m_window.BulkNetwork();
    TNetNode& nodes = *network.Nodes;
    TLoop& loops = *nodes.Loops;
    const std::optional<LoopRecord> chosen = loop < 0 ? std::nullopt : loops.at(loop);
    if (!chosen || chosen->IsDeleted() || chosen->GetDeviceCount() <= 0)
        return;
    const int32_t node = chosen->GetNodeNumber();
    const std::optional<NodeIdentityRecord> panel = nodes.IdentityAt(node);
    if (!panel)
        return;
    const int32_t firstLoop = panel->GetFirstLoopNumber();
    {
        // Blocking the combo's signals keeps its change handler from firing while the list is
        // cleared and refilled; the blocker ends at the closing brace, before LoadLoop runs.
        const QSignalBlocker block(frmLoops->cmdLoops);
        frmLoops->cmdLoops->clear();
        // Only the panel's loops that have devices are listed; each item's data is the loop record
        // index, and its caption is the loop number as DisplayLoopNumber shows it relative to the
        // panel's first loop. The chosen loop always has devices, so it becomes the current item.
        for (const int32_t n : loops.OfNode(node)) {
            const std::optional<LoopRecord> each = loops.at(n);
            if (!each || each->GetDeviceCount() <= 0)
                continue;
            const int64_t shown = DisplayLoopNumber(each->GetLoopNumber(), firstLoop);
            frmLoops->cmdLoops->addItem(QStringLiteral("Loop %1").arg(shown), n);
            if (n == loop)
                frmLoops->cmdLoops->setCurrentIndex(frmLoops->cmdLoops->count() - 1);
        }
    }
    frmLoops->SetBoldFonts(m_window.BoldFonts());
    frmLoops->LoadLoop(&network, loop);
    ShowModal(*frmLoops);
}

void BulkEditCommands::RunSensitivityManager()
{
    if (!projectOpen())
        return;
    TNetwork& network = *m_window.BulkNetwork();
    frmSens->SetNetwork(&network);
    ShowModal(*frmSens);
    // The project is marked modified however the dialog was closed, whether or not anything
    // changed.
    m_window.SetBulkModified(true);
}

void BulkEditCommands::RunZoneManager()
{
    // The zone manager needs at least one live panel.
    if (!projectOpen() || m_window.BulkNetwork()->Nodes->LivePanels().empty())
        return;
    TNetwork& network = *m_window.BulkNetwork();
    const std::string key = m_window.BulkSelectedKey();
    // Only a selected panel is checked: a key whose number does not fit int32, a panel without an
    // identity record, or a display-only protocol ends the command. Any other selection opens the
    // manager for the whole network.
    if (!key.empty() && key[0] == KindLetter::Panel) {
        const int64_t panel = ParseItemKey(key);
        const std::optional<NodeIdentityRecord> record =
            panel < 0 || panel > INT32_MAX ? std::nullopt : network.Nodes->IdentityAt(static_cast<int32_t>(panel));
        if (!record || ProtocolHas(record->GetProtocol(), &PanelProtocol::DisplayOnly))
            return;
    }
    frmZone->SetNetwork(&network);
    frmZone->SetBoldFonts(m_window.BoldFonts());
    frmZone->FillPanelList();
    ShowModal(*frmZone);
    m_window.SetBulkModified(true);
    m_window.RefreshContentList();
}

void BulkEditCommands::RunQuickConfigCommand()
{
    if (!projectOpen())
        return;
    TNetwork& network = *m_window.BulkNetwork();
    TNetNode& nodes = *network.Nodes;
    // Display-only repeaters have no loops to configure: they are not offered.
    const std::optional<int32_t> chosen = m_window.ChooseBulkPanel(false);
    if (!chosen)
        return;
    const int64_t panel = *chosen;
    // The chooser's number is range-checked before the int32 casts, and a panel without an
    // identity record is dropped silently.
    if (panel < 0 || panel > INT32_MAX || !nodes.IdentityAt(static_cast<int32_t>(panel)))
        return;
    // A panel chosen in the chooser is checked as a selected one is: one without loops is said.
    CommandSelection choice;
    choice.TreeKey = MakeItemKey(KindLetter::Panel, static_cast<int32_t>(panel));
    // ReachOf judges the chosen panel as if it were the tree selection; when the command cannot
    // act, its reason is shown and nothing opens.
    if (const CommandReach reach = ReachOf(SelectionCommand::QuickConfig, network, choice); !reach.CanAct) {
        Prompts().message(MessageKind::Information, storedToQString(reach.Why));
        return;
    }
    // A panel that passes the reach check but has no first loop record also ends the command,
    // without a message.
    if (!nodes.Loops->FirstLoopOf(static_cast<int32_t>(panel)))
        return;
    {
        const QSignalBlocker block(frmQConf->cmbPanel);
        frmQConf->cmbPanel->clear();
        for (const int32_t n : nodes.LivePanels()) {
            const std::optional<NodeIdentityRecord> each = nodes.IdentityAt(n);
            const char protocol = each ? each->GetProtocol() : '\0';
            // Panels whose protocol has no loops, and live panels without an identity record
            // (protocol '\0'), are left out of the combo.
            if (!ProtocolHas(protocol, &PanelProtocol::HasLoops))
                continue;
            char number[16];
            // "%.2d" pads the network address to at least two digits: address 7 shows as "07 - "
            // and the name, and 123 as "123 - ".
            std::snprintf(number, sizeof number, "%.2d", static_cast<int>(each->GetNetworkAddress()));
            frmQConf->cmbPanel->addItem(QString::fromLatin1(number) + QStringLiteral(" - ")
                                        + storedToQString(each->GetName()));
            if (n == panel)
                frmQConf->cmbPanel->setCurrentIndex(frmQConf->cmbPanel->count() - 1);
        }
    }
    // RunQuickConfig is given the record index, but it fills the grids from the panel's network
    // address, which FillQuickConfig maps back to a node.
    RunQuickConfig(static_cast<int32_t>(panel));
}

void BulkEditCommands::RunQuickConfig(int32_t panel)
{
    TNetwork& network = *m_window.BulkNetwork();
    const std::optional<NodeIdentityRecord> record = network.Nodes->IdentityAt(panel);
    if (!record)
        return;
    frmQConf->ClearGrids();
    FillQuickConfig(record->GetNetworkAddress());
    ShowModal(*frmQConf);
    // Only a modified grid is written back; closing an unchanged window writes nothing.
    if (frmQConf->IsModified())
        ApplyQuickConfig(false);
}

void BulkEditCommands::FillQuickConfig(int32_t panelNumber)
{
    TNetwork& network = *m_window.BulkNetwork();
    TNetNode& nodes = *network.Nodes;
    TLoop& loops = *nodes.Loops;
    TDevice& devices = *loops.Devices;
    TSubDevice& subDevices = *devices.SubDevices;
    const int32_t node = nodes.PanelOfAddress(panelNumber);
    // Resetting to -1 before the lookup means a failed fill leaves ApplyQuickConfig with nothing
    // to write.
    m_quickConfigPanel = -1;
    const std::optional<NodeIdentityRecord> panel = node < 0 ? std::nullopt : nodes.IdentityAt(node);
    if (!panel)
        return;
    m_quickConfigPanel = node;
    const char protocol = panel->GetProtocol();
    const int32_t firstLoop = panel->GetFirstLoopNumber();
    frmQConf->SetPanel(panel->GetName(), panel->GetLoopCount(), network.Kind());
    const std::vector<int32_t> panelLoops = loops.OfNode(node);
    // A loop's tab index is its position in loops.OfNode(node); ApplyQuickConfig walks the same
    // list, so both agree on which tab holds which loop.
    for (int32_t index = 0; index < static_cast<int32_t>(panelLoops.size()); ++index) {
        const int32_t loopRecord = panelLoops[static_cast<std::size_t>(index)];
        const std::optional<LoopRecord> loop = loops.at(loopRecord);
        if (!loop)
            continue;
        const int64_t shown = DisplayLoopNumber(loop->GetLoopNumber(), firstLoop);
        frmQConf->SetLoopTabCaption(index, QStringLiteral("Loop %1").arg(shown));
        for (const int32_t n : devices.onLoop(loopRecord)) {
            const std::optional<DeviceRecord> device = CopyOf(devices.at(n));
            if (!device)
                continue;
            const int32_t type = device->GetCatalogType();
            const int32_t address = device->GetAddress();
            // Devices above the protocol's highest loop address get no rows, so ApplyQuickConfig
            // leaves their points unchanged.
            if (address > MaxLoopAddressOf(protocol))
                continue;
            const RDeviceTemplateV2 tmpl = GetDeviceTemplate(type);
            // Each row carries its point's record index, which is how ApplyQuickConfig finds the
            // record again; a missing point ends that device's rows.
            for (int32_t j = 0; j < tmpl.Points; ++j) {
                const int32_t record = device->GetFirstSubDevice() + j;
                const std::optional<SubDeviceRef> point = subDevices.at(record);
                if (!point)
                    break;
                // A status unit lists its first point only.
                if (InTypeSet(TypeSet::FirstPointOnly, type) && point->GetSubAddress() > 0)
                    break;
                frmQConf->AddLoopDevice(index, address, point->GetSubAddress(), point->GetZone(), tmpl.Name,
                                        SubDeviceKindName(point->GetKind()), point->GetLocationText(), record);
            }
        }
    }
}

void BulkEditCommands::ApplyQuickConfig(bool flag)
{
    TNetwork& network = *m_window.BulkNetwork();
    (void)flag;
    // `flag` has no effect. Nothing is written unless the grid changed and the last fill found a
    // panel.
    if (!frmQConf->IsModified() || m_quickConfigPanel < 0)
        return;
    TNetNode& nodes = *network.Nodes;
    TLoop& loops = *nodes.Loops;
    TDevice& devices = *loops.Devices;
    TSubDevice& subDevices = *devices.SubDevices;
    const int32_t node = m_quickConfigPanel;
    if (!nodes.IdentityAt(node))
        return;
    // Synchronise compares panels by their stamps: a changed panel is stamped.
    nodes.Touch(node);
    m_window.SetBulkModified(true);
    const std::vector<int32_t> panelLoops = loops.OfNode(node);
    for (int32_t index = 0; index < static_cast<int32_t>(panelLoops.size()); ++index) {
        const int32_t loopRecord = panelLoops[static_cast<std::size_t>(index)];
        for (const int32_t host : devices.onLoop(loopRecord)) {
            const std::optional<DeviceRecord> device = CopyOf(devices.at(host));
            if (!device)
                continue;
            const int32_t type = device->GetCatalogType();
            // Base sounder devices are skipped here; they take their values from their host device
            // below.
            if (IsBaseSounderAux(type, true))
                continue;
            const RDeviceTemplateV2 tmpl = GetDeviceTemplate(type);
            int16_t zone = 0;
            std::string text;
            bool any = false;
            for (int32_t j = 0; j < tmpl.Points; ++j) {
                const int32_t record = device->GetFirstSubDevice() + j;
                // Points without a row (beyond the listed address range, the further points of
                // a status unit) keep what they hold.
                std::optional<SubDeviceRecord> staged =
                    frmQConf->HasRow(index, record) ? CopyOf(subDevices.at(record)) : std::nullopt;
                if (!staged)
                    continue;
                // The grid's zone is narrowed to int16 before it is stored.
                SubDeviceSetters::SetZone(staged->Edit(), static_cast<int16_t>(frmQConf->GetRowZone(index, record)));
                std::string rowText = frmQConf->GetRowLocationText(index, record);
                // A text longer than the field's capacity keeps only its first
                // LocationTextCapacity bytes.
                if (rowText.size() > SubDevField::LocationTextCapacity)
                    rowText.resize(SubDevField::LocationTextCapacity);
                SubDeviceSetters::SetLocationText(staged->Edit(), rowText);
                // Each point is read, changed and written back whole, so its other fields keep
                // their stored values.
                subDevices.Write(record, *staged);
                any = true;
            }
            // The base sounder takes the zone and text of its host's first point (sub-address 0).
            const std::optional<SubDeviceRef> hostPoint =
                any && device->GetHasBaseSounder() ? subDevices.at(device->GetFirstSubDevice()) : std::nullopt;
            if (!hostPoint)
                continue;
            zone = hostPoint->GetZone();
            text = hostPoint->GetLocationText();
            const std::optional<DeviceRef> sounder = devices.at(device->GetBaseSounderIndex());
            // sounderPoint is -1 when the base sounder index resolves to no device, or to one that
            // is not a base sounder type; in that case no sounder point is written.
            const int32_t sounderPoint =
                sounder && IsBaseSounderAux(sounder->GetCatalogType(), true) ? sounder->GetFirstSubDevice() : -1;
            if (std::optional<SubDeviceRecord> staged = sounderPoint >= 0 ? CopyOf(subDevices.at(sounderPoint)) : std::nullopt) {
                SubDeviceSetters::SetZone(staged->Edit(), zone);
                SubDeviceSetters::SetLocationText(staged->Edit(), text);
                subDevices.Write(sounderPoint, *staged);
            }
        }
    }
    // The content list is redrawn once, after all loops have been written.
    m_window.RefreshContentList();
}

} // namespace corvex
