// zefWrapperRequestListFactory: form sets, class ids, registration, the conversion list and attachments.

#include "Src/High/SS/EFiling/zefWrapperRequestListFactory.h"

#include "Src/High/SS/EFConv/efUtils.h"

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/EFiling/zefWrapperRequest.h"
#include "Src/High/SS/XMLConv/zssUtil.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/CT/BaseAttr/ctLockGd.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/SS/EFConv/efEntCvL.h"
#include "Src/High/SS/EFConv/efFSInfo.h"
#include "Src/High/SS/EFiling/zefCoreCopyFormSetHandleManager.h"
#include "Src/Low/AT/EFiling/zefAttEFFieldAddr.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"

#include "Src/High/SS/EFConv/efConvList.h"
#include "Src/High/SS/EFiling/efWrpMgr.h"
#include "Src/High/SS/EFiling/zefAttachmentDescriptionInfo.h"
#include "Src/High/SS/EFiling/zefPaymentTable.h"
#include "Interface/Print/IPrint.h"
#include "System/src/DataVector.h"
#include "Src/High/SS/EFiling/zefTaxSummaryComparison.h"
#include "Src/Low/AT/MisAttrb/zAttTaxSummaryIndicator.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/EFiling/zAutoTableFieldCheckBoxChecker.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/Low/P/OSFS/osCmpBlk.h"
#include "Src/Low/P/OSFS/osFCmprs.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Src/Low/P/Primary/pMsgLog.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Turns the saved data of a return into wrapper requests, one for each form set marked for e-file
// and one for each pending estimated payment. GetEFWrapperRequests drives the work: it loads a
// private copy of the return, lets BuildRequests calculate and store the marked form sets, and
// then adds attachments, payments and, with a catalog, orders. The copy's conversion list is
// shared state, rewritten between stores to say which form sets the next payload is for. Inner
// helpers throw; the driver catches, deletes the requests made so far and returns the error.
static const char kThisFile[] = "zefWrapperRequestListFactory";
// A value in this field of the attachment form turns on generated PDF attachments.
static const char kMakePdfField[] = "MKPDFIND";
static constexpr uint32_t kPayloadGrowStep = 65536;

zccFormSetBase* zefWrapperRequestListFactory::FindOrLoadFormSet(zpError& rError, zccEntity* entity,
                                                               const zpString& name)
{
    // Loaded whole, a form or template that has gone included: the form set stays with the entity.
    return efFindOrLoadFormSet(rError, entity, name, nullptr, true);
}

// An empty text without an error means that no class id was found: the form set has no template,
// its attribute names no field, or the form set could not be had. Errors raised as exceptions are
// caught and returned in rError.
zpError zefWrapperRequestListFactory::GetOVTClassIDText(zpError& rError, zccEntity* entity, const zpString& name,
                                                        zpString& out)
{
    rError = zpError(0);
    out.Clear();
    try {
        zctFormSetList* templates = entity != nullptr ? entity->GetFormSetTemplateList() : nullptr;
        zctFormSet* formSetTemplate = templates != nullptr ? templates->FindFormSet(name.GetText()) : nullptr;
        if (formSetTemplate == nullptr)
            return rError;
        zefAttOVTClassIDFieldAddr address(formSetTemplate);
        zctAttLockGuard lock(address);
        // The ids start out blank so that an attribute that names no form or field is recognised
        // by the test below.
        zctFormID form("        "), field("        ");
        address.GetAddress(form, field);
        if (form.IsBlank() || field.IsBlank())
            return rError;
        auto* formSet = dynamic_cast<zccFormSet*>(FindOrLoadFormSet(rError, entity, name));
        if (formSet == nullptr) {
            // A form set that cannot be found or loaded counts as having no class id, so the error
            // that the search left in rError is wiped.
            rError = zpError(0);
            return rError;
        }
        zccValueLoader loader(formSet);
        loader.GetFieldText(rError, form, field, 0, out);
    } catch (const zpExceptionBase& e) {
        rError = e;
    }
    return rError;
}

// A nonzero clearFirst replaces the list by this one name, zero appends to it. BuildRequests calls
// it with 1 for the federal return and then with 0 for its companion, which leaves exactly these
// two names.
zpError zefWrapperRequestListFactory::SetEFileConversionList(zpError& rError, zccEntity* entity,
                                                             const zpString& name, uint16_t clearFirst)
{
    rError = zpError(0);
    try {
        zefEntityConversionList* list = zefEntityConversionList::GetForEntity(rError, entity);
        if (rError.IsError())
            return rError;
        if (list == nullptr)
            return rError = zpCodedError(kErrNoConversionList, kThisFile, __LINE__, "the return has no conversion list");
        if (clearFirst)
            list->Clear();
        list->Add(rError, std::string(name.GetText(), name.GetLength()));
    } catch (const zpExceptionBase& e) {
        rError = e;
    }
    return rError;
}

namespace {

void ThrowIf(const zpError& e)
{
    if (e.IsError())
        e.Throw();
}

} // namespace

zefAttOVTRegistration::zefAttOVTRegistration(zccFormSet* formSet)
    : zctAttFixFieldAddressListT<4291>(formSet->GetFormSetTemplate()), mFormSet(formSet)
{
    // If Load fails, the exception leaves the constructor and the destructor does not run, so
    // Unload is called only for a list that was loaded.
    ThrowIf(Load());
}

