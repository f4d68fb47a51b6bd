// Drawing nodes: resize rules, borders, fills around their children, the
// cache modes and the root's paint handler.
#include "Src/Low/ET/WinDraw/wdDraw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Gdi/GdiRender.h"
#include "Platform/Win32/Win32Debug.h"
#include "Platform/Win32/Win32Harness.h"
#include "Src/Low/ET/WinDraw/wdBorder.h"
#include "Tests/Src/Low/ET/WinDraw/wdTestFixture.h"

namespace {

using wdtest::RecordingDestination;

// Rectangles are compared as "left,top,right,bottom" text, so a failed check prints readable
// coordinates.
std::string Text(const RECT& r) { return RecordingDestination::Text(r); }

// A fill that counts its draws.
class CountingFill : public zwdFill {
public:
    using zwdFill::zwdFill;
    void Draw(zwdDestination* destination) override
    {
        // Counting calls is steadier than counting log entries, since one draw of a fill with
        // children cut out can log several rectangles.
        ++draws;
        zwdFill::Draw(destination);
    }
    int draws = 0;
};

// Sets the protected type number directly, which lets a test use numbers that have no class of
// their own.
class TypedNode : public zwdDraw {
public:
    explicit TypedNode(int32_t type) { mType = type; }
};

class DrawNodes : public ::testing::Test {
protected:
    void SetUp() override { wdtest::RegisterTestResources(); }
    zpError status{kNoError};
};

} // namespace

TEST_F(DrawNodes, HorizontalRulesFollowTheParentsWidth)
{
    zwdDraw parent;
    parent.SetRect(RECT{0, 0, 200, 100});
    auto* stretch = new zwdDraw;
    stretch->SetRect(RECT{10, 10, 190, 40});
    // Rule 1 keeps the left edge and holds the right edge at the given margin from the parent's:
    // 200 - 190 = 10 now, and 300 - 10 = 290 once the parent grows.
    stretch->SetHorizontalRule(10, 1);
    auto* move = new zwdDraw;
    move->SetRect(RECT{150, 50, 180, 60});
    parent.AddChild(status, stretch, true);
    parent.AddChild(status, move, true);
    // The margin is taken from the present places, 200 - 180 = 20, so the node must already have
    // its parent and rectangle. Rule 2 then moves the node and keeps its width of 30.
    move->TakeRightMargin(2);
    auto* fixed = new zwdDraw;
    fixed->SetRect(RECT{0, 0, 50, 50});
    parent.AddChild(status, fixed, true);
    ASSERT_TRUE(status.IsOK());
    parent.SetRect(RECT{0, 0, 300, 100});
    EXPECT_EQ(Text(stretch->GetRect()), "10,10,290,40");
    EXPECT_EQ(Text(move->GetRect()), "250,50,280,60"); // same margin (20) and width
    EXPECT_EQ(Text(fixed->GetRect()), "0,0,50,50");
    // Shrunk past the child's left edge: the stretched edge stops there.
    parent.SetRect(RECT{0, 0, 15, 100});
    // The rule alone would put the right edge at 15 - 10 = 5, left of the node's left edge. It
    // stops at 10, which gives an empty rectangle and not an inverted one.
    EXPECT_EQ(Text(stretch->GetRect()), "10,10,10,40");
}

TEST_F(DrawNodes, MinimumRectanglesLimitTheRules)
{
    zwdDraw parent;
    parent.SetRect(RECT{0, 0, 200, 100});
    auto* stretch = new zwdDraw;
    stretch->SetRect(RECT{10, 10, 190, 90});
    stretch->SetHorizontalRule(10, 1);
    stretch->SetVerticalRule(10, 1);
    // At a parent of 100 by 50 the rules ask for right 90 and bottom 40. Both fall short of the
    // minimum's 120 and 60, so the minimum's edges are used.
    stretch->SetMinimumRect(RECT{10, 10, 120, 60});
    auto* move = new zwdDraw;
    move->SetRect(RECT{150, 10, 190, 20});
    move->SetHorizontalRule(10, 2);
    // The moved node is 40 wide and would go to 50..90 in the smaller parent. Its left edge may
    // not pass 100, so it stays at 100..140, outside the parent.
    move->SetMinimumRect(RECT{100, 10, 140, 20});
    parent.AddChild(status, stretch, true);
    parent.AddChild(status, move, true);
    parent.SetRect(RECT{0, 0, 100, 50});
    EXPECT_EQ(Text(stretch->GetRect()), "10,10,120,60");
    EXPECT_EQ(Text(move->GetRect()), "100,10,140,20"); // would pass the minimum's left edge
}

