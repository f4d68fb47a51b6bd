// The whole of zccLoadError and zccLoadContext: a load pass's failures reported and aborted on.

#include "Src/High/CC/CoreIO/ccLoadCx.h"

#include <cstring>
#include <new>

// Turns each failure of a load into one of two outcomes: it is recorded and cleared so that
// loading can go on, or it is remembered as fatal. The context keeps the first fatal error, and
// ReportFailure hands it back to a later caller that arrives without an error of its own. Records
// are heap objects that pass to the error list once appended.
static const char kThisFile[] = "Src/High/CC/CoreIO/ccLoadCx";

zccLoadError::zccLoadError(zpError& rResult, const zpError& error, uint32_t level, const zpString& contextText,
                           const char id[8], const char* text, uint16_t detailCode)
    : mError(error), mLevel(level), mDetailCode(detailCode)
{
    // Callers pass blank-padded ids or texts that end sooner; what follows a
    // text's end is not the id.
    std::memset(mID, ' ', 8);
    // A null id leaves eight blanks; "AB" becomes AB and six blanks, with no terminator added.
    for (int i = 0; id != nullptr && i < 8 && id[i] != '\0'; ++i)
        mID[i] = id[i];
    zpError result = mContextText.Assign(contextText);
    if (result.IsOK())
        result = mText.Assign(text != nullptr ? text : "");
    // An error already in rResult is kept; the object exists either way, so the creator must check
    // rResult before using it.
    if (result.IsError() && rResult.IsOK())
        rResult = result;
}

zccLoadError::~zccLoadError() = default;

zccLoadContext::zccLoadContext(const zccEntityHeader* header, uint16_t valueMode, zpArrayList* errorList,
                               uint32_t purpose, uint16_t classIdFilter, zpArrayList* collectList,
                               const zpString* sourceName)
    : mHeader(header), mValueMode(valueMode), mPurpose(purpose), mClassIdFilter(classIdFilter),
      mCollectList(collectList), mErrorList(errorList)
{
    if (sourceName != nullptr)
        mSourceName.Assign(*sourceName);
}

// True means a failure was met, even one just cleared, so callers must read rError too.
bool zccLoadContext::ReportFailure(zpError& rError, uint16_t level, const char* id, const char* text,
                                   uint16_t detailCode)
{
    if (rError.IsOK()) {
        if (mHasFatal) {
            rError = mFatalError;
            return true;
        }
        return false;
    }
    // Code 3, also used below when a record cannot be allocated, is never recorded, since a record
    // needs memory itself. It returns false with rError still set.
    if (rError.GetCode() == 3) {
        if (!mHasFatal) {
            mFatalError = rError;
            mHasFatal = true;
        }
        return false;
    }
    // Once a fatal error is held, later ones are neither recorded nor cleared.
    if (mHasFatal)
        return true;

    zpError recordError(0);
    if (mErrorList != nullptr && level != kLevelNote) {
        zccLoadError* record =
            new (std::nothrow) zccLoadError(recordError, rError, level, mContextText, id, text, detailCode);
        if (record == nullptr) {
            recordError = zpError(3);
            recordError.AddContext(zpCStringContext(kThisFile, __LINE__, "no memory to record a load error"));
        } else if (recordError.IsOK()) {
            recordError = mErrorList->Append(static_cast<zpBase*>(record));
            // The list did not take the record, so it is still owned here.
            if (recordError.IsError())
                delete record;
        } else {
            delete record;
        }
    }
    // A failure that could not be recorded becomes fatal whatever its level; rError keeps the
    // original error.
    if (recordError.IsError()) {
        mFatalError = recordError;
        mHasFatal = true;
    } else if (level >= kLevelItem) {
        mFatalError = rError;
        mHasFatal = true;
    } else {
        rError = zpError(0);
    }
    return true;
}

bool zccLoadContext::ReportAndAbort(zpError& rError, uint16_t level, const char* id, const char* text,
                                    uint16_t detailCode)
{
    bool stop = ReportError(rError, level, id, text, detailCode);
    // A cleared error would let the caller carry on with the item, so a substitute is set.
    if (rError.IsOK()) {
        rError = zpError(kccErrItemAbandoned);
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "the item is given up after a load error"));
    }
    return stop;
}
