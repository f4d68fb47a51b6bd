// The interview statement kinds 53 to 76: laid out, measured, named and created.

#include "Src/Low/AT/Intrview/inAtStmt.h"

#include <cstring>
#include <new>

#include "Src/Low/AT/Intrview/inAtDlog.h"


namespace {

// The kinds with If or Or in their name are never measured as such: Walk first reads an earlier
// byte and replaces them with kTopic, kValue, kForm or kTable. A new conditional kind therefore
// needs a case in Walk's first switch, a new plain kind one in its second, or the statement
// measures as unreadable.
enum class P : uint8_t { kByte, kDelete, kTopic, kTopicIfSet, kTopicIfThree, kForm, kTable, kFormOrTable, kValue, kValueIfSet, kList };

struct Part {
    P kind;
    // An index into the same layout. It must name an earlier part, because Walk has no offset yet
    // for later ones. Unconditional kinds ignore it.
    uint8_t flag;  // the part whose byte decides an optional part
};

// count may not exceed kMaxParts, as the offset arrays filled by Walk have that many entries.
struct Layout {
    uint8_t count;
    Part parts[zinAttLaidOutStatement::kMaxParts];
};

// Null means the kind has no layout here; 75 and 76 are among these, being measured as calls. The
// tables are static, so the returned pointer stays valid.
const Layout* LayoutOf(uint8_t kind)
{
    using enum P;
    static const Layout kTopicOnly{1, {{kTopic, 0}}};
    // With no parts, the statement is its kind byte alone and measures 1.
    static const Layout kNone{0, {}};
    static const Layout kMode{1, {{kByte, 0}}};
    static const Layout kTarget{2, {{kByte, 0}, {kTopicIfSet, 0}}};
    static const Layout kJumpDown{2, {{kByte, 0}, {kTopicIfThree, 0}}};
    static const Layout kDeleteTable{2, {{kDelete, 0}, {kTable, 0}}};
    static const Layout kDeleteForm{2, {{kDelete, 0}, {kForm, 0}}};
    static const Layout kDeleteTopic{2, {{kDelete, 0}, {kTopic, 0}}};
    static const Layout kCallTopic{3, {{kByte, 0}, {kByte, 0}, {kTopic, 0}}};
    static const Layout kTwoTopics{2, {{kTopic, 0}, {kTopic, 0}}};
    static const Layout kFormOnly{1, {{kForm, 0}}};
    static const Layout kByteForm{2, {{kByte, 0}, {kForm, 0}}};
    static const Layout kTableOnly{1, {{kTable, 0}}};
    static const Layout kByteTable{2, {{kByte, 0}, {kTable, 0}}};
    // The position of a part is its number in the accessors: zinAttImportStatement reads its value
    // as part 4, present when byte 3 is nonzero. Inserting or moving a part means renumbering
    // those calls.
    static const Layout kImport{6, {{kList, 0}, {kList, 0}, {kByte, 0}, {kByte, 0}, {kValueIfSet, 3}, {kByte, 0}}};
    // From part 4 on, flag bytes and optional values alternate, so extra value i is part 5 + 2 *
    // i, governed by part 4 + 2 * i. The last, i = 5, is part 15 with its flag in part 14; part 16
    // is the closing byte.
    static const Layout kImportToTarget{
        17,
        {{kByte, 0}, {kFormOrTable, 0}, {kValue, 0}, {kByte, 0}, {kByte, 0}, {kValueIfSet, 4}, {kByte, 0},
         {kValueIfSet, 6}, {kByte, 0}, {kValueIfSet, 8}, {kByte, 0}, {kValueIfSet, 10}, {kByte, 0}, {kValueIfSet, 12},
         {kByte, 0}, {kValueIfSet, 14}, {kByte, 0}}};
    static const Layout kValueOnly{1, {{kValue, 0}}};
    switch (kind) {
    case 53: return &kTopicOnly;
    case 54: case 55: return &kNone;
    case 56: return &kMode;
    case 57: case 64: case 65: return &kTarget;
    case 58: return &kJumpDown;
    case 59: return &kDeleteTable;
    case 60: return &kDeleteForm;
    case 61: return &kCallTopic;
    case 62: return &kDeleteTopic;
    case 63: return &kTwoTopics;
    case 66: return &kFormOnly;
    case 67: return &kByteForm;
    case 68: return &kTableOnly;
    case 69: return &kByteTable;
    case 70: return &kImport;
    case 71: return &kImportToTarget;
    case 72: case 73: case 74: return &kValueOnly;
    default: return nullptr;
    }
}

// Binds a temporary element to the bytes to learn its size, and treats a size beyond avail as
// unreadable too.
template <class T>
uint32_t Measure(const uint8_t* data, uint32_t avail)
{
    T element;
    element.SetData(data, avail);
    const uint32_t n = element.GetSize();
    return n == kAttElemUnreadable || n > avail ? kAttElemUnreadable : n;
}

// Walks the layout from the kind byte; offsets of stored parts into at (0 when not stored).
// Answers the whole size, or 0 when a part passes avail.
uint32_t Walk(const uint8_t* d, uint32_t avail, uint32_t* at)
{
    if (!d || avail < 1)
        return 0;
    const Layout* layout = LayoutOf(d[0]);
    if (!layout)
        return 0;
    // Parts start after the kind byte, so no stored part has offset 0 and that value is free to
    // mean absence.
    uint32_t pos = 1;
    for (uint8_t i = 0; i < layout->count; ++i) {
        const Part& part = layout->parts[i];
        if (at)
            at[i] = 0;
        bool stored = true;
        P kind = part.kind;
        // A flag that was not stored reads as 0. Without at every flag would read as 0, so a
        // caller that wants only the size must still pass an array.
        auto flag = [&]() { return at && at[part.flag] ? d[at[part.flag]] : uint8_t(0); };
        switch (part.kind) {
        case P::kTopicIfSet: stored = flag() != 0; kind = P::kTopic; break;
        case P::kTopicIfThree: stored = flag() == 3; kind = P::kTopic; break;
        case P::kValueIfSet: stored = flag() != 0; kind = P::kValue; break;
        case P::kFormOrTable: kind = flag() != 0 ? P::kForm : P::kTable; break;
        default: break;
        }
        // An absent part takes no bytes: pos stays put and its offset remains 0.
        if (!stored)
            continue;
        // pos never exceeds avail, so the subtraction below cannot wrap. A byte part at the very
        // end is refused by its own check on left.
        if (pos >= avail && kind != P::kByte)
            return 0;
        const uint8_t* p = d + pos;
        const uint32_t left = avail - pos;
        uint32_t n = kAttElemUnreadable;
        switch (kind) {
        case P::kByte: n = left >= 1 ? 1 : kAttElemUnreadable; break;
        case P::kDelete:
            // One flag byte and four length bytes precede the embedded statement, which is skipped
            // and not measured. Comparing with left - 5 avoids wrapping 5 + length: with left 20,
            // length 15 gives 20 and length 16 is unreadable.
            if (left >= 5) {
                uint32_t length = 0;
                std::memcpy(&length, p + 1, 4);  // little-endian, as stored by the machine
                n = length <= left - 5 ? 5 + length : kAttElemUnreadable;
            }
            break;
        case P::kTopic: n = zinTopicAddressSize(p, left); break;
        case P::kForm: n = Measure<zpcAttFormAddress>(p, left); break;
        case P::kTable: n = Measure<zpcAttTableAddress>(p, left); break;
        case P::kValue: n = Measure<zpcAttValue>(p, left); break;
        case P::kList: n = zinValueListSize(p, left); break;
        default: break;
        }
        if (n == kAttElemUnreadable || n > left)
            return 0;
        // Recorded only once the part is known to fit, and before the next turn, whose flag may be
        // this byte.
        if (at)
            at[i] = pos;
        pos += n;
    }
    // For kind 57 with flag 1 and a topic address of 6 bytes, the offsets are 1 and 2 and the size
    // is 8; with flag 0 the size is 2.
    return pos;
}

// The size hook for kinds 53 to 74; it turns Walk's 0 into the marker for unreadable elements.
uint32_t StatementSize(const uint8_t* d, uint32_t avail)
{
    uint32_t at[zinAttLaidOutStatement::kMaxParts] = {};
    const uint32_t n = Walk(d, avail, at);
    return n == 0 ? kAttElemUnreadable : n;
}

}  // namespace

