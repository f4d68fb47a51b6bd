// The FormML filter contexts of the print helper: which form sets and forms a
// print kind writes.
//
// The FormML writer asks a context form set by form set and form by form; each
// context here is a short-lived object built for one FormML call. The CWFP,
// part-of-return and selected-forms contexts write only form sets that name a
// primary form (string 0 of the form-set strings), because the forms-print
// service starts every printed form set there.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Src/High/SS/_h/zfmlWriteOptions.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pError.h"

class zccForm;
class zccFormSet;
class zipCWFP;
class zctForm;

// Child forms (type word 8 or template flag bit 14) count as sub-forms for printing.
bool zfeIsChildForm(const zccForm* form);
// Template flag bit 2: the form is never listed for printing.
bool zfeIsNeverPrinted(const zctForm* formTemplate);
// The print-service capability (4135); false when the template has none.
bool zfeGetPrintServiceCapability(zctForm* formTemplate, uint32_t& capability);

// Any form: part of the return, holds data, or has a child that is written.
class zfmlFormMLSelectableFormsFilterContext : public virtual zfmlFormMLWriterFilterContext {
public:
    bool IncludeFormSet(zccFormSet* formSet) override;
    bool IncludeForm(zccForm* form) override;
};

// Forms that are printed and hold data or are part of the return themselves.
class zfmlFormValueMLSelectableFormsFilterContext : public virtual zfmlFormMLWriterFilterContext {
public:
    bool IncludeFormSet(zccFormSet* formSet) override;
    bool IncludeForm(zccForm* form) override;
};

// The entity's current form set: its current form and that form's ancestors.
class zfmlFormMLWriterActiveFormFilterContext : public virtual zfmlFormMLWriterFilterContext {
public:
    bool IncludeFormSet(zccFormSet* formSet) override;
    bool IncludeForm(zccForm* form) override;
};

class zfmlFormMLWriterPrimaryFormFilterContext : public virtual zfmlFormMLWriterFilterContext {
public:
    // The primary rule: a form set is written only when it names a primary form.
    bool IncludeFormSet(zccFormSet* formSet) override;
    bool IncludeForm(zccForm* form) override;
    const zctFormID& GetPrimaryFormID() const { return mPrimaryFormID; }

protected:
    bool IsPrimaryForm(const zccForm* form) const;
    zctFormID mPrimaryFormID{"        "};
};

// The forms a CWFP category prints, with compliance, part-of-return and primary forms.
class zfmlFormMLWriterCWFPFilterContext : public zfmlFormMLWriterPrimaryFormFilterContext {
public:
    // customData (not owned) replaces the context's own print data when given.
    explicit zfmlFormMLWriterCWFPFilterContext(uint32_t category, zipCWFP* customData = nullptr)
        : mCategory(category), mCustomData(customData)
    {
    }
    bool IncludeFormSet(zccFormSet* formSet) override;
    bool IncludeForm(zccForm* form) override;
    const std::vector<zccForm*>& GetCollectedForms() const { return mForms; }

private:
    uint32_t mCategory;
    zipCWFP* mCustomData;
    std::vector<zccForm*> mForms;
};

// The part of the return, with the primary form.
class zfmlFormMLWriterPORFilterContext : public zfmlFormMLWriterPrimaryFormFilterContext {
public:
    bool IncludeForm(zccForm* form) override;
};

// Every form of the listed form sets (exact ids), nothing of the others.
class zfmlFormMLWriterRestrictedFormSetFilterContext : public virtual zfmlFormMLWriterFilterContext {
public:
    explicit zfmlFormMLWriterRestrictedFormSetFilterContext(const std::set<std::string>& formSetIds)
        : mFormSetIds(formSetIds)
    {
    }
    bool IncludeFormSet(zccFormSet* formSet) override;
    bool IncludeForm(zccForm* form) override;

private:
    std::set<std::string> mFormSetIds;
};

// The part of the return of the listed form sets (exact ids) only; the
// primary rule still names each form set's primary form.
class zfmlFormMLWriterPORAndEFileFilterContext : public zfmlFormMLWriterPORFilterContext,
                                                 public zfmlFormMLWriterRestrictedFormSetFilterContext {
public:
    explicit zfmlFormMLWriterPORAndEFileFilterContext(const std::set<std::string>& formSetIds)
        : zfmlFormMLWriterRestrictedFormSetFilterContext(formSetIds)
    {
    }
    bool IncludeFormSet(zccFormSet* formSet) override;
    bool IncludeForm(zccForm* form) override;
};

// One form and the children that lead to it.
class zfmlFormMLWriterSelectedFormFilterContext : public virtual zfmlFormMLWriterFilterContext {
public:
    explicit zfmlFormMLWriterSelectedFormFilterContext(zccForm* form) : mForm(form) {}
    bool IncludeFormSet(zccFormSet* formSet) override;
    bool IncludeForm(zccForm* form) override;

private:
    zccForm* mForm;
};

// The listed forms, with the primary form of each form set.
class zfmlFormMLWriterSelectedFormsFilterContext : public zfmlFormMLWriterPrimaryFormFilterContext {
public:
    explicit zfmlFormMLWriterSelectedFormsFilterContext(const std::vector<zccForm*>& forms) : mForms(forms) {}
    bool IncludeForm(zccForm* form) override;

private:
    std::vector<zccForm*> mForms;
};

// True when one of the form's children is written by the context (asked
// through the context as given, so the rule applies all the way down).
bool zfmlIsChildIncluded(zfmlFormMLWriterFilterContext& context, zccForm* form);
// Appends the forms the CWFP print data gives for the form set: customData
// when given, else the program's own print data set to the category;
// includeChildren has it gather the printed forms' statement child forms too.
void zfeCollectCwfpForms(zpError& rError, zipCWFP* customData, uint32_t category, zccFormSet* formSet,
                         bool includeChildren, std::vector<zccForm*>& out);
