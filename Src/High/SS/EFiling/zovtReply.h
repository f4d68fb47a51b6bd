// zovtReply: the e-file server's answer to one request, with the fields
// every reply has and its counted list of extended-information records;
// zovtCSMReply and zovtBankProductReply are the two small kinds. A reply owns
// its texts and its records, not the next reply of its set.
#pragma once

#include <cstdint>
#include <memory>

#include "Src/High/SS/EFiling/zovtExtendedInfo.h"
#include "Src/High/SS/EFiling/zovtFields.h"

class zBaseIO;

class zovtReply {
public:
    zovtReply();
    // Request Type, the reply codes, SSN, ERO and version text of the other.
    explicit zovtReply(const zovtReply* other);
    zovtReply(const zovtReply&) = delete;
    zovtReply& operator=(const zovtReply&) = delete;
    virtual ~zovtReply();

    // The kind digit, then the reply.
    virtual bool Write(zBaseIO* io, bool labels, uint16_t* status);
    // What follows the kind digit.
    virtual bool Parse(zBaseIO* io, uint16_t* status);
    virtual uint32_t GetLength(uint16_t* status, bool labels);
    virtual uint16_t GetReplyKind() const = 0;

    void SetVersionAware(uint16_t v) { mVersionAware = v; }
    uint16_t GetVersionAware() const { return mVersionAware; }
    int32_t GetRequestType() const { return mRequestType; }
    void SetRequestType(int32_t v) { mRequestType = v; }
    int32_t GetReplyCodeType() const { return mReplyCodeType; }
    void SetReplyCodeType(int32_t v) { mReplyCodeType = v; }
    uint16_t GetReplyCode() const { return mReplyCode; }
    void SetReplyCode(uint16_t v) { mReplyCode = v; }
    uint16_t GetTaxYear() const { return mTaxYear; }
    void SetTaxYear(uint16_t v) { mTaxYear = v; }
    uint16_t GetClassID() const { return mClassID; }
    void SetClassID(uint16_t v) { mClassID = v; }
    uint16_t GetPlanNumber() const { return mPlanNumber; }
    void SetPlanNumber(uint16_t v) { mPlanNumber = v; }
    int32_t GetReplyCodeApp() const { return mReplyCodeApp; }
    void SetReplyCodeApp(int32_t v) { mReplyCodeApp = v; }
    uint16_t GetExtendedInfoCount() const { return mExtendedInfoCount; }
    zovtExtendedInfo* GetExtendedInfo() const { return mExtendedInfo; }
    zovtReply* GetNext() const { return mNext; }
    void SetNext(zovtReply* next) { mNext = next; }
    char* GetSSN(char* out) const;
    void SetSSN(const char* v);
    char* GetERO(char* out) const;
    void SetERO(const char* v);
    char* GetVersionText(char* out) const;
    void SetVersionText(const char* v);
    FV_OVT_TEXT_FIELD(ReplyString, mReplyString)
    FV_OVT_TEXT_FIELD(OVTDate, mOVTDate)
    FV_OVT_TEXT_FIELD(AttachedReplyNote, mAttachedReplyNote)
    FV_OVT_TEXT_FIELD(UserDefinedData, mUserDefinedData)

    // The Reply String's first 2 / first 512 characters as a new copy.
    bool GetReplyStringPrefix2(std::unique_ptr<char[]>* out, uint16_t* status) const;
    bool GetReplyStringPrefix512(std::unique_ptr<char[]>* out, uint16_t* status) const;
    // count characters from pos (from 1) into out (count + 1 bytes);
    // pos >= 1, count >= 1, pos + count <= 512, else status 3.
    bool GetReplyStringPart(char* out, int32_t pos, int32_t count, uint16_t* status) const;
    // OVT Date := the local time as "%B %d, %Y   %I:%M %p %Z".
    bool SetOVTDateNow(uint16_t* status);

protected:
    // The layout version in force for writing: -1 for the newest.
    int32_t WriteVersion() const;
    bool WriteBase(zovt::Writer& w);
    bool ParseBase(zBaseIO* io, uint16_t* status);

private:
    bool PrefixCopy(std::unique_ptr<char[]>* out, int32_t n, uint16_t* status) const;
    void DeleteExtendedInfo();

    uint16_t mVersionAware = 0;
    int32_t mRequestType = 0;
    int32_t mReplyCodeType = 7;
    uint16_t mReplyCode = 0;
    uint16_t mTaxYear = 5;
    uint16_t mClassID = 0;
    uint16_t mPlanNumber = 0;
    zovt::Text mReplyString;
    int32_t mReplyCodeApp = 0;
    zovt::Text mOVTDate;
    char mSSN[10];
    char mERO[23];
    char mVersionText[11];
    zovtReply* mNext = nullptr;
    uint16_t mExtendedInfoCount = 0;
    zovtExtendedInfo* mExtendedInfo = nullptr;
    zovt::Text mAttachedReplyNote;
    zovt::Text mUserDefinedData;
};

class zovtCSMReply : public zovtReply {
public:
    zovtCSMReply() = default;
    explicit zovtCSMReply(const zovtReply* other) : zovtReply(other) {}
    bool Write(zBaseIO* io, bool labels, uint16_t* status) override;
    bool Parse(zBaseIO* io, uint16_t* status) override;
    uint16_t GetReplyKind() const override { return 1; }
    FV_OVT_TEXT_FIELD(CSM, mCSM)
    FV_OVT_TEXT_FIELD(CSMDate, mCSMDate)

private:
    zovt::Text mCSM;
    zovt::Text mCSMDate;
};

class zovtBankProductReply : public zovtReply {
public:
    zovtBankProductReply() = default;
    explicit zovtBankProductReply(const zovtReply* other) : zovtReply(other) {}
    uint16_t GetReplyKind() const override { return 2; }
};
