// The whole of zccValueLoader and zccTableRowAccessor: field values and table rows by name.

#include "Src/High/CC/CoreCopy/ccVLoad.h"

#include <new>
#include <sstream>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFormUt.h"
#include "Src/High/CC/CoreCopy/ccLockGd.h"
#include "Src/High/CC/CoreCopy/ccTable.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctFldInf.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctTableList.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"

// These two names go into the errors as their source, so a message tells whether the loader or the
// row accessor raised it.
static const char kLoaderSource[] = "zccValueLoader";
static const char kAccessorSource[] = "zccTableRowAccessor";

namespace {

// FindForm also spells 501 out in its message text, so the two must change together.
constexpr Error_t_t kErrNoForm = 501;
constexpr Error_t_t kErrNoValue = 503;
// A missing value has two codes: 503 when the value itself is asked for, 516 when its flags are.
constexpr Error_t_t kErrNoFlags = 516;
constexpr Error_t_t kErrNoKeyField = 213;
// Used for a refused row and also for a row iterator that has no accessor.
constexpr Error_t_t kErrRow = 6;
// The text form of the values written and read by name.
constexpr uint16_t kTextMode = 1;

using ccform::IdText;

// Turns an error filled in by a call into an exception, and does nothing when the call went well.
// Guarded does the reverse at the public methods, so the code between them needs no error checks
// of its own.
void Raise(const zpError& error)
{
    if (error.IsError())
        error.Throw();
}

// Since this never returns, callers may use a pointer right after the null check that leads here.
// The line argument is the caller's own __LINE__, not a place in this function.
[[noreturn]] void Fail(Error_t_t code, const char* source, uint32_t line, const std::string& text)
{
    zpCodedError(code, source, line, text.c_str()).Throw();
}

// Runs body; an exception it raises becomes rError.
template <class Body>
void Guarded(zpError& rError, Body body)
{
    // An error already held is kept and body is not run, so a caller can pass one rError through a
    // series of calls and still find the first failure in it.
    if (rError.IsError())
        return;
    try {
        // Only exceptions derived from zpExceptionBase become rError; others, such as
        // std::bad_alloc from new, go on to the caller.
        body();
    } catch (const zpExceptionBase& exception) {
        rError = exception;
    }
}

// Guarded: finds (with create, makes) the form, then runs body on it.
template <class Body>
void InForm(zpError& rError, zccValueLoader& loader, const zctFormID& formID, uint16_t copyNumber, bool create,
            Body body)
{
    Guarded(rError, [&] {
        // FindForm throws when there is no form, so body can count on a current form.
        loader.FindForm(formID, copyNumber, create);
        body();
        // The methods ending in InForm put a failure in rError instead of throwing. Raising it
        // here sends it through the same catch as a failure of FindForm.
        Raise(rError);
    });
}

// The form of formID and copyNumber in formSet; with create one is made from its
// template when missing. nullptr when there is none.
zccForm* FindOrMakeForm(zccFormSet* formSet, const zctFormID& formID, uint16_t copyNumber, bool create)
{
    if (formSet == nullptr)
        return nullptr;
    // A form found under this ID and copy number that is not a zccForm counts as missing.
    auto* form = dynamic_cast<zccForm*>(formSet->FindForm(formID.GetChars(), copyNumber));
    zctFormSet* formSetTemplate = formSet->GetFormSetTemplate();
    const zctForm* formTemplate = formSetTemplate != nullptr ? formSetTemplate->FindForm(formID) : nullptr;
    // Without a template of that ID nothing can be made; the result is then nullptr and each
    // caller raises its own error.
    if (form == nullptr && create && formTemplate != nullptr) {
        zpError error(0);
        form = formSet->CreateFormFromTemplate(error, formTemplate, copyNumber);
        // A template that exists but fails to give a form is thrown as an error, so it is not
        // mistaken for a form that is simply absent.
        Raise(error);
    }
    return form;
}

// The value of the field (nullptr when there is none); an error is thrown.
zccFormValue* ValueOf(zccForm* form, const zctFormID& fieldID, uint16_t index, bool includeEmpty)
{
    // A fresh error for this one call, so that nullptr without an exception means there is no
    // value and not that the lookup failed.
    zpError error(0);
    zccFormValue* value = form->GetFieldValue(error, fieldID, index, includeEmpty);
    Raise(error);
    return value;
}

// The value of the field, empty ones included; code is thrown when there is none.
zccFormValue* NeededValue(zccForm* form, const zctFormID& fieldID, uint16_t index, Error_t_t code, uint32_t line)
{
    zccFormValue* value = ValueOf(form, fieldID, index, true);
    if (value == nullptr)
        Fail(code, kLoaderSource, line, "no value of field " + IdText(fieldID));
    return value;
}

// Sets a value just made for the field; one whose making failed is dropped and
// the error thrown.
void SetMadeValue(zccForm* form, uint16_t number, uint16_t index, zccValue* made, zpError& error, uint16_t state,
                  zccEventTargetBase* sender)
{
    // The zccValue constructor reports failure through error, so the object exists even then and
    // has to be deleted before the throw.
    if (error.IsError()) {
        delete made;
        Raise(error);
    }
    // From this call on the value is treated as handed over to the form: nothing here deletes it
    // afterwards.
    form->SetValue(error, number, index, made, state, sender, 0, 65535, 255);
    Raise(error);
}

// True, with error 6 and the text, when refused.
bool RowRefused(zpError& rError, bool refused, uint32_t line, const char* text)
{
    // Callers test rError.IsError() first and join this call with ||, so an earlier error is not
    // overwritten by error 6.
    if (!refused)
        return false;
    rError = zpError(kErrRow);
    rError.AddContext(zpCStringContext(kAccessorSource, line, text));
    return true;
}

// The table of the form that find picks from the form's template, found under
// a lock of the template.
template <class Find>
uint16_t TableOf(zccForm* form, Find find)
{
    // Both checks come before the lock, which needs a template to dereference. The constructors
    // rely on them too: the arguments of Bind are evaluated first, so Bind never gets a null form.
    if (form == nullptr || form->GetFormTemplate() == nullptr)
        Fail(kErrNoForm, kAccessorSource, __LINE__, "no form for a table row accessor");
    // The guard lasts until find has returned. The result is a plain number, so it stays usable
    // after the lock is gone.
    zctFormLockGuard guard(*form->GetFormTemplate());
    return find(*form->GetFormTemplate());
}

} // namespace

