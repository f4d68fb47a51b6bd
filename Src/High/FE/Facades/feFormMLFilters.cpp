// The FormML filter contexts of the print helper and the child-form and print tests they use.

#include "Src/High/FE/Facades/feFormMLFilters.h"

#include <algorithm>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/Image/ipCWFP.h"
#include "Src/Low/AT/MisAttrb/zattPrintServiceCapability.h"
#include "Src/Low/CT/BaseAttr/ctAtStLs.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pMovALst.h"

// Decides which form sets and forms go into the FormML of a print job. A context is asked about a
// form set first and then about its forms; contexts with the primary rule need that order, because
// IncludeFormSet stores the primary form id, and for CWFP the gathered forms, that IncludeForm
// compares with. A parent can get in through its children, by asking the same context about them
// down the tree.
static const char kThisFile[] = "Src/High/FE/Facades/feFormMLFilters.h";

namespace {

constexpr uint32_t kNeverPrinted = 0x4;
constexpr uint32_t kChildForm = 0x4000;
constexpr uint32_t kCompliance = 2;

[[noreturn]] void Raise(zpError& error, unsigned line)
{
    error.AddContext(zpErrorContextBase(kThisFile, line));
    error.Throw();
}

// The raise flag settles what a failed lookup means: true throws the error, false reads it as not
// part of the return. Only the part-of-return context passes false.
bool PartOfReturn(zccForm* form, bool raise)
{
    zpError error(0);
    const bool yes = form->HasPORValue(error);
    if (error.IsError()) {
        if (raise)
            Raise(error, __LINE__);
        return false;
    }
    return yes;
}

bool HasData(zccForm* form, bool wide)
{
    zpError error(0);
    const bool yes = form->HasData(error, wide);
    if (error.IsError())
        Raise(error, __LINE__);
    return yes;
}

} // namespace

bool zfeIsChildForm(const zccForm* form)
{
    if (form == nullptr)
        return false;
    if (form->GetFormType() == zccForm::kTypeItemization)
        return true;
    const zctForm* formTemplate = form->GetFormTemplate();
    return formTemplate != nullptr && (formTemplate->GetFlags() & kChildForm) != 0;
}

bool zfeIsNeverPrinted(const zctForm* formTemplate)
{
    return formTemplate != nullptr && (formTemplate->GetFlags() & kNeverPrinted) != 0;
}

// A missing attribute shows up as an exception and becomes false here. capability is written only
// on success, so test the result first: 0 with true is a real value.
bool zfeGetPrintServiceCapability(zctForm* formTemplate, uint32_t& capability)
{
    if (formTemplate == nullptr)
        return false;
    try {
        zattPrintServiceCapability attribute(formTemplate);
        capability = attribute.GetCapabilities();
        return true;
    } catch (const zpExceptionBase&) {
        return false;
    }
}

// The recursion runs through the virtual IncludeForm, which in several contexts calls back here.
// If A holds B, B holds C and only C qualifies, asking about A asks B, which asks C, so A and B
// are written too.
bool zfmlIsChildIncluded(zfmlFormMLWriterFilterContext& context, zccForm* form)
{
    if (form == nullptr || !form->HasChildForms())
        return false;
    for (uint16_t i = 0; i < form->GetChildCount(); ++i) {
        auto* child = dynamic_cast<zccForm*>(form->GetChildAt(i));
        if (child != nullptr && context.IncludeForm(child))
            return true;
    }
    return false;
}

// Appends and never clears, so a caller that reuses its vector must empty it first. The category
// counts only when customData is null. If gathering fails, out stays as it was.
void zfeCollectCwfpForms(zpError& rError, zipCWFP* customData, uint32_t category, zccFormSet* formSet,
                         bool includeChildren, std::vector<zccForm*>& out)
{
    if (rError.IsError())
        return;
    zpMoveableArrayList gathered(16, 16);
    const uint16_t children = includeChildren ? 1 : 0;
    if (customData != nullptr) {
        customData->GetForms(rError, gathered, formSet, children);
    } else {
        zipCWFPnc own;
        own.GetFormsForMode(rError, gathered, formSet, category, children);
    }
    if (rError.IsError())
        return;
    for (uint16_t i = 0; i < gathered.GetCount(); ++i)
        if (auto* form = dynamic_cast<zccForm*>(gathered.GetAt(i)))
            out.push_back(form);
}

