// zccFormSet: forms and values found by name, by template chain and copy path, and near another form.
#include <sstream>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccCopyP.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFldIt.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFormUt.h"
#include "Src/High/CC/CoreCopy/ccLockGd.h"
#include "Src/High/CC/CoreCopy/ccTable.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"
#include "Src/Low/CT/BaseAttr/ctAtStLs.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"

// Goes into the errors and context entries built in this file, together with a line number.
static const char kThisFile[] = "ccFSet";

namespace {

// These codes reach callers either thrown through Fail or placed in an rError, depending on the
// method.
constexpr Error_t_t kErrUnknownName = 200;
constexpr Error_t_t kErrNoForm = 501;
constexpr Error_t_t kErrNotSingleCopy = 517;
constexpr Error_t_t kErrNoField = 526;
constexpr Error_t_t kErrNoStartForm = 803;
// The number of the template's string list whose string 0 holds the id of the starting form.
constexpr uint16_t kFormSetStrings = 7000;
// Named fields outside any e-file context.
constexpr uint16_t kGenericContext = 0;

using ccform::IdText;

// Callers pass their own __LINE__, so the error points at the check that failed and not at this
// helper. An empty context adds no context entry. Being noreturn, it lets callers use a pointer
// right after the null check that leads here.
[[noreturn]] void Fail(Error_t_t code, uint32_t line, const std::string& what, const std::string& context)
{
    zpError error = zpCodedError(code, kThisFile, line, what.c_str());
    if (!context.empty())
        error.AddContext(zpCStringContext(kThisFile, line, context.c_str()));
    error.Throw();
}

// Tells whether a form takes a copy number in an address. An associated form counts as multi-copy
// unless its maximum is exactly 1, so BuildAddressText uses up one path entry for it.
bool IsMultiCopyTemplate(const zctForm* formTemplate)
{
    const uint16_t type = formTemplate->GetCopyType();
    return type == zccForm::kTypeMulti || (type == zccForm::kTypeAssociated && formTemplate->GetMaxCopies() != 1);
}

// The chain of a form from its root down to the form.
std::vector<zccForm*> ChainOf(zccForm* form)
{
    // Each parent is inserted at the front, so front() is the root and the last element is the
    // form itself. A null form gives an empty chain, on which front() must not be called.
    std::vector<zccForm*> chain;
    for (zccForm* f = form; f != nullptr; f = f->GetParentForm())
        chain.insert(chain.begin(), f);
    return chain;
}

// The named field of a form set: its form template, field and form (copy 0).
struct zccNamedField {
    zctForm* formTemplate = nullptr;
    zctFormID formID;
    zctFormID fieldID;
    uint16_t fieldNumber = 0;
    zccForm* form = nullptr;
};

// Throws 200, 501, 517 and 526; the form stays null when it does not exist.
zccNamedField ResolveName(zccFormSet& formSet, const char* name, const std::string& context)
{
    // A null name is looked up as empty text, since a std::string cannot be built from a null
    // pointer.
    const std::string text = name != nullptr ? name : "";
    zccNamedField named;
    zctFieldAddress address;
    zctFormSet* formSetTemplate = formSet.GetFormSetTemplate();
    if (formSetTemplate == nullptr ||
        !zAttNamedFieldAddressList::Lookup(formSetTemplate, kGenericContext, text.c_str(), address))
        Fail(kErrUnknownName, __LINE__, "no field is named " + text, context);
    named.formID.SetRaw(address.mFormID);
    named.fieldID.SetRaw(address.mFieldID);
    named.formTemplate = formSetTemplate->FindForm(named.formID);
    if (named.formTemplate == nullptr)
        Fail(kErrNoForm, __LINE__, "no form template " + IdText(named.formID) + " for the name " + text, context);
    // The lookup below asks for copy 0 only, so a name that leads to a form of another copy type
    // is refused here.
    if (named.formTemplate->GetCopyType() != zccForm::kTypeSingle)
        Fail(kErrNotSingleCopy, __LINE__, "the form " + IdText(named.formID) + " of a named field is not single-copy",
             context);
    {
        // The form template is locked just while its fields are searched; the block ends the lock
        // before anything can be thrown or the form is looked up.
        zctFormLockGuard guard(*named.formTemplate);
        named.fieldNumber = named.formTemplate->FindField(named.fieldID);
    }
    // Field number 0 means that the template has no field with this id.
    if (named.fieldNumber == 0)
        Fail(kErrNoField, __LINE__, "no field " + IdText(named.fieldID) + " in the form " + IdText(named.formID),
             context);
    // A form that does not exist is no error here. Each caller decides: the getters by name throw
    // 501, SetNamedValue may create the form, and GetValueByAddressText returns false.
    named.form = dynamic_cast<zccForm*>(formSet.FindForm(named.formID.GetChars(), 0));
    return named;
}

// Turns an error value into an exception and does nothing when it is OK. The error is copied first
// because the parameter is const and the context has to be added to it.
void Check(const zpError& error, const std::string& context)
{
    if (error.IsOK())
        return;
    zpError copy(error);
    if (!context.empty())
        copy.AddContext(zpCStringContext(kThisFile, __LINE__, context.c_str()));
    copy.Throw();
}

} // namespace

