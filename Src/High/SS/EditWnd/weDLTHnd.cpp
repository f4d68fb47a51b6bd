// The whole of zweStandardDLTHandler: a table scrolled in place and its table commands.

#include "Src/High/SS/EditWnd/weDLTHnd.h"

#include <algorithm>
#include <new>

#include "Platform/Mfc/AfxGdi.h"
#include "Src/High/CC/CoreCopy/ccFldIt.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/EditWnd/weDLTWnd.h"
#include "Src/High/SS/EditWnd/weFrmEd.h"
#include "Src/High/SS/Image/ifWinImg.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctTableList.h"
#include "Src/Win/Af/AppFrame/afAlert.h"
#include "Src/Win/Af/AppFrame/afString.h"
#include "Src/Win/TF/TaxFrame/tfClsVw.h"

namespace {

// The first scroll bar of the process gets both arrows enabled.
bool sEnableArrows = true;

// Scrolls a table inside its place on the form and runs its sort, insert and delete commands.
// mField and mRow hold the current cell, while the table itself keeps the first shown row; the
// scroll bar's range and position are worked out from these on demand. OnTableChange passes
// entering and leaving to Update, which shows or hides the bar's window and the frame. OnScroll
// gets the cell editor out of the way, scrolls, and then brings it back or moves it to a new cell.
// The commands finish in AfterLineCommand. CreateWnd supplies the form window, without which
// nothing can be repainted.
CRect ToRect(const zDeviceRect& r) { return CRect(r.left, r.top, r.left + r.width, r.top + r.height); }

// Rows count from 1. With top 5 and 3 lines, rows 5 to 7 are visible and row 8 is not, since 8 < 5
// + 3 fails. The sum is made in 32 bits, so a top near 65535 does not wrap.
bool Visible(uint16_t row, uint16_t top, uint16_t lines) { return row >= top && row + 0u < uint32_t(top) + lines; }

}  // namespace

BEGIN_MESSAGE_MAP(zweStandardDLTHandler, zafCommandTarget)
ON_COMMAND(kweCmdSortTable, OnSort)
ON_UPDATE_COMMAND_UI(kweCmdSortTable, OnUpdateSort)
ON_COMMAND(kweCmdDeleteLine, OnDeleteLine)
ON_UPDATE_COMMAND_UI(kweCmdDeleteLine, OnUpdateDeleteLine)
ON_COMMAND(kweCmdInsertLine, OnInsertLine)
ON_UPDATE_COMMAND_UI(kweCmdInsertLine, OnUpdateInsertLine)
END_MESSAGE_MAP()

zweStandardDLTHandler::zweStandardDLTHandler(zweFormEditor* formEditor) : mFormEditor(formEditor)
{
    if (formEditor != nullptr && formEditor->GetImage() != nullptr)
        GetFormModel().SetImage(formEditor->GetImage(), false, 0, 2);
}

zweStandardDLTHandler::~zweStandardDLTHandler()
{
    // The window is destroyed while the handler still exists, because the window was given a
    // pointer to it.
    if (mWnd != nullptr && mWnd->m_hWnd != nullptr)
        mWnd->DestroyWindow();
    delete mWnd;
}

// The flag is shared by every handler of the process: the next UpdateScrollBar to get that far
// enables the arrows and clears it again.
void zweStandardDLTHandler::ResetArrowsOnce() noexcept { sEnableArrows = true; }

zpError zweStandardDLTHandler::SetCurrentField(zpError& rError, zedTable* table, uint16_t field, uint16_t index)
{
    return SetCurrentTable(rError, table, field, index);
}

