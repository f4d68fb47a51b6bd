// The whole of zccFormAddress and zccFormFieldAddress: parsing, text, comparing and streaming.

#include "Src/High/CC/CoreCopy/ccFAddr.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccCopyP.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFAddrX.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFormUt.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osStream.h"

// Keeps the place of a form in the data tree as text: levels from the root down, joined by ":" and
// each with an optional bracketed number, as in "A:B[2]"; a field address adds "." with a field id
// and a row index. Parse takes in the text level by level from mParsePosition, testing new levels
// against the form set's template, and the look-ups later split the same text again through
// AddressLevels to walk the live forms. Text, level count and parse position describe one state
// and must change together. An error argument that already holds an error makes the address
// methods return without a result, so calls can be chained and tested once.
static const char kThisFile[] = "Src/High/CC/CoreCopy/ccFAddr";
static const char kAddressSource[] = "zccFormAddress";
static const char kFieldAddressSource[] = "zccFormFieldAddress";

namespace {

using ccform::IdText;

// Narrows a look-up result; null comes back both for no form and for a form that is not a zccForm,
// so callers need only one test.
zccForm* AsForm(zccFormBase* form)
{
    return dynamic_cast<zccForm*>(form);
}

zccForm* ChildOf(zccForm* parent, const zctFormID& formID, uint16_t copyNumber)
{
    return parent->FindChildForm(formID, copyNumber);
}

// Itemization levels carry a form number that counts across the form set, not a copy number under
// a parent. An unknown template counts as no itemization, which sends the level down the copy
// number path.
bool IsItemization(const zctForm* formTemplate)
{
    return formTemplate != nullptr && formTemplate->GetCopyType() == zccForm::kTypeItemization;
}

// One level of a text: the id run (its first 8 characters, all zctFormID reads of it) and
// the number in brackets.
struct LevelText {
    // Eight characters and the terminator.
    char run[9];
    uint32_t number;
    zctFormID Id() const { return zctFormID(run); }
};

// The levels of a text as the parser left it (every level before an empty run). Addresses
// are a few levels deep: those stay inline, so a look-up allocates nothing.
class AddressLevels {
public:
    // Reads no more than levels levels.
    explicit AddressLevels(const char* text, size_t levels = SIZE_MAX)
    {
        const char* p = text;
        // The limit on levels lets a caller who wants level 1 stop after two levels instead of
        // splitting the whole text.
        while (*p != 0 && mCount < levels) {
            const char* start = p;
            while (*p != 0 && *p != ':' && *p != '[')
                ++p;
            // An empty run ends the split just as it ends Parse, so "A::B" gives one level here
            // and a level count of 1 there.
            if (p == start)
                break;
            LevelText level;
            // Cutting at 8 keeps the copy inside run; the terminator then goes right after the
            // copied characters, so "AB" fills run[0] and run[1] and ends at run[2].
            const size_t length = std::min<size_t>(size_t(p - start), 8);
            std::memcpy(level.run, start, length);
            level.run[length] = 0;
            level.number = 0;
            if (*p == '[') {
                ++p;
                while (*p >= '0' && *p <= '9')
                    level.number = level.number * 10 + static_cast<uint32_t>(*p++ - '0');
                // Whatever follows the digits, normally the "]", is passed over up to the next
                // separator. This class reports no errors; judging the text is left to Parse.
                while (*p != 0 && *p != ':')
                    ++p;
            }
            Add(level);
            if (*p == ':')
                ++p;
        }
    }
    size_t size() const { return mCount; }
    // The index must be below size(): entries of mInline past mCount are not initialized. Level 7
    // (index 7) is found at mMore[1].
    const LevelText& operator[](size_t i) const { return i < kInline ? mInline[i] : mMore[i - kInline]; }

private:
    static constexpr size_t kInline = 6;
    void Add(const LevelText& level)
    {
        if (mCount < kInline)
            mInline[mCount] = level;
        else
            mMore.push_back(level);
        // The count covers both stores, so it must grow whichever one took the level; operator[]
        // relies on the first kInline levels being in mInline.
        ++mCount;
    }
    LevelText mInline[kInline];
    std::vector<LevelText> mMore;
    size_t mCount = 0;
};

} // namespace

// ---- zccFormAddress ----

zccFormAddress::zccFormAddress() = default;

// The parse position travels with the text, so AppendLevel works on the copy exactly as on the
// source.
zccFormAddress::zccFormAddress(const zccFormAddress& other)
    : zpBase(), mText(), mFormSet(other.mFormSet), mLevelCount(other.mLevelCount), mCursor(other.mCursor),
      mParsePosition(other.mParsePosition)
{
    mText.Assign(other.mText);
}

