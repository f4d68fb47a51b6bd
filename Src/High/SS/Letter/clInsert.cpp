// The insert-code attributes, the codes' values and value arrays, and the letter text blocks.

#include "Src/High/SS/Letter/clInsert.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>

#include "Src/Low/CT/CoreTmpl/ctFBase.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Reads insert-code attributes out of template bytes, and holds, stores and loads the value of a
// code, which is either one text or a two-dimensional array of texts. zclInsertCode writes its
// texts through WriteLetterText and hands an array to zclValueArray, which has its zclValue cells
// write themselves. Each Load must read items in the order its Store wrote them, because only
// lengths, counts and flags mark where an item ends. Errors travel in rError: once it is set the
// text helpers do nothing, so calls can follow one another and be tested at the end.
static const char kThisFile[] = "clInsert";

// ---------------------------------------------------------------- template attribute

uint32_t zclAttInsertCode::GetSize() const
{
    return mSize;
}

// Parses a name and a second text, each ended by a zero byte, then two 8-byte ids and a 16-bit
// flag word with the low byte first. The attribute counts as unbound and unreadable until the
// whole record is known to fit, so each early return leaves it empty.
void zclAttInsertCode::SetData(const uint8_t* data, uint32_t avail)
{
    mBound = false;
    mSize = kAttElemUnreadable;
    mName.Clear();
    mAux.Clear();
    mFlags = 0;
    if (data == nullptr)
        return;
    const auto* name = static_cast<const uint8_t*>(std::memchr(data, 0, avail));
    if (name == nullptr)
        return;
    const uint32_t nameLength = static_cast<uint32_t>(name - data);
    const uint32_t auxStart = nameLength + 1;
    const auto* aux =
        auxStart < avail ? static_cast<const uint8_t*>(std::memchr(data + auxStart, 0, avail - auxStart)) : nullptr;
    if (aux == nullptr)
        return;
    const uint32_t auxLength = static_cast<uint32_t>(aux - (data + auxStart));
    // The 20 covers two terminators, 16 id bytes and 2 flag bytes. A name "AB" with an empty
    // second text gives 2 + 0 + 20 = 22: the ids start at offset 4 and the flags end at 22.
    const uint32_t size = nameLength + auxLength + 20;
    if (size > avail)
        return;
    (void)mName.Assign(reinterpret_cast<const char*>(data), nameLength);
    (void)mAux.Assign(reinterpret_cast<const char*>(data + auxStart), auxLength);
    const uint8_t* ids = data + auxStart + auxLength + 1;
    // The ninth byte stays zero and ends the text, as the 8-byte ids carry no terminator of their
    // own.
    char id[9] = {};
    std::memcpy(id, ids, 8);
    mFormID.SetText(id);
    std::memcpy(id, ids + 8, 8);
    mFieldID.SetText(id);
    mFlags = static_cast<uint16_t>(ids[16] | (ids[17] << 8));
    mSize = size;
    mBound = true;
}

zclAttInsertCodeList::zclAttInsertCodeList(zctFormSet* owner, uint16_t index)
    : zctAttVarListBase(owner, kclInsertCodeAttribute, 0, 0, 0), mOwnerTemplate(owner)
{
    SetIndex(index);
}

uint16_t zclAttInsertCodeList::InstanceCount() const
{
    // A list without a template has no instances.
    return mOwnerTemplate != nullptr ? mOwnerTemplate->QueryAttribute(kclInsertCodeAttribute, 0xFFFF) : 0;
}

// ---------------------------------------------------------------- letter text

std::vector<uint32_t> zclLetterTextBlocks(uint32_t length)
{
    std::vector<uint32_t> blocks;
    for (uint32_t left = length; left != 0;) {
        // A length of 5000 gives blocks of 2048, 2048 and 904; a length of 0 gives none.
        // ReadLetterText relies on the 2048 limit, which is the size of its buffer.
        const uint32_t block = std::min<uint32_t>(left, 2048);
        blocks.push_back(block);
        left -= block;
    }
    return blocks;
}

