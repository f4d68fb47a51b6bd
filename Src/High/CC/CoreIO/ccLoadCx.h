// zccLoadContext and zccLoadError: the policy of one load pass and the failures it records.
//
// A damaged or outdated entity stream must not stop at the first odd value.
// One load context goes with a whole pass and is handed to every reader; a
// reader reports each failure with a level (0 note, 1 recoverable, 2 and 3
// fatal) and the context decides whether the failure is recorded for the
// user, swallowed, or becomes the result of the pass. Out of memory (3) is
// never swallowed, and the first fatal error wins.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccEntityHeader;

// The code ReportAndAbort leaves when the failure itself was swallowed.
inline constexpr Error_t_t kccErrItemAbandoned = 699;

class zccLoadError : public zpBase {
public:
    zccLoadError(zpError& rResult, const zpError& error, uint32_t level, const zpString& contextText,
                 const char id[8], const char* text, uint16_t detailCode);
    ~zccLoadError() override;

    const zpError& GetError() const noexcept { return mError; }
    uint32_t GetLevel() const noexcept { return mLevel; }
    const zpString& GetContextText() const noexcept { return mContextText; }
    const char* GetID() const noexcept { return mID; }
    const zpString& GetText() const noexcept { return mText; }
    uint16_t GetDetailCode() const noexcept { return mDetailCode; }

private:
    zpError mError;
    uint32_t mLevel;
    zpString mContextText;
    char mID[8];
    zpString mText;
    uint16_t mDetailCode;
};

class zccLoadContext {
public:
    enum : uint32_t {
        kPurposeLoad = 0,
        kPurposeFormSet = 0x10001,
        kPurposeFormObjects = 0x20001,
        kPurposeFieldObjects = 0x40001,
        kPurposeRecordObjects = 0x80001,
    };
    enum : uint16_t { kLevelNote = 0, kLevelRecoverable = 1, kLevelItem = 2, kLevelStream = 3 };

    zccLoadContext(const zccEntityHeader* header, uint16_t valueMode, zpArrayList* errorList, uint32_t purpose,
                   uint16_t classIdFilter, zpArrayList* collectList, const zpString* sourceName);

    const zccEntityHeader* GetHeader() const noexcept { return mHeader; }
    uint16_t GetValueMode() const noexcept { return mValueMode; }
    uint32_t GetPurpose() const noexcept { return mPurpose; }
    uint16_t GetClassIdFilter() const noexcept { return mClassIdFilter; }
    zpArrayList* GetCollectList() const noexcept { return mCollectList; }
    const zpString& GetSourceName() const noexcept { return mSourceName; }
    zpArrayList* GetErrorList() const noexcept { return mErrorList; }

    bool IsQuiet() const noexcept { return (mPurpose & 1) != 0; }
    bool IsPurposeFormSet() const noexcept { return mPurpose == kPurposeFormSet; }
    bool IsPurposeFormObjects() const noexcept { return mPurpose == kPurposeFormObjects; }
    bool IsPurposeFieldObjects() const noexcept { return mPurpose == kPurposeFieldObjects; }
    bool IsPurposeRecordObjects() const noexcept { return mPurpose == kPurposeRecordObjects; }
    bool IsScan() const noexcept
    {
        return IsPurposeFormSet() || IsPurposeFormObjects() || IsPurposeFieldObjects() ||
               IsPurposeRecordObjects();
    }

    const zpString& GetContextText() const noexcept { return mContextText; }
    void SetContextText(const zpString& text) { mContextText.Assign(text); }
    uint16_t GetModifiedOnLoad() const noexcept { return mModifiedOnLoad; }
    void SetModifiedOnLoad(uint16_t value) noexcept { mModifiedOnLoad = value; }
    uint16_t GetSectionFlags() const noexcept { return mSectionFlags; }
    void SetSectionFlags(uint16_t value) noexcept { mSectionFlags = value; }

    // True when the current step failed or the pass is lost already: the
    // caller then ends the current item. Swallowed failures clear rError.
    bool ReportError(zpError& rError, uint16_t level, const char* id = nullptr, const char* text = nullptr,
                     uint16_t detailCode = 0)
    {
        // Every step of a load asks: a step that went well costs no call.
        if (rError.IsOK() && !mHasFatal)
            return false;
        return ReportFailure(rError, level, id, text, detailCode);
    }
    // ReportError, and 699 in rError when the failure was swallowed.
    bool ReportAndAbort(zpError& rError, uint16_t level, const char* id = nullptr, const char* text = nullptr,
                        uint16_t detailCode = 0);

    zpError GetFatalError() const { return mFatalError; }
    bool HasFatalError() const noexcept { return mHasFatal; }

private:
    // ReportError past its common case: a failure, or a pass lost already.
    bool ReportFailure(zpError& rError, uint16_t level, const char* id, const char* text, uint16_t detailCode);

    const zccEntityHeader* mHeader;
    uint16_t mValueMode;
    uint32_t mPurpose;
    uint16_t mClassIdFilter;
    zpArrayList* mCollectList;
    zpString mSourceName;
    zpString mContextText;
    uint16_t mModifiedOnLoad = 1;
    uint16_t mSectionFlags = 0;
    zpArrayList* mErrorList;
    // No code (11) until the first fatal error.
    zpError mFatalError;
    bool mHasFatal = false;
};
