// The tax-form view and its base: first size, closing messages, fitting,
// scroll bars, scrolling by bar, wheel and keys, bringing fields into view,
// painting and data changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Gdi/GdiRender.h"
#include "Platform/Win32/Win32Harness.h"
#include "Src/Win/Af/AppFrame/afTip.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/Win/TF/TaxFrame/tfAppSvc.h"
#include "Src/Win/TF/TaxFrame/tfCalcWt.h"
#include "Src/Win/TF/TaxFrame/tfDoc.h"
#include "Src/Win/TF/TaxFrame/tfTxImg.h"
#include "Src/Win/TF/TaxFrame/tfTxView.h"
#include "Src/Win/TF/TaxFrame/tfactfs.h"
#include "Tests/Src/High/SS/Image/imageFixture.h"
#include "Tests/Src/Win/TF/TaxFrame/TaxFormFonts.h"
#include "Tests/Src/Win/TF/TaxFrame/tfTestApp.h"

namespace {

// A form 1000 x 1600 units (100 to the inch): 960 x 1536 pixels at 96 dpi and 100 %.
const char kFields[] = R"(<fields id="1900">
  <field id="TOP" kind="7"/><field id="MID" kind="7"/><field id="LOW" kind="7"/><field id="FAR" kind="7"/>
  <field id="TALL" kind="7"/></fields>)";

// At 96 dpi a unit is 0.96 pixel, so TALL is 960 pixels high, more than a client 400 high can
// show. FAR ends at unit 980 of 1000, close to the right edge, and MID lies well below the first
// screenful.
const char kImage[] = R"(<image set="1" valueWidth="2" resolution="100 100" width="1000">
  <subPage height="1600">
    <field ref="TOP"/><field ref="MID"/><field ref="LOW"/><field ref="FAR"/><field ref="TALL"/>
  </subPage>
  <fieldImage field="TOP" x="10" y="10" width="100" height="20" style="1"/>
  <fieldImage field="MID" x="400" y="700" width="100" height="20" style="1"/>
  <fieldImage field="LOW" x="10" y="1500" width="100" height="20" style="1"/>
  <fieldImage field="FAR" x="880" y="40" width="100" height="20" style="1"/>
  <fieldImage field="TALL" x="600" y="100" width="100" height="1000" style="1"/>
</image>)";

// Field 3 (LOW) only makes the form long.
constexpr uint16_t kTop = 1, kMid = 2, kFar = 4, kTall = 5;

// A host frame that counts the views' scroll notices and keeps their activation notices.
class HostFrame : public CFrameWnd {
public:
    // Notes the two messages the tests ask about and passes each message on to the frame, whose
    // normal handling is not changed.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kafRemoveTips)
            ++notices;
        // The form travels in lParam as a zccForm pointer, so it is read back as that type.
        if (message == ktfFormViewActivated)
            activations.emplace_back(wParam, reinterpret_cast<zccForm*>(lParam));
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    int notices = 0;
    std::vector<std::pair<WPARAM, zccForm*>> activations;
};

class CountingView : public ztfTaxFormView {
public:
    using ztfTaxFormView::ztfTaxFormView;
    // Counts first and then runs the real hook, so the view behaves as it would without the
    // counter.
    void OnFirstSize(UINT type, int cx, int cy) override
    {
        ++firstSizes;
        ztfTaxFormView::OnFirstSize(type, cx, cy);
    }
    int firstSizes = 0;
};

