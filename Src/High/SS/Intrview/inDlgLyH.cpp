// The whole of zinDialogLayoutHelper: engine-placed buttons gathered, sorted and laid out.

#include "Src/High/SS/Intrview/inDlgLyH.h"

#include <algorithm>
#include <new>
#include <string>

#include "Src/High/SS/Intrview/inBtCtrl.h"
#include "Src/High/SS/Intrview/inCntCtrl.h"
#include "Src/High/SS/Intrview/inDlgInf.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Gathers a dialog's controls and engine-placed buttons, computes where they go and answers for
// their positions by index. CollectEnginePlacedButtons comes first and splits the dialog into a
// tree of control records and a flat list of button entries; the caller then sets the measured
// sizes. LayoutDialog puts the controls into rows and columns, evens out the cells, aligns the
// controls inside them and picks a size class. PlaceEnginePlacedButtons needs that class and the
// content height, so it runs after the layout. Coordinates are 16-bit, and an error already in
// rError makes the layout steps return early.
static const char kThisFile[] = "Src/High/SS/Intrview/inDlgLyH";

namespace {

using Rect = zinDialogLayoutHelperRect;
using Info = zinDialogLayoutHelperControlInfo;
using Entry = zinDialogLayoutHelperEnginePlacedButtonInfo;

// Control kinds the layout treats apart: 1 and 29 hold children, 8 is erased once a layout has
// fitted.
constexpr uint32_t kGrid = 1;
constexpr uint32_t kSpacer = 8;
constexpr uint32_t kTogglePanel = 29;
// Upper bound on the centring passes in AlignCell, which could otherwise go on as long as controls
// keep pushing each other.
constexpr uint16_t kMaxSweeps = 101;

// Adds in int and cuts the sum to 16 bits, so b may be negative: Add(100, -30) is 70. A sum
// outside 0 to 65535 wraps.
uint16_t Add(uint16_t a, int b) { return uint16_t(a + b); }

// Such records get their size from their children during PlaceControls, not from SetControlSize.
bool IsContainer(const Info& r)
{
    const uint32_t kind = r.control != nullptr ? r.control->GetControlKind() : 0;
    return kind == kGrid || kind == kTogglePanel;
}

uint32_t KindOf(const Info& r) { return r.control != nullptr ? r.control->GetControlKind() : 0; }

// The children of a container move with it: a toggle panel's too, since they are drawn inside it.
void MoveChildren(Info& r, int dx, int dy, bool cells)
{
    // Own rectangles shift in any case. Cell rectangles shift only on request: MoveRecord asks for
    // it, Axis::Place does not, because a container's children were already aligned when the
    // container was placed.
    for (auto& child : r.children) {
        child->own.left = Add(child->own.left, dx), child->own.right = Add(child->own.right, dx);
        child->own.top = Add(child->own.top, dy), child->own.bottom = Add(child->own.bottom, dy);
        if (cells) {
            child->cell.left = Add(child->cell.left, dx), child->cell.right = Add(child->cell.right, dx);
            child->cell.top = Add(child->cell.top, dy), child->cell.bottom = Add(child->cell.bottom, dy);
        }
        MoveChildren(*child, dx, dy, cells);
    }
}

// Own and cell rectangles take the same offset, so the control keeps its place inside its cell
// while the whole cell moves.
void MoveRecord(Info& r, int dx, int dy)
{
    r.own.left = Add(r.own.left, dx), r.own.right = Add(r.own.right, dx);
    r.own.top = Add(r.own.top, dy), r.own.bottom = Add(r.own.bottom, dy);
    r.cell.left = Add(r.cell.left, dx), r.cell.right = Add(r.cell.right, dx);
    r.cell.top = Add(r.cell.top, dy), r.cell.bottom = Add(r.cell.bottom, dy);
    MoveChildren(r, dx, dy, true);
}

// [a1, b1] of a candidate against [a2, b2] of the record placed, within tolerance g.
bool Overlaps(uint16_t a1, uint16_t b1, uint16_t a2, uint16_t b2, uint16_t g)
{
    // Tests whether either end of [x, y] falls into [a, b] widened by g. Ranges exactly g apart do
    // not overlap: [10, 20] and [23, 40] overlap with g = 5 but not with g = 3.
    auto inside = [g](uint16_t a, uint16_t b, uint16_t x, uint16_t y) {
        // Below g the subtraction would wrap to a huge value, so the low end is then left as it
        // is.
        const uint16_t lo = a >= g ? uint16_t(a - g) : a;
        const uint16_t hi = Add(b, g);
        return (x >= lo && x < hi) || (y > lo && y <= hi);
    };
    // Both directions are needed: when the second range encloses the first, neither of its ends
    // lies inside the first.
    return inside(a1, b1, a2, b2) || inside(a2, b2, a1, b1);
}

// Own order of the entries: a leading dialog button first, then kind and index descending.
bool OwnOrder(const Entry& a, const Entry& b)
{
    // Only an entry for one of the dialog's own buttons has a control to ask for the flag.
    auto leading = [](const Entry& e) {
        return e.kind == kinButtonOwn && e.control != nullptr && e.control->GetLeadingFlag() != 0;
    };
    if (leading(a) != leading(b))
        return leading(a);
    return a.kind != b.kind ? a.kind > b.kind : a.index > b.index;
}

// Ascending by kind, then index. PlaceEnginePlacedButtons depends on it: it looks for Back at the
// front and fills the row from the end.
bool KindOrder(const Entry& a, const Entry& b) { return a.kind != b.kind ? a.kind < b.kind : a.index < b.index; }

// Depth first; a grid is not counted but its children are, while a toggle panel counts along with
// its children. FindFlat has to walk in the same way, or counts and indexes would disagree.
void CountFlat(const zinDialogLayoutHelper::ControlList& list, uint16_t& count)
{
    for (const auto& r : list) {
        if (KindOf(*r) != kGrid)
            ++count;
        CountFlat(r->children, count);
    }
}

// The index is shared by reference through the recursion and counts the records still to pass.
// With a grid of two children followed by one control, index 2 passes both children and returns
// that control.
Info* FindFlat(const zinDialogLayoutHelper::ControlList& list, uint16_t& index)
{
    for (const auto& r : list) {
        if (KindOf(*r) != kGrid) {
            if (index == 0)
                return r.get();
            --index;
        }
        if (Info* found = FindFlat(r->children, index))
            return found;
    }
    return nullptr;
}

const char* KindTitle(int32_t kind)
{
    switch (kind) {
    case kinButtonBack: return "Back";
    case kinButtonSkipReview: return "Skip the rest of this review";
    case kinButtonPrint: return "Print";
    case kinButtonContinue: return "Continue";
    case kinButtonDownloadState: return "Download State";
    default: return "";
    }
}

}  // namespace

