// The destructors and few lookups of the data model's facades.

#include "Src/High/CC/CoreCopy/ccFacade.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"

namespace Facade {

// Forwards calls to the form sets, templates, forms, values and addresses behind the facades, and
// answers with null, zero or empty text when there is no object behind one. The methods that
// return another facade create a new one on each call and keep no pointer to it, so the caller has
// to delete it. Null from them means that memory ran out; a missing object still gives a facade,
// but an empty one. Values are read between LockValues and UnlockValues, because a value facade
// holds only a pointer to the form's value.
zccFormSetFacade::~zccFormSetFacade() = default;
zccFormSetFacadeImpl::~zccFormSetFacadeImpl() = default;

const zpString* zccFormSetFacadeImpl::GetFormSetID() const
{
    // Points to the ID itself and not to a copy, so it must not be used after the form set is
    // gone.
    return mFormSet != nullptr ? &mFormSet->GetFormSetID() : nullptr;
}

zctFormFacade::~zctFormFacade() = default;
zctFormFacadeImpl::~zctFormFacadeImpl() = default;

zpString& zctFormFacadeImpl::GetLongName(zpString& out)
{
    out.Clear();
    // An error is dropped and partial text cleared, so the caller sees the same empty string for a
    // failed read, a missing template and a blank name.
    if (mTemplate != nullptr && mTemplate->GetLongName(out).IsError())
        out.Clear();
    return out;
}

zpString& zctFormFacadeImpl::GetDescription(zpString& out)
{
    out.Clear();
    if (mTemplate != nullptr && mTemplate->GetDescription(out).IsError())
        out.Clear();
    return out;
}

// ---- the form ----

zccFormFacade::~zccFormFacade() = default;
zccFormFacadeImpl::~zccFormFacadeImpl() = default;

void zccFormFacadeImpl::LockValues(zpError& rError)
{
    if (mForm != nullptr)
        mForm->LockValues(rError);
}

zccFormValueFacade* zccFormFacadeImpl::GetValueFacade(zpError& rError, const zctFormID& fieldID, uint16_t index,
                                                      bool includeEmpty)
{
    // Both a missing form and a missing value lead to a facade around null, whose GetText gives
    // empty text. Only rError tells a failed lookup from an empty field.
    zccFormValue* value = mForm != nullptr ? mForm->GetFieldValue(rError, fieldID, index, includeEmpty) : nullptr;
    return new (std::nothrow) zccFormValueFacadeImpl(value);
}

void zccFormFacadeImpl::UnlockValues()
{
    if (mForm != nullptr)
        mForm->UnlockValues();
}

zccFormSetFacade* zccFormFacadeImpl::GetFormSetFacade()
{
    return new (std::nothrow) zccFormSetFacadeImpl(mForm != nullptr ? mForm->GetFormSet() : nullptr);
}

zctFormFacade* zccFormFacadeImpl::GetTemplateFacade()
{
    return new (std::nothrow) zctFormFacadeImpl(mForm != nullptr ? mForm->GetFormTemplate() : nullptr);
}

uint16_t zccFormFacadeImpl::GetCopyNumber() const
{
    return mForm != nullptr ? mForm->GetCopyNumber() : 0;
}

uint32_t zccFormFacadeImpl::GetFormNumber() const
{
    return mForm != nullptr ? mForm->GetFormNumber() : 0;
}

const char* zccFormFacadeImpl::GetFormIDPointer() const
{
    return mForm != nullptr ? mForm->GetFormID().GetChars() : nullptr;
}

void zccFormFacadeImpl::GetFormID(zctFormID& out) const
{
    // Without a form, out keeps what it held before, so the caller should pass in a cleared ID.
    if (mForm != nullptr)
        mForm->GetFormId(out);
}

zccFormAddressFacade* zccFormFacadeImpl::GetAddressFacade(zpError& rError)
{
    return new (std::nothrow) zccFormAddressFacadeImpl(rError, *this);
}

// ---- the value ----

zccFormValueFacade::~zccFormValueFacade() = default;
zccFormValueFacadeImpl::~zccFormValueFacadeImpl() = default;

void zccFormValueFacadeImpl::GetText(zpString& out, zccFormFacade* form, zpError& rError)
{
    // No value is not an error: the text is cleared and rError stays as it was.
    if (mValue == nullptr) {
        out.Clear();
        return;
    }
    // The form matters only for link values, which show the title of the linked form. Without a
    // form such a value gives empty text, while other values are formatted in mode 1.
    mValue->GetText(rError, form != nullptr ? form->GetForm() : nullptr, out, 1);
}

// ---- addresses ----

zccFormAddressFacade::~zccFormAddressFacade() = default;

// The address can fail in two ways: rError reports a failure inside its constructor, and a null
// mAddress means that there was no memory, which rError does not show.
zccFormAddressFacadeImpl::zccFormAddressFacadeImpl(zpError& rError, zccFormFacade& form)
    : mAddress(new (std::nothrow) zccFormAddress(rError, form.GetForm()))
{
}

zccFormAddressFacadeImpl::~zccFormAddressFacadeImpl()
{
    delete mAddress;
}

zccFormFieldAddressFacade* zccFormAddressFacadeImpl::GetFieldAddressFacade()
{
    return new (std::nothrow) zccFormFieldAddressFacadeImpl(*this);
}

zccFormFieldAddressFacade::~zccFormFieldAddressFacade() = default;

zccFormFieldAddressFacadeImpl::zccFormFieldAddressFacadeImpl(zccFormAddressFacade& address)
{
    // Builds a separate field address from the form address and owns it, so the destructor below
    // deletes only this one and not the form address.
    if (address.GetAddress() != nullptr)
        mAddress = new (std::nothrow) zccFormFieldAddress(*address.GetAddress());
}

zccFormFieldAddressFacadeImpl::~zccFormFieldAddressFacadeImpl()
{
    delete mAddress;
}

void zccFormFieldAddressFacadeImpl::Set(zpError& rError, const zctFormID& fieldID, uint16_t index, bool force)
{
    // Without a field address the call does nothing and reports no error. GetFieldID returns null
    // in that case, which is how a caller can tell.
    if (mAddress != nullptr)
        mAddress->Set(rError, fieldID, index, force);
}

void zccFormFieldAddressFacadeImpl::SetFieldNumber(zpError& rError, uint16_t fieldNumber, uint16_t index)
{
    if (mAddress != nullptr)
        mAddress->SetFieldNumber(rError, fieldNumber, index);
}

const zctFormID* zccFormFieldAddressFacadeImpl::GetFieldID() const
{
    return mAddress != nullptr ? &mAddress->GetFieldID() : nullptr;
}

} // namespace Facade