// Fixture with two forms of the same layout, F for the view under test and G as the form that is
// not the view's. Make builds the views as children of a visible host frame.
class TaxFormViewTest : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        Write("v.tpl", fvtest::Template(fvtest::HeaderHome(1, "V", 1, imgtest::kHeaderStrings) +
                                        fvtest::FormHome(2, "F", "V", 1, 1, std::string(kFields) + kImage,
                                                         "copyType=\"1\"") +
                                        fvtest::FormHome(3, "G", "V", 1, 1, std::string(kFields) + kImage,
                                                         "copyType=\"1\"")));
        Open("V");
        form_ = Top("F");
        other_ = Top("G");
        // The harness comes before the first window, and TearDown releases it after the host has
        // been destroyed.
        harness_ = std::make_unique<fvplatform::Harness>();
        // Held by a plain pointer because the frame deletes itself with its window. It must not be
        // deleted here.
        host_ = new HostFrame;
        ASSERT_TRUE(host_->Create(nullptr, "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1400, 1000)));
    }
    void TearDown() override
    {
        // Destroying the host also destroys its child windows, which clears away a view that a
        // test left behind when a fatal check ended it early.
        if (host_->m_hWnd)
            host_->DestroyWindow();
        harness_.reset();
        fvtest::ValueWorld::TearDown();
    }
    // A view of form F in a window of the given size, at 100 % unless fitting says otherwise.
    CountingView* Make(int width, int height, uint16_t fitWidth = 0, bool fitMode = false, bool margins = false,
                       RECT marginRect = RECT{0, 0, 0, 0}, zccValueForm* form = nullptr)
    {
        // A function that returns a value cannot use the fatal ASSERT macros. Failures are
        // therefore recorded with EXPECT or reported as null, and the tests check the pointer
        // before using it.
        zpError e(kNoError);
        auto* view = new CountingView(e, nullptr, form ? form : form_, true, true, fitWidth, fitMode, margins,
                                      marginRect, false);
        EXPECT_TRUE(e.IsOK()) << e.GetCode();
        // With fit width 0 no fitting sets the zoom, so it is fixed here, before the window exists
        // and the first layout measures the image.
        if (fitWidth == 0)
            view->GetImage()->SetZoom(100, nullptr);
        if (!view->CreateView(host_, "", 0, CRect(0, 0, width, height), 1, nullptr)) {
            delete view;
            return nullptr;
        }
        return view;
    }
    static POINT Position(CWnd* view) { return POINT{view->GetScrollPos(SB_HORZ), view->GetScrollPos(SB_VERT)}; }
    // Gives the field's place in the view as it is now scrolled, so the same field moves up as the
    // bar moves down. On failure it records the status and returns whatever the rectangle holds.
    static RECT FieldRect(ztfTaxFormView* view, uint16_t field)
    {
        RECT r{};
        zpError e(kNoError);
        EXPECT_TRUE(view->GetFieldRect(e, r, field, 0).IsOK()) << e.GetCode();
        return r;
    }

    fvtest::ScopedFormFonts fonts_;
    std::unique_ptr<fvplatform::Harness> harness_;
    HostFrame* host_ = nullptr;
    zccValueForm* form_ = nullptr;
    zccValueForm* other_ = nullptr;
};

TEST_F(TaxFormViewTest, ConstructionNeedsAFormAndKeepsAnEarlierStatus)
{
    // A missing form gives status 6 and no image. The object itself still exists and can be asked
    // for its image.
    zpError e(kNoError);
    auto noForm = std::make_unique<ztfTaxFormView>(e, nullptr, nullptr, true, true, 100, false, false, RECT{}, false);
    EXPECT_EQ(e.GetCode(), 6);
    EXPECT_EQ(noForm->GetImage(), nullptr);
    // A status that is already set on entry stays as it was, and no image is made although the
    // form is good. The third construction passes the same arguments with a clear status and
    // succeeds.
    zpError earlier(25);
    auto after = std::make_unique<ztfTaxFormView>(earlier, nullptr, form_, true, true, 100, false, false, RECT{},
                                                  false);
    EXPECT_EQ(earlier.GetCode(), 25);
    EXPECT_EQ(after->GetImage(), nullptr);
    zpError fine(kNoError);
    auto made = std::make_unique<ztfTaxFormView>(fine, nullptr, form_, true, true, 100, false, false, RECT{}, false);
    EXPECT_TRUE(fine.IsOK());
    EXPECT_NE(made->GetImage(), nullptr);
    EXPECT_NE(made->GetFormSetTemplate(), nullptr);
}

TEST_F(TaxFormViewTest, TheFirstSizeHookRunsOnceAtTheFirstPositiveSize)
{
    // A width of 0 does not count as a size yet, even with a height of 300, so creating the window
    // leaves the hook pending.
    CountingView* view = Make(0, 300);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->firstSizes, 0);
    EXPECT_TRUE(view->IsFirstSizePending());
    view->MoveWindow(0, 0, 400, 300);
    EXPECT_EQ(view->firstSizes, 1);
    EXPECT_FALSE(view->IsFirstSizePending());
    // A second change of size shows that the hook does not run again.
    view->MoveWindow(0, 0, 500, 350);
    EXPECT_EQ(view->firstSizes, 1);
    view->DestroyWindow();
}

