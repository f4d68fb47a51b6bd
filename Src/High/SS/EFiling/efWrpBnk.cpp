// The wrapper manager's bank-product step: the main bank's R, O and WI
// records filled from the federal form set, or the application file of
// another bank, each in a bank-product transaction right after the first.
#include <cctype>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/Low/CT/BaseAttr/ctLockGd.h"
#include "Src/High/SS/EFConv/efBnkApp.h"
#include "Src/High/SS/EFConv/efBnkFill.h"
#include "Src/High/SS/EFConv/efBnkYZ.h"
#include "Src/High/SS/EFConv/efFSInfo.h"
#include "Src/High/SS/EFiling/efTrnInf.h"
#include "Src/High/SS/EFiling/efWrpMgr.h"
#include "Src/High/SS/EFiling/zefCoreCopyFormSetHandleManager.h"
#include "Src/High/SS/EFiling/zefWrapperRequest.h"
#include "Src/High/SS/EFiling/zefWrapperRequestListFactory.h"
#include "Src/Low/AT/EFConv/efAtAddr.h"
#include "Src/Low/AT/EFConv/efAtBank.h"
#include "Src/Low/CT/BaseAttr/ctAtStLs.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"

static const char kThisFile[] = "efWrpMgr";

namespace {

// Where the manager's values go in the R record.
constexpr uint16_t kStateCode = 201;
constexpr uint16_t kStateReference = 193;
constexpr uint16_t kPercentage = 415;
constexpr uint16_t kRequestText = 447;
constexpr uint16_t kAdjustments[2] = {232, 238};
constexpr uint16_t kFees[5] = {492, 498, 250, 256, 262};

zpError Coded(Error_t_t code, uint32_t line, const char* text) { return zpCodedError(code, kThisFile, line, text); }

std::string Std(const zpString& text) { return std::string(text.GetText(), text.GetLength()); }

bool IsSet(const zpString& text) { return !text.IsEmpty() && Std(text) != "0"; }

// A field that cannot be read counts as empty.
zpString Read(zccFormSet* formSet, const zctFormID& form, const zctFormID& field)
{
    zpString text;
    if (zefWrapperFieldAccess::GetFieldText(formSet, form, field, text, 0).IsError())
        text.Clear();
    return text;
}

zpString PadLeft(const zpString& text, size_t width)
{
    std::string s = Std(text);
    if (s.size() < width)
        s.insert(0, width - s.size(), '0');
    return zpString(s.c_str());
}

zpString Identifier(const zefBankRecord& record)
{
    const char id[3] = {record.GetRecordType(), record.GetRecordSubType(), 0};
    return zpString(id);
}

// The records not yet in a transaction; deleted on a way out.
struct PendingRecords {
    std::vector<zefBankRecord*> records;
    ~PendingRecords()
    {
        for (zefBankRecord* r : records)
            delete r;
    }
    template <typename T> T* Make(uint32_t code)
    {
        zefBankRecord* made = zefCreateBankRecord(code);
        if (made == nullptr)
            Coded(3, __LINE__, "no memory for a bank record").Throw();
        records.push_back(made);
        return static_cast<T*>(made);
    }
    void Forget(zefBankRecord* record)
    {
        for (zefBankRecord*& r : records)
            if (r == record)
                r = nullptr;
    }
};

template <typename T> zefBankRecord* CopyAs(const zefBankRecord& from, uint32_t code)
{
    const T* source = dynamic_cast<const T*>(&from);
    zefBankRecord* made = source != nullptr ? zefCreateBankRecord(code) : nullptr;
    if (made != nullptr)
        *static_cast<T*>(made) = *source;
    return made;
}

// A new record of the description's record type holding a copy of it.
zefBankRecord* CopyRecord(const zefBankRecord& from)
{
    switch (from.GetRecordType()) {
    case 'P':
        return from.GetRecordSubType() == 'R' ? CopyAs<zefPRRecord>(from, 9) : CopyAs<zefPRecord>(from, 0);
    case 'R':
        return CopyAs<zefRRecord>(from, 5);
    case 'S':
        return CopyAs<zefSRecord>(from, 3);
    case 'Y':
        return CopyAs<zefYRecord>(from, 2);
    case 'Z':
        return CopyAs<zefZRecord>(from, 1);
    default:
        return nullptr;
    }
}

} // namespace

