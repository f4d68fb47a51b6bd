// The print-forms driver's continuation statements: the overflowing tables of
// a form list laid out as blocks on statement pages and printed page by page.
#include <algorithm>
#include <string>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/SS/Image/iPrntFrm.h"
#include "Src/High/SS/Image/ifPrtImg.h"
#include "Src/High/SS/Image/ipDLT.h"
#include "Src/High/SS/Image/ipMisc.h"
#include "Src/Low/AT/Image/iImgPrim.h"
#include "Src/Low/CT/BaseAttr/ctAtStLs.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Prints the tables that run over their forms as blocks on separate statement pages.
// PrintStatements lets an iterator feed tables to LayOutStatementPage, which cuts them into blocks
// in a list; PrintStatementPage then draws a page's blocks in each band through DrawStatementBlock
// and adds DrawStatementHeader. All of them share one image that holds one form at a time, so a
// step attaches its form again before reading the image. A page must be laid out before it is
// printed, and laying it out drops the blocks of earlier pages.
static const char kThisFile[] = "Src/High/SS/Image/iPrntFrm";

namespace {
constexpr uint16_t kHeadingLines = 4;  // rule, title, name, rule
constexpr uint32_t kTitleStyle = 51;
constexpr uint32_t kNameStyle = 52;
const char kContinued[] = "Continued    ";
constexpr uint16_t kHeaderStringList = 4110;
}  // namespace

// Takes the count from the block's row range with both ends included: rows 3 to 12 give 10. The
// count stays 0 on an error, so check rError before using it.
zpError zPrintForms::CountRowsOnForm(zpError& rError, const zFormPrintImage& image, uint16_t table,
                                     uint16_t& count) const
{
    count = 0;
    if (rError.IsError())
        return rError;
    if (!image.GetForm())
        return rError = zpRaisedError(103, kThisFile, 1102);
    zFieldArrayImageData block(image.GetValueWidth());
    if (image.FindFieldArray(rError, table, block).IsError())
        return rError;
    count = uint16_t(block.GetLastRow() - block.GetFirstRow() + 1);
    return rError;
}

// Forward order prints each page as soon as it is laid out. Reverse order first counts the pages,
// then lays them out again from the start for each page it prints, because earlier blocks are
// dropped on the way. A null form list counts as an empty one.
zpError zPrintForms::PrintStatements(zpError& rError, uint16_t kind, uint16_t filter, zpBase* entry)
{
    if (rError.IsError())
        return rError;
    std::vector<zpBase*> forms;
    if (entry)
        forms.push_back(entry);
    else
        for (uint32_t i = 0; mForms && i < mForms->GetCount(); ++i)
            forms.push_back(mForms->GetAt(uint16_t(i)));
    zIPDLTInfoList blocks;
    // Has to come before the layout, which asks the painter for the printable size.
    mPainter->SetPortrait(1);
    zIPDLTIterator tables(*this, *mImage, forms, kind == 2, filter);
    StatementRun run{tables, blocks, kind};
    tables.Reset();
    if (tables.Advance(rError).IsError() || LayOutStatementPage(rError, run, 0).IsError())
        return rError;
    if (mOptions->IsForwardOrder()) {
        // Page n is complete once layout has placed a block beyond it or run out of tables. Laying
        // out page n + 1 then discards it, and the loop ends when no block is left.
        for (uint16_t n = 0; !blocks.IsEmpty() && rError.IsOK(); ++n)
            if (PrintStatementPage(rError, run, n).IsOK())
                LayOutStatementPage(rError, run, uint16_t(n + 1));
        return rError;
    }
    // Counts by laying out without printing. With three pages, the calls for pages 1, 2 and 3
    // follow, the last one leaves the list empty, and pages ends at 3.
    uint16_t pages = 0;
    while (!blocks.IsEmpty() && rError.IsOK())
        LayOutStatementPage(rError, run, ++pages);
    for (uint16_t k = pages; k >= 1 && rError.IsOK(); --k) {
        // Empties the list and rewinds the iterator, so the replay starts from the same state as
        // the count.
        blocks.DropBlocksBefore(65535);
        tables.Reset();
        tables.Advance(rError);
        // The count found blocks on each of these pages, so an empty list here means the replay
        // came out differently and ends the run.
        for (uint16_t p = 0; p < k && rError.IsOK(); ++p)
            if (LayOutStatementPage(rError, run, p).IsOK() && blocks.IsEmpty())
                rError = zpRaisedError(4, kThisFile, 1229);
        PrintStatementPage(rError, run, uint16_t(k - 1));
    }
    return rError;
}

