// zfeQDVPrintHelper: the entity's form sets found, loaded or made, and the e-file print forms.

#include "Src/High/FE/Facades/feQDVPrintHelper.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <sstream>
#include <utility>

#include "Interface/IMappingContent.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSAlias.h"
#include "Src/High/CC/CoreCopy/ccFSPrio.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/FE/Facades/feCustomPrintOptions.h"
#include "Src/High/FE/Facades/feFacadeRaise.h"
#include "Src/High/SS/Image/ipEFPrintFormIterator.h"
#include "Src/High/SS/Image/ipPrintAttach.h"
#include "Src/High/FE/Facades/feFormMLFilters.h"
#include "Src/High/SS/FormDisp/fdLocate.h"
#include "Src/High/SS/_h/zfmlFormMLWriter.h"
#include "Src/Low/CT/BaseAttr/ctAtBase.h"
#include "Src/Low/CT/BaseAttr/ctAtElem.h"
#include "Src/Low/CT/BaseAttr/ctAtFLBs.h"
#include "Src/Low/CT/BaseAttr/ctAtStLs.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "System/src/ApiBus.h"

// Turns form-set ids and print kinds into loaded form sets, FormML text and mapped ids for one
// entity. FindOrCreateFormSet is the centre: a form set comes from memory, then from storage, then
// from a template, and it becomes the entity's current one. The FormML calls first bring stored
// form sets into memory, then hand a filter or a collected form list to WriteFormML. The entity's
// current form set is shared state that most of these steps move; a helper object restores it on
// destruction, but the static methods called without a helper leave it moved. Failures travel as
// zpError inside a step and leave it as thrown exceptions.
static const char kThisFile[] = "zfeQDVPrintHelper";

