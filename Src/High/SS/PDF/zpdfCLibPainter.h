// zpdfCLibPainter: the PDF painter over the PDF writer's document.
//
// It adds to the PDF painter base what the base lacks: pages started with a
// label (slip sheets carry no do-not-file watermark), monochrome bitmaps as
// PDF images (deflated when that makes them shorter), and the "%*PDFIMG-1.0"
// image format in which images are saved to files or memory records and
// later placed on pages.
//
// Image data is a monochrome bitmap: rows of widthBits / 8 bytes, one bit a
// pixel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Src/High/SS/PDF/zpdfPainter.h"

class zifBuffer;

class zpdfCLibPainter : public zpdfPainter {
public:
    zpdfCLibPainter(zpError& rError, zpdfDocument* document);
    ~zpdfCLibPainter() override;

    zpError StartNamedPage(zpError& rError, const char* label) override;
    zpError StartPage(zpError& rError) override;
    zpError EndPage(zpError& rError) override;
    zpError DrawBitmap(zpError& rError, int16_t x, int16_t y, uint16_t dpi, uint16_t widthBits, uint16_t rows,
                       const uint8_t* data) override;

    // The tagged header followed by the (compressed) data, through a safe save.
    virtual zpError SaveImageFile(zpError& rError, const char* fileName, int16_t x, int16_t y, uint16_t dpi,
                                  uint16_t widthBits, uint16_t rows, const uint8_t* data);
    // x and y in image units.
    virtual zpError DrawImageFile(zpError& rError, const char* fileName, int16_t x, int16_t y, uint16_t dpi,
                                  uint16_t widthBits, uint16_t rows);
    // u32 width, u32 rows, u32 size, the untagged header, LF, the data (native byte order).
    virtual zpError MakeImageRecord(zpError& rError, zifBuffer& buffer, uint16_t dpi, uint16_t widthBits,
                                    uint16_t rows, const uint8_t* data);
    virtual zpError DrawImageRecord(zpError& rError, int16_t x, int16_t y, uint16_t dpi, uint16_t widthBits,
                                    uint16_t rows, const uint8_t* record);
    // 4 without a page while a document exists or for a width not a multiple
    // of 16; 6 for a file name shorter than 2 characters.
    virtual zpError CheckImage(zpError& rError, const char* fileName, int16_t x, int16_t y, uint16_t dpi,
                               uint16_t widthBits, uint16_t rows);

    // The image data of one call: deflated when at least 16 bytes long and shorter so.
    struct ImageData {
        const uint8_t* data = nullptr;
        uint32_t length = 0;
        std::unique_ptr<uint8_t[]> compressedBuffer;
        uint8_t compressed = 0;
    };
    static zpError Compress(zpError& rError, ImageData& image);
    // Tagged: "%*PDFIMG-1.0" first, CR LF line ends and the ImageDataOffset
    // line; untagged: CR line ends. Error 4 when the offset needs 11 digits.
    static zpError BuildHeader(zpError& rError, bool tagged, uint16_t widthBits, uint16_t rows,
                               const ImageData& image, std::string& header);

protected:
    // The data of widthBits x rows compressed and its header built; 6 without data.
    static zpError PrepareImage(zpError& rError, bool tagged, uint16_t widthBits, uint16_t rows, const uint8_t* data,
                                ImageData& image, std::string& header);
    // The y of an image's lower edge on the page for a top edge at y.
    int16_t ImageBottom(int16_t y, uint16_t dpi, uint16_t rows) const;
};