// ---- zccValueLoader ----

zccValueLoader::zccValueLoader(zccFormSet* formSet) : mFormSet(formSet) {}

zccValueLoader::~zccValueLoader() = default;

// Makes form the one that the InForm methods work on and holds a lock on it until another form is
// set, FindForm drops it or the loader is destroyed. Passing nullptr only lets go of the present
// form.
void zccValueLoader::SetCurrentForm(zccForm* form)
{
    // The old lock goes before the new one is taken, so the loader holds at most one form at a
    // time. Setting the same form again releases and retakes it.
    mLock.reset();
    mCurrentForm = nullptr;
    if (form == nullptr)
        return;
    // The pointer is set only after the lock is made. If making the lock throws, the loader is
    // left with no current form instead of one it does not hold.
    mLock = std::make_unique<zccObjectLockGuard>(*form);
    mCurrentForm = form;
}

// Returns the current form when it matches, and otherwise looks the form up and makes it current.
// With copy 0 current, a call for copy 2 of the same form ID drops copy 0 and searches for copy 2.
// If that fails, error 501 is thrown and no form is current afterwards.
zccForm* zccValueLoader::FindForm(const zctFormID& formID, const uint16_t& copyNumber, bool create)
{
    // A write meant for one copy must not land in another: the copy number counts too.
    if (mCurrentForm != nullptr &&
        (mCurrentForm->GetFormID() != formID || mCurrentForm->GetCopyNumber() != copyNumber)) {
        mLock.reset();
        mCurrentForm = nullptr;
    }
    // Repeated calls for the same form and copy end here, without a new search and without giving
    // up the lock.
    if (mCurrentForm != nullptr)
        return mCurrentForm;
    zccForm* form = FindOrMakeForm(mFormSet, formID, copyNumber, create);
    if (form == nullptr) {
        // The ID of the form set is there only for the message, and is left out when there is no
        // set or it has no template.
        zpString setID;
        if (mFormSet != nullptr && mFormSet->GetFormSetTemplate() != nullptr)
            mFormSet->GetFormSetTemplate()->GetIDString(setID);
        Fail(kErrNoForm, kLoaderSource, __LINE__,
             std::string("Error 501: Form NOT found. ID=") + setID.GetText() + ":" + IdText(formID) + ".\n");
    }
    SetCurrentForm(form);
    return form;
}

// The InForm methods take no form ID, so they need an earlier SetCurrentForm or a successful
// FindForm. Without one they end here with error 501.
zccForm* zccValueLoader::Current() const
{
    if (mCurrentForm == nullptr)
        Fail(kErrNoForm, kLoaderSource, __LINE__, "no current form");
    return mCurrentForm;
}

// Translates a field ID to its number in the current form. The setters work by number, so they
// call this first, and an ID that the form reports as an error stops them before anything is
// changed.
uint16_t zccValueLoader::FieldNumber(const zctFormID& fieldID) const
{
    zpError error(0);
    const uint16_t number = Current()->GetFieldNumber(error, fieldID);
    Raise(error);
    return number;
}

void zccValueLoader::ClearFieldValue(zpError& rError, const zctFormID& formID, const zctFormID& fieldID,
                                     uint16_t index)
{
    // Copy 0 is meant and no form is made: clearing a field of a form that does not exist gives
    // error 501.
    InForm(rError, *this, formID, 0, false, [&] { ClearFieldValueInForm(rError, fieldID, index); });
}

