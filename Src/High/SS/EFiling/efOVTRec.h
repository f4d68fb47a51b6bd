// Acknowledgement records: what the e-file server reported about submitted
// returns. zefOVTReply is one acknowledgement with its reply codes, its
// rejects and, for volume replies, the replies nested in it; the server
// response parser and the reply conversion build them and the entity's
// filing status stores them.
#pragma once

#include <cstdint>

#include "Src/High/SS/EFiling/efOVTRej.h"
#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pDate.h"

// Holds acknowledgement data in memory and declares how it is copied and streamed. A reply owns
// lists of code descriptions, rejects and further replies, so replies form a tree that is copied
// and freed with its root. The Add methods create a list on first use, while the reject and reply
// counts are set separately by the caller. Read needs the version the data was stored with and
// should start from a fresh reply, because it adds to lists already there.
class zefOVTReplyCodeDesc : public zpBase {
public:
    zefOVTReplyCodeDesc() = default;
    zefOVTReplyCodeDesc(uint16_t code, uint32_t type, const zpString& text);
    zefOVTReplyCodeDesc(const zefOVTReplyCodeDesc& other);
    zefOVTReplyCodeDesc& operator=(const zefOVTReplyCodeDesc& other);
    ~zefOVTReplyCodeDesc() override;

    zpError Read(zpError& rError, zosStreamProcessor& in);
    zpError Write(zpError& rError, zosStream& out) const;

    uint16_t mReplyCode = 0;
    // Has 32 bits here, of which the low 16 are stored. On the first description of a reply the
    // value kAcceptanceCodeType marks an acceptance.
    uint32_t mReplyCodeType = 0;
    zpString mReplyString;
};

// The data members are public, so outside code can set them directly. A list put into one of the
// three list pointers must then be a heap object held by this reply alone, since the destructor
// deletes it.
class zefOVTReply : public zpBase {
public:
    using CodeList = zpTArrayList<zefOVTReplyCodeDesc>;
    using RejectList = zpTArrayList<zefOVTReject>;
    using ReplyList = zpTArrayList<zefOVTReply>;

    // Reply kinds, as the "Reply: " header names them.
    enum : uint32_t {
        // These numbers go into the stream as the reply kind, so existing ones must keep their
        // values and new ones must fit in 16 bits.
        kValidationCheck = 0,
        kVersionCheck = 1,
        kSubmitTax = 2,
        kSubmitBatch = 3,
        kCSM = 4,
        kStatus = 5,
        kUnknown = 6,
        kStatusVolume = 7,
        kValidateVolume = 8,
        // A new reply holds this value until its kind is set.
        kNoKind = 9,
    };
    static constexpr uint16_t kAcceptanceCodeType = 4;
    // Nesting a damaged record may claim before it is refused.
    static constexpr int kMaxNesting = 8;

    // Sets the authority date to today, so a reply that is never given a date shows the day it was
    // made.
    zefOVTReply();
    // Every stored field in declaration order; the reply takes the lists over.
    zefOVTReply(uint32_t replyKind, const zpString& serverDate, const zpString& cardAuthorization,
                const zpString& orderNumber, const zpString& ero, const zpString& stateName,
                const zpString& stateAbbreviation, const zpDate& authorityDate, const zpString& postmark,
                const zpString& ssn, const zpString& formSet, uint16_t replyID, const zpString& dcn,
                const zpString& csmText, uint16_t rejectCount, uint16_t replyCount, CodeList* codes,
                RejectList* rejects, ReplyList* nested);
    zefOVTReply(const zefOVTReply& other);
    zefOVTReply& operator=(const zefOVTReply& other);
    ~zefOVTReply() override;

    zpError AddCodeDescription(zpError& rError, uint16_t code, uint32_t type, const zpString& text);
    zpError AddReject(zpError& rError, const zpString& errorID, const zpString& formID,
                      const zpString& copyNumber, const zpString& fieldID, const zpString& formText,
                      const zpString& fieldText, const zpString& errorDescription, const zpString& solution,
                      const zpString& programFieldID, const zpString& programFormID,
                      const zpString& programFieldOccurrence, const zpString& taxDevType);
    // Takes ownership of reply (also when the add fails).
    zpError AddNestedReply(zpError& rError, zefOVTReply* reply);
    // Empties the list but keeps it, so GetCodeDescriptions can return an empty list as well as
    // null.
    void ClearCodeDescriptions();

