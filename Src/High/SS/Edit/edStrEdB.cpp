// The editing protocol shared by the string editors, and the text editor.
#include "Src/High/SS/Edit/edStrEdB.h"

#include <cctype>
#include <cstdlib>
#include <new>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Edit/edEdCtl.h"
#include "Src/Low/P/Primary/pExcept.h"

namespace {
// Turns values into display text, answers each edit of that text, and turns the finished text back
// into a value. The editors change no window: typing, pasting, deleting and limiting fill a
// zedEditResult with a range to replace, the text to put there and a rejected flag. The owner
// supplies type, format, limits and the e-file rule, so it must be set before these operations
// run. The text editor also needs SetUp first, since its rules start at zero and then refuse every
// character. The display info at the end holds the tables that pick an editor and its text rules.
const char kThisFile[] = "edStrEdB";

// The longest text typed into a field without a maximum.
constexpr uint32_t kUnlimitedTyping = 65000;
}  // namespace

zedEditResult::zedEditResult(uint16_t rejected, uint16_t apply, uint16_t start, uint16_t end, const zpString& text)
    : mRejected(rejected), mApply(apply), mStart(start), mEnd(end), mCaret(end), mText(text)
{
}

// Drops any caret set earlier, so SetCaret has to come after SetRange to have an effect.
void zedEditResult::SetRange(uint16_t start, uint16_t end)
{
    mStart = start;
    mEnd = end;
    mCaret = end;
    mCaretSet = 0;
}

// Counts as a modification even when the flag already had the wanted state. Only the one bit
// changes: flags 0x90 switched off become 0x80, which keeps the error mark.
bool zedValueAttributes::SetEstimated(bool on)
{
    mFlags = on ? uint8_t(mFlags | kEstimated) : uint8_t(mFlags & ~kEstimated);
    mModified = 1;
    return true;
}

void zedValueAttributes::SetErrorMarked(bool on)
{
    mFlags = on ? uint8_t(mFlags | kErrorMark) : uint8_t(mFlags & ~kErrorMark);
    mModified = 1;
}

// Folds several format bytes into one formatter mode and passes unlisted ones through. Date format
// 8 gives mode 1, 16 gives 15, and 7 stays 7; month format 3 gives 7. Other value types keep their
// format byte as the mode.
uint16_t zedStringEditorBase::FormatMode(uint8_t valueType, uint8_t format)
{
    if (valueType == zccValue::kDate) {
        switch (format) {
        case 0: case 2: case 3: case 8: case 13: return 1;
        case 4: case 16: return 15;
        case 5: case 11: return 6;
        default: return format;
        }
    }
    if (valueType == zccValue::kMonth) {
        switch (format) {
        case 0: case 1: case 2: case 3: case 6: return 7;
        case 4: case 5: return 10;
        default: return format;
        }
    }
    return format;
}

zpError zedStringEditorBase::ValueToText(const zccValue* value, zpString& text, uint16_t& changed)
{
    changed = 0;
    if (value == nullptr) {
        text.Clear();
        return zpError(0);
    }
    zpError error(0);
    value->Format(error, text, 1, FormatMode(value->GetType(), mOwner->GetFormat()));
    return error;
}

// Outputs are set before anything can fail, so empty text yields no value with the accepted
// status. An error return also leaves the status at accepted; callers must look at the error
// before the status.
zpError zedStringEditorBase::TextToValue(const zpString& text, uint16_t& status, zccValue*& value)
{
    value = nullptr;
    status = kedStatusAccepted;
    if (text.IsEmpty())
        return zpError(0);
    uint8_t flags = mOwner->GetValueFlags();
    // A value the user changed is no longer the one the calculation marked.
    if (mOwner->IsModified())
        flags = uint8_t(flags & ~zedValueAttributes::kErrorMark);
    zpError parsed(0);
    zccValue* made = nullptr;
    try {
        made = new zccValue(parsed, mOwner->GetType(), text.GetText(), flags);
    } catch (const std::bad_alloc&) {
        made = nullptr;
    }
    if (made == nullptr)
        return zpError(zpExceptionBase(3, kThisFile, 189, false));
    // Parse codes that describe the user's text become a status with no error. Codes 1 and 602
    // still hand over the value, so the caller has to delete it even when the text was not
    // accepted; code 9 and unknown codes delete it here.
    switch (parsed.GetCode()) {
    case 0: value = made; return zpError(0);
    case 9: status = kedStatusTooLarge; delete made; return zpError(0);
    case 1: status = kedStatusBadDate; value = made; return zpError(0);
    case 602: status = kedStatusBadCard; value = made; return zpError(0);
    default: delete made; return parsed;
    }
}

// With a limit of 5 and a text of 8 characters the range is 9 to 5 with nothing to put in, which
// removes the tail and leaves the caret at 5.
zpError zedStringEditorBase::LimitText(uint16_t limit, const zpString& text, zedEditResult& result)
{
    result.SetRejected(false);
    if (text.GetLength() > limit) {
        // Given back to front: the window orders and clips the selection.
        result.SetApplied(true);
        result.SetRange(uint16_t(text.GetLength() + 1), limit);
        result.GetText().Clear();
    }
    return zpError(0);
}

