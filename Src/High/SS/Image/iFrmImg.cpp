// The form image: binding, sub-pages, field-array geometry, names and units.
#include "Src/High/SS/Image/iFrmImg.h"

#include <cstring>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/SS/Image/iFrmUtil.h"
#include "Src/Low/AT/Image/iImgInfo.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Binds one form's stored image and answers questions about its geometry and names. BindImage
// picks an image set and keeps its resolutions and value width; the look-ups below build their
// records with that width and read that set, so a successful binding comes first. A position
// starts as image units within a sub-page, gains the heights of the shown sub-pages above it, and
// is turned into device units by the attached painter. Errors travel through rError, which is also
// the return value of most methods, so a call and its test fit in one condition. Scrolling shifts
// the rows of a single dynamic table.
static const char kThisFile[] = "Src/High/SS/Image/iFrmImg";

namespace {
// Both switches are shared by all images in the process and are read and written without locking.
// IsGridDrawn answers false while the grid switch is 0.
uint16_t gNoteMarkerSwitch = 0;
uint8_t gGridTableSwitch = 0;
}  // namespace

// Hands back the old value so that a caller can put it back later.
uint16_t zFormImage::SetNoteMarkerSwitch(uint16_t value)
{
    uint16_t old = gNoteMarkerSwitch;
    gNoteMarkerSwitch = value;
    return old;
}

uint8_t zFormImage::SetGridTableSwitch(uint8_t value)
{
    uint8_t old = gGridTableSwitch;
    gGridTableSwitch = value;
    return old;
}

uint8_t zFormImage::GetGridTableSwitch() { return gGridTableSwitch; }
uint16_t zFormImage::GetNoteMarkerSwitch() { return gNoteMarkerSwitch; }

zFormImage::zFormImage(zpError& rError) { rError = kNoError; }

// With a null form the image stays unbound and rError is OK; SetForm or BindImage can bind it
// afterwards.
zFormImage::zFormImage(zpError& rError, zccValueForm* form, uint16_t preferSetZero)
{
    rError = kNoError;
    if (form)
        SetForm(rError, form, preferSetZero, 0);
}

// The painter is held as a plain pointer and is not deleted here; its lifetime is the business of
// whoever attached it.
zFormImage::~zFormImage() = default;

bool zFormImage::ShowOverflowText() { return true; }
// A subclass that answers true also changes GetFormSetState, which then accepts a form without a
// form set.
bool zFormImage::IsPrintImage() const { return false; }

// Draws nothing in this class and passes rError back as it came in, without resetting it.
zpError zFormImage::DrawTable(zpError& rError, zPainterBase*, uint16_t) { return rError; }

zccValueForm* zFormImage::SetForm(zpError& rError, zccValueForm* form, uint16_t preferSetZero, uint16_t forceSetOne)
{
    // Read before binding, because BindImage replaces or clears mRef. The previous form is
    // returned even when binding the new one fails, so look at rError, not at the result, to learn
    // whether it worked.
    zccValueForm* previous = mRef.GetForm();
    zImageFormRef reference(form);
    BindImage(rError, reference, preferSetZero, forceSetOne);
    return previous;
}