TEST_F(DrawNodes, ChildrenNumbersAndRemoval)
{
    zwdDraw parent;
    auto* a = new zwdDraw;
    // Lives on the stack and is added without ownership, so the parent must not delete it. It is
    // also destroyed before the parent, and has left the tree by then.
    zwdDraw b; // not owned
    parent.AddChild(status, a, true);
    parent.AddChild(status, &b, false);
    EXPECT_EQ(a->GetNumber(), 1);
    EXPECT_EQ(b.GetNumber(), 2);
    EXPECT_EQ(parent.FindChild(2), &b);
    // Cleared first, so that the dirty mark checked below can only come from the removal.
    parent.ClearSubtreeDirty();
    parent.RemoveChild(2);
    EXPECT_TRUE(parent.IsDirty());
    EXPECT_EQ(b.GetParent(), nullptr);
    EXPECT_EQ(b.GetNumber(), 0);
    auto* c = new zwdDraw;
    parent.AddChild(status, c, true);
    EXPECT_EQ(c->GetNumber(), 3); // numbers are never reused
    zwdDrawList gone;
    gone.Add(a);
    gone.Add(c);
    // After this call a and c point to deleted nodes and must not be used.
    parent.RemoveChildren(gone); // deletes both: owned
    EXPECT_EQ(parent.GetChildCount(), 0);
}

TEST_F(DrawNodes, FitToChildren)
{
    zwdDraw parent;
    parent.SetRect(RECT{5, 6, 7, 8});
    auto* a = new zwdDraw;
    a->SetRect(RECT{0, 0, 30, 10});
    auto* b = new zwdDraw;
    b->SetRect(RECT{10, 20, 15, 40});
    parent.AddChild(status, a, true);
    parent.AddChild(status, b, true);
    // Left and top stay as they are. The size comes from the furthest child edges, right 30 and
    // bottom 40: 5 + 30 = 35 and 6 + 40 = 46.
    parent.FitToChildren();
    EXPECT_EQ(Text(parent.GetRect()), "5,6,35,46");
}

TEST_F(DrawNodes, TypeNames)
{
    // Numbers without a name of their own, here 9 and -1, fall back to "zwdDraw".
    const struct {
        int32_t type;
        const char* name;
    } cases[] = {{0, "zwdDraw"}, {1, "zwdLine"}, {2, "zwdFill"}, {3, "zwdBorder"}, {4, "zwdBitmap"},
                 {5, "zwdTile"}, {6, "zwdText"}, {9, "zwdDraw"}, {-1, "zwdDraw"}};
    for (const auto& c : cases)
        EXPECT_STREQ(TypedNode(c.type).GetTypeName(), c.name) << c.type;
    EXPECT_STREQ(zwdFill().GetTypeName(), "zwdFill");
    // The 3D border has no separate name and reports the plain border's.
    EXPECT_STREQ(zwd3DBorder().GetTypeName(), "zwdBorder");
}

TEST_F(DrawNodes, BorderFillsFourEdgesInOrder)
{
    zwdBorder border(RECT{0, 0, 20, 12});
    border.SetWidth(2);
    border.SetColor(0x123456);
    RecordingDestination destination;
    border.Draw(&destination);
    // Edges go top, right, bottom, left, each over its full length, so every corner is filled
    // twice. With one colour the order does not show on screen, but the log fixes it.
    EXPECT_EQ(destination.log, (std::vector<std::string>{"fill 0,0,20,2 123456", "fill 18,0,20,12 123456",
                                                         "fill 0,10,20,12 123456", "fill 0,0,2,12 123456"}));
    // Width 3 around (0, 0, 10, 10): the edges overlap at the corners.
    zwdBorder three(RECT{0, 0, 10, 10});
    three.SetWidth(3);
    RecordingDestination other;
    three.Draw(&other);
    EXPECT_EQ(other.log, (std::vector<std::string>{"fill 0,0,10,3 000000", "fill 7,0,10,10 000000",
                                                   "fill 0,7,10,10 000000", "fill 0,0,3,10 000000"}));
    // A border without a rectangle draws nothing, although its width is not zero.
    zwdBorder empty;
    RecordingDestination none;
    empty.Draw(&none);
    EXPECT_TRUE(none.log.empty());
}

