// The compiled script elements read in place: values, expressions, literals and statements.

#include "Src/Low/AT/PsudCalc/pcAtScpt.h"

#include <cstring>

#include "Src/Low/AT/Help/hhAtCont.h"
#include "Src/Low/CT/BaseAttr/ctAtLsBs.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pString.h"

// Decodes a compiled block of routines, statements, values and addresses without copying it:
// binding an element stores a pointer and the count of bytes left, so the block must outlive what
// is bound to it. Most elements have no stored length, so finding one part means measuring the
// parts before it, and sizes recurse from statement to value to expression or address and back to
// values. kBad stands for an unreadable size and passes up through Plus and Measure, so one
// damaged part makes its container unreadable. zpcAttScript::Bind comes first, then GetRoutine,
// then the statement list, then the parts of each statement. The cursors of lists and expressions
// are state of the bound object, and rebinding resets them.
static const char kThisFile[] = "pcAtScpt";
static constexpr uint32_t kBad = kAttElemUnreadable;

namespace {

// Nesting guard: damaged data could nest expressions until the stack ends.
thread_local int gDepth = 0;
// The count rises even when ok is false and the destructor lowers it either way, so a refused
// level leaves it balanced. zpcAttValue::GetSize holds one of these; expressions, form specs and
// field addresses nest through values, so that single place bounds them all. The 201st nested
// value on a thread reads as kBad.
struct DepthScope {
    bool ok;
    DepthScope() : ok(++gDepth <= 200) {}
    ~DepthScope() { --gDepth; }
};

uint32_t Plus(uint32_t a, uint32_t b)
{
    // The last test is true when a + b would reach kBad or wrap. A sum therefore never looks like
    // kBad by accident and never wraps round to a small, plausible offset.
    if (a == kBad || b == kBad || a > kBad - 1 - b)
        return kBad;
    return a + b;
}

// Size of element bound at data + offset, or kBad when it passes avail.
uint32_t Measure(zctAttVarElemBase& part, const uint8_t* data, uint32_t avail, uint32_t offset)
{
    // Offsets come from earlier sums, so kBad is expected here and simply passed on. An offset
    // equal to avail is let through with zero bytes left, and the part itself decides what that
    // means.
    if (offset == kBad || offset > avail)
        return kBad;
    // The part gets everything up to the end of the block, not just its own bytes, because its
    // size is known only after it has looked at them. It stays bound even when kBad is returned.
    part.SetData(data + offset, avail - offset);
    const uint32_t n = part.GetSize();
    return n == kBad || n > avail - offset ? kBad : n;
}

zpError PastBlock(uint32_t line)
{
    return zpCodedError(kpcPastBlock, kThisFile, line, "a compiled script part reaches past its block");
}

uint32_t HelpContentSize(const uint8_t* data, uint32_t avail)
{
    zhhAttContent content;
    content.SetData(data, avail);
    return content.GetSize();
}

zpcAttSizeHook gValueHooks[256] = {};
zpcAttSizeHook gStatementHooks[256] = {};

}  // namespace

// ElementSize asks the hook only for kinds its switch does not handle, so a hook for kind 1 has no
// effect, while one for kind 9 replaces HelpContentSize. The hook receives the bytes after the
// kind byte.
void zpcSetValueSizeHook(uint8_t kind, zpcAttSizeHook hook) { gValueHooks[kind] = hook; }
// Consulted only for kinds outside the switch in zpcStatementSize. Unlike a value hook it receives
// the statement from its kind byte on, and its result must include that byte.
void zpcSetStatementSizeHook(uint8_t kind, zpcAttSizeHook hook) { gStatementHooks[kind] = hook; }

uint16_t zpcAttElem::Word(uint32_t at) const
{
    // Low byte first. The second test catches an offset so large that at + 2 wraps to a small
    // number. A word outside the data reads as 0, so a caller that must tell the two apart has to
    // check the size first.
    return at + 2 <= mAvail && at + 2 > at ? uint16_t(mData[at] | mData[at + 1] << 8) : 0;
}

uint32_t zpcAttElem::Long(uint32_t at) const
{
    return at + 4 <= mAvail && at + 4 > at
               ? uint32_t(mData[at]) | uint32_t(mData[at + 1]) << 8 | uint32_t(mData[at + 2]) << 16 |
                     uint32_t(mData[at + 3]) << 24
               : 0;
}

uint32_t zpcAttElem::BindPart(zctAttVarElemBase& part, uint32_t offset) const
{
    // An unbound owner has no parts. Without this test the part would be bound relative to a null
    // pointer.
    if (!mData)
        return kBad;
    return Measure(part, mData, mAvail, offset);
}

uint32_t zpcShortTextSize(const uint8_t* data, uint32_t avail)
{
    if (!data || avail < 1)
        return kBad;
    // A first byte below 255 is the length itself; 255 says that a two-byte length follows, low
    // byte first. So 3 'a' 'b' 'c' measures 4, and 255 44 1 announces 300 characters and measures
    // 303. The size includes the prefix.
    uint32_t n = data[0] < 255 ? 1u + data[0] : (avail < 3 ? kBad : 3u + (data[1] | data[2] << 8));
    return n == kBad || n > avail ? kBad : n;
}

zpError zpcShortText(const uint8_t* data, uint32_t avail, zpString& out)
{
    const uint32_t n = zpcShortTextSize(data, avail);
    if (n == kBad) {
        out.Clear();
        return PastBlock(__LINE__);
    }
    // The prefix width has to be chosen by the same rule as in zpcShortTextSize, or the text would
    // start inside its own length.
    const uint32_t head = data[0] < 255 ? 1 : 3;
    if (n == head) {
        out.Clear();
        return zpError(0);
    }
    return out.Assign(reinterpret_cast<const char*>(data + head), n - head);
}

// ---- values ----

namespace {

// The size of an element of type T at data (kBad when it does not fit).
template <class T>
uint32_t MeasureAs(const uint8_t* data, uint32_t avail)
{
    T element;
    return Measure(element, data, avail, 0);
}

uint32_t ElementSize(uint8_t kind, const uint8_t* data, uint32_t avail)
{
    switch (kind) {
    case 1:
        return MeasureAs<zpcAttExpression>(data, avail);
    case 2:
        return MeasureAs<zpcAttConstant>(data, avail);
    case 3:
        return MeasureAs<zpcAttLiteral>(data, avail);
    case 4:
        return MeasureAs<zpcAttLocal>(data, avail);
    case 5:
        return MeasureAs<zpcAttTemporary>(data, avail);
    case 6:
        return MeasureAs<zpcAttFormAddress>(data, avail);
    case 7:
        return MeasureAs<zpcAttFormFieldAddress>(data, avail);
    case 8:
        return MeasureAs<zpcAttTableAddress>(data, avail);
    case 10:
        return MeasureAs<zpcAttFormSpec>(data, avail);
    case 11:
        return MeasureAs<zpcAttFormSetAddress>(data, avail);
    default:
        break;
    }
    // Reached only by kinds without an element type here. An unhooked kind other than 9 and 51
    // counts as having no bytes after its kind byte, so such a value measures 1 in all.
    zpcAttSizeHook hook = gValueHooks[kind];
    if (!hook && kind == 9)
        hook = HelpContentSize;
    if (hook) {
        // A hook's answer is checked against avail like any other size, so that it cannot carry
        // later offsets past the block.
        const uint32_t n = hook(data, avail);
        return n == kBad || n > avail ? kBad : n;
    }
    // Kinds 9 and 51 without their subsystem cannot be measured.
    return kind == 9 || kind == 51 ? kBad : 0;
}

}  // namespace

