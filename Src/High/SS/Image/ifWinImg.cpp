// The window image: region painting, field rectangles and hit tests.
#include "Src/High/SS/Image/ifWinImg.h"

#include <exception>

#include "Src/High/SS/Image/iFrmUtil.h"
#include "Src/Low/AT/Image/iTxtImg.h"
#include "Src/Low/AT/Image/iTxtStyl.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"

// Paints the window image and translates between fields and device positions. The shown sub-pages
// lie one below the other, so the methods walk them in order and add up their heights into an
// offset that turns a position on a sub-page into one on the image. The state from GetFormSetState
// decides which sub-pages count as shown. VisitSubPageBoxes lists the boxes of a sub-page for both
// the hit test and the enumeration. Conversions go through mPainter, which must be set before
// painting or asking for positions.
static const char kThisFile[] = "Src/High/SS/Image/ifWinImg";

namespace {
// The box of row r of a field-array column: the block origin plus the field box, moved along the block.
void CellBox(const zFieldArrayImageData& block, const zFieldImageData& image, uint32_t r, int32_t offset, int32_t& x,
             int32_t& y)
{
    // Counts from the block's first row: with first row 1, row 3 gives k = 2, and in a stacked
    // block with height 10 and gap 2 the cell lies 24 lower.
    const int32_t k = int32_t(r) - block.GetFirstRow();
    x = block.GetX() + image.GetX();
    y = offset + block.GetY() + image.GetY();
    if (block.IsStacked())
        y += k * (image.GetHeight() + block.GetGap());
    else
        x += k * (image.GetWidth() + block.GetGap());
}
}  // namespace

zFormWindowImage::zFormWindowImage(zpError& rError, zccValueForm* form, uint16_t preferSetZero)
    : zFormImage(rError, form, preferSetZero)
{
}

zFormWindowImage::~zFormWindowImage() = default;

// Exceptions from the grid end here and become a status in rError. The handlers go from the
// particular types to the catch-all, so only what none of them matches turns into error 22.
zpError zFormWindowImage::DrawTable(zpError& rError, zPainterBase* painter, uint16_t number)
{
    if (rError.IsError())
        return rError;
    try {
        DrawTableThroughGrid(rError, painter, number);
    } catch (const zpExceptionBase& e) {
        rError = e;
    } catch (const Velanor::Osk::Vmo::ComponentFrameworkException& e) {
        rError = zpError(e);
    } catch (const std::exception& e) {
        rError = zpError(zpStdException(e, kThisFile, 1359));
    } catch (...) {
        rError = zpRaisedError(22, kThisFile, 1364);
    }
    return rError;
}

