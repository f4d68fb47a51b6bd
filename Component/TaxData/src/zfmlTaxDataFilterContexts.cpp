// The tax-data component's FormML filters.
#include "Component/TaxData/src/zfmlTaxDataFilterContexts.h"

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/_h/zfmlUtils.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"

namespace {
constexpr uint32_t kTemplateHidden = 0x4;
}

// The id is taken from the template, so a form set without one is left out.
bool zfmlFormMLWriterTaxDataAppSpecificNoHiddenFilterContext::IncludeFormSet(zccFormSet* formSet)
{
    zctFormSet* formSetTemplate = formSet != nullptr ? formSet->GetFormSetTemplate() : nullptr;
    return formSetTemplate != nullptr && mFormSetIds.count(formSetTemplate->GetIDText()) != 0;
}

// Searches depth first and stops at the first descendant that qualifies. Each level repeats the
// form-set test, because the recursion goes through this method.
bool zfmlFormMLWriterTaxDataAppSpecificNoHiddenFilterContext::IncludeForm(zccForm* form)
{
    if (form == nullptr || !IncludeFormSet(form->GetFormSet()))
        return false;
    zctForm* formTemplate = form->GetFormTemplate();
    uint32_t capability = 0;
    // The return value has to be tested before the number: capability starts at 0, which would
    // otherwise pass as a qualifying value for a form that reports none.
    if (formTemplate != nullptr && formml::GetPrintServiceCapability(formTemplate, capability) && capability <= 1 &&
        (formTemplate->GetFlags() & kTemplateHidden) == 0)
        return true;
    for (uint16_t i = 0; i < form->GetChildCount(); ++i) {
        auto* child = dynamic_cast<zccForm*>(form->GetChildAt(i));
        // An itemization child is skipped with everything below it, so a qualifying form under it
        // does not keep this parent.
        if (child != nullptr && child->GetFormType() != zccForm::kTypeItemization && IncludeForm(child))
            return true;
    }
    return false;
}

// A null map leaves out every form set.
bool zfmlFormMLWriterTaxDataFilingFilterContext::IncludeFormSet(zccFormSet* formSet)
{
    return formSet != nullptr && mFormSets != nullptr && mFormSets->count(formSet->GetFormSetID().GetText()) != 0;
}

bool zfmlFormMLWriterTaxDataFilingFilterContext::IncludeForm(zccForm* form)
{
    if (form == nullptr || form->GetFormSet() == nullptr || mFormSets == nullptr)
        return false;
    // The form set is looked up once, and its list then serves the whole subtree under this form.
    auto it = mFormSets->find(form->GetFormSet()->GetFormSetID().GetText());
    return it != mFormSets->end() && IncludeUnder(form, it->second);
}

// With "B" listed and B a child of A, A fails the lookup, the recursion finds B, and A is written
// too. Unlike the app-specific filter, this one also descends into itemization children.
bool zfmlFormMLWriterTaxDataFilingFilterContext::IncludeUnder(zccForm* form,
                                                              const std::unordered_set<std::string>& forms) const
{
    if (forms.count(formml::IdText(form->GetFormID())) != 0)
        return true;
    for (uint16_t i = 0; i < form->GetChildCount(); ++i) {
        auto* child = dynamic_cast<zccForm*>(form->GetChildAt(i));
        if (child != nullptr && IncludeUnder(child, forms))
            return true;
    }
    return false;
}
