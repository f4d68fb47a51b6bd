// The whole of zovtReply and zovtCSMReply: common fields and extended information, written and parsed.

#include "Src/High/SS/EFiling/zovtReply.h"

#include <cstring>
#include <ctime>
#include <new>

#include "Src/High/SS/EFConv/efBaseIO.h"

namespace {

// Holds a reply's common fields and its linked list of extended-information records, and moves
// both to and from a channel. Writing goes through WriteBase, which adapts a few fields to the
// version in force, while ParseBase reads the newest layout whatever that version is. Lengths come
// from running the same virtual Write against a counting channel, so derived replies are measured
// too. The CSM reply adds its two texts after the base part, in the same order on both paths.
// Records belong to the reply and are freed with it or before a new parse.
char* CopyOut(char* out, const char* field, size_t width)
{
    if (out) {
        std::memcpy(out, field, width);
        out[width] = 0;
    }
    return out;
}

// Lets a caller set the code and return false in one statement; status must not be null.
bool Fail(uint16_t* status, uint16_t code)
{
    *status = code;
    return false;
}

} // namespace

zovtReply::zovtReply()
{
    // These arrays have no initializers, so they are blank-filled here. A blank version text
    // counts as version 0 once the version-aware flag is set, which selects an old layout and not
    // the newest.
    zovt::CopyPadded(mSSN, 9, "", ' ');
    zovt::CopyPadded(mERO, 22, "", ' ');
    zovt::CopyPadded(mVersionText, 10, "", ' ');
}

// Delegating first gives the members not copied below their defaults, and a null other leaves just
// those. Class ID, plan number, tax year, the texts, the records and the version-aware flag are
// not carried over.
zovtReply::zovtReply(const zovtReply* other) : zovtReply()
{
    if (!other)
        return;
    mRequestType = other->mRequestType;
    mReplyCodeType = other->mReplyCodeType;
    mReplyCode = other->mReplyCode;
    mReplyCodeApp = other->mReplyCodeApp;
    std::memcpy(mSSN, other->mSSN, sizeof mSSN);
    std::memcpy(mERO, other->mERO, sizeof mERO);
    std::memcpy(mVersionText, other->mVersionText, sizeof mVersionText);
}

zovtReply::~zovtReply() { DeleteExtendedInfo(); }

void zovtReply::DeleteExtendedInfo()
{
    while (mExtendedInfo) {
        // The link is read before the delete, since it lives inside the record being freed.
        zovtExtendedInfo* next = mExtendedInfo->GetNext();
        delete mExtendedInfo;
        mExtendedInfo = next;
    }
    // Reset along with the list, because WriteBase walks the list by this count.
    mExtendedInfoCount = 0;
}

char* zovtReply::GetSSN(char* out) const { return CopyOut(out, mSSN, 9); }
void zovtReply::SetSSN(const char* v) { zovt::CopyPadded(mSSN, 9, v, ' '); }
char* zovtReply::GetERO(char* out) const { return CopyOut(out, mERO, 22); }
void zovtReply::SetERO(const char* v) { zovt::CopyPadded(mERO, 22, v, ' '); }
char* zovtReply::GetVersionText(char* out) const { return CopyOut(out, mVersionText, 10); }
void zovtReply::SetVersionText(const char* v) { zovt::CopyPadded(mVersionText, 10, v, ' '); }

bool zovtReply::PrefixCopy(std::unique_ptr<char[]>* out, int32_t n, uint16_t* status) const
{
    if (!out)
        return Fail(status, zovt::kMissing);
    out->reset();
    // An absent Reply String succeeds with a null result. Otherwise the copy has the shorter of
    // the two lengths: a 700-character string with n = 512 gives 512 characters and a terminator.
    if (!mReplyString.IsPresent())
        return true;
    int32_t length = mReplyString.Length() < n ? mReplyString.Length() : n;
    out->reset(new (std::nothrow) char[static_cast<size_t>(length) + 1]);
    if (!*out)
        return Fail(status, zovt::kNoMemory);
    std::memcpy(out->get(), mReplyString.Data(), static_cast<size_t>(length));
    (*out)[length] = 0;
    return true;
}

bool zovtReply::GetReplyStringPrefix2(std::unique_ptr<char[]>* out, uint16_t* status) const
{
    return PrefixCopy(out, 2, status);
}

bool zovtReply::GetReplyStringPrefix512(std::unique_ptr<char[]>* out, uint16_t* status) const
{
    return PrefixCopy(out, 512, status);
}

