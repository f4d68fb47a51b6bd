// The layout helper of a runtime dialog. It gathers the engine-placed
// buttons (the dialog's own top-level buttons of a button-bar type and the
// built-in buttons its flags ask for) for the button bar of an Interview
// dialog, and lays the other controls out in cells, rows and columns inside
// a width the host gives, fitting the result to one of four size classes and
// the buttons into the band below it.
//
// The host measures: it gives the width, classes, spacings and every control's
// size by flat index, lays out, and reads the positions back. All numbers are
// 16-bit and wrap like the coordinates of the dialogs this lays out.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zinControlBase;
class zinDialogInfo;
class zosStream;

// 1 Back (the button bar's own), 2 skip the review, 3 Print, 4 the dialog's own,
// 5 Continue, 6 Download State, 7 the seventh built-in button.
enum zinEnginePlacedButtonKind : int32_t {
    kinButtonBack = 1,
    kinButtonSkipReview = 2,
    kinButtonPrint = 3,
    kinButtonOwn = 4,
    kinButtonContinue = 5,
    kinButtonDownloadState = 6,
    kinButtonSeventh = 7
};

struct zinDialogLayoutHelperRect {
    uint16_t left = 0;
    uint16_t top = 0;
    uint16_t right = 0;
    uint16_t bottom = 0;
    bool operator==(const zinDialogLayoutHelperRect&) const = default;
};

struct zinDialogLayoutHelperEnginePlacedButtonInfo {
    int32_t kind = 0;
    zinControlBase* control = nullptr;  // not owned; kind 4 only
    uint16_t width = 0;
    uint16_t height = 0;
    zinDialogLayoutHelperRect rect;
    uint16_t index = 0;  // kind 4: position among the dialog's own
};

// One runtime control in the layout; a grid's or toggle panel's record owns its children's.
class zinDialogLayoutHelperControlInfo : public zpBase {
public:
    using Rect = zinDialogLayoutHelperRect;

    // Rectangles, row, column, span and overflow to 0 here and below; sizes stay.
    void ResetGeometry();

    zinControlBase* control = nullptr;  // not owned
    uint16_t width = 0;
    uint16_t height = 0;
    Rect own;
    Rect cell;
    uint16_t row = 0;
    uint16_t column = 0;
    uint16_t span = 0;
    uint16_t overflow = 0;
    std::vector<std::unique_ptr<zinDialogLayoutHelperControlInfo>> children;
};

class zinDialogLayoutHelper : public zpBase {
public:
    using structRect = zinDialogLayoutHelperRect;
    using ControlInfo = zinDialogLayoutHelperControlInfo;
    using ControlList = std::vector<std::unique_ptr<ControlInfo>>;

    zinDialogLayoutHelper() = default;
    ~zinDialogLayoutHelper() override { Reset(); }

    // Forgets the last collection and layout, then builds the records of the
    // analyst-placed controls and the engine-placed entries; nested buttons are
    // records, never entries.
    void CollectEnginePlacedButtons(zpError& rError, zinDialogInfo* dialog);
    // By kind, then index.
    void SortEnginePlacedButtons();
    uint16_t GetEnginePlacedButtonCount() const { return uint16_t(mButtons.size()); }
    // The index must be below the count.
    int32_t GetEnginePlacedButtonKind(uint16_t index) const { return mButtons.at(index).kind; }
    zinControlBase* GetEnginePlacedButtonControl(uint16_t index) const { return mButtons.at(index).control; }
    // Error 5 past the count, 1114 for an own entry that is no button; title empty after an error.
    void GetEnginePlacedButtonTitle(zpError& rError, uint16_t index, zpString& title) const;
    // Settings and layout to their initial state as well.
    void Reset();

    // ---- settings ----
    void SetDialogWidth(uint16_t width) { mWidth = width; }
    // Class 1 to 4; others are ignored.
    void SetSizeClass(int32_t sizeClass, uint16_t height, uint16_t contentPercent);
    void SetSpacing(uint16_t horizontal, uint16_t vertical) { mHSpacing = horizontal, mVSpacing = vertical; }
    // 0: the horizontal spacing.
    void SetButtonSpacing(uint16_t spacing) { mButtonSpacing = spacing; }
    void SetMessagePrefix(const zpString& prefix) { mPrefix.Assign(prefix); }
    uint16_t GetDialogWidth() const { return mWidth; }

    // ---- records by flat index: a grid has no index of its own, its children
    // are numbered in its place; a toggle panel has one, its children follow ----
    uint16_t GetLayoutControlCount() const;
    ControlInfo* FindControlInfo(uint16_t index) const;
    // The index must be below the count (as for every accessor by index).
    void SetControlSize(uint16_t index, uint16_t width, uint16_t height);
    zinControlBase* GetControl(uint16_t index) const;
    void GetControlSize(uint16_t index, uint16_t& width, uint16_t& height) const;
    void GetControlPosition(uint16_t index, uint16_t& left, uint16_t& top) const;
    uint16_t GetControlOverflow(uint16_t index) const;
    const ControlList& GetControlRecords() const { return mRecords; }

    // ---- engine-placed entries by list index ----
    void SetEnginePlacedButtonSize(uint16_t index, uint16_t width, uint16_t height);
    void SetEnginePlacedButtonWidth(uint16_t index, uint16_t width) { mButtons.at(index).width = width; }
    void GetEnginePlacedButtonSize(uint16_t index, uint16_t& width, uint16_t& height) const;
    uint16_t GetEnginePlacedButtonWidth(uint16_t index) const { return mButtons.at(index).width; }
    void GetEnginePlacedButtonPosition(uint16_t index, uint16_t& left, uint16_t& top) const;
    const structRect& GetEnginePlacedButtonRect(uint16_t index) const { return mButtons.at(index).rect; }
    // A new entry of the kind without control, index 0, in the list's current order.
    void AddEnginePlacedButton(zpError& rError, int32_t kind);

