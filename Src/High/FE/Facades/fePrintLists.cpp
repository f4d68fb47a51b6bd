// The print-list operations of the print helper.
#include <algorithm>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSPrio.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/FE/Facades/feFormMLFilters.h"
#include "Src/High/FE/Facades/fePrintListML.h"
#include "Src/High/FE/Facades/feQDVPrintHelper.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/Helpers/zpCp1252Conv.h"
#include "Src/Low/P/Primary/pExcept.h"

// Chooses the form sets and forms to print, puts the root element around the result and leaves the
// elements to WritePrintList, WriteTemplateFormSet or, for a form set without forms, a bare
// builder. While its forms are gathered, a form set is made the entity's current one, and the
// former one is put back afterwards. Opening the root first keeps the list non-empty, so the inner
// writers neither close nor convert it; closing tag and conversion come last. The getFormPrintList
// overloads throw their errors, except that a missing form set can come back in rError, while
// GetPrintListForFormSet catches zpExceptionBase and reports through rError.
static const char kThisFile[] = "zfeQDVPrintHelper";

namespace {

constexpr Error_t_t kZeroForms = 10264;
constexpr Error_t_t kFormSetMissing = 539;
constexpr Error_t_t kNoDetailList = 202;
constexpr Error_t_t kNoFormSet = 225;
constexpr Error_t_t kNoForm = 501;
const char kRootStart[] = "<PrintListML leafFormsOnly='true'>\n";
const char kRootEnd[] = "</PrintListML>";
const char kListThrew[] = "zfeQDVPrintHelper::getFormPrintList() threw";

// The line is the caller's, so the error points to where the problem was found. The message goes
// through a %s format so that a percent sign in a form set name is not read as a format.
zpError Coded(Error_t_t code, unsigned line, const std::string& message)
{
    zpError error(zpExceptionBase(code, kThisFile, line, true));
    error.AddContext(zpCStringContext(kThisFile, line, "%s", message.c_str()));
    return error;
}

void RaiseIfError(const zpError& error)
{
    if (error.IsError())
        error.Throw();
}

// Catching by reference and using a bare throw adds the context to the exception in flight and
// keeps its type. Exceptions of other types pass through without the context.
template <typename F>
void WithListContext(unsigned line, F&& work)
{
    try {
        work();
    } catch (zpExceptionBase& e) {
        e.AddContext(zpCStringContext(kThisFile, line, "%s", kListThrew));
        throw;
    }
}

// Only error code 520 becomes null; any other error is thrown on. Each caller decides whether a
// null result is skipped or reported.
zccFormSet* LookUp(zccEntity* entity, const std::string& name, bool alias)
{
    try {
        return zfeQDVPrintHelper::FindOrCreateFormSet(entity, name.c_str(), alias);
    } catch (const zpExceptionBase& e) {
        if (e.GetErrorCode() == 520)
            return nullptr;
        throw;
    }
}

std::string MappedIdOf(zctFormSet* formSetTemplate)
{
    zpString mapped;
    if (formSetTemplate != nullptr)
        formSetTemplate->GetMappedID(mapped);
    return mapped.GetText();
}

// The comma goes in only between ids, so A and then B give A,B. Repeated ids are kept.
void AppendAgency(std::string& agencies, const std::string& id)
{
    if (!agencies.empty())
        agencies += ",";
    agencies += id;
}

} // namespace

void zfeQDVPrintHelper::getFormPrintList(uint32_t category, uint32_t selection, std::string& printList,
                                         std::string& agencies)
{
    WithListContext(__LINE__, [&] {
        LoadFormSetsForPrinting(mEntity);
        std::vector<std::string> names;
        zccFormSetOrderedList ordered(mEntity);
        for (uint16_t i = 0; i < ordered.GetCount(); ++i) {
            zccFormSetInfo* info = ordered.GetAt(i);
            if (info == nullptr)
                continue;
            // A selection other than these two matches nothing and ends in the zero forms error
            // below.
            if (selection == kEveryFormSet || (selection == kPrimaryKindFormSets && info->HasKindBit0()))
                names.emplace_back(info->GetName().GetText());
        }
        if (names.empty())
            RaiseIfError(Coded(kZeroForms, __LINE__,
                               "getPrintListFiltered for filter:" + std::to_string(selection) +
                                   " came back with Zero forms to print for CWFP=" + std::to_string(category)));
        // The overload called here throws most errors but can return a missing form set in its
        // error argument; raising that turns it into an exception as well.
        zpError error(0);
        getFormPrintList(error, category, names, printList, agencies);
        RaiseIfError(error);
    });
}

