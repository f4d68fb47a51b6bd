// The print-forms driver.
#include "Src/High/SS/Image/iPrntFrm.h"

#include <list>
#include <new>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/High/SS/FormCalc/fcHeld.h"
#include "Src/High/SS/Image/ifPrtImg.h"
#include "Src/High/SS/Image/ipCatch.h"
#include "Src/High/SS/Image/ipMisc.h"
#include "Src/High/SS/Image/zifgPrintGrid.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Prints a list of forms as one document, all of it inside the constructor, which calls Run. Run
// checks the request, prepares image and painter, and calls PrintCopy for each copy. PrintCopy
// runs up to four passes, and the forms pass leads through PrintFormWithOverflow and
// PrintFormPages down to PrintBands. One zpError travels along this chain, and an error in it
// stops the steps that follow. Backward order reverses passes, forms, steps and overflow copies
// alike. Grid layouts are made per form and travel in a zifgPrintCollections, whose current table
// and page are set before each overflow copy.
static const char kThisFile[] = "Src/High/SS/Image/iPrntFrm";

zPrintForms::zPrintForms(zPrintOutcome& outcome, zpMoveableArrayList* forms, zPainterBase* painter,
                         zFormPrintImage* image, const char* documentName, uint32_t documentArgument,
                         zPrintFormsOptions* options)
    : mImage(image), mPainter(painter), mForms(forms), mOptions(options)
{
    Run(outcome, documentName, documentArgument);
}

zPrintForms::~zPrintForms() = default;

void zPrintForms::Run(zPrintOutcome& outcome, const char* documentName, uint32_t documentArgument)
{
    // Works only on an outcome that still says "not printed"; any other code is a result already
    // there and is left untouched.
    if (outcome.GetStatus().GetCode() != kipErrNotPrinted)
        return;
    zpError status(kNoError);
    if (!mPainter || !mOptions) {
        outcome.SetStatus(zpRaisedError(6, kThisFile, 877));
        return;
    }
    // A field its calculation could not hold shows a bound in place of its value (a W-3 total
    // past the largest amount): no page of such a form is printed.
    zCalcErrorInfo held;
    // Comes before StartDocument, so a refusal opens no document at all. One held value refuses
    // the whole list, not just the form it is in. Blank templates are not checked.
    if (mForms != nullptr && mOptions->IsFilledIn() && zCalcFindHeldValueInForms(*mForms, held)) {
        zpError refused = zpRaisedError(kipErrValueNotHeld, kThisFile, __LINE__);
        refused.AddContext(zpCStringContext(kThisFile, __LINE__, zCalcHeldValueText(held).c_str()));
        outcome.SetStatus(refused);
        return;
    }
    if (mImage) {
        mImage->AttachPainter(status, mPainter);
    } else {
        // A null result of the nothrow new means the constructor never ran, so status may still be
        // OK and code 3 has to be set by hand. An image made here belongs to mOwnImage; one passed
        // in stays the caller's.
        mOwnImage.reset(new (std::nothrow) zFormPrintImage(status, mPainter));
        mImage = mOwnImage.get();
        if (!mImage && status.IsOK())
            status = zpRaisedError(3, kThisFile, 891);
    }
    if (status.IsError()) {
        outcome.SetStatus(status);
        return;
    }
    mImage->SetHideFlaggedValues(mOptions->GetBlankFilingOnlyFields());
    // The image may come from the caller with notices of earlier work; clearing them means that
    // only those of this run are added to the outcome at the end.
    mImage->ClearBarcodeNotices();
    const bool aligned = mOptions->GetUseAlignment() != 0;
    // This adjustment holds for the whole document and is cleared after it has ended or been
    // aborted. PrintFormPages sets no page correction while it is in force.
    if (aligned)
        mPainter->SetPrintAdjustment(mOptions->GetAlignmentOffsets());
    mPainter->StartDocument(status, documentName ? documentName : "", documentArgument);
    // If StartDocument failed, the first test leaves the loop and the document is aborted below.
    for (int32_t copy = 1; copy <= mOptions->GetCopies(); ++copy) {
        if (status.IsError())
            break;
        PrintCopy(status);
    }
    if (status.IsOK()) {
        mPainter->EndDocument(status);
    } else {
        // The abort has its own status, so a failure in it cannot replace the error that stopped
        // the printing.
        zpError aborted(kNoError);
        mPainter->AbortDocument(aborted);
    }
    if (aligned)
        mPainter->ClearPrintAdjustment();
    if (mPainter->IsOutsidePrintable())
        outcome.SetTextOffPage();
    outcome.AddBarcodeNotices(mImage->GetBarcodeNotices());
    outcome.SetStatus(status);
}

