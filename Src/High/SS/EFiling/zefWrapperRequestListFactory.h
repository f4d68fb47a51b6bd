// zefWrapperRequestListFactory: the class operations that read what the
// wrapper requests need from a return: the OVT class id of a form set, a
// form set loaded on demand, and the entity's list of form sets to e-file.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"
#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccEntity;
class zccEntityList;
class zccFormSet;
class zosStream;
class zefWrapperRequest;
class zefOrderCatalog;
class zefPaymentTable;
struct zefPaymentTableRow;
class zccFormSetBase;
class zefOPRRegistrationInfo;
class zefEntityConversionList;
class zefTaxSummaryComparison;
class zefAttachmentDescriptionInfo;
class zctFormSet;
class zctFormSetList;

// Attribute 4291: the fields of the filer's registration data, elements 0-9
// in the order of zefOPRRegistrationInfo. Loaded at construction (a failure
// is thrown), unloaded by the destructor.
class zefAttOVTRegistration : public zctAttFixFieldAddressListT<4291> {
public:
    explicit zefAttOVTRegistration(zccFormSet* formSet);
    ~zefAttOVTRegistration() override;
    // Element index's field text (index 0); failures are thrown.
    void ReadText(uint16_t index, zpString& out) const;

    zccFormSet* mFormSet;
};

// Attribute 4295: the bundle order table's columns; element 0 the product
// code, 2 the price and 6 the product description.
class zAttEFBundleOrderTable : public zctAttFixFieldAddressListT<4295> {
public:
    enum : uint16_t { kProductCode = 0, kPrice = 2, kProductDescription = 6 };
    explicit zAttEFBundleOrderTable(zccFormSet* formSet);
    ~zAttEFBundleOrderTable() override;
    // The element's column, row by row; false without form, table or rows.
    bool ReadColumn(uint16_t index, std::vector<zpString>& out) const;

    zccFormSet* mFormSet;
};

class zefWrapperRequestListFactory {
public:
    using RequestList = zpTArrayList<zefWrapperRequest>;

    static constexpr Error_t_t kErrNoConversionList = 11672;
    static constexpr Error_t_t kErrPendingCalcs = 11681;
    static constexpr Error_t_t kErrAttachment = 11683;
    static constexpr Error_t_t kErrNothingToEFile = 11686;
    static constexpr Error_t_t kErrNoOrderPlaced = 11687;
    static constexpr Error_t_t kMsgPendingAfterTemporaryForms = 816;
    // Largest attachment file taken into a request: it is read whole into memory, and a path
    // named by a return's data must not make the process take any size.
    static constexpr uint32_t kMaxAttachmentBytes = 16u << 20;
    static constexpr uint32_t kMinAttachmentBytes = 5;

    // The catalog is not owned and may be null (then no orders are placed).
    zefWrapperRequestListFactory(int32_t number, zefOrderCatalog* catalog, zccEntityList* entityList);
    explicit zefWrapperRequestListFactory(zccEntityList* entityList);
    virtual ~zefWrapperRequestListFactory();
    zefWrapperRequestListFactory(const zefWrapperRequestListFactory&) = delete;
    zefWrapperRequestListFactory& operator=(const zefWrapperRequestListFactory&) = delete;

    // One request per filed form set of the return data in input (the
    // federal one first), each with its compressed payload of the filing copy
    // followed by the FormML, and its attachments. The caller owns what the
    // list holds then (DeleteRequests frees it all); on failure it is empty.
    zpError GetEFWrapperRequests(zpError& rError, zosStream* input, RequestList* out);
    // Every request with its payload stream and attachment lists; the list is emptied.
    static void DeleteRequests(RequestList& list);

    // The other entity of the list with the same persistent UUID; null when none.
    static zccEntity* FindReturnEntity(zccEntityList* entityList, zccEntity* copy);
    // Attachment items from each request's form-set attachment descriptions;
    // failures are thrown; nothing is done when result already holds an error.
    // Files are taken only from the folder named by FV_EFILE_ATTACH_DIR, else from the
    // folder of the program's profile (the host's data folder).
    static void AddAttachmentItems(zpError& result, zccEntity* entity, RequestList& requests);
    // The bytes of an attachment file: an absolute path to a regular file of 5 bytes to
    // 16 MiB inside the attachment folder, reached without a link; 11683 is thrown otherwise.
    static void ReadAttachmentFile(const zpString& path, std::vector<uint8_t>& bytes);

    // One request per selected, untransmitted state estimated payment, its
    // payload the FormML of the federal return and the state form set built
    // while the row's "PAYMTIND" box is set; failures are returned.
    static zpError AddEstimatedPaymentRequests(zpError& rError, zccEntity* entity, const zpString& federalName,
                                               RequestList& requests);
    static zpError MakeEstimatedPaymentRequest(zpError& rError, zefPaymentTable& table,
                                               const zefPaymentTableRow& row, zccFormSet* formSet,
                                               const zpString& federalName, RequestList& requests);

