// The help menu of a form-set template (8000): per item its kind, its label
// and its second text, each text a u16 length and its bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/Low/AT/Help/hhAtTagS.h"
#include "Src/Low/CT/BaseAttr/ctAtBase.h"
#include "Src/Low/P/Primary/pString.h"

inline constexpr uint16_t khhMenuAttribute = 8000;

// One stored item, bound to its bytes (which the menu attribute keeps loaded).
class zhhAttMenuItem {
public:
    // 1 separator, 2 generic, 3 item-sensitive, 4 item-particular, 5 FAQ, 6 form FAQ, 7 field FAQ.
    uint16_t GetKind() const { return mKind; }
    zpError GetLabel(zpString& out) const { return out.Assign(mLabel, mLabelLength); }
    zpError GetText(zpString& out) const { return out.Assign(mText, mTextLength); }

private:
    friend class zhhAttMenu;
    uint16_t mKind = 0;
    const char* mLabel = "";
    uint16_t mLabelLength = 0;
    const char* mText = "";
    uint16_t mTextLength = 0;
};

class zhhAttMenu : public zctAttBase {
public:
    explicit zhhAttMenu(zctFormSet* formSet) : zctAttBase(formSet, khhMenuAttribute) {}
    // Loads and walks the items; 11315 for an item that leaves the block.
    zpError Load() override;
    zpError Unload() override;
    // Reads a block in hand instead of the template's (tests, tools).
    zpError Bind(const uint8_t* data, uint32_t size);
    uint16_t GetCount() const { return static_cast<uint16_t>(mItems.size()); }
    // 5 beyond the count.
    void GetItem(zpError& rError, uint16_t n, zhhAttMenuItem& item) const;

private:
    std::vector<zhhAttMenuItem> mItems;
};
