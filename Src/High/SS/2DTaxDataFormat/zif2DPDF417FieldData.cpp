// The PDF417 entry of one field.
#include "Src/High/SS/2DTaxDataFormat/zif2DPDF417FieldData.h"

#include <vector>

#include "Src/Low/CT/CoreTmpl/ctFldDat.h"

namespace {
// A counted list of length-prefixed texts, read with every length checked.
class TextListElement : public zctAttVarElemBase {
public:
    uint32_t GetSize() const override { return mSize; }
    void SetData(const uint8_t* data, uint32_t avail) override
    {
        mTexts.clear();
        mSize = 0;
        if (data == nullptr || avail < 2)
            return;
        const uint16_t count = uint16_t(data[0] | data[1] << 8);
        uint32_t at = 2;
        for (uint16_t i = 0; i < count && at < avail; ++i) {
            uint32_t length = data[at];
            uint32_t start = at + 1;
            // A length byte of 255 is an escape: the real length follows in two bytes, low byte
            // first, so FF 2C 01 means 300.
            if (length == 255) {
                if (at + 3 > avail)
                    break;
                length = uint32_t(data[at + 1] | data[at + 2] << 8);
                start = at + 3;
            }
            if (start + length > avail)
                break;
            mTexts.emplace_back(reinterpret_cast<const char*>(data + start), length);
            at = start + length;
        }
        // Reached after an early break too, so the size covers only the texts taken whole. The
        // bytes 02 00 03 a b c 00 give "abc" and an empty text, size 7.
        mSize = at;
    }
    std::vector<std::string> mTexts;

private:
    uint32_t mSize = 0;
};
}  // namespace

zpError zif2DPDF417FieldData::Read(zctForm* formTemplate, uint16_t fieldNumber)
{
    // Cleared before the first check, so a failed read leaves twelve empty texts and not those of
    // an earlier field.
    for (std::string& text : mTexts)
        text.clear();
    if (formTemplate == nullptr)
        return zpError(6);
    zctVarSizeFieldData attribute(formTemplate, 4123, 1);
    zpError error = attribute.Load();
    if (error.IsError())
        return error;
    TextListElement element;
    error = attribute.GetFieldData(fieldNumber, element);
    // Unloaded before the error is looked at, so a failed entry does not leave the attribute
    // loaded.
    attribute.Unload();
    if (error.IsError())
        return error;
    // A short entry leaves the remaining texts empty; texts past the twelfth are ignored.
    for (size_t i = 0; i < mTexts.size() && i < element.mTexts.size(); ++i)
        mTexts[i] = element.mTexts[i];
    return zpError(0);
}