void zccValueLoader::ClearFieldValueInForm(zpError& rError, const zctFormID& fieldID, uint16_t index)
{
    Guarded(rError, [&] {
        const uint16_t number = FieldNumber(fieldID);
        zpError error(0);
        // A null value is what clears the field. State 0 and no sender go with it, unlike the text
        // setter, which passes mSender.
        Current()->SetValue(error, number, index, nullptr, 0, nullptr, 0, 65535, 255);
        Raise(error);
    });
}

void zccValueLoader::GetFieldText(zpError& rError, const zctFormID& formID, const zctFormID& fieldID,
                                  uint16_t index, zpString& out)
{
    InForm(rError, *this, formID, 0, false, [&] { GetFieldTextInForm(rError, fieldID, index, out); });
}

void zccValueLoader::GetFieldTextInForm(zpError& rError, const zctFormID& fieldID, uint16_t index, zpString& out)
{
    Guarded(rError, [&] {
        zccForm* form = Current();
        zccFormValue* value = ValueOf(form, fieldID, index, false);
        // A field without a value, or with an empty one, reads as cleared text and is not an
        // error. Use HasFieldInForm to learn whether there is a value, or GetFieldValueInForm when
        // a missing one must be an error.
        if (value == nullptr) {
            out.Clear();
            return;
        }
        zpError error(0);
        value->GetText(error, form, out, kTextMode);
        Raise(error);
    });
}

void zccValueLoader::GetFieldValue(zpError& rError, const zctFormID& formID, const zctFormID& fieldID,
                                   uint16_t index, zccValue& out)
{
    InForm(rError, *this, formID, 0, false, [&] { GetFieldValueInForm(rError, fieldID, index, out); });
}

void zccValueLoader::GetFieldValueInForm(zpError& rError, const zctFormID& fieldID, uint16_t index, zccValue& out)
{
    Guarded(rError, [&] {
        // Empty values are accepted here, so 503 means that the field has no value object at all.
        zccFormValue* value = NeededValue(Current(), fieldID, index, kErrNoValue, __LINE__);
        zpError error(0);
        out.Assign(error, value, zccFormBase::kNoStringTable);
        Raise(error);
    });
}

void zccValueLoader::GetFieldState(zpError& rError, const zctFormID& formID, const zctFormID& fieldID,
                                   uint16_t& state, uint16_t index)
{
    if (rError.IsError())
        return;
    FindForm(formID, 0, false);
    // Only the state is wanted; the flags read along with it are dropped.
    uint8_t flags = 0;
    GetFieldFlagsInForm(rError, fieldID, flags, state, index);
}

void zccValueLoader::GetFieldFlagsInForm(zpError& rError, const zctFormID& fieldID, uint8_t& flags,
                                         uint16_t& state, uint16_t index)
{
    Guarded(rError, [&] {
        // Both outputs are written only after the value is found, so on error 516 they keep what
        // the caller had in them.
        zccFormValue* value = NeededValue(Current(), fieldID, index, kErrNoFlags, __LINE__);
        state = value->GetStateFlags();
        flags = value->GetFlags();
    });
}

void zccValueLoader::HasField(zpError& rError, const zctFormID& formID, const zctFormID& fieldID, uint16_t index,
                              bool& out)
{
    // Set before the search, so a missing form leaves false together with its error.
    // HasFieldInForm has no such step: when it fails, out keeps its earlier value.
    out = false;
    InForm(rError, *this, formID, 0, false, [&] { HasFieldInForm(rError, fieldID, index, out); });
}

void zccValueLoader::HasFieldInForm(zpError& rError, const zctFormID& fieldID, uint16_t index, bool& out)
{
    Guarded(rError, [&] {
        // Empty values are left out of this lookup, so a field holding only an empty value counts
        // as not there.
        out = ValueOf(Current(), fieldID, index, false) != nullptr;
    });
}

void zccValueLoader::SetFieldFromLong(zpError& rError, const zctFormID& formID, const zctFormID& fieldID,
                                      long value, uint16_t index, uint16_t state, uint8_t flags)
{
    // Writing may create the form from its template, while the reading and clearing methods pass
    // false and report a missing form.
    InForm(rError, *this, formID, 0, true, [&] {
        SetFieldFromLongInForm(rError, fieldID, value, index, state, flags);
    });
}

namespace {

// Gives the kind of the field as its template records it. The setters build the new value with it,
// so the field decides how a number or text is stored, not the caller. A form without a template
// gives 0.
uint8_t FieldType(zccForm* form, uint16_t fieldNumber)
{
    zctForm* formTemplate = form->GetFormTemplate();
    if (formTemplate == nullptr)
        return 0;
    // The field information is read under the template's lock and the kind is returned as a copy.
    zctFormLockGuard guard(*formTemplate);
    zctFieldInfo info;
    Raise(formTemplate->GetFieldInfo(fieldNumber, info));
    return info.mKind;
}

} // namespace

