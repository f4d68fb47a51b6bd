// The whole of zinAttTopicAddress and the size of topic-address values.

#include "Src/Low/AT/Intrview/inAtTpAd.h"

#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pString.h"

namespace {

// Measures topic addresses and binds their parts, which follow a kind byte and depend on it.
// zinTopicAddressSize walks the bytes and answers a size or kAttElemUnreadable, and GetLocal and
// GetExpression ask for that size before they bind. SetData also locates the index list of kinds 5
// to 7, which GetIndexCount and GetIndex then read. Measuring can recurse: a list holds script
// values, and a value of kind 51 is measured here again through the hook that
// zinRegisterTopicAddressValueKind installs.
const char kThisFile[] = "Src/Low/AT/Intrview/inAtTpAd";

template <class T>
uint32_t PartSize(const uint8_t* data, uint32_t avail)
{
    T part;
    part.SetData(data, avail);
    const uint32_t n = part.GetSize();
    return n == kAttElemUnreadable || n > avail ? kAttElemUnreadable : n;
}

}  // namespace

uint32_t zinValueListSize(const uint8_t* data, uint32_t avail)
{
    if (avail < 2)
        return kAttElemUnreadable;
    zctAttVarListPartBase list(1, 0, 0);
    list.SetData(data, avail);
    // An empty list is its 2-byte count and nothing more.
    if (list.GetCount() == 0)
        return 2;
    // The size is the furthest end among the elements, not the sum of their sizes, so their stored
    // order does not matter: ends at 14 and 9 give 14.
    uint32_t end = 0;
    for (uint16_t i = 0; i < list.GetCount(); ++i) {
        zpcAttValue value;
        if (list.GetAt(i, value).IsError() || !value.IsBound())
            return kAttElemUnreadable;
        const uint32_t size = value.GetSize();
        if (size == kAttElemUnreadable)
            return kAttElemUnreadable;
        const uint32_t at = uint32_t(value.GetData() - data) + size;
        if (at > end)
            end = at;
    }
    return end > avail ? kAttElemUnreadable : end;
}

namespace {

uint32_t AddressSize(const uint8_t* data, uint32_t avail) { return zinTopicAddressSize(data, avail); }

}  // namespace

uint32_t zinTopicAddressSize(const uint8_t* data, uint32_t avail)
{
    if (!data || avail < 1)
        return kAttElemUnreadable;
    const uint8_t* p = data + 1;
    const uint32_t left = avail - 1;
    uint32_t part = 0;
    switch (data[0]) {
    case zinAttTopicAddress::kRefVar:
        part = PartSize<zpcAttLocal>(p, left);
        break;
    case zinAttTopicAddress::kRefVarAt:
        part = PartSize<zpcAttExpression>(p, left);
        break;
    case zinAttTopicAddress::kCurrent:
    case zinAttTopicAddress::kAncestor:
        part = zpcShortTextSize(p, left);
        break;
    case zinAttTopicAddress::kBelow:
    case zinAttTopicAddress::kAbsolute:
    case zinAttTopicAddress::kAbsolute2: {
        const uint32_t name = zpcShortTextSize(p, left);
        // Tested before use, because the marker value would otherwise enter the pointer and the
        // subtraction below.
        if (name == kAttElemUnreadable)
            return kAttElemUnreadable;
        const uint32_t list = zinValueListSize(p + name, left - name);
        // A 4-byte name and an empty list give 4 + 2 = 6, and the kind byte added at the end makes
        // 7.
        part = list == kAttElemUnreadable ? kAttElemUnreadable : name + list;
        break;
    }
    default:
        // An unknown kind measures as its kind byte alone.
        return 1;
    }
    return part == kAttElemUnreadable ? kAttElemUnreadable : 1 + part;
}

void zinAttTopicAddress::SetData(const uint8_t* data, uint32_t avail)
{
    zpcAttElem::SetData(data, avail);
    mListAt = 0;
    mList.SetData(nullptr, 0);
    const uint8_t kind = GetKind();
    // GetKind answers 0 without data, so past this test there is at least one byte and mAvail - 1
    // cannot wrap.
    if (kind < kBelow || kind > kAbsolute2)
        return;
    const uint32_t name = zpcShortTextSize(mData + 1, mAvail - 1);
    if (name == kAttElemUnreadable || zinValueListSize(mData + 1 + name, mAvail - 1 - name) == kAttElemUnreadable)
        return;
    // Set only once name and list have both been measured; it is at least 1, which leaves 0 free
    // to mean no list.
    mListAt = 1 + name;
    mList.SetData(mData + mListAt, mAvail - mListAt);
}

uint32_t zinAttTopicAddress::GetSize() const { return mData ? AddressSize(mData, mAvail) : 1; }

zpError zinAttTopicAddress::GetLocal(zpcAttLocal& local) const
{
    // The kind is not checked here, so the caller chooses the accessor by GetKind.
    if (GetSize() == kAttElemUnreadable)
        return zpCodedError(kpcPastBlock, kThisFile, __LINE__, "a topic address passes its block");
    local.SetData(mData + 1, mAvail - 1);
    return 0;
}

zpError zinAttTopicAddress::GetExpression(zpcAttExpression& expression) const
{
    if (GetSize() == kAttElemUnreadable)
        return zpCodedError(kpcPastBlock, kThisFile, __LINE__, "a topic address passes its block");
    expression.SetData(mData + 1, mAvail - 1);
    return 0;
}

zpError zinAttTopicAddress::GetName(zpString& out) const
{
    if (!mData || mAvail < 2)
        return zpCodedError(kpcPastBlock, kThisFile, __LINE__, "a topic address has no name");
    return zpcShortText(mData + 1, mAvail - 1, out);
}

uint16_t zinAttTopicAddress::GetIndexCount() const { return mListAt ? mList.GetCount() : 0; }

bool zinAttTopicAddress::GetIndex(uint16_t index, zpcAttValue& value) const
{
    return mListAt && index < mList.GetCount() && mList.GetAt(index, value).IsOK() && value.IsBound();
}

void zinRegisterTopicAddressValueKind()
{
    static const bool done = [] {
        zpcSetValueSizeHook(kinTopicAddressValueKind, &AddressSize);
        return true;
    }();
    (void)done;
}
