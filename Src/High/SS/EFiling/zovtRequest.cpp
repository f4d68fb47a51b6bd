// The whole of zovtRequest and its kinds: each written and read as a query and a fixed form.

#include "Src/High/SS/EFiling/zovtRequest.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Src/High/SS/EFConv/efBaseIO.h"
#include "Src/High/SS/EFiling/zovtFields.h"

namespace {

// Pairs joined by "&"; values percent-encoded so none can add a pair.
class Query {
public:
    explicit Query(int32_t type)
    {
        Add("version", "OVT_V12.01");
        Add("request_type", type);
    }
    Query& Add(const char* name, const char* value)
    {
        if (!mText.empty())
            mText += '&';
        mText += name;
        mText += '=';
        static const char kHex[] = "0123456789ABCDEF";
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(value); *p; ++p) {
            unsigned char c = *p;
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                c == '_' || c == '~') {
                mText += static_cast<char>(c);
            } else {
                mText += '%';
                mText += kHex[c >> 4];
                mText += kHex[c & 15];
            }
        }
        return *this;
    }
    Query& Add(const char* name, int32_t value) { return Add(name, std::to_string(value).c_str()); }
    size_t Put(char* buffer, size_t size) const
    {
        if (!buffer || size == 0)
            return 0;
        if (mText.size() + 1 > size) {
            buffer[0] = 0;
            return 0;
        }
        std::memcpy(buffer, mText.c_str(), mText.size() + 1);
        return mText.size();
    }

private:
    std::string mText;
};

// The query of the ERO kinds that name a filer: a bank product's names its bank too.
size_t EroFilerQuery(int32_t type, const char* ero, const char* filer, int32_t caller, int32_t csn,
                     int32_t filingPeriod, const char* bank, char* buffer, size_t size)
{
    Query query(type);
    query.Add("ero", ero).Add("filer", filer).Add("caller", caller);
    if (bank != nullptr)
        query.Add("bank", bank);
    return query.Add("csn", csn).Add("filing_period", filingPeriod).Put(buffer, size);
}

// The query of the ERO kinds that ask for every new status of a batch.
size_t EroBatchQuery(int32_t type, const char* ero, int32_t caller, int32_t csn, const char* bank, char* buffer,
                     size_t size)
{
    Query query(type);
    query.Add("ero", ero).Add("caller", caller).Add("all", "0");
    if (bank != nullptr)
        query.Add("bank", bank);
    return query.Add("csn", csn).Put(buffer, size);
}

uint16_t PutNumber(zBaseIO* io, int32_t value, uint16_t width, uint16_t* status)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*i", static_cast<int>(width), value);
    return io->Write(text, width, status);
}

uint16_t GetNumber(zBaseIO* io, int32_t& value, uint16_t width, uint16_t* status)
{
    char text[16] = {};
    if (!io->Read(text, width, status))
        return 0;
    value = zovt::ToNumber(text, width);
    return 1;
}

uint16_t GetNumber16(zBaseIO* io, int16_t& value, uint16_t width, uint16_t* status)
{
    int32_t v = 0;
    if (!GetNumber(io, v, width, status))
        return 0;
    value = static_cast<int16_t>(v);
    return 1;
}

uint16_t GetText(zBaseIO* io, char* field, uint16_t width, uint16_t* status)
{
    uint16_t ok = io->Read(field, width, status);
    field[width] = 0;
    return ok;
}

char* CopyOut(char* out, const char* field, size_t width)
{
    if (out) {
        std::memcpy(out, field, width);
        out[width] = 0;
    }
    return out;
}

} // namespace

// --- zovtRequest ---

zovtRequest::zovtRequest(int32_t caller) : mCaller(caller) {}

char* zovtRequest::GetAuth(char* out) const { return CopyOut(out, mAuth, 5); }
void zovtRequest::SetAuth(const char* v) { zovt::CopyBounded(mAuth, 5, v); }

uint16_t zovtRequest::Write(zBaseIO* io, uint16_t* status)
{
    return PutNumber(io, GetRequestType(), 2, status) && PutNumber(io, mCaller, 2, status) &&
           PutNumber(io, mCSN, 5, status) && io->Write(mAuth, 5, status) && PutNumber(io, mFilingPeriod, 2, status) &&
           PutNumber(io, mTrailerDigit, 1, status);
}

