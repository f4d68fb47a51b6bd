// qkn::data::FormLevelPath: the form part of a form-field address, level by level.
//
// The entity context and the data model's form look-up add one level per form
// level of an address (form id, then a copy number or the form instance's
// UUID) and turn the whole into the framework's form address.
#pragma once

#include <vector>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccFormAddress;

namespace qkn {
namespace data {

struct FormLevel {
    zpString formId;
    // Empty when no copy number was given.
    zpString copyNumber;
    // Empty when no UUID was given.
    zpString uuid;
};

class FormLevelPath {
public:
    void AddLevel(const zpString& formId, const zpString& copyNumber, const zpString& uuid = zpString());
    // Both change the last level; nothing happens without one.
    void SetLastCopyNumber(const zpString& copyNumber);
    void SetLastUuid(const zpString& uuid);
    const std::vector<FormLevel>& GetLevels() const noexcept { return mLevels; }

    // The form ids joined by ".", each with "[" copy "]" when it has a copy number; UUIDs are not shown.
    zpString ToText() const;
    // One address level per form level, by UUID where one is given; rError
    // holds the status of the last append, which covers the whole address.
    void AppendToFormAddress(zpError& rError, zccFormAddress& address) const;

private:
    std::vector<FormLevel> mLevels;
};

} // namespace data
} // namespace qkn