TEST_F(TaxFormViewTest, TheViewClosesOnlyForItsFormOrASwitchedFormSet)
{
    zccValueForm* form = form_;
    zccValueForm* other = other_;
    // A removal notice has to name the view's own form; null or the other form leaves the view
    // open. For the activation message wParam decides, and 0 closes the view.
    struct Case {
        UINT message;
        WPARAM wParam;
        zccForm* form;
        bool closes;
    } cases[] = {
        {ktfFormRemoved, 0, nullptr, false},
        {ktfFormRemoved, 0, other, false},
        {ktfFormRemoved, 0, form, true},
        {ktfFormSetActivation, 1, nullptr, false},
        {ktfFormSetActivation, 0, nullptr, true},
    };
    for (const Case& c : cases) {
        // A new view for each case, because a closing case destroys the one it is sent to.
        auto* view = new ztfView(nullptr, form);
        ASSERT_TRUE(view->CreateView(host_, "", 0, CRect(0, 0, 100, 100), 1, nullptr));
        // The handle is saved first, since after a closing message the view must no longer be
        // used. The checks below go by the handle alone.
        HWND hwnd = view->m_hWnd;
        // The answer is 0 in all five cases, so a sender cannot tell from it whether the view
        // closed.
        EXPECT_EQ(::SendMessageA(hwnd, c.message, c.wParam, reinterpret_cast<LPARAM>(c.form)), 0);
        EXPECT_EQ(::IsWindow(hwnd) == FALSE, c.closes) << c.message << " " << c.wParam;
        if (::IsWindow(hwnd))
            view->DestroyWindow();
    }
    ztfView frameless(nullptr, form);
    EXPECT_EQ(frameless.CreateFrame(2), nullptr);
}

TEST_F(TaxFormViewTest, TheTitleComesFromTheForm)
{
    zccValueForm* form = form_;
    ztfView view(nullptr, form);
    zpString title, expected;
    zpError e(kNoError);
    form->GetTitleWithDescription(e, expected, false);
    EXPECT_STREQ(view.GetTitle(title).GetText(), expected.GetText());
    // Without a form there is still a title to show: the result has to be non-empty, whatever its
    // wording.
    ztfView untitled(nullptr, nullptr);
    EXPECT_GT(untitled.GetTitle(title).GetLength(), 0u);
}

TEST_F(TaxFormViewTest, WheelMovesWholeLinesAndLeavesShiftAndControlAlone)
{
    CountingView* view = Make(600, 400);
    ASSERT_NE(view, nullptr);
    const int line = view->GetLineStep().cy;
    ASSERT_GT(line, 0);
    zpError e(kNoError);
    // Starting ten lines down leaves room in both directions, so the move up by two lines is not
    // cut off at the top.
    ASSERT_TRUE(view->ScrollTo(e, 0, 10 * line, ktfBarVert).IsOK());
    // A notch of the wheel is 120. A delta of 119 is less than one, so it is taken as handled but
    // moves nothing, and -240 gives two lines down. With Control or Shift the answer is 0 and the
    // bar stays.
    struct Case {
        int delta;
        WPARAM keys;
        LRESULT handled;
        int moved;  // in lines
    } cases[] = {
        {119, 0, 1, 0}, {-119, 0, 1, 0}, {-240, 0, 1, 2}, {240, 0, 1, -2}, {-120, MK_CONTROL, 0, 0}, {-120, MK_SHIFT, 0, 0},
    };
    for (const Case& c : cases) {
        int before = view->GetScrollPos(SB_VERT);
        // The delta travels as a signed 16-bit value in the high word of wParam, with the key
        // flags in the low word.
        LRESULT handled = ::SendMessageA(view->m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(c.keys, short(c.delta)), 0);
        EXPECT_EQ(handled, c.handled) << c.delta;
        EXPECT_EQ(view->GetScrollPos(SB_VERT) - before, c.moved * line) << c.delta;
    }
    view->DestroyWindow();
}

TEST_F(TaxFormViewTest, ScrollBarCodesMoveTheBarAndTheImageTogether)
{
    CountingView* view = Make(600, 400);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->HasVertScrollBar());
    int low = 0, high = 0;
    view->GetScrollRange(SB_VERT, &low, &high);
    // Taken before the first scroll, as the reference that the later positions are measured from.
    const RECT top = FieldRect(view, kTop);
    // The order matters, as each case starts where the one before stopped. Tracking sets 37, which
    // the next three codes leave alone, even the final thumb position of 90. A line down at the
    // bottom and a line up at the top show that the position stays within the range, and the page
    // step then starts from the top.
    struct Case {
        UINT code;
        int thumb;
        int expected;
    } cases[] = {
        {SB_THUMBTRACK, 37, 37}, {SB_THUMBPOSITION, 90, 37}, {SB_ENDSCROLL, 0, 37}, {9, 0, 37},
        {SB_BOTTOM, 0, high},    {SB_LINEDOWN, 0, high},     {SB_TOP, 0, low},      {SB_LINEUP, 0, low},
        {SB_PAGEDOWN, 0, view->GetPageStep().cy},
    };
    for (const Case& c : cases) {
        ::SendMessageA(view->m_hWnd, WM_VSCROLL, MAKEWPARAM(c.code, c.thumb), 0);
        EXPECT_EQ(view->GetScrollPos(SB_VERT), c.expected) << c.code;
        // The form moved up by as much as the bar moved down.
        EXPECT_EQ(FieldRect(view, kTop).top, top.top - c.expected) << c.code;
    }
    view->DestroyWindow();
}

