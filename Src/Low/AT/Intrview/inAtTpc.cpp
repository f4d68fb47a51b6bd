// Topic headers and bodies, title clauses and handled-forms lists of a compiled interview.

#include "Src/Low/AT/Intrview/inAtTpc.h"

#include <cstring>

#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pString.h"

// Binds elements to raw bytes and measures them before their parts are handed out. SetData of the
// header and of the title clause parses once and keeps offsets; their accessors read through those
// offsets, with 0 standing for absent or unreadable. ZText, Advance and ListSize answer kBad for a
// part that does not fit, and one such part makes the whole element unreadable. Handled forms and
// headers can also be unbound search keys, which compare by the same bytes as stored elements.
static const char kThisFile[] = "Src/Low/AT/Intrview/inAtTpc";

namespace {

constexpr uint32_t kBad = kAttElemUnreadable;

zpError Range(uint32_t line) { return zpError(zpExceptionBase(kinOutOfRange, kThisFile, line, false)); }

// Size of the zero-terminated text at data (with its zero), or kBad.
uint32_t ZText(const uint8_t* data, uint32_t avail)
{
    // The search stops at avail, so a text without its zero gives kBad instead of running on. "AB"
    // measures 3.
    const void* zero = data ? std::memchr(data, 0, avail) : nullptr;
    return zero ? uint32_t(static_cast<const uint8_t*>(zero) - data) + 1 : kBad;
}

// Adds size to at when the part fits before end; kBad otherwise.
uint32_t Advance(uint32_t at, uint32_t size, uint32_t end)
{
    // A kBad offset stays kBad, so calls can be chained. The sum is made in 64 bits because a huge
    // size could wrap in 32 and seem to fit; ending exactly at end is allowed.
    if (at == kBad || size == kBad || uint64_t(at) + size > end)
        return kBad;
    return at + size;
}

// Leaves list bound to data even when it answers kBad, so a caller that keeps the list must unbind
// it itself.
uint32_t ListSize(zctAttVarListPartBase& list, zctAttVarElemBase& element, const uint8_t* data, uint32_t avail)
{
    if (avail < 2)
        return kBad;
    list.SetData(data, avail);
    uint32_t size = list.GetSize(element);
    return size > avail ? kBad : size;
}

}  // namespace

// ---- handled forms ----

zinAttHandlesForm::zinAttHandlesForm(const char* formID)
{
    // Copies up to 8 characters and leaves the rest of mKey blank: "AB" becomes AB and six blanks,
    // and a null id gives an all-blank key.
    for (size_t i = 0; i < 8 && formID && formID[i]; ++i)
        mKey[i] = formID[i];
}

uint32_t zinAttHandlesForm::GetSize() const
{
    if (!mData)
        return 10;
    if (mAvail < 10)
        return kBad;
    // 8 bytes of id, 2 of count, then the fields: three fields make 16 bytes.
    uint32_t size = 10 + 2u * Word(8);
    return size > mAvail ? kBad : size;
}

