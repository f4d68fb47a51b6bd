// The wrapper side's reading of form fields: a field of a form set as
// wrapper text, the entity's form-set directory with the form sets loaded in
// memory, and the id of its first federal form set.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/High/SS/EFConv/efFieldPair.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccEntity;
class zccEntityList;
class zccFormSet;
class zccFormSetInfoList;
class zosStream;
class zpMoveableArrayList;
class zefBankProdTransInfo;
class zefBankRecord;
class zefTransactionInfo;
class zefTaxReturnTransactionInfo;
class zefOrderPlacementRequest;
class zefWrapperRequest;
class zefRRecord;

// A bank record the caller already holds with the seven texts of its
// bank-product transaction (texts 1, 2 and 5 to 9).
class zefBankProductDescription {
public:
    virtual ~zefBankProductDescription();
    // Gives up the record (which then belongs to the caller); keep 0 empties the description.
    virtual zefBankRecord* ReleaseRecord(uint16_t keep);
    zefBankRecord* mRecord = nullptr;
    zpString mTexts[7];
};

class zefWrapperFieldAccess {
public:
    static constexpr Error_t_t kErrNoForm = 501;
    static constexpr Error_t_t kErrNoField = 213;

    zefWrapperFieldAccess() = delete;

    // The field at copy 0 as wrapper text; blank ids give an empty text.
    static zpError GetFieldText(zccFormSet* formSet, const zctFormID& form, const zctFormID& field, zpString& out,
                                uint8_t compact);
    static zpError BuildFormSetDirectory(zccEntity* entity, zccFormSetInfoList& directory);
    // Left as it was when no form set is federal.
    static zpError GetFirstFormSetId(zccEntity* entity, zpString& out);
};

// The name the bank-product records use for the field read.
inline zpError zefReadWrapperFieldValue(zpError& rError, zccFormSet* formSet, const zctFormID& form,
                                        const zctFormID& field, zpString& out, uint8_t compact)
{
    return rError = zefWrapperFieldAccess::GetFieldText(formSet, form, field, out, compact);
}

// The customer-information header's twenty-two fields as a caller fills
// them; fields 0, 8 and 9 keep only their digits.
class zefCustomerInfoHeader : public zpBase {
public:
    static constexpr uint16_t kFieldCount = 22;
    zefCustomerInfoHeader() = default;
    ~zefCustomerInfoHeader() override;

    // An empty text for an index past the last field.
    virtual const zpString& GetField(uint16_t index) const;
    // Ignored for an index past the last field.
    virtual void SetField(uint16_t index, const zpString& text);

    // Each header field by name, getter then setter, in field order.
    ZEF_FIELD_PAIR(HeaderField0, GetField, SetField, 0)
    ZEF_FIELD_PAIR(HeaderField1, GetField, SetField, 1)
    ZEF_FIELD_PAIR(HeaderField2, GetField, SetField, 2)
    ZEF_FIELD_PAIR(HeaderField3, GetField, SetField, 3)
    ZEF_FIELD_PAIR(HeaderField4, GetField, SetField, 4)
    ZEF_FIELD_PAIR(HeaderField5, GetField, SetField, 5)
    ZEF_FIELD_PAIR(HeaderField6, GetField, SetField, 6)
    ZEF_FIELD_PAIR(HeaderField7, GetField, SetField, 7)
    ZEF_FIELD_PAIR(HeaderField8, GetField, SetField, 8)
    ZEF_FIELD_PAIR(HeaderField9, GetField, SetField, 9)
    ZEF_FIELD_PAIR(HeaderField10, GetField, SetField, 10)
    ZEF_FIELD_PAIR(HeaderField11, GetField, SetField, 11)
    ZEF_FIELD_PAIR(HeaderField12, GetField, SetField, 12)
    ZEF_FIELD_PAIR(HeaderField13, GetField, SetField, 13)
    ZEF_FIELD_PAIR(HeaderField14, GetField, SetField, 14)
    ZEF_FIELD_PAIR(HeaderField15, GetField, SetField, 15)
    ZEF_FIELD_PAIR(HeaderField16, GetField, SetField, 16)
    ZEF_FIELD_PAIR(HeaderField17, GetField, SetField, 17)
    ZEF_FIELD_PAIR(HeaderField18, GetField, SetField, 18)
    ZEF_FIELD_PAIR(HeaderField19, GetField, SetField, 19)
    ZEF_FIELD_PAIR(HeaderField20, GetField, SetField, 20)
    ZEF_FIELD_PAIR(HeaderField21, GetField, SetField, 21)

private:
    zpString mFields[kFieldCount];
};