zpError zPrintForms::PrintCopy(zpError& rError)
{
    if (rError.IsError())
        return rError;
    const bool filledIn = mOptions->IsFilledIn() != 0;
    const bool worksheets = mOptions->GetPrintWorksheetSheets() && filledIn;
    struct Pass {
        bool run;
        uint32_t line;
        const char* what;
    };
    // The forms pass also runs when only overflow is wanted, because PrintFormWithOverflow prints
    // the overflow copies within it. The other three passes need filled-in forms.
    const Pass passes[4] = {
        {mOptions->GetPrintForms() || mOptions->GetPrintOverflow(), 991, "forms pass"},
        {mOptions->GetPrintOverflow() && mOptions->GetStatementsAllowed() && filledIn, 996, "statements pass"},
        {worksheets, 1001, "worksheet sheets pass"},
        {worksheets, 1006, "worksheet statements pass"},
    };
    const bool forward = mOptions->IsForwardOrder() != 0;
    for (int i = 0; i < 4 && rError.IsOK(); ++i) {
        // Backward order takes the passes as 3, 2, 1, 0, so the worksheet statements come first
        // and the forms last.
        const int pass = forward ? i : 3 - i;
        if (!passes[pass].run)
            continue;
        zipRunCaught(rError, kThisFile, passes[pass].line, passes[pass].line, [&] {
            switch (pass) {
            case 0: PrintFormsPass(rError); break;
            case 1: PrintStatements(rError, 1, 2, nullptr); break;
            case 2: PrintWorksheetSheets(rError); break;
            default: PrintStatements(rError, 2, 0, nullptr); break;
            }
        });
        // Names the failing pass in the error; the loop condition then keeps the remaining passes
        // from running.
        if (rError.IsError())
            rError.AddContext(zpCStringContext(kThisFile, passes[pass].line, passes[pass].what));
    }
    return rError;
}

// Puts the cursor back to the start, so every copy walks the whole list again. With no forms the
// result is false and entry is null.
bool zPrintForms::FirstForm(zpBase*& entry)
{
    mPosition = 0;
    return NextForm(entry) || (entry = nullptr, false);
}

bool zPrintForms::NextForm(zpBase*& entry)
{
    entry = nullptr;
    const uint32_t count = mForms ? mForms->GetCount() : 0;
    if (mPosition >= count)
        return false;
    // The cursor counts up in both orders and only the index is mirrored: with three forms,
    // positions 0, 1, 2 give entries 2, 1, 0 in backward order.
    const uint32_t at = mOptions->IsForwardOrder() ? mPosition : count - 1 - mPosition;
    ++mPosition;
    // True means only that the position was in range; the entry itself is not tested here, so
    // users of it check for null.
    entry = mForms->GetAt(uint16_t(at));
    return true;
}

zpError zPrintForms::PrintFormsPass(zpError& rError)
{
    const bool forward = mOptions->IsForwardOrder() != 0;
    zpBase* entry = nullptr;
    for (bool more = FirstForm(entry); more && rError.IsOK(); more = NextForm(entry)) {
        for (int step = 0; step < 2 && rError.IsOK(); ++step) {
            // Forward order prints the form in step 0 and its statements in step 1. In backward
            // order step 0 compares unequal, so the statements come first and the form second.
            const bool withOverflow = (step == 0) == forward;
            if (withOverflow) {
                PrintFormWithOverflow(rError, entry);
                continue;
            }
            zctForm* formTemplate = TemplateOf(entry);
            // Only templates flagged kStatementsAfterForm get their statements here, beside the
            // form; the entry is passed along to tie the statements to it.
            if (mOptions->GetPrintOverflow() && mOptions->GetStatementsAllowed() && mOptions->IsFilledIn() &&
                formTemplate && (formTemplate->GetFlags() & kStatementsAfterForm) != 0)
                PrintStatements(rError, 1, 0, entry);
        }
    }
    return rError;
}