// The region comes in device units and is converted to image units for the clip, while whole
// sub-pages are chosen by comparing device positions. With fieldsOnly set, only the fields of each
// sub-page are redrawn.
zpError zFormWindowImage::PaintRegion(zpError& rError, int16_t left, int16_t top, int16_t right, int16_t bottom,
                                      uint16_t fieldsOnly, uint16_t skarvel)
{
    uint16_t state = 0;
    if (GetFormSetState(rError, state).IsError())
        return rError;
    if (!mPainter)
        return rError = zpRaisedError(103, kThisFile, __LINE__);
    int16_t il, it, ir, ib;
    mPainter->DeviceToImage(left, top, il, it);
    mPainter->DeviceToImage(right, bottom, ir, ib);
    zImageClip clip;
    clip.allowance = 1;
    // One unit is added on each side, so that rounding in the conversion does not lose a box at
    // the edge: 10 to 50 becomes 9 to 51.
    clip.left = int16_t(il - 1);
    clip.top = int16_t(it - 1);
    clip.right = int16_t(ir + 1);
    clip.bottom = int16_t(ib + 1);

    zifSubPageWalk walk(mRef.GetFormTemplate(), uint16_t(mImageSet));
    if (walk.Open(rError).IsError())
        return rError;
    zImageSubPageList subPages(mRef.GetFormTemplate(), uint16_t(mImageSet));
    zifLoaded loaded(subPages);
    if ((rError = loaded.GetStatus()).IsError())
        return rError;
    bool saw10253 = false, saw10254 = false, past = false;
    // Cleared so that notices from earlier drawing are not reported for this region.
    mNotices = 0;
    int32_t offset = 0;
    zSubPageInfo info;
    for (uint16_t i = 0; i < walk.GetCount() && rError.IsOK() && !past; ++i) {
        if (walk.GetAt(rError, i, info).IsError())
            break;
        // A hidden sub-page adds nothing to the offset, so those below it move up.
        if (!zifSubPageWalk::IsShown(info, state != 0))
            continue;
        const int16_t deviceBottom = mPainter->ImageToDeviceY(offset + info.GetHeight());
        // Ends the walk after this sub-page, which is itself still drawn. For a region from 100 to
        // 200 and sub-pages ending at 80, 180 and 300, the first is skipped, the other two are
        // drawn and the walk stops.
        past = deviceBottom > bottom;
        if (deviceBottom >= top) {
            zImageSubPage subPage(mValueWidth);
            if (subPages.GetSubPage(rError, i, subPage).IsError())
                break;
            if (fieldsOnly)
                DrawSubPageFields(rError, clip, subPage, offset, mPainter, 1, skarvel);
            else
                DrawSubPage(rError, clip, subPage, offset, mPainter, 1);
            // The painter's notices are reported once for the whole region.
            saw10254 = saw10254 || rError.GetCode() == 10254 || (mNotices & 2) != 0;
            saw10253 = saw10253 || rError.GetCode() == 10253 || (mNotices & 1) != 0;
            mNotices = 0;
            // These two codes are notices, not failures. They are remembered above and cleared
            // here, since otherwise the loop would stop before the next sub-page.
            if (rError.GetCode() == 10253 || rError.GetCode() == 10254)
                rError = kNoError;
        }
        offset += info.GetHeight();
    }
    // When both notices occurred, 10254 is the one reported; a real error keeps its own code.
    if (rError.IsOK() && saw10254)
        rError = zpRaisedError(10254, kThisFile, __LINE__);
    else if (rError.IsOK() && saw10253)
        rError = zpRaisedError(10253, kThisFile, __LINE__);
    return rError;
}

