// Copying cause-and-effect entries: from the tree pop-up's "Copy Cause and Effect" and from the
// summary's Copy button. A copy is the source record byte for byte under a new number and name;
// a mode change's sensor ranges are copied with it. A copy is all or nothing.

#include "app/shell/QrMainInternal.h"

#include "app/navigator/ItemKey.h"
#include "causeeffect/CECopyRules.h"
#include "causeeffect/CESummary.h"
#include "causeeffect/CEWizardRules.h"
#include "causeeffect/QrCETotal.h"
#include "model/QrGlob.h"
#include "model/VAction.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/VModeCh.h"
#include "model/VNetwork.h"
#include "model/VTest.h"
#include "widgets/PromptService.h"

namespace corvex {

using namespace mainwindow;

namespace {

// The name asked for when the proposal equals the source's name; empty after Cancel.
std::string askedName()
{
    const std::optional<QString> typed =
        Prompts().inputText(QString::fromLatin1(CEUniqueNameText), QStringLiteral("Name"), QString());
    return typed ? qStringToStored(*typed) : std::string();
}

const char* const CopyFailedText = "The copy could not be written to the project; nothing was copied.";

} // namespace

void TfrmMain::buildCECopyCommands()
{
    mnuCauseandEffectOperations = addControl(new QMenu(QStringLiteral("Cause and Effect Operations"), mnuPopTreeView),
                                             "mnuCauseandEffectOperations");
    mnuPopTreeView->insertMenu(actFullExpand, mnuCauseandEffectOperations);
    mnuCopyCE = addControl(mnuCauseandEffectOperations->addAction(QStringLiteral("Copy Cause and Effect")), "mnuCopyCE");
    connect(mnuCopyCE, &QAction::triggered, this, Guarded("TfrmMain::mnuCopyCEClick", [this] { mnuCopyCEClick(); }));
    CESummaryWindow().CopyEntryCommand = [this](const std::string& key) { CopyFromSummary(key); };
}

// Shared copy for the kinds kept in one table. The source's bytes and name are taken first, then a
// new record is made under the new name, and the source's bytes are written into it. Returns true
// only when the copy was written and the tree and summary were updated. On false nothing stays in
// the project, but a message is shown only for absent items and for a failed write.
template <class Table>
bool TfrmMain::copyTableEntry(Table& table, int32_t record, int32_t count, char letter,
                              const std::function<bool(const std::string&)>& add,
                              const std::function<void(int32_t)>& remove, const std::function<void(int32_t)>& addNode)
{
    // A closed table or an unreadable source record ends the copy silently.
    if (!table.IsOpen() || !table.Read(record))
        return false;
    // An entry with absent items is refused before anything is added.
    if (table.GetAbsentCount() > 0) {
        Prompts().message(MessageKind::Error, QString::fromLatin1(CECopyAbsentText));
        return false;
    }
    // Taken now because, as the reads after add() show, the table's current record and buffer are
    // then the new entry's.
    const RecordBuffer source = table.Bytes();
    const std::string sourceName = table.GetName();
    // The proposal is built from the source name and the kind's current count; only when it comes
    // back equal to the source name is the user asked.
    std::string name = ProposedCopyName(sourceName, count);
    if (name == sourceName)
        name = askedName();
    // Cancel, an empty typed name, a source without a name or a name the table already holds all
    // stop the copy before any record exists.
    if (name.empty() || sourceName.empty() || CENameInUse(table, name))
        return false;
    if (!add(name))
        return false;
    // Only the number and name that add() gave the new record are kept; every other byte comes
    // from the source.
    const int32_t copy = table.CurrentRecord();
    const std::string copyName = table.GetName();
    RecordBuffer bytes = source;
    // The first 16 bits hold the record's number: copying record 5 into new record 12 writes the
    // bytes of 5 with 12 at offset 0.
    bytes.setInt16(0, static_cast<int16_t>(copy));
    table.SetBytes(bytes);
    // SetBytes put the source's name back into the buffer, so the name add() gave is restored.
    table.SetName(copyName);
    // A failed write removes the added record again, so no empty entry is left behind.
    if (!table.WriteCurrent()) {
        remove(copy);
        Prompts().message(MessageKind::Error, QString::fromLatin1(CopyFailedText));
        return false;
    }
    finishCopy(letter, copy, addNode);
    return true;
}

// Runs only after a successful write, in this order: the new node is added, the tree sorted, the
// add-to menus rebuilt, and the summary refilled with the copy selected by its letter and number.
// Then the content list is refreshed and the cursors go back to the selected item.
void TfrmMain::finishCopy(char letter, int32_t copy, const std::function<void(int32_t)>& addNode)
{
    addNode(copy);
    m_tree.Sort();
    BuildAddToCEMenus();
    FillCESummary();
    CESummaryWindow().SelectEntry(MakeItemKey(letter, copy));
    // The content list shows the new entry at once (a folder of entries may be selected).
    RefreshContentView(false);
    SelectItemRecord(*Network, m_selectedKey);
}

// Each Copy* binds its table, its count (used for the proposed name), its key letter and the add,
// delete and node callbacks. Without a network or table it returns silently.
void TfrmMain::CopyAction(int32_t record)
{
    if (!Network || !Network->Actions)
        return;
    copyTableEntry(*Network->Actions, record, Network->GetActionCount(), 'G',
                   [this](const std::string& n) { return Network->AddAction(n); },
                   [this](int32_t r) { Network->DeleteAction(r); },
                   [this](int32_t r) { m_navigator->AddActionNode(r); });
}

void TfrmMain::CopyDisablement(int32_t record)
{
    if (!Network || !Network->Disablements)
        return;
    copyTableEntry(*Network->Disablements, record, Network->GetDisablementCount(), 'F',
                   [this](const std::string& n) { return Network->AddDisablement(n); },
                   [this](int32_t r) { Network->DeleteDisablement(r); },
                   [this](int32_t r) { m_navigator->AddDisablementNode(r); });
}

void TfrmMain::CopyTestMode(int32_t record)
{
    if (!Network || !Network->Tests)
        return;
    copyTableEntry(*Network->Tests, record, Network->GetTestCount(), 'g',
                   [this](const std::string& n) { return Network->AddTest(n); },
                   [this](int32_t r) { Network->DeleteTest(r); },
                   [this](int32_t r) { m_navigator->AddTestModeNode(r); });
}

void TfrmMain::CopyGroup(int32_t record)
{
    if (!Network || !Network->Groups)
        return;
    copyTableEntry(*Network->Groups, record, Network->GetGroupCount(), 'y',
                   [this](const std::string& n) { return Network->AddGroup(n); },
                   [this](int32_t r) { Network->DeleteGroup(r); },
                   [this](int32_t r) { m_navigator->AddGroupNode(r); });
}

// A mode change is a header plus sensor ranges, so it is copied here rather than through
// copyTableEntry. The header bytes are copied like a table record, then each source range is added
// again under the new header.
void TfrmMain::CopyModeChange(int32_t header)
{
    if (!Network || !Network->ModeChanges || !Network->ModeChanges->IsOpen())
        return;
    TCEMode& modes = *Network->ModeChanges;
    // FindHeader leaves HeaderBuffer on the source header, which the absent check and the snapshot
    // below read.
    if (!modes.FindHeader(header))
        return;
    if (modes.HeaderBuffer.GetAbsentCount() > 0) {
        Prompts().message(MessageKind::Error, QString::fromLatin1(CECopyAbsentText));
        return;
    }
    const RecordBuffer source = modes.HeaderBuffer.Bytes();
    const std::string sourceName = modes.HeaderBuffer.GetName();
    // The ranges are collected while the table still stands on the source header; a header without
    // ranges gives an empty list and copies only the header.
    std::vector<SensorRangeRecord> ranges;
    for (bool found = modes.FirstSensorRange(header); found; found = modes.NextSensorRange(header, modes.CurrentRange()))
        ranges.push_back(modes.RangeBuffer);
    std::string name = ProposedCopyName(sourceName, Network->CountModeHeaders());
    if (name == sourceName)
        name = askedName();
    // An empty name, a name in use or a failed header add stops the copy before anything is
    // written.
    if (name.empty() || ModeNameInUse(modes, name) || !Network->AddModeHeader(name))
        return;
    const int32_t copy = modes.CurrentHeader();
    const std::string copyName = modes.HeaderBuffer.GetName();
    RecordBuffer bytes = source;
    bytes.setInt16(0, static_cast<int16_t>(copy));
    modes.HeaderBuffer.SetBytes(bytes);
    modes.HeaderBuffer.SetName(copyName);
    bool written = modes.WriteCurrent(0);
    for (const SensorRangeRecord& range : ranges)
        written = written && modes.CopySensorRange(copy, range);
    if (!written) {
        // All or nothing: the new header and the ranges copied so far go again.
        modes.DeleteHeader(copy);
        Prompts().message(MessageKind::Error, QString::fromLatin1(CopyFailedText));
        return;
    }
    finishCopy('1', copy, [this](int32_t r) { m_navigator->AddModeChangeNode(r); });
}

// Maps a key letter to its kind; any other letter, such as an area's 'x', copies nothing.
void TfrmMain::copyByLetter(char letter, int32_t record)
{
    switch (letter) {
    case 'G': CopyAction(record); break;
    case 'F': CopyDisablement(record); break;
    case 'g': CopyTestMode(record); break;
    case '1': CopyModeChange(record); break;
    case 'y': CopyGroup(record); break;
    default: break;
    }
}

// Returns true after a warning when the copy would break the limits. Mode changes and groups count
// as entries only on the summary path. For example, 3 actions, 2 disablements, 1 test, 4 mode
// changes and 1 group give 6 from the tree and 11 from the summary.
bool TfrmMain::copyRefused(char letter, int32_t record, bool summaryPath)
{
    const CESummaryData data = ComputeCESummary(*Network);
    CECopyLimits limits;
    // Network type 1 is what sets the single-panel limits.
    limits.SinglePanel = NetworkType() == 1;
    limits.Letter = letter;
    limits.Entries = data.Actions + data.Disablements + data.Tests + (summaryPath ? data.ModeChanges + data.Groups : 0);
    limits.Actions = data.Actions;
    limits.Disablements = data.Disablements;
    limits.TotalInputs = data.TotalInputs;
    limits.TotalOutputs = data.TotalOutputs;
    const std::string key = MakeItemKey(letter, record);
    // The entry's own inputs and outputs come from the summary row with the same key; without such
    // a row they keep CECopyLimits' defaults.
    for (const CESummaryRow& row : data.Rows)
        if (row.Key == key) {
            limits.EntryInputs = row.Inputs;
            limits.EntryOutputs = row.Outputs;
        }
    if (!CopyExceedsLimits(limits))
        return false;
    Prompts().message(MessageKind::Warning, QString::fromLatin1(CELimitText));
    return true;
}

// The tree's pop-up copies only actions, disablements, test modes and mode changes. Keys whose
// record is below zero or above INT32_MAX are ignored.
void TfrmMain::mnuCopyCEClick()
{
    if (!Network || !TreeView->currentItem())
        return;
    const std::string key = SelectedTreeKey();
    const int64_t record = ItemKeyRecord(key);
    const char letter = ItemKeyLetter(key);
    if (record < 0 || record > INT32_MAX)
        return;
    if (!copyRefused(letter, static_cast<int32_t>(record), false)) {
        if (letter == 'G' || letter == 'F' || letter == 'g' || letter == '1')
            copyByLetter(letter, static_cast<int32_t>(record));
        SetModified(true);
    }
    // Reached after a refusal too, so the cursors always end on the selected item.
    SelectItemRecord(*Network, m_selectedKey);
}

// The summary's path accepts all five kinds that copyByLetter knows, and its limit count includes
// mode changes and groups.
void TfrmMain::CopyFromSummary(const std::string& key)
{
    const int64_t record = ItemKeyRecord(key);
    const char letter = ItemKeyLetter(key);
    if (!Network || record < 0 || record > INT32_MAX)
        return;
    if (copyRefused(letter, static_cast<int32_t>(record), true))
        return;
    copyByLetter(letter, static_cast<int32_t>(record));
    SetModified(true);
    SelectItemRecord(*Network, m_selectedKey);
}

} // namespace corvex