bool zovtReply::GetReplyStringPart(char* out, int32_t pos, int32_t count, uint16_t* status) const
{
    if (!out || pos < 1 || count < 1 || pos + count > 512)
        return Fail(status, zovt::kMissing);
    int32_t start = pos - 1;
    // Limits the copy to what the string holds past start. For "ABCDE", pos 4 and count 5 give
    // start 3, have 2 and the result "DE"; a pos beyond the end gives an empty text and still
    // succeeds.
    int32_t have = mReplyString.Length() > start ? mReplyString.Length() - start : 0;
    int32_t n = have < count ? have : count;
    if (n > 0)
        std::memcpy(out, mReplyString.Data() + start, static_cast<size_t>(n));
    out[n > 0 ? n : 0] = 0;
    return true;
}

bool zovtReply::SetOVTDateNow(uint16_t* status)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills the caller's own structure instead of the static one that localtime shares between
    // threads.
    localtime_r(&now, &local);
    char text[100];
    size_t n = std::strftime(text, sizeof text, "%B %d, %Y   %I:%M %p %Z", &local);
    return mOVTDate.Set(text, static_cast<int32_t>(n), status);
}

// With the flag set, "OVT_V06.07" gives 607; with it clear, the version text is ignored.
int32_t zovtReply::WriteVersion() const { return mVersionAware ? zovt::VersionNumber(mVersionText) : -1; }

uint32_t zovtReply::GetLength(uint16_t* status, bool labels)
{
    if (status)
        *status = 0;
    zovt::CountingIO counter;
    // Write refuses a null status, so a local one stands in when the caller passes none.
    uint16_t local = 0;
    // This is a real Write, so its side effect on the records' version-aware flags for request
    // types 7 and 15 happens here too.
    if (!Write(&counter, labels, status ? status : &local))
        return 0;
    return counter.Count();
}

bool zovtReply::WriteBase(zovt::Writer& w)
{
    int32_t v = WriteVersion();
    // Only a version of 0 or more can select an older layout, so -1 must be ruled out before the
    // comparisons below. Up to version 607 Reply Code App has one digit, except for request type
    // 15, and version 400 alone has an 18-character ERO.
    bool old = v >= 0;
    if (!w.Number("\n************************\nReply Type: ", GetReplyKind(), 1) ||
        !w.Number("\nRequest Type: ", static_cast<uint16_t>(mRequestType), 2) ||
        !w.Number("\nReply Code Type: ", mReplyCodeType, 2) || !w.Number("\nReply Code: ", mReplyCode, 3) ||
        !w.Number("\nClass ID: ", mClassID, 3) || !w.Number("\nPlan Number: ", mPlanNumber, 3) ||
        !w.Number("\nTax Year: ", mTaxYear, 2) ||
        !w.Number("\nReply Code App: ", mReplyCodeApp, (old && v <= 607 && mRequestType != 15) ? 1 : 2) ||
        !w.LengthText("\nReply String w/len: ", mReplyString) || !w.LengthText("\nOVT Date w/len: ", mOVTDate) ||
        !w.Fixed("\nSSN: ", mSSN, 9) || !w.Fixed("\nERO: ", mERO, (old && v == 400) ? 18 : 22))
        return false;
    // The note and the user data are present in the newest layout and from version 809 on; for 808
    // the extended info count follows the ERO directly.
    if (!(old && v < 809) && (!w.LengthText("\nAttached Reply Note: ", mAttachedReplyNote) ||
                              !w.LengthText("\nUser Defined Data: ", mUserDefinedData)))
        return false;
    if (!w.Number("\nExtended Info Count: ", mExtendedInfoCount, 2))
        return false;
    zovtExtendedInfo* record = mExtendedInfo;
    for (uint16_t i = 0; i < mExtendedInfoCount; ++i, record = record->GetNext()) {
        // A list shorter than its count stops the write with status 1, after the earlier records
        // have already gone out.
        if (!record)
            return Fail(w.Status(), zovt::kNoMemory);
        // For these request types the records are written without regard to their own version. The
        // flag stays cleared on each record after the write.
        if (mRequestType == 7 || mRequestType == 15)
            record->SetVersionAware(0);
        if (!record->Write(w.IO(), w.Labels(), w.Status()))
            return false;
    }
    return true;
}

bool zovtReply::Write(zBaseIO* io, bool labels, uint16_t* status)
{
    if (!status)
        return false;
    if (!io)
        return Fail(status, zovt::kMissing);
    zovt::Writer w(io, labels, status);
    return WriteBase(w);
}