// A selection is removed whichever of the two keys was pressed. Without one, Delete takes the
// character after the caret and Backspace the one before it: Backspace at 3 gives the range 2 to
// 3. At the text's end or start there is nothing to take, and the key is rejected.
zpError zedStringEditorBase::DeleteKey(const zpString& text, uint16_t start, uint16_t end, uint16_t key,
                                       zedEditResult& result)
{
    if (key > 1)
        return zpError(0);
    result.SetRejected(false);
    result.SetApplied(false);
    result.GetText().Clear();
    if (start != end) {
        result.SetApplied(true);
        result.SetRange(start, end);
    } else if (key == 0) {
        if (start >= text.GetLength())
            result.SetRejected(true);
        else
            result.SetApplied(true), result.SetRange(start, uint16_t(start + 1));
    } else {
        if (start == 0)
            result.SetRejected(true);
        else
            result.SetApplied(true), result.SetRange(uint16_t(start - 1), start);
    }
    return zpError(0);
}

zpError zedTextStringEditor::SetUp(const zedValueDisplayInfo& info)
{
    info.GetTextRules(mOwner->GetType(), mOwner->GetFormat(), mRules);
    return zpError(0);
}

// A character must pass the rule for its class and then the owner's e-file constraint, if one is
// loaded. Unlike the other operations, this one also works without an owner.
bool zedTextStringEditor::IsAllowedChar(char c) const
{
    // The ctype functions are undefined for negative values, which a plain char above 127 can
    // have.
    const unsigned char u = static_cast<unsigned char>(c);
    uint16_t allowed;
    if (std::isupper(u))
        allowed = mRules.capitals;
    else if (std::islower(u))
        allowed = mRules.smallLetters;
    else if (std::isdigit(u))
        allowed = mRules.digits;
    else if (std::isspace(u))
        allowed = mRules.whiteSpace;
    else
        allowed = mRules.others;
    if (allowed == 0)
        return false;
    if (mOwner != nullptr && mOwner->IsConstraintLoaded() && !mOwner->GetConstraint().IsValidChar(c))
        return false;
    return true;
}

namespace {
// Removes the characters the editor refuses; true when any went.
bool DropRefused(const zedTextStringEditor& editor, zpString& text, zpError& error)
{
    // Collects the kept characters apart and writes them back only if some were dropped and no
    // append failed, so an error while collecting leaves the text as it was.
    zpString kept;
    bool dropped = false;
    for (uint32_t i = 0; i < text.GetLength() && error.IsOK(); ++i) {
        const char c = text.GetAt(i);
        if (editor.IsAllowedChar(c))
            error = kept.AppendChar(c);
        else
            dropped = true;
    }
    if (dropped && error.IsOK())
        error = text.Assign(kept);
    return dropped;
}
}  // namespace

// Filters the formatted text as if it had been typed. Under the rules of format 7, which admit
// digits only, "12-34" becomes "1234" and changed is 1.
zpError zedTextStringEditor::ValueToText(const zccValue* value, zpString& text, uint16_t& changed)
{
    zpError error = zedStringEditorBase::ValueToText(value, text, changed);
    if (error.IsOK() && DropRefused(*this, text, error))
        changed = 1;
    return error;
}

zpError zedTextStringEditor::TextToValue(const zpString& text, uint16_t& status, zccValue*& value)
{
    zpError error = zedStringEditorBase::TextToValue(text, status, value);
    // The e-file rule is asked only about text that parsed cleanly, so it cannot hide an earlier
    // status. Characters are tested before length, and a text failing both reports the characters.
    // The value is still handed over.
    if (error.IsOK() && status == kedStatusAccepted && mOwner->IsConstraintLoaded()) {
        const zefFieldConstraint& rule = mOwner->GetConstraint();
        if (!rule.IsTextValid(text))
            status = kedStatusBadEfileChars;
        else if (!rule.IsLengthValid(text))
            status = kedStatusEfileTooLong;
    }
    return error;
}

zpError zedTextStringEditor::TypeChar(const zpString& text, uint16_t start, uint16_t end, char c,
                                      zedEditResult& result)
{
    result.SetRejected(false);
    result.SetApplied(false);
    result.SetRange(start, end);
    result.GetText().Clear();
    // Raised before the test: format 2 refuses small letters but admits capitals, so a typed "a"
    // gets in as "A".
    if (mRules.upperCase)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    if (!IsAllowedChar(c)) {
        result.SetRejected(true);
        return zpError(0);
    }
    // Replacing a selection, or one character in overtype below, cannot lengthen the text, so
    // neither checks the maximum.
    if (start != end) {
        result.SetApplied(true);
        return result.GetText().AppendChar(c);
    }
    if (start < text.GetLength() && mOwner->IsOvertype()) {
        result.SetApplied(true);
        result.SetRange(start, uint16_t(start + 1));
        return result.GetText().AppendChar(c);
    }
    const uint32_t maximum = mOwner->HasMaxLength() ? mOwner->GetMaxLength() : kUnlimitedTyping;
    if (text.GetLength() >= maximum) {
        result.SetRejected(true);
        return zpError(0);
    }
    result.SetApplied(true);
    return result.GetText().AppendChar(c);
}

