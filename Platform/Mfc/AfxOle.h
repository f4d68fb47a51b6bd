// The OLE document classes of our class library: documents that hold
// embedded or linked items, their client items, and server documents.
//
// There is no OLE runtime here. A client item talks to its object through
// the in-process IEmbeddedObject interface, and the object talks back through
// the item's site calls (Site...), as a server would through the client site,
// the in-place site and the in-place frame. Objects are made by class id from
// the factories registered with AfxOleRegisterObjectClass; an item whose class
// has no factory keeps its object's stored data and stores it again unchanged.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Platform/Mfc/AfxArch.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/Win32Com.h"

#define ID_EDIT_PASTE_LINK 0xE126
#define ID_EDIT_PASTE_SPECIAL 0xE127
#define ID_OLE_INSERT_NEW 0xE200
#define ID_OLE_EDIT_LINKS 0xE201
#define ID_OLE_EDIT_CONVERT 0xE202
#define ID_OLE_EDIT_CHANGE_ICON 0xE203
#define ID_OLE_EDIT_PROPERTIES 0xE204
#define ID_OLE_VERB_FIRST 0xE210
#define ID_OLE_VERB_LAST 0xE21F

// Miscellaneous status bits of an object.
#define OLEMISC_RECOMPOSEONRESIZE 0x1
#define OLEMISC_ONLYICONIC 0x2
#define OLEMISC_INSERTNOTREPLACE 0x4
#define OLEMISC_STATIC 0x8
#define OLEMISC_CANTLINKINSIDE 0x10
#define OLEMISC_CANLINKBYOLE1 0x20
#define OLEMISC_ISLINKOBJECT 0x40
#define OLEMISC_INSIDEOUT 0x80
#define OLEMISC_ACTIVATEWHENVISIBLE 0x100
#define OLEMISC_RENDERINGISDEVICEINDEPENDENT 0x200

// The standard verbs.
#define OLEIVERB_PRIMARY 0L
#define OLEIVERB_SHOW (-1L)
#define OLEIVERB_OPEN (-2L)
#define OLEIVERB_HIDE (-3L)
#define OLEIVERB_UIACTIVATE (-4L)
#define OLEIVERB_INPLACEACTIVATE (-5L)
#define OLEIVERB_DISCARDUNDOSTATE (-6L)

enum DVASPECT { DVASPECT_CONTENT = 1, DVASPECT_THUMBNAIL = 2, DVASPECT_ICON = 4, DVASPECT_DOCPRINT = 8 };
enum OLECLOSE { OLECLOSE_SAVEIFDIRTY = 0, OLECLOSE_NOSAVE = 1, OLECLOSE_PROMPTSAVE = 2 };
// What OnChange reports.
enum OLE_NOTIFICATION { OLE_CHANGED, OLE_SAVED, OLE_CLOSED, OLE_RENAMED, OLE_CHANGED_STATE, OLE_CHANGED_ASPECT };

#define OLE_E_NOTRUNNING (static_cast<HRESULT>(0x80040005u))
#define OLEOBJ_E_NOVERBS (static_cast<HRESULT>(0x80040180u))
#define OLEOBJ_S_INVALIDVERB (static_cast<HRESULT>(0x00040181u))
#define REGDB_E_CLASSNOTREG (static_cast<HRESULT>(0x80040154u))

// The item counts of the six groups of an in-place menu: the container's
// groups are 0, 2 and 4 (File, Container, Window), the object's 1, 3 and 5.
struct OLEMENUGROUPWIDTHS {
    LONG width[6];
};
using LPOLEMENUGROUPWIDTHS = OLEMENUGROUPWIDTHS*;

// The menu descriptor the frame keeps while an object's menu shows.
struct OleMenuDescriptor {
    HMENU shared;
    OLEMENUGROUPWIDTHS widths;
};
using HOLEMENU = OleMenuDescriptor*;
HOLEMENU OleCreateMenuDescriptor(HMENU shared, LPOLEMENUGROUPWIDTHS widths);
void OleDestroyMenuDescriptor(HOLEMENU descriptor);

