// The help text view: hit testing inside its margins, clicks beside and on
// links, web links through the download client, scrolling and resizing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Win32/MessageBox.h"
#include "Platform/Win32/Win32Shell.h"
#include "Src/High/SS/Hlx_Help/hbHyper.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Hlx_Help/hpImage.h"
#include "Src/High/SS/Hlx_Help/hpView.h"
#include "Src/Win/Af/AppFrame/afModule.h"
#include "Tests/Src/Win/Af/AppFrame/afTestApp.h"

namespace {

// A parent that counts the clicks its help view reports beside the links.
class ClickParent : public CFrameWnd {
public:
    // The message is recorded and then passed on, so the frame behaves as usual.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == khpClickBesideLinks)
            beside.push_back({wParam, lParam});
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<std::pair<WPARAM, LPARAM>> beside;
};

class RecordingCalls : public zhpHelpWindowCalls {
public:
    void ShowFieldHelp(zccForm*, const char* fieldId) override { seen.push_back(std::string("field ") + fieldId); }
    void ShowHelpTopic(const zhpHelpContentName& name) override
    {
        // The name and form set are joined with a slash, so one string comparison covers both, as
        // in "topic Wages/S2026USW2PAY".
        seen.push_back(std::string("topic ") + name.GetText() + "/" + name.GetFormSetName().GetText());
    }
    void ShowHelpText(zhbTextBlock* block) override
    {
        // The receiver of a help text owns the block. Dropping this line would leak each answer
        // the view hands over.
        delete block;
        seen.push_back("text");
    }
    std::vector<std::string> seen;
};

class HelpView : public aftest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        parent = new ClickParent;
        ASSERT_TRUE(parent->Create(nullptr, "Help", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 420, 320), nullptr));
        view = new zhpGenericHelp(nullptr, 1);
        ASSERT_TRUE(view->CreateView(parent, "", 0, CRect(0, 0, 300, 200), khpViewId, nullptr));
        // The launcher and the help window calls are shared by the whole process. Recorders take
        // their place so that no test starts a browser, and the previous ones are kept for
        // TearDown.
        recorder = std::make_shared<fvplatform::RecordingLauncher>();
        previousLauncher = fvplatform::SetLauncher(recorder);
        previousCalls = zhpSetHelpWindowCalls(&calls);
    }
    void TearDown() override
    {
        // The calls object is a member of the fixture, so the global pointer to it has to be
        // replaced before the fixture goes away.
        zhpSetHelpWindowCalls(previousCalls);
        fvplatform::SetLauncher(previousLauncher);
        // A test may have closed the window already. Destroying the parent also destroys the view,
        // its child window.
        if (parent->m_hWnd != nullptr)
            parent->DestroyWindow();
        AppFixture::TearDown();
    }
    // "Plain words " then each link on a line of its own.
    void Show(const std::vector<zhbContentUnit*>& links)
    {
        auto* block = new zhbTextBlock;
        zpError error(0);
        block->AddContentUnit(error, new zhbTextRun(zpString("Plain words"), 0, 1));
        for (zhbContentUnit* link : links) {
            // Each link ends its line, and the plain run is element 0, so the link at index i of
            // the list becomes element i + 1.
            link->SetLineEnd(1);
            block->AddContentUnit(error, link);
        }
        view->SetContent(error, block, 0);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(error.IsOK());
    }
    // n lines "Line 0", "Line 1", ...
    void ShowLines(int n)
    {
        auto* block = new zhbTextBlock;
        zpError error(0);
        for (int i = 0; i < n; ++i)
            block->AddContentUnit(error, new zhbTextRun(zpString(("Line " + std::to_string(i)).c_str()), 0, 1));
        view->SetContent(error, block, 0);
        ASSERT_TRUE(error.IsOK());
    }
    static zhbContentUnit* WebLink(const char* url)
    {
        auto* link = new zhbHyperToUrl;
        zpError error(0);
        link->SetText(error, "web");
        link->SetUrl(error, url);
        return link;
    }
    // A client point in the middle of element i.
    CPoint Middle(uint16_t i) const
    {
        const zhbTextElement* e = view->GetImage()->GetElement(i);
        // Elements are placed in layout coordinates, so the margins are added and the scrolled
        // distance is taken off. With a left margin of 7, an element at x 0 and 80 wide gives 47.
        return CPoint(view->GetLeftMargin() + e->x + e->width / 2,
                      view->GetTopMargin() + e->y + e->height / 2 - view->GetVerticalOffset());
    }
    ClickParent* parent = nullptr;
    zhpGenericHelp* view = nullptr;
    RecordingCalls calls;
    zhpHelpWindowCalls* previousCalls = nullptr;
    std::shared_ptr<fvplatform::RecordingLauncher> recorder;
    std::shared_ptr<fvplatform::Launcher> previousLauncher;
};

