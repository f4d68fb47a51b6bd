// zefFormSetInfo: the one place where e-file code asks a form-set template
// for its e-file facts.
//
// Every fact is a small call: a field address (form id, field id), a string,
// a list of records or a truth value. Built on the stack for one operation;
// the address lists it loads stay loaded until it is destroyed. The
// extension, amended-return and purchasable-service lists are loaded only by
// their loading operations: asking for an entry before is error 181.
#pragma once

#include <cstdint>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zctForm;
class zctFormSet;
class zpList;
class zctAttFSMiscEFStrings;
class zefAttMiscFieldAddressList;
class zefBankProductData;
class zefBankProductPimbrookData;
class zefAttExtensionInfo;
class zefAttAmendedReturnInfo;
class zefPurchasableServicesInfo;

// Flag word bits of a form-set template that the e-file code reads.
inline constexpr uint32_t kefFlagStateEFType = 1u << 14;
inline constexpr uint32_t kefFlagFollowsFederal = 1u << 15;
inline constexpr uint32_t kefFlagFederal = 1u << 16;
inline constexpr uint32_t kefFlagKind17 = 1u << 17;
inline constexpr uint32_t kefFlagXml = 1u << 22;
inline constexpr uint32_t kefFlagXmlByCheckBox = 1u << 25;

class zefFormSetInfo : public zpBase {
public:
    explicit zefFormSetInfo(zctFormSet* formSet);
    // Unloads and deletes whatever was loaded.
    ~zefFormSetInfo() override;
    zefFormSetInfo(const zefFormSetInfo&) = delete;
    zefFormSetInfo& operator=(const zefFormSetInfo&) = delete;

    zctFormSet* GetFormSetTemplate() const { return mFormSet; }

    // --- flag word: each clears rError and cannot fail ---
    static uint8_t HasReferencedFormSet(const zctFormSet* formSet);
    uint8_t UsesStateEFType(zpError& rError) const { return Bit(rError, kefFlagStateEFType); }
    uint8_t TestFlag14(zpError& rError) const { return Bit(rError, kefFlagStateEFType); }
    uint8_t FollowsFederalStatus(zpError& rError) const { return Bit(rError, kefFlagFollowsFederal); }
    uint8_t IsFederal(zpError& rError) const { return Bit(rError, kefFlagFederal); }
    uint8_t TestFlag17(zpError& rError) const { return Bit(rError, kefFlagKind17); }
    uint8_t GetFlag22(zpError& rError) const { return Bit(rError, kefFlagXml); }
    uint8_t TestFlag25(zpError& rError) const { return Bit(rError, kefFlagXmlByCheckBox); }

    // --- address lists (entry n; outputs kept on an error) ---
    // Loaded on first use (a failed load is retried by the next call).
    zpError GetMiscFieldAddress(uint16_t index, zctFormID& form, zctFormID& field);
    // 181 before HasExtensionInfo / IsExtensionAvailable / HasExtensionEntry8.
    zpError GetExtensionFieldAddress(uint16_t index, zctFormID& form, zctFormID& field) const;
    // 181 before HasAmendedReturnInfo.
    zpError GetAmendedReturnFieldAddress(uint16_t index, zctFormID& form, zctFormID& field) const;
    // 181 before LoadPurchasableServicesInfo.
    zpError GetPurchasableServiceFieldAddress(uint16_t index, zctFormID& form, zctFormID& field) const;

    // Load the list once; 1 when its entry 0 (or 8) names a form and a field.
    uint8_t HasExtensionInfo(zpError& rError);
    uint8_t IsExtensionAvailable();
    uint8_t HasExtensionEntry8(zpError& rError);
    uint8_t HasAmendedReturnInfo(zpError& rError);
    uint8_t LoadPurchasableServicesInfo();

