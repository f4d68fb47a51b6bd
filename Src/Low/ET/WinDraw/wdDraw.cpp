// The whole of zwdDraw and zwdFill: the drawing tree's nodes, mapping and drawing.

#include "Src/Low/ET/WinDraw/wdDraw.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "Platform/Win32/Win32Debug.h"
#include "Src/Low/ET/WinDraw/wdDest.h"
#include "Src/Win/Af/AppFrame/afDIB.h"
#include "Src/Win/Af/AppFrame/afPalette.h"

namespace {

bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// Edges are half-open, so rectangles that only touch do not meet: {0,0,10,10} and {10,0,20,10}
// fail on b.left < a.right, 10 < 10.
bool Meets(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

RECT Offset(RECT r, LONG dx, LONG dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool gTrace = false;
// Tick count of the previous traced draw, shared by all nodes. It starts at 0, so the first trace
// line shows the whole tick count.
DWORD gLastTrace = 0;

} // namespace

void zwdSetTraceDrawing(bool on) { gTrace = on; }
bool zwdIsTraceDrawing() { return gTrace; }

zwdDraw::~zwdDraw()
{
    for (zwdChildListInfo& entry : mChildren)
        DeleteEntry(entry);
    mChildren.clear();
    if (mParent) {
        // A node that goes while still a child leaves its parent's list.
        auto& siblings = mParent->mChildren;
        siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                      [this](const zwdChildListInfo& e) { return e.child == this; }),
                       siblings.end());
    }
}

// Unlinks the child before deleting it: with mParent null, the child's destructor leaves this
// node's list alone, which the caller may be walking. A child that is not owned is only detached.
// The emptied entry stays in the list for the caller to remove.
void zwdDraw::DeleteEntry(zwdChildListInfo& entry)
{
    zwdDraw* child = entry.child;
    if (!child)
        return;
    child->mParent = nullptr;
    child->mNumber = 0;
    entry.child = nullptr;
    if (entry.owned)
        delete child;
}

const char* zwdDraw::GetTypeName() const
{
    static const char* const kNames[] = {"zwdDraw", "zwdLine", "zwdFill", "zwdBorder",
                                         "zwdBitmap", "zwdTile", "zwdText"};
    const int32_t type = GetType();
    return type >= 0 && type <= 6 ? kNames[type] : "zwdDraw";
}

// ---- coordinates ----

zwdDraw* zwdDraw::Root()
{
    zwdDraw* node = this;
    while (node->mParent)
        node = node->mParent;
    return node;
}

const zwdDraw* zwdDraw::Root() const
{
    const zwdDraw* node = this;
    while (node->mParent)
        node = node->mParent;
    return node;
}

// Takes a rectangle in the coordinates of this node's parent and adds the top-left of each
// ancestor below the root. The root's own position is left out, since root coordinates are those
// of the window's client area. With a parent at (10,20) directly under the root, {1,2,5,6} becomes
// {11,22,15,26}.
RECT zwdDraw::ParentRectToRoot(const RECT& rect) const
{
    RECT r = rect;
    for (const zwdDraw* p = mParent; p && p->mParent; p = p->mParent)
        r = Offset(r, p->mRect.left, p->mRect.top);
    return r;
}

RECT zwdDraw::RootRectToParent(const RECT& rect) const
{
    RECT r = rect;
    for (const zwdDraw* p = mParent; p && p->mParent; p = p->mParent)
        r = Offset(r, -p->mRect.left, -p->mRect.top);
    return r;
}

// A destination owned by the root, or none at all, uses root coordinates. One owned by a lower
// node has its origin at that node's top-left: with the owner at (30,40) in the root, a root
// rectangle {35,50,45,60} becomes {5,10,15,20}.
RECT zwdDraw::MapRectToDestination(const RECT& rect, const zwdDestination* destination) const
{
    RECT r = ParentRectToRoot(rect);
    const zwdDraw* owner = destination ? destination->GetOwner() : nullptr;
    if (owner && owner->mParent) {
        const RECT at = owner->ParentRectToRoot(owner->mRect);
        r = Offset(r, -at.left, -at.top);
    }
    return r;
}

// ---- children ----