TEST_F(DrawNodes, BorderMarksRedrawOnlyOnAChange)
{
    zwdBorder border(RECT{0, 0, 20, 12});
    border.ClearSubtreeDirty();
    // Colour 0 and width 1 are what a new border already has, so setting them must not cause a
    // redraw.
    border.SetColor(0);
    border.SetWidth(1);
    EXPECT_FALSE(border.IsDirty());
    border.SetColor(0xFF);
    EXPECT_TRUE(border.IsDirty());
    border.ClearSubtreeDirty();
    border.SetWidth(4);
    EXPECT_TRUE(border.IsDirty());
    EXPECT_EQ(border.GetWidth(), 4);
    // A parent fill therefore leaves out the border's whole rectangle, the inside as well as the
    // edges.
    EXPECT_FALSE(border.IsTransparent()); // it covers its rectangle
}

TEST_F(DrawNodes, BordersSurroundNodesInRootCoordinates)
{
    zwdDraw root;
    root.SetRect(RECT{0, 0, 300, 200});
    auto* group = new zwdDraw;
    group->SetRect(RECT{100, 50, 200, 150});
    root.AddChild(status, group, true);
    auto* field = new zwdDraw;
    field->SetRect(RECT{10, 10, 50, 30});
    group->AddChild(status, field, true);
    auto* plain = new zwdBorder;
    group->AddChild(status, plain, true);
    // The width is set before Surround, which grows the field's rectangle by the border's
    // thickness: 10 - 3 = 7 and 50 + 3 = 53. Surround has to be called again if the width changes
    // later.
    plain->SetWidth(3);
    plain->Surround(field);
    EXPECT_EQ(Text(plain->GetRect()), "7,7,53,33"); // in the group's coordinates
    auto* sunken = new zwd3DBorder;
    root.AddChild(status, sunken, true);
    sunken->SetWidth(2);
    EXPECT_EQ(sunken->GetThickness(), 4);
    // This border hangs under the root and the field under the group, so the field is first taken
    // to root coordinates: 110,60,150,80. Two strips of width 2 on each side then give
    // 106,56,154,84.
    sunken->Surround(field);
    EXPECT_EQ(Text(sunken->GetRect()), "106,56,154,84"); // 4 units on each side
    RECT inner{0, 0, 10, 10};
    sunken->SetInnerRect(inner);
    EXPECT_EQ(Text(inner), "-4,-4,14,14"); // changed in place
}

TEST_F(DrawNodes, ThreeDBorderStripsTopRightBottomLeft)
{
    zwd3DBorder border(RECT{0, 0, 20, 12});
    border.SetWidth(2);
    RecordingDestination sunken;
    border.Draw(&sunken);
    // Each side has an outer strip at the edge and an inner one set in by the width. Later sides
    // paint over the corners of earlier ones, so the top right corner ends up in the right side's
    // highlight and the bottom left corner in the left side's shadow.
    EXPECT_EQ(sunken.log, (std::vector<std::string>{
                              "fill 0,0,20,2 808080", "fill 2,2,18,4 000000",   // top: shadow, dark
                              "fill 18,0,20,12 FFFFFF", "fill 16,2,18,10 C0C0C0", // right: highlight, face
                              "fill 0,10,20,12 FFFFFF", "fill 2,8,18,10 C0C0C0",  // bottom
                              "fill 0,0,2,12 808080", "fill 2,2,4,10 000000",     // left
                          }));
    border.ClearSubtreeDirty();
    border.SetRaised(true);
    EXPECT_TRUE(border.IsDirty());
    RecordingDestination raised;
    border.Draw(&raised);
    // Asserted and not just expected, because the lines below index into the log. Raising swaps
    // the pairs: highlight and face go to the top, shadow and dark to the right.
    ASSERT_EQ(raised.log.size(), 8u);
    EXPECT_EQ(raised.log[0], "fill 0,0,20,2 FFFFFF");
    EXPECT_EQ(raised.log[1], "fill 2,2,18,4 C0C0C0");
    EXPECT_EQ(raised.log[2], "fill 18,0,20,12 808080");
    EXPECT_EQ(raised.log[3], "fill 16,2,18,10 000000");
    border.ClearSubtreeDirty();
    // The colours are passed as highlight, shadow, face and dark. These equal the defaults seen in
    // the sunken log, so nothing changes and no redraw is due.
    border.SetColours(0xFFFFFF, 0x808080, 0xC0C0C0, 0);
    EXPECT_FALSE(border.IsDirty());
}