// Tries image set 0 and then 1, or set 1 alone, and binds to the first that loads with a usable
// format. preferSetZero 1 with forceSetOne 0 starts at set 0; preferSetZero 0, or any nonzero
// forceSetOne, starts at set 1. Whatever goes wrong, mRef ends up cleared, so a failed call also
// drops the form bound before.
zpError zFormImage::BindImage(zpError& rError, const zImageFormRef& reference, uint16_t preferSetZero,
                              uint16_t forceSetOne)
{
    rError = kNoError;
    // A scrolled table number belongs to the form being left, so scrolling is reset before
    // anything can fail.
    mScrolledTable = kNoTable;
    mFirstVisibleRow = 0;
    zctForm* formTemplate = reference.GetFormTemplate();
    if (!formTemplate) {
        mRef.Clear();
        return rError = zpRaisedError(103, kThisFile, __LINE__);
    }
    bool bound = false;
    uint32_t first = (preferSetZero == 0 || forceSetOne != 0) ? 1 : 0;
    for (uint32_t set = first; set <= 1 && !bound && rError.IsOK(); ++set) {
        zMiscImageInfo info(formTemplate, uint16_t(set));
        zpError load = info.Load();
        // Code 202 moves on to the next set and is reported only if no set binds. Any other load
        // error ends the search at once, so set 1 does not stand in for a set 0 that failed in
        // another way.
        if (load.GetCode() == 202)
            continue;
        if (load.IsError()) {
            rError = load;
            break;
        }
        // A value width other than 1 or 2 would read every record as its defaults.
        if (info.GetImageFormat() != 4 || (info.GetValueWidth() != 1 && info.GetValueWidth() != 2)) {
            rError = zpRaisedError(10255, kThisFile, __LINE__);
        } else {
            bound = true;
            // The members are filled before ApplyResolution runs, since it sends mResX and mResY
            // to the painter. If the painter refuses them, rError is set and mRef is cleared again
            // below.
            mRef = reference;
            mValueWidth = info.GetValueWidth();
            mResX = info.GetResolutionX();
            mResY = info.GetResolutionY();
            mTextFlag = info.GetTextFlag() ? 1 : 0;
            mImageSet = set;
            if (mPainter)
                ApplyResolution(rError);
        }
        // Reached for a rejected format as well as for a bound one, so a loaded info is released
        // in both cases.
        info.Unload();
    }
    if (!bound && rError.IsOK())
        rError = zpError(zpExceptionBase(202, kThisFile, __LINE__, false));
    if (rError.IsError())
        mRef.Clear();
    return rError;
}

// Painter and form may come in either order: the resolution is sent here when a form is already
// bound, and by BindImage when the painter was there first. If the painter refuses the resolution,
// the image is left with no painter, not with the previous one. A null painter detaches.
zPainterBase* zFormImage::AttachPainter(zpError& rError, zPainterBase* painter)
{
    rError = kNoError;
    zPainterBase* previous = mPainter;
    mPainter = painter;
    if (mPainter && mRef.GetFormTemplate() && ApplyResolution(rError).IsError())
        mPainter = nullptr;
    return previous;
}

zpError zFormImage::ApplyResolution(zpError& rError)
{
    if (!mPainter)
        return rError = zpRaisedError(103, kThisFile, __LINE__);
    return mPainter->SetImageResolution(rError, mResX, mResY);
}

zpError zFormImage::GetImageResolution(zpError& rError, uint16_t& x, uint16_t& y) const
{
    rError = kNoError;
    x = mResX;
    y = mResY;
    return rError;
}

zpError zFormImage::GetFormSetState(zpError& rError, uint16_t& state) const
{
    rError = kNoError;
    zccFormSet* formSet = mRef.GetFormSet();
    if (!formSet) {
        // A print image may have no form set; it then counts as state 0 instead of failing with
        // 103.
        if (IsPrintImage()) {
            state = 0;
            return rError;
        }
        return rError = zpRaisedError(103, kThisFile, __LINE__);
    }
    state = formSet->GetState();
    return rError;
}

// Adds up the heights of the shown sub-pages before index. With heights 100 (shown), 50 (hidden)
// and 80 (shown), index 2 gives offset 100 and shown true, while index 1 gives offset 100 and
// shown false. An index past the last sub-page returns without error and leaves offset and shown
// untouched, so callers must preset them.
zpError zFormImage::GetSubPageOffset(zpError& rError, uint16_t index, int32_t& offset, bool& shown) const
{
    uint16_t state = 0;
    if (GetFormSetState(rError, state).IsError())
        return rError;
    zifSubPageWalk walk(mRef.GetFormTemplate(), uint16_t(mImageSet));
    if (walk.Open(rError).IsError())
        return rError;
    // The sub-page list must be there too, although only the heights are read.
    zImageSubPageList subPages(mRef.GetFormTemplate(), uint16_t(mImageSet));
    zifLoaded subPagesLoaded(subPages);
    if ((rError = subPagesLoaded.GetStatus()).IsError())
        return rError;
    int32_t sum = 0;
    zSubPageInfo info;
    for (uint16_t i = 0; i < walk.GetCount(); ++i) {
        if (walk.GetAt(rError, i, info).IsError())
            return rError;
        bool isShown = zifSubPageWalk::IsShown(info, state != 0);
        if (i == index) {
            offset = sum;
            shown = isShown;
            break;
        }
        if (isShown)
            sum += info.GetHeight();
    }
    return rError;
}