// Works in three steps: read the starting form's id from the template, find or create copy 0 of
// that form, then ask a field iterator for its first field. An error already in rError stops it
// after the outputs are reset.
void zccFormSet::GetStartField(zpError& rError, zccForm*& outForm, uint16_t& outField, uint16_t& outRow)
{
    outForm = nullptr;
    outField = 0;
    outRow = 0;
    if (rError.IsError())
        return;
    zpString text;
    if (mTemplate != nullptr) {
        zctAttStringList strings(mTemplate, kFormSetStrings);
        // A list that fails to load raises no error of its own: text stays unfilled, and the check
        // for a blank id decides what is reported.
        if (strings.Load().IsOK()) {
            strings.GetString(0, text);
            strings.Unload();
        }
    }
    const zctFormID formID(text);
    if (formID.IsBlank()) {
        rError = zpError(kErrNoStartForm);
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "the form set names no starting form"));
        return;
    }
    zccForm* form = dynamic_cast<zccForm*>(FindForm(formID.GetChars(), 0));
    // Asking for the start position can therefore change the form set by adding a form.
    if (form == nullptr)
        form = CreateForm(rError, formID, 0, 0, nullptr);
    if (rError.IsError() || form == nullptr)
        return;
    // Set before the fields are searched, so a form without a first field is still returned, with
    // field and row left at 0.
    outForm = form;
    zccFieldIterator fields(form, nullptr);
    uint16_t found = 0;
    uint16_t field = 0;
    uint16_t second = 0;
    uint16_t anchor = 0;
    uint16_t table = 0;
    fields.First(rError, found, field, second, anchor, table);
    if (rError.IsOK() && found != 0) {
        outField = field;
        outRow = second;
    }
}

// Has three outcomes: true with the value in out; false with rError OK when there is no form or no
// value; false with an error when the text cannot be resolved or reading fails.
bool zccFormSet::GetValueByAddressText(zpError& rError, const char* text, zccValue& out)
{
    // An error passed in is discarded, unlike in GetStartField, where it stops the call.
    rError = zpError(0);
    out = zccValue();
    const std::string address = text != nullptr ? text : "";
    try {
        zccForm* form = nullptr;
        zctFormID fieldID;
        uint16_t index = 0;
        // The dot picks the route: "W2[2].BOX1[3]" is parsed as a field address, while a text
        // without a dot goes to ResolveName as a field name.
        if (address.find('.') != std::string::npos) {
            zccFormFieldAddress field(rError, this, address.c_str(), 0);
            if (rError.IsError())
                return false;
            // FieldExists can say no without setting an error, so 526 is filled in only when no
            // more specific error is there.
            if (!field.FieldExists(rError)) {
                if (rError.IsOK())
                    rError = zpCodedError(kErrNoField, kThisFile, __LINE__, ("no field at " + address).c_str());
                return false;
            }
            form = field.FindForm(rError);
            if (rError.IsError())
                return false;
            fieldID = field.GetFieldID();
            index = field.GetIndex();
        } else {
            // ResolveName throws its errors; the catch at the end turns them into rError. A named
            // field is read with index 0.
            const zccNamedField named =
                ResolveName(*this, address.c_str(), "zccFormSet::GetValueByAddressText() text: " + address);
            form = named.form;
            fieldID = named.fieldID;
        }
        // The address is valid but its form was never made: false, with rError still OK and out
        // empty.
        if (form == nullptr)
            return false;
        zccObjectLockGuard guard(*form);
        // The copy belongs to this method and is deleted once out has been assigned. Deleting a
        // null copy is harmless, so both cases share the line.
        zccValue* copy = form->CreateValueCopyByID(rError, fieldID, index, false);
        const bool found = rError.IsOK() && copy != nullptr;
        if (found)
            out.Assign(rError, copy, zccFormBase::kNoStringTable);
        delete copy;
        return found && rError.IsOK();
    } catch (const zpExceptionBase& raised) {
        rError = raised;
        return false;
    }
}