zpError zwdDraw::AddChild(zpError& rError, zwdDraw* child, bool owned)
{
    // An error already in rError passes straight through, so a run of calls can share one status
    // and be checked once at the end.
    if (rError.IsError())
        return rError;
    if (!child)
        return rError = zpError(6);
    // The list grows before the child is touched, so when memory runs out the child keeps its old
    // parent and number, and the caller still has to dispose of it.
    try {
        mChildren.push_back(zwdChildListInfo{child, owned});
    } catch (const std::bad_alloc&) {
        return rError = zpError(3);
    }
    child->mParent = this;
    child->mNumber = ++mLastChildNumber;
    mDirty = 1;
    return rError;
}

void zwdDraw::RemoveChild(int32_t number)
{
    for (auto it = mChildren.begin(); it != mChildren.end(); ++it) {
        if (it->child && it->child->mNumber == number) {
            // The entry is copied and erased first, so the list is already consistent when the
            // child's destructor runs. The erase also invalidates the iterator, hence the return
            // straight after.
            zwdChildListInfo entry = *it;
            mChildren.erase(it);
            DeleteEntry(entry);
            mDirty = 1;
            return;
        }
    }
}

// The nodes must be children of this node, because removal goes by number and numbers are unique
// only within one parent. An owned node is deleted here, so its pointer must not be used
// afterwards.
void zwdDraw::RemoveChildren(const zwdDrawList& nodes)
{
    for (uint16_t i = 0; i < nodes.GetCount(); ++i)
        if (zwdDraw* node = nodes.GetAt(i))
            RemoveChild(node->mNumber);
}

zwdDraw* zwdDraw::FindChild(int32_t number) const
{
    for (const zwdChildListInfo& entry : mChildren)
        if (entry.child && entry.child->mNumber == number)
            return entry.child;
    return nullptr;
}

// ---- state ----

bool zwdDraw::IsSubtreeDirty() const
{
    // A dirty descendant makes all its ancestors count as dirty, which is how DrawSubtree finds
    // its way down from the root to a changed node.
    if (mDirty)
        return true;
    for (const zwdChildListInfo& entry : mChildren)
        if (entry.child && entry.child->IsSubtreeDirty())
            return true;
    return false;
}

void zwdDraw::MarkSubtreeDirty()
{
    mDirty = 1;
    for (zwdChildListInfo& entry : mChildren)
        if (entry.child)
            entry.child->MarkSubtreeDirty();
}

void zwdDraw::ClearSubtreeDirty()
{
    mDirty = 0;
    for (zwdChildListInfo& entry : mChildren)
        if (entry.child)
            entry.child->ClearSubtreeDirty();
}

// The next CreateOffscreenDestination then has to make a new bitmap and reports it through made,
// which forces a full draw.
void zwdDraw::DropImages()
{
    mImageDIB.reset();
    mImageDDB.reset();
    for (zwdChildListInfo& entry : mChildren)
        if (entry.child)
            entry.child->DropImages();
}

// Only the node's state changes here; no part of the window is invalidated, so showing the change
// is up to the caller.
void zwdDraw::SetVisible(bool visible)
{
    const int32_t flag = visible ? 1 : 0;
    if (flag == mVisible)
        return;
    mVisible = flag;
    MarkSubtreeDirty();
    DropImages();
}

// Records the rule without applying it; SetRect on the parent applies it when the parent's size
// changes. Mode 1 stretches the right edge, mode 2 moves the node at constant width, and 0 leaves
// it where it is.
void zwdDraw::SetHorizontalRule(int32_t margin, int32_t mode)
{
    mRightMargin = margin;
    mHorizontalMode = mode;
}

void zwdDraw::SetVerticalRule(int32_t margin, int32_t mode)
{
    mBottomMargin = margin;
    mVerticalMode = mode;
}

// Derives the margin from the present layout: in a parent 200 wide, a node whose right edge is at
// 180 gets a margin of 20. Set both rectangles before calling this.
void zwdDraw::TakeRightMargin(int32_t mode)
{
    const LONG width = mParent ? mParent->mRect.right - mParent->mRect.left : 0;
    SetHorizontalRule(width - mRect.right, mode);
}

void zwdDraw::TakeBottomMargin(int32_t mode)
{
    const LONG height = mParent ? mParent->mRect.bottom - mParent->mRect.top : 0;
    SetVerticalRule(height - mRect.bottom, mode);
}