TEST_F(HelpView, ClicksBesideLinksReachTheParentOnlyInsideTheText)
{
    Show({});
    zhpScreenImage* image = view->GetImage();
    ASSERT_NE(image, nullptr);
    // The text is laid out to the client width less both margins.
    CRect client;
    view->GetClientRect(&client);
    // The margins are 7 pixels on each side, so a client area 300 wide leaves 286 for the text.
    EXPECT_EQ(image->GetWidth(), client.Width() - 2 * 7);
    view->FollowLinkAt(Middle(0));
    ASSERT_EQ(parent->beside.size(), 1u);
    EXPECT_EQ(parent->beside[0], (std::pair<WPARAM, LPARAM>{0, 0}));
    // Below the text and on the margin lines is outside.
    view->FollowLinkAt(CPoint(20, image->GetHeight() + 5));
    // A point on the margin line itself counts as outside. The checks below pin this down: x 7 and
    // y 0 miss, while x 8 and y 1 hit.
    view->FollowLinkAt(CPoint(7, 5));
    EXPECT_FALSE(view->HitTest(7, 5));
    EXPECT_FALSE(view->HitTest(20, 0));
    EXPECT_TRUE(view->HitTest(8, 1));
    // The count is still 1 from the first click, so neither outside click reached the parent.
    EXPECT_EQ(parent->beside.size(), 1u);
    EXPECT_TRUE(calls.seen.empty());
}

TEST_F(HelpView, LinksCallTheHelpWindow)
{
    auto* hyper = new zhbHyperTo;
    zpError error(0);
    hyper->SetText(error, "wages");
    hyper->SetTargetName(error, "Wages");
    hyper->SetTargetFormSet(error, "S2026USW2PAY");
    Show({hyper});
    view->FollowLinkAt(Middle(1));
    EXPECT_EQ(calls.seen, (std::vector<std::string>{"topic Wages/S2026USW2PAY"}));
    // A click on a link is not reported to the parent as well.
    EXPECT_TRUE(parent->beside.empty());
}

// Hands back a one-run answer and remembers the question asked for.
class Answers : public zhpFAQSelection {
public:
    // The list of asked numbers belongs to the test and must outlive this object, which keeps only
    // the pointer.
    explicit Answers(std::vector<uint16_t>* asked) : mAsked(asked) {}
    zhbTextBlock* GetAnswer() override
    {
        // The view has to set mQuestion before it asks for the answer, as the call itself carries
        // no number.
        mAsked->push_back(mQuestion);
        auto* block = new zhbTextBlock;
        zpError error(0);
        block->AddContentUnit(error, new zhbTextRun(zpString("answer"), 0, 0));
        return block;
    }

private:
    std::vector<uint16_t>* mAsked;
};

TEST_F(HelpView, AQuestionLinkShowsTheAnswerOfTheAttachedList)
{
    // The number is the question's own, not its place in the text. Below, question 3 is element 1,
    // so a mix-up of the two would show.
    auto question = [](uint16_t number) {
        auto* link = new zhbQuestionContent(number);
        zpError error(0);
        link->SetText(error, "Why?");
        return link;
    };
    Show({question(3)});
    // Without a list the link does nothing.
    view->FollowLinkAt(Middle(1));
    EXPECT_TRUE(calls.seen.empty());
    std::vector<uint16_t> asked;
    view->SetFAQList(new Answers(&asked));
    view->FollowLinkAt(Middle(1));
    EXPECT_EQ(asked, (std::vector<uint16_t>{3}));
    EXPECT_EQ(calls.seen, (std::vector<std::string>{"text"}));
}