void zfeQDVPrintHelper::getFormPrintList(zpError& rError, uint32_t category,
                                         const std::vector<std::string>& formSetIds, std::string& printList,
                                         std::string& agencies)
{
    WithListContext(__LINE__, [&] {
        // An error the caller passes in is discarded here, whereas the filter overload throws it.
        rError = zpError(0);
        LoadFormSetsForPrinting(mEntity);
        printList.clear();
        agencies.clear();
        // Besides starting the list, this makes printList non-empty. Otherwise WritePrintList
        // would take the root for its own, and close and convert the text after the first form
        // set.
        printList += kRootStart;
        for (const std::string& name : formSetIds) {
            zccFormSetBase* previous = mEntity != nullptr ? mEntity->GetCurrentFormSet() : nullptr;
            zccFormSet* formSet = LookUp(mEntity, name, false);
            if (formSet == nullptr) {
                // Recorded and not thrown: the check at the end of the loop lets this code
                // through, so the list is still closed and converted and the caller finds the code
                // in rError.
                rError = zpError(kFormSetMissing);
                rError.AddContext(zpCStringContext(kThisFile, __LINE__, "%s", name.c_str()));
                continue;
            }
            mEntity->SetCurrentFormSet(formSet);
            GetPrintListForFormSet(rError, category, formSet, printList, agencies);
            // Comes before the throw below, so that a form set that failed does not stay the
            // current one.
            mEntity->SetCurrentFormSet(previous);
            if (rError.IsError() && rError.GetCode() != kFormSetMissing)
                rError.Throw();
        }
        printList += kRootEnd;
        printList = zpConvertToCp1252(printList);
    });
}

void zfeQDVPrintHelper::getFormPrintList(zpError& rError, IPrintListFilter* filter,
                                         const std::vector<std::string>& formSetIds, std::string& printList,
                                         bool skipComplianceAttachments, bool includeAttachments)
{
    WithListContext(__LINE__, [&] {
        // An error passed in is thrown at once, before printList is cleared.
        RaiseIfError(rError);
        LoadFormSetsForPrinting(mEntity);
        printList.clear();
        printList += kRootStart;
        for (const std::string& name : formSetIds) {
            zccFormSetBase* previous = mEntity != nullptr ? mEntity->GetCurrentFormSet() : nullptr;
            zccFormSet* formSet = LookUp(mEntity, name, false);
            // A form set that is not found is passed over without an error, unlike in the category
            // overload.
            if (formSet == nullptr)
                continue;
            mEntity->SetCurrentFormSet(formSet);
            GetPrintListForFormSet(rError, filter, formSet, printList, skipComplianceAttachments,
                                   includeAttachments);
            // As above, the former form set goes back before a possible throw.
            mEntity->SetCurrentFormSet(previous);
            RaiseIfError(rError);
        }
        printList += kRootEnd;
        printList = zpConvertToCp1252(printList);
    });
}

