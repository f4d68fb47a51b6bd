// Decorators: the wrapped child covers the client area, commands go to it
// first, and the chiselled edge is light or dark by side.
#include "Tests/Src/Win/Af/AppFrame/afFrameFixture.h"

#include "Platform/Gdi/GdiRender.h"
#include "Src/Win/Af/AppFrame/afDecor.h"
#include "Src/Win/Af/AppFrame/afSysInfo.h"

using namespace afframe;

namespace {

// A child that handles one command (answering 0) and answers 1 otherwise.
class CommandChild : public CWnd {
public:
    // Notes every command, handled or not, and answers it without passing it to CWnd. The answer 0
    // is what tells the decorator that it need not handle the command itself.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND) {
            seen.push_back(LOWORD(wParam));
            return LOWORD(wParam) == handled ? 0 : 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    UINT handled = kCommandA;
    std::vector<UINT> seen;
};

// Counts the commands that reach the decorator's own message map after the child has been asked.
class RecordingDecorator : public zafChiseledDecorator {
public:
    using zafChiseledDecorator::zafChiseledDecorator;
    void OnOwn(UINT) { ++own; }
    // Shared by all objects of the class and not reset by a new one, so a test must set it to 0
    // before counting.
    static int own;

protected:
    DECLARE_MESSAGE_MAP()
};
int RecordingDecorator::own = 0;

// The range takes in both commands, so the decorator would count kCommandA too if the child did
// not stop it.
BEGIN_MESSAGE_MAP(RecordingDecorator, zafChiseledDecorator)
    ON_COMMAND_RANGE(kCommandA, kCommandB, OnOwn)
END_MESSAGE_MAP()

class DecoratorTest : public FrameFixture {
protected:
    // The child starts under the main window and moves under the decorator when that is created.
    // It does not delete itself with its window, so each test deletes it.
    CommandChild* MakeChild()
    {
        auto* child = new CommandChild;
        child->CreateEx(0, "AfxWnd", "child", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), main, 5);
        return child;
    }
};

} // namespace

TEST_F(DecoratorTest, ChildCoversTheClientAreaAfterEverySize)
{
    CommandChild* child = MakeChild();
    auto* deco = new zafChiseledDecorator(child, TRUE);
    ASSERT_TRUE(deco->Create(main, WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 60), 1001));
    EXPECT_EQ(child->GetParent(), deco);
    CSize border = zafSysInfo::GetBorderSize();
    RECT client, placed;
    deco->GetClientRect(&client);
    // The edge is two borders wide on each side, which takes four from each dimension. With a
    // border of 1, a window of 100 x 50 has a client area of 96 x 46.
    EXPECT_EQ(client.right, 100 - 4 * border.cx);
    EXPECT_EQ(client.bottom, 50 - 4 * border.cy);
    child->GetWindowRect(&placed);
    EXPECT_EQ(placed.right - placed.left, client.right);
    EXPECT_EQ(placed.bottom - placed.top, client.bottom);
    // GetWindowRect gives screen coordinates, so the client origin is converted before the two are
    // compared.
    POINT origin{0, 0};
    deco->ClientToScreen(&origin);
    EXPECT_EQ(placed.left, origin.x);

    deco->SetWindowPos(nullptr, 0, 0, 200, 90, SWP_NOMOVE | SWP_NOZORDER);
    deco->GetClientRect(&client);
    child->GetWindowRect(&placed);
    EXPECT_EQ(placed.right - placed.left, client.right);
    EXPECT_EQ(placed.bottom - placed.top, client.bottom);

    // No client area: the child stays as it was.
    RECT before = placed;
    // A width of exactly four borders is used up by the edge and leaves a client width of 0.
    deco->SetWindowPos(nullptr, 0, 0, 4 * border.cx, 90, SWP_NOMOVE | SWP_NOZORDER);
    child->GetWindowRect(&placed);
    EXPECT_EQ(placed.right - placed.left, before.right - before.left);
    // The handle is saved first because the decorator object no longer exists after DestroyWindow,
    // and its members must not be read then.
    HWND handle = deco->m_hWnd;
    deco->DestroyWindow(); // deletes itself; the child window goes with it
    EXPECT_FALSE(::IsWindow(handle));
    delete child;
}

TEST_F(DecoratorTest, CommandsTheChildHandlesStopThere)
{
    CommandChild* child = MakeChild();
    auto* deco = new RecordingDecorator(child, FALSE);
    ASSERT_TRUE(deco->Create(main, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), 1002));
    RecordingDecorator::own = 0;
    // The child answers 0, so the count stays at 0 although the decorator's own range covers this
    // command.
    deco->SendMessage(WM_COMMAND, kCommandA, 0);
    EXPECT_EQ(RecordingDecorator::own, 0);
    // The child answers 1 this time, and the decorator's handler runs once.
    deco->SendMessage(WM_COMMAND, kCommandB, 0);
    EXPECT_EQ(RecordingDecorator::own, 1);
    // Both commands are in the list, in the order sent, so the child was asked even about the one
    // it does not handle.
    EXPECT_EQ(child->seen, (std::vector<UINT>{kCommandA, kCommandB}));
    deco->DestroyWindow();
    delete child;
}