// Row 0 asks for the field itself, any other row for its cell in a table. The last box found is
// cached in image units and converted to device units on each call, so a change in the painter's
// conversion does not make the cache stale. On an error the four results stay 0.
zpError zFormWindowImage::GetFieldWindowRect(zpError& rError, uint16_t field, uint16_t row, int16_t& left,
                                             int16_t& top, int16_t& width, int16_t& height)
{
    rError = kNoError;
    left = top = width = height = 0;
    if (field == 0)
        return rError = zpRaisedError(10259, kThisFile, __LINE__);
    uint16_t state = 0;
    if (GetFormSetState(rError, state).IsError())
        return rError;
    if (!mPainter)
        return rError = zpRaisedError(103, kThisFile, __LINE__);
    zctForm* formTemplate = mRef.GetFormTemplate();
    // For a cell of a dynamic block the first visible row is part of the key, because scrolling
    // moves the cell. kNoTable marks a box that does not depend on scrolling.
    bool cached = state == mCacheState && field == mCacheField && row == mCacheRow && formTemplate == mCacheTemplate &&
                  (mCacheTable == kNoTable || GetScrollRow(mCacheTable) == mCacheFirstVisible);
    if (!cached) {
        // Counts the requests that the cache could not answer.
        ++mRectLoads;
        zFieldImageDataList images(formTemplate, uint16_t(mImageSet));
        zifLoaded imagesLoaded(images);
        if ((rError = imagesLoaded.GetStatus()).IsError())
            return rError;
        zFieldImageData image(mValueWidth);
        if (images.GetField(rError, field, image).IsError())
            return rError;
        int32_t x = image.GetX(), y = image.GetY();
        // Holds for a field outside any block; for a table cell the block's sub-page replaces it
        // below.
        uint16_t subPageIndex = image.GetValueByte();
        uint16_t usedTable = kNoTable, usedFirst = 0;
        if (row != 0) {
            if (!formTemplate)
                return rError = zpRaisedError(103, kThisFile, __LINE__);
            uint16_t number = formTemplate->GetTableIndexOfField(field);
            // A field that is in no table has no rows, so a row other than 0 is refused.
            if (number == 0)
                return rError = zpRaisedError(10259, kThisFile, __LINE__);
            zFieldArrayImageDataList blocks(formTemplate, uint16_t(mImageSet));
            zifLoaded blocksLoaded(blocks);
            if ((rError = blocksLoaded.GetStatus()).IsError())
                return rError;
            zFieldArrayImageData block(mValueWidth);
            bool found = false;
            int32_t r = row;
            for (uint16_t i = 0; i < blocks.GetCount() && !found; ++i) {
                if ((rError = blocks.GetAt(i, block)).IsError())
                    return rError;
                if (block.GetFieldArrayNumber() != number)
                    continue;
                // A scrolled dynamic block shows the row at its place below the first visible one.
                r = block.IsDynamic() ? int32_t(row) - GetScrollRow(number) : int32_t(row);
                // With scroll row 10 and a block of rows 1 to 5, row 12 becomes 2 and is found,
                // while row 16 becomes 6 and is not. The search goes on because another block of
                // the same table may hold the row.
                found = r >= block.GetFirstRow() && r <= block.GetLastRow();
            }
            if (!found)
                return rError = zpRaisedError(10259, kThisFile, __LINE__);
            if (block.IsDynamic()) {
                usedTable = number;
                usedFirst = GetScrollRow(number);
            }
            const int32_t k = r - block.GetFirstRow();
            // The field's box is relative to the block and describes its first row, so the cell is
            // reached by the row step first and the block's origin after it.
            if (block.IsStacked())
                y += k * (image.GetHeight() + block.GetGap());
            else
                x += k * (image.GetWidth() + block.GetGap());
            x += block.GetX();
            y += block.GetY();
            subPageIndex = block.GetSubPageIndex();
        }
        int32_t offset = 0;
        {
            zifSubPageWalk walk(formTemplate, uint16_t(mImageSet));
            if (walk.Open(rError).IsError())
                return rError;
            zSubPageInfo info;
            for (uint16_t i = 0; i < walk.GetCount() && i <= subPageIndex; ++i) {
                if (walk.GetAt(rError, i, info).IsError())
                    return rError;
                if (i == subPageIndex) {
                    // A field on a sub-page that the present state hides has no place in the
                    // window, and gets a code of its own.
                    if (state == 0 && info.GetKind() == 1)
                        return rError = zpRaisedError(10260, kThisFile, __LINE__);
                    break;
                }
                // Only shown sub-pages above the field's own one push it down.
                if (zifSubPageWalk::IsShown(info, state != 0))
                    offset += info.GetHeight();
            }
        }
        // Stored only after every step has succeeded, so a failed request leaves the earlier entry
        // whole.
        mCacheState = state;
        mCacheField = field;
        mCacheRow = row;
        mCacheTemplate = formTemplate;
        mCacheFirstVisible = usedFirst;
        mCacheTable = usedTable;
        mCacheX = uint16_t(x);
        mCacheY = uint16_t(y + offset);
        mCacheWidth = image.GetWidth();
        mCacheHeight = image.GetHeight();
    }
    int16_t l, t, r, b;
    mPainter->ImageToDevice(mCacheX, mCacheY, l, t);
    mPainter->ImageToDevice(int32_t(mCacheX) + mCacheWidth, int32_t(mCacheY) + mCacheHeight, r, b);
    left = l;
    top = t;
    // Both corners are converted and then subtracted, not the width itself. A box therefore ends
    // exactly where one that starts at its right edge begins, whatever the rounding.
    width = int16_t(r - l);
    height = int16_t(b - t);
    return rError;
}

