// The whole of zhpView and zhpGenericHelp: help text painted, scrolled and its links followed.

#include "Src/High/SS/Hlx_Help/hpView.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <new>

#include "Platform/Mfc/AfxGdi.h"
#include "Platform/Win32/MessageBox.h"
#include "Platform/Win32/Win32Debug.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/SS/FormDisp/fdLocate.h"
#include "Src/High/SS/Hlx_Help/hbJump.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Hlx_Help/hpImage.h"
#include "Src/High/SS/Update/upInetSvc.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afLink.h"
#include "Src/Win/Af/AppFrame/afSysInfo.h"
#include "Src/Win/TF/TaxFrame/tfAppSvc.h"
#include "Src/Win/TF/TaxFrame/tfDoc.h"

namespace {

constexpr Error_t_t kNoMemory = 3;
constexpr Error_t_t kNoHelp = 25450;

// Not owned: zhpSetHelpWindowCalls hands the previous pointer back to its caller, and nothing here
// deletes it. While it is null, field, topic and FAQ links do nothing.
std::atomic<zhpHelpWindowCalls*> gCalls{nullptr};

// Null when no tax document is active, or when its form set is not a zccFormSet. A goto link
// passes that null on in its address, while a help link stops on it.
zccFormSet* ActiveFormSet()
{
    ztfDocument* document = ztfApplicationServices::GetActiveTaxDocument();
    return document != nullptr ? dynamic_cast<zccFormSet*>(document->GetActiveFormSet()) : nullptr;
}

// '%' counts as a URL character here although it is only right at the start of an escape;
// zhpWebLinkAddress makes that second check.
bool IsUrlCharacter(unsigned char c)
{
    // Unreserved and reserved characters of a URL, and '%' of its escapes.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string("-._~:/?#[]@!$&'()*+,;=%").find(static_cast<char>(c)) != std::string::npos;
}

// The scheme before the first colon, in lower case; empty without a colon.
std::string LowerScheme(const std::string& url)
{
    const size_t colon = url.find(':');
    std::string scheme = colon == std::string::npos ? std::string() : url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme;
}

} // namespace

zhpHelpWindowCalls* zhpSetHelpWindowCalls(zhpHelpWindowCalls* calls) { return gCalls.exchange(calls); }
zhpHelpWindowCalls* zhpGetHelpWindowCalls() { return gCalls.load(); }

