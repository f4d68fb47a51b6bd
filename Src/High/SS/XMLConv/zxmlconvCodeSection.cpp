// One XML conversion run and the form and field services of its opcodes.
#include "Src/High/SS/XMLConv/zxmlconvCodeSection.h"

#include <cstring>
#include <string>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccLockGd.h"
#include "Src/High/CC/CoreIO/ccLoadCx.h"
#include "Src/High/SS/PCodCalc/cpEval.h"
#include "Src/High/SS/PCodCalc/pcUtil.h"
#include "Src/High/SS/XMLConv/zxmlconvXMLGeneratorContext.h"
#include "Src/Low/AT/MisAttrb/AttributeUtilities.h"
#include "Src/Low/AT/XMLConv/zxmlAttCodeSection.h"
#include "Src/Low/AT/XMLConv/zxmlAttFormSetList.h"
#include "Src/Low/CT/BaseAttr/ctLockGd.h"
#include "Src/Low/AT/XMLConv/zxmlAttVersion.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"

// Runs a form set's compiled conversion code and looks up the forms and fields that the code asks
// for. Run checks the content version, sets up the form-set list, generator and interpreter for
// one execution, and clears the pointers to them on the way out. While the interpreter executes,
// it calls back into the services, which turn a form address into a form, or fall back on the
// current form, and hand out new values copied under a value lock. Many lookups that find nothing
// return null or 0 without an error, so callers must test both the result and rError.
static const char kThisFile[] = "Src/High/SS/XMLConv/zxmlconvCodeSection";

namespace {

zpError Raise(Error_t_t code, uint32_t line, const char* text = nullptr)
{
    return zpRaisedError(code, kThisFile, line, true, text);
}

// Returns null when no value could be created; the counting services then raise 3 themselves.
zccValue* NewInteger(zpError& rError, uint32_t number)
{
    zccValue* value = zcpNewValue(rError);
    if (value) {
        value->SetType(10);
        value->SetRawData(number);
    }
    return value;
}

// A copy of the value ready for XML when it is a text.
zccValue* ReadyCopy(zpError& rError, zccValue* copy)
{
    if (copy && copy->GetType() == 7) {
        zxmlconvXMLToText(rError, copy);
        if (rError.IsError()) {
            delete copy;
            return nullptr;
        }
    }
    return copy;
}

// A copy of the field's value; null when the field holds none.
zccValue* CopyFieldValue(zpError& rError, zccForm* form, const zctFormID& field, uint16_t index)
{
    zccFormValue* value = form->GetFieldValue(rError, field, index, false);
    if (rError.IsError() || !value || (value->GetStateFlags() & zccFormValue::kStateHasValue) == 0)
        return nullptr;
    return ReadyCopy(rError, new zccValue(static_cast<const zccValue&>(*value)));
}

}  // namespace

void zxmlconvXMLToText(zpError& rError, zccValue* value)
{
    if (!value) {
        rError = Raise(15, __LINE__, "zccValue object is null.");
        return;
    }
    if (value->GetType() != 7) {
        rError = Raise(526, __LINE__, "Alphanumeric field type is required.");
        return;
    }
    zpString text;
    value->GetText(rError, text, 3);
    if (rError.IsError())
        return;
    std::string kept;
    // Works byte by byte, so a multi-byte UTF-8 character goes as a whole, since each of its bytes
    // is 128 or more. The unsigned cast matters where char is signed: such bytes would otherwise
    // be negative and pass the test.
    for (const char* c = text.GetText(); *c; ++c)
        if (static_cast<unsigned char>(*c) < 128)
            kept += *c;
    zpString cleaned(kept.c_str());
    // Must follow the removal: a dropped character between two blanks leaves them side by side,
    // and this step then joins them. The value is rewritten only when this succeeds, and it keeps
    // its flags.
    zcpCompressSeparators(rError, " ", cleaned);
    if (rError.IsOK())
        value->Set(rError, 7, cleaned, value->GetFlags(), zccValue::GetDefaultTableNumber());
}

