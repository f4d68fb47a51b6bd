// zAttDoNotFileWatermarkData: the "do not file" watermark of a form (4130).
//
// Forms that must not be filed as printed carry the watermark text to stamp
// across them and a flag word; the block starts with a version byte so that
// a layout we do not know is refused instead of misread.
#pragma once

#include "Src/Low/CT/BaseAttr/ctAtBase.h"
#include "Src/Low/CT/BaseAttr/ctAtElem.h"
#include "Src/Low/P/Primary/pString.h"

class zAttDoNotFileWatermarkData : public zctAttBase {
public:
    explicit zAttDoNotFileWatermarkData(zctForm* form) : zctAttBase(form, 4130) {}
    ~zAttDoNotFileWatermarkData() override;

    // 203 without data; 215 for a version other than 1; 120 when the block is cut short.
    zpError Load() override;
    zpError Unload() override;

    // The empty text unless loaded.
    zpError GetText(zpString& out) const;
    uint16_t GetFlag() const { return mFlag; }

private:
    zctAttString mText;
    uint16_t mFlag = 0;
};
