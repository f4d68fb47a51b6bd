// Image import: the image header, the in-memory image block and the image file.

#include "Platform/ClibPdf/cpdfImage.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// Turns an image, from a memory block or a tagged file, into dictionary text plus raw data. Both
// entry points reset the result, check their own framing, hand the header part to
// cpdf_ParseImageHeader and copy the data bytes once that succeeds. The header parser lets known
// keys with plain values through, so the text can be placed in a dictionary unchanged. On failure
// the result may be partly filled, and the return value decides.
bool SafeValue(std::string_view v)
{
    if (v.empty() || v.size() > 64)
        return false;
    // `[0 1]` passes, while `<`, `>` and parentheses are refused because they could close the
    // dictionary or open a string inside it.
    for (char c : v)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '.' ||
              c == '/' || c == '[' || c == ']' || c == '-'))
            return false;
    return true;
}

long Number(std::string_view v)
{
    // Nine digits are at most 999999999, which fits an int. Signs, blanks and empty text give -1,
    // which the parser's final size check rejects.
    if (v.empty() || v.size() > 9 || v.find_first_not_of("0123456789") != std::string_view::npos)
        return -1;
    return std::atol(std::string(v).c_str());
}

}  // namespace

bool cpdf_ParseImageHeader(const char* text, size_t length, CPDFimageData& out, std::string& error)
{
    static const char* const kKeys[] = {"Width", "Height", "BitsPerComponent", "ColorSpace", "Filter", "Decode",
                                        "ImageMask"};
    out.width = out.height = 0;
    out.gray = true;
    out.dictionary.clear();
    size_t pos = 0;
    while (pos < length) {
        size_t end = pos;
        while (end < length && text[end] != '\r' && text[end] != '\n')
            ++end;
        std::string_view line(text + pos, end - pos);
        // Steps over one line-end character. In a CR LF pair the LF then yields an empty line,
        // which is skipped below.
        pos = end + 1;
        if (line.empty() || line == "%*PDFIMG-1.0" || line == ">>" || line == "<<" || line == "stream" ||
            line.substr(0, 16) == "ImageDataOffset ")
            continue;
        if (line[0] != '/') {
            error = "unknown image header line";
            return false;
        }
        size_t sp = line.find(' ');
        if (sp == std::string_view::npos) {
            error = "image header entry without a value";
            return false;
        }
        std::string_view key = line.substr(1, sp - 1), value = line.substr(sp + 1);
        if (key == "Length")
            continue;
        bool known = false;
        for (const char* k : kKeys)
            known = known || key == k;
        if (!known || !SafeValue(value)) {
            error = "unknown or unsafe image header entry";
            return false;
        }
        if (key == "Width")
            out.width = int(Number(value));
        else if (key == "Height")
            out.height = int(Number(value));
        else if (key == "ColorSpace")
            out.gray = value == "/DeviceGray";
        // The line is kept as it stood, with its slash and value, and gets an LF whatever ended it
        // before.
        out.dictionary += std::string(line) + "\n";
    }
    if (out.width <= 0 || out.height <= 0) {
        error = "image header without a width and height";
        return false;
    }
    return true;
}

bool cpdf_ParseImageBlock(const uint8_t* block, size_t size, CPDFimageData& out, std::string& error)
{
    out = CPDFimageData();
    if (!block || size < 13) {
        error = "image block too short";
        return false;
    }
    uint32_t w, h, n;
    // Copied bytewise because the block need not be aligned for 32-bit reads.
    std::memcpy(&w, block, 4);
    std::memcpy(&h, block + 4, 4);
    std::memcpy(&n, block + 8, 4);
    // The subtraction cannot wrap, as size is at least 13 here. A 20-byte block allows n from 1 to
    // 8.
    if (n < 1 || n > size - 12) {
        error = "image block length beyond the block";
        return false;
    }
    const uint8_t* text = block + 12;
    // The first LF ends the whole header, so header lines inside a block have to be parted by CR:
    // `/Width 8`, CR, `/Height 2`, LF, data.
    const void* lf = std::memchr(text, '\n', n);
    if (!lf) {
        error = "image block without its header end";
        return false;
    }
    size_t headerLen = size_t(static_cast<const uint8_t*>(lf) - text);
    if (!cpdf_ParseImageHeader(reinterpret_cast<const char*>(text), headerLen, out, error))
        return false;
    // The parser has ensured positive values, so the casts to unsigned change nothing.
    if (uint32_t(out.width) != w || uint32_t(out.height) != h) {
        error = "image block size differs from its header";
        return false;
    }
    // The data is what remains of n after the header and its LF; bytes of the block beyond n are
    // ignored.
    out.data.assign(text + headerLen + 1, text + n);
    return true;
}

bool cpdf_ParseImageFile(const uint8_t* bytes, size_t size, CPDFimageData& out, std::string& error)
{
    out = CPDFimageData();
    static const char kTag[] = "%*PDFIMG-1.0";
    // sizeof counts the terminating zero: at least 13 bytes are required, but just the 12 of the
    // tag are compared.
    if (!bytes || size < sizeof kTag || std::memcmp(bytes, kTag, sizeof kTag - 1) != 0) {
        error = "not an image file";
        return false;
    }
    std::string_view all(reinterpret_cast<const char*>(bytes), size);
    size_t s = all.find("\nstream\r\n");
    // The length of the matched line end, "stream" and its own line end: 1 + 6 + 2 with CR LF, 1 +
    // 6 + 1 with LF.
    size_t skip = 9;
    if (s == std::string_view::npos) {
        s = all.find("\nstream\n");
        skip = 8;
    }
    if (s == std::string_view::npos || s > 4096) {
        error = "image file without its stream line";
        return false;
    }
    if (!cpdf_ParseImageHeader(all.data(), s, out, error))
        return false;
    out.data.assign(bytes + s + skip, bytes + size);
    return true;
}