uint16_t zovtRequest::Read(zBaseIO* io, uint16_t* status)
{
    return GetNumber(io, mCaller, 2, status) && GetNumber16(io, mCSN, 5, status) && GetText(io, mAuth, 5, status) &&
           GetNumber16(io, mFilingPeriod, 2, status) && GetNumber(io, mTrailerDigit, 1, status);
}

// --- zovtPerRequest ---

zovtPerRequest::zovtPerRequest(const char* filer, int32_t caller) : zovtRequest(caller)
{
    zovt::CopyBounded(mFiler, 9, filer);
}

uint16_t zovtPerRequest::Write(zBaseIO* io, uint16_t* status)
{
    return zovtRequest::Write(io, status) && io->Write(mFiler, 9, status);
}

uint16_t zovtPerRequest::Read(zBaseIO* io, uint16_t* status)
{
    return zovtRequest::Read(io, status) && GetText(io, mFiler, 9, status);
}

char* zovtPerRequest::GetFiler(char* out) const { return CopyOut(out, mFiler, 9); }

// --- zovtProRequest ---

zovtProRequest::zovtProRequest(const char* ero, int32_t caller) : zovtRequest(caller)
{
    zovt::CopyBounded(mERO, 22, ero);
}

uint16_t zovtProRequest::Write(zBaseIO* io, uint16_t* status)
{
    return zovtRequest::Write(io, status) && io->Write(mERO, 22, status);
}

uint16_t zovtProRequest::Read(zBaseIO* io, uint16_t* status)
{
    return zovtRequest::Read(io, status) && GetText(io, mERO, 22, status);
}

char* zovtProRequest::GetERO(char* out) const { return CopyOut(out, mERO, 22); }
void zovtProRequest::SetERO(const char* v) { zovt::CopyBounded(mERO, 22, v); }

// --- zovtProFilerRequest ---

zovtProFilerRequest::zovtProFilerRequest(const char* ero, const char* filer, int32_t caller, int16_t filingPeriod)
    : zovtProRequest(ero, caller)
{
    zovt::CopyBounded(mFiler, 9, filer);
    mFilingPeriod = filingPeriod;
}

uint16_t zovtProFilerRequest::Write(zBaseIO* io, uint16_t* status)
{
    return zovtProRequest::Write(io, status) && io->Write(mFiler, 9, status);
}

uint16_t zovtProFilerRequest::Read(zBaseIO* io, uint16_t* status)
{
    return zovtProRequest::Read(io, status) && GetText(io, mFiler, 9, status);
}

char* zovtProFilerRequest::GetFiler(char* out) const { return CopyOut(out, mFiler, 9); }
void zovtProFilerRequest::SetFiler(const char* v) { zovt::CopyBounded(mFiler, 9, v); }

// --- the per-filer kinds ---

zovtPerStatusRequest::zovtPerStatusRequest(const char* filer, int32_t caller, const char* auth, int16_t filingPeriod,
                                           int32_t family)
    : zovtPerRequest(filer, caller), mFamily(family)
{
    SetAuth(auth);
    mFilingPeriod = filingPeriod;
}

size_t zovtPerStatusRequest::BuildQuery(char* buffer, size_t size) const
{
    const char* family = "";
    if (mFamily >= 0 && mFamily <= 4)
        family = "HestrelFamily";
    else if (mFamily == 5)
        family = "FfffFamily";
    return Query(GetRequestType())
        .Add("filer", mFiler)
        .Add("caller", mCaller)
        .Add("auth", mAuth)
        .Add("filing_period", mFilingPeriod)
        .Add("app_family", family)
        .Put(buffer, size);
}

zovtPerStatusHistoryRequest::zovtPerStatusHistoryRequest(const char* filer, int32_t caller, const char* auth)
    : zovtPerRequest(filer, caller)
{
    SetAuth(auth);
}

size_t zovtPerStatusHistoryRequest::BuildQuery(char* buffer, size_t size) const
{
    return Query(GetRequestType())
        .Add("filer", mFiler)
        .Add("caller", mCaller)
        .Add("auth", mAuth)
        .Add("all", 1)
        .Put(buffer, size);
}