void zccValueLoader::SetFieldFromLongInForm(zpError& rError, const zctFormID& fieldID, long value, uint16_t index,
                                            uint16_t state, uint8_t flags)
{
    Guarded(rError, [&] {
        zccForm* form = Current();
        const uint16_t number = FieldNumber(fieldID);
        const uint8_t type = FieldType(form, number);
        zpError error(0);
        // The number is cut to 32 bits and passed on as a bit pattern: -1 becomes 0xFFFFFFFF.
        // Where long has 64 bits, 4294967297 becomes 1.
        auto* made = new zccValue(error, type, static_cast<uint32_t>(static_cast<int32_t>(value)), flags);
        // No sender is passed for numbers, whereas SetFieldTextInForm passes mSender.
        SetMadeValue(form, number, index, made, error, state, nullptr);
    });
}

void zccValueLoader::SetFieldText(zpError& rError, const zctFormID& formID, const zctFormID& fieldID,
                                  const zpString& text, uint16_t index, uint16_t state, uint8_t flags)
{
    // The plain form of the call writes to copy 0.
    SetFieldTextForCopy(rError, formID, 0, fieldID, text, index, state, flags);
}

void zccValueLoader::SetFieldTextForCopy(zpError& rError, const zctFormID& formID, const uint16_t& copyNumber,
                                         const zctFormID& fieldID, const zpString& text, uint16_t index,
                                         uint16_t state, uint8_t flags)
{
    InForm(rError, *this, formID, copyNumber, true, [&] {
        SetFieldTextInForm(rError, fieldID, text, index, state, flags);
    });
}

void zccValueLoader::SetFieldTextInForm(zpError& rError, const zctFormID& fieldID, const zpString& text,
                                        uint16_t index, uint16_t state, uint8_t flags)
{
    Guarded(rError, [&] {
        zccForm* form = Current();
        const uint16_t number = FieldNumber(fieldID);
        const uint8_t type = FieldType(form, number);
        zpError error(0);
        // The constructor gets the text together with the field's kind. If it reports an error,
        // SetMadeValue throws that error and the field is not touched.
        auto* made = new zccValue(error, type, text.GetText(), flags);
        SetMadeValue(form, number, index, made, error, state, mSender);
    });
}

void zccValueLoader::SetFieldValue(zpError& rError, const zctFormID& formID, const uint16_t& copyNumber,
                                   const zctFormID& fieldID, zccValue* value, uint16_t index, uint16_t state)
{
    InForm(rError, *this, formID, copyNumber, true, [&] {
        SetFieldValueInForm(rError, fieldID, value, index, state);
    });
}

void zccValueLoader::SetFieldValueInForm(zpError& rError, const zctFormID& fieldID, zccValue* value,
                                         uint16_t index, uint16_t state)
{
    Guarded(rError, [&] {
        const uint16_t number = FieldNumber(fieldID);
        zpError error(0);
        // The caller's value goes to the form as it is, with no check against the field's kind. A
        // null value takes the same path as in ClearFieldValueInForm, but with the caller's state
        // and with mSender.
        Current()->SetValue(error, number, index, value, state, mSender, 0, 65535, 255);
        Raise(error);
    });
}

// Changes only the state of a value through SetValueFlags; the value itself is not passed. The
// form must exist already, since none is made here.
void zccValueLoader::SetFieldState(zpError& rError, const zctFormID& formID, const zctFormID& fieldID,
                                   const uint16_t& state, uint16_t index)
{
    Guarded(rError, [&] {
        FindForm(formID, 0, false);
        if (mCurrentForm == nullptr)
            return;
        const uint16_t number = FieldNumber(fieldID);
        zpError error(0);
        mCurrentForm->SetValueFlags(error, number, index, state, 0, 65535, 0, nullptr);
        Raise(error);
    });
}

// SetFieldState for callers that want the error returned. The row serves as the index of the
// value.
zpError zccValueLoader::ApplyFieldSetting(const zctFormID& formID, const zctFormID& fieldID, uint16_t setting,
                                          uint16_t row)
{
    zpError error(0);
    SetFieldState(error, formID, fieldID, setting, row);
    return error;
}

// ---- zccTableRowAccessor ----

zccTableRowAccessor::RowIterator::RowIterator(uint16_t position, uint16_t count, zccTableRowAccessor* accessor)
    : mPosition(position < count ? position : count), mCount(count), mAccessor(accessor)
{
}

// Gives the text of the row's key cell. The operator has no error parameter, so failures are
// thrown, whereas GetCell and SetCell report them in rError.
zpString zccTableRowAccessor::RowIterator::operator*() const
{
    zpError error(0);
    zpString text;
    if (mAccessor == nullptr) {
        error = zpError(kErrRow);
        error.AddContext(zpCStringContext(kAccessorSource, __LINE__, "a row iterator without its accessor"));
        error.Throw();
    }
    // Positions count from 0 and rows from 1, so position 0 reads row 1.
    mAccessor->GetKeyCellText(error, static_cast<uint16_t>(mPosition + 1), text);
    Raise(error);
    return text;
}

void zccTableRowAccessor::RowIterator::GetCell(zpError& rError, const zctFormID& columnID, zpString& out) const
{
    if (mAccessor == nullptr) {
        rError = zpError(kErrRow);
        rError.AddContext(zpCStringContext(kAccessorSource, __LINE__, "a row iterator without its accessor"));
        return;
    }
    mAccessor->GetCellTextInRow(rError, static_cast<uint16_t>(mPosition + 1), columnID, out);
}

