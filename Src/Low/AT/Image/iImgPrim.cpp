// The image primitive records, their list parts and the sub-page element.
#include "Src/Low/AT/Image/iImgPrim.h"

#include "Src/Low/AT/Image/iTxtImg.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Decodes the packed image records and finds the ten lists that lie back to back in a sub-page. A
// record's SetData copies its numbers out, while bitmaps and sub-pages keep pointers into the
// loaded block, which must outlive them. No list offsets are stored: a request for one list walks
// from the first, adding sizes, and ListSize checks each size against the bytes left. The field
// order in a SetData, the size its GetSize reports and the part numbers therefore have to change
// together.
static const char kThisFile[] = "Src/Low/AT/Image/iImgPrim";

namespace {

uint16_t LE16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

zpError PastElement(uint32_t line)
{
    return zpCodedError(120, kThisFile, line, "image data reaches past its block");
}

// 2 + count x record size of a list part at data, or kUnreadable past avail.
template <class Record>
uint32_t ListSize(const uint8_t* data, uint32_t avail, uint16_t valueWidth)
{
    if (!data || avail < 2)
        return zImageSubPage::kUnreadable;
    Record record(valueWidth);
    // The product is taken in 64 bits so that no count and value width can wrap it past the check
    // below. Four line records at width 1 take 2 + 4 x 6 = 26 bytes; an empty list still takes its
    // two count bytes.
    uint64_t size = 2 + uint64_t(record.GetSize()) * LE16(data);
    return size > avail ? zImageSubPage::kUnreadable : uint32_t(size);
}

// Records without a value width still take one, so that ListSize fits them all.
struct FieldIndexW : zFieldIndex {
    explicit FieldIndexW(uint16_t) {}
};
struct FieldArrayIndexW : zFieldArrayIndex {
    explicit FieldArrayIndexW(uint16_t) {}
};

}  // namespace

// ---------------------------------------------------------------- records

void zImagePrimitiveBase::ReadValue(const uint8_t*& p, uint16_t& value) const
{
    if (mValueWidth == 1) {
        value = *p++;
    } else if (mValueWidth == 2) {
        value = LE16(p);
        p += 2;
    }
}

void zImagePrimitiveBase::ReadPair(const uint8_t*& p, uint16_t& a, uint16_t& b) const
{
    ReadValue(p, a);
    ReadValue(p, b);
}

uint16_t zImagePrimitiveBase::Read16(const uint8_t*& p)
{
    uint16_t v = LE16(p);
    p += 2;
    return v;
}

// Reads a full record without looking at the bytes available, so the size must have been checked
// before, as ListSize does for the lists of a sub-page. The same holds for the other fixed
// records.
void zLineImage::SetData(const uint8_t* data, uint32_t)
{
    const uint8_t* p = data;
    ReadPair(p, mX, mY);
    ReadValue(p, mLength);
    uint8_t style = *p++;
    uint8_t flags = *p++;
    mColour = *p;
    // Weight sits in the high half of the style byte and pattern in the low half: 0x21 gives
    // weight 2, pattern 1.
    mWeight = uint16_t(style >> 4);
    mPattern = uint16_t(style & 0x0F);
    // The stored bits switch a join off, so a clear bit means a join: flags 0x80 gives no start
    // join but an end join.
    mStartJoin = (flags & 0x80) == 0;
    mEndJoin = (flags & 0x08) == 0;
}

void zFillImage::SetData(const uint8_t* data, uint32_t)
{
    const uint8_t* p = data;
    ReadPair(p, mX, mY);
    ReadPair(p, mWidth, mHeight);
    // The low three bits are dropped; bit 3 stays for IsTenths and the top four for GetEdges.
    mFlags = uint8_t(*p++ & 0xF8);
    mColour = *p;
}

void zBitmapImage::SetData(const uint8_t* data, uint32_t)
{
    const uint8_t* p = data;
    ReadPair(p, mX, mY);
    // The number takes two bytes whatever the value width, hence the fixed 2 in GetSize.
    mNumber = Read16(p);
}

void zIntersectionImage::SetData(const uint8_t* data, uint32_t)
{
    const uint8_t* p = data;
    ReadPair(p, mX, mY);
    mKind = *p;
}

