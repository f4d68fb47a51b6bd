// ztfFontsInstalledTarget: the form fonts for the run of the application.
//
// The application makes one at start-up and keeps it in its command-target
// list as "zafFontsInstalledTarget". It adds the nine form-font files to the
// font table by their absolute paths. A debug run remembers every addition and
// takes those fonts away again when the target is destroyed; a normal run
// leaves them in the table. Print paths ask it to verify the
// fonts first: a missing one is alerted and stops the print.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Mfc/AfxGdi.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Win/Af/AppFrame/afCmdTgt.h"
#include "Src/Win/Af/AppFrame/afString.h"

inline constexpr Error_t_t ktfNoFontsAlert = 25013;
inline constexpr Error_t_t ktfFontsMissing = 25001;

class ztfFontsInstalledTarget : public zafCommandTarget {
public:
    ztfFontsInstalledTarget(uint16_t spare, uint16_t install);
    ~ztfFontsInstalledTarget() override;

    // 0 when every verification style finds its full name; otherwise the user
    // is alerted (25013, "NoFonts") and the answer is 25001.
    zpError VerifyFontsInstalled();
    // The text that opens the missing-fonts alert.
    virtual void GetMissingFontsMessage(zafString& text);

    // Adds one file; greater than 0 when it was added.
    int InstallFont(const char* path);
    void RemoveInstalledFont(const std::string& entry);
    // Writes the collected lines to the diagnostic log as one plain message.
    void ReportLog(uint16_t show);

    const std::vector<std::string>& GetInstalledList() const { return mInstalled; }
    // Every text ReportLog wrote out, for whoever wants to see what was logged.
    const std::vector<std::string>& GetReports() const { return mReports; }

    // The INI switches, each 1 when on.
    uint16_t GetDebugSwitch() const { return mDebug; }
    uint16_t GetForceSwitch() const { return mForce; }
    uint16_t GetSkipFirstSwitch() const { return mSkipFirst; }
    uint16_t GetSkipSecondSwitch() const { return mSkipSecond; }

protected:
    // The screen's device context for the verification; null when there is none.
    virtual HDC GetScreenDC();
    virtual void ReleaseScreenDC(HDC dc);

private:
    void ReadSwitches();
    void PostFontChange(const char* failure);
    void OnFontCommand() {}

    uint16_t mSpare;
    uint16_t mInstall;
    std::vector<std::string> mInstalled;
    std::vector<std::string> mLog;
    std::vector<std::string> mReports;
    uint16_t mDebug = 0;
    uint16_t mForce = 0;
    uint16_t mSkipFirst = 0;
    uint16_t mSkipSecond = 0;

    DECLARE_MESSAGE_MAP()
};

class zafApplication;

// Makes the application's one form-font target, which installs the fonts,
// and keeps it in the application's command-target list under its name;
// nothing when the list already holds one. 3 when it cannot be made.
zpError ztfRegisterFontsTarget(zpError& rError, zafApplication* app);
// The form-font target of the application's list, or null.
ztfFontsInstalledTarget* ztfFindFontsTarget(zafApplication* app);
