// The whole of zuccTaxScriptParser: a text tax script read into its tree.

#include "Src/High/SS/ccScript/uccTaxScriptParser.h"

#include <memory>

#include "Src/Low/P/Primary/pErrCtx.h"

// Reads a script line by line and builds a tree of form sets, forms, fields and values. Parse
// gathers one logical line in mLine, sets mCursor to its first character that is not blank and
// picks the handler by that character. The handlers share mFormSet and mForm, which hold the place
// where the next form or field is attached, so a form-set line must come before form lines and a
// form line before field lines. An error set by a handler ends the loop in Parse.
static const char kThisFile[] = "Src/High/SS/ccScript/uccTaxScriptParser";

namespace {

zuccTaxScriptAttribute* IdAttribute(const std::string& id)
{
    return new zuccTaxScriptAttribute(zpString("id"), zpString(id));
}

// Looks for two ordinary characters, a backslash and the letter r, not for a carriage return.
bool EndsWithEscapedR(const std::string& text)
{
    return text.size() >= 2 && text[text.size() - 2] == '\\' && text.back() == 'r';
}

// Blanks and tabs go from the middle too, so "A B" becomes "AB".
std::string WithoutBlanks(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t')
            out.push_back(c);
    return out;
}

}  // namespace

// The script line number goes only into the logged message; the error context gets the plain text
// and sourceLine, the place in this source. The logger must be set, which Parse checks before its
// first call.
void zuccTaxScriptParser::Fail(zpError& rError, Error_t_t code, int sourceLine, const char* text, bool withLine)
{
    std::string message(text);
    if (withLine)
        message += " (line " + std::to_string(mLineNumber) + ")";
    mLogger->LogError(message.c_str());
    rError = code;
    rError.AddContext(zpCStringContext(kThisFile, uint32_t(sourceLine), text));
}

// Counts physical lines, so a logical line joined from three of them advances the number by three,
// and an error found afterwards names the last one.
void zuccTaxScriptParser::NextLineNumber()
{
    ++mLineNumber;
    mLogger->SetLineNumber(mLineNumber);
}

zuccTaxScriptParser::LineEnd zuccTaxScriptParser::ReadChar(char& c)
{
    const int got = mInput->get();
    if (got == std::char_traits<char>::eof())
        return LineEnd::kInput;
    c = char(got);
    if (c == '\r' || c == '\n') {
        // CR LF and LF CR each count as one line end, while two equal characters such as LF LF are
        // two and leave an empty line between them.
        const char partner = c == '\r' ? '\n' : '\r';
        if (mInput->peek() == static_cast<unsigned char>(partner))
            mInput->get();
        return LineEnd::kEnd;
    }
    return LineEnd::kNone;
}

// Appends to out without clearing it, which JoinContinuedLines relies on. An empty line still
// returns true, because its line end was read; otherwise Parse would take it for the end of the
// input.
bool zuccTaxScriptParser::ReadLine(zpError& rError, std::string& out)
{
    NextLineNumber();
    bool readSomething = false;
    char c = 0;
    for (;;) {
        const LineEnd end = ReadChar(c);
        if (end == LineEnd::kInput)
            break;
        readSomething = true;
        if (end == LineEnd::kEnd)
            break;
        // A backslash right before a line end is dropped together with that line end, and reading
        // goes on in the next physical line: "ab\" followed by "cd" gives "abcd". Any other
        // backslash is kept as text.
        if (c == '\\') {
            const int next = mInput->peek();
            if (next == '\r' || next == '\n') {
                char dropped = 0;
                ReadChar(dropped);
                NextLineNumber();
                continue;
            }
        }
        // Tested before the character is added, so a line of exactly 1048576 characters passes and
        // one more fails. As out keeps the earlier pieces, the limit covers the whole joined line.
        if (out.size() >= kMaxLineLength) {
            Fail(rError, 531, __LINE__, "Line too long", true);
            return true;
        }
        out.push_back(c);
    }
    return readSomething;
}

void zuccTaxScriptParser::JoinContinuedLines(zpError& rError)
{
    bool more = EndsWithEscapedR(mLine);
    while (more && rError.IsOK() && mInput->peek() != std::char_traits<char>::eof()) {
        const size_t start = mLine.size();
        ReadLine(rError, mLine);
        // Only the newly read part is tested. The marker stays in mLine, so testing the whole line
        // would let an empty next line continue the join.
        more = EndsWithEscapedR(mLine.substr(start));
    }
}