bool zhpWebLinkAddress(const char* text, std::string& out)
{
    // Cleared before any test, so that a refused link leaves out empty rather than holding an
    // earlier address.
    out.clear();
    const std::string url = text != nullptr ? text : "";
    // Without a colon this is npos, but the scheme is then empty and both tests below fail before
    // they use the position.
    const size_t colon = url.find(':');
    const std::string scheme = LowerScheme(url);
    // Links launch web and mail addresses only (mailto: opens the mail program).
    const bool mail = scheme == "mailto" && url.size() > colon + 1;
    const bool web = (scheme == "http" || scheme == "https") && url.compare(colon, 3, "://") == 0 && url.size() > colon + 3;
    if (!mail && !web)
        return false;
    static const char kHex[] = "0123456789ABCDEF";
    for (size_t i = 0; i < url.size(); ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        // A '%' is kept only when two hex digits follow it. "a b%20%zz" becomes "a%20b%20%25zz":
        // the blank is encoded, the existing escape stays, and the stray '%' turns into "%25".
        const bool escape = c == '%' && i + 2 < url.size() && std::isxdigit(static_cast<unsigned char>(url[i + 1])) &&
                            std::isxdigit(static_cast<unsigned char>(url[i + 2]));
        if (IsUrlCharacter(c) && (c != '%' || escape)) {
            out += url[i];
        } else {
            // The high and then the low four bits pick the digits, so a blank (0x20) gives "%20".
            // The unsigned type keeps both indexes within 0 to 15 for bytes above 127.
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return true;
}

// The caller owns the returned block. Both allocations are made before the test, so if just one
// fails the other is released; deleting null does nothing.
zhbTextBlock* zhpCreateUnavailableBlock(zpError& rError)
{
    auto* block = new (std::nothrow) zhbTextBlock;
    auto* run = new (std::nothrow) zhbTextRun(zpString("Requested help content not available."), 0, 0);
    if (block == nullptr || run == nullptr) {
        delete block;
        delete run;
        rError = kNoMemory;
        return nullptr;
    }
    block->AddContentUnit(rError, run);
    return block;
}

// ------------------------------------------------------------------- zhpView

BEGIN_MESSAGE_MAP(zhpView, zafView)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

zhpView::zhpView(zafDocument* document, COLORREF text, COLORREF background, COLORREF link, int32_t transparent,
                 int32_t leftMargin, int32_t topMargin)
    : zafView(document), mLeftMargin(leftMargin), mTopMargin(topMargin), mTransparent(transparent),
      mTextColour(text), mBackground(background), mLinkColour(link)
{
}

// The view owns both objects: the image it made through CreateImage and the selection taken over
// in SetFAQList.
zhpView::~zhpView()
{
    delete mImage;
    delete mFAQ;
}

zpString& zhpView::GetTitle(zpString& title)
{
    title = "hpview";
    return title;
}

zhpScreenImage* zhpView::CreateImage(zpError& rError)
{
    auto* image = new (std::nothrow) zhpScreenImage(khpFaceNameString);
    if (image == nullptr)
        rError = kNoMemory;
    return image;
}

// The image is made on first use, not in the constructor, where a derived class's CreateImage
// would not yet be called. Callers must still test mImage, which stays null when creation fails.
void zhpView::EnsureImage(zpError& rError)
{
    if (mImage == nullptr)
        mImage = CreateImage(rError);
}

// Owns block from the moment of the call, so it is deleted even when there is no image to hold it.
// The order matters: the text is set, then laid out to the client width, and only then is the
// anchor line's position asked for, because wrapping moves the lines.
void zhpView::SetContent(zpError& rError, zhbTextBlock* block, uint16_t anchorLine)
{
    EnsureImage(rError);
    if (mImage == nullptr) {
        delete block;
        if (rError.IsOK())
            rError = kNoMemory;
        return;
    }
    mImage->SetTextBlock(rError, block);
    if (m_hWnd != nullptr) {
        CRect client;
        GetClientRect(&client);
        // Sent as a message rather than called directly: OnSize is not virtual, and the message
        // map is what reaches zhpGenericHelp::OnSize, which also sets the scroll range. An empty
        // client area is left out, as it gives no width to lay out to.
        if (client.Width() > 0 && client.Height() > 0)
            SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    }
    mOffsetY = mImage->GetLineOrigin(anchorLine).y;
    if (m_hWnd != nullptr)
        Invalidate();
}

// The help information is borrowed: once AcquireInformation has returned it, every path below must
// reach ReleaseInformation. The block belongs to this method until SetContent takes it over, so it
// is deleted here only when filling it failed.
void zhpView::ShowTopic(zpError& rError, const zhpHelpContentName& name)
{
    zafDocument* document = GetFrameworkDocument();
    auto* source = document != nullptr ? dynamic_cast<zhpHelpInformationSource*>(
                                             document->GetCommandTargets().Find("zhpMenu"))
                                       : nullptr;
    zhhInformation* information = source != nullptr ? source->AcquireInformation() : nullptr;
    if (information == nullptr) {
        rError = kNoHelp;
        return;
    }
    auto* block = new (std::nothrow) zhbTextBlock;
    if (block == nullptr) {
        rError = kNoMemory;
    } else {
        uint16_t anchor = 0;
        name.GetTopicContent(rError, information, *block, anchor);
        // A topic always starts at its top.
        if (rError.IsError())
            delete block;
        else
            SetContent(rError, block, 0);
    }
    source->ReleaseInformation(information);
}

// Drops the text but keeps the image object, so the next SetContent can use it again.
zpError zhpView::ResetContent(zpError& rError)
{
    if (mImage != nullptr)
        mImage->SetTextBlock(rError, nullptr);
    return rError;
}

void zhpView::ShowText(zpError& rError, const char* text)
{
    auto* block = new (std::nothrow) zhbTextBlock;
    auto* run = new (std::nothrow) zhbTextRun(zpString(text != nullptr ? text : ""), 0, 0);
    if (block == nullptr || run == nullptr) {
        delete block;
        delete run;
        rError = kNoMemory;
        return;
    }
    block->AddContentUnit(rError, run);
    SetContent(rError, block, 0);
}

// Makes the image if needed, so a size can be asked for before any text is shown. With an average
// character width of 6, 80 columns give 480. Each product is reduced to 16 bits and so has to stay
// within 32767. Without an image the extent is 0 by 0.
CSize zhpView::GetLinesExtent(int16_t columns, int16_t lines)
{
    zpError error(0);
    EnsureImage(error);
    if (mImage == nullptr)
        return CSize(0, 0);
    return CSize(static_cast<int16_t>(columns * mImage->GetAverageCharWidth()),
                 static_cast<int16_t>(lines * mImage->GetDefaultFontHeight()));
}

zhbTextBlock* zhpView::GetTextBlock() const { return mImage != nullptr ? mImage->GetTextBlock() : nullptr; }

// Adds back the two margins that SetLayoutWidth takes off, so that OnSize can compare the result
// with the client width. A width of zero or less is returned as it is, without margins.
int32_t zhpView::GetContentWidth() const
{
    if (mImage == nullptr)
        return 0;
    const int32_t width = mImage->GetWidth();
    return width > 0 ? width + 2 * mLeftMargin : width;
}

void zhpView::SetLayoutWidth(int32_t width)
{
    if (mImage == nullptr)
        return;
    zpError error(0);
    // A client narrower than its margins gives 0, not a negative width: with margins of 7, a width
    // of 10 would come to -4.
    mImage->SetWidth(error, std::max(width - 2 * mLeftMargin, 0));
}

// The edges themselves do not count. With a left margin of 7 and an image 386 wide, x hits from 8
// to 392.
bool zhpView::HitTest(int32_t x, int32_t y)
{
    return mImage != nullptr && mLeftMargin < x && x < mLeftMargin + mImage->GetWidth() && mTopMargin < y &&
           y < mTopMargin + mImage->GetHeight();
}

void zhpView::SetFAQList(zhpFAQSelection* selection)
{
    // Passing the selection already held must not delete it, since it is stored again below.
    // Passing null drops the current one.
    if (selection != mFAQ)
        delete mFAQ;
    mFAQ = selection;
}

void zhpView::ShowFieldHelp(zccForm* form, const char* fieldId, zpError&)
{
    if (zhpHelpWindowCalls* calls = gCalls.load())
        calls->ShowFieldHelp(form, fieldId);
}

void zhpView::ShowNamedHelp(const zhpHelpContentName& name, zpError&)
{
    if (zhpHelpWindowCalls* calls = gCalls.load())
        calls->ShowHelpTopic(name);
}

// Goto links do nothing in the plain view; zhpGenericHelp overrides this to open the form.
void zhpView::GoToAddress(zccFormFieldAddress&, zpError&) {}

void zhpView::ShowFAQ(zpError&)
{
    if (mFAQ == nullptr)
        return;
    // The answer belongs to this method until ShowHelpText takes it over, so it is deleted when no
    // help window operations are installed.
    zhbTextBlock* answer = mFAQ->GetAnswer();
    if (answer == nullptr)
        return;
    if (zhpHelpWindowCalls* calls = gCalls.load())
        calls->ShowHelpText(answer);
    else
        delete answer;
}

// The address is checked and encoded first, and everything after that uses the encoded form. The
// "zapInstallUtility" target gets the first try at web and mail addresses alike. If it is absent,
// is not a zhpUrlOpener or returns zero, the mail program or the download client is used.
void zhpView::OpenWebLink(const char* url)
{
    std::string address;
    if (!zhpWebLinkAddress(url, address)) {
        // Only the scheme is named: the rest of a refused link may carry anything.
        std::string text = url != nullptr ? url : "";
        const size_t colon = text.find(':');
        OutputDebugStringA(("help: a link that is not a web or mail address was refused (" +
                            (colon == std::string::npos ? std::string("no scheme") : text.substr(0, colon) + ":") +
                            ")\n")
                               .c_str());
        return;
    }
    zafApplication* app = zafGetApplication();
    if (app != nullptr)
        if (auto* opener = dynamic_cast<zhpUrlOpener*>(app->GetCommandTargets().Find("zapInstallUtility")))
            if (opener->OpenUrl(address.c_str()) != 0)
                return;
    // A mail address goes to the mail program; the download client opens web addresses only.
    if (LowerScheme(address) == "mailto") {
        // Results up to 32 count as failure, the convention of ShellExecute.
        if (zafLaunchURL(address.c_str(), SW_SHOW) <= 32)
            OutputDebugStringA("help: a mail link was not opened\n");
        return;
    }
    // The download client opens it in the browser and tells the user itself when that fails.
    zInternetServices services(1u, 0u, 0u);
    if (services.OpenAddress(address.c_str()) == 0) {
        // The logged address ends before its query or fragment, so "page?x=1" appears as "page".
        // With neither, the position is npos and substr takes the whole address.
        const size_t query = address.find_first_of("?#");
        OutputDebugStringA(("help: the web link " + address.substr(0, query) + " was not opened\n").c_str());
    }
}

// Works in three coordinate systems: adding the offsets turns a client point into a content point,
// and taking off the margins gives the image's own. With margins 7 and 0 and a vertical offset of
// 100, a click at (20, 30) is content (20, 130) and image (13, 130).
void zhpView::FollowLinkAt(CPoint point)
{
    point.x += mOffsetX;
    point.y += mOffsetY;
    if (mImage == nullptr || !HitTest(point.x, point.y))
        return;
    zhbJumpPhrase* phrase = mImage->GetPhraseAt(point.x - mLeftMargin, point.y - mTopMargin);
    if (phrase == nullptr) {
        // Reached only for clicks within the text's rectangle; a click in the margins or below the
        // text has already returned and tells the parent nothing.
        if (CWnd* parent = GetParent())
            parent->SendMessage(khpClickBesideLinks, 0, 0);
        return;
    }
    zpError error(0);
    // The class ID decides which type the phrase is cast to, and static_cast checks nothing, so
    // each case must name the class that reports its ID.
    switch (phrase->GetClassID()) {
    case khbGotoPhraseID: {
        zccFormFieldAddress address;
        static_cast<zhbGotoPhrase*>(phrase)->GetTarget(address);
        address.SetFormSet(ActiveFormSet());
        GoToAddress(address, error);
        break;
    }
    case khbHyperPhraseID: {
        zpString topic, formSet;
        static_cast<zhbHyperPhrase*>(phrase)->GetName(topic);
        static_cast<zhbHyperPhrase*>(phrase)->GetContext(formSet);
        zhpHelpContentName name(topic.GetText());
        name.SetFormSetName(formSet);
        ShowNamedHelp(name, error);
        break;
    }
    case khbFAQPhraseID:
        if (mFAQ != nullptr) {
            // The question must be set before ShowFAQ, because GetAnswer takes no argument and
            // relies on the selection's own state.
            mFAQ->mQuestion = static_cast<zhbFAQPhrase*>(phrase)->GetQuestionNumber();
            ShowFAQ(error);
        }
        break;
    case khbHyperToHelpPhraseID: {
        // Room for eight characters and a closing zero. The arrays start zeroed, so a shorter id
        // is still terminated.
        char formId[9] = {}, fieldId[9] = {};
        static_cast<zhbHyperToHelpPhrase*>(phrase)->GetTarget(formId, fieldId);
        zccFormSet* formSet = ActiveFormSet();
        if (formSet == nullptr)
            break;
        zctFormID id;
        id.SetRaw(formId);
        zccForm* form = dynamic_cast<zccForm*>(formSet->FindFormByFormID(id));
        // A form the set does not hold yet is created from its template, so following a help link
        // can make a new form. Without a template the form stays null and nothing is shown.
        if (form == nullptr && formSet->GetFormSetTemplate() != nullptr) {
            if (zctForm* formTemplate = formSet->GetFormSetTemplate()->FindForm(id)) {
                // Copy type 2 asks for copy 1, any other type for copy 0.
                const uint16_t copy = formTemplate->GetCopyType() == 2 ? 1 : 0;
                form = formSet->CreateForm(error, id, copy, 0, formTemplate);
            }
        }
        if (form != nullptr)
            ShowFieldHelp(form, fieldId, error);
        break;
    }
    case khbHyperToUrlPhraseID: {
        zpString url;
        static_cast<zhbHyperToUrlPhrase*>(phrase)->GetUrl(url);
        OpenWebLink(url.GetText());
        break;
    }
    default:
        break;
    }
}

void zhpView::OnPaint()
{
    // Must come first: the CPaintDC in PaintText covers the invalid area and validates it when it
    // is created, so that area is painted with the help text before the base class has its turn.
    PaintText();
    // Then the frame view's own handling.
    zafView::OnPaint();
}

void zhpView::PaintText()
{
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    // Drawing starts at the left margin through the viewport origin, so the width loses both
    // margins to leave the right one free.
    rect.right -= 2 * mLeftMargin;
    int previousMode = 0;
    // OnEraseBkgnd paints nothing, so an opaque view has to fill its whole client area here,
    // margins included, or old text would show through. A transparent view leaves what is behind
    // it.
    if (mTransparent == 0) {
        CRect whole;
        GetClientRect(&whole);
        dc.FillSolidRect(&whole, mBackground);
        previousMode = dc.GetBkMode();
    } else {
        previousMode = dc.SetBkMode(TRANSPARENT);
    }
    // Moves the origin so the image can draw in its own coordinates: with an offset of 100 and no
    // top margin, a line at y 150 appears at 50. The rectangle is shifted the other way, so a
    // client height of 300 asks for 100 to 400.
    const CPoint origin = dc.SetViewportOrg(mLeftMargin, mTopMargin - mOffsetY);
    rect.OffsetRect(mOffsetX, mOffsetY);
    dc.SetTextColor(mTextColour);
    dc.SetBkColor(mBackground);
    if (mImage != nullptr)
        mImage->Draw(&dc, rect.top, rect.bottom, rect.left, rect.right);
    dc.SetViewportOrg(origin.x, origin.y);
    dc.SetBkMode(previousMode);
}

void zhpView::OnSize(UINT type, int cx, int cy)
{
    // Text is wrapped again only when the width differs; a change of height alone leaves the lines
    // where they are.
    if (mImage != nullptr && cx != GetContentWidth())
        SetLayoutWidth(cx);
    zafView::OnSize(type, cx, cy);
}

BOOL zhpView::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    // Scroll bar, borders and child windows keep the base class's cursors.
    if (window != this || hitTest != HTCLIENT || mImage == nullptr)
        return zafView::OnSetCursor(window, hitTest, message);
    POINT point{};
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    // The same conversion and hit test as in FollowLinkAt, so the hand appears where a click would
    // find a phrase. Change both together.
    point.x += mOffsetX;
    point.y += mOffsetY;
    HCURSOR cursor = nullptr;
    if (HitTest(point.x, point.y) && mImage->GetPhraseAt(point.x - mLeftMargin, point.y - mTopMargin) != nullptr)
        cursor = zafGetHandCursor();
    ::SetCursor(cursor != nullptr ? cursor : ::LoadCursorA(nullptr, IDC_ARROW));
    return TRUE;
}

void zhpView::OnLButtonDown(UINT, CPoint point) { FollowLinkAt(point); }

// Only a right click with Shift held does anything. GetTitle is virtual, so a zhpGenericHelp shows
// its content name, form set and line count here.
void zhpView::OnRButtonDown(UINT flags, CPoint)
{
    if ((flags & MK_SHIFT) == 0)
        return;
    zpString title;
    GetTitle(title);
    ::MessageBoxA(m_hWnd, title.GetText(), "Easter Egg #7", MB_OK);
}

// ------------------------------------------------------------ zhpGenericHelp

BEGIN_MESSAGE_MAP(zhpGenericHelp, zhpView)
    ON_WM_VSCROLL()
    ON_WM_SIZE()
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

zhpGenericHelp::zhpGenericHelp(zafDocument* document, int32_t formHelp)
    : zhpView(document, RGB(0, 0, 0), RGB(0xFF, 0xFF, 0xFF), RGB(0, 0, 0xFF), 0, 7, 0),
      mContentName(khpNothingShownName), mFormHelp(formHelp)
{
}

zhpGenericHelp::~zhpGenericHelp() = default;

zpString& zhpGenericHelp::GetTitle(zpString& title)
{
    const std::string text = std::string("Screen_#") + mContentName.GetText() + " FormSetID=" +
                             mContentName.GetFormSetName().GetText() + "; Lines: " + std::to_string(GetLineCount());
    title = text.c_str();
    return title;
}

// The caller's style is ignored: the view needs WS_VSCROLL because all its scrolling works on the
// window's own bar. A child window needs a parent, so null is refused.
BOOL zhpGenericHelp::CreateView(CWnd* parent, const char* title, DWORD, const RECT& rect, UINT id,
                                const char* className)
{
    if (parent == nullptr)
        return FALSE;
    return zhpView::CreateView(parent, title, WS_CHILD | WS_VISIBLE | WS_VSCROLL, rect, id, className);
}

LRESULT zhpGenericHelp::OnActivateView(uint16_t activate)
{
    const LRESULT result = zhpView::OnActivateView(activate);
    // Takes the focus so that the scrolling keys arrive at OnKeyDown.
    if (activate != 0 && m_hWnd != nullptr)
        SetFocus();
    return result;
}

void zhpGenericHelp::ShowTopic(zpError& rError, const zhpHelpContentName& name)
{
    // Stored before the base class runs: showing the topic sends WM_SIZE, and OnSize builds the
    // parent's caption from this name.
    mContentName = name;
    zhpView::ShowTopic(rError, name);
    if (m_hWnd != nullptr)
        SetScrollPos(SB_VERT, 0, TRUE);
}

int32_t zhpGenericHelp::GetLineHeight() const
{
    return mImage != nullptr ? mImage->GetDefaultFontHeight() : 0;
}

// Counts default-font lines that fit in the text's height, not the lines as wrapped: a height of
// 1000 with lines of 16 gives 62. A line height of zero gives 0 instead of a division by zero.
int32_t zhpGenericHelp::GetLineCount() const
{
    if (mImage == nullptr)
        return -1;
    const int32_t line = GetLineHeight();
    return line == 0 ? 0 : mImage->GetHeight() / line;
}

// Takes pixels, does not limit y and leaves the scroll bar alone; the caller sees to both. Moving
// from 100 to 116 scrolls the window by -16, so the text goes up. The offset is stored first
// because the uncovered strip is painted with it.
void zhpGenericHelp::ScrollToY(int32_t y)
{
    if (y == mOffsetY)
        return;
    const int32_t old = mOffsetY;
    mOffsetY = y;
    if (m_hWnd != nullptr)
        ScrollWindow(0, old - y);
}

void zhpGenericHelp::SetContent(zpError& rError, zhbTextBlock* block, uint16_t anchorLine)
{
    // Lays the text out, sets the scroll range through OnSize and puts mOffsetY at the anchor.
    // What remains is to move the scroll bar to match.
    zhpView::SetContent(rError, block, anchorLine);
    if (rError.IsError() || m_hWnd == nullptr)
        return;
    if (anchorLine == 0) {
        SetScrollPos(SB_VERT, 0, TRUE);
        return;
    }
    CRect client;
    GetClientRect(&client);
    const int32_t c = client.Height();
    const int32_t h = mImage != nullptr ? mImage->GetHeight() : 0;
    const int32_t l = GetLineHeight();
    int minimum = 0, maximum = 0;
    GetScrollRange(SB_VERT, &minimum, &maximum);
    // Turns the pixel offset into a scroll position. With a text height of 1000, a client height
    // of 300 and lines of 20, the range is 0 to 36 and base is 680, so an offset of 340 gives 36 *
    // 340 / 680 = 18.
    const int32_t base = h - c - l;
    int32_t p = base != 0 ? (maximum - minimum) * mOffsetY / base : 0;
    const int32_t page = l != 0 ? c / l : 0;
    const int32_t total = mImage == nullptr ? -1 : (l != 0 ? h / l : 0);
    // Holds the position at the last full page: 50 lines less a page of 15 is 35. Text shorter
    // than the window makes this negative, which the max below turns into 0.
    if (p >= total - page)
        p = GetLineCount() - page;
    SetScrollPos(SB_VERT, std::max(p, 0), TRUE);
}

void zhpGenericHelp::OnVScroll(UINT code, UINT position, CScrollBar*)
{
    int minimum = 0, maximum = 0;
    GetScrollRange(SB_VERT, &minimum, &maximum);
    // OnSize sets the range to 0..0 when the whole text fits, and then there is nothing to scroll.
    if (maximum == 0)
        return;
    const int current = GetScrollPos(SB_VERT);
    const int32_t line = GetLineHeight();
    CRect client;
    GetClientRect(&client);
    const int32_t page = mImage != nullptr && line != 0 ? client.Height() / line : 0;
    int next = current;
    switch (code) {
    case SB_LINEUP: next = current - 1; break;
    case SB_LINEDOWN: next = current + 1; break;
    // A page moves one line less than fits, so a line of the old page stays in view: with a page
    // of 15 at position 20, up leads to 6 and down to 34.
    case SB_PAGEUP:
        if (page != 0)
            next = current - page + 1;
        break;
    case SB_PAGEDOWN:
        if (page != 0)
            next = current - 1 + page;
        break;
    case SB_THUMBPOSITION: next = static_cast<int>(position); break;
    case SB_TOP: next = minimum; break;
    case SB_BOTTOM: next = maximum; break;
    default:
        // The thumb moving: the view follows only where it is let go.
        return;
    }
    // Paging can overshoot at either end: from 30, a page of 15 asks for 44, which a range up to
    // 36 cuts to 36.
    next = std::clamp(next, minimum, maximum);
    if (mImage != nullptr && next != current) {
        SetScrollPos(SB_VERT, next, TRUE);
        ScrollToY(static_cast<int16_t>(next * line));
    }
    // The view's invalid area is converted to the parent's coordinates, as two points, and the
    // parent is repainted there at once.
    if (CWnd* parent = GetParent()) {
        RECT update{};
        ::GetUpdateRect(m_hWnd, &update, FALSE);
        ::MapWindowPoints(m_hWnd, parent->m_hWnd, reinterpret_cast<POINT*>(&update), 2);
        ::InvalidateRect(parent->m_hWnd, &update, TRUE);
        ::UpdateWindow(parent->m_hWnd);
    }
}

void zhpGenericHelp::OnSize(UINT type, int cx, int cy)
{
    if (mImage == nullptr)
        return;
    // No width means no layout, so the present wrapping and offset are kept. The range 0..1 is not
    // empty, so the scroll bar is not hidden.
    if (cx == 0) {
        SetScrollRange(SB_VERT, 0, 1, FALSE);
        return;
    }
    // Must be read before the base class wraps the text again, as it is needed below to scale the
    // offset.
    const int32_t oldHeight = mImage->GetHeight();
    zhpView::OnSize(type, cx, cy);
    const int32_t height = mImage->GetHeight();
    if (height < 1)
        return;
    // Comes after the layout because the title holds the line count.
    if (CWnd* parent = GetParent()) {
        zpString title;
        GetTitle(title);
        parent->SetWindowText(title.GetText());
    }
    if (cy < height) {
        const int32_t line = GetLineHeight();
        const int32_t page = line != 0 ? cy / line : 0;
        const int32_t maximum = GetLineCount() - page;
        // The extra step makes up for the parts of lines lost in the divisions. With a height of
        // 1019, a client height of 300 and lines of 20, maximum is 35, or 700 pixels, which would
        // leave the last 19 out of reach; 36 gets there.
        SetScrollRange(SB_VERT, 0, maximum + 1, FALSE);
        if (mOffsetY < height) {
            // Keeps the reader's place when the wrapping changes: an offset of 400 in a height of
            // 1000 becomes 600 when the text grows to 1500. The 64-bit product cannot overflow.
            if (oldHeight != 0)
                mOffsetY = static_cast<int32_t>(static_cast<int64_t>(height) * mOffsetY / oldHeight);
        } else {
            // The old offset lies beyond the new text, so the view goes to its last screenful.
            mOffsetY = height - cy;
        }
        const int32_t divisor = height - cy - line;
        int32_t position = divisor != 0 ? static_cast<int32_t>(static_cast<int64_t>(mOffsetY) * maximum / divisor) : 0;
        // The divisor is negative when the text exceeds the window by less than a line, hence the
        // lower limit. The inner max keeps the upper limit from falling below the lower one, which
        // std::clamp requires.
        position = std::clamp(position, 0, std::max(maximum, 0));
        SetScrollPos(SB_VERT, position, TRUE);
    } else {
        // An empty range hides the window's scroll bar. That widens the client area and can bring
        // a further WM_SIZE.
        SetScrollRange(SB_VERT, 0, 0, FALSE);
        mOffsetY = 0;
    }
}

void zhpGenericHelp::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    // SB_LINEUP is 0, so a negative value has to mark a key that does not scroll.
    int code = -1;
    switch (key) {
    case VK_PRIOR: code = SB_PAGEUP; break;
    case VK_NEXT: code = SB_PAGEDOWN; break;
    case VK_END: code = SB_BOTTOM; break;
    case VK_HOME: code = SB_TOP; break;
    case VK_UP: code = SB_LINEUP; break;
    case VK_DOWN: code = SB_LINEDOWN; break;
    default: break;
    }
    if (code < 0) {
        zhpView::OnKeyDown(key, repeat, flags);
        return;
    }
    // Keys go through OnVScroll like the bar itself, so limits, offset and repainting are handled
    // in one place.
    SendMessage(WM_VSCROLL, MAKEWPARAM(code, 0), 0);
}

