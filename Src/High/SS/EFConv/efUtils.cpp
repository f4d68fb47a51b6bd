// The e-file value formatting and field utilities.
#include "Src/High/SS/EFConv/efUtils.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <cstdlib>
#include <string>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/Low/CT/BaseAttr/ctLockGd.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/CC/CoreIO/ccLoadCx.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/EFConv/efStream.h"
#include "Src/High/SS/Edit/efConstr.h"
#include "Src/Low/AT/EFConv/efAtRec.h"
#include "Src/Low/Helpers/zpCp1252Conv.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pFixPoint.h"

static const char kThisFile[] = "efUtils";

namespace {

// The value types that efFormatValue writes as digits and efIsZeroAmount tests for zero.
bool IsNumeric(uint8_t type) { return type >= 10 && type <= 20; }

// The value rounded to a whole number.
int32_t Whole(zpError& rError, const zccValue& value)
{
    // On failure the answer is 0 with rError set, so a caller has to look at the error before it
    // takes 0 for the value.
    zpFixPoint number;
    value.GetFixPoint(rError, number);
    if (rError.IsError())
        return 0;
    return number.Round(0).GetScaledValue(0);
}

}  // namespace

// Numbers are filled on the left with zeros, everything else on the right with blanks, up to
// width. Width 0 means no filling, and a text longer than width is not cut.
void efFormatValue(zpError& rError, zpString& text, const zccValue* value, uint16_t width)
{
    // A null value leaves the text empty, so it comes out as width blanks.
    text.Clear();
    bool number = false;
    if (value != nullptr) {
        const uint8_t type = value->GetType();
        switch (type) {
        case 3:
            text.Assign("X");
            break;
        case 4:
            value->Format(rError, text, 3, 2);
            break;
        case 6:
            value->Format(rError, text, 3, 1);
            break;
        case 7:
            value->GetText(rError, text, 3);
            if (rError.IsOK()) {
                text.MakeUpper();
                text.StripChars("\n\r");
            }
            break;
        case 8: case 9: case 21: case 24:
            value->GetText(rError, text, 3);
            if (rError.IsOK())
                text.StripNonAlnum(false);
            break;
        default:
            if (IsNumeric(type)) {
                const int32_t n = Whole(rError, *value);
                if (rError.IsError())
                    return;
                number = true;
                // Widened to long long first, because the magnitude of the smallest int32_t does
                // not fit an int32_t.
                std::string digits = std::to_string(std::llabs(static_cast<long long>(n)));
                // The sign follows the digits. With a width, a value of 0 or more gets a blank in
                // its place, so the digits line up: in width 6, -42 gives "00042-" and 42 gives
                // "00042 ". Type 10 has no sign place and gives "000042".
                if (n < 0)
                    digits += '-';
                else if (width > 0 && type != 10)
                    digits += ' ';
                text.Assign(digits.c_str());
            } else {
                value->GetText(rError, text, 3);
            }
        }
    }
    if (rError.IsError() || text.GetLength() >= width)
        return;
    const std::string fill(width - text.GetLength(), number ? '0' : ' ');
    text.Assign(number ? (fill + text.GetText()).c_str() : (std::string(text.GetText()) + fill).c_str());
}

// Writes the label between brackets or braces and the value behind it, such as {TAX}1250 for a
// label TAX. Null arguments, zero amounts and empty values write nothing and are no error.
void efWriteTaggedValue(zpError& rError, zefOFStream& stream, const zccValue* label, const zccValue* value,
                        uint16_t braces)
{
    // Cleared before the zero test, since efIsZeroAmount answers 0 whenever an error is already
    // set.
    rError = zpError(0);
    if (label == nullptr || value == nullptr || efIsZeroAmount(rError, value))
        return;
    zpString labelText, valueText;
    label->GetText(rError, labelText, 3);
    if (rError.IsOK())
        efFormatValue(rError, valueText, value, 0);
    // Both texts are made before the first character goes out, so a failed conversion cannot leave
    // a tag without its value in the stream.
    if (rError.IsError() || valueText.IsEmpty())
        return;
    stream.PutChar(braces ? '{' : '[');
    stream.PutText(labelText.GetText());
    stream.PutChar(braces ? '}' : ']');
    stream.PutText(valueText.GetText());
    // Flushed before the status is read, so that a failure met while flushing reaches the caller
    // too.
    stream.Flush();
    rError = stream.GetStatus();
}

