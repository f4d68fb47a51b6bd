// Code-section names, the form table and the section pairs of a form template.
#include "Src/Low/AT/PCodCalc/caDepLst.h"

#include <strings.h>

#include <cstring>

#include "Src/Low/CT/CoreTmpl/ctFBase.h"
#include "Src/Low/P/Primary/pExcept.h"

// Reads the small attributes that name and connect a form template's code sections, in two ways.
// The form table, function names and non-dependencies are list attributes with their own load
// state, while the section names and section pairs are accessors that load their block in the
// constructor and release it in the destructor. Accessor reads go through Word, which answers 0
// past the data, so callers test rError after construction and counts before trusting a value. The
// id reader here also serves the dependency lists.
static const char kThisFile[] = "Src/Low/AT/PCodCalc/caDepLst";

namespace {

// The bytes 01 02 read as 258 when swapped is set (high byte first) and as 513 otherwise.
uint16_t Read16(const uint8_t* p, uint16_t swapped)
{
    return swapped ? uint16_t((p[0] << 8) | p[1]) : uint16_t(p[0] | (p[1] << 8));
}

// The caller passes its own line, so the error names the place of failure and not this helper.
zpError Raise(Error_t_t code, uint32_t line, const char* context = nullptr)
{
    zpError error(zpExceptionBase(code, kThisFile, line, true));
    if (context)
        error.AddContext(zpCStringContext(kThisFile, line, context));
    return error;
}

}  // namespace

bool zcaReadIDElement(const uint8_t* data, uint32_t avail, zctFormID& out, uint32_t& size, uint8_t* corrupt)
{
    size = 0;
    // Written on every call that passes the pointer, so success clears an older mark. A length
    // above 8 sets it; characters cut off by avail fail without it.
    if (corrupt)
        *corrupt = data && avail >= 1 && data[0] > 8;
    if (!data || avail < 1 || data[0] > 8 || uint32_t(data[0]) + 1 > avail)
        return false;
    // Eight characters and the terminator; the length test above must come first. The bytes 03 A B
    // C give the id ABC and size 4, and a zero length is a valid blank id of size 1.
    char text[9];
    std::memcpy(text, data + 1, data[0]);
    text[data[0]] = 0;
    out.SetText(text);
    size = uint32_t(data[0]) + 1;
    return true;
}

// ------------------------------------------------------------------ form table

zcaAttFormDependencyList::zcaAttFormDependencyList(uint16_t swapped)
    : zctAttFixListBase(kAttributeID, 1, swapped)
{
}

zcaAttFormDependencyList::zcaAttFormDependencyList(zctForm* form, uint16_t swapped)
    : zctAttFixListBase(form, kAttributeID, 0, swapped)
{
}

zcaAttFormDependencyList::~zcaAttFormDependencyList()
{
    if (IsLoaded())
        zcaAttFormDependencyList::Unload();
}

// Keeps the block's address for GetAt, which therefore reads blank until this Load has succeeded.
zpError zcaAttFormDependencyList::Load()
{
    zpError error = zctAttFixListBase::Load();
    if (error.IsOK())
        mRecords = mPart.GetDataAddress();
    return error;
}

zpError zcaAttFormDependencyList::Unload()
{
    // Dropped before the block is released, so GetAt cannot follow a stale address.
    mRecords = nullptr;
    return zctAttFixListBase::Unload();
}

bool zcaAttFormDependencyList::Find(const zctFormID& id) const
{
    zcaAttFormDependency key(id), work;
    return zctAttFixListBase::Find(key, work);
}

bool zcaAttFormDependencyList::GetNext(zctFormID& out)
{
    zcaAttFormDependency record;
    if (!zctAttFixListBase::GetNext(record))
        return false;
    out = record.GetID();
    return true;
}

// Records start behind the two-byte count: record 3 occupies bytes 26 to 33, so the data must hold
// at least 34 bytes.
zctFormID zcaAttFormDependencyList::GetAt(uint16_t i) const
{
    zctFormID id;
    // A reference past the records would read foreign memory: it reads blank.
    if (mRecords && i < GetCount() && 2u + 8u * (uint32_t(i) + 1) <= mPart.GetDataSize())
        id.SetRaw(reinterpret_cast<const char*>(mRecords + 2 + 8 * uint32_t(i)));
    return id;
}

// ------------------------------------------------------------ function names

zcaAttFunctionNameMap::zcaAttFunctionNameMap(zctForm* form) : zctAttVarListBase(form, kAttributeID, 0, 0, 0) {}

zcaAttFunctionNameMap::~zcaAttFunctionNameMap() = default;

// Reports through loadedHere whether it loaded the map, so the caller unloads only what was loaded
// for it. The rewind moves the map's single cursor: a GetNext loop running outside loses its place
// when a name or number is looked up.
bool zcaAttFunctionNameMap::Walk(zpError& rError, bool& loadedHere)
{
    loadedHere = false;
    if (!IsLoaded()) {
        zpError error = Load();
        if (error.IsError()) {
            rError = error;
            return false;
        }
        loadedHere = true;
    }
    Rewind();
    return true;
}

