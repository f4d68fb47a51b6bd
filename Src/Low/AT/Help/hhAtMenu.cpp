// The whole of zhhAttMenu: the items of the help menu attribute.

#include "Src/Low/AT/Help/hhAtMenu.h"

#include <new>

#include "Src/Low/P/Primary/pErrMake.h"

namespace {

// Walks the attribute block once and keeps items that point at their label and text inside it, so
// they hold only while the block stays loaded. Load binds through the shared helper, Unload drops
// the items, and GetItem copies out an item whose pointers still lead into the block.
const char kThisFile[] = "Src/Low/AT/Help/hhAtMenu";

}  // namespace

zpError zhhAttMenu::Load()
{
    return zhhLoadAndBind(*this, [this](const uint8_t* data, uint32_t size) { return Bind(data, size); });
}

zpError zhhAttMenu::Unload()
{
    // The items point into the block, so they go before the base class unloads it.
    mItems.clear();
    return zctAttBase::Unload();
}

zpError zhhAttMenu::Bind(const uint8_t* data, uint32_t size)
{
    mItems.clear();
    if (data == nullptr || size == 0)
        return 0;
    zhhCursor c(data, data + size);
    const uint16_t count = c.Word();
    try {
        mItems.reserve(count);
        for (uint16_t i = 0; i < count && c.Ok(); ++i) {
            zhhAttMenuItem item;
            item.mKind = c.Word();
            item.mLabelLength = c.Word();
            // The address is taken before its length is checked; the item is kept only if the
            // cursor is still good after both texts.
            item.mLabel = reinterpret_cast<const char*>(c.Position());
            c.Skip(item.mLabelLength);
            item.mTextLength = c.Word();
            item.mText = reinterpret_cast<const char*>(c.Position());
            c.Skip(item.mTextLength);
            if (c.Ok())
                mItems.push_back(item);
        }
    } catch (const std::bad_alloc&) {
        mItems.clear();
        return zpRaisedError(3, kThisFile, __LINE__, false);
    }
    if (!c.Ok()) {
        // One item that does not fit drops those already read, so the menu is either complete or
        // empty.
        mItems.clear();
        return zpRaisedError(khhAttErrMalformed, kThisFile, __LINE__, false);
    }
    return 0;
}

void zhhAttMenu::GetItem(zpError& rError, uint16_t n, zhhAttMenuItem& item) const
{
    if (rError.IsError())
        return;
    if (n >= mItems.size()) {
        rError = zpRaisedError(5, kThisFile, __LINE__, false);
        return;
    }
    item = mItems[n];
}