// Looks for the form in the address first and uses the document's form locator only when it is not
// there, then shows the form at the address's field and index. A view made without formHelp
// ignores goto links.
void zhpGenericHelp::GoToAddress(zccFormFieldAddress& address, zpError&)
{
    if (mFormHelp == 0)
        return;
    // The status stays here: 25001 and 25150 are cleared, any other error ends the step.
    auto settled = [](zpError& status) {
        if (status.GetCode() == 25001 || status.GetCode() == 25150)
            status = zpError(0);
        return status.IsOK();
    };
    zpError status(0);
    zccForm* form = address.FindForm(status);
    // Besides testing the status, settled resets the two tolerated codes, so the steps below start
    // without an error.
    if (!settled(status))
        return;
    ztfDocument* document = dynamic_cast<ztfDocument*>(GetFrameworkDocument());
    if (form == nullptr && document != nullptr) {
        if (zfdFormLocator* locator = document->CreateFormLocator()) {
            zctForm* formTemplate = address.FindFormTemplate(status);
            if (status.IsOK() && formTemplate != nullptr) {
                locator->LocateForm(status, address.GetFormSet(), formTemplate, nullptr, 0);
                if (status.IsOK())
                    form = locator->GetLocatedForm(status);
            }
            // The locator belongs to this method and is deleted whether or not it found the form.
            delete locator;
        }
    }
    // A form alone is not enough, as the document is what shows it.
    if (form == nullptr || !settled(status) || document == nullptr)
        return;
    const uint16_t field = address.GetFieldNumber(status);
    if (status.IsOK())
        document->ShowForm(status, form, field, address.GetIndex());
}