// Keeps the top-left and moves the other corner to the furthest child edges, which are relative to
// this node. At (10,10), with children reaching (50,30) and (80,20), the result is {10,10,90,40}.
// Hidden children count too, and no children gives an empty rectangle. mRect is set directly, so
// the children's margin rules do not run and move the edges just measured.
void zwdDraw::FitToChildren()
{
    LONG right = 0, bottom = 0;
    for (const zwdChildListInfo& entry : mChildren) {
        if (!entry.child)
            continue;
        right = std::max(right, entry.child->mRect.right);
        bottom = std::max(bottom, entry.child->mRect.bottom);
    }
    RECT fitted{mRect.left, mRect.top, mRect.left + right, mRect.top + bottom};
    if (!Same(fitted, mRect)) {
        mRect = fitted;
        mDirty = 1;
    }
}

// ---- slots ----

void zwdDraw::AttachToWindow(CWnd* window)
{
    if (!window || !window->m_hWnd)
        return;
    RECT r;
    if (!mParent) {
        mWindow = window;
        window->GetClientRect(&r);
        SetRect(r);
        return;
    }
    CWnd* rootWindow = GetWindow();
    // GetWindowRect answers in screen coordinates, so the rectangle goes through the root window's
    // client coordinates and then into the parent's.
    window->GetWindowRect(&r);
    if (rootWindow && rootWindow->m_hWnd)
        rootWindow->ScreenToClient(&r);
    SetRect(RootRectToParent(r));
}

void zwdDraw::SetRect(const RECT& rect)
{
    if (Same(rect, mRect))
        return;
    const LONG oldWidth = mRect.right - mRect.left, oldHeight = mRect.bottom - mRect.top;
    mRect = rect;
    mDirty = 1;
    const LONG width = rect.right - rect.left, height = rect.bottom - rect.top;
    // Children are placed relative to this node, so a plain move carries them along and only a
    // change of size needs a new layout.
    if (width == oldWidth && height == oldHeight)
        return;
    for (zwdChildListInfo& entry : mChildren) {
        zwdDraw* child = entry.child;
        if (!child || (child->mHorizontalMode == 0 && child->mVerticalMode == 0))
            continue;
        const RECT& m = child->mMinimum;
        // An all-zero mMinimum means no minimum. Otherwise it is a rectangle in this node's
        // coordinates, like the child's own, and its edges are compared as positions, not as
        // sizes.
        const bool minimum = m.left != 0 || m.top != 0 || m.right != 0 || m.bottom != 0;
        RECT r = child->mRect;
        // Stretch: at width 300 and margin 20 the right edge goes to 280, or to 320 if the
        // minimum's right is 320. It never passes left of the child's left edge.
        if (child->mHorizontalMode == 1) {
            LONG right = width - child->mRightMargin;
            if (minimum)
                right = std::max(right, m.right);
            r.right = std::max(right, r.left);
        } else if (child->mHorizontalMode == 2) {
            // Move: a child 50 wide, at width 300 and margin 20, lands at 230 to 280. If the
            // minimum's left is 240, the child takes both edges of the minimum instead, so its
            // width may change too.
            const LONG w = r.right - r.left;
            const LONG right = width - child->mRightMargin;
            if (minimum && right - w < m.left) {
                r.left = m.left;
                r.right = m.right;
            } else {
                r.left = right - w;
                r.right = right;
            }
        }
        if (child->mVerticalMode == 1) {
            LONG bottom = height - child->mBottomMargin;
            if (minimum)
                bottom = std::max(bottom, m.bottom);
            r.bottom = std::max(bottom, r.top);
        } else if (child->mVerticalMode == 2) {
            const LONG h = r.bottom - r.top;
            const LONG bottom = height - child->mBottomMargin;
            if (minimum && bottom - h < m.top) {
                r.top = m.top;
                r.bottom = m.bottom;
            } else {
                r.top = bottom - h;
                r.bottom = bottom;
            }
        }
        if (!Same(r, child->mRect)) {
            // The first call invalidates the place the child leaves, the second the place it
            // takes; SetRect in between lays out the child's own children.
            child->Invalidate();
            child->SetRect(r);
            child->Invalidate();
        }
    }
}

