// The dialog statement and its control descriptions, measured and walked.

#include "Src/Low/AT/Intrview/inAtDlog.h"

#include <cstring>
#include <new>

#include "Src/Low/AT/Help/hhAtFAQs.h"
#include "Src/Low/AT/Intrview/inAtStmt.h"
#include "Src/Low/AT/Intrview/inAtTpAd.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pString.h"

// Reads dialog statements and their controls from packed bytes. Each control kind has a table of
// its parts in stored order; SetData walks that table once and notes the offset of each part
// present, and the getters bind elements to these offsets by part number. The statement does the
// same with one fixed set of parts. If a part runs past the data, the end offset stays 0 and the
// size is reported as unreadable. The statement and the container controls keep further controls
// in regions, so a dialog is read as a tree, one level per call.
static const char kThisFile[] = "Src/Low/AT/Intrview/inAtDlog";

namespace {

constexpr uint32_t kBad = kAttElemUnreadable;
using P = zinDlgPart;

// ---- the layouts ----

#define HEADER                                                                                                   \
    {P::kU8, -1, "kind"}, {P::kU8, -1, "place"}, {P::kU8, -1, "valign"}, {P::kU8, -1, "halign"},              \
        {P::kU16, -1, "width"}, {P::kU16, -1, "span"}, {P::kU8, -1, "leading"}, {P::kU8, -1, nullptr},        \
        {P::kU8, -1, nullptr}, {P::kText, 7, "label"}, {P::kText, 8, "name"}
// A part number is the position in the finished table, and a flag names such a position. HEADER
// fills 0 to 10, so type is 11, its follower is the presence byte 12, title is 13 and answer 14. A
// part added to HEADER would shift the later flags and the part numbers used by the getters.
#define BUTTON HEADER, {P::kU8, -1, "type"}, {P::kU8, -1, nullptr}, {P::kValue, -1, "title"}, {P::kValue, 12, "answer"}
// Parts 11 to 15. An entry without a name is a presence byte for later parts: 11 for target, 13
// for reader.
#define EDIT                                                                                                     \
    HEADER, {P::kU8, -1, nullptr}, {P::kValue, 11, "target"}, {P::kU8, -1, nullptr}, {P::kValue, 13, "reader"},  \
        {P::kU8, -1, "extra"}
#define LIST EDIT, {P::kListSource, -1, "source"}
#define CONTAINER HEADER, {P::kRegion, -1, "children"}

const zinDlgPartInfo kHeader[] = {HEADER};
const zinDlgPartInfo kGrid[] = {CONTAINER, {P::kU8, -1, nullptr}, {P::kText, 12, "grid"}};
const zinDlgPartInfo kTable[] = {CONTAINER, {P::kU8, -1, "first"}, {P::kU8, -1, "second"}, {P::kU8, -1, "third"},
                                 {P::kTableAddr, -1, "table"}};
const zinDlgPartInfo kText[] = {HEADER, {P::kU8, -1, "block"}, {P::kValue, -1, "text"}};
const zinDlgPartInfo kMovie[] = {HEADER, {P::kText, -1, "movie"}};
const zinDlgPartInfo kHelp[] = {HEADER, {P::kText, -1, "topic"}};
const zinDlgPartInfo kGraphic[] = {HEADER, {P::kValue, -1, "graphic"}};
const zinDlgPartInfo kSpacer[] = {HEADER};
const zinDlgPartInfo kButton[] = {BUTTON};
const zinDlgPartInfo kPrint[] = {BUTTON, {P::kFormAddrList, -1, "forms"}};
const zinDlgPartInfo kDownload[] = {BUTTON, {P::kValue, -1, "parameters"}};
const zinDlgPartInfo kGraphicButton[] = {BUTTON, {P::kValue, -1, "first"}, {P::kValue, -1, "graphic"}};
const zinDlgPartInfo kEdit[] = {EDIT, {P::kU8, -1, nullptr}, {P::kText, 16, "style"}, {P::kU8, -1, "readonly"}};
const zinDlgPartInfo kCheck[] = {EDIT, {P::kU8, -1, nullptr}, {P::kValue, -1, "text"}, {P::kText, 16, "title"}};
const zinDlgPartInfo kListBox[] = {LIST, {P::kU16, -1, "height"}, {P::kU8, -1, nullptr}, {P::kText, 18, "title"}};
const zinDlgPartInfo kPopup[] = {LIST, {P::kU8, -1, nullptr}, {P::kText, 17, "title"}};
const zinDlgPartInfo kRadio[] = {LIST, {P::kU8, -1, "vertical"}, {P::kU8, -1, nullptr}, {P::kText, 18, "title"}};
const zinDlgPartInfo kGroup[] = {LIST};
// The longest table, with parts 0 to 29. Columns, headings and the two extra texts depend on the
// presence bytes 13, 15 and 27. The seven values from text1 to text7 are parts 17 to 23, and
// GetValue counts on that.
const zinDlgPartInfo kMCList[] = {HEADER, {P::kU16, -1, "number"}, {P::kText, -1, "topic"}, {P::kU8, -1, nullptr},
                                  {P::kColumns, 13, "columns"}, {P::kU8, -1, nullptr}, {P::kValueList, 15, "headings"},
                                  {P::kValue, -1, "text1"}, {P::kValue, -1, "text2"}, {P::kValue, -1, "text3"},
                                  {P::kValue, -1, "answer"}, {P::kValue, -1, "text5"}, {P::kValue, -1, "text6"},
                                  {P::kValue, -1, "text7"}, {P::kU8, -1, "flag1"}, {P::kU8, -1, "flag2"},
                                  {P::kU8, -1, "delete"}, {P::kU8, -1, nullptr}, {P::kText, 27, "extra1"},
                                  {P::kText, 27, "extra2"}};
const zinDlgPartInfo kOffer[] = {HEADER, {P::kU16, -1, "offer"}};
const zinDlgPartInfo kFIList[] = {EDIT, {P::kU16, -1, "number"}, {P::kU8, -1, nullptr}, {P::kValueList, 17, "first"},
                                  {P::kU8, -1, nullptr}, {P::kValueList, 19, "second"}, {P::kU8, -1, "setting"}};
const zinDlgPartInfo kGeneric[] = {BUTTON, {P::kValue, -1, "parameters"}};
const zinDlgPartInfo kExternal[] = {HEADER, {P::kText, -1, "first"}, {P::kText, -1, "second"}, {P::kU8, -1, nullptr},
                                    {P::kText, 13, "third"}, {P::kU8, -1, nullptr}, {P::kTextList, 15, "names"},
                                    {P::kValueList, 15, "values"}};
const zinDlgPartInfo kHelpSummary[] = {HEADER, {P::kText, -1, "style"}, {P::kValue, -1, "title"}, {P::kValue, -1, "text"}};
const zinDlgPartInfo kSingleRadio[] = {EDIT, {P::kU8, -1, nullptr}, {P::kValue, -1, "text"}, {P::kText, -1, "group"},
                                       {P::kText, 16, "title"}};
const zinDlgPartInfo kTogglePanel[] = {CONTAINER, {P::kU8, -1, "compare"}, {P::kU8, -1, "show"}, {P::kText, -1, "bound"},
                                       {P::kU16, -1, "value"}};
const zinDlgPartInfo kToggleButton[] = {EDIT, {P::kU8, -1, nullptr}, {P::kValue, -1, "state"}, {P::kValue, -1, "collapsed"},
                                        {P::kValue, -1, "expanded"}, {P::kText, 16, "title"}};
const zinDlgPartInfo kCCEdit[] = {EDIT};
const zinDlgPartInfo kSeparator[] = {HEADER, {P::kU8, -1, "number"}, {P::kText, -1, "style"}};
// The series data follows the chart name and depends on the series source: 0 specifiers, 1 a table.
const zinDlgPartInfo kChart[] = {HEADER, {P::kU8, -1, "setting"}, {P::kU8, -1, "series"}, {P::kU16, -1, "number"},
                                 {P::kText, -1, "chart"}, {P::kSeriesSpecifiers, 12, "specs"},
                                 {P::kTableSeries, 12, "table"}};
const zinDlgPartInfo kLegend[] = {HEADER, {P::kText, -1, "legend"}, {P::kValueList, -1, "entries"}};
// The one kind with two regions: children is region 0 and else is region 1, with the condition
// stored between them.
const zinDlgPartInfo kIf[] = {CONTAINER, {P::kValue, -1, "when"}, {P::kRegion, -1, "else"}};
const zinDlgPartInfo kForEach[] = {CONTAINER, {P::kTableAddr, -1, "table"}};
const zinDlgPartInfo kComposite[] = {CONTAINER, {P::kCall, -1, "call"}};
const zinDlgPartInfo kCallTopic[] = {BUTTON, {P::kTopicAddr, -1, "topic"}};

// The part count is taken from the array itself, so a table can change without a second number to
// keep in step. It has to fit in 8 bits.
#define KIND(n, name, table) {n, name, table, uint8_t(sizeof(table) / sizeof(table[0]))}
// Numbers 6, 23 and 24 have no entry, so a control with one of them is read as a bare header.
// Kinds 18 and 19 share one layout.
const zinDlgKindInfo kKinds[] = {
    KIND(1, "grid", kGrid), KIND(2, "table", kTable), KIND(3, "text", kText), KIND(4, "movie", kMovie),
    KIND(5, "help", kHelp), KIND(7, "graphic", kGraphic), KIND(8, "spacer", kSpacer), KIND(9, "button", kButton),
    KIND(10, "print", kPrint), KIND(11, "download", kDownload), KIND(12, "graphicbutton", kGraphicButton),
    KIND(13, "edit", kEdit), KIND(14, "checkbox", kCheck), KIND(15, "listbox", kListBox), KIND(16, "popup", kPopup),
    KIND(17, "radio", kRadio), KIND(18, "checkgroup", kGroup), KIND(19, "surveygroup", kGroup),
    KIND(20, "mclistbox", kMCList), KIND(21, "offer", kOffer), KIND(22, "filist", kFIList),
    KIND(25, "genericbutton", kGeneric), KIND(26, "external", kExternal), KIND(27, "helpsummary", kHelpSummary),
    KIND(28, "singleradio", kSingleRadio), KIND(29, "togglepanel", kTogglePanel),
    KIND(30, "togglebutton", kToggleButton), KIND(31, "ccedit", kCCEdit), KIND(32, "separator", kSeparator),
    KIND(33, "chart", kChart), KIND(34, "legend", kLegend), KIND(35, "if", kIf), KIND(36, "foreach", kForEach),
    KIND(37, "composite", kComposite), KIND(38, "calltopic", kCallTopic),
};

uint16_t LE16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
// The top byte is widened to unsigned before its shift; as an int, a value of 0x80 or more would
// reach the sign bit.
uint32_t LE32(const uint8_t* p) { return uint32_t(p[0] | (p[1] << 8) | (p[2] << 16)) | (uint32_t(p[3]) << 24); }

// Binds element only to ask for its size and unbinds it again, so one element can serve several
// calls but holds nothing afterwards. No bytes left, or a size past those left, counts as
// unreadable.
uint32_t Measure(zctAttVarElemBase& element, const uint8_t* data, uint32_t avail)
{
    if (!avail)
        return kBad;
    element.SetData(data, avail);
    uint32_t n = element.GetSize();
    element.SetData(nullptr, 0);
    return n == kBad || n > avail ? kBad : n;
}

uint32_t MeasureList(zctAttVarElemBase& element, const uint8_t* data, uint32_t avail)
{
    if (avail < 2)
        return kBad;
    zctAttVarListPartBase list(0, 0, 0);
    list.SetData(data, avail);
    uint32_t n = list.GetSize(element);
    return n > avail ? kBad : n;
}

// A region: 32-bit length, then that many bytes holding an indexed list.
uint32_t MeasureRegion(const uint8_t* data, uint32_t avail)
{
    // The least region is 4 length bytes and the 2-byte count of an empty list. The test also
    // keeps avail - 4 from wrapping. The controls inside are not measured here.
    if (avail < 6)
        return kBad;
    uint32_t length = LE32(data);
    return length < 2 || length > avail - 4 ? kBad : 4 + length;
}

uint32_t MeasurePart(zinDlgPart part, const uint8_t* data, uint32_t avail);

uint32_t MeasureListSource(const uint8_t* data, uint32_t avail)
{
    if (avail < 1)
        return kBad;
    uint32_t at = 1;
    // Once at is unreadable it stays so; adding to the marker would turn it into an ordinary
    // number.
    auto add = [&](uint32_t n) {
        at = (at == kBad || n == kBad) ? kBad : at + n;
    };
    zpcAttValue value;
    switch (data[0]) {
    // Sources 1 and 6 hold a flag byte, a list of texts and, if the flag is set, a list of values.
    // Texts of 20 bytes and values of 16 give 2 + 20 + 16 = 38.
    case 1:
    case 6: {
        if (avail < 2)
            return kBad;
        const bool values = data[1] != 0;
        at = 2;
        add(MeasureList(value, data + at, avail - at));
        // at can serve as an offset only while it is readable, so it is tested before the second
        // list is looked for.
        if (values && at != kBad)
            add(MeasureList(value, data + at, avail - at));
        break;
    }
    // A flag byte stands between the source byte and the form address, so the address starts at 2.
    case 2: {
        zpcAttFormAddress address;
        at = 2;
        if (avail < 2)
            return kBad;
        add(Measure(address, data + 2, avail - 2));
        break;
    }
    case 3: {
        zpcAttTableAddress table;
        add(Measure(table, data + 1, avail - 1));
        break;
    }
    case 5:
        // Three plain bytes follow the source byte, so 4 must be there in all.
        add(avail >= 4 ? 3 : kBad);
        break;
    default:
        break;
    }
    return at;
}

uint32_t MeasurePart(zinDlgPart part, const uint8_t* data, uint32_t avail)
{
    zpcAttValue value;
    switch (part) {
    case P::kU8:
        return avail >= 1 ? 1 : kBad;
    case P::kU16:
        return avail >= 2 ? 2 : kBad;
    case P::kText: {
        zctAttString text;
        return Measure(text, data, avail);
    }
    case P::kZText: {
        const void* zero = std::memchr(data, 0, avail);
        return zero ? uint32_t(static_cast<const uint8_t*>(zero) - data) + 1 : kBad;
    }
    case P::kValue:
        return Measure(value, data, avail);
    case P::kValueList:
        return MeasureList(value, data, avail);
    case P::kFormAddrList: {
        zpcAttFormAddress address;
        return MeasureList(address, data, avail);
    }
    case P::kFieldAddrList: {
        zpcAttFieldAddress address;
        return MeasureList(address, data, avail);
    }
    case P::kTextList: {
        zctAttString text;
        return MeasureList(text, data, avail);
    }
    case P::kFormAddr: {
        zpcAttFormAddress address;
        return Measure(address, data, avail);
    }
    case P::kTableAddr: {
        zpcAttTableAddress table;
        return Measure(table, data, avail);
    }
    case P::kCall: {
        zpcAttCallStatement call;
        return Measure(call, data, avail);
    }
    case P::kRegion:
        return MeasureRegion(data, avail);
    case P::kListSource:
        return MeasureListSource(data, avail);
    case P::kColumns: {
        zpcAttFieldAddress address;
        uint32_t n = MeasureList(address, data, avail);
        if (n == kBad)
            return kBad;
        // Behind the addresses come 3 more bytes per column, so four columns in a 30-byte list
        // take 42 bytes. MeasureList has made sure that the 2-byte count can be read.
        uint32_t total = n + 3u * LE16(data);
        return total > avail ? kBad : total;
    }
    case P::kTopicAddr: {
        zinAttTopicAddress topic;
        return Measure(topic, data, avail);
    }
    case P::kSeriesSpecifiers: {
        zinAttChartSeriesSpecification specifiers;
        return Measure(specifiers, data, avail);
    }
    case P::kTableSeries: {
        zinAttChartTableSeriesSpecification table;
        return Measure(table, data, avail);
    }
    }
    return kBad;
}

// Walks parts over data; offsets into at (0 absent); the end, or 0 when one passes avail.
uint32_t Walk(const zinDlgPartInfo* parts, uint8_t count, const uint8_t* data, uint32_t avail, uint32_t* at)
{
    // The offset of a part is known only once those before it are measured, so the walk goes
    // strictly front to back. at needs room for count entries.
    uint32_t offset = 0;
    for (uint8_t i = 0; i < count; ++i) {
        at[i] = 0;
        const int8_t flag = parts[i].flag;
        // The part depends on an earlier one, whose offset is already in at. For the label that is
        // part 7, at byte 9: if the byte is 0, the label takes no space and the next part present
        // starts where it would have been.
        if (flag > 0) {
            // The series data is chosen by the value of its source byte, the rest by a non-zero byte.
            const bool set = at[flag] != 0;
            const uint8_t byte = set ? data[at[flag]] : 0;
            const bool present = parts[i].part == P::kSeriesSpecifiers ? set && byte == 0
                                 : parts[i].part == P::kTableSeries      ? set && byte == 1
                                                                         : set && byte != 0;
            if (!present)
                continue;
        }
        if (offset >= avail)
            return 0;
        uint32_t n = MeasurePart(parts[i].part, data + offset, avail - offset);
        if (n == kBad)
            return 0;
        at[i] = offset == 0 ? kBad : offset;  // offset 0 is the kind byte: marked present
        offset += n;
    }
    return offset;
}

zpError Range(uint32_t line) { return zpError(zpExceptionBase(kinOutOfRange, kThisFile, line, false)); }

uint32_t DialogStatementSize(const uint8_t* data, uint32_t avail)
{
    zinAttDialogStatement statement;
    statement.SetData(data, avail);
    return statement.GetSize();
}

}  // namespace

