#include "comms/UploadDecoders.h"

#include <algorithm>
#include <limits>
#include <variant>

#include "model/IOModuleTypes.h"
#include "model/TextHelpers.h"
#include "model/VProto.h"

namespace corvex {

namespace {

constexpr int32_t Int16Max = std::numeric_limits<int16_t>::max();

std::string trimBlanks(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

bool fitsInt16(int32_t value)
{
    return value >= 0 && value <= Int16Max;
}

// Reads consecutive fields from a running position.
class Cursor {
public:
    Cursor(const ReplyFields& fields, std::size_t at) : m_fields(fields), m_at(at) {}
    std::optional<int32_t> Next(std::size_t width)
    {
        const std::optional<int32_t> value = m_fields.Number(m_at, width);
        m_at += width;
        return value;
    }
    int32_t NextOr(std::size_t width, int32_t fallback) { return Next(width).value_or(fallback); }
    bool NextFlag() { return NextOr(1, 0) > 0; }
    std::string NextText(std::size_t width)
    {
        std::string text = m_fields.Text(m_at, width);
        m_at += width;
        return text;
    }
    void Skip(std::size_t width) { m_at += width; }
    std::size_t At() const { return m_at; }

private:
    const ReplyFields& m_fields;
    std::size_t m_at;
};

// Every number of a record must be present and fit its 16-bit field.
bool allFit(std::initializer_list<std::optional<int32_t>> values)
{
    return std::all_of(values.begin(), values.end(), [](const std::optional<int32_t>& v) { return v && fitsInt16(*v); });
}

} // namespace

bool ReplyFields::Has(std::size_t from, std::size_t width) const
{
    return from >= 1 && width <= m_text.size() && from - 1 <= m_text.size() - width;
}

std::optional<int32_t> ReplyFields::Number(std::size_t from, std::size_t width) const
{
    if (!Has(from, width))
        return std::nullopt;
    const std::string part = trimBlanks(m_text.substr(from - 1, width));
    if (part.empty())
        return std::nullopt;
    std::size_t at = 0;
    const bool negative = part[0] == '-';
    if (negative)
        at = 1;
    if (at == part.size())
        return std::nullopt;
    int64_t value = 0;
    for (; at < part.size(); ++at) {
        const char c = part[at];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<int32_t>::max())
            return std::nullopt;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

int32_t ReplyFields::NumberOr(std::size_t from, std::size_t width, int32_t fallback) const
{
    return Number(from, width).value_or(fallback);
}

std::string ReplyFields::Text(std::size_t from, std::size_t width) const
{
    if (from < 1 || from > m_text.size())
        return {};
    int32_t position = static_cast<int32_t>(from);
    FieldValue value;
    ReadFixedWidthField(2, static_cast<int32_t>(std::min(width, m_text.size())), position, value, m_text);
    return std::get<std::string>(value);
}

std::optional<PanelSettingsFields> DecodePanelSettings(const std::string& text, double protocol, bool liteProject,
                                                       bool secondModel)
{
    const ReplyFields fields(text);
    PanelSettingsFields s;
    s.Name = fields.Text(1, 15);
    s.LocationText = fields.Text(16, 40);
    Cursor at(fields, 56);
    s.HourBits = protocol > 4.9;
    if (s.HourBits) {
        for (int32_t& byte : s.DayNightHourBytes) {
            const std::optional<int32_t> v = at.Next(3);
            if (!v || *v < 0 || *v > 255)
                return std::nullopt;
            byte = *v;
        }
    } else {
        for (std::size_t i = 0; i < s.DayNightTimes.size(); ++i) {
            const std::optional<int32_t> v = at.Next(2);
            const int32_t limit = i % 2 == 0 ? 23 : 59;
            if (!v || *v < 0 || *v > limit)
                return std::nullopt;
            s.DayNightTimes[i] = *v;
        }
    }
    s.CalibrationHour = at.NextOr(2, -1);
    at.Skip(2);
    s.DefaultVolume = at.NextOr(2, -1);
    s.SoundersDelayed = at.NextOr(2, -1);
    s.RingingMode = at.NextOr(2, -1);
    s.ProtocolCode = at.NextOr(3, -1);
    s.IntrinsicallySafe = at.NextOr(1, -1) >= 1;
    at.Skip(2);
    const std::optional<int32_t> loops = at.Next(2);
    const std::optional<int32_t> progress = at.Next(2);
    at.Skip(3); // points used: the model counts its own
    s.Level2Code = at.NextText(4);
    s.Level3Code = at.NextText(4);
    const std::optional<int32_t> count = at.Next(6);
    if (!loops || *loops < 0 || !progress || *progress < 0 || !count || *count < 0 || *count > MaxPanelCERecords)
        return std::nullopt;
    s.LoopCount = *loops;
    s.ProgressCount = *progress;
    s.CauseEffectCount = *count;
    at.Skip(12);
    if (protocol >= 3.0) {
        s.HasTones = true;
        for (int32_t& tone : s.Tones)
            tone = at.NextOr(2, -1);
    }
    if (!liteProject && protocol > 3.5) {
        s.HasOptionFlags = true;
        s.ModemFitted = at.NextFlag();
        s.GraphicsFitted = at.NextFlag();
        s.AnyTwoBypassDelays = at.NextFlag();
        s.ResoundAlarm = at.NextFlag();
        s.DisplayInvert = secondModel ? at.NextFlag() : false;
        s.DelaysActiveOnInit = at.NextFlag();
        s.HideDelayDisablement = at.NextFlag();
    } else if (!liteProject && protocol == 3.5) {
        s.HasGraphicsOnly = true;
        s.GraphicsFitted = at.NextFlag();
    }
    return s;
}

std::optional<MaskEntry> DecodeMaskEntry(const std::string& text)
{
    const ReplyFields fields(text);
    MaskEntry entry;
    const std::optional<int32_t> index = fields.Number(1, 4);
    if (!index || *index < 0)
        return std::nullopt;
    entry.Index = *index;
    for (std::size_t g = 0; g < entry.Values.size(); ++g) {
        const std::optional<int32_t> v = fields.Number(5 + 4 * g, 4);
        if (!v || *v < 0 || *v > 0xFFFF)
            return std::nullopt;
        entry.Values[g] = *v;
    }
    return entry;
}

std::array<std::string, 10> DecodePanelTexts(const std::string& text)
{
    const ReplyFields fields(text);
    std::array<std::string, 10> texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = fields.Text(1 + 15 * i, 15);
    return texts;
}

int32_t LoopOffsetOfOptions(const std::string& text, char nodeProtocol)
{
    if (text.empty() || nodeProtocol == '0')
        return 0;
    const int32_t offset = ReplyFields(text).NumberOr(1, 2, 0);
    return offset > 0 ? offset : 0;
}

std::vector<TOEMNodesAssignedPanels> DecodeAssignedPanelTable(const std::string& text)
{
    std::vector<TOEMNodesAssignedPanels> pairs;
    const std::size_t positions = std::min<std::size_t>(text.size(), 61);
    for (std::size_t k = 0; k < positions; ++k) {
        const auto code = static_cast<uint8_t>(text[k]);
        if (code != 0 && code != 127)
            pairs.push_back({code, static_cast<int32_t>(k + 1)});
    }
    return pairs;
}

std::optional<LocalInputFields> DecodeLocalInput(const std::string& text, double protocol)
{
    const ReplyFields fields(text);
    const bool longLayout = protocol >= 2.0;
    const std::size_t zoneWidth = longLayout ? 3 : 2;
    const std::size_t after = 1 + zoneWidth + 40; // input function
    const std::optional<int32_t> zone = fields.Number(1, zoneWidth), function = fields.Number(after, 2),
                                 message = fields.Number(after + 2, 2), delay = fields.Number(after + 4, 3),
                                 latch = fields.Number(after + 7, 2), bypass = fields.Number(after + 9, 2);
    if (!allFit({zone, function, message, delay, latch, bypass}))
        return std::nullopt;
    LocalInputFields f;
    f.Zone = *zone;
    f.Text = fields.Text(1 + zoneWidth, 40);
    f.InputFunction = *function;
    f.ActionMessage = *message;
    f.InputDelay = *delay;
    f.Latching = *latch > 0;
    f.BypassDelays = *bypass > 0;
    return f;
}

std::optional<LocalOutputFields> DecodeLocalOutput(const std::string& text, double protocol)
{
    const ReplyFields fields(text);
    const bool shortLayout = protocol < 2.0;
    Cursor at(fields, 1);
    const std::optional<int32_t> zone = at.Next(shortLayout ? 2 : 3);
    const std::optional<int32_t> d = at.Next(3), e = at.Next(3);
    std::optional<int32_t> word67 = 0;
    if (shortLayout)
        word67 = at.Next(3);
    else
        at.Skip(3);
    const std::optional<int32_t> b60 = at.Next(2), b59 = at.Next(2), type = at.Next(2), b58 = at.Next(2),
                                 b62 = at.Next(2), b61 = at.Next(2);
    std::optional<int32_t> b63 = 0, b64 = 0, b65 = 0;
    const bool long3 = protocol >= 3.0;
    if (long3) {
        b63 = at.Next(2);
        b64 = at.Next(2);
        b65 = at.Next(2);
    }
    const std::optional<int32_t> word77 = at.Next(2);
    if (!allFit({zone, d, e, word67, b60, b59, type, b58, b62, b61, b63, b64, b65, word77}))
        return std::nullopt;
    LocalOutputFields f;
    f.Zone = *zone;
    f.HasWord67 = shortLayout;
    f.Word67 = *word67;
    f.OutputType = *type;
    f.Word77 = *word77;
    f.HasFlags63to65 = long3;
    // Flags[i] is byte 58 + i.
    bool old[8] = {*b58 > 0, *b59 > 0, *b60 > 0, *b61 > 0, *b62 > 0, *b63 > 0, *b64 > 0, *b65 > 0};
    std::copy(std::begin(old), std::end(old), f.Flags.begin());
    if (f.OutputType == ExtinguishantOutputType) {
        f.Flags[59 - 58] = old[65 - 58];
        f.Flags[58 - 58] = old[64 - 58];
        f.Flags[63 - 58] = old[61 - 58];
        f.Flags[61 - 58] = old[58 - 58];
        f.Flags[64 - 58] = old[59 - 58];
        f.HasFlags63to65 = true;
        f.HasTimes = true;
        f.Delay = *d;
        f.Duration = *e;
    } else if (!shortLayout) {
        f.HasTimes = true;
        f.Delay = *d / 60.0;
        f.Duration = *e / 60.0;
    }
    return f;
}

std::optional<SubAddressFields> DecodeSubAddress(const std::string& text, double protocol, int32_t subAddress)
{
    const ReplyFields fields(text);
    SubAddressFields f;
    const std::optional<int32_t> zone = fields.Number(1, 3), ioType = fields.Number(4, 2),
                                 function = fields.Number(6, 2), message = fields.Number(8, 2),
                                 v = fields.Number(10, 3), a = fields.Number(16, 3), b = fields.Number(19, 3),
                                 w86 = fields.Number(22, 3), w88 = fields.Number(25, 3), w90 = fields.Number(28, 3),
                                 outputType = fields.Number(47, 2);
    if (!allFit({zone, ioType, function, message, v, a, b, w86, w88, w90, outputType}))
        return std::nullopt;
    for (std::size_t i = 0; i < f.Options60.size(); ++i) {
        const std::optional<int32_t> flag = fields.Number(31 + 2 * i, 2);
        if (!flag)
            return std::nullopt;
        f.Options60[i] = *flag > 0;
    }
    f.Zone = *zone;
    f.IOType = *ioType;
    f.InputFunction = *function;
    f.ActionMessage = *message;
    f.V = *v;
    f.D = fields.Number(13, 3);
    f.A = *a;
    f.B = *b;
    f.Word86 = *w86;
    f.Word88 = *w88;
    f.Word90 = *w90;
    f.OutputType = *outputType;
    f.Text = fields.Text(49, 40);
    if (protocol >= 3.0) {
        for (std::size_t i = 0; i < f.Options68.size(); ++i) {
            const std::optional<int32_t> flag = fields.Number(90 + 2 * i, 2);
            if (!flag)
                return std::nullopt;
            f.Options68[i] = *flag > 0;
        }
        f.HasOptions68 = true;
    }
    if (protocol >= 4.0 && subAddress == 0 && fields.Size() >= 96) {
        const std::optional<int32_t> variant = fields.Number(96, 2);
        if (!variant || !fitsInt16(*variant))
            return std::nullopt;
        f.HasVariant = true;
        f.Variant = *variant;
    }
    return f;
}

std::optional<ScaledSubAddressValues> ScaleSubAddressValues(int32_t catalogType, const SubAddressFields& fields,
                                                            bool sounderToneCheck)
{
    ScaledSubAddressValues out;
    out.Word86 = fields.Word86;
    int64_t a = fields.A, b = fields.B;
    if (ModeWordIsVolume(catalogType)) {
        // A sounder's volume comes back as a panel level; a loop sounder's other values are
        // not taken.
        out.Word86 = PanelVolumeToPc(fields.Word86, catalogType, sounderToneCheck);
        out.WriteValues = !InTypeSet(TypeSet::LoopSounder, catalogType);
    } else {
        a *= SensitivityScale(catalogType, fields.Word86);
        b *= SensitivityScale(catalogType, fields.Word88);
    }
    if (a > Int16Max || b > Int16Max)
        return std::nullopt;
    out.Value82 = static_cast<int32_t>(a);
    out.Value84 = static_cast<int32_t>(b);
    return out;
}

std::optional<IOModuleFields> DecodeIOModule(const std::string& text)
{
    const ReplyFields fields(text);
    const std::optional<int32_t> type = fields.Number(1, 3);
    if (!type || !fitsInt16(*type))
        return std::nullopt;
    return IOModuleFields{*type, fields.Text(4, 15)};
}

std::optional<IOChannelFields> DecodeIOChannel(const std::string& text, double protocol)
{
    const ReplyFields fields(text);
    const std::optional<int32_t> zone = fields.Number(1, 3), direction = fields.Number(4, 2),
                                 function = fields.Number(52, 2), message = fields.Number(54, 2),
                                 u = fields.Number(56, 3), v = fields.Number(59, 3), type = fields.Number(72, 2);
    // A zone below 0 is a number out of range, which the read-back puts back with a line,
    // not unreadable data that would end the module's read.
    const bool zoneFits = zone && *zone >= std::numeric_limits<int16_t>::min() && *zone <= Int16Max;
    if (!zoneFits || !allFit({direction, function, message, u, v, type}))
        return std::nullopt;
    IOChannelFields f;
    f.Zone = *zone;
    f.Output = *direction > 0;
    f.Name = fields.Text(12, 40);
    f.InputFunction = *function;
    f.ActionMessage = *message;
    f.U = *u;
    f.V = *v;
    f.OutputType = *type;
    if (const std::optional<int32_t> w78 = fields.Number(62, 2); w78 && fitsInt16(*w78))
        f.Word78 = *w78;
    static constexpr std::size_t positions[] = {64, 66, 68, 70, 74, 76, 78, 80, 82, 84};
    const std::size_t flags = protocol >= 3.0 ? 10 : 7;
    for (std::size_t i = 0; i < flags; ++i) {
        const std::optional<int32_t> flag = fields.Number(positions[i], 2);
        if (!flag)
            return std::nullopt;
        f.Flags[i] = *flag > 0;
    }
    return f;
}

std::optional<CERecordFields> DecodeCERecord(const std::string& text, double protocol)
{
    const ReplyFields fields(text);
    const bool extended = protocol > 4.9;
    const std::optional<int32_t> kind = fields.Number(1, 2), h1 = fields.Number(43, 2), h2 = fields.Number(45, 2),
                                 h3 = fields.Number(47, 6), id = fields.Number(59, 6), fc = fields.Number(65, 6),
                                 lc = fields.Number(71, 6), fe = fields.Number(77, 6), le = fields.Number(83, 6);
    const std::optional<int32_t> t1 = extended ? fields.Number(53, 6) : 0, t2 = extended ? fields.Number(89, 6) : 0,
                                 h4 = extended ? fields.Number(95, 2) : 0;
    for (const std::optional<int32_t>& v : {kind, h1, h2, h3, id, fc, fe, t1, t2, h4})
        if (!v || *v < 0)
            return std::nullopt;
    // A last entry of -1 is an empty list.
    for (const std::optional<int32_t>& v : {lc, le})
        if (!v || *v < -1)
            return std::nullopt;
    CERecordFields r;
    r.Kind = *kind;
    r.Name = fields.Text(3, 40);
    r.H1 = *h1;
    r.H2 = *h2;
    r.H3 = *h3;
    r.T1 = *t1;
    r.Id = *id;
    r.FirstCause = *fc;
    r.LastCause = *lc;
    r.FirstEffect = *fe;
    r.LastEffect = *le;
    r.T2 = *t2;
    r.H4 = *h4;
    return r;
}

std::optional<CEEntryFields> DecodeCEEntry(const std::string& text, double protocol)
{
    const ReplyFields fields(text);
    CEEntryFields e;
    const std::optional<int32_t> kind = fields.Number(1, 3);
    if (!kind || *kind < 0)
        return std::nullopt;
    e.Kind = *kind;
    const int32_t required = protocol > 4.9 ? 5 : 4;
    for (int32_t i = 0; i < 8; ++i) {
        const std::optional<int32_t> v = fields.Number(4 + 3 * static_cast<std::size_t>(i), 3);
        if (!v || *v < 0) {
            if (i < required)
                return std::nullopt;
            break;
        }
        e.F[static_cast<std::size_t>(i)] = *v;
        e.FieldCount = i + 1;
    }
    if (protocol <= 4.9) {
        // f5 and beyond belong to the newer layout only.
        e.FieldCount = std::min(e.FieldCount, 4);
        std::fill(e.F.begin() + 4, e.F.end(), 0);
    }
    return e;
}

void CreatedRecordLists::Reset()
{
    for (std::size_t k = 0; k < m_lists.size(); ++k)
        m_lists[k].assign(k == 3 ? 100 : 500, -1);
}

std::vector<int32_t>* CreatedRecordLists::listOf(int32_t kind)
{
    return const_cast<std::vector<int32_t>*>(static_cast<const CreatedRecordLists*>(this)->listOf(kind));
}

const std::vector<int32_t>* CreatedRecordLists::listOf(int32_t kind) const
{
    // Kinds 1..6 in order; 7 is a group as 4 is.
    if (kind == CEKindGroup2)
        kind = CEKindGroup;
    if (kind < 1 || kind > 6)
        return nullptr;
    return &m_lists[static_cast<std::size_t>(kind - 1)];
}

bool CreatedRecordLists::Contains(int32_t kind, int32_t id) const
{
    const std::vector<int32_t>* list = listOf(kind);
    return list && std::find(list->begin(), list->end(), id) != list->end();
}

bool CreatedRecordLists::Remember(int32_t kind, int32_t id)
{
    std::vector<int32_t>* list = listOf(kind);
    if (!list)
        return false;
    const auto slot = std::find(list->begin(), list->end(), -1);
    if (slot == list->end())
        return false;
    *slot = id;
    return true;
}

} // namespace corvex
