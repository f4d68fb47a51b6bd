// zhpHelpContentName: names, form sets, shared information and the stored name.

#include "Src/High/SS/Hlx_Help/hpCntNm.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSAlias.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/SS/Hlx_Help/hhFSInfo.h"
#include "Src/High/SS/Hlx_Help/hhUtil.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Win/Af/AppFrame/afString.h"
#include "Src/Win/TF/TaxFrame/tfAppSvc.h"
#include "Src/Win/TF/TaxFrame/tfDoc.h"

namespace {

// Allocated once and not deleted, so the lock, like the name below, can still be used by static
// objects that ask for it while the program exits.
std::mutex& NameLock()
{
    static auto* lock = new std::mutex;
    return *lock;
}

zpString& ApplicationName()
{
    static auto* name = new zpString;
    return *name;
}

// Swapped as a bare pointer: nothing here deletes the information, so whoever installs one has to
// keep it alive until it has been replaced.
std::atomic<zhhInformation*> gShared{nullptr};

// The template id of a form set, through an alias's target.
zpString TemplateIdOf(zccFormSetBase* base)
{
    zpString id;
    auto* formSet = dynamic_cast<zccFormSet*>(base);
    // Follows one alias step. An alias without a target is asked for its own template, and a base
    // that is null or no zccFormSet leaves the id empty.
    if (formSet != nullptr && formSet->GetClassID() == zccFormSetAlias::kClassID) {
        auto* alias = static_cast<zccFormSetAlias*>(formSet);
        if (alias->GetTarget() != nullptr)
            formSet = alias->GetTarget();
    }
    if (formSet != nullptr && formSet->GetFormSetTemplate() != nullptr)
        formSet->GetFormSetTemplate()->GetIDString(id);
    return id;
}

} // namespace

const zpString& zhpHelpContentName::GetApplicationFormSetName()
{
    std::lock_guard<std::mutex> guard(NameLock());
    zpString& name = ApplicationName();
    if (name.IsEmpty()) {
        // The fallback goes in first and stays when the list, its templates or the application
        // form set is missing. Because it is not empty, later calls return it without another
        // lookup until ResetApplicationFormSetName clears it.
        name = "APPLICATION";
        zccEntityList* list = ztfApplicationServices::GetEntityList();
        zctFormSetList* templates = list != nullptr ? list->GetFormSetTemplateList() : nullptr;
        if (templates != nullptr && templates->GetApplicationFormSet() != nullptr)
            templates->GetApplicationFormSet()->GetIDString(name);
    }
    return name;
}

void zhpHelpContentName::ResetApplicationFormSetName()
{
    std::lock_guard<std::mutex> guard(NameLock());
    ApplicationName() = zpString();
}

zhhInformation* zhpHelpContentName::SetSharedInformation(zhhInformation* information)
{
    return gShared.exchange(information);
}

zhhInformation* zhpHelpContentName::GetSharedInformation() { return gShared.load(); }

zhpHelpContentName::zhpHelpContentName() : mFormSetName(GetApplicationFormSetName()) {}

zhpHelpContentName::zhpHelpContentName(const char* name) : zpString(name), mFormSetName(GetApplicationFormSetName())
{
}

zhpHelpContentName::zhpHelpContentName(zpError& rError, uint16_t stringId)
    : zpString(zafString(rError, stringId)), mFormSetName(GetApplicationFormSetName())
{
}

void zhpHelpContentName::SetName(const zpString& name)
{
    // Replaces the text and then drops the form set, so a call that sets the form-set name has to
    // come after this one, not before.
    zpString::operator=(name);
    mFormSetName = zpString();
}

void zhpHelpContentName::SetApplicationFormSet() { mFormSetName = GetApplicationFormSetName(); }

void zhpHelpContentName::SetCurrentFormSet()
{
    ztfDocument* document = ztfApplicationServices::GetActiveTaxDocument();
    if (document == nullptr || document->GetActiveFormSet() == nullptr)
        return;
    mFormSetName = TemplateIdOf(document->GetActiveFormSet());
}

zhhInformation* zhpHelpContentName::SelectInformation(zhhInformation* information, zhpHelpContentName& request) const
{
    // The test is on this name, while the changes go to request, which the callers here pass as a
    // copy of it. The form set is replaced too, so the start page is looked up in the
    // application's help whatever form set the empty name carried.
    if (IsEmpty()) {
        request = zhpHelpContentName(khpStartPageName);
        request.SetApplicationFormSet();
    }
    // A null information and one of another class both fail the cast and end at the shared one. So
    // does a mismatch: a context with id "A" does not serve a request for "B".
    if (auto* formSetInformation = dynamic_cast<zhhFormSetInformation*>(information)) {
        if (TemplateIdOf(formSetInformation->GetContext()).Compare(request.GetFormSetName().GetText()) == 0)
            return information;
    }
    return GetSharedInformation();
}

void zhpHelpContentName::GetTopicContent(zpError& rError, zhhInformation* information, zhbTextBlock& block,
                                         uint16_t& anchor) const
{
    if (rError.IsError())
        return;
    // A copy, because this method is const and SelectInformation may turn the request into the
    // start page. Without any information to ask, block, anchor and rError stay as they were.
    zhpHelpContentName request(*this);
    zhhInformation* chosen = SelectInformation(information, request);
    if (chosen != nullptr)
        chosen->GetTopicContent(rError, request, block, anchor);
}

zhbFAQList* zhpHelpContentName::GetFAQList(zpError& rError, zhhInformation* information) const
{
    if (rError.IsError())
        return nullptr;
    zhpHelpContentName request(*this);
    zhhInformation* chosen = SelectInformation(information, request);
    return chosen != nullptr ? chosen->GetFAQByName(rError, request) : nullptr;
}

namespace {

zpError WriteCounted(zosStream& out, const zpString& text)
{
    zpError status = zhhWriteString(out, text);
    return status.IsOK() && text.IsEmpty() ? zpError(zhpHelpContentName::kErrEmptyText) : status;
}

zpError ReadCounted(zosStream& in, zpString& text)
{
    // Emptied first, so a failed read cannot leave the former text behind.
    text = zpString();
    zpError status = zhhReadString(in, text);
    return status.IsOK() && text.IsEmpty() ? zpError(zhpHelpContentName::kErrEmptyText) : status;
}

} // namespace

zpError zhpHelpContentName::Write(zosStream& out) const
{
    // An empty name ends the record here: its zero length is on the stream, 10250 is returned and
    // the form-set name is not written. Read stops at the same point, so both leave the stream
    // just behind that length.
    zpError status = WriteCounted(out, *this);
    if (status.IsError())
        return status;
    return WriteCounted(out, mFormSetName);
}

zpError zhpHelpContentName::Read(zosStream& in)
{
    // A failed name read leaves the form-set name as it was.
    zpError status = ReadCounted(in, *this);
    if (status.IsError())
        return status;
    return ReadCounted(in, mFormSetName);
}