// Builds the address of a live form without calling Parse: the levels come from existing forms, so
// there is no template check. A null form leaves an empty address without an error.
zccFormAddress::zccFormAddress(zpError& rError, const zccForm* form)
{
    if (rError.IsError() || form == nullptr)
        return;
    mFormSet = form->GetFormSet();
    std::string text;
    uint16_t levels = 0;
    // The walk goes from the form up to its root, so each piece is put in front of the text so
    // far: "C[3]", then "B:C[3]", then "A:B:C[3]".
    for (const zccForm* f = form; f != nullptr; f = f->GetParentForm()) {
        std::string piece = IdText(f->GetFormID());
        // An itemization form is written with its form number because FindForm looks such levels
        // up by that number; other forms use their copy number.
        const uint32_t number = (f->GetFormType() & zccForm::kTypeItemization) != 0 ? f->GetFormNumber()
                                                                                     : f->GetCopyNumber();
        // Number 0 means no number and is written without brackets.
        if (number != 0)
            piece += "[" + std::to_string(number) + "]";
        text = levels == 0 ? piece : piece + ":" + text;
        ++levels;
    }
    rError = mText.Assign(text);
    mLevelCount = levels;
    // One past the end, as if a closing separator had been consumed. For "A:B[2]" (6 characters)
    // this is 7, which is where the id of a level appended as ":C" will begin.
    mParsePosition = static_cast<uint16_t>(mText.GetLength() + 1);
}

zccFormAddress::zccFormAddress(zpError& rError, zccFormSet* formSet, const char* text, uint16_t noCheck,
                               uint16_t allowMissingNumber)
    : mFormSet(formSet)
{
    if (rError.IsError())
        return;
    rError = mText.Assign(text != nullptr ? text : "");
    Parse(rError, noCheck, allowMissingNumber);
}

zccFormAddress& zccFormAddress::operator=(const zccFormAddress& other)
{
    if (this != &other) {
        mText.Assign(other.mText);
        mFormSet = other.mFormSet;
        mLevelCount = other.mLevelCount;
        mCursor = other.mCursor;
        mParsePosition = other.mParsePosition;
    }
    return *this;
}

zccFormAddress::~zccFormAddress() = default;

// Empties the levels but keeps mFormSet, so SetText can parse a new text against the same form
// set.
void zccFormAddress::Clear()
{
    mText.Clear();
    mLevelCount = 0;
    mCursor = 0;
    mParsePosition = 0;
}

// Replaces all levels. The parse position must go back to 0 first, or Parse would skip the front
// of the new text. Unlike AppendLevel, this way in never accepts a missing copy number while
// checking is on.
void zccFormAddress::SetText(zpError& rError, const char* text, uint16_t noCheck)
{
    if (rError.IsError())
        return;
    Clear();
    rError = mText.Assign(text != nullptr ? text : "");
    Parse(rError, noCheck, 0);
}

// Null for no form set, no template or an unknown id; no error is raised, so the caller decides
// whether an unknown form matters.
zctForm* zccFormAddress::TemplateOf(const zctFormID& formID) const
{
    if (mFormSet == nullptr || mFormSet->GetFormSetTemplate() == nullptr)
        return nullptr;
    return mFormSet->GetFormSetTemplate()->FindForm(formID);
}

// Returns 0 or a reason code. A non-digit is reported before excess length, and leading zeros
// count towards the digit limit. No characters at all give number 0 without a reason, so "B[]"
// reads like "B". The digit limit also keeps the sum from overflowing 32 bits.
uint32_t zccFormAddress::ReadNumber(const char* text, size_t length, uint32_t& number) noexcept
{
    number = 0;
    for (size_t i = 0; i < length; ++i)
        if (text[i] < '0' || text[i] > '9')
            return kReasonBadCharacter;
    if (length > kMaxDigits)
        return kReasonTooManyDigits;
    for (size_t i = 0; i < length; ++i)
        number = number * 10 + static_cast<uint32_t>(text[i] - '0');
    return 0;
}