void zccTableRowAccessor::RowIterator::SetCell(zpError& rError, const zctFormID& columnID, const zpString& text) const
{
    if (mAccessor == nullptr) {
        rError = zpError(kErrRow);
        rError.AddContext(zpCStringContext(kAccessorSource, __LINE__, "a row iterator without its accessor"));
        return;
    }
    mAccessor->SetCellInRow(rError, static_cast<uint16_t>(mPosition + 1), columnID, text);
}

zccTableRowAccessor::zccTableRowAccessor(zccForm* form, const zctFormID& tableID)
{
    // Only the search for the table differs between the constructors; the rest of the setup is in
    // Bind.
    Bind(form, TableOf(form, [&](zctForm& formTemplate) { return formTemplate.FindTable(tableID); }));
}

zccTableRowAccessor::zccTableRowAccessor(zccForm* form, FieldID fieldID)
{
    // The field ID comes wrapped in its own type, which keeps this overload apart from the one
    // taking a table ID.
    Bind(form, TableOf(form, [&](zctForm& formTemplate) { return formTemplate.FindTableOfField(fieldID.id); }));
}

zccTableRowAccessor::zccTableRowAccessor(zccFormSet* formSet, const zctFormID& formID, FieldID fieldID)
    : zccTableRowAccessor(FormOf(formSet, formID), fieldID)
{
}

zccTableRowAccessor::zccTableRowAccessor(zccFormSet* formSet, const zctFormID& formID, const zctFormID& tableID)
    : zccTableRowAccessor(FormOf(formSet, formID), tableID)
{
}

zccTableRowAccessor::~zccTableRowAccessor() = default;

// Finds copy 0 of the form, or makes it, so building an accessor can add a form to the set. It
// runs before the delegated constructor, which therefore gets a form that is not null.
zccForm* zccTableRowAccessor::FormOf(zccFormSet* formSet, const zctFormID& formID)
{
    zccForm* form = FindOrMakeForm(formSet, formID, 0, true);
    if (form == nullptr)
        Fail(kErrNoForm, kAccessorSource, __LINE__, "no form " + IdText(formID) + " for a table row accessor");
    return form;
}

// Ties the accessor to one table: it caches the last used row, finds the key column and prepares a
// loader. Any failure is thrown, so no accessor exists without a key column and a loader.
void zccTableRowAccessor::Bind(zccForm* form, uint16_t tableNumber)
{
    mForm = form;
    mFormID = form->GetFormID();
    mTableNumber = tableNumber;
    zpError error(0);
    mRowCount = form->GetLastUsedRowOfArray(error, tableNumber);
    Raise(error);
    uint16_t keyNumber = 0;
    const zctFieldRecord* record = nullptr;
    {
        // The field records are there only while the template is locked.
        zctFormLockGuard guard(*form->GetFormTemplate());
        // This fills in the number of the table's key field; 0 is treated as no such field.
        form->GetFormTemplate()->GetTableLinkFieldIndex(error, tableNumber, keyNumber);
        if (error.IsOK() && keyNumber != 0)
            record = form->GetFieldTemplate(error, keyNumber);
        if (record != nullptr)
            mKeyFieldID = record->GetFieldID();
    }
    // Checked before the null test below, so a failed lookup is reported as itself and not as
    // error 213. After the block record is only compared with nullptr, as its contents may be read
    // only under the lock.
    Raise(error);
    if (record == nullptr)
        Fail(kErrNoKeyField, kAccessorSource, __LINE__, "the table has no record-title field");
    mLoader = std::make_unique<zccValueLoader>(form->GetFormSet());
    // The accessor uses only the loader's InForm methods, so this form stays current, and locked,
    // for as long as the loader lives.
    mLoader->SetCurrentForm(form);
}

// The number of rows the template allows, which is not mRowCount, the last row in use. Writing is
// bounded by this limit and searching by mRowCount.
uint16_t zccTableRowAccessor::GetRowLimit() const
{
    zctForm* formTemplate = mForm->GetFormTemplate();
    const zctTable* table = formTemplate != nullptr ? formTemplate->GetTable(mTableNumber) : nullptr;
    return table != nullptr ? table->GetRowCount() : 0;
}

uint16_t zccTableRowAccessor::GetColumnCount() const
{
    zctForm* formTemplate = mForm->GetFormTemplate();
    const zctTable* table = formTemplate != nullptr ? formTemplate->GetTable(mTableNumber) : nullptr;
    // Without this test the subtraction below could go negative and wrap to a large count. Fields
    // 5 to 8 give 8 - 5 + 1 = 4 columns.
    if (table == nullptr || table->GetLastField() < table->GetFirstField())
        return 0;
    return static_cast<uint16_t>(table->GetLastField() - table->GetFirstField() + 1);
}

