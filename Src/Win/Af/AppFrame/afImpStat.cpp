// The whole of zmImportStatusCallback: the import's wait panel and its progress.

#include "Src/Win/Af/AppFrame/afImpStat.h"

#include <new>

#include "Src/Win/Af/AppFrame/afWaitDlg.h"

zmImportStatusCallback::zmImportStatusCallback(uint16_t countingMode, uint32_t interval)
    : zimImportStatusCallback(countingMode, interval)
{
}

zmImportStatusCallback::~zmImportStatusCallback()
{
    zafDialog* dialog = mWaitDialog;
    if (!dialog)
        return;
    if (dialog->m_hWnd && ::GetCapture() == dialog->m_hWnd)
        ::ReleaseCapture();
    if (dialog->m_hWnd && ::IsWindow(dialog->m_hWnd))
        dialog->DestroyWindow(); // the dialog deletes itself and clears the member
    if (mWaitDialog) // never got a window
        delete mWaitDialog;
    mWaitDialog = nullptr;
}

zafWaitDlg* zmImportStatusCallback::GetWaitDialog() const { return static_cast<zafWaitDlg*>(mWaitDialog); }

void zmImportStatusCallback::ReportProgress()
{
    if (zafWaitDlg* wait = GetWaitDialog()) {
        wait->Animate(kafImportWaitFrameDelay, FALSE);
        return;
    }
    auto* wait = new (std::nothrow)
        zafWaitDlg(kafImportWaitTemplate, kafImportWaitStrip, kafImportWaitFrames, nullptr, 0);
    if (!wait)
        return; // the next report tries again
    if (!wait->RunModeless(&mWaitDialog, nullptr)) {
        // Without a window the panel is of no use; the next report tries again.
        mWaitDialog = nullptr;
        delete wait;
        return;
    }
    wait->Animate(kafImportWaitFrameDelay, FALSE);
    ::SetCapture(wait->m_hWnd);
}
