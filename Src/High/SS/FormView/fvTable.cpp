// The whole of zfvTable: the editing layer's table over the form image, scrolled and activated.

#include "Src/High/SS/FormView/fvTable.h"

#include "Src/High/SS/FormView/fvForm.h"
#include "Src/High/SS/Image/iFrmImg.h"
#include "Src/Low/AT/Image/iFrmNav.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"

// Drives one table of a form image for the editing layer: taking it over, scrolling it and moving
// the caret between its cells. Init binds the table and activates it, and the destructor gives it
// back, so the image's scrolled state follows the object's life. The image is reached through the
// form model on every call and is not stored here. The NavigateInTable overloads ask the form's
// navigator for a cell and pass its answer to CellAnswer, which alone decides whether moved and
// the target change.
static const char kThisFile[] = "fvTable";

zfvTable::zfvTable(zpError& rError, zedForm* formModel, uint16_t table) { Init(rError, formModel, table); }

zfvTable::~zfvTable() { Activate(false); }

zFormImage* zfvTable::GetImage() const
{
    // A form model that is not a zfvForm gives null, just like one without an image, so callers
    // need a single test.
    auto* form = dynamic_cast<zfvForm*>(GetFormModel());
    return form ? form->GetImage() : nullptr;
}

void zfvTable::Init(zpError& rError, zedForm* formModel, uint16_t table)
{
    if (rError.IsError())
        return;
    // The old table must be released before the base class rebinds, because Activate finds the
    // image and the table index through the current binding.
    if (mActivated)
        Activate(false);
    zedTable::Init(rError, formModel, table);
    if (rError.IsOK())
        Activate(true);
}

// Safe to repeat: mActivated makes a second call with the same value do nothing. Without that
// test, a repeated activation would find the table already scrolled and overwrite the remembered
// state with 1.
void zfvTable::Activate(bool on)
{
    zFormImage* image = GetImage();
    if (!image)
        return;
    zpError ignored(kNoError);
    if (on && !mActivated) {
        mPreviousActive = image->IsScrolledTable(GetTableIndex()) ? 1 : 0;
        image->SetScrolledTable(ignored, GetTableIndex(), true);
        mActivated = 1;
    } else if (!on && mActivated) {
        // The table is taken out of scrolling only if this object put it there and it is still
        // scrolled. One that was already scrolled before activation stays so.
        if (!mPreviousActive && image->IsScrolledTable(GetTableIndex()))
            image->SetScrolledTable(ignored, GetTableIndex(), false);
        mActivated = 0;
    }
}

bool zfvTable::IsScrollable(zpError& rError)
{
    if (rError.IsError())
        return false;
    zFormImage* image = GetImage();
    if (!image) {
        rError = zpRaisedError(10250, kThisFile, 432, false);
        return false;
    }
    // The table's arrays overflow their block when the image draws them as a grid.
    try {
        return image->IsGridDrawn(GetTableIndex());
    } catch (const zpExceptionBase& exception) {
        rError = exception;
        return false;
    }
}

zpError zfvTable::GetFirstShownRow(zpError& rError, uint16_t& row)
{
    row = 0;
    if (rError.IsError())
        return rError;
    zFormImage* image = GetImage();
    if (!image)
        return rError = zpRaisedError(10250, kThisFile, 432, false);
    // The image counts the rows scrolled past, from 0: a scroll row of 4 means that row 5 is the
    // first one shown.
    row = static_cast<uint16_t>(image->GetScrollRow(GetTableIndex()) + 1);
    return rError;
}

zpError zfvTable::ScrollToRow(zpError& rError, uint16_t row)
{
    if (rError.IsError())
        return rError;
    zFormImage* image = GetImage();
    if (!image)
        return rError = zpRaisedError(10250, kThisFile, 432, false);
    // The inverse of GetFirstShownRow: row 5 becomes scroll row 4. Rows 0 and 1 both go to the
    // top, since 0 - 1 would wrap to 65535.
    return image->SetScrollRow(rError, GetTableIndex(), static_cast<uint16_t>(row > 0 ? row - 1 : 0));
}