// Gives 1 only when the link runs both ways: this table names a linked form, and the two IDs
// stored in that form are this form's ID and this table's ID. Any missing piece on the way gives
// 0.
uint16_t zweStandardDLTHandler::ComputeLinked()
{
    zfvTable* table = GetActiveTable();
    zccForm* form = table && table->GetFormModel() ? table->GetFormModel()->GetForm() : nullptr;
    zctForm* formTemplate = form ? form->GetFormTemplate() : nullptr;
    if (formTemplate == nullptr || formTemplate->LockFields().IsError())
        return 0;
    zpError status(kNoError);
    zctFormID linkedID, ownTable;
    const bool links = formTemplate->GetTableLinkFormID(status, table->GetTableIndex(), linkedID);
    if (zctTable* record = formTemplate->GetTable(table->GetTableIndex()))
        ownTable = record->GetTableID();
    // Releases the lock taken by LockFields above. There is no return between the two; one added
    // there would leave the fields locked.
    formTemplate->UnlockFields();
    zctFormSet* formSetTemplate = formTemplate->GetFormSet();
    zctForm* linked = links && status.IsOK() && formSetTemplate ? formSetTemplate->FindForm(linkedID) : nullptr;
    if (linked == nullptr)
        return 0;
    zctFormID formID, tableID;
    linked->GetStrings14And15(formID, tableID);
    return formID == formTemplate->GetFormID() && tableID == ownTable ? 1 : 0;
}

zpError zweStandardDLTHandler::OnTableChange(zpError& rError, uint16_t entering, uint16_t changed)
{
    zfvTable* table = GetActiveTable();
    if (!entering) {
        // The image forgets its scrolling table, which puts its row offset back to 0.
        zFormImage* image = table != nullptr ? table->GetImage() : nullptr;
        // A local error is used, so trouble in clearing the image does not stop the user from
        // leaving the table.
        zpError cleared(kNoError);
        if (image != nullptr && image->IsScrolledTable(table->GetTableIndex()))
            image->SetScrolledTable(cleared, table->GetTableIndex(), false);
        mLinked = 0;
    } else {
        // The cell is read on every entry, but the link depends on the table alone and is worked
        // out again only when the table changes.
        GetPositions(mField, mRow);
        if (changed)
            mLinked = ComputeLinked();
    }
    // A row that cannot be scrolled into view keeps the caret out of the table.
    return Update(rError, entering != 0, changed != 0);
}

uint16_t zweStandardDLTHandler::NeedsScrollBar(zfvTable* table)
{
    zFormImage* image = table ? table->GetImage() : nullptr;
    uint16_t lines = 0;
    zpError asked(kNoError);
    if (!image || image->GetFieldArrayRowCount(asked, table->GetTableIndex(), lines).IsError())
        return 0;
    const uint16_t limit = table->GetRowLimit();
    // A limit of 0 means no limit, so such a table always gets a bar. With 5 shown lines, a limit
    // of 5 needs none and a limit of 6 does.
    return limit == 0 || limit > lines ? 1 : 0;
}

zpError zweStandardDLTHandler::GetRowMetrics(zpError& rError, uint16_t& lines, uint16_t& lastUsed, uint16_t& limitRow)
{
    lines = lastUsed = limitRow = 0;
    if (rError.IsError())
        return rError;
    zfvTable* table = GetActiveTable();
    zFormImage* image = table ? table->GetImage() : nullptr;
    if (!image)
        return rError = zpError(4);
    if (image->GetFieldArrayRowCount(rError, table->GetTableIndex(), lines).IsError())
        return rError;
    table->GetLastUsedRow(rError, lastUsed);
    if (rError.IsError())
        return rError;
    // Scrolling may reach one empty row past the data, but no less than the shown lines and no
    // more than the row limit. With 10 lines, a last used row of 3 gives 10 and one of 14 gives
    // 15; a limit of 12 cuts the 15 to 12.
    uint32_t row = std::max<uint32_t>(lines, uint32_t(lastUsed) + 1);
    const uint16_t limit = table->GetRowLimit();
    if (limit != 0 && limit != zccFieldIterator::kRowsFollowData && row > limit)
        row = limit;
    // The sum is kept in 32 bits until here: a last used row of 65535 gives 65536, which is cut to
    // 65535 and does not wrap to 0.
    limitRow = uint16_t(std::min<uint32_t>(row, 0xFFFF));
    return rError;
}

uint16_t zweStandardDLTHandler::GetTopRow()
{
    zfvTable* table = GetActiveTable();
    uint16_t top = 1;
    zpError asked(kNoError);
    // A failed query and a row of 0 both count as row 1, so callers can do arithmetic on the
    // result without testing it.
    if (table == nullptr || table->GetFirstShownRow(asked, top).IsError() || top == 0)
        return 1;
    return top;
}