// ---- selectable forms ----

bool zfmlFormMLSelectableFormsFilterContext::IncludeFormSet(zccFormSet*)
{
    return true;
}

bool zfmlFormMLSelectableFormsFilterContext::IncludeForm(zccForm* form)
{
    if (form == nullptr)
        return false;
    return PartOfReturn(form, true) || HasData(form, false) || zfmlIsChildIncluded(*this, form);
}

bool zfmlFormValueMLSelectableFormsFilterContext::IncludeFormSet(zccFormSet*)
{
    return true;
}

bool zfmlFormValueMLSelectableFormsFilterContext::IncludeForm(zccForm* form)
{
    // A never-printed template keeps the form out whatever it holds. Children are not asked
    // either, so data in a child does not bring its parent in.
    if (form == nullptr || zfeIsNeverPrinted(form->GetFormTemplate()))
        return false;
    zpError porError(0);
    const bool por = form->HasPORValue(porError);
    zpError dataError(0);
    const bool data = form->HasData(dataError, true);
    if (porError.IsError())
        Raise(porError, __LINE__);
    if (dataError.IsError())
        Raise(dataError, __LINE__);
    return por || data;
}

// ---- the active form ----

bool zfmlFormMLWriterActiveFormFilterContext::IncludeFormSet(zccFormSet* formSet)
{
    return formSet != nullptr && formSet->GetEntity() != nullptr &&
           formSet->GetEntity()->GetCurrentFormSet() == formSet;
}

bool zfmlFormMLWriterActiveFormFilterContext::IncludeForm(zccForm* form)
{
    if (form == nullptr || form->GetEntity() == nullptr)
        return false;
    auto* current = dynamic_cast<zccFormSet*>(form->GetEntity()->GetCurrentFormSet());
    if (current == nullptr)
        return false;
    // Climbs from the current form to the top. With C current under B under A, the answer is true
    // for C, B and A, and false for a sibling of C.
    for (zccForm* walk = current->GetCurrentForm(); walk != nullptr; walk = walk->GetParentForm())
        if (walk == form)
            return true;
    return false;
}

// ---- the primary form ----

bool zfmlFormMLWriterPrimaryFormFilterContext::IncludeFormSet(zccFormSet* formSet)
{
    // Blanked before anything can fail, so the id found for one form set cannot match forms of the
    // next when that one names no primary form.
    mPrimaryFormID = zctFormID("        ");
    zctFormSet* formSetTemplate = formSet != nullptr ? formSet->GetFormSetTemplate() : nullptr;
    if (formSetTemplate == nullptr)
        return false;
    zctAttStringList strings(formSetTemplate, 7000);
    zpError error = strings.Load();
    if (error.IsError())
        Raise(error, __LINE__);
    zpString primary;
    if (strings.GetCount() > 0)
        error = strings.GetString(0, primary);
    strings.Unload();
    // Raised only after Unload, so a failed GetString releases the strings too. An empty list is
    // no error: primary stays empty and the form set is refused.
    if (error.IsError())
        Raise(error, __LINE__);
    if (primary.IsEmpty())
        return false;
    mPrimaryFormID = zctFormID(primary);
    return true;
}

bool zfmlFormMLWriterPrimaryFormFilterContext::IncludeForm(zccForm* form)
{
    return IsPrimaryForm(form);
}

bool zfmlFormMLWriterPrimaryFormFilterContext::IsPrimaryForm(const zccForm* form) const
{
    // Compares ids and not pointers. Without the blank test, a form with a blank id would match
    // while no primary form is known.
    return form != nullptr && !mPrimaryFormID.IsBlank() && form->GetFormID() == mPrimaryFormID;
}

