// The whole of zefOVTReply and its reply code descriptions: copies, lists, reading and writing.

#include "Src/High/SS/EFiling/efOVTRec.h"

#include <new>

#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/OSFS/osStrmP.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Builds, copies, frees and streams acknowledgement records. A reply owns its three lists, which
// are made when first needed, copied element by element and deleted with it. Write and Read go
// through WriteAt and ReadAt, which must keep the same field order, since the stream carries no
// names or tags; both call themselves for nested replies and pass the depth along to bound it.
// Texts go through the counted-text helpers, and a 16-bit count comes before the elements of a
// list. The first error stops a read or write and is both returned and left in rError.
static const char kThisFile[] = "efOVTRec";

namespace {

// Error 3 is also returned where a list yields a null element, so the code alone does not prove a
// lack of memory.
zpError NoMemory(uint32_t line) { return zpCodedError(3, kThisFile, line, "no memory for an acknowledgement"); }

// The nothrow form gives null when the list object cannot be allocated, which the callers turn
// into error 3 instead of an exception.
template <class List>
List* NewList()
{
    return new (std::nothrow) List(true, 0, 1);
}

// Takes the pointer by reference and nulls it, so a second call on the same member does nothing.
template <class List>
void DeleteList(List*& list)
{
    if (list == nullptr)
        return;
    list->DeleteAll();
    delete list;
    list = nullptr;
}

// Appends a copy of every element of from to to (created when from has any).
template <class T, class List>
zpError CopyInto(List*& to, const List* from)
{
    // An empty source is a success and leaves the target as it is: a null target stays null, and
    // an existing list stays in place.
    if (from == nullptr || from->IsEmpty())
        return zpError(0);
    if (to == nullptr && (to = NewList<List>()) == nullptr)
        return NoMemory(__LINE__);
    for (uint16_t i = 0; i < from->GetCount(); ++i) {
        const T* element = from->GetAt(i);
        // Null slots are dropped, so the copy can be shorter than its source.
        if (element == nullptr)
            continue;
        // The copy constructor of T does the deep part; for a nested reply it comes back to
        // CopyInto for that reply's own lists.
        T* copy = new (std::nothrow) T(*element);
        if (copy == nullptr)
            return NoMemory(__LINE__);
        zpError added = to->Add(copy);
        // A copy that Add refused belongs to no list, so it has to be freed here.
        if (added.IsError()) {
            delete copy;
            return added;
        }
    }
    return zpError(0);
}

// The input processor hands its status out through an argument, while the output stream returns
// it; this wrapper lets reads be tested the way writes are.
zpError StreamStatus(zosStreamProcessor& in)
{
    zpError status;
    in.GetStatus(status);
    return status;
}

} // namespace

// --- code descriptions ---

zefOVTReplyCodeDesc::zefOVTReplyCodeDesc(uint16_t code, uint32_t type, const zpString& text)
    : mReplyCode(code), mReplyCodeType(type), mReplyString(text)
{
}

zefOVTReplyCodeDesc::zefOVTReplyCodeDesc(const zefOVTReplyCodeDesc& other)
    : zpBase(), mReplyCode(other.mReplyCode), mReplyCodeType(other.mReplyCodeType), mReplyString(other.mReplyString)
{
}

zefOVTReplyCodeDesc& zefOVTReplyCodeDesc::operator=(const zefOVTReplyCodeDesc& other)
{
    mReplyCode = other.mReplyCode;
    mReplyCodeType = other.mReplyCodeType;
    mReplyString = other.mReplyString;
    return *this;
}

zefOVTReplyCodeDesc::~zefOVTReplyCodeDesc() = default;

zpError zefOVTReplyCodeDesc::Read(zpError& rError, zosStreamProcessor& in)
{
    // Both numbers are 16 bits wide in the stream, although the type has 32 bits in memory. They
    // go into locals first, so a failed extraction leaves the members as they were.
    unsigned short code = 0, type = 0;
    in >> code >> type;
    rError = StreamStatus(in);
    if (rError.IsError())
        return rError;
    mReplyCode = code;
    mReplyCodeType = type;
    // A stored count of 0 does not touch mReplyString, so an empty text comes back as empty only
    // if the member was empty before.
    rError = efReadCountedText(in, mReplyString);
    return rError;
}