// Sums the shown heights among the first count sub-pages; a count beyond the last one simply takes
// them all. Unlike GetSubPageOffset it takes the state from the caller, so it needs no form set.
// On an error height keeps its old value.
zpError zFormImage::GetHeightOfSubPages(zpError& rError, uint16_t count, int32_t& height, uint16_t stateFlag) const
{
    rError = kNoError;
    zifSubPageWalk walk(mRef.GetFormTemplate(), uint16_t(mImageSet));
    if (walk.Open(rError).IsError())
        return rError;
    zImageSubPageList subPages(mRef.GetFormTemplate(), uint16_t(mImageSet));
    zifLoaded subPagesLoaded(subPages);
    if ((rError = subPagesLoaded.GetStatus()).IsError())
        return rError;
    int32_t sum = 0;
    zSubPageInfo info;
    for (uint16_t i = 0; i < count && i < walk.GetCount(); ++i) {
        if (walk.GetAt(rError, i, info).IsError())
            return rError;
        if (zifSubPageWalk::IsShown(info, stateFlag != 0))
            sum += info.GetHeight();
    }
    height = sum;
    return rError;
}

// Returns the first block stored under the number. A number can have several blocks, each covering
// a range of rows; GetCellDeviceRect does its own search for the one that holds a given row. block
// is written only on a match, and no match is 10256.
zpError zFormImage::FindFieldArray(zpError& rError, uint16_t number, zFieldArrayImageData& block) const
{
    rError = kNoError;
    if (!mRef.GetFormTemplate())
        return rError = zpRaisedError(103, kThisFile, __LINE__);
    // No return path below unloads the list by hand; releasing it is left to the zifLoaded guard.
    zFieldArrayImageDataList list(mRef.GetFormTemplate(), uint16_t(mImageSet));
    zifLoaded loaded(list);
    if ((rError = loaded.GetStatus()).IsError())
        return rError;
    zFieldArrayImageData record(mValueWidth);
    for (uint16_t i = 0; i < list.GetCount(); ++i) {
        if ((rError = list.GetAt(i, record)).IsError())
            return rError;
        if (record.GetFieldArrayNumber() == number) {
            block = record;
            return rError;
        }
    }
    return rError = zpRaisedError(10256, kThisFile, __LINE__);
}

// Works as FindFieldArray does, on the list of dynamic tables. Its 10256 for an unknown number is
// relied on by GetDynTableHeaderDeviceRect to recognise an array that has no dynamic table.
zpError zFormImage::FindDynTable(zpError& rError, uint16_t number, zDynTableImageData& table) const
{
    rError = kNoError;
    if (!mRef.GetFormTemplate())
        return rError = zpRaisedError(103, kThisFile, __LINE__);
    zDynTableImageDataList list(mRef.GetFormTemplate(), uint16_t(mImageSet));
    zifLoaded loaded(list);
    if ((rError = loaded.GetStatus()).IsError())
        return rError;
    zDynTableImageData record(mValueWidth);
    for (uint16_t i = 0; i < list.GetCount(); ++i) {
        if ((rError = list.GetAt(i, record)).IsError())
            return rError;
        if (record.GetFieldArrayNumber() == number) {
            table = record;
            return rError;
        }
    }
    return rError = zpRaisedError(10256, kThisFile, __LINE__);
}

namespace {
// The sub-page offset of a block's sub-page; 10260 when it is not shown.
zpError ShownOffset(const zFormImage& image, zpError& rError, uint16_t subPage, int32_t& offset, const char* file,
                    uint32_t line)
{
    // Preset because GetSubPageOffset leaves both alone for an index past the last sub-page; such
    // an index therefore ends as 10260, like a hidden one. file and line come from the caller, so
    // the error names the place that asked.
    bool shown = false;
    offset = 0;
    if (image.GetSubPageOffset(rError, subPage, offset, shown).IsError())
        return rError;
    if (!shown)
        rError = zpRaisedError(10260, file, line);
    return rError;
}
}  // namespace