// Rejected and applied can both be set here: the paste goes in, but some of it or of the old text
// was lost. Case is raised before refused characters are dropped, and the length is measured on
// what remains.
zpError zedTextStringEditor::PasteText(const zpString& text, uint16_t start, uint16_t end, const zpString& pasted,
                                       zedEditResult& result)
{
    result.SetRejected(false);
    result.SetApplied(true);
    result.SetRange(start, end);
    zpString& put = result.GetText();
    zpError error = put.Assign(pasted);
    if (error.IsOK() && mRules.upperCase)
        error = put.MakeUpper();
    if (error.IsOK() && DropRefused(*this, put, error))
        result.SetRejected(true);
    if (error.IsError() || !mOwner->HasMaxLength())
        return error;
    const int32_t maximum = mOwner->GetMaxLength();
    const int32_t length = int32_t(text.GetLength());
    const int32_t selected = std::abs(int32_t(end) - int32_t(start));
    const int32_t added = int32_t(put.GetLength());
    // Text already over the maximum is not trimmed by a paste; otherwise the result fits if the
    // selection's removal makes enough room.
    if (length > maximum || length - selected + added <= maximum)
        return error;
    // Too long: the text becomes exactly the maximum and loses its tail.
    result.SetRejected(true);
    result.SetRange(start, uint16_t(maximum));
    // With a full text and the caret at its end, nothing fits: range and text are both empty.
    if (start >= maximum) {
        put.Clear();
    } else if (start + added > maximum) {
        // The pasted text alone reaches past the maximum, so only its head is kept: maximum 5 and
        // start 3 leave two characters.
        zpString cut;
        error = cut.Assign(put.GetText(), size_t(maximum - start));
        if (error.IsOK())
            error = put.Assign(cut);
    } else {
        // The range runs up to the maximum, so old text behind the selection must be put back
        // after the paste. With maximum 10, "xyz" pasted at 2 into "ABCDEFGH" puts in "xyzCDEFG",
        // giving "ABxyzCDEFG"; the "H" is lost.
        const uint32_t from = std::max<uint32_t>(start, end);
        const uint32_t count = uint32_t(maximum - added - start);
        for (uint32_t i = 0; i < count && from + i < text.GetLength() && error.IsOK(); ++i)
            error = put.AppendChar(text.GetAt(from + i));
    }
    return error;
}

const zedValueDisplayInfo& zedValueDisplayInfo::Get()
{
    // Built on the first call and kept until the process ends, so references to it stay valid.
    static const zedValueDisplayInfo instance;
    return instance;
}

zedValueDisplayInfo::Editor zedValueDisplayInfo::GetEditorKind(uint8_t valueType, uint8_t) const
{
    static const struct {
        uint8_t type;
        Editor editor;
    } kChoice[] = {
        {7, Editor::kText},     {4, Editor::kMasked},   {6, Editor::kMasked},   {5, Editor::kMasked},
        {8, Editor::kMasked},   {9, Editor::kMasked},   {21, Editor::kMasked},  {11, Editor::kNumeric},
        {12, Editor::kNumeric}, {10, Editor::kNumeric}, {13, Editor::kNumeric}, {14, Editor::kNumeric},
        {15, Editor::kNumeric}, {16, Editor::kNumeric}, {17, Editor::kNumeric}, {18, Editor::kNumeric},
        {19, Editor::kNumeric}, {20, Editor::kNumeric}, {24, Editor::kCreditCard},
    };
    for (const auto& row : kChoice)
        if (row.type == valueType)
            return row.editor;
    // Callers must expect kNone for a type without a row.
    return Editor::kNone;
}

bool zedValueDisplayInfo::GetTextRules(uint8_t valueType, uint8_t format, zedTextStringEditor::Rules& out) const
{
    // The six numbers follow the member order of Rules: upperCase, capitals, smallLetters,
    // whiteSpace, others, digits. Format 5 thus admits letters of both cases and nothing else.
    // Reordering the struct would silently change every row.
    static const struct {
        uint8_t type;
        uint8_t format;
        zedTextStringEditor::Rules rules;
    } kRows[] = {
        {7, 0, {0, 1, 1, 1, 1, 1}}, {7, 0, {0, 1, 1, 1, 1, 1}}, {7, 1, {0, 1, 1, 1, 0, 0}},
        {7, 2, {1, 1, 0, 1, 1, 1}}, {7, 3, {1, 1, 0, 1, 0, 0}}, {7, 4, {1, 1, 0, 1, 0, 1}},
        {7, 5, {0, 1, 1, 0, 0, 0}}, {7, 6, {1, 1, 0, 0, 0, 0}}, {7, 7, {0, 0, 0, 0, 0, 1}},
        {7, 8, {0, 1, 1, 1, 1, 1}}, {7, 9, {0, 1, 1, 1, 1, 1}},
    };
    for (const auto& row : kRows)
        if (row.type == valueType && row.format == format) {
            out = row.rules;
            return true;
        }
    return false;
}
