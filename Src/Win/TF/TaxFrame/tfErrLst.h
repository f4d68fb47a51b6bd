// ztfErrorList: the application's list of calculation errors, as the tax frame keeps it.
//
// On top of the calculation's list it counts errors per form of the current
// form set, which tells when the error summary must be rebuilt, holds the
// switch for pop-up error alerts, tells the document's summary target when
// the calculation refreshes the list and its alert target when an error is
// added, and gives the field editors one field's error text.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Src/High/SS/FormCalc/fcErrLst.h"

// What the list asks of the document's "znvErrorSummary" target.
class ztfErrorSummaryRefresh {
public:
    virtual ~ztfErrorSummaryRefresh() = default;
    virtual zpError Refresh() = 0;
};

// What the list asks of the document's "znvErrorAlert" target.
class ztfErrorAlertRequest {
public:
    virtual ~ztfErrorAlertRequest() = default;
    virtual zpError Alert(zpError& rResult, const zpString& text, zccForm* form, uint16_t kind) = 0;
};

class ztfErrorList : public zCalcErrorList {
public:
    // The kind whose presence on a form is remembered apart.
    static constexpr uint16_t kRememberedKind = 35;
    static constexpr Error_t_t kErrNoForm = 6;
    static constexpr Error_t_t kErrNoValue = 500;

    ztfErrorList();
    ~ztfErrorList() override;

    // ---- overrides ----
    void RemoveFieldErrors(zccForm* form, uint16_t field, uint16_t index) override;
    // What the base calls removing a form's errors of one code (RemoveSourceErrors).
    void RemoveFormErrorsWithCode(uint16_t source, zccForm* form, zccEventTargetBase* passOn) override;
    void RemoveFormErrors(zccForm* form) override;
    // The list is never sorted here: sorting refreshes instead.
    void Sort() override { Refresh(); }
    // Rebuilds the counts when out of date and asks the summary to refresh.
    void Refresh();
    zpError OnErrorAdded(zpError& rResult, const zpString& text, zccForm* form, uint16_t kind) override;
    // Limits the list to one form set (null: none); answers the previous one.
    virtual zccFormSet* ChangeFormSet(zccFormSet* formSet);
    // Attaches the list to an entity: keeps it, limits the list to the
    // entity's current form set and refreshes.
    void SetEntity(zccEntity* entity);

    // ---- per-form counts ----
    void RecordFormError(zccForm* form, uint16_t kind);
    void ForgetFormError(zccForm* form);
    void RebuildFormCounts();
    uint16_t GetFormErrorCount(zccForm* form) const;
    uint8_t FormHasKind35(zccForm* form) const;
    bool IsSummaryOutOfDate() const noexcept { return mSummaryOutOfDate != 0; }

    // ---- alerts ----
    uint16_t SetAlertsEnabled(uint16_t enabled) noexcept { return mAlertsEnabled = enabled; }
    void SetAlertsSuspended(uint16_t suspended) noexcept { mAlertsSuspended = suspended; }
    bool ToggleAlertsEnabled() noexcept;
    bool AreAlertsOn() const noexcept { return mAlertsEnabled != 0 && mAlertsSuspended == 0; }
    uint16_t GetAlertsEnabled() const noexcept { return mAlertsEnabled; }
    uint16_t GetAlertsSuspended() const noexcept { return mAlertsSuspended; }

    // ---- reading ----
    using Match = bool (*)(const zCalcCompError& error, void* context);
    // Fills list with the matching errors in stored order; true when any matched.
    bool CollectErrors(std::vector<zCalcCompError>& list, Match match, void* context) const;
    // One field's error text, without what precedes its first colon; empty when none.
    zpError GetFieldErrors(zpString& text, zccForm* form, uint16_t field, uint16_t index);

private:
    struct FormCount {
        uint32_t count = 0;
        uint8_t hasKind35 = 0;
    };
    uint32_t FormKey(zccForm* form) const;

    uint8_t mSummaryOutOfDate = 1;
    std::map<uint32_t, FormCount> mCounts;
    uint16_t mAlertsSuspended = 0;
    uint16_t mAlertsEnabled = 1;
};