    bool IsAcceptance() const;
    bool MatchesSSN(const zpString& ssn) const;

    const zpString& GetServerDate() const { return mServerDate; }
    void SetServerDate(const zpString& v) { mServerDate = v; }
    const zpString& GetCardAuthorization() const { return mCardAuthorization; }
    void SetCardAuthorization(const zpString& v) { mCardAuthorization = v; }
    const zpString& GetOrderNumber() const { return mOrderNumber; }
    void SetOrderNumber(const zpString& v) { mOrderNumber = v; }
    const zpString& GetERO() const { return mERO; }
    void SetERO(const zpString& v) { mERO = v; }
    const zpString& GetStateName() const { return mStateName; }
    void SetStateName(const zpString& v) { mStateName = v; }
    const zpString& GetStateAbbreviation() const { return mStateAbbreviation; }
    void SetStateAbbreviation(const zpString& v) { mStateAbbreviation = v; }
    const zpDate& GetAuthorityDate() const { return mAuthorityDate; }
    void SetAuthorityDate(const zpDate& v) { mAuthorityDate = v; }
    const zpString& GetPostmark() const { return mPostmark; }
    void SetPostmark(const zpString& v) { mPostmark = v; }
    const zpString& GetSSN() const { return mSSN; }
    void SetSSN(const zpString& v) { mSSN = v; }
    const zpString& GetFormSet() const { return mFormSet; }
    void SetFormSet(const zpString& v) { mFormSet = v; }
    const zpString& GetDCN() const { return mDCN; }
    void SetDCN(const zpString& v) { mDCN = v; }
    const zpString& GetCSMText() const { return mCSMText; }
    void SetCSMText(const zpString& v) { mCSMText = v; }
    // Must not exceed the number of rejects in the list, or Write fails with error 3.
    void SetRejectCount(uint16_t v) { mRejectCount = v; }
    uint16_t GetRejectCount() const { return mRejectCount; }
    void SetReplyCount(uint16_t v) { mReplyCount = v; }
    uint16_t GetReplyCount() const { return mReplyCount; }
    // This getter and the next two hand out the reply's own lists. They can be null, and the
    // caller must not delete them.
    CodeList* GetCodeDescriptions() const { return mCodes; }
    RejectList* GetRejects() const { return mRejects; }
    ReplyList* GetNestedReplies() const { return mNested; }
    uint32_t GetBalanceDueVendor() const { return mBalanceDueVendor; }
    uint32_t GetConvenienceFee() const { return mConvenienceFee; }
    zpString GetUserData() const { return mUserData; }

    zpError Read(zpError& rError, zosStreamProcessor& in, uint16_t version);
    // Writes the layout with the state name, abbreviation and postmark, so the data has to be read
    // back with version 6 or later.
    zpError Write(zpError& rError, zosStream& out) const;

    uint32_t mReplyKind = kNoKind;
    zpString mServerDate;
    zpString mCardAuthorization;
    zpString mOrderNumber;
    zpString mERO;
    zpString mStateName;
    zpString mStateAbbreviation;
    // Kept as a date, unlike mServerDate, which stays the text it came as.
    zpDate mAuthorityDate;
    zpString mPostmark;
    zpString mSSN;
    zpString mFormSet;
    uint16_t mReplyID = 0;
    zpString mDCN;
    zpString mCSMText;
    uint16_t mRejectCount = 0;
    uint16_t mReplyCount = 0;
    CodeList* mCodes = nullptr;
    RejectList* mRejects = nullptr;
    ReplyList* mNested = nullptr;
    // From here to mUserData the members live in memory only: copies carry them, but Write does
    // not store them and Read leaves them alone.
    uint16_t mTaxYear = 0;
    uint16_t mClassID = 0;
    uint16_t mContingencyFlag = 0;
    zpString mStatusTime;
    uint32_t mBalanceDueVendor = 0;
    uint32_t mConvenienceFee = 0;
    zpString mUserData;

private:
    // Leaves out the three lists, whose elements have to be copied one by one.
    void CopyPlainFields(const zefOVTReply& other);
    void DeleteLists();
    // The depth is 0 for the reply that Read was called on and grows by one with each nested
    // level.
    zpError ReadAt(zpError& rError, zosStreamProcessor& in, uint16_t version, int depth);
    zpError WriteAt(zpError& rError, zosStream& out, int depth) const;
};