bool zpcAttElem::ReadAt(zctAttVarElemBase& element, const uint8_t* data, uint32_t avail, uint32_t& position)
{
    const uint32_t n = data ? Measure(element, data, avail, position) : kBad;
    // On failure the element is unbound and position stays where it was, so the caller can neither
    // read stale data nor skip ahead over damage.
    if (n == kBad) {
        element.SetData(nullptr, 0);
        return false;
    }
    position += n;
    return true;
}

uint32_t zpcAttValue::GetSize() const
{
    // An unbound element reports the size of an empty one, here the lone kind byte. The other
    // GetSize methods follow the same pattern, each with its own minimum.
    if (!mData)
        return 1;
    if (mAvail < 1)
        return kBad;
    // Must come before ElementSize, which may come back to this method for nested values.
    DepthScope depth;
    if (!depth.ok)
        return kBad;
    const uint32_t n = ElementSize(mData[0], mData + 1, mAvail - 1);
    return Plus(1, n);
}

zpError zpcAttValue::GetElement(zctAttVarElemBase& element) const
{
    if (!IsReadable()) {
        element.SetData(nullptr, 0);
        return PastBlock(__LINE__);
    }
    // The element starts after the kind byte. Nothing here compares its type with that byte, so
    // the caller must pick the type that fits the kind; another type would read the same bytes by
    // a different layout.
    element.SetData(mData + 1, mAvail - 1);
    return zpError(0);
}

uint32_t zpcAttValuePart::GetSize() const
{
    // An optional value that is absent takes no room at all, whereas an unbound zpcAttValue counts
    // as 1 byte.
    if (!mData)
        return 0;
    zpcAttValue v;
    return Measure(v, mData, mAvail, 0);
}

void zpcAttValuePart::GetValue(zpcAttValue& value) const
{
    // With no value present the caller's object is left as it was, not unbound.
    if (mData)
        value.SetData(mData, mAvail);
}

void zpcAttExpression::SetData(const uint8_t* data, uint32_t avail)
{
    // The operand cursor belongs to the data, so every binding has to rewind it; otherwise the
    // first read would start at an offset from the previous expression.
    zpcAttElem::SetData(data, avail);
    RewindOperands();
}

uint32_t zpcAttExpression::GetSize() const
{
    if (!mData)
        return 6;
    if (mAvail < 6)
        return kBad;
    // Four head bytes are followed by a plain list of values, whose first two bytes are the count.
    // An expression without operands therefore takes 4 + 2 = 6 bytes, the minimum tested above.
    zpcAttPlainList list;
    list.SetData(mData + 4, mAvail - 4);
    zpcAttValue v;
    return Plus(4, list.GetTotalSize(v));
}

void zpcAttExpression::RewindOperands()
{
    // Operands start after the four head bytes and the two count bytes.
    mNext = 6;
    mIndex = 0;
}

bool zpcAttExpression::GetNextOperand(zpcAttValue& value)
{
    if (!mData || mAvail < 6 || mIndex >= GetOperandCount())
        return false;
    // A failed read leaves mNext and mIndex alone, so further calls fail at the same operand until
    // the expression is rewound. False thus means either the end or damage.
    if (!ReadAt(value, mData, mAvail, mNext))
        return false;
    ++mIndex;
    return true;
}

uint32_t zpcAttLiteral::GetSize() const
{
    if (!mData)
        return 2;
    if (mAvail < 1)
        return kBad;
    // One byte precedes the text, and GetText skips the same byte.
    return Plus(1, zpcShortTextSize(mData + 1, mAvail - 1));
}

zpError zpcAttLiteral::GetText(zpString& out) const
{
    if (mAvail < 1) {
        out.Clear();
        return PastBlock(__LINE__);
    }
    return zpcShortText(mData + 1, mAvail - 1, out);
}

// ---- locals ----

zpcAttLocal::zpcAttLocal() = default;
// Destroying the unique_ptr members needs the complete address types, which are known at this
// point.
zpcAttLocal::~zpcAttLocal() = default;

void zpcAttLocal::SetData(const uint8_t* data, uint32_t avail)
{
    zpcAttElem::SetData(data, avail);
    // Both addresses are dropped before any early return, so a local bound to short or null data
    // cannot keep those of its former data.
    mFormAddress.reset();
    mFormSetAddress.reset();
    if (!mData || mAvail < 7)
        return;
    // The name follows six fixed bytes, then come a flag with an optional form address and a
    // second flag with an optional form set address. With the name "AB" (3 bytes) the first flag
    // is at offset 9. GetSize walks the same layout, so a change to one needs the same change in
    // the other.
    uint32_t at = Plus(6, zpcShortTextSize(mData + 6, mAvail - 6));
    if (at == kBad || at >= mAvail)
        return;
    if (mData[at++]) {
        mFormAddress = std::make_unique<zpcAttFormAddress>();
        // The second flag is found only by measuring the first address. If that one is unreadable,
        // at becomes kBad and the form set address is not looked for.
        at = Plus(at, BindPart(*mFormAddress, at));
    }
    if (at == kBad || at >= mAvail)
        return;
    if (mData[at++]) {
        mFormSetAddress = std::make_unique<zpcAttFormSetAddress>();
        BindPart(*mFormSetAddress, at);
    }
}

uint32_t zpcAttLocal::GetSize() const
{
    if (!mData)
        return 9;
    if (mAvail < 7)
        return kBad;
    // Same walk as SetData, but with temporaries and with every shortfall reported as kBad. Both
    // flag bytes must be present: an empty name and two zero flags give 6 + 1 + 2 = 9, the size of
    // an unbound local.
    uint32_t at = Plus(6, zpcShortTextSize(mData + 6, mAvail - 6));
    if (at == kBad || at >= mAvail)
        return kBad;
    if (mData[at++]) {
        zpcAttFormAddress a;
        at = Plus(at, BindPart(a, at));
    }
    if (at == kBad || at >= mAvail)
        return kBad;
    if (mData[at++]) {
        zpcAttFormSetAddress a;
        at = Plus(at, BindPart(a, at));
    }
    return at;
}

int zpcAttLocal::Compare(const zpBase& other) const
{
    const auto* o = dynamic_cast<const zpcAttLocal*>(&other);
    if (!o)
        return zpBase::Compare(other);
    // Locals are ordered by number alone; names and addresses play no part, so two locals with the
    // same number compare as equal.
    return GetNumber() < o->GetNumber() ? -1 : GetNumber() > o->GetNumber() ? 1 : 0;
}