TEST_F(HelpView, WebLinksOpenThroughTheDownloadClientEncodedAndOnlyForTheWeb)
{
    std::vector<std::string> boxes;
    // The sink answers every box at once, so an unexpected one ends up in the list and does not
    // block the test.
    auto previousSink = fvplatform::SetMessageBoxSink([&](const fvplatform::MessageBoxRequest& request) {
        boxes.push_back(request.text);
        return IDOK;
    });
    Show({WebLink("https://example.org/a b?x=a%26b"), WebLink("javascript:alert(1)"),
          WebLink("file:///etc/passwd"), WebLink("HTTP://example.org/")});
    for (uint16_t i = 1; i <= 4; ++i)
        view->FollowLinkAt(Middle(i));
    // The sink holds a reference to the local list. It is put back before the next ASSERT, which
    // could leave the test early.
    fvplatform::SetMessageBoxSink(previousSink);
    ASSERT_EQ(recorder->requests.size(), 2u);
    // The space becomes %20, while the escape already there stays %26 and is not encoded again to
    // %2526.
    EXPECT_EQ(recorder->requests[0].target, "https://example.org/a%20b?x=a%26b");
    EXPECT_TRUE(recorder->requests[0].arguments.empty());
    // A plain http link opens in the browser as well; the other two never leave the help.
    EXPECT_EQ(recorder->requests[1].target, "HTTP://example.org/");
    EXPECT_TRUE(boxes.empty());
    std::string address;
    // A scheme with nothing after it is no address, and a scheme other than web or mail is refused
    // even with a proper host.
    EXPECT_FALSE(zhpWebLinkAddress("https:", address));
    EXPECT_FALSE(zhpWebLinkAddress("ftp://example.org/", address));
    EXPECT_FALSE(zhpWebLinkAddress("mailto:", address));
    // The scheme is matched without regard to case, but the address keeps its spelling.
    EXPECT_TRUE(zhpWebLinkAddress("MailTo:pay roll@example.org", address));
    EXPECT_EQ(address, "MailTo:pay%20roll@example.org");
    // "%zz" is no valid escape, so its percent sign is itself encoded as %25. The quote and the
    // angle brackets become %22, %3C and %3E.
    EXPECT_TRUE(zhpWebLinkAddress("http://x/%zz\"<>", address));
    EXPECT_EQ(address, "http://x/%25zz%22%3C%3E");
}

// Links launch web and mail addresses: a mailto link opens the mail program.
TEST_F(HelpView, AMailLinkOpensTheMailProgram)
{
    Show({WebLink("mailto:payroll@example.com")});
    view->FollowLinkAt(Middle(1));
    ASSERT_EQ(recorder->requests.size(), 1u);
    EXPECT_EQ(recorder->requests[0].target, "mailto:payroll@example.com");
}

// Opens web links in place of the browser when it answers non-zero.
class InstallUtility : public zhpUrlOpener {
public:
    InstallUtility(std::vector<std::string>* seen, int answer) : mSeen(seen), mAnswer(answer) {}
    // The answer decides who opens the link: non-zero means it has been dealt with here, 0 passes
    // it on to the browser.
    int OpenUrl(const char* url) override
    {
        mSeen->push_back(url);
        return mAnswer;
    }

private:
    std::vector<std::string>* mSeen;
    int mAnswer;
};

TEST_F(HelpView, AnInstallUtilityTargetIsAskedBeforeTheBrowser)
{
    std::vector<std::string> seen;
    zpError error(0);
    app->GetCommandTargets().Add(error, new InstallUtility(&seen, 1));
    ASSERT_TRUE(error.IsOK());
    Show({WebLink("https://example.org/a b")});
    view->FollowLinkAt(Middle(1));
    // The target is given the address already encoded, the same form the browser would get.
    EXPECT_EQ(seen, (std::vector<std::string>{"https://example.org/a%20b"}));
    EXPECT_TRUE(recorder->requests.empty());

    // A target that declines leaves the link to the browser.
    app->GetCommandTargets().Remove("zapInstallUtility");
    app->GetCommandTargets().Add(error, new InstallUtility(&seen, 0));
    view->FollowLinkAt(Middle(1));
    // Two entries show that the declining target was asked too, before the request reached the
    // browser.
    EXPECT_EQ(seen.size(), 2u);
    ASSERT_EQ(recorder->requests.size(), 1u);
    EXPECT_EQ(recorder->requests[0].target, "https://example.org/a%20b");
    // The target keeps a pointer to the local list, so it must not stay registered after the test.
    app->GetCommandTargets().Remove("zapInstallUtility");
}