zuccTaxScriptDocument* zuccTaxScriptParser::Parse(zpError& rError)
{
    // Fail writes to the logger, so this one error has to be set without it.
    if (mLogger == nullptr) {
        rError = 6;
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "no logger"));
        return nullptr;
    }
    if (mInput == nullptr) {
        Fail(rError, 6, __LINE__, "No input stream", false);
        return nullptr;
    }
    if (!mInput->good()) {
        Fail(rError, 4, __LINE__, "TaxScript stream is not good", false);
        return nullptr;
    }
    auto document = std::make_unique<zuccTaxScriptDocument>();
    mScript = new zuccTaxScript();
    document->SetScript(mScript);
    // Starting values are set again on each run, so one parser can be used repeatedly without
    // attaching nodes to the tree of an earlier run.
    rError = 0;
    mLineNumber = 0;
    mCursor = 0;
    mFormSet = nullptr;
    mForm = nullptr;
    while (rError.IsOK()) {
        mLine.clear();
        if (!ReadLine(rError, mLine))
            break;
        if (rError.IsOK())
            JoinContinuedLines(rError);
        if (rError.IsError())
            break;
        mCursor = size_t(zuccSkipBlanks(mLine.c_str()) - mLine.c_str());
        if (mCursor >= mLine.size())
            continue;
        // A line that starts with any other character, such as a digit, matches no branch and is
        // passed over without an error.
        const char first = mLine[mCursor];
        if (first == '!')
            ParseVersionLine(rError);
        else if (first == '@')
            ParseFormSetLine(rError);
        else if (first == '.')
            ParseFieldLine(rError);
        else if ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'))
            ParseFormLine(rError);
    }
    return document.release();
}

void zuccTaxScriptParser::ParseVersionLine(zpError& rError)
{
    std::string text = mLine.substr(mCursor + 1);
    zuccRemoveBlanksUpper(text);
    zpString version;
    rError = version.Assign(text);
    if (rError.IsError()) {
        mLogger->LogError("Error assigning version value");
        return;
    }
    mScript->SetVersion(version);
}

void zuccTaxScriptParser::ParseFormSetLine(zpError& rError)
{
    std::string text = mLine.substr(mCursor + 1);
    zuccRemoveBlanksUpper(text);
    zpString id;
    zuccParseID(rError, id, text.c_str());
    if (rError.IsError()) {
        mLogger->LogError("Invalid ID");
        // Fail replaces the code from zuccParseID with 10265, so callers see one code for every
        // bad form-set id.
        Fail(rError, 10265, __LINE__, "Bad formset ID", false);
        return;
    }
    auto* formSet = new zuccTaxScriptFormSet();
    formSet->AddAttribute(IdAttribute(id.GetText()));
    mScript->AddFormSet(formSet);
    mFormSet = formSet;
}

// For "F.A:S.B=5" the left side splits at its first dot into form F and "A:S.B", the colon gives
// form field A, and the next dot gives sub-form S and field B with value 5. mForm then points to
// S, so a following ".C=6" lands in S, not in F. Only the first '=' splits the line, so the value
// may contain more of them.
void zuccTaxScriptParser::ParseFormLine(zpError& rError)
{
    const size_t equals = mLine.find('=', mCursor);
    if (equals == std::string::npos) {
        Fail(rError, 531, __LINE__, "Missing '=' in the assignment", false);
        return;
    }
    const std::string value = mLine.substr(equals + 1);
    const std::string left = mLine.substr(mCursor, equals - mCursor);
    // Searched in the left side only, so a dot in the value, as in "F=1.5", does not count as the
    // separator.
    const size_t dot = left.find('.');
    if (dot == std::string::npos) {
        Fail(rError, 531, __LINE__, "No form-field separator found (.)", false);
        return;
    }
    // Where the form would go must be known before anything is added.
    if (mFormSet == nullptr) {
        Fail(rError, 531, __LINE__, "Form line before any form-set line", true);
        return;
    }
    // Each form line adds a new form node, even when its id repeats an earlier one.
    auto* form = new zuccTaxScriptForm();
    form->AddAttribute(IdAttribute(left.substr(0, dot)));
    mFormSet->AddForm(form);
    mForm = form;
    std::string rest = left.substr(dot + 1);
    const size_t colon = rest.find(':');
    if (colon != std::string::npos) {
        auto* formField = new zuccTaxScriptFormField();
        formField->AddAttribute(IdAttribute(rest.substr(0, colon)));
        form->AddItem(formField);
        rest.erase(0, colon + 1);
        const size_t subDot = rest.find('.');
        if (subDot == std::string::npos)
            return;
        auto* subForm = new zuccTaxScriptForm();
        subForm->AddAttribute(IdAttribute(rest.substr(0, subDot)));
        formField->AddForm(subForm);
        mForm = subForm;
        rest.erase(0, subDot + 1);
    }
    ParseFieldAssignment(rError, rest, value, mForm);
}