TEST_F(DrawNodes, FillLeavesOutItsVisibleOpaqueChildren)
{
    zwdFill fill(RECT{0, 0, 100, 50}, 0xFFFFFF);
    fill.AddChild(status, new zwdFill(RECT{10, 10, 30, 30}, 0), true);   // opaque: cut out
    auto* hidden = new zwdFill(RECT{60, 10, 70, 20}, 0);
    fill.AddChild(status, hidden, true);
    hidden->SetVisible(false);                                            // hidden: filled over
    auto* clear = new zwdDraw;                                            // see-through: filled over
    clear->SetRect(RECT{80, 10, 90, 20});
    fill.AddChild(status, clear, true);
    fill.AddChild(status, new zwdBorder(RECT{40, 0, 50, 50}), true);     // a border covers too
    RecordingDestination destination;
    fill.Draw(&destination);
    // The way the remaining space is split into rectangles is left open. The test asks that no
    // piece touches a covered child and that the areas add up to 5000 - 400 - 500 = 4100, which
    // includes the places of the hidden and the see-through child.
    long area = 0;
    for (const RECT& r : destination.fills) {
        area += (r.right - r.left) * (r.bottom - r.top);
        EXPECT_FALSE(r.left < 30 && r.right > 10 && r.top < 30 && r.bottom > 10) << Text(r);
        // The border child spans the full height, so comparing left and right is enough.
        EXPECT_FALSE(r.left < 50 && r.right > 40) << Text(r);
    }
    EXPECT_EQ(area, 100 * 50 - 20 * 20 - 10 * 50);
    // Children covering everything leave nothing to fill.
    zwdFill covered(RECT{0, 0, 10, 10}, 0xFFFFFF);
    // The child reaches beyond the parent on all sides; only the part inside, here everything,
    // counts as covered.
    covered.AddChild(status, new zwdFill(RECT{-5, -5, 20, 20}, 0), true);
    RecordingDestination none;
    covered.Draw(&none);
    EXPECT_TRUE(none.log.empty());
}

TEST_F(DrawNodes, ChildrenOnlyModeDrawsNoOwnContent)
{
    CountingFill root(RECT{0, 0, 100, 100}, 0xFFFFFF);
    root.SetCacheMode(kwdChildrenOnly);
    auto* child = new CountingFill(RECT{10, 10, 20, 20}, 0xFF);
    root.AddChild(status, child, true);
    auto* outside = new CountingFill(RECT{500, 500, 510, 510}, 0xFF);
    root.AddChild(status, outside, true);
    RecordingDestination destination(&root, RECT{0, 0, 100, 100});
    root.DrawSubtree(&destination, RECT{0, 0, 100, 100});
    // The root has a colour and a rectangle, but this mode skips its own drawing and goes on to
    // the children.
    EXPECT_EQ(root.draws, 0);
    EXPECT_EQ(child->draws, 1);
    EXPECT_EQ(outside->draws, 0); // does not meet the clip
    EXPECT_EQ(destination.log, std::vector<std::string>{"fill 10,10,20,20 0000FF"});
}

TEST_F(DrawNodes, ANodeThatPaintsNothingStillRedrawsItsCleanChildren)
{
    zwdDraw root;
    root.SetRect(RECT{0, 0, 100, 100});
    root.SetCacheMode(kwdChildrenOnly);
    auto* a = new CountingFill(RECT{0, 0, 10, 10}, 0xFF);
    auto* b = new CountingFill(RECT{20, 0, 30, 10}, 0xFF);
    root.AddChild(status, a, true);
    root.AddChild(status, b, true);
    const RECT all{0, 0, 100, 100};
    RecordingDestination first(&root, all);
    root.DrawSubtree(&first, all);
    // After the first pass both children are clean, and only this one is marked again. The other
    // is drawn a second time as well, because a root that draws only its children stays dirty and
    // passes that on.
    a->MarkSubtreeDirty();
    RecordingDestination second(&root, all);
    root.DrawSubtree(&second, all);
    EXPECT_EQ(a->draws, 2);
    EXPECT_EQ(b->draws, 2);
}

