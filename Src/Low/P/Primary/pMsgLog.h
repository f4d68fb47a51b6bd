// Message output and the message logger.
//
// The message functions put a text, optionally followed by the printed form of
// a zpError, into a system-modal message box and return the button pressed as
// a small answer code (1 OK or Yes, 0 No, 65535 Cancel, 65534 nothing shown or
// another button). A process-wide quiet switch silences them for operations
// that must not interrupt the user.
//
// zpMessageLogger is the framework's ILogger: a message whose level reaches
// its domain's minimum level (ERROR unless set) is shown through the message
// functions, prefixed with its level and domain.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Interface/ILogger.h"
#include "Src/Low/P/Primary/pError.h"

class zpString;

// Message kinds: 0 or 10 information (OK); 20 or 30 question (OK, Cancel);
// 40 question (Yes, No); 50 stop (Yes, No, Cancel); anything else plain OK.
uint16_t zpShowMessage(zpError& rError, const char* text, const char* title, uint16_t kind,
                       uint16_t defaultAnswer);
uint16_t zpShowMessage(zpError& rError, const zpString* text, const zpString* title, uint16_t kind,
                       uint16_t defaultAnswer);
uint16_t zpShowMessageResult(const char* text, const char* title = nullptr, uint16_t kind = 10,
                             uint16_t defaultAnswer = 1);
// The text, then (unless error is the bare code 24, "message only") the error's printed form.
void zpShowError(const char* text, zpError error, const char* title = nullptr, uint16_t kind = 10,
                 uint16_t defaultAnswer = 1);
// Titled "Info" and "Warning"; the error text is left out whenever its code is 24.
void zpShowInfo(const char* text, zpError error);
void zpShowWarning(const char* text, zpError error);
// Off unless a developer's host turns it on; only then does the debug prompt follow a box.
bool zpIsDebugMode();
bool zpSetDebugMode(bool on);

// The quiet switch; each setter returns the previous value so callers can restore it.
bool zpSetMessagesQuiet(bool quiet);
bool zpAreMessagesQuiet();
// The prompt that follows every box in debug mode until the user once answers it with Cancel.
bool zpSetDebugPrompt(bool on);
bool zpIsDebugPromptOn();

// Keeps messages quiet for the length of a scope.
class zpQuietMessages {
public:
    zpQuietMessages() : mPrevious(zpSetMessagesQuiet(true)) {}
    ~zpQuietMessages() { zpSetMessagesQuiet(mPrevious); }
    zpQuietMessages(const zpQuietMessages&) = delete;
    zpQuietMessages& operator=(const zpQuietMessages&) = delete;

private:
    bool mPrevious;
};

class zpMessageLogger : public Velanor::Osk::Vmo::Logging::ILogger {
public:
    using GenericValue = Velanor::Osk::Vmo::GenericValue;

    zpMessageLogger() = default;
    ~zpMessageLogger() override;

    void SetLevel(int level, const std::string& domain = std::string()) override;
    void ResetLevel(const std::string& domain = std::string()) override;

    void Fatal(const GenericValue& message, const std::string& domain = std::string()) override;
    void Error(const GenericValue& message, const std::string& domain = std::string()) override;
    void Warn(const GenericValue& message, const std::string& domain = std::string()) override;
    void Info(const GenericValue& message, const std::string& domain = std::string()) override;
    void Debug(const GenericValue& message, const std::string& domain = std::string()) override;
    void Trace(const GenericValue& message, const std::string& domain = std::string()) override;

    bool IsFatalEnabled(const std::string& domain = std::string()) const override;
    bool IsErrorEnabled(const std::string& domain = std::string()) const override;
    bool IsWarnEnabled(const std::string& domain = std::string()) const override;
    bool IsInfoEnabled(const std::string& domain = std::string()) const override;
    bool IsDebugEnabled(const std::string& domain = std::string()) const override;
    bool IsTraceEnabled(const std::string& domain = std::string()) const override;

    // True when level reaches the domain's minimum level (4 for a domain never set).
    bool IsEnabled(const std::string& domain, int level) const;
    void Log(const GenericValue& message, const std::string& domain, int level);
    // "TRACE" .. "FATAL" for 0 .. 5, the empty text otherwise.
    static const char* LevelName(int level);

private:
    std::map<std::string, int32_t> mLevels;
};