// Remembers the resource module current when the browser is started.
class ResourceWatchingLauncher : public fvplatform::Launcher {
public:
    int Launch(const fvplatform::LaunchRequest&) override
    {
        // The handle is read during the launch itself, because the view puts the old one back
        // before FollowLinkAt returns.
        seen.push_back(AfxGetResourceHandle());
        return 0;
    }
    std::vector<HINSTANCE> seen;
};

TEST_F(HelpView, TheBrowserStartsWithTheFramesResourcesCurrent)
{
    // The handles are made-up values that only need to differ, so the checks can tell which module
    // was current.
    const HINSTANCE frame = reinterpret_cast<HINSTANCE>(uintptr_t{0x7100});
    const HINSTANCE host = reinterpret_cast<HINSTANCE>(uintptr_t{0x7200});
    zafModule resources(frame);
    app->SetResourceModule(&resources);
    auto watcher = std::make_shared<ResourceWatchingLauncher>();
    // This replaces the recorder from SetUp. TearDown puts back the launcher saved there, so
    // nothing needs undoing here.
    fvplatform::SetLauncher(watcher);
    const HINSTANCE before = AfxGetResourceHandle();
    // The host's module is made current first. If the view did not switch, the watcher would see
    // this handle and not the frame's.
    AfxSetResourceHandle(host);
    Show({WebLink("https://example.org/")});
    view->FollowLinkAt(Middle(1));
    EXPECT_EQ(watcher->seen, (std::vector<HINSTANCE>{frame}));
    // The host's module is current again afterwards.
    EXPECT_EQ(AfxGetResourceHandle(), host);
    AfxSetResourceHandle(before);
    // The module lives on the stack of this test, so the application must drop its pointer before
    // the test ends.
    app->SetResourceModule(nullptr);
}

TEST_F(HelpView, OnlyTheFinalThumbPositionScrolls)
{
    ShowLines(60);
    // The size message is sent directly, so the scroll range is worked out for a known height of
    // 200 before it is read.
    view->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200));
    int minimum = 0, maximum = 0;
    view->GetScrollRange(SB_VERT, &minimum, &maximum);
    // The range has to reach beyond 5, or moving the thumb to 5 would be cut short.
    ASSERT_GT(maximum, 5);
    view->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 5), 0);
    EXPECT_EQ(view->GetVerticalOffset(), 0);
    EXPECT_EQ(view->GetScrollPos(SB_VERT), 0);
    view->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 5), 0);
    EXPECT_EQ(view->GetScrollPos(SB_VERT), 5);
    // The scroll bar counts lines and the offset counts pixels: at 16 pixels a line, position 5
    // would be an offset of 80.
    EXPECT_EQ(view->GetVerticalOffset(), 5 * view->GetLineHeight());
    view->SendMessage(WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(view->GetVerticalOffset(), 0);
    // At the top a line up has nowhere to go, and the position must not drop below 0.
    view->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0), 0);
    EXPECT_EQ(view->GetScrollPos(SB_VERT), 0);
    // A width of 0 keeps the layout and sets the range to 0..1.
    const int32_t width = view->GetImage()->GetWidth();
    view->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(0, 200));
    EXPECT_EQ(view->GetImage()->GetWidth(), width);
    view->GetScrollRange(SB_VERT, &minimum, &maximum);
    EXPECT_EQ(maximum, 1);
}

TEST_F(HelpView, PagingInAViewLowerThanALineStaysPut)
{
    ShowLines(20);
    view->MoveWindow(0, 0, 300, 200);
    // The view starts away from the top, so a wrong step in either direction would show.
    view->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 3), 0);
    ASSERT_EQ(view->GetScrollPos(SB_VERT), 3);
    // Less than one line fits: a page is no line, so neither way moves.
    CRect client;
    view->MoveWindow(0, 0, 300, 6);
    view->GetClientRect(&client);
    // The test has a point only if not even one line fits into the client area.
    ASSERT_LT(client.Height(), view->GetLineHeight());
    const int before = view->GetScrollPos(SB_VERT);
    // A page size that came out negative would turn both directions round, so each one is checked
    // against the same starting position.
    view->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEUP, 0), 0);
    EXPECT_EQ(view->GetScrollPos(SB_VERT), before) << "page up does not move down";
    view->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
    EXPECT_EQ(view->GetScrollPos(SB_VERT), before) << "page down does not move up";
}