zpError zefOVTReplyCodeDesc::Write(zpError& rError, zosStream& out) const
{
    // The mask keeps the low 16 bits of the type, the width Read expects; 0x10004 would be stored
    // as 4.
    out << static_cast<unsigned short>(mReplyCode) << static_cast<unsigned short>(mReplyCodeType & 0xFFFF);
    rError = out.GetStatus();
    if (rError.IsOK())
        rError = efWriteCountedText(out, mReplyString);
    return rError;
}

// --- replies ---

zefOVTReply::zefOVTReply() { mAuthorityDate.SetToday(); }

// The destructor will delete the three lists, so they must be heap objects that no other reply
// holds. Members without a parameter here, such as mTaxYear and mUserData, keep their initial
// values.
zefOVTReply::zefOVTReply(uint32_t replyKind, const zpString& serverDate, const zpString& cardAuthorization,
                         const zpString& orderNumber, const zpString& ero, const zpString& stateName,
                         const zpString& stateAbbreviation, const zpDate& authorityDate, const zpString& postmark,
                         const zpString& ssn, const zpString& formSet, uint16_t replyID, const zpString& dcn,
                         const zpString& csmText, uint16_t rejectCount, uint16_t replyCount, CodeList* codes,
                         RejectList* rejects, ReplyList* nested)
    : mReplyKind(replyKind), mServerDate(serverDate), mCardAuthorization(cardAuthorization),
      mOrderNumber(orderNumber), mERO(ero), mStateName(stateName), mStateAbbreviation(stateAbbreviation),
      mAuthorityDate(authorityDate), mPostmark(postmark), mSSN(ssn), mFormSet(formSet), mReplyID(replyID),
      mDCN(dcn), mCSMText(csmText), mRejectCount(rejectCount), mReplyCount(replyCount), mCodes(codes),
      mRejects(rejects), mNested(nested)
{
}

// The list pointers start as null through their initializers, so CopyInto makes a new list only
// where other has elements, and the two replies share none.
zefOVTReply::zefOVTReply(const zefOVTReply& other) : zpBase()
{
    CopyPlainFields(other);
    // A copy that runs out of memory keeps what it copied.
    CopyInto<zefOVTReplyCodeDesc>(mCodes, other.mCodes);
    CopyInto<zefOVTReject>(mRejects, other.mRejects);
    CopyInto<zefOVTReply>(mNested, other.mNested);
}

zefOVTReply& zefOVTReply::operator=(const zefOVTReply& other)
{
    // Without this test a self-assignment would empty the very lists it is about to copy from.
    if (this == &other)
        return *this;
    CopyPlainFields(other);
    // The old elements must go first because CopyInto appends. The list object itself stays, so
    // after assignment from a reply without codes mCodes can be an empty list instead of null, and
    // readers must allow for both.
    if (mCodes)
        mCodes->DeleteAll();
    if (mRejects)
        mRejects->DeleteAll();
    if (mNested)
        mNested->DeleteAll();
    CopyInto<zefOVTReplyCodeDesc>(mCodes, other.mCodes);
    CopyInto<zefOVTReject>(mRejects, other.mRejects);
    CopyInto<zefOVTReply>(mNested, other.mNested);
    return *this;
}

zefOVTReply::~zefOVTReply() { DeleteLists(); }

// Copies the scalar, date and text members, including those that Write does not store. A new
// member that is no list has to be added here, or copies and assignments will miss it.
void zefOVTReply::CopyPlainFields(const zefOVTReply& o)
{
    mReplyKind = o.mReplyKind;
    mServerDate = o.mServerDate;
    mCardAuthorization = o.mCardAuthorization;
    mOrderNumber = o.mOrderNumber;
    mERO = o.mERO;
    mStateName = o.mStateName;
    mStateAbbreviation = o.mStateAbbreviation;
    mAuthorityDate = o.mAuthorityDate;
    mPostmark = o.mPostmark;
    mSSN = o.mSSN;
    mFormSet = o.mFormSet;
    mReplyID = o.mReplyID;
    mDCN = o.mDCN;
    mCSMText = o.mCSMText;
    mRejectCount = o.mRejectCount;
    mReplyCount = o.mReplyCount;
    mTaxYear = o.mTaxYear;
    mClassID = o.mClassID;
    mContingencyFlag = o.mContingencyFlag;
    mStatusTime = o.mStatusTime;
    mBalanceDueVendor = o.mBalanceDueVendor;
    mConvenienceFee = o.mConvenienceFee;
    mUserData = o.mUserData;
}

