// Jump-to-source texts of fields.
#include "Src/Low/AT/MisAttrb/zattSkarvelData.h"

#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"

// Binds versioned entries of four strings and reads them by field number. GetSkarvelData loads the
// list, reads one entry and unloads, holding an error from these steps as a value until the end,
// where it is thrown. FindSkarvelField turns a field id into a field number under a lock on the
// form's fields.
static const char kThisFile[] = "Src/Low/AT/MisAttrb/zattSkarvelData";

uint32_t zattSkarvelData::GetSize() const
{
    // The 5 is the version byte plus one byte for each of four empty texts.
    if (!mBound)
        return 5;
    uint32_t size = 1;
    for (const zctAttString& s : mTexts)
        size += s.IsBound() ? s.GetSize() : 1;
    return size;
}

void zattSkarvelData::SetData(const uint8_t* data, uint32_t avail)
{
    // Cleared before the version test, so an entry refused with 215 is left unbound.
    mBound = false;
    for (zctAttString& s : mTexts)
        s.SetData(nullptr, 0);
    if (!data || avail == 0)
        return;
    if (data[0] != 1)
        zpExceptionBase(215, kThisFile, 199, true).Throw();
    mBound = true;
    uint32_t at = 1;
    for (zctAttString& s : mTexts) {
        if (at >= avail)
            break;
        s.SetData(data + at, avail - at);
        at += s.GetSize();
    }
}

zpError zattSkarvelData::Get(int n, zpString& out) const
{
    if (!mTexts[n].IsBound()) {
        out.Clear();
        return 0;
    }
    return out.Assign(mTexts[n].GetText(), mTexts[n].GetLength());
}

zpError zattSkarvelDataList::Load()
{
    try {
        return zctVarSizeFieldData::Load();
    } catch (const zpExceptionBase& e) {
        return zpError(e);
    }
}

zpError zattSkarvelDataList::Unload()
{
    try {
        return zctVarSizeFieldData::Unload();
    } catch (const zpExceptionBase& e) {
        return zpError(e);
    }
}

void GetSkarvelData(zctForm* form, uint16_t field, zattSkarvelData& out)
{
    if (!form)
        zpExceptionBase(103, kThisFile, 71, true).Throw();
    zattSkarvelDataList list(form);
    zpError error = list.Load();
    if (error.IsOK()) {
        // A throw from the read is caught here so that the list is still unloaded before the error
        // goes out.
        try {
            error = list.GetFieldData(field, out);
        } catch (const zpExceptionBase& e) {
            error = zpError(e);
        }
        zpError unload = list.Unload();
        // An unload error counts only when the read went well.
        if (error.IsOK())
            error = unload;
    }
    if (error.IsError())
        error.GetException() ? error.GetException()->Throw() : zpExceptionBase(error.GetCode()).Throw();
}

uint16_t FindSkarvelField(zctForm* form, const zctFormID& fieldID)
{
    if (!form || fieldID.IsBlank())
        return 0;
    zpError error = form->LockFields();
    uint16_t index = error.IsOK() ? form->FindField(fieldID) : 0;
    form->UnlockFields();
    // A failed lock also leaves index 0 and so ends in 10274.
    if (index == 0)
        zpExceptionBase(10274, kThisFile, 122, true).Throw();
    return index;
}
