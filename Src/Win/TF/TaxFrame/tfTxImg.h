// ztfTaxFormImage: the window image of one tax form on screen.
//
// It owns its screen painter, keeps a margin around the laid-out form, and
// runs every call with the caller's device context attached to the painter
// for that call alone, so the painter never keeps a context it was lent.
#pragma once

#include <cstdint>

#include "Src/High/SS/Image/ifWinImg.h"
#include "Src/Win/TF/TaxFrame/tfPaintr.h"

class CDC;
class zafDocument;

// Lends a device context to a painter that does not hold it already, for
// the life of the loan; a context the painter holds stays with it.
class ztfPainterLoan {
public:
    ztfPainterLoan(ztfPainter* painter, CDC* dc);
    ~ztfPainterLoan();
    ztfPainterLoan(const ztfPainterLoan&) = delete;
    ztfPainterLoan& operator=(const ztfPainterLoan&) = delete;

private:
    ztfPainter* mPainter;
    bool mAttached = false;
};

class ztfTaxFormImage : public zFormWindowImage {
public:
    ztfTaxFormImage(zpError& rError, zccValueForm* form, zafDocument* document);
    // Takes ownership of a painter made by the caller.
    ztfTaxFormImage(zpError& rError, zccValueForm* form, ztfPainter* painter);
    ~ztfTaxFormImage() override;

    // A jump-to-source field shows its source text, or an image reference to its target.
    zpError GetFieldText(zpError& rError, zpString& text, zTextImageRecord& record, zctForm* formTemplate,
                         zccValueForm* form) override;

    virtual zpError PaintRect(int16_t left, int16_t top, int16_t right, int16_t bottom, CDC* dc);
    virtual zpError RefreshRect(int16_t left, int16_t top, int16_t right, int16_t bottom, CDC* dc);
    virtual zpError RedrawField(uint16_t field, uint16_t row, CDC* dc);
    virtual zpError SetMargins(int16_t left, int16_t top, int16_t right, int16_t bottom, CDC* dc);
    virtual zpError FieldAtPoint(int16_t x, int16_t y, CDC* dc, uint16_t& field, uint16_t& row);
    virtual zpError GetFieldRect(uint16_t field, uint16_t row, CDC* dc, int16_t& left, int16_t& top, int16_t& width,
                                 int16_t& height);
    virtual zpError GetImageSizeAtZoom(uint16_t zoom, CDC* dc, int16_t& width, int16_t& height);
    virtual zpError GetImageSize(CDC* dc, int16_t& width, int16_t& height);
    virtual uint16_t GetZoom(CDC* dc);
    virtual zpError SetZoom(uint16_t zoom, CDC* dc);
    virtual zpError SetOrigin(int16_t x, int16_t y, CDC* dc);
    virtual void GetOrigin(CDC* dc, int16_t& x, int16_t& y);
    virtual void GetUnitSize(CDC* dc, int16_t& width, int16_t& height);
    virtual ztfPainter* GetTaxPainter() const { return mTaxPainter; }
    virtual COLORREF GetFieldColor(uint16_t state, int8_t valueFlags);
    // The callers of the field painting know it by this name.
    zpError PaintField(uint16_t field, uint16_t row, CDC* dc) { return RedrawField(field, row, dc); }

    COLORREF GetBackgroundColor() const;
    void SetBackgroundColor(COLORREF colour);

    // The rectangle (left, top, right, bottom) that RedrawField draws again:
    // a check box brings the whole run of adjacent check boxes with it,
    // because checking one box of a group changes the others.
    zpError GetRedrawRect(uint16_t field, uint16_t row, CDC* dc, int16_t& left, int16_t& top, int16_t& right,
                          int16_t& bottom);

private:
    void InitPainter(zpError& rError);
    zpError RedrawRectLocked(zpError& rError, uint16_t field, uint16_t row, int16_t& left, int16_t& top,
                             int16_t& right, int16_t& bottom, bool& checkRun);

    ztfPainter* mTaxPainter = nullptr;
    int16_t mLeft = 0, mRight = 0, mTop = 0, mBottom = 0;
};