zefAttOVTRegistration::~zefAttOVTRegistration() { Unload(); }

void zefAttOVTRegistration::ReadText(uint16_t index, zpString& out) const
{
    zctFormID form, field;
    ThrowIf(GetAt(index, form, field));
    out.Clear();
    zpError e(0);
    zccValueLoader loader(mFormSet);
    loader.GetFieldText(e, form, field, 0, out);
    ThrowIf(e);
}

zAttEFBundleOrderTable::zAttEFBundleOrderTable(zccFormSet* formSet)
    : zctAttFixFieldAddressListT<4295>(formSet->GetFormSetTemplate()), mFormSet(formSet)
{
    ThrowIf(Load());
}

zAttEFBundleOrderTable::~zAttEFBundleOrderTable() { Unload(); }

// The index picks an entry of the attribute's address list; the table column itself is then read
// by ReadTableColumn. A bad entry throws, while a column that cannot be read gives false.
bool zAttEFBundleOrderTable::ReadColumn(uint16_t index, std::vector<zpString>& out) const
{
    zctFormID form, field;
    ThrowIf(GetAt(index, form, field));
    return zefWrapperRequestListFactory::ReadTableColumn(*this, form, field, out);
}

// The ten texts are read by index, so entry i of the attribute becomes mTexts[i] of the record and
// both must keep the same order. The caller owns the returned record.
zefOPRRegistrationInfo* zefWrapperRequestListFactory::ReadRegistrationInfo(zccFormSet* formSet)
{
    zpString texts[zefOPRRegistrationInfo::kTextCount];
    {
        // The inner block ends the attribute's life, and with it unloads the address list, before
        // the record is allocated.
        zefAttOVTRegistration attribute(formSet);
        for (uint16_t i = 0; i < zefOPRRegistrationInfo::kTextCount; ++i)
            attribute.ReadText(i, texts[i]);
    }
    auto* info = new (std::nothrow) zefOPRRegistrationInfo(texts);
    if (info == nullptr)
        zpCodedError(3, kThisFile, __LINE__, "no memory for the registration data").Throw();
    return info;
}

// Position is kept: row n of the table is out[n - 1]. With three rows of which the second cannot
// be read, the result is the first text, an empty one and the third. The return value is true when
// at least one cell was read, even an empty one; a missing form, a field outside any table or a
// table without rows gives false and an empty list.
bool zefWrapperRequestListFactory::ReadTableColumn(const zAttEFBundleOrderTable& attribute, const zctFormID& formID,
                                                   const zctFormID& fieldID, std::vector<zpString>& out)
{
    out.clear();
    zccFormSet* formSet = attribute.mFormSet;
    auto* form = formSet != nullptr ? dynamic_cast<zccForm*>(formSet->FindForm(formID.GetChars(), 0)) : nullptr;
    if (form == nullptr || form->GetFormTemplate() == nullptr)
        return false;
    const uint16_t table = form->GetFormTemplate()->FindTableOfField(fieldID);
    if (table == 0)
        return false;
    zpError e(0);
    const uint16_t last = form->GetLastUsedRowOfArray(e, table);
    if (e.IsError())
        return false;
    bool any = false;
    zccValueLoader loader(formSet);
    for (uint16_t row = 1; row <= last; ++row) {
        zpString text;
        zpError read(0);
        loader.GetFieldText(read, formID, fieldID, row, text);
        if (read.IsOK()) {
            out.push_back(text);
            any = true;
        } else {
            // The empty text holds the place of the unreadable row, so that columns of the same
            // table still match row by row.
            out.push_back(zpString());
        }
    }
    return any;
}

namespace {

// Throws e with a text naming the form set: the message, ": ", the name.
void ThrowNaming(const zpError& e, const char* message, const zpString& name, uint32_t line)
{
    // Returning on success lets callers put this directly after a step without a test of their
    // own.
    if (e.IsOK())
        return;
    const std::string text = std::string(message) + ": " + std::string(name.GetText(), name.GetLength());
    zpError named = e;
    named.AddContext(zpCStringContext(kThisFile, line, text.c_str()));
    named.Throw();
}

} // namespace

