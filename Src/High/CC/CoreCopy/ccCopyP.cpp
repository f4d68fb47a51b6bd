// zccCopyPath: building, copying and comparing the copy numbers of a form's chain.

#include "Src/High/CC/CoreCopy/ccCopyP.h"

#include <new>

#include "Src/High/CC/CoreIO/ccFBase.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Keeps the numbers of a copy path in the inline array or in a heap block, and builds, compares,
// writes and reads them. A method that needs new room gets it from Take, fills it and only then
// hands it to Adopt, which frees what the path held before. Whether mNumbers equals mInline tells
// the two kinds of storage apart and so decides what may be deleted. The multi-copy test is one
// pointer shared by the whole program, so BuildFromForm depends on the test installed at that
// moment.
static const char kThisFile[] = "Src/High/CC/CoreCopy/ccCopyP";

namespace {

zccCopyPath::MultiCopyTest gMultiCopyTest = nullptr;

zpError Coded(Error_t_t code, uint32_t line, const char* text)
{
    return zpCodedError(code, kThisFile, line, text);
}

} // namespace

zccCopyPath::~zccCopyPath()
{
    Clear();
}

void zccCopyPath::Clear() noexcept
{
    if (mNumbers != mInline)
        delete[] mNumbers;
    mNumbers = nullptr;
    mCount = 0;
}

uint16_t* zccCopyPath::Take(uint32_t count) noexcept
{
    // Inline room is free only when the path does not hold its numbers there.
    if (count <= kInline && mNumbers != mInline)
        return mInline;
    return new (std::nothrow) uint16_t[count];
}

void zccCopyPath::Adopt(uint16_t* numbers, uint16_t count) noexcept
{
    // Frees the old numbers before the pointer changes, so a caller must have copied what it still
    // needs; Append does that first.
    if (mNumbers != numbers)
        Clear();
    mNumbers = numbers;
    mCount = count;
}

uint16_t zccCopyPath::GetAt(uint16_t index) const noexcept
{
    return (mNumbers != nullptr && index < mCount) ? mNumbers[index] : 0;
}

zpError zccCopyPath::Append(uint16_t number)
{
    if (mCount == 0xFFFF)
        return Coded(6, __LINE__, "a copy path cannot grow further");
    if (mNumbers == mInline && mCount < kInline) {
        mInline[mCount++] = number;
        return 0;
    }
    // The fourth number moves a path from the inline array to a block of four. A heap path that
    // RemoveLast cut to two numbers goes the other way: Take(3) answers the inline array again.
    uint16_t* numbers = Take(mCount + 1u);
    if (numbers == nullptr)
        return Coded(3, __LINE__, "no memory for a copy path");
    for (uint16_t i = 0; i < mCount; ++i)
        numbers[i] = mNumbers[i];
    numbers[mCount] = number;
    Adopt(numbers, static_cast<uint16_t>(mCount + 1u));
    return 0;
}

void zccCopyPath::RemoveLast() noexcept
{
    if (mCount <= 1) {
        Clear();
        return;
    }
    // Only the count drops; a heap block stays until the next Append or Clear.
    --mCount;
}

zpError zccCopyPath::Assign(const zccCopyPath& other, uint16_t extra)
{
    // Clear would wipe the source when a path is assigned to itself, so only the extra number is
    // appended.
    if (&other == this) {
        return extra != 0 ? Append(extra) : zpError(0);
    }
    Clear();
    const uint32_t count = other.mCount + (extra != 0 ? 1u : 0u);
    if (count == 0)
        return 0;
    if (count > 0xFFFF)
        return Coded(6, __LINE__, "a copy path cannot grow further");
    uint16_t* numbers = Take(count);
    if (numbers == nullptr)
        return Coded(3, __LINE__, "no memory for a copy path");
    for (uint16_t i = 0; i < other.mCount; ++i)
        numbers[i] = other.mNumbers[i];
    if (extra != 0)
        numbers[count - 1] = extra;
    Adopt(numbers, static_cast<uint16_t>(count));
    return 0;
}