class COleClientItem;
class COleDocument;

// What an embedded object offers its container in process.
class IEmbeddedObject {
public:
    virtual ~IEmbeddedObject() = default;
    virtual CLSID GetClassID() = 0;
    virtual HRESULT GetMiscStatus(DWORD aspect, DWORD* status) = 0;
    // Runs a verb for site; the object answers through the site's calls
    // (in-place activation, showing its window, saving).
    virtual HRESULT DoVerb(LONG verb, COleClientItem* site, HWND container, LPCRECT position) = 0;
    virtual HRESULT UIDeactivate() = 0;
    virtual HRESULT InPlaceDeactivate() = 0;
    virtual HRESULT SetObjectRects(LPCRECT position) = 0;
    virtual HRESULT Close(DWORD saveOption) = 0;
    // S_OK when the object has changes not yet saved, S_FALSE otherwise.
    virtual HRESULT IsDirty() = 0;
    // The object's own data; a successful save leaves it clean.
    virtual HRESULT Save(std::vector<BYTE>& data) = 0;
    virtual HRESULT Load(const std::vector<BYTE>& data) = 0;
};

// Makes objects of a class for loaded items; a factory answers null when it cannot.
using AfxOleObjectFactory = std::function<IEmbeddedObject*()>;
void AfxOleRegisterObjectClass(REFCLSID clsid, AfxOleObjectFactory factory);
void AfxOleRevokeObjectClass(REFCLSID clsid);
// A new object of the class, or null when no factory is registered or it gives none.
IEmbeddedObject* AfxOleCreateObject(REFCLSID clsid);

// An item of a container document.
class CDocItem : public CCmdTarget {
    DECLARE_DYNAMIC(CDocItem)
public:
    CDocItem() = default;
    ~CDocItem() override;
    COleDocument* GetDocument() const { return m_pDocument; }
    virtual BOOL IsModified() { return FALSE; }
    virtual void Serialize(CArchive&) {}
    COleDocument* m_pDocument = nullptr;
};

// The frame an item is active in place in: the frame window and the menu
// descriptor installed on it while the object's menu shows.
class COleFrameHook {
public:
    explicit COleFrameHook(CFrameWnd* frame) : m_pFrameWnd(frame) {}
    CFrameWnd* m_pFrameWnd;
    HOLEMENU m_hOleMenu = nullptr;
    HWND m_hWndActiveObject = nullptr;
    COleClientItem* m_pActiveItem = nullptr;
};

class COleClientItem : public CDocItem {
    DECLARE_DYNAMIC(COleClientItem)
public:
    enum ItemState { emptyState, loadedState, openState, activeState, activeUIState };

    // Added to container (which owns it) when one is given.
    explicit COleClientItem(COleDocument* container = nullptr);
    ~COleClientItem() override;

    // ---- the object ----
    // Takes the object (deleted with the item); the item becomes loaded.
    BOOL CreateFromObject(IEmbeddedObject* object);
    // An object of the registered class; false when there is none.
    BOOL CreateNewItem(REFCLSID clsid);
    IEmbeddedObject* GetObject() const { return m_lpObject; }
    // False for an item without a class.
    BOOL GetClassID(CLSID* clsid) const;
    ItemState GetItemState() const { return m_nItemState; }
    BOOL IsInPlaceActive() const { return m_nItemState == activeState || m_nItemState == activeUIState; }
    BOOL IsOpen() const { return m_nItemState == openState; }
    DVASPECT GetDrawAspect() const { return m_nDrawAspect; }
    void SetDrawAspect(DVASPECT aspect) { m_nDrawAspect = aspect; }
    // The view the item was last activated in (null when not active).
    CView* GetActiveView() const { return m_pView; }
    // The object's data as last saved (or loaded).
    const std::vector<BYTE>& GetNativeData() const { return m_native; }
    HRESULT GetLastStatus() const { return m_scLast; }