// Consumes levels from mParsePosition to the end, raising mLevelCount for each one that passes.
// Because it resumes where it stopped, AppendLevel has only its new level examined. On a failing
// level the text is cut back to the levels before it, so the address stays usable.
void zccFormAddress::Parse(zpError& rError, uint16_t noCheck, uint16_t allowMissingNumber)
{
    if (rError.IsError())
        return;
    // Without a form set or its template there is nothing to check against, so only the syntax and
    // number size rules apply, whatever noCheck says.
    const bool check = noCheck == 0 && mFormSet != nullptr && mFormSet->GetFormSetTemplate() != nullptr;
    // The parse position is 16 bits and must be able to stand past the end.
    if (mText.GetLength() >= 0xFFFF) {
        rError = zpError(kccErrAddressSyntax);
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "a form address text longer than 65534 characters"));
        Clear();
        return;
    }
    for (;;) {
        const uint32_t length = mText.GetLength();
        const uint32_t levelStart = mParsePosition;
        if (levelStart >= length)
            return;
        const char* text = mText.GetText();

        // The form id runs to ":", "[" or the end.
        uint32_t p = levelStart;
        while (p < length && text[p] != ':' && text[p] != '[')
            ++p;
        // An empty id ends parsing quietly: it is no error, and the levels read so far stand.
        if (p == levelStart)
            return;
        uint32_t reason = 0;
        uint32_t number = 0;
        // Skips the separator, or stands one past the end when the id closes the text; a bracket
        // moves it on further below.
        uint32_t next = p + 1;
        zctFormID formID;
        if (p - levelStart > kMaxIDLength) {
            reason = kReasonIDTooLong;
        } else {
            formID.SetText(std::string(text + levelStart, p - levelStart).c_str());
            if (p < length && text[p] == '[') {
                const uint32_t digitsStart = p + 1;
                bool closed = false;
                // Runs over the digits, the "]" and the separator. After the "]" only ":" or the
                // end may follow: "B[2]x" is a bad character and "B[2]]" a number given twice.
                for (uint32_t q = digitsStart;; ++q) {
                    const char c = q < length ? text[q] : 0;
                    if (c == ']') {
                        if (closed) {
                            reason = kReasonNumberTwice;
                            break;
                        }
                        reason = ReadNumber(text + digitsStart, q - digitsStart, number);
                        if (reason != 0)
                            break;
                        closed = true;
                        continue;
                    }
                    // The end of the text reads as character 0, so the last level ends here too
                    // and next becomes length + 1.
                    if (c == ':' || c == 0) {
                        next = q + 1;
                        break;
                    }
                    if (closed || c < '0' || c > '9') {
                        reason = kReasonBadCharacter;
                        break;
                    }
                }
            }
        }
        if (reason == 0) {
            // Set before the checks because they need to know whether this is the last level; the
            // failure branch puts it back.
            mParsePosition = static_cast<uint16_t>(next);
            // A copy number is 16 bits; only an itemization level carries a form number.
            const zctForm* formTemplate = TemplateOf(formID);
            // This size rule holds even with checking off, since look-ups narrow copy numbers to
            // 16 bits. The root is bound by it for any type, because FindForm narrows its number
            // as well.
            if (number > kMaxCopyNumber && !(levelStart > 0 && IsItemization(formTemplate)))
                reason = kReasonTooManyDigits;
            else if (check) {
                // A closing ":" at the very end leaves nothing after this level either.
                const bool last = mParsePosition >= length;
                if (formTemplate == nullptr) {
                    reason = kReasonNoForm;
                } else {
                    // A limit of 0 or less means no upper bound.
                    const int32_t limit = formTemplate->GetMaxCopies();
                    // A number may be left out only at the end of the address, where the form may
                    // not exist yet; a parent level must name its copy.
                    const bool missingAllowed = allowMissingNumber != 0 && last;
                    switch (formTemplate->GetCopyType()) {
                    case zccForm::kTypeSingle:
                        if (number != 0)
                            reason = kReasonSingleWithNumber;
                        break;
                    case zccForm::kTypeMulti:
                    case zccForm::kTypeAssociated:
                        // An associated form limited to one copy needs no number, so "X" passes.
                        // With a limit of 5, "X" needs the missing number to be allowed, "X[5]"
                        // passes and "X[6]" is above the limit.
                        if (formTemplate->GetCopyType() == zccForm::kTypeMulti && number == 0 && !missingAllowed)
                            reason = kReasonMultiWithoutNumber;
                        else if (limit > 0 && number > static_cast<uint32_t>(limit))
                            reason = kReasonAboveCopyLimit;
                        else if (limit != 1 && number == 0 && !missingAllowed)
                            reason = kReasonMultiWithoutNumber;
                        break;
                    case zccForm::kTypeItemization:
                        // Form numbers start at 1 and end at the last number the form set has
                        // given, so an itemization level must always carry one.
                        if (number < 1 || number > mFormSet->GetLastFormNumber())
                            reason = kReasonBadItemization;
                        break;
                    default:
                        break;
                    }
                }
            }
        }
        if (reason != 0) {
            // The order of the reason codes matters: those from kReasonIDTooLong upwards are
            // reported as syntax errors, those below as failed checks. A new reason must be placed
            // on the right side.
            const Error_t_t code = reason >= kReasonIDTooLong ? kccErrAddressSyntax : kccErrAddressCheck;
            // Built before the text is cut, so it is given the address with the failing level
            // still in it.
            const zccFormAddressException exception(code, kAddressSource, __LINE__, *this, reason);
            // Keep the levels that passed.
            if (levelStart == 0) {
                mText.Clear();
                mParsePosition = 0;
            } else {
                // Removes the level together with the ":" before it. If B fails in "A:B[x]",
                // levelStart is 2, "A" remains and the position 2 is again one past its end, ready
                // for another level.
                mText.Delete(levelStart - 1, length - 1);
                mParsePosition = static_cast<uint16_t>(levelStart);
            }
            rError = exception;
            return;
        }
        ++mLevelCount;
    }
}

// Levels count from 0 at the root. On an error both outputs keep their values.
void zccFormAddress::GetLevel(zpError& rError, uint16_t level, zctFormID& formID, uint32_t& number) const
{
    if (rError.IsError())
        return;
    if (level >= mLevelCount) {
        rError = zpError(6);
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "form address level out of range"));
        return;
    }
    const AddressLevels levels(mText.GetText(), size_t(level) + 1);
    if (level >= levels.size()) {
        rError = zpError(6);
        return;
    }
    formID = levels[level].Id();
    number = levels[level].number;
}

// Works on local copies, so formID and number stay untouched when the number does not fit; only
// itemization levels can carry one above 65535.
void zccFormAddress::GetLevel(zpError& rError, uint16_t level, zctFormID& formID, uint16_t& number) const
{
    uint32_t wide = number;
    zctFormID id;
    GetLevel(rError, level, id, wide);
    if (rError.IsError())
        return;
    if (wide > 0xFFFF) {
        rError = zpError(6);
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "copy number too large for 16 bits"));
        return;
    }
    formID = id;
    number = uint16_t(wide);
}

