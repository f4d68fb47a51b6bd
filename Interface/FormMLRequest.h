// What a caller asks the tax-data component for, and what its cache remembers.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Velanor { namespace Osk { namespace Vmo { namespace TaxData {

// A form-set id, "$", and a form address inside that form set ("W2[3]").
struct FormCopy {
    std::string fFormCopyAddress;
    std::string fFormCopyDescription;
    bool operator==(const FormCopy&) const = default;
};
using FormCopyVector = std::vector<FormCopy>;

// Form-set id and a second text that only comparison reads.
using FormSetEntry = std::pair<std::string, std::string>;
using FormSetVector = std::vector<FormSetEntry>;

struct FormMLRequest {
    // ComplexMapping is worked out here: true exactly when an export mapping is registered.
    FormMLRequest();

    FormSetVector FormSets;  // empty: every form set of the current entity
    FormCopyVector FormCopies;
    bool ComplexMapping;
    bool AppSpecific = true;
    bool OmitFlaggedValues = false;

    bool operator==(const FormMLRequest& other) const;
    bool operator!=(const FormMLRequest& other) const { return !(*this == other); }
};

}}}} // namespace Velanor::Osk::Vmo::TaxData