// The template is asked first and the stored copy is loaded only when the template supports e-file
// and names a box. Zero covers every form set that is simply not being filed; other failures throw
// with the form set's name in the text.
uint16_t zefWrapperRequestListFactory::IsFormSetMarkedForEFile(zccEntity* entity, const zpString& name,
                                                               bool checkPendingCalcs)
{
    zctFormSetList* templates = entity != nullptr ? entity->GetFormSetTemplateList() : nullptr;
    zctFormSet* formSetTemplate = templates != nullptr ? templates->FindFormSet(name.GetText()) : nullptr;
    if (formSetTemplate == nullptr)
        return 0;
    zefFormSetInfo info(formSetTemplate);
    zpError e(0);
    const uint8_t supported = info.HasElfIDs(e);
    ThrowNaming(e, "The following formset returned error while checking Core Template IsEFSupported:", name, __LINE__);
    if (!supported)
        return 0;
    zctFormID form("        "), field("        ");
    const uint8_t hasBox = info.GetElfIDs(e, form, field);
    // These two codes are taken as the answer that there is no box, so they must be tested before
    // ThrowNaming would raise them.
    if (e.GetCode() == 202 || e.GetCode() == 203)
        return 0;
    ThrowNaming(e, "The following formset returned error while EF attempt to get the EFBox on:", name, __LINE__);
    if (!hasBox || form.IsBlank() || field.IsBlank())
        return 0;
    bool owned = false;
    zccFormSet* coreCopy = zefCoreCopyFormSetHandleManager::GetCoreCopyFormSet(e, entity, name, owned);
    // A copy this call loaded is deleted on every way out.
    std::unique_ptr<zccFormSet> ownedCopy(owned ? coreCopy : nullptr);
    // No stored copy of the form set (539) is no mark; any other failure is raised.
    if (coreCopy == nullptr && e.GetCode() == 539)
        return 0;
    ThrowNaming(e, "The following formset returned error while EF attempts to get the Core Copy Formset Handle on:",
                name, __LINE__);
    if (coreCopy == nullptr)
        return 0;
    // This comes before the box is read, so a supported form set with pending calculations stops
    // the run even when its box is empty.
    if (checkPendingCalcs && (coreCopy->GetFlags() & kPendingCalcsFlag) != 0)
        ThrowNaming(zpError(kErrPendingCalcs),
                    "The following formset has the pending calcs bit set while trying to EF:", name, __LINE__);
    bool hasValue = false;
    zccValueLoader loader(coreCopy);
    try {
        loader.HasField(e, form, field, 0, hasValue);
    } catch (const zpExceptionBase& x) {
        // The EF box's form not made yet: nothing is checked.
        if (zpError(x).GetCode() == 501)
            return 0;
        throw;
    }
    // HasField may report 501 in e instead of throwing it; both ways mean that the box is not
    // marked.
    if (e.GetCode() == 501)
        return 0;
    ThrowIf(e);
    return hasValue ? 1 : 0;
}

// The entity's own list is cleared and refilled in directory order, so whatever
// SetEFileConversionList put there before is gone. The returned pointer is the list from
// GetForEntity, not a copy for the caller to delete.
zefEntityConversionList* zefWrapperRequestListFactory::BuildEFileConversionList(zccEntity* entity,
                                                                               bool checkPendingCalcs)
{
    zpError e(0);
    zefEntityConversionList* list = zefEntityConversionList::GetForEntity(e, entity);
    ThrowIf(e);
    if (list == nullptr)
        zpCodedError(kErrNoConversionList, kThisFile, __LINE__, "the return has no conversion list").Throw();
    list->Clear();
    zccFormSetInfoList directory;
    entity->BuildFormSetInfoList(e, directory);
    ThrowIf(e);
    for (uint16_t i = 0; i < directory.GetCount(); ++i) {
        zccFormSetInfo* entry = directory.GetAt(i);
        if (entry == nullptr || !IsFormSetMarkedForEFile(entity, entry->GetName(), checkPendingCalcs))
            continue;
        list->Add(e, std::string(entry->GetName().GetText(), entry->GetName().GetLength()));
        ThrowIf(e);
    }
    return list;
}

// ---- the request list ----

zefWrapperRequestListFactory::zefWrapperRequestListFactory(int32_t number, zefOrderCatalog* catalog,
                                                           zccEntityList* entityList)
    : mNumber(number), mCatalog(catalog), mEntityList(entityList)
{
}

// Without a catalog GetEFWrapperRequests adds no order placement requests.
zefWrapperRequestListFactory::zefWrapperRequestListFactory(zccEntityList* entityList)
    : zefWrapperRequestListFactory(-1, nullptr, entityList)
{
}

zefWrapperRequestListFactory::~zefWrapperRequestListFactory() = default;

// The destructor of a request leaves payload and attachment lists alone, so these are deleted here
// before DeleteAll removes the requests that point to them. The pointers are set to null as they
// go.
void zefWrapperRequestListFactory::DeleteRequests(RequestList& list)
{
    for (uint16_t i = 0; i < list.GetCount(); ++i) {
        zefWrapperRequest* request = list.GetAt(i);
        if (request == nullptr)
            continue;
        delete request->mPayload;
        request->mPayload = nullptr;
        for (int k = 0; k < 2; ++k) {
            // The reference is to the member itself, so setting it to null below clears the
            // request's pointer and not a local one.
            zefWrapperRequest::AttachmentList*& attachments = k == 0 ? request->mAttachments
                                                                     : request->mSecondAttachments;
            if (attachments != nullptr)
                attachments->DeleteAll();
            delete attachments;
            attachments = nullptr;
        }
    }
    list.DeleteAll();
    list.RemoveAll();
}

zccEntity* zefWrapperRequestListFactory::FindReturnEntity(zccEntityList* entityList, zccEntity* copy)
{
    // An empty UUID is refused, since it would match any other entity without one.
    if (entityList == nullptr || copy == nullptr || copy->GetUUIDText().empty())
        return nullptr;
    const zpError none(0);
    for (uint16_t i = 0; i < entityList->GetEntityCount(); ++i) {
        zccEntity* entity = entityList->GetEntityAt(none, i);
        // The copy carries the same UUID as its return, so it has to be skipped by address or it
        // could be found as its own original.
        if (entity != nullptr && entity != copy && entity->GetUUIDText() == copy->GetUUIDText())
            return entity;
    }
    return nullptr;
}