// An empty address gives a blank id and number 0 rather than an error. The local error is dropped
// because the level asked for is within mLevelCount.
void zccFormAddress::GetLastLevel(zctFormID& formID, uint32_t& number) const
{
    formID.SetText("");
    number = 0;
    if (mLevelCount == 0)
        return;
    zpError error(0);
    GetLevel(error, static_cast<uint16_t>(mLevelCount - 1), formID, number);
}

// Returns the number of the first level from the root with this id. 0 means either no such level
// or a level without a number, and for an itemization level the result is its form number.
uint32_t zccFormAddress::GetCopyNumberOf(const zctFormID& formID) const
{
    const AddressLevels levels(mText.GetText());
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i].Id() == formID)
            return levels[i].number;
    return 0;
}

// Replaces the content of path with the bracketed numbers in order. Levels without brackets add
// nothing: "A:B[2]:C[3]" gives 2 and 3, so positions in the path are not level indexes.
void zccFormAddress::GetCopyPath(zpError& rError, zccCopyPath& path) const
{
    if (rError.IsError())
        return;
    while (path.GetCount() > 0)
        path.RemoveLast();
    const char* text = mText.GetText();
    uint16_t collected = 0;
    for (const char* p = text; *p != 0; ++p) {
        if (*p != '[')
            continue;
        uint32_t number = 0;
        const char* d = p + 1;
        for (; *d >= '0' && *d <= '9'; ++d)
            number = number * 10 + static_cast<uint32_t>(*d - '0');
        zpError added = path.Append(static_cast<uint16_t>(number));
        if (added.IsError()) {
            rError = zpError(3);
            return;
        }
        // The deepest path has 20 numbers: an address that goes on after the 20th is deeper.
        if (++collected == zccCopyPath::kMaxDepth && *(*d == ']' ? d + 1 : d) != 0) {
            rError = zpError(6);
            rError.AddContext(zpCStringContext(kThisFile, __LINE__, "a form address deeper than 20 copy numbers"));
            return;
        }
    }
}

// Adds one level and checks it. If the check fails, Parse takes the new level off again, and the
// address is what it was before the call, with the reason in rError.
void zccFormAddress::AppendLevel(zpError& rError, const zctFormID& formID, uint32_t number,
                                 uint16_t allowMissingNumber)
{
    if (rError.IsError())
        return;
    std::string piece;
    // The parse position already stands behind this separator; an empty address has position 0 and
    // takes its first level without one.
    if (!mText.IsEmpty())
        piece = ":";
    piece += zccFormLevelText(IdText(formID), number);
    rError = mText.Append(piece);
    Parse(rError, 0, allowMissingNumber);
}

// When no form has the UUID the level is added without a number. That is why the missing number is
// allowed here: the address can then name a form still to be created.
void zccFormAddress::AppendLevelByUUID(zpError& rError, const zctFormID& formID, const std::string& uuidText)
{
    if (rError.IsError())
        return;
    uint32_t number = 0;
    if (mFormSet != nullptr) {
        if (zccFormBase* form = mFormSet->FindFormByUUIDText(formID, uuidText))
            number = form->GetCopyNumber();
    }
    AppendLevel(rError, formID, number, 1);
}

// Walks from the root to the last level and returns null without an error when a form is missing.
// mCursor follows the walk, which is why this look-up is not const.
zccForm* zccFormAddress::FindForm(zpError& rError)
{
    mCursor = 0;
    if (rError.IsError() || mFormSet == nullptr || mLevelCount == 0)
        return nullptr;
    const AddressLevels levels(mText.GetText());
    // Guards the indexing below: the split must yield at least as many levels as were counted.
    if (levels.size() < mLevelCount)
        return nullptr;
    zctFormID formID = levels[0].Id();
    if (formID.IsBlank())
        return nullptr;
    zccForm* form = AsForm(mFormSet->FindForm(formID.GetChars(), static_cast<uint16_t>(levels[0].number)));
    uint16_t found = form != nullptr ? 1 : 0;
    for (mCursor = 1; form != nullptr && mCursor < mLevelCount; ++mCursor) {
        formID = levels[mCursor].Id();
        // Leaves form at the parent of the blank level; the comparison of found with mLevelCount
        // at the end keeps that parent from being returned as the result.
        if (formID.IsBlank())
            break;
        const uint32_t number = levels[mCursor].number;
        // An itemization form is looked up in the whole form set by its number, so the parent
        // found so far plays no part in which form is returned.
        if (IsItemization(TemplateOf(formID)))
            form = AsForm(mFormSet->FindFormByNumber(number));
        else
            form = ChildOf(form, formID, static_cast<uint16_t>(number));
        if (form != nullptr)
            ++found;
    }
    return found == mLevelCount ? form : nullptr;
}

// A given UUID decides alone: if no form has it the result is null, and the address is not tried
// instead. Only an empty UUID leads to the address.
zccForm* zccFormAddress::FindFormByUUID(zpError& rError, const zctFormID& formID, const std::string& uuidText)
{
    if (rError.IsError())
        return nullptr;
    if (!uuidText.empty())
        return mFormSet != nullptr ? AsForm(mFormSet->FindFormByUUIDText(formID, uuidText)) : nullptr;
    return FindForm(rError);
}