void zfeQDVPrintHelper::getFormPrintList(std::string& printList, std::string& agencies)
{
    WithListContext(__LINE__, [&] {
        LoadFormSetsForPrinting(mEntity);
        printList.clear();
        agencies.clear();
        printList += kRootStart;
        std::vector<std::string> names;
        {
            // The block ends the life of the ordered list as soon as the names are copied, before
            // any form set is looked up.
            zccFormSetOrderedList ordered(mEntity);
            for (uint16_t i = 0; i < ordered.GetCount(); ++i)
                if (zccFormSetInfo* info = ordered.GetAt(i))
                    names.emplace_back(info->GetName().GetText());
        }
        for (const std::string& name : names) {
            // Its scope is one round of the loop, so it also ends on a continue and on a throw.
            CurrentFormSetGuard restore(mEntity);
            zccFormSet* formSet = LookUp(mEntity, name, false);
            if (formSet == nullptr)
                continue;
            mEntity->SetCurrentFormSet(formSet);
            std::vector<zccForm*> paperwork;
            zpError error(0);
            zfeCollectEFPaperworkForms(error, formSet, paperwork);
            // Code 202 counts as having no paperwork forms, so it does not stop the remaining form
            // sets.
            if (error.GetCode() == kNoDetailList)
                error = zpError(0);
            RaiseIfError(error);
            std::vector<zccForm*> kept;
            for (zccForm* form : paperwork)
                if (IsPrintServiceForm(form->GetFormTemplate()))
                    kept.push_back(form);
            // A form set without a form of capability 0 or 1 appears neither in the list nor in
            // the agencies.
            if (kept.empty())
                continue;
            WritePrintList(error, kept, printList, nullptr, true, true, nullptr);
            RaiseIfError(error);
            // The plain id is used here, whereas the category path appends the id from
            // GetListedFormSetID, which can be the mapped one.
            AppendAgency(agencies, formSet->GetFormSetID().GetText());
        }
        printList += kRootEnd;
        printList = zpConvertToCp1252(printList);
    });
}

void zfeQDVPrintHelper::GetPrintListForFormSet(zpError& rError, IPrintListFilter* filter, zccFormSet* formSet,
                                               std::string& printList, bool skipComplianceAttachments,
                                               bool includeAttachments)
{
    // A null form set or filter is no error: the call returns with printList unchanged.
    if (rError.IsError() || formSet == nullptr || filter == nullptr)
        return;
    CurrentFormSetGuard restore(formSet->GetEntity());
    try {
        formSet->GetEntity()->SetCurrentFormSet(formSet);
        std::vector<zccForm*> forms;
        filter->Collect(rError, forms, formSet);
        if (rError.IsError())
            return;
        const std::string mapped = MappedIdOf(formSet->GetFormSetTemplate());
        // WritePrintList takes the form set from the forms it is given, so with none it would
        // write no formset element. This branch writes an empty one, so the form set still shows
        // in the list.
        if (forms.empty()) {
            // Same rule as in WritePrintList: only the call that opened the root closes and
            // converts the text.
            const bool ownsRoot = printList.empty();
            if (ownsRoot)
                printList += kRootStart;
            PrintListBuilder builder(true, true, mPlainIds);
            builder.mFormSetId = formSet->GetFormSetID().GetText();
            if (!mPlainIds)
                builder.mMappedId = mapped;
            zpString shortName;
            if (formSet->GetFormSetTemplate() != nullptr &&
                formSet->GetFormSetTemplate()->GetShortName(shortName).IsOK())
                builder.mDescription = zfeFrameworkTextToUtf8(shortName.GetText());
            builder.Write(printList);
            if (ownsRoot) {
                printList += kRootEnd;
                printList = zpConvertToCp1252(printList);
            }
            return;
        }
        std::vector<zccForm*> attachments;
        if (includeAttachments) {
            // An error here or in the compliance filter is not checked at once; WritePrintList
            // returns without writing when rError is set.
            zfeCollectEFPrintAttachments(rError, formSet->GetEntity(), formSet, attachments);
            if (skipComplianceAttachments)
                RemoveComplianceForms(rError, attachments);
        }
        WritePrintList(rError, forms, printList, &attachments, true, true, mapped.c_str());
    } catch (const zpExceptionBase& e) {
        // The exception ends here and becomes the caller's rError, with the form set id as
        // context.
        rError = zpError(e);
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "GetPrintListForFormSet() threw FormSet=%s",
                                           formSet->GetFormSetID().GetText()));
    }
}