// Takes tables until a block lies beyond the page or the tables run out; only then can nothing
// more land on this page. A long table may fill several later pages in one go, and those blocks
// stay in the list for the next calls.
zpError zPrintForms::LayOutStatementPage(zpError& rError, StatementRun& run, uint16_t page)
{
    if (rError.IsError())
        return rError;
    // Lines kept free at the foot. Kind 2 keeps one more because DrawStatementHeader puts the
    // footer text there.
    const uint16_t kept = run.kind == 2 ? 3 : 2;
    run.blocks.DropBlocksBefore(page);
    zpBase* form = nullptr;
    uint16_t subPage = 0, table = 0, r0 = 0, r1 = 0;
    while (!run.blocks.HasBlockAfterPage(page) && run.tables.GetCurrent(form, subPage, table, r0, r1)) {
        // The iterator was given the same image, so the form is attached only after the iterator
        // has moved on.
        if (run.tables.Advance(rError).IsError() || LoadForm(rError, form).IsError())
            return rError;
        zDynTableImageData dyn(mImage->GetValueWidth());
        int32_t cellWidth = 0, cellHeight = 0;
        bool totals = false;
        uint16_t geometry[5] = {0, 0, 0, 0, 0};
        int16_t printWidth = 0, printHeight = 0;
        if (mImage->FindDynTable(rError, table, dyn).IsError() ||
            mImage->GetCellSize(rError, table, cellWidth, cellHeight).IsError() ||
            mImage->TableHasFieldFlag2048(rError, table, totals).IsError() ||
            mPainter->GetPrintableImageSize(rError, printWidth, printHeight).IsError())
            return rError;
        {
            zIPMisc misc(rError, *mImage);
            if (rError.IsError() || misc.GetImageGeometry(rError, geometry).IsError())
                return rError;
        }
        const int32_t H = dyn.GetHeaderHeight(), h = cellHeight, L = printHeight;
        const int32_t opened = L - kept - 1;
        // A new page that cannot hold the heading and one row would take empty blocks without end.
        if (h <= 0 || H + kHeadingLines + h > opened)
            return rError = zpRaisedError(10274, kThisFile, __LINE__);
        int32_t s = 1, available = opened;
        uint16_t at = page;
        // The table opens the page after the last block unless it can share that block's page.
        // Sharing needs equal geometry, since a page is set up once for all its blocks, and room
        // for the heading and one row after a blank line.
        if (const zIPDLTInfo* last = run.blocks.GetLast()) {
            at = uint16_t(last->page + 1);
            zIPMisc misc(rError, *mImage);
            if (rError.IsError())
                return rError;
            if (misc.SameImageGeometry(last->geometry)) {
                const int32_t follow = last->endLine + 1, room = int32_t(last->lines) - follow - kept;
                if (H + kHeadingLines + h <= room) {
                    s = follow;
                    available = room;
                    at = last->page;
                }
            }
        }
        int32_t left = int32_t(r1) - r0 + 1;
        uint16_t first = r0, continued = 0;
        bool pending = totals;
        // Each turn makes one block. With 57 lines available, header height 3, row height 2 and 40
        // rows, the first block takes (57 - 7) / 2 = 25 rows and the second the other 15 on the
        // next page.
        for (;;) {
            int32_t k = 0, lines = 0;
            if (left > 0) {
                k = std::min<int32_t>((available - (H + kHeadingLines)) / h, left);
                left -= k;
                lines = H + kHeadingLines + k * h;
            } else if (!pending) {
                break;
            } else {
                lines = H + kHeadingLines;
            }
            uint16_t totalsRow = 0;
            // The totals need one row height plus a line for the rule above them, and get the
            // number after the last row. In the example the 15-row block grows from 37 to 40
            // lines.
            if (left == 0 && pending && available >= lines + h + 1) {
                totalsRow = uint16_t(r1 + 1);
                lines += h + 1;
                pending = false;
            }
            zIPDLTInfo info;
            info.form = form;
            info.subPage = subPage;
            info.table = table;
            info.page = at;
            std::copy(geometry, geometry + 5, info.geometry);
            info.lines = uint16_t(L);
            info.startLine = uint16_t(s);
            // The end is the first line after the block: start 1 and 57 lines give 58.
            info.endLine = uint16_t(s + lines);
            info.continued = continued;
            info.firstRow = first;
            info.rowCount = uint16_t(k);
            info.firstStatementRow = r0;
            info.totalsRow = totalsRow;
            run.blocks.Add(info);
            first = uint16_t(first + k);
            if (left == 0 && !pending)
                break;
            ++at;
            s = 1;
            available = opened;
            continued = 1;
        }
    }
    return rError;
}