TEST_F(DrawNodes, KeptImageIsCopiedAndDrawnAgainUnderADirtyParent)
{
    zwdDraw root;
    root.SetRect(RECT{0, 0, 100, 100});
    root.SetCacheMode(kwdChildrenOnly);
    auto* panel = new CountingFill(RECT{20, 30, 60, 50}, 0xFF0000);
    panel->SetCacheMode(kwdKeepImage);
    root.AddChild(status, panel, true);
    auto* inner = new CountingFill(RECT{5, 5, 10, 10}, 0x00FF00);
    panel->AddChild(status, inner, true);
    // The panel and its inner fill draw into the panel's image, so their fills never reach this
    // destination's log. It sees a single copy to the panel's place.
    const RECT all{0, 0, 100, 100};
    for (int paint = 0; paint < 3; ++paint) {
        RecordingDestination destination(&root, all);
        root.DrawSubtree(&destination, all);
        // The image is copied to the panel's place each time.
        EXPECT_EQ(destination.log, std::vector<std::string>{"copy 20,30,60,50"}) << paint;
        // The root stays dirty, so the panel under it is drawn again each time.
        EXPECT_EQ(panel->draws, paint + 1);
    }
    EXPECT_EQ(inner->draws, 3);
    EXPECT_TRUE(panel->HasImage());
    EXPECT_FALSE(panel->IsSubtreeDirty());
    // Something inside changes: drawn once more into the image.
    inner->SetColor(0x0000FF);
    RecordingDestination destination(&root, all);
    root.DrawSubtree(&destination, all);
    // Three paints in the loop and this one make four: a change in the inner fill redraws the
    // panel's own content too, since both share one image.
    EXPECT_EQ(panel->draws, 4);
    EXPECT_EQ(inner->draws, 4);
    // A temporary image (mode 1) is dropped after each paint.
    panel->SetCacheMode(kwdDrawThroughImage);
    RecordingDestination again(&root, all);
    root.DrawSubtree(&again, all);
    EXPECT_FALSE(panel->HasImage());
    EXPECT_EQ(again.log, std::vector<std::string>{"copy 20,30,60,50"});
    // Without buffering the panel draws straight into the destination.
    zwdGetDrawingMode().buffering = 0;
    // With buffering at 0 no image is used, whatever the node's cache mode says.
    panel->MarkSubtreeDirty();
    RecordingDestination direct(&root, all);
    root.DrawSubtree(&direct, all);
    // Buffering is switched on again before the checks. The fixture does not restore the drawing
    // mode, so a failing ASSERT would otherwise leave it off for later tests.
    zwdGetDrawingMode().SetBuffering();
    ASSERT_FALSE(direct.log.empty());
    // The inner fill sits at 25,35,30,40 in root coordinates, so the first rectangle is the
    // full-width strip above it, from 30 to 35.
    EXPECT_EQ(direct.log.front(), "fill 20,30,60,35 FF0000"); // the first run around the inner fill
}

TEST_F(DrawNodes, RebuildCacheDrawsTheImageAgainAtOnce)
{
    zwdDraw root;
    root.SetRect(RECT{0, 0, 100, 100});
    auto* panel = new CountingFill(RECT{0, 0, 40, 20}, 0xFF0000);
    root.AddChild(status, panel, true);
    panel->RebuildCache(); // mode 0: nothing
    EXPECT_EQ(panel->draws, 0);
    panel->SetCacheMode(kwdKeepImage);
    // Works without a destination or a paint: the node draws itself and its children into its
    // image and comes out clean.
    panel->RebuildCache();
    EXPECT_EQ(panel->draws, 1);
    EXPECT_TRUE(panel->HasImage());
    EXPECT_FALSE(panel->IsSubtreeDirty());
    panel->SetVisible(false); // drops the image
    EXPECT_FALSE(panel->HasImage());
}

TEST_F(DrawNodes, HiddenSubtreesDrawNothing)
{
    zwdDraw root;
    root.SetRect(RECT{0, 0, 100, 100});
    auto* child = new CountingFill(RECT{0, 0, 10, 10}, 0);
    root.AddChild(status, child, true);
    // Cleared beforehand, so the dirty mark below is due to the hiding itself. The node is marked
    // but still not drawn.
    child->ClearSubtreeDirty();
    child->SetVisible(false);
    EXPECT_TRUE(child->IsDirty());
    RecordingDestination destination(&root, RECT{0, 0, 100, 100});
    root.DrawSubtree(&destination, RECT{0, 0, 100, 100});
    EXPECT_EQ(child->draws, 0);
}