namespace {

void Raise(Error_t_t code, uint32_t line, const std::string& text)
{
    zpCodedError(code, kThisFile, line, text.c_str()).Throw();
}

std::string Std(const zpString& text) { return std::string(text.GetText(), text.GetLength()); }

// A memory stream's bytes as a new input stream (null when it holds none).
zosIMStream* ToInputStream(zosOMStream& stream)
{
    // Flushing comes first so that bytes still buffered in the output stream are part of the input
    // stream.
    stream.Flush();
    return stream.CreateInputStream();
}

} // namespace

// The steps depend on their order: load everything, run the calculations that loading queued, find
// the marked form sets, sort them, and then calculate, clean and store each one. Requests are
// added to out as they are made, so after an exception it may hold some of them, which the caller
// has to delete.
void zefWrapperRequestListFactory::BuildRequests(zccEntity* copy, RequestList& out,
                                                 zefTaxSummaryComparison& comparison)
{
    zpError e(0);
    zccFormSetInfoList directory;
    copy->ReadFormSetInfoList(e, directory);
    ThrowIf(e);
    for (uint16_t i = 0; i < directory.GetCount(); ++i) {
        zccFormSetInfo* entry = directory.GetAt(i);
        // Entries whose form set is already in the entity are left as they are; loading covers the
        // rest.
        if (entry == nullptr || entry->HasFormSet() || copy->FindFormSetByID(entry->GetName()) != nullptr)
            continue;
        zpError loaded(0);
        copy->LoadFormSets(loaded, entry, nullptr, 1, 1, 0);
        // Code 539 is passed over and the loop goes on with the next entry; any other load failure
        // ends the run and names the form set.
        if (loaded.IsError() && loaded.GetCode() != 539)
            ThrowNaming(loaded, "Problem loading formset during efile wrapping", entry->GetName(), __LINE__);
    }
    copy->LoadPersistentObjects(e, nullptr);
    ThrowIf(e);
    // The copy carries the return's UUID only from here on.
    comparison.ReadReturn(FindReturnEntity(mEntityList, copy));
    // Loading queues the recalculated-on-load forms of every form set; those
    // are no pending calculations of the stored return, so they run before
    // the check (the queue's current form set is put back).
    if (zCalcQueue* loadQueue = zCalcQueue::GetCurrent()) {
        zccFormSet* before = loadQueue->GetCurrentFormSet();
        for (uint16_t i = 0; i < copy->GetFormSetCount(); ++i) {
            auto* loadedSet = dynamic_cast<zccFormSet*>(copy->GetFormSetAt(i));
            if (loadedSet == nullptr || !loadQueue->IsFormSetQueued(loadedSet))
                continue;
            loadQueue->SetCurrentFormSet(e, loadedSet);
            zccForm* done = nullptr;
            if (e.IsOK())
                loadQueue->CalculateAll(e, done, 1, 1);
            // Leaving the loop instead of throwing here lets the queue get its earlier form set
            // back before the error is raised.
            if (e.IsError())
                break;
        }
        // Restoring uses an error object of its own, so that it cannot overwrite the failure
        // waiting in e.
        zpError restored(0);
        loadQueue->SetCurrentFormSet(restored, before);
        ThrowIf(e);
    }

    // True asks for the pending calculations check, which is why the queue had to be worked off
    // first.
    zefEntityConversionList* conversion = BuildEFileConversionList(copy, true);
    zpString federal;
    zefWrapperFieldAccess::GetFirstFormSetId(copy, federal);

    // The federal return first, then every class-0 companion right after it
    // (the last one met first), then the others in list order.
    std::vector<zpString> ordered;
    // The names are taken as a separate vector, because the shared list behind conversion is
    // rewritten for the requests further down.
    const std::vector<std::string> marked = conversion->GetList();
    bool federalPresent = false;
    for (const std::string& name : marked)
        if (!federal.IsEmpty() && name == Std(federal)) {
            ordered.insert(ordered.begin(), zpString(name.c_str()));
            federalPresent = true;
        }
    zpString companion;
    for (const std::string& name : marked) {
        if (!federal.IsEmpty() && name == Std(federal))
            continue;
        const zpString id(name.c_str());
        zpString classText;
        GetOVTClassIDText(e, copy, id, classText);
        ThrowIf(e);
        // Take the marked names A, F, B, C, with F federal, B and C of class 0 and A of class 7. F
        // is placed first, A is appended, then B and C are each inserted at position 1, which
        // gives F, C, B, A with C as the companion. Without a marked federal return nothing is
        // moved: all names stay in list order and companion stays empty.
        if (federalPresent && classText.ToUShort() == 0) {
            ordered.insert(ordered.begin() + 1, id);
            companion = id;
        } else {
            ordered.push_back(id);
        }
    }

    zCalcQueue* queue = zCalcQueue::GetCurrent();
    zccFormSet* noted = queue != nullptr ? queue->GetCurrentFormSet() : nullptr;
    for (const zpString& name : ordered) {
        bool owned = false;
        zccFormSet* coreCopy = zefCoreCopyFormSetHandleManager::GetCoreCopyFormSet(e, copy, name, owned);
        std::unique_ptr<zccFormSet> ownedCopy(owned ? coreCopy : nullptr);
        ThrowNaming(e, "The following formset returned error while EF attempts to get the Core Copy Formset Handle on:",
                    name, __LINE__);
        if (coreCopy == nullptr)
            Raise(539, __LINE__, "no filing copy of the form set " + Std(name));
        if (queue != nullptr) {
            // The form set must be the queue's current one for CalculateAll to work on it, so that
            // the payload is stored with finished figures.
            queue->SetCurrentFormSet(e, coreCopy);
            ThrowIf(e);
            zccForm* done = nullptr;
            queue->CalculateAll(e, done, 1, 1);
            ThrowIf(e);
        }
        zpError ignored(0);
        coreCopy->DeleteTemporaryForms(ignored, 3);
        // Deleting temporary forms can queue new calculations. They are reported and run here,
        // because the form set is about to be stored.
        if (queue != nullptr && queue->GetQueuedCount(coreCopy) != 0) {
            const std::string text = "zefWrapperRequestListFactory::GetEFWrapperRequests ... Calcs are pending after "
                                     "deleting temporary forms in formset:" +
                                     Std(coreCopy->GetFormSetID());
            zpShowError(text.c_str(), zpError(kMsgPendingAfterTemporaryForms), nullptr, 10, 1);
            zccForm* done = nullptr;
            queue->CalculateAll(e, done, 1, 1);
            ThrowIf(e);
        }

        auto* request = new (std::nothrow) zefWrapperRequest();
        if (request == nullptr)
            Raise(3, __LINE__, "no memory for a wrapper request");
        // Until Add succeeds the request belongs to this function, so a failed Add deletes it.
        // Afterwards it is reached through out, and later exceptions leave its removal to
        // DeleteRequests.
        e = out.Add(request);
        if (e.IsError()) {
            delete request;
            e.Throw();
        }
        request->mName = name;
        request->mSecondName = name;
        zpString classText;
        GetOVTClassIDText(e, copy, name, classText);
        ThrowIf(e);
        request->mClassID = classText.ToUShort();

        if (name == federal) {
            mFederalRequest = request;
            SetEFileConversionList(e, copy, name, 1);
            ThrowIf(e);
            // The federal payload is stored with its companion listed next to it, so both names
            // are in the list before Store runs.
            if (!companion.IsEmpty())
                SetEFileConversionList(e, copy, companion, 0);
        } else if (!(name == companion)) {
            // The companion itself skips this branch. It comes directly after the federal return,
            // so the list still holds the federal name and its own, and its payload is stored
            // under the same selection. Any other form set gets a list of just itself.
            SetEFileConversionList(e, copy, name, 1);
        }
        ThrowIf(e);

        zosOMStream stored(e, kPayloadGrowStep, zosStream::kBinary | zosStream::kOutput);
        ThrowIf(e);
        // The context reads its selection from the conversion list, so the list has to be settled
        // by now.
        zefOVTStoreContext context(conversion);
        copy->Store(e, stored, nullptr, 0, 1, nullptr, &context, 0);
        ThrowIf(e);
        // A stream without bytes gives null here; the request then stays in the list with a null
        // payload and length 0.
        std::unique_ptr<zosIMStream> storedBytes(ToInputStream(stored));
        if (storedBytes) {
            zosOMStream payload(e, kPayloadGrowStep, zosStream::kBinary | zosStream::kOutput);
            ThrowIf(e);
            // The compressed copy goes into payload first, and the same stream is then handed to
            // zefDualPayload::Build.
            e = zosCompressStreamToBuffer(*storedBytes, payload);
            ThrowIf(e);
            std::vector<zpString> ids;
            // The federal id leads the ids, whichever form set is being filed: for a state S the
            // ids are the federal one and S.
            ids.push_back(federal);
            for (const std::string& listed : conversion->GetList())
                ids.emplace_back(listed.c_str());
            zefDualPayload::Build(e, copy, ids, payload, true, true, nullptr);
            ThrowIf(e);
            if (zosIMStream* bytes = ToInputStream(payload)) {
                // The request takes the new stream as a plain pointer, to be freed by
                // DeleteRequests or by a later owner.
                request->mPayload = bytes;
                request->mPayloadLength = payload.GetTarget() != nullptr ? payload.GetTarget()->GetLength() : 0;
            }
        }
    }
    if (queue != nullptr) {
        zpError restored(0);
        queue->SetCurrentFormSet(restored, noted);
    }
}