// The wrapper manager: one e-file wrapper while it is put together (its
// counts record, customer-information header and transaction records) and
// written to a stream. Its class operations make the reduced, compressed
// copy of a return file that holds only what is filed.
class zefWrapperMgr {
public:
    using RequestList = zpTArrayList<zefWrapperRequest>;
    static constexpr Error_t_t kErrNoMemory = 3;
    static constexpr uint32_t kMachineIdLimit = 256;
    static constexpr Error_t_t kErrNoRequests = 103;

    // The header lead text may be null. Sets the process-wide width of
    // position 4 of the tax-return record from the kind.
    zefWrapperMgr(uint32_t kind, const zpString& secondID, const zpString& firstID, const zpString* headerLead,
                  uint16_t value);
    // Deletes every transaction record.
    virtual ~zefWrapperMgr();
    zefWrapperMgr(const zefWrapperMgr&) = delete;
    zefWrapperMgr& operator=(const zefWrapperMgr&) = delete;

    // Kinds 7, 10, 11 and 12 write the shorter records.
    static bool IsShortKind(uint32_t kind) { return kind == 7 || kind == 10 || kind == 11 || kind == 12; }
    // The width of position 4 of every tax-return record written now: 33 or 128.
    static uint16_t GetTaxReturnNameLimit() noexcept;

    // The virtual slots keep this order: header writer, bank-product record, bank-product step.
    // The header record from a header object; kinds 7, 10, 11 and 12 leave
    // positions 12 and 17 to 25 empty.
    virtual zpError WriteCustomerInfoHeader(zpError& rError, const zefCustomerInfoHeader& header);
    // A new bank-product transaction record with the manager's identifiers as
    // texts 3 and 4; out stays as it was on an allocation failure (3) and is
    // null when the record refused the texts.
    virtual zpError CreateBankProdTransInfo(zpError& rError, const zpString& text1, const zpString& text2,
                                            const zpString& text5, const zpString& text6, const zpString& text7,
                                            const zpString& text8, const zpString& text9, zefBankRecord* record,
                                            zefBankProdTransInfo*& out, uint16_t omitBankRecord,
                                            const char* programCode);
    // The header record from the fields that the form set's header field
    // list (attribute 4161) names; 539 without its template.
    zpError WriteCustomerInfoHeaderFromFormSet(zpError& rError, zccEntity* entity, const zpString& formSetID);
    // The limit of a header position: -1 none, 0 past the last position.
    static int16_t GetHeaderFieldLimit(uint16_t position);
    // Replaces header field 0 read from the form set (not for kinds 7, 10, 11, 12).
    void SetPresetHeaderField(const zpString& text) { mPresetHeaderField = text; }