// Needs the page to be laid out already and fails with 4 when it has no block. Orientation and
// line count come from the first block, which holds for the others because layout puts only tables
// of equal geometry on one page.
zpError zPrintForms::PrintStatementPage(zpError& rError, StatementRun& run, uint16_t page)
{
    if (rError.IsError())
        return rError;
    const zIPDLTInfo* found = run.blocks.FindFirstOnPage(page);
    if (!found)
        return rError = zpRaisedError(4, kThisFile, 1440);
    const zIPDLTInfo first = *found;
    if (LoadForm(rError, first.form).IsError())
        return rError;
    bool portrait = true;
    if (mImage->IsPagePortrait(rError, 1, portrait).IsError())
        return rError;
    mPainter->SetPortrait(portrait ? 1 : 0);
    if (mPainter->StartPage(rError).IsError())
        return rError;
    mPainter->SetCurrentPageNumber(uint32_t(page) + 1);
    const zImageClip plane{1, -8000, -8000, 16000, 16000};
    for (bool firstBand = true;; firstBand = false) {
        if (mPainter->CheckAbort() != 0)
            return rError = zpRaisedError(kipErrCancelled, kThisFile, 1461);
        uint16_t left = 0, top = 0, right = 0, bottom = 0, done = 0;
        if (mPainter->NextBand(rError, left, top, right, bottom, done).IsError())
            return rError;
        if (done)
            return mPainter->EndPage(rError);
        // The painter is set up once per page, with the line count the layout used, so that the
        // blocks' line numbers mean the same here.
        if (firstBand) {
            zIPMisc misc(rError, *mImage);
            if (rError.IsError() || misc.SetUpPainterForStatement(rError, mPainter, first.lines).IsError())
                return rError;
        }
        int16_t l = 0, t = 0, r = 0, b = 0;
        mPainter->DeviceToImage(left, top, l, t);
        mPainter->DeviceToImage(right, bottom, r, b);
        // One unit wider on each side, so that content on the band's edge is not lost in the
        // conversion from device to image units.
        const zImageClip band{1, int16_t(l - 1), int16_t(t - 1), int16_t(r + 1), int16_t(b + 1)};
        mImage->SetClip(band);
        // FindNextOnPage takes no page and carries on from FindFirstOnPage, so nothing inside the
        // loop may start another search in this list.
        for (const zIPDLTInfo* block = run.blocks.FindFirstOnPage(page); block && rError.IsOK();
             block = run.blocks.FindNextOnPage())
            DrawStatementBlock(rError, *block, band, plane);
        // Drawing the blocks may have left another form attached, so the first block's form is put
        // back for the header.
        if (rError.IsError() || LoadForm(rError, first.form).IsError() ||
            DrawStatementHeader(rError, first.form, run.kind, uint32_t(page) + 1).IsError())
            return rError;
    }
}

