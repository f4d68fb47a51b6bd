// The form-font installation target.
#include "Src/Win/TF/TaxFrame/tfFonts.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "Platform/Gdi/GdiRender.h"
#include "Platform/Win32/MessageBox.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Message.h"
#include "Platform/Win32/Win32User.h"
#include "Src/Low/ET/WinPntr/iWinPntr.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Win/Af/AppFrame/afAlert.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afConfig.h"
#include "Src/Win/Af/AppFrame/afLog.h"
#include "Src/Low/ET/WinPntr/iwFntTbl.h"

// Adds the form-font files to the Windows font table through a command target, and checks on a
// screen device context that the faces the forms use can be found. Registering the target
// constructs it, and the constructor reads the switches, adds the files and announces the change;
// the destructor takes back the recorded additions. These steps and the verification gather their
// lines in one shared log. ReportLog joins that log into a single text but does not empty it, so
// its callers clear it afterwards.
void ztfRegisterFontResources();

namespace {

constexpr uint16_t kIgnoredCommand = 10031;
constexpr uint16_t kMessageStart = 10589;
constexpr uint16_t kMessageEnd = 10590;
constexpr uint16_t kSwitchSection = 10591;
constexpr uint16_t kForceKey = 10592;
constexpr uint16_t kSkipFirstKey = 10593;
constexpr uint16_t kSkipSecondKey = 10594;
constexpr uint16_t kDebugKey = 10595;
constexpr uint16_t kSwitchDefault = 10596;
constexpr uint16_t kCancelText = 9036;
constexpr uint32_t kAlertStyle = 0x36; // exclamation, one button

// The error code is read before anything else, because a later system call could replace it. The
// format must take an int and then a string, as "%d: %s" does. The text starts empty, so a code
// without a system message still gives a valid line.
std::string SystemErrorLine(const char* format)
{
    DWORD code = ::GetLastError();
    char text[512] = "";
    ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                     sizeof text, nullptr);
    char line[700];
    std::snprintf(line, sizeof line, format, static_cast<int>(code), text);
    return line;
}

void EnsureTargetStrings()
{
    static bool registered = false;
    if (!registered) {
        // The flag is set before the call, so a nested call returns at once and the resources are
        // registered only once.
        registered = true;
        ztfRegisterFontResources();
    }
}

// The strings of the target, loaded from the process's own resources.
zafString LoadTargetString(uint16_t id)
{
    EnsureTargetStrings();
    // The resource handle is shared by other MFC loads, so the caller's value is put back once the
    // string is made.
    HINSTANCE saved = AfxGetResourceHandle();
    AfxSetResourceHandle(nullptr);
    zpError ignored = 0;
    zafString text(ignored, id);
    AfxSetResourceHandle(saved);
    return text;
}

// Carries the wanted name through the LPARAM of the enumeration. The pointer is borrowed and has
// to live only as long as that call.
struct EnumProbe {
    const char* fullName;
};

// A matching full name returns 0, which ends the enumeration and becomes the result of
// EnumFontFamiliesA; that is how the verification learns of the match. A TrueType font with
// another name returns 1 to ask for the next one.
int MatchFullName(const LOGFONTA* font, const TEXTMETRICA*, DWORD type, LPARAM data)
{
    const auto* probe = reinterpret_cast<const EnumProbe*>(data);
    // The system passes the LOGFONT as the first member of an ENUMLOGFONT, so the cast reaches the
    // full name behind it.
    const auto* elf = reinterpret_cast<const ENUMLOGFONTA*>(font);
    if (!(type & TRUETYPE_FONTTYPE))
        return 0;
    return std::strcmp(reinterpret_cast<const char*>(elf->elfFullName), probe->fullName) == 0 ? 0 : 1;
}

} // namespace

// The handler has an empty body, so the target takes this command and does nothing with it.
BEGIN_MESSAGE_MAP(ztfFontsInstalledTarget, zafCommandTarget)
    ON_COMMAND(kIgnoredCommand, OnFontCommand)
END_MESSAGE_MAP()

ztfFontsInstalledTarget::ztfFontsInstalledTarget(uint16_t spare, uint16_t install)
    : zafCommandTarget("zafFontsInstalledTarget"), mSpare(spare), mInstall(install)
{
    // Must come before the files are added, since InstallFont acts on the skip-first and debug
    // switches.
    ReadSwitches();
    if (!mInstall)
        return;
    std::vector<std::string> files;
    zwdGetFormFontFiles(files);
    for (const std::string& file : files) {
        // By the absolute path of the font map only: never a name the system searches for.
        std::string path = fvplatform::gdi::FormFontPath(file.c_str());
        // An empty path goes in as null, which InstallFont answers with 0 and no log line; the
        // loop then goes on to the next file.
        InstallFont(path.empty() ? nullptr : path.c_str());
    }
    zwdSetFormFontsInstalled(true);
    // Posted once after the whole loop, so other programs reread the font table one time and not
    // once per file.
    PostFontChange("CTOR PostMessage font broadcast failed with error %d: %s");
    ReportLog(mDebug);
    mLog.clear();
}

