// zQsfErrorSummary and zQsfErrorSummaryView: the payroll window's list of the
// form's errors.
//
// The framework's summary and its view do the work (snapshot, list, going to
// an error's field); the payroll versions give the window the payroll
// template "Form Errors" with bitmap Print and Close buttons and the payroll
// wording of the message above the list.
#pragma once

#include <cstdint>
#include <memory>

#include "Src/High/SS/Navig/nvErrSmV.h"
#include "Src/High/SS/Navig/nvErrSum.h"

class zafBitmapButton;

// The payroll summary window's template and its buttons' faces.
inline constexpr uint32_t kQsfErrorSummaryTemplate = 30003;
inline constexpr uint16_t kQsfErrorSummaryPrintBitmap = 1024;
inline constexpr uint16_t kQsfErrorSummaryCloseBitmap = 1025;
inline constexpr UINT kQsfErrorSummaryButtonOptions = 0x271;
inline constexpr COLORREF kQsfErrorSummaryTransparent = 0xFF33FF;
// The message by the number of errors: several (with "%d"), one, none.
inline constexpr uint16_t kQsfIdsSomeErrors = 30004;
inline constexpr uint16_t kQsfIdsOneError = 30005;
inline constexpr uint16_t kQsfIdsNoErrors = 30006;

class zQsfErrorSummary : public zqyErrorSummary {
public:
    explicit zQsfErrorSummary(zafDocument* document);
    ~zQsfErrorSummary() override;

    // The payroll view; null when it cannot be made.
    znvErrorSummaryView* CreateView(znvErrorSummaryView** viewSlot) override;
};

class zQsfErrorSummaryView : public znvErrorSummaryView {
public:
    zQsfErrorSummaryView(zpError& rResult, znvErrorSummaryView** ownerSlot, zafDocument* document,
                         znvErrorSummary* summary, uint32_t templateId, uint32_t menuId);
    ~zQsfErrorSummaryView() override;

    // Print and Close become bitmap buttons; the rest as the framework makes them.
    BOOL CreateControl(zafControlData& data) override;
    zpError UpdateMessage(zpError& rResult) override;

    // The payroll window has no "Go To Error" button: choosing an error goes to it.
    void OnSelectError();

    zafBitmapButton* GetPrintButton() const noexcept { return mPrintButton.get(); }
    zafBitmapButton* GetCloseButton() const noexcept { return mCloseButton.get(); }

protected:
    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<zafBitmapButton> mPrintButton;
    std::unique_ptr<zafBitmapButton> mCloseButton;
};

// The summary message for count errors, "%d" filled in.
zpString zQsfErrorSummaryMessage(int32_t count);