TEST_F(TaxFormViewTest, StepsFollowTheClientArea)
{
    // Wider than the form's 960 pixels, so there is no horizontal bar to take height from the
    // client area.
    CountingView* view = Make(1300, 400);
    ASSERT_NE(view, nullptr);
    const SIZE line = view->GetLineStep();
    // A line is one image unit: a hundredth of an inch is below a pixel at 96 dpi and 100 %, so one pixel.
    EXPECT_EQ(line.cx, 1);
    EXPECT_EQ(line.cy, 1);
    RECT client{};
    view->GetClientRect(&client);
    // A page is the whole lines of the client less one, so that a line of the old page stays in
    // sight. With a line of 1 and a client 400 high it is 399.
    EXPECT_EQ(view->GetPageStep().cy, (client.bottom / line.cy - 1) * line.cy);
    // A client shorter than two lines still pages by one line.
    view->MoveWindow(0, 0, 1300, 1);
    view->GetClientRect(&client);
    // Makes sure the window really became that low. The formula above would give (1 - 1) * 1 = 0
    // for a height of 1, and paging would then stand still.
    ASSERT_LT(client.bottom, 2 * line.cy);
    EXPECT_EQ(view->GetPageStep().cy, line.cy);
    view->DestroyWindow();
}

TEST_F(TaxFormViewTest, AnExtentAsHighAsTheClientShowsNoBar)
{
    CountingView* view = Make(1300, 400);
    ASSERT_NE(view, nullptr);
    const int extent = view->GetExtent().cy;
    // The form has to be higher than the first window, or the resize to the exact extent would not
    // show a bar going away.
    ASSERT_GT(extent, 400);
    view->MoveWindow(0, 0, 1300, extent);
    EXPECT_EQ(view->GetStyle() & WS_VSCROLL, 0u);
    // One pixel less than the extent is enough to bring the bar back, which fixes the limit from
    // both sides.
    view->MoveWindow(0, 0, 1300, extent - 1);
    EXPECT_NE(view->GetStyle() & WS_VSCROLL, 0u);
    view->DestroyWindow();
}

TEST_F(TaxFormViewTest, HalvingTheExtentKeepsTheBarsShare)
{
    CountingView* view = Make(600, 400);
    ASSERT_NE(view, nullptr);
    int low = 0, high = 0;
    view->GetScrollRange(SB_VERT, &low, &high);
    zpError e(kNoError);
    ASSERT_TRUE(view->ScrollTo(e, 0, high / 2, ktfBarVert).IsOK());
    // The zoom is set on the image directly, so the scroll range stays out of date until
    // UpdateScrollBars measures the image again.
    ASSERT_TRUE(view->GetImage()->SetZoom(50, nullptr).IsOK());
    view->UpdateScrollBars(nullptr);
    int newHigh = 0;
    view->GetScrollRange(SB_VERT, &low, &newHigh);
    ASSERT_LT(newHigh, high);
    // The bar stood at half of the old range and must stand at half of the new one. One pixel
    // either way is allowed for rounding.
    EXPECT_NEAR(view->GetScrollPos(SB_VERT), newHigh / 2, 1);
    // The image moved with the bar: the top field sits where the bar says.
    RECT top = FieldRect(view, kTop);
    int16_t fx = 0, fy = 0, fw = 0, fh = 0;
    // Putting the origin at 0 undoes the scrolling, so the image now reports the field's
    // unscrolled place. The scrolled rectangle had to be read before this, as the call moves the
    // image.
    ASSERT_TRUE(view->GetImage()->SetOrigin(0, 0, nullptr).IsOK());
    CClientDC dc(view);
    ASSERT_TRUE(view->GetImage()->GetFieldRect(kTop, 0, &dc, fx, fy, fw, fh).IsOK());
    EXPECT_EQ(top.top, fy - view->GetScrollPos(SB_VERT));
    view->DestroyWindow();
}