// Builds the block from the form's own template: the heading on lines s to s + 3, the table
// header, one copy of the template row for each row, and last the values. Draw windows pick a part
// of the sub-page and shift it into place. Failed names and template parts are skipped through a
// separate error; lookups, rules and values stop the run.
zpError zPrintForms::DrawStatementBlock(zpError& rError, const zIPDLTInfo& block, const zImageClip& band,
                                        const zImageClip& plane)
{
    if (LoadForm(rError, block.form).IsError())
        return rError;
    zImageSubPage subPage(mImage->GetValueWidth());
    zDynTableImageData dyn(mImage->GetValueWidth());
    zFieldArrayImageData array(mImage->GetValueWidth());
    int16_t printWidth = 0, printHeight = 0;
    {
        zIPPage walker(rError, *mImage);
        if (rError.IsError() || walker.GetSubPage(rError, block.subPage, subPage).IsError())
            return rError;
    }
    if (mImage->FindDynTable(rError, block.table, dyn).IsError() ||
        mImage->FindFieldArray(rError, block.table, array).IsError() ||
        mPainter->GetPrintableImageSize(rError, printWidth, printHeight).IsError())
        return rError;
    const int32_t w = std::min<int32_t>(printWidth, block.geometry[3]);
    const int32_t s = block.startLine;
    zpError ignored(kNoError);
    if (mImage->DrawRule(rError, 0, s, w, block.continued ? 1 : 2, 0).IsError() ||
        mImage->DrawRule(rError, 0, s + 3, w, 1, 0).IsError())
        return rError;
    zpString text;
    if (mImage->GetStatementFormName(ignored, block.table, text).IsOK())
        mImage->DrawLabel(ignored, text, 0, s + 1, kTitleStyle, 0, 0, 0);
    ignored = kNoError;
    text.Clear();
    if (mImage->GetFieldArrayName(ignored, block.table, text).IsOK())
        mImage->DrawLabel(ignored, text, 0, s + 2, kNameStyle, 0, 0, 0);
    ignored = kNoError;
    if (block.totalsRow != 0) {
        int32_t cellWidth = 0, cellHeight = 0;
        if (mImage->GetCellSize(rError, block.table, cellWidth, cellHeight).IsError() ||
            mImage->DrawRule(rError, 0, int32_t(block.endLine) - cellHeight - 1, cellWidth, 2, 0).IsError())
            return rError;
    }
    if (block.continued && mImage->DrawLabel(rError, zpString(kContinued), w, s + 1, kTitleStyle, 1, 0, 0).IsError())
        return rError;

    const int16_t x = int16_t(dyn.GetX()), y = int16_t(dyn.GetY()), width = int16_t(dyn.GetWidth());
    const int16_t H = int16_t(dyn.GetHeaderHeight()), rowHeight = int16_t(dyn.GetRowHeight());
    const int16_t shiftY = int16_t(s + kHeadingLines + H - y);
    // The band is given in statement lines, but the template parts still have their places on the
    // form, so the wide clip applies while a window shifts them.
    mImage->SetClip(plane);
    // The error is cleared after each step, so a failure with one kind of line does not carry over
    // to the next.
    auto lines = [&](zpError& e) {
        mImage->DrawVerticalGLines(e, subPage, 0, mPainter);
        e = kNoError;
        mImage->DrawHorizontalGLines(e, subPage, 0, mPainter);
        e = kNoError;
        mImage->DrawVerticalCLines(e, subPage, 0, mPainter);
        e = kNoError;
        mImage->DrawHorizontalCLines(e, subPage, 0, mPainter);
        e = kNoError;
        mImage->DrawIntersections(e, subPage, 0, mPainter);
        e = kNoError;
    };
    if (H > 0) {
        mPainter->SetDrawWindow(int16_t(y - H), x, H, width, int16_t(-x), shiftY);
        mImage->DrawFills(ignored, subPage, 0, mPainter);
        ignored = kNoError;
        mImage->DrawTexts(ignored, subPage, 0, mPainter);
        ignored = kNoError;
        mImage->DrawFields(ignored, subPage, 0, mPainter, 1, 1);
        ignored = kNoError;
        mImage->DrawFieldArrays(ignored, subPage, 0, mPainter, 1, 1);
        ignored = kNoError;
        lines(ignored);
    } else {
        // Without a table header only the line above the first row is brought over; y - 1 lands on
        // s + 3, the heading's lower rule.
        mPainter->SetDrawWindow(int16_t(y - 1), x, 1, width, int16_t(-x), shiftY);
        mImage->DrawHorizontalGLines(ignored, subPage, 0, mPainter);
        ignored = kNoError;
    }
    mPainter->ClearDrawWindow();
    mImage->SetClip(band);
    if (block.rowCount > 0) {
        mImage->SetClip(plane);
        // The same template row is drawn again for each row, one row height further down: with row
        // height 2 the shifts run -12, -10, -8.
        int16_t at = shiftY;
        for (uint16_t i = 0; i < block.rowCount; ++i) {
            mPainter->SetDrawWindow(y, x, rowHeight, width, int16_t(-x), at);
            mImage->DrawFills(ignored, subPage, 0, mPainter);
            ignored = kNoError;
            mImage->DrawTexts(ignored, subPage, 0, mPainter);
            ignored = kNoError;
            lines(ignored);
            at = int16_t(at + rowHeight);
        }
        mPainter->ClearDrawWindow();
        mImage->SetClip(band);
    }
    // The values get their statement line directly, so this window shifts sideways only. The
    // totals row counts as one more row.
    mPainter->SetDrawWindow(-8000, -8000, 16000, 16000, int16_t(array.GetX() - x), 0);
    mImage->PrintTableRows(rError, subPage, s + kHeadingLines + H, mPainter, 1, 1, block.table, block.firstRow,
                           uint16_t(block.rowCount + (block.totalsRow ? 1 : 0)), block.firstStatementRow,
                           block.totalsRow);
    mPainter->ClearDrawWindow();
    return rError;
}

