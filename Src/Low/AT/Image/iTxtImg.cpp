// Text images: group lists, text elements and runs, and the text handler.
#include "Src/Low/AT/Image/iTxtImg.h"

#include <cstring>

#include "Src/Low/P/Primary/pErrMake.h"

// Reads the text groups of a sub-page and pairs rectangles with text elements. Start must come
// first: it binds the first group and points mTexts at that group's offset in the text attribute.
// GetNext then hands out pairs and moves to the next group when the rectangles run out; the runs
// of an element are fetched from it with GetNextRun. The SizeOf functions measure a block before
// it is bound, which keeps the walk inside the sub-page. The attribute stays loaded between groups
// and is unloaded by the destructor.
static const char kThisFile[] = "Src/Low/AT/Image/iTxtImg";

namespace {

uint16_t LE16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t LE32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

}  // namespace

void zTextImage::SetData(const uint8_t* data, uint32_t)
{
    const uint8_t* p = data;
    ReadPair(p, mX, mY);
    ReadPair(p, mWidth, mHeight);
}

// ---------------------------------------------------------------- groups

void zTextImageList::SetData(const uint8_t* data, uint32_t size)
{
    mInstance = 0;
    mTextOffset = 0;
    // The header takes 6 bytes, 2 for the instance and 4 for the text offset; with less, the group
    // is empty and both values stay 0.
    if (!data || size < 6) {
        zImageListPart::SetData(nullptr, 0);
        return;
    }
    mInstance = LE16(data);
    mTextOffset = LE32(data + 2);
    zImageListPart::SetData(data + 6, size - 6);
}

uint32_t zTextImageList::GetSize(const zctAttFixElemBase& element) const
{
    return zImageListPart::GetSize(element) + 6;
}

uint32_t zTextImageList::SizeOf(const uint8_t* data, uint32_t avail, uint16_t valueWidth)
{
    if (!data || avail < 8)
        return zImageSubPage::kUnreadable;
    zTextImage record(valueWidth);
    // The 6 header bytes and a 2-byte count precede the records: 3 records at value width 2 give 8
    // + 3 * 8 = 32. A 32-bit product could overflow for large counts and widths.
    uint64_t size = 8 + uint64_t(record.GetSize()) * LE16(data + 6);
    return size > avail ? zImageSubPage::kUnreadable : uint32_t(size);
}

uint32_t zTextImageSubPageList::SizeOf(const uint8_t* data, uint32_t avail, uint16_t valueWidth)
{
    if (!data || avail < 2)
        return data ? zImageSubPage::kUnreadable : 2;
    uint16_t count = LE16(data);
    uint32_t at = 2;
    for (uint16_t i = 0; i < count; ++i) {
        // The size returned is at most the bytes offered, so at stays within avail and avail - at
        // cannot wrap.
        uint32_t size = zTextImageList::SizeOf(data + at, avail - at, valueWidth);
        if (size == zImageSubPage::kUnreadable)
            return size;
        at += size;
    }
    return at;
}

// ---------------------------------------------------------------- text elements

uint32_t zTextImageData::GetSize() const
{
    if (!mData)
        return 4;
    if (!mComplete)
        return kAttElemUnreadable;
    return mLength < 256 ? uint32_t(mLength) + 4 : uint32_t(mLength) + 6;
}

void zTextImageData::SetData(const uint8_t* data, uint32_t avail)
{
    mData = data;
    mAvail = data ? avail : 0;
    mText = nullptr;
    mLength = 0;
    mRunCount = 0;
    mRun = 0;
    mOffset = 0;
    mAlignment = mDecoration = mColour = 0;
    mComplete = false;
    if (!data || avail < 4)
        return;
    // Byte 1 packs several codes: 0x90 gives alignment 2 and decoration 1, while bit 0x08, tested
    // below, makes the element count as one run without a scan.
    mAlignment = uint8_t(data[1] >> 6);
    mDecoration = uint8_t((data[1] >> 4) & 3);
    mColour = data[2];
    uint32_t header = 4;
    mLength = data[3];
    // A zero length byte announces a 16-bit length behind it: 10 characters take 14 bytes in
    // total, 300 take 306.
    if (mLength == 0) {
        if (avail < 6)
            return;
        mLength = LE16(data + 4);
        header = 6;
    }
    if (uint64_t(header) + mLength > avail)
        return;
    mText = data + header;
    mComplete = true;
    if (data[1] & 0x08) {
        mRunCount = 1;
        return;
    }
    mRunCount = 1;
    const uint8_t* end = mText + mLength;
    for (const uint8_t* p = mText; (p = static_cast<const uint8_t*>(std::memchr(p, 0, size_t(end - p)))) != nullptr;) {
        // A separator must be followed by the next run's style byte.
        if (p + 1 >= end) {
            mComplete = false;
            mRunCount = 0;
            return;
        }
        ++mRunCount;
        // Steps over the separator and the style byte, so that a style byte of 0 is not taken for
        // another separator.
        p += 2;
        if (p >= end)
            break;
    }
}