    // The tax-return record of one request handed to the transaction record
    // with the return's data, its payload stream and its attachment lists
    // (which pass to the transaction record: the request's pointers are
    // emptied). second is the request this one is filed with, or null.
    zpError WriteTaxReturnRecord(zpError& rError, zccEntity* entity, zefWrapperRequest& request,
                                 zefTaxReturnTransactionInfo& transaction, zefWrapperRequest* second);
    // The limit of a tax-return position: -1 none, 0 from position 43 on.
    static int16_t GetReturnFieldLimit(uint16_t position);
    // The fixed value of a position for class ids 22 and 322; set tells whether there is one.
    static zpError GetFixedReturnValue(uint16_t classID, uint16_t position, bool& set, zpString& value);
    // A state-only return (class id 322): position 37 is the field of entry 17 of the form set's
    // extension information (181 when it has none; set only for a text), every other position
    // the fixed value.
    static zpError GetStateOnlyFieldValue(zccFormSet* formSet, uint16_t classID, uint16_t position, bool& set,
                                          zpString& value);
    // Positions 8 and 9 of a payment-linked request: the text of the value
    // the form set holds at "XMLPayment_FilingPeriod" or "XMLPayment_LinkedID"
    // (empty when none); any other position is 202.
    static zpError GetPaymentLinkValue(zpError& rError, zccFormSet* formSet, uint16_t position, zpString& value);
    // "/xml/submission.xml:" and the data length, then each attachment's
    // third description and length unless omitted (212 for an empty file,
    // 11685 for a file that is no PDF).
    static zpError WriteDocumentList(zpError& rError, zpString& text, zefWrapperRequest& request, bool omitted,
                                     zefWrapperRequest* second);
    // The request's data length, or the size of the file at its data path when 0.
    static uint32_t GetDataLength(const zefWrapperRequest& request);

    // The sums over OPRs the bank-product step needs.
    struct OrderSums {
        int32_t firstFees = 0;
        int32_t secondFees = 0;
        int32_t federalTotal = 0;
        int32_t stateTotal = 0;
        int32_t unused = 0;
    };
    using OrderList = std::vector<zefOrderPlacementRequest*>;

    // The federal return, then each state-only return behind a proxy record
    // of the federal form set, then the other returns, each in a tax-return
    // transaction of its own; the order-placement transactions right after
    // the first. 103 without templates or requests. The requests' OPRs pass
    // to the manager.
    zpError BuildWrapper(zpError& rError, zccEntity* entity, RequestList& requests);
    // The federal and state-only returns in one tax-return transaction (the
    // others too, except for kinds 7, 10, 11, 12), after the transactions the
    // manager holds already. A lone state-only request is filed behind a
    // proxy record of the federal form set, which borrows its data for the
    // build. The OPRs stay with their requests. No requests: nothing added.
    zpError BuildCombinedWrapper(zpError& rError, zccEntity* entity, RequestList& requests);
    // One order-placement transaction per OPR, inserted after the first transaction in list order.
    zpError AddOrderPlacementTransactions(zpError& rError, zccEntity* entity, const OrderList& orders);
    // A request of class id 0 takes its form set's class-id field.
    static zpError ResolveRequestClassIds(zpError& rError, zccEntity* entity, RequestList& requests);
    // The rank of the first OPR's order code less the second's: "RT", "US", others, "DY", "GC", none.
    static int16_t CompareOrderCategory(const zefOrderPlacementRequest& first, const zefOrderPlacementRequest& second);
    static OrderSums SumOrderAmounts(const OrderList& orders);
    // The refund-transfer share of an "RT" OPR.
    static int32_t RefundTransferShare(const zefOrderPlacementRequest& order);

    // The bank-product transactions of the federal return, inserted right
    // after the first transaction: the main bank's R, O and WI records or
    // one application of another bank; none without the bank-product data
    // attribute or a set indicator. field15 may be null.
    virtual zpError AddBankProductTransactions(zpError& rError, zccEntity* entity, zefWrapperRequest& federal,
                                               int32_t firstFees, int32_t secondFees, int32_t federalTotal,
                                               int32_t stateTotal, uint16_t onlyFederal, int32_t refundTransfer,
                                               int32_t reduction, uint16_t noData, uint32_t field14,
                                               const zpString* field15);
    // Kinds 7, 10, 11, 12: positions 193-200 from the digits of "PROREF" of
    // the state form set whose string 7 is the record's state code, "00" after.
    void SetStateReference(zefRRecord& record, zccEntity* entity);
    // Each non-empty adjustment amount less amount, "0" when not above 0.
    static void ReduceRecordAmounts(zefRRecord& record, int32_t amount);
    // The header from the header object, then one transaction per
    // description, appended; copy 0 copies each record, else takes it.
    void AddBankProductTransactionsFromList(zpError& rError, const zefCustomerInfoHeader& header,
                                            const std::vector<zefBankProductDescription*>& list, uint16_t omit,
                                            uint16_t copy);

