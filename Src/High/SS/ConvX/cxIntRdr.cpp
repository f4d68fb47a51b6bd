// The intermediate conversion file reader.
#include "Src/High/SS/ConvX/cxIntRdr.h"

#include <cctype>
#include <cstring>
#include <new>

#include "Src/Low/P/OSFS/osFStream.h"
#include "Src/Low/P/OSFS/osFile.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pMaskText.h"

// Reads a line-based file or a caller's stream into a list of forms, each owning its fields, and
// then hands them out in file order. Parse cuts the bytes into lines, and ParseLine uses the first
// character to add a form, add a field to the last form, set the state or write a message. Reading
// and walking are separate steps: a read puts the walk back before the first form, and NextForm
// must succeed before NextField has anything to give. Text from the file is masked before it goes
// into a message.
static const char kThisFile[] = "Src/High/SS/ConvX/cxIntRdr";

namespace {

// This stream status ends the reading normally; any other nonzero status is passed on as an error.
constexpr Error_t_t kEndOfStream = 146;
// What of a line is used; the rest of a longer line is read and passed over.
constexpr size_t kUsedLength = 94;

zpError Raise(Error_t_t code, uint32_t line) { return zpError(zpExceptionBase(code, kThisFile, line, true)); }

// Characters first..last (0-based, inclusive) of the line, trimmed; empty past its end.
std::string Field(const std::string& line, size_t first, size_t last)
{
    // substr throws when it starts beyond the end, so a short line has to be caught here; its
    // missing fields come out empty.
    if (first >= line.size())
        return std::string();
    // Both ends count, so 14 to 93 asks for 80 characters; substr itself stops at the end of a
    // shorter line.
    std::string out = line.substr(first, last - first + 1);
    size_t begin = 0;
    while (begin < out.size() && std::isspace(static_cast<unsigned char>(out[begin])))
        ++begin;
    size_t end = out.size();
    while (end > begin && std::isspace(static_cast<unsigned char>(out[end - 1])))
        --end;
    return out.substr(begin, end - begin);
}

// An unsigned 16-bit decimal number; 0 when the text is none.
uint16_t Number(const std::string& text)
{
    if (text.empty())
        return 0;
    uint32_t value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return 0;
        value = value * 10 + uint32_t(c - '0');
        // Testing after each digit keeps value at 65535 or less before the next multiplication, so
        // 32 bits cannot overflow. "70000" gives 0, not a cut-off number.
        if (value > 0xFFFF)
            return 0;
    }
    return uint16_t(value);
}

// A new entry at the end of a list that 16-bit indexes walk; 3 when there is no room.
template <class Entry>
Entry* Append(zpError& rError, std::vector<std::unique_ptr<Entry>>& list)
{
    // With at most 32767 entries the last index is 32766, and the walk can still park one past it
    // at 32767, the largest int16_t.
    if (list.size() >= 0x7FFF) {
        rError = Raise(3, __LINE__);
        return nullptr;
    }
    try {
        // Entries are allocated one by one, so the pointers kept to the last and the current form
        // survive when the vector grows.
        list.push_back(std::make_unique<Entry>());
    } catch (const std::bad_alloc&) {
        rError = Raise(3, __LINE__);
        return nullptr;
    }
    return list.back().get();
}

}  // namespace

std::string zcxMaskedText(const std::string& text)
{
    size_t digits = 0;
    for (char c : text)
        digits += std::isdigit(static_cast<unsigned char>(c)) ? 1 : 0;
    if (digits < 5)
        return text;
    std::string out(text);
    size_t seen = 0;
    // The digits are counted from the left and the last four are spared; other characters keep
    // their place. "123-45-6789" has nine digits, so five are masked: "XXX-XX-6789".
    for (char& c : out)
        if (std::isdigit(static_cast<unsigned char>(c)) && ++seen <= digits - 4)
            c = 'X';
    return out;
}