TEST_F(DecoratorTest, FocusAndNotificationsPassThrough)
{
    // Answers the two messages with 42, a result that can be recognised when it comes back through
    // the decorator.
    class Parent : public CWnd {
    public:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == kafTitleChanged || message == kafChildNotify) {
                heard.push_back(message);
                return 42;
            }
            return CWnd::WindowProc(message, wParam, lParam);
        }
        std::vector<UINT> heard;
    } parent;
    ASSERT_TRUE(parent.CreateEx(0, "AfxWnd", "parent", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), main, 7));
    CommandChild* child = MakeChild();
    auto* deco = new zafChiseledDecorator(child, TRUE);
    ASSERT_TRUE(deco->Create(&parent, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), 1003));
    // The decorator does not keep the focus but hands it on to the child it wraps.
    deco->SetFocus();
    EXPECT_EQ(::GetFocus(), child->m_hWnd);
    // The sender gets the parent's 42, so the decorator returns the parent's result and not one of
    // its own.
    EXPECT_EQ(deco->SendMessage(kafTitleChanged, 0, 0), 42);
    EXPECT_EQ(deco->SendMessage(kafChildNotify, 0, 0), 42);
    EXPECT_EQ(parent.heard, (std::vector<UINT>{kafTitleChanged, kafChildNotify}));
    deco->DestroyWindow();
    delete child;
    // The parent object lives on the stack, so its window is destroyed before the object goes out
    // of scope, and after the decorator inside it.
    parent.DestroyWindow();
}

// The edge in pixels: raised is light at the top and left and dark at the
// bottom and right; sunken the other way round.
TEST_F(DecoratorTest, ChiselledEdgeByPixels)
{
    zafSysInfo info;
    info.Update();
    CSize border = zafSysInfo::GetBorderSize();
    // The picture is the client area plus two borders on each side. With a border of 1 that makes
    // 24 x 14.
    const int cw = 20, ch = 10, w = cw + 4 * border.cx, h = ch + 4 * border.cy;
    // A COLORREF keeps red in its lowest byte, while the image has it above green and blue with a
    // full top byte. The COLORREF 0x00112233 therefore becomes 0xFF332211.
    auto colour = [](int index) {
        COLORREF c = ::GetSysColor(index);
        return 0xFF000000u | (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) |
               GetBValue(c);
    };
    for (BOOL raised : {TRUE, FALSE}) {
        SCOPED_TRACE(raised);
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        HBITMAP bitmap = ::CreateBitmap(w, h, 1, 32, nullptr);
        HGDIOBJ old = ::SelectObject(dc.m_hDC, bitmap);
        // No child and no window are needed here: PaintEdge gets the context and the client size
        // as arguments.
        zafChiseledDecorator deco(nullptr, raised);
        deco.PaintEdge(&dc, cw, ch);
        fvplatform::gdi::Image image;
        ASSERT_TRUE(fvplatform::gdi::GetDCImage(dc.m_hDC, image));
        int by = border.cy;
        // With a border of 1 the client area fills rows 2 to 11. Row 1 is then the inner line
        // above it and row 12 the inner line below. The outer lines are read at half height, away
        // from the corners.
        uint32_t innerTop = image.At(w / 2, by), innerBottom = image.At(w / 2, ch + 2 * by);
        uint32_t outerRight = image.At(w - 1, h / 2), outerLeft = image.At(0, h / 2);
        if (raised) {
            EXPECT_EQ(innerTop, colour(COLOR_BTNHIGHLIGHT));
            EXPECT_EQ(innerBottom, colour(COLOR_BTNSHADOW));
            EXPECT_EQ(outerRight, colour(COLOR_BTNTEXT));
            EXPECT_EQ(outerLeft, colour(COLOR_BTNFACE));
        } else {
            // The sunken edge uses the same four colours in exchanged places: the inner top takes
            // what the raised outer right had, and the inner bottom what the raised outer left
            // had.
            EXPECT_EQ(innerTop, colour(COLOR_BTNTEXT));
            EXPECT_EQ(innerBottom, colour(COLOR_BTNFACE));
            EXPECT_EQ(outerRight, colour(COLOR_BTNHIGHLIGHT));
            EXPECT_EQ(outerLeft, colour(COLOR_BTNSHADOW));
        }
        ::SelectObject(dc.m_hDC, old);
        ::DeleteObject(bitmap);
    }
}
