// The print-forms driver's worksheet sheets: the worksheet sub-pages of all
// forms of the run stacked on sheets, each under its caption, with a header
// and a footer line on every sheet.
#include <algorithm>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/SS/Image/iPrntFrm.h"
#include "Src/High/SS/Image/ifPrtImg.h"
#include "Src/High/SS/Image/ipAddrBk.h"
#include "Src/High/SS/Image/ipMisc.h"
#include "Src/Low/CT/BaseAttr/ctAtStLs.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Stacks the worksheet sub-pages of the listed forms on sheets and prints each one under its
// caption. PrintWorksheetSheets carries a cursor through the list; FillWorksheetSheet moves it on,
// measures the sheet and notes in an address book which sub-page goes on which line;
// PrintWorksheetSheet draws from that book band by band. Book and metrics belong together and must
// come from the same fill. Filling and printing attach forms to one shared image, so both track
// which form it holds.
static const char kThisFile[] = "Src/High/SS/Image/iPrntFrm";

namespace {
constexpr double kCaptionPoints = 10.0;
constexpr int32_t kSheetTextWidth = 70;
}  // namespace

// Forward order prints each sheet once it is filled. Reverse order counts the sheets first, then
// fills again from the first form for each one, since the book holds a single sheet: printing the
// third takes three fills.
zpError zPrintForms::PrintWorksheetSheets(zpError& rError)
{
    if (rError.IsError() || !mForms)
        return rError;
    zIPAddressBook book;
    SheetMetrics metrics;
    SheetCursor cursor;
    const uint32_t count = mForms->GetCount();
    if (mOptions->IsForwardOrder()) {
        while (cursor.form < count && rError.IsOK()) {
            // An empty book means the remaining forms have no worksheet to print.
            if (FillWorksheetSheet(rError, cursor, book, metrics).IsError() || book.GetCount() == 0)
                break;
            PrintWorksheetSheet(rError, book, metrics);
            cursor.attached = nullptr;  // printing attached the image elsewhere
        }
        return rError;
    }
    uint32_t sheets = 0;
    while (cursor.form < count && rError.IsOK()) {
        if (FillWorksheetSheet(rError, cursor, book, metrics).IsError() || book.GetCount() == 0)
            break;
        ++sheets;
    }
    for (uint32_t k = sheets; k >= 1 && rError.IsOK(); --k) {
        // A fresh cursor also forgets the attached form, which printing may have changed.
        cursor = SheetCursor();
        for (uint32_t i = 0; i < k && rError.IsOK(); ++i)
            if (FillWorksheetSheet(rError, cursor, book, metrics).IsOK() && book.GetCount() == 0)
                rError = zpRaisedError(4, kThisFile, 1765);
        PrintWorksheetSheet(rError, book, metrics);
    }
    return rError;
}

zpError zPrintForms::FillWorksheetSheet(zpError& rError, SheetCursor& cursor, zIPAddressBook& book,
                                        SheetMetrics& metrics)
{
    book.Clear();
    int32_t line = 2;
    const uint32_t count = mForms->GetCount();
    for (; cursor.form < count; ++cursor.form, cursor.subPage = 0) {
        zpBase* entry = mForms->GetAt(uint16_t(cursor.form));
        if (entry != cursor.attached) {
            if (LoadForm(rError, entry).IsError())
                return rError;
            cursor.attached = entry;
            if (book.GetCount() > 0) {
                zIPMisc misc(rError, *mImage);
                if (rError.IsError())
                    return rError;
                // A form of another geometry needs a sheet of its own. The cursor already stands
                // on it, so the next fill takes it up.
                if (!misc.SameImageGeometry(metrics.geometry))
                    return rError;
            }
        }
        uint16_t subPages = 0;
        if (mImage->GetSubPageCount(rError, subPages).IsError())
            return rError;
        for (; cursor.subPage < subPages; ++cursor.subPage) {
            uint16_t height = 0;
            bool worksheet = false;
            if (mImage->GetSubPageInfo(rError, cursor.subPage, height, worksheet).IsError())
                return rError;
            if (!worksheet)
                continue;
            // With this option a worksheet without data takes no room and gets no caption.
            if (mOptions->GetCheckWorksheets()) {
                bool found = false;
                if (mImage->SubPageHasData(rError, cursor.subPage, found).IsError())
                    return rError;
                if (!found)
                    continue;
            }
            // The first worksheet sets the measures and is placed without a fit test, so even a
            // tall one gets onto a sheet. A printable height of 66 gives 64 lines; a worksheet of
            // 80 raises that to 80.
            if (book.GetCount() == 0) {
                int16_t width = 0, printable = 0;
                if (mPainter->GetPrintableImageSize(rError, width, printable).IsError())
                    return rError;
                metrics.maxLines = std::max<int32_t>(int32_t(printable) - 2, height);
                metrics.caption = std::max<int32_t>(mPainter->DeviceToImageY(mPainter->PointsToDevice(kCaptionPoints)), 1);
                zIPMisc misc(rError, *mImage);
                if (rError.IsError() || misc.GetImageGeometry(rError, metrics.geometry).IsError())
                    return rError;
                if (metrics.maxLines < 5 * metrics.caption)
                    return rError = zpRaisedError(4, kThisFile, 2459);
            } else if (metrics.caption + height + line > metrics.maxLines - 2) {
                return rError;
            }
            bool full = false;
            if (book.Add(rError, entry, cursor.subPage, uint16_t(line), full).IsError())
                return rError;
            line += metrics.caption + metrics.caption + height;
            if (full) {
                // The return skips the loop's own increment. Without this step the sub-page just
                // placed would come again on the next sheet.
                ++cursor.subPage;
                return rError;
            }
        }
    }
    return rError;
}