// Rows count from 1. Row 0 is what a failed search leaves as the current row, so refusing it here
// stops a cell access after such a search.
bool zccTableRowAccessor::IsRowInLimit(uint16_t row) const
{
    return row != 0 && row <= GetRowLimit();
}

bool zccTableRowAccessor::IsIndependent() const
{
    zctForm* formTemplate = mForm->GetFormTemplate();
    zctTable* table = formTemplate != nullptr ? formTemplate->GetTable(mTableNumber) : nullptr;
    return table != nullptr && table->IsLinkedFormUnflagged();
}

// Reads the last used row from the form again. If that fails the old count stays.
void zccTableRowAccessor::Recount()
{
    zpError error(0);
    const uint16_t rows = mForm->GetLastUsedRowOfArray(error, mTableNumber);
    if (error.IsOK())
        mRowCount = rows;
}

void zccTableRowAccessor::RefreshRowCount(uint16_t row)
{
    // Clearing a row above the last used one cannot move the end of the table. With 5 rows in use,
    // clearing row 3 leaves 5, but clearing row 5 may bring the count to 4 or lower. A table for
    // which IsIndependent holds is counted again in either case.
    if (IsIndependent() || row == mRowCount)
        Recount();
}

void zccTableRowAccessor::UpdateRowCountAfterSet(uint16_t row)
{
    if (IsIndependent())
        Recount();
    // Writing to row 7 when 3 rows are in use raises the count to 7, so later searches cover the
    // new row without asking the form.
    if (row > mRowCount)
        mRowCount = row;
}

// The row is stored even when the result is false. With 3 rows in use and a limit of 10, row 4
// returns false, yet SetCell can then write to it, and that makes the count 4.
bool zccTableRowAccessor::SetCurrentRow(uint16_t row)
{
    mCurrentRow = row;
    return row >= 1 && row <= mRowCount;
}

// A search without a match sets the current row to 0, so the earlier position is lost and the cell
// methods refuse to work until a new row is chosen.
bool zccTableRowAccessor::FindRow(const zctFormID& keyColumnID, const zpString& text)
{
    mCurrentRow = FindRowByValue(keyColumnID, text);
    return mCurrentRow != 0;
}

bool zccTableRowAccessor::FindRowByKey(const zpString& text)
{
    return FindRow(mKeyFieldID, text);
}

// Compares the cells of the column from row 1 to the last used row, ignoring case. With duplicates
// the lowest row wins, and 0 means no match.
uint16_t zccTableRowAccessor::FindRowByValue(const zctFormID& columnID, const zpString& text)
{
    for (uint16_t row = 1; row <= mRowCount; ++row) {
        // Each row needs a fresh error: the loader does nothing when it is handed one that is
        // already set. A cell that cannot be read is passed over.
        zpError error(0);
        zpString cell;
        mLoader->GetFieldTextInForm(error, columnID, row, cell);
        if (error.IsOK() && cell.EqualsNoCase(text))
            return row;
    }
    return 0;
}

void zccTableRowAccessor::GetCellText(zpError& rError, const zctFormID& columnID, zpString& out)
{
    GetCellTextInRow(rError, mCurrentRow, columnID, out);
}

void zccTableRowAccessor::GetCellTextInRow(zpError& rError, uint16_t row, const zctFormID& columnID, zpString& out)
{
    if (rError.IsError() || RowRefused(rError, !IsRowInLimit(row), __LINE__, "a row outside the table"))
        return;
    // Only an earlier error or a refused row reaches the caller. A failure while reading the cell
    // is dropped, and out may then keep its old text.
    zpError ignored(0);
    mLoader->GetFieldTextInForm(ignored, columnID, row, out);
}

void zccTableRowAccessor::GetKeyCellText(zpError& rError, uint16_t row, zpString& out)
{
    GetCellTextInRow(rError, row, mKeyFieldID, out);
}

// Returns 0 both for an error already held and for a key not found, which sets error 503. In both
// cases rError tells why, so the callers just return.
uint16_t zccTableRowAccessor::KeyedRow(zpError& rError, const zctFormID& keyColumnID, const zpString& keyText)
{
    if (rError.IsError())
        return 0;
    const uint16_t row = FindRowByValue(keyColumnID, keyText);
    if (row == 0) {
        rError = zpError(kErrNoValue);
        // The key is a value (an SSN, say): the text never quotes it.
        rError.AddContext(zpCStringContext(kAccessorSource, __LINE__, "no row has the key"));
    }
    return row;
}

void zccTableRowAccessor::GetCellTextByKey(zpError& rError, const zctFormID& keyColumnID, const zpString& keyText,
                                           const zctFormID& columnID, zpString& out)
{
    const uint16_t row = KeyedRow(rError, keyColumnID, keyText);
    if (row == 0)
        return;
    zpError ignored(0);
    // The limit is not tested here because the row comes from the search, which stays within the
    // used rows.
    mLoader->GetFieldTextInForm(ignored, columnID, row, out);
}

void zccTableRowAccessor::GetCellTextByRowKey(zpError& rError, const zpString& keyText, const zctFormID& columnID,
                                              zpString& out)
{
    // The key column is the table's own key field, found in Bind.
    GetCellTextByKey(rError, mKeyFieldID, keyText, columnID, out);
}

