// zFormImage: the drawable picture of one form.
//
// A form template's stored image seen through one painter, optionally filled
// with the values of one form. Window, paper and PDF all draw a form through
// this class or a subclass. The image computes nothing in advance: every
// operation loads the image attributes it needs, reads them in place and
// releases them before it returns; only the image geometry read at binding
// (resolutions, value width, image set), the clip record and the one scrolled
// table persist between calls.
#pragma once

#include <cstdint>
#include <functional>

#include "Src/Low/AT/Image/iImgMisc.h"
#include "Src/Low/AT/Image/iImgPrim.h"
#include "Src/Low/AT/Image/iPntBase.h"
#include "Src/Low/AT/Image/zifGrid.h"
#include "Src/Low/P/OSFS/osMovObj.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccValueForm;
class zccValue;
class zctForm;
class zImageSubPage;
class zFieldArrayImageData;
class zFieldImageData;
class zDynTableImageData;

// The region a drawing call covers, in image units.
struct zImageClip {
    int16_t allowance = 1;
    int16_t left = 0, top = 0, right = 0, bottom = 0;
};

// An image rectangle (image units).
struct zImageRect {
    int16_t top = 0, left = 0, bottom = 0, right = 0;
};

// A device rectangle: left, top, width, height.
struct zDeviceRect {
    int16_t left = 0, top = 0, width = 0, height = 0;
};

class zFormImage : public zosMoveableObject {
public:
    static constexpr uint16_t kNoTable = 65535;

    explicit zFormImage(zpError& rError);
    zFormImage(zpError& rError, zccValueForm* form, uint16_t preferSetZero);
    ~zFormImage() override;

    // --- virtual operations, in slot order (0-2 are the destructor and zpBase's) ---
    virtual bool ShowOverflowText();                                                          // 3
    virtual zpError DrawBitmaps(zpError& rError, const zImageSubPage& subPage, int32_t offset,
                                zPainterBase* painter);                                       // 4
    virtual zpError GetFieldText(zpError& rError, zpString& text, zTextImageRecord& record, zctForm* formTemplate,
                                 zccValueForm* form);                                         // 5
    virtual zpError DrawField(zpError& rError, zPainterBase* painter, zTextImageRecord& record);  // 6
    virtual zpError DrawText(zpError& rError, zPainterBase* painter, uint16_t field, uint16_t row, int32_t x,
                             int32_t y, int32_t width, int32_t height, const zFieldTextRuns& runs);  // 7
    virtual zpError DrawTable(zpError& rError, zPainterBase* painter, uint16_t number);        // 8
    virtual bool IsPrintImage() const;                                                        // 9

    // --- binding ---
    zccValueForm* SetForm(zpError& rError, zccValueForm* form, uint16_t preferSetZero, uint16_t forceSetOne);
    zpError BindImage(zpError& rError, const zImageFormRef& reference, uint16_t preferSetZero, uint16_t forceSetOne);
    zPainterBase* AttachPainter(zpError& rError, zPainterBase* painter);
    zpError ApplyResolution(zpError& rError);

    // --- accessors ---
    zccValueForm* GetForm() const { return mRef.GetForm(); }
    zctForm* GetFormTemplate() const { return mRef.GetFormTemplate(); }
    const zImageFormRef& GetFormReference() const { return mRef; }
    zPainterBase* GetPainter() const { return mPainter; }
    zpError GetImageResolution(zpError& rError, uint16_t& x, uint16_t& y) const;
    void SetHideFlaggedValues(uint16_t on) { mHideFlagged = on; }
    uint16_t GetValueWidth() const { return mValueWidth; }
    uint16_t GetImageSet() const { return uint16_t(mImageSet); }
    uint16_t GetTextFlag() const { return mTextFlag; }
    const zImageClip& GetClip() const { return mClip; }

    // The state word of the form's form set (kind-1 sub-pages are shown while it is not 0).
    zpError GetFormSetState(zpError& rError, uint16_t& state) const;

    // --- sub-pages ---
    zpError GetSubPageOffset(zpError& rError, uint16_t index, int32_t& offset, bool& shown) const;
    zpError GetHeightOfSubPages(zpError& rError, uint16_t count, int32_t& height, uint16_t stateFlag) const;

