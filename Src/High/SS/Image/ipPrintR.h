// Print options, print outcomes, print requests and the job that runs them.
//
// Every print run of the image layer is described by one options object:
// which passes run, in which order, how many copies, which pages, data or
// blank forms, pre-printed-stock alignment, the watermark and the spooler
// title. The print-forms driver reads nothing else. A request adds the list
// of forms and the outcome block; a job runs requests.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/SS/Image/ifBarNote.h"
#include "Src/Low/AT/Image/iPntBase.h"
#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pMovALst.h"

class zFormPrintImage;

// Statuses of a print run.
inline constexpr Error_t_t kipErrAlreadySet = 10250;
inline constexpr Error_t_t kipErrCancelled = 10261;
inline constexpr Error_t_t kipErrNotPrinted = 10262;
inline constexpr Error_t_t kipErrNothingToPrint = 10263;
inline constexpr Error_t_t kipErrEmptyList = 10264;
// A form of the print holds a value its calculation could not hold (the overflow's code).
inline constexpr Error_t_t kipErrValueNotHeld = 813;

class zPrintFormsOptions {
public:
    using PageList = std::vector<uint16_t>;

    zPrintFormsOptions();
    explicit zPrintFormsOptions(uint16_t filledIn);
    virtual ~zPrintFormsOptions();
    zPrintFormsOptions(const zPrintFormsOptions&) = delete;
    zPrintFormsOptions& operator=(const zPrintFormsOptions&) = delete;

    // --- virtual operations, in slot order ---
    virtual uint16_t GetClassID() const { return 2016; }  // 1
    virtual void HasWork(uint16_t& flag);                 // 2

    // --- flags (getters of members 7 to 14 read off while filled-in is off) ---
    uint16_t IsFilledIn() const { return mFilledIn; }
    void SetFilledIn(uint16_t on) { mFilledIn = on; }
    uint16_t GetPrintForms() const { return mPrintForms; }
    void SetPrintForms(uint16_t on) { mPrintForms = on; }
    uint16_t GetPrintWorksheetSheets() const { return mPrintWorksheetSheets; }
    void SetPrintWorksheetSheets(uint16_t on) { mPrintWorksheetSheets = on; }
    uint16_t IsForwardOrder() const { return mForwardOrder; }
    void SetForwardOrder(uint16_t on) { mForwardOrder = on; }
    uint16_t GetSkipEmptyLaterPages() const { return Gated(mSkipEmptyLaterPages); }
    void SetSkipEmptyLaterPages(uint16_t on) { mSkipEmptyLaterPages = on; }
    uint16_t GetCheckWorksheets() const { return Gated(mCheckWorksheets); }
    void SetCheckWorksheets(uint16_t on) { mCheckWorksheets = on; }
    uint16_t GetUseAlignment() const { return Gated(mUseAlignment); }
    uint16_t GetNoPageShift() const { return Gated(mNoPageShift); }
    void SetNoPageShift(uint16_t on) { mNoPageShift = on; }
    uint16_t GetBlankFilingOnlyFields() const { return Gated(mBlankFilingOnlyFields); }
    void SetBlankFilingOnlyFields(uint16_t on) { mBlankFilingOnlyFields = on; }
    uint16_t GetFieldsOnly() const { return Gated(mFieldsOnly); }
    uint16_t GetStatementsAllowed() const { return Gated(mStatementsAllowed); }
    uint16_t GetSkipAlignmentPages() const { return Gated(mSkipAlignmentPages); }
    void SetSkipAlignmentPages(uint16_t on) { mSkipAlignmentPages = on; }
    uint16_t GetPrintOverflow() const { return mPrintOverflow; }
    void SetPrintOverflow(uint16_t on) { mPrintOverflow = on; }
    uint16_t GetForceWatermark() const { return mForceWatermark; }
    void SetForceWatermark(uint16_t on) { mForceWatermark = on; }
    int16_t GetCopies() const { return mCopies; }
    void SetCopies(int16_t copies) { mCopies = copies; }
    uint32_t GetTitleMode() const { return mTitleMode; }
    void SetTitleMode(uint32_t mode) { mTitleMode = mode; }

    // Use alignment on, and skip alignment pages the opposite of on.
    void SetAlignmentPrint(uint16_t on);
    // The three values; use alignment takes on.
    void SetAlignmentOffsets(const zPrintAdjustment& values, uint16_t on);
    const zPrintAdjustment& GetAlignmentOffsets() const { return mAlignment; }

