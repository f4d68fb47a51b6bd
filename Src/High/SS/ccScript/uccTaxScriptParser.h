// zuccTaxScriptParser: reads a tax script in text form into its document tree.
//
// It checks only the shape of the text: form-set lines ("@"), version lines
// ("!"), form lines (form "." field "=" value, optionally through a form field
// and ":" to a sub-form) and field lines ("." field "=" value). What the ids
// mean is left to the readers that visit the tree. A run that fails returns
// the tree as built up to the failing line, with the error in rError.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

#include "Src/High/SS/ccScript/uccNamedBits.h"
#include "Src/High/SS/ccScript/uccUtils.h"

class zuccTaxScriptParser {
public:
    // A logical line may grow to this size; a longer one fails the run with 531.
    static constexpr size_t kMaxLineLength = 1024 * 1024;

    // Neither is owned.
    zuccTaxScriptParser(zuccScriptLogger* logger, std::istream* input) : mLogger(logger), mInput(input) {}
    zuccTaxScriptParser(const zuccTaxScriptParser&) = delete;
    zuccTaxScriptParser& operator=(const zuccTaxScriptParser&) = delete;
    virtual ~zuccTaxScriptParser() = default;

    // A new document the caller owns; null when the run cannot start.
    zuccTaxScriptDocument* Parse(zpError& rError);

    uint32_t GetLineNumber() const noexcept { return mLineNumber; }

private:
    enum class LineEnd { kNone, kEnd, kInput };
    // One character; a line end of any of the four kinds comes back as kEnd.
    LineEnd ReadChar(char& c);
    // The next physical line appended to out; false when the input ended before anything was read.
    bool ReadLine(zpError& rError, std::string& out);
    void JoinContinuedLines(zpError& rError);
    void NextLineNumber();

    void ParseVersionLine(zpError& rError);
    void ParseFormSetLine(zpError& rError);
    void ParseFormLine(zpError& rError);
    void ParseFieldLine(zpError& rError);
    void ParseFieldAssignment(zpError& rError, const std::string& fieldText, const std::string& valueText,
                              zuccTaxScriptForm* form);
    void Fail(zpError& rError, Error_t_t code, int sourceLine, const char* text, bool withLine);

    zuccScriptLogger* mLogger;
    std::istream* mInput;
    uint32_t mLineNumber = 0;
    std::string mLine;
    size_t mCursor = 0;
    zuccTaxScript* mScript = nullptr;
    zuccTaxScriptFormSet* mFormSet = nullptr;
    zuccTaxScriptForm* mForm = nullptr;
};