    // ---- order placement requests (only with a catalog) ----
    // The orders of every request, the federal one's first: the federal
    // filing, the bank product, the bundles, each state's filing (hung on the
    // first request) and the add-on form set. Nothing is ordered unless the
    // federal return's order box holds a value. Failures are returned.
    zpError AddOrderPlacementRequests(zpError& rError, zccEntity* entity, RequestList& requests);
    zpError AddFederalOrders(zpError& rError, zccEntity* entity, zefWrapperRequest* federal,
                             zctFormSet* formSetTemplate);
    zpError AddFederalReturnOrder(zpError& rError, zccFormSet* federal, zefWrapperRequest* request);
    zpError AddBankProductOrder(zpError& rError, zccFormSet* federal, zefWrapperRequest* request);
    zpError AddBundleOrders(zpError& rError, zccFormSet* federal, zefWrapperRequest* request);
    zpError AddStateOrders(zpError& rError, zccEntity* entity, zefWrapperRequest* state, zctFormSet* formSetTemplate);
    zpError AddStateOrder(zpError& rError, zccFormSet* state, zefWrapperRequest* request, zccFormSet* federal);
    // A fee text's digits as a number (0 without any).
    static int32_t FeePrice(const zpString& fee);
    // The business and extension classes, priced by their own offers.
    static bool IsBusinessClass(uint16_t classID);
    uint16_t GetOrderSelected() const noexcept { return mOrderSelected; }
    uint16_t GetCatalogAnswer() const noexcept { return mCatalogAnswer; }

    zefWrapperRequest* GetFederalRequest() const noexcept { return mFederalRequest; }
    zefWrapperRequest* GetFirstRequest() const noexcept { return mFirstRequest; }
    zefOrderCatalog* GetOrderCatalog() const noexcept { return mCatalog; }
    int32_t GetNumber() const noexcept { return mNumber; }
    // The form set's status bit of calculations still queued.
    static constexpr uint16_t kPendingCalcsFlag = 4;

    // 1 when the form set is e-fileable and its filing copy's EF box holds a
    // value. With checkPendingCalcs, a filing copy with calculations still
    // pending throws 11681 whatever its box. Failures are thrown.
    static uint16_t IsFormSetMarkedForEFile(zccEntity* entity, const zpString& name, bool checkPendingCalcs);
    // The entity's conversion list refilled with the marked form sets, in
    // directory order; failures are thrown.
    static zefEntityConversionList* BuildEFileConversionList(zccEntity* entity, bool checkPendingCalcs);

    // The entity's form set with that id, else the one of its directory
    // loaded from the entity's stream (then part of the entity); null when
    // neither (rError holds the directory's or the load's error, 501 for a
    // stored form set whose form or template is missing: efFindFormSet).
    static zccFormSetBase* FindOrLoadFormSet(zpError& rError, zccEntity* entity, const zpString& name);
    // The text of the form set's class-id field; empty, with success, when the
    // template, its class-id address or the form set is missing.
    static zpError GetOVTClassIDText(zpError& rError, zccEntity* entity, const zpString& name, zpString& out);
    // A new registration record from the form set's registration fields (the
    // caller owns it); failures are thrown.
    static zefOPRRegistrationInfo* ReadRegistrationInfo(zccFormSet* formSet);
    // The field's text in every row up to the table's last used row (an
    // unreadable row gives an empty text); false, with an empty list, when
    // the form, its table or the row count is missing.
    static bool ReadTableColumn(const zAttEFBundleOrderTable& attribute, const zctFormID& formID,
                                const zctFormID& fieldID, std::vector<zpString>& out);
    // Generated PDF attachments are made for the form set whose attachment
    // form holds a value in "MKPDFIND"; any failure of the test is false.
    static bool MakesPdfAttachments(zccEntity* entity, zefAttachmentDescriptionInfo& descriptions);
    // The refund and balance due of the entity's federal return (tax-knowledge
    // name "FDI") from the fields its summary indicators name; amounts whose
    // form set, form or field is missing stay as they were. 11672 without an
    // entity; an indicator's read error is returned.
    static zpError ReadTaxSummary(zpError& rError, zccEntity* entity, uint32_t& refund, uint32_t& balanceDue,
                                  zpString* refundLabel = nullptr);
    // Appends name to the entity's conversion list, emptied first when asked.
    static zpError SetEFileConversionList(zpError& rError, zccEntity* entity, const zpString& name,
                                          uint16_t clearFirst);

private:
    // Reads the open return's summary into comparison once the copy's own UUID is loaded.
    void BuildRequests(zccEntity* copy, RequestList& out, zefTaxSummaryComparison& comparison);
    // Throws its failures.
    void AddAddOnOrder(zccEntity* entity, zctFormSetList* templates, zefWrapperRequest* federal);

    int32_t mNumber;
    zefOrderCatalog* mCatalog;
    zccEntityList* mEntityList;
    zefWrapperRequest* mFederalRequest = nullptr;
    zefWrapperRequest* mFirstRequest = nullptr;
    uint16_t mOrderSelected = 0;
    uint16_t mCatalogAnswer = 0;
};
