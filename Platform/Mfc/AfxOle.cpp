// The OLE document classes: client items, documents and the object class factories.

#include "Platform/Mfc/AfxOle.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <new>

IMPLEMENT_DYNAMIC(CDocItem, CCmdTarget)
IMPLEMENT_DYNAMIC(COleClientItem, CDocItem)
IMPLEMENT_DYNAMIC(COleDocument, CDocument)
IMPLEMENT_DYNAMIC(COleServerDoc, COleDocument)

CDocItem::~CDocItem()
{
    if (m_pDocument)
        m_pDocument->RemoveItem(this);
}

// ---- menu descriptors and object classes ----

HOLEMENU OleCreateMenuDescriptor(HMENU shared, LPOLEMENUGROUPWIDTHS widths)
{
    if (!shared)
        return nullptr;
    auto* descriptor = new (std::nothrow) OleMenuDescriptor{shared, {}};
    if (descriptor && widths)
        descriptor->widths = *widths;
    return descriptor;
}

void OleDestroyMenuDescriptor(HOLEMENU descriptor) { delete descriptor; }

namespace {

struct ClassIdLess {
    bool operator()(const CLSID& a, const CLSID& b) const { return std::memcmp(&a, &b, sizeof(CLSID)) < 0; }
};

std::mutex& FactoryLock()
{
    static std::mutex lock;
    return lock;
}

std::map<CLSID, AfxOleObjectFactory, ClassIdLess>& Factories()
{
    static std::map<CLSID, AfxOleObjectFactory, ClassIdLess> factories;
    return factories;
}

// The object's data in the archive: a length, then the bytes. Bigger than
// this is damage, not an object.
constexpr DWORD kMaxNativeData = 64u * 1024u * 1024u;
constexpr BYTE kItemVersion = 1;

} // namespace

void AfxOleRegisterObjectClass(REFCLSID clsid, AfxOleObjectFactory factory)
{
    std::lock_guard<std::mutex> guard(FactoryLock());
    Factories()[clsid] = std::move(factory);
}

void AfxOleRevokeObjectClass(REFCLSID clsid)
{
    std::lock_guard<std::mutex> guard(FactoryLock());
    Factories().erase(clsid);
}

