// Test support: one walk over every stored part of a form image, as a paint
// would read it before drawing (sub-page parts, texts and their runs, field
// rectangles, blocks), read in place or from the decoded image. Both give the
// same sum for any image, sound or damaged. Used by the fuzz target, the tests
// and the benchmark.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/Low/AT/Image/iImgDec.h"
#include "Src/Low/AT/Image/iImgInfo.h"
#include "Src/Low/AT/Image/iTxtImg.h"
#include "Src/Low/AT/Image/iTxtStyl.h"

namespace fvtest {

// A sum over what was read, so that nothing is optimised away.
inline uint64_t WalkStoredImage(zctForm* form, uint16_t imageSet)
{
    // Unsigned addition wraps and does not depend on order, so the stored and the decoded walk
    // agree as long as they add the same terms. A term changed here has to change in
    // WalkDecodedImage too.
    uint64_t sum = 0;
    zMiscImageInfo info(form, imageSet);
    uint16_t width = info.GetValueWidth();
    zImageSubPageList subPages(form, imageSet);
    zFieldImageDataList fieldImages(form, imageSet);
    // Without the list of sub-pages there is nothing to walk, and the sum is 0. The decoded walk
    // answers a load error the same way.
    if (subPages.Load().IsError())
        return sum;
    // A failure here does not end the walk. Only the field rectangles are left out, and the other
    // parts still count.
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
            // The cast gives both branches the common base type as an lvalue, so list refers to g
            // or c itself and not to a copy. Parts 0 and 1 use g, parts 2 and 3 use c.
            zctAttFixListPartBase& list = part < 2 ? static_cast<zctAttFixListPartBase&>(g) : c;
            zpError b = part == 0   ? sp.BindVerticalGLines(g)
                        : part == 1 ? sp.BindHorizontalGLines(g)
                        : part == 2 ? sp.BindVerticalCLines(c)
                                    : sp.BindHorizontalCLines(c);
            // Both lists are bound twice, so reading has to restart for the second part. A part
            // that failed to bind adds nothing, and the next one is still tried.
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
                // run, length and style have no value until GetNextRun succeeds. For a run of
                // length 0 the first character is not read, as there may be none.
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
                // An index may name a field that has no image. Such a field is skipped, like a
                // null from FindField in the decoded walk.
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

// The same sum from the decoded image.
inline uint64_t WalkDecodedImage(const zDecodedImage* image)
{
    uint64_t sum = 0;
    // A null image counts as an unreadable one, so callers can pass on the result of a lookup
    // unchecked.
    if (image == nullptr || image->GetLoadError().IsError())
        return sum;
    const bool haveFields = image->HasFieldImages();
    const std::vector<zDecodedImage::Run>& runs = image->GetRuns();
    for (const zDecodedImage::SubPage& sp : image->GetSubPages()) {
        if (sp.error.IsError())
            continue;
        // For the sums to match, items may hold only what GetNext would have delivered from the
        // stored part, also when that part is damaged.
        for (const auto& part : sp.lines)
            for (const zLineImage& line : part.items)
                sum += line.GetX() + line.GetY() + line.GetLength() + line.GetWeight();
        for (const zFillImage& fill : sp.fills.items)
            sum += fill.GetX() + fill.GetWidth() + fill.GetEdges();
        for (const zBitmapImage& bitmap : sp.bitmaps.items)
            sum += bitmap.GetBitmapNumber();
        for (const zDecodedImage::Text& text : sp.texts.items) {
            sum += text.rect.GetX() + text.rect.GetWidth();
            // Runs of the whole image sit in one vector and a text owns a slice of it: firstRun 4
            // with runCount 3 covers runs 4, 5 and 6.
            for (uint32_t r = text.firstRun; r < text.firstRun + text.runCount; ++r) {
                const zDecodedImage::Run& run = runs[r];
                // The cast to uint8_t keeps characters above 127 from counting as negative where
                // char is signed, and has to be the same in both walks.
                sum += run.length + run.style.GetStyle() + (run.length ? uint8_t(image->GetRunText(run)[0]) : 0);
            }
        }
        for (const zFieldIndex& field : sp.fieldIndexes.items) {
            const zFieldImageData* fi = haveFields ? image->FindField(field.GetFieldNumber()) : nullptr;
            if (fi != nullptr)
                sum += fi->GetX() + fi->GetY() + fi->GetStyle().GetStyle() + fi->GetAlignment(7);
        }
        for (const zFieldArrayIndex& array : sp.fieldArrays.items)
            sum += array.GetFieldArrayNumber();
    }
    return sum;
}

// A walk as a paint makes it: from the decoded image the cache keeps.
inline uint64_t WalkImage(zDecodedImageCache& cache, zctForm* form, uint16_t imageSet)
{
    // The cache keeps the image; the pointer is used only during this call. A null result gives
    // the sum 0.
    return WalkDecodedImage(cache.Get(form, imageSet));
}

}  // namespace fvtest
