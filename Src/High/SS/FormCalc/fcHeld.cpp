// A field whose calculated value could not be held (see fcHeld.h).
#include "Src/High/SS/FormCalc/fcHeld.h"

#include <unordered_set>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pMovALst.h"

namespace {

// Searches the recorded calculation errors for an overflow and words the result for the user. The
// search over a print's forms collects the value forms, takes the error list from the first of
// them that leads to one, and passes it to the list search with a filter that admits just the
// collected forms. The first match in list order fills the caller's record; a search that returns
// false leaves that record as it was.
constexpr uint32_t kOverflowCode = 813;

// Trailing blanks are cut: "W3" followed by blanks gives "W3", and an id of blanks alone gives an
// empty string.
std::string IdText(const zctFormID& id)
{
    char text[9] = {};
    id.GetText(text);
    std::string out = text;
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

}  // namespace

bool zCalcFindHeldValue(const zCalcErrorList* list, const zccFormSetBase* formSet,
                        const std::function<bool(const zccForm*)>& wanted, zCalcErrorInfo& found)
{
    if (list == nullptr)
        return false;
    for (const zCalcCompError& error : list->GetRecords()) {
        // Either mark is enough, the message or the error number.
        const bool overflow = error.message == zCalcErrorList::kMessageOverflow || error.errorNumber == kOverflowCode;
        if (!overflow || error.gone || error.form == nullptr)
            continue;
        if (formSet != nullptr && error.formSet != formSet)
            continue;
        if (wanted && !wanted(error.form))
            continue;
        found.form = error.form;
        found.field = error.field;
        found.index = error.index;
        found.kind = error.kind;
        found.source = error.source;
        found.message = error.message;
        found.errorNumber = error.errorNumber;
        return true;
    }
    return false;
}

bool zCalcFindHeldValueInForms(const zpMoveableArrayList& forms, zCalcErrorInfo& found)
{
    std::unordered_set<const zccForm*> printed;
    const zCalcErrorList* list = nullptr;
    for (uint16_t i = 0; i < forms.GetCount(); ++i) {
        zccValueForm* form = zccValueForm::DynamicCast(forms.GetAt(i));
        if (form == nullptr)
            continue;
        printed.insert(form);
        // The search for a list stops at the first one found, but later forms must still enter the
        // set.
        if (list == nullptr) {
            zccEntity* entity = form->GetEntity();
            zccEntityList* entities = entity != nullptr ? entity->GetEntityList() : nullptr;
            list = entities != nullptr ? zCalcErrorList::FromValueHandler(entities->GetValueHandler()) : nullptr;
        }
    }
    if (list == nullptr || printed.empty())
        return false;
    // No form set is given, since the set of form pointers already limits the search.
    return zCalcFindHeldValue(list, nullptr, [&](const zccForm* form) { return printed.count(form) != 0; }, found);
}

std::string zCalcHeldValueText(const zCalcErrorInfo& held)
{
    std::string form = "a form", field = "a field";
    if (held.form != nullptr) {
        form = IdText(held.form->GetFormID());
        // A failed lookup stays in this local error and leaves the wording at "a field".
        zpError error(0);
        zctFormID id;
        held.form->GetFieldIDByNumber(error, held.field, id);
        if (error.IsOK())
            field = IdText(id);
    }
    // Index 0 adds nothing; index 3 of WAGES reads "WAGES[3]".
    if (held.index != 0)
        field += "[" + std::to_string(held.index) + "]";
    return "the " + form + " field " + field +
           " holds a total past 9,999,999.99, the largest amount a value holds, so it is neither printed nor sent";
}