zccFormSet* zxmlconvFindFormSet(zpError& rError, zccEntity* entity, const zpString& formSetID, uint16_t& loaded)
{
    // Stays 0 for a form set the entity already holds and for every failure; it becomes 1 only
    // after a load that succeeded here.
    loaded = 0;
    if (rError.IsError() || !entity)
        return nullptr;
    if (zccFormSetBase* found = entity->FindFormSetByID(formSetID))
        return dynamic_cast<zccFormSet*>(found);
    if (!entity->GetStream())
        return nullptr;
    zccFormSetInfoList list;
    // A separate error object: an unreadable list counts as "not found" and gives null with rError
    // untouched.
    zpError read(0);
    entity->ReadFormSetInfoList(read, list);
    if (read.IsError())
        return nullptr;
    zccFormSetInfo* info = list.FindByName(formSetID);
    if (!info)
        return nullptr;
    zpArrayList errors(true);
    zpError load(0);
    zccFormSetBase* added = entity->LoadFormSets(load, info, &errors, 0, 0, 0);
    zccFormSet* formSet = dynamic_cast<zccFormSet*>(added);
    // A failed load also ends as null without an error. The collected load errors are emptied on
    // each way out.
    if (load.IsError() || !formSet) {
        errors.DeleteAll();
        return nullptr;
    }
    for (uint16_t i = 0; i < errors.GetCount(); ++i) {
        auto* item = static_cast<zpBase*>(errors.GetAt(i));
        auto* error = dynamic_cast<zccLoadError*>(item);
        // Of the collected load errors only 501 is passed on, and it also discards the form set
        // just loaded. The error is copied to rError before DeleteAll, because it belongs to a
        // list item. Other collected errors do not prevent the form set from being returned.
        if (error && error->GetError().GetCode() == 501) {
            rError = error->GetError();
            errors.DeleteAll();
            delete formSet;
            return nullptr;
        }
    }
    errors.DeleteAll();
    loaded = 1;
    return formSet;
}

// The interpreter is the first member, so it receives this while the form, output and list
// pointers are not yet initialised. Its constructor may keep the pointer but must not call the
// services.
zxmlconvCodeSection::zxmlconvCodeSection(zpError& rError, zxmlconvInterruptCheck check)
    : mInterpreter(rError, this), mInterrupt(check)
{
}

zxmlconvCodeSection::~zxmlconvCodeSection() = default;