// The clip must already be in the destination's coordinates.
BOOL zwdDraw::IntersectsClip(const RECT& clip, zwdDestination* destination) const
{
    return Meets(MapRectToDestination(mRect, destination), clip);
}

// Reuses the node's bitmap while its size still matches; made tells the caller that the bitmap is
// new and has no drawing yet. The node owns the bitmap and the returned destination only points to
// it, so the destination must go first. Null means an empty node or a failed allocation.
std::unique_ptr<zwdDestination> zwdDraw::CreateOffscreenDestination(bool& made)
{
    made = false;
    const LONG width = mRect.right - mRect.left, height = mRect.bottom - mRect.top;
    if (width <= 0 || height <= 0)
        return nullptr;
    std::unique_ptr<zwdDestination> destination;
    if (zwdUseDIB()) {
        if (!mImageDIB || mImageDIB->GetWidth() != width || mImageDIB->GetHeight() != height) {
            mImageDIB.reset();
            zafPalette* palette = zwdGetSharedPalette();
            if (!palette)
                return nullptr;
            zpError status(kNoError);
            std::unique_ptr<zafDIB> dib(new (std::nothrow) zafDIB(status, width, height, palette));
            if (!dib || status.IsError())
                return nullptr;
            mImageDIB = std::move(dib);
            made = true;
        }
        destination.reset(new (std::nothrow) zwdDIBDestination(this, mImageDIB.get()));
    } else {
        BITMAP info{};
        if (!mImageDDB || !mImageDDB->GetBitmap(&info) || info.bmWidth != width || info.bmHeight != height) {
            mImageDDB.reset();
            std::unique_ptr<CBitmap> bitmap(new (std::nothrow) CBitmap);
            if (!bitmap)
                return nullptr;
            HDC screen = ::GetDC(nullptr);
            CDC screenDC(screen);
            const BOOL ok = screen && bitmap->CreateCompatibleBitmap(&screenDC, width, height);
            // A context from GetDC must go back through ReleaseDC, so the wrapper gives up its
            // handles first and has none left to delete when it is destroyed.
            screenDC.m_hDC = screenDC.m_hAttribDC = nullptr;
            if (screen)
                ::ReleaseDC(nullptr, screen);
            if (!ok)
                return nullptr;
            mImageDDB = std::move(bitmap);
            made = true;
        }
        auto* ddb = new (std::nothrow) zwdDDBDestination(this, mImageDDB.get());
        if (ddb && !ddb->GetCDC()) {
            delete ddb;
            return nullptr;
        }
        destination.reset(ddb);
    }
    // The area starts at (0,0) because an off-screen destination works in its owner's coordinates.
    if (destination)
        destination->SetArea(RECT{0, 0, width, height});
    return destination;
}

void zwdDraw::TraceDraw()
{
    const DWORD now = GetTickCount();
    char line[160];
    // The time is the gap since the previous traced draw of any node, not how long this one took.
    // Unsigned subtraction keeps the gap right when the tick count wraps.
    std::snprintf(line, sizeof line, "Draw time=%li: DrawType=%s: ID=%li\n", static_cast<long>(now - gLastTrace),
                  GetTypeName(), static_cast<long>(mNumber));
    gLastTrace = now;
    OutputDebugStringA(line);
}

// ---- painting ----

void zwdDraw::InvalidateRoot(const RECT& rootRect)
{
    CWnd* window = GetWindow();
    if (window && window->m_hWnd)
        window->InvalidateRect(&rootRect, TRUE);
}

// An empty node is not even marked dirty. Otherwise the flag is needed along with the window's
// update region, since DrawSubtree skips drawing a clean subtree whose image is not new.
void zwdDraw::Invalidate()
{
    if (Empty(mRect))
        return;
    mDirty = 1;
    InvalidateRoot(ParentRectToRoot(mRect));
}

// The part is relative to this node's top-left, so it is first shifted into the parent's
// coordinates.
void zwdDraw::InvalidateRect(const RECT& part)
{
    if (Empty(mRect) || Empty(part))
        return;
    mDirty = 1;
    InvalidateRoot(ParentRectToRoot(Offset(part, mRect.left, mRect.top)));
}