// Five values in the image's width come first, then three 16-bit numbers and two single bytes: 13
// bytes at width 1, 18 at width 2.
void zFieldArrayImageData::SetData(const uint8_t* data, uint32_t)
{
    const uint8_t* p = data;
    ReadPair(p, mX, mY);
    ReadPair(p, mWidth, mHeight);
    ReadValue(p, mGap);
    mArray = Read16(p);
    mFirstRow = Read16(p);
    mLastRow = Read16(p);
    mFlags = *p++;
    mSubPage = *p;
}

void zDynTableImageData::SetData(const uint8_t* data, uint32_t)
{
    const uint8_t* p = data;
    ReadPair(p, mX, mY);
    ReadPair(p, mWidth, mRowHeight);
    ReadValue(p, mHeaderHeight);
    mArray = Read16(p);
}

void zFieldIndex::SetData(const uint8_t* data, uint32_t) { mNumber = LE16(data); }

void zFieldArrayIndex::SetData(const uint8_t* data, uint32_t) { mNumber = LE16(data); }

// Without a readable header the answer is the bare header size, 6. A header whose rows are cut
// short gives kAttElemUnreadable instead. A bitmap 17 wide and 10 high has rows of 4 bytes, so it
// takes 6 + 40 = 46.
uint32_t zBitmapImageData::GetSize() const
{
    if (!mBits)
        return 6;
    return mComplete ? 6 + GetBitsSize() : kAttElemUnreadable;
}

void zBitmapImageData::SetData(const uint8_t* data, uint32_t avail)
{
    // The old values are cleared first, so an element reused on a block that is too short does not
    // keep the previous bitmap.
    mResolution = mWidth = mHeight = 0;
    mBits = nullptr;
    mComplete = false;
    if (!data || avail < 6)
        return;
    mResolution = LE16(data);
    mWidth = LE16(data + 2);
    mHeight = LE16(data + 4);
    mBits = data + 6;
    mComplete = uint64_t(6) + GetBitsSize() <= avail;
}

// ---------------------------------------------------------------- list parts

uint32_t zGLineImageList::SizeOf(const uint8_t* d, uint32_t a, uint16_t w) { return ListSize<zLineImage>(d, a, w); }
uint32_t zCLineImageList::SizeOf(const uint8_t* d, uint32_t a, uint16_t w) { return ListSize<zLineImage>(d, a, w); }
uint32_t zIntersectionImageList::SizeOf(const uint8_t* d, uint32_t a, uint16_t w)
{
    return ListSize<zIntersectionImage>(d, a, w);
}
uint32_t zFillImageList::SizeOf(const uint8_t* d, uint32_t a, uint16_t w) { return ListSize<zFillImage>(d, a, w); }
uint32_t zBitmapImageList::SizeOf(const uint8_t* d, uint32_t a, uint16_t w) { return ListSize<zBitmapImage>(d, a, w); }
uint32_t zFieldIndexList::SizeOf(const uint8_t* d, uint32_t a, uint16_t w) { return ListSize<FieldIndexW>(d, a, w); }
uint32_t zFieldArrayIndexList::SizeOf(const uint8_t* d, uint32_t a, uint16_t w)
{
    return ListSize<FieldArrayIndexW>(d, a, w);
}

// ---------------------------------------------------------------- sub-page

void zImageSubPage::SetData(const uint8_t* data, uint32_t avail)
{
    mData = data;
    mAvail = data ? avail : 0;
}

// Expects a part from 1 to 10, with data present and at no greater than mAvail; otherwise the
// unsigned subtraction for left would wrap. PartStart keeps to this because no readable part is
// larger than what is left.
uint32_t zImageSubPage::PartSize(int part, uint32_t at) const
{
    const uint8_t* p = mData + at;
    uint32_t left = mAvail - at;
    switch (part) {
    case 1:
    case 2:
        return zGLineImageList::SizeOf(p, left, mValueWidth);
    case 3:
    case 4:
        return zCLineImageList::SizeOf(p, left, mValueWidth);
    case 5:
        return zIntersectionImageList::SizeOf(p, left, mValueWidth);
    case 6:
        return zFillImageList::SizeOf(p, left, mValueWidth);
    case 7:
        return zBitmapImageList::SizeOf(p, left, mValueWidth);
    case 8:
        return zTextImageSubPageList::SizeOf(p, left, mValueWidth);
    case 9:
        return zFieldIndexList::SizeOf(p, left, mValueWidth);
    default:
        return zFieldArrayIndexList::SizeOf(p, left, mValueWidth);
    }
}