zpError zxmlconvCodeSection::Run(zpError& rResult, zccFormSet* formSet, zosStream* output, zxmlAttCodeSection* given)
{
    // The outcome goes both into rResult and into the return value; an error left in rResult by
    // the caller is dropped here.
    rResult = 0;
    zctFormSet* formSetTemplate = formSet ? formSet->GetFormSetTemplate() : nullptr;
    if (!formSetTemplate) {
        rResult = Raise(4, __LINE__, "the form set has no template");
        return rResult;
    }
    try {
        zxmlAttVersion versionAttribute(formSetTemplate);
        zpError check(0);
        uint32_t version = versionAttribute.GetVersion(check);
        // Checked before any member is set, so a refused form set leaves the state of the previous
        // run alone. For example, version 4 read without an error gives 11633 with a text naming 5
        // as wanted and 4 as found; version 0 is shown as an error in checking.
        if (version != kxmlconvEngineVersion) {
            // A version that could not be read keeps the reader's own error.
            rResult = check.IsError() ? check : Raise(kxmlconvErrVersionSkew, __LINE__);
            std::string text = std::string("\nXMLConv attribute skew!!! Update your engine or tools.\nFormset: ") +
                               formSetTemplate->GetIDText() + "\nEngine is looking for version: " +
                               std::to_string(kxmlconvEngineVersion) + "\nFormset has version: " +
                               (version == 0 ? std::string("(error checking formset version)")
                                             : std::to_string(version)) +
                               "\n";
            rResult.AddContext(zpCStringContext(kThisFile, __LINE__, text.c_str()));
            return rResult;
        }
        mFormSet = formSet;
        mOutput = output;
        // A run starts without a current form. Until SetCurrentForm succeeds, field services
        // called without an address find no form.
        mCurrentForm = nullptr;
        zxmlAttFormSetList formSets(formSetTemplate);
        // Kept loaded for the run; a list that cannot be loaded ends it.
        const zctAttLockGuard listLock(formSets);
        // Points at a local of this function, so it must be null again before the function
        // returns; the address services test it for null.
        mFormSetList = &formSets;
        {
            zxmlAttCodeSection main(formSetTemplate, 0, 0);
            zxmlconvXMLGeneratorContext generator(output);
            // The generator lives only in this block, so the interpreter's pointer to it is
            // cleared right after execution.
            mInterpreter.SetGenerator(&generator);
            mInterpreter.SetCodeSection(given ? given : &main, nullptr, mInterrupt);
            rResult = mInterpreter.Execute();
            mInterpreter.SetGenerator(nullptr);
            // Finish is called even when the execution returned an error. The status is read
            // afterwards, and it is reported only if the run itself was fine, so the first cause
            // is not overwritten.
            generator.Finish();
            if (rResult.IsOK() && generator.GetStatus().IsError())
                rResult = generator.GetStatus();
        }
        mFormSetList = nullptr;
    } catch (const zpExceptionBase& e) {
        // By now unwinding has destroyed the generator and the list, so both pointers would dangle
        // if they were not cleared here too.
        mInterpreter.SetGenerator(nullptr);
        mFormSetList = nullptr;
        rResult = zpError(e);
    }
    return rResult;
}

// ---------------------------------------------------------------- addresses

zccFormSet* zxmlconvCodeSection::AddressedFormSet(zpError& rError, const zxmlconvFormAddress& address,
                                                  uint16_t& entry)
{
    if (!mFormSet)
        return nullptr;
    if (address.reference == 0) {
        if (!mFormSetList || !mFormSetList->FindFormSet(mFormSet->GetFormSetID(), entry)) {
            rError = Raise(kxmlconvErrNotInFormSetList, __LINE__, "the converted form set is not in the form-set list");
            return nullptr;
        }
        return mFormSet;
    }
    entry = address.formSetIndex;
    if (!mFormSetList) {
        rError = Raise(5, __LINE__, "the template has no form-set list");
        return nullptr;
    }
    zxmlAttFormSet listed;
    rError = mFormSetList->GetFormSetAt(entry, listed);
    if (rError.IsError())
        return nullptr;
    zpString id;
    listed.GetFormSetID(id);
    uint16_t loaded = 0;
    return zxmlconvFindFormSet(rError, mFormSet->GetEntity(), id, loaded);
}

// Walks the steps from the form set downwards. With steps (2,1) and (5,3), the list entry's form 2
// is sought in the form set as copy 1, then form 5 as copy 3 among that form's children. An
// address without steps gives null.
zccForm* zxmlconvCodeSection::ResolveFormAddress(zpError& rError, const zxmlconvFormAddress& address)
{
    if (rError.IsError())
        return nullptr;
    uint16_t entry = 0;
    zccFormSet* formSet = AddressedFormSet(rError, address, entry);
    if (!formSet || rError.IsError() || !mFormSetList)
        return nullptr;
    zxmlAttFormSet listed;
    if (mFormSetList->GetFormSetAt(entry, listed).IsError())
        return nullptr;
    zccForm* form = nullptr;
    for (size_t i = 0; i < address.steps.size(); ++i) {
        zctFormID formID;
        if (listed.GetFormAt(address.steps[i].first, formID).IsError())
            return nullptr;
        char text[8];
        std::memcpy(text, formID.GetChars(), 8);
        zccForm* next = i == 0 ? dynamic_cast<zccForm*>(formSet->FindForm(text, address.steps[i].second))
                               : form->FindChildForm(formID, address.steps[i].second);
        // A missing first form gives null, but a missing child gives the last form reached. A
        // non-null result therefore does not prove that the whole path exists.
        if (!next)
            return i == 0 ? nullptr : form;
        form = next;
    }
    return form;
}