zpError zpcAttLocal::GetName(zpString& out) const
{
    if (mAvail < 7) {
        out.Clear();
        return PastBlock(__LINE__);
    }
    return zpcShortText(mData + 6, mAvail - 6, out);
}

void zpcAttPlainList::SetData(const uint8_t* data, uint32_t avail)
{
    mData = data;
    mAvail = data ? avail : 0;
    Rewind();
}

uint16_t zpcAttPlainList::GetCount() const
{
    return mData && mAvail >= 2 ? uint16_t(mData[0] | mData[1] << 8) : 0;
}

uint32_t zpcAttPlainList::GetTotalSize(zctAttVarElemBase& element) const
{
    if (!mData)
        return 2;
    if (mAvail < 2)
        return kBad;
    // Elements lie back to back after the count word with no offsets, so the total is found by
    // measuring them one by one. The caller's element is rebound for each and ends up on the last
    // one measured. The list's own cursor does not move, so this may be called during an
    // iteration.
    uint32_t at = 2;
    for (uint16_t i = 0, n = GetCount(); i < n && at != kBad; ++i)
        at = Plus(at, Measure(element, mData, mAvail, at));
    return at;
}

void zpcAttPlainList::Rewind()
{
    mNext = 2;
    mIndex = 0;
}

bool zpcAttPlainList::GetNext(zctAttVarElemBase& element)
{
    if (mIndex >= GetCount())
        return false;
    if (!zpcAttElem::ReadAt(element, mData, mAvail, mNext)) {
        // The next element's start is unknown once one is unreadable, so the list is put at its
        // end. Callers get the same false as for a normal end; GetTotalSize tells whether the list
        // is damaged.
        mIndex = GetCount();
        return false;
    }
    ++mIndex;
    return true;
}

uint32_t zpcAttLocalList::GetTotalSize() const
{
    // Measured as every plain list is, so that a broken local reads as unreadable.
    zpcAttPlainList plain;
    plain.SetData(GetDataAddress(), GetDataSize());
    zpcAttLocal local;
    return plain.GetTotalSize(local);
}

// ---- addresses ----

uint32_t zpcAttFormSpec::FirstPartSize() const
{
    // Byte 0 chooses the form of the first part: 0 means eight raw bytes, which with the three
    // head bytes need 11, and anything else means a value at offset 3.
    if (Byte(0) == 0)
        return mAvail >= 11 ? 8 : kBad;
    zpcAttValue v;
    return BindPart(v, 3);
}

uint32_t zpcAttFormSpec::GetSize() const
{
    if (!mData)
        return 3;
    if (mAvail < 3)
        return kBad;
    uint32_t at = Plus(3, FirstPartSize());
    // Byte 1 says whether a second value follows the first part. With an eight-byte first part it
    // begins at 3 + 8 = 11; otherwise its place depends on the size of the first value.
    if (Byte(1) && at != kBad) {
        zpcAttValue v;
        at = Plus(at, BindPart(v, at));
    }
    return at;
}

void zpcAttFormSpec::GetFormID(char id[8]) const
{
    // Copies exactly eight bytes without a terminating zero. In any other case id is left
    // untouched, so the caller should fill it beforehand.
    if (mData && Byte(0) == 0 && mAvail >= 11)
        std::memcpy(id, mData + 3, 8);
}

bool zpcAttFormSpec::GetIdValue(zpcAttValue& value) const
{
    // GetIdValue and GetAddressValue read the same place, offset 3; only byte 0 tells them apart,
    // 1 here and 2 there. At most one of them succeeds for a given spec.
    if (!mData || Byte(0) != 1 || mAvail < 3)
        return false;
    return BindPart(value, 3) != kBad;
}

bool zpcAttFormSpec::GetAddressValue(zpcAttValue& value) const
{
    if (!mData || Byte(0) != 2 || mAvail < 3)
        return false;
    return BindPart(value, 3) != kBad;
}

bool zpcAttFormSpec::GetCopyValue(zpcAttValue& value) const
{
    if (!mData || !Byte(1) || mAvail < 3)
        return false;
    const uint32_t at = Plus(3, FirstPartSize());
    return at != kBad && BindPart(value, at) != kBad;
}

uint32_t zpcAttFormSetAddress::GetSize() const
{
    if (!mData)
        return 1;
    return zpcShortTextSize(mData, mAvail);
}

zpError zpcAttFormSetAddress::GetName(zpString& out) const { return zpcShortText(mData, mAvail, out); }

void zpcAttFormAddress::SetData(const uint8_t* data, uint32_t avail)
{
    zpcAttElem::SetData(data, avail);
    // The list is bound to the whole address because its count word is the first thing in it. This
    // also rewinds the spec cursor.
    mSpecs.SetData(mData, mAvail);
}

uint32_t zpcAttFormAddress::SpecsSize() const
{
    zpcAttPlainList list;
    list.SetData(mData, mAvail);
    zpcAttFormSpec spec;
    return list.GetTotalSize(spec);
}

uint32_t zpcAttFormAddress::GetSize() const
{
    if (!mData)
        return 3;
    // The flag for the form set follows the last spec, so all specs have to be measured to reach
    // it. The flag is required even when it is 0, which is why an address that ends right after
    // its specs is unreadable.
    uint32_t at = SpecsSize();
    if (at == kBad || at >= mAvail)
        return kBad;
    if (mData[at++]) {
        zpcAttFormSetAddress a;
        at = Plus(at, BindPart(a, at));
    }
    return at;
}

uint16_t zpcAttFormAddress::GetSpecCount() const { return mSpecs.GetCount(); }
void zpcAttFormAddress::RewindSpecs() { mSpecs.Rewind(); }
bool zpcAttFormAddress::GetNextSpec(zpcAttFormSpec& spec) { return mSpecs.GetNext(spec); }

uint8_t zpcAttFormAddress::HasFormSet() const
{
    const uint32_t at = mData ? SpecsSize() : kBad;
    // Gives the stored flag byte itself, and 0 also when the specs cannot be measured.
    return at != kBad && at < mAvail ? mData[at] : 0;
}

bool zpcAttFormAddress::GetFormSetAddress(zpcAttFormSetAddress& address) const
{
    if (!HasFormSet())
        return false;
    // The addition needs no guard: a nonzero HasFormSet has already shown that SpecsSize is
    // readable and below mAvail.
    return BindPart(address, SpecsSize() + 1) != kBad;
}

uint16_t zpcAttFormAddress::CountInheritingLevels()
{
    uint16_t n = 0;
    zpcAttFormSpec spec;
    // Uses the object's own spec cursor and rewinds it before and after, so a caller in the middle
    // of its own GetNextSpec loop would start over. An unreadable spec ends the count, and those
    // before it still count.
    RewindSpecs();
    while (GetNextSpec(spec))
        n += spec.GetInheritFlag() ? 1 : 0;
    RewindSpecs();
    return n;
}

