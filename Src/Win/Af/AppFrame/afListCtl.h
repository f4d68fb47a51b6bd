// zafListBox, a list box with a context menu, and zafTreeControl, a tree
// view filled by depth.
//
// A right click on a list item selects it the usual way and opens a floating
// menu for the list's owner. The tree adds items as children, siblings or at
// a depth relative to the item added last, with images from one bitmap
// strip, and finds items by their text.
#pragma once

#include <cstdint>

#include "Platform/Mfc/AfxCtrl.h"

class zafListBox : public CListBox {
public:
    // menuId 0xFFFF: no context menu; owner null: the main window.
    zafListBox(uint32_t menuId = 0xFFFF, CWnd* owner = nullptr);
    ~zafListBox() override;

    // The item under a point of the client area; -1 for none.
    int ItemFromPoint(int x, int y) const;
    uint32_t GetMenuId() const { return mMenuId; }
    CWnd* GetOwnerWindow() const { return mOwner ? mOwner : AfxGetMainWnd(); }

protected:
    void OnRButtonDown(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    uint32_t mMenuId;
    CWnd* mOwner;
};

class zafTreeControl : public CTreeCtrl {
public:
    // imageBitmapId 0: no images.
    zafTreeControl(uint16_t imageBitmapId = 0, uint16_t imageWidth = 16);
    ~zafTreeControl() override;

    virtual BOOL SubclassControl(UINT id, CWnd* parent);
    using CTreeCtrl::Create;
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    BOOL LoadImages();
    BOOL ReloadImages() { return mImageBitmapId ? LoadImages() : FALSE; }

    // Image indexes of 0xFFFF (or beyond the strip) reuse the last ones.
    HTREEITEM AddRoot(const char* text, uint16_t image = 0xFFFF, uint16_t selectedImage = 0xFFFF,
                      BOOL collapsed = FALSE, LPARAM param = 0);
    HTREEITEM AddChild(const char* text, uint16_t image = 0xFFFF, uint16_t selectedImage = 0xFFFF,
                       BOOL collapsed = FALSE, LPARAM param = 0);
    HTREEITEM AddSibling(const char* text, uint16_t image = 0xFFFF, uint16_t selectedImage = 0xFFFF,
                         BOOL collapsed = FALSE, LPARAM param = 0);
    HTREEITEM AddUnder(HTREEITEM parent, const char* text, uint16_t image = 0xFFFF,
                       uint16_t selectedImage = 0xFFFF, BOOL collapsed = FALSE, LPARAM param = 0);
    // Under the ancestor at depth - 1 of the item added last; null when there is none.
    HTREEITEM AddAtDepth(int depth, const char* text, uint16_t image = 0xFFFF, uint16_t selectedImage = 0xFFFF,
                         BOOL collapsed = FALSE, LPARAM param = 0);

    int GetDepth(HTREEITEM item) const;
    // Depth first from the first root: children before the next sibling.
    HTREEITEM FindItem(const char* text) const;
    HTREEITEM FindInChildren(HTREEITEM item, const char* text) const;

    HTREEITEM GetLastItem() const { return mLast; }
    int GetCurrentDepth() const { return mDepth; }
    uint16_t GetImageCount() const { return mImageCount; }

private:
    HTREEITEM Insert(HTREEITEM parent, HTREEITEM after, int depth, const char* text, uint16_t image,
                     uint16_t selectedImage, BOOL collapsed, LPARAM param);
    HTREEITEM FindFrom(HTREEITEM item, const char* text) const;
    void AfterCreate();

    HTREEITEM mLast = nullptr;
    uint16_t mImage = 0;
    uint16_t mSelectedImage = 0;
    uint16_t mImageBitmapId;
    CImageList mImages;
    uint16_t mImageWidth;
    uint16_t mImageCount = 0;
    UINT mMask = 0x3F;
    UINT mStateMask = 0xF020;
    UINT mBaseState;
    int mDepth = 0;
};
