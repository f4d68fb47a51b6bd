// Test support: one walk over every stored part of a form image, as a paint
// would read it before drawing (sub-page parts, texts and their runs, field
// rectangles, blocks). Used by the fuzz target and the benchmark.
#pragma once

#include <cstdint>

#include "Src/Low/AT/Image/iImgInfo.h"
#include "Src/Low/AT/Image/iTxtImg.h"
#include "Src/Low/AT/Image/iTxtStyl.h"

namespace fvtest {

// A sum over what was read, so that nothing is optimised away.
inline uint64_t WalkImage(zctForm* form, uint16_t imageSet)
{
    uint64_t sum = 0;
    zMiscImageInfo info(form, imageSet);
    uint16_t width = info.GetValueWidth();
    zImageSubPageList subPages(form, imageSet);
    zFieldImageDataList fieldImages(form, imageSet);
    if (subPages.Load().IsError())
        return sum;
    bool haveFields = fieldImages.Load().IsOK();
    for (uint16_t n = 0; n < subPages.GetCount(); ++n) {
        zpError e(kNoError);
        zImageSubPage sp(width);
        if (subPages.GetSubPage(e, n, sp).IsError())
            continue;
        zGLineImageList g(width);
        zCLineImageList c(width);
        zLineImage line(width);
        for (int part = 0; part < 4; ++part) {
            zctAttFixListPartBase& list = part < 2 ? static_cast<zctAttFixListPartBase&>(g) : c;
            zpError b = part == 0   ? sp.BindVerticalGLines(g)
                        : part == 1 ? sp.BindHorizontalGLines(g)
                        : part == 2 ? sp.BindVerticalCLines(c)
                                    : sp.BindHorizontalCLines(c);
            for (list.Rewind(); b.IsOK() && list.GetNext(line);)
                sum += line.GetX() + line.GetY() + line.GetLength() + line.GetWeight();
        }
        zFillImageList fills(width);
        zFillImage fill(width);
        if (sp.BindFills(fills).IsOK())
            while (fills.GetNext(fill))
                sum += fill.GetX() + fill.GetWidth() + fill.GetEdges();
        zBitmapImageList bitmaps(width);
        zBitmapImage bitmap(width);
        if (sp.BindBitmaps(bitmaps).IsOK())
            while (bitmaps.GetNext(bitmap))
                sum += bitmap.GetBitmapNumber();
        zImageTextHandler texts(form, width, imageSet);
        if (sp.StartTextGroups(e, texts).IsOK()) {
            zTextImage rect(width);
            zTextImageData text;
            while (texts.GetNext(rect, text)) {
                const char* run;
                uint16_t length;
                zTextStyleIndex style;
                sum += rect.GetX() + rect.GetWidth();
                while (text.GetNextRun(run, length, style))
                    sum += length + style.GetStyle() + (length ? uint8_t(run[0]) : 0);
            }
        }
        zFieldIndexList fields(width);
        zFieldIndex field;
        zFieldImageData fi(width);
        if (sp.BindFieldIndexes(fields).IsOK())
            while (fields.GetNext(field)) {
                zpError f(kNoError);
                if (haveFields && fieldImages.GetField(f, field.GetFieldNumber(), fi).IsOK())
                    sum += fi.GetX() + fi.GetY() + fi.GetStyle().GetStyle() + fi.GetAlignment(7);
            }
        zFieldArrayIndexList arrays(width);
        zFieldArrayIndex array;
        if (sp.BindFieldArrayIndexes(arrays).IsOK())
            while (arrays.GetNext(array))
                sum += array.GetFieldArrayNumber();
    }
    return sum;
}

}  // namespace fvtest
