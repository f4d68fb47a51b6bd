// The whole of zoleContainerItem and the merging of container menus.

#include "Src/Win/Af/OLE/oleItem.h"

#include <string>

#include "Src/Win/Af/AppFrame/afDoc.h"
#include "Src/Win/Af/AppFrame/afMDIFrm.h"
#include "Src/Win/Af/AppFrame/afRegistry.h"
#include "Src/Win/Af/AppFrame/afView.h"

// Hosts an OLE object inside a document and lets it share the main window's menu while it is
// active in place. OnInsertMenus merges the container's menu into the shared one, OnSetMenu puts
// the result up and records the descriptor, and OnRemoveMenus takes the container's popups out and
// clears the menu. Menu and control bar changes reach the main window through one message. The
// item also keeps its last accepted position, which is stored after the base class's data.
IMPLEMENT_SERIAL(zoleContainerItem, COleClientItem, 1)

namespace {

// Kind 0 carries a CMenu pointer, or 0 to clear the menu; kind 1 carries the show flag for the
// control bars. Without a main window the answer is 0.
LRESULT SendToMainWindow(WPARAM kind, LPARAM parameter)
{
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->m_hWnd)
        return 0;
    return main->SendMessage(kafMenuControl, kind, parameter);
}

bool IsPopupOf(CMenu& menu, HMENU popup)
{
    int count = ::GetMenuItemCount(menu.m_hMenu);
    for (int i = 0; i < count; ++i)
        if (::GetSubMenu(menu.m_hMenu, i) == popup)
            return true;
    return false;
}

} // namespace

// Separators in the container's menu bar divide it into groups 0, 2 and 4; the object owns widths
// 1, 3 and 5. Take File, Edit, separator, View with widths[1] at 2: File and Edit go to places 0
// and 1, the object's two entries are skipped, and View lands at 4. Widths 0 and 2 become 2 and 1.
void zoleMergeMenus(CMenu& shared, CMenu& container, LPOLEMENUGROUPWIDTHS widths)
{
    int group = 0;
    LONG inserted = 0;
    UINT at = 0;
    int count = ::GetMenuItemCount(container.m_hMenu);
    char text[256];
    for (int i = 0; i < count && group <= 4; ++i) {
        UINT state = ::GetMenuState(container.m_hMenu, static_cast<UINT>(i), MF_BYPOSITION);
        HMENU popup = ::GetSubMenu(container.m_hMenu, i);
        int length = ::GetMenuStringA(container.m_hMenu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        // For a popup the high byte of the state is its item count, so eight items set the same
        // bit as MF_SEPARATOR. MF_POPUP must therefore be ruled out first.
        if (!(state & MF_POPUP) && (state & MF_SEPARATOR)) {
            // The group ends; the object's next group follows it.
            widths->width[group] = inserted;
            at += static_cast<UINT>(widths->width[group + 1]);
            group += 2;
            inserted = 0;
            continue;
        }
        UINT flags = MF_BYPOSITION | (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED));
        if (state & MF_POPUP) {
            // An empty popup is left out and not counted, so the widths match what was really
            // inserted. An inserted popup is the container's own handle, not a copy.
            if (!popup || ::GetMenuItemCount(popup) <= 0)
                continue;
            ::InsertMenuA(shared.m_hMenu, at, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(popup), text);
        } else {
            if (length <= 0)
                continue;
            ::InsertMenuA(shared.m_hMenu, at, flags | MF_STRING, ::GetMenuItemID(container.m_hMenu, i), text);
        }
        ++at;
        ++inserted;
    }
    // The last group has no separator after it, so its width is written here.
    if (group <= 4)
        widths->width[group] = inserted;
}

void zoleUnmergeMenus(CMenu& shared, CMenu& container)
{
    // Runs backwards because each removal shifts the later entries down. RemoveMenu only detaches
    // the popup; DeleteMenu would destroy a handle the container's menu still uses.
    for (int i = ::GetMenuItemCount(shared.m_hMenu) - 1; i >= 0; --i) {
        HMENU popup = ::GetSubMenu(shared.m_hMenu, i);
        if (popup && IsPopupOf(container, popup))
            ::RemoveMenu(shared.m_hMenu, static_cast<UINT>(i), MF_BYPOSITION);
    }
}

zoleContainerItem::zoleContainerItem(COleDocument* document) : COleClientItem(document) {}

// From the base destructor, virtual calls would no longer reach the overrides here, such as
// OnRemoveMenus.
zoleContainerItem::~zoleContainerItem()
{
    // While this class's handling still runs: the main window gets its menu back.
    if (IsInPlaceActive() || IsOpen())
        Close(OLECLOSE_NOSAVE);
}

void zoleContainerItem::Serialize(CArchive& archive)
{
    // Loading must mirror storing: base data first, then left, top, right and bottom as LONGs. A
    // change of order or type makes stored documents unreadable.
    COleClientItem::Serialize(archive);
    if (archive.IsStoring()) {
        archive << static_cast<LONG>(mPosition.left) << static_cast<LONG>(mPosition.top)
                << static_cast<LONG>(mPosition.right) << static_cast<LONG>(mPosition.bottom);
        return;
    }
    LONG left = 0, top = 0, right = 0, bottom = 0;
    archive >> left >> top >> right >> bottom;
    mPosition = CRect(left, top, right, bottom);
}