void zfeQDVPrintHelper::GetPrintListForFormSet(zpError& rError, uint32_t category, zccFormSet* formSet,
                                               std::string& printList, std::string& agencies)
{
    if (rError.IsError() || formSet == nullptr)
        return;
    CurrentFormSetGuard restore(formSet->GetEntity());
    // Copied before the try block so that the catch block can name the form set too.
    const std::string id = formSet->GetFormSetID().GetText();
    try {
        formSet->GetEntity()->SetCurrentFormSet(formSet);
        std::vector<zccForm*> forms;
        zfeCollectCwfpForms(rError, GetCustomCWFP(), category, formSet, true, forms);
        if (rError.IsError())
            return;
        // Raised here so that it reaches the caller with the context below.
        if (forms.empty())
            RaiseIfError(Coded(kZeroForms, __LINE__,
                               "Print list came back with Zero forms to print for CWFP=" + std::to_string(category) +
                                   " FormSet=" + id));
        std::vector<zccForm*> kept;
        for (zccForm* form : forms) {
            zctForm* formTemplate = form->GetFormTemplate();
            // Keeps capabilities 0 and 1, and capability 2 only if the template has a sub-page of
            // kind 1. Forms of capability 3, or whose capability cannot be found, are dropped.
            if (IsPrintServiceForm(formTemplate) || (IsComplianceForm(formTemplate) && HasSubPageKind1(formTemplate)))
                kept.push_back(form);
        }
        std::vector<zccForm*> attachments;
        zfeCollectEFPrintAttachments(rError, formSet->GetEntity(), formSet, attachments);
        const std::string mapped = MappedIdOf(formSet->GetFormSetTemplate());
        WritePrintList(rError, kept, printList, &attachments, true, true, mapped.c_str());
        // Appended only after a write without error, so agencies does not name a form set that
        // failed.
        if (rError.IsOK())
            AppendAgency(agencies, GetListedFormSetID(formSet));
    } catch (const zpExceptionBase& e) {
        rError = zpError(e);
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "GetPrintListForFormSet() threw for CWFP=%s FormSet=%s",
                                           std::to_string(category).c_str(), id.c_str()));
    }
}

std::string zfeQDVPrintHelper::GetFormSetPart(const std::string& address)
{
    // FS$F1 gives FS. An address without a dollar, or one that starts with it, gives an empty
    // part, which the callers take as the current form set.
    const size_t dollar = address.find('$');
    return dollar == std::string::npos ? std::string() : address.substr(0, dollar);
}

std::vector<std::vector<std::string>> zfeQDVPrintHelper::GroupFormAddresses(
    const std::vector<std::string>& addresses)
{
    std::vector<std::vector<std::string>> groups;
    for (const std::string& address : addresses) {
        // Only the last group is compared, which keeps the order of the addresses: A$1, A$2, B$1,
        // A$3 give three groups of 2, 1 and 1. A group is filled as soon as it is created, so back
        // and front always have an element.
        if (groups.empty() || GetFormSetPart(groups.back().back()) != GetFormSetPart(address))
            groups.emplace_back();
        groups.back().push_back(address);
    }
    return groups;
}

zccForm* zfeQDVPrintHelper::ResolveFormAddress(zpError& rError, const std::string& address)
{
    if (rError.IsError())
        return nullptr;
    const std::string part = GetFormSetPart(address);
    zccFormSet* formSet = nullptr;
    try {
        // An empty part means the entity's current form set, so the result depends on which one is
        // current at the time of the call.
        formSet = part.empty() ? GetCurrentFormSet(mEntity) : LookUp(mEntity, part, true);
    } catch (const zpExceptionBase& e) {
        rError = zpError(e);
        return nullptr;
    }
    if (formSet == nullptr) {
        rError = Coded(kNoFormSet, __LINE__, "Could not find formset: " + part);
        return nullptr;
    }
    // With a dollar the form part is all that follows it, so FS$F1 and $F1 both give F1.
    const size_t dollar = address.find('$');
    const std::string formPart = dollar == std::string::npos ? address.substr(address.empty() ? 0 : 1)
                                                             : address.substr(dollar + 1);
    zpError error(0);
    zccFormAddress formAddress(error, formSet, formPart.c_str(), 0, 0);
    // The search runs only if the address was accepted. Either failure leaves a null form and is
    // reported as code 501 with the form part; the first error is not kept.
    zccForm* form = error.IsOK() ? formAddress.FindForm(error) : nullptr;
    if (form == nullptr) {
        rError = Coded(kNoForm, __LINE__, "Could not find form: " + formPart);
        return nullptr;
    }
    return form;
}