// The list is emptied without deleting what it held, so requests of an earlier call must already
// have another owner. On success it holds at least one request; on failure it comes back empty,
// with the reason in rError.
zpError zefWrapperRequestListFactory::GetEFWrapperRequests(zpError& rError, zosStream* input, RequestList* out)
{
    rError = zpError(0);
    if (out == nullptr)
        return rError = zpCodedError(3, kThisFile, __LINE__, "no list for the wrapper requests");
    out->RemoveAll();
    if (input == nullptr)
        return rError = zpCodedError(3, kThisFile, __LINE__, "no return data to e-file");
    mFederalRequest = nullptr;
    mFirstRequest = nullptr;
    // Each call decides its orders afresh.
    mOrderSelected = 0;
    mCatalogAnswer = 0;
    // A compression session that is already open belongs to someone else; only one begun here is
    // ended below.
    const bool began = !zosCompressedBlock::IsSessionOpen() && zosCompressedBlock::BeginSession().IsOK();
    std::unique_ptr<zccEntity> copy;
    zefTaxSummaryComparison comparison;
    try {
        zpError e(0);
        copy = std::make_unique<zccEntity>(e, mEntityList, nullptr);
        ThrowIf(e);
        copy->AttachStream(e, input);
        ThrowIf(e);
        BuildRequests(copy.get(), *out, comparison);
        // ReadReturn has already run inside BuildRequests, so after this read both sides are known
        // and can be logged. A difference does not stop the run.
        comparison.ReadEFile(copy.get());
        comparison.Log();
        zpError attached(0);
        // Attachments are added while the list holds nothing but the form set requests. Payment
        // requests carry a form set id in mName too, so adding them earlier would give them the
        // same attachments.
        AddAttachmentItems(attached, copy.get(), *out);
        zpString federal;
        zefWrapperFieldAccess::GetFirstFormSetId(copy.get(), federal);
        zpError payments(0);
        ThrowIf(AddEstimatedPaymentRequests(payments, copy.get(), federal, *out));
        if (mCatalog != nullptr)
            ThrowIf(AddOrderPlacementRequests(payments, copy.get(), *out));
        // The count is taken after payments and orders, so a run with pending payments but no
        // marked return still succeeds.
        if (out->GetCount() == 0)
            Raise(kErrNothingToEFile, __LINE__,
                  "Could not find anything to efile. There is no EF checkbox that is currently checked.");
        mFirstRequest = out->GetAt(0);
    } catch (const zpExceptionBase& raised) {
        rError = raised;
    } catch (...) {
        rError = zpCodedError(22, kThisFile, __LINE__, "unexpected failure while making the wrapper requests");
    }
    if (rError.IsError()) {
        DeleteRequests(*out);
        // Both pointers lead into the list just deleted and would dangle if they were kept.
        mFederalRequest = nullptr;
        mFirstRequest = nullptr;
    }
    if (copy) {
        // The input stream came from the caller, so it is detached before the copy is destroyed.
        if (copy->GetStream() != nullptr)
            copy->DetachStream();
        // The copy was made while the session was open, and it is destroyed before that session
        // ends.
        copy.reset();
    }
    if (began)
        zosCompressedBlock::EndSession();
    return rError;
}