// At width 1, four vertical lines (26 bytes) and no horizontal ones (2 bytes) put part 3 at offset
// 28. Part 1 starts at 0 without any list being read.
uint32_t zImageSubPage::PartStart(int part) const
{
    if (!mData)
        return kUnreadable;
    uint32_t at = 0;
    for (int n = 1; n < part; ++n) {
        uint32_t size = PartSize(n, at);
        if (size == kUnreadable)
            return kUnreadable;
        at += size;
    }
    return at;
}

uint32_t zImageSubPage::GetSize() const
{
    if (!mData)
        return 0;
    // Part 10 has no successor whose start would give the end, so its own size is added to its
    // start.
    uint32_t start = PartStart(10);
    if (start == kUnreadable)
        return kAttElemUnreadable;
    uint32_t size = PartSize(10, start);
    return size == kUnreadable ? kAttElemUnreadable : start + size;
}

// The end of part n is the start of part n + 1, which is how the EndOf methods use this. The part
// that starts there is not itself checked.
const uint8_t* zImageSubPage::PartAddress(int part) const
{
    uint32_t at = PartStart(part);
    return at == kUnreadable ? nullptr : mData + at;
}

const uint8_t* zImageSubPage::EndOfGLines() const { return PartAddress(3); }
const uint8_t* zImageSubPage::EndOfCLines() const { return PartAddress(5); }
const uint8_t* zImageSubPage::EndOfFills() const { return PartAddress(7); }
const uint8_t* zImageSubPage::EndOfBitmaps() const { return PartAddress(8); }
const uint8_t* zImageSubPage::EndOfTextGroups() const { return PartAddress(9); }
const uint8_t* zImageSubPage::EndOfFieldIndexes() const { return PartAddress(10); }

zpError zImageSubPage::Bind(zctAttFixListPartBase& list, int part) const
{
    // Both the parts before this one and the part itself must fit. If not, the list is emptied, so
    // it cannot go on showing an earlier sub-page.
    uint32_t at = PartStart(part);
    if (at == kUnreadable || PartSize(part, at) == kUnreadable) {
        list.SetData(nullptr, 0);
        // An element without data is an empty sub-page and no error; only data that runs past its
        // end gives 120.
        return mData ? PastElement(__LINE__) : zpError(kNoError);
    }
    list.SetData(mData + at, PartSize(part, at));
    return kNoError;
}

zpError zImageSubPage::BindVerticalGLines(zGLineImageList& list) const { return Bind(list, 1); }
zpError zImageSubPage::BindHorizontalGLines(zGLineImageList& list) const { return Bind(list, 2); }
zpError zImageSubPage::BindVerticalCLines(zCLineImageList& list) const { return Bind(list, 3); }
zpError zImageSubPage::BindHorizontalCLines(zCLineImageList& list) const { return Bind(list, 4); }
zpError zImageSubPage::BindIntersections(zIntersectionImageList& list) const { return Bind(list, 5); }
zpError zImageSubPage::BindFills(zFillImageList& list) const { return Bind(list, 6); }
zpError zImageSubPage::BindBitmaps(zBitmapImageList& list) const { return Bind(list, 7); }
zpError zImageSubPage::BindFieldIndexes(zFieldIndexList& list) const { return Bind(list, 9); }
zpError zImageSubPage::BindFieldArrayIndexes(zFieldArrayIndexList& list) const { return Bind(list, 10); }

zpError zImageSubPage::StartTextGroups(zpError& rError, zImageTextHandler& handler) const
{
    if (rError.IsError())
        return rError;
    // Part 8 is checked as in Bind. With no data the handler is not started and the call succeeds.
    uint32_t at = PartStart(8);
    if (at == kUnreadable || PartSize(8, at) == kUnreadable) {
        rError = mData ? PastElement(__LINE__) : zpError(kNoError);
        return rError;
    }
    return handler.Start(rError, mData + at, PartSize(8, at));
}

zpError zImageSubPageList::GetSubPage(zpError& rError, uint16_t n, zImageSubPage& element) const
{
    // The number is reset before the error check, so any failure, even one passed in, leaves -1.
    element.SetSubPageNumber(-1);
    if (rError.IsError())
        return rError;
    rError = GetAt(n, element);
    // GetSize walks all ten lists, so a sub-page with one bad list is refused as a whole and its
    // data dropped.
    if (rError.IsOK() && element.GetSize() == kAttElemUnreadable) {
        element.SetData(nullptr, 0);
        rError = PastElement(__LINE__);
    }
    if (rError.IsOK())
        element.SetSubPageNumber(int16_t(n));
    return rError;
}