// Creating any laid-out statement also makes sure the size hooks are in place.
zinAttLaidOutStatement::zinAttLaidOutStatement(uint8_t kind) : zpcAttStatementBase(kind)
{
    zinRegisterInterviewStatementKinds();
}

void zinAttLaidOutStatement::SetData(const uint8_t* data, uint32_t avail)
{
    // Must come first, since Walk works on mData and mAvail.
    zpcAttStatementBase::SetData(data, avail);
    std::memset(mAt, 0, sizeof mAt);
    mEnd = Walk(mData, mAvail, mAt);
    // A failed walk may already have recorded some offsets; clearing them makes the accessors
    // report every part as absent.
    if (mEnd == 0)
        std::memset(mAt, 0, sizeof mAt);
}

uint32_t zinAttLaidOutStatement::GetSize() const
{
    // An unbound statement counts as its kind byte alone, unlike a bound one that failed to parse.
    if (!mData)
        return 1;
    return mEnd != 0 ? mEnd : kAttElemUnreadable;
}

// Reads the first byte of the part whatever its kind, which is how the delete statements get their
// flag from part 0.
uint8_t zinAttLaidOutStatement::ByteAt(uint8_t part, uint8_t absent) const
{
    const uint32_t at = PartOffset(part);
    return at ? mData[at] : absent;
}