void zccTableRowAccessor::SetCell(zpError& rError, const zctFormID& columnID, const zpString& text)
{
    SetCellInRow(rError, mCurrentRow, columnID, text);
}

void zccTableRowAccessor::SetCellInRow(zpError& rError, uint16_t row, const zctFormID& columnID,
                                       const zpString& text)
{
    // The test is against the template's limit and not the used rows, which is what allows a new
    // row to be filled by writing just past the last one.
    if (rError.IsError() || RowRefused(rError, !IsRowInLimit(row), __LINE__, "a row outside the table"))
        return;
    mLoader->SetFieldTextInForm(rError, columnID, text, row, 0, 0);
    UpdateRowCountAfterSet(row);
}

void zccTableRowAccessor::SetKeyCell(zpError& rError, uint16_t row, const zpString& text)
{
    SetCellInRow(rError, row, mKeyFieldID, text);
}

void zccTableRowAccessor::SetCellByKey(zpError& rError, const zctFormID& keyColumnID, const zpString& keyText,
                                       const zctFormID& columnID, const zpString& text)
{
    const uint16_t row = KeyedRow(rError, keyColumnID, keyText);
    if (row == 0)
        return;
    // The row is found before the write. If columnID is the key column itself, the row no longer
    // answers to keyText afterwards, and the next call needs the new text.
    SetCellInRow(rError, row, columnID, text);
}

void zccTableRowAccessor::SetCellByRowKey(zpError& rError, const zpString& keyText, const zctFormID& columnID,
                                          const zpString& text)
{
    SetCellByKey(rError, mKeyFieldID, keyText, columnID, text);
}

void zccTableRowAccessor::ClearCell(zpError& rError, const zctFormID& columnID)
{
    ClearCellInRow(rError, mCurrentRow, columnID);
}

void zccTableRowAccessor::ClearCellInRow(zpError& rError, uint16_t row, const zctFormID& columnID)
{
    if (rError.IsError() || RowRefused(rError, !IsRowInLimit(row), __LINE__, "a row outside the table"))
        return;
    // The row has to be cleared before the refresh, since RefreshRowCount asks the form which row
    // is now the last in use.
    mLoader->ClearFieldValueInForm(rError, columnID, row);
    RefreshRowCount(row);
}

void zccTableRowAccessor::ClearKeyCell(zpError& rError, uint16_t row)
{
    ClearCellInRow(rError, row, mKeyFieldID);
}

void zccTableRowAccessor::ClearCellByKey(zpError& rError, const zctFormID& keyColumnID, const zpString& keyText,
                                         const zctFormID& columnID)
{
    const uint16_t row = KeyedRow(rError, keyColumnID, keyText);
    if (row == 0)
        return;
    ClearCellInRow(rError, row, columnID);
}

void zccTableRowAccessor::ClearCellByRowKey(zpError& rError, const zpString& keyText, const zctFormID& columnID)
{
    ClearCellByKey(rError, mKeyFieldID, keyText, columnID);
}

// Empties each field of the row but does not take the row out of the table; DeleteRow does that.
// Rows past the last used one are refused with error 6.
void zccTableRowAccessor::ClearRow(zpError& rError, uint16_t row)
{
    if (rError.IsError() || RowRefused(rError, row > mRowCount, __LINE__, "a row past the last used row"))
        return;
    zccTable* table = mForm->GetTableOfArray(rError, mTableNumber);
    if (rError.IsError())
        return;
    if (table != nullptr) {
        // The test for 0 ends the loop if the 16-bit number wraps after 65535, and skips a table
        // whose first field is 0.
        for (uint16_t field = table->GetFirstField(); field != 0 && field <= table->GetLastField(); ++field) {
            // Each field gets its own error, which is dropped, so one field that cannot be cleared
            // does not keep the others from being cleared.
            zpError dropped(0);
            mForm->SetValue(dropped, field, row, nullptr, 0, nullptr, 0, 0xFFFF, 0xFF);
        }
    }
    RefreshRowCount(row);
}

void zccTableRowAccessor::DeleteRow(zpError& rError, uint16_t row)
{
    if (rError.IsError() || RowRefused(rError, row > mRowCount, __LINE__, "a row past the last used row"))
        return;
    // The same number as first and last row deletes just that one.
    mForm->DeleteRows(rError, mTableNumber, row, row);
    Recount();
}

void zccTableRowAccessor::DeleteAllRows(zpError& rError)
{
    if (rError.IsError())
        return;
    // The cached count may be behind the form, so it is read again to cover all the rows now in
    // use.
    Recount();
    if (mRowCount != 0)
        mForm->DeleteRows(rError, mTableNumber, 1, mRowCount);
    mRowCount = 0;
}

