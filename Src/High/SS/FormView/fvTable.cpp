#include "Src/High/SS/FormView/fvTable.h"

#include "Src/High/SS/FormView/fvForm.h"
#include "Src/High/SS/Image/iFrmImg.h"
#include "Src/Low/P/Primary/pErrMake.h"

static const char kThisFile[] = "fvTable";

zfvTable::zfvTable(zpError& rError, zedForm* formModel, uint16_t table) { Init(rError, formModel, table); }

zfvTable::~zfvTable() { Activate(false); }

zFormImage* zfvTable::GetImage() const
{
    auto* form = dynamic_cast<zfvForm*>(GetFormModel());
    return form ? form->GetImage() : nullptr;
}

void zfvTable::Init(zpError& rError, zedForm* formModel, uint16_t table)
{
    if (rError.IsError())
        return;
    if (mActivated)
        Activate(false);
    zedTable::Init(rError, formModel, table);
    if (rError.IsOK())
        Activate(true);
}

void zfvTable::Activate(bool on)
{
    zFormImage* image = GetImage();
    if (!image)
        return;
    zpError ignored(kNoError);
    if (on && !mActivated) {
        mPreviousActive = image->IsScrolledTable(GetTableIndex()) ? 1 : 0;
        image->SetScrolledTable(ignored, GetTableIndex(), true);
        mActivated = 1;
    } else if (!on && mActivated) {
        if (!mPreviousActive && image->IsScrolledTable(GetTableIndex()))
            image->SetScrolledTable(ignored, GetTableIndex(), false);
        mActivated = 0;
    }
}

bool zfvTable::IsScrollable(zpError& rError)
{
    if (rError.IsError())
        return false;
    zFormImage* image = GetImage();
    if (!image) {
        rError = zpRaisedError(10250, kThisFile, 432, false);
        return false;
    }
    uint16_t shown = 0;
    if (image->GetFieldArrayRowCount(rError, GetTableIndex(), shown).IsError())
        return false;
    return shown < GetRowLimit();
}

zpError zfvTable::GetFirstShownRow(zpError& rError, uint16_t& row)
{
    row = 0;
    if (rError.IsError())
        return rError;
    zFormImage* image = GetImage();
    if (!image)
        return rError = zpRaisedError(10250, kThisFile, 432, false);
    row = static_cast<uint16_t>(image->GetScrollRow(GetTableIndex()) + 1);
    return rError;
}

zpError zfvTable::ScrollToRow(zpError& rError, uint16_t row)
{
    if (rError.IsError())
        return rError;
    zFormImage* image = GetImage();
    if (!image)
        return rError = zpRaisedError(10250, kThisFile, 432, false);
    return image->SetScrollRow(rError, GetTableIndex(), static_cast<uint16_t>(row > 0 ? row - 1 : 0));
}

zpError zfvTable::HasMoreRows(zpError& rError, bool& more)
{
    more = false;
    if (rError.IsError())
        return rError;
    zFormImage* image = GetImage();
    if (!image)
        return rError = zpRaisedError(10250, kThisFile, 432, false);
    zDeviceRect rect{};
    if (image->GetFieldArrayDeviceRect(rError, GetTableIndex(), rect).IsOK())
        more = rect.height > 0;
    return rError;
}