// ---- CWFP ----

bool zfmlFormMLWriterCWFPFilterContext::IncludeFormSet(zccFormSet* formSet)
{
    // zfeCollectCwfpForms appends, so forms of the form set asked before would stay in the list.
    // What is gathered does not change the answer, which is the primary rule's alone.
    mForms.clear();
    zpError error(0);
    zfeCollectCwfpForms(error, mCustomData, mCategory, formSet, false, mForms);
    if (error.IsError())
        Raise(error, __LINE__);
    return zfmlFormMLWriterPrimaryFormFilterContext::IncludeFormSet(formSet);
}

bool zfmlFormMLWriterCWFPFilterContext::IncludeForm(zccForm* form)
{
    if (form == nullptr)
        return false;
    zctForm* formTemplate = form->GetFormTemplate();
    uint32_t capability = 0;
    const bool known = zfeGetPrintServiceCapability(formTemplate, capability);
    // A form of capability 2, or a never-printed one, gets in by being part of the return,
    // gathered or not. Gathered forms get in below at 0 or 1. One gathered at 2 but not part of
    // the return is left to the child and primary tests, as is one without a capability.
    if (PartOfReturn(form, true) && ((known && capability == kCompliance) || zfeIsNeverPrinted(formTemplate)))
        return true;
    if (known && capability <= 1 && std::find(mForms.begin(), mForms.end(), form) != mForms.end())
        return true;
    if (zfmlIsChildIncluded(*this, form))
        return true;
    return IsPrimaryForm(form);
}

// ---- part of the return ----

bool zfmlFormMLWriterPORFilterContext::IncludeForm(zccForm* form)
{
    if (form == nullptr)
        return false;
    if (PartOfReturn(form, false) || zfmlIsChildIncluded(*this, form))
        return true;
    return IsPrimaryForm(form);
}

// ---- restricted form sets ----

bool zfmlFormMLWriterRestrictedFormSetFilterContext::IncludeFormSet(zccFormSet* formSet)
{
    return formSet != nullptr && mFormSetIds.count(formSet->GetFormSetID().GetText()) != 0;
}

bool zfmlFormMLWriterRestrictedFormSetFilterContext::IncludeForm(zccForm*)
{
    return true;
}

bool zfmlFormMLWriterPORAndEFileFilterContext::IncludeFormSet(zccFormSet* formSet)
{
    // Only for the primary form id it sets: the listed ids decide.
    (void)zfmlFormMLWriterPrimaryFormFilterContext::IncludeFormSet(formSet);
    return zfmlFormMLWriterRestrictedFormSetFilterContext::IncludeFormSet(formSet);
}

bool zfmlFormMLWriterPORAndEFileFilterContext::IncludeForm(zccForm* form)
{
    // Both bases override the virtual base's IncludeForm, so this class must settle it. The
    // restricted rule would accept every form of a listed form set.
    return zfmlFormMLWriterPORFilterContext::IncludeForm(form);
}

// ---- one selected form ----

bool zfmlFormMLWriterSelectedFormFilterContext::IncludeFormSet(zccFormSet* formSet)
{
    return mForm != nullptr && mForm->GetFormSet() == formSet;
}

bool zfmlFormMLWriterSelectedFormFilterContext::IncludeForm(zccForm* form)
{
    return form != nullptr && (form == mForm || zfmlIsChildIncluded(*this, form));
}

// ---- selected forms ----

bool zfmlFormMLWriterSelectedFormsFilterContext::IncludeForm(zccForm* form)
{
    if (form == nullptr)
        return false;
    if (std::find(mForms.begin(), mForms.end(), form) != mForms.end())
        return true;
    if (form->HasChildForms() && zfmlIsChildIncluded(*this, form))
        return true;
    return IsPrimaryForm(form);
}
