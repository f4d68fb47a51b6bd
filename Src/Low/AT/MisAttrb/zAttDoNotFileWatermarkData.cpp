// The do-not-file watermark attribute.
#include "Src/Low/AT/MisAttrb/zAttDoNotFileWatermarkData.h"

// Decodes a block made of a version byte, a two-byte flag and a text. Load checks version and
// length before it sets either member, so a refused block changes neither.
static const char kThisFile[] = "Src/Low/AT/MisAttrb/zAttDoNotFileWatermarkData";

zAttDoNotFileWatermarkData::~zAttDoNotFileWatermarkData()
{
    if (IsLoaded())
        zAttDoNotFileWatermarkData::Unload();
}

zpError zAttDoNotFileWatermarkData::Load()
{
    zpError error = zctAttBase::Load();
    if (error.IsError())
        return error;
    const uint8_t* data = GetData();
    if (!data)
        return zpError(zpExceptionBase(203, kThisFile, 82, true));
    uint32_t size = GetDataSize();
    // An empty block passes this test and is refused by the length test below, with 120 instead of
    // 215.
    if (size >= 1 && data[0] != 1) {
        zctAttBase::Unload();
        return zpError(zpExceptionBase(215, kThisFile, 77, true));
    }
    zctAttString text;
    if (size >= 3) {
        text.SetData(data + 3, size - 3);
    }
    // The text may claim no more than what follows the three leading bytes: in a 10-byte block, a
    // text size of 8 exceeds 7 and is refused.
    if (size < 4 || text.GetSize() == kAttElemUnreadable || text.GetSize() > size - 3) {
        zctAttBase::Unload();
        zpError shortBlock(zpExceptionBase(120, kThisFile, __LINE__, true));
        shortBlock.AddContext(zpCStringContext(kThisFile, __LINE__, "watermark block cut short"));
        return shortBlock;
    }
    // Low byte first: 0x34 followed by 0x12 gives 0x1234.
    mFlag = uint16_t(data[1] | (data[2] << 8));
    mText = text;
    return 0;
}

zpError zAttDoNotFileWatermarkData::Unload()
{
    mText.SetData(nullptr, 0);
    return zctAttBase::Unload();
}

zpError zAttDoNotFileWatermarkData::GetText(zpString& out) const
{
    return out.Assign(mText.GetText(), mText.GetLength());
}
