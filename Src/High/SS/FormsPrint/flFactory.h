// zflFactory: makes the print layer's painter, dialogs, session and abort
// dialog, and zflPrintSession: one printed document's time at the spooler.
//
// The forms print job never creates these objects itself, so that an
// application can hand in a factory of its own painter, dialog or session.
// The session keeps the user from starting anything else while a document
// prints: it disables the main window, installs the frame's abort procedure
// and shows the "Printing Form(s)" dialog whose Cancel sets the frame's
// print-cancel flag; ending the session undoes all three.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pError.h"

class CWnd;
class zPainterBase;
class zafDialog;
class zafPrintAbortDlg;
class zflFormsPrintJob;
class zflPrintDialog;
class zflPrintPainter;
class zflPrintSession;

// The abort dialog's template and what it is built with.
inline constexpr uint16_t kflPrintAbortDialog = 10005;
inline constexpr uint32_t kflPrintAbortBitmap = 8000;
inline constexpr uint8_t kflPrintAbortFrames = 6;
// The payroll print dialog's template.
inline constexpr uint16_t kflPayrollPrintDialog = 12007;
// The abort dialog's window could not be made.
inline constexpr Error_t_t kflErrAbortDialog = 25012;
inline constexpr Error_t_t kflErrNoMemory = 3;

// Makes sure the print layer's dialogs and strings are registered.
void zflEnsurePrintResources();

class zflFactory {
public:
    zflFactory() = default;
    // Virtual so that an application's factory goes with its own members.
    virtual ~zflFactory() = default;
    zflFactory(const zflFactory&) = delete;
    zflFactory& operator=(const zflFactory&) = delete;

    // Each clears rError first; 3 and null when the object cannot be made.
    // The objects belong to the caller.
    virtual zflPrintPainter* CreatePrintPainter(zpError& rError);
    // The payroll dialog for 12007, the tax dialog for any other template;
    // both edit the job's settings.
    virtual zflPrintDialog* CreatePrintDialog(zpError& rError, uint16_t dialogId, zflFormsPrintJob* job);
    virtual zflPrintSession* CreatePrintSession(zpError& rError);
    virtual zafPrintAbortDlg* CreatePrintAbortDialog(zpError& rError);
};

class zflPrintSession {
public:
    explicit zflPrintSession(zflFactory* factory) : mFactory(factory) {}
    // Enables the main window again when it was enabled at Start and takes
    // down the abort dialog this session showed.
    virtual ~zflPrintSession();
    zflPrintSession(const zflPrintSession&) = delete;
    zflPrintSession& operator=(const zflPrintSession&) = delete;

    // Disables the main window, clears the print-cancel flag, installs the
    // abort procedure on the painter's printer context and shows the abort
    // dialog modeless; 25012 when its window cannot be made.
    virtual zpError Start(zpError& rError, zPainterBase* painter);

    uint32_t WasMainWindowEnabled() const { return mMainWindowEnabled; }
    // The abort dialog shown now (one for the process), or null.
    static zafDialog* GetAbortDialog();

private:
    zflFactory* mFactory;  // not owned
    uint32_t mMainWindowEnabled = 1;
    bool mStarted = false;
    CWnd* mMainWindow = nullptr;
    zafDialog* mShown = nullptr;
};
