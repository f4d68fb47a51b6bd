// The engine-placed buttons of a compiled dialog: its own top-level buttons
// of a button-bar type and the built-in buttons its flags ask for, in one
// list ordered by kind and index, for the button bar of an Interview dialog.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zinControlBase;
class zinDialogInfo;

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

struct zinDialogLayoutHelperEnginePlacedButtonInfo {
    int32_t kind = 0;
    zinControlBase* control = nullptr;  // not owned; kind 4 only
    uint16_t index = 0;                 // kind 4: position among the dialog's own
};

class zinDialogLayoutHelper : public zpBase {
public:
    zinDialogLayoutHelper() = default;
    ~zinDialogLayoutHelper() override { Reset(); }

    // Forgets the last collection; nested buttons are never collected.
    void CollectEnginePlacedButtons(zpError& rError, zinDialogInfo* dialog);
    // By kind, then index.
    void SortEnginePlacedButtons();
    uint16_t GetEnginePlacedButtonCount() const { return uint16_t(mButtons.size()); }
    // The index must be below the count.
    int32_t GetEnginePlacedButtonKind(uint16_t index) const { return mButtons.at(index).kind; }
    zinControlBase* GetEnginePlacedButtonControl(uint16_t index) const { return mButtons.at(index).control; }
    // Error 5 past the count, 1114 for an own entry that is no button; title empty after an error.
    void GetEnginePlacedButtonTitle(zpError& rError, uint16_t index, zpString& title) const;
    void Reset();

private:
    zinDialogInfo* mDialog = nullptr;
    std::vector<zinDialogLayoutHelperEnginePlacedButtonInfo> mButtons;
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