zefBankProductDescription::~zefBankProductDescription() { delete mRecord; }

zefBankRecord* zefBankProductDescription::ReleaseRecord(uint16_t keep)
{
    zefBankRecord* record = mRecord;
    if (keep == 0)
        mRecord = nullptr;
    return record;
}

void zefWrapperMgr::ReduceRecordAmounts(zefRRecord& record, int32_t amount)
{
    for (uint16_t position : kAdjustments) {
        const zpString& field = record.GetFieldAt(position);
        if (field.IsEmpty())
            continue;
        const long long left = std::stoll("0" + Std(field)) - amount;
        record.SetFieldAt(position, zpString(left > 0 ? std::to_string(left).c_str() : "0"));
    }
}

void zefWrapperMgr::SetStateReference(zefRRecord& record, zccEntity* entity)
{
    if (!IsShortKind(mKind) || entity == nullptr)
        return;
    std::string state = Std(record.GetFieldAt(kStateCode));
    if (state.empty())
        return;
    zctFormSetList* templates = entity->GetFormSetTemplateList();
    if (templates == nullptr)
        return;
    for (auto& c : state)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    for (zctFormSet* formSetTemplate : templates->GetFormSets()) {
        if (formSetTemplate == nullptr)
            continue;
        zpString code;
        zctAttStringList strings(formSetTemplate, 7000);
        if (strings.Load().IsError())
            continue;
        const bool read = strings.GetCount() > 7 && strings.GetString(7, code).IsOK();
        strings.Unload();
        if (!read)
            continue;
        std::string upper = Std(code);
        for (auto& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        if (upper != state)
            continue;
        zpError e(0);
        const zpString name(formSetTemplate->GetIDText());
        auto* formSet = dynamic_cast<zccFormSet*>(zefWrapperRequestListFactory::FindOrLoadFormSet(e, entity, name));
        if (e.IsError() || formSet == nullptr)
            continue;
        // The field's own text, not its wrapper text (which reads "0" for an empty check box or number).
        zpString reference;
        zpError readError(0);
        zccValueLoader loader(formSet);
        loader.GetFieldText(readError, zctFormID("SEFOVT1"), zctFormID("PROREF"), 0, reference);
        const zpString digits = readError.IsOK() ? zefDigitsOf(reference) : zpString();
        if (digits.IsEmpty())
            continue;
        record.SetFieldAt(kStateReference, zpString((Std(digits) + "00").c_str()));
        return;
    }
}

zpError zefWrapperMgr::AddBankProductTransactions(zpError& rError, zccEntity* entity, zefWrapperRequest& federal,
                                                  int32_t firstFees, int32_t secondFees, int32_t federalTotal,
                                                  int32_t stateTotal, uint16_t /*onlyFederal*/,
                                                  int32_t refundTransfer, int32_t reduction, uint16_t noData,
                                                  uint32_t field14, const zpString* field15)
{
    rError = zpError(0);
    if (entity == nullptr || entity->GetFormSetTemplateList() == nullptr)
        return rError = Coded(4, __LINE__, "no template list for the bank products");
    try {
        bool owned = false;
        zccFormSet* formSet = zefCoreCopyFormSetHandleManager::GetCoreCopyFormSet(rError, entity, federal.mName, owned);
        std::unique_ptr<zccFormSet> ownedCopy(owned ? formSet : nullptr);
        if (rError.IsError())
            return rError;
        zctFormSet* formSetTemplate = formSet != nullptr ? formSet->GetFormSetTemplate() : nullptr;
        if (formSetTemplate == nullptr) {
            rError = Coded(539, __LINE__, "no template of the federal form set");
            rError.AddContext(zpCStringContext(kThisFile, __LINE__, federal.mName.GetText()));
            return rError;
        }
        zefBankProductData product(formSetTemplate);
        if (product.Load().IsError())
            return rError = zpError(0);
        struct Unload {
            zctAttBase& a;
            ~Unload() { a.Unload(); }
        } unloadProduct{product};
        zctFormID form, field;
        product.GetFieldAddress0(form, field);
        const bool first = IsSet(Read(formSet, form, field));
        const bool noSecond = IsShortKind(mKind) || mKind == 17;
        const zpString refundBonus = noSecond ? zpString() : Read(formSet, zctFormID("FEFHDSUM"), zctFormID("USREFBNS"));
        const bool second = IsSet(refundBonus);
        const bool third = IsSet(Read(formSet, zctFormID("FEFHDSUM"), zctFormID("USRT")));
        if (!first && !second && !third)
            return rError;

        zpString version;
        {
            zefFormSetInfo info(formSetTemplate);
            zpError ignored(0);
            info.GetVersionText(ignored, version);
            if (ignored.IsError() || version.IsEmpty())
                version = zpString("1");
        }
        const zpString& name = federal.mSecondName;
        PendingRecords pending;

        if (IsShortKind(mKind) && !federal.mText18.IsEmpty()) {
            // Another bank's application; a bank this system does not know adds nothing.
            if (federal.mWord17 < 1 || federal.mWord17 > 3)
                return rError;
            static const char* const kCodes[] = {"RA", "RB", "RC"};
            auto* application = pending.Make<zefNonTPGBankApplicationRecord>(10 + federal.mWord17);
            application->SetApplicationFilePath(federal.mText18);
            rError = application->LoadApplicationFile();
            if (rError.IsError())
                return rError;
            zefBankProdTransInfo* transaction = nullptr;
            CreateBankProdTransInfo(rError, federal.mTexts13[3], zpString("US"), name, version, federal.mTexts8[1],
                                    federal.mTexts8[2], federal.mTexts13[4], application, transaction, noData,
                                    kCodes[federal.mWord17 - 1]);
            if (rError.IsError())
                return rError;
            pending.Forget(application);
            rError = mTransactions.InsertAt(uint16_t(mTransactions.GetCount() > 0 ? 1 : 0), transaction);
            if (rError.IsError())
                delete transaction;
            return rError;
        }
        product.GetFieldAddress1(form, field);
        const bool twoR = !Read(formSet, form, field).IsEmpty();
        auto* firstR = pending.Make<zefRRecord>(twoR ? 5 : 4);
        auto* secondR = twoR ? pending.Make<zefRRecord>(6) : nullptr;
        auto* oRecord = pending.Make<zefORecord>(7);
        zefWIRecord* wiRecord = nullptr;
        if (IsShortKind(mKind)) {
            if (!mHeaderLead.IsEmpty())
                oRecord->SetCommonField2(mHeaderLead);
            zefAttMiscFieldAddressList misc(formSetTemplate);
            if (misc.Load().IsOK()) {
                zctFormID miscForm, miscField;
                const bool wanted = misc.GetCount() > 33 && misc.GetAt(33, miscForm, miscField).IsOK() &&
                                    IsSet(Read(formSet, miscForm, miscField));
                misc.Unload();
                if (wanted)
                    wiRecord = pending.Make<zefWIRecord>(8);
            }
        }
        zefAttEFBankTransAttr bankTrans(formSetTemplate);
        zctAttLockGuard bankTransLock(bankTrans);
        rError = zefLoadRRecord(formSet, bankTrans, *firstR);
        if (rError.IsError())
            return rError;
        if (second) {
            zpString text;
            zefReadWrapperFieldValue(rError, formSet, zctFormID("FEFHDSUM"), zctFormID("RBGFTCD"), text, 0);
            if (rError.IsOK() && !text.IsEmpty())
                firstR->SetFieldAt(zefRRecord::kAlternative244, PadLeft(text, 6));
            if (rError.IsOK())
                zefReadWrapperFieldValue(rError, formSet, zctFormID("FEFHDSUM"), zctFormID("RBPERCNT"), text, 0);
            if (rError.IsOK() && !text.IsEmpty())
                firstR->SetFieldAt(kPercentage, PadLeft(text, 16));
            if (rError.IsError()) {
                rError.AddContext(zpCStringContext(kThisFile, __LINE__, "reading the refund-bonus fields"));
                rError.Throw();
            }
        }
        if (!IsShortKind(mKind)) {
            const bool amounts = third || (first && !second);
            const int32_t values[5] = {firstFees, secondFees, federalTotal, stateTotal, refundTransfer};
            for (int i = 0; i < 5; ++i)
                firstR->SetFieldAt(kFees[i], amounts ? zpString(std::to_string(uint32_t(values[i])).c_str())
                                                     : zpString());
            if (!amounts)
                for (uint16_t position : kAdjustments)
                    firstR->SetFieldAt(position, zpString());
        }
        if (field15 != nullptr)
            firstR->SetFieldAt(kRequestText, *field15);
        if (secondR != nullptr) {
            rError = zefLoadRRecord(formSet, bankTrans, *secondR);
            if (rError.IsError())
                return rError;
            if (field15 != nullptr)
                secondR->SetFieldAt(kRequestText, *field15);
        }
        {
            zefAttORecord attribute(formSetTemplate);
            zctAttLockGuard lock(attribute);
            rError = zefLoadORecord(formSet, attribute, *oRecord);
            if (rError.IsError())
                return rError;
        }
        if (wiRecord != nullptr) {
            zefAttWIRecord attribute(formSetTemplate);
            zctAttLockGuard lock(attribute);
            rError = zefLoadWIRecord(formSet, attribute, *wiRecord);
            if (rError.IsError())
                return rError;
            if (field14 != 0)
                wiRecord->SetEntry(zefWIRecord::kLastEntry, zpString(std::to_string(field14).c_str()));
        }
        SetStateReference(*firstR, entity);
        if (secondR != nullptr)
            SetStateReference(*secondR, entity);
        if (reduction != 0)
            ReduceRecordAmounts(*firstR, reduction);
        zctFormID transForm, transField;
        bankTrans.GetLeadAddress(transForm, transField);
        const zpString bankText = Read(formSet, transForm, transField);

        zefBankRecord* order[4] = {secondR, firstR, oRecord, wiRecord};
        for (zefBankRecord* record : order) {
            if (record == nullptr)
                continue;
            zefBankProdTransInfo* transaction = nullptr;
            CreateBankProdTransInfo(rError, Identifier(*record), bankText, name, version, federal.mTexts8[1],
                                    federal.mTexts8[2], federal.mTexts13[4], record, transaction, noData, "SB");
            if (rError.IsError())
                return rError;
            pending.Forget(record);
            rError = mTransactions.InsertAt(uint16_t(mTransactions.GetCount() > 0 ? 1 : 0), transaction);
            if (rError.IsError()) {
                delete transaction;
                return rError;
            }
        }
    } catch (const zpExceptionBase& raised) {
        rError = raised;
    }
    return rError;
}

void zefWrapperMgr::AddBankProductTransactionsFromList(zpError& rError, const zefCustomerInfoHeader& header,
                                                       const std::vector<zefBankProductDescription*>& list,
                                                       uint16_t omit, uint16_t copy)
{
    if (WriteCustomerInfoHeader(rError, header).IsError())
        return;
    for (zefBankProductDescription* description : list) {
        if (description == nullptr || description->mRecord == nullptr)
            continue;
        zefBankRecord* record = copy == 0 ? CopyRecord(*description->mRecord) : description->ReleaseRecord(0);
        if (record == nullptr) {
            rError = Coded(3, __LINE__, "the bank record cannot be copied");
            return;
        }
        const zpString* t = description->mTexts;
        zefBankProdTransInfo* transaction = nullptr;
        CreateBankProdTransInfo(rError, t[0], t[1], t[2], t[3], t[4], t[5], t[6], record, transaction, omit, "SB");
        if (rError.IsError()) {
            delete record;
            return;
        }
        if (AddTransaction(rError, transaction).IsError())
            return;
    }
}
