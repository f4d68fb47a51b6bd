// zefOVTReject: one error the tax authority found on a return, located on a
// form and field, with its description and suggested solution. Also the
// counted-text helpers the acknowledgement and filing-status records share.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zosStream;
class zosStreamProcessor;

// A counted text: 16-bit length + 1 (0 for empty), then the text and a NUL.
// A text too long for the count is cut to 65534 characters.
zpError efWriteCountedText(zosStream& out, const zpString& text);
// Leaves text unchanged for a count of 0; a block without a NUL ends with
// the block; a cut block is error 120.
zpError efReadCountedText(zosStreamProcessor& in, zpString& text);

class zefOVTReject : public zpBase {
public:
    static constexpr int kFieldCount = 12;

    zefOVTReject() = default;
    zefOVTReject(const zpString& errorID, const zpString& formID, const zpString& copyNumber,
                 const zpString& fieldID, const zpString& formText, const zpString& fieldText,
                 const zpString& errorDescription, const zpString& solution, const zpString& programFieldID,
                 const zpString& programFormID, const zpString& programFieldOccurrence,
                 const zpString& taxDevType);
    zefOVTReject(const zefOVTReject& other);
    zefOVTReject& operator=(const zefOVTReject& other);
    ~zefOVTReject() override;

    const zpString& GetFormText() const { return mFormText; }
    const zpString& GetFieldText() const { return mFieldText; }
    const zpString& GetErrorDescription() const { return mErrorDescription; }
    const zpString& GetSolution() const { return mSolution; }
    void SetFormText(const zpString& v) { mFormText = v; }
    void SetFieldText(const zpString& v) { mFieldText = v; }
    void SetErrorDescription(const zpString& v) { mErrorDescription = v; }
    void SetSolution(const zpString& v) { mSolution = v; }

    zpError Read(zpError& rError, zosStreamProcessor& in);
    zpError Write(zpError& rError, zosStream& out) const;

    // Field i (0-11) in stored order.
    zpString& Field(int i);
    const zpString& Field(int i) const { return const_cast<zefOVTReject*>(this)->Field(i); }

    zpString mErrorID;
    zpString mFormID;
    zpString mCopyNumber;
    zpString mFieldID;
    zpString mFormText;
    zpString mFieldText;
    zpString mErrorDescription;
    zpString mSolution;
    zpString mProgramFieldID;
    zpString mProgramFormID;
    zpString mProgramFieldOccurrence;
    zpString mTaxDevType;
};