TEST_F(TaxFormViewTest, FittingPicksTheZoomThatFillsTheShare)
{
    // The form is 960 x 1536 pixels at 100 %.
    struct Case {
        int width, height;
        bool page;
        uint16_t zoom;
    } cases[] = {
        {480, 2000, false, 50},  // twice as wide as the view
        {480, 2000, true, 50},   // the width is the smaller
        {480, 384, true, 0},     // the height is the smaller
    };
    for (const Case& c : cases) {
        // With a fit width of 100 Make sets no zoom, so the one found here comes from the view's
        // own fit: 100 * 480 / 960 = 50.
        CountingView* view = Make(c.width, c.height, 100);
        ASSERT_NE(view, nullptr);
        zpError e(kNoError);
        uint16_t expected = c.zoom;
        // In the page cases the table's zoom is replaced. Fitted to the width, the form is 768
        // pixels high, so a window 384 high shows a vertical bar and its client is narrower than
        // 480. The expected zoom is therefore worked out from the client area found, with the same
        // truncating division.
        if (c.page) {
            // The bars the first fit showed take their share of the client area.
            RECT client{};
            view->GetClientRect(&client);
            expected = uint16_t(std::min(100 * client.right / 960, 100 * client.bottom / 1536));
            EXPECT_TRUE(view->SetFitPage(e, false).IsOK());
        }
        EXPECT_EQ(view->GetImage()->GetZoom(nullptr), expected) << c.width << "x" << c.height;
        view->DestroyWindow();
    }
    // A fit that comes to zoom 0 keeps the old zoom and succeeds.
    CountingView* tiny = Make(5, 5, 100);
    ASSERT_NE(tiny, nullptr);
    // The fit at creation already came to 100 * 5 / 960 = 0, so the zoom found here is the one the
    // image had before.
    uint16_t before = tiny->GetImage()->GetZoom(nullptr);
    ASSERT_GT(before, 0);
    zpError e(kNoError);
    // One per cent of so small a view is again zoom 0. The call must succeed and leave the image
    // alone.
    EXPECT_TRUE(tiny->SetFitWidth(e, 1, false).IsOK());
    EXPECT_EQ(tiny->GetImage()->GetZoom(nullptr), before);
    tiny->DestroyWindow();
}

TEST_F(TaxFormViewTest, InFitModeTheBarsFollowTheZoomTheirOwnWidthLeaves)
{
    // The vertical bar that a lower window needs narrows the client, which refits the form.
    CountingView* view = Make(600, 2000, 100, true);
    ASSERT_NE(view, nullptr);
    // At 600 wide the fit gives zoom 62 and a height of about 952, which the window of 2000 holds
    // without a bar.
    ASSERT_FALSE(view->HasVertScrollBar());
    view->MoveWindow(0, 0, 600, 400);
    ASSERT_TRUE(view->HasVertScrollBar());
    RECT client{};
    view->GetClientRect(&client);
    // The zoom must match the client as it is with the bar in place. If the bar took 17 pixels,
    // 583 would remain and the zoom would drop from 62 to 60.
    EXPECT_EQ(view->GetImage()->GetZoom(nullptr), uint16_t(100 * client.right / 960));
    zpError e(kNoError);
    SIZE size{};
    ASSERT_TRUE(view->GetImageSize(e, size).IsOK());
    // The stored extent has to be that of the refitted image. One left over from before the bar
    // appeared would give a range that is too long.
    EXPECT_EQ(view->GetExtent().cx, size.cx);
    EXPECT_EQ(view->GetExtent().cy, size.cy);
    int low = 0, high = 0;
    view->GetScrollRange(SB_VERT, &low, &high);
    // The bar's highest position is the extent less one page step, so an image 900 high with a
    // page of 382 would scroll to 518.
    EXPECT_EQ(high, size.cy - view->GetPageStep().cy);
    view->DestroyWindow();
}