// Working view of the records that share one column and row, built anew for each pass. Its changes
// are written through to the records, and that is how the next pass sees them.
struct zinDialogLayoutHelper::Cell {
    Rect rect;
    uint16_t column = 0;
    uint16_t row = 0;
    uint16_t span = 0;
    std::vector<Info*> controls;

    void Move(int dx, int dy)
    {
        rect.left = Add(rect.left, dx), rect.right = Add(rect.right, dx);
        rect.top = Add(rect.top, dy), rect.bottom = Add(rect.bottom, dy);
        for (Info* r : controls)
            MoveRecord(*r, dx, dy);
    }
    // Only the cell edge changes; the controls keep their own rectangles until AlignCell places
    // them against the new edge.
    void SetRight(uint16_t right)
    {
        rect.right = right;
        for (Info* r : controls)
            r->cell.right = right;
    }
    void SetBottom(uint16_t bottom)
    {
        rect.bottom = bottom;
        for (Info* r : controls)
            r->cell.bottom = bottom;
    }
};

// Clears results only. The control and its measured width and height stay, so a layout can be
// repeated without measuring again.
void zinDialogLayoutHelperControlInfo::ResetGeometry()
{
    own = cell = Rect{};
    row = column = span = overflow = 0;
    for (auto& child : children)
        child->ResetGeometry();
}

// Drops the settings as well as the collected dialog; ClearLayout alone keeps spacing, width and
// class heights for the next dialog.
void zinDialogLayoutHelper::Reset()
{
    ClearLayout();
    mWidth = 0;
    std::fill(std::begin(mClassHeight), std::end(mClassHeight), uint16_t(0));
    std::fill(std::begin(mContentPercent), std::end(mContentPercent), uint16_t(0));
    mHSpacing = mVSpacing = mButtonSpacing = 0;
    mPrefix.Assign("");
}

// Forgets the dialog and what was computed for it. The button list becomes empty, so the sort flag
// goes back to the own order that InsertEntry then follows.
void zinDialogLayoutHelper::ClearLayout()
{
    mDialog = nullptr;
    mRecords.clear();
    mButtons.clear();
    mSortedByKind = false;
    mSizeClass = 0;
    mContentHeight = mClass5Height = mTooWide = mLastSweeps = 0;
}

void zinDialogLayoutHelper::InsertEntry(zpError& rError, const Entry& entry)
{
    if (rError.IsError())
        return;
    // The binary search works only if it uses the order the list is in at the moment, which
    // mSortedByKind records. Among equal entries the new one goes last.
    auto order = mSortedByKind ? KindOrder : OwnOrder;
    try {
        mButtons.insert(std::upper_bound(mButtons.begin(), mButtons.end(), entry, order), entry);
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an engine-placed button");
    }
}

// Builds the record for a control and, for a grid or toggle panel, those of its children first.
// The record joins the list only when its whole subtree succeeded, so an error leaves no
// half-built container behind.
void zinDialogLayoutHelper::AddControlInfo(zpError& rError, zinControlBase* control, ControlList& list)
{
    if (rError.IsError())
        return;
    std::unique_ptr<Info> record(new (std::nothrow) Info);
    if (!record) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a control record");
        return;
    }
    record->control = control;
    const uint32_t kind = control->GetControlKind();
    if (kind == kGrid || kind == kTogglePanel)
        if (auto* collection = dynamic_cast<zinControlCollectionBase*>(control))
            for (uint16_t i = 0; i < collection->GetControlCount() && rError.IsOK(); ++i)
                if (zinControlBase* child = collection->GetControlAt(i))
                    AddControlInfo(rError, child, record->children);
    if (rError.IsError())
        return;
    try {
        list.push_back(std::move(record));
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a control record");
    }
}

