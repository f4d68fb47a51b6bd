// The field services: input hints, error list, clipboard transfer and value formatting.

#include "Src/High/SS/EditWnd/weServ.h"

#include <cstring>

#include "Platform/Mfc/AfxWin.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/TF/TaxFrame/tfApp.h"
#include "Src/Win/TF/TaxFrame/tfErrLst.h"

// Made by the resource compiler from weWnd.rc.
void zweRegisterWindowResources();

// Gives the field windows a few small services that keep their state at file level. Clipboard text
// moves through global memory blocks, and each successful open is paired with a close. Hints and
// errors are looked up at call time: an installed provider or list comes first, then the running
// tax-form application, then a neutral answer. Both setters hand back what they replaced, so a
// caller can install its own and later restore the old one.
uint16_t gShowFieldTips = 1;

zpError PasteTextFromClipboard(zpString& target)
{
    if (!::IsClipboardFormatAvailable(CF_TEXT))
        return zpError(25006);
    CWnd* main = AfxGetMainWnd();
    if (!::OpenClipboard(main ? main->m_hWnd : nullptr))
        return zpError(0);
    // Stays 25006 when the data handle or the lock comes back null; only Assign can replace it.
    zpError result(25006);
    if (HANDLE data = ::GetClipboardData(CF_TEXT)) {
        auto* global = static_cast<HGLOBAL>(data);
        if (const auto* text = static_cast<const char*>(::GlobalLock(global))) {
            // The block need not end in a zero byte: read no further than its size.
            result = target.Assign(text, strnlen(text, ::GlobalSize(global)));
            ::GlobalUnlock(global);
        }
    }
    ::CloseClipboard();
    return result;
}

zpError CopyTextToClipboard(const zpString& text)
{
    const size_t length = text.GetLength();
    // The clipboard wants movable memory, which GHND gives; the extra byte holds the closing zero,
    // so a text of 3 characters takes 4 bytes.
    HGLOBAL block = ::GlobalAlloc(GHND, length + 1);
    if (block == nullptr)
        return zpError(25007);
    auto* bytes = static_cast<char*>(::GlobalLock(block));
    if (bytes == nullptr) {
        ::GlobalFree(block);
        return zpError(25007);
    }
    if (length != 0)
        std::memcpy(bytes, text.GetText(), length);
    bytes[length] = '\0';
    ::GlobalUnlock(block);
    CWnd* main = AfxGetMainWnd();
    bool taken = false;
    if (::OpenClipboard(main ? main->m_hWnd : nullptr)) {
        ::EmptyClipboard();
        taken = ::SetClipboardData(CF_TEXT, block) != nullptr;
        ::CloseClipboard();
    }
    // After a successful SetClipboardData the system owns the block and it must not be freed; it
    // is still ours only when the clipboard did not open or refused it.
    if (!taken) {
        ::GlobalFree(block);
        return zpError(25008);
    }
    return zpError(0);
}

zpError zedFormatFieldValue(const zccValue& value, uint8_t format, zpString& text)
{
    zpError error(0);
    value.Format(error, text, 1, format);
    return error;
}

void zweFieldErrorList::GetFieldErrors(zpError& rError, zccForm* form, uint16_t field, uint16_t row, zpString& text)
{
    if (rError.IsError())
        return;
    // Cleared before the lookup, so without a tax-form application the caller gets an empty text
    // and no error.
    text.Clear();
    // The running tax-form application's error list, when there is one.
    auto* app = dynamic_cast<ztfApplication*>(zafGetApplication());
    if (ztfErrorList* list = app != nullptr ? app->GetErrorList() : nullptr)
        rError = list->GetFieldErrors(text, form, field, row);
}

namespace {

zweFieldServices::InputHintProvider gInputHints = nullptr;
zweFieldErrorList gEmptyErrorList;
zweFieldErrorList* gErrorList = nullptr;

} // namespace

uint16_t zweFieldServices::GetInputHintID(uint8_t kind, uint8_t format)
{
    if (gInputHints)
        return gInputHints(kind, format);
    if (auto* app = dynamic_cast<ztfApplication*>(zafGetApplication()))
        return app->GetInputHintID(kind, format);
    return ktfDefaultInputHint;
}

zweFieldServices::InputHintProvider zweFieldServices::SetInputHintProvider(InputHintProvider provider)
{
    InputHintProvider previous = gInputHints;
    gInputHints = provider;
    return previous;
}

zweFieldErrorList* zweFieldServices::GetErrorList() { return gErrorList ? gErrorList : &gEmptyErrorList; }

zweFieldErrorList* zweFieldServices::SetErrorList(zweFieldErrorList* list)
{
    zweFieldErrorList* previous = gErrorList;
    gErrorList = list;
    return previous;
}

void zweEnsureWindowResources()
{
    static bool registered = false;
    if (!registered) {
        // Set before registering, so a nested call returns at once.
        registered = true;
        zweRegisterWindowResources();
    }
}