zccCopyPath::MultiCopyTest zccCopyPath::SetMultiCopyTest(MultiCopyTest test)
{
    // The old test is returned so that a caller can put it back.
    MultiCopyTest previous = gMultiCopyTest;
    gMultiCopyTest = test;
    return previous;
}

bool zccCopyPath::IsMultiCopy(const zccFormBase* form)
{
    if (form == nullptr)
        return false;
    if (gMultiCopyTest != nullptr)
        return gMultiCopyTest(form);
    // Without the template: top-level multi-copy and associated forms.
    const uint16_t type = form->GetFormType();
    return type == 2 || type == 4;
}

zpError zccCopyPath::BuildFromForm(const zccFormBase* form)
{
    Clear();
    uint16_t innermostFirst[kMaxDepth];
    uint16_t collected = 0;
    for (const zccFormBase* f = form; f != nullptr; f = f->GetParent()) {
        // A full path with a form still above it is too deep, whether that form adds a number or not.
        if (collected == kMaxDepth)
            return Coded(6, __LINE__, "a form lies deeper than a copy path can name");
        if (!IsMultiCopy(f))
            continue;
        innermostFirst[collected++] = f->GetCopyNumber();
    }
    if (collected == 0)
        return 0;
    uint16_t* numbers = Take(collected);
    if (numbers == nullptr)
        return Coded(3, __LINE__, "no memory for a copy path");
    // The walk went from the form up to its root, so the order is turned round: copy 2 inside copy
    // 5 was collected as 2, 5 and is stored as 5, 2.
    for (uint16_t i = 0; i < collected; ++i)
        numbers[i] = innermostFirst[collected - 1 - i];
    Adopt(numbers, collected);
    return 0;
}

bool zccCopyPath::operator==(const zccCopyPath& other) const noexcept
{
    if (mCount != other.mCount)
        return false;
    for (uint16_t i = 0; i < mCount; ++i) {
        if (mNumbers[i] != other.mNumbers[i])
            return false;
    }
    return true;
}

int zccCopyPath::Order(const zccCopyPath& other) const noexcept
{
    // A missing number counts as 0, because GetAt answers 0 past the end. {3} sorts before {3, 1},
    // while {3} and {3, 0} are neither less nor greater than each other although operator== tells
    // them apart.
    const uint16_t count = mCount > other.mCount ? mCount : other.mCount;
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t a = GetAt(i);
        const uint16_t b = other.GetAt(i);
        if (a != b)
            return a < b ? -1 : 1;
    }
    return 0;
}

bool zccCopyPath::operator<(const zccCopyPath& other) const noexcept
{
    return Order(other) < 0;
}

bool zccCopyPath::operator>(const zccCopyPath& other) const noexcept
{
    return Order(other) > 0;
}

void zccCopyPath::Write(zpError& rError, zosStream& out) const
{
    if (rError.IsError())
        return;
    out << mCount << static_cast<uint8_t>(10);
    for (uint16_t i = 0; i < mCount; ++i)
        out << mNumbers[i] << static_cast<uint8_t>(10);
    rError = out.GetStatus();
}

void zccCopyPath::Read(zpError& rError, zosStream& in)
{
    if (rError.IsError())
        return;
    Clear();
    uint16_t count = 0;
    in >> count;
    in.SkipLine();
    rError = in.GetStatus();
    if (rError.IsError())
        return;
    if (count > kMaxDepth) {
        rError = Coded(6, __LINE__, "a stored copy path is deeper than 20");
        return;
    }
    if (count == 0)
        return;
    uint16_t* numbers = Take(count);
    if (numbers == nullptr) {
        rError = Coded(3, __LINE__, "no memory for a copy path");
        return;
    }
    for (uint16_t i = 0; i < count; ++i) {
        numbers[i] = 0;
        in >> numbers[i];
        in.SkipLine();
    }
    rError = in.GetStatus();
    if (rError.IsError()) {
        // The block was never adopted, so it must be freed here; the path itself stays empty since
        // the Clear above.
        if (numbers != mInline)
            delete[] numbers;
        return;
    }
    Adopt(numbers, count);
}
