// The OLE document classes of our class library: documents that hold
// embedded or linked items, and server documents.
//
// The container items themselves come later; until then a document's item
// list stays empty, and the paste, links and verb commands of the document's
// message map are disabled when there is nothing for them to act on.
#pragma once

#include <vector>

#include "Platform/Mfc/AfxWin.h"

#define ID_EDIT_PASTE_LINK 0xE126
#define ID_EDIT_PASTE_SPECIAL 0xE127
#define ID_OLE_INSERT_NEW 0xE200
#define ID_OLE_EDIT_LINKS 0xE201
#define ID_OLE_EDIT_CONVERT 0xE202
#define ID_OLE_EDIT_CHANGE_ICON 0xE203
#define ID_OLE_EDIT_PROPERTIES 0xE204
#define ID_OLE_VERB_FIRST 0xE210
#define ID_OLE_VERB_LAST 0xE21F

class COleDocument;

// An item of a container document (no behaviour yet beyond its document).
class CDocItem : public CCmdTarget {
    DECLARE_DYNAMIC(CDocItem)
public:
    CDocItem() = default;
    ~CDocItem() override;
    COleDocument* GetDocument() const { return m_pDocument; }
    virtual BOOL IsModified() { return FALSE; }
    COleDocument* m_pDocument = nullptr;
};

class COleClientItem : public CDocItem {
    DECLARE_DYNAMIC(COleClientItem)
public:
    COleClientItem() = default;
};

class COleDocument : public CDocument {
    DECLARE_DYNAMIC(COleDocument)
public:
    COleDocument() = default;
    ~COleDocument() override;

    // The items, in the order they were added; the document owns them.
    void AddItem(CDocItem* item);
    void RemoveItem(CDocItem* item);
    POSITION GetStartPosition() const;
    CDocItem* GetNextItem(POSITION& pos) const;
    // The next client item (other items are skipped); null at the end.
    COleClientItem* GetNextClientItem(POSITION& pos) const;
    int GetItemCount() const { return static_cast<int>(m_items.size()); }

    // Modified when the flag is set or any item says it is.
    BOOL IsModified() override;
    void DeleteContents() override;
    void EnableCompoundFile(BOOL enable = TRUE) { m_bCompoundFile = enable; }

    // The base handlers of the document's commands.
    void OnUpdatePasteMenu(CCmdUI* ui);
    void OnUpdatePasteLinkMenu(CCmdUI* ui);
    void OnUpdateEditLinksMenu(CCmdUI* ui);
    void OnUpdateObjectVerbMenu(CCmdUI* ui);
    void OnUpdateEditChangeIcon(CCmdUI* ui);
    void OnEditLinks() {}
    void OnEditConvert() {}
    void OnEditChangeIcon() {}

    BOOL m_bCompoundFile = FALSE;
    BOOL m_bRemember = TRUE;

protected:
    std::vector<CDocItem*> m_items;
    DECLARE_MESSAGE_MAP()
};

// A document that can also be embedded in another program's document.
class COleServerDoc : public COleDocument {
    DECLARE_DYNAMIC(COleServerDoc)
public:
    COleServerDoc() = default;
    // The server item that stands for the whole document when embedded.
    virtual CDocItem* OnGetEmbeddedItem() = 0;
    BOOL IsEmbedded() const { return m_bEmbedded; }
};