// Tests the rounded value, so an amount with decimals that rounds to 0 counts as zero.
uint16_t efIsZeroAmount(zpError& rError, const zccValue* value)
{
    if (rError.IsError() || value == nullptr || !IsNumeric(value->GetType()))
        return 0;
    // A separate error keeps rError as it was: a value that cannot be read just answers 0, not a
    // zero amount.
    zpError error(0);
    const int32_t n = Whole(error, *value);
    return error.IsOK() && n == 0 ? 1 : 0;
}

void efCompressText(zpError& rError, zpString& text)
{
    // High characters go first, because taking one out from between two blanks leaves a pair for
    // CompressSpaces to join.
    rError = text.StripHighAscii();
    if (rError.IsOK())
        rError = text.CompressSpaces();
}

// A null form, an unknown field and a form without limits all give found 0 and no error; a caller
// must test found before it uses limits.
zpError efLoadFieldLimits(zctForm* form, const zctFormID& fieldId, zefFieldConstraint& limits, uint16_t& found)
{
    found = 0;
    if (form == nullptr)
        return 0;
    try {
        // Held over both the search and the load, so the field number is used under the same lock
        // it was found under. Leaving the block releases it, also when something throws.
        zctFormLockGuard guard(*form);
        const uint16_t field = form->FindField(fieldId);
        if (field == 0)
            return 0;
        zpError error = zefLoadFieldConstraint(form, field, limits, found);
        // A form without the limits attribute has no limits for any field.
        if (error.GetCode() == 202)
            return 0;
        return error;
    } catch (const zpExceptionBase& e) {
        return zpError(e);
    }
    return 0;
}

namespace {

// True when the limits would give text back as it is and storing it would keep
// it (the common case): then the full rewrite below is not needed.
bool LimitsKeep(const zefFieldConstraint& limits, uint16_t found, const char* text, uint32_t length)
{
    // An empty text answers false and takes the long way; this also makes the look at the last
    // character below valid. A maximum length of 0 means no limit.
    if (length == 0 || (found && limits.GetMaxLength() != 0 && length > limits.GetMaxLength()))
        return false;
    if (found && (zpStringBase::IsSpaceChar(text[0]) || zpStringBase::IsSpaceChar(text[length - 1])))
        return false;
    for (uint32_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (!zpStringBase::IsAsciiChar(c) || zpStringBase::IsControlChar(c))
            return false;
        // A second blank in a row counts as a change because the rewrite compresses blanks.
        // Without limits, blanks are left alone.
        if (found && (!limits.IsValidChar(c, 1) || (c == ' ' && i > 0 && text[i - 1] == ' ')))
            return false;
    }
    return !HasInvalidCp1252Chars(text);
}

}  // namespace

// Looks at the characters where the value stores them, without a copy. False also covers another
// type and a failed read, so it means only that the full rewrite has to decide.
bool efFieldLimitsKeep(const zefFieldConstraint& limits, uint16_t found, const zccValue& value)
{
    if (value.GetType() != 7)
        return false;
    zpError read(0);
    const char* stored = nullptr;
    value.GetHandleStringPointer(read, stored);
    return read.IsOK() && stored && LimitsKeep(limits, found, stored, uint32_t(std::strlen(stored)));
}