void zcaAttFunctionNameMap::GetName(zpError& rError, uint16_t number, zpString& out)
{
    if (rError.IsError())
        return;
    bool loadedHere = false;
    if (!Walk(rError, loadedHere))
        return;
    zcaAttFunctionNameMapEntry entry;
    bool found = false;
    while (GetNext(entry)) {
        if (entry.GetNumber() == number) {
            // Copied out before the unload below. The entry's text comes with a length, and a NUL
            // inside it would end the name early. On a miss, out stays as it was.
            out.Assign(std::string(entry.GetName().GetText(), entry.GetName().GetLength()).c_str());
            found = true;
            break;
        }
    }
    if (loadedHere)
        Unload();
    if (!found)
        rError = Raise(11652, __LINE__, "no user function of that number");
}

uint16_t zcaAttFunctionNameMap::GetNumber(zpError& rError, const char* name)
{
    // The map is walked whatever the error holds; only a miss reported needs it clear.
    const bool clear = rError.IsOK();
    bool loadedHere = false;
    // Load errors are collected apart, so an error the caller already holds is never overwritten.
    zpError walked(0);
    if (!Walk(walked, loadedHere)) {
        if (clear)
            rError = walked;
        return 0;
    }
    zcaAttFunctionNameMapEntry entry;
    uint16_t number = 0;
    bool found = false;
    size_t length = std::strlen(name ? name : "");
    while (GetNext(entry)) {
        const zctAttString& text = entry.GetName();
        // Equal lengths are required first, so a name that is only the beginning of another does
        // not match.
        if (text.GetLength() == length && strncasecmp(text.GetText(), name, length) == 0) {
            number = entry.GetNumber();
            found = true;
            break;
        }
    }
    if (loadedHere)
        Unload();
    if (!found && clear)
        rError = Raise(11652, __LINE__, "no user function of that name");
    // 0 stands for a miss as well as for a failed load; rError tells them apart only if it was
    // clear on entry.
    return number;
}

zcaAttVersion::~zcaAttVersion() = default;

// ------------------------------------------------------------------ accessors

zcaAttDataAccessor::zcaAttDataAccessor(zpError& rError, zctForm* form, uint16_t id, uint16_t swapped)
    : mAttribute(form, id), mSwapped(swapped)
{
    Find(rError);
}

zcaAttDataAccessor::zcaAttDataAccessor(zpError& rError, zctFormSet* formSet, uint16_t id, uint16_t swapped)
    : mAttribute(formSet, id), mSwapped(swapped)
{
    Find(rError);
}

zcaAttDataAccessor::~zcaAttDataAccessor()
{
    if (mAttribute.IsLoaded())
        mAttribute.Unload();
}

void zcaAttDataAccessor::Find(zpError& rError)
{
    if (rError.IsError())
        return;
    zpError error = mAttribute.Load();
    if (error.IsError()) {
        // A missing attribute is passed on as the bare code 202; other load errors keep their
        // details.
        rError = error.GetCode() == 202 ? zpError(202) : error;
        return;
    }
    mData = mAttribute.GetData();
    mSize = mAttribute.GetDataSize();
    if (!mData) {
        // Leaves the accessor empty, with null data and size 0, so later reads give 0.
        mAttribute.Unload();
        mSize = 0;
        rError = Raise(201, __LINE__, "the attribute has no data");
    }
}

uint16_t zcaAttDataAccessor::Word(uint32_t offset) const
{
    // Widened to 64 bits so that a large offset cannot wrap past the test. With 10 bytes of data,
    // offset 8 is the last one read; offset 9 gives 0.
    if (!mData || uint64_t(offset) + 2 > mSize)
        return 0;
    return Read16(mData + offset, mSwapped);
}

zcaCodeSectionInfoList::zcaCodeSectionInfoList(zpError& rError, zctForm* form, uint16_t swapped)
    : zcaAttDataAccessor(rError, form, kAttributeID, swapped)
{
    if (rError.IsError())
        return;
    // Without an options object the version is still checked; only a set flag skips it.
    zctGlobalOptions* options = zctGetGlobalOptions();
    if (options && options->mRelaxVersionChecks)
        return;
    zcaAttVersion version(form);
    zpError versionError(0);
    // The upper bound is passed first. When the check fails the block stays loaded and readable,
    // so rError is the only sign of it.
    bool inRange = version.IsInRange(versionError, 20, 17);
    if (versionError.IsError())
        rError = versionError;
    else if (!inRange)
        rError = Raise(10004, __LINE__, "calculation version outside 17 to 20");
}

zcaCodeSectionInfoList::~zcaCodeSectionInfoList() = default;

uint16_t zcaCodeSectionInfoList::GetCount() const { return Word(0); }

zpString zcaCodeSectionInfoList::TextAt(uint32_t offset) const
{
    std::string text;
    // An offset at or past the end gives an empty text, and a text without its NUL stops at the
    // last data byte.
    for (uint32_t i = offset; i < mSize && mData[i] != 0; ++i)
        text.push_back(char(mData[i]));
    return zpString(text.c_str());
}