void WriteLetterText(zpError& rError, zosStream& stream, const zpString& text)
{
    if (rError.IsError())
        return;
    stream << static_cast<unsigned int>(text.GetLength());
    // An empty text is its length alone, and the reader likewise asks for no block when the length
    // is 0.
    if (text.GetLength() != 0) {
        zosRawBlock block;
        block.length = text.GetLength();
        block.data = const_cast<char*>(text.GetText());
        stream << block;
    }
    if (stream.GetStatus().IsError())
        rError = stream.GetStatus();
}

void ReadLetterText(zpError& rError, zosStream& stream, zpString& text)
{
    if (rError.IsError())
        return;
    text.Clear();
    unsigned int length = 0;
    stream >> length;
    if (stream.GetStatus().IsError()) {
        rError = stream.GetStatus();
        return;
    }
    char buffer[2048];
    uint32_t read = 0;
    for (uint32_t block : zclLetterTextBlocks(length)) {
        zosRawBlock raw;
        raw.length = block;
        raw.data = buffer;
        stream >> raw;
        const Error_t_t code = stream.GetStatus().GetCode();
        // 146 is let through because the stream may end within a block; what did arrive is still
        // appended, and the total is judged after the loop.
        if (code != 0 && code != 146) {
            rError = stream.GetStatus();
            return;
        }
        if (raw.length != 0)
            text.AppendBuffer(rError, buffer, raw.length);
        if (rError.IsError())
            return;
        read += raw.length;
        if (raw.length < block)
            break;
    }
    // With a stated length of 3000 and blocks of 2048 and 500 bytes, read is 2548, so the partial
    // text is cleared and the error set.
    if (read != length) {
        text.Clear();
        rError = zpCodedError(kclErrShortText, "clUtil", __LINE__, "a letter text ends before its length");
    }
}

// ---------------------------------------------------------------- value

namespace {
// Keeps the first error: a later stream failure does not replace one already in rError.
void TakeStatus(zpError& rError, zosStream& stream)
{
    if (rError.IsOK() && stream.GetStatus().IsError())
        rError = stream.GetStatus();
}
} // namespace

void zclValue::Store(zpError& rError, zosStream& stream) const
{
    if (rError.IsError())
        return;
    stream << static_cast<unsigned int>(mColumn) << static_cast<unsigned int>(mRow);
    TakeStatus(rError, stream);
    WriteLetterText(rError, stream, mText);
    if (rError.IsError())
        return;
    stream << mType << mValueFlags;
    TakeStatus(rError, stream);
}

void zclValue::Load(zpError& rError, zosStream& stream)
{
    if (rError.IsError())
        return;
    unsigned int column = 0, row = 0;
    stream >> column >> row;
    TakeStatus(rError, stream);
    ReadLetterText(rError, stream, mText);
    // Position, type and flags are taken over only once the text has been read, though mText
    // itself has changed by then.
    if (rError.IsError())
        return;
    unsigned char type = 0, flags = 0;
    stream >> type >> flags;
    TakeStatus(rError, stream);
    mColumn = column;
    mRow = row;
    mType = type;
    mValueFlags = flags;
}

// ---------------------------------------------------------------- value array

zclValueArray::zclValueArray(const zclValueArray& other) : zpBase()
{
    *this = other;
}

zclValueArray& zclValueArray::operator=(const zclValueArray& other)
{
    if (this == &other)
        return *this;
    Clear();
    // An array without dimensions is left cleared, because SetDimensions would give even 0 by 0
    // one cell.
    if (other.mColumns != 0 && other.mRows != 0) {
        zpError ignored(0);
        SetDimensions(ignored, other.mColumns, other.mRows);
    }
    for (const auto& cell : other.mCells)
        if (cell != nullptr)
            SetValue(new zclValue(*cell));
    return *this;
}

zclValueArray::~zclValueArray() = default;

void zclValueArray::Clear()
{
    mCells.clear();
    mColumns = mRows = mHighColumn = mHighRow = 0;
    mCount = 0;
}