// Asks the limits once for each of the 256 character codes, so that Keep needs only a table
// look-up per character. The table is a copy: after a change of the limits it has to be loaded
// again.
void zefLimitsVerdicts::Load(const zefFieldConstraint& limits, uint16_t found)
{
    mFound = found != 0;
    mMaxLength = mFound ? limits.GetMaxLength() : 0;
    for (int i = 0; i < 256; ++i) {
        const char c = char(i);
        const bool kept = zpStringBase::IsAsciiChar(c) && !zpStringBase::IsControlChar(c) &&
                          (!mFound || limits.IsValidChar(c, 1));
        // Indexed by the unsigned code; Keep reads the text as unsigned char for the same reason,
        // since a plain char may be negative.
        mChar[i] = uint8_t((kept ? kKept : 0) | (zpStringBase::IsSpaceChar(c) ? kSpace : 0));
    }
}

// Does the work of efFieldLimitsKeep in one pass, measuring the length while it checks the
// characters.
bool zefLimitsVerdicts::Keep(const zccValue& value) const
{
    if (value.GetType() != 7)
        return false;
    zpError read(0);
    const char* stored = nullptr;
    value.GetHandleStringPointer(read, stored);
    if (read.IsError() || !stored || !stored[0])
        return false;
    const auto* text = reinterpret_cast<const unsigned char*>(stored);
    if (mFound && (mChar[text[0]] & kSpace))
        return false;
    uint32_t length = 0;
    // previous starts as 0, so a blank in first place is not taken for the second of a pair.
    for (unsigned char previous = 0; text[length]; previous = text[length++]) {
        const unsigned char c = text[length];
        if (!(mChar[c] & kKept) || (mFound && c == ' ' && previous == ' '))
            return false;
    }
    // length is at least 1 here, since an empty text was turned away above, so the last character
    // exists.
    return !mFound || ((mMaxLength == 0 || length <= mMaxLength) && !(mChar[text[length - 1]] & kSpace));
}

// Takes exactly eight readable bytes, with or without a NUL among them. A shorter name is filled
// with blanks and a-z become capitals.
zctFormID efFormIDOf8(const char* chars8)
{
    // Copied, not made: making one blank would cost as much as the rest.
    static const zctFormID kBlank("");
    zctFormID id = kBlank;
    // The word arithmetic below needs the first character in the lowest byte; on other hosts
    // SetText does the work from a terminated copy.
    if constexpr (std::endian::native != std::endian::little) {
        char text[9] = {};
        std::memcpy(text, chars8, 8);
        id.SetText(text);
        return id;
    }
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    uint64_t w = 0;
    std::memcpy(&w, chars8, 8);
    // The first NUL and every byte after it become blanks; the lowest flagged byte is exact.
    const uint64_t nul = (w - kOnes) & ~w & kHigh;
    if (nul != 0) {
        // Isolates the lowest flag and turns it into a mask of the bytes before it. A NUL in byte
        // 2 sets bit 23, which gives the mask 0xFFFF: two characters stay and six become blanks. A
        // NUL in byte 0 gives 0, all blanks.
        const uint64_t keep = ((nul & (0 - nul)) - 1) >> 7;
        w = (w & keep) | (0x2020202020202020ull & ~keep);
    }
    // a-z down by 0x20, byte by byte: seven bits plus these never carry into the next byte.
    const uint64_t low = w & ~kHigh;
    // Adding 0x1F lifts 'a' (0x61) to 0x80, and adding 5 does so for '{' (0x7B) but not for 'z'. A
    // byte with the high bit in the first sum only is a letter a-z.
    const uint64_t fromA = low + (0x80 - 'a') * kOnes;
    const uint64_t pastZ = low + (0x80 - 'z' - 1) * kOnes;
    // The test on w itself leaves bytes from 128 up unchanged. The flag 0x80 shifted right by two
    // is the 0x20 to subtract: 'b' 0x62 becomes 'B' 0x42.
    w -= (fromA & ~pastZ & ~w & kHigh) >> 2;
    char chars[8];
    std::memcpy(chars, &w, 8);
    id.SetRaw(chars);
    return id;
}

