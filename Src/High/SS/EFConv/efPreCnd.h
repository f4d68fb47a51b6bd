// The filing preconditions of a form set: whether it can be e-filed at all,
// and whether it qualifies (calculated and free of errors).
//
// zflAlternativeFiling is the base of the filing-kind preconditions: it keeps
// the reason of a negative answer, which its test never clears, so an object
// that once said no keeps saying no. The paper-filing precondition of the
// print layer derives from it and reads that reason.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"
#include "Src/Win/Af/AppFrame/afCmdTgt.h"

class zccFormSet;

// The form set has no template.
inline constexpr Error_t_t kflErrNoTemplate = 3;
// The return still has errors after calculation.
inline constexpr Error_t_t kflErrReturnHasErrors = 25154;
// The form set has no e-file ids: it cannot be e-filed.
inline constexpr Error_t_t kflErrNoElfIDs = 25161;
// Reading the e-file ids failed.
inline constexpr Error_t_t kflErrElfIDsCheck = 25165;

class zflEFilingAvailable : public zafPreCondition {
public:
    explicit zflEFilingAvailable(zccFormSet* formSet) : mFormSet(formSet) {}
    ~zflEFilingAvailable() override;
    bool IsMet() override;
    // The status of the last test (not kept by the test itself).
    zpError GetStatus() const { return mStatus; }

private:
    zccFormSet* mFormSet;  // not owned
    zpError mStatus{kNoError};
};

class zflAlternativeFiling : public zafPreCondition {
public:
    explicit zflAlternativeFiling(zccFormSet* formSet) : mFormSet(formSet) {}
    ~zflAlternativeFiling() override;

    virtual zpError GetReason(zpError& rReason) const
    {
        rReason = mReason;
        return rReason;
    }
    void SetReason(zpError reason) { mReason = reason; }
    const zpString& GetMessageText() const { return mMessage; }
    void SetMessageText(const zpString& text) { mMessage = text; }
    zccFormSet* GetFormSet() const { return mFormSet; }

protected:
    // Completes pending calculations, then asks the form engine's value
    // handler whether the form set has errors (reason 25154 when it has).
    bool IsQualified();

private:
    zccFormSet* mFormSet;  // not owned
    zpError mReason{kNoError};
    zpString mMessage;
};

class zflEFilingQualified : public zflAlternativeFiling {
public:
    explicit zflEFilingQualified(zccFormSet* formSet) : zflAlternativeFiling(formSet), mQualifiedSet(formSet) {}
    ~zflEFilingQualified() override;
    bool IsMet() override { return IsQualified(); }

private:
    zccFormSet* mQualifiedSet;  // not owned
};

// Whether the value handler of the form set's entity list (the form engine's
// error list) holds errors of this form set; false without a handler.
bool zflFormSetHasErrors(zccFormSet* formSet);