    // --- field arrays and dynamic tables (numbers are the tables' 1-based numbers) ---
    zpError FindFieldArray(zpError& rError, uint16_t number, zFieldArrayImageData& block) const;
    zpError FindDynTable(zpError& rError, uint16_t number, zDynTableImageData& table) const;
    zpError GetFieldArrayRect(zpError& rError, uint16_t number, zImageRect& rect) const;
    zpError GetFieldArrayDeviceRect(zpError& rError, uint16_t number, zDeviceRect& rect) const;
    zpError GetCellSize(zpError& rError, uint16_t number, int32_t& width, int32_t& height) const;
    zpError GetCellDeviceSize(zpError& rError, uint16_t number, int16_t& width, int16_t& height) const;
    zpError GetCellDeviceRect(zpError& rError, uint16_t number, uint16_t row, zDeviceRect& rect) const;
    zpError GetDynTableHeaderDeviceRect(zpError& rError, uint16_t number, zDeviceRect& rect) const;
    zpError GetFieldArrayRowCount(zpError& rError, uint16_t number, uint16_t& count) const;
    // A look-up failure is thrown.
    bool IsGridDrawn(uint16_t number) const;
    zpError TableHasFieldFlag(zpError& rError, uint32_t mask, uint16_t number, bool& found) const;
    zpError TableHasFieldFlag512(zpError& rError, uint16_t number, bool& found) const
    {
        return TableHasFieldFlag(rError, 512, number, found);
    }
    zpError TableHasFieldFlag2048(zpError& rError, uint16_t number, bool& found) const
    {
        return TableHasFieldFlag(rError, 2048, number, found);
    }

    // --- scrolling (one dynamic table per image) ---
    zpError SetScrolledTable(zpError& rError, uint16_t number, bool on);
    zpError SetScrollRow(zpError& rError, uint16_t number, uint16_t row);
    zpError GetScrollRow(zpError& rError, uint16_t number, uint16_t& row) const;
    uint16_t GetScrollRow(uint16_t number) const { return IsScrolledTable(number) ? mFirstVisibleRow : 0; }
    bool IsScrolledTable(uint16_t number) const { return mScrolledTable != kNoTable && mScrolledTable == number; }

    // --- names ---
    zpError GetFieldArrayName(zpError& rError, uint16_t number, zpString& text) const;
    zpError GetStatementFormName(zpError& rError, uint16_t number, zpString& text) const;

    // --- unit conversion ---
    zpError ImageBoxToDevice(zpError& rError, int32_t x, int32_t y, int32_t width, int32_t height,
                             zDeviceRect& rect) const;
    zpError ImageRectToDevice(zpError& rError, zDeviceRect& rect, const zImageRect& image) const;

    // --- drawing ---
    zpError DrawSubPage(zpError& rError, const zImageClip& clip, const zImageSubPage& subPage, int32_t offset,
                        zPainterBase* painter, uint16_t lineMode);
    zpError DrawSubPageFields(zpError& rError, const zImageClip& clip, const zImageSubPage& subPage, int32_t offset,
                              zPainterBase* painter, uint16_t lineMode, uint16_t skarvel);
    zpError DrawFills(zpError& rError, const zImageSubPage& subPage, int32_t offset, zPainterBase* painter);
    zpError DrawTexts(zpError& rError, const zImageSubPage& subPage, int32_t offset, zPainterBase* painter);
    zpError DrawFields(zpError& rError, const zImageSubPage& subPage, int32_t offset, zPainterBase* painter,
                       uint16_t lineMode, uint16_t skarvel);
    zpError DrawFieldArrays(zpError& rError, const zImageSubPage& subPage, int32_t offset, zPainterBase* painter,
                            uint16_t lineMode, uint16_t skarvel);
    zpError DrawVerticalGLines(zpError& rError, const zImageSubPage& subPage, int32_t offset, zPainterBase* painter);
    zpError DrawHorizontalGLines(zpError& rError, const zImageSubPage& subPage, int32_t offset,
                                 zPainterBase* painter);
    zpError DrawVerticalCLines(zpError& rError, const zImageSubPage& subPage, int32_t offset, zPainterBase* painter);
    zpError DrawHorizontalCLines(zpError& rError, const zImageSubPage& subPage, int32_t offset,
                                 zPainterBase* painter);
    zpError DrawIntersections(zpError& rError, const zImageSubPage& subPage, int32_t offset, zPainterBase* painter);

