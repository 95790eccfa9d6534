// Adding the selected point, channel, panel I/O point or loop to an action, disablement or test
// mode, and copying entries: from the tree pop-up's "Copy Cause and Effect" and from the
// summary's Copy button. A copy is the source record byte for byte under a new number and name;
// a mode change's sensor ranges are copied with it. A copy is all or nothing.

#include "app/cecommands/CECommands.h"

#include "model/ActionFields.h"
#include "model/DisableFields.h"
#include "model/GroupFields.h"
#include "model/ItemKinds.h"
#include "app/navigator/KindOperations.h"
#include "app/navigator/Navigator.h"
#include "causeeffect/CEAddRules.h"
#include "causeeffect/CECopyRules.h"
#include "causeeffect/CESummary.h"
#include "causeeffect/CEWizardRules.h"
#include "causeeffect/QrCETotal.h"
#include "model/MessageKind.h"
#include "model/ModeChFields.h"
#include "model/ProjectKind.h"
#include "model/SiteWalk.h"
#include "model/SubDevFields.h"
#include "model/TestFields.h"
#include "model/VAction.h"
#include "model/VDevice.h"
#include "model/VDisable.h"
#include "model/VGroup.h"
#include "model/VIOChan.h"
#include "model/VIOMod.h"
#include "model/VLocalIO.h"
#include "model/VLoop.h"
#include "model/VNetNode.h"
#include "model/VNetwork.h"
#include "model/VSubDev.h"
#include "model/VTest.h"
#include "platform/StoredText.h"
#include "widgets/PromptService.h"
#include "widgets/StoredTextGuard.h"

#include <QAction>

#include <optional>