ztfFontsInstalledTarget::~ztfFontsInstalledTarget()
{
    // Tests the same flag as the constructor, so a target that installed nothing announces
    // nothing. In a normal run the list is empty: no font is removed, but the installed mark is
    // still cleared and the change still posted.
    if (mInstall) {
        for (const std::string& entry : mInstalled)
            RemoveInstalledFont(entry);
        zwdSetFormFontsInstalled(false);
        PostFontChange("DTOR PostMessage font broadcast failed with error %d: %s");
        ReportLog(mDebug);
        mLog.clear();
    }
    mInstalled.clear();
}

void ztfFontsInstalledTarget::ReadSwitches()
{
    EnsureTargetStrings();
    HINSTANCE saved = AfxGetResourceHandle();
    AfxSetResourceHandle(nullptr);
    zpError ignored = 0;
    zafString section(ignored, kSwitchSection);
    auto read = [&](uint16_t keyId) -> uint16_t {
        zafString key(ignored, keyId);
        zafConfigString value(zafString(), section, key, kSwitchDefault);
        // Only the number 1 turns a switch on; a value of 2 reads as 0.
        return value.ToUShort() == 1 ? 1 : 0;
    };
    mForce = read(kForceKey);
    mSkipFirst = read(kSkipFirstKey);
    mSkipSecond = read(kSkipSecondKey);
    mDebug = read(kDebugKey);
    AfxSetResourceHandle(saved);
}

// The one attempt is by the font map's path. Force and skip-second act only on
// the later attempts by bare name, system folder or resource file, which are
// never made here, so they change nothing.
int ztfFontsInstalledTarget::InstallFont(const char* path)
{
    if (!path || !*path)
        return 0;
    if (mSkipFirst) {
        mLog.push_back(std::string("AddFontResource() 1st attempt: skip install font ") + path);
        return 0;
    }
    // The call returns the number of fonts it added, so 0 means failure.
    int result = ::AddFontResourceA(path);
    if (result > 0) {
        // Only a debug run records its additions, and so takes them away at exit;
        // a normal run leaves the fonts in the system's table.
        if (mDebug) {
            mLog.push_back(std::string("AddFontResource() 1st attempt: successfully installed font ") + path);
            // Keeps the path exactly as it was added, because RemoveFontResourceA must be given
            // the same name.
            mInstalled.emplace_back(path);
        }
    } else {
        mLog.push_back(std::string("AddFontResource() 1st attempt: failed to install font ") + path);
    }
    return result;
}

void ztfFontsInstalledTarget::RemoveInstalledFont(const std::string& entry)
{
    // The destructor is walking mInstalled while it calls this, so the entry must not be erased
    // here; the outcome goes to the log only.
    BOOL removed = ::RemoveFontResourceA(entry.c_str());
    mLog.push_back((removed ? "RemoveFontResource() successfully removed font "
                            : "RemoveFontResource() fail to remove font ") +
                   entry);
}

void ztfFontsInstalledTarget::PostFontChange(const char* failure)
{
    // Posting does not wait for the receivers, so a window that has stopped responding cannot hold
    // up start-up or exit.
    if (!::PostMessageA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0))
        mLog.push_back(SystemErrorLine(failure));
}

void ztfFontsInstalledTarget::ReportLog(uint16_t show)
{
    if (mLog.empty())
        return;
    // Lines "a" and "b" become "\na\nb\n". An empty log has already returned above and leaves no
    // report.
    std::string text = "\n";
    for (const std::string& line : mLog)
        text += line + "\n";
    // A plain message, never a format: file names may hold a '%'.
    xjdLogging::GetInstance()->WriteLine(text.c_str());
    mReports.push_back(text);
    if (show)
        ::MessageBoxA(nullptr, text.c_str(), "Debug Font Installation", MB_OK);
}

void ztfFontsInstalledTarget::GetMissingFontsMessage(zafString& text)
{
    zafString start = LoadTargetString(kMessageStart);
    zafString end = LoadTargetString(kMessageEnd);
    text = zafString(zpString((std::string(start.GetText()) + end.GetText()).c_str()));
}

HDC ztfFontsInstalledTarget::GetScreenDC() { return ::GetDC(nullptr); }