void zpcAttFieldAddress::SetData(const uint8_t* data, uint32_t avail)
{
    zpcAttElem::SetData(data, avail);
    // Any value above 1 means that no flag has been set at run time, so a fresh binding goes back
    // to the flag stored in the data.
    mRunTableFlag = 0xFFFF;
}

uint32_t zpcAttFieldAddress::FirstPartSize() const
{
    // Same scheme as in a form spec but with two head bytes, so the raw form needs 2 + 8 = 10
    // bytes.
    if (Byte(0) == 0)
        return mAvail >= 10 ? 8 : kBad;
    zpcAttValue v;
    return BindPart(v, 2);
}

uint32_t zpcAttFieldAddress::GetSize() const
{
    if (!mData)
        return 3;
    if (mAvail < 3)
        return kBad;
    uint32_t at = Plus(2, FirstPartSize());
    if (at == kBad || at >= mAvail)
        return kBad;
    // Only the value 1 announces an index value; other flag values add nothing. GetIndexValue uses
    // the same test.
    if (mData[at++] == 1) {
        zpcAttValue v;
        at = Plus(at, BindPart(v, at));
    }
    return at;
}

void zpcAttFieldAddress::GetFieldID(char id[8]) const
{
    if (mData && Byte(0) == 0 && mAvail >= 10)
        std::memcpy(id, mData + 2, 8);
}

bool zpcAttFieldAddress::GetFieldValue(zpcAttValue& value) const
{
    if (!mData || Byte(0) == 0 || mAvail < 3)
        return false;
    return BindPart(value, 2) != kBad;
}

bool zpcAttFieldAddress::GetIndexValue(zpcAttValue& value) const
{
    if (!mData || mAvail < 3)
        return false;
    uint32_t at = Plus(2, FirstPartSize());
    if (at == kBad || at >= mAvail || mData[at] != 1)
        return false;
    return BindPart(value, at + 1) != kBad;
}

uint16_t zpcAttFieldAddress::GetTableFlag() const
{
    // The run-time flag counts only when the field is given by a value; a field stored as a raw
    // eight-byte ID keeps the flag from the data.
    if (Byte(0) != 0 && mRunTableFlag <= 1)
        return mRunTableFlag;
    return Byte(1);
}

uint32_t zpcAttFormFieldAddress::GetSize() const
{
    if (!mData)
        return 3;
    if (mAvail < 3)
        return kBad;
    zpcAttFormAddress form;
    // The form address always follows the three head bytes. The field address is there if byte 1
    // is nonzero, and a last value if byte 2 is exactly 1. Each starts where the one before it
    // ended, so the getters below repeat this walk up to the part they want.
    uint32_t at = Plus(3, BindPart(form, 3));
    if (Byte(1) && at != kBad) {
        zpcAttFieldAddress field;
        at = Plus(at, BindPart(field, at));
    }
    if (Byte(2) == 1 && at != kBad) {
        zpcAttValue v;
        at = Plus(at, BindPart(v, at));
    }
    return at;
}

bool zpcAttFormFieldAddress::GetFormAddress(zpcAttFormAddress& address) const
{
    return mData && mAvail >= 3 && BindPart(address, 3) != kBad;
}

bool zpcAttFormFieldAddress::GetFieldAddress(zpcAttFieldAddress& address) const
{
    if (!mData || mAvail < 3 || !Byte(1))
        return false;
    zpcAttFormAddress form;
    const uint32_t at = Plus(3, BindPart(form, 3));
    return at != kBad && BindPart(address, at) != kBad;
}

bool zpcAttFormFieldAddress::GetFormSetNameValue(zpcAttValue& value) const
{
    if (!mData || mAvail < 3 || Byte(2) != 1)
        return false;
    zpcAttFormAddress form;
    uint32_t at = Plus(3, BindPart(form, 3));
    // The field address must be stepped over only when it is present; otherwise the value begins
    // right after the form address.
    if (Byte(1) && at != kBad) {
        zpcAttFieldAddress field;
        at = Plus(at, BindPart(field, at));
    }
    return at != kBad && BindPart(value, at) != kBad;
}

namespace {
// Offsets of a table address's parts: row value, form address.
bool TableParts(const uint8_t* data, uint32_t avail, uint32_t& row, uint32_t& form)
{
    if (!data || avail < 2)
        return false;
    // Two flag bytes come first: data[0] for a table name, data[1] for a row value. When there is
    // no row value both offsets are equal, so row means something only if data[1] is set. For the
    // name "T1" and no row value, both are 2 + 3 = 5.
    uint32_t at = 2;
    if (data[0])
        at = Plus(at, zpcShortTextSize(data + 2, avail - 2));
    row = at;
    if (data[1] && at != kBad) {
        zpcAttValue v;
        at = Plus(at, Measure(v, data, avail, at));
    }
    form = at;
    return at != kBad;
}
}  // namespace

uint32_t zpcAttTableAddress::GetSize() const
{
    if (!mData)
        return 2;
    uint32_t row = 0, form = 0;
    if (!TableParts(mData, mAvail, row, form))
        return kBad;
    zpcAttFormAddress a;
    return Plus(form, BindPart(a, form));
}

uint8_t zpcAttTableAddress::GetTableID(char id[8]) const
{
    if (!mData || mAvail < 2 || !Byte(0))
        return 0;
    zpString name;
    if (zpcShortText(mData + 2, mAvail - 2, name).IsError())
        return 0;
    // The ID has a fixed width: blanks are laid down first, then at most eight characters of the
    // name go over them. "T1" becomes T1 and six blanks, and a longer name is cut. No terminating
    // zero is written, and id stays untouched when 0 is returned.
    std::memset(id, ' ', 8);
    std::memcpy(id, name.GetText(), name.GetLength() < 8 ? name.GetLength() : 8);
    return Byte(0);
}

zpError zpcAttTableAddress::GetTableName(zpString& out) const
{
    out.Clear();
    if (!mData || mAvail < 2)
        return PastBlock(__LINE__);
    // A table without a name is a valid case: the text is empty and no error is returned.
    return Byte(0) ? zpcShortText(mData + 2, mAvail - 2, out) : zpError(0);
}

bool zpcAttTableAddress::GetRowValue(zpcAttValue& value) const
{
    uint32_t row = 0, form = 0;
    if (!Byte(1) || !TableParts(mData, mAvail, row, form))
        return false;
    return BindPart(value, row) != kBad;
}

bool zpcAttTableAddress::GetFormAddress(zpcAttFormAddress& address) const
{
    uint32_t row = 0, form = 0;
    return TableParts(mData, mAvail, row, form) && BindPart(address, form) != kBad;
}

uint16_t zpcAttTableAddress::CountInheritingLevels() const
{
    zpcAttFormAddress a;
    if (!GetFormAddress(a))
        return 0;
    // A stored table name counts as one more level on top of the form address's own. If the form
    // address is unreadable the result is 0, without that extra level.
    return uint16_t(a.CountInheritingLevels() + (Byte(0) ? 1 : 0));
}