// A missing form is an error here (501), but a field without a value is not: the result is then a
// default-constructed value.
zccValue zccFormSet::GetNamedValue(const char* name)
{
    const std::string context = std::string("zccFormSet::GetNamedValue() name: ") + (name != nullptr ? name : "");
    zccNamedField named = ResolveName(*this, name, context);
    if (named.form == nullptr)
        Fail(kErrNoForm, __LINE__, "no form " + IdText(named.formID) + " for a named field", context);
    zccValue result;
    zccObjectLockGuard guard(*named.form);
    zpError error(0);
    zccValue* copy = named.form->CreateValueCopyByID(error, named.fieldID, 0, false);
    if (error.IsOK() && copy != nullptr)
        result.Assign(error, copy, zccFormBase::kNoStringTable);
    // Deleted before Check, because Check may throw and the copy would then be lost.
    delete copy;
    Check(error, context);
    return result;
}

// Returns one entry per row, from row 1 to the table's last used row. Rows count from 1 and the
// vector from 0, so row 3 is at index 2.
std::vector<zccValue> zccFormSet::GetNamedValueArray(const char* name)
{
    const std::string context =
        std::string("zccFormSet::GetNamedValueArray() name: ") + (name != nullptr ? name : "");
    zccNamedField named = ResolveName(*this, name, context);
    if (named.form == nullptr)
        Fail(kErrNoForm, __LINE__, "no form " + IdText(named.formID) + " for a named field", context);
    std::vector<zccValue> values;
    zccObjectLockGuard guard(*named.form);
    zpError error(0);
    uint16_t arrayNumber = 0;
    {
        // The template is locked only to map the field number to the number of its table; the lock
        // on the form itself lasts until the method returns.
        zctFormLockGuard templateGuard(*named.formTemplate);
        arrayNumber = named.formTemplate->GetTableIndexOfField(named.fieldNumber);
    }
    zccTable* table = named.form->GetTableOfArray(error, arrayNumber);
    Check(error, context);
    // Without a table there are no rows, and the result is an empty vector.
    const uint16_t rows = table != nullptr ? table->GetLastUsedRow(false) : 0;
    for (uint16_t row = 1; row <= rows; ++row) {
        zccValue* copy = named.form->CreateValueCopyByID(error, named.fieldID, row, false);
        Check(error, context);
        // Added before the copy is tested, so a row without a value keeps its place. With last
        // used row 3 and nothing in row 2, the result has three entries and the middle one is
        // empty.
        values.emplace_back();
        if (copy != nullptr)
            values.back().Assign(error, copy, zccFormBase::kNoStringTable);
        delete copy;
        Check(error, context);
    }
    return values;
}

