// MessageBoxA over a replaceable message sink.
//
// There is no desktop here: a message box is handed to the installed sink,
// which answers with a button id. The default sink writes the box to stderr
// and answers as a host without a user would (the default button). Tests
// install a sink that records the box and scripts the answer. Text and caption
// are masked (zpMaskDigitRuns) before any sink sees them.
#pragma once

#include <functional>
#include <string>

#include "Platform/Win32/Win32Types.h"

// Buttons and icons (the low nibbles of the style word).
#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_CANCELTRYCONTINUE 0x00000006u
#define MB_TYPEMASK 0x0000000Fu
#define MB_ICONHAND 0x00000010u
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x000000F0u
#define MB_DEFBUTTON1 0x00000000u
#define MB_DEFBUTTON2 0x00000100u
#define MB_DEFBUTTON3 0x00000200u
#define MB_DEFBUTTON4 0x00000300u
#define MB_HELP 0x00004000u
#define MB_DEFMASK 0x00000F00u
#define MB_APPLMODAL 0x00000000u
#define MB_SYSTEMMODAL 0x00001000u
#define MB_TASKMODAL 0x00002000u
#define MB_SETFOREGROUND 0x00010000u
#define MB_TOPMOST 0x00040000u

// Button ids a box answers with.
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDHELP 9
#define IDTRYAGAIN 10
#define IDCONTINUE 11

namespace fvplatform {

struct MessageBoxRequest {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};

using MessageBoxSink = std::function<int(const MessageBoxRequest&)>;

// Installs a sink and returns the one it replaces; an empty sink restores the default.
MessageBoxSink SetMessageBoxSink(MessageBoxSink sink);

// Hands a box to the installed sink.
int InvokeMessageBoxSink(const MessageBoxRequest& request);

// The answer a host without a user gives: the default button of the style.
int DefaultMessageBoxAnswer(UINT type);

} // namespace fvplatform

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