// ---- statements ----

namespace {

uint32_t AssignmentSize(const uint8_t* d, uint32_t avail)
{
    if (avail < 2)
        return kBad;
    // Byte 0 is the statement kind and byte 1 the target kind. Kinds 0 to 2 put a target before
    // the source value; for any other kind the source starts directly at offset 2.
    uint32_t at = 2;
    switch (d[1]) {
    case 0: {
        zpcAttFormFieldAddress a;
        at = Plus(at, Measure(a, d, avail, at));
        break;
    }
    case 1: {
        zpcAttLocal l;
        at = Plus(at, Measure(l, d, avail, at));
        break;
    }
    case 2: {
        zpcAttExpression e;
        at = Plus(at, Measure(e, d, avail, at));
        break;
    }
    default:
        break;
    }
    zpcAttValue v;
    return Plus(at, Measure(v, d, avail, at));
}

uint32_t BranchSize(const uint8_t* d, uint32_t avail)
{
    if (avail < 6)
        return kBad;
    // Mode 0 has no condition, so the six head bytes are the whole statement.
    if (d[1] == 0)
        return 6;
    zpcAttValue v;
    return Plus(6, Measure(v, d, avail, 6));
}

uint32_t DynLinkSize(const uint8_t* d, uint32_t avail)
{
    zpcAttFormFieldAddress f;
    uint32_t at = Plus(1, Measure(f, d, avail, 1));
    zpcAttFormAddress a;
    return Plus(at, Measure(a, d, avail, at));
}

uint32_t CallArgumentsOffset(const uint8_t* d, uint32_t avail)
{
    if (avail < 3)
        return kBad;
    // Two short texts follow the three head bytes, and the argument list comes after them. With
    // "AB" and "C" that is 3 + 3 = 6, then 6 + 2 = 8.
    uint32_t at = Plus(3, zpcShortTextSize(d + 3, avail - 3));
    if (at == kBad || at > avail)
        return kBad;
    return Plus(at, zpcShortTextSize(d + at, avail - at));
}

uint32_t CallSize(const uint8_t* d, uint32_t avail)
{
    const uint32_t at = CallArgumentsOffset(d, avail);
    if (at == kBad || at > avail)
        return kBad;
    zpcAttPlainList list;
    list.SetData(d + at, avail - at);
    zpcAttValue v;
    return Plus(at, list.GetTotalSize(v));
}

uint32_t BuiltInSize(const uint8_t* d, uint32_t avail)
{
    zpcAttValue v;
    return Plus(1, Measure(v, d, avail, 1));
}

}  // namespace

uint32_t zpcCallStatementSize(const uint8_t* data, uint32_t avail)
{
    if (!data || avail < 1)
        return kBad;
    const uint32_t n = CallSize(data, avail);
    return n == kBad || n > avail ? kBad : n;
}

uint32_t zpcStatementSize(const uint8_t* d, uint32_t avail)
{
    if (!d || avail < 1)
        return kBad;
    // Starts as kBad, so a kind with neither a case nor a hook stays unreadable. Its length is
    // unknown and the next statement could not be found.
    uint32_t n = kBad;
    switch (d[0]) {
    case 0:
    case 3:
        n = 1;
        break;
    case 1:
        n = AssignmentSize(d, avail);
        break;
    case 2:
        n = BranchSize(d, avail);
        break;
    case 4:
        n = DynLinkSize(d, avail);
        break;
    case 5:
    case 51:
        n = CallSize(d, avail);
        break;
    case 6:
        n = BuiltInSize(d, avail);
        break;
    case 7:
        n = 7;
        break;
    default:
        if (gStatementHooks[d[0]])
            n = gStatementHooks[d[0]](d, avail);
        break;
    }
    // This check also covers the fixed sizes above, such as 7 bytes with only 4 left.
    return n == kBad || n > avail ? kBad : n;
}

// Has to list the same kinds as the switch in zpcStatementSize. True says only that the kind can
// be measured, not that a given statement fits its block.
bool zpcIsKnownStatementKind(uint8_t kind) { return kind <= 7 || kind == 51 || gStatementHooks[kind] != nullptr; }

void zpcAttStatementBase::SetData(const uint8_t* data, uint32_t avail)
{
    zpcAttElem::SetData(data, avail);
    // With null or empty data mKind keeps its former value, so it is meaningful only while the
    // statement is bound.
    if (mData && mAvail)
        mKind = mData[0];
}

uint32_t zpcAttStatementBase::GetSize() const
{
    if (!mData)
        return 1;
    return zpcStatementSize(mData, mAvail);
}

zpError zpcAttAssignmentStatement::GetTargetAndSource(zctAttVarElemBase* target, zpcAttValue& source) const
{
    if (!IsReadable())
        return PastBlock(__LINE__);
    uint32_t at = 2;
    // The target is measured through the caller's element, so its type must match the target kind:
    // form field address for 0, local for 1, expression for 2. A wrong type would give a wrong
    // size and misplace the source. For other target kinds the argument is ignored and may be
    // null.
    if (GetTargetKind() <= 2 && target)
        at = Plus(at, BindPart(*target, at));
    else if (GetTargetKind() <= 2)
        return zpCodedError(6, kThisFile, __LINE__, "an assignment target needs an element");
    if (at == kBad || BindPart(source, at) == kBad)
        return PastBlock(__LINE__);
    return zpError(0);
}

zpError zpcAttBranchStatement::GetCondition(zpcAttValue& condition) const
{
    if (!IsReadable())
        return PastBlock(__LINE__);
    // An unconditional branch succeeds and leaves condition untouched, so the caller has to look
    // at the mode before using it.
    if (GetMode() == 0)
        return zpError(0);
    BindPart(condition, 6);
    return zpError(0);
}

zpError zpcAttDynLinkAssignmentStatement::GetAddresses(zpcAttFormFieldAddress& field, zpcAttFormAddress& form) const
{
    if (!IsReadable())
        return PastBlock(__LINE__);
    const uint32_t at = Plus(1, BindPart(field, 1));
    BindPart(form, at);
    return zpError(0);
}

void zpcAttCallStatement::SetData(const uint8_t* data, uint32_t avail)
{
    zpcAttStatementBase::SetData(data, avail);
    // The argument list can be bound only after both names are measured. If they are unreadable it
    // is emptied, so no arguments of an earlier statement can be read from it.
    const uint32_t at = mData ? ArgumentsOffset() : kBad;
    if (at != kBad && at <= mAvail)
        mArguments.SetData(mData + at, mAvail - at);
    else
        mArguments.SetData(nullptr, 0);
}

uint32_t zpcAttCallStatement::ArgumentsOffset() const { return CallArgumentsOffset(mData, mAvail); }

zpError zpcAttCallStatement::GetNames(zpString& first, zpString& second) const
{
    if (!IsReadable())
        return PastBlock(__LINE__);
    zpError e = zpcShortText(mData + 3, mAvail - 3, first);
    if (e.IsOK())
        e = GetSecondName(second);
    return e;
}