// Needs a book with at least one entry, whose form gives the orientation and the header texts. The
// abort check comes before every sub-page, not just once a band.
zpError zPrintForms::PrintWorksheetSheet(zpError& rError, const zIPAddressBook& book, const SheetMetrics& metrics)
{
    if (rError.IsError())
        return rError;
    zpBase* first = nullptr;
    uint16_t subPage = 0, line = 0;
    if (book.Get(rError, first, subPage, line, 0).IsError() || LoadForm(rError, first).IsError())
        return rError;
    zpBase* attached = first;
    bool portrait = true;
    if (mImage->IsPagePortrait(rError, 1, portrait).IsError())
        return rError;
    mPainter->SetPortrait(portrait ? 1 : 0);
    if (mPainter->StartPage(rError).IsError())
        return rError;
    mPainter->SetCurrentPageNumber(1);
    bool firstSubPage = true;
    for (;;) {
        uint16_t left = 0, top = 0, right = 0, bottom = 0, done = 0;
        if (mPainter->NextBand(rError, left, top, right, bottom, done).IsError())
            return rError;
        if (done)
            break;
        for (uint16_t i = 0; i < book.GetCount(); ++i) {
            if (mPainter->CheckAbort() != 0)
                return rError = zpRaisedError(kipErrCancelled, kThisFile, 2551);
            zpBase* entry = nullptr;
            if (book.Get(rError, entry, subPage, line, i).IsError())
                return rError;
            // Neighbours of one form share the attachment. For entries A, A, B each band attaches
            // B at the third, and the next band attaches A again.
            if (entry != attached) {
                if (LoadForm(rError, entry).IsError())
                    return rError;
                attached = entry;
            }
            // The sub-page begins one line below its caption line. The flag is 1 once per sheet,
            // for the first sub-page of the first band.
            if (mImage->PrintSubPage(rError, subPage, int32_t(line) + 1, int16_t(left), int16_t(top), int16_t(right),
                                     int16_t(bottom), firstSubPage ? 1 : 0, uint16_t(metrics.maxLines))
                    .IsError() ||
                DrawWorksheetCaption(rError, entry, line).IsError())
                return rError;
            firstSubPage = false;
        }
        // These texts come from the entry and go straight to the painter, so the image need not
        // return to the first form.
        if (DrawSheetHeaderFooter(rError, first, metrics.maxLines).IsError())
            return rError;
    }
    return mPainter->EndPage(rError);
}

// Joins string 2 of the form set's list and the form's title, with a blank only when both are
// present. If the list does not load, the title stands alone.
zpError zPrintForms::GetWorksheetCaption(zpError& rError, zpBase* entry, zpString& caption)
{
    caption.Clear();
    if (rError.IsError())
        return rError;
    zccValueForm* form = zccValueForm::DynamicCast(entry);
    zccFormSet* formSet = form ? form->GetFormSet() : nullptr;
    if (!formSet)
        return rError = zpRaisedError(4, kThisFile, 2754);
    zctFormSet* setTemplate = formSet->GetFormSetTemplate();
    if (!setTemplate)
        return rError = zpRaisedError(4, kThisFile, 2757);
    zpString prefix, title;
    zctAttStringList strings(setTemplate, 4110);
    if (strings.Load().IsOK()) {
        strings.GetString(2, prefix);
        strings.Unload();
    }
    form->GetTitleWithDescription(rError, title, false);
    if (rError.IsError())
        return rError;
    std::string text = prefix.GetText();
    if (!text.empty() && !title.IsEmpty())
        text += " ";
    text += title.GetText();
    caption.Assign(text.c_str());
    return rError;
}

zpError zPrintForms::DrawWorksheetCaption(zpError& rError, zpBase* entry, uint16_t line)
{
    zpString caption;
    if (GetWorksheetCaption(rError, entry, caption).IsError())
        return rError;
    return DrawSheetText(rError, caption, line);
}

zpError zPrintForms::DrawSheetHeaderFooter(zpError& rError, zpBase* entry, int32_t maxLines)
{
    zpString identity, footer;
    if (GetStatementHeaderTexts(rError, entry, identity, footer).IsError() ||
        DrawSheetText(rError, identity, 0).IsError())
        return rError;
    return DrawSheetText(rError, footer, maxLines - 1);
}

// Empty text draws nothing, so a missing identity, footer or caption is no error.
zpError zPrintForms::DrawSheetText(zpError& rError, const zpString& text, int32_t line)
{
    if (rError.IsError() || text.IsEmpty())
        return rError;
    zTextStyleIndex style;
    style.SetStyle(2, 1);
    const char* chars = text.GetText();
    uint16_t length = uint16_t(text.GetLength());
    // The runs only point to the locals above, which must therefore live until the draw call
    // returns.
    zFieldTextRuns runs;
    runs.runCount = 1;
    runs.runStyles = &style;
    runs.runLengths = &length;
    runs.runTexts = &chars;
    mPainter->DrawFieldTextImage(rError, 0, line, kSheetTextWidth, 1, runs);
    // These two codes do not count as failures here, so the sheet goes on; other errors reach the
    // caller.
    if (rError.GetCode() == 10253 || rError.GetCode() == 10254)
        rError = kNoError;
    return rError;
}