// Changes values of type 7 only; others are left as they are, without an error.
void efApplyLoadedFieldLimits(zpError& rError, const zefFieldConstraint& limits, uint16_t found, zccValue* value)
{
    rError = zpError(0);
    if (value == nullptr || value->GetType() != 7)
        return;
    try {
        // Most texts meet their limits: those are checked where they are stored, without a copy.
        if (efFieldLimitsKeep(limits, found, *value))
            return;
        zpString text;
        value->GetString(rError, text);
        if (rError.IsError() || LimitsKeep(limits, found, text.GetText(), text.GetLength()))
            return;
        // Kept for comparison at the end, where an unchanged text need not be stored again.
        const std::string before(text.GetText(), text.GetLength());
        // Without limits only the high characters go; blanks and length stay free.
        if (!found) {
            rError = text.StripHighAscii();
        } else {
            // Filter, compress, then cut, in this order. With a maximum of 5 and '-' not allowed,
            // "AB - CD" loses the dash, then the doubled blank, and "AB CD" fits whole; cutting
            // earlier would lose characters.
            std::string kept;
            for (uint32_t i = 0; i < text.GetLength(); ++i) {
                const char c = text.GetText()[i];
                // Every character must be allowed, whatever the rule's own mode.
                if (limits.IsValidChar(c, 1))
                    kept += c;
            }
            text.Assign(kept.c_str());
            efCompressText(rError, text);
            if (rError.IsOK() && limits.GetMaxLength() != 0 && text.GetLength() > limits.GetMaxLength())
                text.Assign(std::string(text.GetText(), limits.GetMaxLength()).c_str());
        }
        // A text the limits left as it was, which storing would keep as it is
        // (no control character, none outside the code page), stays put.
        const bool kept = !before.empty() && before == text.GetText() &&
                          std::none_of(before.begin(), before.end(),
                                       [](char c) { return zpStringBase::IsControlChar(c); }) &&
                          !HasInvalidCp1252Chars(before.c_str());
        // An empty text never counts as kept and is stored again. The value keeps its type, flags
        // and table number.
        if (rError.IsOK() && !kept)
            value->Set(rError, value->GetType(), text, value->GetFlags(), value->GetTableNumber());
    } catch (const zpExceptionBase& e) {
        rError = zpError(e);
    }
}

// Loads the limits on every call; for many values of one field, load them once and call
// efApplyLoadedFieldLimits. A null form leaves the value untouched, while a field without limits
// still has its high characters stripped.
void efApplyFieldLimits(zpError& rError, zctForm* form, const zctFormID& fieldId, zccValue* value)
{
    rError = zpError(0);
    if (form == nullptr || value == nullptr || value->GetType() != 7)
        return;
    zefFieldConstraint limits;
    uint16_t found = 0;
    rError = efLoadFieldLimits(form, fieldId, limits, found);
    if (rError.IsOK())
        efApplyLoadedFieldLimits(rError, limits, found, value);
}

// On success out runs parallel to names, one number for each entry in the same order. On failure
// it is empty, never partly filled.
void efBuildRecordIdList(zpError& rError, zctFormSet* formSet, const std::vector<zccValue*>& names,
                         std::vector<uint16_t>& out)
{
    rError = zpError(0);
    out.clear();
    if (names.empty())
        return;
    zefAttRecordList records(formSet);
    rError = records.Load();
    if (rError.IsError())
        return;
    try {
        for (const zccValue* name : names) {
            // A null name is looked up as an empty text, so it still takes its place in out.
            zpString text;
            if (name != nullptr)
                name->GetText(rError, text, 3);
            // Leaves the loop instead of returning, so that the records are unloaded below.
            if (rError.IsError())
                break;
            const uint16_t number = records.FindProcedure(rError, text);
            if (rError.IsError())
                break;
            out.push_back(number);
        }
    } catch (const std::bad_alloc&) {
        rError = zpError(zpExceptionBase(3, kThisFile, 472, false));
    }
    if (rError.IsError())
        out.clear();
    records.Unload();
}

