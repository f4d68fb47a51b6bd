// The whole of zflFactory and zflPrintSession: the print layer's parts made and a document spooled.

#include "Src/High/SS/FormsPrint/flFactory.h"

#include <new>

#include "Src/High/SS/FormsPrint/flPrntPn.h"
#include "Src/High/SS/FormsPrint/flPrtDlg.h"
#include "Src/High/SS/FormsPrint/flPrtJob.h"
#include "Src/Low/ET/WinPntr/iWinPntr.h"
#include "Src/Win/Af/AppFrame/afPrint.h"
#include "Src/Win/Af/AppFrame/afPrintAbort.h"
#include "Src/Win/Af/AppFrame/afResCtx.h"
#include "Src/Win/Af/AppFrame/afWaitDlg.h"

// Made by the resource compiler from flPrint.rc.
void zflRegisterPrintResources();

// Makes the print layer's objects and guards the application while a document prints. The factory
// methods clear the error, register resources where a dialog needs them, and pass each new object
// through Made, which reports a failed allocation. A session gets its abort dialog from the
// factory in Start, and its destructor undoes what Start did to the main window and the dialog.
// Session and dialog share gAbortDialog, which tells whether the dialog still exists.
void zflEnsurePrintResources()
{
    static bool registered = false;
    if (!registered) {
        // Set before the calls, so a nested call returns at once instead of registering again.
        registered = true;
        zafEnsureFrameResources();
        zflRegisterPrintResources();
    }
}

namespace {

// The abort dialog shown now; the dialog clears it when its window goes.
zafDialog* gAbortDialog = nullptr;

template <class T>
T* Made(zpError& rError, T* object)
{
    // The nothrow new gives null instead of throwing, and this turns that null into error 3.
    if (!object)
        rError = zpError(kflErrNoMemory);
    return object;
}

}  // namespace

zflPrintPainter* zflFactory::CreatePrintPainter(zpError& rError)
{
    rError = kNoError;
    return Made(rError, new (std::nothrow) zflPrintPainter(this));
}

zflPrintDialog* zflFactory::CreatePrintDialog(zpError& rError, uint16_t dialogId, zflFormsPrintJob* job)
{
    rError = kNoError;
    zflEnsurePrintResources();
    // A null job is allowed; the dialog is then built with null settings.
    zflPrintSettings* settings = job ? &job->GetSettings() : nullptr;
    if (dialogId == kflPayrollPrintDialog)
        return Made<zflPrintDialog>(rError, new (std::nothrow) zflPrintPayrollDialog(dialogId, settings));
    return Made(rError, new (std::nothrow) zflPrintDialog(dialogId, settings));
}

zflPrintSession* zflFactory::CreatePrintSession(zpError& rError)
{
    rError = kNoError;
    return Made(rError, new (std::nothrow) zflPrintSession(this));
}

zafPrintAbortDlg* zflFactory::CreatePrintAbortDialog(zpError& rError)
{
    rError = kNoError;
    zflEnsurePrintResources();
    return Made(rError, new (std::nothrow) zafPrintAbortDlg(kflPrintAbortDialog, kflPrintAbortBitmap,
                                                            kflPrintAbortFrames, nullptr, 1));
}

// ---- zflPrintSession ----

zafDialog* zflPrintSession::GetAbortDialog() { return gAbortDialog; }

zpError zflPrintSession::Start(zpError& rError, zPainterBase* painter)
{
    if (rError.IsError())
        return rError;
    // Set before anything can fail, so the destructor enables the main window again even when
    // Start returns an error.
    mStarted = true;
    mMainWindow = AfxGetMainWnd();
    mMainWindowEnabled = mMainWindow && mMainWindow->m_hWnd && mMainWindow->IsWindowEnabled() ? 1 : 0;
    // A window that was already disabled is left alone, and the recorded 0 keeps the destructor
    // from enabling it.
    if (mMainWindowEnabled)
        mMainWindow->EnableWindow(FALSE);
    // Cleared before the abort procedure goes in, so a Cancel left from an earlier document does
    // not count for this one.
    zafClearPrintUserAbort();
    if (auto* gdi = dynamic_cast<zwPainter*>(painter); gdi && gdi->GetDC() && gdi->IsPrinting())
        gdi->GetDC()->SetAbortProc(zafPrintAbortProc);

    zafPrintAbortDlg* dialog = mFactory ? mFactory->CreatePrintAbortDialog(rError) : nullptr;
    gAbortDialog = dialog;
    if (!dialog) {
        if (rError.IsOK() && !mFactory)
            rError = zpError(kflErrNoMemory);
        return rError;
    }
    if (!dialog->RunModeless(&gAbortDialog, mMainWindow)) {
        // A dialog whose window failed may already have gone with it.
        if (gAbortDialog == dialog)
            delete dialog;
        gAbortDialog = nullptr;
        return rError = zpError(kflErrAbortDialog);
    }
    // Recorded only once the window exists, so a dialog deleted above is never touched by the
    // destructor.
    mShown = dialog;
    return rError;
}

zflPrintSession::~zflPrintSession()
{
    // The main window is enabled before the dialog goes. In the other order Windows would find it
    // disabled and could activate another application's window.
    if (mStarted && mMainWindowEnabled && mMainWindow && mMainWindow->m_hWnd)
        mMainWindow->EnableWindow(TRUE);
    // The user may have closed the dialog already, and then mShown points to a deleted object.
    // Comparing the pointers first avoids using it.
    if (mShown && gAbortDialog == mShown) {
        // Destroying the window deletes the dialog and clears the pointer.
        if (mShown->m_hWnd)
            mShown->DestroyWindow();
        gAbortDialog = nullptr;
    }
}