void ztfFontsInstalledTarget::ReleaseScreenDC(HDC dc) { ::ReleaseDC(nullptr, dc); }

// Counts the styles whose font was found and compares that with the number of styles asked for.
// Without a screen context nothing is counted, so a list that is not empty leads to the alert,
// then without font names.
zpError ztfFontsInstalledTarget::VerifyFontsInstalled()
{
    zpError result = 0;
    mLog.clear();
    uint16_t found = 0;
    std::vector<std::string> missing;
    zwdFormFontTable table{};
    zwdGetFormFontTable(table);
    std::vector<uint16_t> styles;
    // The loaded table decides when it has both its style list and its counts, where the fourth
    // count is the length of the list; otherwise the built-in list is used.
    if (table.verification && table.counts)
        styles.assign(table.verification, table.verification + table.counts[3]);
    else
        styles.assign(kFormFontVerifyStyles, kFormFontVerifyStyles + kFormFontVerifyCount);

    if (HDC screen = GetScreenDC()) {
        CDC dc(screen);
        zwPainter painter(1);
        zpError status = 0;
        painter.SetImageResolution(status, 10, 6);
        painter.SetZoom(status, 100);
        painter.SetOrigin(status, 0, 0);
        painter.AttachDC(&dc);
        for (uint16_t style : styles) {
            const zwdTextStyle* record = zwdGetTextStyle(style);
            const char* fullName = record ? zwdGetFullName(record->fullName) : "";
            LOGFONTA lf{};
            painter.BuildLogFont(style, lf);
            if (!lf.lfFaceName[0]) {
                missing.emplace_back(fullName); // the table is not there until the fonts are
                continue;
            }
            HFONT font = ::CreateFontIndirectA(&lf);
            if (!font) {
                // This style is neither counted as found nor listed as missing, so the alert still
                // appears but does not name it.
                mLog.push_back(std::string("VerifyFontsInstalled() failed on CreateFontIndirect font: ") + fullName +
                               "\n");
                mLog.push_back(SystemErrorLine("CreateFontIndirect last error %d: %s"));
                continue;
            }
            // The old font is kept so that it can be selected again, because a font still selected
            // into a context must not be deleted.
            HGDIOBJ previous = ::SelectObject(screen, font);
            EnumProbe probe{fullName};
            if (::EnumFontFamiliesA(screen, lf.lfFaceName, MatchFullName, reinterpret_cast<LPARAM>(&probe)) == 0)
                ++found;
            else
                missing.emplace_back(fullName);
            ::SelectObject(screen, previous);
            ::DeleteObject(font);
        }
        // The painter lets go of the context first, then Detach takes the handle out of the CDC,
        // so that ReleaseScreenDC alone gives it back.
        painter.AttachDC(nullptr);
        dc.Detach();
        ReleaseScreenDC(screen);
    }

    if (found != styles.size()) {
        zafString message;
        GetMissingFontsMessage(message);
        std::string text = message.GetText();
        if (!missing.empty()) {
            text += "\nBelow fonts need to be re-installed:\n";
            for (const std::string& name : missing)
                text += name + "\n";
            // Drops the line break after the last name.
            text.pop_back();
        }
        zafErrorAlert alert(0, 0, ktfNoFontsAlert, zafString(zpString(text.c_str())), kAlertStyle, 0xFFFF, nullptr,
                            0xFFFF, 0, 0, kCancelText);
        alert.DoModalWithDetail(zpError(ktfNoFontsAlert), zpString("NoFonts"));
        // The user has already seen this text, so it is logged for ReportLog(0), which writes it
        // without a second box.
        mLog.push_back(alert.GetMessageText().GetText());
        result = ktfFontsMissing;
    }
    ReportLog(0);
    mLog.clear();
    return result;
}

ztfFontsInstalledTarget* ztfFindFontsTarget(zafApplication* app)
{
    // The name must stay the one the constructor gives its base class. The cast gives null for an
    // entry of another type.
    return app ? dynamic_cast<ztfFontsInstalledTarget*>(app->GetCommandTargets().Find("zafFontsInstalledTarget"))
               : nullptr;
}

zpError ztfRegisterFontsTarget(zpError& rError, zafApplication* app)
{
    // A missing application or an existing target returns without raising an error, so a second
    // call is harmless.
    if (rError.IsError() || !app || ztfFindFontsTarget(app))
        return rError;
    auto* target = new (std::nothrow) ztfFontsInstalledTarget(0, 1);
    if (!target)
        return rError = zpRaisedError(3, "tfFonts", __LINE__, false);
    // The constructor has already added the fonts by the time the list receives the target.
    return app->GetCommandTargets().Add(rError, target);
}