    // ---- verbs and states ----
    // Runs the verb in view; false when the object refuses or there is none.
    virtual BOOL DoVerb(LONG verb, CView* view, LPMSG msg = nullptr);
    HRESULT Activate(LONG verb, CView* view, LPMSG msg = nullptr);
    // Ends in-place activation or the open state and closes the object,
    // saving it first when asked and it has changes.
    void Close(OLECLOSE option = OLECLOSE_SAVEIFDIRTY);
    void Deactivate();
    void DeactivateUI();
    BOOL IsModified() override;
    // The draw aspect, the class id and the object's data.
    void Serialize(CArchive& archive) override;

    // ---- overridables ----
    virtual void OnChange(OLE_NOTIFICATION notification, DWORD parameter);
    virtual void OnGetItemPosition(CRect& position);
    // Accepted unless the active object refuses the new place.
    virtual BOOL OnChangeItemPosition(const CRect& position);
    virtual BOOL CanActivate();
    virtual void OnActivate();
    virtual void OnActivateUI();
    virtual void OnDeactivate();
    // Gives the container its user interface back.
    virtual void OnDeactivateUI(BOOL undoable);
    // The frame and, when the view sits in a frame of its own, the document frame.
    virtual BOOL OnGetWindowContext(CFrameWnd** frame, CFrameWnd** documentFrame);
    virtual void OnInsertMenus(CMenu* shared, LPOLEMENUGROUPWIDTHS widths);
    virtual void OnSetMenu(CMenu* shared, HOLEMENU descriptor, HWND activeObject);
    virtual void OnRemoveMenus(CMenu* shared);
    virtual BOOL OnUpdateFrameTitle() { return FALSE; }
    virtual BOOL OnShowControlBars(CFrameWnd* frame, BOOL show);

    // ---- the site: what the object calls ----
    BOOL SiteCanInPlaceActivate() { return CanActivate(); }
    void SiteOnInPlaceActivate();
    void SiteOnUIActivate();
    void SiteOnUIDeactivate(BOOL undoable);
    void SiteOnInPlaceDeactivate();
    // The object's own window opened (true) or closed.
    void SiteOnShowWindow(BOOL shown);
    void SiteOnDataChange() { OnChange(OLE_CHANGED, static_cast<DWORD>(m_nDrawAspect)); }
    // The object asks to be saved into the container.
    HRESULT SiteSaveObject();
    BOOL SiteOnPosRectChange(const RECT& position) { return OnChangeItemPosition(CRect(position)); }
    void SiteInsertMenus(HMENU shared, LPOLEMENUGROUPWIDTHS widths);
    void SiteSetMenu(HMENU shared, HOLEMENU descriptor, HWND activeObject);
    void SiteRemoveMenus(HMENU shared);
    // The object takes border space from the frame (the container's bars
    // hide) or gives it back.
    BOOL SiteShowContainerBars(BOOL show);

    COleFrameHook* m_pInPlaceFrame = nullptr;
    COleFrameHook* m_pInPlaceDoc = nullptr;

protected:
    CView* m_pView = nullptr;

private:
    void SetState(ItemState state);
    void ReleaseFrameHooks();
    IEmbeddedObject* m_lpObject = nullptr;
    CLSID m_clsid{};
    bool m_hasClass = false;
    ItemState m_nItemState = emptyState;
    DVASPECT m_nDrawAspect = DVASPECT_CONTENT;
    std::vector<BYTE> m_native;
    HRESULT m_scLast = S_OK;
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
    // The item active in place in view, or null.
    COleClientItem* GetInPlaceActiveItem(CWnd* view) const;
    // Closes (saving changes) the items active or open in view, which is going.
    void CloseItemsOfView(CWnd* view);

    // The items with their class records: a count, then for each item its
    // class name and schema and its own data. Loading adds the items; a
    // class that is unknown or not an item raises the archive's bad-class
    // exception, another schema the bad-schema one.
    virtual void Serialize(CArchive& archive);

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