// Visits the sub-page's single fields first, then each array block, followed by the cells of that
// block. A block is announced with its table number in place of the field and with row 0xFFFF. The
// meaning of stop depends on the box: from a field or a cell it ends the whole visit, from a block
// it only skips that block's cells. An error from visit ends everything.
template <class Visit>
zpError zFormWindowImage::VisitSubPageBoxes(zpError& rError, uint16_t subPageNumber, int32_t offset, Visit&& visit)
{
    zctForm* formTemplate = mRef.GetFormTemplate();
    zImageSubPageList subPages(formTemplate, uint16_t(mImageSet));
    zifLoaded subPagesLoaded(subPages);
    if ((rError = subPagesLoaded.GetStatus()).IsError())
        return rError;
    zImageSubPage subPage(mValueWidth);
    if (subPages.GetSubPage(rError, subPageNumber, subPage).IsError())
        return rError;
    zFieldImageDataList images(formTemplate, uint16_t(mImageSet));
    zifLoaded imagesLoaded(images);
    if ((rError = imagesLoaded.GetStatus()).IsError())
        return rError;
    zFieldIndexList fields(mValueWidth);
    if ((rError = subPage.BindFieldIndexes(fields)).IsError())
        return rError;
    zFieldIndex index;
    zFieldImageData image(mValueWidth);
    // visit(field, row, x, y, width, height, isCell, stop) -> status
    for (uint16_t i = 0; i < fields.GetCount(); ++i) {
        if ((rError = fields.GetAt(i, index)).IsError() ||
            images.GetField(rError, index.GetFieldNumber(), image).IsError())
            return rError;
        bool stop = false;
        if (visit(index.GetFieldNumber(), uint16_t(0), int32_t(image.GetX()), int32_t(offset + image.GetY()),
                  int32_t(image.GetWidth()), int32_t(image.GetHeight()), false, stop)
                .IsError() ||
            stop)
            return rError;
    }
    zFieldArrayIndexList arrays(mValueWidth);
    // A sub-page without arrays is finished here, which saves loading the block list.
    if ((rError = subPage.BindFieldArrayIndexes(arrays)).IsError() || arrays.GetCount() == 0)
        return rError;
    zFieldArrayImageDataList blocks(formTemplate, uint16_t(mImageSet));
    zifLoaded blocksLoaded(blocks);
    if ((rError = blocksLoaded.GetStatus()).IsError())
        return rError;
    zFieldArrayIndex entry;
    zFieldArrayImageData block(mValueWidth);
    for (uint16_t e = 0; e < arrays.GetCount(); ++e) {
        if ((rError = arrays.GetAt(e, entry)).IsError() ||
            (rError = blocks.GetAt(entry.GetFieldArrayNumber(), block)).IsError())
            return rError;
        bool stop = false;
        if (visit(block.GetFieldArrayNumber(), uint16_t(0xFFFF), int32_t(block.GetX()), int32_t(offset + block.GetY()),
                  int32_t(block.GetWidth()), int32_t(block.GetHeight()), false, stop)
                .IsError())
            return rError;
        if (stop)
            continue;  // the point is not in this block
        zctTable* table = formTemplate->GetTable(block.GetFieldArrayNumber());
        if (!table)
            return rError = zpRaisedError(10256, kThisFile, __LINE__);
        // The scroll row changes the row number reported, not the box: rows 1 to 5 of a dynamic
        // block with scroll row 10 are passed on as 11 to 15, at the places of 1 to 5.
        const uint16_t scroll = block.IsDynamic() ? GetScrollRow(block.GetFieldArrayNumber()) : 0;
        for (uint16_t f = table->GetFirstField(); f != 0 && f <= table->GetLastField(); ++f) {
            if (images.GetField(rError, f, image).IsError())
                return rError;
            for (uint32_t r = block.GetFirstRow(); r <= block.GetLastRow(); ++r) {
                int32_t x = 0, y = 0;
                CellBox(block, image, r, offset, x, y);
                bool done = false;
                if (visit(f, uint16_t(r + scroll), x, y, int32_t(image.GetWidth()), int32_t(image.GetHeight()), true,
                          done)
                        .IsError() ||
                    done)
                    return rError;
            }
        }
    }
    return rError;
}