// The vector owns its values: each must come from new and appear once. Null entries do no harm,
// and the vector can be used again afterwards.
void efDeleteValueList(std::vector<zccValue*>& values)
{
    while (!values.empty()) {
        delete values.back();
        values.pop_back();
    }
    values.shrink_to_fit();
}

uint16_t efWholeNumber(zpError& rError, const zccValue* value)
{
    if (rError.IsError() || !value)
        return 0;
    // A value that cannot be read gives 0 without telling the caller, as rError is not touched.
    zpError local(0);
    zpFixPoint number;
    value->GetFixPoint(local, number);
    if (local.IsError())
        return 0;
    // Drops the decimals one digit at a time and rounds by the last one dropped, halves away from
    // zero: 1250 with 2 places becomes 125, then 12 with rest 5, so 13; 1249 gives 12.
    int64_t whole = number.GetValue();
    for (uint16_t i = 0; i < number.GetPlaces(); ++i) {
        int64_t rest = whole % 10;
        whole /= 10;
        // The sign is also taken from rest, because whole may already be 0: -0.5 has whole 0 and
        // rest -5 and becomes -1.
        if (i + 1 == number.GetPlaces() && (rest >= 5 || rest <= -5))
            whole += whole < 0 || rest < 0 ? -1 : 1;
    }
    // The result is taken modulo 65536, so -1 comes back as 65535.
    return uint16_t(whole);
}

// Null without an error means there is no entity, no such name, or a form set of another class.
// loaded tells the caller whether this call brought the form set in or found it open.
zccFormSet* efFindOrLoadFormSet(zpError& rError, zccEntity* entity, const zpString& name, uint16_t* loaded,
                                bool whole)
{
    if (loaded != nullptr)
        *loaded = 0;
    if (entity == nullptr)
        return nullptr;
    if (zccFormSetBase* open = entity->FindFormSetByID(name))
        return dynamic_cast<zccFormSet*>(open);
    zccFormSetInfoList directory;
    entity->ReadFormSetInfoList(rError, directory);
    if (rError.IsError())
        return nullptr;
    zccFormSetInfo* entry = directory.FindByName(name);
    if (entry == nullptr)
        return nullptr;
    // Collects the errors of single pieces. When whole is set the list is not handed to the load
    // and stays empty, so the loop below does nothing.
    zpArrayList pieces(true);
    zccFormSetBase* added = entity->LoadFormSets(rError, entry, whole ? nullptr : &pieces, 1, 1, 0);
    zpError missing(0);
    // Only error 501 makes the load fail, and the first one ends the search; other piece errors
    // are passed over.
    for (uint16_t i = 0; i < pieces.GetCount() && missing.IsOK(); ++i) {
        auto* piece = dynamic_cast<zccLoadError*>(static_cast<zpBase*>(pieces.GetAt(i)));
        if (piece != nullptr && piece->GetError().GetCode() == 501)
            missing = piece->GetError();
    }
    // missing is a copy of the error, so the pieces can be deleted before it is reported.
    pieces.DeleteAll();
    if (missing.IsError()) {
        // The form set just loaded is given up, so the caller gets either a usable one or null
        // with the error.
        delete added;
        rError = missing;
        return nullptr;
    }
    if (rError.IsError() || added == nullptr)
        return nullptr;
    if (loaded != nullptr)
        *loaded = 1;
    return dynamic_cast<zccFormSet*>(added);
}

// For callers that need not know whether the form set was already open.
zccFormSet* efFindFormSet(zpError& rError, zccEntity* entity, const zpString& name)
{
    return efFindOrLoadFormSet(rError, entity, name, nullptr);
}