// ---- the tax summary ----

namespace {

// The indicator's field read into amount when its form set, form and field hold a value.
template <class Indicator>
zpError ReadSummaryAmount(zccFormSet* formSet, uint32_t& amount, zpString* label)
{
    // There are three outcomes: an indicator that fails gives its error, a missing value gives OK
    // with amount untouched, and a value that was read replaces amount. The caller's starting
    // value therefore stands in the first two.
    Indicator indicator(formSet->GetFormSetTemplate());
    zctFormID form(""), field("");
    zpError e = indicator.GetFormID(form);
    if (e.IsOK())
        e = indicator.GetFieldID(field);
    if (e.IsOK() && label != nullptr)
        e = indicator.GetLabel(*label);
    if (e.IsError())
        return e;
    zccValueLoader loader(formSet);
    bool has = false;
    zpError look(0);
    try {
        loader.HasField(look, form, field, 0, has);
    } catch (const zpExceptionBase&) {
        // An exception while looking for the field is treated like an absent value, not as a
        // failure of the summary.
        return zpError(0);
    }
    if (look.IsError() || !has)
        return zpError(0);
    // A value that is there but cannot be read is an error, not an amount left as it was.
    zccValue value;
    loader.GetFieldValue(look, form, field, 0, value);
    if (look.IsError())
        return look;
    amount = value.GetData();
    return zpError(0);
}

} // namespace

// Without a form set named "FDI", or without its template, the result is OK and both amounts keep
// what the caller passed in. The balance due is read only after the refund succeeded, so an error
// may leave one amount new and the other old.
zpError zefWrapperRequestListFactory::ReadTaxSummary(zpError& rError, zccEntity* entity, uint32_t& refund,
                                                     uint32_t& balanceDue, zpString* refundLabel)
{
    rError = zpError(0);
    if (entity == nullptr)
        return rError = zpCodedError(kErrNoConversionList, kThisFile, __LINE__, "no entity for the tax summary");
    auto* federal = dynamic_cast<zccFormSet*>(entity->FindFormSetByQknName("FDI"));
    if (federal == nullptr || federal->GetFormSetTemplate() == nullptr)
        return rError;
    rError = ReadSummaryAmount<zAttTaxRefundSummaryIndicator>(federal, refund, refundLabel);
    if (rError.IsOK())
        rError = ReadSummaryAmount<zAttTaxDueSummaryIndicator>(federal, balanceDue, nullptr);
    return rError;
}

// ---- estimated payments ----