TEST_F(TaxFormViewTest, MarginsMoveTheFormAndShrinkTheViewSize)
{
    CountingView* view = Make(600, 400, 0, false, true, RECT{10, 20, 30, 40});
    ASSERT_NE(view, nullptr);
    RECT client{};
    view->GetClientRect(&client);
    SIZE size{};
    view->GetViewSize(size);
    // Left and right take 10 + 30 = 40 from the width, top and bottom 20 + 40 = 60 from the
    // height.
    EXPECT_EQ(size.cx, client.right - 40);
    EXPECT_EQ(size.cy, client.bottom - 60);
    const RECT top = FieldRect(view, kTop);
    zpError e(kNoError);
    EXPECT_TRUE(view->SetMarginsEnabled(e, false, false).IsOK());
    // With the margins off, the form moves back by the left and top margins, and the right and
    // bottom ones do not affect its place.
    EXPECT_EQ(FieldRect(view, kTop).left, top.left - 10);
    EXPECT_EQ(FieldRect(view, kTop).top, top.top - 20);
    // New margins while they are off change nothing; applying them directly is refused.
    EXPECT_TRUE(view->SetMargins(e, RECT{1, 2, 3, 4}, false).IsOK());
    // SetMargins reported success, yet the left margin still reads 10 and not 1. The status alone
    // does not tell a caller whether the margins were taken.
    RECT kept{};
    view->GetMargins(kept);
    EXPECT_EQ(kept.left, 10);
    EXPECT_EQ(view->ApplyMargins(e, 2, RECT{1, 2, 3, 4}, nullptr).GetCode(), 6);
    // A second status object, so that the 6 expected here cannot be the one left from the refusal
    // before.
    zpError other(kNoError);
    EXPECT_EQ(view->ApplyMargins(other, 7, RECT{}, nullptr).GetCode(), 6);
    view->DestroyWindow();
}

TEST_F(TaxFormViewTest, EnsureFieldVisibleScrollsOnlyWhatOverflows)
{
    CountingView* view = Make(1300, 400);  // wider than the form: only the height overflows
    ASSERT_NE(view, nullptr);
    RECT client{};
    view->GetClientRect(&client);
    const int H = client.bottom;
    const int line = view->GetLineStep().cy;

    // Centred: the field ends a line above the middle band's bottom.
    zpError e(kNoError);
    // The host's counter runs on through the whole test, so the checks compare it with its value
    // just before the call.
    int notices = host_->notices;
    ASSERT_TRUE(view->EnsureFieldVisible(e, kMid, 0, 10, 10, 10, 10, true).IsOK()) << e.GetCode();
    RECT mid = FieldRect(view, kMid);
    const int h = mid.bottom - mid.top;
    // With a client 400 high and a field 19 high this is 190 + 1 - 1 = 190. The four percentages
    // of 10 play no part in the expected place, as the field fits and centring was asked for.
    EXPECT_EQ(mid.top, (H - h) / 2 + 1 - line);
    EXPECT_EQ(host_->notices, notices + 1);

    // Already in the zone: no scrolling and no notice.
    POINT before = Position(view);
    notices = host_->notices;
    ASSERT_TRUE(view->EnsureFieldVisible(e, kMid, 0, 0, 0, 0, 0, false).IsOK());
    EXPECT_EQ(Position(view).y, before.y);
    // The notice goes with actual scrolling: a call that finds the field in place must not send
    // one.
    EXPECT_EQ(host_->notices, notices);

    // A field taller than the client takes the percentage zone even when centred.
    ASSERT_TRUE(view->EnsureFieldVisible(e, kTall, 0, 0, 0, 0, 0, true).IsOK());
    // The field is 960 pixels high, so centring is impossible, and the view must still move
    // towards it.
    EXPECT_NE(Position(view).y, before.y);

    // Outside only sideways, where nothing overflows: back to the corner.
    ASSERT_TRUE(view->ScrollTo(e, 0, line, ktfBarVert).IsOK());
    // Confirms that the view has left the corner, since otherwise the return to 0 below would
    // prove nothing.
    ASSERT_EQ(Position(view).y, line);
    // The field lies at about 845 to 941 pixels across, inside the client but outside the part
    // that the 50 leaves. There is no horizontal range to scroll in, and the vertical position
    // goes back to 0 as well.
    ASSERT_TRUE(view->EnsureFieldVisible(e, kFar, 0, 0, 0, 50, 0, false).IsOK());
    EXPECT_EQ(Position(view).x, 0);
    EXPECT_EQ(Position(view).y, 0);

    // An empty client area is status 4.
    view->MoveWindow(0, 0, 0, 0);
    zpError empty(kNoError);
    EXPECT_EQ(view->EnsureFieldVisible(empty, kMid, 0, 0, 0, 0, 0, false).GetCode(), 4);
    view->DestroyWindow();
}

