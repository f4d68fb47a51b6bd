// The whole of zafListBox and zafTreeControl.

#include "Src/Win/Af/AppFrame/afListCtl.h"

#include <cstring>

#include "Src/Win/Af/AppFrame/afPopFrm.h"

// ---- zafListBox ----

BEGIN_MESSAGE_MAP(zafListBox, CListBox)
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

zafListBox::zafListBox(uint32_t menuId, CWnd* owner) : mMenuId(menuId), mOwner(owner) {}

zafListBox::~zafListBox() = default;

int zafListBox::ItemFromPoint(int x, int y) const
{
    const int count = GetCount();
    if (count <= 0)
        return -1;
    RECT client;
    GetClientRect(&client);
    const POINT point{x, y};
    if (!::PtInRect(&client, point))
        return -1;
    for (int i = GetTopIndex(); i >= 0 && i < count; ++i) {
        RECT item;
        if (GetItemRect(i, &item) == LB_ERR)
            return -1;
        if (::PtInRect(&item, point))
            return i;
        if (item.top >= client.bottom)
            break;
    }
    return -1;
}

void zafListBox::OnRButtonDown(UINT, CPoint point)
{
    if (mMenuId != 0xFFFF && ItemFromPoint(point.x, point.y) >= 0) {
        // Select the item the way a left click does before the menu comes up.
        const LPARAM at = MAKELPARAM(point.x, point.y);
        SendMessage(WM_LBUTTONDOWN, MK_RBUTTON, at);
        SendMessage(WM_LBUTTONUP, MK_RBUTTON, at);
        zafFloatingMenu menu(static_cast<uint16_t>(mMenuId), 0, false);
        menu.Track(this, point.x, point.y, TPM_RIGHTBUTTON, GetOwnerWindow());
    }
    Default();
}

// ---- zafTreeControl ----

namespace {
constexpr WPARAM kNormalImages = 0; // TVSIL_NORMAL
constexpr DWORD kTreeStyle = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | 0x0010u /* TVS_DISABLEDRAGDROP */ | TVS_SHOWSELALWAYS;
} // namespace

zafTreeControl::zafTreeControl(uint16_t imageBitmapId, uint16_t imageWidth)
    : mImageBitmapId(imageBitmapId), mImageWidth(imageWidth), mBaseState(imageBitmapId ? 0xF000u : 0u)
{
}

zafTreeControl::~zafTreeControl() = default;

void zafTreeControl::AfterCreate()
{
    ModifyStyle(0, kTreeStyle);
    if (mImageBitmapId)
        LoadImages();
}

BOOL zafTreeControl::SubclassControl(UINT id, CWnd* parent)
{
    if (!SubclassDlgItem(id, parent))
        return FALSE;
    AfterCreate();
    return TRUE;
}

BOOL zafTreeControl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!CTreeCtrl::Create(style, rect, parent, id))
        return FALSE;
    AfterCreate();
    return TRUE;
}

BOOL zafTreeControl::LoadImages()
{
    mImages.DeleteImageList();
    mImageCount = 0;
    CBitmap strip;
    if (!strip.LoadBitmap(mImageBitmapId))
        return FALSE;
    BITMAP info{};
    strip.GetBitmap(&info);
    const int width = mImageWidth ? mImageWidth : 16;
    if (!mImages.Create(width, info.bmHeight, ILC_COLOR24 | ILC_MASK, 0, width))
        return FALSE;
    mImages.Add(&strip, static_cast<COLORREF>(0xFFFF00));
    if (m_hWnd)
        SendMessage(TVM_SETIMAGELIST, kNormalImages, reinterpret_cast<LPARAM>(mImages.GetSafeHandle()));
    mImageCount = static_cast<uint16_t>(mImages.GetImageCount());
    return TRUE;
}