zpError zefWrapperRequestListFactory::AddEstimatedPaymentRequests(zpError& rError, zccEntity* entity,
                                                                  const zpString& federalName,
                                                                  RequestList& requests)
{
    rError = zpError(0);
    zefPaymentTable table(entity);
    zefPaymentTable::RowList rows(false);
    try {
        zpError e(0);
        table.GetPendingPayments(e, rows);
        if (e.IsError()) {
            e.AddContext(zpCStringContext(kThisFile, __LINE__, "problem getting estimated payments tables"));
            e.Throw();
        }
        for (uint16_t i = 0; i < rows.GetCount(); ++i) {
            const zefPaymentTableRow* row = rows.GetAt(i);
            // Only rows selected for e-file that have no transmit date get a request, so a payment
            // already sent is not sent again.
            if (row == nullptr || row->mEFile == 0 || !row->mTransmitDate.IsEmpty())
                continue;
            // The result may be null; MakeEstimatedPaymentRequest raises 501 for that, and the
            // error is named after the row's form set.
            auto* formSet = dynamic_cast<zccFormSet*>(entity->FindFormSetByID(row->mFormSetID));
            MakeEstimatedPaymentRequest(e, table, *row, formSet, federalName, requests);
            ThrowNaming(e, "Problem making the estimated payment request of", row->mFormSetID, __LINE__);
        }
    } catch (const zpExceptionBase& raised) {
        rError = raised;
    }
    // The rows are copies made for this call. The exception is caught above so that they are
    // deleted after a failure as well.
    rows.DeleteAll();
    return rError;
}

// The request is filled from the table row, and its payload is built from the federal form set and
// the one that holds the payment. It joins the list only when complete, so a failure on the way
// leaves the list as it was.
zpError zefWrapperRequestListFactory::MakeEstimatedPaymentRequest(zpError& rError, zefPaymentTable& table,
                                                                  const zefPaymentTableRow& row,
                                                                  zccFormSet* formSet, const zpString& federalName,
                                                                  RequestList& requests)
{
    rError = zpError(0);
    try {
        auto request = std::make_unique<zefWrapperRequest>();
        request->mName = row.mFormSetID;
        request->mSecondName = row.mFormSetID;
        request->mClassID = uint16_t(row.mClass);
        request->mTexts13[0] = row.mPeriodText;
        request->mTexts13[1] = row.mLink;
        zccForm* form = table.GetPaymentForm(row.mFormSetID);
        if (form == nullptr || formSet == nullptr)
            Raise(501, __LINE__, "SEFPAYMT");
        // The stream is held apart from the request until the payload is finished, because
        // destroying a request does not delete its payload.
        std::unique_ptr<zosIMStream> bytes;
        uint32_t length = 0;
        {
            // The checker names this payment's table row and lives until the end of the block. The
            // payload is therefore built inside the block, while bytes and length are declared
            // outside to outlast it.
            zAutoTableFieldCheckBoxChecker marked(form, zctFormID("STATEEF"), uint16_t(row.mRow),
                                                  zctFormID("PAYMTIND"), zpString("X"));
            zpError e(0);
            // Without a current calculation queue the federal copy is neither fetched nor
            // calculated, and the payload is built from the form sets as they stand.
            if (zCalcQueue::GetCurrent() != nullptr) {
                bool owned = false;
                zccFormSet* federal = zefCoreCopyFormSetHandleManager::GetCoreCopyFormSet(
                    e, dynamic_cast<zccEntity*>(formSet->GetEntity()), federalName, owned);
                std::unique_ptr<zccFormSet> ownedCopy(owned ? federal : nullptr);
                if (federal == nullptr)
                    Raise(539, __LINE__, "no filing copy of the federal form set " + Std(federalName));
                // The copy is the calculation context until nothing is queued for it.
                CalculateFormSetCompletely(e, federal);
                ThrowNaming(e, "Problem calculating the federal return for", formSet->GetFormSetID(), __LINE__);
            }
            zosOMStream payload(e, kPayloadGrowStep, zosStream::kBinary | zosStream::kOutput);
            ThrowIf(e);
            std::vector<zpString> ids{federalName, formSet->GetFormSetID()};
            zefDualPayload::Build(e, dynamic_cast<zccEntity*>(formSet->GetEntity()), ids, payload, true, true,
                                  nullptr);
            ThrowIf(e);
            bytes.reset(ToInputStream(payload));
            length = payload.GetTarget() != nullptr ? payload.GetTarget()->GetLength() : 0;
        }
        if (bytes) {
            // Ownership passes from the smart pointer to the request, which holds the stream as a
            // plain pointer.
            request->mPayload = bytes.release();
            request->mPayloadLength = length;
        }
        zefWrapperRequest* made = request.release();
        if (requests.Add(made).IsError()) {
            // The payload has to be deleted by hand first, since the destructor of the request
            // leaves it alone.
            delete made->mPayload;
            delete made;
        }
    } catch (const zpExceptionBase& raised) {
        rError = raised;
    }
    return rError;
}

// ---- attachments ----

// ReadAttachmentFile: zefWrapperRequestListFactoryAttach.cpp.

