// Small helpers the tax-script readers share, and the log of a script run.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

// The run of A-Z, 0-9 and "_" at the start of text, when it starts with a
// capital or "_", goes to out and the text behind it is returned; otherwise
// 10265 and text unchanged.
const char* zuccParseID(zpError& rError, zpString& out, const char* text);
// Removes every blank and tab and upper-cases the rest, in place.
void zuccRemoveBlanksUpper(std::string& text);
void zuccRemoveBlanksUpper(zpString& text);
// The first character that is not a blank or a tab.
const char* zuccSkipBlanks(const char* text);

// The human-readable log of one script run, over a stream the caller owns
// (null: no log). Every message is followed by an empty line.
class zuccScriptLogger {
public:
    static constexpr int kInfo = 1;
    static constexpr int kError = 2;

    explicit zuccScriptLogger(std::ostream* output) : mOutput(output) {}
    zuccScriptLogger(const zuccScriptLogger&) = delete;
    zuccScriptLogger& operator=(const zuccScriptLogger&) = delete;
    virtual ~zuccScriptLogger() = default;

    // Not owned; null = none.
    void SetSource(const char* name) noexcept { mSource = name; }
    void SetLineNumber(uint32_t line) noexcept { mLineNumber = line; }
    uint32_t GetLineNumber() const noexcept { return mLineNumber; }

    // False without a stream: a message would be made for nothing.
    bool IsWriting() const noexcept { return mOutput != nullptr; }
    void LogInfo(const char* text) { LogMessage(kInfo, text); }
    void LogError(const char* text) { LogMessage(kError, text); }
    void InfoIfFailed(const zpError& error, const char* text);
    void ErrorIfFailed(const zpError& error, const char* text);
    // The text, a blank and "(" the printed error ")".
    void LogWithError(int level, const zpError& error, const char* text);
    void LogMessage(int level, const char* text);
    void FormatLine(std::string& buffer, int level, const char* text, uint32_t lineNumber);
    void FormatWithCurrentLine(std::string& buffer, int level, const char* text)
    {
        FormatLine(buffer, level, text, mLineNumber);
    }
    // Lines first to last that a reader passed over.
    void LogSkippedLines(uint32_t first, uint32_t last);
    void WriteRaw(const char* text);

    static const char* GetLevelPrefix(int level) noexcept;
    static void WriteErrorText(std::ostream& out, const zpError& error);

private:
    uint32_t mLineNumber = 0;
    std::ostream* mOutput = nullptr;
    const char* mSource = nullptr;
};