int zinAttHandlesForm::Compare(const zpBase& other) const
{
    const auto* o = dynamic_cast<const zinAttHandlesForm*>(&other);
    if (!o)
        return zpBase::Compare(other);
    // Fewer than 8 bytes cannot be compared. The result then depends only on whether this side is
    // bound, so an unbound key sorts before a damaged element.
    if ((mData && mAvail < 8) || (o->mData && o->mAvail < 8))
        return mData ? 1 : -1;
    // FormBytes gives the stored id or the key, so a key and a stored element compare alike.
    int c = std::memcmp(FormBytes(), o->FormBytes(), 8);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

void zinAttHandlesForm::GetFormID(zctFormID& out) const
{
    static const char kBlanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    out.SetRaw(mData && mAvail < 8 ? kBlanks : reinterpret_cast<const char*>(FormBytes()));
}

// Answers 0 for an unbound or unreadable element, which keeps GetField and FindField from reading
// words outside the block.
uint16_t zinAttHandlesForm::GetFieldCount() const { return GetSize() == kBad || !mData ? 0 : Word(8); }

bool zinAttHandlesForm::GetField(uint16_t index, uint16_t& field) const
{
    if (index >= GetFieldCount())
        return false;
    field = Word(10 + 2u * index);
    return true;
}

uint16_t zinAttHandlesForm::FindField(uint16_t field) const
{
    // Binary search, which needs the fields in ascending order. The bounds are signed so that a
    // count of 0 gives high = -1 and skips the loop. With fields 3, 7, 9, looking for 7 hits index
    // 1 and answers 2.
    int32_t low = 0, high = int32_t(GetFieldCount()) - 1;
    while (low <= high) {
        int32_t middle = (low + high) / 2;
        uint16_t v = Word(10 + 2u * uint32_t(middle));
        if (v < field)
            low = middle + 1;
        else if (v > field)
            high = middle - 1;
        else
            return uint16_t(middle + 1);
    }
    return 0;
}

uint16_t zinAttHandlesForm::FindFieldInList(const zctAttVarListPartBase& list, const char* formID, uint16_t field)
{
    zinAttHandlesForm key(formID), work;
    // A 0 means either that the form is not in the list or that it is there without the field.
    return list.Find(key, work) ? work.FindField(field) : 0;
}

// ---- name parts and title clauses ----

uint32_t zinAttTopicNamePart::GetSize() const
{
    if (!mData)
        return 2;
    if (mAvail < 2)
        return kBad;
    // 65535 marks a literal that follows the word; other values are a copy level and end here.
    if (Word(0) != 65535)
        return 2;
    uint32_t text = ZText(mData + 2, mAvail - 2);
    return text == kBad ? kBad : 2 + text;
}

zpError zinAttTopicNamePart::GetText(zpString& out) const
{
    out.Assign("");
    uint32_t size = GetSize();
    if (!mData || size == kBad)
        return Range(__LINE__);
    // A literal takes at least 3 bytes because of its zero, so size 2 means a copy level. That
    // gives an empty text and no error.
    if (size > 2)
        return out.Assign(reinterpret_cast<const char*>(mData + 2));
    return 0;
}

void zinAttTopicTitleClause::SetData(const uint8_t* data, uint32_t avail)
{
    zpcAttElem::SetData(data, avail);
    // Cleared first so that an early return leaves the clause unreadable instead of pointing into
    // a previous binding.
    mPartsAt = 0;
    mParts.SetData(nullptr, 0);
    if (!mData || mAvail < 1)
        return;
    uint32_t at = 1;
    if (mData[0]) {
        zpcAttValue condition;
        // The list starts after the condition: a 6-byte condition puts it at 7, no condition at 1.
        at = Advance(at, BindPart(condition, at), mAvail);
        if (at == kBad)
            return;
    }
    zinAttTopicNamePart part;
    if (ListSize(mParts, part, mData + at, mAvail - at) == kBad) {
        mParts.SetData(nullptr, 0);
        return;
    }
    mPartsAt = at;
}

uint32_t zinAttTopicTitleClause::GetSize() const
{
    // Unbound, the size is that of the smallest clause: the flag byte and an empty list's 2-byte
    // count.
    if (!mData)
        return 3;
    if (!mPartsAt)
        return kBad;
    zinAttTopicNamePart part;
    return mPartsAt + mParts.GetSize(part);
}

bool zinAttTopicTitleClause::GetCondition(zpcAttValue& value) const
{
    if (!mPartsAt || !mData[0]) {
        value.SetData(nullptr, 0);
        return false;
    }
    return BindPart(value, 1) != kBad;
}

zpError zinAttTopicTitleClause::GetNamePart(uint16_t index, zinAttTopicNamePart& part) const
{
    if (!mPartsAt)
        return Range(__LINE__);
    zpError e = mParts.GetAt(index, part);
    return e.IsError() ? Range(__LINE__) : e;
}

// ---- body ----

uint32_t zinAttTopicBody::GetSize() const
{
    if (!mData)
        return 2 + 20;
    if (mAvail < 2)
        return kBad;
    // The routine starts after the 2-byte chunk number and is bound here just to measure it.
    zpcAttRoutine routine;
    uint32_t size = BindPart(routine, 2);
    return size == kBad ? kBad : 2 + size;
}

zpError zinAttTopicBody::GetRoutine(zpcAttRoutine& routine) const
{
    // Measuring first keeps mAvail - 2 from wrapping. The routine gets all the remaining bytes,
    // not its exact size.
    if (!mData || GetSize() == kBad) {
        routine.SetData(nullptr, 0);
        return Range(__LINE__);
    }
    routine.SetData(mData + 2, mAvail - 2);
    return 0;
}

// ---- header ----

void zinAttTopicHeader::SetData(const uint8_t* data, uint32_t avail)
{
    zpcAttElem::SetData(data, avail);
    // These stay 0 until the whole header has been parsed, so an early return makes the accessors
    // answer defaults or absence.
    mFixed = 0;
    mEnd = 0;
    std::memset(mPart, 0, sizeof mPart);
    if (!mData || mAvail < 3)
        return;
    uint32_t name = ZText(mData + 2, mAvail - 2);
    if (name == kBad)
        return;
    const uint32_t fixed = 2 + name;
    // The 25 fixed bytes follow the name. For "MAIN" the name takes 5, the fixed block starts at 7
    // and the first part at 32.
    uint32_t at = Advance(fixed, 25, mAvail);
    if (at == kBad)
        return;
    // Parts 0 to 12 have flags at fixed bytes 7 to 19. The lists from kTitles on have none,
    // because byte 20 onwards holds other values.
    auto flag = [&](Part p) { return mData[fixed + 7 + p] != 0; };
    zpcAttValue value;
    for (uint8_t p = 0; p < kPartCount; ++p) {
        const Part part = Part(p);
        const bool isList = part >= kTitles;
        // An unflagged part takes up no bytes, so at stays where it is.
        if (!isList && !flag(part))
            continue;
        uint32_t size = kBad;
        const uint8_t* here = mData + at;
        const uint32_t left = mAvail - at;
        switch (part) {
        case kParent: case kText2: case kLinkText: case kText4: case kRelocation: case kRoutineName:
            size = ZText(here, left);
            break;
        case kDescription:
            size = BindPart(value, at);
            break;
        case kInclusion: case kExclusion: case kMove: case kKeep: {
            zctAttVarListPartBase list(0, 0, 0);
            size = ListSize(list, value, here, left);
            break;
        }
        case kTable: {
            zpcAttTableAddress table;
            size = BindPart(table, at);
            break;
        }
        case kHandles: {
            zinAttHandlesList list;
            zinAttHandlesForm form;
            size = ListSize(list, form, here, left);
            break;
        }
        case kTitles: {
            zctAttVarListPartBase list(0, 0, 0);
            zinAttTopicTitleClause clause;
            size = ListSize(list, clause, here, left);
            break;
        }
        default: {
            zctAttStringListPart list;
            zctAttString text;
            size = ListSize(list, text, here, left);
            break;
        }
        }
        uint32_t next = Advance(at, size, mAvail);
        // A part that does not fit also hides those already found, so no half-read header is ever
        // offered.
        if (next == kBad || size == 0) {
            std::memset(mPart, 0, sizeof mPart);
            return;
        }
        mPart[part] = at;
        at = next;
    }
    // Set last. It is at least 3 for a readable header, so 0 can mean unreadable.
    mFixed = fixed;
    mEnd = at;
}

uint32_t zinAttTopicHeader::GetSize() const
{
    if (!mData)
        return 2 + 1 + 25 + 4 * 2;
    return mFixed ? mEnd : kBad;
}

int zinAttTopicHeader::Compare(const zpBase& other) const
{
    const auto* o = dynamic_cast<const zinAttTopicHeader*>(&other);
    if (!o)
        return zpBase::Compare(other);
    int c = std::strcmp(GetNameText(), o->GetNameText());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

const char* zinAttTopicHeader::GetNameText() const
{
    // Unbound, the header is a search key and answers the caller's own pointer; bound, the text
    // lies in the block and lasts no longer than those bytes.
    if (!mData)
        return mKey ? mKey : "";
    return mFixed ? reinterpret_cast<const char*>(mData + 2) : "";
}

zpError zinAttTopicHeader::GetName(zpString& out) const { return out.Assign(GetNameText()); }

bool zinAttTopicHeader::Text(Part part, zpString& out) const
{
    out.Assign("");
    if (!mPart[part])
        return false;
    out.Assign(reinterpret_cast<const char*>(mData + mPart[part]));
    return true;
}

zpString* zinAttTopicHeader::NewText(zpError& rError, Part part) const
{
    const char* found = PartText(part);
    // rError is left alone when the part is absent, so null without an error means no such text.
    if (rError.IsError() || !found)
        return nullptr;
    auto* text = new (std::nothrow) zpString;
    if (!text) {
        rError = zpError(zpExceptionBase(3, kThisFile, __LINE__, true));
        return nullptr;
    }
    zpError e = text->Assign(found);
    if (e.IsError()) {
        delete text;
        rError = e;
        return nullptr;
    }
    return text;
}

bool zinAttTopicHeader::GetDescription(zpcAttValue& value) const
{
    if (!mPart[kDescription]) {
        value.SetData(nullptr, 0);
        return false;
    }
    return BindPart(value, mPart[kDescription]) != kAttElemUnreadable;
}

bool zinAttTopicHeader::List(Part part, zctAttVarListPartBase& list) const
{
    if (!mPart[part]) {
        list.SetData(nullptr, 0);
        return false;
    }
    // Bound to the rest of the block, not to the list's own size, which SetData has already
    // checked.
    list.SetData(mData + mPart[part], mAvail - mPart[part]);
    return true;
}

bool zinAttTopicHeader::GetTableAddress(zpcAttTableAddress& address) const
{
    if (!mPart[kTable]) {
        address.SetData(nullptr, 0);
        return false;
    }
    return BindPart(address, mPart[kTable]) != kAttElemUnreadable;
}

bool zinAttTopicHeader::GetHandlesList(zinAttHandlesList& list) const { return List(kHandles, list); }

uint16_t zinAttTopicHeader::Count(Part part) const
{
    // Reads the count word straight from the data. It fits only the counted lists, whose 2 count
    // bytes ListSize has required.
    return mPart[part] ? uint16_t(mData[mPart[part]] | (mData[mPart[part] + 1] << 8)) : 0;
}

zpError zinAttTopicHeader::GetTitleClause(uint16_t index, zinAttTopicTitleClause& clause) const
{
    zctAttVarListPartBase list(0, 0, 0);
    if (!List(kTitles, list))
        return Range(__LINE__);
    zpError e = list.GetAt(index, clause);
    return e.IsError() ? Range(__LINE__) : e;
}

zpError zinAttTopicHeader::StringAt(Part part, uint16_t index, zpString& out) const
{
    out.Assign("");
    zctAttVarListPartBase list(0, 0, 0);
    if (!List(part, list) || index >= list.GetCount())
        return Range(__LINE__);
    zctAttString text;
    if (list.GetAt(index, text).IsError())
        return Range(__LINE__);
    // Copied by length, so the text need not end in a zero.
    return out.Assign(text.GetText(), text.GetLength());
}

zpError zinAttTopicHeader::GetContextForm(uint16_t index, zctFormID& out) const
{
    zpString text;
    zpError e = StringAt(kContextForms, index, text);
    if (e.IsError())
        return e;
    out.SetText(text.GetText());
    return 0;
}