bool zweStandardDLTHandler::GetTableRect(zpError& rError, CRect& rect)
{
    zfvTable* table = GetActiveTable();
    zFormImage* image = table ? table->GetImage() : nullptr;
    if (!image) {
        rError = zpError(4);
        return false;
    }
    zDeviceRect r{};
    if (image->GetFieldArrayDeviceRect(rError, table->GetTableIndex(), r).IsError())
        return false;
    rect = ToRect(r);
    return true;
}

bool zweStandardDLTHandler::GetFrameRect(zpError& rError, CRect& rect)
{
    if (!GetTableRect(rError, rect))
        return false;
    zfvTable* table = GetActiveTable();
    zDeviceRect second{};
    // Asked with a local error, so a table without this part still gets its frame and rError stays
    // untouched.
    zpError asked(kNoError);
    // The table's second part (its heading over the shown lines), when it has one.
    if (table->GetImage()->GetDynTableHeaderDeviceRect(asked, table->GetTableIndex(), second).IsOK() &&
        second.width > 0 && second.height > 0)
        rect.UnionRect(&rect, ToRect(second));
    // Grown outwards by the line thickness, so that the frame runs around the table and not over
    // its cells.
    rect.InflateRect(int(mFrameWidth), int(mFrameHeight));
    return true;
}

void zweStandardDLTHandler::PlaceWindow(zpError& rError)
{
    if (!Active() || mWnd == nullptr || mWnd->m_hWnd == nullptr || !NeedsScrollBar(GetActiveTable()))
        return;
    CRect table;
    if (!GetTableRect(rError, table))
        return;
    // The bar's window starts at the table's right edge and reaches past it by the frame above and
    // below, plus one pixel at the bottom. A table from 100 to 200 with a frame height of 2 gives
    // top 98 and height 200 + 1 + 2 - 98 = 105.
    const int top = table.top - int(mFrameHeight);
    const int width = 1 + ::GetSystemMetrics(SM_CXHSCROLL) + 2 * int(mFrameWidth);
    const int height = table.bottom + 1 + int(mFrameHeight) - top;
    mWnd->MoveWindow(table.right, top, width, height, TRUE);
}