// A missing id, form, template or field leaves the identity empty without an error, and the footer
// is read before that, so it survives. An entry that is no value form in a form set fails with 4.
zpError zPrintForms::GetStatementHeaderTexts(zpError& rError, zpBase* entry, zpString& identity, zpString& footer)
{
    identity.Clear();
    footer.Clear();
    if (rError.IsError())
        return rError;
    zccValueForm* form = zccValueForm::DynamicCast(entry);
    zccFormSet* formSet = form ? form->GetFormSet() : nullptr;
    if (!formSet)
        return rError = zpRaisedError(4, kThisFile, 2817);
    zctFormSet* setTemplate = formSet->GetFormSetTemplate();
    if (!setTemplate)
        return rError = zpRaisedError(4, kThisFile, 2820);
    zctAttStringList strings(setTemplate, kHeaderStringList);
    if (strings.Load().IsError())
        return rError;
    zpString formId, fieldId;
    strings.GetString(0, formId);
    strings.GetString(1, fieldId);
    strings.GetString(3, footer);
    strings.Unload();
    if (formId.IsEmpty() || fieldId.IsEmpty())
        return rError;
    // Copy 0 only: another copy's value would name the wrong return.
    zccValueForm* named = zccValueForm::DynamicCast(formSet->FindForm(zctFormID(formId.GetText()).GetChars(), 0));
    zctForm* namedTemplate = named ? named->GetFormTemplate() : nullptr;
    if (!namedTemplate)
        return rError;
    // Once the values are locked, the path below must reach UnlockValues, so it has no early
    // return.
    named->LockValues(rError);
    if (rError.IsError())
        return rError;
    uint16_t field = 0;
    if (namedTemplate->LockFields().IsOK()) {
        field = namedTemplate->FindField(zctFormID(fieldId.GetText()));
        namedTemplate->UnlockFields();
    }
    // Field 0 means not found. A failed read stays in its own error and does not stop the
    // printing.
    if (field != 0) {
        zpError read(kNoError);
        if (zccFormValue* value = named->GetValue(read, field, 0, false); value && read.IsOK())
            value->GetText(read, named, identity, 1);
    }
    named->UnlockValues();
    return rError;
}

zpError zPrintForms::DrawStatementHeader(zpError& rError, zpBase* entry, uint16_t kind, uint32_t pageNumber)
{
    zpString identity, footer;
    if (GetStatementHeaderTexts(rError, entry, identity, footer).IsError())
        return rError;
    int16_t width = 0, height = 0;
    if (mPainter->GetPrintableImageSize(rError, width, height).IsError())
        return rError;
    if (mImage->DrawLabel(rError, identity, 0, 0, kTitleStyle, 0, 0, 0).IsError() ||
        mImage->DrawLabel(rError, zpString(std::to_string(pageNumber).c_str()), width, 0, kTitleStyle, 1, 0, 0)
            .IsError())
        return rError;
    if (kind == 2)
        mImage->DrawLabel(rError, footer, 0, height - 1, kTitleStyle, 0, 0, 0);
    return rError;
}