zpError zFormImage::GetFieldArrayRect(zpError& rError, uint16_t number, zImageRect& rect) const
{
    zFieldArrayImageData block(mValueWidth);
    if (FindFieldArray(rError, number, block).IsError())
        return rError;
    int32_t x = block.GetX(), y = block.GetY(), width = block.GetWidth(), height = block.GetHeight();
    // A dynamic array takes its place and width from the table record, and its height from the row
    // height times the rows of the block: rows 1 to 5 at height 20 give 100. The header strip
    // above the table is not included.
    if (block.IsDynamic()) {
        zDynTableImageData table(mValueWidth);
        if (FindDynTable(rError, number, table).IsError())
            return rError;
        int32_t rows = int32_t(block.GetLastRow()) - block.GetFirstRow() + 1;
        x = table.GetX();
        y = table.GetY();
        width = table.GetWidth();
        height = int32_t(table.GetRowHeight()) * rows;
    }
    int32_t offset = 0;
    if (ShownOffset(*this, rError, block.GetSubPageIndex(), offset, kThisFile, __LINE__).IsError())
        return rError;
    // y counts from the top of the sub-page, so the offset makes it a position in the whole form.
    // The edges are stored as signed 16-bit values.
    rect.top = int16_t(offset + y);
    rect.left = int16_t(x);
    rect.bottom = int16_t(rect.top + height);
    rect.right = int16_t(x + width);
    return rError;
}

zpError zFormImage::GetFieldArrayDeviceRect(zpError& rError, uint16_t number, zDeviceRect& rect) const
{
    zImageRect image;
    if (GetFieldArrayRect(rError, number, image).IsError())
        return rError;
    return ImageRectToDevice(rError, rect, image);
}

// Gives the size of one cell in image units. Static blocks hold no cell size, so it is the block's
// extent divided by its rows; a dynamic table stores its row height directly.
zpError zFormImage::GetCellSize(zpError& rError, uint16_t number, int32_t& width, int32_t& height) const
{
    zFieldArrayImageData block(mValueWidth);
    if (FindFieldArray(rError, number, block).IsError())
        return rError;
    if (block.IsDynamic()) {
        zDynTableImageData table(mValueWidth);
        if (FindDynTable(rError, number, table).IsError())
            return rError;
        width = table.GetWidth();
        height = table.GetRowHeight();
        return rError;
    }
    uint16_t rows = uint16_t(block.GetLastRow() - block.GetFirstRow() + 1);
    // Keeps the divisions below from dividing by zero: a block with first row 1 and last row 0
    // comes out as 0 rows.
    if (rows == 0)
        return rError = zpRaisedError(10260, kThisFile, __LINE__);
    // Stacked rows lie one below the other and share the height; otherwise they lie side by side
    // and share the width. Three stacked rows in a height of 100 are 33 each, the remainder being
    // dropped.
    if (block.IsStacked()) {
        width = block.GetWidth();
        height = block.GetHeight() / rows;
    } else {
        width = block.GetWidth() / rows;
        height = block.GetHeight();
    }
    return rError;
}

zpError zFormImage::GetCellDeviceSize(zpError& rError, uint16_t number, int16_t& width, int16_t& height) const
{
    int32_t w = 0, h = 0;
    if (GetCellSize(rError, number, w, h).IsError())
        return rError;
    if (!mPainter)
        return rError = zpRaisedError(103, kThisFile, __LINE__);
    int16_t x0, y0, x1, y1;
    // Converts the origin as well and subtracts, so a painter that shifts its origin does not
    // distort the size.
    mPainter->ImageToDevice(0, 0, x0, y0);
    mPainter->ImageToDevice(w, h, x1, y1);
    width = int16_t(x1 - x0);
    height = int16_t(y1 - y0);
    return rError;
}