bool zinAttLaidOutStatement::Bind(uint8_t part, zctAttVarElemBase& element) const
{
    const uint32_t at = PartOffset(part);
    if (!at) {
        element.SetData(nullptr, 0);
        return false;
    }
    // The element is given everything up to the end of the statement, including later parts, and
    // has to find its own end.
    element.SetData(mData + at, mEnd - at);
    return true;
}

// Walk has already checked that the length fits. With the delete part at offset 1, the length
// occupies offsets 2 to 5 and the embedded statement starts at 6.
uint32_t zinAttDeleteStatementBase::GetEmbeddedLength() const
{
    const uint32_t at = PartOffset(0);
    uint32_t length = 0;
    if (at)
        std::memcpy(&length, mData + at + 1, 4);
    return length;
}

const uint8_t* zinAttDeleteStatementBase::GetEmbeddedStatement() const
{
    const uint32_t at = PartOffset(0);
    return at && GetEmbeddedLength() != 0 ? mData + at + 5 : nullptr;
}

uint16_t zinAttImportStatement::GetTextCount(uint8_t list) const
{
    const uint32_t at = list < 2 ? PartOffset(list) : 0;
    if (!at)
        return 0;
    zctAttVarListPartBase texts(1, 0, 0);
    // A nonzero offset exists only after a successful walk, so GetSize is the real end here and
    // lies beyond at.
    texts.SetData(mData + at, GetSize() - at);
    return texts.GetCount();
}

// False for a list other than 0 or 1, an index past the count, a failed lookup or a value left
// unbound.
bool zinAttImportStatement::GetText(uint8_t list, uint16_t index, zpcAttValue& value) const
{
    const uint32_t at = list < 2 ? PartOffset(list) : 0;
    if (!at || index >= GetTextCount(list))
        return false;
    zctAttVarListPartBase texts(1, 0, 0);
    texts.SetData(mData + at, GetSize() - at);
    return texts.GetAt(index, value).IsOK() && value.IsBound();
}

