// The message functions and the whole of zpMessageLogger.

#include "Src/Low/P/Primary/pMsgLog.h"

#include <sstream>

#include "Platform/Win32/MessageBox.h"
#include "Src/Low/P/Primary/pString.h"

namespace {

const int32_t kDefaultMinimumLevel = 4;

// Process-wide and unguarded: everything runs on the user-interface thread.
bool gQuiet = false;
bool gDebugPrompt = true;
bool gDebugMode = false;

UINT StyleOf(uint16_t kind)
{
    switch (kind) {
    case 0:
    case 10: return MB_OK | MB_ICONINFORMATION;
    case 20:
    case 30: return MB_OKCANCEL | MB_ICONQUESTION;
    case 40: return MB_YESNO | MB_ICONQUESTION;
    case 50: return MB_YESNOCANCEL | MB_ICONSTOP;
    default: return MB_OK;
    }
}

uint16_t AnswerOf(int button)
{
    switch (button) {
    case IDOK:
    case IDYES: return 1;
    case IDNO: return 0;
    case IDCANCEL: return 65535;
    default: return 65534;
    }
}

// The shown text: text, then the error's printed form unless omitted.
std::string WithError(const char* text, const zpError& error, bool omitError)
{
    std::ostringstream shown;
    if (text != nullptr)
        shown << text;
    if (!omitError) {
        shown << "\n";
        error.Print(shown, "\n");
    }
    return shown.str();
}

} // namespace

// ---- message functions ----

uint16_t zpShowMessage(zpError& rError, const char* text, const char* title, uint16_t kind,
                       uint16_t defaultAnswer)
{
    if (rError.IsError())
        return defaultAnswer;
    if (gQuiet)
        return 65534;
    int button = MessageBoxA(nullptr, text, title != nullptr ? title : "Warning", StyleOf(kind) | MB_SYSTEMMODAL);
    uint16_t answer = AnswerOf(button);
    // The prompt follows every box until the user once answers Cancel.
    if (gDebugPrompt) {
        int debug = MessageBoxA(nullptr, "Break into debugger? (Cancel to supress this in future)",
                                "WIN32 Debug Message Option", MB_YESNOCANCEL | MB_ICONQUESTION | MB_SYSTEMMODAL);
        if (debug == IDCANCEL)
            gDebugPrompt = false;
    }
    return answer;
}

uint16_t zpShowMessage(zpError& rError, const zpString* text, const zpString* title, uint16_t kind,
                       uint16_t defaultAnswer)
{
    return zpShowMessage(rError, text != nullptr ? text->GetText() : nullptr,
                         title != nullptr ? title->GetText() : nullptr, kind, defaultAnswer);
}

uint16_t zpShowMessageResult(const char* text, const char* title, uint16_t kind, uint16_t defaultAnswer)
{
    zpError status(0);
    return zpShowMessage(status, text, title, kind, defaultAnswer);
}

void zpShowError(const char* text, zpError error, const char* title, uint16_t kind, uint16_t defaultAnswer)
{
    // Nothing is shown while quiet, so the text is not made (a start without the gist library says so twice).
    if (gQuiet)
        return;
    bool messageOnly = error.GetCode() == 24 && error.GetException() == nullptr;
    std::string shown = WithError(text, error, messageOnly);
    zpError status(0);
    zpShowMessage(status, shown.c_str(), title, kind, defaultAnswer);
}

void zpShowInfo(const char* text, zpError error)
{
    std::string shown = WithError(text, error, error.GetCode() == 24);
    zpError status(0);
    zpShowMessage(status, shown.c_str(), "Info", 10, 1);
}

void zpShowWarning(const char* text, zpError error)
{
    std::string shown = WithError(text, error, error.GetCode() == 24);
    zpError status(0);
    zpShowMessage(status, shown.c_str(), "Warning", 10, 1);
}

bool zpIsDebugMode()
{
    return gDebugMode;
}

bool zpSetDebugMode(bool on)
{
    bool previous = gDebugMode;
    gDebugMode = on;
    return previous;
}

bool zpSetMessagesQuiet(bool quiet)
{
    bool previous = gQuiet;
    gQuiet = quiet;
    return previous;
}

bool zpAreMessagesQuiet()
{
    return gQuiet;
}

bool zpSetDebugPrompt(bool on)
{
    bool previous = gDebugPrompt;
    gDebugPrompt = on;
    return previous;
}

bool zpIsDebugPromptOn()
{
    return gDebugPrompt;
}

// ---- zpMessageLogger ----

zpMessageLogger::~zpMessageLogger() = default;

void zpMessageLogger::SetLevel(int level, const std::string& domain)
{
    mLevels[domain] = level;
}

void zpMessageLogger::ResetLevel(const std::string& domain)
{
    mLevels[domain] = kDefaultMinimumLevel;
}

void zpMessageLogger::Fatal(const GenericValue& message, const std::string& domain) { Log(message, domain, 5); }
void zpMessageLogger::Error(const GenericValue& message, const std::string& domain) { Log(message, domain, 4); }
void zpMessageLogger::Warn(const GenericValue& message, const std::string& domain) { Log(message, domain, 3); }
void zpMessageLogger::Info(const GenericValue& message, const std::string& domain) { Log(message, domain, 2); }
void zpMessageLogger::Debug(const GenericValue& message, const std::string& domain) { Log(message, domain, 1); }
void zpMessageLogger::Trace(const GenericValue& message, const std::string& domain) { Log(message, domain, 0); }

bool zpMessageLogger::IsFatalEnabled(const std::string& domain) const { return IsEnabled(domain, 5); }
bool zpMessageLogger::IsErrorEnabled(const std::string& domain) const { return IsEnabled(domain, 4); }
bool zpMessageLogger::IsWarnEnabled(const std::string& domain) const { return IsEnabled(domain, 3); }
bool zpMessageLogger::IsInfoEnabled(const std::string& domain) const { return IsEnabled(domain, 2); }
bool zpMessageLogger::IsDebugEnabled(const std::string& domain) const { return IsEnabled(domain, 1); }
bool zpMessageLogger::IsTraceEnabled(const std::string& domain) const { return IsEnabled(domain, 0); }

bool zpMessageLogger::IsEnabled(const std::string& domain, int level) const
{
    auto found = mLevels.find(domain);
    int32_t minimum = found != mLevels.end() ? found->second : kDefaultMinimumLevel;
    return level >= minimum;
}

void zpMessageLogger::Log(const GenericValue& message, const std::string& domain, int level)
{
    if (!IsEnabled(domain, level))
        return;
    std::string text = std::string("loggingLevel=") + LevelName(level) + "; " + "loggingDomain=" + domain + "; " +
                       message.ToString();
    if (level <= 2)
        zpShowInfo(text.c_str(), zpError(0));
    else if (level == 3)
        zpShowWarning(text.c_str(), zpError(24));
    else
        zpShowError(text.c_str(), zpError(24), nullptr, 10, 1);
}

const char* zpMessageLogger::LevelName(int level)
{
    static const char* const kNames[] = {"TRACE", "DEBUG", "INFO", "WARN", "ERROR", "FATAL"};
    if (level < 0 || level > 5)
        return "";
    return kNames[level];
}
