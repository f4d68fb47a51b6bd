// AttributeUtilities: common questions about template data, answered in one call.
//
// The display text of a pick-list value and the form set that carries a QKN
// name. Failures are thrown as zpExceptionBase (FindFormSetByQknName catches
// them and returns the error).
#pragma once

#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/P/Primary/pString.h"

class zctForm;
class zctFormSetList;

namespace AttributeUtilities {

// Keeps the form's fields locked and names one field of it.
class FieldScope {
public:
    // Throws a failed lock, or 213 for a field that is not on the form.
    FieldScope(zctForm* form, const zctFormID& fieldID);
    ~FieldScope();
    FieldScope(const FieldScope&) = delete;
    FieldScope& operator=(const FieldScope&) = delete;

    zctForm* GetForm() const { return mForm; }
    uint16_t GetIndex() const { return mIndex; }
    const zctFieldRecord* GetRecord() const { return mRecord; }

private:
    zctForm* mForm;
    uint16_t mIndex = 0;
    const zctFieldRecord* mRecord = nullptr;
};

// Throws 200 for a field without a pick list, 503 for a value no choice has.
void GetPickListText(const FieldScope& scope, const zpString& value, zpString& display);
// The id of the first form set whose QKN name equals name (case ignored); empty when none.
zpError FindFormSetByQknName(zctFormSetList* list, const char* name, zpString& out);

}  // namespace AttributeUtilities
