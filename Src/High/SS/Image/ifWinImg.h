// zFormWindowImage: the form image of a form shown in a window.
//
// On top of the form image it paints any device rectangle of the window,
// finds the window rectangle of a field or table cell for the in-place
// editors, finds the field under a point for mouse clicks, reports the
// image's device size for scrolling and enumerates every field box. It
// remembers the last field rectangle it computed, because the editors ask
// for the same one again and again.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/High/SS/Image/iFrmImg.h"

class zFormWindowImage : public zFormImage {
public:
    // Receives (status out, field, row, left, top, right - 1, bottom - 1, context).
    using FieldBoxCallback = zpError (*)(zpError& rError, uint16_t field, uint16_t row, int16_t left, int16_t top,
                                         int16_t right, int16_t bottom, void* context);

    zFormWindowImage(zpError& rError, zccValueForm* form, uint16_t preferSetZero);
    ~zFormWindowImage() override;

    // Slot 8: a grid-drawn field array, through the grid machinery.
    zpError DrawTable(zpError& rError, zPainterBase* painter, uint16_t number) override;

    zpError PaintRegion(zpError& rError, int16_t left, int16_t top, int16_t right, int16_t bottom,
                        uint16_t fieldsOnly, uint16_t skarvel);
    zpError GetFieldWindowRect(zpError& rError, uint16_t field, uint16_t row, int16_t& left, int16_t& top,
                               int16_t& width, int16_t& height);
    zpError FieldAtPoint(zpError& rError, int16_t x, int16_t y, uint16_t& field, uint16_t& row);
    zpError GetImageExtent(zpError& rError, int16_t& width, int16_t& height);
    zpError EnumerateFieldBoxes(zpError& rError, FieldBoxCallback callback, void* context);
    // A window rectangle; right and bottom lie outside it.
    struct Box {
        int32_t left, top, right, bottom;
    };
    // The window rectangles of the printed texts of the shown sub-pages that meet area.
    zpError GetTextBoxesIn(zpError& rError, const Box& area, std::vector<Box>& boxes);
    uint16_t IsFieldArrayStacked(zpError& rError, uint16_t position);

    // How many times the cache was refilled (what a test can see of it).
    uint32_t GetRectLoadCount() const { return mRectLoads; }

protected:
    // Lays the table out with the grid engine and draws it row by row; failures are thrown.
    virtual zpError DrawTableThroughGrid(zpError& rError, zPainterBase* painter, uint16_t number);

private:
    // Calls visit(sub-page number, offset) for each shown sub-page, in order, while rError is clear.
    template <class Visit>
    zpError ForEachShownSubPage(zpError& rError, Visit&& visit);
    // Calls each field box and cell of one shown sub-page; stops at the first failure.
    template <class Visit>
    zpError VisitSubPageBoxes(zpError& rError, uint16_t subPage, int32_t offset, Visit&& visit);

    uint16_t mCacheState = 0;
    uint16_t mCacheField = 0;
    uint16_t mCacheRow = 0;
    zctForm* mCacheTemplate = nullptr;
    uint16_t mCacheFirstVisible = 0;
    uint16_t mCacheTable = kNoTable;
    uint16_t mCacheX = 0, mCacheY = 0, mCacheWidth = 0, mCacheHeight = 0;
    uint32_t mRectLoads = 0;
};