bool zovtReply::ParseBase(zBaseIO* io, uint16_t* status)
{
    using namespace zovt;
    if (!status)
        return false;
    if (!io)
        return Fail(status, kMissing);
    // Old records go before anything is read, so a failed parse does not bring them back.
    DeleteExtendedInfo();
    int32_t requestType = 0, codeType = 0, code = 0, classId = 0, plan = 0, year = 0, codeApp = 0, count = 0;
    // Starts with a separator because the caller has already consumed the kind digit. The chain
    // stops at the first failure, keeping that status. The numbers land in locals, so a failure in
    // this group leaves the members as they were.
    bool ok = ReadSeparator(io, status) && ReadNumber(io, 2, requestType, status) && ReadSeparator(io, status) &&
              ReadNumber(io, 2, codeType, status) && ReadSeparator(io, status) && ReadNumber(io, 3, code, status) &&
              ReadSeparator(io, status) && ReadNumber(io, 3, classId, status) && ReadSeparator(io, status) &&
              ReadNumber(io, 3, plan, status) && ReadSeparator(io, status) && ReadNumber(io, 2, year, status) &&
              ReadSeparator(io, status) && ReadNumber(io, 2, codeApp, status) && ReadSeparator(io, status);
    if (ok) {
        mRequestType = requestType;
        mReplyCodeType = codeType;
        mReplyCode = static_cast<uint16_t>(code);
        mClassID = static_cast<uint16_t>(classId);
        mPlanNumber = static_cast<uint16_t>(plan);
        mTaxYear = static_cast<uint16_t>(year);
        mReplyCodeApp = codeApp;
    }
    // Unlike the numbers, these are read straight into the members, so a failure partway leaves
    // some fields new and others old.
    ok = ok && ReadText(io, mReplyString, status) && ReadSeparator(io, status) && ReadText(io, mOVTDate, status) &&
         ReadSeparator(io, status) && ReadFixed(io, mSSN, 9, status) && ReadSeparator(io, status) &&
         ReadFixed(io, mERO, 22, status) && ReadSeparator(io, status) &&
         ReadText(io, mAttachedReplyNote, status) && ReadSeparator(io, status) &&
         ReadText(io, mUserDefinedData, status) && ReadSeparator(io, status) && ReadNumber(io, 2, count, status) &&
         ReadSeparator(io, status);
    if (!ok)
        return false;
    if (count <= 0)
        return true;
    zovtExtendedInfo* last = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        zovtExtendedInfo* record = nullptr;
        // The record type follows from the reply's own kind: 0 and 1 take tax-authority records, 2
        // takes bank-product ones. A new reply kind needs a branch here, or any nonzero count
        // fails with status 2.
        if (GetReplyKind() == 0 || GetReplyKind() == 1)
            record = new (std::nothrow) zovtTaxAuthInfo();
        else if (GetReplyKind() == 2)
            record = new (std::nothrow) zovtBankProductInfo();
        else
            return Fail(status, kUnknownKind);
        if (!record)
            return Fail(status, kNoMemory);
        // Both values are handed down before Parse, so they are in place while the record reads
        // itself.
        record->SetVersionAware(mVersionAware);
        record->SetTaxYear(mTaxYear);
        if (!record->Parse(io, status)) {
            // Not linked yet, so the list would never free it.
            delete record;
            return false;
        }
        // Linked (and counted) as it arrives, so a failure later frees what was read.
        if (last)
            last->SetNext(record);
        else
            mExtendedInfo = record;
        last = record;
        ++mExtendedInfoCount;
    }
    return true;
}

bool zovtReply::Parse(zBaseIO* io, uint16_t* status) { return ParseBase(io, status); }

// --- zovtCSMReply ---

bool zovtCSMReply::Write(zBaseIO* io, bool labels, uint16_t* status)
{
    if (!zovtReply::Write(io, labels, status))
        return false;
    // A second writer can simply continue, as it keeps no position of its own; the bytes follow
    // the base part on the same channel.
    zovt::Writer w(io, labels, status);
    return w.LengthText("\nCSM w/len: ", mCSM) && w.LengthText("\nCSM Date w/len: ", mCSMDate);
}

bool zovtCSMReply::Parse(zBaseIO* io, uint16_t* status)
{
    using namespace zovt;
    // ParseBase must come first: besides the order of the fields, it rejects a null io or status
    // before the readers use them.
    return ParseBase(io, status) && ReadText(io, mCSM, status) && ReadSeparator(io, status) &&
           ReadText(io, mCSMDate, status) && ReadSeparator(io, status);
}
