// The whole of ztfTaxFormImage and the painter loan: a form's window image painted and redrawn.

#include "Src/Win/TF/TaxFrame/tfTxImg.h"

#include <algorithm>
#include <new>
#include <string>

#include "Src/Low/AT/MisAttrb/zattSkarvelData.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pErrMake.h"

namespace {

const char kThisFile[] = "tfTxImg";

bool IsCheckBox(const zctFieldRecord* record) { return record && record->GetKind() == 3; }

}  // namespace

ztfPainterLoan::ztfPainterLoan(ztfPainter* painter, CDC* dc) : mPainter(painter)
{
    if (mPainter && dc && mPainter->GetDC() != dc) {
        mPainter->AttachDC(dc);
        mAttached = true;
    }
}

ztfPainterLoan::~ztfPainterLoan()
{
    if (mAttached)
        mPainter->AttachDC(nullptr);
}

ztfTaxFormImage::ztfTaxFormImage(zpError& rError, zccValueForm* form, zafDocument* document)
    : zFormWindowImage(rError, form, 0)
{
    if (rError.IsError())
        return;
    mTaxPainter = new (std::nothrow) ztfPainter(1, document);
    InitPainter(rError);
}

ztfTaxFormImage::ztfTaxFormImage(zpError& rError, zccValueForm* form, ztfPainter* painter)
    : zFormWindowImage(rError, form, 0)
{
    mTaxPainter = painter;
    if (rError.IsError()) {
        delete mTaxPainter;
        mTaxPainter = nullptr;
        return;
    }
    InitPainter(rError);
}

ztfTaxFormImage::~ztfTaxFormImage()
{
    zpError ignored(kNoError);
    AttachPainter(ignored, nullptr);
    delete mTaxPainter;
}

zpError ztfTaxFormImage::GetFieldText(zpError& rError, zpString& text, zTextImageRecord& record,
                                      zctForm* formTemplate, zccValueForm* form)
{
    if (rError.IsError())
        return rError;
    if (!(record.fieldFlags & 0x01000000))
        return zFormWindowImage::GetFieldText(rError, text, record, formTemplate, form);
    try {
        zattSkarvelData data;
        GetSkarvelData(formTemplate, record.fieldNumber, data);
        zpError copy = data.GetString1(text);
        if (copy.IsOK() && text.GetLength() == 0) {
            zpString target;
            copy = data.GetString2(target);
            if (copy.IsOK() && target.GetLength() != 0) {
                copy = text.Assign(std::string("<img id='") + target.GetText() + "'/>");
            }
        }
        if (copy.IsError())
            return rError = copy;
        record.text = text.GetText();
    } catch (const zpExceptionBase& e) {
        rError = e;
    }
    return rError;
}

void ztfTaxFormImage::InitPainter(zpError& rError)
{
    if (!mTaxPainter) {
        rError = zpRaisedError(3, kThisFile, __LINE__, false);
        return;
    }
    zpError zoom(kNoError);
    mTaxPainter->SetZoom(zoom, 100);
    zPainterBase* previous = AttachPainter(rError, mTaxPainter);
    if (previous && previous != mTaxPainter)
        delete previous;
    // A painter that did not attach is freed here, once; the image keeps none.
    if (rError.IsError() || GetPainter() != mTaxPainter) {
        zpError ignored(kNoError);
        AttachPainter(ignored, nullptr);
        delete mTaxPainter;
        mTaxPainter = nullptr;
        if (rError.IsOK())
            rError = zpRaisedError(3, kThisFile, __LINE__, false);
    }
}

zpError ztfTaxFormImage::PaintRect(int16_t left, int16_t top, int16_t right, int16_t bottom, CDC* dc)
{
    zpError rError(kNoError);
    if (!mTaxPainter)
        return zpRaisedError(3, kThisFile, __LINE__, false);
    ztfPainterLoan loan(mTaxPainter, dc);
    // A background that could not be erased still gets the region drawn; the drawing's status answers.
    zpError erased(kNoError);
    mTaxPainter->EraseRect(erased, left, top, int16_t(right - left), int16_t(bottom - top));
    return PaintRegion(rError, left, top, right, bottom, 0, 1);
}

