// The form exceptions: what went wrong with a form address, a field address or a form's copy number.
//
// Address parsing, field-address checks and form creation report their
// failures inside a zpError as one of these, so that a printed error names
// the level, field, index or copy limit that failed and the reason in words.
// Every instance carries its reason table; a reason outside it prints as
// "Undefined form address error.".
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pString.h"

class zccFormExceptionBase : public zpExceptionBase {
public:
    static constexpr uint32_t kReasonCount = 12;

    zccFormExceptionBase(Error_t_t code, const char* source, uint32_t line, uint32_t reason);
    zccFormExceptionBase(const zccFormExceptionBase& other);
    zccFormExceptionBase& operator=(const zccFormExceptionBase& other);
    ~zccFormExceptionBase() override;

    zpExceptionBase* Clone() const override;
    [[noreturn]] void Throw() const override;
    void Print(std::ostream& out) const override;

    uint32_t GetReason() const noexcept { return mReason; }
    // The reason's text, or "Undefined form address error.".
    const char* GetReasonText() const;

private:
    uint32_t mReason;
    const char* mReasonTexts[kReasonCount];
};

class zccFormAddressException : public zccFormExceptionBase {
public:
    zccFormAddressException(Error_t_t code, const char* source, uint32_t line, const zccFormAddress& address,
                            uint32_t reason);
    zccFormAddressException(const zccFormAddressException& other);
    zccFormAddressException& operator=(const zccFormAddressException& other);
    ~zccFormAddressException() override;

    zpExceptionBase* Clone() const override;
    [[noreturn]] void Throw() const override;
    void Print(std::ostream& out) const override;

    const zccFormAddress& GetAddress() const noexcept { return mAddress; }

private:
    zccFormAddress mAddress;
};

class zccFormFieldAddressException : public zccFormAddressException {
public:
    enum : uint32_t { kBadFieldID = 0, kBadFieldNumber = 1, kBadIndex = 2 };

    // Kind 1.
    zccFormFieldAddressException(Error_t_t code, const char* source, uint32_t line, const zccFormAddress& address,
                                 uint16_t fieldNumber);
    // Kind 0.
    zccFormFieldAddressException(Error_t_t code, const char* source, uint32_t line, const zccFormAddress& address,
                                 const zctFormID& fieldID);
    // Kind 2.
    zccFormFieldAddressException(Error_t_t code, const char* source, uint32_t line, const zccFormAddress& address,
                                 const zctFormID& fieldID, uint16_t index);
    zccFormFieldAddressException(const zccFormFieldAddressException& other);
    zccFormFieldAddressException& operator=(const zccFormFieldAddressException& other);
    ~zccFormFieldAddressException() override;

    zpExceptionBase* Clone() const override;
    [[noreturn]] void Throw() const override;
    void Print(std::ostream& out) const override;

    uint32_t GetKind() const noexcept { return mKind; }
    const zctFormID& GetFieldID() const noexcept { return mFieldID; }
    uint16_t GetFieldNumber() const noexcept { return mFieldNumber; }
    uint16_t GetIndex() const noexcept { return mIndex; }

private:
    zctFormID mFieldID;
    uint16_t mFieldNumber = 0;
    uint16_t mIndex = 0;
    uint32_t mKind;
};

class zccFormFieldException : public zccFormExceptionBase {
public:
    zccFormFieldException(Error_t_t code, const char* source, uint32_t line, const zpString& formSetID,
                          const zctFormID& formID, uint32_t reason, uint32_t maxCopyNumber = 0);
    zccFormFieldException(const zccFormFieldException& other);
    zccFormFieldException& operator=(const zccFormFieldException& other);
    ~zccFormFieldException() override;

    zpExceptionBase* Clone() const override;
    [[noreturn]] void Throw() const override;
    void Print(std::ostream& out) const override;

    uint32_t GetMaxCopyNumber() const noexcept { return mMaxCopyNumber; }
    const zpString& GetFormSetID() const noexcept { return mFormSetID; }
    const zctFormID& GetFormID() const noexcept { return mFormID; }

private:
    uint32_t mMaxCopyNumber;
    zpString mFormSetID;
    zctFormID mFormID;
};
