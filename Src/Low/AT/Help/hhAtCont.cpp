#include "Src/Low/AT/Help/hhAtCont.h"

#include <new>

#include "Src/Low/AT/Help/hhCmprss.h"
#include "Src/Low/P/Primary/pErrMake.h"

namespace {

const char kThisFile[] = "Src/Low/AT/Help/hhAtCont";

uint32_t Long(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

} // namespace

uint32_t zhhAttContent::GetSize() const
{
    if (mElement == nullptr)
        return kShortHeader;
    const uint64_t size = uint64_t(mStoredLength) + GetTextOffset();
    return size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
}

void zhhAttContent::SetData(const uint8_t* data, uint32_t avail)
{
    mElement = data;
    mAvailable = avail;
    mStoredLength = 0;
    mExpandedLength = 0;
    mFits = false;
    mExpanded = false;
    mText.clear();
    if (data == nullptr || avail < kShortHeader)
        return;
    mStoredLength = Long(data);
    mExpandedLength = Long(data + 4);
    mFits = uint64_t(GetTextOffset()) + mStoredLength <= avail;
}

void zhhAttContent::GetUnitCounts(uint16_t counts[7]) const
{
    for (int i = 0; i < 7; ++i)
        counts[i] = 0;
    if (!mFits || mStoredLength < kLongFrom)
        return;
    for (int i = 0; i < 7; ++i)
        counts[i] = static_cast<uint16_t>(mElement[8 + 2 * i] | (mElement[9 + 2 * i] << 8));
}

void zhhAttContent::Expand(zpError& rError, const zhhAttCompression* compression)
{
    if (rError.IsError())
        return;
    mExpanded = false;
    mText.clear();
    if (!mFits || (compression != nullptr && mExpandedLength > kMaxExpanded)) {
        rError = zpRaisedError(11315, kThisFile, __LINE__, false);
        return;
    }
    const uint8_t* stored = mElement + GetTextOffset();
    try {
        if (compression == nullptr) {
            // The stored bytes are the text; nothing beyond them is read.
            mText.assign(stored, stored + mStoredLength);
        } else if (mExpandedLength != 0) {
            mText.resize(mExpandedLength);
            compression->Decode(rError, mText.data(), mExpandedLength, stored, mStoredLength);
        }
    } catch (const std::bad_alloc&) {
        rError = zpRaisedError(3, kThisFile, __LINE__, false);
    }
    if (rError.IsError()) {
        mText.clear();
        return;
    }
    mExpanded = true;
}