// Resolves the name, makes the form if it is missing and the caller allows that, converts the text
// to a value of the given type, and stores it by field number. Every failure is thrown with all
// arguments in its context.
void zccFormSet::SetNamedValue(uint16_t type, const char* name, const char* valueText, bool createFormIfNotExtant,
                               uint16_t element, uint16_t fieldValueAttributes)
{
    std::ostringstream text;
    text << "zccFormSet::SetNamedValue() " << "type: " << type << ", " << "name: " << (name != nullptr ? name : "")
         << ", " << "value: " << (valueText != nullptr ? valueText : "NULL") << ", "
         << "createFormIfNotExtant: " << (createFormIfNotExtant ? 1 : 0) << ", " << "element: " << element << ", "
         << "fva: " << fieldValueAttributes;
    const std::string context = text.str();
    zccNamedField named = ResolveName(*this, name, context);
    zpError error(0);
    if (named.form == nullptr) {
        if (!createFormIfNotExtant)
            Fail(kErrNoForm, __LINE__, "no form " + IdText(named.formID) + " for a named field", context);
        named.form = CreateForm(error, named.formID, 0, 0, nullptr);
        Check(error, context);
        if (named.form == nullptr)
            Fail(kErrNoForm, __LINE__, "the form " + IdText(named.formID) + " could not be made", context);
    }
    zccObjectLockGuard guard(*named.form);
    // Stays null when valueText is null, and SetValue is then called with no value. An empty but
    // non-null text still goes through the conversion, unlike in SetNamedFieldValue, which treats
    // both alike.
    zccValue* value = nullptr;
    if (valueText != nullptr) {
        value = new zccValue(error, static_cast<uint8_t>(type), valueText, 0);
        // The constructor reports a failed conversion through error and not by throwing, so the
        // object exists and must be deleted before Check throws.
        if (error.IsError()) {
            delete value;
            Check(error, context);
        }
    }
    named.form->SetValue(error, named.fieldNumber, element, value, fieldValueAttributes, nullptr, 0, 0xFFFF, 0xFF);
    Check(error, context);
}

// Does its own lookup because ResolveName knows only the generic context. It hands ids to a value
// loader, so the checks of ResolveName for copy type and field number are not made here.
void zccFormSet::SetNamedFieldValue(uint16_t contextFlag, const char* name, const char* valueText,
                                    bool createFormIfNotExtant, uint16_t element, uint16_t fieldValueAttributes)
{
    const std::string text = name != nullptr ? name : "";
    const std::string context = "zccFormSet::SetNamedFieldValue() name: " + text;
    zctFieldAddress address;
    if (mTemplate == nullptr || !zAttNamedFieldAddressList::Lookup(mTemplate, contextFlag, text.c_str(), address))
        Fail(kErrUnknownName, __LINE__, "no field is named " + text, context);
    zctFormID formID, fieldID;
    formID.SetRaw(address.mFormID);
    fieldID.SetRaw(address.mFieldID);
    const bool exists = FindForm(formID.GetChars(), 0) != nullptr;
    // Comes before the text is looked at, so a missing form that may not be created gives 501 even
    // when the text is empty.
    if (!exists && !createFormIfNotExtant)
        Fail(kErrNoForm, __LINE__, "no form " + IdText(formID) + " for a named field", context);
    zccValueLoader loader(this);
    zpError error(0);
    if (valueText == nullptr || *valueText == 0) {
        // No text empties the field; a form never made has nothing to empty.
        if (exists)
            loader.ClearFieldValue(error, formID, fieldID, element);
    } else {
        loader.SetFieldText(error, formID, fieldID, zpString(valueText), element, fieldValueAttributes, 0);
    }
    Check(error, context);
}

// Walks from the form up to its root and puts each piece in front of the text built so far. With
// an error already set, no template or an unknown form id it returns early and leaves text as it
// was, in the last two cases without an error.
void zccFormSet::BuildAddressText(zpError& rError, zpString& text, const zctFormID& formID, zccCopyPath& path,
                                  bool skipInner)
{
    if (rError.IsError() || mTemplate == nullptr)
        return;
    zctForm* formTemplate = mTemplate->FindForm(formID);
    if (formTemplate == nullptr)
        return;
    std::string built;
    // Counts down, so the last path entry goes to the innermost multi-copy form. For C associated
    // with B, both multi-copy, and the path 2, 3, the walk gives "C[3]" and then "B[2]:C[3]".
    uint16_t remaining = path.GetCount();
    bool skipping = skipInner;
    // A chain of associated forms can only be as deep as a copy path.
    for (uint16_t depth = 0; formTemplate != nullptr && depth <= zccCopyPath::kMaxDepth; ++depth) {
        const bool multi = IsMultiCopyTemplate(formTemplate);
        // With skipInner, everything up to and including the innermost multi-copy form is left out
        // and no path entry is used for it. In the example above, the path 2 alone then gives
        // "B[2]". If no form in the chain is multi-copy, the text comes out empty.
        if (skipping) {
            if (multi)
                skipping = false;
        } else {
            std::string piece = IdText(formTemplate->GetFormID());
            // Single-copy forms get no brackets and use no entry. When the path runs out, the
            // remaining outer forms are written without a copy number.
            if (multi && remaining > 0)
                piece += "[" + std::to_string(static_cast<int>(path.GetAt(--remaining))) + "]";
            built = built.empty() ? piece : piece + ":" + built;
        }
        // Only an associated form has a parent to continue with; any other type is the root of the
        // chain.
        if (formTemplate->GetCopyType() != zccForm::kTypeAssociated)
            break;
        formTemplate = mTemplate->FindForm(formTemplate->GetString11());
    }
    rError = text.Assign(built);
}