// Records and entries hold plain pointers to controls the dialog owns, so the dialog and its
// controls must outlive them. A null dialog leaves the helper empty without an error.
void zinDialogLayoutHelper::CollectEnginePlacedButtons(zpError& rError, zinDialogInfo* dialog)
{
    if (rError.IsError())
        return;
    ClearLayout();
    if (dialog == nullptr)
        return;
    mDialog = dialog;
    // Numbers the dialog's own buttons among themselves: in a dialog of text, button, text, button
    // they get 0 and 1. A misfit message quotes this number.
    uint16_t own = 0;
    for (uint16_t i = 0; i < dialog->GetControlCount() && rError.IsOK(); ++i) {
        zinControlBase* control = dialog->GetControlAt(i);
        if (control == nullptr)
            continue;
        if (control->GetButtonType() != 0)
            InsertEntry(rError, {kinButtonOwn, control, 0, 0, {}, own++});
        else
            AddControlInfo(rError, control, mRecords);
    }
    // Buttons asked for by flag have no control behind them. The dialog's back flag is not read
    // here; a Back entry comes in through AddEnginePlacedButton.
    const std::pair<uint16_t, int32_t> flags[] = {{dialog->GetPrintFlag(), kinButtonPrint},
                                                  {dialog->GetDownloadStateFlag(), kinButtonDownloadState},
                                                  {dialog->GetSeventhFlag(), kinButtonSeventh},
                                                  {dialog->GetSkipReviewFlag(), kinButtonSkipReview},
                                                  {dialog->GetContinueFlag(), kinButtonContinue}};
    for (const auto& [flag, kind] : flags)
        if (flag != 0)
            InsertEntry(rError, {kind, nullptr, 0, 0, {}, 0});
}

// Changes what an entry index means: sizes, titles and positions must be read and set by the new
// order afterwards. Later insertions follow this order too.
void zinDialogLayoutHelper::SortEnginePlacedButtons()
{
    std::stable_sort(mButtons.begin(), mButtons.end(), KindOrder);
    mSortedByKind = true;
}

// The title ends up empty on a bad index (error 5) or on an own entry whose control is no button
// control (error 1114). With an error already set, title is not touched.
void zinDialogLayoutHelper::GetEnginePlacedButtonTitle(zpError& rError, uint16_t index, zpString& title) const
{
    if (rError.IsError())
        return;
    title.Assign("");
    if (index >= mButtons.size()) {
        rError = zpCodedError(5, kThisFile, __LINE__, "no engine-placed button at the index");
        return;
    }
    // Engine kinds have fixed texts, empty for a kind KindTitle does not list; an own button
    // supplies its title itself.
    if (mButtons[index].kind != kinButtonOwn)
        title.Assign(KindTitle(mButtons[index].kind));
    else if (auto* button = dynamic_cast<zinButtonControl*>(mButtons[index].control))
        title.Assign(button->GetTitle());
    else
        rError = zpCodedError(1114, kThisFile, __LINE__, "an engine-placed entry that is no button");
    if (rError.IsError())
        title.Assign("");
}

// ---- settings and records ----

void zinDialogLayoutHelper::SetSizeClass(int32_t sizeClass, uint16_t height, uint16_t contentPercent)
{
    // Other classes are ignored. Class 5 has no settings of its own: its height comes from
    // PlaceEnginePlacedButtons and its percentage from class 4.
    if (sizeClass < 1 || sizeClass > 4)
        return;
    mClassHeight[sizeClass - 1] = height;
    mContentPercent[sizeClass - 1] = contentPercent;
}

uint16_t zinDialogLayoutHelper::GetContentPercent(int32_t sizeClass) const
{
    if (sizeClass >= 1 && sizeClass <= 4)
        return mContentPercent[sizeClass - 1];
    return sizeClass == 5 ? mContentPercent[3] : 0;
}

uint16_t zinDialogLayoutHelper::GetClassHeight(int32_t sizeClass) const
{
    if (sizeClass >= 1 && sizeClass <= 4)
        return mClassHeight[sizeClass - 1];
    // Zero until PlaceEnginePlacedButtons has run for a dialog in class 5.
    return sizeClass == 5 ? mClass5Height : 0;
}

uint16_t zinDialogLayoutHelper::GetLayoutControlCount() const
{
    uint16_t count = 0;
    CountFlat(mRecords, count);
    return count;
}

zinDialogLayoutHelper::ControlInfo* zinDialogLayoutHelper::FindControlInfo(uint16_t index) const
{
    // The walk counts down this by-value copy, so the caller's index is unaffected. The result is
    // null when the index is too large.
    return FindFlat(mRecords, index);
}

void zinDialogLayoutHelper::SetControlSize(uint16_t index, uint16_t width, uint16_t height)
{
    if (Info* r = FindControlInfo(index))
        r->width = width, r->height = height;
}

zinControlBase* zinDialogLayoutHelper::GetControl(uint16_t index) const
{
    const Info* r = FindControlInfo(index);
    return r != nullptr ? r->control : nullptr;
}

void zinDialogLayoutHelper::GetControlSize(uint16_t index, uint16_t& width, uint16_t& height) const
{
    // An index that finds no record leaves both outputs as the caller set them.
    if (const Info* r = FindControlInfo(index))
        width = r->width, height = r->height;
}

void zinDialogLayoutHelper::GetControlPosition(uint16_t index, uint16_t& left, uint16_t& top) const
{
    if (const Info* r = FindControlInfo(index))
        left = r->own.left, top = r->own.top;
}

uint16_t zinDialogLayoutHelper::GetControlOverflow(uint16_t index) const
{
    const Info* r = FindControlInfo(index);
    return r != nullptr ? r->overflow : 0;
}

void zinDialogLayoutHelper::SetEnginePlacedButtonSize(uint16_t index, uint16_t width, uint16_t height)
{
    // at() throws std::out_of_range for a bad index, unlike the control accessors, which ignore
    // it. The index counts in the order the list has now.
    mButtons.at(index).width = width;
    mButtons.at(index).height = height;
}

