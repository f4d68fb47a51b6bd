// MessageBoxA and the replaceable message sink it answers through.

#include "Platform/Win32/MessageBox.h"

#include <cstdio>
#include <utility>

#include "Platform/Win32/Win32MaskText.h"

namespace fvplatform {
namespace {

int StderrSink(const MessageBoxRequest& request)
{
    std::fprintf(stderr, "[%s] %s\n", request.caption.c_str(), request.text.c_str());
    return DefaultMessageBoxAnswer(request.type);
}

MessageBoxSink& CurrentSink()
{
    static MessageBoxSink sink = StderrSink;
    return sink;
}

} // namespace

int InvokeMessageBoxSink(const MessageBoxRequest& request)
{
    // Copy first: a sink may replace itself while it runs.
    MessageBoxSink sink = CurrentSink();
    // Every box passes here: whatever sink is installed sees no long number whole.
    MessageBoxRequest masked = request;
    MaskDigitRuns(masked.text);
    MaskDigitRuns(masked.caption);
    return sink(masked);
}

MessageBoxSink SetMessageBoxSink(MessageBoxSink sink)
{
    MessageBoxSink previous = std::move(CurrentSink());
    CurrentSink() = sink ? std::move(sink) : MessageBoxSink(StderrSink);
    return previous;
}

int DefaultMessageBoxAnswer(UINT type)
{
    static const int kButtons[][3] = {
        {IDOK, IDOK, IDOK},                // MB_OK
        {IDOK, IDCANCEL, IDCANCEL},        // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE},      // MB_ABORTRETRYIGNORE
        {IDYES, IDNO, IDCANCEL},           // MB_YESNOCANCEL
        {IDYES, IDNO, IDNO},               // MB_YESNO
        {IDRETRY, IDCANCEL, IDCANCEL},     // MB_RETRYCANCEL
        {IDCANCEL, IDTRYAGAIN, IDCONTINUE} // MB_CANCELTRYCONTINUE
    };
    UINT buttons = type & MB_TYPEMASK;
    if (buttons > 6)
        buttons = 0;
    UINT def = (type & MB_DEFMASK) >> 8;
    if (def > 2)
        def = 0;
    return kButtons[buttons][def];
}

} // namespace fvplatform

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    fvplatform::MessageBoxRequest request{owner, text ? text : "", caption ? caption : "Error", type};
    return fvplatform::InvokeMessageBoxSink(request);
}