    // Takes the record; it is written after those added before it.
    zpError AddTransaction(zpError& rError, zefTransactionInfo* transaction);
    uint16_t GetTransactionCount() const;
    zefTransactionInfo* GetTransactionAt(uint16_t index) const;

    // Kind 5 only: an entity of the "TAXPREP" application with an entity key
    // turns the kind into 20, gives every request the entity-key text and
    // notes the machine identifier. A first form set that cannot be found or
    // loaded is thrown; fields that cannot be read count as empty.
    void PrepareEntityKeyAndMachineId(zccEntity* entity, RequestList& requests);

    // Empty, empty, 1, the transaction count, the header's length without its
    // terminator, 0.
    zpError BuildCountsRecord(zpError& rError);
    // The counts record, the header record, an empty record, then every
    // transaction record; the first failure ends it.
    zpError WriteWrapper(zpError& rError, zosStream& out);
    // The same with every transaction record's data left out.
    zpError WriteWrapperWithoutPayload(zpError& rError, zosStream& out);
    // "%" as "%25", then "|" as "%7C".
    static zpString EscapeWrapperText(const zpString& text);

    uint32_t GetKind() const noexcept { return mKind; }
    const zpString& GetFirstID() const noexcept { return mFirstID; }
    const zpString& GetSecondID() const noexcept { return mSecondID; }
    const zpString& GetHeaderLead() const noexcept { return mHeaderLead; }
    const zpString& GetCountsRecord() const noexcept { return mCountsRecord; }
    const zpString& GetHeaderRecord() const noexcept { return mHeaderRecord; }
    const zpString& GetMachineId() const noexcept { return mMachineId; }
    uint16_t GetValue() const noexcept { return mValue; }

    static constexpr Error_t_t kErrNoConversionList = 11672;
    static constexpr Error_t_t kErrPendingCalcs = 11681;
    static constexpr Error_t_t kErrTemporaryExists = 183;
    // Form-set status bits: made from a federal template; calculations pending.
    static constexpr uint16_t kFederalFlag = 1;
    static constexpr uint16_t kPendingCalcsFlag = 4;

    // Opens the return file and makes its transmission copy.
    static zpError MakeTransmissionCopyFromFile(zpError& rError, zccEntityList* entityList, const zpString& inputPath,
                                                const zpString& temporaryPath, const zpString& outputPath);
    // The stored entity of input, trimmed to the federal form set, the form
    // sets of its conversion list and that list, compressed into outputPath
    // (replaced only once complete, 0600 when new). The temporary file is
    // made exclusively (0600): one already there fails the call and is left
    // alone; the one made here is removed on every way out.
    static zpError MakeTransmissionCopy(zpError& rError, zccEntityList* entityList, zosStream* input,
                                        const zpString& temporaryPath, const zpString& outputPath);
    // Deletes every persistent object of the list whose class is not keep.
    static zpError RemoveOtherClasses(zpError& rError, zpMoveableArrayList& list, uint16_t keep);

protected:
    // The bank-product step of both builders.
    zpError AddBankProducts(zpError& rError, zccEntity* entity, zefWrapperRequest& federal, const OrderSums& sums,
                            bool onlyFederal, int32_t refundTransfer);

    uint32_t mKind;
    zpString mFirstID;
    zpString mSecondID;
    zpString mHeaderLead;
    zpString mCountsRecord;
    zpString mHeaderRecord;
    zpTArrayList<zefTransactionInfo> mTransactions{true};
    uint16_t mValue;
    zpString mPresetHeaderField;
    zpString mMachineId;
    // The OPRs taken from the requests, which the order-placement transactions refer to.
    zpTArrayList<zefOrderPlacementRequest> mOrders{true};
};