void zefOVTReply::DeleteLists()
{
    DeleteList(mCodes);
    DeleteList(mRejects);
    DeleteList(mNested);
}

// The list is responsible for the element once Add succeeds; until then a failure frees it here. A
// failed first add can leave an empty list behind.
zpError zefOVTReply::AddCodeDescription(zpError& rError, uint16_t code, uint32_t type, const zpString& text)
{
    if (mCodes == nullptr && (mCodes = NewList<CodeList>()) == nullptr)
        return rError = NoMemory(__LINE__);
    auto* element = new (std::nothrow) zefOVTReplyCodeDesc(code, type, text);
    if (element == nullptr)
        return rError = NoMemory(__LINE__);
    rError = mCodes->Add(element);
    if (rError.IsError())
        delete element;
    return rError;
}

// Does not raise mRejectCount. The caller sets that through SetRejectCount, and it decides how
// many rejects Write stores.
zpError zefOVTReply::AddReject(zpError& rError, const zpString& errorID, const zpString& formID,
                               const zpString& copyNumber, const zpString& fieldID, const zpString& formText,
                               const zpString& fieldText, const zpString& errorDescription,
                               const zpString& solution, const zpString& programFieldID,
                               const zpString& programFormID, const zpString& programFieldOccurrence,
                               const zpString& taxDevType)
{
    if (mRejects == nullptr && (mRejects = NewList<RejectList>()) == nullptr)
        return rError = NoMemory(__LINE__);
    auto* element = new (std::nothrow)
        zefOVTReject(errorID, formID, copyNumber, fieldID, formText, fieldText, errorDescription, solution,
                     programFieldID, programFormID, programFieldOccurrence, taxDevType);
    if (element == nullptr)
        return rError = NoMemory(__LINE__);
    rError = mRejects->Add(element);
    if (rError.IsError())
        delete element;
    return rError;
}

// Both failure paths free reply, so the caller must not touch it after an error. mReplyCount is
// left alone.
zpError zefOVTReply::AddNestedReply(zpError& rError, zefOVTReply* reply)
{
    if (mNested == nullptr && (mNested = NewList<ReplyList>()) == nullptr) {
        delete reply;
        return rError = NoMemory(__LINE__);
    }
    rError = mNested->Add(reply);
    if (rError.IsError())
        delete reply;
    return rError;
}

void zefOVTReply::ClearCodeDescriptions()
{
    if (mCodes)
        mCodes->DeleteAll();
}

bool zefOVTReply::IsAcceptance() const
{
    if (mCodes == nullptr || mCodes->IsEmpty())
        return false;
    // The first description alone decides: types 4, 2 give true, while types 2, 4 give false.
    const zefOVTReplyCodeDesc* first = mCodes->GetAt(0);
    return first != nullptr && first->mReplyCodeType == kAcceptanceCodeType;
}

// A reply that carries no SSN matches whatever number is asked for.
bool zefOVTReply::MatchesSSN(const zpString& ssn) const { return mSSN.IsEmpty() || mSSN == ssn; }

zpError zefOVTReply::Write(zpError& rError, zosStream& out) const { return WriteAt(rError, out, 0); }