void zinDialogLayoutHelper::GetEnginePlacedButtonSize(uint16_t index, uint16_t& width, uint16_t& height) const
{
    width = mButtons.at(index).width;
    height = mButtons.at(index).height;
}

void zinDialogLayoutHelper::GetEnginePlacedButtonPosition(uint16_t index, uint16_t& left, uint16_t& top) const
{
    left = mButtons.at(index).rect.left;
    top = mButtons.at(index).rect.top;
}

// Goes in at its sorted position, so the indexes of entries behind it move up by one.
void zinDialogLayoutHelper::AddEnginePlacedButton(zpError& rError, int32_t kind)
{
    InsertEntry(rError, {kind, nullptr, 0, 0, {}, 0});
}

void zinDialogLayoutHelper::Write(zpError& rError, zosStream* log, const char* text) const
{
    // Without a log the message is dropped and rError stays unchanged; otherwise rError takes over
    // the stream's status after the flush.
    if (log == nullptr)
        return;
    *log << mPrefix.GetText() << text << '\n';
    log->Flush();
    rError = log->GetStatus();
}

// ---- layout ----

uint16_t zinDialogLayoutHelper::LayoutDialog(zpError& rError, zosStream* log)
{
    if (rError.IsError())
        return 0;
    for (auto& r : mRecords)
        r->ResetGeometry();
    mLastSweeps = 0;
    structRect area;
    if (mDialog != nullptr) {
        // Looks for a control without a button type after one with it. The warning is written once
        // at most and does not stop the layout, though a failed write does.
        bool buttonSeen = false;
        for (uint16_t i = 0; i < mDialog->GetControlCount(); ++i) {
            const zinControlBase* control = mDialog->GetControlAt(i);
            if (control == nullptr)
                continue;
            if (control->GetButtonType() != 0) {
                buttonSeen = true;
            } else if (buttonSeen) {
                Write(rError, log,
                      "Warning - Dialog contains an engine-placed button that is followed by an analyst-placed "
                      "control.");
                if (rError.IsError())
                    return 0;
                break;
            }
        }
    }
    // The order matters: placing assigns rows and columns, cell layout fixes the cell edges, and
    // alignment needs those edges. The size class is judged by the aligned extent.
    PlaceControls(rError, area, mRecords);
    LayoutCells(rError, area, mRecords, true);
    AlignControls(rError, area, mRecords);
    const uint16_t fits = ChooseSizeClass(rError, area);
    // Spacers go only after their space has shaped the positions. Erasing them shifts the flat
    // indexes of the controls behind them, so indexes have to be counted again afterwards.
    if (fits == 1)
        RemoveSpacers(rError, mRecords);
    return rError.IsError() ? 0 : fits;
}

// Runs the dialog's three passes on a container's children, starting at the corner in area and
// without outer margins. On success area spans the children and gives the container its size.
void zinDialogLayoutHelper::LayoutContainer(zpError& rError, structRect& area, ControlList& list)
{
    if (rError.IsOK())
        PlaceControls(rError, area, list);
    if (rError.IsOK())
        LayoutCells(rError, area, list, false);
    if (rError.IsOK())
        AlignControls(rError, area, list);
}

// Walks the controls in order and turns placement codes into provisional rectangles plus row,
// column and span. Consecutive controls that open no new cell form a group and share one cell;
// area grows to enclose whatever is placed.
void zinDialogLayoutHelper::PlaceControls(zpError& rError, structRect& area, ControlList& list)
{
    if (rError.IsError())
        return;
    structRect cell{area.left, area.top, area.left, area.top};
    structRect group = cell;
    uint16_t row = 0, column = 0, highestRow = 0, groupRow = 0, groupColumn = 0, groupSpan = 0;
    std::vector<Info*> members;
    // Row, column, span and the final rectangle are known only when a group ends, so they are
    // written to its members here.
    auto closeGroup = [&] {
        for (Info* r : members)
            r->cell = group, r->row = groupRow, r->column = groupColumn, r->span = groupSpan;
        members.clear();
    };
    for (size_t i = 0; i < list.size(); ++i) {
        Info& r = *list[i];
        // The first control has no predecessor to relate to, so its own code is ignored and it
        // starts at the corner of area.
        const uint32_t code = i == 0 ? 1 : r.control->GetPlacement();
        uint16_t left = cell.left, top = cell.top;
        bool newCell = true;
        switch (code) {
        // Code 2 continues the open group, to the right of the previous control.
        case 2:
            left = Add(cell.right, mHSpacing);
            newCell = false;
            break;
        // Code 3 starts a row at the left edge, below everything placed so far. It counts from
        // highestRow, because row may have gone back to 0 through code 4.
        case 3:
            left = area.left, top = area.bottom;
            row = highestRow = uint16_t(highestRow + 1);
            column = 0;
            break;
        case 4: {
            left = area.right, top = area.top;
            // Code 4 goes to the top right, into a column that no earlier wide cell covers. If the
            // current group has column 0 and span 1 but an earlier cell spans columns 0 to 2, the
            // value rises from 1 to 3.
            uint16_t value = uint16_t(groupColumn + groupSpan);
            for (size_t j = 0; j < i; ++j) {
                const Info& earlier = *list[j];
                if (earlier.span > 1 && earlier.column < value && earlier.column + earlier.span > value)
                    value = uint16_t(earlier.column + earlier.span);
            }
            column = value;
            row = 0;
            break;
        }
        // Code 5 goes below the current group in the same column.
        case 5:
            left = group.left, top = group.bottom;
            row = uint16_t(row + 1);
            highestRow = std::max(highestRow, row);
            break;
        // Code 6 goes beside the current group in the same row, past the columns it spans.
        case 6:
            left = group.right, top = group.top;
            column = uint16_t(column + groupSpan);
            break;
        default: newCell = false; break;
        }
        // Starts as an empty rectangle at the corner. A container's layout widens it to fit the
        // children, a plain control adds its measured size.
        cell = structRect{left, top, left, top};
        if (IsContainer(r)) {
            LayoutContainer(rError, cell, r.children);
            if (rError.IsError())
                return;
            r.width = uint16_t(cell.right - cell.left);
            r.height = uint16_t(cell.bottom - cell.top);
            if (auto* panel = dynamic_cast<zinTogglePanelControl*>(r.control))
                panel->SetDisplayState(r.height);
        } else {
            cell.right = Add(left, r.width);
            cell.bottom = Add(top, r.height);
        }
        r.own = cell;
        if (!newCell || i == 0) {
            members.push_back(&r);
            group.right = std::max(group.right, cell.right);
            group.bottom = std::max(group.bottom, cell.bottom);
        } else {
            closeGroup();
            members.push_back(&r);
            group = cell, groupRow = row, groupColumn = column, groupSpan = 0;
        }
        // The widest span among its members becomes the span of the group.
        groupSpan = std::max(groupSpan, r.control->GetColumnSpan());
        area.right = std::max(area.right, cell.right);
        area.bottom = std::max(area.bottom, cell.bottom);
    }
    // The last group has no successor to close it.
    closeGroup();
}