zovtPerTrackingNumberRequest::zovtPerTrackingNumberRequest(const char* trackingNumber, int32_t caller,
                                                           int16_t filingPeriod)
    : zovtRequest(caller)
{
    zovt::CopyBounded(mTrackingNumber, 32, trackingNumber);
    mFilingPeriod = filingPeriod;
}

uint16_t zovtPerTrackingNumberRequest::Write(zBaseIO* io, uint16_t* status)
{
    return zovtRequest::Write(io, status) && io->Write(mTrackingNumber, 32, status);
}

uint16_t zovtPerTrackingNumberRequest::Read(zBaseIO* io, uint16_t* status)
{
    return zovtRequest::Read(io, status) && GetText(io, mTrackingNumber, 32, status);
}

size_t zovtPerTrackingNumberRequest::BuildQuery(char* buffer, size_t size) const
{
    return Query(GetRequestType())
        .Add("tracking_number", mTrackingNumber)
        .Add("filing_period", mFilingPeriod)
        .Put(buffer, size);
}

char* zovtPerTrackingNumberRequest::GetTrackingNumber(char* out) const { return CopyOut(out, mTrackingNumber, 32); }
void zovtPerTrackingNumberRequest::SetTrackingNumber(const char* v) { zovt::CopyBounded(mTrackingNumber, 32, v); }

// --- the ERO kinds ---

zovtProStatusRequest::zovtProStatusRequest(const char* ero, const char* filer, int32_t caller, int16_t filingPeriod)
    : zovtProFilerRequest(ero, filer, caller, filingPeriod)
{
}

size_t zovtProStatusRequest::BuildQuery(char* buffer, size_t size) const
{
    return EroFilerQuery(GetRequestType(), mERO, mFiler, mCaller, mCSN, mFilingPeriod, nullptr, buffer, size);
}

zovtProReAckRequest::zovtProReAckRequest(const char* ero, const char* filer, const char* agency, const char* dcnplan,
                                         int32_t caller, int16_t filingPeriod)
    : zovtProStatusRequest(ero, filer, caller, filingPeriod)
{
    zovt::CopyBounded(mAgency, 2, agency);
    zovt::CopyBounded(mDCNPlan, 14, dcnplan);
}

uint16_t zovtProReAckRequest::Write(zBaseIO* io, uint16_t* status)
{
    return zovtProStatusRequest::Write(io, status) && io->Write(mAgency, 2, status) &&
           io->Write(mDCNPlan, 14, status) && PutNumber(io, mClass, 3, status);
}

uint16_t zovtProReAckRequest::Read(zBaseIO* io, uint16_t* status)
{
    return zovtProStatusRequest::Read(io, status) && GetText(io, mAgency, 2, status) &&
           GetText(io, mDCNPlan, 14, status) && GetNumber16(io, mClass, 3, status);
}

size_t zovtProReAckRequest::BuildQuery(char* buffer, size_t size) const
{
    return Query(GetRequestType())
        .Add("class", mClass)
        .Add("ero", mERO)
        .Add("filer", mFiler)
        .Add("agency", mAgency)
        .Add("dcnplan", mDCNPlan)
        .Add("caller", mCaller)
        .Add("csn", mCSN)
        .Add("filing_period", mFilingPeriod)
        .Put(buffer, size);
}

char* zovtProReAckRequest::GetAgency(char* out) const { return CopyOut(out, mAgency, 2); }
void zovtProReAckRequest::SetAgency(const char* v) { zovt::CopyBounded(mAgency, 2, v); }
char* zovtProReAckRequest::GetDCNPlan(char* out) const { return CopyOut(out, mDCNPlan, 14); }
void zovtProReAckRequest::SetDCNPlan(const char* v) { zovt::CopyBounded(mDCNPlan, 14, v); }

size_t zovtProCSMRequest::BuildQuery(char* buffer, size_t size) const
{
    return Query(GetRequestType()).Add("ero", mERO).Add("caller", mCaller).Add("csn", mCSN).Put(buffer, size);
}

size_t zovtProBatchNewStatusRequest::BuildQuery(char* buffer, size_t size) const
{
    return EroBatchQuery(GetRequestType(), mERO, mCaller, mCSN, nullptr, buffer, size);
}

