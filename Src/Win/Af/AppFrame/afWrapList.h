// zafWrappedTextListBox: an owner-drawn list of word-wrapped items of varying
// height, each after a bullet column (a small bitmap per item, or its
// number), optionally on alternately shaded rows.
//
// The error summary lists its errors in one and prints it page by page: for
// printing, the list measures and draws its items on a printer's context as
// well as on the screen.
#pragma once

#include <cstdint>

#include "Src/Win/Af/AppFrame/afListCtl.h"

struct COMPAREITEMSTRUCT;

class zafWrappedTextListBox : public zafListBox {
public:
    enum : uint32_t { kBulletUndecided = 0, kBulletBitmaps = 1, kBulletNumbers = 2, kBulletNone = 3 };

    // The window needs LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS.
    zafWrappedTextListBox(uint32_t menuId, uint32_t shading, CWnd* owner, BOOL bullets);
    ~zafWrappedTextListBox() override;

    void DrawItem(LPDRAWITEMSTRUCT item) override;
    void MeasureItem(LPMEASUREITEMSTRUCT item) override;
    // Items keep the order they were added in.
    virtual int CompareItem(COMPAREITEMSTRUCT*) { return -1; }

    // The first item decides the bullet mode: a bitmap id makes bitmap mode,
    // 0 number mode. Answers the new index or the list's negative error.
    virtual int AddItem(const char* text, uint16_t bitmapId);
    virtual int InsertItem(int index, const char* text, uint16_t bitmapId);

    // Measures with context (null: the screen) from now on; answers the previous one.
    CDC* SetMeasureContext(CDC* context, uint16_t bitmapId);
    CDC* GetMeasureContext() const { return mMeasure; }
    int ItemAtOffset(int first, int count, int offset) const;
    int MeasureItemHeight(CDC* context, int width, int index);
    void PaintItem(CDC* context, const RECT& rect, int index, UINT state);

    bool HasBulletSize() const { return mBulletWidth != 0; }
    bool IsBitmapMode() const { return mBulletMode == kBulletBitmaps; }
    uint32_t GetNumbering() const { return mNumbering; }
    void SetNumbering(uint32_t numbering) { mNumbering = numbering; }
    uint32_t GetBulletMode() const { return mBulletMode; }
    int GetBulletWidth() const { return mBulletWidth; }
    int GetBulletHeight() const { return mBulletHeight; }
    int GetMarginX() const { return mMarginX; }
    int GetMarginY() const { return mMarginY; }

protected:
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void MeasureBullet(uint16_t bitmapId);
    void DecideMode(uint16_t bitmapId);
    bool IsPrinter(CDC* context) const;

    uint32_t mShading;
    CDC* mMeasure = nullptr;
    const char* mSample = " 888.";
    int mMarginX = 2;
    int mMarginY = 2;
    int mBulletWidth = 0;
    int mBulletHeight = 0;
    uint32_t mBulletMode;
    int mClientWidth = 0;
    uint32_t mNumbering = 1;
};