zpError zpcAttCallStatement::GetSecondName(zpString& second) const
{
    if (!IsReadable())
        return PastBlock(__LINE__);
    const uint32_t at = 3 + zpcShortTextSize(mData + 3, mAvail - 3);
    return zpcShortText(mData + at, mAvail - at, second);
}

uint16_t zpcAttCallStatement::GetArgumentCount() const { return mArguments.GetCount(); }
void zpcAttCallStatement::RewindArguments() { mArguments.Rewind(); }
bool zpcAttCallStatement::GetNextArgument(zpcAttValue& value) { return mArguments.GetNext(value); }

zpError zpcAttBuiltInProcStatement::GetValue(zpcAttValue& value) const
{
    if (!IsReadable())
        return PastBlock(__LINE__);
    BindPart(value, 1);
    return zpError(0);
}

void zpcAttTempAssignmentStatement::SetData(const uint8_t* data, uint32_t avail)
{
    zpcAttStatementBase::SetData(data, avail);
    // These are copies taken at binding time, from the three words after the kind byte, 1 + 3 * 2
    // = 7 bytes in all. In a shorter statement the missing words read as 0.
    destination = Word(1);
    expectedCount = Word(3);
    flags = Word(5);
}

// ---- statement list ----

zpError zpcAttStatementList::SetData(const uint8_t* data, uint32_t avail)
{
    // Everything is cleared first, because the failure paths below return early and must not leave
    // parts of the previous list behind. Null data also ends as an empty list, but with an error.
    mBlock = nullptr;
    mLength = 0;
    mLong = false;
    mCount = 0;
    mFirst = 0;
    mPosition = 0;
    mIndex = 0;
    if (!data || avail < 2)
        return PastBlock(__LINE__);
    const uint16_t word = uint16_t(data[0] | data[1] << 8);
    uint32_t head = 2;
    uint32_t length = word;
    // A length word of 65535 is an escape: the real length follows in four bytes, making the head
    // 6 bytes instead of 2. Such a list also has a table of statement offsets, which a short one
    // lacks.
    if (word == 65535) {
        if (avail < 6)
            return PastBlock(__LINE__);
        length = uint32_t(data[2]) | uint32_t(data[3]) << 8 | uint32_t(data[4]) << 16 | uint32_t(data[5]) << 24;
        head = 6;
        mLong = true;
    }
    // Comparing with the bytes left, instead of adding head to length, avoids overflow when the
    // stored length is huge. head never exceeds avail here because both cases were checked above.
    if (length > avail - head) {
        mLong = false;
        return PastBlock(__LINE__);
    }
    mBlock = data + head;
    mLength = length;
    if (length == 0) {  // no count word: empty
        mLong = word == 65535;
        return zpError(0);
    }
    if (length < 2) {
        mBlock = nullptr;
        mLength = 0;
        return PastBlock(__LINE__);
    }
    mCount = uint16_t(mBlock[0] | mBlock[1] << 8);
    mFirst = 2;
    if (mLong && mCount) {
        uint32_t table = 0;
        if (4 <= length) {
            const uint16_t first = uint16_t(mBlock[2] | mBlock[3] << 8);
            // The width of the table entries is not stored; it is inferred from the first offset,
            // which must point just past a two-byte table. With 3 statements, 2 + 2 * 3 = 8 means
            // two-byte entries; otherwise four-byte entries are assumed and statements begin at 2
            // + 4 * 3 = 14. Either way, reading two bytes gives the low half of the first offset.
            table = first == 2u + 2u * mCount ? 2u * mCount : 4u * mCount;
        }
        if (table == 0 || 2 + table > length) {
            mBlock = nullptr;
            mLength = 0;
            mCount = 0;
            return PastBlock(__LINE__);
        }
        mFirst = 2 + table;
    }
    mPosition = mFirst;
    return zpError(0);
}

uint32_t zpcAttStatementList::GetTotalSize() const { return mLength + (mLong ? 6 : 2); }

void zpcAttStatementList::Rewind()
{
    mPosition = mFirst;
    mIndex = 0;
}

bool zpcAttStatementList::PeekKind(uint8_t& kind) const
{
    // Reading in sequence ends by position, not by mCount. The count serves only the offset table
    // and access by number.
    if (!mBlock || mPosition >= mLength)
        return false;
    kind = mBlock[mPosition];
    return true;
}

bool zpcAttStatementList::GetNext(zpError& rError, zpcAttStatementBase& statement)
{
    uint8_t kind = 0;
    if (!PeekKind(kind))
        return false;
    statement.SetData(mBlock + mPosition, mLength - mPosition);
    const uint32_t n = statement.GetSize();
    if (n == kBad || n > mLength - mPosition) {
        statement.SetData(nullptr, 0);
        // An error the caller already holds is kept, so the first one survives. As false is
        // returned both at the end and on damage, rError is what tells them apart.
        if (rError.IsOK())
            rError = PastBlock(__LINE__);
        // Moving to the end stops all further reads, since the start of the next statement cannot
        // be known.
        mPosition = mLength;
        return false;
    }
    mPosition += n;
    ++mIndex;
    return true;
}

void zpcAttStatementList::SeekTo(uint32_t offset)
{
    Rewind();
    // The offset counts from the first statement, not from the block's start: with mFirst 8,
    // offset 10 gives position 18. It must hit the start of a statement, because the byte found
    // there is taken as a kind. An offset that is too large goes to the end, and mIndex restarts
    // at 0 wherever the position lands.
    mPosition = offset > mLength - mFirst ? mLength : mFirst + offset;
}

zpError zpcAttStatementList::Locate(uint16_t number, uint32_t& at) const
{
    // Only the long form carries an offset table; a short list can only be read in order.
    if (!mLong)
        return zpCodedError(1116, kThisFile, __LINE__, "a short statement list cannot be read by number");
    if (number >= mCount)
        return zpError(5);
    // SetData did not keep the width, but it set mFirst to the end of the table, so the width
    // follows from it: for 3 statements, mFirst is 8 with two-byte entries and 14 with four-byte
    // ones.
    const uint32_t width = mFirst == 2u + 2u * mCount ? 2 : 4;
    const uint8_t* e = mBlock + 2 + width * number;
    at = width == 2 ? uint32_t(e[0] | e[1] << 8)
                    : uint32_t(e[0]) | uint32_t(e[1]) << 8 | uint32_t(e[2]) << 16 | uint32_t(e[3]) << 24;
    // Table offsets count from the start of the block, so one below mFirst would point into the
    // count or the table itself.
    if (at < mFirst || at >= mLength)
        return PastBlock(__LINE__);
    return zpError(0);
}