TEST_F(HelpView, TheTitleNamesTheContentAndItsLines)
{
    zhpGenericHelp bare(nullptr, 0);
    zpString title;
    bare.GetTitle(title);
    // A view without content reports -1 lines, and it already has a content name and form set
    // before any topic is shown.
    EXPECT_STREQ(title.GetText(), "Screen_#Scr-2 FormSetID=APPLICATION; Lines: -1");
    Show({});
    view->GetTitle(title);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The number of lines after it is left open.
    EXPECT_EQ(std::string(title.GetText()).rfind("Screen_#Scr-2 FormSetID=APPLICATION; Lines: ", 0), 0u);
    EXPECT_EQ(std::string(title.GetText()).find("Lines: -1"), std::string::npos);
    // Without a help target the document shows no topic.
    zpError error(0);
    view->ShowTopic(error, zhpHelpContentName("Wages"));
    EXPECT_EQ(error.GetCode(), 25450);
    // The name is taken over even though the call reports an error, so the view then names a topic
    // it could not show.
    EXPECT_STREQ(view->GetContentName().GetText(), "Wages");
}

} // namespace

#include "Platform/Gdi/GdiRender.h"
#include "Platform/Win32/Win32Display.h"
#include "Src/Win/Af/AppFrame/afSysInfo.h"
#include "Tests/Platform/Win32/XServerFixture.h"

namespace {

// The same view on a private X server.
class HelpViewOnX : public HelpView {
protected:
    void SetUp() override
    {
        // The server and the display connection must be up before the base SetUp, which creates
        // the windows.
        ASSERT_TRUE(server.Start()) << server.error();
        std::string error;
        ASSERT_TRUE(fvplatform::StartX11Display(server.display(), &error)) << error;
        HelpView::SetUp();
    }
    void TearDown() override
    {
        // The order is reversed here: the windows go first, then the connection, and the server
        // last.
        HelpView::TearDown();
        fvplatform::StopDisplay();
        server.Stop();
    }
    fvtest::XServer server;
};

TEST_F(HelpViewOnX, AShownViewPaintsItsTextAndShowsTheHandOverALink)
{
    auto* hyper = new zhbHyperTo;
    zpError error(0);
    hyper->SetText(error, "Linked words");
    hyper->SetTargetName(error, "Wages");
    Show({hyper});
    // The view has to paint now, because its pixels are read straight afterwards.
    view->UpdateWindow();
    fvplatform::gdi::Image image;
    ASSERT_TRUE(fvplatform::gdi::GetWindowImage(view->m_hWnd, image));
    const zhbTextElement plain = *view->GetImage()->GetElement(0);
    int black = 0, white = 0;
    for (int y = plain.y; y < plain.y + plain.height && y < image.height; ++y)
        for (int x = 7 + plain.x; x < 7 + plain.x + plain.width && x < image.width; ++x) {
            const uint32_t p = image.At(x, y) & 0xFFFFFF;
            // The whole pixel is compared as one number, so its red byte decides almost alone. For
            // grey text that works: 0x303030 counts and 0x808080 does not. Pure blue would count
            // as well, so only the plain run is measured this way.
            black += p < 0x404040 ? 1 : 0;
            white += p == 0xFFFFFF ? 1 : 0;
        }
    EXPECT_GT(black, 20);
    // Text covers less than half of its rectangle, so a rectangle filled with black would fail
    // here.
    EXPECT_GT(white, black);

    // Over the link the hand, beside it the arrow.
    const HCURSOR hand = zafGetHandCursor();
    ASSERT_NE(hand, nullptr);
    for (const auto& [point, expected] :
         {std::pair{Middle(1), hand}, std::pair{CPoint(250, 150), ::LoadCursorA(nullptr, IDC_ARROW)}}) {
        // SetCursorPos wants screen coordinates, while both points are client points. The copy is
        // needed because ClientToScreen changes its argument in place.
        POINT screen = point;
        ::ClientToScreen(view->m_hWnd, &screen);
        ::SetCursorPos(screen.x, screen.y);
        // WM_SETCURSOR carries no position, only the hit code and the mouse message. The pointer
        // therefore has to be moved first for the view to find out what lies under it.
        view->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(view->m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(::GetCursor(), expected);
    }
}

} // namespace