// Only the last level decides the template. A missing form set or template gives null without an
// error, while an id the template does not have is an error, so callers must handle null in both
// cases.
zctForm* zccFormAddress::FindFormTemplate(zpError& rError) const
{
    if (rError.IsError() || mFormSet == nullptr || mFormSet->GetFormSetTemplate() == nullptr)
        return nullptr;
    zctFormID formID;
    uint32_t number = 0;
    GetLastLevel(formID, number);
    zctForm* formTemplate = mFormSet->GetFormSetTemplate()->FindForm(formID);
    if (formTemplate == nullptr) {
        rError = zpError(kccErrAddressNoForm);
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "no form template for the address"));
    }
    return formTemplate;
}

// Walks the levels again when the plain look-up fails and creates each form that is missing,
// parents before children. Parents created here stay in the form set if a deeper level then fails.
zccForm* zccFormAddress::FindOrCreateForm(zpError& rError, bool completeNumber)
{
    zccForm* form = FindForm(rError);
    if (form != nullptr || rError.IsError() || mFormSet == nullptr)
        return form;
    // The levels are copies, so completing the text further down does not disturb the walk.
    const AddressLevels levels(mText.GetText());
    if (levels.size() < mLevelCount)
        return nullptr;
    zccForm* current = nullptr;
    for (uint16_t i = 0; i < mLevelCount; ++i) {
        const zctFormID formID = levels[i].Id();
        const uint32_t number = levels[i].number;
        zccForm* next = nullptr;
        if (i == 0)
            next = AsForm(mFormSet->FindForm(formID.GetChars(), static_cast<uint16_t>(number)));
        else if (IsItemization(TemplateOf(formID)))
            next = AsForm(mFormSet->FindFormByNumber(number));
        else
            next = ChildOf(current, formID, static_cast<uint16_t>(number));
        if (next == nullptr) {
            if (i == 0)
                next = mFormSet->CreateForm(rError, formID, static_cast<uint16_t>(number), 0, nullptr);
            else
                next = current->CreateChildForm(rError, formID, static_cast<uint16_t>(number), 0, 0, nullptr, 0);
            if (rError.IsError() || next == nullptr)
                return nullptr;
            // A form that numbers its copies tells the address which copy it became.
            const bool lastLevel = i + 1 == mLevelCount;
            const char* lastColon = std::strrchr(mText.GetText(), ':');
            // Looks only behind the last ":", because a parent may well have brackets. Text such
            // as "B[0]" also gives number 0, and a second bracket behind it would not parse.
            const bool bracketed = std::strchr(lastColon != nullptr ? lastColon : mText.GetText(), '[') != nullptr;
            if (completeNumber && lastLevel && number == 0 && next->GetCopyNumber() != 0 && !bracketed) {
                // If B was created as copy 3, "A:B" becomes "A:B[3]", and later look-ups reach
                // this copy. The parse position has to follow the longer text, from 4 to 7.
                std::string piece = "[" + std::to_string(next->GetCopyNumber()) + "]";
                rError = mText.Append(piece);
                if (rError.IsError())
                    return nullptr;
                mParsePosition = static_cast<uint16_t>(mText.GetLength() + 1);
            }
        }
        current = next;
    }
    return current;
}

// Looks by UUID first, then by address. The UUID is then set on the form the address led to,
// whether that form was just created or already existed.
zccForm* zccFormAddress::FindOrCreateFormWithUUID(zpError& rError, const zctFormID& formID,
                                                  const std::string& uuidText, bool completeNumber)
{
    zccForm* form = FindFormByUUID(rError, formID, uuidText);
    if (form != nullptr || rError.IsError())
        return form;
    form = FindOrCreateForm(rError, completeNumber);
    if (form != nullptr && !uuidText.empty()) {
        if (zccValueForm* valueForm = zccValueForm::DynamicCast(form)) {
            // A failure to set the UUID is not passed on; the caller still gets the form.
            zpError ignored(0);
            valueForm->SetFormUUID(ignored, uuidText);
        }
    }
    return form;
}

namespace {

// Characters one by one: raw blocks exist in binary streams only.
void WriteChars(zosStream& out, const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        out << text[i];
}

// Stops at the first failing character, passes the stream's error on and leaves the rest of out as
// it was.
bool ReadChars(zpError& rError, zosStream& in, char* out, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        in >> out[i];
        if (in.GetStatus().IsError()) {
            rError = in.GetStatus();
            return false;
        }
    }
    return true;
}

// The count stands on its own line and the characters follow with no terminator, so "AB" is
// written as 2, a line end, then AB. The next item follows directly; the reader depends on the
// exact count. The length must fit 16 bits, which Parse ensures for address texts.
void WriteCounted(zosStream& out, const char* text, size_t length)
{
    out << static_cast<unsigned short>(length) << '\n';
    WriteChars(out, text, length);
}

// A u16 length, the rest of its line, then that many characters.
bool ReadCounted(zpError& rError, zosStream& in, std::string& out)
{
    unsigned short length = 0;
    in >> length;
    // Consumes the line end after the count; otherwise it would be read as the first character of
    // the text.
    in.SkipLine();
    if (in.GetStatus().IsError()) {
        rError = in.GetStatus();
        return false;
    }
    out.assign(length, '\0');
    return ReadChars(rError, in, out.data(), length);
}

} // namespace

