// zFIUIterator and zFIUCommandTarget: the payroll document's walk through
// the forms in use ("Next   >>>" and "<<<   Previous").
//
// A stop is an active form that holds data, is unchanged, is no type-8 form
// and whose template lacks bit 0x4000; with the include flag the summary
// worksheets are stops too. The started and include flags are shared by all
// iterators of the process: no two may be in use at once.
#pragma once

#include <cstdint>

#include "Src/High/SS/FormDisp/fdActIt.h"
#include "Src/Win/Af/AppFrame/afCmdTgt.h"

class zccForm;
class zQsfTaxDoc;

inline constexpr uint32_t kQsfCmdNextForm = 2000;
inline constexpr uint32_t kQsfCmdPreviousForm = 2001;
inline constexpr const char* kQsfFormsInUseTargetName = "zFIUCommandTarget";

// "SUMWKSER" or "SUMWKSEE".
bool IsSummaryWorksheetForm(const zccForm* form);
// Holds data, change kind 0, not type 8, template bit 0x4000 clear.
bool IsFormInUse(zccForm* form);

class zFIUIterator : public zfmActiveIterator {
public:
    zFIUIterator(zpError& rError, zQsfTaxDoc* document, bool includeSummaryWorksheets);
    ~zFIUIterator() override;

    // The next (or previous) stop after the form, wrapping at the ends; the
    // first stop without a form; null when the form is not among the active forms.
    zccForm* Step(zccForm* current, bool forward);

    static int16_t GetStartedFlag();
    static int32_t GetIncludeFlag();

private:
    static uint16_t StopMatch(const void* element, uintptr_t context);
    zccForm* Move(bool forward);

    int16_t mStarted = 1;
};

class zFIUCommandTarget : public zafCommandTarget {
public:
    explicit zFIUCommandTarget(zQsfTaxDoc* document);
    ~zFIUCommandTarget() override;

    void SetIncludeSummaryWorksheets(bool include) { mIncludeSummary = include; }
    bool GetIncludeSummaryWorksheets() const noexcept { return mIncludeSummary; }
    // Shows the next (or previous) form in use.
    void GoToAdjacentForm(bool forward);

    // "Next Form" and "Previous Form": once the calculations are done.
    void OnNextForm();
    void OnPreviousForm();

protected:
    DECLARE_MESSAGE_MAP()

private:
    zQsfTaxDoc* mDocument;
    bool mIncludeSummary = false;
};