// Gathers the records by column and row. The first record of a cell supplies its rectangle and
// span, and the stable sort keeps list order among cells of the same row or column.
void zinDialogLayoutHelper::BuildCellList(zpError& rError, ControlList& list, CellList& cells, bool byRow)
{
    if (rError.IsError())
        return;
    try {
        for (auto& r : list) {
            Cell* cell = nullptr;
            for (auto& c : cells)
                if (c->column == r->column && c->row == r->row) {
                    cell = c.get();
                    break;
                }
            if (cell == nullptr) {
                auto made = std::make_unique<Cell>();
                made->rect = r->cell, made->column = r->column, made->row = r->row, made->span = r->span;
                cell = made.get();
                cells.push_back(std::move(made));
            }
            cell->controls.push_back(r.get());
        }
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a layout cell");
        return;
    }
    std::stable_sort(cells.begin(), cells.end(), [byRow](const auto& a, const auto& b) {
        return byRow ? a->row < b->row : a->column < b->column;
    });
}

// Works in three passes that each rebuild the cells from the records: column positions, then room
// for spanning cells, then rows. An empty list shrinks area to its top left corner.
void zinDialogLayoutHelper::LayoutCells(zpError& rError, structRect& area, ControlList& list, bool margins)
{
    if (rError.IsError())
        return;
    // Columns: each as wide as its widest single-column cell.
    {
        CellList cells;
        BuildCellList(rError, list, cells, false);
        uint16_t x = area.left;
        // Only the outermost level has a margin before its first column. With spacing 10 and
        // single-column cells 50 and 80 wide, column 0 runs from 10 to 90 and column 1 starts at
        // 100.
        uint16_t gap = margins ? mHSpacing : 0;
        size_t at = 0;
        while (at < cells.size()) {
            size_t end = at;
            while (end < cells.size() && cells[end]->column == cells[at]->column)
                ++end;
            const uint16_t left = Add(x, gap);
            uint16_t width = 0;
            for (size_t i = at; i < end; ++i) {
                Cell& c = *cells[i];
                c.Move(int(left) - int(c.rect.left), 0);
                // A spanning cell would blow up its first column, so it does not count here; the
                // next pass finds room for it.
                if (c.span == 1)
                    width = std::max(width, uint16_t(c.rect.right - c.rect.left));
            }
            x = Add(left, width);
            for (size_t i = at; i < end; ++i)
                cells[i]->SetRight(x);
            gap = mHSpacing;
            at = end;
        }
    }
    // Cells spanning columns widen the last column they cover.
    uint16_t right = area.left;
    {
        CellList cells;
        BuildCellList(rError, list, cells, false);
        const uint16_t lastColumn = cells.empty() ? 0 : cells.back()->column;
        // The 32-bit counter can pass a last column of 65535, where a 16-bit one would wrap and
        // loop forever.
        for (uint32_t c = 0; !cells.empty() && c <= lastColumn; ++c) {
            std::vector<Cell*> col, rest;
            for (auto& cell : cells)
                (cell->column == c ? col : rest).push_back(cell.get());
            if (col.empty())
                continue;
            std::stable_sort(col.begin(), col.end(), [](Cell* a, Cell* b) { return a->row < b->row; });
            uint16_t given = 0;
            for (size_t i = 0; i < col.size();) {
                Cell& cell = *col[i];
                bool restart = false;
                if (cell.span > 1) {
                    // A cell in column 1 with span 3 ends in column 3.
                    const uint32_t last = cell.column + cell.span - 1u;
                    Cell* end = nullptr;
                    for (Cell* x : rest)
                        if (x->column == last) {
                            end = x;
                            break;
                        }
                    // With no other cell starting in the last covered column there is no edge to
                    // adopt; the cell keeps its own and the loop over this column ends.
                    if (end == nullptr) {
                        given = cell.rect.right;
                        break;
                    }
                    // If the cell's last control ends at 230 and the last covered column at 200,
                    // that column widens by 30 and the columns after it move right by 30.
                    const int d = int(cell.controls.back()->own.right) - int(end->rect.right);
                    if (d > 0) {
                        for (Cell* x : rest) {
                            if (x->column > last)
                                x->Move(d, 0);
                            else if (x->column == last || x->column + x->span - 1u == last)
                                x->SetRight(Add(x->rect.right, d));
                        }
                        // Cells handled earlier in this column may have adopted the old edge, so
                        // they are visited again. The widened column now has room for this cell,
                        // so it does not trigger the same shift twice.
                        restart = i != 0;
                    }
                    cell.SetRight(end->rect.right);
                }
                given = cell.rect.right;
                i = restart ? 0 : i + 1;
            }
            if (c == lastColumn)
                right = given;
        }
    }
    // Rows: each as high as its tallest cell, spanning ones included.
    uint16_t y = area.top;
    {
        CellList cells;
        BuildCellList(rError, list, cells, true);
        uint16_t gap = margins ? mVSpacing : 0;
        size_t at = 0;
        while (at < cells.size()) {
            size_t end = at;
            while (end < cells.size() && cells[end]->row == cells[at]->row)
                ++end;
            const uint16_t top = Add(y, gap);
            uint16_t height = 0;
            for (size_t i = at; i < end; ++i) {
                Cell& c = *cells[i];
                c.Move(0, int(top) - int(c.rect.top));
                // Row heights have no counterpart to the column span, so each cell of the row
                // counts.
                height = std::max(height, uint16_t(c.rect.bottom - c.rect.top));
            }
            y = Add(top, height);
            for (size_t i = at; i < end; ++i)
                cells[i]->SetBottom(y);
            gap = mVSpacing;
            at = end;
        }
    }
    area.right = right;
    area.bottom = y;
}