zpError ztfTaxFormImage::RefreshRect(int16_t left, int16_t top, int16_t right, int16_t bottom, CDC* dc)
{
    zpError rError(kNoError);
    if (!mTaxPainter)
        return zpRaisedError(3, kThisFile, __LINE__, false);
    ztfPainterLoan loan(mTaxPainter, dc);
    zwBoxEraseScope erase(mTaxPainter, true);
    return PaintRegion(rError, left, top, right, bottom, 1, 0);
}

zpError ztfTaxFormImage::RedrawRectLocked(zpError& rError, uint16_t field, uint16_t row, int16_t& left,
                                          int16_t& top, int16_t& right, int16_t& bottom, bool& checkRun)
{
    zctForm* formTemplate = GetFormTemplate();
    const zctFieldRecord* record = formTemplate ? formTemplate->GetField(field) : nullptr;
    int16_t l = 0, t = 0, w = 0, h = 0;
    checkRun = IsCheckBox(record);
    if (!checkRun) {
        GetFieldWindowRect(rError, field, row, l, t, w, h);
        left = l, top = t, right = int16_t(l + w), bottom = int16_t(t + h);
        return rError;
    }
    uint16_t first = field;
    while (first > 1) {
        const zctFieldRecord* before = formTemplate->GetField(uint16_t(first - 1));
        if (!before)
            return rError = zpRaisedError(213, kThisFile, __LINE__, false);
        if (!IsCheckBox(before))
            break;
        --first;
    }
    if (GetFieldWindowRect(rError, first, row, l, t, w, h).IsError())
        return rError;
    left = l, top = t, right = int16_t(l + w), bottom = int16_t(t + h);
    for (uint32_t next = uint32_t(first) + 1; next <= formTemplate->GetFieldCount(); ++next) {
        const zctFieldRecord* after = formTemplate->GetField(uint16_t(next));
        if (!after)
            return rError = zpRaisedError(213, kThisFile, __LINE__, false);
        if (!IsCheckBox(after))
            break;
        if (GetFieldWindowRect(rError, uint16_t(next), row, l, t, w, h).IsError())
            return rError;
        left = std::min(left, l);
        top = std::min(top, t);
        right = std::max(right, int16_t(l + w));
        bottom = std::max(bottom, int16_t(t + h));
    }
    return rError;
}

zpError ztfTaxFormImage::GetRedrawRect(uint16_t field, uint16_t row, CDC* dc, int16_t& left, int16_t& top,
                                       int16_t& right, int16_t& bottom)
{
    zpError rError(kNoError);
    zctForm* formTemplate = GetFormTemplate();
    if (!formTemplate)
        return zpRaisedError(3, kThisFile, __LINE__, false);
    ztfPainterLoan loan(mTaxPainter, dc);
    if (formTemplate->LockFields(rError).IsError())
        return rError;
    bool run = false;
    RedrawRectLocked(rError, field, row, left, top, right, bottom, run);
    zpError unlock(kNoError);
    formTemplate->UnlockFields(unlock);
    return rError;
}

zpError ztfTaxFormImage::RedrawField(uint16_t field, uint16_t row, CDC* dc)
{
    zpError rError(kNoError);
    zctForm* formTemplate = GetFormTemplate();
    if (!mTaxPainter || !formTemplate)
        return zpRaisedError(3, kThisFile, __LINE__, false);
    ztfPainterLoan loan(mTaxPainter, dc);
    zwBoxEraseScope erase(mTaxPainter, true);
    if (formTemplate->LockFields(rError).IsError())
        return rError;
    int16_t l = 0, t = 0, r = 0, b = 0;
    bool run = false;
    RedrawRectLocked(rError, field, row, l, t, r, b, run);
    if (rError.IsOK())
        PaintRegion(rError, l, t, r, b, 1, run ? 0 : 1);
    zpError unlock(kNoError);
    formTemplate->UnlockFields(unlock);
    return rError;
}

zpError ztfTaxFormImage::SetMargins(int16_t left, int16_t top, int16_t right, int16_t bottom, CDC* dc)
{
    int16_t x0 = 0, y0 = 0;
    GetOrigin(dc, x0, y0);
    int16_t oldLeft = mLeft, oldTop = mTop;
    mLeft = left, mTop = top, mRight = right, mBottom = bottom;
    return SetOrigin(int16_t(x0 + oldLeft - left), int16_t(y0 + oldTop - top), dc);
}