void zweStandardDLTHandler::ShowWindowOnTop()
{
    if (mWnd != nullptr && mWnd->m_hWnd != nullptr) {
        // Shown and raised without activation, so the focus stays in the cell editor.
        mWnd->ShowWindow(SW_SHOWNOACTIVATE);
        ::SetWindowPos(mWnd->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

zpError zweStandardDLTHandler::Reposition(zpError& rError)
{
    if (rError.IsError() || !Active() || mWnd == nullptr || !NeedsScrollBar(GetActiveTable()))
        return rError;
    PlaceWindow(rError);
    return UpdateScrollBar(rError);
}

CScrollBar* zweStandardDLTHandler::GetScrollBar()
{
    return mWnd != nullptr && mWnd->m_hWnd != nullptr ? &mWnd->GetScrollBar() : nullptr;
}

zpError zweStandardDLTHandler::CreateWnd(zpError& rError, CWnd* formWnd)
{
    if (rError.IsError())
        return rError;
    // Remembered before the bar's window is made, as painting, alerts and cell moves all go
    // through the form window. The bar object is made once and used again by later calls.
    mFormWnd = formWnd;
    if (mWnd == nullptr) {
        mWnd = new (std::nothrow) zweStandardDLTWnd(this);
        if (mWnd == nullptr)
            return rError = zpError(3);
    }
    return mWnd->Create(rError, formWnd);
}

zpError zweStandardDLTHandler::UpdateScrollBar(zpError& rError)
{
    if (rError.IsError())
        return rError;
    CScrollBar* bar = GetScrollBar();
    if (bar == nullptr || !Active())
        return rError = zpError(4);
    uint16_t lines = 0, lastUsed = 0, limitRow = 0;
    if (GetRowMetrics(rError, lines, lastUsed, limitRow).IsError())
        return rError;
    // The range counts possible top rows, not table rows. With 10 lines and a limit row of 15 it
    // is 1 to 6, and top row 6 shows rows 6 to 15. OnScroll works out maxTop by the same rule;
    // keep the two in step.
    const int range = limitRow > lines ? limitRow - lines + 1 : 1;
    bar->SetScrollRange(1, range, FALSE);
    bar->SetScrollPos(GetTopRow(), TRUE);
    if (sEnableArrows) {
        ::EnableScrollBar(bar->m_hWnd, SB_CTL, ESB_ENABLE_BOTH);
        sEnableArrows = false;
    }
    return rError;
}

void zweStandardDLTHandler::ScrollCurrentRowIntoView(zpError& rError)
{
    zfvTable* table = GetActiveTable();
    uint16_t lines = 0;
    if (table == nullptr || mRow == 0 ||
        table->GetImage()->GetFieldArrayRowCount(rError, table->GetTableIndex(), lines).IsError() || lines == 0)
        return;
    const uint16_t before = GetTopRow();
    uint16_t top = before;
    // The view moves no further than needed. With 5 lines and top 3, rows 3 to 7 are shown: row 2
    // gives top 2, row 9 gives top 5, and row 6 changes nothing.
    if (top > mRow)
        top = mRow;
    while (uint32_t(mRow) > uint32_t(top) + lines - 1)
        ++top;
    if (top == before)
        return;
    if (table->ScrollToRow(rError, top).IsOK()) {
        // Only a failed scroll reaches the caller; trouble in painting stays in the local error.
        zpError painted(kNoError);
        RepaintTable(painted);
    }
}

zpError zweStandardDLTHandler::Update(zpError& rError, bool show, bool moved)
{
    if (rError.IsError())
        return rError;
    zfvTable* table = GetActiveTable();
    if (table == nullptr)
        return rError = zpError(4);
    const bool needs = NeedsScrollBar(table) != 0;
    zpError drawn(kNoError);
    if (show) {
        // Placing the bar and drawing the frame report into local errors, so they cannot keep the
        // user out of the table.
        if (moved) {
            if (mWnd != nullptr && needs) {
                PlaceWindow(drawn);
                zpError bar(kNoError);
                UpdateScrollBar(bar);
                ShowWindowOnTop();
            }
            if (table->HasFrame()) {
                zpError painted(kNoError);
                RepaintTable(painted);
            }
        }
        if (!needs)
            return rError;
        // Entering ends a suspension, which brings the bar and the frame back.
        if (mSuspended)
            SetSuspended(false);
        ScrollCurrentRowIntoView(rError);
        // The bar is brought up to date again because the scroll just above may have changed the
        // top row.
        zpError bar(kNoError);
        UpdateScrollBar(bar);
        return rError;
    }
    if (mWnd != nullptr && mWnd->m_hWnd != nullptr && needs) {
        RepaintTable(drawn);
        mWnd->ShowWindow(SW_HIDE);
    }
    // A suspended table has already had its frame erased by SetSuspended.
    if (table->HasFrame() && !mSuspended) {
        zpError erased(kNoError);
        EraseTableArea(erased);
    }
    return rError;
}

void zweStandardDLTHandler::SetSuspended(bool suspend)
{
    // Set before any drawing, because PaintFrame tests it: on suspending, the repaint below leaves
    // the frame out, and on resuming it draws it.
    mSuspended = suspend ? 1 : 0;
    zfvTable* table = GetActiveTable();
    if (table == nullptr)
        return;
    const bool needs = NeedsScrollBar(table) != 0;
    zpError drawn(kNoError);
    if (suspend) {
        // Only a bar that is visible is repainted and hidden, so suspending twice does not redraw
        // the table through this branch.
        if (mWnd != nullptr && mWnd->m_hWnd != nullptr && needs && mWnd->IsWindowVisible()) {
            RepaintTable(drawn);
            mWnd->ShowWindow(SW_HIDE);
        }
        if (table->HasFrame())
            EraseTableArea(drawn);
        return;
    }
    if (needs)
        ShowWindowOnTop();
    if (table->HasFrame())
        RepaintTable(drawn);
}

zpError zweStandardDLTHandler::Paint(zpError& rError, CDC* dc)
{
    zfvTable* table = GetActiveTable();
    if (rError.IsOK() && table != nullptr && table->HasFrame() && !mSuspended)
        PaintFrame(rError, dc);
    return rError;
}

zpError zweStandardDLTHandler::PaintFrame(zpError& rError, CDC* dc)
{
    zfvTable* table = GetActiveTable();
    // Having no frame to draw, or being suspended, is no error: rError goes back as it came.
    if (rError.IsError() || dc == nullptr || table == nullptr || !table->HasFrame() || mSuspended)
        return rError;
    CRect frame;
    if (!GetFrameRect(rError, frame))
        return rError;
    CRect clip;
    dc->GetClipBox(&clip);
    CRect bars;
    if (!bars.IntersectRect(&frame, &clip))
        return rError;
    const int fw = int(mFrameWidth), fh = int(mFrameHeight);
    dc->PatBlt(bars.left, bars.top, bars.Width(), fh, BLACKNESS);
    dc->PatBlt(bars.left, bars.bottom - fh, bars.Width(), fh, BLACKNESS);
    dc->PatBlt(bars.left, bars.top, fw, bars.Height(), BLACKNESS);
    dc->PatBlt(bars.right - fw, bars.top, fw, bars.Height(), BLACKNESS);
    return rError;
}

namespace {

// The image paints the area when it has a painter; otherwise the window repaints it later.
void RepaintArea(zFormImage* image, CWnd* formWnd, const CRect& area)
{
    auto* windowImage = dynamic_cast<zFormWindowImage*>(image);
    zpError painted(kNoError);
    if (windowImage != nullptr && windowImage->GetPainter() != nullptr &&
        windowImage->PaintRegion(painted, int16_t(area.left), int16_t(area.top), int16_t(area.right),
                                 int16_t(area.bottom), 0, 0)
            .IsOK())
        return;
    // Also reached when the painter fails. The background is not erased, which avoids a flash
    // before the repaint.
    formWnd->InvalidateRect(&area, FALSE);
}

}  // namespace

zpError zweStandardDLTHandler::RepaintTable(zpError& rError)
{
    if (rError.IsError())
        return rError;
    zfvTable* table = GetActiveTable();
    if (table == nullptr || mFormWnd == nullptr || mFormWnd->m_hWnd == nullptr)
        return rError = zpError(4);
    CClientDC dc(mFormWnd);
    // The cell editor's rectangle comes in screen coordinates. It is cut out of the device context
    // so that the frame is not drawn over the editor.
    CRect editor;
    if (GetCurrentEditorVisibleRect(editor)) {
        mFormWnd->ScreenToClient(&editor);
        dc.ExcludeClipRect(&editor);
    }
    CRect frame;
    if (mWnd != nullptr && GetFrameRect(rError, frame))
        mFormWnd->InvalidateRect(&frame, TRUE);
    CRect area;
    if (GetTableRect(rError, area))
        RepaintArea(table->GetImage(), mFormWnd, area);
    // An error from reading the rectangles makes PaintFrame return at once, so rError carries the
    // first failure out.
    return PaintFrame(rError, &dc);
}

zpError zweStandardDLTHandler::EraseTableArea(zpError& rError)
{
    if (rError.IsError())
        return rError;
    if (mFormWnd == nullptr || mFormWnd->m_hWnd == nullptr || !Active())
        return rError = zpError(4);
    CRect frame;
    if (!GetFrameRect(rError, frame))
        return rError;
    // Takes in the extra pixel that PlaceWindow also adds below the frame.
    frame.bottom += 1;
    CClientDC dc(mFormWnd);
    // The whole area, frame included, is painted white first; the image then draws its own content
    // over it.
    dc.PatBlt(frame.left, frame.top, frame.Width(), frame.Height(), WHITENESS);
    RepaintArea(GetActiveTable()->GetImage(), mFormWnd, frame);
    return rError;
}

void zweStandardDLTHandler::OnScroll(UINT code, UINT position, CScrollBar* scrollBar)
{
    zfvTable* table = GetActiveTable();
    if (table == nullptr || mFormWnd == nullptr || mFormWnd->m_hWnd == nullptr)
        return;
    zpError error(kNoError);
    uint16_t lines = 0, lastUsed = 0, limitRow = 0;
    if (GetRowMetrics(error, lines, lastUsed, limitRow).IsError() || lines == 0)
        return;
    const uint16_t top = GetTopRow();
    const uint16_t maxTop = limitRow > lines ? uint16_t(limitRow - lines + 1) : 1;
    // The scroll is worked out on copies. mField and mRow stay as they are until the cell editor
    // has let go.
    uint16_t field = mField;
    int32_t row = mRow;
    int32_t newTop = top;
    switch (code) {
    case SB_LINEUP:
        if (row <= 1) {
            Beep();
            return;
        }
        // The view follows only when the row leaves it. With 5 lines and top 3, going up from row
        // 5 gives row 4 and top 3; going up from row 3 gives row 2 and top 2.
        --row;
        if (row < newTop)
            --newTop;
        break;
    case SB_LINEDOWN:
        if (row >= limitRow) {
            Beep();
            return;
        }
        // The same at the lower edge: with 5 lines and top 3, going down from row 7 gives row 8
        // and top 4.
        ++row;
        if (row > newTop + lines - 1)
            ++newTop;
        break;
    case SB_PAGEUP:
        // Row and view move a full page where there is room: 5 lines, top 8 and row 10 give top 3
        // and row 5. Near the start the view stops at 1: top 4 and row 7 give top 1 and row 2, and
        // row 4 gives row 1.
        if (top > lines) {
            row -= lines;
            newTop -= lines;
        } else {
            newTop = 1;
            row = row <= lines ? 1 : row - lines;
        }
        break;
    case SB_PAGEDOWN:
        // Both move a page and are then capped separately. With 5 lines, limit row 12 and maxTop
        // 8, top 6 and row 9 become 11 and 14, then 8 and 12.
        row += lines;
        newTop += lines;
        newTop = std::min<int32_t>(newTop, maxTop);
        row = std::min<int32_t>(row, limitRow);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // Dragging moves the view alone. The current row changes further down, and only if it was
        // visible and is dragged out of view.
        newTop = int32_t(position);
        break;
    case SB_TOP:
    case SB_BOTTOM: {
        uint16_t kind = 0, cellField = 0, cellRow = 0;
        zpError asked(kNoError);
        GetFormModel().GetNavigator().TableEnd(asked, kind, cellField, cellRow, table->GetFirstField(),
                                               code == SB_TOP ? 0 : 1);
        // When the navigator finds no cell the current one is kept, though the view still goes to
        // the end asked for.
        if (asked.IsOK() && cellField != 0) {
            field = cellField;
            row = cellRow;
        }
        newTop = code == SB_TOP ? 1 : maxTop;
        break;
    }
    default:
        return;
    }
    newTop = std::clamp<int32_t>(newTop, 1, maxTop);
    // A page up can take the row below 1 when it was above the view: 5 lines, top 8 and row 3 give
    // -2, which becomes 1.
    row = std::max<int32_t>(row, 1);

    const bool changed = field != mField || row != mRow;
    if (newTop == top && !changed)
        return;
    // Visibility before and after decides what happens to the cell editor. If the cell stays and
    // remains in view, the editor is only hidden for the scroll. If the cell stays and was out of
    // view already, it is left alone. In every other case the editor has to give the cell up.
    const bool wasVisible = Visible(mRow, top, lines);
    const bool willBeVisible = Visible(uint16_t(row), uint16_t(newTop), lines);
    bool committed = false;
    if (!changed && wasVisible && willBeVisible) {
        ShowCurrentEditor(false);
    } else if (!changed && !wasVisible) {
        // The row was out of view already: nothing to commit.
    } else {
        // An editor that refuses to be left stops the scroll here, before the table or the current
        // cell has changed.
        if (!LetCurrentEditorGo())
            return;
        ShowCurrentEditor(false);
        committed = true;
    }
    // Both sizes start at 0, so if measuring leaves them unset the editor is not moved.
    int16_t cellWidth = 0, pitch = 0;
    zpError measured(kNoError);
    table->GetImage()->GetCellDeviceSize(measured, table->GetTableIndex(), cellWidth, pitch);
    // The editor travels with its row: from top 3 to top 5 at 12 pixels a row it moves by -24,
    // which is upwards.
    MoveCurrentEditorBy((top - newTop) * pitch);
    zpError scrolled(kNoError);
    table->ScrollToRow(scrolled, uint16_t(newTop));
    if (committed) {
        if (changed) {
            mField = field;
            mRow = uint16_t(row);
        } else {
            // The row was scrolled out of view, so the nearest shown row becomes current. With 5
            // lines, row 4 and new top 6 give row 6; row 9 and new top 2 give row 6, the last line
            // shown.
            mRow = mRow >= newTop ? uint16_t(newTop + lines - 1) : uint16_t(newTop);
        }
        mRow = std::min(mRow, limitRow);
        // Sent, not posted, so the move to the new cell is done before the table is repainted
        // below.
        mFormWnd->SendMessage(kweMsgMoveToCell, mField, mRow);
    } else if (willBeVisible) {
        // An editor that was only hidden, or whose row has just come back into view, appears at
        // its moved place and takes the focus.
        ShowCurrentEditor(true);
        FocusCurrentEditor();
    }
    zpError painted(kNoError);
    RepaintTable(painted);
    // The handle is tested afresh, since the message sent above may have changed the windows.
    if (scrollBar != nullptr && scrollBar->m_hWnd != nullptr && ::IsWindow(scrollBar->m_hWnd))
        scrollBar->SetScrollPos(newTop, TRUE);
}

// ---- table commands ----

void zweStandardDLTHandler::AfterLineCommand()
{
    // Hidden first so that the repaint covers the editor's place as well; RepaintTable cuts the
    // editor's visible area out. The editor then goes back to mField and mRow, where another
    // line's values may stand by now.
    ShowCurrentEditor(false);
    zpError painted(kNoError);
    RepaintTable(painted);
    MoveEditorToCurrentCell();
}

void zweStandardDLTHandler::OnSort()
{
    // The edit under way is ended before the sort, so that no open editor is tied to a row that is
    // about to move.
    CommitSilently();
    zfvTable* table = GetActiveTable();
    if (table == nullptr || !table->IsSortable())
        return;
    zpError error(kNoError);
    table->Sort(error);
    if (error.IsOK())
        AfterLineCommand();
}

void zweStandardDLTHandler::OnUpdateSort(CCmdUI* cmd)
{
    zfvTable* table = GetActiveTable();
    cmd->Enable(table != nullptr && table->IsSortable());
}

// Runs step on the active table, with a wait cursor when many rows lie below the given one. The
// table is not tested for null here: callers have to check it first, as both line commands do.
void zweStandardDLTHandler::RunWithWait(uint16_t row, void (*step)(zpError&, zfvTable&, uint16_t), zpError& rError)
{
    zfvTable* table = GetActiveTable();
    uint16_t lastUsed = 0;
    zpError asked(kNoError);
    table->GetLastUsedRow(asked, lastUsed);
    // lastUsed > row is tested before the subtraction, so a row past the data gives no wait
    // cursor.
    const bool wait = asked.IsOK() && lastUsed > row && lastUsed - row > kweWaitCursorRows;
    if (wait)
        BeginWait();
    step(rError, *table, row);
    if (wait)
        EndWait();
}

void zweStandardDLTHandler::OnDeleteLine()
{
    zfvTable* table = GetActiveTable();
    if (table == nullptr || !table->AllowsLineCommands())
        return;
    // Kept in a local, so the row confirmed in the alert is the one deleted even if mRow changes
    // while the alert is open.
    const uint16_t row = mRow;
    zpError error(kNoError);
    zccForm* form = table->GetFormModel() ? table->GetFormModel()->GetForm() : nullptr;
    if (form == nullptr)
        return;
    // A row with an element attached needs a document and the user's explicit yes; other rows go
    // without the question.
    if (form->GetArrayElement(error, table->GetTableIndex(), row) != nullptr) {
        if (!HasCurrentDocument())
            return;
        if (Alert(kweStrAttachedForms, 20, kweStrConfirmRemoval) != IDYES)
            return;
    }
    // Forgets any error of the lookup above, which would otherwise be taken for a failed deletion.
    error = zpError(kNoError);
    if (!CanDeleteRow(row))
        return;
    RunWithWait(
        row,
        [](zpError& rError, zfvTable& t, uint16_t r) {
            // First and last row are the same, so exactly one row goes. The two results are
            // required by the call but not needed here.
            uint16_t newRow = 0, lastUsed = 0;
            t.DeleteRows(rError, r, r, newRow, lastUsed);
        },
        error);
    if (error.IsError()) {
        Alert(kweStrCannotDelete, MB_OK | MB_ICONEXCLAMATION, kweStrTableError);
        return;
    }
    AfterLineCommand();
}

void zweStandardDLTHandler::OnUpdateDeleteLine(CCmdUI* cmd)
{
    zfvTable* table = GetActiveTable();
    zpError asked(kNoError);
    // Row 0 means there is no current row, so the command stays disabled until a cell has been
    // entered.
    cmd->Enable(table != nullptr && mRow > 0 && table->CanDeleteRow(asked, mRow));
}

void zweStandardDLTHandler::OnInsertLine()
{
    zfvTable* table = GetActiveTable();
    if (table == nullptr || !table->AllowsLineCommands())
        return;
    const uint16_t row = mRow;
    // Asked again at run time, apart from the enabled state that OnUpdateInsertLine gives the
    // command.
    if (!CanInsertRow(row))
        return;
    zpError error(kNoError);
    RunWithWait(
        row, [](zpError& rError, zfvTable& t, uint16_t r) { t.InsertRows(rError, r, 1); }, error);
    if (error.IsError()) {
        Alert(kweStrCannotInsert, MB_OK | MB_ICONEXCLAMATION, kweStrTableError);
        return;
    }
    AfterLineCommand();
}

void zweStandardDLTHandler::OnUpdateInsertLine(CCmdUI* cmd)
{
    zfvTable* table = GetActiveTable();
    zpError asked(kNoError);
    cmd->Enable(table != nullptr && mRow > 0 && table->CanInsertRow(asked, mRow, 1));
}

// ---- what the handler asks of its form editor ----

bool zweStandardDLTHandler::LetCurrentEditorGo()
{
    zweFieldEditor* editor = mFormEditor != nullptr ? mFormEditor->GetCurrentEditor() : nullptr;
    if (editor == nullptr)
        return true;
    zpError error(kNoError);
    // Both answers must agree: a non-zero result with an error set still keeps the editor in its
    // cell. Having no editor counts as free to go.
    return editor->CanLeave(error) != 0 && error.IsOK();
}

void zweStandardDLTHandler::CommitSilently()
{
    if (mFormEditor != nullptr)
        mFormEditor->EndEdit(0);
}

bool zweStandardDLTHandler::HasCurrentEditor()
{
    return mFormEditor != nullptr && mFormEditor->GetCurrentEditor() != nullptr;
}

void zweStandardDLTHandler::ShowCurrentEditor(bool show)
{
    if (HasCurrentEditor())
        mFormEditor->ShowCurrentEditor(show);
}

void zweStandardDLTHandler::FocusCurrentEditor()
{
    // Without the repaint flag: the table is repainted after the scroll anyway.
    if (HasCurrentEditor())
        mFormEditor->GetCurrentEditor()->SetFocus(0);
}

void zweStandardDLTHandler::MoveCurrentEditorBy(int dy)
{
    if (dy != 0 && HasCurrentEditor())
        mFormEditor->MoveCurrentEditorBy(0, dy);
}

bool zweStandardDLTHandler::GetCurrentEditorVisibleRect(CRect& rect)
{
    RECT r{};
    // On false rect is left alone, so callers must test the result before using it.
    if (!HasCurrentEditor() || !mFormEditor->GetCurrentEditorVisibleRect(r))
        return false;
    rect = r;
    return true;
}

void zweStandardDLTHandler::MoveEditorToCurrentCell()
{
    if (mFormEditor == nullptr)
        return;
    zpError moved(kNoError);
    // Uses mField and mRow as they are now, so a caller that wants another cell sets them first.
    mFormEditor->MoveToField(moved, mField, mRow, 1, 1);
}

bool zweStandardDLTHandler::HasCurrentDocument()
{
    ztfClassicFormView* view = mFormEditor != nullptr ? mFormEditor->GetView() : nullptr;
    return view != nullptr && view->GetDocument() != nullptr;
}

int zweStandardDLTHandler::Alert(uint16_t message, uint32_t style, uint16_t title)
{
    zpError loaded(kNoError);
    zafString text(loaded, message);
    zafAlert alert(text, style, title);
    // Gives back the button pressed, which OnDeleteLine compares with IDYES. The alert is modal
    // over the form window.
    return alert.DoModal(mFormWnd);
}

void zweStandardDLTHandler::Beep() { ::MessageBeep(UINT(-1)); }

void zweStandardDLTHandler::BeginWait()
{
    // MFC counts wait cursors, so each BeginWait needs its EndWait; RunWithWait pairs them through
    // one flag.
    if (CWinApp* app = AfxGetApp())
        app->BeginWaitCursor();
}

void zweStandardDLTHandler::EndWait()
{
    if (CWinApp* app = AfxGetApp())
        app->EndWaitCursor();
}