TEST_F(DrawNodes, JoinCachedTreeOnlyUnderAnImage)
{
    zwdDraw plainTarget, cachedParent;
    cachedParent.SetCacheMode(kwdKeepImage);
    auto* cachedTarget = new zwdDraw;
    cachedParent.AddChild(status, cachedTarget, true);
    zwdDraw node, other;
    // A target with no image on itself or on an ancestor is refused, and the node stays without a
    // parent.
    EXPECT_FALSE(node.JoinCachedTree(&plainTarget));
    EXPECT_TRUE(node.JoinCachedTree(cachedTarget)); // through its ancestor
    EXPECT_EQ(node.GetParent(), cachedTarget);
    EXPECT_FALSE(node.JoinCachedTree(cachedTarget)); // has a parent now
    zwdGetDrawingMode().buffering = 0;
    // This node has never had a parent and the target was accepted above, so only the missing
    // buffering can cause the refusal.
    EXPECT_FALSE(other.JoinCachedTree(cachedTarget));
    zwdGetDrawingMode().SetBuffering();
    // Joining does not hand over ownership. The node is on the stack, so it is taken out of the
    // tree before either goes away.
    cachedTarget->RemoveChild(node.GetNumber()); // not owned: stays alive
    EXPECT_EQ(node.GetParent(), nullptr);
}

TEST_F(DrawNodes, TraceWritesOneLineToTheDebuggerOutput)
{
    std::vector<std::string> lines;
    // The sink writes to a local vector, so the earlier one must be put back before this function
    // returns.
    auto previous = fvplatform::SetDebugOutputSink([&](const std::string& t) { lines.push_back(t); });
    zwdDraw root;
    auto* fill = new zwdFill(RECT{0, 0, 5, 5}, 0);
    root.AddChild(status, fill, true);
    // Called before tracing is switched on and still writes its line. The traced drawing then adds
    // one for the root, whose number is 0 as it has no parent, and one for the fill: three in all.
    fill->TraceDraw();
    zwdSetTraceDrawing(true);
    RecordingDestination destination(&root, RECT{0, 0, 10, 10});
    root.DrawSubtree(&destination, RECT{0, 0, 10, 10});
    zwdSetTraceDrawing(false);
    fvplatform::SetDebugOutputSink(previous);
    ASSERT_EQ(lines.size(), 3u);
    // Searching backwards from position 0 can only match at the start, so this checks the line's
    // prefix.
    EXPECT_EQ(lines[0].rfind("Draw time=", 0), 0u);
    EXPECT_NE(lines[0].find(": DrawType=zwdFill: ID=1\n"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("DrawType=zwdDraw: ID=0\n"), std::string::npos) << lines[1];
}

namespace {

// A window whose client area the root node paints.
class DrawnWindow : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The root is null while the window is being set up and torn down; paints then go to the
        // default handling. Otherwise the node handles the whole message and the base class does
        // not see it.
        if (message == WM_PAINT && root) {
            root->OnPaint(this);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    zwdDraw* root = nullptr;
};

// Paints the root again from inside its own paint.
class ReenteringFill : public zwdFill {
public:
    using zwdFill::zwdFill;
    // Asks the parent to paint in the middle of the parent's own paint. OnPaint has to return at
    // once when busy, or the two would call each other without end. The parent must be the root
    // node itself, so this node belongs directly under it.
    void Draw(zwdDestination* destination) override
    {
        ++draws;
        busySeen = GetParent()->IsRootBusy();
        GetParent()->OnPaint(window);
        zwdFill::Draw(destination);
    }
    CWnd* window = nullptr;
    int draws = 0;
    bool busySeen = false;
};

} // namespace

TEST_F(DrawNodes, RootPaintsTheWindowAndIgnoresAPaintWhileBusy)
{
    fvplatform::Harness harness;
    DrawnWindow window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "drawn", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 120, 80),
                                nullptr, 0));
    zwdFill root(RECT{0, 0, 1, 1}, 0x00FFFF);
    root.SetCutOutChildren(false);
    // Attaching replaces the 1 by 1 rectangle given above with the window's client area.
    root.AttachToWindow(&window);
    RECT client;
    window.GetClientRect(&client);
    EXPECT_EQ(Text(root.GetRect()), Text(client));
    // A child control the drawing leaves alone.
    CWnd control;
    ASSERT_TRUE(control.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(60, 40, 100, 70), &window, 5));
    ASSERT_TRUE(root.AddControlId(5).IsOK());
    ASSERT_TRUE(root.AddControlId(5).IsOK());
    // Adding the same control number twice succeeds and keeps one entry.
    EXPECT_EQ(root.GetControlList()->GetCount(), 1);
    auto* reentering = new ReenteringFill(RECT{10, 10, 30, 30}, 0xFF0000);
    reentering->window = &window;
    root.AddChild(status, reentering, true);
    // Set only when the tree is complete, because the visible window may be asked to paint before
    // that.
    window.root = &root;
    window.InvalidateRect(nullptr, TRUE);
    harness.Pump();
    // A single draw shows that the nested OnPaint did nothing; the busy mark is gone once the
    // outer paint ends.
    EXPECT_EQ(reentering->draws, 1);
    EXPECT_TRUE(reentering->busySeen);
    EXPECT_FALSE(root.IsRootBusy());
    fvplatform::gdi::Image image;
    ASSERT_TRUE(fvplatform::gdi::GetWindowImage(window.m_hWnd, image));
    EXPECT_EQ(image.At(2, 2), 0xFFFFFF00u);
    EXPECT_EQ(image.At(15, 15), 0xFF0000FFu);
    EXPECT_TRUE(fvplatform::gdi::WriteImagePng(image, ::testing::TempDir() + "/wd-window.png"));
    fvplatform::gdi::Image own;
    ASSERT_TRUE(fvplatform::gdi::GetWindowImage(window.m_hWnd, own, false));
    // The control covers 60,40 to 100,70. (70, 50) is inside it and keeps its old pixel, while
    // (59, 50), one pixel to its left, has the ground's yellow.
    EXPECT_NE(own.At(70, 50), 0xFFFFFF00u); // not painted under the control
    EXPECT_EQ(own.At(59, 50), 0xFFFFFF00u);
    // A change inside invalidates the node's place and the next paint draws it.
    reentering->SetColor(0x00FF00);
    // Only asks for a paint; the drawing happens when Pump delivers the message.
    reentering->Invalidate();
    harness.Pump();
    EXPECT_EQ(reentering->draws, 2);
    ASSERT_TRUE(fvplatform::gdi::GetWindowImage(window.m_hWnd, image));
    EXPECT_EQ(image.At(15, 15), 0xFF00FF00u);
    control.DestroyWindow();
    // The root is destroyed before the window object, as it was declared later. The pointer is
    // cleared first, so no paint during the teardown can reach the node.
    window.root = nullptr;
    window.DestroyWindow();
}