zpError ztfTaxFormImage::FieldAtPoint(int16_t x, int16_t y, CDC* dc, uint16_t& field, uint16_t& row)
{
    zpError rError(kNoError);
    ztfPainterLoan loan(mTaxPainter, dc);
    return zFormWindowImage::FieldAtPoint(rError, x, y, field, row);
}

zpError ztfTaxFormImage::GetFieldRect(uint16_t field, uint16_t row, CDC* dc, int16_t& left, int16_t& top,
                                      int16_t& width, int16_t& height)
{
    zpError rError(kNoError);
    ztfPainterLoan loan(mTaxPainter, dc);
    return GetFieldWindowRect(rError, field, row, left, top, width, height);
}

zpError ztfTaxFormImage::GetImageSize(CDC* dc, int16_t& width, int16_t& height)
{
    zpError rError(kNoError);
    ztfPainterLoan loan(mTaxPainter, dc);
    if (GetImageExtent(rError, width, height).IsOK()) {
        width = int16_t(width + mLeft + mRight);
        height = int16_t(height + mTop + mBottom);
    }
    return rError;
}

zpError ztfTaxFormImage::GetImageSizeAtZoom(uint16_t zoom, CDC* dc, int16_t& width, int16_t& height)
{
    uint16_t remembered = GetZoom(dc);
    zpError set = SetZoom(zoom, dc);
    zpError measured(kNoError);
    if (set.IsOK())
        measured = GetImageSize(dc, width, height);
    SetZoom(remembered, dc);
    return set.IsError() ? set : measured;
}

uint16_t ztfTaxFormImage::GetZoom(CDC* dc)
{
    zpError rError(kNoError);
    ztfPainterLoan loan(mTaxPainter, dc);
    return mTaxPainter ? mTaxPainter->GetZoom() : 0;
}

zpError ztfTaxFormImage::SetZoom(uint16_t zoom, CDC* dc)
{
    zpError rError(kNoError);
    if (!mTaxPainter)
        return zpRaisedError(3, kThisFile, __LINE__, false);
    ztfPainterLoan loan(mTaxPainter, dc);
    return mTaxPainter->SetZoom(rError, zoom);
}

zpError ztfTaxFormImage::SetOrigin(int16_t x, int16_t y, CDC* dc)
{
    zpError rError(kNoError);
    if (!mTaxPainter)
        return zpRaisedError(3, kThisFile, __LINE__, false);
    ztfPainterLoan loan(mTaxPainter, dc);
    return mTaxPainter->SetOrigin(rError, x, y);
}

void ztfTaxFormImage::GetOrigin(CDC* dc, int16_t& x, int16_t& y)
{
    x = y = 0;
    zpError rError(kNoError);
    ztfPainterLoan loan(mTaxPainter, dc);
    if (mTaxPainter)
        mTaxPainter->GetOrigin(x, y);
}

void ztfTaxFormImage::GetUnitSize(CDC* dc, int16_t& width, int16_t& height)
{
    width = height = 0;
    zpError rError(kNoError);
    ztfPainterLoan loan(mTaxPainter, dc);
    if (!mTaxPainter)
        return;
    int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    mTaxPainter->ImageToDevice(0, 0, x0, y0);
    mTaxPainter->ImageToDevice(1, 1, x1, y1);
    width = int16_t(x1 - x0);
    height = int16_t(y1 - y0);
}

COLORREF ztfTaxFormImage::GetFieldColor(uint16_t state, int8_t valueFlags)
{
    return mTaxPainter ? mTaxPainter->GetFieldColor(state, valueFlags) : 0;
}

COLORREF ztfTaxFormImage::GetBackgroundColor() const
{
    return mTaxPainter ? mTaxPainter->GetBackgroundColor() : 0x00FFFFFF;
}

void ztfTaxFormImage::SetBackgroundColor(COLORREF colour)
{
    if (mTaxPainter)
        mTaxPainter->SetBackgroundColor(colour);
}