void zxmlconvCodeSection::SetCurrentForm(zpError& rError, const zxmlconvFormAddress& address)
{
    if (rError.IsError())
        return;
    // An address that finds nothing clears the current form; only an error already present on
    // entry leaves the old one in place.
    mCurrentForm = ResolveFormAddress(rError, address);
}

// Uses the last step's form index but not its copy number. For steps (2,1) and (5,3), the parent
// (2,1) is resolved and asked for the highest copy number of form 5 below it; a single step asks
// the form set itself. What cannot be found counts as 0, not as null.
zccValue* zxmlconvCodeSection::GetCopyCount(zpError& rError, const zxmlconvFormAddress& address)
{
    if (rError.IsError())
        return nullptr;
    uint16_t entry = 0;
    zccFormSet* formSet = AddressedFormSet(rError, address, entry);
    uint16_t highest = 0;
    if (formSet && rError.IsOK() && mFormSetList && !address.steps.empty()) {
        zxmlAttFormSet listed;
        if (mFormSetList->GetFormSetAt(entry, listed).IsOK()) {
            zctFormID last;
            if (listed.GetFormAt(address.steps.back().first, last).IsOK()) {
                if (address.steps.size() == 1) {
                    highest = formSet->GetHighestCopyNumber(last);
                } else {
                    zxmlconvFormAddress parent = address;
                    parent.steps.pop_back();
                    if (zccForm* form = ResolveFormAddress(rError, parent))
                        highest = form->GetHighestChildCopyNumber(last);
                }
            }
        }
    }
    if (rError.IsError())
        return nullptr;
    zccValue* value = NewInteger(rError, highest);
    if (!value)
        rError = Raise(3, __LINE__);
    return value;
}

// ------------------------------------------------------------------- fields

zccForm* zxmlconvCodeSection::FormFor(zpError& rError, const zxmlconvFormAddress* address)
{
    if (rError.IsError())
        return nullptr;
    return address ? ResolveFormAddress(rError, *address) : mCurrentForm;
}

zccForm* zxmlconvCodeSection::CountedFormFor(zpError& rError, const zxmlconvFormAddress* address)
{
    if (rError.IsError())
        return nullptr;
    // Resolves into its own error object, so a code such as 11631 reaches the caller as 118. A
    // form that is merely absent raises nothing and comes back as null.
    zpError resolved(0);
    zccForm* form = FormFor(resolved, address);
    if (resolved.IsError())
        rError = Raise(118, __LINE__, "the form address could not be resolved");
    return rError.IsOK() ? form : nullptr;
}

zccValue* zxmlconvCodeSection::GetFieldValue(zpError& rError, const zctFormID& field, uint16_t index,
                                             const zxmlconvFormAddress* address)
{
    zccForm* form = FormFor(rError, address);
    if (!form || rError.IsError())
        return nullptr;
    zccValueLockScope lock(rError, *form);
    if (rError.IsError())
        return nullptr;
    return CopyFieldValue(rError, form, field, index);
}