bool zTextImageData::GetNextRun(const char*& text, uint16_t& length, zctAttFixElemBase& style)
{
    if (!mComplete || mRun >= mRunCount)
        return false;
    ++mRun;
    uint32_t start;
    if (mRun == 1) {
        // The first run takes its style from byte 0 of the element; later runs have theirs right
        // behind the separator.
        style.SetData(mData, 1);
        start = 0;
    } else {
        if (mOffset >= mLength)
            return false;
        style.SetData(mText + mOffset, 1);
        ++mOffset;
        start = mOffset;
    }
    const void* zero = std::memchr(mText + mOffset, 0, size_t(mLength - mOffset));
    mOffset = zero ? uint16_t(static_cast<const uint8_t*>(zero) - mText) : mLength;
    // Points into the element's own bytes and is valid as long as they are; the last run need not
    // have a zero behind it, so length must be used.
    text = reinterpret_cast<const char*>(mText + start);
    length = uint16_t(mOffset - start);
    // Moves past the separator to the next style byte. For the text "ab", 0, 5, "cd" the offset
    // goes from 0 to 3 after the first run and to 7 after the second.
    ++mOffset;
    return true;
}

// ---------------------------------------------------------------- handler

zImageTextHandler::zImageTextHandler(zctForm* form, uint16_t valueWidth, uint16_t imageSet)
    : mValueWidth(valueWidth), mImageSet(imageSet), mGroup(valueWidth),
      mTextAttribute(form, uint16_t(kImageTextsId + imageSet))
{
}

zImageTextHandler::~zImageTextHandler()
{
    if (mLoaded)
        mTextAttribute.Unload();
}

bool zImageTextHandler::BindNextGroup()
{
    uint32_t size = zTextImageList::SizeOf(mGroups + mNextGroup, mGroupsSize - mNextGroup, mValueWidth);
    if (size == zImageSubPage::kUnreadable)
        return false;
    mGroup.SetData(mGroups + mNextGroup, size);
    mNextGroup += size;
    ++mGroupIndex;
    mPosition = 0;
    return true;
}

zpError zImageTextHandler::LoadTexts()
{
    if (mLoaded) {
        // A group with the loaded instance needs just its own offset, so the attribute is not
        // loaded again.
        if (mLoadedInstance == mGroup.GetInstance()) {
            if (mGroup.GetTextOffset() >= mTextAttribute.GetDataSize())
                return zpCodedError(120, kThisFile, __LINE__, "text offset past the text attribute");
            mTexts.SetData(mTextAttribute.GetData() + mGroup.GetTextOffset(),
                           mTextAttribute.GetDataSize() - mGroup.GetTextOffset());
            return kNoError;
        }
        mTextAttribute.Unload();
        mLoaded = false;
    }
    mTextAttribute.SetAttributeType(uint16_t(kImageTextsId + mImageSet));
    // Instance 0 is the one accepted; another ends in error 4, after a loaded attribute has been
    // released above.
    if (mGroup.GetInstance() != 0)
        return zpCodedError(4, kThisFile, __LINE__, nullptr);
    zpError error = mTextAttribute.Load();
    if (error.IsError())
        return error;
    mLoaded = true;
    mLoadedInstance = 0;
    if (!mTextAttribute.GetData()) {
        mTextAttribute.Unload();
        // Cleared together with the unload, so that the destructor does not unload a second time.
        mLoaded = false;
        return zpCodedError(202, kThisFile, __LINE__, nullptr);
    }
    // An offset equal to the size is refused too: with 100 bytes, 99 is the last one accepted. The
    // attribute stays loaded and is left to a later call or the destructor.
    if (mGroup.GetTextOffset() >= mTextAttribute.GetDataSize())
        return zpCodedError(120, kThisFile, __LINE__, "text offset past the text attribute");
    mTexts.SetData(mTextAttribute.GetData() + mGroup.GetTextOffset(),
                   mTextAttribute.GetDataSize() - mGroup.GetTextOffset());
    return kNoError;
}

zpError zImageTextHandler::Start(zpError& rError, const uint8_t* groups, uint32_t size)
{
    if (rError.IsError())
        return rError;
    mGroups = groups;
    mGroupsSize = groups ? size : 0;
    mGroupIndex = 0;
    mGroupCount = mGroupsSize >= 2 ? LE16(groups) : 0;
    mNextGroup = 2;
    mPosition = 0;
    mMoreGroups = false;
    // A sub-page without groups is a normal outcome: there is no error, and GetNext returns false
    // at once.
    if (mGroupCount == 0)
        return rError = kNoError;
    if (!BindNextGroup()) {
        rError = zpCodedError(120, kThisFile, __LINE__, "text group reaches past its sub-page");
        return rError;
    }
    mMoreGroups = true;
    rError = LoadTexts();
    if (rError.IsError())
        mMoreGroups = false;
    return rError;
}

bool zImageTextHandler::GetNext(zTextImage& rectangle, zTextImageData& text)
{
    // Groups without rectangles are passed over.
    while (mMoreGroups && mPosition >= mGroup.GetCount()) {
        // The order counts, since LoadTexts reads the group that BindNextGroup has just bound.
        // With 2 groups the index is 1 after Start and 2 after the next bind, and the walk ends
        // when that group is used up.
        if (mGroupIndex >= mGroupCount || !BindNextGroup() || LoadTexts().IsError()) {
            mMoreGroups = false;
            return false;
        }
    }
    if (!mMoreGroups)
        return false;
    zTextImage record(mValueWidth);
    if (mGroup.GetAt(mPosition, record).IsOK())
        rectangle = record;
    // Rectangles and elements match by order alone, so a missing or damaged element ends the walk;
    // those after it could not be paired.
    if (!mTexts.GetNext(text) || !text.IsComplete()) {
        mMoreGroups = false;
        return false;
    }
    ++mPosition;
    return true;
}
