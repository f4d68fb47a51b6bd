// zovtRequest and its kinds: the questions put to the e-file server. Each
// writes itself as a query string and as a fixed-width form through a
// zBaseIO channel; Read takes the fixed-width form back after its two-digit
// request type (whoever picks the class reads that first).
#pragma once

#include <cstddef>
#include <cstdint>

class zBaseIO;

class zovtRequest {
public:
    explicit zovtRequest(int32_t caller);
    zovtRequest() = default;
    virtual ~zovtRequest() = default;

    virtual void SetClass(int16_t) {}
    virtual uint16_t Write(zBaseIO* io, uint16_t* status);
    virtual uint16_t Read(zBaseIO* io, uint16_t* status);
    virtual int32_t GetRequestType() const = 0;
    // The query, terminated, into buffer (size bytes). Values are
    // percent-encoded; 0 and only a terminator when it does not fit.
    virtual size_t BuildQuery(char* buffer, size_t size) const = 0;

    int32_t GetCaller() const { return mCaller; }
    void SetCaller(int32_t v) { mCaller = v; }
    int16_t GetCSN() const { return mCSN; }
    void SetCSN(int16_t v) { mCSN = v; }
    char* GetAuth(char* out) const;
    void SetAuth(const char* v);
    int16_t GetFilingPeriod() const { return mFilingPeriod; }
    void SetFilingPeriod(int16_t v) { mFilingPeriod = v; }
    int32_t GetTrailerDigit() const { return mTrailerDigit; }
    void SetTrailerDigit(int32_t v) { mTrailerDigit = v; }

protected:
    int32_t mCaller = 0;
    int16_t mCSN = 0;
    char mAuth[6] = "00000";
    int16_t mFilingPeriod = -1;
    int32_t mTrailerDigit = 0;
};

class zovtPerRequest : public zovtRequest {
public:
    zovtPerRequest(const char* filer, int32_t caller);
    zovtPerRequest() = default;
    uint16_t Write(zBaseIO* io, uint16_t* status) override;
    uint16_t Read(zBaseIO* io, uint16_t* status) override;
    char* GetFiler(char* out) const;

protected:
    char mFiler[10] = {};
};

class zovtProRequest : public zovtRequest {
public:
    zovtProRequest(const char* ero, int32_t caller);
    zovtProRequest() = default;
    uint16_t Write(zBaseIO* io, uint16_t* status) override;
    uint16_t Read(zBaseIO* io, uint16_t* status) override;
    char* GetERO(char* out) const;
    void SetERO(const char* v);

protected:
    char mERO[23] = {};
};

// The ERO requests that also name a filer (types 3, 10, 16; 14 through 3).
class zovtProFilerRequest : public zovtProRequest {
public:
    zovtProFilerRequest(const char* ero, const char* filer, int32_t caller, int16_t filingPeriod);
    zovtProFilerRequest() = default;
    uint16_t Write(zBaseIO* io, uint16_t* status) override;
    uint16_t Read(zBaseIO* io, uint16_t* status) override;
    char* GetFiler(char* out) const;
    void SetFiler(const char* v);

protected:
    char mFiler[10] = {};
};

class zovtPerStatusRequest : public zovtPerRequest {
public:
    zovtPerStatusRequest(const char* filer, int32_t caller, const char* auth, int16_t filingPeriod, int32_t family);
    zovtPerStatusRequest() = default;
    int32_t GetRequestType() const override { return 1; }
    size_t BuildQuery(char* buffer, size_t size) const override;
    virtual int32_t GetFamily() const { return mFamily; }
    virtual void SetFamily(int32_t v) { mFamily = v; }

private:
    int32_t mFamily = 0;
};

class zovtPerStatusHistoryRequest : public zovtPerRequest {
public:
    zovtPerStatusHistoryRequest(const char* filer, int32_t caller, const char* auth);
    zovtPerStatusHistoryRequest() = default;
    int32_t GetRequestType() const override { return 7; }
    size_t BuildQuery(char* buffer, size_t size) const override;
};

class zovtPerTrackingNumberRequest : public zovtRequest {
public:
    zovtPerTrackingNumberRequest(const char* trackingNumber, int32_t caller, int16_t filingPeriod);
    zovtPerTrackingNumberRequest() = default;
    uint16_t Write(zBaseIO* io, uint16_t* status) override;
    uint16_t Read(zBaseIO* io, uint16_t* status) override;
    int32_t GetRequestType() const override { return 11; }
    size_t BuildQuery(char* buffer, size_t size) const override;
    // out holds 33 bytes.
    virtual char* GetTrackingNumber(char* out) const;
    virtual void SetTrackingNumber(const char* v);

private:
    char mTrackingNumber[33] = {};
};

