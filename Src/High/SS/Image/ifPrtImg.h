// zFormPrintImage: the form image a form is printed through, on paper and into PDF.
//
// On top of the form image it walks a form's printed pages and their
// sub-pages, fits each page to the device page, clips the drawing to the band
// the device prints, stamps the do-not-file watermark, draws the pages of
// table rows that the grid layout prepared, tells whether a page or a
// sub-page carries data (so that empty later pages and worksheets can be left
// out) and hands barcode text fields to the barcode slots.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/High/SS/Image/iFrmImg.h"
#include "Src/High/SS/Image/ifBarNote.h"
#include "Src/High/SS/Image/zifgPrintCollections.h"

class zIPPage;
class zctTable;
class zFieldImageDataList;
class z2DTaxDataObject;
class zifDynamicBitmap;
class zPdf417Kit;
struct zPdf417SymbolInfo;

// One placement of the do-not-file watermark (image units).
struct zWatermarkText {
    uint16_t left = 0;
    uint16_t right = 0;
    uint16_t y = 0;
    zpString text;
    uint16_t style = 0;
};

// A barcode rendered as a monochrome bitmap, rows padded to 16-bit words.
struct zifBarcodeBitmap {
    uint16_t resolution = 0;
    uint16_t width = 0;   // row width in bits
    uint16_t height = 0;  // rows
    const uint8_t* bits = nullptr;
};

class zFormPrintImage : public zFormImage {
public:
    explicit zFormPrintImage(zpError& rError);
    // A null painter is 103; the object still exists.
    zFormPrintImage(zpError& rError, zPainterBase* painter);
    ~zFormPrintImage() override;

    // --- virtual operations after the form image's, in slot order ---
    zpError DrawField(zpError& rError, zPainterBase* painter, zTextImageRecord& record) override;  // 6
    zpError DrawTable(zpError& rError, zPainterBase* painter, uint16_t number) override;           // 8
    bool IsPrintImage() const override;                                                            // 9
    virtual zpError DrawBarcodeBitmap(zpError& rError, zPainterBase* painter, const zifBarcodeBitmap& bitmap,
                                      const zTextImageRecord& record);                             // 10
    virtual zpError EndBarcode(zpError& rError);                                                   // 11
    virtual void OnTableOverflow(zccValueForm* form, uint16_t subPage, const zFieldArrayImageData& table);  // 12
    virtual zpError Print2DBarcode(zpError& rError, zPainterBase* painter, zTextImageRecord& record);      // 13
    virtual zpError Print1DBarcode(zpError& rError, zPainterBase* painter, zTextImageRecord& record);      // 14

    // --- PDF417 symbols (ifPrtImg2D) ---
    static zpError LoadTaxDataFromItem(zpError& rError, z2DTaxDataObject& data, const zTextImageRecord& record);
    static zpError EncodePDF417Symbol(zpError& rError, zifDynamicBitmap& bitmap, const uint8_t* data,
                                      uint32_t length, const char* const* texts);
    static zpError ApplyPDF417Parameters(zpError& rError, zPdf417Kit& kit, uint16_t& resolution,
                                         const char* const* texts);
    static zpError RenderPatternToBitmap(zpError& rError, zifDynamicBitmap& bitmap, uint16_t resolution,
                                         const zPdf417SymbolInfo& info, const char* pattern);
    // Symbols left out or cut short on the pages printed so far.
    const std::vector<zifBarcodeNotice>& GetBarcodeNotices() const { return mBarcodeNotices; }
    void ClearBarcodeNotices() { mBarcodeNotices.clear(); }

    // --- attaching: set 0 first, then set 1; the variant set 1 only ---
    zpError AttachForm(zpError& rError, zccValueForm* form);
    zpError AttachForm(zpError& rError, const zImageFormRef& reference);
    zpError AttachFormVariant1(zpError& rError, zccValueForm* form);
    zpError AttachFormVariant1(zpError& rError, const zImageFormRef& reference);

    // --- pages ---
    zpError GetPageCount(zpError& rError, uint16_t& count) const;
    zpError GetSubPageCount(zpError& rError, uint16_t& count) const;
    zpError GetSubPageInfo(zpError& rError, uint16_t index, uint16_t& height, bool& isKind1) const;
    // Page 1-based; portrait is left alone when the record cannot be read.
    zpError IsPagePortrait(zpError& rError, uint16_t page, bool& portrait) const;

    // --- data tests ---
    // Only fields flagged 0x10000 count.
    zpError PageHasData(zpError& rError, uint16_t page, bool& found) const;
    // Every field counts.
    zpError SubPageHasData(zpError& rError, uint16_t index, bool& found) const;
    zpError FieldHasData(zpError& rError, zccValueForm* form, uint16_t field, uint16_t index, uint16_t skarvel,
                         uint16_t allFields, bool& found) const;
    zpError SubPageFieldsHaveData(zpError& rError, const zImageSubPage& subPage, uint16_t skarvel,
                                  uint16_t allFields, bool& found) const;
    zpError SubPageArraysHaveData(zpError& rError, const zImageSubPage& subPage, uint16_t skarvel,
                                  uint16_t allFields, bool& found) const;

    // --- printing (band corners in device units) ---
    zpError PrintPage(zpError& rError, uint16_t page, int16_t left, int16_t top, int16_t right, int16_t bottom,
                      uint16_t firstBand, uint16_t fieldsOnly, uint16_t forceWatermark,
                      zifgPrintCollections* collections);
    zpError PrintSubPage(zpError& rError, uint16_t index, int32_t offset, int16_t left, int16_t top, int16_t right,
                         int16_t bottom, uint16_t statementSetup, uint16_t statementHeight);

    // --- the watermark and the prepared rows (errors are thrown) ---
    void BuildWatermarkTexts(std::vector<zWatermarkText>& placements, const zIPPage& walker, uint16_t force,
                             uint16_t page) const;
    void DrawWatermarkTexts(zPainterBase* painter, const std::vector<zWatermarkText>& placements) const;
    void DrawCollectionPage(zPainterBase* painter, const zifgPrintCollections::Page& page) const;

    zifgPrintCollections* GetCollections() const { return mCollections; }
    // The page being printed (1 before any).
    uint16_t GetPageNumber() const { return mPageNumber; }
    // The region the next drawing calls cover (image units).
    void SetClip(const zImageClip& clip) { mClip = clip; }

    // --- rows of one table on a continuation statement's sub-page (ifPrtRows) ---
    // Rows first..first + count - 1 of the table's block, then at the label row
    // the totals of totalled columns from totalsStart on and the table's label.
    zpError PrintTableRows(zpError& rError, const zImageSubPage& subPage, int32_t yOffset, zPainterBase* painter,
                           uint16_t labelArgument, uint16_t labelKind, uint16_t table, uint16_t firstRow,
                           uint16_t rowCount, uint16_t totalsStart, uint16_t labelRow);

private:
    zpError PrintBlockRows(zpError& rError, const zFieldArrayImageData& block, zctTable& record,
                           const zFieldImageDataList& images, const zImageSubPage& subPage, int32_t yOffset,
                           zPainterBase* painter, uint16_t labelArgument, uint16_t labelKind, uint16_t firstRow,
                           uint16_t rowCount, uint16_t totalsStart, uint16_t labelRow);
    // The band in image units, widened by one unit each way.
    void SetBandClip(int16_t left, int16_t top, int16_t right, int16_t bottom);

    zifgPrintCollections* mCollections = nullptr;  // not owned; set only while a page prints
    uint16_t mPageNumber = 1;
    std::vector<zifBarcodeNotice> mBarcodeNotices;
};