// The print mode decides what the list holds: value forms when filled in, templates otherwise. An
// entry that is null or of the wrong type gives null.
zctForm* zPrintForms::TemplateOf(zpBase* entry) const
{
    if (!entry)
        return nullptr;
    if (mOptions->IsFilledIn()) {
        zccValueForm* form = zccValueForm::DynamicCast(entry);
        return form ? form->GetFormTemplate() : nullptr;
    }
    return dynamic_cast<zctForm*>(entry);
}

zpError zPrintForms::PrintFormWithOverflow(zpError& rError, zpBase* entry)
{
    if (rError.IsError())
        return rError;
    if (!entry)
        return rError = zpRaisedError(6, kThisFile, 1942);
    return zipRunCaught(rError, kThisFile, 2020, 2025, [&] {
        zifgPrintCollections collection;
        const bool forward = mOptions->IsForwardOrder() != 0;
        // Blank templates, and every form while the grid table switch is off, print plain pages
        // with an empty collection. No overflow copies follow, even if the options ask for them.
        if (!mOptions->IsFilledIn() || zFormImage::GetGridTableSwitch() == 0) {
            if (mOptions->GetPrintForms())
                PrintFormPages(rError, entry, collection);
            return;
        }
        // The form must be in the image before the next step, because CollectGridTables and
        // LayOutGridTable read from mImage and not from entry.
        if (zccValueForm* form = zccValueForm::DynamicCast(entry); mImage->AttachForm(rError, form).IsError())
            return;
        std::vector<uint16_t> tables = CollectGridTables(rError, entry);
        // All tables are laid out before the first page, since the form's own pages and the
        // overflow copies both draw on the collection.
        for (uint16_t table : tables)
            if (LayOutGridTable(rError, table, collection).IsError())
                return;
        if (forward) {
            if (mOptions->GetPrintForms() && PrintFormPages(rError, entry, collection).IsError())
                return;
            if (mOptions->GetPrintOverflow())
                for (size_t i = 0; i < tables.size() && rError.IsOK(); ++i)
                    PrintOverflowCopies(rError, entry, tables[i], collection);
            return;
        }
        if (mOptions->GetPrintOverflow()) {
            for (size_t i = tables.size(); i > 0 && rError.IsOK(); --i)
                PrintOverflowCopies(rError, entry, tables[i - 1], collection);
            if (rError.IsError())
                return;
            // The last overflow copy leaves its table and page selected, so the selection is reset
            // before the form's own pages. Forward order prints those first, from a fresh
            // collection, and needs no reset.
            collection.SetCurrent(0, 0);
        }
        if (mOptions->GetPrintForms())
            PrintFormPages(rError, entry, collection);
    });
}

zpError zPrintForms::LoadForm(zpError& rError, zpBase* entry)
{
    if (rError.IsError())
        return rError;
    if (mOptions->IsFilledIn())
        return mImage->AttachFormVariant1(rError, zccValueForm::DynamicCast(entry));
    zctForm* formTemplate = TemplateOf(entry);
    return mImage->AttachFormVariant1(rError, zImageFormRef(formTemplate));
}