// Finds the sub-page under the point first, then tests only the boxes of that one. Row 0 in the
// answer means a single field, another value a table cell. On an error both results are 0.
zpError zFormWindowImage::FieldAtPoint(zpError& rError, int16_t x, int16_t y, uint16_t& field, uint16_t& row)
{
    rError = kNoError;
    field = row = 0;
    if (!mPainter)
        return rError = zpRaisedError(103, kThisFile, __LINE__);
    uint16_t state = 0;
    if (GetFormSetState(rError, state).IsError())
        return rError;
    // Code 10258 says that nothing lies under the point; a sub-page walk that fails gives the same
    // answer.
    const auto none = [&]() { return rError = zpError(zpExceptionBase(10258, kThisFile, __LINE__, false)); };
    zifSubPageWalk walk(mRef.GetFormTemplate(), uint16_t(mImageSet));
    if (walk.Open(rError).IsError())
        return none();
    int32_t offset = 0;
    int found = -1;
    zSubPageInfo info;
    for (uint16_t i = 0; i < walk.GetCount(); ++i) {
        if (walk.GetAt(rError, i, info).IsError())
            return none();
        if (!zifSubPageWalk::IsShown(info, state != 0))
            continue;
        // Takes the first shown sub-page whose lower edge is below the point. A point exactly on
        // the edge belongs to the next one: with two sub-pages 100 high, y = 100 falls in the
        // second.
        if (mPainter->ImageToDeviceY(offset + info.GetHeight()) > y) {
            found = i;
            break;
        }
        offset += info.GetHeight();
    }
    if (found < 0)
        return none();
    zctForm* formTemplate = mRef.GetFormTemplate();
    if (!formTemplate)
        return rError = zpRaisedError(103, kThisFile, __LINE__);
    const auto contains = [&](int32_t bx, int32_t by, int32_t bw, int32_t bh) {
        int16_t l, t, r, b;
        mPainter->ImageToDevice(bx, by, l, t);
        mPainter->ImageToDevice(bx + bw, by + bh, r, b);
        // Left and top belong to the box, right and bottom do not, so a point on a shared edge
        // hits just one of two neighbours: a box from 10 to 20 holds 10 to 19.
        return l <= x && x < r && t <= y && y < b;
    };
    VisitSubPageBoxes(rError, uint16_t(found), offset,
                      [&](uint16_t f, uint16_t r, int32_t bx, int32_t by, int32_t bw, int32_t bh, bool cell,
                          bool& stop) -> zpError {
                          if (r == 0xFFFF) {
                              // A block: its cells are searched only when no single field held the point.
                              stop = field != 0 || !contains(bx, by, bw, bh);
                              return rError;
                          }
                          // The first hit stands, so where two fields overlap the one listed
                          // earlier wins.
                          if (field != 0)
                              return rError;
                          // A field that belongs to a table is passed over here, because its
                          // answer needs a row and only the cell boxes carry one.
                          if (!cell && contains(bx, by, bw, bh) && formTemplate->GetTableIndexOfField(f) == 0) {
                              field = f;
                              row = 0;
                          } else if (cell && contains(bx, by, bw, bh)) {
                              field = f;
                              row = r;
                              // A cell is the final answer, so the whole visit ends.
                              stop = true;
                          }
                          return rError;
                      });
    if (rError.IsError()) {
        field = row = 0;
        return rError;
    }
    if (field == 0)
        return none();
    return rError;
}

// The image is as wide as the walk's image width and as high as its shown sub-pages together. The
// origin is converted too, so that an offset in the painter's conversion cancels out in the
// subtraction.
zpError zFormWindowImage::GetImageExtent(zpError& rError, int16_t& width, int16_t& height)
{
    rError = kNoError;
    width = height = 0;
    if (!mPainter)
        return rError = zpRaisedError(103, kThisFile, __LINE__);
    uint16_t state = 0;
    if (GetFormSetState(rError, state).IsError())
        return rError;
    zifSubPageWalk walk(mRef.GetFormTemplate(), uint16_t(mImageSet));
    if (walk.Open(rError).IsError())
        return rError;
    int32_t sum = 0;
    zSubPageInfo info;
    for (uint16_t i = 0; i < walk.GetCount(); ++i) {
        if (walk.GetAt(rError, i, info).IsError())
            return rError;
        if (zifSubPageWalk::IsShown(info, state != 0))
            sum += info.GetHeight();
    }
    int16_t x0, y0, x1, y1;
    mPainter->ImageToDevice(0, 0, x0, y0);
    mPainter->ImageToDevice(walk.GetInfo().GetImageWidth(), sum, x1, y1);
    width = int16_t(x1 - x0);
    height = int16_t(y1 - y0);
    return rError;
}

// Calls visit with the index and the offset of each shown sub-page. The visitor returns nothing:
// to stop the walk it must put its error into the same rError that was passed in here, which the
// loop checks.
template <class Visit>
zpError zFormWindowImage::ForEachShownSubPage(zpError& rError, Visit&& visit)
{
    uint16_t state = 0;
    if (GetFormSetState(rError, state).IsError())
        return rError;
    zifSubPageWalk walk(mRef.GetFormTemplate(), uint16_t(mImageSet));
    if (walk.Open(rError).IsError())
        return rError;
    int32_t offset = 0;
    zSubPageInfo info;
    for (uint16_t i = 0; i < walk.GetCount() && rError.IsOK(); ++i) {
        if (walk.GetAt(rError, i, info).IsError())
            break;
        if (!zifSubPageWalk::IsShown(info, state != 0))
            continue;
        visit(i, offset);
        offset += info.GetHeight();
    }
    return rError;
}

