#include "Src/High/SS/FormView/fvForm.h"

#include <algorithm>

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/SS/Image/iFrmImg.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctTableList.h"

void zfvFieldIterator::GetRowCount(zpError& rError, uint16_t table, uint16_t& rows)
{
    if (mOwner)
        mOwner->GetRowCount(rError, table, rows, false);
    else
        zifFieldIterator::GetRowCount(rError, table, rows);
}

zpError zfvImageNavigator::GetArrayRowValue(zpError& rError, uint16_t& value, uint16_t table)
{
    if (!mOwner)
        return zIFrmNav::GetArrayRowValue(rError, value, table);
    return mOwner->GetRowCount(rError, table, value, true);
}

zfvForm::zfvForm(zFormImage* image, bool matchAll, uint16_t a, uint16_t b) { SetImage(image, matchAll, a, b); }

zfvForm::~zfvForm() = default;

void zfvForm::SetImage(zFormImage* image, bool matchAll, uint16_t a, uint16_t b)
{
    mImage = image;
    SetForm(image ? image->GetForm() : nullptr, &mIterator);
    mMatch.Reset(image, 0, 0, matchAll ? 0 : 1);
    mIterator.SetOwner(this);
    mIterator.Reset(image, &mMatch);
    mNavigator.Reset(image, a, b);
    mNavigator.SetOwner(this);
}

zpError zfvForm::GetRowCount(zpError& rError, uint16_t table, uint16_t& count, bool imageSwitch)
{
    if (rError.IsError())
        return rError;
    count = 0;
    zccForm* form = GetForm();
    zctForm* formTemplate = form ? form->GetFormTemplate() : nullptr;
    if (!formTemplate)
        return rError;
    if ((rError = formTemplate->LockFields()).IsError())
        return rError;
    const zctTable* record = formTemplate->GetTable(table);
    const uint16_t limit = record ? record->GetRowCount() : 0;
    if ((rError = formTemplate->UnlockFields()).IsError())
        return rError;
    uint16_t rows = form->GetLastUsedRowOfArray(rError, table);
    if (rError.IsError())
        return rError;
    // One empty row for a new entry, unless the table is full.
    if (limit == kfvNoRowLimit || rows < limit)
        ++rows;
    count = rows;
    if (imageSwitch && mImage) {
        uint16_t shown = 0;
        zpError asked(kNoError);
        if (mImage->GetFieldArrayRowCount(asked, table, shown).IsOK())
            count = std::max<uint16_t>(static_cast<uint16_t>(mImage->GetScrollRow(table) + shown), rows);
    }
    return rError;
}