size_t zovtProNewBankProductStatusRequest::BuildQuery(char* buffer, size_t size) const
{
    return EroBatchQuery(GetRequestType(), mERO, mCaller, mCSN, "501", buffer, size);
}

size_t zovtProBankProductStatusRequest::BuildQuery(char* buffer, size_t size) const
{
    return EroFilerQuery(GetRequestType(), mERO, mFiler, mCaller, mCSN, mFilingPeriod, "501", buffer, size);
}

size_t zovtIVRUsageRequest::BuildQuery(char* buffer, size_t size) const
{
    return EroFilerQuery(GetRequestType(), mERO, mFiler, mCaller, mCSN, mFilingPeriod, nullptr, buffer, size);
}

zovtIVRUsageBatchNewStatusRequest::zovtIVRUsageBatchNewStatusRequest(const char* ero, int32_t caller,
                                                                     int16_t filingPeriod)
    : zovtProRequest(ero, caller)
{
    mFilingPeriod = filingPeriod;
}

size_t zovtIVRUsageBatchNewStatusRequest::BuildQuery(char* buffer, size_t size) const
{
    // The period travels in the fixed-width form only.
    return EroBatchQuery(GetRequestType(), mERO, mCaller, mCSN, nullptr, buffer, size);
}

// --- the HTML report ---

zovtProHTMLRequest::zovtProHTMLRequest(const char* partEroId, const char* startingDate, const char* endingDate,
                                       int32_t status, const char* partialSSN, int32_t caller)
    : zovtRequest(caller), mStatus(status)
{
    zovt::CopyBounded(mPartEROID, 22, partEroId);
    zovt::CopyBounded(mStartingDate, 8, startingDate);
    zovt::CopyBounded(mEndingDate, 8, endingDate);
    zovt::CopyBounded(mPartialSSN, 9, partialSSN);
}

uint16_t zovtProHTMLRequest::Write(zBaseIO* io, uint16_t* status)
{
    return zovtRequest::Write(io, status) && io->Write(mPartEROID, 22, status) &&
           io->Write(mStartingDate, 8, status) && io->Write(mEndingDate, 8, status) &&
           PutNumber(io, mStatus, 2, status) && io->Write(mPartialSSN, 9, status);
}

uint16_t zovtProHTMLRequest::Read(zBaseIO* io, uint16_t* status)
{
    return zovtRequest::Read(io, status) && GetText(io, mPartEROID, 22, status) &&
           GetText(io, mStartingDate, 8, status) && GetText(io, mEndingDate, 8, status) &&
           GetNumber(io, mStatus, 2, status) && GetText(io, mPartialSSN, 9, status);
}

size_t zovtProHTMLRequest::BuildQuery(char* buffer, size_t size) const
{
    return Query(GetRequestType())
        .Add("part_ero_id", mPartEROID)
        .Add("startingDate", mStartingDate)
        .Add("endingDate", mEndingDate)
        .Add("status", mStatus)
        .Add("partialSSN", mPartialSSN)
        .Add("caller", mCaller)
        .Put(buffer, size);
}

char* zovtProHTMLRequest::GetPartEROID(char* out) const { return CopyOut(out, mPartEROID, 22); }
void zovtProHTMLRequest::SetPartEROID(const char* v) { zovt::CopyBounded(mPartEROID, 22, v); }
char* zovtProHTMLRequest::GetStartingDate(char* out) const { return CopyOut(out, mStartingDate, 8); }
void zovtProHTMLRequest::SetStartingDate(const char* v) { zovt::CopyBounded(mStartingDate, 8, v); }
char* zovtProHTMLRequest::GetEndingDate(char* out) const { return CopyOut(out, mEndingDate, 8); }
void zovtProHTMLRequest::SetEndingDate(const char* v) { zovt::CopyBounded(mEndingDate, 8, v); }
char* zovtProHTMLRequest::GetPartialSSN(char* out) const { return CopyOut(out, mPartialSSN, 9); }
void zovtProHTMLRequest::SetPartialSSN(const char* v) { zovt::CopyBounded(mPartialSSN, 9, v); }