IEmbeddedObject* AfxOleCreateObject(REFCLSID clsid)
{
    AfxOleObjectFactory factory;
    {
        std::lock_guard<std::mutex> guard(FactoryLock());
        auto it = Factories().find(clsid);
        if (it == Factories().end())
            return nullptr;
        factory = it->second;
    }
    try {
        return factory ? factory() : nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// ---- COleClientItem ----

COleClientItem::COleClientItem(COleDocument* container)
{
    if (container)
        container->AddItem(this);
}

COleClientItem::~COleClientItem()
{
    // A server that no longer answers must not keep the frame pointing here.
    if (m_lpObject && m_nItemState != emptyState && m_nItemState != loadedState) {
        try {
            Close(OLECLOSE_NOSAVE);
        } catch (...) {
        }
    }
    ReleaseFrameHooks();
    delete m_lpObject;
}

BOOL COleClientItem::CreateFromObject(IEmbeddedObject* object)
{
    if (!object || m_lpObject)
        return FALSE;
    m_lpObject = object;
    m_clsid = object->GetClassID();
    m_hasClass = true;
    m_native.clear();
    SetState(loadedState);
    return TRUE;
}

BOOL COleClientItem::CreateNewItem(REFCLSID clsid)
{
    if (m_lpObject)
        return FALSE;
    IEmbeddedObject* object = AfxOleCreateObject(clsid);
    if (!object) {
        m_scLast = REGDB_E_CLASSNOTREG;
        return FALSE;
    }
    return CreateFromObject(object);
}

BOOL COleClientItem::GetClassID(CLSID* clsid) const
{
    if (!m_hasClass)
        return FALSE;
    if (clsid)
        *clsid = m_clsid;
    return TRUE;
}

void COleClientItem::SetState(ItemState state)
{
    if (m_nItemState == state)
        return;
    m_nItemState = state;
    OnChange(OLE_CHANGED_STATE, static_cast<DWORD>(state));
}

BOOL COleClientItem::DoVerb(LONG verb, CView* view, LPMSG msg)
{
    m_scLast = Activate(verb, view, msg);
    return SUCCEEDED(m_scLast) ? TRUE : FALSE;
}

HRESULT COleClientItem::Activate(LONG verb, CView* view, LPMSG)
{
    if (!m_lpObject)
        return OLE_E_NOTRUNNING;
    if (view)
        m_pView = view;
    CRect position;
    OnGetItemPosition(position);
    HWND container = m_pView ? m_pView->m_hWnd : nullptr;
    HRESULT hr = m_lpObject->DoVerb(verb, this, container, &position);
    if (!IsInPlaceActive() && !IsOpen())
        m_pView = nullptr;
    return hr;
}

void COleClientItem::DeactivateUI()
{
    if (m_nItemState != activeUIState || !m_lpObject)
        return;
    m_lpObject->UIDeactivate();
    // An object that did not answer through the site still loses its interface.
    if (m_nItemState == activeUIState)
        OnDeactivateUI(FALSE);
}

void COleClientItem::Deactivate()
{
    if (!IsInPlaceActive() || !m_lpObject)
        return;
    m_lpObject->InPlaceDeactivate();
    if (m_nItemState == activeUIState)
        OnDeactivateUI(FALSE);
    if (IsInPlaceActive())
        OnDeactivate();
}

void COleClientItem::Close(OLECLOSE option)
{
    if (!m_lpObject)
        return;
    Deactivate();
    if (option == OLECLOSE_SAVEIFDIRTY && m_lpObject->IsDirty() == S_OK)
        SiteSaveObject();
    m_lpObject->Close(static_cast<DWORD>(option));
    m_pView = nullptr;
    if (m_nItemState != loadedState) {
        SetState(loadedState);
        OnChange(OLE_CLOSED, 0);
    }
}

BOOL COleClientItem::IsModified() { return m_lpObject && m_lpObject->IsDirty() == S_OK ? TRUE : FALSE; }

void COleClientItem::Serialize(CArchive& archive)
{
    if (archive.IsStoring()) {
        // The object's latest data, without telling anyone: storing changes nothing.
        if (m_lpObject) {
            std::vector<BYTE> data;
            if (FAILED(m_lpObject->Save(data)))
                AfxThrowArchiveException(CArchiveException::genericException);
            m_native.swap(data);
        }
        archive << kItemVersion << static_cast<DWORD>(m_nDrawAspect) << static_cast<BYTE>(m_hasClass ? 1 : 0);
        archive.Write(&m_clsid, sizeof(CLSID));
        archive << static_cast<DWORD>(m_native.size());
        if (!m_native.empty())
            archive.Write(m_native.data(), static_cast<UINT>(m_native.size()));
        return;
    }
    BYTE version = 0, hasClass = 0;
    DWORD aspect = 0, length = 0;
    archive >> version;
    if (version != kItemVersion)
        AfxThrowArchiveException(CArchiveException::badSchema);
    archive >> aspect >> hasClass;
    CLSID clsid{};
    if (archive.Read(&clsid, sizeof(CLSID)) != sizeof(CLSID))
        AfxThrowArchiveException(CArchiveException::endOfFile);
    archive >> length;
    if (length > kMaxNativeData || hasClass > 1 ||
        (aspect != DVASPECT_CONTENT && aspect != DVASPECT_THUMBNAIL && aspect != DVASPECT_ICON &&
         aspect != DVASPECT_DOCPRINT))
        AfxThrowArchiveException(CArchiveException::badIndex);
    // Read in pieces: a damaged length meets the end of the archive before
    // much is allocated.
    std::vector<BYTE> data;
    BYTE piece[4096];
    for (DWORD left = length; left != 0;) {
        UINT want = left < sizeof(piece) ? left : static_cast<UINT>(sizeof(piece));
        if (archive.Read(piece, want) != want)
            AfxThrowArchiveException(CArchiveException::endOfFile);
        data.insert(data.end(), piece, piece + want);
        left -= want;
    }
    ReleaseFrameHooks();
    delete m_lpObject;
    m_lpObject = nullptr;
    m_nDrawAspect = static_cast<DVASPECT>(aspect);
    m_hasClass = hasClass != 0;
    m_clsid = clsid;
    m_native.swap(data);
    m_nItemState = m_hasClass ? loadedState : emptyState;
    // Without a server for the class the data stays as it came.
    if (m_hasClass) {
        if (IEmbeddedObject* object = AfxOleCreateObject(m_clsid)) {
            if (SUCCEEDED(object->Load(m_native)))
                m_lpObject = object;
            else
                delete object;
        }
    }
}

void COleClientItem::OnChange(OLE_NOTIFICATION, DWORD) {}

void COleClientItem::OnGetItemPosition(CRect& position) { position.SetRectEmpty(); }

BOOL COleClientItem::OnChangeItemPosition(const CRect& position)
{
    if (IsInPlaceActive() && m_lpObject && FAILED(m_lpObject->SetObjectRects(&position)))
        return FALSE;
    return TRUE;
}

BOOL COleClientItem::CanActivate()
{
    // Not in a hidden or minimised view.
    if (!m_pView || !m_pView->m_hWnd || !m_pView->IsWindowVisible())
        return FALSE;
    CFrameWnd* frame = m_pView->GetParentFrame();
    return frame && frame->IsIconic() ? FALSE : TRUE;
}

void COleClientItem::OnActivate() { SetState(activeState); }

void COleClientItem::OnActivateUI()
{
    SetState(activeUIState);
    if (m_pInPlaceFrame)
        m_pInPlaceFrame->m_pActiveItem = this;
    if (m_pInPlaceDoc)
        m_pInPlaceDoc->m_pActiveItem = this;
}

void COleClientItem::OnDeactivateUI(BOOL)
{
    SetState(activeState);
    if (m_pInPlaceFrame) {
        m_pInPlaceFrame->m_pActiveItem = nullptr;
        if (m_pInPlaceFrame->m_hOleMenu)
            OnSetMenu(nullptr, nullptr, nullptr);
    }
    if (m_pInPlaceDoc)
        m_pInPlaceDoc->m_pActiveItem = nullptr;
}

void COleClientItem::OnDeactivate()
{
    SetState(loadedState);
    ReleaseFrameHooks();
    m_pView = nullptr;
}

BOOL COleClientItem::OnGetWindowContext(CFrameWnd** frame, CFrameWnd** documentFrame)
{
    if (frame)
        *frame = nullptr;
    if (documentFrame)
        *documentFrame = nullptr;
    if (!m_pView || !m_pView->m_hWnd)
        return FALSE;
    CFrameWnd* top = m_pView->GetTopLevelFrame();
    if (!top)
        return FALSE;
    CFrameWnd* parent = m_pView->GetParentFrame();
    if (frame)
        *frame = top;
    if (documentFrame && parent && parent != top)
        *documentFrame = parent;
    return TRUE;
}

void COleClientItem::OnInsertMenus(CMenu*, LPOLEMENUGROUPWIDTHS widths)
{
    if (widths)
        widths->width[0] = widths->width[2] = widths->width[4] = 0;
}

void COleClientItem::OnSetMenu(CMenu* shared, HOLEMENU descriptor, HWND activeObject)
{
    if (!m_pInPlaceFrame)
        return;
    CFrameWnd* frame = m_pInPlaceFrame->m_pFrameWnd;
    if (m_pInPlaceDoc && m_pInPlaceDoc->m_pFrameWnd != frame->GetActiveFrame())
        return;
    HMENU menu = shared ? shared->m_hMenu : frame->m_hMenuDefault;
    if (frame->m_hWnd && menu)
        ::SetMenu(frame->m_hWnd, menu);
    m_pInPlaceFrame->m_hOleMenu = descriptor;
    m_pInPlaceFrame->m_hWndActiveObject = activeObject;
    if (m_pInPlaceDoc) {
        m_pInPlaceDoc->m_hOleMenu = descriptor;
        m_pInPlaceDoc->m_hWndActiveObject = activeObject;
    }
}

void COleClientItem::OnRemoveMenus(CMenu*) {}

BOOL COleClientItem::OnShowControlBars(CFrameWnd*, BOOL) { return FALSE; }

void COleClientItem::ReleaseFrameHooks()
{
    delete m_pInPlaceFrame;
    m_pInPlaceFrame = nullptr;
    delete m_pInPlaceDoc;
    m_pInPlaceDoc = nullptr;
}

void COleClientItem::SiteOnInPlaceActivate()
{
    if (IsInPlaceActive())
        return;
    OnActivate();
}

void COleClientItem::SiteOnUIActivate()
{
    if (m_nItemState == activeUIState)
        return;
    if (!IsInPlaceActive())
        SiteOnInPlaceActivate();
    if (!m_pInPlaceFrame) {
        CFrameWnd* frame = nullptr;
        CFrameWnd* documentFrame = nullptr;
        if (OnGetWindowContext(&frame, &documentFrame) && frame) {
            m_pInPlaceFrame = new COleFrameHook(frame);
            if (documentFrame)
                m_pInPlaceDoc = new COleFrameHook(documentFrame);
        }
    }
    OnActivateUI();
}

void COleClientItem::SiteOnUIDeactivate(BOOL undoable)
{
    if (m_nItemState != activeUIState)
        return;
    OnDeactivateUI(undoable);
}

void COleClientItem::SiteOnInPlaceDeactivate()
{
    if (m_nItemState == activeUIState)
        OnDeactivateUI(FALSE);
    if (IsInPlaceActive())
        OnDeactivate();
}

void COleClientItem::SiteOnShowWindow(BOOL shown)
{
    if (shown) {
        if (IsInPlaceActive())
            Deactivate();
        SetState(openState);
    } else if (m_nItemState == openState) {
        SetState(loadedState);
        m_pView = nullptr;
    }
}

HRESULT COleClientItem::SiteSaveObject()
{
    if (!m_lpObject)
        return E_FAIL;
    std::vector<BYTE> data;
    HRESULT hr = m_lpObject->Save(data);
    if (FAILED(hr))
        return hr;
    m_native.swap(data);
    OnChange(OLE_SAVED, 0);
    return S_OK;
}

void COleClientItem::SiteInsertMenus(HMENU shared, LPOLEMENUGROUPWIDTHS widths)
{
    OnInsertMenus(CMenu::FromHandle(shared), widths);
}

void COleClientItem::SiteSetMenu(HMENU shared, HOLEMENU descriptor, HWND activeObject)
{
    OnSetMenu(shared ? CMenu::FromHandle(shared) : nullptr, descriptor, activeObject);
}

void COleClientItem::SiteRemoveMenus(HMENU shared) { OnRemoveMenus(CMenu::FromHandle(shared)); }

BOOL COleClientItem::SiteShowContainerBars(BOOL show)
{
    if (!m_pInPlaceFrame)
        return FALSE;
    return OnShowControlBars(m_pInPlaceFrame->m_pFrameWnd, show);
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

COleClientItem* COleDocument::GetInPlaceActiveItem(CWnd* view) const
{
    for (CDocItem* item : m_items) {
        auto* client = DYNAMIC_DOWNCAST(COleClientItem, item);
        if (client && client->IsInPlaceActive() && (!view || client->GetActiveView() == view))
            return client;
    }
    return nullptr;
}

void COleDocument::CloseItemsOfView(CWnd* view)
{
    if (!view)
        return;
    std::vector<CDocItem*> items = m_items;
    for (CDocItem* item : items) {
        auto* client = DYNAMIC_DOWNCAST(COleClientItem, item);
        if (client && client->GetActiveView() == view &&
            std::find(m_items.begin(), m_items.end(), item) != m_items.end())
            client->Close();
    }
}

namespace {

constexpr WORD kMaxClassName = 64;

void WriteClass(CArchive& archive, const CRuntimeClass* rc)
{
    auto length = static_cast<WORD>(std::strlen(rc->m_lpszClassName));
    archive << static_cast<WORD>(rc->m_wSchema) << length;
    archive.Write(rc->m_lpszClassName, length);
}

// The item class of a stored record: known, creatable and an item.
CRuntimeClass* ReadClass(CArchive& archive)
{
    WORD schema = 0, length = 0;
    archive >> schema >> length;
    if (length == 0 || length > kMaxClassName)
        AfxThrowArchiveException(CArchiveException::badClass);
    char name[kMaxClassName + 1] = {};
    if (archive.Read(name, length) != length)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    CRuntimeClass* rc = CRuntimeClass::FromName(name);
    if (!rc || !rc->m_pfnCreateObject || !rc->IsDerivedFrom(RUNTIME_CLASS(CDocItem)))
        AfxThrowArchiveException(CArchiveException::badClass);
    if (rc->m_wSchema != schema)
        AfxThrowArchiveException(CArchiveException::badSchema);
    return rc;
}

} // namespace

void COleDocument::Serialize(CArchive& archive)
{
    if (archive.IsStoring()) {
        // Only items that can be made again by name are stored.
        std::vector<CDocItem*> stored;
        for (CDocItem* item : m_items) {
            CRuntimeClass* rc = item->GetRuntimeClass();
            if (rc->m_pfnCreateObject && std::strlen(rc->m_lpszClassName) <= kMaxClassName)
                stored.push_back(item);
        }
        archive << static_cast<DWORD>(stored.size());
        for (CDocItem* item : stored) {
            WriteClass(archive, item->GetRuntimeClass());
            item->Serialize(archive);
        }
        return;
    }
    DWORD count = 0;
    archive >> count;
    // A damaged count runs into the end of the archive, which ends the loop.
    for (DWORD i = 0; i < count; ++i) {
        CRuntimeClass* rc = ReadClass(archive);
        auto* item = static_cast<CDocItem*>(rc->CreateObject());
        if (!item)
            AfxThrowMemoryException();
        try {
            item->Serialize(archive);
        } catch (...) {
            delete item;
            throw;
        }
        AddItem(item);
    }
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

// Nothing can be pasted or linked: no clipboard or link source offers objects here.
void COleDocument::OnUpdatePasteMenu(CCmdUI* ui) { ui->Enable(FALSE); }

void COleDocument::OnUpdatePasteLinkMenu(CCmdUI* ui) { ui->Enable(FALSE); }

void COleDocument::OnUpdateEditLinksMenu(CCmdUI* ui) { ui->Enable(FALSE); }

void COleDocument::OnUpdateObjectVerbMenu(CCmdUI* ui)
{
    POSITION pos = GetStartPosition();
    ui->Enable(GetNextClientItem(pos) != nullptr);
}

void COleDocument::OnUpdateEditChangeIcon(CCmdUI* ui) { ui->Enable(FALSE); }