namespace {

// One axis of the alignment, so that both directions share one pass.
struct Axis {
    // With vertical set, low and high mean top and bottom, otherwise left and right.
    bool vertical;
    uint16_t spacing;   // along the axis
    uint16_t crossGap;  // tolerance of the overlap across it
    uint16_t& Lo(Rect& r) const { return vertical ? r.top : r.left; }
    uint16_t& Hi(Rect& r) const { return vertical ? r.bottom : r.right; }
    uint16_t Size(const Info& r) const { return vertical ? r.height : r.width; }
    // Only controls that overlap across the axis can be in each other's way, such as two on the
    // same line when aligning horizontally.
    bool Across(Info& a, Info& b) const
    {
        return vertical ? Overlaps(a.own.left, a.own.right, b.own.left, b.own.right, crossGap)
                        : Overlaps(a.own.top, a.own.bottom, b.own.top, b.own.bottom, crossGap);
    }
    // Reduces the alignment settings to 0 for the low side, 2 for the high side and 1 for centred.
    // Vertical setting 3 counts as low.
    int Code(const Info& r) const
    {
        if (vertical) {
            const uint32_t v = r.control->GetVAlign();
            return v == 0 || v == 3 ? 0 : v == 2 ? 2 : 1;
        }
        const uint32_t h = r.control->GetHAlign();
        return h == 0 ? 0 : h == 2 ? 2 : 1;
    }
    // Before: the neighbour on the low side (largest high end); else on the high side (smallest low end).
    Info* Neighbour(Info& r, const std::vector<Info*>& set, bool before) const
    {
        // A control with the same low edge as r is a neighbour on neither side. Null means that
        // nothing lies between r and the cell edge.
        Info* best = nullptr;
        for (Info* c : set) {
            if (c == &r || !Across(*c, r))
                continue;
            if (before ? Lo(c->own) < Lo(r.own) : Lo(c->own) > Lo(r.own)) {
                if (best == nullptr || (before ? Hi(c->own) > Hi(best->own) : Lo(c->own) < Lo(best->own)))
                    best = c;
            }
        }
        return best;
    }
    void Place(Info& r, uint16_t lo) const
    {
        // The offset has to be taken before the low edge is overwritten, since the children follow
        // by it.
        const int d = int(lo) - int(Lo(r.own));
        Lo(r.own) = lo;
        Hi(r.own) = Add(lo, Size(r));
        if (d != 0)
            MoveChildren(r, vertical ? 0 : d, vertical ? d : 0, false);
    }
};

}  // namespace

void zinDialogLayoutHelper::AlignControls(zpError& rError, structRect& area, ControlList& list)
{
    if (rError.IsError())
        return;
    // Horizontal comes first: the vertical pass decides by the left and right edges which controls
    // stand above each other.
    AlignHorizontally(rError, list);
    AlignVertically(rError, list);
    uint16_t right = area.left, bottom = area.top;
    for (size_t i = 0; i < list.size(); ++i) {
        // Area shrinks to what the controls really occupy, which can be less than their cells.
        right = i == 0 ? list[i]->own.right : std::max(right, list[i]->own.right);
        bottom = i == 0 ? list[i]->own.bottom : std::max(bottom, list[i]->own.bottom);
    }
    area.right = right;
    area.bottom = bottom;
}

