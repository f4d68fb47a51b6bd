// Extended-information records: what a reply says more about itself. A
// tax-authority record (kind 0) names the form, copy and field of an error;
// a bank-product record (kind 1) has only the common part. Reading expects
// the newest layout; writing uses the record's own version while its
// version-aware flag is set.
#pragma once

#include <cstdint>
#include <memory>

#include "Src/High/SS/EFiling/zovtFields.h"

class zBaseIO;

#define FV_OVT_TEXT_FIELD(Name, member)                                                                   \
    bool Get##Name(std::unique_ptr<char[]>* out, uint16_t* status) const { return member.Get(out, status); } \
    bool Set##Name(const char* text, int32_t length, uint16_t* status) { return member.Set(text, length, status); }

class zovtExtendedInfo {
public:
    explicit zovtExtendedInfo(const char* errorId = nullptr);
    zovtExtendedInfo(const zovtExtendedInfo&) = delete;
    zovtExtendedInfo& operator=(const zovtExtendedInfo&) = delete;
    virtual ~zovtExtendedInfo() = default;

    virtual uint16_t GetInfoKind() const = 0;
    virtual void SetNext(zovtExtendedInfo* next) { mNext = next; }
    // The bytes Write with the same flag produces (0 when it cannot).
    virtual uint32_t GetLength(uint16_t* status, bool labels);
    virtual bool Write(zBaseIO* io, bool labels, uint16_t* status);
    virtual bool Parse(zBaseIO* io, uint16_t* status);

    zovtExtendedInfo* GetNext() const { return mNext; }
    void SetVersionAware(uint16_t v) { mVersionAware = v; }
    uint16_t GetVersionAware() const { return mVersionAware; }
    char* GetErrorID(char* out) const;
    void SetErrorID(const char* v);
    char* GetVersionText(char* out) const;
    void SetVersionText(const char* v);
    int16_t GetTaxDevType() const { return mTaxDevType; }
    void SetTaxDevType(int16_t v) { mTaxDevType = v; }
    uint16_t GetTaxYear() const { return mTaxYear; }
    void SetTaxYear(uint16_t v) { mTaxYear = v; }
    FV_OVT_TEXT_FIELD(ErrorDesc, mErrorDesc)

protected:
    // The layout version in force for writing: -1 for the newest.
    int32_t WriteVersion() const;
    bool WriteCommon(zovt::Writer& w, int32_t version);

private:
    uint16_t mVersionAware = 0;
    char mErrorID[21];
    zovt::Text mErrorDesc;
    zovtExtendedInfo* mNext = nullptr;
    int16_t mTaxDevType = 0;
    uint16_t mTaxYear = 6;
    char mVersionText[11];
};

class zovtTaxAuthInfo : public zovtExtendedInfo {
public:
    zovtTaxAuthInfo();
    zovtTaxAuthInfo(const char* formId, const char* copyNum, const char* errorId);

    uint16_t GetInfoKind() const override { return 0; }
    bool Write(zBaseIO* io, bool labels, uint16_t* status) override;
    bool Parse(zBaseIO* io, uint16_t* status) override;

    char* GetFormID(char* out) const;
    void SetFormID(const char* v);
    char* GetCopyNum(char* out) const;
    void SetCopyNum(const char* v);
    int32_t GetSolutionApp() const { return mSolutionApp; }
    void SetSolutionApp(int32_t v) { mSolutionApp = v; }
    int16_t GetVelanorFieldOccurrence() const { return mVelanorFieldOccurrence; }
    void SetVelanorFieldOccurrence(int16_t v) { mVelanorFieldOccurrence = v; }
    FV_OVT_TEXT_FIELD(FieldID, mFieldID)
    FV_OVT_TEXT_FIELD(Form, mForm)
    FV_OVT_TEXT_FIELD(Field, mField)
    FV_OVT_TEXT_FIELD(Solution, mSolution)
    FV_OVT_TEXT_FIELD(VelanorFormId, mVelanorFormId)
    FV_OVT_TEXT_FIELD(VelanorFieldId, mVelanorFieldId)

private:
    char mFormID[21];
    char mCopyNum[5];
    zovt::Text mFieldID;
    zovt::Text mForm;
    zovt::Text mField;
    zovt::Text mSolution;
    int32_t mSolutionApp = 0;
    zovt::Text mVelanorFormId;
    zovt::Text mVelanorFieldId;
    int16_t mVelanorFieldOccurrence = 0;
};

class zovtBankProductInfo : public zovtExtendedInfo {
public:
    explicit zovtBankProductInfo(const char* errorId = nullptr) : zovtExtendedInfo(errorId) {}
    uint16_t GetInfoKind() const override { return 1; }
};

// Builds a record from its kind digit on the stream and parses it.
class zovtExtendedInfoFactory {
public:
    explicit zovtExtendedInfoFactory(zBaseIO* io) : mIO(io) {}
    virtual ~zovtExtendedInfoFactory() = default;
    // A record whose Parse failed is still returned: check the status.
    zovtExtendedInfo* Create(uint16_t* status);

private:
    zBaseIO* mIO;
};
