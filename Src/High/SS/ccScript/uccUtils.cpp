// The tax-script readers' id and blank helpers and the whole of zuccScriptLogger.

#include "Src/High/SS/ccScript/uccUtils.h"

#include <sstream>

#include "Src/Low/P/Primary/pErrCtx.h"

namespace {

// Cleans and checks script ids, and writes the log of a script run. Ids are expected in capitals,
// so a reader runs zuccRemoveBlanksUpper before zuccParseID. In the logger, the methods that take
// a level end in FormatLine, which builds the line and writes it; LogSkippedLines and WriteRaw
// write to the stream themselves. Without a stream nothing is written.
bool IsIDChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

// "US1040-A" gives "US1040" in out and a return value pointing at "-A". On failure out keeps what
// it held. The text must end in a zero byte, which is what stops the scan.
const char* zuccParseID(zpError& rError, zpString& out, const char* text)
{
    rError = 0;
    if (text == nullptr) {
        rError = 10265;
        return text;
    }
    const char* end = text;
    while (IsIDChar(*end))
        ++end;
    // The run may be non-empty and still fail: "1040" consists of id characters but starts with a
    // digit.
    if (end == text || !((text[0] >= 'A' && text[0] <= 'Z') || text[0] == '_')) {
        rError = 10265;
        rError.AddContext(zpCStringContext("Src/High/SS/ccScript/uccUtils", __LINE__, "not an identifier"));
        return text;
    }
    out.Assign(std::string(text, size_t(end - text)));
    return end;
}

// "us 1040a" becomes "US1040A". Only ASCII a to z change; other bytes, line ends included, pass as
// they are.
void zuccRemoveBlanksUpper(std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == ' ' || c == '\t')
            continue;
        out.push_back(c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c);
    }
    text.swap(out);
}

void zuccRemoveBlanksUpper(zpString& text)
{
    std::string s(text.GetText(), text.GetLength());
    zuccRemoveBlanksUpper(s);
    text.Assign(s);
}

// Null comes back as null.
const char* zuccSkipBlanks(const char* text)
{
    while (text != nullptr && (*text == ' ' || *text == '\t'))
        ++text;
    return text;
}

// ------------------------------------------------------------------ logger

const char* zuccScriptLogger::GetLevelPrefix(int level) noexcept
{
    return level == kError ? " ### TaxScript Error: " : " # TaxScript: ";
}

void zuccScriptLogger::WriteErrorText(std::ostream& out, const zpError& error)
{
    out << '(';
    error.Print(out, " ");
    out << ')';
}

// Tests for a non-zero code, so a status with code 0 logs nothing.
void zuccScriptLogger::InfoIfFailed(const zpError& error, const char* text)
{
    if (error.GetCode() != 0)
        LogWithError(kInfo, error, text);
}

void zuccScriptLogger::ErrorIfFailed(const zpError& error, const char* text)
{
    if (error.GetCode() != 0)
        LogWithError(kError, error, text);
}

void zuccScriptLogger::LogWithError(int level, const zpError& error, const char* text)
{
    std::ostringstream message;
    if (text != nullptr)
        message << text;
    message << ' ';
    WriteErrorText(message, error);
    LogMessage(level, message.str().c_str());
}

// The buffer is only scratch space here: FormatLine does the writing.
void zuccScriptLogger::LogMessage(int level, const char* text)
{
    std::string buffer;
    FormatWithCurrentLine(buffer, level, text);
}

void zuccScriptLogger::FormatLine(std::string& buffer, int level, const char* text, uint32_t lineNumber)
{
    buffer = GetLevelPrefix(level);
    if (mSource != nullptr) {
        buffer += mSource;
        if (mLineNumber != 0)
            buffer += "(" + std::to_string(lineNumber) + ")";
        buffer += ", ";
    }
    if (text != nullptr)
        buffer += text;
    if (!buffer.empty() && mOutput != nullptr)
        *mOutput << buffer << std::endl << std::endl;
}

void zuccScriptLogger::LogSkippedLines(uint32_t first, uint32_t last)
{
    if (mSource == nullptr || mOutput == nullptr)
        return;
    *mOutput << GetLevelPrefix(kInfo) << (first == last ? "skipped line " : "skipped lines ") << mSource << ' '
             << first;
    if (first != last)
        *mOutput << '-' << last;
    *mOutput << std::endl << std::endl;
}

void zuccScriptLogger::WriteRaw(const char* text)
{
    if (mOutput != nullptr && text != nullptr && *text != '\0')
        *mOutput << text << std::endl << std::endl;
}
