// The print-list filters: which forms of a form set a print list takes.
//
// The print component makes one filter per request (all forms, the active
// form, a CWFP category, the selected forms, the part of the return, the
// e-file paperwork, the e-file postmark) and hands it to the print helper,
// which asks it form set by form set. Every filter that tests forms refuses
// templates that are never printed (flag bit 2); child forms (type 8 or flag
// bit 14) only come with include-children and then only when part of the return.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/High/FE/Facades/feQDVPrintHelper.h"

class zPrintListFilter : public zfeQDVPrintHelper::IPrintListFilter {
public:
    zPrintListFilter(bool includeChildren, bool skipCompliance)
        : mIncludeChildren(includeChildren), mSkipCompliance(skipCompliance)
    {
    }
    bool IsPrintable(zpError& rError, zccForm* form) override;
    // Every listed form of the form set, in list order.
    void Collect(zpError& rError, std::vector<zccForm*>& out, zccFormSet* formSet) override;

    bool IsIncludeChildren() const { return mIncludeChildren; }
    bool IsSkipCompliance() const { return mSkipCompliance; }

protected:
    bool mIncludeChildren;
    bool mSkipCompliance;
};

// The form set's current form (its parent for a child form without include-children).
class zActiveFormPrintListFilter : public zPrintListFilter {
public:
    using zPrintListFilter::zPrintListFilter;
    void Collect(zpError& rError, std::vector<zccForm*>& out, zccFormSet* formSet) override;
};

// The forms a CWFP category prints, in its order.
class zCwfpPrintListFilter : public zPrintListFilter {
public:
    zCwfpPrintListFilter(uint32_t category, bool includeChildren, bool skipCompliance)
        : zPrintListFilter(includeChildren, skipCompliance), mCategory(category)
    {
    }
    void Collect(zpError& rError, std::vector<zccForm*>& out, zccFormSet* formSet) override;
    uint32_t GetCategory() const { return mCategory; }

private:
    uint32_t mCategory;
};

// The form set's active forms, in display order.
class zSelectedFormPrintListFilter : public zPrintListFilter {
public:
    using zPrintListFilter::zPrintListFilter;
    void Collect(zpError& rError, std::vector<zccForm*>& out, zccFormSet* formSet) override;
};

// Only forms that are part of the return.
class zPartOfReturnPrintListFilter : public zPrintListFilter {
public:
    using zPrintListFilter::zPrintListFilter;
    bool IsPrintable(zpError& rError, zccForm* form) override;
};

// The e-file paperwork forms (e-file print detail list); none without a list.
class zEFPaperworkPrintListFilter : public zPrintListFilter {
public:
    explicit zEFPaperworkPrintListFilter(bool skipCompliance) : zPrintListFilter(false, skipCompliance) {}
    void Collect(zpError& rError, std::vector<zccForm*>& out, zccFormSet* formSet) override;
};

// The e-file postmark form of the entity's primary-kind form set, listed even
// when its template is never printed otherwise.
class zEFPostmarkPrintListFilter : public zPrintListFilter {
public:
    explicit zEFPostmarkPrintListFilter(bool skipCompliance) : zPrintListFilter(false, skipCompliance) {}
    void Collect(zpError& rError, std::vector<zccForm*>& out, zccFormSet* formSet) override;
};
