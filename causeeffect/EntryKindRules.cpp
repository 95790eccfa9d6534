/*
 * Holds the per-kind rules for groups, areas and sensor mode changes. They decide which loop
 * points, panel I/O points and I/O channels each wizard list offers, how an entry's state is read
 * from and written back to its stored record, and they supply helpers for group numbers, group
 * rows and area capacity messages. Each RowRules function returns a CEWalkRules whose callbacks
 * map an item to a list index or to CENoList. Each Bindings function returns a function-local
 * static vector whose order is the order of the state's Lists. ReadEntryLists and WriteEntryLists
 * pair lists with record fields through that vector.
 */
#include "causeeffect/EntryKindRules.h"

#include <algorithm>
#include <array>
#include <optional>

#include "causeeffect/CEWizardRules.h"
#include "model/AreaFields.h"
#include "model/FixedLabels.h"
#include "model/GroupFields.h"
#include "model/IOModuleTypes.h"
#include "model/ModeChFields.h"
#include "model/VArea.h"
#include "model/VGroup.h"
#include "model/VModeCh.h"
#include "model/VProto.h"
#include "model/PanelProtocols.h"

namespace corvex {

namespace {

// Disablement and test-mode points fail this check, so the cause lists never offer them.
bool notDisablementOrTest(int32_t function)
{
    return function != DisablementFunctionCode && function != TestModeFunctionCode;
}

bool oneOf(int32_t value, std::initializer_list<int32_t> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// The input channels a module offers as causes (groups and mode changes).
bool causeChannelListed(int32_t moduleType, int32_t channel, bool noneOnType6)
{
    // Module types not named here offer every channel. The flag makes repeater modules offer no
    // channels at all: mode changes pass true, groups pass false.
    switch (moduleType) {
    case NacModuleType: return channel >= 1 && channel <= 8;
    case SounderBoardModuleType: return channel == 15 || channel == 16;
    case RelayBoardModuleType: return channel >= 1 && channel <= 8;
    case ZoneBoardModuleType: return IsZoneBoardCauseChannel(channel);
    case RepeaterModuleType: return !noneOnType6;
    default: return true;
    }
}

// Row texts every fixed-caption kind shares.
void captionRules(CEWalkRules& rules)
{
    rules.LoopCaption = true;
    rules.SounderBoardInputsFromOne = true;
    rules.NoChannelNumberForNac = true;
}

// A code outside the known set becomes CEOperatorNone. An unknown stored operator therefore loads
// as none, and the Fill functions then leave the record's operator as it was.
int16_t knownOperator(int32_t code, std::initializer_list<int32_t> known)
{
    return oneOf(code, known) ? static_cast<int16_t>(code) : CEOperatorNone;
}

} // namespace

// ---- Groups ----------------------------------------------------------------------------

CEWalkRules GroupRowRules(bool lite)
{
    CEWalkRules rules;
    rules.ListCount = GroupListCount;
    captionRules(rules);
    // Outputs and disablement or test points are never offered. Lite panels offer channel types
    // from Function1Channel upward. Panels whose protocol is without loops offer only function
    // input channels. All other panels offer every input.
    rules.PanelIO = [lite](const CEPanelIOItem& item) -> int32_t {
        if (item.Output || !notDisablementOrTest(item.Function))
            return CENoList;
        const int32_t type = item.ChannelType;
        const bool offered = lite ? type >= Function1Channel : ProtocolHas(item.Panel.Protocol, &PanelProtocol::WithoutLoops) ? IsFunctionInputChannel(type) : true;
        return offered ? GroupPanel : CENoList;
    };
    rules.IOChannel = [](const CEIOChannelItem& item) -> int32_t {
        // Extinguishant module channels never join a group list, whatever the channel number.
        if (item.Output || !notDisablementOrTest(item.Function) || item.ModuleType == ExtinguishantModuleType)
            return CENoList;
        return causeChannelListed(item.ModuleType, item.Channel, false) ? GroupIO : CENoList;
    };
    rules.LoopPoint = [](const CELoopPointItem& item) -> int32_t {
        // Only loop points of Kind 2 through 5 qualify; mode changes leave out Kind 2.
        return item.Kind >= 2 && item.Kind <= 5 && notDisablementOrTest(item.Function) ? GroupLoop : CENoList;
    };
    return rules;
}

const std::vector<CEListBinding>& GroupBindings()
{
    // The order of this vector decides which record field each of the state's lists is read from
    // and written to.
    static const std::vector<CEListBinding> bindings = {{GroupField::InLoopPoints},
                                                        {GroupField::InIOChannels},
                                                        {GroupField::InZones},
                                                        {GroupField::InPanelIO}};
    return bindings;
}

CEEntryState GroupStateFromRecord(const GroupRecord& record)
{
    CEEntryState state;
    state.Lists = ReadEntryLists(record.Bytes(), GroupBindings());
    // Groups accept NOT as well as AND, OR and Coincidence; mode changes do not accept NOT.
    state.Operator = knownOperator(record.GetOperator(), {CEOperatorAnd, CEOperatorOr, CEOperatorCoincidence, CEOperatorNot});
    state.GroupNumber = record.GetGroupNumber();
    return state;
}

void FillGroupRecord(const CEEntryState& state, GroupRecord& record)
{
    RecordBuffer bytes = record.Bytes();
    // Groups store only inputs, so the output count returned here is discarded and the record's
    // output count is set to 0 further down.
    const auto [inputs, outputs] = WriteEntryLists(state, GroupBindings(), bytes, GroupListCount, false);
    (void)outputs;
    record.SetBytes(bytes);
    if (knownOperator(state.Operator, {CEOperatorAnd, CEOperatorOr, CEOperatorCoincidence, CEOperatorNot}) != CEOperatorNone)
        record.SetOperator(state.Operator);
    // A group number below 1 leaves the stored number unchanged rather than writing 0.
    if (state.GroupNumber >= 1)
        record.SetGroupNumber(static_cast<int16_t>(state.GroupNumber));
    record.SetInputCount(static_cast<int16_t>(inputs));
    record.SetOutputCount(0);
}

// Offers the numbers 1 to 100, leaving out those other groups use but keeping this group's own
// number, and selects that number when present, otherwise the first choice. Example: in use {1,3}
// with number 3 gives {2,3,4,...,100} with Selected 1. A number of 0 selects index 0.
GroupNumberChoice GroupNumberChoices(const std::vector<int32_t>& numbersInUse, int32_t number)
{
    GroupNumberChoice choice;
    for (int32_t n = 1; n <= 100; ++n)
        if (n == number || std::find(numbersInUse.begin(), numbersInUse.end(), n) == numbersInUse.end())
            choice.Numbers.push_back(n);
    const auto own = std::find(choice.Numbers.begin(), choice.Numbers.end(), number);
    if (number >= 0 && own != choice.Numbers.end())
        choice.Selected = static_cast<int32_t>(own - choice.Numbers.begin());
    else if (!choice.Numbers.empty())
        choice.Selected = 0;
    return choice;
}

std::vector<int32_t> GroupNumbersInUse(const TGroup& groups)
{
    std::vector<int32_t> numbers;
    if (!groups.IsOpen())
        return numbers;
    // Entries are reached by number, and any entry for which at() gives no record is skipped. A
    // table that is not open yields an empty list.
    for (const int32_t n : groups.LiveEntries())
        if (const auto group = groups.at(n))
            numbers.push_back(group->GetGroupNumber());
    return numbers;
}

// ---- Areas -----------------------------------------------------------------------------

CEWalkRules AreaRowRules(bool lite, bool singlePanel)
{
    CEWalkRules rules;
    rules.ListCount = AreaListCount;
    captionRules(rules);
    rules.FunctionColumnLists = {AreaInLoop, AreaInPanel, AreaInIO};
    rules.ExtinguishantColumnLists = {AreaOutLoop, AreaOutPanel, AreaOutIO};
    rules.LoopPoint = [](const CELoopPointItem& item) -> int32_t {
        // A Kind 2 point is always an input. Kinds 3 to 5 are inputs only with a function code of
        // 13 or above. Kinds 6 and 7 are outputs only when their output type is 1.
        if (item.Kind == 2 || (item.Kind >= 3 && item.Kind <= 5 && item.Function >= 13))
            return AreaInLoop;
        if ((item.Kind == 6 || item.Kind == 7) && item.OutputType == 1)
            return AreaOutLoop;
        return CENoList;
    };
    // Inputs need a function code of 13 or above and then follow the same panel rules as groups.
    // Outputs need output type 1, and lite, no-loop and single-panel panels each narrow the
    // channel types further.
    rules.PanelIO = [lite, singlePanel](const CEPanelIOItem& item) -> int32_t {
        const int32_t type = item.ChannelType;
        const bool noLoops = ProtocolHas(item.Panel.Protocol, &PanelProtocol::WithoutLoops);
        if (!item.Output) {
            if (item.Function < 13)
                return CENoList;
            const bool offered = lite ? type >= Function1Channel : noLoops ? IsFunctionInputChannel(type) : true;
            return offered ? AreaInPanel : CENoList;
        }
        if (item.OutputType != 1)
            return CENoList;
        bool offered = false;
        if (lite)
            offered = IsLiteLocalIOChannel(type);
        else if (noLoops) // where the single-panel and no-loop rules meet, both hold
            offered = IsRepeaterLocalIOChannel(type) && !IsFunctionInputChannel(type) &&
                      (!singlePanel || type != Led3Channel);
        else
            offered = singlePanel ? IsSinglePanelIOChannel(type) : true;
        return offered ? AreaOutPanel : CENoList;
    };
    rules.IOChannel = [](const CEIOChannelItem& item) -> int32_t {
        const int32_t n = item.Channel;
        // For type 1 outputs: NAC channels 1–4, sounder and relay board channels 1–8, zone board
        // channels 1–6, and every channel of any other module.
        if (item.Output && item.OutputType == 1) {
            switch (item.ModuleType) {
            case NacModuleType: return n >= 1 && n <= 4 ? AreaOutIO : CENoList;
            case SounderBoardModuleType:
            case RelayBoardModuleType: return n >= 1 && n <= 8 ? AreaOutIO : CENoList;
            case ZoneBoardModuleType: return n >= 1 && n <= 6 ? AreaOutIO : CENoList;
            default: return AreaOutIO;
            }
        }
        // Extinguishant channel 14 is placed in the input list before the function test, so its
        // function code does not matter.
        if (item.ModuleType == ExtinguishantModuleType && n == 14)
            return AreaInIO;
        if (item.Function < 13)
            return CENoList;
        // Unlike causeChannelListed, this switch does not filter NAC or repeater channels.
        bool listed = true;
        switch (item.ModuleType) {
        case SounderBoardModuleType: listed = n == 15 || n == 16; break;
        case RelayBoardModuleType: listed = n >= 1 && n <= 8; break;
        case ZoneBoardModuleType: listed = IsZoneBoardCauseChannel(n); break;
        case ExtinguishantModuleType: listed = n >= 13 && n <= 16; break;
        default: break;
        }
        return listed ? AreaInIO : CENoList;
    };
    return rules;
}

const std::vector<CEListBinding>& AreaBindings()
{
    // The four cause lists (loop, panel, I/O channel, groups) come before the three output lists.
    // The tails in AreaCapacityMessage follow this same order, and it differs from the order of
    // the group and mode bindings.
    static const std::vector<CEListBinding> bindings = {
        {AreaField::InLoopPoints},  {AreaField::InPanelIO},     {AreaField::InIOChannels},
        {AreaField::InGroups},       {AreaField::OutLoopPoints}, {AreaField::OutPanelIO},
        {AreaField::OutIOChannels}};
    return bindings;
}

// Each row is keyed by entry number and shows the group number, the name and the operator text; an
// operator outside the four known codes shows as empty text.
std::vector<CEListRow> GroupRows(TGroup& groups)
{
    std::vector<CEListRow> rows;
    if (!groups.IsOpen())
        return rows;
    for (const int32_t n : groups.LiveEntries()) {
        const std::optional<GroupRecord> group = groups.at(n);
        if (!group)
            continue;
        std::string op;
        switch (group->GetOperator()) {
        case CEOperatorAnd: op = "AND"; break;
        case CEOperatorOr: op = "OR"; break;
        case CEOperatorCoincidence: op = "Coincidence"; break;
        case CEOperatorNot: op = "NOT"; break;
        default: break;
        }
        rows.push_back({n, {std::to_string(group->GetGroupNumber()), group->GetName(), op}});
    }
    return rows;
}

CEEntryState AreaStateFromRecord(const AreaRecord& record)
{
    CEEntryState state;
    state.Lists = ReadEntryLists(record.Bytes(), AreaBindings());
    // The area operator is taken as stored, without the known-operator filter. HoldInputFailSafe
    // is true only when the stored value is exactly 1.
    state.Operator = record.GetOperator();
    state.HoldInputFailSafe = record.GetHoldInputFailSafe() == 1;
    return state;
}

void FillAreaRecord(const CEEntryState& state, AreaRecord& record)
{
    RecordBuffer bytes = record.Bytes();
    // Areas store both counts, because they hold causes as well as effects.
    const auto [inputs, outputs] = WriteEntryLists(state, AreaBindings(), bytes, AreaCauseListCount, true);
    record.SetBytes(bytes);
    record.SetInputCount(static_cast<int16_t>(inputs));
    record.SetOutputCount(static_cast<int16_t>(outputs));
    record.SetHoldInputFailSafe(state.HoldInputFailSafe ? 1 : 0);
}

// Lists are checked in binding order, and only the first one over its binding's Usable() size is
// reported; the result is empty when all fit. Example: if the groups binding allowed 4 and five
// groups were ticked, the result is "A maximum of 4 Groups allowed in an area".
std::string AreaCapacityMessage(const CEEntryState& state)
{
    static const std::array<const char*, AreaListCount> tails = {
        "Loop inputs allowed in an area",  "Panel inputs allowed in an area",  "I/O Channel inputs allowed in an area",
        "Groups allowed in an area",       "Loop outputs allowed in an area",  "Panel outputs allowed in an area",
        "I/O Channel outputs allowed in an area"};
    const auto& bindings = AreaBindings();
    for (std::size_t i = 0; i < bindings.size() && i < state.Lists.size(); ++i)
        if (static_cast<int32_t>(state.Lists[i].size()) > bindings[i].Usable())
            return LimitMessage(bindings[i].Usable(), tails[i]);
    return {};
}

// ---- Sensor mode changes -------------------------------------------------------------------

CEWalkRules ModeChangeRowRules(bool lite)
{
    CEWalkRules rules;
    rules.ListCount = ModeListCount;
    captionRules(rules);
    // Mode change rows turn off the loop location text and the single-panel item names.
    rules.LoopLocationText = false;
    rules.SinglePanelItemNames = false;
    rules.LoopPoint = [](const CELoopPointItem& item) -> int32_t {
        return item.Kind >= 3 && item.Kind <= 5 && notDisablementOrTest(item.Function) ? ModeLoop : CENoList;
    };
    rules.PanelIO = [lite](const CEPanelIOItem& item) -> int32_t {
        // Mode changes take inputs with function codes up to 10, whereas areas need 13 or above.
        // On lite panels they offer only lite local I/O channels, not every type from
        // Function1Channel upward.
        if (item.Output || item.Function > 10)
            return CENoList;
        const int32_t type = item.ChannelType;
        const bool offered = lite ? IsLiteLocalIOChannel(type) : ProtocolHas(item.Panel.Protocol, &PanelProtocol::WithoutLoops) ? IsFunctionInputChannel(type) : true;
        return offered ? ModePanel : CENoList;
    };
    rules.IOChannel = [](const CEIOChannelItem& item) -> int32_t {
        if (item.Output || item.Function > 10)
            return CENoList;
        // Passing true means repeater modules offer no channels here.
        return causeChannelListed(item.ModuleType, item.Channel, true) ? ModeIO : CENoList;
    };
    return rules;
}

const std::vector<CEListBinding>& ModeBindings()
{
    static const std::vector<CEListBinding> bindings = {{ModeHeaderField::InLoopPoints},
                                                        {ModeHeaderField::InIOChannels},
                                                        {ModeHeaderField::InZones},
                                                        {ModeHeaderField::InPanelIO}};
    return bindings;
}

CEEntryState ModeStateFromHeader(const ModeHeaderRecord& header)
{
    CEEntryState state;
    state.Lists = ReadEntryLists(header.Bytes(), ModeBindings());
    state.Operator = knownOperator(header.GetOperator(), {CEOperatorAnd, CEOperatorOr, CEOperatorCoincidence});
    state.Schedule.StartDay = header.GetStartDay();
    state.Schedule.StartHour = header.GetStartHour();
    state.Schedule.StartMinute = header.GetStartMinute();
    state.Schedule.DurationHours = header.GetDurationHours();
    state.Schedule.DurationMinutes = header.GetDurationMinutes();
    return state;
}

// The schedule fields are written exactly as held in the state, without checks. Only the input
// count is set, and the returned output count is discarded.
void FillModeHeader(const CEEntryState& state, ModeHeaderRecord& header)
{
    RecordBuffer bytes = header.Bytes();
    const auto [inputs, outputs] = WriteEntryLists(state, ModeBindings(), bytes, ModeListCount, false);
    (void)outputs;
    header.SetBytes(bytes);
    if (knownOperator(state.Operator, {CEOperatorAnd, CEOperatorOr, CEOperatorCoincidence}) != CEOperatorNone)
        header.SetOperator(state.Operator);
    header.SetStartDay(state.Schedule.StartDay);
    header.SetStartHour(state.Schedule.StartHour);
    header.SetStartMinute(state.Schedule.StartMinute);
    header.SetDurationHours(state.Schedule.DurationHours);
    header.SetDurationMinutes(state.Schedule.DurationMinutes);
    header.SetInputCount(inputs);
}

} // namespace corvex