// Stores the id of the form set's template ahead of the address text, so that Read can find the
// form set again. Without a form set or template the id is empty, but its count is still written
// to keep the layout fixed.
void zccFormAddress::Write(zpError& rError, zosStream& out) const
{
    if (rError.IsError())
        return;
    zpString id;
    if (mFormSet != nullptr && mFormSet->GetFormSetTemplate() != nullptr)
        mFormSet->GetFormSetTemplate()->GetIDString(id);
    WriteCounted(out, id.GetText(), id.GetLength());
    WriteCounted(out, mText.GetText(), mText.GetLength());
    rError = out.GetStatus();
}

// Reads in the order of Write. With a form set given, a differing stored id switches the address
// to the form set of the same entity that has that id. With none, the id is read past and the text
// is parsed without a template.
void zccFormAddress::Read(zpError& rError, zosStream& in)
{
    if (rError.IsError())
        return;
    std::string id;
    std::string text;
    if (!ReadCounted(rError, in, id) || !ReadCounted(rError, in, text))
        return;
    // The text goes on as a C string, so an embedded NUL would silently cut it short.
    if (id.find('\0') != std::string::npos || text.find('\0') != std::string::npos) {
        rError = zpError(kccErrAddressSyntax);
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "NUL character in a stored form address"));
        return;
    }
    if (mFormSet != nullptr) {
        zpString current;
        if (mFormSet->GetFormSetTemplate() != nullptr)
            mFormSet->GetFormSetTemplate()->GetIDString(current);
        if (current != id.c_str()) {
            zccEntity* entity = mFormSet->GetEntity();
            zpString wanted;
            wanted.Assign(id.c_str());
            zccFormSet* other =
                entity != nullptr ? dynamic_cast<zccFormSet*>(entity->FindFormSetByID(wanted)) : nullptr;
            if (other == nullptr) {
                rError = zpError(kccErrAddressNoFormSet);
                rError.AddContext(zpCStringContext(kThisFile, __LINE__, "no form set %s for a stored form address",
                                                   id.c_str()));
                return;
            }
            // Must come before SetText, which checks the levels against the template of mFormSet.
            // The switch remains even if that check then fails.
            mFormSet = other;
        }
    }
    SetText(rError, text.c_str(), 0);
}

// ---- zccFormFieldAddress ----

zccFormFieldAddress::zccFormFieldAddress() = default;

zccFormFieldAddress::zccFormFieldAddress(zccFormSet* formSet)
{
    mFormSet = formSet;
}

// The form set must be in place before parsing, because both the form levels and the field are
// checked against its template.
zccFormFieldAddress::zccFormFieldAddress(zpError& rError, zccFormSet* formSet, const char* text, uint16_t noCheck)
{
    mFormSet = formSet;
    ParseFieldPart(rError, text, noCheck);
}

zccFormFieldAddress::zccFormFieldAddress(const zccFormFieldAddress& other)
    : zccFormAddress(other), mFieldID(other.mFieldID), mIndex(other.mIndex)
{
}

zccFormFieldAddress::zccFormFieldAddress(const zccFormAddress& address) : zccFormAddress(address) {}

zccFormFieldAddress& zccFormFieldAddress::operator=(const zccFormFieldAddress& other)
{
    if (this != &other) {
        zccFormAddress::operator=(other);
        mFieldID = other.mFieldID;
        mIndex = other.mIndex;
    }
    return *this;
}

zccFormFieldAddress::~zccFormFieldAddress() = default;

void zccFormFieldAddress::Clear()
{
    zccFormAddress::Clear();
    mFieldID.SetText("");
    mIndex = 0;
}

namespace {

void FieldSyntaxError(zpError& rError, uint32_t line, const char* what)
{
    rError = zpExceptionBase(kccErrAddressSyntax, kFieldAddressSource, line, true);
    rError.AddContext(zpCStringContext(kThisFile, line, what));
}

} // namespace