zpError zpcAttStatementList::GetAt(uint16_t number, zpcAttStatementBase& statement) const
{
    uint32_t at = 0;
    zpError e = Locate(number, at);
    if (e.IsError())
        return e;
    // Measured before binding, so that on any error the caller's statement stays as it was. The
    // sequential cursor is not touched.
    const uint32_t n = zpcStatementSize(mBlock + at, mLength - at);
    if (n == kBad)
        return PastBlock(__LINE__);
    statement.SetData(mBlock + at, mLength - at);
    return zpError(0);
}

zpError zpcAttStatementList::GetKindAt(uint16_t number, uint8_t& kind) const
{
    uint32_t at = 0;
    zpError e = Locate(number, at);
    if (e.IsOK())
        kind = mBlock[at];
    return e;
}

// ---- indexed lists ----

zpError zpcAttIndexedList::SetData(const uint8_t* data, uint32_t avail)
{
    mData = data;
    mAvail = data ? avail : 0;
    mCount = 0;
    mCursor = 0;
    // Null data makes a valid empty list here, in contrast to zpcAttStatementList::SetData, which
    // reports an error.
    if (!data)
        return zpError(0);
    if (avail < 2) {
        mData = nullptr;
        return PastBlock(__LINE__);
    }
    mCount = uint16_t(data[0] | data[1] << 8);
    // The whole offset table must fit, so GetAt can read any entry below mCount without a further
    // check. With width 4 and 3 entries that takes 2 + 12 = 14 bytes.
    if (2u + uint32_t(mWidth) * mCount > avail) {
        mCount = 0;
        mData = nullptr;
        return PastBlock(__LINE__);
    }
    return zpError(0);
}

zpError zpcAttIndexedList::GetAt(uint16_t index, zctAttVarElemBase& element) const
{
    if (index >= mCount)
        return zpError(5);
    const uint8_t* e = mData + 2 + mWidth * index;
    const uint32_t at = mWidth == 2 ? uint32_t(e[0] | e[1] << 8)
                                    : uint32_t(e[0]) | uint32_t(e[1]) << 8 | uint32_t(e[2]) << 16 |
                                          uint32_t(e[3]) << 24;
    // Offsets count from the list's first byte, so a valid one lies behind the count and the
    // table. Damage unbinds the element, while an index past the end returns error 5 and leaves it
    // as it was.
    if (at < 2u + uint32_t(mWidth) * mCount || Measure(element, mData, mAvail, at) == kBad) {
        element.SetData(nullptr, 0);
        return PastBlock(__LINE__);
    }
    return zpError(0);
}

bool zpcAttIndexedList::GetNext(zctAttVarElemBase& element)
{
    // The cursor moves only after a successful read, so a damaged element blocks the iteration
    // there and GetNext keeps returning false.
    if (mCursor >= mCount || GetAt(mCursor, element).IsError())
        return false;
    ++mCursor;
    return true;
}

bool zpcAttIndexedList::FindFrom(const zctAttVarElemBase& key, zctAttVarElemBase& work, uint16_t& index) const
{
    return zctFindInList(*this, mSorted, key, work, index);
}

uint32_t zpcAttIndexedList::GetTotalSize(zpcAttElem& element) const
{
    if (!mData)
        return 2;
    uint32_t end = 2u + uint32_t(mWidth) * mCount;
    for (uint16_t i = 0; i < mCount; ++i) {
        if (GetAt(i, element).IsError())
            return kBad;
        const uint32_t stop = uint32_t(element.GetData() - mData) + element.GetSize();
        // Elements are reached by offset and need not be stored in index order, so the list ends
        // at the furthest element end, not at the last element's. With ends at 40 and 30 the
        // result is 40. An empty list ends after its table.
        end = stop > end ? stop : end;
    }
    return end;
}

// ---- routines ----

void zpcAttRoutine::SetData(const uint8_t* data, uint32_t avail)
{
    zpcAttElem::SetData(data, avail);
    mNameEnd = 19;
    mFieldTable = 0;
    mNameOk = false;
    // Nineteen head bytes and the field table flag are the least a routine can have. mNameOk stays
    // false on this and the other early returns, which makes Part refuse every section.
    if (!mData || mAvail < 20)
        return;
    if (mData[18]) {
        const void* zero = std::memchr(mData + 19, 0, mAvail - 19);
        if (!zero)
            return;
        // mNameEnd is the offset of the flag byte after the name, or 19 when byte 18 says there is
        // no name. The name "AB" fills 19 and 20, its zero is at 21, so the flag is at 22 and a
        // field table would start at 23.
        mNameEnd = uint32_t(static_cast<const uint8_t*>(zero) - mData) + 1;
        if (mNameEnd >= mAvail)
            return;
    }
    mNameOk = true;
    if (mData[mNameEnd])
        mFieldTable = mNameEnd + 1;
}

zpError zpcAttRoutine::Part(uint32_t offsetWord, const uint8_t*& at, uint32_t& avail) const
{
    if (!mData || mAvail < 20 || !mNameOk)
        return PastBlock(__LINE__);
    const uint32_t off = Long(offsetWord);
    // Section offsets count from the start of the routine and cannot lie in its 19 head bytes.
    if (off < 19 || off >= mAvail)
        return PastBlock(__LINE__);
    at = mData + off;
    avail = mAvail - off;
    return zpError(0);
}

uint32_t zpcAttRoutine::GetSize() const
{
    if (!mData)
        return 20;
    const uint8_t* at = nullptr;
    uint32_t avail = 0;
    if (Part(8, at, avail).IsError())
        return kBad;
    zpcAttStatementList list;
    if (list.SetData(at, avail).IsError())
        return kBad;
    // The statement list is taken as the routine's last section, so its end is the routine's end.
    // The index after the routines is found from these sizes.
    return Plus(Long(8), list.GetTotalSize());
}

zpError zpcAttRoutine::Check() const
{
    const uint8_t* at = nullptr;
    uint32_t avail = 0;
    // The words at 0 and 4 locate the parameter list and the local list, and the one at 8 the
    // statement list. For statements only the frame is checked, through GetSize; the individual
    // statements are measured when they are read.
    for (uint32_t word : {0u, 4u}) {
        zpError e = Part(word, at, avail);
        if (e.IsError())
            return e;
        zpcAttLocalList list;
        list.SetData(at, avail);
        if (list.GetTotalSize() == kBad)
            return PastBlock(__LINE__);
    }
    if (GetSize() == kBad || GetSize() > mAvail)
        return PastBlock(__LINE__);
    if (mFieldTable) {
        zpcAttIndexedList table(4);
        zpError e = table.SetData(mData + mFieldTable, mAvail - mFieldTable);
        zpcAttFormFieldAddress address;
        if (e.IsError() || table.GetTotalSize(address) == kBad)
            return PastBlock(__LINE__);
    }
    return zpError(0);
}

