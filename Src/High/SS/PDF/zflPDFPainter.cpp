// The whole of zflPDFPainter: pages started with messages pumped, and the abort check.

#include "Src/High/SS/PDF/zflPDFPainter.h"

#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/Win32User.h"
#include "Src/Win/Af/AppFrame/afPrintAbort.h"
#include "Src/Low/P/Primary/pErrMake.h"

namespace {
// Lets waiting window messages through before each PDF page and refuses a page once printing was
// cancelled. Both page starts call PumpMessages and then hand over to zpdfCLibPainter, with the
// print-abort flag as the state they share.
const char kThisFile[] = "zflPDFPainter";
constexpr Error_t_t kCancelled = 10261;
}  // namespace

zflPDFPainter::zflPDFPainter(zpError& rError, zpdfDocument* document) : zpdfCLibPainter(rError, document) {}
zflPDFPainter::~zflPDFPainter() = default;

void zflPDFPainter::PumpMessages()
{
    while (!zafGetPrintUserAbort()) {
        MSG message{};
        // Peeking leaves the message queued for the calls below, which would block on an empty
        // queue.
        if (!::PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE))
            return;
        BOOL going = FALSE;
        if (CWinApp* app = AfxGetApp()) {
            going = app->PumpMessage();
        } else if (::GetMessageA(&message, nullptr, 0, 0)) {
            fvplatform::ProcessMessage(message);
            going = TRUE;
        }
        if (!going)
            return;
    }
}

zpError zflPDFPainter::StartNamedPage(zpError& rError, const char* label)
{
    PumpMessages();
    return zpdfCLibPainter::StartNamedPage(rError, label);
}

zpError zflPDFPainter::StartPage(zpError& rError)
{
    PumpMessages();
    if (rError.IsError())
        return rError;
    // Read after the pump, so a cancel handled there stops this very page.
    if (zafGetPrintUserAbort())
        return rError = zpCodedError(kCancelled, kThisFile, __LINE__, nullptr);
    return zpdfCLibPainter::StartPage(rError);
}

uint16_t zflPDFPainter::CheckAbort() { return uint16_t(zafGetPrintUserAbort()); }