// Splits at the first ".": "A:B[2].F1[3]" gives the form address "A:B[2]", field F1 and index 3.
// The form part is parsed first, since finding the field needs the template of its last level.
void zccFormFieldAddress::ParseFieldPart(zpError& rError, const char* text, uint16_t noCheck)
{
    if (rError.IsError())
        return;
    const char* all = text != nullptr ? text : "";
    const char* dot = std::strchr(all, '.');
    if (dot == nullptr || dot == all) {
        FieldSyntaxError(rError, __LINE__, "a field address needs a form address and \".\" field id");
        return;
    }
    SetText(rError, std::string(all, static_cast<size_t>(dot - all)).c_str(), noCheck);
    if (rError.IsError())
        return;
    const char* p = dot + 1;
    std::string id;
    while (*p != 0 && *p != '[')
        id.push_back(*p++);
    if (id.empty() || id.size() > kMaxIDLength) {
        FieldSyntaxError(rError, __LINE__, "a field id has 1 to 8 characters");
        return;
    }
    const zctFormID fieldID(id.c_str());
    // The no-check switch spares only the form levels: the field and its index are always checked.
    const bool check = mFormSet != nullptr && mFormSet->GetFormSetTemplate() != nullptr;
    if (check) {
        zpError lookup(0);
        // GetFieldNumber looks up mFieldID, so the id is stored for the test and blanked again if
        // the form does not have it. The local error lets a failed template look-up be reported as
        // a field error too.
        mFieldID = fieldID;
        if (GetFieldNumber(lookup) == 0) {
            mFieldID.SetText("");
            rError = zpExceptionBase(kccErrAddressCheck, kFieldAddressSource, __LINE__, true);
            rError.AddContext(zpCStringContext(kThisFile, __LINE__, "field %s is not in the form", id.c_str()));
            return;
        }
    }
    mFieldID = fieldID;
    uint32_t index = 0;
    // Without a bracket no range check is made and mIndex is left alone, so a table field may be
    // addressed without naming a row.
    if (*p == '[') {
        ++p;
        uint32_t digits = 0;
        while (*p != ']') {
            if (*p == 0)
                return;  // no closing bracket: the index stays 0
            if (*p < '0' || *p > '9') {
                FieldSyntaxError(rError, __LINE__, "a non-digit in a field index");
                return;
            }
            // Counts digits, leading zeros included, so the sum cannot overflow. Five digits still
            // reach 99999, which is why the value is compared with 65535 after the loop, before it
            // is narrowed.
            if (++digits > kMaxDigits) {
                FieldSyntaxError(rError, __LINE__, "a field index has at most 5 digits");
                return;
            }
            index = index * 10 + static_cast<uint32_t>(*p - '0');
            ++p;
        }
        if (p[1] != 0) {
            FieldSyntaxError(rError, __LINE__, "text after a field index");
            return;
        }
        if (index > 0xFFFF) {
            FieldSyntaxError(rError, __LINE__, "a field index above 65535");
            return;
        }
        if (check) {
            zpError range(0);
            if (!IsIndexInRange(range, static_cast<uint16_t>(index))) {
                rError = zpExceptionBase(kccErrAddressCheck, kFieldAddressSource, __LINE__, true);
                rError.AddContext(zpCStringContext(kThisFile, __LINE__, "field index out of range"));
                return;
            }
        }
        mIndex = static_cast<uint16_t>(index);
    }
}

// Index 0 is left out of the text, so a field that is not in a table reads "A.F1" and row 3 of a
// table field "A.F1[3]".
zpString zccFormFieldAddress::GetText() const
{
    return zpString(zccFieldAddressText(mText.GetText(), IdText(mFieldID), mIndex));
}

std::string zccFormLevelText(const std::string& formID, uint32_t number)
{
    return number != 0 ? formID + "[" + std::to_string(number) + "]" : formID;
}

// The index comes as text here so that a caller can put something other than a number in the
// brackets; an empty one drops the brackets.
std::string zccFieldAddressText(const std::string& formText, const std::string& fieldID, const std::string& indexText)
{
    std::string text = formText + "." + fieldID;
    if (!indexText.empty())
        text += "[" + indexText + "]";
    return text;
}

std::string zccFieldAddressText(const std::string& formText, const std::string& fieldID, uint32_t index)
{
    return zccFieldAddressText(formText, fieldID, index != 0 ? std::to_string(index) : std::string());
}

namespace {

// The number of fieldID in formTemplate, with its field tables locked.
uint16_t NumberOf(zctForm* formTemplate, const zctFormID& fieldID)
{
    // 0 stands for no template, a failed lock and an unknown field alike; real field numbers start
    // at 1. The unlock below belongs only to a lock that succeeded.
    if (formTemplate == nullptr || formTemplate->LockFields().IsError())
        return 0;
    const uint16_t number = formTemplate->FindField(fieldID);
    formTemplate->UnlockFields();
    return number;
}

// 0 means that the field has no rows, and also that the field is unknown or its tables could not
// be locked.
uint16_t RowsOf(zctForm* formTemplate, uint16_t fieldNumber)
{
    if (formTemplate == nullptr || fieldNumber == 0 || formTemplate->LockFields().IsError())
        return 0;
    const uint16_t rows = formTemplate->GetTableRowCount(fieldNumber);
    formTemplate->UnlockFields();
    return rows;
}

// A table field's rows count from 1; any other field has index 0 only.
bool IndexFits(zctForm* formTemplate, uint16_t fieldNumber, uint16_t index)
{
    // With 4 rows, indexes 1 to 4 fit and 0 does not. Field number 0 yields no rows, so index 0
    // passes for an unknown field; callers that care must test the field number first.
    const uint16_t rows = RowsOf(formTemplate, fieldNumber);
    if (rows != 0)
        return index >= 1 && index <= rows;
    return index == 0;
}

} // namespace

uint16_t zccFormFieldAddress::GetFieldNumber(zpError& rError) const
{
    zctForm* formTemplate = FindFormTemplate(rError);
    if (rError.IsError())
        return 0;
    return NumberOf(formTemplate, mFieldID);
}

bool zccFormFieldAddress::IsIndexInRange(zpError& rError, uint16_t index) const
{
    zctForm* formTemplate = FindFormTemplate(rError);
    if (rError.IsError())
        return false;
    return IndexFits(formTemplate, NumberOf(formTemplate, mFieldID), index);
}

// Unlike FindForm, this treats a missing form as an error, so a null result without an error comes
// from the form's own value look-up.
zccFormValue* zccFormFieldAddress::GetFieldValue(zpError& rError, bool includeEmpty)
{
    zccForm* form = FindForm(rError);
    if (rError.IsError())
        return nullptr;
    if (form == nullptr) {
        rError = zpError(kccErrAddressNoForm);
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "no form for the field address %s",
                                           GetText().GetText()));
        return nullptr;
    }
    return form->GetFieldValue(rError, mFieldID, mIndex, includeEmpty);
}