namespace {

// Also the code FindOrCreateFormSet swallows for a referenced template and GetMappedFormSetIDsFor
// swallows in its first pass, so raising it for any other kind of failure would hide that failure.
constexpr Error_t_t kFormSetIdError = 520;
constexpr Error_t_t kFormSetMissing = 539;
constexpr Error_t_t kNoMapping = 230;
constexpr Error_t_t kNoDetailList = 202;

// Throws a new error under the given code. Callers tell cases apart by the code alone, as with
// 520, so the message is free text.
[[noreturn]] void RaiseCoded(Error_t_t code, unsigned line, const std::string& message)
{
    zpError error(zpExceptionBase(code, kThisFile, line, true));
    // The message goes in as an argument of "%s", so a percent sign inside a form-set id is
    // printed and not read as a format.
    error.AddContext(zpCStringContext(kThisFile, line, "%s", message.c_str()));
    error.Throw();
}

// A failure of the form data raised as it came, with where it was met.
void RaiseIfError(zpError& error, unsigned line)
{
    // Does nothing on success, so it can follow every call that fills an error. The code is kept
    // as it came, which lets callers still compare it.
    if (error.IsOK())
        return;
    error.AddContext(zpErrorContextBase(kThisFile, line));
    error.Throw();
}

// Adds a message to an exception on its way out.
template <typename F>
auto WithContext(const char* message, unsigned line, F&& work) -> decltype(work())
{
    return fefacade::WithContext(kThisFile, message, line, std::forward<F>(work));
}

std::string Upper(const char* text)
{
    // A null text becomes an empty string, so callers need no check of their own.
    std::string out = text != nullptr ? text : "";
    for (char& c : out)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string MappedIdOf(zctFormSet* formSetTemplate)
{
    zpString mapped;
    // Without a template, the string stays empty, which callers read as "no mapped id".
    if (formSetTemplate != nullptr)
        formSetTemplate->GetMappedID(mapped);
    return mapped.GetText();
}

// The directory of the entity in processing order.
std::vector<std::string> FormSetNamesInOrder(zccEntity* entity)
{
    // The names are copied out because the ordered list ends with this function, while the caller
    // goes on to load and create form sets.
    zccFormSetOrderedList ordered(entity);
    std::vector<std::string> names;
    for (uint16_t i = 0; i < ordered.GetCount(); ++i)
        if (zccFormSetInfo* info = ordered.GetAt(i))
            names.emplace_back(info->GetName().GetText());
    return names;
}

} // namespace

// ---- the guard ----

zfeQDVPrintHelper::CurrentFormSetGuard::CurrentFormSetGuard(zccEntity* entity)
    : mEntity(entity), mFormSet(entity != nullptr ? entity->GetCurrentFormSet() : nullptr)
{
}

zfeQDVPrintHelper::CurrentFormSetGuard::~CurrentFormSetGuard()
{
    // Puts back what was current at construction, null included. The guard holds a plain pointer,
    // so the remembered form set has to live as long as the guard.
    if (mEntity != nullptr)
        mEntity->SetCurrentFormSet(mFormSet);
}

// ---- the helper ----

zfeQDVPrintHelper::zfeQDVPrintHelper(zccEntity* entity, bool formML, bool plainIds)
    : mGuard(entity), mEntity(entity), mFormML(formML), mPlainIds(plainIds)
{
}

// Destroying mGuard here is what restores the current form set; the entity therefore has to
// outlive the helper.
zfeQDVPrintHelper::~zfeQDVPrintHelper() = default;

const char* zfeQDVPrintHelper::GetPrintHelperKindName(int32_t kind)
{
    // Indexed by the PrintHelperKind_t value, so the order must follow the enum: 7 gives
    // "efpaperwork". A new kind needs an entry here and a new upper bound in the check below.
    static const char* const kNames[] = {"filing",
                                         "records",
                                         "recordswithrecomendedworksheets",
                                         "recordswithallworksheets",
                                         "review",
                                         "selected",
                                         "selectedwithsupportingdetails",
                                         "efpaperwork",
                                         "gorvantry",
                                         "activeForm"};
    if (kind < 0 || kind > 9)
        return "unknown PrintHelperKind_t";
    return kNames[kind];
}

// ---- form sets ----

zccFormSet* zfeQDVPrintHelper::GetCurrentFormSet(zccEntity* entity)
{
    // The entity stores the base type, so a current form set that is no zccFormSet comes back as
    // null, just like having none.
    return entity != nullptr ? dynamic_cast<zccFormSet*>(entity->GetCurrentFormSet()) : nullptr;
}

// Tries the entity's directory, then its in-memory form sets, then the templates, and raises 520
// when all fail. The alias flag matters just for templates that refer to another form set: true
// keeps a new alias out of the entity's list, false lets it be listed.
zccFormSet* zfeQDVPrintHelper::FindOrCreateFormSet(zccEntity* entity, const char* formSetId, bool alias)
{
    if (formSetId == nullptr || *formSetId == 0) {
        zccFormSet* current = GetCurrentFormSet(entity);
        if (current == nullptr)
            RaiseCoded(kFormSetIdError, __LINE__, "Missing FormSet ID");
        return current;
    }
    if (entity == nullptr)
        RaiseCoded(kFormSetIdError, __LINE__, std::string("Invalid FormSet ID: ") + formSetId);
    zpError error(0);
    zccFormSetInfoList directory;
    entity->BuildFormSetInfoList(error, directory);
    RaiseIfError(error, __LINE__);
    zpString id;
    // Directory and templates are searched with the upper-case id, so "abc" finds "ABC". The error
    // texts below still quote the id as the caller passed it.
    id.Assign(Upper(formSetId));

    zccFormSet* result = nullptr;
    for (uint16_t i = 0; i < directory.GetCount() && result == nullptr; ++i) {
        zccFormSetInfo* info = directory.GetAt(i);
        if (info == nullptr || !(info->GetName() == id))
            continue;
        // Memory comes before storage: a form set already held by the directory entry or the
        // entity is reused, so that a second copy is not loaded beside it.
        zccFormSetBase* found = info->HasFormSet() ? info->GetFormSet() : entity->FindFormSetByID(id);
        if (found == nullptr) {
            found = entity->LoadFormSets(error, info, nullptr, 0, 1, 0);
            RaiseIfError(error, __LINE__);
        }
        // If the cast fails or nothing was loaded, result stays null and the search goes on below
        // instead of ending here.
        result = dynamic_cast<zccFormSet*>(found);
        break;
    }
    if (result == nullptr) {
        // An alias that stays out of the entity's list is not in the directory.
        result = dynamic_cast<zccFormSet*>(entity->FindFormSetByID(id));
    }
    if (result != nullptr) {
        // An existing form set is returned as it is; neither the template list nor
        // EnsurePrimaryForm is reached on this path.
        entity->SetCurrentFormSet(result);
        return result;
    }

    zctFormSetList* templates = entity->GetFormSetTemplateList();
    // A missing template list is treated like an unknown id and ends in the 520 below.
    zctFormSet* formSetTemplate = templates != nullptr ? templates->FindFormSet(id) : nullptr;
    if (formSetTemplate != nullptr) {
        // A referring template has no values of its own here: the form set it refers to must exist
        // first, and the result is an alias on that one.
        if (formSetTemplate->HasReferencedFormSet()) {
            zctFormSet* referenced = nullptr;
            formSetTemplate->GetReferencedFormSet(error, referenced);
            RaiseIfError(error, __LINE__);
            zccValueFormSet* target = nullptr;
            if (referenced != nullptr) {
                try {
                    // The recursive call loads or creates the target and also makes it current.
                    // That is temporary, since AddFormSetToEntity makes the alias current at the
                    // end.
                    target = zccValueFormSet::DynamicCast(FindOrCreateFormSet(entity, referenced->GetIDText(), true));
                } catch (const zpExceptionBase& e) {
                    // An unresolvable target is not reported under its own id. If "A" refers to an
                    // unknown "B", target stays null and the caller gets "Invalid FormSet ID: A",
                    // the id it asked for.
                    if (e.GetErrorCode() != kFormSetIdError)
                        throw;
                }
            }
            if (target != nullptr) {
                // A target's existing alias is reused rather than doubled. It may have been made
                // unlisted by a printing pass, so a call with alias false registers it now if the
                // entity cannot find it.
                zccFormSetAlias* made = target->GetAlias();
                if (made != nullptr) {
                    if (!alias && entity->FindFormSetByID(made->GetFormSetID()) == nullptr)
                        made->RegisterWithEntity();
                } else {
                    made = new zccFormSetAlias(error, target, id, alias);
                    RaiseIfError(error, __LINE__);
                }
                // Runs for new and reused aliases alike; it leaves the form alone when it already
                // exists.
                EnsurePrimaryForm(made);
                result = made;
            }
        } else {
            auto* made = new zccValueFormSet(error, entity, formSetTemplate);
            // A half-made form set stays the entity's, which owns it.
            RaiseIfError(error, __LINE__);
            result = made;
        }
    }
    // Reached for an unknown id, an entity without templates, and a reference whose target could
    // not be had.
    if (result == nullptr)
        RaiseCoded(kFormSetIdError, __LINE__, std::string("Invalid FormSet ID: ") + formSetId);
    AddFormSetToEntity(entity, result);
    return result;
}

void zfeQDVPrintHelper::AddFormSetToEntity(zccEntity* entity, zccFormSet* formSet)
{
    // The constructor registered the form set; an alias made for a printing
    // pass stays out of the list on purpose.
    if (entity != nullptr && formSet != nullptr)
        entity->SetCurrentFormSet(formSet);
}

zccFormSet* zfeQDVPrintHelper::FindOrLoadFormSet(zccEntity* entity, const std::string& formSetId)
{
    return FindOrCreateFormSet(entity, formSetId.c_str(), false);
}

zccFormSet* zfeQDVPrintHelper::GetFormSet(zccEntity* entity, const std::string& formSetId)
{
    return FindOrCreateFormSet(entity, formSetId.c_str(), false);
}

zccFormSet* zfeQDVPrintHelper::GetFormSetForPrinting(zccEntity* entity, const std::string& formSetId)
{
    // Passing true means an alias created here stays unlisted, unlike in the two calls above.
    return FindOrCreateFormSet(entity, formSetId.c_str(), true);
}

void zfeQDVPrintHelper::EnsurePrimaryForm(zccFormSet* formSet)
{
    zctFormSet* formSetTemplate = formSet != nullptr ? formSet->GetFormSetTemplate() : nullptr;
    if (formSetTemplate == nullptr)
        return;
    // The list is loaded from the template, not from the form set's data, so the primary form is
    // the same for each form set of that template.
    zctAttStringList strings(formSetTemplate, 7000);
    zpError error = strings.Load();
    if (error.IsError())
        return;  // no strings: no primary form to make
    zpString primary;
    if (strings.GetCount() > 0)
        error = strings.GetString(0, primary);
    // Unloaded before the error check, so that the strings are released even when reading string 0
    // failed and the next line throws.
    strings.Unload();
    RaiseIfError(error, __LINE__);
    if (primary.IsEmpty())
        return;
    const zctFormID formID(primary);
    // Makes the method repeatable: a second call finds the form and changes nothing.
    if (formSet->FindFormByFormID(formID) != nullptr)
        return;
    zctForm* formTemplate = formSetTemplate->FindForm(formID);
    if (formTemplate == nullptr)
        return;
    zfdFormLocator locator;
    locator.LocateForm(error, formSet, formTemplate, nullptr, 0);
    // The second step runs just after a successful first one, because both report through the same
    // error and the first failure must reach the check below.
    if (error.IsOK())
        locator.GetLocatedForm(error);
    RaiseIfError(error, __LINE__);
}

// Fills memory from the stored directory, without replacing form sets that are already there.
// After it, FormML writing can work on the entity as a whole.
void zfeQDVPrintHelper::LoadFormSetsForPrinting(zccEntity* entity)
{
    if (entity == nullptr)
        return;
    zpError error(0);
    zccFormSetInfoList directory;
    entity->ReadFormSetInfoList(error, directory);
    // Tested before the general check, since this code is an ordinary state here and must not be
    // raised.
    if (error.GetCode() == kccErrNoOpenStream)
        return;  // nothing stored: everything is in memory
    RaiseIfError(error, __LINE__);
    for (uint16_t i = 0; i < directory.GetCount(); ++i) {
        zccFormSetInfo* info = directory.GetAt(i);
        // Form sets in memory are skipped, because they may carry changes that the stored data
        // lacks.
        if (info == nullptr || info->HasFormSet() || entity->FindFormSetByID(info->GetName()) != nullptr)
            continue;
        entity->LoadFormSets(error, info, nullptr, 0, 1, 0);
        // A directory entry whose form set is missing is passed over. The error is reset because
        // the loop reuses it; otherwise the next entry would appear to have failed.
        if (error.GetCode() == kFormSetMissing)
            error = zpError(0);
        // Any other failure ends the whole load, with the form set's name added so that the
        // message tells which one it was.
        if (error.IsError()) {
            error.AddContext(zpCStringContext(kThisFile, __LINE__, "Problem loading formset during printing: %s",
                                              info->GetName().GetText()));
            error.Throw();
        }
    }
}

void zfeQDVPrintHelper::RemoveReferenceAliases(zccEntity* entity)
{
    if (entity == nullptr)
        return;
    // Collected first and removed in a second loop: removing while counting through the entity's
    // list would shift the entries and skip some.
    std::vector<zccFormSetBase*> aliases;
    const zpMoveableArrayList& list = entity->GetFormSetList();
    for (uint16_t i = 0; i < entity->GetFormSetCount(); ++i) {
        auto* alias = zccFormSetAlias::DynamicCast(list.GetAt(i));
        // Both conditions are needed: an alias whose template refers to no other form set stays in
        // the list.
        if (alias != nullptr && alias->GetFormSetTemplate() != nullptr &&
            alias->GetFormSetTemplate()->HasReferencedFormSet())
            aliases.push_back(alias);
    }
    for (zccFormSetBase* alias : aliases)
        entity->RemoveFormSet(alias);
}

void RemoveReferencingFormSetAliases(zccEntity* entity)
{
    zfeQDVPrintHelper::RemoveReferenceAliases(entity);
}

void zccRemoveAliasFormSets(zccEntity* entity)
{
    zfeQDVPrintHelper::RemoveReferenceAliases(entity);
}

// ---- FormML ----

std::string zfeQDVPrintHelper::WriteFormML(zfmlFormMLWriterFilterContext* filter,
                                           const std::vector<zccForm*>* selection, bool mappedIds)
{
    // The options receive the filter pointer, so the filter has to live until the text is written.
    // Callers keep theirs on the stack for the length of the call.
    zfmlWriteOptions options(filter);
    if (mFormML)
        options.SetNoVersionInfo(true);
    formml::zfmlFormMLWriter writer(mappedIds);
    // Null and empty differ: a null selection writes the entity's form sets through the filter,
    // while an empty one still takes the selection path with no forms in it.
    if (selection != nullptr)
        writer.WriteFormSet(mEntity, options, *selection);
    else
        writer.WriteFormSets(mEntity, options);
    std::ostringstream out;
    writer.Save(out);
    return out.str();
}

std::string zfeQDVPrintHelper::getFormML(zfmlFormMLWriterFilterContext* filter)
{
    return WithContext("zfeQDVPrintHelper::getFormML() threw", __LINE__, [&] {
        // Must come before the writing, or form sets that are stored but not yet loaded would be
        // absent from the FormML.
        LoadFormSetsForPrinting(mEntity);
        return WriteFormML(filter, nullptr, true);
    });
}

std::string zfeQDVPrintHelper::getFormML(const std::vector<zccForm*>& forms)
{
    zfmlFormMLWriterSelectedFormsFilterContext context(forms);
    return getFormML(&context);
}

std::string zfeQDVPrintHelper::getFormML(zccForm* form)
{
    zccForm* selected = form;
    // An itemization is not selected itself; its parent form is written in its place. Without a
    // parent there is nothing to select, and the result is an empty string.
    if (form != nullptr && form->GetFormTemplate() != nullptr &&
        form->GetFormTemplate()->GetCopyType() == zccForm::kTypeItemization) {
        selected = form->GetParentForm();
        if (selected == nullptr)
            return std::string();
    }
    zfmlFormMLWriterSelectedFormFilterContext context(selected);
    return getFormML(&context);
}

std::string zfeQDVPrintHelper::getFormML(int mode)
{
    if (mode == 0 || mode == 1) {
        zfmlFormMLWriterPORFilterContext context;
        return getFormML(&context);
    }
    // The base filter context is used directly, with none of the narrowing that the derived
    // contexts add.
    zfmlFormMLWriterFilterContext everything;
    return getFormML(&everything);
}

std::string zfeQDVPrintHelper::getFormML(PrintHelperKind_t kind)
{
    // Indexed by the first four kinds, so kRecords (1) gives category 5 and
    // kRecordsWithAllWorksheets (3) gives 2. Renumbering the enum would pick wrong categories
    // without a compile error.
    static const uint32_t kCategories[] = {1, 5, 4, 2};
    switch (kind) {
    case kFiling:
    case kRecords:
    case kRecordsWithRecommendedWorksheets:
    case kRecordsWithAllWorksheets: {
        zfmlFormMLWriterCWFPFilterContext context(kCategories[kind], GetCustomCWFP());
        return getFormML(&context);
    }
    case kReview:
    case kEFPaperwork:
    case kGorvantry: {
        zfmlFormMLWriterPORFilterContext context;
        return getFormML(&context);
    }
    case kSelected:
    case kSelectedWithSupportingDetails: {
        zfmlFormMLSelectableFormsFilterContext context;
        return getFormML(&context);
    }
    case kActiveForm: {
        zfmlFormMLWriterActiveFormFilterContext context;
        return getFormML(&context);
    }
    }
    // A value outside the enum, for instance from a cast integer, gives empty text and no
    // exception.
    return std::string();
}

std::string zfeQDVPrintHelper::getFormML()
{
    // Loading happens before the names are read, and outside both context wrappers, so its errors
    // carry neither of their messages.
    LoadFormSetsForPrinting(mEntity);
    std::vector<zccForm*> forms = WithContext("zfeQDVPrintHelper::getFormPrintList() threw", __LINE__, [&] {
        std::vector<zccForm*> collected;
        for (const std::string& name : FormSetNamesInOrder(mEntity)) {
            zccFormSet* formSet = FindOrCreateFormSet(mEntity, name.c_str(), false);
            if (formSet == nullptr)
                continue;
            // Repeats what FindOrCreateFormSet has already done, so the collection does not depend
            // on that side effect.
            mEntity->SetCurrentFormSet(formSet);
            zpError error(0);
            zfeCollectEFPaperworkForms(error, formSet, collected);
            // A form set whose template has no e-file print list adds no forms and is no failure;
            // the other form sets still count.
            if (error.GetCode() == kNoDetailList)
                error = zpError(0);
            RaiseIfError(error, __LINE__);
        }
        return collected;
    });
    // The explicit form list replaces a filter here. Mapped ids are written unless the helper was
    // built with formML set.
    return WithContext("zfeQDVPrintHelper::getFormML() threw", __LINE__,
                       [&] { return WriteFormML(nullptr, &forms, !mFormML); });
}

// ---- mapped ids ----

bool zfeIsMappingContentRegistered()
{
    return Velanor::Osk::Vmo::ApiBus::TryResolve<Velanor::Osk::Vmo::ExportMapping::IMappingContent>() != nullptr;
}

// Works in two passes: the first resolves the requested ids into a directory, the second walks
// that directory in processing order and ticks ids off a working copy. The result therefore
// follows processing order, not the order of the request.
std::vector<std::string> zfeQDVPrintHelper::GetMappedFormSetIDsFor(const std::vector<std::string>& formSetIds)
{
    return WithContext("zfeQDVPrintHelper::GetMappedFormSetIDsFor() threw", __LINE__, [&] {
        std::vector<std::string> work = formSetIds;
        zccFormSetInfoList requested;
        zpError error(0);
        for (const std::string& id : formSetIds) {
            zccFormSet* formSet = nullptr;
            try {
                formSet = FindOrCreateFormSet(mEntity, id.c_str(), false);
            } catch (const zpExceptionBase& e) {
                // An unknown id is not raised yet. It stays in the working copy and is reported as
                // 539 at the end, instead of the 520 raised by the lookup.
                if (e.GetErrorCode() != kFormSetIdError)
                    throw;
            }
            // A form set requested twice has two entries and is listed twice.
            if (formSet == nullptr)
                continue;
            requested.Add(error, formSet->CreateFormSetInfo());
            RaiseIfError(error, __LINE__);
        }
        std::vector<std::string> result;
        // Asked once, before the loop, so that the same rule applies to all form sets of the
        // request.
        const bool mappingService = zfeIsMappingContentRegistered();
        zccFormSetOrderedList ordered(requested);
        for (uint16_t i = 0; i < ordered.GetCount(); ++i) {
            zccFormSetInfo* info = ordered.GetAt(i);
            if (info == nullptr)
                continue;
            const std::string name = info->GetName().GetText();
            // Requested ids come in any case, so they are upper-cased for the comparison with the
            // directory name.
            auto it = std::find_if(work.begin(), work.end(),
                                   [&](const std::string& w) { return Upper(w.c_str()) == name; });
            if (it == work.end())
                continue;
            zccFormSet* formSet = FindOrCreateFormSet(mEntity, name.c_str(), false);
            // Removes one entry per match. With "A" requested twice, the first round takes one "A"
            // and the second round the other, so both appear in the result.
            work.erase(it);
            if (formSet == nullptr)
                RaiseCoded(kFormSetMissing, __LINE__, "Could not find formset:" + name);
            // Three outcomes: a mapped id is listed; without one, a registered mapping service
            // makes it error 230; with no service, the plain name is listed.
            const std::string mapped = MappedIdOf(formSet->GetFormSetTemplate());
            if (!mapped.empty())
                result.push_back(mapped);
            else if (mappingService)
                RaiseCoded(kNoMapping, __LINE__, "No CID mapping for formset:" + name);
            else
                result.push_back(name);
        }
        // What is left matched no form set. For a request of "A" and "X" with "X" unknown, "X"
        // remains and is named; with several left, the first in request order is named.
        if (!work.empty())
            RaiseCoded(kFormSetMissing, __LINE__, "Could not find formset:" + work.front());
        return result;
    });
}

// ---- custom print options ----

zipCWFP* zfeQDVPrintHelper::GetCustomCWFP()
{
    // Resolved anew on each call, so options registered later are picked up. Null means that no
    // custom print data applies.
    auto* options = Velanor::Osk::Vmo::ApiBus::TryResolve<Velanor::Osk::Vmo::Print::ICustomPrintOptions>();
    return options != nullptr ? options->GetCustomCWFP() : nullptr;
}

// ---- the e-file paperwork forms ----

void zfeCollectEFPaperworkForms(zpError& rError, zccFormSet* formSet, std::vector<zccForm*>& out)
{
    // An error that is already set makes this a no-op, so calls can be chained on one error
    // without overwriting the first failure.
    if (rError.IsError())
        return;
    zpMoveableArrayList forms;
    uint16_t found = 0;
    // The loop below goes by the list's own count; found is passed because the call requires it.
    ipEFPrintFormIterator::GetEFPrintForms(rError, found, forms, formSet);
    // What came before an error stays, as the iterator leaves it.
    for (uint32_t i = 0; i < forms.GetCount(); ++i)
        if (auto* form = dynamic_cast<zccForm*>(forms.GetAt(i)))
            out.push_back(form);
}

void zfeCollectEFPrintAttachments(zpError& rError, zccEntity* entity, zccFormSet* formSet,
                                  std::vector<zccForm*>& out)
{
    if (rError.IsError())
        return;
    zpMoveableArrayList forms;
    zipPrintAttachmentHelper::GetAttachmentForms(rError, entity, formSet, forms);
    // Unlike the paperwork forms above, nothing is appended when the call failed. Entries that are
    // not zccForm are left out.
    for (uint32_t i = 0; rError.IsOK() && i < forms.GetCount(); ++i)
        if (auto* form = dynamic_cast<zccForm*>(forms.GetAt(i)))
            out.push_back(form);
}
