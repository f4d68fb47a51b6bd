// zwdDraw: a node of the retained drawing tree some windows paint their
// client area from, and zwdFill, a node that fills its rectangle.
//
// A root node is attached to a window and handles its paint message; its
// children (fills, borders and the other kinds) each keep a rectangle in
// their parent's coordinates, follow their parent's size by their resize
// rules, and draw into a destination only while something in their subtree
// is dirty. A subtree may draw through an off-screen image (cache modes 1 and
// 2), kept between paints in mode 2, so that the window never shows half a
// drawing; child controls listed with the root are left unpainted.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Mfc/AfxWin.h"
#include "Src/Low/ET/WinDraw/wdRect.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

#include "Src/Win/Af/AppFrame/afDIB.h"

class zwdDestination;

// Node kinds.
enum : int32_t {
    kwdTypeDraw = 0,
    kwdTypeLine = 1,
    kwdTypeFill = 2,
    kwdTypeBorder = 3,
    kwdTypeBitmap = 4,
    kwdTypeTile = 5,
    kwdTypeText = 6,
};

// Cache modes.
enum : int32_t {
    kwdDrawDirect = 0,
    kwdDrawThroughImage = 1,
    kwdKeepImage = 2,
    kwdChildrenOnly = 3,
};

class zwdDraw;

struct zwdChildListInfo {
    zwdDraw* child;
    bool owned;
};

// Whether nodes trace each draw to the debugger output.
void zwdSetTraceDrawing(bool on);
bool zwdIsTraceDrawing();

class zwdDraw : public zpBase {
public:
    zwdDraw() = default;
    zwdDraw(const zwdDraw&) = delete;
    zwdDraw& operator=(const zwdDraw&) = delete;
    ~zwdDraw() override;

    virtual void AttachToWindow(CWnd* window);
    virtual void SetRect(const RECT& rect);
    virtual BOOL IsTransparent() const { return mTransparent; }
    virtual const char* GetTypeName() const;
    virtual int32_t GetType() const { return mType; }
    virtual void Draw(zwdDestination* /*destination*/) {}
    // Whether the node's rectangle, in the destination's coordinates, meets clip.
    virtual BOOL IntersectsClip(const RECT& clip, zwdDestination* destination) const;
    // The off-screen destination of the node's size: the kept image when its
    // size fits (made false), else a new one (made true); null when none can be made.
    virtual std::unique_ptr<zwdDestination> CreateOffscreenDestination(bool& made);
    virtual void TraceDraw();

    // ---- children ----
    zpError AddChild(zpError& rError, zwdDraw* child, bool owned);
    void RemoveChild(int32_t number);
    void RemoveChildren(const zwdDrawList& nodes);
    zwdDraw* FindChild(int32_t number) const;
    uint16_t GetChildCount() const { return static_cast<uint16_t>(mChildren.size()); }
    zwdDraw* GetChild(uint16_t index) const { return index < mChildren.size() ? mChildren[index].child : nullptr; }
    zwdDraw* GetParent() const { return mParent; }
    int32_t GetNumber() const { return mNumber; }

    // ---- state ----
    void SetVisible(bool visible);
    bool IsVisible() const { return mVisible != 0; }
    void SetTransparent(bool transparent) { mTransparent = transparent ? 1 : 0; }
    void SetCacheMode(int32_t mode) { mCacheMode = mode; }
    int32_t GetCacheMode() const { return mCacheMode; }
    bool IsDirty() const { return mDirty != 0; }
    // Whether this node or one below it is dirty.
    bool IsSubtreeDirty() const;
    void MarkSubtreeDirty();
    void ClearSubtreeDirty();
    // Drops the off-screen images of the subtree.
    void DropImages();
    bool HasImage() const { return mImageDIB || mImageDDB; }
    const RECT& GetRect() const { return mRect; }
    void SetMinimumRect(const RECT& rect) { mMinimum = rect; }
    void SetHorizontalRule(int32_t margin, int32_t mode);
    void SetVerticalRule(int32_t margin, int32_t mode);
    void TakeRightMargin(int32_t mode);
    void TakeBottomMargin(int32_t mode);
    void FitToChildren();
    void SetCutOutChildren(bool on) { mCutOutChildren = on ? 1 : 0; }

    // ---- painting ----
    void Invalidate();
    // part in this node's own coordinates.
    void InvalidateRect(const RECT& part);
    zpError AddControlId(uint32_t id);
    zpError RemoveControlId(uint32_t id);
    const zwdControlIDList* GetControlList() const { return mControls.get(); }
    bool JoinCachedTree(zwdDraw* target);
    bool IsRootBusy() const;
    void OnPaint(CWnd* window);
    void Redraw(const RECT& rect);
    void UpdateNow();
    void RebuildCache();
    // Draws the subtree into a destination, clip in the destination's coordinates.
    void DrawSubtree(zwdDestination* destination, const RECT& clip);
    CWnd* GetWindow() const { return Root()->mWindow; }

    // ---- coordinates ----
    zwdDraw* Root();
    const zwdDraw* Root() const;
    // A rectangle in this node's parent's coordinates into the root's, and back.
    RECT ParentRectToRoot(const RECT& rect) const;
    RECT RootRectToParent(const RECT& rect) const;
    // A rectangle in this node's parent's coordinates into a destination's.
    RECT MapRectToDestination(const RECT& rect, const zwdDestination* destination) const;

protected:
    int32_t mVisible = 1;
    int32_t mTransparent = 1;
    int32_t mCacheMode = kwdDrawDirect;
    std::vector<zwdChildListInfo> mChildren;
    zwdDraw* mParent = nullptr;
    int32_t mLastChildNumber = 0;
    int32_t mNumber = 0;
    std::unique_ptr<zafDIB> mImageDIB;
    std::unique_ptr<CBitmap> mImageDDB;
    int32_t mDirty = 1;
    int32_t mBusy = 0;
    RECT mMinimum{0, 0, 0, 0};
    int32_t mRightMargin = 0, mHorizontalMode = 0;
    int32_t mBottomMargin = 0, mVerticalMode = 0;
    CWnd* mWindow = nullptr;
    std::unique_ptr<zwdControlIDList> mControls;
    int32_t mCutOutChildren = 0;
    int32_t mType = kwdTypeDraw;
    RECT mRect{0, 0, 0, 0};

private:
    void InvalidateRoot(const RECT& rootRect);
    void DeleteEntry(zwdChildListInfo& entry);
};

class zwdFill : public zwdDraw {
public:
    zwdFill();
    zwdFill(const RECT& rect, COLORREF colour);
    void Draw(zwdDestination* destination) override;
    void SetColor(COLORREF colour);
    COLORREF GetColor() const { return mColour; }

private:
    COLORREF mColour = 0xFFFFFF;
};