zpString zcaCodeSectionInfoList::GetCodeSectionID(uint16_t n) const
{
    // Tested before the count: without data the count reads 0, and every n would be reported as
    // out of range.
    if (!mData)
        zpCStringException(20, kThisFile, __LINE__, "fData NULL in zcaCodeSectionInfoList::GetCodeSectionID").Throw();
    if (n == 0 || n > GetCount())
        zpExceptionBase(6, kThisFile, __LINE__, true).Throw();
    // Behind the count word, each entry is a number word and the offset of its name from the start
    // of the data. For n = 3 the offset word is at 4 + 4 * 2 = 12.
    return TextAt(Word(4 + 4 * (uint32_t(n) - 1)));
}

bool zcaCodeSectionInfoList::GetNext(uint16_t& number, zpString& name)
{
    if (!mData || mCursor >= GetCount())
        return false;
    // The number is the one stored in the entry, not the cursor position.
    number = Word(2 + 4 * uint32_t(mCursor));
    name = TextAt(Word(4 + 4 * uint32_t(mCursor)));
    ++mCursor;
    return true;
}

// ------------------------------------------------------------- section pairs

zcaSectionPairList::zcaSectionPairList(zpError& rError, zctForm* form)
    : zcaAttDataAccessor(rError, form, kAttributeID, 0)
{
}

zcaSectionPairList::~zcaSectionPairList() = default;

uint16_t zcaSectionPairList::GetCount() const
{
    // Only the pairs that lie inside the data count.
    uint16_t n = Word(0);
    // Example: 15 bytes of data hold (15 - 2) / 4 = 3 whole pairs, so a stored count of 5 is cut
    // to 3.
    uint32_t fit = mSize >= 2 ? (mSize - 2) / 4 : 0;
    return uint16_t(n < fit ? n : fit);
}

void zcaSectionPairList::PairAt(uint16_t i, uint16_t& a, uint16_t& b) const
{
    a = Word(2 + 4 * uint32_t(i));
    b = Word(4 + 4 * uint32_t(i));
}

bool zcaSectionPairList::Contains(uint16_t a, uint16_t b) const
{
    uint16_t count = GetCount();
    if (!mData || count == 0)
        return false;
    // Signed, because high falls to -1 when a is below the first pair.
    int low = 0, high = count - 1, found = -1;
    while (low <= high) {
        int middle = (low + high) / 2;
        uint16_t x = 0, y = 0;
        PairAt(uint16_t(middle), x, y);
        if (x == a) {
            found = middle;
            break;
        }
        if (x < a)
            low = middle + 1;
        else
            high = middle - 1;
    }
    if (found < 0)
        return false;
    uint16_t x = 0, y = 0;
    PairAt(uint16_t(found), x, y);
    if (y == b)
        return true;
    // The halving looks at a only and may land anywhere in the run of equal a, so the run is
    // walked from there towards b. In (2,1) (4,1) (4,3) (4,6) (7,2), looking for (4,6) lands on
    // (4,3); 3 is below 6, so the walk goes up and finds it. This relies on the pairs being in
    // ascending order.
    int step = y < b ? 1 : -1;
    for (int i = found + step; i >= 0 && i < count; i += step) {
        PairAt(uint16_t(i), x, y);
        if (x != a)
            return false;
        if (y == b)
            return true;
    }
    return false;
}

bool zcaSectionPairList::GetNext(uint16_t& a, uint16_t& b)
{
    if (mCursor >= GetCount())
        return false;
    PairAt(mCursor, a, b);
    ++mCursor;
    return true;
}

// ------------------------------------------------------------ non-dependencies

uint32_t zcaAttNonDependency::GetSize() const { return mSize ? mSize : 11; }

void zcaAttNonDependency::SetData(const uint8_t* data, uint32_t avail)
{
    // All fields are cleared first, so an unbound or unreadable element shows no values of the
    // previous one.
    mSize = 0;
    mNumber = 0;
    mForm.SetText("");
    mName.Clear();
    if (!data)
        return;
    // The fixed part is 11 bytes: a number word, 8 id characters and the name's length at byte 10.
    // That byte is read only once avail is known to reach it. A 5-character name makes the element
    // 16 bytes long.
    if (avail < 11 || 11u + data[10] > avail) {
        mSize = kAttElemUnreadable;
        return;
    }
    mNumber = uint16_t(data[0] | (data[1] << 8));
    mForm.SetRaw(reinterpret_cast<const char*>(data + 2));
    mName.Assign(std::string(reinterpret_cast<const char*>(data + 11), data[10]).c_str());
    mSize = 11u + data[10];
}

zcaAttNonDependencyList::zcaAttNonDependencyList(zctForm* form, uint16_t swapped)
    : zctAttVarListBase(form, kAttributeID, 0, 0, uint8_t(swapped))
{
}

zcaAttNonDependencyList::~zcaAttNonDependencyList() = default;
