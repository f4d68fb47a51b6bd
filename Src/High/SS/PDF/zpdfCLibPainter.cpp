// zpdfCLibPainter: pages, compression, the header and prepared images over the writer.

#include "Src/High/SS/PDF/zpdfCLibPainter.h"

#include <zlib.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32SafeSave.h"
#include "Src/High/SS/PDF/zpdfCLibDocument.h"
#include "Src/High/SS/PDF/zpdfCLibPage.h"
#include "Src/Low/AT/Image/iImgMisc.h"
#include "Src/Low/P/OSFS/osError.h"
#include "Src/Low/P/Primary/pErrMake.h"

namespace {
// Puts monochrome bitmaps on PDF pages, or stores them as tagged files and memory records for
// later placing. Bitmap bytes pass through PrepareImage, which deflates them and then builds a
// text header describing the result; the drawing, file and record paths differ in the kind of
// header and in where the bytes go next. CheckImage guards the two file methods before they touch
// the disk or the page. Drawing needs a page begun through the base class, and ImageBottom turns
// its y positions over.
const char kThisFile[] = "zpdfCLibPainter";
const char kTag[] = "%*PDFIMG-1.0";
const char kSlipSheet[] = "slip sheet";
}  // namespace

zpdfCLibPainter::zpdfCLibPainter(zpError&, zpdfDocument* document) : zpdfPainter(document) {}
zpdfCLibPainter::~zpdfCLibPainter() = default;

zpError zpdfCLibPainter::StartNamedPage(zpError& rError, const char* label)
{
    if (!mDocument)
        return zpdfPainter::StartNamedPage(rError, label);
    auto* document = dynamic_cast<zpdfCLibDocument*>(mDocument);
    if (!document)
        return rError = zpCodedError(1114, kThisFile, __LINE__, nullptr);
    std::string lower = label ? label : "";
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    const uint8_t saved = document->GetDoNotFileOn();
    // The first 10 characters are compared in lower case, so "Slip Sheet 3" matches, "slip" is too
    // short, and a null label counts as empty.
    if (lower.compare(0, sizeof kSlipSheet - 1, kSlipSheet) == 0)
        document->SetDoNotFileOn(0);
    zpdfPainter::StartNamedPage(rError, label);
    // The base call requests the new page while the flag is changed, so the flag goes back only
    // now. Failures arrive through rError without an early return, so a failed page restores it
    // too.
    document->SetDoNotFileOn(saved);
    return rError;
}

zpError zpdfCLibPainter::StartPage(zpError& rError) { return zpdfPainter::StartPage(rError); }
zpError zpdfCLibPainter::EndPage(zpError& rError) { return zpdfPainter::EndPage(rError); }

// Leaves the image raw, without an error, when deflating fails or saves nothing; only a failed
// allocation sets error 3. Callers have to look at image.compressed afterwards.
zpError zpdfCLibPainter::Compress(zpError& rError, ImageData& image)
{
    if (rError.IsError() || image.compressed || image.length < 16)
        return rError;
    // Deflating can enlarge data that does not compress, so the buffer is larger than the input:
    // 1,000 bytes get 1,000 + 36 + 10 = 1,046.
    const uLong room = uLong(image.length) + 36 + image.length / 100;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[room]);
    if (!buffer)
        return rError = zpCodedError(3, kThisFile, __LINE__, nullptr);
    uLongf length = room;
    if (compress(buffer.get(), &length, image.data, uLong(image.length)) == Z_OK && length < image.length) {
        // From here image.data points into memory the ImageData owns, not the caller's bitmap, so
        // it must not outlive the ImageData.
        image.compressedBuffer = std::move(buffer);
        image.data = image.compressedBuffer.get();
        image.length = uint32_t(length);
        image.compressed = 1;
    }
    return rError;
}

zpError zpdfCLibPainter::BuildHeader(zpError& rError, bool tagged, uint16_t widthBits, uint16_t rows,
                                     const ImageData& image, std::string& header)
{
    header.clear();
    if (rError.IsError())
        return rError;
    const char* end = tagged ? "\r\n" : "\r";
    if (tagged)
        header += std::string(kTag) + end;
    header += "/Width " + std::to_string(widthBits) + end;
    header += "/Height " + std::to_string(rows) + end;
    if (image.compressed)
        header += std::string("/Filter /FlateDecode") + end;
    header += std::string("/BitsPerComponent 1") + end;
    header += std::string("/ColorSpace /DeviceGray") + end;
    header += "/Length " + std::to_string(image.length) + end;
    header += std::string(">>") + end;
    if (tagged) {
        // The number is padded to 10 characters so that its own length cannot shift the offset it
        // states. For an uncompressed 608 x 100 image the header is 119 characters long including
        // this label, giving 119 + 20 = 139: the finished header's length and so the position of
        // the first data byte.
        header += "ImageDataOffset ";
        // The number, its line end, "stream" and its line end follow.
        const size_t offset = header.size() + 10 + 2 + 6 + 2;
        const std::string number = std::to_string(offset);
        if (number.size() > 10)
            return rError = zpCodedError(4, kThisFile, __LINE__, nullptr);
        header += std::string(10 - number.size(), ' ') + number + end;
    }
    header += std::string("stream") + end;
    return rError;
}