zpError zfvTable::HasMoreRows(zpError& rError, bool& more)
{
    more = false;
    if (rError.IsError())
        return rError;
    zFormImage* image = GetImage();
    if (!image)
        return rError = zpRaisedError(10250, kThisFile, 432, false);
    // The dynamic rows' rectangle; a table without them answers an empty one.
    zDeviceRect rect{};
    // more turns true only when the call succeeds and the rectangle has a height; on an error it
    // keeps the false set above.
    if (image->GetDynTableHeaderDeviceRect(rError, GetTableIndex(), rect).IsOK())
        more = rect.height > 0;
    return rError;
}

// Only fills in the target; the caret itself is not moved, and neither field nor row is checked
// against the table.
void zfvTable::SetCaretTarget(zfvCaretTarget& target, uint16_t field, uint16_t row) const
{
    target.context.SetTableContext(GetTableIndex());
    target.location.SetLocation(0, field, row);
}

namespace {
// Kind 3 moves to the cell; the kinds in stays leave moved false; the rest leave both.
void CellAnswer(const zfvTable& table, uint16_t kind, uint16_t field, uint16_t row, bool stays0, bool stays1,
                bool& moved, zfvCaretTarget& target)
{
    // The two switches exist because each way of navigating treats an unanswered move differently.
    // A point clears moved on no-move only, a table end on not-found only, and a key on both.
    if (kind == kNavCell) {
        table.SetCaretTarget(target, field, row);
        moved = true;
    } else if ((kind == kNavNoMove && stays0) || (kind == kNavNotFound && stays1)) {
        moved = false;
    }
}
} // namespace

zpError zfvTable::NavigateInTable(zpError& rError, const POINT& point, bool& moved, zfvCaretTarget& target)
{
    if (rError.IsError())
        return rError;
    auto* form = dynamic_cast<zfvForm*>(GetFormModel());
    if (!form || !form->GetImage())
        return rError = zpRaisedError(10250, kThisFile, __LINE__, false);
    // The kind starts as not-found, with field and row 0, so the answer is defined before the
    // navigator fills it in. The point is narrowed to 16 bits, so it must lie within -32768 to
    // 32767.
    uint16_t kind = kNavNotFound, field = 0, row = 0;
    if (form->GetNavigator()
            .TableCellAtPoint(rError, kind, field, row, GetFirstField(), static_cast<int16_t>(point.x),
                              static_cast<int16_t>(point.y))
            .IsOK())
        CellAnswer(*this, kind, field, row, true, false, moved, target);
    return rError;
}

zpError zfvTable::NavigateInTable(zpError& rError, uint16_t end, bool& moved, zfvCaretTarget& target)
{
    if (rError.IsError())
        return rError;
    auto* form = dynamic_cast<zfvForm*>(GetFormModel());
    if (!form || !form->GetImage())
        return rError = zpRaisedError(10250, kThisFile, __LINE__, false);
    uint16_t kind = kNavNotFound, field = 0, row = 0;
    // The navigator names the table by its first field, not by its index.
    if (form->GetNavigator().TableEnd(rError, kind, field, row, GetFirstField(), end).IsOK())
        CellAnswer(*this, kind, field, row, false, true, moved, target);
    return rError;
}

zpError zfvTable::NavigateInTable(zpError& rError, const zfvCaretPosition& position, uint16_t key, bool& moved,
                                  zfvCaretTarget& target)
{
    if (rError.IsError())
        return rError;
    // First and Last must be taken out before the range check below, which refuses keys beyond
    // Next. They become end 0 and end 1, and the position is not used.
    if (key == kfvKeyFirst || key == kfvKeyLast)
        return NavigateInTable(rError, static_cast<uint16_t>(key == kfvKeyLast ? 1 : 0), moved, target);
    auto* form = dynamic_cast<zfvForm*>(GetFormModel());
    if (!form || !form->GetImage())
        return rError = zpRaisedError(10250, kThisFile, __LINE__, false);
    if (key > kfvKeyNext)
        return rError = zpCodedError(10250, kThisFile, __LINE__, nullptr);
    uint16_t kind = kNavNotFound, field = 0, row = 0;
    // Two tables can be involved: GetFirstField names this one, the destination, while
    // GetTableField names the one the caret is in now. That lets a key enter this table from
    // outside.
    if (form->GetNavigator()
            .MoveInTable(rError, kind, field, row, GetFirstField(), key, position.field, position.element,
                         form->GetTableField(position.table))
            .IsOK())
        CellAnswer(*this, kind, field, row, true, true, moved, target);
    return rError;
}