HTREEITEM zafTreeControl::Insert(HTREEITEM parent, HTREEITEM after, int depth, const char* text, uint16_t image,
                                 uint16_t selectedImage, BOOL collapsed, LPARAM param)
{
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = mMask;
    insert.item.pszText = const_cast<char*>(text ? text : "");
    insert.item.lParam = param;
    insert.item.stateMask = mStateMask;
    insert.item.state = (collapsed ? 0u : TVIS_EXPANDED) | mBaseState;
    uint16_t useImage = 0, useSelected = 0;
    if (mImageBitmapId) {
        if (image < 0xFFFF && image < mImageCount)
            mImage = image;
        if (selectedImage < 0xFFFF && selectedImage < mImageCount)
            mSelectedImage = selectedImage;
        useImage = mImage;
        useSelected = mSelectedImage;
    }
    insert.item.iImage = useImage;
    insert.item.iSelectedImage = useSelected;
    HTREEITEM item = InsertItem(&insert);
    if (item) {
        mLast = item;
        mDepth = depth;
    }
    return item;
}

HTREEITEM zafTreeControl::AddRoot(const char* text, uint16_t image, uint16_t selectedImage, BOOL collapsed,
                                  LPARAM param)
{
    return Insert(TVI_ROOT, TVI_LAST, 0, text, image, selectedImage, collapsed, param);
}

HTREEITEM zafTreeControl::AddChild(const char* text, uint16_t image, uint16_t selectedImage, BOOL collapsed,
                                   LPARAM param)
{
    if (!mLast)
        return AddRoot(text, image, selectedImage, collapsed, param);
    return Insert(mLast, TVI_LAST, mDepth + 1, text, image, selectedImage, collapsed, param);
}

HTREEITEM zafTreeControl::AddSibling(const char* text, uint16_t image, uint16_t selectedImage, BOOL collapsed,
                                     LPARAM param)
{
    if (!mLast)
        return AddRoot(text, image, selectedImage, collapsed, param);
    HTREEITEM parent = GetParentItem(mLast);
    return Insert(parent ? parent : TVI_ROOT, mLast, mDepth, text, image, selectedImage, collapsed, param);
}

HTREEITEM zafTreeControl::AddUnder(HTREEITEM parent, const char* text, uint16_t image, uint16_t selectedImage,
                                   BOOL collapsed, LPARAM param)
{
    if (!parent)
        return AddRoot(text, image, selectedImage, collapsed, param);
    return Insert(parent, TVI_LAST, GetDepth(parent) + 1, text, image, selectedImage, collapsed, param);
}

HTREEITEM zafTreeControl::AddAtDepth(int depth, const char* text, uint16_t image, uint16_t selectedImage,
                                     BOOL collapsed, LPARAM param)
{
    if (depth == 0)
        return AddRoot(text, image, selectedImage, collapsed, param);
    if (depth < 0)
        return nullptr;
    HTREEITEM ancestor = mLast;
    for (int d = mDepth; ancestor && d > depth - 1; --d)
        ancestor = GetParentItem(ancestor);
    if (!ancestor || mDepth < depth - 1)
        return nullptr;
    return Insert(ancestor, TVI_LAST, depth, text, image, selectedImage, collapsed, param);
}

int zafTreeControl::GetDepth(HTREEITEM item) const
{
    if (!item)
        return -1;
    int depth = 0;
    for (HTREEITEM parent = GetParentItem(item); parent; parent = GetParentItem(parent))
        ++depth;
    return depth;
}

HTREEITEM zafTreeControl::FindFrom(HTREEITEM item, const char* text) const
{
    for (; item; item = GetNextSiblingItem(item)) {
        if (GetItemText(item) == text)
            return item;
        if (HTREEITEM found = FindFrom(GetChildItem(item), text))
            return found;
    }
    return nullptr;
}

HTREEITEM zafTreeControl::FindItem(const char* text) const { return text ? FindFrom(GetRootItem(), text) : nullptr; }

HTREEITEM zafTreeControl::FindInChildren(HTREEITEM item, const char* text) const
{
    return item && text ? FindFrom(GetChildItem(item), text) : nullptr;
}
