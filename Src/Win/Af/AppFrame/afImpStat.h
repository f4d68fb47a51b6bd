// zmImportStatusCallback: the wait panel a payroll import shows while it runs.
//
// The first progress report opens the panel (template 10010, animation strip
// 8002 of five frames) modeless and captures the mouse, so that the user's
// clicks do not reach windows the import is changing; every later report
// plays the strip once. Destroying the callback releases both.
#pragma once

#include <cstdint>

#include "Src/High/SS/Import/imStatCb.h"

class zafDialog;
class zafWaitDlg;

inline constexpr uint32_t kafImportWaitTemplate = 10010;
inline constexpr uint32_t kafImportWaitStrip = 8002;
inline constexpr uint8_t kafImportWaitFrames = 5;
inline constexpr uint32_t kafImportWaitFrameDelay = 200;

class zmImportStatusCallback : public zimImportStatusCallback {
public:
    zmImportStatusCallback(uint16_t countingMode = 0, uint32_t interval = 1);
    ~zmImportStatusCallback() override;
    zmImportStatusCallback(const zmImportStatusCallback&) = delete;
    zmImportStatusCallback& operator=(const zmImportStatusCallback&) = delete;

    void ReportProgress() override;

    zafWaitDlg* GetWaitDialog() const;

private:
    // Cleared by the dialog when its window goes.
    zafDialog* mWaitDialog = nullptr;
};