TEST_F(TaxFormViewTest, ScrollKeys)
{
    CountingView* view = Make(500, 400);  // both directions overflow
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->HasHorzScrollBar());
    ASSERT_TRUE(view->HasVertScrollBar());
    const SIZE line = view->GetLineStep();
    const SIZE page = view->GetPageStep();
    int hLow = 0, hHigh = 0, vLow = 0, vHigh = 0;
    view->GetScrollRange(SB_HORZ, &hLow, &hHigh);
    view->GetScrollRange(SB_VERT, &vLow, &vHigh);
    zpError e(kNoError);
    // Home and End move sideways alone and take in the vertical direction with Control. From 60
    // down, a page up is longer than the way to the top, so it stops at 0 and not at a negative
    // position.
    struct Case {
        UINT key;
        bool control;
        POINT start, end;
    } cases[] = {
        {VK_HOME, false, {50, 60}, {0, 60}},
        {VK_HOME, true, {50, 60}, {0, 0}},
        {VK_END, false, {50, 60}, {hHigh, 60}},
        {VK_END, true, {50, 60}, {hHigh, vHigh}},
        {VK_DOWN, false, {50, 60}, {50, 60 + line.cy}},
        {VK_UP, false, {50, 60}, {50, 60 - line.cy}},
        {VK_LEFT, false, {50, 60}, {50 - line.cx, 60}},
        {VK_RIGHT, false, {50, 60}, {50 + line.cx, 60}},
        {VK_NEXT, false, {50, 60}, {50, 60 + page.cy}},
        {VK_PRIOR, false, {50, 60}, {50, 0}},
    };
    for (const Case& c : cases) {
        // Each key starts from the same place, so a case does not depend on the one before it.
        ASSERT_TRUE(view->ScrollTo(e, c.start.x, c.start.y, ktfBarBoth).IsOK());
        fvplatform::SetKeyDown(VK_CONTROL, c.control);
        EXPECT_TRUE(view->OnScrollKey(c.key));
        // Released straight after the key, so the state does not carry over into later cases or
        // tests.
        fvplatform::SetKeyDown(VK_CONTROL, false);
        EXPECT_EQ(Position(view).x, c.end.x) << c.key << " " << c.control;
        EXPECT_EQ(Position(view).y, c.end.y) << c.key << " " << c.control;
    }
    // False means that the key was not a scroll key and is left to the caller.
    EXPECT_FALSE(view->OnScrollKey('A'));
    view->DestroyWindow();
}

TEST_F(TaxFormViewTest, DataChangesRepaintOnlyTheViewsOwnForm)
{
    zccValueForm* form = form_;
    CountingView* view = Make(600, 400, 0, false, false, RECT{}, form);
    ASSERT_NE(view, nullptr);
    zccValueForm* other = other_;
    EXPECT_EQ(::SendMessageA(view->m_hWnd, ktfFormDataChanged, 0, 0), 0);
    EXPECT_EQ(::SendMessageA(view->m_hWnd, ktfFormDataChanged, 0, reinterpret_cast<LPARAM>(other)), 0);
    // The answer 1 marks a change of the view's own form; null and the other form gave 0. The
    // pointer is converted to zccForm before it goes into lParam, so that the number sent is the
    // address of that base type.
    EXPECT_EQ(::SendMessageA(view->m_hWnd, ktfFormDataChanged, 0,
                             reinterpret_cast<LPARAM>(static_cast<zccForm*>(form))),
              1);
    view->DestroyWindow();
}

TEST_F(TaxFormViewTest, UpdatingTheBarsDoesNotInvalidate)
{
    CountingView* view = Make(600, 400);
    ASSERT_NE(view, nullptr);
    // Handles the paint messages left from creating the window. The check after it confirms a
    // clean start, without which a later update region could be an old one.
    harness_->Pump();
    RECT pending{};
    ASSERT_FALSE(::GetUpdateRect(view->m_hWnd, &pending, FALSE));
    const int extent = view->GetExtent().cy;
    // A zoom at which both bars stay.
    ASSERT_TRUE(view->GetImage()->SetZoom(80, nullptr).IsOK());
    // Flag 2 together with 1 brings the extent up to date, here from 1536 to about 1229 at 80 %,
    // without marking anything for painting.
    view->Refresh(2 | 1);
    EXPECT_NEAR(view->GetExtent().cy, extent * 8 / 10, 1);
    EXPECT_FALSE(::GetUpdateRect(view->m_hWnd, &pending, FALSE));
    // Flag 1 alone repaints.
    view->Refresh(1);
    EXPECT_TRUE(::GetUpdateRect(view->m_hWnd, &pending, FALSE));
    view->DestroyWindow();
}

// An application whose active tax document is the test's.
class DocumentApp : public tftest::QueueApp {
public:
    zafDocument* GetActiveTaxDocument() override { return document; }
    // Not owned. The test sets it once its document is ready and keeps that document alive while
    // the view uses it.
    zafDocument* document = nullptr;
};