// Locates one cell on the device. In a dynamic table the row is placed by row height and scroll
// position; in a static array the block holding the row is found first, and the cell is its share
// of that block. The painter is needed only for the final conversion.
zpError zFormImage::GetCellDeviceRect(zpError& rError, uint16_t number, uint16_t row, zDeviceRect& rect) const
{
    zFieldArrayImageData first(mValueWidth);
    if (FindFieldArray(rError, number, first).IsError())
        return rError;
    int32_t x = 0, y = 0, width = 0, height = 0;
    if (first.IsDynamic()) {
        zDynTableImageData table(mValueWidth);
        if (FindDynTable(rError, number, table).IsError())
            return rError;
        x = table.GetX();
        y = table.GetY();
        width = table.GetWidth();
        height = table.GetRowHeight();
        // The scroll row counts the rows moved off the top. With scroll row 2 and row height 20,
        // row 5 lies (5 - 1 - 2) * 20 = 40 below the table's y, and row 3 lies exactly at it. Rows
        // 0 and 1 take the table's y unchanged.
        if (row > 1)
            y += (int32_t(row) - 1 - GetScrollRow(number)) * table.GetRowHeight();
    } else {
        if (first.GetLastRow() < first.GetFirstRow())
            return rError = zpRaisedError(10260, kThisFile, __LINE__);
        zFieldArrayImageDataList list(mRef.GetFormTemplate(), uint16_t(mImageSet));
        zifLoaded loaded(list);
        if ((rError = loaded.GetStatus()).IsError())
            return rError;
        zFieldArrayImageData block(mValueWidth);
        bool found = false;
        // The first block of the number need not contain the row, so the search goes on until a
        // block's range covers it; a row outside all ranges is 10260.
        for (uint16_t i = 0; i < list.GetCount() && !found; ++i) {
            if ((rError = list.GetAt(i, block)).IsError())
                return rError;
            found = block.GetFieldArrayNumber() == number && row >= block.GetFirstRow() && row <= block.GetLastRow();
        }
        if (!found)
            return rError = zpRaisedError(10260, kThisFile, __LINE__);
        // The match guarantees first row <= row <= last row, so n is at least 1 and the divisions
        // are defined. For a stacked block of rows 4 to 6 with height 90, row 5 gives n = 3 and k
        // = 1: a cell 30 high, 30 below the block's top.
        int32_t n = int32_t(block.GetLastRow()) - block.GetFirstRow() + 1;
        int32_t k = int32_t(row) - block.GetFirstRow();
        x = block.GetX();
        y = block.GetY();
        if (block.IsStacked()) {
            width = block.GetWidth();
            height = block.GetHeight() / n;
            y += k * height;
        } else {
            width = block.GetWidth() / n;
            height = block.GetHeight();
            x += k * width;
        }
    }
    int32_t offset = 0;
    if (ShownOffset(*this, rError, first.GetSubPageIndex(), offset, kThisFile, __LINE__).IsError())
        return rError;
    return ImageBoxToDevice(rError, x, offset + y, width, height, rect);
}

zpError zFormImage::GetDynTableHeaderDeviceRect(zpError& rError, uint16_t number, zDeviceRect& rect) const
{
    zDynTableImageData table(mValueWidth);
    if (FindDynTable(rError, number, table).IsError()) {
        // An array without a dynamic table has no header: the caller gets an all-zero rectangle
        // and no error. Other errors are passed on.
        if (rError.GetCode() == 10256) {
            rError = kNoError;
            rect = zDeviceRect();
        }
        return rError;
    }
    zFieldArrayImageData block(mValueWidth);
    if (FindFieldArray(rError, number, block).IsError())
        return rError;
    int32_t offset = 0;
    if (ShownOffset(*this, rError, block.GetSubPageIndex(), offset, kThisFile, __LINE__).IsError())
        return rError;
    // The table's y is the top of its first row, and the header sits directly above it. With
    // offset 100, y 50 and header height 20 the strip runs from 130 to 150.
    int32_t height = table.GetHeaderHeight();
    return ImageBoxToDevice(rError, table.GetX(), offset + table.GetY() - height, table.GetWidth(), height, rect);
}