// Packs controls to the low side, then to the high side, and centres the rest between their
// neighbours. Returns the number of centring sweeps, 0 when nothing was left to centre.
uint16_t zinDialogLayoutHelper::AlignCell(Cell& cell, bool vertical)
{
    const Axis ax{vertical, vertical ? mVSpacing : mHSpacing, vertical ? mHSpacing : mVSpacing};
    std::vector<Info*> remaining = cell.controls;
    std::stable_sort(remaining.begin(), remaining.end(),
                     [&](Info* a, Info* b) { return ax.Lo(a->own) < ax.Lo(b->own); });
    // Those placed at one side, and those that a control placed there further along pushes with it.
    auto take = [&](int code, bool later) {
        std::vector<Info*> placed;
        for (size_t i = 0; i < remaining.size();) {
            Info* r = remaining[i];
            // A centred control at 10 with a left-aligned one at 50 on the same line joins the low
            // set too; otherwise the second would be packed to the edge over it.
            bool side = ax.Code(*r) == code;
            for (size_t j = 0; !side && j < remaining.size(); ++j) {
                Info* s = remaining[j];
                side = s != r && ax.Code(*s) == code &&
                       (later ? ax.Lo(s->own) > ax.Lo(r->own) : ax.Lo(s->own) < ax.Lo(r->own)) && ax.Across(*s, *r);
            }
            if (side) {
                placed.push_back(r);
                remaining.erase(remaining.begin() + std::ptrdiff_t(i));
            } else {
                ++i;
            }
        }
        return placed;
    };
    const std::vector<Info*> low = take(0, true);
    // Runs from the low edge upwards, so the neighbour before r already has its final place.
    for (Info* r : low) {
        Info* n = ax.Neighbour(*r, low, true);
        ax.Place(*r, n != nullptr ? Add(ax.Hi(n->own), ax.spacing) : ax.Lo(cell.rect));
    }
    // take removes what it collects and searches only what remains. For the high side the controls
    // have to come from the far end, so that the ones nearer the low side are still there to be
    // tested, and so that packing starts at the high edge.
    std::reverse(remaining.begin(), remaining.end());
    const std::vector<Info*> high = take(2, false);
    for (Info* r : high) {
        Info* n = ax.Neighbour(*r, high, false);
        const uint16_t hi = n != nullptr ? uint16_t(ax.Lo(n->own) - ax.spacing) : ax.Hi(cell.rect);
        ax.Place(*r, uint16_t(hi - ax.Size(*r)));
    }
    // Back to ascending order for the centring.
    std::reverse(remaining.begin(), remaining.end());
    uint16_t sweeps = 0;
    // Moving one control changes the gap of its neighbours, so the pass repeats until nothing
    // moves or the limit is reached.
    while (!remaining.empty() && sweeps < kMaxSweeps) {
        ++sweeps;
        bool moved = false;
        for (Info* r : remaining) {
            Info* before = ax.Neighbour(*r, cell.controls, true);
            Info* after = ax.Neighbour(*r, cell.controls, false);
            const uint16_t lo = before != nullptr ? ax.Hi(before->own) : ax.Lo(cell.rect);
            const uint16_t hi = after != nullptr ? ax.Lo(after->own) : ax.Hi(cell.rect);
            // Read as signed, so that neighbours which overlap give a negative gap and not one
            // near 65535.
            const int gap = int16_t(uint16_t(hi - lo));
            // An odd gap rounds up: between 10 and 61 the gap is 51, its half counts as 26, and a
            // control of size 20 starts at 10 + 26 - 10 = 26.
            const uint16_t at = Add(lo, gap / 2 + (gap % 2 != 0 ? 1 : 0) - ax.Size(*r) / 2);
            if (at != ax.Lo(r->own)) {
                ax.Place(*r, at);
                moved = true;
            }
        }
        if (!moved)
            break;
    }
    return sweeps;
}

void zinDialogLayoutHelper::AlignHorizontally(zpError& rError, ControlList& list)
{
    if (rError.IsError())
        return;
    CellList cells;
    BuildCellList(rError, list, cells, false);
    // Keeps the highest sweep count of the whole layout, nested containers included.
    for (auto& cell : cells)
        mLastSweeps = std::max(mLastSweeps, AlignCell(*cell, false));
}

void zinDialogLayoutHelper::AlignVertically(zpError& rError, ControlList& list)
{
    if (rError.IsError())
        return;
    CellList cells;
    BuildCellList(rError, list, cells, true);
    for (auto& cell : cells)
        mLastSweeps = std::max(mLastSweeps, AlignCell(*cell, true));
}

void zinDialogLayoutHelper::MarkOverflow(ControlList& list)
{
    for (auto& r : list) {
        // Summed in 32 bits so that it cannot wrap. With a right edge of 630, spacing 10 and width
        // 600 the overflow is 40.
        const uint32_t reach = uint32_t(r->own.right) + mHSpacing;
        if (reach > mWidth)
            r->overflow = uint16_t(reach - mWidth);
        MarkOverflow(r->children);
    }
}

// Returns 1 when the content fits the width. Height never makes it fail, because class 5 takes any
// height.
uint16_t zinDialogLayoutHelper::ChooseSizeClass(zpError& rError, structRect& area)
{
    if (rError.IsError())
        return 0;
    mTooWide = 0;
    const uint32_t placement = mDialog != nullptr ? mDialog->GetButtonPlacement() : 0;
    // The dialog's button placement 0 to 3 sets the starting class 1 to 4; without a dialog it is
    // class 1. A larger value leaves the class as it was.
    if (placement <= 3)
        mSizeClass = int32_t(placement) + 1;
    uint16_t h = uint16_t(area.bottom - area.top);
    // The extent already contains the left margin; the spacing added here is the right one.
    if (uint16_t(area.right - area.left + mHSpacing) > mWidth) {
        MarkOverflow(mRecords);
        mTooWide = 1;
    }
    uint16_t limit = 0;
    while (mSizeClass >= 1 && mSizeClass <= 4) {
        // The part of the class height left for content: 400 at 75 percent gives 300, so content
        // 350 high moves on to the next class.
        limit = uint16_t(uint32_t(mClassHeight[mSizeClass - 1]) * mContentPercent[mSizeClass - 1] / 100);
        if (h <= limit)
            break;
        // Beyond class 4 the content dictates the height, and PlaceEnginePlacedButtons starts its
        // band there.
        if (++mSizeClass == 5)
            mContentHeight = h;
    }
    area.right = mWidth;
    if (mSizeClass >= 1 && mSizeClass <= 4)
        area.bottom = limit;
    else if (mSizeClass == 5)
        area.bottom = Add(area.top, h);
    return mTooWide == 0 ? 1 : 0;
}