namespace {

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Whether text[at...] starts with word (ignoring case) and ends there as a word.
bool WordAt(const std::string& text, size_t at, const char* word)
{
    size_t i = 0;
    // Only the text is lowered, so word must be given in lower case.
    for (; word[i] != '\0'; ++i)
        if (at + i >= text.size() || std::tolower(static_cast<unsigned char>(text[at + i])) != word[i])
            return false;
    // Only a neighbouring letter spoils the match: "acct55512" has the label "acct", but
    // "accounts" does not have "account".
    return (at == 0 || !IsLetter(text[at - 1])) && (at + i >= text.size() || !IsLetter(text[at + i]));
}

// A number named an account ("Account 12345678", "acct# 55512", "A/C no. 123-4567") keeps its last four
// digits, however short.
void MaskLabelledAccounts(std::string& text)
{
    static const char* const kLabels[] = {"account", "acct", "a/c"};
    static const char* const kNumberWords[] = {"number", "num", "no", "nr"};
    for (size_t at = 0; at < text.size(); ++at) {
        size_t next = std::string::npos;
        for (const char* label : kLabels)
            if (WordAt(text, at, label)) {
                next = at + std::char_traits<char>::length(label);
                break;
            }
        if (next == std::string::npos)
            continue;
        // Past "number", "no." and the like, blanks, "#" and ":".
        for (bool moved = true; moved && next < text.size();) {
            // The passes repeat until one moves nothing, so mixed runs such as " number: #" are
            // skipped whole.
            moved = false;
            // strchr also finds the terminating zero of its string, so a NUL in the text has to be
            // ruled out separately.
            while (next < text.size() && std::strchr(" #:.=", text[next]) != nullptr && text[next] != '\0') {
                ++next;
                moved = true;
            }
            for (const char* word : kNumberWords)
                if (WordAt(text, next, word)) {
                    next += std::char_traits<char>::length(word);
                    moved = true;
                    break;
                }
        }
        // The number: digits, single blanks or hyphens between them.
        size_t end = next, digits = 0;
        // A blank or hyphen belongs to the number only after a first digit and right before
        // another one. "123-4567" is thus one number of seven digits, and "12345 due" ends after
        // the 5.
        while (end < text.size() &&
               (IsDigit(text[end]) ||
                ((text[end] == '-' || text[end] == ' ') && digits > 0 && end + 1 < text.size() && IsDigit(text[end + 1]))))
            digits += IsDigit(text[end++]) ? 1 : 0;
        // For "123-4567" toMask starts at 3, which gives "XXX-4567"; a number of four digits or
        // fewer stays as it is.
        if (digits > 4)
            for (size_t k = next, toMask = digits - 4; k < end && toMask > 0; ++k)
                if (IsDigit(text[k])) {
                    text[k] = 'X';
                    --toMask;
                }
        // The search goes on right behind the number, since the loop adds the 1 taken off here.
        // Without a number it goes on behind the label and the words skipped.
        at = end > at ? end - 1 : at;
    }
}

}  // namespace

std::string zcxMaskedMessageText(const std::string& text)
{
    // Runs of nine digits or more, separators between their groups allowed: SSNs, EINs, card and most
    // account numbers.
    std::string out = zpMaskedText(text);
    // This pass catches labelled numbers of five to eight digits, which are too short for the rule
    // above.
    MaskLabelledAccounts(out);
    return out;
}

// ---------------------------------------------------------------- the base

zcxFileReaderBase::zcxFileReaderBase() = default;

// Reset closes a stream the reader still owns. Called from here, its virtual CloseFile is the
// base's own, as the derived part is already gone.
zcxFileReaderBase::~zcxFileReaderBase() { Reset(); }

void zcxFileReaderBase::ReadFile(zpError& rError, const char* pathText)
{
    if (rError.IsError())
        return;
    if (pathText == nullptr) {
        rError = Raise(6, __LINE__);
        return;
    }
    rError = mPath.Set(pathText);
    if (rError.IsError())
        return;
    // Forms from an earlier read stay in the list, so after a second read the walk passes the old
    // forms first and then the new ones.
    RestartWalk();
    OpenFile(rError);
    if (rError.IsOK())
        Parse(rError);
    // Runs after a failed open or parse too, so the stream never outlives the call.
    CloseFile();
}

void zcxFileReaderBase::ReadStream(zpError& rError, zosStream& stream)
{
    if (rError.IsError())
        return;
    // A stream without a name (error 4) is read all the same.
    zpString name;
    if (stream.GetName(name).IsOK() && !name.IsEmpty())
        mPath.Set(name.GetText());
    RestartWalk();
    mStream = &stream;
    // Not owning the stream keeps CloseFile from deleting what belongs to the caller.
    mOwnsStream = false;
    Parse(rError);
    mStream = nullptr;
}