zpError zFormImage::GetFieldArrayRowCount(zpError& rError, uint16_t number, uint16_t& count) const
{
    zFieldArrayImageData block(mValueWidth);
    if (FindFieldArray(rError, number, block).IsError())
        return rError;
    // A static block fixes its rows in the image; for a dynamic table the count comes from the
    // template's table instead of the block.
    if (!block.IsDynamic()) {
        count = uint16_t(block.GetLastRow() - block.GetFirstRow() + 1);
        return rError;
    }
    zctForm* formTemplate = mRef.GetFormTemplate();
    if (!formTemplate)
        return rError = zpRaisedError(103, kThisFile, __LINE__);
    zctTable* table = formTemplate->GetTable(number);
    if (!table)
        return rError = zpRaisedError(10256, kThisFile, __LINE__);
    count = table->GetRowCount();
    return rError;
}

// The bool result leaves no room for an error, so a failed look-up is thrown. With the switch at 0
// no look-up takes place and nothing is thrown.
bool zFormImage::IsGridDrawn(uint16_t number) const
{
    if (gGridTableSwitch == 0)
        return false;
    zpError error(kNoError);
    zFieldArrayImageData block(mValueWidth);
    if (FindFieldArray(error, number, block).IsError())
        error.Throw();
    return block.IsGrid();
}

// Tells whether some field of the table has at least one of the mask's bits, leaving out fields of
// kind 1, 2 and 3. An image without a form answers false without an error.
zpError zFormImage::TableHasFieldFlag(zpError& rError, uint32_t mask, uint16_t number, bool& found) const
{
    rError = kNoError;
    found = false;
    zccValueForm* form = mRef.GetForm();
    if (!form)
        return rError;
    zctForm* formTemplate = form->GetFormTemplate();
    if (!formTemplate)
        return rError = zpRaisedError(103, kThisFile, __LINE__);
    // From here on the template is locked. A failed lock returns without unlocking; after a
    // successful one, each outcome must run down to UnlockTemplate, which is why the missing table
    // below sets rError instead of returning.
    form->LockTemplate(rError);
    if (rError.IsError())
        return rError;
    zctTable* table = formTemplate->GetTable(number);
    if (!table) {
        rError = zpRaisedError(10256, kThisFile, __LINE__);
    } else {
        // f is 16 bits wide, so with a last field of 65535 the upper bound alone would never end
        // the loop. The test for 0 and the break at 0xFFFF prevent a wrap-around; the test also
        // skips a table whose first field is 0.
        for (uint16_t f = table->GetFirstField(); f <= table->GetLastField() && f != 0; ++f) {
            const zctFieldRecord* field = formTemplate->GetField(f);
            if (field && (field->GetFlags() & mask) != 0 && field->GetKind() != 1 && field->GetKind() != 2 &&
                field->GetKind() != 3) {
                found = true;
                break;
            }
            if (f == 0xFFFF)
                break;
        }
    }
    form->UnlockTemplate();
    return rError;
}

// Switching on the table that is already scrolled keeps its scroll row; switching on another
// starts at 0. Switching off ignores number and ends scrolling for whichever table had it.
zpError zFormImage::SetScrolledTable(zpError& rError, uint16_t number, bool on)
{
    rError = kNoError;
    if (on) {
        if (number != mScrolledTable) {
            mScrolledTable = number;
            mFirstVisibleRow = 0;
        }
    } else {
        mScrolledTable = kNoTable;
        mFirstVisibleRow = 0;
    }
    return rError;
}

// The table must first have been made the scrolled one, otherwise the call is 10250. The row is
// stored as given, without a check against the table's row count.
zpError zFormImage::SetScrollRow(zpError& rError, uint16_t number, uint16_t row)
{
    rError = kNoError;
    if (!IsScrolledTable(number))
        return rError = zpRaisedError(10250, kThisFile, __LINE__);
    mFirstVisibleRow = row;
    return rError;
}

// A table that is not the scrolled one reports row 0, not an error.
zpError zFormImage::GetScrollRow(zpError& rError, uint16_t number, uint16_t& row) const
{
    rError = kNoError;
    row = GetScrollRow(number);
    return rError;
}