TEST_F(TaxFormViewTest, ActivationMakesTheFormCurrentAndTellsTheWindows)
{
    DocumentApp app;
    // The list is static state shared beyond this test, which is why the last line sets it back to
    // null.
    ztfApplicationServices::SetEntityList(mEntities.get());
    auto document = std::make_unique<ztfDocument>();
    zpError e(kNoError);
    ASSERT_TRUE(document->InitializeNew(e, "Employer", mSet->GetFormSetTemplate()).IsOK()) << e.GetCode();
    auto* formSet = dynamic_cast<zccFormSet*>(document->GetActiveFormSet());
    ASSERT_NE(formSet, nullptr);
    // The form is made in the document's own form set. The fixture's forms belong to another set
    // and could not become the current form of this one.
    zccForm* form = formSet->CreateForm(e, zctFormID("F"), 0, 0, Tmpl("F"));
    ASSERT_NE(form, nullptr) << e.GetCode();
    app.document = document.get();
    ASSERT_TRUE(app.AddWindow(host_).IsOK());
    auto* view = new ztfTaxFormView(e, document.get(), form, true, true, 100, false, false, RECT{}, false);
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    ASSERT_TRUE(view->CreateView(host_, "", 0, CRect(0, 0, 300, 200), 1, nullptr));
    view->OnActivateView(1);
    EXPECT_EQ(formSet->GetCurrentForm(), form);
    // Deactivating clears the current form but still names the form in the notice, so both
    // recorded entries carry the same pointer.
    view->OnActivateView(0);
    EXPECT_EQ(formSet->GetCurrentForm(), nullptr);
    ASSERT_EQ(host_->activations.size(), 2u);
    EXPECT_EQ(host_->activations[0], std::make_pair(WPARAM(1), form));
    EXPECT_EQ(host_->activations[1], std::make_pair(WPARAM(0), form));
    // The order counts: the view goes first because it shows a form of the document, then the host
    // leaves the application, and the document is released last of the three.
    view->DestroyWindow();
    app.RemoveWindow(host_);
    document.reset();
    ztfApplicationServices::SetEntityList(nullptr);
}

TEST_F(TaxFormViewTest, ScrollingAndBufferingShowWhatAFullPaintShows)
{
    // Text in the fields gives the picture something to compare. LOW is left out, as it lies far
    // below the part that is shown.
    for (uint16_t field : {kTop, kMid, kFar, kTall})
        ASSERT_EQ(imgtest::SetValue(form_, field, 0, imgtest::TextValue("Dana Ortiz 4825.00")), 0);
    CountingView* view = Make(600, 400);
    ASSERT_NE(view, nullptr);
    const HWND hwnd = view->m_hWnd;
    // Pumping first lets the pending paint reach the window, so the picture shows the finished
    // state.
    auto snap = [&] {
        harness_->Pump();
        fvplatform::gdi::Image image;
        EXPECT_TRUE(fvplatform::gdi::GetWindowImage(hwnd, image, false));
        return image;
    };
    // Marks the whole client as out of date without erasing it, so the picture comes from a full
    // paint and can serve as the reference for partial ones.
    auto repainted = [&] {
        view->Invalidate(FALSE);
        return snap();
    };
    const fvplatform::gdi::Image first = snap();
    // Counts the pixels that are not plain white. Without this check two blank pictures would
    // compare as equal and the test would pass without showing anything.
    int dark = 0;
    for (uint32_t p : first.pixels)
        dark += p != 0xFFFFFFFFu;
    ASSERT_GT(dark, 100);  // the texts are there
    // One line down and one to the right: moved pixels and the uncovered strips.
    zpError e(kNoError);
    const SIZE line = view->GetLineStep();
    ASSERT_TRUE(view->ScrollTo(e, line.cx, line.cy, ktfBarBoth).IsOK());
    const fvplatform::gdi::Image scrolled = snap();
    // Makes sure the scroll changed the picture. The next check then compares the moved pixels and
    // the painted strips with a full paint of the same position.
    EXPECT_NE(scrolled, first);
    EXPECT_EQ(scrolled, repainted());
    // A memory bitmap gives the same pixels, painted afresh and refreshed over what is there.
    view->SetDoubleBuffered(true);
    EXPECT_EQ(repainted(), scrolled);
    // Painting over the existing pixels must change none of them, so text drawn twice in the same
    // place may not come out darker.
    view->RefreshView(1, 0, 0, 0);
    EXPECT_EQ(snap(), scrolled);
    view->DestroyWindow();
}

}  // namespace
