// The FormML filters of the tax-data component.
//
// The app-specific filter writes the forms the host application shows of its
// own (print-service capability 0 or 1) and no hidden ones; the filing filter
// writes the forms a caller lists per form set. A form that does not qualify is
// still written when one of its children does, so that the child keeps its place.
#pragma once

#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "Src/High/SS/_h/zfmlWriteOptions.h"

class zfmlFormMLWriterTaxDataAppSpecificNoHiddenFilterContext : public virtual zfmlFormMLWriterFilterContext {
public:
    explicit zfmlFormMLWriterTaxDataAppSpecificNoHiddenFilterContext(const std::set<std::string>& formSetIds)
        : mFormSetIds(formSetIds)
    {
    }
    bool IncludeFormSet(zccFormSet* formSet) override;
    bool IncludeForm(zccForm* form) override;

private:
    std::set<std::string> mFormSetIds;
};

class zfmlFormMLWriterTaxDataFilingFilterContext : public virtual zfmlFormMLWriterFilterContext {
public:
    using FormSetMap = std::unordered_map<std::string, std::unordered_set<std::string>>;
    // The map stays the caller's and must outlive the filter.
    explicit zfmlFormMLWriterTaxDataFilingFilterContext(const FormSetMap* formSets) : mFormSets(formSets) {}
    bool IncludeFormSet(zccFormSet* formSet) override;
    bool IncludeForm(zccForm* form) override;

private:
    bool IncludeUnder(zccForm* form, const std::unordered_set<std::string>& forms) const;
    const FormSetMap* mFormSets;
};