int zpcAttRoutine::Compare(const zpBase& other) const
{
    const auto* o = dynamic_cast<const zpcAttRoutine*>(&other);
    if (!o)
        return zpBase::Compare(other);
    const int c = std::strcmp(GetName(), o->GetName());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

const char* zpcAttRoutine::GetName() const
{
    // A routine without data acts as a search key and gives its key as the name, so Compare can
    // set it against stored routines. Otherwise the pointer leads into the block and is valid only
    // as long as the block is.
    if (!mData)
        return mKey ? mKey : "";
    return mNameOk && mData[18] ? reinterpret_cast<const char*>(mData + 19) : "";
}

zpError zpcAttRoutine::GetParameterList(zpcAttLocalList& list) const
{
    const uint8_t* at = nullptr;
    uint32_t avail = 0;
    zpError e = Part(0, at, avail);
    // On failure the list is bound to null, so it cannot show the former routine's parameters. A
    // list that is located but damaged stays bound, so the returned error has to be heeded.
    list.SetData(e.IsOK() ? at : nullptr, avail);
    if (e.IsOK() && list.GetTotalSize() == kBad)
        e = PastBlock(__LINE__);
    return e;
}

zpError zpcAttRoutine::GetLocalList(zpcAttLocalList& list) const
{
    const uint8_t* at = nullptr;
    uint32_t avail = 0;
    zpError e = Part(4, at, avail);
    list.SetData(e.IsOK() ? at : nullptr, avail);
    if (e.IsOK() && list.GetTotalSize() == kBad)
        e = PastBlock(__LINE__);
    return e;
}

zpError zpcAttRoutine::GetStatementList(zpcAttStatementList& list) const
{
    const uint8_t* at = nullptr;
    uint32_t avail = 0;
    zpError e = Part(8, at, avail);
    if (e.IsError()) {
        list.SetData(nullptr, 0);
        return e;
    }
    return list.SetData(at, avail);
}

uint16_t zpcAttRoutine::GetFieldAddressCount() const
{
    // No table and a table that does not fit both give 0; Check is what reports the damaged one.
    if (!mFieldTable)
        return 0;
    zpcAttIndexedList table(4);
    return table.SetData(mData + mFieldTable, mAvail - mFieldTable).IsOK() ? table.GetCount() : 0;
}

zpError zpcAttRoutine::GetFieldAddress(uint16_t number, zpcAttFormFieldAddress& address) const
{
    if (!mFieldTable)
        return zpError(5);
    zpcAttIndexedList table(4);
    zpError e = table.SetData(mData + mFieldTable, mAvail - mFieldTable);
    return e.IsError() ? e : table.GetAt(number, address);
}

// ---- routine index ----

uint32_t zpcAttRoutineIndexEntry::GetSize() const
{
    if (!mData)
        return 3;
    if (mAvail < 3)
        return kBad;
    return Plus(2, zpcShortTextSize(mData + 2, mAvail - 2));
}

bool zpcAttRoutineIndexEntry::NameBytes(const uint8_t*& p, uint32_t& n) const
{
    // An entry without data is a search key, and its name comes from mKey. In both cases p points
    // at existing bytes that need not end in zero, so n must be used with it.
    if (!mData) {
        p = reinterpret_cast<const uint8_t*>(mKey ? mKey : "");
        n = uint32_t(std::strlen(reinterpret_cast<const char*>(p)));
        return true;
    }
    const uint32_t size = GetSize();
    if (size == kBad || size > mAvail)
        return false;
    // Two number bytes and the text prefix are left out of the result. For the name "AB" the entry
    // measures 5, so n is 5 - 2 - 1 = 2.
    const uint32_t head = mData[2] < 255 ? 1 : 3;
    p = mData + 2 + head;
    n = size - 2 - head;
    return true;
}

int zpcAttRoutineIndexEntry::Compare(const zpBase& other) const
{
    const auto* o = dynamic_cast<const zpcAttRoutineIndexEntry*>(&other);
    if (!o)
        return zpBase::Compare(other);
    const uint8_t *a = nullptr, *b = nullptr;
    uint32_t na = 0, nb = 0;
    if (!NameBytes(a, na) || !o->NameBytes(b, nb))
        return 0;
    // Compares raw bytes, without regard to locale, over the shorter length; if those agree the
    // shorter name comes first, so "AB" sorts before "ABC".
    const int c = std::memcmp(a, b, na < nb ? na : nb);
    if (c)
        return c < 0 ? -1 : 1;
    return na < nb ? -1 : na > nb ? 1 : 0;
}

zpError zpcAttRoutineIndexEntry::GetName(zpString& out) const
{
    if (!mData)
        return out.Assign(mKey ? mKey : "");
    if (mAvail < 3) {
        out.Clear();
        return PastBlock(__LINE__);
    }
    return zpcShortText(mData + 2, mAvail - 2, out);
}

bool zpcAttRoutineIndex::FindRoutineNumber(const char* name, uint16_t& number) const
{
    // The key entry has no data, so its name is read from the caller's string. number is written
    // only when the name is found.
    const zpcAttRoutineIndexEntry key(name);
    zpcAttRoutineIndexEntry work;
    if (!Find(key, work))
        return false;
    number = work.GetRoutineNumber();
    return true;
}

zpError zpcAttRoutineIndex::GetRoutineName(uint16_t number, zpString& out) const
{
    zpcAttRoutineIndexEntry entry;
    // Lookup by key goes by name, so finding a name by number means going through the entries in
    // turn. The first match wins, an unreadable entry ends the search with its error, and no match
    // gives error 4 with empty text.
    for (uint16_t i = 0; i < mList.GetCount(); ++i) {
        zpError e = mList.GetAt(i, entry);
        if (e.IsError())
            return e;
        if (entry.GetRoutineNumber() == number)
            return entry.GetName(out);
    }
    out.Clear();
    return zpError(4);
}

uint32_t zpcAttRoutineIndex::GetTotalSize() const
{
    zpcAttRoutineIndexEntry entry;
    return mList.GetTotalSize(entry);
}

zpError zpcAttCode::GetRoutine(uint16_t number, zpcAttRoutine& routine) const
{
    zpError e = mRoutines.GetAt(number, routine);
    // A routine is handed out only after its sections have been checked. On any error it is
    // unbound, so the caller cannot go on with half-valid data.
    if (e.IsOK())
        e = routine.Check();
    if (e.IsError())
        routine.SetData(nullptr, 0);
    return e;
}

uint32_t zpcAttCode::GetRoutinesSize() const
{
    zpcAttRoutine routine;
    return mRoutines.GetTotalSize(routine);
}

zpError zpcAttScript::Bind(const uint8_t* data, uint32_t size)
{
    zpError e = BindRoutines(data, size);
    if (e.IsError())
        return e;
    // The routine index follows the routines directly and no offset to it is stored, so every
    // routine must be measurable before the index can be located. One unreadable routine therefore
    // makes the whole binding fail.
    const uint32_t end = GetRoutinesSize();
    if (end == kBad || end > size)
        return PastBlock(__LINE__);
    e = mIndex.SetData(data + end, size - end);
    // Fitting the offset table is not enough; every index entry is measured here too, so that
    // damage shows at binding and not at the first lookup.
    if (e.IsOK() && mIndex.GetTotalSize() == kBad)
        e = PastBlock(__LINE__);
    return e;
}
