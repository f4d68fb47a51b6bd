// zccValue and zccCommonIOValue: construction, copying, conversions and packing.
#include "Src/High/CC/CoreIO/ccValue.h"

#include <new>

#include "Src/Low/CT/CoreTmpl/ctDate.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pDispMask.h"
#include "Src/Low/P/Primary/pList.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Holds typed values as a flag byte, a type byte and a four-byte word, and converts them to and
// from dates, fixed-point numbers and text. For handle types the word is a pair of 16-bit halves,
// a string table number and a slot in that table; for other types it is the data itself. Setters
// drop the old content, set type and flags, then go through SetFromDate, SetFromFixPoint or
// SetFromText, while copying adds the text again through DuplicateData instead of copying the
// word. The values share one block pool, one default table and its registered number, which
// RegisterDefaultTable sets before default-table texts are stored. Errors travel in zpError, and
// many methods do nothing when it already holds one.
static const char kThisFile[] = "Src/High/CC/CoreIO/ccValue";

namespace {

// The line comes in as a parameter so that __LINE__ expands where the failure is found and not
// inside this helper.
zpError Raise(Error_t_t code, uint32_t line)
{
    return zpRaisedError(code, kThisFile, line, false);
}

// Inlined: every heap value is made and freed through it. Never destroyed:
// values held by statics of other files are freed after this file's statics
// are gone, and must still find their pool.
[[gnu::always_inline]] inline zpPool& ValuePool()
{
    static zpPool* const pool = new zpPool(zccValue::kPackedSize);
    return *pool;
}

// Holds kDefaultTable until RegisterDefaultTable succeeds, so that value doubles as "not
// registered yet".
uint16_t gDefaultTableNumber = zccValue::kDefaultTable;

// Callers pass kDefaultTable to mean "whichever table is the default now". Numbers from
// kDefaultTable upwards are swapped for the registered number, and smaller ones pass through
// unchanged.
uint16_t Resolve(uint16_t table) { return table >= zccValue::kDefaultTable ? gDefaultTableNumber : table; }

// Gives 1 for n = 0. The result must fit int32_t, so n may be at most 9; GetDecimalPlaces supplies
// at most 8.
int32_t Pow10(uint16_t n)
{
    int32_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

// ---- class-wide state ----

void* zccValue::operator new(size_t size)
{
    if (size == kPackedSize) {
        if (void* block = ValuePool().Alloc())
            return block;
        throw std::bad_alloc();
    }
    return ::operator new(size);
}

void zccValue::operator delete(void* block, size_t size) noexcept
{
    if (block == nullptr)
        return;
    if (size == kPackedSize)
        ValuePool().Free(block);
    else
        ::operator delete(block);
}

// Types 13 to 20 carry 1 to 8 decimal places, so type 14 gives 14 - 12 = 2. The stored word is the
// number times ten to this power: 12.5 in type 14 is held as 1250.
uint16_t zccValue::GetDecimalPlaces(uint8_t type) noexcept
{
    if (type == kMoney)
        return 2;
    if (type >= 13 && type <= 20)
        return static_cast<uint16_t>(type - 12);
    return 0;
}

// The reverse of GetDecimalPlaces for 0 to 8 places: 0 gives type 10, 1 gives 13 and 7 gives 19.
// From 8 places upwards the answer stays at type 20, which holds 8, so further places do not fit.
uint8_t zccValue::TypeForDecimals(uint16_t places) noexcept
{
    static const uint8_t kTypes[8] = {10, 13, 14, 15, 16, 17, 18, 19};
    return places < 8 ? kTypes[places] : 20;
}

// Largest whole part a type may have. For types 13 to 20 the whole and decimal digits add up to
// nine: type 14 has two decimals, so the loop runs seven times and the limit is 9999999; type 20
// is left with one digit, so 9. Types without an entry give 0.
uint32_t zccValue::IntegerLimit(uint8_t type) noexcept
{
    switch (type) {
    case 10:
    case 12: return 999999999;
    case 11: return 9999999;
    default: break;
    }
    if (type >= 13 && type <= 20) {
        uint32_t limit = 1;
        for (int i = 0; i < 9 - (type - 12); ++i)
            limit *= 10;
        return limit - 1;
    }
    return 0;
}

// A function-local static, so the table is built on first use and does not depend on the order in
// which statics of different files are set up.
zccValueStringTable& zccValue::GetDefaultTable()
{
    static zccValueStringTable table(512, 512, 64, 64);
    return table;
}

void zccValue::RegisterDefaultTable(zpError& rError)
{
    if (rError.IsError())
        return;
    // Makes repeated calls harmless. Comparing the number alone is not enough, since the buffers
    // may have been cleared in the meantime; the number must still lead to this very table.
    if (gDefaultTableNumber != kDefaultTable && FindStringTable(gDefaultTableNumber) == &GetDefaultTable())
        return;
    const uint16_t number = zccValueStringTable::RegisterBuffer(rError, &GetDefaultTable(), kDefaultTable);
    // A failed registration leaves the old number in place, so a later call tries again.
    if (rError.IsOK())
        gDefaultTableNumber = number;
}

uint16_t zccValue::GetDefaultTableNumber() noexcept { return gDefaultTableNumber; }

// Setting the number back to kDefaultTable makes the next RegisterDefaultTable register the table
// anew. Both the registrations and the texts go, so a handle kept across this call no longer leads
// to its text.
void zccValue::ResetGlobals()
{
    gDefaultTableNumber = kDefaultTable;
    zpError ignored(0);
    zccValueStringTable::ClearBuffers(ignored, zccValueStringTable::kNoNumber);
    GetDefaultTable().Clear();
    // Values still alive (held by a caller or a static) keep their blocks:
    // the memory goes back only when none is out.
    ValuePool().ReleaseIfUnused();
}

zccValueStringTable* zccValue::GetValueStringTable() const { return FindStringTable(GetTableNumber()); }

// ---- construction and copying ----

zccValue::zccValue(zpError&, uint8_t type, uint32_t data, uint8_t flags)
    : mFlags(flags & 223), mType(type), mData{0, 0, 0, 0}
{
    // For a handle type the passed number is dropped and the value starts with no text. Keeping it
    // would make the value look like the owner of a slot it never took, which ReleaseText would
    // later free.
    StoreData(IsHandleTypeCode(type) ? kNoText : data);
}

zccValue::zccValue(zpError& rError, uint8_t type, const zpDate& date, uint8_t flags)
    : mFlags(flags & 223), mType(type), mData{0, 0, 0, 0}
{
    // mData starts at zero, so if the conversion stops early the word still counts as no text and
    // ReleaseText frees nothing.
    SetFromDate(rError, type, date, kDefaultTable);
}

zccValue::zccValue(zpError& rError, uint8_t type, const zpFixPoint& number, uint8_t flags)
    : mFlags(flags & 223), mType(type), mData{0, 0, 0, 0}
{
    SetFromFixPoint(rError, type, number, kDefaultTable);
}

zccValue::zccValue(zpError& rError, uint8_t type, const char* text, uint8_t flags)
    : mFlags(flags & 223), mType(type), mData{0, 0, 0, 0}
{
    SetFromText(rError, type, text, 0, 0, kDefaultTable);
}

// A constructor has no error to report through, so a failed copy of the text is dropped; the word
// left behind owns no slot. The text goes to the default table, even when the source keeps its own
// elsewhere. The mask 223 clears the flag bit worth 32, so that bit does not follow a copy.
zccValue::zccValue(const zccValue& other) : mFlags(other.mFlags & 223), mType(other.mType), mData{0, 0, 0, 0}
{
    zpError ignored(0);
    StoreData(DuplicateData(ignored, other.GetData(), other.mType, kDefaultTable));
}

zccValue& zccValue::operator=(const zccValue& other)
{
    // Must come before Release, which would otherwise give up the text that is about to be
    // duplicated.
    if (this == &other)
        return *this;
    Release();
    zpError ignored(0);
    const uint32_t data = DuplicateData(ignored, other.GetData(), other.mType, kDefaultTable);
    mType = other.mType;
    mFlags = other.mFlags & 223;
    StoreData(data);
    return *this;
}

// Like operator=, but with a choice of table and a reported error. A null source leaves the value
// released, and so does a failed copy: type, flags and word are taken over after the duplicate
// exists.
void zccValue::Assign(zpError& rError, const zccValue* source, uint16_t table)
{
    if (rError.IsError())
        return;
    Release();
    if (source == nullptr)
        return;
    zpError error(0);
    const uint32_t data = DuplicateData(error, source->GetData(), source->mType, table);
    if (error.IsError()) {
        rError = error;
        return;
    }
    mType = source->mType;
    SetFlagByte(source->mFlags);
    SetRawData(data);
}

void zccValue::Set(zpError& rError, uint8_t type, const zpDate& date, uint8_t flags, uint16_t table)
{
    if (rError.IsError())
        return;
    Release();
    SetFlagByte(flags);
    mType = type;
    SetFromDate(rError, type, date, table);
}

void zccValue::Set(zpError& rError, uint8_t type, const zpFixPoint& number, uint8_t flags)
{
    if (rError.IsError())
        return;
    Release();
    SetFlagByte(flags);
    mType = type;
    SetFromFixPoint(rError, type, number, kDefaultTable);
}

void zccValue::Set(zpError& rError, uint8_t type, const zpString& text, uint8_t flags, uint16_t table)
{
    Set(rError, type, text.GetText(), flags, table);
}

void zccValue::Set(zpError& rError, uint8_t type, const char* text, uint8_t flags, uint16_t table)
{
    if (rError.IsError())
        return;
    Release();
    SetFlagByte(flags);
    mType = type;
    // Done before the conversion because mType already says "handle" here.
    if (IsHandleTypeCode(type))
        StoreData(kNoText);  // a failed conversion leaves no text
    SetFromText(rError, type, text, 0, 0, table);
}

void zccValue::SetData(zpError& rError, uint8_t type, uint32_t data, uint8_t flags, uint16_t table)
{
    if (rError.IsError())
        return;
    Release();
    SetFlagByte(flags);
    mType = type;
    // For a handle type, data must be a handle from a string table. Its text is added again to the
    // given table, so the caller keeps its own slot and still has to give it back.
    StoreData(DuplicateData(rError, data, type, table));
}

// Unlike Set, this leaves the flag byte alone and passes the current type on, so the value is
// filled again in place.
void zccValue::SetFromTextKeepType(zpError& rError, const char* text)
{
    SetFromText(rError, mType, text, 1, 1, kDefaultTable);
}

// Ends by storing kNoText, so a second call finds no slot and frees nothing. Table numbers from
// kDefaultTable upwards are placeholders and are not looked up.
void zccValue::ReleaseText()
{
    const uint32_t data = GetData();
    const uint16_t table = TableNumberOf(data);
    const uint16_t slot = SlotOf(data);
    // A word of 0 is no text (as when copying); it must not free slot 0 of table 0.
    if (data != 0 && table < kDefaultTable && slot != zccValueStringTable::kNoSlot) {
        // The table pins what freeing needs by itself.
        if (zccValueStringTable* t = FindStringTable(table))
            t->FreeString(slot);
    }
    StoreData(kNoText);
}

// Returns a word that the new value may own. Non-handle data is passed back as it is, even when
// rError is already set. For text the source slot is read, the text is added to the target table
// and the new handle is returned; on failure the result is kNoText or 0, neither of which
// ReleaseText treats as a slot.
uint32_t zccValue::DuplicateData(zpError& rError, uint32_t data, uint8_t type, uint16_t table)
{
    if (!IsHandleTypeCode(type))
        return data;
    const uint16_t target = Resolve(table);
    if (rError.IsError())
        return kNoText;
    // Having no text is not an error. The result still names the target table: with target 3 the
    // halves are 3 and kNoSlot, which differs from kNoText.
    if (data == 0 || TableNumberOf(data) == 0xFFFF || SlotOf(data) == 0xFFFF)
        return MakeHandle(target, zccValueStringTable::kNoSlot);
    zccValueStringTable* source = FindStringTable(TableNumberOf(data));
    if (source == nullptr) {
        rError = Raise(519, __LINE__);
        return 0;
    }
    // Adding may move the buffer the text is read from, so it is copied out
    // first; a short one onto the stack rather than into a heap string.
    char small[256];
    zpString large;
    const char* text = nullptr;
    uint32_t length = 0;
    source->Lock();
    if (const char* stored = source->GetText(SlotOf(data))) {
        const size_t n = std::strlen(stored);
        // The terminator needs a byte too, so 255 characters still fit on the stack and 256 go to
        // the heap string.
        if (n < sizeof small) {
            std::memcpy(small, stored, n + 1);
            text = small;
            length = static_cast<uint32_t>(n);
        } else {
            rError = large.Assign(stored);
            text = large.GetText();
            length = large.GetLength();
        }
    }
    // Unlocks before the error is tested, so that a failed heap copy cannot leave the source table
    // locked.
    source->Unlock();
    if (rError.IsError())
        return kNoText;
    if (length == 0)
        return MakeHandle(target, zccValueStringTable::kNoSlot);
    // Source and destination may be the same table. By now text points into small or large, which
    // both live until the function returns, so the add may move the table's storage.
    zccValueStringTable* destination = FindStringTable(target);
    if (destination == nullptr) {
        rError = Raise(519, __LINE__);
        return 0;
    }
    // The table pins what adding needs by itself (and keeps the pin).
    zpError error(0);
    const uint16_t slot = destination->AddCountedString(error, text, length);
    if (slot < zccValueStringTable::kNoSlot && error.IsOK())
        return MakeHandle(target, slot);
    // If the table gives no slot but reports no error either, error 3 is raised, so the caller is
    // still told.
    rError = error.IsError() ? error : Raise(3, __LINE__);
    return kNoText;
}

void zccValue::SetString(zpError& rError, const zpString& text, uint16_t table)
{
    SetString(rError, text.GetText(), text.GetLength(), table);
}

// Inlined into both setters of a text.
[[gnu::always_inline]] inline void zccValue::StoreText(zpError& rError, const char* text, uint32_t length,
                                                       uint16_t table, bool counted, uint16_t reuse)
{
    if (rError.IsError())
        return;
    // Null or empty text is stored as no text and uses no slot; this is a success.
    if (text == nullptr || length == 0) {
        StoreData(kNoText);
        return;
    }
    // The word is overwritten without freeing the slot it named, so that part lies with the
    // caller: ReplaceWithText releases first or passes the slot as reuse, and SetPlainText frees
    // the old one afterwards.
    const uint16_t number = Resolve(table);
    zccValueStringTable* t = FindStringTable(number);
    if (t == nullptr) {
        StoreData(kNoText);
        rError = Raise(4, __LINE__);
        return;
    }
    // The table pins what adding needs by itself (and keeps the pin).
    zpError error(0);
    const uint16_t slot = reuse != zccValueStringTable::kNoSlot ? t->ReplaceString(error, reuse, text, length)
                          : counted                             ? t->AddCountedString(error, text, length)
                                                                : t->AddString(error, text, length);
    if (slot == zccValueStringTable::kNoSlot || error.IsError()) {
        // Where the add or replace failed the value must not go on naming a slot, least of all the
        // reused one, whose text may already be gone.
        StoreData(kNoText);
        rError = error.IsError() ? error : Raise(3, __LINE__);
        return;
    }
    StoreData(MakeHandle(number, slot));
}

void zccValue::SetString(zpError& rError, const char* text, uint32_t length, uint16_t table)
{
    StoreText(rError, text, length, table, false);
}

// Turns the value into plain text in the default table and clears its flags. If it already owns a
// slot there, that slot is used again; otherwise the old content is released and a new text is
// added.
void zccValue::ReplaceWithText(zpError& rError, const char* text, uint32_t length)
{
    if (rError.IsError())
        return;
    mFlags = 0;
    const uint32_t data = GetData();
    const uint16_t number = gDefaultTableNumber;
    // Reuse needs a handle type, a new text that is not empty and a real slot in the registered
    // default table. A text in another table must take the slower way, as its slot number means
    // nothing in this one.
    if (IsHandleType() && text != nullptr && length != 0 && data != 0 && number < kDefaultTable &&
        TableNumberOf(data) == number && SlotOf(data) != zccValueStringTable::kNoSlot &&
        FindStringTable(number) != nullptr) {
        // The own slot is freed and taken again by the table itself; mostly the record is
        // the newest and simply written over.
        mType = kText;
        if (!FindStringTable(number)->ReplaceInPlace(SlotOf(data), text, length))
            StoreText(rError, text, length, number, true, SlotOf(data));
        return;
    }
    Release();
    mType = kText;
    StoreText(rError, text, length, kDefaultTable, true);
}

// The old text stays in its table until the new one is stored, so a failure can put the old word
// back. This is why Release is not called first.
void zccValue::SetPlainText(zpError& rError, uint8_t type, const char* text, uint32_t length, uint16_t table)
{
    const uint8_t oldType = mType;
    const uint32_t oldData = GetData();
    mType = type;
    zpError error(0);
    // On failure no slot is held (the word is no text), so nothing is given back.
    StoreText(error, text, length, table, true);
    if (error.IsError()) {
        StoreData(oldData);
        rError = error;
        return;
    }
    // The previous text is given back.
    if (IsHandleTypeCode(oldType) && oldData != GetData() && oldData != kNoText) {
        // The temporary takes over the old word under its old type, so the slot is freed as that
        // of a normal value. The test against GetData() matters when the table hands out the same
        // word again: freeing it would then free the text just stored.
        zccValue previous;
        previous.mType = oldType;
        previous.StoreData(oldData);
    }
}

// ---- reading texts ----

void zccValue::GetString(zpError& rError, zpString& out) const
{
    if (rError.IsError())
        return;
    const uint16_t table = GetTableNumber();
    const uint16_t slot = GetSlot();
    // No text, whatever the table half says: a released value is both halves 65535.
    if (slot == zccValueStringTable::kNoSlot) {
        out.Clear();
        return;
    }
    // Here, and when the table is not found, out keeps what it held before. GetHandleText clears
    // it first, so callers that need an empty string in these cases should use that.
    if (table >= kDefaultTable)
        return;
    if (zccValueStringTable* t = FindStringTable(table))
        t->CopyText(rError, slot, out);
}

void zccValue::GetHandleText(zpError& rError, zpString& out) const
{
    if (rError.IsError())
        return;
    out.Clear();
    if (IsHandleType())
        GetString(rError, out);
}

void zccValue::ReadText(zpError& rError, zpString& out) const { GetHandleText(rError, out); }

// Gives a pointer into the table's storage instead of a copy, which is why the text is fetched
// pinned. A null result with no error means that there is no text.
void zccValue::GetStringPointer(zpError& rError, const char*& out) const
{
    out = nullptr;
    if (rError.IsError())
        return;
    if (GetTableNumber() >= kDefaultTable || GetSlot() == zccValueStringTable::kNoSlot)
        return;
    if (zccValueStringTable* t = FindStringTable(GetTableNumber()))
        out = t->GetTextPinned(GetSlot());
}

void zccValue::GetHandleStringPointer(zpError& rError, const char*& out) const
{
    out = nullptr;
    if (IsHandleType())
        GetStringPointer(rError, out);
}

// ---- numbers and dates ----

void zccValue::SetFromFixPoint(zpError& rError, uint8_t type, const zpFixPoint& number, uint16_t table)
{
    if (rError.IsError())
        return;
    // number stands for n divided by ten to the power q: 12.5 is n = 125 with q = 1.
    const int32_t n = number.GetValue();
    const int16_t q = static_cast<int16_t>(number.GetPlaces());
    mType = type;
    switch (type) {
    case 1:
    case 2: StoreData(static_cast<uint32_t>(n)); return;
    case 3: StoreData(n != 0 ? 1 : 0); return;
    case 4:
    case 5:
    // The number is taken as a Julian day and stored as date text, because these types hold
    // handles.
    case 6: SetFromDate(rError, type, zpDate(static_cast<uint32_t>(n)), table); return;
    case 7: {
        zpString text;
        rError = FormatFixed(text, n, q, false, true, false);
        if (rError.IsOK())
            SetString(rError, text, table);
        return;
    }
    case 8:
    case 9: {
        zpString text;
        if (q != 0)
            rError = FormatFixed(text, n, q, false, false, false);
        else
            rError = text.AssignInt(n);
        if (rError.IsError())
            return;
        zpError check(0);
        // Only text that passes the check for its type is reduced to digits and given the display
        // mask. Anything else is stored just as it was formatted, without an error.
        if (type == 8 ? IsSsnText(check, text, 0) : IsEinText(check, text, 0)) {
            text.StripNonDigits();
            zpDisplayMask mask(rError, type == 8 ? 1 : 4);
            mask.Apply(rError, text);
        }
        SetString(rError, text, table);
        return;
    }
    case 21: {
        // This type takes whole numbers only; any decimal places, even zero ones as in 2020.0, are
        // refused with error 510.
        if (q != 0) {
            StoreData(kNoText);
            rError = Raise(510, __LINE__);
            return;
        }
        zpString text;
        rError = text.AssignInt(n);
        SetString(rError, text, table);
        return;
    }
    default: break;
    }
    if ((type >= 10 && type <= 20) || type == 22) {
        // Brings the number to the places of the type: n = 125 with q = 1 in type 14 becomes 1250.
        // The two overflow values are markers and not results, so they must be caught before the
        // word is stored.
        const int32_t scaled = number.GetScaledValue(GetDecimalPlaces(type));
        if (scaled == zpFixPoint::kPositiveOverflow || scaled == zpFixPoint::kNegativeOverflow || number.IsOverflow()) {
            rError = Raise(9, __LINE__);
            return;
        }
        StoreData(static_cast<uint32_t>(scaled));
        return;
    }
    StoreData(0);
}

void zccValue::SetFromDate(zpError& rError, uint8_t type, const zpDate& date, uint16_t table)
{
    if (rError.IsError())
        return;
    mType = type;
    zpString text;
    switch (type) {
    case 4:
    case 7: rError = FormatTemplateDate(date, text, kDateFieldKind, 1); break;
    // Type 6 uses template 7 where the others use 1. GetDate parses with the same numbers, so a
    // change here must be made there too, or stored dates no longer read back.
    case 5: rError = FormatTemplateDate(date, text, kDayFieldKind, 1); break;
    case 6: rError = FormatTemplateDate(date, text, kMonthFieldKind, 7); break;
    default:
        if ((type >= 10 && type <= 20) || type == 22) {
            StoreData(date.GetJulianDay());
            return;
        }
        StoreData(0);
        rError = Raise(526, __LINE__);
        return;
    }
    if (rError.IsError()) {
        StoreData(0);
        return;
    }
    SetString(rError, text, table);
}

void zccValue::GetDate(zpError& rError, zpDate& out) const
{
    if (rError.IsError())
        return;
    // A handle type with no text gives Julian day 0 without an error, so an empty field is not
    // taken for a malformed date.
    if (IsHandleType() && (GetSlot() == zccValueStringTable::kNoSlot || GetTableNumber() == 0xFFFF)) {
        out.SetJulianDay(0);
        return;
    }
    zpString text;
    switch (mType) {
    case 4:
    case 5:
    case 6: {
        GetHandleText(rError, text);
        if (rError.IsError())
            return;
        zpDate date(0);
        rError = ParseTemplateDate(date, text.GetText(), mType, mType == 6 ? 7 : 1);
        out = date;
        return;
    }
    case 7:
    case 8:
    case 9: {
        GetHandleText(rError, text);
        if (rError.IsError())
            return;
        zpString normal;
        bool isDate = false;
        // These types hold free text, so it is first brought into the form of template 1, which
        // the parse below expects.
        rError = ReformatDateText(text, kDateFieldKind, 1, normal, isDate);
        if (rError.IsError())
            return;
        zpDate parsed(0);
        rError = ParseTemplateDate(parsed, normal.GetText(), kDateFieldKind, 1);
        out = parsed;
        return;
    }
    case 10:
    case 22: out.SetJulianDay(GetData()); return;
    case 21: {
        GetHandleText(rError, text);
        if (rError.IsError())
            return;
        zpDate date(0);
        rError = date.Parse(text.GetText(), kYYYY);
        out = date;
        return;
    }
    default: break;
    }
    if (mType >= 11 && mType <= 20) {
        const int32_t data = static_cast<int32_t>(GetData());
        const int32_t p = Pow10(GetDecimalPlaces(mType));
        // Division in C++ cuts towards zero, so negative values with a remainder need one more
        // step down: -1250 in type 14 gives -12 with a remainder, and then -13. A positive 1250
        // stays at 12.
        int32_t whole = data / p;
        if (data % p != 0 && data < 0)
            --whole;  // floor, as the fixed-point rescaling
        out.SetJulianDay(static_cast<uint32_t>(whole));
        return;
    }
    out.SetJulianDay(0);
    rError = Raise(1, __LINE__);
}

void zccValue::GetFixPoint(zpError& rError, zpFixPoint& out) const
{
    if (rError.IsError())
        return;
    if (!IsHandleType()) {
        // The word is already scaled for its type, so it is passed on with its number of places:
        // 1250 in type 14 reads as 12.50.
        out.Set(static_cast<int32_t>(GetData()), GetDecimalPlaces(mType));
        return;
    }
    zpString text;
    zpError readError(0);
    GetHandleText(readError, text);
    if (readError.IsError())
        return;
    // Date texts become their Julian day as a whole number, which SetFromFixPoint can turn back
    // into the same kind of text. Empty text gives 0 without an error; text that cannot be parsed
    // gives 0 and the error.
    if (mType >= 4 && mType <= 6) {
        zpDate date(0);
        zpError error(0);
        if (!text.IsEmpty())
            error = ParseTemplateDate(date, text.GetText(), mType, mType == 6 ? 7 : 1);
        out.Set(error.IsOK() ? static_cast<int32_t>(date.GetJulianDay()) : 0, 0);
        if (error.IsError())
            rError = error;
        return;
    }
    // Removes the separators that a display mask put between the digits, so that the digits are
    // read as one number.
    if (mType == 8 || mType == 9 || mType == 21)
        text.StripNonDigits();
    uint8_t ignoredFlags = 0;
    ParseNumber(rError, text, out, ignoredFlags, mType);
    // Handle types have no decimal places of their own, so a parsed number that has some is
    // rescaled to a whole one.
    if (rError.IsOK() && out.GetPlaces() != 0)
        out.Set(out.GetScaledValue(0), 0);
}

// Values of different types are unequal even if they stand for the same number, such as 5 in type
// 10 and 5.0 in type 13. Texts are compared by content, since the same text can sit in different
// tables or slots. Case is ignored only when noCase is exactly 1.
bool zccValue::Equals(const zccValue& other, uint16_t noCase) const
{
    if (mType != other.mType)
        return false;
    if (!IsHandleType())
        return GetData() == other.GetData();
    zpError error(0);
    zpString a, b;
    GetText(error, a, 3);
    zpError otherError(0);
    other.GetText(otherError, b, 3);
    return noCase == 1 ? a.EqualsNoCase(b) : a == b;
}

bool zccValue::HasCompleteCardNumber() const
{
    if (mType != kCreditCard)
        return false;
    zpError error(0);
    zpString text;
    GetHandleText(error, text);
    // Spaces and dashes must go first, so that the length test counts digits alone.
    text.StripNonDigits();
    return IsCardNumberLength(text);
}

// ---- packing ----

void zccValue::WritePacked(uint8_t*& cursor) const noexcept
{
    cursor[0] = mFlags;
    cursor[1] = mType;
    std::memcpy(cursor + 2, mData, 4);
    cursor += kPackedSize;
}

// ---- zccCommonIOValue ----

zccCommonIOValue::zccCommonIOValue(zpError& rError, uint8_t type, uint32_t data, uint8_t flags)
    : zccValue(rError, type, data, flags), mElementIndex(0), mFieldNumber(0), mFormatCode(0), mMarker(kMarker),
      mStateFlags(0)
{
}

// The element data is copied directly, while the value goes through Assign so that its text is
// added to the chosen table. If that fails, the element data is already set but the value holds no
// text. The marker is set anew and not taken from the source.
zccCommonIOValue::zccCommonIOValue(zpError& rError, const zccCommonIOValue& source, uint16_t table)
    : mElementIndex(source.mElementIndex), mFieldNumber(source.mFieldNumber), mFormatCode(source.mFormatCode),
      mMarker(kMarker), mStateFlags(source.mStateFlags)
{
    Assign(rError, &source, table);
}

// Appends eight bytes to the packed value: element index, field number, format code, marker and
// state flags, at offsets 0, 2, 4, 5 and 6. memcpy is used because the cursor need not be aligned
// for 16-bit access; the numbers keep the byte order of the machine.
void zccCommonIOValue::Write(uint8_t*& cursor) const noexcept
{
    WritePacked(cursor);
    std::memcpy(cursor, &mElementIndex, 2);
    std::memcpy(cursor + 2, &mFieldNumber, 2);
    cursor[4] = mFormatCode;
    cursor[5] = mMarker;
    std::memcpy(cursor + 6, &mStateFlags, 2);
    cursor += 8;
}

