// znvErrorSummary and zqyErrorSummary: a document's summary of the calculation errors.
//
// The summary keeps a snapshot of the application's error list (one display
// text and one field address per error) for the summary view, which lists the
// texts docked at the top of the main window or floating. Between two
// rebuilds the list may have changed under the snapshot; a position is
// checked against the list before it is trusted, and going to an error that
// has gone refreshes the view instead. A document holds one summary in its
// command targets under "znvErrorSummary", where the error list's refresh
// finds it. zqyErrorSummary adds hiding and showing of the docked window.
#pragma once

#include <cstdint>
#include <memory>

#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Win/Af/AppFrame/afCmdTgt.h"
#include "Src/Win/Af/AppFrame/afString.h"
#include "Src/Win/TF/TaxFrame/tfErrLst.h"

class CCmdUI;
class zafDocument;
class znvErrorSummaryView;

// The command that shows the summary (the host's menus and the payroll layer send it).
inline constexpr UINT knvShowErrorSummary = 11700;
// The summary view's dialog template and its context menu.
inline constexpr uint32_t knvErrorSummaryTemplate = 11302;
inline constexpr uint32_t knvErrorSummaryMenu = 11301;
// The docked bar: aligned top with its border at the bottom, and its id.
inline constexpr uint32_t knvSummaryDockStyle = 0x2800;
inline constexpr UINT knvSummaryBarId = 65535;

class znvErrorSummary : public zafCommandTarget, public ztfErrorSummaryRefresh {
public:
    // The document owns the summary (through its command targets) and outlives it.
    explicit znvErrorSummary(zafDocument* document);
    ~znvErrorSummary() override;

    // Brings the open view's frame to the top, or makes the view and docks it
    // at the top of the main window; 3 when the view or its bar cannot be made.
    virtual zpError ShowErrorSummary(zpError& rResult);
    virtual bool IsViewOpen() const;
    // A new view that registers itself in viewSlot; null when it cannot be made.
    virtual znvErrorSummaryView* CreateView(znvErrorSummaryView** viewSlot);

    // Replaces the snapshot with the error list's texts and addresses.
    zpError Rebuild();
    // True when the list still holds, at that position, the text the snapshot has there.
    uint16_t IsEntryCurrent(uint16_t index);
    // Shows the form of the snapshot's error at its field; an error no longer
    // in the list refreshes the view. Positions outside the snapshot do nothing.
    zpError GoToError(int index);
    // Refreshes the open view; success without one.
    zpError Refresh() override;

    int32_t GetCount() const noexcept { return mCount; }
    // The snapshot's text at index, null outside it.
    const zafString* GetText(int32_t index) const;
    const zCalcErrorInfo* GetEntry(int32_t index) const;
    zafDocument* GetDocument() const noexcept { return mDocument; }
    znvErrorSummaryView* GetView() const noexcept { return mView; }

    void OnErrorSummary();

protected:
    DECLARE_MESSAGE_MAP()

private:
    void ClearSnapshot();

    zafDocument* mDocument;
    znvErrorSummaryView* mView = nullptr;
    zpTArrayList<zafString> mTexts{true, 0, 1};
    std::unique_ptr<zCalcErrorInfo[]> mEntries;
    int32_t mCount = 0;
};

class zqyErrorSummary : public znvErrorSummary {
public:
    explicit zqyErrorSummary(zafDocument* document);
    ~zqyErrorSummary() override;

    znvErrorSummaryView* CreateView(znvErrorSummaryView** viewSlot) override;
    // Hides the bar (and lays the main window out again when it was docked);
    // ShowSummary undoes it. Each acts only in the state the other leaves.
    void HideSummary();
    void ShowSummary();
    uint16_t IsHidden() const noexcept { return mHidden; }

    void OnUpdateErrorSummary(CCmdUI* ui);

protected:
    DECLARE_MESSAGE_MAP()

private:
    void SetShown(bool show);
    uint16_t mHidden = 0;
};

// The error list of the tax-frame application, or null before there is one.
ztfErrorList* znvGetApplicationErrorList();