void zclValueArray::SetDimensions(zpError& rError, uint32_t columns, uint32_t rows)
{
    // Old values go first, even when rError is already set or the new size is then refused.
    Clear();
    if (rError.IsError())
        return;
    // Multiplied in 64 bits, since 65536 by 65536 would wrap to 0 in 32 bits and pass the limit.
    // At least one cell is made, also when a dimension is 0.
    const uint64_t cells = std::max<uint64_t>(1, uint64_t(columns) * uint64_t(rows));
    if (cells > kMaxCells) {
        rError = zpCodedError(zosStream::kTruncatedValue, kThisFile, __LINE__, "a value array is too large");
        return;
    }
    try {
        mCells.resize(static_cast<size_t>(cells));
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a value array");
        return;
    }
    // Set only after the cells exist, so a failed call leaves an array of 0 by 0.
    mColumns = columns;
    mRows = rows;
}

uint32_t zclValueArray::IndexOf(uint32_t column, uint32_t row) const
{
    if (column == 0 || row == 0)
        return 0;
    // Cells lie row by row. With 5 columns, column 3 of row 2 is (2 - 1) * 5 + 3 - 1 = 7, and
    // CellOf turns 7 back into column 3, row 2. A zero column or row also gives 0, the index of
    // the first cell, so SetValue and GetValue test for zero beforehand.
    return (row - 1) * mColumns + column - 1;
}

void zclValueArray::CellOf(uint32_t index, uint32_t& column, uint32_t& row) const
{
    if (mColumns == 0 || mRows == 0) {
        column = row = 0;
        return;
    }
    column = index % mColumns + 1;
    row = index / mColumns + 1;
}

void zclValueArray::SetValue(zclValue* value)
{
    // Ownership passes on entry, so a value that is not placed is deleted on return. Columns and
    // rows count from 1, and one outside the dimensions is dropped without an error.
    std::unique_ptr<zclValue> owned(value);
    if (value == nullptr || value->GetColumn() == 0 || value->GetRow() == 0 || value->GetColumn() > mColumns ||
        value->GetRow() > mRows)
        return;
    const uint32_t index = IndexOf(value->GetColumn(), value->GetRow());
    if (index >= mCells.size())
        return;
    // A replaced value is taken off the count first, so mCount stays the number of filled cells.
    if (mCells[index] != nullptr)
        --mCount;
    mCells[index] = std::move(owned);
    ++mCount;
    // The high marks only grow here; Clear resets them.
    mHighColumn = std::max(mHighColumn, value->GetColumn());
    mHighRow = std::max(mHighRow, value->GetRow());
}

const zclValue* zclValueArray::GetValue(uint32_t column, uint32_t row) const
{
    if (column == 0 || row == 0 || column > mColumns || row > mRows)
        return nullptr;
    const uint32_t index = IndexOf(column, row);
    return index < mCells.size() ? mCells[index].get() : nullptr;
}

void zclValueArray::Store(zpError& rError, zosStream& stream) const
{
    if (rError.IsError())
        return;
    // mCount must match the filled cells, as Load reads exactly that many values. Empty cells are
    // not written, since each value carries its own column and row.
    stream << static_cast<unsigned int>(mColumns) << static_cast<unsigned int>(mRows) << mCount;
    TakeStatus(rError, stream);
    for (const auto& cell : mCells)
        if (cell != nullptr)
            cell->Store(rError, stream);
}

void zclValueArray::Load(zpError& rError, zosStream& stream)
{
    Clear();
    if (rError.IsError())
        return;
    unsigned int columns = 0, rows = 0;
    unsigned short count = 0;
    stream >> columns >> rows;
    TakeStatus(rError, stream);
    // The dimensions must be in place before the first SetValue, which drops values that lie
    // outside them.
    SetDimensions(rError, columns, rows);
    stream >> count;
    TakeStatus(rError, stream);
    for (unsigned short i = 0; i < count && rError.IsOK(); ++i) {
        auto value = std::make_unique<zclValue>();
        value->Load(rError, stream);
        // A value read in full goes to the cell it names, and a later value for the same cell
        // replaces the earlier one.
        if (rError.IsOK())
            SetValue(value.release());
    }
}