void zcxFileReaderBase::OpenFile(zpError& rError)
{
    if (rError.IsError())
        return;
    auto* stream = new (std::nothrow) zosIFStream(rError, mPath, zosStream::kBinary | zosStream::kInput, zosFile::kShareDenyWrite);
    if (stream == nullptr) {
        rError = Raise(3, __LINE__);
        return;
    }
    // The constructor reports through rError, so a stream object can exist and still have failed
    // to open; it is deleted here and never reaches mStream.
    if (rError.IsError()) {
        delete stream;
        return;
    }
    mStream = stream;
    mOwnsStream = true;
}

void zcxFileReaderBase::CloseFile()
{
    if (mOwnsStream)
        delete mStream;
    mStream = nullptr;
    mOwnsStream = false;
}

bool zcxFileReaderBase::NextForm(zpString& formID1, uint16_t& number1, zpString& formID2, uint16_t& number2,
                                 zpString& formID3, uint16_t& number3, uint16_t& stateStarts)
{
    stateStarts = 0;
    if (mCurrentForm + 1 >= int32_t(mForms.size())) {
        // Parking the index at the count makes further calls return false too, and the cleared
        // list makes NextField return false.
        mCurrentForm = int16_t(mForms.size());
        mCurrentFieldList = nullptr;
        return false;
    }
    ++mCurrentForm;
    const zFRBFormInfo& form = *mForms[size_t(mCurrentForm)];
    formID1 = form.formID1;
    number1 = form.number1;
    formID2 = form.formID2;
    number2 = form.number2;
    formID3 = form.formID3;
    number3 = form.number3;
    // mStateStart begins at -100, which no form index equals, so without a state line the flag
    // stays 0.
    stateStarts = mCurrentForm == mStateStart ? 1 : 0;
    mCurrentFieldList = mForms[size_t(mCurrentForm)].get();
    mCurrentField = -1;
    return true;
}

bool zcxFileReaderBase::NextField(zpString& fieldID, uint16_t& index, zpString& value)
{
    if (mCurrentFieldList == nullptr || mCurrentField + 1 >= int32_t(mCurrentFieldList->fields.size()))
        return false;
    ++mCurrentField;
    const zFRBFieldInfo& field = *mCurrentFieldList->fields[size_t(mCurrentField)];
    fieldID = field.fieldID;
    index = field.index;
    value = field.value;
    return true;
}

void zcxFileReaderBase::RestartWalk()
{
    mCurrentForm = -1;
    mCurrentField = -1;
    mCurrentFieldList = nullptr;
}

zpString zcxFileReaderBase::GetState() const { return mState; }

void zcxFileReaderBase::Reset()
{
    CloseFile();
    mForms.clear();
    // The message list is detached as well; a caller who wants messages from the next read must
    // set it again.
    mMessages = nullptr;
    mCurrentFieldList = nullptr;
    mLastFieldList = nullptr;
    mLastFormIndex = -1;
    mStateStart = -100;
    mCurrentForm = -1;
    mCurrentField = -1;
}

void zcxFileReaderBase::AddMessage(zpError& rError, uint32_t line, const std::string& description,
                                   const std::string& code)
{
    // Without a list the message is dropped silently; a bad line is not an error for the reader.
    if (rError.IsError() || mMessages == nullptr)
        return;
    try {
        std::string name = mPath.GetName().GetText();
        const char* extension = mPath.GetExtension().GetText();
        // The dot is added only when the extension comes without one. A full message reads
        // "File:a.txt; Line#7; Error - Bad line in file; <Z>".
        if (*extension != '\0')
            name += (*extension == '.' ? "" : ".") + std::string(extension);
        std::string text = "File:" + name + "; ";
        if (line >= 1)
            text += "Line#" + std::to_string(line) + "; ";
        // What another program wrote may carry an SSN, an EIN or an account number: those keep their
        // last four digits; other numbers ("Form 1040 line 12", a code 10265) stay as written.
        text += description.empty() ? std::string("*?Empty Description?*") : zcxMaskedMessageText(description);
        if (!code.empty())
            text += "; <" + zcxMaskedMessageText(code) + ">";
        mMessages->push_back(std::move(text));
    } catch (const std::bad_alloc&) {
        rError = Raise(3, __LINE__);
    }
}