// Holds the value lock of the form only while the value is looked up.
zccFormValue* zccFormFieldAddress::GetFieldValueLocked(zpError& rError, bool includeEmpty)
{
    zccForm* form = FindForm(rError);
    if (rError.IsError())
        return nullptr;
    // Lets GetFieldValue raise its error for the missing form, so the message is made in one
    // place.
    if (form == nullptr)
        return GetFieldValue(rError, includeEmpty);
    form->LockValues(rError);
    if (rError.IsError())
        return nullptr;
    zccFormValue* value = GetFieldValue(rError, includeEmpty);
    // Runs whether or not the look-up failed; the lock must not outlast the call.
    form->UnlockValues();
    return value;
}

// Takes the template from the live form, so it gives null for an address whose form does not exist
// yet, even where GetFieldNumber would find the field. None of the missing cases raises an error.
const zctFieldRecord* zccFormFieldAddress::GetFieldTemplate(zpError& rError)
{
    zccForm* form = FindForm(rError);
    if (rError.IsError() || form == nullptr || form->GetFormTemplate() == nullptr)
        return nullptr;
    zctForm* formTemplate = form->GetFormTemplate();
    const uint16_t number = NumberOf(formTemplate, mFieldID);
    return number != 0 ? formTemplate->GetField(number) : nullptr;
}

// Field and index are checked against the form template; the form itself need not exist. With
// force both are stored up front and stay even if the checks then report an error.
void zccFormFieldAddress::Set(zpError& rError, const zctFormID& fieldID, uint16_t index, bool force)
{
    if (rError.IsError())
        return;
    if (force) {
        mFieldID = fieldID;
        mIndex = index;
    }
    zctForm* formTemplate = FindFormTemplate(rError);
    if (rError.IsError())
        return;
    const uint16_t number = NumberOf(formTemplate, fieldID);
    if (number == 0) {
        rError = zccFormFieldAddressException(kccErrAddressCheck, kFieldAddressSource, __LINE__, *this, fieldID);
        return;
    }
    // The field is accepted before the index is tested. Without force, an index that does not fit
    // therefore leaves the new field with the previous index.
    mFieldID = fieldID;
    // The template and the field number just found: the range needs neither looked up again.
    if (!IndexFits(formTemplate, number, index)) {
        rError = zccFormFieldAddressException(kccErrAddressCheck, kFieldAddressSource, __LINE__, *this, fieldID,
                                              index);
        return;
    }
    mIndex = index;
}

// Sets the field by its number in the template, valid from 1 to GetFieldCount. A null template or
// a failed lock ends in the same error as a number out of range.
void zccFormFieldAddress::SetFieldNumber(zpError& rError, uint16_t fieldNumber, uint16_t index)
{
    if (rError.IsError())
        return;
    zctForm* formTemplate = FindFormTemplate(rError);
    if (rError.IsError())
        return;
    const zctFieldRecord* record = nullptr;
    if (formTemplate != nullptr && fieldNumber != 0 && formTemplate->LockFields().IsOK()) {
        if (fieldNumber <= formTemplate->GetFieldCount())
            record = formTemplate->GetField(fieldNumber);
        // The id is copied while the tables are locked; after the unlock, record is only compared
        // with null.
        if (record != nullptr)
            mFieldID = record->GetFieldID();
        formTemplate->UnlockFields();
    }
    if (record == nullptr) {
        rError = zccFormFieldAddressException(kccErrAddressFieldNumber, kFieldAddressSource, __LINE__, *this,
                                              fieldNumber);
        return;
    }
    zpError range(0);
    // Tests the index against mFieldID, so it has to come after the new id is stored.
    if (!IsIndexInRange(range, index)) {
        rError = zccFormFieldAddressException(kccErrAddressCheck, kFieldAddressSource, __LINE__, *this, mFieldID,
                                              index);
        return;
    }
    mIndex = index;
}

// Extends the base layout with the id as exactly 8 characters without a count, then the index and
// a line end. For index 3 the tail is the 8 characters followed by 3.
void zccFormFieldAddress::Write(zpError& rError, zosStream& out) const
{
    zccFormAddress::Write(rError, out);
    if (rError.IsError())
        return;
    WriteChars(out, mFieldID.GetChars(), 8);
    out << static_cast<unsigned short>(mIndex) << '\n';
    rError = out.GetStatus();
}

// The base part is replaced first and stays replaced if the rest cannot be read. Field and index
// are set only after both were read, and are not checked against the template.
void zccFormFieldAddress::Read(zpError& rError, zosStream& in)
{
    zccFormAddress::Read(rError, in);
    if (rError.IsError())
        return;
    char chars[8];
    if (!ReadChars(rError, in, chars, 8))
        return;
    unsigned short index = 0;
    in >> index;
    in.SkipLine();
    if (in.GetStatus().IsError()) {
        rError = in.GetStatus();
        return;
    }
    // The 8 characters have no terminator, so they are handed over as a raw block, not as a C
    // string.
    mFieldID.SetRaw(chars);
    mIndex = index;
}
