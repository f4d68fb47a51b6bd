// Feeds the bytes to the PDF kit's readers of outside font and image data:
// the first byte picks the reader (AFM metrics, Type 1 program, sfnt face,
// font map, image block, image file), the rest is its input. Whatever a
// reader accepts is used the way the writer uses it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/ClibPdf/cpdfFontData.h"
#include "Platform/ClibPdf/cpdfImage.h"

static long gSink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t* in = data + 1;
    size_t n = size - 1;
    std::string error;
    CPDFfontMetrics m;
    CPDFfontProgram p;
    CPDFimageData image;
    long sum = 0;
    switch (data[0] % 6) {
    case 0:
        if (cpdf_ParseAfm(reinterpret_cast<const char*>(in), n, m, error))
            for (int c = 0; c < 256; ++c)
                sum += m.widths[c];
        break;
    case 1:
        if (cpdf_ReadType1(in, n, p, error))
            sum += long(p.data[size_t(p.length1 + p.length2 + p.length3) - 1]);
        break;
    case 2:
        if (cpdf_ParseSfnt(in, n, m, p, error))
            sum += m.widths[size_t{'A'}] + long(p.data.size());
        break;
    case 3: {
        CPDFfontMapEntry e;
        if (cpdf_ParseFontMap(reinterpret_cast<const char*>(in), n, "Melkrn__", e, error))
            sum += long(e.program.size());
        break;
    }
    case 4:
        if (cpdf_ParseImageBlock(in, n, image, error))
            sum += long(image.data.size());
        break;
    default:
        if (cpdf_ParseImageFile(in, n, image, error))
            sum += long(image.dictionary.size());
        break;
    }
    gSink = sum;
    return 0;
}