zpError zpdfCLibPainter::PrepareImage(zpError& rError, bool tagged, uint16_t widthBits, uint16_t rows,
                                      const uint8_t* data, ImageData& image, std::string& header)
{
    if (rError.IsError())
        return rError;
    if (!data)
        return rError = zpCodedError(6, kThisFile, __LINE__, nullptr);
    image.data = data;
    // For 608 x 100 this is 76 * 100 = 7,600 bytes. Even 65,535 rows of 8,191 bytes stay within 32
    // bits.
    image.length = uint32_t(rows) * (widthBits / 8u);
    // Compression comes before the header because /Filter and /Length describe the bytes as they
    // will be stored.
    if (Compress(rError, image).IsError())
        return rError;
    return BuildHeader(rError, tagged, widthBits, rows, image, header);
}

int16_t zpdfCLibPainter::ImageBottom(int16_t y, uint16_t dpi, uint16_t rows) const
{
    // Rows become points with the fraction dropped: 300 rows at 200 dpi are 108 points, so a top
    // edge at y 100 in portrait gives 744 - 208 = 536. A dpi of 0 counts as no height instead of
    // dividing by zero.
    const int32_t height = dpi ? int32_t(uint32_t(rows) * 72u / dpi) : 0;
    return int16_t(FlipHeight() - int32_t(y + height));
}

zpError zpdfCLibPainter::DrawBitmap(zpError& rError, int16_t x, int16_t y, uint16_t dpi, uint16_t widthBits,
                                    uint16_t rows, const uint8_t* data)
{
    ImageData image;
    std::string header;
    if (PrepareImage(rError, false, widthBits, rows, data, image, header).IsError())
        return rError;
    if (!mPage)
        return rError;
    return mPage->DrawBitmap(rError, x, ImageBottom(y, dpi, rows), dpi, widthBits, rows, image.data, image.length,
                             header.c_str());
}

zpError zpdfCLibPainter::CheckImage(zpError& rError, const char* fileName, int16_t, int16_t, uint16_t,
                                    uint16_t widthBits, uint16_t)
{
    if (rError.IsError())
        return rError;
    // A painter without a document passes, so images can be saved to files when no PDF is being
    // made.
    if (mDocument && !mPage)
        return rError = zpCodedError(4, kThisFile, __LINE__, nullptr);
    // Rows have to fill whole 16-bit units: 608 bits pass (38 * 16), 600 do not.
    if (widthBits % 16 != 0)
        return rError = zpCodedError(4, kThisFile, __LINE__, nullptr);
    if (!fileName || std::strlen(fileName) < 2)
        return rError = zpCodedError(6, kThisFile, __LINE__, nullptr);
    return rError;
}

zpError zpdfCLibPainter::SaveImageFile(zpError& rError, const char* fileName, int16_t x, int16_t y, uint16_t dpi,
                                       uint16_t widthBits, uint16_t rows, const uint8_t* data)
{
    if (CheckImage(rError, fileName, x, y, dpi, widthBits, rows).IsError())
        return rError;
    ImageData image;
    std::string header;
    if (PrepareImage(rError, true, widthBits, rows, data, image, header).IsError())
        return rError;
    std::string bytes = header;
    // The explicit length keeps zero bytes in the image from ending the copy.
    bytes.append(reinterpret_cast<const char*>(image.data), image.length);
    if (!fvplatform::ReplaceFileContents(fvplatform::ToHostPath(fileName), bytes))
        rError = MakeSaveError(109);
    return rError;
}

zpError zpdfCLibPainter::DrawImageFile(zpError& rError, const char* fileName, int16_t x, int16_t y, uint16_t dpi,
                                       uint16_t widthBits, uint16_t rows)
{
    if (CheckImage(rError, fileName, x, y, dpi, widthBits, rows).IsError())
        return rError;
    // This exit also protects Share below, which uses mPage without testing it.
    if (IsDrawWindowOn() || !mPage)
        return rError;
    int16_t dx = 0, dy = 0;
    ImageToDevice(x, y, dx, dy);
    // The same file SaveImageFile wrote: framework paths name host files through the platform.
    const std::string host = fvplatform::ToHostPath(fileName);
    if (!Share(rError, true))
        return rError;
    return mPage->DrawImageFile(rError, dx, ImageBottom(dy, dpi, rows), dpi, widthBits, rows, host.c_str());
}

zpError zpdfCLibPainter::MakeImageRecord(zpError& rError, zifBuffer& buffer, uint16_t, uint16_t widthBits,
                                         uint16_t rows, const uint8_t* data)
{
    ImageData image;
    std::string header;
    if (PrepareImage(rError, false, widthBits, rows, data, image, header).IsError())
        return rError;
    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> block =
        zpdfMakeImageBlock(widthBits, rows, image.data, image.length, header.c_str(), size);
    // An error from Allocate is kept; 3 stands for a block that could not be made.
    if (!block || buffer.Allocate(rError, size).IsError())
        return rError.IsError() ? rError : rError = zpCodedError(3, kThisFile, __LINE__, nullptr);
    std::memcpy(buffer.GetData(), block.get(), size);
    return rError;
}

zpError zpdfCLibPainter::DrawImageRecord(zpError& rError, int16_t x, int16_t y, uint16_t dpi, uint16_t widthBits,
                                         uint16_t rows, const uint8_t* record)
{
    if (rError.IsError() || IsDrawWindowOn() || !mPage)
        return rError;
    // A null record is an error only when it would be drawn, since the exits above come first.
    if (!record)
        return rError = zpCodedError(6, kThisFile, __LINE__, nullptr);
    int16_t dx = 0, dy = 0;
    ImageToDevice(x, y, dx, dy);
    if (!Share(rError, true))
        return rError;
    return mPage->DrawImageData(rError, dx, ImageBottom(dy, dpi, rows), dpi, widthBits, rows, record, 0);
}