zpError zPrintForms::PrintFormPages(zpError& rError, zpBase* entry, zifgPrintCollections& collection)
{
    if (rError.IsError())
        return rError;
    const bool filledIn = mOptions->IsFilledIn() != 0;
    zccValueForm* form = filledIn ? zccValueForm::DynamicCast(entry) : nullptr;
    zctForm* formTemplate = TemplateOf(entry);
    // A form without a template or flagged kNeverPrinted is passed over without an error, and the
    // run goes on with the next one.
    if (!formTemplate || (formTemplate->GetFlags() & kNeverPrinted) != 0)
        return rError;
    // Attached again even if the caller has done so: in backward order the overflow copies come
    // first and leave another form in the image.
    if (filledIn)
        mImage->AttachForm(rError, form);
    else
        mImage->AttachForm(rError, zImageFormRef(formTemplate));
    uint16_t count = 0;
    if (mImage->GetPageCount(rError, count).IsError())
        return rError;
    const bool pageCheck =
        mOptions->GetSkipEmptyLaterPages() && count >= 2 && (formTemplate->GetFlags() & kCheckLaterPages) != 0;

    zpString title;
    // Exactly eight characters padded with blanks and no closing zero, so "ABC" is followed by
    // five blanks. Longer IDs are cut at eight.
    char id[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    const zctFormID* formId = nullptr;
    if (filledIn) {
        switch (mOptions->GetTitleMode()) {
        case 1: form->GetFullTitle(rError, title, true, true); break;
        case 2: form->GetFullTitle(rError, title, false, true); break;
        case 3: form->GetTitleWithDescription(rError, title, true); break;
        // Any other mode leaves the title empty, and the pages are started with that empty name.
        default: break;
        }
        if (rError.IsError())
            return rError;
        formId = &form->GetFormID();
    } else {
        formTemplate->GetShortName(title);
        formId = &formTemplate->GetFormID();
    }
    const char* chars = formId->GetChars();
    for (int i = 0; i < 8 && chars && chars[i]; ++i)
        id[i] = chars[i];
    mPainter->SetCurrentFormId(id);

    const uint16_t* page = nullptr;
    const uint16_t* end = nullptr;
    mOptions->GetPageOrder(page, count);
    mOptions->GetPageOrderEnd(end);
    // The page order is a pair of pointers, the end one past the last entry, and is copied before
    // the loop walks it.
    std::vector<uint16_t> order(page, end);
    for (uint16_t p : order) {
        // The order may name pages the form lacks; these are skipped. With three pages, an order
        // of 0, 2, 5 prints page 2 alone.
        bool printable = p >= 1 && p <= count;
        zIPPage pages(rError, *mImage);
        if (rError.IsError())
            return rError;
        if (!printable)
            continue;
        // Page 1 is exempt from the test, so a form without any data can still print its first
        // page.
        if (pageCheck && p > 1) {
            bool found = false;
            if (mImage->PageHasData(rError, p, found).IsError())
                return rError;
            if (!found)
                continue;
        }
        if (mOptions->GetSkipAlignmentPages()) {
            uint16_t code = 0;
            if (ipGetPrintedPageValue(rError, code, form, p).IsError())
                return rError;
            if (code == 3 || code == 4)
                continue;
        }
        // A document-wide alignment rules out the page correction, because both go through the
        // painter's SetPrintAdjustment and the later call would interfere with the earlier one.
        const bool correct = !mOptions->GetUseAlignment() && !mOptions->GetNoPageShift() && pages.HasFixedPlacement(p);
        bool portrait = true;
        if (mImage->IsPagePortrait(rError, p, portrait).IsError())
            return rError;
        mPainter->SetPortrait(portrait ? 1 : 0);
        if (correct) {
            uint16_t width = 0, height = 0, left = 0, top = 0;
            if (pages.GetPageGeometry(rError, width, height, left, top, p).IsError())
                return rError;
            int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            mPainter->ImageToDevice(0, 0, x0, y0);
            mPainter->ImageToDevice(left, top, x1, y1);
            // Shifts the page so that its left and top corner lands where the image origin was. An
            // origin at device point (10, 10) and a corner at (60, 35) give a shift of (-50, -25).
            mPainter->SetPrintAdjustment(zPrintAdjustment{int16_t(x0 - x1), int16_t(y0 - y1), 0});
        }
        // A page's own correction never outlives the page, not even a failed one.
        if (mPainter->StartNamedPage(rError, title.GetText()).IsOK()) {
            mPainter->SetCurrentPageNumber(p);
            // EndPage follows only when all bands succeeded; after a failure the open page is left
            // to AbortDocument in Run.
            if (PrintBands(rError, p, collection).IsOK())
                mPainter->EndPage(rError);
        }
        if (correct)
            mPainter->ClearPrintAdjustment();
        if (rError.IsError())
            return rError;
    }
    return rError;
}

zpError zPrintForms::PrintBands(zpError& rError, uint16_t page, zifgPrintCollections& collection)
{
    const uint16_t fieldsOnly = mOptions->GetFieldsOnly();
    const uint16_t force = mOptions->GetForceWatermark();
    // first is 1 for the opening band and 0 for all later ones, which tells PrintPage where a page
    // begins.
    for (uint16_t first = 1;; first = 0) {
        // Asked before every band, so a cancel takes effect within a page. The code travels up to
        // Run, which aborts the document.
        if (mPainter->CheckAbort() != 0)
            return rError = zpError(kipErrCancelled);
        uint16_t left = 0, top = 0, right = 0, bottom = 0, done = 0;
        // done means there are no more bands, so the method returns without printing the rectangle
        // it came with.
        if (mPainter->NextBand(rError, left, top, right, bottom, done).IsError() || done)
            return rError;
        if (mImage->PrintPage(rError, page, int16_t(left), int16_t(top), int16_t(right), int16_t(bottom), first,
                              fieldsOnly, force, &collection)
                .IsError())
            return rError;
    }
}

std::vector<uint16_t> zPrintForms::CollectGridTables(zpError& rError, zpBase*)
{
    if (rError.IsError())
        return {};
    std::list<uint16_t> tables;
    // The tables are those of the form attached to the image; the entry parameter plays no part.
    // The vector lets the caller walk them backward by index.
    zifgGetIndices(*mImage).GetPrintedTableIndices(tables);
    return std::vector<uint16_t>(tables.begin(), tables.end());
}

zpError zPrintForms::LayOutGridTable(zpError& rError, uint16_t table, zifgPrintCollections& collection)
{
    if (rError.IsError())
        return rError;
    // Stored under the table number, by which PrintOverflowCopies later asks for the page count
    // and the statement template.
    collection.Insert(table, zifGrid::LayOutPrintedTable(*mImage, table, mPainter));
    return rError;
}

zpError zPrintForms::PrintOverflowCopies(zpError& rError, zpBase* entry, uint16_t table,
                                         zifgPrintCollections& collection)
{
    if (rError.IsError())
        return rError;
    // Layout page 0 is not printed here, so a table with fewer than two pages has no overflow.
    const uint32_t count = collection.HasPages(table) ? collection.GetPageCount(table) : 0;
    if (count < 2)
        return rError;
    zctForm* statement = collection.GetStatementTemplate(table);
    if (!statement)
        return rError = zpRaisedError(6, kThisFile, 1899);
    zccValueForm* form = zccValueForm::DynamicCast(entry);
    char id[9] = {};
    statement->GetFormID().GetText(id);
    zccForm* found = nullptr;
    if (form && form->GetFormSet()) {
        // The look-up has its own status: whatever goes wrong in it, the caller sees code 6 from
        // the test below.
        zpError lookup(kNoError);
        // The form that carries the overflow is sought in the same form set as the printed form,
        // by the ID of the table's statement template.
        zccFormAddress address(lookup, form->GetFormSet(), id, 0, 1);
        if (lookup.IsOK())
            found = address.FindForm(lookup);
    }
    zccValueForm* copy = found ? zccValueForm::DynamicCast(found) : nullptr;
    if (!copy)
        return rError = zpRaisedError(6, kThisFile, 1917);
    const bool forward = mOptions->IsForwardOrder() != 0;
    for (uint32_t i = 1; i < count && rError.IsOK(); ++i) {
        // With four layout pages, i runs 1, 2, 3 and k is 1, 2, 3 forward or 3, 2, 1 backward;
        // page 0 never comes up.
        const uint32_t k = forward ? i : count - i;
        // The same copy is printed in each round, and this selection is all that changes between
        // them, so it must come before PrintFormPages.
        collection.SetCurrent(table, k);
        PrintFormPages(rError, copy, collection);
    }
    return rError;
}

