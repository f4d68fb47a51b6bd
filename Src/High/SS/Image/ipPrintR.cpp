// Print options, outcomes, requests and jobs.
#include "Src/High/SS/Image/ipPrintR.h"

#include "Src/High/SS/Image/iPrntFrm.h"
#include "Src/Low/AT/Image/iImgMisc.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Keeps the settings of a print run and carries out requests built on them. zPrintJob::Run asks
// the request whether it has work, hands its list and outcome to zPrintForms with the request
// itself as the options, and calls AfterPrint last. The result is left in the request's outcome,
// where RunList looks to decide whether to go on.
static const char kThisFile[] = "Src/High/SS/Image/ipPrintR";

zPrintFormsOptions::zPrintFormsOptions() = default;

zPrintFormsOptions::zPrintFormsOptions(uint16_t filledIn) : zPrintFormsOptions() { mFilledIn = filledIn; }

zPrintFormsOptions::~zPrintFormsOptions() = default;

// Copies are signed; zero and negative counts both mean no work.
void zPrintFormsOptions::HasWork(uint16_t& flag) { flag = mCopies >= 1 ? 1 : 0; }

void zPrintFormsOptions::SetAlignmentPrint(uint16_t on)
{
    mUseAlignment = on;
    mSkipAlignmentPages = on ? 0 : 1;
}

void zPrintFormsOptions::SetAlignmentOffsets(const zPrintAdjustment& values, uint16_t on)
{
    mAlignment = values;
    mUseAlignment = on;
}

void zPrintFormsOptions::SelectPage(uint16_t page, uint16_t fieldsOnly)
{
    if (!mSelectedPages)
        mSelectedPages = std::make_unique<PageList>();
    mSelectedPages->assign(1, page);
    // Without fields only, the three flags below keep what an earlier call gave them.
    if (!fieldsOnly)
        return;
    // Page 0 remains in the list as an entry of its own, and GetPageOrder hands it on as 0.
    const bool whole = page == 0;
    mFieldsOnly = whole ? 0 : 1;
    mStatementsAllowed = whole ? 1 : 0;
    mUseAlignment = whole ? 0 : 1;
}

void zPrintFormsOptions::SetSelectedPages(std::unique_ptr<PageList> pages) { mSelectedPages = std::move(pages); }

// The pointer refers to mPageOrder and holds only until the next call, which refills the list.
// Selected pages are passed on as they are, without a check against pageCount.
void zPrintFormsOptions::GetPageOrder(const uint16_t*& first, uint16_t pageCount)
{
    if (!mPageOrder)
        mPageOrder = std::make_unique<PageList>();
    PageList& order = *mPageOrder;
    order.clear();
    if (mSelectedPages) {
        if (mForwardOrder)
            order.assign(mSelectedPages->begin(), mSelectedPages->end());
        else
            order.assign(mSelectedPages->rbegin(), mSelectedPages->rend());
    } else {
        // The 32-bit counter lets the loop end at a pageCount of 65535. Backwards, 3 pages give 3,
        // 2, 1, from 3 + 1 - p.
        for (uint32_t p = 1; p <= pageCount; ++p)
            order.push_back(uint16_t(mForwardOrder ? p : pageCount + 1 - p));
    }
    first = order.data();
}

void zPrintFormsOptions::GetPageOrderEnd(const uint16_t*& end) const
{
    // Null until GetPageOrder has run; ask for the end after each rebuild, as the old one may no
    // longer fit.
    end = mPageOrder ? mPageOrder->data() + mPageOrder->size() : nullptr;
}

uint32_t zPrintFormsOptions::TitleModeFromName(const char* name) { return zifTitleModeFromName(name); }

// The range test comes before the narrowing, otherwise 65537 would turn into mode 1.
const char* zPrintFormsOptions::TitleModeName(uint32_t mode) { return zifTitleModeName(mode > 3 ? 0 : uint16_t(mode)); }

void zPrintJobRequest::HasWork(uint16_t& flag)
{
    zPrintFormsOptions::HasWork(flag);
    // Only a missing list cancels the work. An empty one passes here and gets its own status in
    // Run.
    if (!mFormList)
        flag = 0;
}

void zPrintJobRequest::AfterPrint() {}

zpError zPrintJobRequest::SetList(zpError& rError, zpMoveableArrayList* list, uint16_t filledIn, uint32_t line)
{
    if (rError.IsError())
        return rError;
    // Refused before anything is changed, so the filled-in flag stays with the first list too.
    if (mFormList)
        return rError = zpRaisedError(kipErrAlreadySet, kThisFile, line);
    mFormList = list;
    SetFilledIn(filledIn);
    return rError;
}

zpError zPrintJobRequest::SetFormList(zpError& rError, zpMoveableArrayList* list)
{
    // The number goes into the raised error as its line and tells the two setters apart.
    return SetList(rError, list, 1, 630);
}

zpError zPrintJobRequest::SetBlankFormList(zpError& rError, zpMoveableArrayList* list)
{
    return SetList(rError, list, 0, 647);
}

void zPrintJob::Run(zPrintJobRequest* request, zPainterBase* painter, zFormPrintImage* image)
{
    if (!request)
        return;
    uint16_t work = 0;
    request->HasWork(work);
    if (work) {
        zpMoveableArrayList* list = request->GetFormList();
        if (list && list->GetCount() >= 1) {
            // Constructing the object is the whole call; nothing else is invoked on it here.
            zPrintForms run(request->GetOutcome(), list, painter, image, "", 0, request);
        } else {
            request->SetStatus(zpRaisedError(kipErrEmptyList, kThisFile, 77));
        }
    } else {
        const Error_t_t code = request->GetOutcome().GetStatus().GetCode();
        // A more specific error already in the outcome is kept; only success or the initial "not
        // printed" is replaced.
        if (code == kNoError || code == kipErrNotPrinted)
            request->SetStatus(zpRaisedError(kipErrNothingToPrint, kThisFile, 87));
    }
    request->AfterPrint();
}

void zPrintJob::RunList(const zpTArrayList<zPrintJobRequest>& requests, zPainterBase* painter, zFormPrintImage* image)
{
    for (uint16_t i = 0; i < requests.GetCount(); ++i) {
        zPrintJobRequest* request = requests.GetAt(i);
        if (!request)
            continue;
        Run(request, painter, image);
        // Other errors do not stop the list; the next request still runs.
        if (request->GetOutcome().GetStatus().GetCode() == kipErrCancelled)
            break;
    }
}