void zinDialogLayoutHelper::RemoveSpacers(zpError& rError, ControlList& list)
{
    // Backwards, so that erasing an entry does not shift those still to be visited. Grids are
    // searched too, toggle panels are not.
    for (size_t i = list.size(); i-- > 0 && rError.IsOK();) {
        const uint32_t kind = KindOf(*list[i]);
        if (kind == kSpacer)
            list.erase(list.begin() + std::ptrdiff_t(i));
        else if (kind == kGrid)
            RemoveSpacers(rError, list[i]->children);
    }
}

// Lays the buttons in one row below the content: Back at the left, the others from the right edge
// inwards. Returns 1 only if each fits and no error occurred; at the first misfit the remaining
// buttons keep the rectangles they had.
uint16_t zinDialogLayoutHelper::PlaceEnginePlacedButtons(zpError& rError, zosStream* log)
{
    if (rError.IsError())
        return 0;
    structRect band;
    band.right = mWidth;
    if (mSizeClass >= 1 && mSizeClass <= 4) {
        const uint32_t height = mClassHeight[mSizeClass - 1];
        // Class height 400 at 75 percent gives a band from 300 to 400.
        band.top = uint16_t(height * mContentPercent[mSizeClass - 1] / 100);
        band.bottom = uint16_t(height);
    } else if (mSizeClass == 5) {
        band.top = mContentHeight;
        // The band gets the height it has in class 4: with 400 and 75 percent and content 500 high
        // it runs from 500 to 600, and 600 becomes the class height.
        band.bottom = Add(band.top, int(uint32_t(uint16_t(100 - mContentPercent[3])) * mClassHeight[3] / 100));
        mClass5Height = band.bottom;
    }
    std::stable_sort(mButtons.begin(), mButtons.end(), KindOrder);
    mSortedByKind = true;
    // Checked only when there is a log to tell; the buttons are still placed and judged one by one
    // below.
    if (log != nullptr && (int16_t(uint16_t(band.bottom - band.top)) <= 0 || int16_t(mWidth) <= 0)) {
        Write(rError, log, "Dialog region for engine-placed controls is too small!");
        if (rError.IsError())
            return 0;
    }
    uint16_t x = mHSpacing;
    const uint16_t gap = mButtonSpacing != 0 ? mButtonSpacing : mHSpacing;
    uint16_t limit = uint16_t(mWidth - mHSpacing);
    auto setRow = [&](Entry& e) {
        e.rect.top = Add(band.top, mVSpacing);
        e.rect.bottom = Add(e.rect.top, e.height);
    };
    // Back moves the left limit x, so the buttons coming from the right stop before it.
    if (!mButtons.empty() && mButtons.front().kind == kinButtonBack) {
        Entry& back = mButtons.front();
        back.rect.left = x;
        back.rect.right = Add(x, back.width);
        x = Add(back.rect.right, gap);
        setRow(back);
    }
    std::string misfit;
    for (size_t i = mButtons.size(); i-- > 0;) {
        Entry& e = mButtons[i];
        setRow(e);
        // Covers Back as well, which the loop reaches last; only the horizontal check leaves it
        // out.
        if (Add(e.rect.bottom, mVSpacing) > band.bottom) {
            misfit = e.kind == kinButtonOwn ? "Engine-placed button #" + std::to_string(e.index)
                     : e.kind >= kinButtonBack && e.kind <= kinButtonSeventh ? std::string(KindTitle(e.kind)) + " button"
                                                                               : std::string();
            misfit += " does not fit vertically!";
            break;
        }
        if (e.kind == kinButtonBack)
            continue;
        if (Add(x, e.width) > limit) {
            misfit = "Engine-placed buttons don't fit horizontally!";
            break;
        }
        e.rect.right = limit;
        // With width 600, spacing 10 and gap 10, a button 80 wide takes 510 to 590 and the next
        // one must end at 500.
        e.rect.left = uint16_t(limit - e.width);
        limit = uint16_t(e.rect.left - gap);
    }
    if (!misfit.empty())
        Write(rError, log, misfit.c_str());
    // Entries return to their own order with rectangles filled in, so positions must be read by
    // that order even if the caller had sorted by kind.
    std::stable_sort(mButtons.begin(), mButtons.end(), OwnOrder);
    mSortedByKind = false;
    return misfit.empty() && rError.IsOK() ? 1 : 0;
}

namespace Facade {
// Defaulted outside the class bodies, so both destructors are generated in this translation unit.
zinDialogLayoutHelperFacade::~zinDialogLayoutHelperFacade() = default;
zinDialogLayoutHelperFacadeImpl::~zinDialogLayoutHelperFacadeImpl() = default;
}  // namespace Facade