void zinRegisterInterviewStatementKinds()
{
    // The initialiser of a local static runs once, even with several threads, so repeated calls
    // cost almost nothing.
    static const bool done = [] {
        zinRegisterTopicAddressValueKind();
        for (uint8_t kind = 53; kind <= 74; ++kind)
            zpcSetStatementSizeHook(kind, &StatementSize);
        zpcSetStatementSizeHook(75, &zpcCallStatementSize);
        zpcSetStatementSizeHook(76, &zpcCallStatementSize);
        return true;
    }();
    (void)done;
}

const char* zinInterviewStatementName(uint8_t kind)
{
    static const char* const kNames[] = {"Reserved",       "Dialog",          "MarkAsDone",     "FinishCalcs",
                                         "SaveFile",       "Done",            "JumpUp",         "JumpDown",
                                         "DeleteRecord",   "DeleteForm",      "CallTopic",      "DeleteTopicData",
                                         "SetTopicRef",    "ClearSkipState",  "Skip",           "OpenForm",
                                         "DeleteEmptyForms", "OpenRecord",    "DeleteEmptyRecords", "Import",
                                         "ImportToTarget", "UpgradeProduct",  "TerminateIDE",   "SetKeyValuePairs"};
    // The table starts at kind 51, so kind 71 takes entry 20, ImportToTarget. A new name must keep
    // the order and move the upper bound.
    return kind >= 51 && kind <= 74 ? kNames[kind - 51] : nullptr;
}

// The caller owns the object, which has no data until SetData. Null also results when memory runs
// out, so it does not prove that the kind is unknown.
zpcAttStatementBase* zinCreateInterviewStatement(uint8_t kind)
{
    switch (kind) {
    case 5: case 51: return new (std::nothrow) zpcAttCallStatement(kind);
    case 52: return new (std::nothrow) zinAttDialogStatement;
    case 53: return new (std::nothrow) zinAttMarkAsDoneStatement;
    case 54: return new (std::nothrow) zinAttFinishCalcsStatement;
    case 55: return new (std::nothrow) zinAttSaveFileStatement;
    case 56: return new (std::nothrow) zinAttDoneStatement;
    case 57: return new (std::nothrow) zinAttJumpUpStatement;
    case 58: return new (std::nothrow) zinAttJumpDownStatement;
    case 59: return new (std::nothrow) zinAttDeleteRecordStatement;
    case 60: return new (std::nothrow) zinAttDeleteFormStatement;
    case 61: return new (std::nothrow) zinAttCallTopicStatement;
    case 62: return new (std::nothrow) zinAttDeleteTopicDataStatement;
    case 63: return new (std::nothrow) zinAttSetTopicRefStatement;
    case 64: return new (std::nothrow) zinAttClearSkipStateStatement;
    case 65: return new (std::nothrow) zinAttSkipStatement;
    case 66: return new (std::nothrow) zinAttOpenFormStatement;
    case 67: return new (std::nothrow) zinAttDeleteEmptyFormsStatement;
    case 68: return new (std::nothrow) zinAttOpenRecordStatement;
    case 69: return new (std::nothrow) zinAttDeleteEmptyRecordsStatement;
    case 70: return new (std::nothrow) zinAttImportStatement;
    case 71: return new (std::nothrow) zinAttImportToTargetStatement;
    case 72: return new (std::nothrow) zinAttUpgradeProductStatement;
    case 73: return new (std::nothrow) zinAttTerminateIDEStatement;
    case 74: return new (std::nothrow) zinAttSetKeyValuePairsStatement;
    case 75: return new (std::nothrow) zinAttCallDialogDefinitionStatement;
    case 76: return new (std::nothrow) zinAttCallFlowStatement;
    default: return nullptr;
    }
}