// The list lives on the root, whichever node is asked, because OnPaint reads it there to keep the
// drawing off those controls.
zpError zwdDraw::AddControlId(uint32_t id)
{
    zwdDraw* root = Root();
    if (!root->mControls) {
        root->mControls.reset(new (std::nothrow) zwdControlIDList);
        if (!root->mControls)
            return zpError(3);
    }
    return root->mControls->Add(id);
}

zpError zwdDraw::RemoveControlId(uint32_t id)
{
    zwdDraw* root = Root();
    return root->mControls ? root->mControls->Remove(id) : zpError(kNoError);
}

// Hangs a parentless tree under target, not owned, when target or one of its ancestors draws
// through an image. From then on OnPaint draws nothing for this tree itself; it is drawn with the
// tree it joined. False leaves it standing alone.
bool zwdDraw::JoinCachedTree(zwdDraw* target)
{
    if (mParent || !target || !zwdGetDrawingMode().buffering)
        return false;
    bool cached = false;
    for (const zwdDraw* node = target; node && !cached; node = node->mParent)
        cached = node->mCacheMode == kwdDrawThroughImage || node->mCacheMode == kwdKeepImage;
    if (!cached)
        return false;
    zpError status(kNoError);
    return target->AddChild(status, this, false).IsOK();
}

bool zwdDraw::IsRootBusy() const { return Root()->mBusy != 0; }

void zwdDraw::OnPaint(CWnd* window)
{
    if (mBusy || !window)
        return;
    zwdFlag busy(mBusy);
    mWindow = window;
    try {
        // Created before the parent test on purpose: constructing it validates the update region,
        // without which Windows would keep sending paint messages to a window whose tree is drawn
        // elsewhere.
        CPaintDC dc(window);
        if (mParent)
            return;
        RECT clip{0, 0, 0, 0}, client{0, 0, 0, 0};
        dc.GetClipBox(&clip);
        window->GetClientRect(&client);
        const RECT saved = mRect;
        // The root covers the whole client area during the paint, whatever rectangle it was given.
        mRect = client;
        if (!Empty(clip)) {
            if (mControls) {
                for (uint16_t i = 0; i < mControls->GetCount(); ++i) {
                    CWnd* control = window->GetDlgItem(static_cast<int>(mControls->GetAt(i)));
                    if (!control || !control->m_hWnd || !control->IsWindowVisible())
                        continue;
                    RECT r;
                    control->GetWindowRect(&r);
                    window->ScreenToClient(&r);
                    // Visible controls paint themselves; cutting them out of the clip keeps the
                    // drawing from flashing over them.
                    dc.ExcludeClipRect(&r);
                }
            }
            zwdDCDestination destination(this, &dc);
            destination.SetArea(clip);
            zafRealizePalette realize(dc.m_hDC, zwdGetSharedPalette());
            DrawSubtree(&destination, clip);
        }
        mRect = saved;
    } catch (CResourceException* e) {
        // A resource that runs out ends the paint quietly; other failures go on up.
        e->Delete();
    }
}