// ---------------------------------------------------------------- insert code

zclInsertCode::zclInsertCode(const zclInsertCode& other) : zosMoveableObject()
{
    *this = other;
}

zclInsertCode& zclInsertCode::operator=(const zclInsertCode& other)
{
    if (this == &other)
        return *this;
    mName = other.mName;
    mAux = other.mAux;
    mValueText = other.mValueText;
    mArray = other.mArray;
    mFlags = other.mFlags;
    mKind = other.mKind;
    return *this;
}

zclInsertCode::~zclInsertCode() = default;

void zclInsertCode::SetValueText(zpError& rError, const zpString& text)
{
    if (rError.IsError())
        return;
    // One text and an array exclude each other in the flags; the contents of mArray are left
    // alone.
    mFlags = static_cast<uint8_t>(mFlags & ~kIsArray);
    mValueText = text;
    mFlags |= kHasValue;
}

void zclInsertCode::GetValueText(zpError& rError, zpString& out) const
{
    if (rError.IsError())
        return;
    // An array has no single text to give, so it is refused like a code without a value, and out
    // is not changed.
    if (!HasValue() || IsArray()) {
        rError = zpCodedError(kclErrNoSingleValue, kThisFile, __LINE__, "the insert code has no single value");
        return;
    }
    out = mValueText;
}

void zclInsertCode::SetArrayFlag(bool on) noexcept
{
    // Changes the flag alone: neither the text nor the array is cleared, and kHasValue stays as it
    // was.
    mFlags = on ? static_cast<uint8_t>(mFlags | kIsArray) : static_cast<uint8_t>(mFlags & ~kIsArray);
}

void zclInsertCode::ClearValue()
{
    // Drops both kinds of value; the name, the second text and the kind stay.
    mFlags = 0;
    mValueText.Clear();
    mArray.Clear();
}

int zclInsertCode::CompareName(const char* text) const
{
    const char* a = mName.GetText();
    // A null text compares as an empty one.
    const char* b = text != nullptr ? text : "";
    for (;; ++a, ++b) {
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF.
        const int ca = std::tolower(static_cast<unsigned char>(*a));
        const int cb = std::tolower(static_cast<unsigned char>(*b));
        // A shorter name sorts first, as its terminator is below any character: "ab" against "ABC"
        // gives -1, "ab" against "AB" gives 0.
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
}

int zclInsertCode::CompareNames(const zclInsertCode& a, const zclInsertCode& b)
{
    return a.CompareName(b.mName.GetText());
}

void zclInsertCode::Store(zpError& rError, zosStream& stream) const
{
    if (rError.IsError())
        return;
    stream << mFlags << mKind;
    TakeStatus(rError, stream);
    WriteLetterText(rError, stream, mName);
    WriteLetterText(rError, stream, mAux);
    // Without a value an empty text is still written, because Load expects a text whenever the
    // array flag is off.
    if (IsArray())
        mArray.Store(rError, stream);
    else
        WriteLetterText(rError, stream, HasValue() ? mValueText : zpString());
}

void zclInsertCode::Load(zpError& rError, zosStream& stream)
{
    if (rError.IsError())
        return;
    ClearValue();
    unsigned char flags = 0, kind = 0;
    stream >> flags >> kind;
    TakeStatus(rError, stream);
    ReadLetterText(rError, stream, mName);
    ReadLetterText(rError, stream, mAux);
    // The branch follows the flags just read, as mFlags was zeroed by ClearValue and is set only
    // after success. A failed load therefore leaves the code without a value, though its name may
    // already have been replaced.
    if ((flags & kIsArray) != 0)
        mArray.Load(rError, stream);
    else
        ReadLetterText(rError, stream, mValueText);
    if (rError.IsError()) {
        ClearValue();
        return;
    }
    mFlags = flags;
    mKind = kind;
}