namespace corvex {

namespace {

// The selected item as the add rules see it, and the value it stores (its kind's, read by
// number); false when its record cannot be read.
bool readAddItem(TNetwork& network, const std::string& key, CEAddItem& item, int64_t& value)
{
    // The key must carry a record that fits in int32 and a panel table must exist. Otherwise the
    // item counts as unreadable.
    item.Letter = ItemKeyLetter(key);
    const int64_t record = ItemKeyRecord(key);
    if (record < 0 || record > INT32_MAX || !network.Nodes)
        return false;
    const auto n = static_cast<int32_t>(record);
    // Kinds with a ReadCEAddItem hook read through it and need the panel tables open. Any other
    // kind stores its record number, so a key with record 42 gives value 42.
    const KindOperations* operations = OperationsOf(item.Letter, KeySource::Navigator);
    if (operations && operations->ReadCEAddItem)
        return PanelTablesOpen(network) && operations->ReadCEAddItem(network, n, item, value);
    value = n;
    return true;
}

// Places the value in the entry's list, counts it and writes the entry; the answer is the
// message to show (empty after a successful add).
template <class Table>
QString addToEntry(Table& table, int32_t record, const CEAddDecision& decision, int64_t value, bool& added)
{
    // added starts as false so that every early return reports failure.
    added = false;
    const QString notWritten =
        QStringLiteral("The Cause and Effect could not be written to the project; nothing was added.");
    auto entry = table.at(record);
    if (!entry)
        return notWritten;
    // The change is made on a copy of the bytes. The stored entry changes only through SetBytes
    // and Write, so a duplicate or a full list leaves it untouched.
    RecordBuffer bytes = entry->Bytes();
    switch (PlaceListValue(bytes, decision.List, value)) {
    // A duplicate gets the decision's own text and a full list gets the fixed text. Neither case
    // writes anything.
    case CEPlaceResult::Duplicate: return QString::fromStdString(decision.Duplicate);
    case CEPlaceResult::Full: return QString::fromLatin1(CEAddFullText);
    case CEPlaceResult::Added: break;
    }
    entry->SetBytes(bytes);
    // A cause raises the input count and anything else raises the output count, each by one,
    // stored as int16.
    if (decision.Cause)
        entry->SetInputCount(static_cast<int16_t>(entry->GetInputCount() + 1));
    else
        entry->SetOutputCount(static_cast<int16_t>(entry->GetOutputCount() + 1));
    if (!table.Write(record, *entry))
        return notWritten;
    added = true;
    return {};
}

// The name asked for when the proposal equals the source's name; empty after Cancel.
std::string askedName()
{
    const std::optional<QString> typed =
        InputStoredText(QString::fromLatin1(CEUniqueNameText), QStringLiteral("Name"), QString());
    // Cancel gives an empty string, and the callers treat an empty name as a reason to stop.
    return typed ? qStringToStored(*typed) : std::string();
}

const char* const CopyFailedText = "The copy could not be written to the project; nothing was copied.";

} // namespace

// The menu item's data holds the target entry's key. The item to add comes from the command row,
// or from the tree selection when the row key is empty.
void CECommands::AddSelectedToEntry(CEAddHandler handler, const QAction* menuItem)
{
    if (!m_window.CENetwork() || !menuItem)
        return;
    TNetwork& net = network();
    const std::string entryKey = qStringToStored(menuItem->data().toString());
    const int64_t entry = ItemKeyRecord(entryKey);
    std::string key = m_window.CECommandRowKey();
    if (key.empty())
        key = m_window.CESelectedTreeKey();
    // Keys shorter than two characters, and entry numbers outside int32, are rejected.
    if (key.size() < 2 || entry < 0 || entry > INT32_MAX)
        return;
    const auto record = static_cast<int32_t>(entry);
    const EntryTable kind = EntryTableOf(ItemKeyLetter(entryKey));
    // Only live actions, disablements and test modes can take an item. Because of this, the
    // default branch further down can only be a test mode.
    const bool readable = (kind == EntryTable::Action && net.Actions && net.Actions->IsLiveAt(record)) ||
                          (kind == EntryTable::Disablement && net.Disablements && net.Disablements->IsLiveAt(record)) ||
                          (kind == EntryTable::Test && net.Tests && net.Tests->IsLiveAt(record));
    if (!readable)
        return;
    CEAddItem item;
    int64_t value = -1;
    if (!readAddItem(net, key, item, value))
        return;
    // The decision chooses the list and whether the item is a cause. A refusal is shown as a
    // warning and nothing is written.
    const CEAddDecision decision = DecideCEAdd(handler, item);
    if (!decision.Accepted) {
        Prompts().message(MessageKind::Warning, QString::fromStdString(decision.Refusal));
        return;
    }
    bool added = false;
    QString message;
    switch (kind) {
    case EntryTable::Action: message = addToEntry(*net.Actions, record, decision, value, added); break;
    case EntryTable::Disablement: message = addToEntry(*net.Disablements, record, decision, value, added); break;
    default: message = addToEntry(*net.Tests, record, decision, value, added); break;
    }
    if (!added) {
        // The message kind depends on the text. A write failure starts with the "could not" text
        // and is shown as an error; a duplicate or a full list is shown as a warning.
        Prompts().message(message.startsWith(QLatin1String("The Cause and Effect could not")) ? MessageKind::Error
                                                                                              : MessageKind::Warning,
                          message);
        return;
    }
    m_window.CEShowAdded();
}

// ---- Copying entries ----------------------------------------------------------------------------

template <class Table>
bool CECommands::copyTableEntry(Table& table, int32_t record, int32_t count, char letter,
                              const std::function<std::optional<int32_t>(const std::string&)>& add,
                              const std::function<void(int32_t)>& remove, const std::function<void(int32_t)>& addNode)
{
    // A closed table or an unreadable record returns false without any message.
    const auto found = table.IsOpen() ? table.at(record) : std::nullopt;
    if (!found)
        return false;
    // An entry with absent items is never copied, and this case gets an error message.
    if (found->GetAbsentCount() > 0) {
        Prompts().message(MessageKind::Error, QString::fromLatin1(CECopyAbsentText));
        return false;
    }
    const RecordBuffer source = found->Bytes();
    const std::string sourceName = found->GetName();
    // The name is proposed from the source name and the entry count. If the proposal equals the
    // source name, the user is asked for one.
    std::string name = ProposedCopyName(sourceName, count);
    if (name == sourceName)
        name = askedName();
    // All of these checks happen before add, so a refused name leaves no partial record behind.
    if (name.empty() || sourceName.empty() || CENameInUse(table, name))
        return false;
    const std::optional<int32_t> added = add(name);
    if (!added)
        return false;
    const int32_t copy = *added;
    // The copy keeps its own number and the name the add gave it; the rest is the source's.
    auto staged = table.at(copy);
    bool stored = false;
    if (staged && staged->SetBytes(source)) {
        staged->SetName(table.NameAt(copy));
        stored = table.Write(copy, *staged);
    }
    if (!stored) {
        // Removing the new record keeps the copy all or nothing.
        remove(copy);
        Prompts().message(MessageKind::Error, QString::fromLatin1(CopyFailedText));
        return false;
    }
    finishCopy(letter, copy, addNode);
    return true;
}

// The node is added and the tree sorted. The summary is refilled before the copy's key is selected
// in it.
void CECommands::finishCopy(char letter, int32_t copy, const std::function<void(int32_t)>& addNode)
{
    addNode(copy);
    m_window.CETree().Sort();
    m_window.CEBuildAddToMenus();
    FillCESummary();
    CESummaryWindow().SelectEntry(MakeItemKey(letter, copy));
    // The content list shows the new entry at once (a folder of entries may be selected).
    m_window.CERefreshContentView();
}

void CECommands::CopyAction(int32_t record)
{
    if (!m_window.CENetwork() || !network().Actions)
        return;
    // The action count feeds the proposed copy name.
    copyTableEntry(*network().Actions, record, network().GetActionCount(), KindLetter::Action,
                   [this](const std::string& n) { return network().AddAction(n); },
                   [this](int32_t r) { network().DeleteAction(r); },
                   [this](int32_t r) { m_window.CENavigator().AddActionNode(r); });
}

void CECommands::CopyDisablement(int32_t record)
{
    if (!m_window.CENetwork() || !network().Disablements)
        return;
    copyTableEntry(*network().Disablements, record, network().GetDisablementCount(), KindLetter::Disablement,
                   [this](const std::string& n) { return network().AddDisablement(n); },
                   [this](int32_t r) { network().DeleteDisablement(r); },
                   [this](int32_t r) { m_window.CENavigator().AddDisablementNode(r); });
}

void CECommands::CopyTestMode(int32_t record)
{
    if (!m_window.CENetwork() || !network().Tests)
        return;
    copyTableEntry(*network().Tests, record, network().GetTestCount(), KindLetter::TestMode,
                   [this](const std::string& n) { return network().AddTest(n); },
                   [this](int32_t r) { network().DeleteTest(r); },
                   [this](int32_t r) { m_window.CENavigator().AddTestModeNode(r); });
}

void CECommands::CopyGroup(int32_t record)
{
    if (!m_window.CENetwork() || !network().Groups)
        return;
    copyTableEntry(*network().Groups, record, network().GetGroupCount(), KindLetter::Group,
                   [this](const std::string& n) { return network().AddGroup(n); },
                   [this](int32_t r) { network().DeleteGroup(r); },
                   [this](int32_t r) { m_window.CENavigator().AddGroupNode(r); });
}

// Mode changes take their own path because their sensor ranges are copied along with the header.
void CECommands::CopyModeChange(int32_t header)
{
    if (!m_window.CENetwork() || !network().ModeChanges || !network().ModeChanges->IsOpen())
        return;
    TCEMode& modes = *network().ModeChanges;
    const std::optional<ModeHeaderRecord> original = modes.HeaderAt(header);
    if (!original)
        return;
    if (original->GetAbsentCount() > 0) {
        Prompts().message(MessageKind::Error, QString::fromLatin1(CECopyAbsentText));
        return;
    }
    const std::string sourceName = original->GetName();
    std::vector<SensorRangeRecord> ranges;
    // The ranges are read before the new header exists. Ranges that cannot be read are skipped.
    for (const int32_t n : modes.RangesOf(header))
        if (const std::optional<SensorRangeRecord> range = modes.RangeAt(n))
            ranges.push_back(*range);
    std::string name = ProposedCopyName(sourceName, network().CountModeHeaders());
    if (name == sourceName)
        name = askedName();
    // Unlike the table path, an empty source name does not stop this copy.
    if (name.empty() || ModeNameInUse(modes, name))
        return;
    const std::optional<int32_t> added = network().AddModeHeader(name);
    std::optional<ModeHeaderRecord> staged = added ? modes.HeaderAt(*added) : std::nullopt;
    if (!staged)
        return;
    const int32_t copy = *added;
    // The copy takes the original's fields under the name its add stored.
    const std::string copyName = staged->GetName();
    staged->SetBytes(original->Bytes());
    staged->SetName(copyName);
    bool written = modes.WriteHeader(copy, *staged);
    // With &&, the copying stops at the first failed range.
    for (const SensorRangeRecord& range : ranges)
        written = written && modes.CopySensorRange(copy, range);
    if (!written) {
        // All or nothing: the new header and the ranges copied so far go again.
        modes.DeleteHeader(copy);
        Prompts().message(MessageKind::Error, QString::fromLatin1(CopyFailedText));
        return;
    }
    finishCopy(KindLetter::ModeChange, copy, [this](int32_t r) { m_window.CENavigator().AddModeChangeNode(r); });
}

// Letters that are not copyable, and areas, do nothing.
void CECommands::copyByLetter(char letter, int32_t record)
{
    if (!IsCopyableLetter(letter))
        return;
    switch (EntryTableOf(letter)) {
    case EntryTable::Action: CopyAction(record); break;
    case EntryTable::Disablement: CopyDisablement(record); break;
    case EntryTable::Test: CopyTestMode(record); break;
    case EntryTable::ModeChange: CopyModeChange(record); break;
    case EntryTable::Group: CopyGroup(record); break;
    default: break;
    }
}

bool CECommands::copyRefused(char letter, int32_t record, bool summaryPath)
{
    const CESummaryData data = ComputeCESummary(network());
    CECopyLimits limits;
    limits.SinglePanel = network().SinglePanelProject();
    limits.Letter = letter;
    // Mode changes and groups count towards the entries only from the summary. With 3 actions, 2
    // disablements, 1 test, 2 mode changes and 1 group, the tree path counts 6 entries and the
    // summary path counts 9.
    limits.Entries = data.Actions + data.Disablements + data.Tests + (summaryPath ? data.ModeChanges + data.Groups : 0);
    limits.Actions = data.Actions;
    limits.Disablements = data.Disablements;
    limits.TotalInputs = data.TotalInputs;
    limits.TotalOutputs = data.TotalOutputs;
    const std::string key = MakeItemKey(letter, record);
    // The entry's own input and output counts come from its summary row. If no row matches, they
    // keep their starting values.
    for (const CESummaryRow& row : data.Rows)
        if (row.Key == key) {
            limits.EntryInputs = row.Inputs;
            limits.EntryOutputs = row.Outputs;
        }
    // A warning is shown only when the copy is refused.
    if (!CopyExceedsLimits(limits))
        return false;
    Prompts().message(MessageKind::Warning, QString::fromLatin1(CELimitText));
    return true;
}

void CECommands::CopySelected()
{
    // A tree copy needs a selected node, and the key is read from the tree selection.
    if (!m_window.CENetwork() || !m_window.CENodeSelected())
        return;
    const std::string key = m_window.CESelectedTreeKey();
    const int64_t record = ItemKeyRecord(key);
    const char letter = ItemKeyLetter(key);
    if (record < 0 || record > INT32_MAX)
        return;
    // The project is marked modified whenever the limits pass, including when the copy then stops
    // at the name or the write.
    if (!copyRefused(letter, static_cast<int32_t>(record), false)) {
        copyByLetter(letter, static_cast<int32_t>(record));
        m_window.CESetModified();
    }
}

// A summary copy needs no tree selection, and its limit check also counts mode changes and groups.
void CECommands::CopyFromSummary(const std::string& key)
{
    const int64_t record = ItemKeyRecord(key);
    const char letter = ItemKeyLetter(key);
    if (!m_window.CENetwork() || record < 0 || record > INT32_MAX)
        return;
    if (copyRefused(letter, static_cast<int32_t>(record), true))
        return;
    copyByLetter(letter, static_cast<int32_t>(record));
    m_window.CESetModified();
}

} // namespace corvex