    // --- bank product: 0 with no error when the attribute is absent ---
    uint8_t LoadBankProductData(zpError& rError);
    uint8_t LoadPimbrookBankProductData(zpError& rError);
    // These do nothing before the load.
    void GetBankProductFormID(zctFormID& out) const;
    void GetBankProductFormID2(zctFormID& out) const;
    void GetBankProductFieldAddress(uint16_t n, zctFormID& form, zctFormID& field) const;
    void GetPimbrookFieldAddress(uint16_t n, zctFormID& form, zctFormID& field) const;
    void GetPimbrookListFieldAddress(uint16_t i, zctFormID& form, zctFormID& field) const;

    // --- single field addresses: 1 when read, the load error in rError ---
    uint8_t GetDateRecFieldAddress(zpError& rError, zctFormID& form, zctFormID& field);
    zpError GetPinFlagFieldAddress(zctFormID& form, zctFormID& field);
    uint8_t GetDCNFieldAddress(zpError& rError, zctFormID& form, zctFormID& field);
    uint8_t GetDateAcceptedFieldAddress(zpError& rError, zctFormID& form, zctFormID& field);
    uint8_t GetEFIneligibilityFieldAddress(zpError& rError, zctFormID& form, zctFormID& field);
    uint8_t GetDebitFlagFieldAddress(zpError& rError, zctFormID& form, zctFormID& field);
    uint8_t GetDebitDateFieldAddress(zpError& rError, zctFormID& form, zctFormID& field);
    uint8_t GetFiledStateFieldAddress(zpError& rError, zctFormID& form, zctFormID& field);
    // A failed load is 181.
    uint8_t GetStatusFieldAddress(zpError& rError, zctFormID& form, zctFormID& field);
    uint8_t GetFedEFTransmitDateFieldAddress(zpError& rError, zctFormID& form, zctFormID& field);
    // 1 only when attribute 4182 was found.
    uint8_t GetStateEFStatusFieldAddress(zpError& rError, zctFormID& form, zctFormID& field);
    // Record 1 of the state e-file type information.
    uint8_t GetStateEFTypeFieldAddress(zpError& rError, zctFormID& form, zctFormID& field);
    uint8_t HasDCNField(zpError& rError);
    // Bit 14 set and no state e-file type field; never an error.
    uint8_t IsStateEFTypeMissing();

    // --- e-file ids ---
    uint8_t GetElfIDs(zpError& rError, zctFormID& form, zctFormID& field);
    // 1 only when the form exists; *form is null when it does not.
    uint8_t GetElfForm(zpError& rError, zctForm** form, zctFormID& field);
    // Absent is 0 with no error.
    uint8_t HasElfIDs(zpError& rError);

    // --- attachments and state picks (records appended to list, which owns them) ---
    uint8_t HasAttachmentDescriptions(zpError& rError);
    void GetBackAttachments(zpError& rError, zpList& list);
    void GetFrontAttachments(zpError& rError, zpList& list);
    void GetStatePicks(zpError& rError, zpList& list);

    // --- strings ---
    // Beyond the list: the empty text and no error.
    void GetMiscEFString(zpError& rError, uint16_t index, zpString& out);
    void GetFormSetString7(zpError& rError, zpString& out);
    // String 21 when it holds no letter and is not "0.00.000", else "1"; never an error.
    void GetEFileVersion(zpError& rError, zpString& out);
    void GetVersionText(zpError& rError, zpString& out) { GetEFileVersion(rError, out); }
    // The id of the first template whose tax-knowledge name matches (any case); 212 when none.
    void FindFormSetIDByQknName(zpError& rError, const zpString& name, zpString& id);

private:
    uint8_t Bit(zpError& rError, uint32_t mask) const;
    void GetAttachments(zpError& rError, uint16_t type, zpList& list);

    zctFormSet* mFormSet;
    zctAttFSMiscEFStrings* mMiscStrings = nullptr;
    zefAttMiscFieldAddressList* mMiscAddresses = nullptr;
    zefBankProductData* mBankProduct = nullptr;
    zefBankProductPimbrookData* mPimbrook = nullptr;
    zefAttExtensionInfo* mExtension = nullptr;
    zefAttAmendedReturnInfo* mAmended = nullptr;
    zefPurchasableServicesInfo* mServices = nullptr;
};