void zuccTaxScriptParser::ParseFieldLine(zpError& rError)
{
    const size_t equals = mLine.find('=', mCursor);
    if (equals == std::string::npos) {
        Fail(rError, 531, __LINE__, "Missing '=' in the assignment", false);
        return;
    }
    if (mForm == nullptr) {
        Fail(rError, 531, __LINE__, "Field line before any form line", true);
        return;
    }
    // The first piece leaves out the leading dot: for ".A=5" the cursor is 0 and '=' is at 2, so
    // one character, "A", is taken.
    ParseFieldAssignment(rError, mLine.substr(mCursor + 1, equals - mCursor - 1), mLine.substr(equals + 1), mForm);
}

// Sets no error: a bad copy string is only logged, and the field is still added under the id
// before the bracket.
void zuccTaxScriptParser::ParseFieldAssignment(zpError&, const std::string& fieldText, const std::string& valueText,
                                               zuccTaxScriptForm* form)
{
    std::string id = fieldText;
    std::string copy;
    const size_t open = fieldText.find('[');
    if (open != std::string::npos) {
        id = fieldText.substr(0, open);
        // Starting two past the bracket demands at least one character of copy text: "A[1]" gives
        // copy "1", while "A[]" is reported as invalid.
        const size_t close = open + 2 <= fieldText.size() ? fieldText.find(']', open + 2) : std::string::npos;
        if (close == std::string::npos)
            mLogger->LogError("Invalid copy string");
        else
            copy = fieldText.substr(open + 1, close - open - 1);
    }
    auto* field = new zuccTaxScriptField();
    field->AddAttribute(IdAttribute(id));
    if (!copy.empty())
        field->AddAttribute(new zuccTaxScriptAttribute(zpString("copy"), zpString(copy)));
    form->AddItem(field);

    std::string value = valueText;
    std::string bits;
    // Only a quoted value can carry named bits; an unquoted one is kept whole, commas included.
    if (!valueText.empty() && valueText[0] == '"') {
        // The writers escape no double quote: the next one closes the value.
        const size_t close = valueText.find('"', 1);
        // The search starts after the closing quote, so commas inside the quotes stay in the
        // value. The text "1,2",X, Y gives the value "1,2" with its quotes, and the rest holds the
        // names X and Y.
        const size_t comma = close != std::string::npos ? valueText.find(',', close + 1) : std::string::npos;
        if (comma != std::string::npos) {
            value = valueText.substr(0, comma);
            bits = valueText.substr(comma + 1);
            // With the comma put back, the loop below can count on each piece starting one past a
            // comma.
            bits.insert(bits.begin(), ',');
        }
    }
    auto* node = new zuccTaxScriptValue();
    node->SetText(zpString(value));
    field->SetValue(node);
    // Each piece between commas, blanks removed, is one name.
    size_t at = 0;
    // For ",X, Y" the first pass takes "X" between positions 0 and 2, and the second takes " Y" up
    // to the end and stores "Y".
    while (at < bits.size()) {
        const size_t next = bits.find(',', at + 1);
        const std::string piece =
            WithoutBlanks(bits.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
        // Doubled or trailing commas give empty pieces, which add no named bit.
        if (!piece.empty()) {
            auto* bit = new zuccTaxScriptNamedBit();
            bit->AddAttribute(IdAttribute(piece));
            node->AddNamedBit(bit);
        }
        if (next == std::string::npos)
            break;
        at = next;
    }
}