// Goes through text: the template chain and path become an address, which is parsed again to find
// the form. A null outForm with rError OK means that the form was not found.
void zccFormSet::FindOrCreateFormByPath(zpError& rError, zccForm*& outForm, const zctFormID& formID,
                                        zccCopyPath& path, bool findOnly)
{
    outForm = nullptr;
    if (rError.IsError())
        return;
    zpString text;
    BuildAddressText(rError, text, formID, path, false);
    if (rError.IsError())
        return;
    zccFormAddress address(rError, this, text.GetText(), 0, 0);
    if (rError.IsError())
        return;
    outForm = address.FindForm(rError);
    // Creation is tried only after a search that ended without an error, so a failed search never
    // adds a form.
    if (outForm == nullptr && rError.IsOK() && !findOnly)
        outForm = address.FindOrCreateForm(rError, false);
}

// Takes the first form with the id and copy number that does not lie under a different copy than
// form does. Null when form is null or has no form set, or when no candidate fits.
zccForm* zccFormSet::FindFormNear(zccForm* form, const zctFormID& formID, uint16_t copyNumber)
{
    if (form == nullptr || form->GetFormSet() == nullptr)
        return nullptr;
    const std::vector<zccForm*> near = ChainOf(form);
    for (zccFormBase* base : form->GetFormSet()->GetFormsByFormID(formID)) {
        auto* candidate = dynamic_cast<zccForm*>(base);
        if (candidate == nullptr || candidate->GetCopyNumber() != copyNumber)
            continue;
        const uint16_t type = candidate->GetFormType();
        // Forms of these two types are identified by id and copy number alone, so their position
        // relative to form does not matter.
        if (type == zccForm::kTypeSingle || type == zccForm::kTypeMulti)
            return candidate;
        // If every ancestor can exist only once, there is no other copy to confuse the candidate
        // with. An ancestor without a template counts as one that may have several.
        bool singleAncestors = true;
        for (zccForm* up = candidate->GetParentForm(); up != nullptr; up = up->GetParentForm()) {
            if (up->GetFormTemplate() == nullptr || up->GetFormTemplate()->GetMaxCopies() != 1) {
                singleAncestors = false;
                break;
            }
        }
        if (candidate->GetParentForm() == nullptr || singleAncestors)
            return candidate;
        const std::vector<zccForm*> chain = ChainOf(candidate);
        // Neither chain can be empty here, as both start from a non-null form. Different roots
        // mean that the candidate hangs under another top-level form.
        if (chain.front() != near.front())
            continue;
        // Counts the forms shared from the root down; the roots are equal, so it ends at 1 or
        // more.
        size_t level = 0;
        while (level < chain.size() && level < near.size() && chain[level] == near[level])
            ++level;
        // One chain contains the other: the candidate is form itself, one of its ancestors or one
        // of its descendants.
        if (level == chain.size() || level == near.size())
            return candidate;
        // Decided where the chains part. From A/B(2)/C, a candidate A/B(3)/D parts at two copies
        // of B and is passed over, while A/B(2)/D parts at C and D, different forms under the same
        // B, and is returned.
        if (chain[level]->GetFormID() != near[level]->GetFormID())
            return candidate;
    }
    return nullptr;
}