    zpError GetOverflowText(zpError& rError, uint16_t number, uint16_t statement, zpString& text,
                            uint32_t& style) const;
    zpError DrawLabel(zpError& rError, const zpString& text, int32_t x, int32_t y, uint32_t style, uint16_t mode,
                      int32_t width, uint16_t last);
    zpError DrawRule(zpError& rError, int32_t x, int32_t y, int32_t length, uint16_t weight, uint16_t pattern);
    // The sum of a field's values over the rows; the caller owns it. Null when there is none.
    zccValue* ColumnTotal(zpError& rError, zccValueForm* form, uint16_t field, uint16_t firstRow,
                          uint16_t lastRow) const;

    // --- rows and column formats of grid tables (failures are thrown) ---
    // cells[f - first] for each field f of first..last at the row; cells holds one per field.
    void GetRowCells(zifGrid::Row& cells, uint16_t first, uint16_t last, uint16_t row, uint16_t number);
    void GetFieldImageData(zFieldImageData& record, uint16_t field) const;
    // One format per field of the table, lefts packed from 0.
    void BuildColumnFormats(std::vector<zifGrid::ColumnFormat>& formats, uint16_t number, bool titleRow) const;
    void BuildValueFormat(zifGrid::ColumnFormat& format, uint16_t field) const;
    void BuildTitleFormat(zifGrid::ColumnFormat& format, uint16_t field) const;
    void BuildColumnFormatFor(zifGrid::ColumnFormat& format, uint16_t wrap, uint16_t placement, uint16_t field) const;
    void DrawFieldAsCell(uint16_t field, uint16_t row, uint16_t number, const zDeviceRect& rect, uint16_t lineValue);

    static bool FieldKindCounts(uint16_t indexNotZero, uint16_t skarvel, uint8_t kind);
    // Only "0", "." and "," with at least one "0" and at most one ".".
    static bool IsZeroText(const char* text);

    // --- the two process-wide switches, set by the form engine's start-up ---
    static uint16_t SetNoteMarkerSwitch(uint16_t value);
    static uint8_t SetGridTableSwitch(uint8_t value);
    static uint8_t GetGridTableSwitch();
    static uint16_t GetNoteMarkerSwitch();

protected:
    // A print image's value text as the field's mask type asks (record.text then points into text).
    void MaskPrintedText(zpString& text, zTextImageRecord& record, zctForm* formTemplate) const;
    // Each bitmap of the sub-page that meets the clip, with its data and y (offset added);
    // a bitmap whose rows reach past their block is 120. Stops at the first error.
    zpError ForEachShownBitmap(zpError& rError, const zImageSubPage& subPage, int32_t offset,
                               const std::function<void(zpError&, const zBitmapImage&, const zBitmapImageData&,
                                                        int32_t)>& visit);
    // The clip tests, signed 16-bit.
    bool BoxMeetsClip(int32_t x, int32_t y, int32_t width, int32_t height) const;
    bool HLineMeetsClip(int32_t x, int32_t y, int32_t length) const;
    bool VLineMeetsClip(int32_t x, int32_t y, int32_t length) const;
    // Clears the painter's text notices (10253, 10254), remembering that they came.
    zpError& ClearNotice(zpError& rError);
    // The note marker bit for (field, row) of the bound form.
    void SetNoteMarker(zTextImageRecord& record, uint16_t field, uint16_t row) const;
    // Reads the number's block of attribute 9110; table look-up shared by the cell geometry.
    zpError ReadStatementLink(zpError& rError, uint16_t number, uint16_t& targetField, bool& oneRow) const;

    zImageFormRef mRef;
    zPainterBase* mPainter = nullptr;
    uint16_t mValueWidth = 0;
    uint16_t mResX = 0;
    uint16_t mResY = 0;
    uint16_t mTextFlag = 0;
    uint16_t mHideFlagged = 0;
    uint32_t mImageSet = 1;
    uint16_t mScrolledTable = kNoTable;
    uint16_t mFirstVisibleRow = 0;
    zImageClip mClip;
    // The notices cleared since the last reset: bit 0 10253, bit 1 10254.
    uint16_t mNotices = 0;

private:
    enum class LineKind { kVerticalG, kHorizontalG, kVerticalC, kHorizontalC };
    zpError DrawLines(zpError& rError, const zImageSubPage& subPage, int32_t offset, zPainterBase* painter,
                      LineKind kind);
};