// The rectangle is in the root window's client coordinates, and the paint happens before this
// returns.
void zwdDraw::Redraw(const RECT& rect)
{
    CWnd* window = GetWindow();
    if (window && window->m_hWnd)
        window->RedrawWindow(&rect, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void zwdDraw::UpdateNow()
{
    mDirty = 1;
    CWnd* window = GetWindow();
    // UpdateWindow paints only if some part of the window is already invalid, so call Invalidate
    // first for the node to be drawn.
    if (window && window->m_hWnd)
        window->UpdateWindow();
}

// Draws a kept image ahead of the next paint. Dropping the old images first guarantees a new
// bitmap, and clearing the flags at the end lets DrawSubtree copy the image without drawing again.
void zwdDraw::RebuildCache()
{
    if (mCacheMode != kwdKeepImage || !zwdGetDrawingMode().buffering)
        return;
    DropImages();
    bool made = false;
    std::unique_ptr<zwdDestination> image = CreateOffscreenDestination(made);
    if (!image)
        return;
    MarkSubtreeDirty();
    const RECT all = image->GetArea();
    Draw(image.get());
    for (zwdChildListInfo& entry : mChildren)
        if (entry.child && entry.child->IsVisible() && entry.child->IntersectsClip(all, image.get()))
            entry.child->DrawSubtree(image.get(), all);
    ClearSubtreeDirty();
}

void zwdDraw::DrawSubtree(zwdDestination* destination, const RECT& clip)
{
    if (!mVisible || !destination)
        return;
    zwdDestination* target = destination;
    std::unique_ptr<zwdDestination> image;
    RECT c = clip;
    bool made = false;
    // Only the outermost caching node gets an image: below it the destination is already
    // off-screen, so nested nodes draw straight into that one. If no image can be made, drawing
    // goes directly to the destination.
    if (!destination->IsOffscreen() && (mCacheMode == kwdDrawThroughImage || mCacheMode == kwdKeepImage) &&
        zwdGetDrawingMode().buffering) {
        image = CreateOffscreenDestination(made);
        if (image) {
            // A new kept image is drawn whole, since later paints may copy parts outside today's
            // clip. Otherwise the clip is moved into this node's coordinates: with the node at
            // (100,50), {120,60,150,90} becomes {20,10,50,40}.
            if (made && mCacheMode == kwdKeepImage) {
                c = image->GetArea();
            } else {
                const RECT at = MapRectToDestination(mRect, destination);
                c = Offset(clip, -at.left, -at.top);
            }
            target = image.get();
        }
    }
    // A new image holds nothing yet: it is drawn whole.
    if (IsSubtreeDirty() || made) {
        const bool paints = mCacheMode != kwdChildrenOnly;
        if (paints) {
            Draw(target);
            if (gTrace)
                TraceDraw();
        }
        // Children draw in list order, so a later one paints over an earlier one where they
        // overlap.
        for (size_t i = 0; i < mChildren.size(); ++i) {
            zwdDraw* child = mChildren[i].child;
            if (!child || !child->IsVisible() || !child->IntersectsClip(c, target))
                continue;
            // What this node or an ancestor just painted covers the child: it
            // draws again, even under a node that paints nothing itself.
            if (!child->IsSubtreeDirty())
                child->MarkSubtreeDirty();
            child->DrawSubtree(target, c);
        }
    }
    if (image) {
        zpError status(kNoError);
        image->CopyTo(status, destination);
        // The destination points into this node's bitmap, so it goes before the bitmap may be
        // freed below.
        image.reset();
        if (mCacheMode == kwdDrawThroughImage) {
            mImageDIB.reset();
            mImageDDB.reset();
        } else {
            // Flags are cleared only for kept images; in the other modes nodes stay dirty and draw
            // at each paint.
            ClearSubtreeDirty();
        }
    }
}

// ---- fills ----

zwdFill::zwdFill()
{
    mType = kwdTypeFill;
    // Being opaque, this fill is cut out of a parent fill that spares its children.
    mTransparent = 0;
    mCutOutChildren = 1;
}

zwdFill::zwdFill(const RECT& rect, COLORREF colour) : zwdFill()
{
    mColour = colour;
    SetRect(rect);
}

void zwdFill::SetColor(COLORREF colour)
{
    if (colour == mColour)
        return;
    mColour = colour;
    mDirty = 1;
}

void zwdFill::Draw(zwdDestination* destination)
{
    if (Empty(mRect) || !destination)
        return;
    const RECT r = MapRectToDestination(mRect, destination);
    if (!mCutOutChildren) {
        destination->FillRects(&r, mColour, nullptr);
        return;
    }
    // Collects the areas that visible, opaque children will paint, so the fill does not colour
    // them first and cause flicker. Transparent children are left out because the fill must show
    // through them.
    zwdRectList covered;
    for (const zwdChildListInfo& entry : mChildren) {
        zwdDraw* child = entry.child;
        if (!child || !child->IsVisible() || child->IsTransparent())
            continue;
        const RECT at = child->MapRectToDestination(child->GetRect(), destination);
        if (Meets(at, r) && covered.Add(at).IsError())
            return;
    }
    if (covered.GetCount() == 0) {
        destination->FillRects(&r, mColour, nullptr);
        return;
    }
    // A child covering {0,0,100,40} of a fill {0,0,100,100} leaves {0,40,100,100} to paint.
    std::unique_ptr<zwdRectList> runs = zwdRectList::Subtract(r, &covered);
    // Children that cover the whole fill leave nothing to fill.
    if (runs && runs->GetCount() > 0)
        destination->FillRects(&r, mColour, runs.get());
}