// Each step runs only while rError is OK, so the first failure is the one returned. What was
// written before it stays in the stream.
zpError zefOVTReply::WriteAt(zpError& rError, zosStream& out, int depth) const
{
    rError = zpError(0);
    // The outermost reply has depth 0, so depths 0 to 8 pass and depth 9 is refused with error
    // 120.
    if (depth > kMaxNesting)
        return rError = zpCodedError(120, kThisFile, __LINE__, "acknowledgements nested too deeply");
    out << static_cast<unsigned short>(mReplyKind & 0xFFFF);
    rError = out.GetStatus();
    // This is stream order, not member order: mPostmark comes before the authority date.
    // Reordering the array without the matching ones in ReadAt would put texts into the wrong
    // members.
    const zpString* head[] = {&mServerDate, &mCardAuthorization, &mOrderNumber, &mERO,
                              &mStateName,  &mStateAbbreviation, &mPostmark};
    for (const zpString* text : head)
        if (rError.IsOK())
            rError = efWriteCountedText(out, *text);
    if (rError.IsError())
        return rError;
    // Month, day and year go out in the order in which ReadAt takes them back for zpDate::Set.
    out << static_cast<unsigned short>(mAuthorityDate.GetMonth()) << static_cast<unsigned short>(mAuthorityDate.GetDay())
        << static_cast<unsigned short>(mAuthorityDate.GetYear());
    rError = out.GetStatus();
    if (rError.IsOK())
        rError = efWriteCountedText(out, mSSN);
    if (rError.IsOK())
        rError = efWriteCountedText(out, mFormSet);
    if (rError.IsOK()) {
        out << static_cast<unsigned short>(mReplyID);
        rError = out.GetStatus();
    }
    if (rError.IsOK())
        rError = efWriteCountedText(out, mDCN);
    if (rError.IsOK())
        rError = efWriteCountedText(out, mCSMText);
    if (rError.IsError())
        return rError;

    // The count comes from the list itself, so it agrees with the descriptions that follow; a
    // missing list is written as 0.
    const uint16_t codes = mCodes ? mCodes->GetCount() : 0;
    out << static_cast<unsigned short>(codes);
    rError = out.GetStatus();
    for (uint16_t i = 0; i < codes && rError.IsOK(); ++i) {
        const zefOVTReplyCodeDesc* code = mCodes->GetAt(i);
        // The count is already in the stream, so a null element cannot simply be skipped: the
        // reader would take the bytes after it for the promised description.
        if (code == nullptr)
            return rError = NoMemory(__LINE__);
        zpError e;
        rError = code->Write(e, out);
    }
    if (rError.IsError())
        return rError;

    // Unlike the codes, the rejects are counted by mRejectCount and not by their list. With a
    // count of 2, a list of three stores its first two, and a list of one ends in error 3.
    out << static_cast<unsigned short>(mRejectCount);
    rError = out.GetStatus();
    if (rError.IsOK() && mRejectCount != 0 && (mRejects == nullptr || mRejects->GetCount() < mRejectCount))
        return rError = zpCodedError(3, kThisFile, __LINE__, "an acknowledgement holds fewer rejects than it counts");
    // The test above makes it certain that mRejects is not null whenever this loop runs.
    for (uint16_t i = 0; i < mRejectCount && rError.IsOK(); ++i) {
        const zefOVTReject* reject = mRejects->GetAt(i);
        if (reject == nullptr)
            return rError = NoMemory(__LINE__);
        zpError e;
        rError = reject->Write(e, out);
    }
    if (rError.IsError())
        return rError;

    const uint16_t nested = mNested ? mNested->GetCount() : 0;
    // mReplyCount is stored as it stands and does not steer the loop; a reply that counts 5 but
    // has no nested list writes 5 and then 0.
    out << static_cast<unsigned short>(mReplyCount) << static_cast<unsigned short>(nested);
    rError = out.GetStatus();
    for (uint16_t i = 0; i < nested && rError.IsOK(); ++i) {
        const zefOVTReply* reply = mNested->GetAt(i);
        if (reply == nullptr)
            return rError = NoMemory(__LINE__);
        zpError e;
        rError = reply->WriteAt(e, out, depth + 1);
    }
    if (rError.IsOK())
        rError = out.GetStatus();
    return rError;
}

zpError zefOVTReply::Read(zpError& rError, zosStreamProcessor& in, uint16_t version)
{
    return ReadAt(rError, in, version, 0);
}