    // ---- layout ----
    // 1 when laid out within the width; 0 when too wide or after an error. Misfits go to log (may be null).
    uint16_t LayoutDialog(zpError& rError, zosStream* log);
    // 1 when every engine-placed entry found its place in the band below the content.
    uint16_t PlaceEnginePlacedButtons(zpError& rError, zosStream* log);
    uint16_t IsTooWide() const { return mTooWide; }
    // 1 to 4, 5 when even class 4 is too small, 0 before a layout.
    int32_t GetSizeClass() const { return mSizeClass; }
    // Class 4's for 4 and 5, 0 for any other class.
    uint16_t GetContentPercent(int32_t sizeClass) const;
    uint16_t GetClassHeight(int32_t sizeClass) const;
    // The laid-out content height, and the total height when class 5 was chosen.
    uint16_t GetContentHeight() const { return mContentHeight; }
    uint16_t GetClass5Height() const { return mClass5Height; }
    // Sweeps the last centring pass took (at most 101).
    uint16_t GetLastCentringSweeps() const { return mLastSweeps; }
    // Forgets dialog, records, entries and results; settings and prefix stay.
    void ClearLayout();

private:
    struct Cell;
    using CellList = std::vector<std::unique_ptr<Cell>>;

    void AddControlInfo(zpError& rError, zinControlBase* control, ControlList& list);
    void PlaceControls(zpError& rError, structRect& area, ControlList& list);
    void LayoutContainer(zpError& rError, structRect& area, ControlList& list);
    void LayoutCells(zpError& rError, structRect& area, ControlList& list, bool margins);
    void BuildCellList(zpError& rError, ControlList& list, CellList& cells, bool byRow);
    void AlignControls(zpError& rError, structRect& area, ControlList& list);
    void AlignHorizontally(zpError& rError, ControlList& list);
    void AlignVertically(zpError& rError, ControlList& list);
    // One cell's controls along one axis; answers the centring sweeps taken.
    uint16_t AlignCell(Cell& cell, bool vertical);
    uint16_t ChooseSizeClass(zpError& rError, structRect& area);
    void MarkOverflow(ControlList& list);
    void RemoveSpacers(zpError& rError, ControlList& list);
    void Write(zpError& rError, zosStream* log, const char* text) const;
    // Out of memory: error 3, the entries so far kept.
    void InsertEntry(zpError& rError, const zinDialogLayoutHelperEnginePlacedButtonInfo& entry);

    zinDialogInfo* mDialog = nullptr;
    uint16_t mWidth = 0;
    uint16_t mClassHeight[4] = {};
    uint16_t mContentPercent[4] = {};
    uint16_t mHSpacing = 0;
    uint16_t mVSpacing = 0;
    uint16_t mButtonSpacing = 0;
    ControlList mRecords;
    int32_t mSizeClass = 0;
    uint16_t mContentHeight = 0;
    uint16_t mClass5Height = 0;
    uint16_t mTooWide = 0;
    uint16_t mLastSweeps = 0;
    // Sorted by kind and index after SortEnginePlacedButtons, else in the list's own order.
    bool mSortedByKind = false;
    std::vector<zinDialogLayoutHelperEnginePlacedButtonInfo> mButtons;
    zpString mPrefix;
};

namespace Facade {

class zinDialogLayoutHelperFacade {
public:
    virtual void CollectEnginePlacedButtons(zpError& rError, zinDialogInfo* dialog) = 0;
    virtual void SortEnginePlacedButtons() = 0;
    virtual uint16_t GetEnginePlacedButtonCount() const = 0;
    virtual void GetEnginePlacedButtonTitle(zpError& rError, uint16_t index, zpString& title) const = 0;
    virtual int32_t GetEnginePlacedButtonKind(uint16_t index) const = 0;
    virtual zinControlBase* GetEnginePlacedButtonControl(uint16_t index) const = 0;
    virtual ~zinDialogLayoutHelperFacade();
};

// Over a helper it does not own.
class zinDialogLayoutHelperFacadeImpl : public zinDialogLayoutHelperFacade {
public:
    explicit zinDialogLayoutHelperFacadeImpl(zinDialogLayoutHelper* helper) noexcept : mHelper(helper) {}
    void CollectEnginePlacedButtons(zpError& rError, zinDialogInfo* dialog) override
    {
        mHelper->CollectEnginePlacedButtons(rError, dialog);
    }
    void SortEnginePlacedButtons() override { mHelper->SortEnginePlacedButtons(); }
    uint16_t GetEnginePlacedButtonCount() const override { return mHelper->GetEnginePlacedButtonCount(); }
    void GetEnginePlacedButtonTitle(zpError& rError, uint16_t index, zpString& title) const override
    {
        mHelper->GetEnginePlacedButtonTitle(rError, index, title);
    }
    int32_t GetEnginePlacedButtonKind(uint16_t index) const override
    {
        return mHelper->GetEnginePlacedButtonKind(index);
    }
    zinControlBase* GetEnginePlacedButtonControl(uint16_t index) const override
    {
        return mHelper->GetEnginePlacedButtonControl(index);
    }
    ~zinDialogLayoutHelperFacadeImpl() override;

private:
    zinDialogLayoutHelper* mHelper;
};

}  // namespace Facade