namespace {

// Throws from its drawing: a resource exception, or another kind.
class ThrowingFill : public zwdFill {
public:
    using zwdFill::zwdFill;
    void Draw(zwdDestination*) override
    {
        // Counted before throwing, so the test can tell that the drawing was reached.
        ++draws;
        if (resource)
            AfxThrowResourceException();
        AfxThrowNotSupportedException();
    }
    bool resource = true;
    int draws = 0;
};

} // namespace

TEST_F(DrawNodes, PaintEndsQuietlyOnlyOnAResourceException)
{
    fvplatform::Harness harness;
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "thrown", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 120, 80),
                                nullptr, 0));
    zwdDraw root;
    root.SetRect(RECT{0, 0, 120, 80});
    auto* fill = new ThrowingFill(RECT{10, 10, 30, 30}, 0xFF0000);
    root.AddChild(status, fill, true);
    // OnPaint is called directly here and not through a message, so an invalid region is made for
    // it first.
    window.InvalidateRect(nullptr, TRUE);
    EXPECT_NO_THROW(root.OnPaint(&window));
    EXPECT_EQ(fill->draws, 1);
    // The busy mark has to be cleared on the way out of an exception too. If it stayed set, the
    // root would ignore later paints, and the second half of this test would see no exception.
    EXPECT_FALSE(root.IsRootBusy());
    fill->resource = false;
    // The first attempt may have changed the node's marks, so it is marked again to make sure it
    // is drawn.
    fill->MarkSubtreeDirty();
    window.InvalidateRect(nullptr, TRUE);
    bool thrown = false;
    try {
        root.OnPaint(&window);
    } catch (CException* e) {
        thrown = true;
        // MFC throws a pointer, and whoever catches it without throwing on must delete the
        // exception.
        e->Delete();
    }
    EXPECT_TRUE(thrown) << fill->draws;
    EXPECT_FALSE(root.IsRootBusy());
    window.DestroyWindow();
}