namespace {

// Reads count elements, each into a new default T appended to list.
template <class T, class List, class ReadOne>
zpError ReadElements(List*& list, uint16_t count, ReadOne readOne)
{
    // A count of 0 creates no list, so a null member stays null.
    if (count == 0)
        return zpError(0);
    if (list == nullptr && (list = NewList<List>()) == nullptr)
        return NoMemory(__LINE__);
    // Elements are allocated one at a time, so a damaged count that exceeds the data stops at the
    // first failed read. Elements read before the failure stay in the list.
    for (uint16_t i = 0; i < count; ++i) {
        T* element = new (std::nothrow) T();
        if (element == nullptr)
            return NoMemory(__LINE__);
        zpError result = readOne(*element);
        if (result.IsError()) {
            delete element;
            return result;
        }
        result = list->Add(element);
        if (result.IsError()) {
            delete element;
            return result;
        }
    }
    return zpError(0);
}

} // namespace

// Fills the reply as it goes, so after an error it holds the fields read so far. Lists are
// appended to, not replaced, and a text stored as empty keeps the member's old value, so the call
// should start from a newly made reply.
zpError zefOVTReply::ReadAt(zpError& rError, zosStreamProcessor& in, uint16_t version, int depth)
{
    rError = zpError(0);
    if (depth > kMaxNesting)
        return rError = zpCodedError(120, kThisFile, __LINE__, "acknowledgements nested too deeply");
    unsigned short kind = 0;
    in >> kind;
    rError = StreamStatus(in);
    if (rError.IsError())
        return rError;
    mReplyKind = kind;
    zpString* head[] = {&mServerDate, &mCardAuthorization, &mOrderNumber, &mERO};
    for (zpString* text : head)
        if (rError.IsOK())
            rError = efReadCountedText(in, *text);
    // Records before version 6 hold no state name, state abbreviation or postmark. Reading them
    // anyway would consume the date and what follows as texts; for version 5 the three members
    // just keep their values.
    if (version >= 6) {
        zpString* since6[] = {&mStateName, &mStateAbbreviation, &mPostmark};
        for (zpString* text : since6)
            if (rError.IsOK())
                rError = efReadCountedText(in, *text);
    }
    if (rError.IsError())
        return rError;
    unsigned short month = 0, day = 0, year = 0;
    in >> month >> day >> year;
    rError = StreamStatus(in);
    // Set reports a date it refuses, and that error ends the read before the SSN.
    if (rError.IsOK())
        rError = mAuthorityDate.Set(month, day, year);
    if (rError.IsOK())
        rError = efReadCountedText(in, mSSN);
    if (rError.IsOK())
        rError = efReadCountedText(in, mFormSet);
    if (rError.IsOK()) {
        unsigned short id = 0;
        in >> id;
        rError = StreamStatus(in);
        mReplyID = id;
    }
    if (rError.IsOK())
        rError = efReadCountedText(in, mDCN);
    if (rError.IsOK())
        rError = efReadCountedText(in, mCSMText);
    if (rError.IsError())
        return rError;

    unsigned short n = 0;
    in >> n;
    rError = StreamStatus(in);
    if (rError.IsOK())
        rError = ReadElements<zefOVTReplyCodeDesc>(mCodes, n, [&](zefOVTReplyCodeDesc& c) {
            zpError e;
            return c.Read(e, in);
        });
    if (rError.IsError())
        return rError;

    unsigned short r = 0;
    in >> r;
    rError = StreamStatus(in);
    if (rError.IsError())
        return rError;
    // Set before the rejects are read, so after a failed read the count can exceed the length of
    // the list.
    mRejectCount = r;
    rError = ReadElements<zefOVTReject>(mRejects, r, [&](zefOVTReject& j) {
        zpError e;
        return j.Read(e, in);
    });
    if (rError.IsError())
        return rError;

    unsigned short replies = 0, m = 0;
    in >> replies >> m;
    rError = StreamStatus(in);
    if (rError.IsError())
        return rError;
    mReplyCount = replies;
    // Each nested reply is read with the same version, so the whole tree has one layout, and with
    // depth + 1, which the limit at the top of ReadAt tests.
    rError = ReadElements<zefOVTReply>(mNested, m, [&](zefOVTReply& nested) {
        zpError e;
        return nested.ReadAt(e, in, version, depth + 1);
    });
    if (rError.IsOK())
        rError = StreamStatus(in);
    return rError;
}
