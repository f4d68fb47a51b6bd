#include "Src/Win/Af/OLE/oleItem.h"

#include "Src/Win/Af/AppFrame/afDoc.h"
#include "Src/Win/Af/AppFrame/afView.h"

zoleContainerItem::zoleContainerItem(COleDocument* document)
{
    if (document)
        document->AddItem(this);
}

zoleContainerItem::~zoleContainerItem() = default;

void zoleContainerItem::Serialize(CArchive& archive)
{
    if (archive.IsStoring()) {
        archive << static_cast<LONG>(mPosition.left) << static_cast<LONG>(mPosition.top)
                << static_cast<LONG>(mPosition.right) << static_cast<LONG>(mPosition.bottom);
        return;
    }
    LONG left = 0, top = 0, right = 0, bottom = 0;
    archive >> left >> top >> right >> bottom;
    mPosition = CRect(left, top, right, bottom);
}

void zoleContainerItem::OnChange(UINT, DWORD)
{
    auto* document = dynamic_cast<zafDocument*>(GetDocument());
    if (!document)
        return;
    zafViewIterator views(*document);
    for (auto* view = static_cast<zafView*>(views.First()); view; view = static_cast<zafView*>(views.Next()))
        view->Refresh(kzoleRefreshItem);
    document->SetModified(1);
}

BOOL zoleContainerItem::OnChangeItemPosition(const CRect& position)
{
    mPosition = position;
    return TRUE;
}