void zoleContainerItem::OnChange(OLE_NOTIFICATION notification, DWORD parameter)
{
    COleClientItem::OnChange(notification, parameter);
    auto* document = dynamic_cast<zafDocument*>(GetDocument());
    if (!document)
        return;
    // An item may be shown in several views, so each view of the document is refreshed, not just
    // the item's own.
    zafViewIterator views(*document);
    for (auto* view = static_cast<zafView*>(views.First()); view; view = static_cast<zafView*>(views.Next()))
        view->Refresh(kzoleRefreshItem);
    document->SetModified(1);
}

BOOL zoleContainerItem::OnChangeItemPosition(const CRect& position)
{
    // A position the base class refuses is not kept, so the stored rectangle stays the last
    // accepted one.
    if (!COleClientItem::OnChangeItemPosition(position))
        return FALSE;
    mPosition = position;
    return TRUE;
}

void zoleContainerItem::OnActivate()
{
    // One item at a time is active in a view: the other is closed, and saved if changed, before
    // this one activates.
    if (COleDocument* document = GetDocument())
        if (COleClientItem* other = document->GetInPlaceActiveItem(m_pView); other && other != this)
            other->Close(OLECLOSE_SAVEIFDIRTY);
    COleClientItem::OnActivate();
}

void zoleContainerItem::OnDeactivateUI(BOOL undoable)
{
    CView* view = m_pView;
    if (view && view->m_hWnd)
        view->Invalidate(TRUE);
    COleClientItem::OnDeactivateUI(undoable);
    DWORD misc = 0;
    IEmbeddedObject* object = GetObject();
    // An inside-out object may stay active in place after losing its user interface; the hide verb
    // deactivates it fully.
    if (object && SUCCEEDED(object->GetMiscStatus(static_cast<DWORD>(GetDrawAspect()), &misc)) &&
        (misc & OLEMISC_INSIDEOUT))
        DoVerb(OLEIVERB_HIDE, nullptr);
}

// The view's menu takes precedence; the document's is used when the view is of another class or
// has no menu.
CMenu* zoleContainerItem::GetContainerMenu() const
{
    if (auto* view = dynamic_cast<zafView*>(m_pView))
        if (CMenu* menu = view->QueryHook())
            return menu;
    if (auto* document = dynamic_cast<zafDocument*>(GetDocument()))
        return document->QueryOption();
    return nullptr;
}

void zoleContainerItem::OnInsertMenus(CMenu* shared, LPOLEMENUGROUPWIDTHS widths)
{
    if (!widths)
        return;
    // Cleared before the checks, so that without a container menu the container's groups count as
    // empty.
    widths->width[0] = widths->width[2] = widths->width[4] = 0;
    CMenu* container = GetContainerMenu();
    if (!container || !container->m_hMenu || !shared || !shared->m_hMenu)
        return;
    zoleMergeMenus(*shared, *container, widths);
}

void zoleContainerItem::OnSetMenu(CMenu* shared, HOLEMENU descriptor, HWND activeObject)
{
    if (!m_pInPlaceFrame)
        return;
    CFrameWnd* frame = m_pInPlaceFrame->m_pFrameWnd;
    // If another document's frame is in front, its menu must not be replaced by this object's.
    if (m_pInPlaceDoc && m_pInPlaceDoc->m_pFrameWnd != frame->GetActiveFrame())
        return;
    SendToMainWindow(0, reinterpret_cast<LPARAM>(shared));
    // The class library uses these two fields to route menu commands and help to the active
    // object, so frame and document must both hold them.
    m_pInPlaceFrame->m_hOleMenu = descriptor;
    m_pInPlaceFrame->m_hWndActiveObject = activeObject;
    if (m_pInPlaceDoc) {
        m_pInPlaceDoc->m_hOleMenu = descriptor;
        m_pInPlaceDoc->m_hWndActiveObject = activeObject;
    }
}

void zoleContainerItem::OnRemoveMenus(CMenu* shared)
{
    CMenu* container = GetContainerMenu();
    if (!container || !container->m_hMenu)
        return;
    if (shared && shared->m_hMenu)
        zoleUnmergeMenus(*shared, *container);
    SendToMainWindow(0, 0);
}

BOOL zoleContainerItem::OnShowControlBars(CFrameWnd*, BOOL show)
{
    return static_cast<BOOL>(SendToMainWindow(1, show ? 1 : 0));
}

void zoleContainerItem::GetClassName(zafString& name) const
{
    // Emptied first, so a failure at any later step leaves an empty name.
    name = "";
    CLSID clsid{};
    if (!GetClassID(&clsid))
        return;
    LPOLESTR wide = nullptr;
    if (FAILED(StringFromCLSID(clsid, &wide)) || !wide)
        return;
    std::string text;
    for (LPOLESTR c = wide; *c; ++c)
        text += static_cast<char>(*c); // the braced form is plain ASCII
    // StringFromCLSID allocates with COM's task allocator, so the caller must free the string this
    // way.
    CoTaskMemFree(wide);
    zafString path;
    path = ("SOFTWARE\\Classes\\CLSID\\" + text).c_str();
    zafRegistryString value;
    if (value.Open(HKEY_LOCAL_MACHINE, path, nullptr, 0).IsError() || !value.Read())
        return;
    name = value.GetText();
}