    // --- pages ---
    // The list becomes exactly this page; with fields only, page 0 prints the
    // whole form with statements and any other page only its fields, aligned.
    void SelectPage(uint16_t page, uint16_t fieldsOnly);
    // Takes the list over (none: every page).
    void SetSelectedPages(std::unique_ptr<PageList> pages);
    const PageList* GetSelectedPages() const { return mSelectedPages.get(); }
    // Rebuilds the page order for a form of pageCount pages.
    void GetPageOrder(const uint16_t*& first, uint16_t pageCount);
    void GetPageOrderEnd(const uint16_t*& end) const;

    // --- spooler title modes: "Short" 1, "Long" 2, "Description" 3, else 0 "Unknown" ---
    static uint32_t TitleModeFromName(const char* name);
    static const char* TitleModeName(uint32_t mode);

private:
    uint16_t Gated(uint16_t member) const { return mFilledIn != 0 && member != 0 ? 1 : 0; }

    std::unique_ptr<PageList> mSelectedPages;
    std::unique_ptr<PageList> mPageOrder;
    uint16_t mFilledIn = 1;
    uint16_t mPrintForms = 1;
    uint16_t mPrintWorksheetSheets = 0;
    uint16_t mForwardOrder = 1;
    uint16_t mSkipEmptyLaterPages = 0;
    uint16_t mCheckWorksheets = 0;
    uint16_t mUseAlignment = 0;
    uint16_t mNoPageShift = 1;
    uint16_t mBlankFilingOnlyFields = 0;
    uint16_t mFieldsOnly = 0;
    uint16_t mStatementsAllowed = 1;
    uint16_t mSkipAlignmentPages = 0;
    uint16_t mPrintOverflow = 0;
    uint16_t mForceWatermark = 0;
    int16_t mCopies = 1;
    zPrintAdjustment mAlignment;
    uint32_t mTitleMode = 1;
};

// What a print run leaves: a status (not printed yet at first) and whether a
// text fell outside the printable area while an alignment offset was on.
class zPrintOutcome {
public:
    zpError GetStatus() const { return mStatus; }
    void SetStatus(const zpError& status) { mStatus = status; }
    uint16_t GetTextOffPage() const { return mTextOffPage; }
    void SetTextOffPage() { mTextOffPage = 1; }
    // 2-D symbols of the run that were left out or cut short.
    const std::vector<zifBarcodeNotice>& GetBarcodeNotices() const { return mBarcodeNotices; }
    void AddBarcodeNotices(const std::vector<zifBarcodeNotice>& notices)
    {
        mBarcodeNotices.insert(mBarcodeNotices.end(), notices.begin(), notices.end());
    }

private:
    uint16_t mTextOffPage = 0;
    std::vector<zifBarcodeNotice> mBarcodeNotices;
    zpError mStatus = zpError(kipErrNotPrinted);
};

class zPrintJobRequest : public zPrintFormsOptions {
public:
    zPrintJobRequest() = default;
    ~zPrintJobRequest() override = default;

    uint16_t GetClassID() const override { return 2017; }
    void HasWork(uint16_t& flag) override;  // 2
    virtual void AfterPrint();              // 3: once after every run attempt

    // Data forms; a second list is 10250 and the first stays.
    zpError SetFormList(zpError& rError, zpMoveableArrayList* list);
    // Form templates, printed blank; the same rule.
    zpError SetBlankFormList(zpError& rError, zpMoveableArrayList* list);
    zpMoveableArrayList* GetFormList() const { return mFormList; }
    zPrintOutcome& GetOutcome() { return mOutcome; }
    const zPrintOutcome& GetOutcome() const { return mOutcome; }
    void SetStatus(const zpError& status) { mOutcome.SetStatus(status); }

private:
    zpError SetList(zpError& rError, zpMoveableArrayList* list, uint16_t filledIn, uint32_t line);

    zpMoveableArrayList* mFormList = nullptr;  // not owned
    zPrintOutcome mOutcome;
};

class zPrintJob {
public:
    virtual ~zPrintJob() = default;
    // Prints the request's forms through the painter, with the caller's image or one made for the run.
    virtual void Run(zPrintJobRequest* request, zPainterBase* painter, zFormPrintImage* image);  // 1
    // Each request in order; none after one the user cancelled.
    void RunList(const zpTArrayList<zPrintJobRequest>& requests, zPainterBase* painter, zFormPrintImage* image);
};
