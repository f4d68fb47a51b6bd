// The bound e-file field-address attributes.
#include "Src/Low/AT/EFiling/zefAttEFFieldAddr.h"

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"

zefBoundFieldAddress::zefBoundFieldAddress(zccFormSet* formSet, uint16_t type)
    : zctAttGenericFieldAddress(formSet != nullptr ? formSet->GetFormSetTemplate() : nullptr, type), mBound(formSet)
{
    zpError error = Load();
    if (error.IsError())
        error.Throw();
}

zefBoundFieldAddress::~zefBoundFieldAddress()
{
    if (IsLoaded())
        Unload();
}

void zefBoundFieldAddress::ReadFieldText(zpError& rError, const zctFormID& form, const zctFormID& field,
                                         uint16_t copy, zpString& out) const
{
    out.Assign("");
    rError = zpError(0);
    zccValueLoader loader(mBound);
    if (copy == 0) {
        loader.GetFieldText(rError, form, field, 0, out);
    } else {
        loader.FindForm(form, copy, false);
        loader.GetFieldTextInForm(rError, field, 0, out);
    }
    if (rError.IsError())
        rError.Throw();
}

void zefBoundFieldAddress::WriteFieldText(zpError& rError, const zctFormID& form, const zctFormID& field,
                                          uint16_t copy, const zpString& text) const
{
    rError = zpError(0);
    zccValueLoader loader(mBound);
    loader.SetFieldTextForCopy(rError, form, copy, field, text, 0, 0, 0);
    if (rError.IsError())
        rError.Throw();
}

void zefBoundFieldAddress::GetText(zpString& out, uint16_t copy) const
{
    zctFormID form, field;
    GetAddress(form, field);
    zpError error(0);
    ReadFieldText(error, form, field, copy, out);
}

void zefBoundFieldAddress::SetText(const zpString& text, uint16_t copy) const
{
    zctFormID form, field;
    GetAddress(form, field);
    zpError error(0);
    WriteFieldText(error, form, field, copy, text);
}
