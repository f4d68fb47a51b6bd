#include "Platform/Mfc/AfxOle.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CDocItem, CCmdTarget)
IMPLEMENT_DYNAMIC(COleClientItem, CDocItem)
IMPLEMENT_DYNAMIC(COleDocument, CDocument)
IMPLEMENT_DYNAMIC(COleServerDoc, COleDocument)

CDocItem::~CDocItem()
{
    if (m_pDocument)
        m_pDocument->RemoveItem(this);
}

BEGIN_MESSAGE_MAP(COleDocument, CDocument)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdatePasteMenu)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE_LINK, OnUpdatePasteLinkMenu)
    ON_UPDATE_COMMAND_UI(ID_OLE_EDIT_LINKS, OnUpdateEditLinksMenu)
    ON_COMMAND(ID_OLE_EDIT_LINKS, OnEditLinks)
    ON_UPDATE_COMMAND_UI_RANGE(ID_OLE_VERB_FIRST, ID_OLE_VERB_LAST, OnUpdateObjectVerbMenu)
    ON_UPDATE_COMMAND_UI(ID_OLE_EDIT_CONVERT, OnUpdateObjectVerbMenu)
    ON_COMMAND(ID_OLE_EDIT_CONVERT, OnEditConvert)
    ON_UPDATE_COMMAND_UI(ID_OLE_EDIT_CHANGE_ICON, OnUpdateEditChangeIcon)
    ON_COMMAND(ID_OLE_EDIT_CHANGE_ICON, OnEditChangeIcon)
END_MESSAGE_MAP()

COleDocument::~COleDocument()
{
    std::vector<CDocItem*> items;
    items.swap(m_items);
    for (CDocItem* item : items) {
        item->m_pDocument = nullptr;
        delete item;
    }
}

void COleDocument::AddItem(CDocItem* item)
{
    if (!item || std::find(m_items.begin(), m_items.end(), item) != m_items.end())
        return;
    m_items.push_back(item);
    item->m_pDocument = this;
}

void COleDocument::RemoveItem(CDocItem* item)
{
    auto it = std::find(m_items.begin(), m_items.end(), item);
    if (it == m_items.end())
        return;
    m_items.erase(it);
    item->m_pDocument = nullptr;
}

// A position is the index of the next item plus one; null at the end.
POSITION COleDocument::GetStartPosition() const
{
    return m_items.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(1));
}

CDocItem* COleDocument::GetNextItem(POSITION& pos) const
{
    size_t index = reinterpret_cast<uintptr_t>(pos);
    if (index == 0 || index > m_items.size()) {
        pos = nullptr;
        return nullptr;
    }
    CDocItem* item = m_items[index - 1];
    pos = index < m_items.size() ? reinterpret_cast<POSITION>(static_cast<uintptr_t>(index + 1)) : nullptr;
    return item;
}

COleClientItem* COleDocument::GetNextClientItem(POSITION& pos) const
{
    while (pos) {
        CDocItem* item = GetNextItem(pos);
        if (auto* client = DYNAMIC_DOWNCAST(COleClientItem, item))
            return client;
    }
    return nullptr;
}

BOOL COleDocument::IsModified()
{
    if (CDocument::IsModified())
        return TRUE;
    for (CDocItem* item : m_items)
        if (item->IsModified())
            return TRUE;
    return FALSE;
}

void COleDocument::DeleteContents()
{
    std::vector<CDocItem*> items;
    items.swap(m_items);
    for (CDocItem* item : items) {
        item->m_pDocument = nullptr;
        delete item;
    }
}

// Nothing can be pasted or linked until the container items exist.
void COleDocument::OnUpdatePasteMenu(CCmdUI* ui) { ui->Enable(FALSE); }

void COleDocument::OnUpdatePasteLinkMenu(CCmdUI* ui) { ui->Enable(FALSE); }

void COleDocument::OnUpdateEditLinksMenu(CCmdUI* ui) { ui->Enable(FALSE); }

void COleDocument::OnUpdateObjectVerbMenu(CCmdUI* ui)
{
    POSITION pos = GetStartPosition();
    ui->Enable(GetNextClientItem(pos) != nullptr);
}

void COleDocument::OnUpdateEditChangeIcon(CCmdUI* ui) { ui->Enable(FALSE); }