const zinDlgKindInfo* zinDialogKindParts(uint8_t kind)
{
    for (const zinDlgKindInfo& k : kKinds)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

const zinDlgKindInfo* zinDialogKindByName(const char* name)
{
    for (const zinDlgKindInfo& k : kKinds)
        if (std::strcmp(k.name, name) == 0)
            return &k;
    return nullptr;
}

const zinDlgPartInfo* zinDialogHeaderParts(uint8_t& count)
{
    count = uint8_t(sizeof(kHeader) / sizeof(kHeader[0]));
    return kHeader;
}

void zinRegisterInterviewStatements()
{
    // The initializer of a local static runs once, even when several threads arrive together.
    // Nothing called from it may create a zinAttDialogStatement: that constructor comes back here,
    // and entering the initialization again while it runs is undefined.
    static const bool registered = [] {
        zpcSetStatementSizeHook(52, DialogStatementSize);
        zinRegisterInterviewStatementKinds();
        return true;
    }();
    (void)registered;
}

// ---- control descriptions ----

void zinAttDialogControlBase::SetData(const uint8_t* data, uint32_t avail)
{
    zpcAttElem::SetData(data, avail);
    // Everything is cleared before the first test, so a bind that fails leaves no offsets from
    // earlier data.
    mEnd = 0;
    mCount = 0;
    mListAt = 0;
    std::memset(mAt, 0, sizeof mAt);
    // The fixed header bytes, from the kind to the two presence bytes, add up to 11.
    if (!mData || mAvail < 11)
        return;
    const zinDlgKindInfo* kind = zinDialogKindParts(mData[0]);
    uint8_t count = 0;
    // An unknown kind still gives its header parts, and its size then ends behind the label and
    // name.
    const zinDlgPartInfo* parts = kind ? kind->parts : zinDialogHeaderParts(count);
    count = kind ? kind->count : count;
    uint32_t end = Walk(parts, count, mData, mAvail, mAt);
    if (!end)
        return;
    // Set only after the whole walk has succeeded; until then mEnd is 0 and GetSize reports the
    // control as unreadable.
    mCount = count;
    mEnd = end;
    // The source getters work from this offset instead of a part number. 0 can mean no list
    // source, because the header always comes before it.
    for (uint8_t i = 0; i < count; ++i)
        if (parts[i].part == P::kListSource && mAt[i])
            mListAt = mAt[i];
}

uint32_t zinAttDialogControlBase::GetSize() const
{
    if (!mData)
        return 11;
    return mEnd ? mEnd : kBad;
}

bool zinAttDialogControlBase::BindAt(uint8_t part, zctAttVarElemBase& element) const
{
    if (!HasPart(part)) {
        element.SetData(nullptr, 0);
        return false;
    }
    // Walk marks the part at offset 0 with kBad, since 0 means absent; here the marker becomes 0
    // again. The element is given all the bytes up to the end of the data, not just those of its
    // part.
    const uint32_t at = mAt[part] == kBad ? 0 : mAt[part];
    element.SetData(mData + at, mAvail - at);
    return true;
}

bool zinAttDialogControlBase::GetPartData(uint8_t part, const uint8_t*& at, uint32_t& avail) const
{
    // at and avail are left alone when the part is absent, so callers set them first.
    if (!HasPart(part))
        return false;
    const uint32_t offset = mAt[part] == kBad ? 0 : mAt[part];
    at = mData + offset;
    avail = mAvail - offset;
    return true;
}

uint32_t zinAttDialogControlBase::GetNumber(uint8_t part) const
{
    if (!HasPart(part))
        return 0;
    const uint32_t at = mAt[part] == kBad ? 0 : mAt[part];
    const zinDlgKindInfo* kind = zinDialogKindParts(mData[0]);
    // The part table decides how much is read: two bytes for a U16 part, otherwise one.
    const bool wide = kind && kind->parts[part].part == P::kU16;
    return wide ? Word(at) : Byte(at);
}

uint8_t zinAttDialogControlBase::GetListSource() const { return mListAt ? Byte(mListAt) : 0; }

bool zinAttDialogControlBase::BindList(uint8_t part, zctAttVarListPartBase& list) const
{
    const uint8_t* at = nullptr;
    uint32_t avail = 0;
    if (!GetPartData(part, at, avail)) {
        list.SetData(nullptr, 0);
        return false;
    }
    // list keeps the form its caller built it with, so that form must match the part: a plain list
    // for columns and headings.
    list.SetData(at, avail);
    return true;
}

// ---- the list part's sources ----

const uint8_t* zinAttDlgListControlBase::SourceData(uint8_t source, uint8_t other, uint32_t& avail) const
{
    avail = 0;
    // A getter that accepts a single source passes it twice. The bytes handed back start behind
    // the source byte.
    const uint8_t source0 = GetListSource();
    if (!mListAt || (source0 != source && source0 != other))
        return nullptr;
    avail = mAvail - mListAt - 1;
    return mData + mListAt + 1;
}

bool zinAttDlgListControlBase::GetItemTexts(zctAttVarListPartBase& list) const
{
    uint32_t avail = 0;
    const uint8_t* data = SourceData(1, 6, avail);
    if (!data || avail < 1) {
        list.SetData(nullptr, 0);
        return false;
    }
    // Skips the byte that says whether a list of values follows the texts.
    list.SetData(data + 1, avail - 1);
    return true;
}

bool zinAttDlgListControlBase::GetItemValues(zctAttVarListPartBase& list) const
{
    uint32_t avail = 0;
    const uint8_t* data = SourceData(1, 6, avail);
    zpcAttValue value;
    // The values start where the texts end, so the texts are measured first. With a flag byte of 0
    // there are no values, and the list is unbound.
    const uint32_t texts = data && avail > 1 && data[0] ? MeasureList(value, data + 1, avail - 1) : kBad;
    if (texts == kBad) {
        list.SetData(nullptr, 0);
        return false;
    }
    list.SetData(data + 1 + texts, avail - 1 - texts);
    return true;
}

uint16_t zinAttDlgListControlBase::GetAbsoluteFlag() const
{
    uint32_t avail = 0;
    const uint8_t* data = SourceData(2, 2, avail);
    // 0 stands both for a clear flag and for a control with another source.
    return data && avail ? data[0] : 0;
}

bool zinAttDlgListControlBase::GetFormAddress(zpcAttFormAddress& address) const
{
    uint32_t avail = 0;
    const uint8_t* data = SourceData(2, 2, avail);
    // The first byte is the flag read by GetAbsoluteFlag; the address starts at the second.
    if (!data || avail < 2) {
        address.SetData(nullptr, 0);
        return false;
    }
    address.SetData(data + 1, avail - 1);
    return true;
}

bool zinAttDlgListControlBase::GetTableAddress(zpcAttTableAddress& table) const
{
    uint32_t avail = 0;
    const uint8_t* data = SourceData(3, 3, avail);
    if (!data || !avail) {
        table.SetData(nullptr, 0);
        return false;
    }
    table.SetData(data, avail);
    return true;
}

bool zinAttDlgListControlBase::GetTopicRange(uint8_t& minimum, uint8_t& range, uint8_t& filter) const
{
    uint32_t avail = 0;
    const uint8_t* data = SourceData(5, 5, avail);
    // Cleared before the test, so a control with another source gives three zeros along with
    // false.
    minimum = range = filter = 0;
    if (!data || avail < 3)
        return false;
    minimum = data[0];
    range = data[1];
    filter = data[2];
    return true;
}

// ---- the multi-copy list box ----

uint16_t zinAttDlgMCListBoxControl::GetColumnCount() const
{
    const uint8_t* at = nullptr;
    uint32_t avail = 0;
    return GetPartData(14, at, avail) && avail >= 2 ? LE16(at) : 0;
}

zpError zinAttDlgMCListBoxControl::GetColumnAt(uint16_t index, zpcAttFieldAddress& field, uint16_t& width,
                                               zpcAttValue& heading, uint16_t& total) const
{
    width = total = 0;
    heading.SetData(nullptr, 0);
    zctAttVarListPartBase columns(0, 0, 0);
    if (!BindList(14, columns)) {
        field.SetData(nullptr, 0);
        return Range(__LINE__);
    }
    // The extra bytes below are read only when GetAt has accepted the index; on an error width and
    // total stay 0.
    zpError error = columns.GetAt(index, field);
    if (error.IsError())
        return error;
    // Behind the addresses: a 16-bit width and an 8-bit total flag per column.
    zpcAttFieldAddress probe;
    // A separate probe measures the list, as field must stay bound to its column. For index 2 the
    // extra bytes start 6 past the end of the list, with the width at 6 and 7 and the total flag
    // at 8.
    const uint8_t* extra = columns.GetDataAddress() + columns.GetSize(probe) + 3u * index;
    width = LE16(extra);
    total = extra[2];
    zctAttVarListPartBase headings(0, 0, 0);
    // Headings are optional and may be fewer than the columns. Without one, heading stays unbound
    // and the call still succeeds.
    if (BindList(16, headings) && index < headings.GetCount())
        (void)headings.GetAt(index, heading);
    return zpError(0);
}

bool zinAttDlgMCListBoxControl::GetValue(uint16_t n, zpcAttValue& value) const
{
    if (n < 1 || n > 7) {
        value.SetData(nullptr, 0);
        return false;
    }
    // Values 1 to 7 are parts 17 to 23, so 4 binds part 20, the answer.
    return BindAt(uint8_t(16 + n), value);
}

bool zinAttDlgMCListBoxControl::GetExtraTexts(zctAttString& first, zctAttString& second) const
{
    // Both binds run before the test, so both texts are unbound when the parts are absent; a
    // direct && would skip the second.
    const bool one = BindAt(28, first);
    const bool two = BindAt(29, second);
    return one && two;
}

// ---- the chart ----

uint32_t zinAttDlgChartControl::GetSize() const
{
    // The base walk has to succeed first. The answer is then the end of the chart name, part 14,
    // while the base size also counts the series data.
    const uint32_t size = zinAttDialogControlBase::GetSize();
    if (!mData || size == kBad)
        return size;
    // The series data starts where the chart name ends.
    const uint32_t name = mAt[14] == kBad ? 0 : mAt[14];
    const uint32_t length = name ? MeasurePart(P::kText, mData + name, mAvail - name) : kBad;
    return length == kBad ? size : name + length;
}

bool zinAttDlgChartControl::GetSeriesSpecification(zinAttChartSeriesSpecification& series) const
{
    // Part 15 is stored only when the series byte is 0 and part 16 only when it is 1, so at most
    // one of the two series getters finds data.
    return BindAt(15, series);
}

bool zinAttDlgChartControl::GetTableSeriesSpecification(zinAttChartTableSeriesSpecification& series) const
{
    return BindAt(16, series);
}

bool zinAttDlgControlCollectionBase::Region(int which, zctAttVarListPartBase& list) const
{
    // which counts the regions present, from 0 in stored order, and not the part numbers.
    int seen = 0;
    const zinDlgKindInfo* kind = mData ? zinDialogKindParts(mData[0]) : nullptr;
    for (uint8_t i = 0; kind && i < mCount; ++i) {
        if (kind->parts[i].part != P::kRegion || !mAt[i])
            continue;
        if (seen++ != which)
            continue;
        // The 4 length bytes are skipped, and the length limits the list so that it cannot run on
        // into the parts behind the region. Walk has already checked that length against the data.
        list.SetData(mData + mAt[i] + 4, LE32(mData + mAt[i]));
        return true;
    }
    list.SetData(nullptr, 0);
    return false;
}

uint16_t zinAttDlgControlCollectionBase::RegionCount(int which) const
{
    // The 2 selects the indexed form in which regions are stored. RegionAt and the control getters
    // of the statement build their lists the same way.
    zctAttVarListPartBase list(2, 0, 0);
    return Region(which, list) ? list.GetCount() : 0;
}

uint8_t zinAttDlgControlCollectionBase::RegionKindAt(int which, uint16_t index) const
{
    zinAttDialogControlBase child;
    // No entry in the kind table has the number 0, so it can stand for no child.
    return RegionAt(which, child, index) ? child.GetKind() : 0;
}

bool zinAttDlgControlCollectionBase::RegionAt(int which, zinAttDialogControlBase& child, uint16_t index) const
{
    zctAttVarListPartBase list(2, 0, 0);
    if (!Region(which, list) || list.GetAt(index, child).IsError()) {
        child.SetData(nullptr, 0);
        return false;
    }
    return true;
}

bool zinAttDlgIfControl::GetCondition(zpcAttValue& value) const
{
    const zinDlgKindInfo* kind = mData ? zinDialogKindParts(mData[0]) : nullptr;
    // The condition is found as the first value part, which is 12 in the table of the if control.
    for (uint8_t i = 0; kind && i < mCount; ++i)
        if (kind->parts[i].part == P::kValue)
            return BindAt(i, value);
    return false;
}

// ---- chart series ----

uint32_t zinAttChartSeriesSpecifier::GetSize() const
{
    if (!mData)
        return 0;
    zpcAttValue value;
    // The points start right behind the name, so the name is measured first. A name of 6 bytes and
    // points of 26 give 32. A name that uses up all the data fails, since even an empty list needs
    // its count.
    const uint32_t name = Measure(value, mData, mAvail);
    if (name == kBad || name >= mAvail)
        return kBad;
    const uint32_t points = MeasureList(value, mData + name, mAvail - name);
    return points == kBad ? kBad : name + points;
}

bool zinAttChartSeriesSpecifier::GetName(zpcAttValue& value) const
{
    // The size covers name and points together, so a series with damaged points gives no name
    // either.
    if (!mData || GetSize() == kBad) {
        value.SetData(nullptr, 0);
        return false;
    }
    value.SetData(mData, mAvail);
    return true;
}

bool zinAttChartSeriesSpecifier::GetPoints(zctAttVarListPartBase& list) const
{
    zpcAttValue value;
    const uint32_t name = mData && GetSize() != kBad ? Measure(value, mData, mAvail) : kBad;
    if (name == kBad) {
        list.SetData(nullptr, 0);
        return false;
    }
    list.SetData(mData + name, mAvail - name);
    return true;
}

uint32_t zinAttChartSeriesSpecification::GetSize() const
{
    if (!mData)
        return 0;
    zinAttChartSeriesSpecifier specifier;
    return MeasureList(specifier, mData, mAvail);
}

uint16_t zinAttChartSeriesSpecification::GetCount() const { return mData && mAvail >= 2 ? LE16(mData) : 0; }

zpError zinAttChartSeriesSpecification::GetAt(uint16_t index, zinAttChartSeriesSpecifier& specifier) const
{
    zctAttVarListPartBase list(0, 0, 0);
    list.SetData(mData, mData ? mAvail : 0);
    return list.GetAt(index, specifier);
}

uint32_t zinAttChartTableSeriesSpecification::GetSize() const
{
    if (!mData)
        return 0;
    if (mAvail < 2)
        return kBad;
    zpcAttTableAddress table;
    const uint32_t n = Measure(table, mData + 1, mAvail - 1);
    if (n == kBad)
        return kBad;
    // The first byte says whether a list of fields follows the table address. With a 9-byte
    // address the size is 10 without the list, and 22 with a list of 12 bytes.
    if (!mData[0])
        return 1 + n;
    zpcAttFieldAddress field;
    const uint32_t fields = 1 + n < mAvail ? MeasureList(field, mData + 1 + n, mAvail - 1 - n) : kBad;
    return fields == kBad ? kBad : 1 + n + fields;
}

bool zinAttChartTableSeriesSpecification::GetTableAddress(zpcAttTableAddress& table) const
{
    if (!mData || GetSize() == kBad) {
        table.SetData(nullptr, 0);
        return false;
    }
    table.SetData(mData + 1, mAvail - 1);
    return true;
}

bool zinAttChartTableSeriesSpecification::GetFields(zctAttVarListPartBase& list) const
{
    zpcAttTableAddress table;
    // The fields start behind the address, which is measured again to find them. A first byte of 0
    // means there are none, and the answer is false.
    const uint32_t n = mData && mData[0] && GetSize() != kBad ? Measure(table, mData + 1, mAvail - 1) : kBad;
    if (n == kBad) {
        list.SetData(nullptr, 0);
        return false;
    }
    list.SetData(mData + 1 + n, mAvail - 1 - n);
    return true;
}

// ---- the statement ----

zinAttDialogStatement::zinAttDialogStatement() : zpcAttStatementBase(52) { zinRegisterInterviewStatements(); }

void zinAttDialogStatement::SetData(const uint8_t* data, uint32_t avail)
{
    zpcAttStatementBase::SetData(data, avail);
    mEnd = 0;
    std::memset(mPart, 0, sizeof mPart);
    // The fixed part is the kind byte and 17 more, among them the region length at 1 to 4 and the
    // presence bytes.
    if (!mData || mAvail < 18)
        return;
    mKind = mData[0];
    // Presence bytes (after the kind byte): title 5, subtitle 6, hide-Continue 10, hide-Back 11, FAQ 13,
    // routine 14, graphic 15.
    const uint8_t present[kParts] = {mData[5], mData[6], mData[15], 1, mData[13], mData[14], mData[10], mData[11], 1, 1, 1};
    // The array above has one entry per part, in the order in which the parts are stored, with 1
    // for those that are always there. The first part follows the 18 fixed bytes.
    uint32_t at = 18;
    for (uint8_t p = 0; p < kParts; ++p) {
        if (!present[p])
            continue;
        // Leaving early keeps mEnd at 0. Offsets noted up to then do not count, since Bind and
        // List test mEnd first.
        if (at >= mAvail)
            return;
        const uint8_t* here = mData + at;
        const uint32_t left = mAvail - at;
        uint32_t n = kBad;
        zpcAttValue value;
        switch (p) {
        case kTag:
            n = MeasurePart(P::kText, here, left);
            break;
        case kFAQ: {
            zhhAttFAQList faq;
            n = Measure(faq, here, left);
            break;
        }
        case kRoutine:
            n = MeasurePart(P::kZText, here, left);
            break;
        case kRegion: {
            // Unlike the region of a container, this one has no length in front of it: the length
            // is in bytes 1 to 4 of the statement. Two bytes are the least, for the list count.
            const uint32_t length = LE32(mData + 1);
            n = length >= 2 && length <= left ? length : kBad;
            break;
        }
        case kFields: {
            zpcAttFormFieldAddress address;
            n = MeasureList(address, here, left);
            break;
        }
        case kConditions:
            n = MeasureList(value, here, left);
            break;
        default:
            n = Measure(value, here, left);
            break;
        }
        if (n == kBad)
            return;
        mPart[p] = at;
        at += n;
    }
    mEnd = at;
}

uint32_t zinAttDialogStatement::GetSize() const
{
    // An empty statement: the kind, 17 fixed bytes, an empty tag, an empty region and two empty
    // lists, 25 bytes in all.
    if (!mData)
        return 1 + 17 + 1 + 2 + 4;
    return mEnd ? mEnd : kBad;
}

bool zinAttDialogStatement::Bind(uint8_t part, zctAttVarElemBase& element) const
{
    if (!mEnd || !mPart[part]) {
        element.SetData(nullptr, 0);
        return false;
    }
    element.SetData(mData + mPart[part], mAvail - mPart[part]);
    return true;
}

bool zinAttDialogStatement::List(uint8_t part, zctAttVarListPartBase& list) const
{
    if (!mEnd || !mPart[part]) {
        list.SetData(nullptr, 0);
        return false;
    }
    // Only the region has a stored length to limit it; the other lists are given all the bytes
    // that are left.
    const uint32_t size = part == kRegion ? LE32(mData + 1) : mAvail - mPart[part];
    list.SetData(mData + mPart[part], size);
    return true;
}

uint16_t zinAttDialogStatement::GetControlCount() const
{
    zctAttVarListPartBase list(2, 0, 0);
    return List(kRegion, list) ? list.GetCount() : 0;
}

uint8_t zinAttDialogStatement::GetControlKindAt(uint16_t index) const
{
    zinAttDialogControlBase control;
    return GetControlAt(control, index) ? control.GetKind() : 0;
}

bool zinAttDialogStatement::GetControlAt(zinAttDialogControlBase& control, uint16_t index) const
{
    zctAttVarListPartBase list(2, 0, 0);
    if (!List(kRegion, list) || list.GetAt(index, control).IsError()) {
        control.SetData(nullptr, 0);
        return false;
    }
    return true;
}

bool zinAttDialogStatement::GetFAQList(zhhAttFAQList& list) const { return Bind(kFAQ, list); }

void zinAttDialogStatement::GetTag(zpError& rError, zpString& out) const
{
    if (rError.IsError())
        return;
    zctAttString tag;
    // The tag is always stored, so it is missing only when the statement is unbound or unreadable.
    // That is reported as an error, and out is left as it was.
    if (!Bind(kTag, tag)) {
        rError = Range(__LINE__);
        return;
    }
    rError = out.Assign(tag.GetText(), tag.GetLength());
}

zpString* zinAttDialogStatement::NewRoutineName(zpError& rError) const
{
    // Null without a new error means that the statement names no routine or cannot be read.
    if (rError.IsError() || !mEnd || !mPart[kRoutine])
        return nullptr;
    auto* name = new (std::nothrow) zpString;
    if (!name) {
        rError = zpError(zpExceptionBase(3, kThisFile, __LINE__, true));
        return nullptr;
    }
    // The name can be taken as a C string because SetData found its closing zero inside the data.
    // The caller owns the string returned.
    name->Assign(reinterpret_cast<const char*>(mData + mPart[kRoutine]));
    return name;
}

uint16_t zinAttDialogStatement::GetStartFieldCount() const
{
    zctAttVarListPartBase list(0, 0, 0);
    return List(kFields, list) ? list.GetCount() : 0;
}

bool zinAttDialogStatement::GetStartFieldAddressAt(zpError& rError, uint16_t index, zpcAttFormFieldAddress& address) const
{
    zctAttVarListPartBase list(0, 0, 0);
    if (rError.IsError() || !List(kFields, list))
        return false;
    rError = list.GetAt(index, address);
    if (rError.IsError())
        return false;
    zpcAttFormAddress form;
    zpcAttFieldAddress field;
    // An entry that gives neither a form nor a field address makes the answer false although
    // rError shows no error.
    return address.GetFormAddress(form) || address.GetFieldAddress(field);
}

bool zinAttDialogStatement::GetStartFieldConditionAt(zpError& rError, uint16_t index, zpcAttValue& value) const
{
    zctAttVarListPartBase list(0, 0, 0);
    if (rError.IsError() || !List(kConditions, list))
        return false;
    rError = list.GetAt(index, value);
    return rError.IsOK();
}

void zinAttControlCompositeRoutine::SetData(const uint8_t* data, uint32_t avail)
{
    // The controls come first and no length is passed for them, so they are measured to find where
    // the routine starts. A length of 0 or past the data unbinds both halves.
    mControls.SetData(data, avail);
    mLead = data ? mControls.GetSize() : 0;
    if (!data || mLead == 0 || mLead > avail) {
        // Unreadable controls: nothing to run either.
        mLead = 0;
        mControls.SetData(nullptr, 0);
        zpcAttRoutine::SetData(nullptr, 0);
        return;
    }
    // From here on the base class sees only the routine. With 120 bytes of controls in 500, it
    // gets 380 bytes from offset 120.
    zpcAttRoutine::SetData(data + mLead, avail - mLead);
}

uint32_t zinAttControlCompositeRoutine::GetSize() const
{
    const uint32_t routine = zpcAttRoutine::GetSize();
    // A 0 from either half makes the whole 0. Controls of 120 bytes and a routine of 300 give 420.
    return mLead && routine ? mLead + routine : 0;
}