void zfeQDVPrintHelper::GetPrintListForForms(zpError& rError, const std::vector<std::string>& addresses,
                                             std::string& printList)
{
    if (rError.IsError())
        return;
    for (const std::vector<std::string>& group : GroupFormAddresses(addresses)) {
        std::vector<zccForm*> forms;
        for (const std::string& address : group) {
            // ResolveFormAddress sets rError whenever it returns null, so the check below also
            // covers the use of the form after it.
            zccForm* form = ResolveFormAddress(rError, address);
            if (rError.IsError())
                return;
            if (!IsComplianceForm(form->GetFormTemplate()))
                forms.push_back(form);
        }
        // Placed after the addresses are resolved and inside the loop, so each group starts from
        // the caller's current form set. Addresses without a form set part depend on that.
        CurrentFormSetGuard restore(mEntity);
        const std::string part = GetFormSetPart(group.front());
        zccFormSet* formSet = nullptr;
        try {
            formSet = part.empty() ? GetCurrentFormSet(mEntity) : LookUp(mEntity, part, true);
        } catch (const zpExceptionBase& e) {
            rError = zpError(e);
            return;
        }
        if (formSet == nullptr) {
            rError = Coded(kNoFormSet, __LINE__, "Could not find formset: " + part);
            return;
        }
        mEntity->SetCurrentFormSet(formSet);
        // The list is not cleared on entry. Text passed in must have an open root and still be
        // UTF-8, since no start tag is added to it and the whole is converted at the end. An error
        // return leaves the list open and unconverted.
        if (printList.empty())
            printList += kRootStart;
        const std::string mapped = MappedIdOf(formSet->GetFormSetTemplate());
        try {
            WritePrintList(rError, forms, printList, nullptr, true, true, mapped.c_str());
        } catch (const zpExceptionBase& e) {
            rError = zpError(e);
            return;
        }
        if (rError.IsError())
            return;
    }
    // With no addresses and an empty list the root was never opened, so the result stays empty and
    // gets no closing tag.
    if (!printList.empty()) {
        printList += kRootEnd;
        try {
            printList = zpConvertToCp1252(printList);
        } catch (const zpExceptionBase& e) {
            rError = zpError(e);
        }
    }
}

void zfeQDVPrintHelper::GetPrintListForFormTemplates(zccEntityList* entityList,
                                                     const std::vector<std::string>& formSetIds,
                                                     std::string& printList, bool useMappedIds)
{
    printList.clear();
    printList += kRootStart;
    zctFormSetList* templates = entityList != nullptr ? entityList->GetFormSetTemplateList() : nullptr;
    // Code 15 always makes this throw, so templates is not null in the loop below.
    if (templates == nullptr)
        RaiseIfError(Coded(15, __LINE__, "no form-set template list"));
    for (zctFormSet* formSetTemplate : templates->GetFormSets()) {
        if (formSetTemplate == nullptr)
            RaiseIfError(Coded(15, __LINE__, "a null form-set template"));
        // An empty id list selects every template. Ids are compared with the plain template id
        // even when mapped ids are written, and the output follows the order of the template list,
        // not that of formSetIds.
        if (formSetIds.empty() ||
            std::find(formSetIds.begin(), formSetIds.end(), formSetTemplate->GetIDText()) != formSetIds.end())
            printList += WriteTemplateFormSet(formSetTemplate, useMappedIds);
    }
    // Reached only if nothing was thrown; after an exception printList holds the part written so
    // far, still open and in UTF-8.
    printList += kRootEnd;
    printList = zpConvertToCp1252(printList);
}
