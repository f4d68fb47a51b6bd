#include "Src/High/SS/EditWnd/weServ.h"

#include <cstring>

#include "Platform/Mfc/AfxWin.h"
#include "Src/High/CC/CoreIO/ccValue.h"

// Made by the resource compiler from weWnd.rc.
void zweRegisterWindowResources();

uint16_t gShowFieldTips = 1;

zpError PasteTextFromClipboard(zpString& target)
{
    if (!::IsClipboardFormatAvailable(CF_TEXT))
        return zpError(25006);
    CWnd* main = AfxGetMainWnd();
    if (!::OpenClipboard(main ? main->m_hWnd : nullptr))
        return zpError(0);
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

zpError zedFormatFieldValue(const zccValue& value, uint8_t format, zpString& text)
{
    zpError error(0);
    value.Format(error, text, 1, format);
    return error;
}

void ztfErrorList::GetFieldErrors(zpError& rError, zccForm*, uint16_t, uint16_t, zpString& text)
{
    if (rError.IsError())
        return;
    text.Clear();
}

namespace {

ztfApplication::InputHintProvider gInputHints = nullptr;
ztfErrorList gEmptyErrorList;
ztfErrorList* gErrorList = nullptr;

} // namespace

uint16_t ztfApplication::GetInputHintID(uint8_t kind, uint8_t format)
{
    return gInputHints ? gInputHints(kind, format) : ktfDefaultInputHint;
}

ztfApplication::InputHintProvider ztfApplication::SetInputHintProvider(InputHintProvider provider)
{
    InputHintProvider previous = gInputHints;
    gInputHints = provider;
    return previous;
}

ztfErrorList* ztfApplication::GetErrorList() { return gErrorList ? gErrorList : &gEmptyErrorList; }

ztfErrorList* ztfApplication::SetErrorList(ztfErrorList* list)
{
    ztfErrorList* previous = gErrorList;
    gErrorList = list;
    return previous;
}

void zweEnsureWindowResources()
{
    static bool registered = false;
    if (!registered) {
        registered = true;
        zweRegisterWindowResources();
    }
}