void zxmlconvCodeSection::GetFieldArray(zpError& rError, const zctFormID& field, const zxmlconvFormAddress* address,
                                        zcpOperand& out)
{
    zccForm* form = FormFor(rError, address);
    if (!form || rError.IsError() || !form->GetFormTemplate())
        return;
    // The operand is made a valid empty list before anything can fail, so clearing it is possible
    // at each early return. Without a form or form template it is left untouched.
    out.mKind = zcpOperand::kList;
    out.mOwns = 1;
    out.mCount = 0;
    out.mArray = nullptr;
    zccValueLockScope lock(rError, *form);
    if (rError.IsError())
        return;
    uint16_t table = form->GetFormTemplate()->FindTableOfField(field);
    uint16_t rows = table ? form->GetLastUsedRowOfArray(rError, table) : 0;
    if (rError.IsError())
        return;
    // Space for at least one pointer, so a field without rows still gives a list with an array and
    // a count of 0.
    out.mArray = new (std::nothrow) zccValue*[rows ? rows : 1];
    if (!out.mArray) {
        rError = Raise(3, __LINE__);
        return;
    }
    for (uint16_t row = 1; row <= rows && rError.IsOK(); ++row) {
        zccValue* copy = CopyFieldValue(rError, form, field, row);
        if (!copy && rError.IsOK()) {
            // An empty row stays in its place as an empty value.
            copy = zcpNewValue(rError);
        }
        // The count grows only with a stored pointer, so on an error FreeArray meets just the
        // filled entries.
        if (copy)
            out.mArray[out.mCount++] = copy;
    }
    if (rError.IsError())
        out.FreeArray();
}

zccValue* zxmlconvCodeSection::GetRowCount(zpError& rError, uint8_t opcode, const zctFormID& id,
                                           const zxmlconvFormAddress* address)
{
    zccForm* form = CountedFormFor(rError, address);
    if (!form)
        return nullptr;
    zccValueLockScope lock(rError, *form);
    if (rError.IsError())
        return nullptr;
    // The ID's meaning depends on the opcode: a table for 102, a field array otherwise.
    uint16_t rows = opcode == 102 ? form->GetLastUsedRow(rError, id) : form->GetUsedRowCountOfArrayID(rError, id);
    if (rError.IsError())
        return nullptr;
    zccValue* value = NewInteger(rError, rows);
    if (!value)
        rError = Raise(3, __LINE__);
    return value;
}

zccValue* zxmlconvCodeSection::SumFieldRange(zpError& rError, const zctFormID& field, uint16_t first, uint16_t last,
                                             const zxmlconvFormAddress* address)
{
    // The form is resolved before the helper's body runs, so the helper sees a 118 in rError along
    // with a null form.
    return zcconvSumFieldRange(rError, CountedFormFor(rError, address), field, first, last);
}

uint16_t zxmlconvCodeSection::HasStateFlag(zpError& rError, const zctFormID& field, uint16_t index,
                                           const zxmlconvFormAddress* address)
{
    return zcconvFieldHasStateFlag8(rError, FormFor(rError, address), field, index);
}

zccValue* zxmlconvCodeSection::GetPickListText(zpError& rError, const zctFormID& formID, const zctFormID& field,
                                               const zpString& value)
{
    if (rError.IsError() || !mFormSet || !mFormSet->GetFormSetTemplate())
        return nullptr;
    // Looks in the converted form set's template, not in the current form, so no form copy needs
    // to exist. An unknown form ID gives null without an error.
    zctForm* formTemplate = mFormSet->GetFormSetTemplate()->FindForm(formID);
    if (!formTemplate)
        return nullptr;
    // The attribute helpers can throw; the exception is turned into rError here so that it does
    // not unwind through the interpreter.
    try {
        AttributeUtilities::FieldScope scope(formTemplate, field);
        zpString display;
        AttributeUtilities::GetPickListText(scope, value, display);
        zccValue* result = zcpNewValue(rError);
        if (result)
            result->Set(rError, 7, display, 0, zccValue::GetDefaultTableNumber());
        // Covers both a value that could not be created and a text that could not be set; deleting
        // null is harmless.
        if (rError.IsError()) {
            delete result;
            return nullptr;
        }
        return result;
    } catch (const zpExceptionBase& e) {
        rError = zpError(e);
    }
    return nullptr;
}
