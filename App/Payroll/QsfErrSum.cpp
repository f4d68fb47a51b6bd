/*
 * Puts the payroll look on the framework's error list. The summary object creates the view, and
 * the view then replaces two of the template's controls with bitmap buttons that it owns itself.
 * The message above the list is worded from the summary's current error count, and choosing an
 * entry in the list goes straight to that error.
 */
#include "App/Payroll/QsfErrSum.h"

#include <cstdio>
#include <new>
#include <string>

#include "App/Payroll/QsfApp.h"
#include "Src/Win/Af/AppFrame/afBitmapButton.h"
#include "Src/Win/Af/AppFrame/afDlgRes.h"
#include "Src/Win/Af/AppFrame/afMemDC.h"

zQsfErrorSummary::zQsfErrorSummary(zafDocument* document) : zqyErrorSummary(document) {}

zQsfErrorSummary::~zQsfErrorSummary() = default;

znvErrorSummaryView* zQsfErrorSummary::CreateView(znvErrorSummaryView** viewSlot)
{
    // The constructor reports failure through result, so a view object can exist and still be
    // unusable. It is deleted here, and the caller gets null just as when the allocation fails.
    zpError result(0);
    auto* view = new (std::nothrow)
        zQsfErrorSummaryView(result, viewSlot, GetDocument(), this, kQsfErrorSummaryTemplate, knvErrorSummaryMenu);
    if (view != nullptr && result.IsError()) {
        delete view;
        view = nullptr;
    }
    return view;
}

BEGIN_MESSAGE_MAP(zQsfErrorSummaryView, znvErrorSummaryView)
    ON_LBN_SELCHANGE(knvSummaryListId, OnSelectError)
END_MESSAGE_MAP()

zQsfErrorSummaryView::zQsfErrorSummaryView(zpError& rResult, znvErrorSummaryView** ownerSlot, zafDocument* document,
                                           znvErrorSummary* summary, uint32_t templateId, uint32_t menuId)
    : znvErrorSummaryView(rResult, ownerSlot, document, summary, templateId, menuId)
{
    zQsfEnsureResources();
}

zQsfErrorSummaryView::~zQsfErrorSummaryView()
{
    // The button objects are members and outlive this body, so their windows are destroyed first.
    // A pointer is null when CreateControl never made that button.
    for (auto* button : {mPrintButton.get(), mCloseButton.get()})
        if (button != nullptr && button->m_hWnd)
            button->DestroyWindow();
}

BOOL zQsfErrorSummaryView::CreateControl(zafControlData& data)
{
    try {
        if (data.id != knvSummaryPrint && data.id != knvSummaryClose)
            return znvErrorSummaryView::CreateControl(data);
        const bool print = data.id == knvSummaryPrint;
        auto button = std::make_unique<zafBitmapButton>();
        // The control data gives a position and a size, while RECT wants edges: x 10 with width 50
        // gives a right edge of 60.
        const RECT rect{data.x, data.y, data.x + data.width, data.y + data.height};
        zpError status(0);
        button->Create(status, data.title.GetString(), data.style, rect, this, data.id,
                       print ? kQsfErrorSummaryPrintBitmap : kQsfErrorSummaryCloseBitmap,
                       kQsfErrorSummaryButtonOptions, kQsfErrorSummaryTransparent, AfxGetResourceHandle(), 0);
        (print ? mPrintButton : mCloseButton) = std::move(button);
        // The button is already stored by now, even if Create failed, which is why the destructor
        // tests m_hWnd as well as the pointer.
        return status.IsOK() ? TRUE : FALSE;
    } catch (...) {
        return FALSE;
    }
}

zpString zQsfErrorSummaryMessage(int32_t count)
{
    const uint16_t id = count == 0 ? kQsfIdsNoErrors : count == 1 ? kQsfIdsOneError : kQsfIdsSomeErrors;
    zpString text = zQsfLoadString(id);
    if (id != kQsfIdsSomeErrors)
        return text;
    // The text holds one "%d"; the count is put in by hand, so a stray
    // conversion in a translated text cannot read past the arguments.
    std::string shown = text.GetText();
    // Only the first "%d" is replaced, so a count of 12 puts "12" in its place; a text without one
    // is shown unchanged.
    const size_t at = shown.find("%d");
    if (at != std::string::npos)
        shown.replace(at, 2, std::to_string(count));
    return zpString(shown.c_str());
}

zpError zQsfErrorSummaryView::UpdateMessage(zpError& rResult)
{
    rResult = 0;
    zafTransparentTextWnd* message = GetMessageWindow();
    if (message == nullptr || !message->m_hWnd)
        return rResult;
    const znvErrorSummary* summary = GetSummary();
    // Without a summary the count is taken as 0, which selects the text for no errors.
    message->SetWindowText(zQsfErrorSummaryMessage(summary != nullptr ? summary->GetCount() : 0).GetText());
    return rResult;
}

void zQsfErrorSummaryView::OnSelectError()
{
    // This class's message map is searched before the base's, so the framework's selection
    // handling has to be called from here before going to the error.
    OnSelChange();
    OnGoToError();
}