void zccTableRowAccessor::DeleteUnusedRows(zpError& rError)
{
    if (rError.IsError())
        return;
    zccTable* table = mForm->GetTableOfArray(rError, mTableNumber);
    if (rError.IsError() || table == nullptr)
        return;
    // Going from the last row to the first keeps the numbers of the rows still to be visited valid
    // when a deletion moves later rows up. With rows 2 and 4 of 4 unused, row 4 goes first and
    // then row 2, and neither deletion renumbers a row still to be checked.
    for (uint16_t row = mRowCount; row >= 1; --row) {
        zccRecord* record = table->GetRecord(rError, row);
        if (rError.IsError())
            return;
        // A row without a record is left alone; only a record whose GetUsed is 0 leads to a
        // deletion.
        if (record == nullptr || record->GetUsed() != 0)
            continue;
        mForm->DeleteRows(rError, mTableNumber, row, row);
        if (rError.IsError())
            return;
        Recount();
    }
}

// Needs no accessor, so it also works for tables without a key field, which Bind would refuse.
// Errors are thrown, as there is no error parameter.
uint16_t zccTableRowAccessor::GetLastUsedRowOfField(zccForm* form, const zctFormID& fieldID)
{
    if (form == nullptr || form->GetFormTemplate() == nullptr)
        Fail(kErrNoForm, kAccessorSource, __LINE__, "no form");
    zctFormLockGuard guard(*form->GetFormTemplate());
    const uint16_t number = form->GetFormTemplate()->FindField(fieldID);
    // A field the template does not know gets table 0, and the form's answer for that number is
    // what the caller receives.
    const uint16_t table = number != 0 ? form->GetFormTemplate()->GetTableIndexOfField(number) : 0;
    zpError error(0);
    const uint16_t rows = form->GetLastUsedRowOfArray(error, table);
    Raise(error);
    return rows;
}

void GetFieldAddressOrThrow(const zctAttFixFieldAddressList& list, uint16_t index, zctFormID& formID,
                            zctFormID& fieldID)
{
    // The list returns its error; here it becomes an exception, so the two IDs can be used right
    // after the call.
    Raise(list.GetAt(index, formID, fieldID));
}

// ---- value paths ----

std::string FormPathText(zccForm* form, const zpString& prefix, bool copyNumbers)
{
    std::string levels;
    // Walks from the form up through its parents and puts each one in front, so the outermost form
    // comes first. For form B inside form A the result is the prefix followed by $A:B. A null form
    // gives just the prefix and $.
    for (zccForm* f = form; f != nullptr; f = f->GetParentForm()) {
        std::string piece = IdText(f->GetFormID());
        // The brackets depend on the UUID text even when copy numbers are asked for: a form
        // without one gets no brackets at all.
        if (!f->GetUUIDText().empty())
            piece += "[" + (copyNumbers ? std::to_string(f->GetCopyNumber()) : f->GetUUIDText()) + "]";
        levels = levels.empty() ? piece : piece + ":" + levels;
    }
    std::ostringstream out;
    out << prefix.GetText() << "$" << levels;
    return out.str();
}

std::string IdPathText(const zpString& prefix, const std::vector<zctFormID>& ids)
{
    std::ostringstream out;
    out << prefix.GetText() << "$";
    // The colon stands only between IDs, so the IDs A and B give $A:B and an empty list ends at
    // the $.
    for (size_t i = 0; i < ids.size(); ++i)
        out << (i != 0 ? ":" : "") << IdText(ids[i]);
    return out.str();
}

std::string FieldPathTextFromIds(const zpString& prefix, const std::vector<zctFormID>& ids, zctForm* formTemplate,
                                 uint16_t fieldNumber)
{
    std::ostringstream out;
    out << IdPathText(prefix, ids);
    if (formTemplate != nullptr) {
        // The record belongs to the template, so the lock is held until its ID has been written
        // out.
        zctFormLockGuard guard(*formTemplate);
        if (const zctFieldRecord* record = formTemplate->GetField(fieldNumber))
            out << "." << IdText(record->GetFieldID());
    }
    return out.str();
}

std::string FieldPathText(zccForm* form, const zpString& prefix, uint16_t fieldNumber, uint16_t index)
{
    std::ostringstream out;
    // The forms in the path are marked by UUID here, not by copy number.
    out << FormPathText(form, prefix, false);
    if (form == nullptr)
        return out.str();
    zpError error(0);
    zctFormID fieldID;
    form->GetFieldIDByNumber(error, fieldNumber, fieldID);
    out << "." << IdText(fieldID);
    // Index 0 means the field as a whole, so no row is added to the path.
    if (index != 0 && form->GetFormTemplate() != nullptr) {
        uint16_t table = 0;
        {
            // The lock covers only the lookup of the table number and is released before the form
            // is asked for the record's UUID.
            zctFormLockGuard guard(*form->GetFormTemplate());
            table = form->GetFormTemplate()->GetTableIndexOfField(fieldNumber);
        }
        zpError uuidError(0);
        // The row is named by the UUID of its record instead of its number. When none is found the
        // path ends with the field ID, and uuidError is not passed on.
        const std::string uuid = form->GetRecordUUID(uuidError, table, index);
        if (!uuid.empty())
            out << "[" << uuid << "]";
    }
    return out.str();
}