// Reports the boxes of single fields and table cells in device units, sub-page by sub-page from
// the top.
zpError zFormWindowImage::EnumerateFieldBoxes(zpError& rError, FieldBoxCallback callback, void* context)
{
    rError = kNoError;
    if (!mRef.GetFormTemplate())
        return rError = zpRaisedError(103, kThisFile, __LINE__);
    if (!mPainter)
        return rError = zpRaisedError(103, kThisFile, __LINE__);
    return ForEachShownSubPage(rError, [&](uint16_t i, int32_t offset) {
        VisitSubPageBoxes(rError, i, offset,
                          [&](uint16_t f, uint16_t r, int32_t bx, int32_t by, int32_t bw, int32_t bh, bool,
                              bool& stop) -> zpError {
                              // Left false for blocks so that their cells are visited. The block
                              // itself is not reported, and neither is a box without width or
                              // height.
                              stop = false;
                              if (r == 0xFFFF || bw == 0 || bh == 0)
                                  return rError;
                              int16_t l, t, rr, b;
                              mPainter->ImageToDevice(bx, by, l, t);
                              mPainter->ImageToDevice(bx + bw, by + bh, rr, b);
                              zpError status(kNoError);
                              // The callback gets the last position inside the box, not the edge
                              // behind it: a box from 10 to 20 is passed as 10 to 19. An error it
                              // returns lands in rError, which ends both this visit and the walk
                              // over the sub-pages.
                              rError = callback(status, f, r, l, t, int16_t(rr - 1), int16_t(b - 1), context);
                              stop = rError.IsError();
                              return rError;
                          });
    });
}

// Collects the boxes of the texts that overlap the area, in device units. The list is emptied
// first, and after an error it may hold the boxes found up to then.
zpError zFormWindowImage::GetTextBoxesIn(zpError& rError, const Box& area, std::vector<Box>& boxes)
{
    rError = kNoError;
    boxes.clear();
    if (!mRef.GetFormTemplate() || !mPainter)
        return rError = zpRaisedError(103, kThisFile, __LINE__);
    zImageSubPageList subPages(mRef.GetFormTemplate(), uint16_t(mImageSet));
    zifLoaded loaded(subPages);
    if ((rError = loaded.GetStatus()).IsError())
        return rError;
    return ForEachShownSubPage(rError, [&](uint16_t i, int32_t offset) {
        zImageSubPage subPage(mValueWidth);
        zImageTextHandler handler(mRef.GetFormTemplate(), mValueWidth, uint16_t(mImageSet));
        // The return leaves only this visitor; the error in rError is what ends the walk.
        if (subPages.GetSubPage(rError, i, subPage).IsError() || subPage.StartTextGroups(rError, handler).IsError())
            return;
        zTextImage rect(mValueWidth);
        zTextImageData text;
        while (handler.GetNext(rect, text)) {
            int16_t l, t, r, b;
            // Text positions are relative to their sub-page, so the offset is added to the
            // vertical ones only.
            mPainter->ImageToDevice(rect.GetX(), offset + rect.GetY(), l, t);
            mPainter->ImageToDevice(rect.GetX() + rect.GetWidth(), offset + rect.GetY() + rect.GetHeight(), r, b);
            const Box box{l, t, r, b};
            // Boxes that merely touch the area are left out: for an area from 0 to 100, a box
            // starting at 100 does not count.
            if (box.left < area.right && area.left < box.right && box.top < area.bottom && area.top < box.bottom)
                boxes.push_back(box);
        }
    });
}

// Positions count from 1, so position 1 reads entry 0. Position 0, a list that cannot be loaded
// and an entry that cannot be read all answer 1, the same as a stacked block, and rError does not
// report them.
uint16_t zFormWindowImage::IsFieldArrayStacked(zpError& rError, uint16_t position)
{
    rError = kNoError;
    zFieldArrayImageDataList blocks(mRef.GetFormTemplate(), uint16_t(mImageSet));
    zifLoaded loaded(blocks);
    zFieldArrayImageData block(mValueWidth);
    if (position == 0 || loaded.GetStatus().IsError() || blocks.GetAt(uint16_t(position - 1), block).IsError())
        return 1;
    return block.IsStacked() ? 1 : 0;
}