bool zefWrapperRequestListFactory::MakesPdfAttachments(zccEntity* entity, zefAttachmentDescriptionInfo& descriptions)
{
    if (entity == nullptr)
        return false;
    // Every failure in here answers false, and AddAttachmentItems then reads the attachments from
    // their files instead of printing them.
    try {
        uint16_t rows = 0;
        zccForm* form = descriptions.GetTableForm(rows);
        if (form == nullptr || form->GetFormSet() == nullptr)
            return false;
        zccFormSet* formSet = form->GetFormSet();
        zpError e(0);
        bool has = false;
        zccValueLoader loader(formSet);
        loader.HasField(e, form->GetFormID(), zctFormID(kMakePdfField), 0, has);
        return e.IsOK() && has;
    } catch (...) {
        return false;
    }
}

namespace {

// The form set's PDF from the print component, into bytes; none without the
// component or a tax-knowledge name.
void PrintPdfAttachment(zctFormSetList* templates, const zpString& formSetID, std::vector<uint8_t>& bytes)
{
    namespace Print = Velanor::Osk::Vmo::Print;
    // Clearing first means that each early return below leaves no bytes.
    bytes.clear();
    if (Velanor::Osk::Vmo::ApiBus::TryResolve<Print::IPrint>() == nullptr)
        return;
    // The host's registered data factory makes the object (none registered: the bus's not-found error).
    Velanor::Osk::Vmo::ApiPtr<Velanor::Osk::Vmo::IData> output;
    zctFormSet* formSetTemplate = templates->FindFormSet(formSetID.GetText());
    if (formSetTemplate == nullptr)
        return;
    zpString name;
    try {
        formSetTemplate->GetQknFormSetName(name);
    } catch (const zpExceptionBase&) {
        // The missing name is not passed on as an error, so the attachment item is still added,
        // just without bytes.
        return;  // no name without error: nothing to print
    }
    if (name.IsEmpty())
        return;
    Print::PrintList list;
    list.fFormSets.emplace_back();
    list.fFormSets.back().fId = name.GetText();
    Velanor::Osk::Vmo::ApiBus::Resolve<Print::IPrint>()->GetPrintJob(output, list, Print::PrintJobTexts{});
    output->CopyTo(bytes);
}

} // namespace

// The result is only looked at on entry: an error already in it makes the call do nothing.
// Failures met here are thrown, not stored in it.
void zefWrapperRequestListFactory::AddAttachmentItems(zpError& result, zccEntity* entity, RequestList& requests)
{
    if (result.IsError())
        return;
    zctFormSetList* templates = entity != nullptr ? entity->GetFormSetTemplateList() : nullptr;
    if (templates == nullptr)
        Raise(214, __LINE__, "no form-set templates");
    for (uint16_t i = 0; i < requests.GetCount(); ++i) {
        zefWrapperRequest* request = requests.GetAt(i);
        if (request == nullptr)
            continue;
        zctFormSet* formSetTemplate = templates->FindFormSet(request->mName.GetText());
        if (formSetTemplate == nullptr)
            Raise(539, __LINE__, "no template of the form set " + Std(request->mName));
        zpError e(0);
        zefFormSetInfo info(formSetTemplate);
        const uint8_t has = info.HasAttachmentDescriptions(e);
        ThrowIf(e);
        // Form sets without attachment descriptions are skipped before anything is loaded for
        // them.
        if (!has)
            continue;
        auto* formSet = dynamic_cast<zccFormSet*>(FindOrLoadFormSet(e, entity, request->mName));
        ThrowIf(e);
        if (formSet == nullptr)
            Raise(539, __LINE__, "the form set " + Std(request->mName) + " cannot be found");
        zefAttachmentDescriptionInfo descriptions(formSet);
        ThrowIf(descriptions.Lock(zpError(0)));
        zefAttachmentDescriptionInfo::DescriptionList list(true);
        // The descriptions go on every way out, a refused file included.
        struct Owned {
            zefAttachmentDescriptionInfo::DescriptionList& list;
            // Locals are destroyed in reverse order, so owned goes before list, and the list still
            // exists when DeleteAll runs.
            ~Owned() { list.DeleteAll(); }
        } owned{list};
        ThrowIf(descriptions.GetDescriptions(zpError(0), list));
        const bool makePdf = MakesPdfAttachments(entity, descriptions);
        for (uint16_t k = 0; k < list.GetCount(); ++k) {
            const zefAttachmentDescription_t* description = list.GetAt(k);
            if (description == nullptr)
                continue;
            // The item copies the texts of its description, because the descriptions are deleted
            // at the end of this turn of the loop while the item lives on in the request.
            auto item = std::make_unique<zefAttachmentItem>(description->mPath, description->mDescription1,
                                                            description->mDescription2, description->mDescription3,
                                                            description->mNumber);
            // A PDF is printed only if all three hold: the form asks for it, the path is empty and
            // there is a PDF text. A description with both a path and a PDF text is read from its
            // file.
            if (!makePdf || !description->mPath.IsEmpty() || description->mPDFText.IsEmpty())
                ReadAttachmentFile(description->mPath, item->mBytes);
            else
                PrintPdfAttachment(templates, description->mPDFText, item->mBytes);
            // The list is made with the first item, so a request without attachments keeps a null
            // pointer.
            if (request->mAttachments == nullptr)
                request->mAttachments = new zefWrapperRequest::AttachmentList(true);
            // The item is released only after Add succeeded; if Add fails, the exception leaves it
            // with the smart pointer, which deletes it.
            ThrowIf(request->mAttachments->Add(item.get()));
            item.release();
        }
    }
}
