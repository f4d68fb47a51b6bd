// Feeds the bytes to the bar code's text form and, split at line feeds, to the
// PDF417 parameters of a field (the strings a template stores), then encodes a
// short record through them. Bad input must end in an exception of the text
// form or a coded error, never a crash; a text form that reads writes back one
// that reads to the same bar code.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "Src/High/SS/Image/ifPrtImg.h"
#include "Src/Low/AT/Image/iBar1D.h"
#include "Src/Low/AT/Image/iBarBmp.h"

namespace {
class Bars : public zif1DBarcodeBase {
public:
    void DrawRect(double, double, double, double) override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Bars bars;
    bool read = true;
    try {
        bars.FromString(text);
    } catch (const std::runtime_error&) {
        read = false;
    }
    if (read) {
        std::string written;
        bars.ToString(written);
        Bars again;
        again.FromString(written);
        if (again.GetData() != bars.GetData() || again.GetSymbology() != bars.GetSymbology() ||
            again.GetOrientation() != bars.GetOrientation())
            __builtin_trap();
        std::string message;
        bars.ValidateData(message, bars.GetData());
    }

    std::vector<std::string> strings(1);
    for (char c : text) {
        if (c == '\n') {
            if (strings.size() == 12)
                break;
            strings.emplace_back();
        } else if (c != 0) {
            strings.back() += c;
        }
    }
    const char* texts[12] = {};
    for (size_t i = 0; i < strings.size(); ++i)
        texts[i] = strings[i].c_str();
    static const uint8_t kRecord[] = "W2\r123456789\r";
    zifDynamicBitmap bitmap;
    zpError err(0);
    zFormPrintImage::EncodePDF417Symbol(err, bitmap, kRecord, sizeof kRecord - 1, texts);
    if (err.IsOK() && (bitmap.GetBits() == nullptr || bitmap.GetRowWidth() % 16 != 0))
        __builtin_trap();
    return 0;
}