class zovtProStatusRequest : public zovtProFilerRequest {
public:
    zovtProStatusRequest(const char* ero, const char* filer, int32_t caller, int16_t filingPeriod);
    zovtProStatusRequest() = default;
    int32_t GetRequestType() const override { return 3; }
    size_t BuildQuery(char* buffer, size_t size) const override;
};

class zovtProReAckRequest : public zovtProStatusRequest {
public:
    zovtProReAckRequest(const char* ero, const char* filer, const char* agency, const char* dcnplan, int32_t caller,
                        int16_t filingPeriod);
    void SetClass(int16_t v) override { mClass = v; }
    uint16_t Write(zBaseIO* io, uint16_t* status) override;
    uint16_t Read(zBaseIO* io, uint16_t* status) override;
    int32_t GetRequestType() const override { return 14; }
    size_t BuildQuery(char* buffer, size_t size) const override;
    char* GetAgency(char* out) const;
    void SetAgency(const char* v);
    char* GetDCNPlan(char* out) const;
    void SetDCNPlan(const char* v);
    int16_t GetClass() const { return mClass; }

private:
    char mAgency[3] = {};
    char mDCNPlan[15] = {};
    int16_t mClass = 0;
};

class zovtProCSMRequest : public zovtProRequest {
public:
    zovtProCSMRequest(const char* ero, int32_t caller) : zovtProRequest(ero, caller) {}
    int32_t GetRequestType() const override { return 4; }
    size_t BuildQuery(char* buffer, size_t size) const override;
};

class zovtProBatchNewStatusRequest : public zovtProRequest {
public:
    zovtProBatchNewStatusRequest(const char* ero, int32_t caller) : zovtProRequest(ero, caller) {}
    zovtProBatchNewStatusRequest() = default;
    int32_t GetRequestType() const override { return 6; }
    size_t BuildQuery(char* buffer, size_t size) const override;
};

class zovtProNewBankProductStatusRequest : public zovtProRequest {
public:
    zovtProNewBankProductStatusRequest(const char* ero, int32_t caller) : zovtProRequest(ero, caller) {}
    zovtProNewBankProductStatusRequest() = default;
    int32_t GetRequestType() const override { return 9; }
    size_t BuildQuery(char* buffer, size_t size) const override;
};

class zovtProBankProductStatusRequest : public zovtProFilerRequest {
public:
    zovtProBankProductStatusRequest(const char* ero, const char* filer, int32_t caller, int16_t filingPeriod)
        : zovtProFilerRequest(ero, filer, caller, filingPeriod)
    {
    }
    zovtProBankProductStatusRequest() = default;
    int32_t GetRequestType() const override { return 10; }
    size_t BuildQuery(char* buffer, size_t size) const override;
};

class zovtIVRUsageRequest : public zovtProFilerRequest {
public:
    zovtIVRUsageRequest(const char* ero, const char* filer, int32_t caller, int16_t filingPeriod)
        : zovtProFilerRequest(ero, filer, caller, filingPeriod)
    {
    }
    zovtIVRUsageRequest() = default;
    int32_t GetRequestType() const override { return 16; }
    size_t BuildQuery(char* buffer, size_t size) const override;
};

class zovtIVRUsageBatchNewStatusRequest : public zovtProRequest {
public:
    zovtIVRUsageBatchNewStatusRequest(const char* ero, int32_t caller, int16_t filingPeriod);
    zovtIVRUsageBatchNewStatusRequest() = default;
    int32_t GetRequestType() const override { return 17; }
    size_t BuildQuery(char* buffer, size_t size) const override;
};

class zovtProHTMLRequest : public zovtRequest {
public:
    zovtProHTMLRequest(const char* partEroId, const char* startingDate, const char* endingDate, int32_t status,
                       const char* partialSSN, int32_t caller);
    uint16_t Write(zBaseIO* io, uint16_t* status) override;
    uint16_t Read(zBaseIO* io, uint16_t* status) override;
    int32_t GetRequestType() const override { return 15; }
    size_t BuildQuery(char* buffer, size_t size) const override;
    char* GetPartEROID(char* out) const;
    void SetPartEROID(const char* v);
    char* GetStartingDate(char* out) const;
    void SetStartingDate(const char* v);
    char* GetEndingDate(char* out) const;
    void SetEndingDate(const char* v);
    int32_t GetStatus() const { return mStatus; }
    char* GetPartialSSN(char* out) const;
    void SetPartialSSN(const char* v);

private:
    char mPartEROID[23] = {};
    char mStartingDate[9] = {};
    char mEndingDate[9] = {};
    int32_t mStatus = 0;
    char mPartialSSN[10] = {};
};