// Prefers the name stored with the template and falls back to the array's ID. Failing to load or
// read the names is not reported, it just leads to the fallback, and a bound form is required only
// there.
zpError zFormImage::GetFieldArrayName(zpError& rError, uint16_t number, zpString& text) const
{
    rError = kNoError;
    zctForm* formTemplate = mRef.GetFormTemplate();
    if (!formTemplate)
        return rError = zpRaisedError(103, kThisFile, __LINE__);
    // Emptied first, because the emptiness test below decides on the fallback and must not see the
    // caller's old text.
    text.Clear();
    {
        zctAttFieldArrayNameList names(formTemplate);
        if (names.Load().IsOK()) {
            zctAttString name;
            zpError read(kNoError);
            // The name comes with a length; the temporary string limits the copy to it and
            // supplies the terminating zero.
            if (names.GetName(read, number, name).IsOK() && name.GetText())
                text.Assign(std::string(name.GetText(), name.GetLength()).c_str());
            names.Unload();
        }
    }
    if (!text.IsEmpty())
        return rError;
    zccValueForm* form = mRef.GetForm();
    if (!form)
        return rError = zpRaisedError(103, kThisFile, __LINE__);
    zctFormID id;
    form->GetFieldArrayID(rError, number, id);
    if (rError.IsError())
        return rError;
    // The ninth byte stays 0 and ends the text even when all eight ID characters are used. Blanks
    // become zeros, so the text stops at the first one: an ID of TAB1 and four blanks yields TAB1.
    char chars[9] = {};
    std::memcpy(chars, id.GetChars(), 8);
    for (char& c : chars)
        if (c == ' ')
            c = 0;
    text.Assign(chars);
    return rError;
}

// Reads the name from the form set's list and puts the form's title in place of %t. Unlike
// GetFieldArrayName, failing to load or read the list is returned as an error, with text left
// empty.
zpError zFormImage::GetStatementFormName(zpError& rError, uint16_t number, zpString& text) const
{
    rError = kNoError;
    zctForm* formTemplate = mRef.GetFormTemplate();
    zccValueForm* form = mRef.GetForm();
    if (!formTemplate || !form)
        return rError = zpRaisedError(103, kThisFile, __LINE__);
    text.Clear();
    std::string name;
    {
        zctAttDLTFormNameList names(formTemplate->GetFormSet());
        if ((rError = names.Load()).IsError())
            return rError;
        zctAttString element;
        // Copied into name before the list is unloaded, so the steps after the block do not depend
        // on loaded data. Unload comes before the error test so that a failed read releases the
        // list too.
        if (names.GetName(rError, number, element).IsOK() && element.GetText())
            name.assign(element.GetText(), element.GetLength());
        names.Unload();
        if (rError.IsError())
            return rError;
    }
    if (name.find("%t") != std::string::npos) {
        zpString title;
        // A separate error, because a missing title does not fail the call: the name is then
        // returned with %t still in it.
        zpError error(kNoError);
        form->GetTitle(error, title);
        if (error.IsOK())
            name = zifReplaceAll(name, "%t", title.GetText());
    }
    text.Assign(name.c_str());
    return rError;
}

// Converts both corners and subtracts, instead of scaling the width by itself. Boxes that touch in
// image units thus share the same device edge, with no rounding gap between them. rError is not
// reset here, so callers must pass it in clear.
zpError zFormImage::ImageBoxToDevice(zpError& rError, int32_t x, int32_t y, int32_t width, int32_t height,
                                     zDeviceRect& rect) const
{
    if (!mPainter)
        return rError = zpRaisedError(103, kThisFile, __LINE__);
    int16_t left, top, right, bottom;
    mPainter->ImageToDevice(x, y, left, top);
    mPainter->ImageToDevice(x + width, y + height, right, bottom);
    rect.left = left;
    rect.top = top;
    rect.width = int16_t(right - left);
    rect.height = int16_t(bottom - top);
    return rError;
}

zpError zFormImage::ImageRectToDevice(zpError& rError, zDeviceRect& rect, const zImageRect& image) const
{
    // The edges are subtracted as 32-bit values: a top of -20000 and a bottom of 20000 give 40000,
    // which a signed 16-bit height could not hold.
    return ImageBoxToDevice(rError, image.left, image.top, int32_t(image.right) - image.left,
                            int32_t(image.bottom) - image.top, rect);
}
