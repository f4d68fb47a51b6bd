// hpView: the window help text is read in. A screen image lays the shown
// block out to the client width; the view paints it inside its margins,
// shows the hand cursor over links and follows a clicked link: a goto row
// goes to its field, a hyperlink shows the named help, an FAQ link selects
// its question, a help link shows a form's and field's help, and a web link
// opens in the browser (http and https only). zhpGenericHelp, the view of a
// help window's pages, adds line scrolling, a content name and the title.
#pragma once

#include <cstdint>
#include <string>

#include "Src/High/SS/Hlx_Help/hpCntNm.h"
#include "Src/Win/Af/AppFrame/afCmdTgt.h"
#include "Src/Win/Af/AppFrame/afView.h"

class zccForm;
class zccFormFieldAddress;
class zhbTextBlock;
class zhpScreenImage;

// A click beside the links of a view, sent to its parent.
inline constexpr UINT khpClickBesideLinks = 2330;
// The view's child-window id in a help page.
inline constexpr UINT khpViewId = 1009;

// The help window operations the views' links call.
class zhpHelpWindowCalls {
public:
    virtual ~zhpHelpWindowCalls() = default;
    // The tax help of a form and (not blank) field.
    virtual void ShowFieldHelp(zccForm* form, const char* fieldId) = 0;
    // The named topic in the current page.
    virtual void ShowHelpTopic(const zhpHelpContentName& name) = 0;
    // Takes block over.
    virtual void ShowHelpText(zhbTextBlock* block) = 0;
};
// Installs the help window's operations; returns the previous ones (none: links reach nothing).
zhpHelpWindowCalls* zhpSetHelpWindowCalls(zhpHelpWindowCalls* calls);
// The installed operations, or none.
zhpHelpWindowCalls* zhpGetHelpWindowCalls();

// A command target named "zapInstallUtility" may open web links itself.
class zhpUrlOpener : public zafCommandTarget {
public:
    zhpUrlOpener() : zafCommandTarget("zapInstallUtility") {}
    // Non-zero when it opened the address.
    virtual int OpenUrl(const char* url) = 0;
};

// The address a link may be opened at: only web (http, https) and mail (mailto)
// addresses, with blanks and other characters a URL cannot hold percent-encoded
// (escapes kept). False, with out empty, for anything else.
bool zhpWebLinkAddress(const char* text, std::string& out);

// The selected question of an FAQ list and, on request, its answer.
class zhpFAQSelection : public CObject {
public:
    uint16_t mQuestion = 0;
    // The answer's text block, owned by the caller; null without one.
    virtual zhbTextBlock* GetAnswer() = 0;
};

// What a document's "zhpMenu" target offers the views: its help information,
// taken with a reference and given back.
class zhpHelpInformationSource {
public:
    virtual ~zhpHelpInformationSource() = default;
    // Null when it has no help for the document's form set.
    virtual zhhInformation* AcquireInformation() = 0;
    virtual void ReleaseInformation(zhhInformation* information) = 0;
};

// The block shown when content is missing.
zhbTextBlock* zhpCreateUnavailableBlock(zpError& rError);

class zhpView : public zafView {
public:
    zhpView(zafDocument* document, COLORREF text, COLORREF background, COLORREF link, int32_t transparent,
            int32_t leftMargin, int32_t topMargin);
    ~zhpView() override;

    zpString& GetTitle(zpString& title) override;

    // --- virtual operations of its own ---
    virtual void ShowTopic(zpError& rError, const zhpHelpContentName& name);
    // Takes block over; the view scrolls to the numbered anchor line.
    virtual void SetContent(zpError& rError, zhbTextBlock* block, uint16_t anchorLine);
    // Strictly inside the text's rectangle (client coordinates plus offsets).
    virtual bool HitTest(int32_t x, int32_t y);
    // Takes selection over.
    virtual void SetFAQList(zhpFAQSelection* selection);
    virtual zhpScreenImage* CreateImage(zpError& rError);
    virtual void ShowFieldHelp(zccForm* form, const char* fieldId, zpError& rError);
    virtual void ShowNamedHelp(const zhpHelpContentName& name, zpError& rError);
    virtual void GoToAddress(zccFormFieldAddress& address, zpError& rError);
    virtual void ShowFAQ(zpError& rError);
    // Opens a web link's address (the command target, else the browser).
    virtual void OpenWebLink(const char* url);

    zpError ResetContent(zpError& rError);
    void ShowText(zpError& rError, const char* text);
    void EnsureImage(zpError& rError);
    CSize GetLinesExtent(int16_t columns, int16_t lines);
    zhbTextBlock* GetTextBlock() const;
    int32_t GetContentWidth() const;
    void SetLayoutWidth(int32_t width);
    zhpScreenImage* GetImage() const noexcept { return mImage; }
    int32_t GetVerticalOffset() const noexcept { return mOffsetY; }
    int32_t GetLeftMargin() const noexcept { return mLeftMargin; }
    int32_t GetTopMargin() const noexcept { return mTopMargin; }

    // Follows the link at a client point, as a click does.
    void FollowLinkAt(CPoint point);

    void OnPaint();
    void PaintText();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnClose() { DestroyWindow(); }
    void OnSize(UINT type, int cx, int cy);
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);

protected:
    DECLARE_MESSAGE_MAP()

    int32_t mOffsetX = 0;
    int32_t mOffsetY = 0;
    zhpScreenImage* mImage = nullptr;
    zhpFAQSelection* mFAQ = nullptr;
    int32_t mLeftMargin;
    int32_t mTopMargin;
    int32_t mTransparent;
    COLORREF mTextColour;
    COLORREF mBackground;
    COLORREF mLinkColour;
};

class zhpGenericHelp : public zhpView {
public:
    explicit zhpGenericHelp(zafDocument* document, int32_t formHelp = 0);
    ~zhpGenericHelp() override;

    zpString& GetTitle(zpString& title) override;
    BOOL CreateView(CWnd* parent, const char* title, DWORD style, const RECT& rect, UINT id,
                    const char* className) override;
    LRESULT OnActivateView(uint16_t activate) override;
    void ShowTopic(zpError& rError, const zhpHelpContentName& name) override;
    void SetContent(zpError& rError, zhbTextBlock* block, uint16_t anchorLine) override;
    void GoToAddress(zccFormFieldAddress& address, zpError& rError) override;

    void SetContentName(const zhpHelpContentName& name) { mContentName = name; }
    const zhpHelpContentName& GetContentName() const noexcept { return mContentName; }
    int32_t GetLineHeight() const;
    // -1 without an image.
    int32_t GetLineCount() const;
    void ScrollToY(int32_t y);

    void OnVScroll(UINT code, UINT position, CScrollBar* bar);
    void OnSize(UINT type, int cx, int cy);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);

protected:
    DECLARE_MESSAGE_MAP()

private:
    zhpHelpContentName mContentName;
    int32_t mFormHelp;
};
