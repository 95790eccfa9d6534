// Adding the selected point, channel, panel I/O point or loop to an action, disablement or test
// mode from the tree's pop-up menus: the submenus of the entries and their five handlers.

#include "app/shell/QrMainInternal.h"

#include "app/navigator/ItemKey.h"
#include "causeeffect/CEAddRules.h"
#include "model/SiteWalk.h"
#include "model/VAction.h"
#include "model/VDevice.h"
#include "model/VDisable.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "model/VTest.h"
#include "widgets/NavigatorImages.h"
#include "widgets/PromptService.h"
#include "widgets/Qrinfo.h"

namespace corvex {

using namespace mainwindow;

namespace {

// The selected item as the add rules see it, and the value it stores; false when its record
// cannot be read.
bool readAddItem(TNetwork& network, const std::string& key, CEAddItem& item, int64_t& value)
{
    // The letter is set before any check, so the caller sees it even when the read fails.
    item.Letter = ItemKeyLetter(key);
    const int64_t record = ItemKeyRecord(key);
    // The record must fit in int32_t and be non-negative; a key whose record part is negative or
    // too large is refused before any table is touched.
    if (record < 0 || record > INT32_MAX || !network.Nodes)
        return false;
    const auto n = static_cast<int32_t>(record);
    TNetNode& nodes = *network.Nodes;
    TDevice& devices = *nodes.Loops->Devices;
    TSubDevice& points = *devices.SubDevices;
    // For device and point rows, the stored value is the point table's current record, not the
    // record named in the key.
    auto takePoint = [&]() {
        item.Kind = points.GetKind();
        item.Function = points.Buffer().getInt16(SubDevField::InputAction);
        value = points.CurrentRecord();
    };
    switch (item.Letter) {
    case 'C':
        // A 'C' key is read from the loop table, and its own record number is the stored value.
        if (!nodes.Loops->Read(n))
            return false;
        value = n;
        return true;
    case 'D':
        // A device row stands for its point of sub-address 0.
        if (!devices.Read(n) || !SelectSubAddress(points, n, devices.GetFirstSubDevice(), 0))
            return false;
        item.CatalogType = devices.GetCatalogType();
        takePoint();
        return true;
    case 'E':
        // The point is read first, then its device, so the catalog type comes from the point's own
        // device.
        if (!points.Read(n) || !devices.Read(points.GetDeviceIndex()))
            return false;
        item.CatalogType = devices.GetCatalogType();
        takePoint();
        return true;
    case 'I': {
        TIOChannel& channels = *nodes.Modules->Channels;
        if (!channels.Read(n))
            return false;
        // Any non-zero direction counts as an output.
        item.Output = channels.GetDirection() != 0;
        item.Function = channels.GetInputAction();
        value = n;
        return true;
    }
    case 'p':
        if (!nodes.LocalIO->Read(n))
            return false;
        item.Output = nodes.LocalIO->GetDirection() != 0;
        item.Function = nodes.LocalIO->GetInputAction();
        value = n;
        return true;
    default:
        // Any other letter reads nothing: the item carries only its letter, and the key's record
        // is the value.
        value = n;
        return true;
    }
}

// Places the value in the entry's list, counts it and writes the entry; the answer is the
// message to show (empty after a successful add).
template <class Table>
QString addToEntry(Table& table, int32_t record, const CEAddDecision& decision, int64_t value, bool& added)
{
    added = false;
    // Works on a copy of the entry's bytes, so a duplicate or full list leaves the table
    // untouched.
    RecordBuffer bytes = table.Bytes();
    switch (PlaceListValue(bytes, decision.List, value)) {
    case CEPlaceResult::Duplicate: return QString::fromStdString(decision.Duplicate);
    case CEPlaceResult::Full: return QString::fromLatin1(CEAddFullText);
    case CEPlaceResult::Added: break;
    }
    table.SetBytes(bytes);
    // An add accepted as a cause raises the input count; any other raises the output count.
    if (decision.Cause)
        table.SetInputCount(static_cast<int16_t>(table.GetInputCount() + 1));
    else
        table.SetOutputCount(static_cast<int16_t>(table.GetOutputCount() + 1));
    if (!table.WriteCurrent()) {
        // Re-reading the record drops the changed bytes and count still held in memory, so a
        // failed write leaves the entry as it was on disk.
        table.Read(record);
        // AddSelectedToCE tells this message apart by its opening words, so changing the text
        // changes which kind of message is shown.
        return QStringLiteral("The Cause and Effect could not be written to the project; nothing was added.");
    }
    added = true;
    return {};
}

} // namespace

void TfrmMain::AddSelectedToCE(CEAddHandler handler, const QAction* menuItem)
{
    if (!Network || !menuItem)
        return;
    // Its destructor runs on every return below and re-selects the record of m_selectedKey,
    // because the reads here move the tables' current records.
    struct Reposition {
        TfrmMain& window;
        ~Reposition() { SelectItemRecord(*window.Network, window.m_selectedKey); }
    } reposition{*this};
    const std::string entryKey = qStringToStored(menuItem->data().toString());
    const int64_t entry = ItemKeyRecord(entryKey);
    // The content list's selection comes first; the tree's selection is used only when the list
    // has none.
    std::string key = SelectedListKey();
    if (key.empty())
        key = SelectedTreeKey();
    // A usable key needs at least a letter and a record part.
    if (key.size() < 2 || entry < 0 || entry > INT32_MAX)
        return;
    const auto record = static_cast<int32_t>(entry);
    const char kind = ItemKeyLetter(entryKey);
    // The entry's letter picks the table, and a successful read also makes that record current,
    // which addToEntry relies on when it writes.
    const bool readable = (kind == 'G' && Network->Actions && Network->Actions->Read(record)) ||
                          (kind == 'F' && Network->Disablements && Network->Disablements->Read(record)) ||
                          (kind == 'g' && Network->Tests && Network->Tests->Read(record));
    if (!readable)
        return;
    CEAddItem item;
    int64_t value = -1;
    if (!readAddItem(*Network, key, item, value))
        return;
    // The add rules judge the item's kind, function, direction and catalog type against the
    // handler; a refusal is shown as a warning and nothing changes.
    const CEAddDecision decision = DecideCEAdd(handler, item);
    if (!decision.Accepted) {
        Prompts().message(MessageKind::Warning, QString::fromStdString(decision.Refusal));
        return;
    }
    bool added = false;
    QString message;
    switch (kind) {
    case 'G': message = addToEntry(*Network->Actions, record, decision, value, added); break;
    case 'F': message = addToEntry(*Network->Disablements, record, decision, value, added); break;
    // The readable check above leaves only 'G', 'F' or 'g', so only a test entry reaches the
    // default branch.
    default: message = addToEntry(*Network->Tests, record, decision, value, added); break;
    }
    if (!added) {
        // A failed write is shown as an error; a duplicate value or a full list is shown as a
        // warning.
        Prompts().message(message.startsWith(QLatin1String("The Cause and Effect could not")) ? MessageKind::Error
                                                                                              : MessageKind::Warning,
                          message);
        return;
    }
    ShowAddedInfo();
}

void TfrmMain::ShowAddedInfo()
{
    frmInfo->ShowNear(QCursor::pos());
    SetModified(true);
    RefreshContentView(false);
}

void TfrmMain::mnuActInputClick(const QAction* sender)
{
    AddSelectedToCE(CEAddHandler::ActionInput, sender);
}

void TfrmMain::mnuActOutputClick(const QAction* sender)
{
    AddSelectedToCE(CEAddHandler::ActionOutput, sender);
}

void TfrmMain::mnuDisInputClick(const QAction* sender)
{
    AddSelectedToCE(CEAddHandler::DisablementInput, sender);
}

void TfrmMain::mnuDisOutputClick(const QAction* sender)
{
    AddSelectedToCE(CEAddHandler::DisablementOutput, sender);
}

void TfrmMain::mnuTstInputClick(const QAction* sender)
{
    AddSelectedToCE(CEAddHandler::TestInput, sender);
}

void TfrmMain::BuildAddToCEMenus()
{
    // With no network open, both submenus are emptied and nothing is built.
    if (!Network) {
        mnuAddtoCEInput->clear();
        mnuAddtoCEOutput->clear();
        return;
    }
    fillAddToCEMenus(corvex::BuildAddToCEMenus(*Network));
}

void TfrmMain::fillAddToCEMenus(const CEMenus& menus)
{
    mnuAddtoCEInput->clear();
    mnuAddtoCEOutput->clear();
    // Builds the actions right away, once for each entry in the input and output lists.
    auto fill = [this](QMenu* menu, const std::vector<CEMenuEntry>& entries, bool input) {
        for (const CEMenuEntry& entry : entries) {
            // Action entries get picture 17, disablement entries 18, and every other letter 19.
            const int image = entry.Letter == 'G' ? 17 : entry.Letter == 'F' ? 18 : 19;
            // The window's picture list draws each picture once, not once per entry.
            QAction* item = menu->addAction(m_images.image(image), storedToQString(entry.Caption));
            item->setData(storedToQString(MakeItemKey(entry.Letter, entry.Record)));
            void (TfrmMain::*handler)(const QAction*) = nullptr;
            switch (entry.Letter) {
            case 'G': handler = input ? &TfrmMain::mnuActInputClick : &TfrmMain::mnuActOutputClick; break;
            case 'F': handler = input ? &TfrmMain::mnuDisInputClick : &TfrmMain::mnuDisOutputClick; break;
            // Any letter other than 'G' or 'F' goes to the test handler, whichever submenu it is
            // in.
            default: handler = &TfrmMain::mnuTstInputClick; break;
            }
            connect(item, &QAction::triggered, this,
                    Guarded("TfrmMain::mnuAddToCEClick", [this, item, handler] { (this->*handler)(item); }));
        }
    };
    fill(mnuAddtoCEInput, menus.Inputs, true);
    fill(mnuAddtoCEOutput, menus.Outputs, false);
}

} // namespace corvex