zFRBFormInfo* zcxFileReaderBase::AppendForm(zpError& rError)
{
    if (rError.IsError())
        return nullptr;
    zFRBFormInfo* form = Append(rError, mForms);
    // The index moves only when a form was really added, which keeps it at the count less one.
    if (form != nullptr) {
        mLastFieldList = form;
        ++mLastFormIndex;
    }
    return form;
}

zFRBFieldInfo* zcxFileReaderBase::AppendField(zpError& rError)
{
    if (rError.IsError())
        return nullptr;
    if (mLastFieldList == nullptr) {
        rError = Raise(kErrFieldBeforeForm, __LINE__);
        return nullptr;
    }
    return Append(rError, mLastFieldList->fields);
}

void zcxFileReaderBase::SetState(zpError& rError, const std::string& code)
{
    if (rError.IsError())
        return;
    rError = mState.Assign(code);
    // The state part starts at the next form to come: 0 when no form was read yet, 3 after three
    // forms. A later state line replaces both code and start.
    mStateStart = int16_t(mLastFormIndex + 1);
}

// ---------------------------------------------------------------- the line format

zcxIntermediateFileReader::~zcxIntermediateFileReader() = default;

void zcxIntermediateFileReader::Parse(zpError& rError)
{
    if (rError.IsError())
        return;
    if (mStream == nullptr) {
        rError = Raise(6, __LINE__);
        return;
    }
    std::string line;
    uint32_t number = 1;
    bool afterCR = false;
    // Byte by byte: a line ends at LF, CR or CR LF; the end of the stream ends the last line.
    while (rError.IsOK()) {
        // The status is checked before reading too, so an empty stream ends without a byte being
        // taken.
        const Error_t_t before = mStream->GetStatus().GetCode();
        if (before == kEndOfStream)
            break;
        if (before != 0) {
            rError = mStream->GetStatus();
            break;
        }
        const char c = mStream->GetByte();
        const Error_t_t after = mStream->GetStatus().GetCode();
        if (after != 0 && after != kEndOfStream) {
            rError = mStream->GetStatus();
            break;
        }
        // No byte came (a last NUL byte is taken for the end too).
        if (after == kEndOfStream && c == '\0')
            break;
        if (c == '\n' && afterCR) {
            afterCR = false;
            continue;
        }
        afterCR = c == '\r';
        if (c == '\n' || c == '\r') {
            // Blank lines are counted but not parsed; ParseLine looks at the first character and
            // needs one.
            if (!line.empty())
                ParseLine(rError, line, number);
            line.clear();
            ++number;
            continue;
        }
        if (line.size() < kUsedLength)
            line.push_back(c);
    }
    // A last line without a line end is still waiting here.
    if (rError.IsOK() && !line.empty())
        ParseLine(rError, line, number);
}

void zcxIntermediateFileReader::ParseLine(zpError& rError, const std::string& line, uint32_t number)
{
    // The kind letter is case-sensitive: a line starting with "h" falls to the default and becomes
    // a message.
    switch (line[0]) {
    case 'H': {
        zFRBFormInfo* form = AppendForm(rError);
        if (form == nullptr)
            return;
        // Position 0 is the kind letter, so the fields start at 1. On a line cut short, the
        // missing ids come out empty and the missing numbers 0.
        rError = form->formID1.Assign(Field(line, 1, 8));
        form->number1 = Number(Field(line, 11, 13));
        if (rError.IsOK())
            rError = form->formID2.Assign(Field(line, 14, 21));
        form->number2 = Number(Field(line, 24, 26));
        if (rError.IsOK())
            rError = form->formID3.Assign(Field(line, 27, 34));
        form->number3 = Number(Field(line, 37, 39));
        break;
    }
    case 'D': {
        zFRBFieldInfo* field = AppendField(rError);
        if (field == nullptr)
            return;
        rError = field->fieldID.Assign(Field(line, 1, 8));
        field->index = Number(Field(line, 11, 13));
        if (rError.IsOK())
            rError = field->value.Assign(Field(line, 14, 93));
        break;
    }
    case 'S':
        SetState(rError, Field(line, 1, 3));
        break;
    case 'E':
        // The code stands before the description in the line, but AddMessage takes the description
        // first.
        AddMessage(rError, number, Field(line, 21, 70), Field(line, 1, 20));
        break;
    default:
        AddMessage(rError, number, "Error - Bad line in file", std::string(1, line[0]));
        break;
    }
}
