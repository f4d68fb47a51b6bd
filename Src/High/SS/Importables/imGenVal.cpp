// Generic mapping values and value groups.
#include "Src/High/SS/Importables/imGenVal.h"

#include <new>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Importables/imInst.h"
#include "Src/High/SS/Importables/imStrTbl.h"
#include "Src/High/SS/PCodCalc/cpEval.h"
#include "Src/Low/AT/Import/imExpr.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Wraps the values a mapping places, whether they come from the import or are computed as
// constants, and groups them so that several can become one. zimWrappedValues owns its entries,
// and Combine runs through them in order, picks a zimFold for each and lets zimFoldValue build up
// the result. The free functions return new values that the caller owns, and null when they fail.
// Combine's result is likewise a separate object, so the entries stay unchanged.
static const char kThisFile[] = "imGenVal.cpp";

// Turns the exception of a failed allocation into null, so callers test the pointer and report the
// error with their own text.
zccValue* zimNewValue()
{
    try {
        return new zccValue();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

zccValue* zimCopyValue(const zccValue& value)
{
    try {
        return new zccValue(value);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

zccValue* zimAddValues(zpError& rError, const zccValue* a, const zccValue* b)
{
    if (rError.IsError())
        return nullptr;
    return zcpEvaluator::OperatorMath(rError, 1, a, b);
}

// A null side counts as empty text, and the order matters: "AB" and "CD" give "ABCD". Neither
// argument is changed.
zccValue* zimJoinTexts(zpError& rError, const zccValue* a, const zccValue* b)
{
    if (rError.IsError())
        return nullptr;
    zpString left, right;
    if (a != nullptr)
        a->GetText(rError, left, 1);
    if (b != nullptr && rError.IsOK())
        b->GetText(rError, right, 1);
    if (rError.IsOK())
        rError = left.Append(right);
    // The joined text is stored together with the id of the string table's current buffer, so that
    // id has to be known before the value is set.
    const uint16_t table = zimStringTableUtil::GetInstance().GetCurrentBufferId(rError);
    if (rError.IsError())
        return nullptr;
    std::unique_ptr<zccValue> joined(zimNewValue());
    if (joined == nullptr) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a joined text");
        return nullptr;
    }
    joined->Set(rError, 7, left, 0, table);
    return rError.IsOK() ? joined.release() : nullptr;
}

// With an empty running value the first one is copied, whatever the fold. After that kAdd makes 12
// of 5 and 7, kJoin appends text, and kKeep leaves the running value alone.
void zimFoldValue(zpError& rError, std::unique_ptr<zccValue>& running, const zccValue& next, zimFold how)
{
    if (rError.IsError())
        return;
    if (running == nullptr) {
        running.reset(zimCopyValue(next));
        if (running == nullptr)
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a copy of a value");
        return;
    }
    zccValue* folded = nullptr;
    if (how == zimFold::kAdd)
        folded = zimAddValues(rError, running.get(), &next);
    else if (how == zimFold::kJoin)
        folded = zimJoinTexts(rError, running.get(), &next);
    if (rError.IsError()) {
        delete folded;
        // After a failed fold nothing is kept, so a caller cannot take a partial sum or text for
        // the result.
        running.reset();
        return;
    }
    // The old running value was an input of the fold, so it is replaced only now that the new one
    // exists. With kKeep there is no new one.
    if (folded != nullptr)
        running.reset(folded);
}

// ------------------------------------------------------------ entries

zimGenericMappingValue::zimGenericMappingValue(zimImportableValue* value, std::vector<uint16_t> occurrencePath)
    : mFromValue(1), mImportable(value), mPath(std::move(occurrencePath))
{
}

// Makes a value of its own that is 1 for a constant of exactly 1 and 0 for any other number, while
// mConstant keeps the number as given. If rError already holds an error, no value is made.
zimGenericMappingValue::zimGenericMappingValue(zpError& rError, uint16_t constant) : mConstant(constant)
{
    if (rError.IsError())
        return;
    mValue = zimNewValue();
    if (mValue == nullptr) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a computed mapping value");
        return;
    }
    mValue->SetData(rError, 10, constant == 1 ? 1 : 0, 0, 65535);
}

// Frees only the value made for a constant. The importable value is borrowed and must outlive this
// entry.
zimGenericMappingValue::~zimGenericMappingValue() { delete mValue; }

const zccValue* zimGenericMappingValue::GetValue() const
{
    // Null is a normal answer for an entry without a value; IsEmpty and Combine both test for it.
    if (mFromValue)
        return mImportable != nullptr ? mImportable->GetValue() : nullptr;
    return mValue;
}

uint32_t zimGenericMappingValue::GetTypeFlag() const
{
    // An entry without an importable value is described as a boolean, in line with the 0 or 1 the
    // constant's constructor stores.
    return mFromValue && mImportable != nullptr ? mImportable->GetType() : kimFlagBoolean;
}

uint16_t zimGenericMappingValue::GetDepth() const
{
    return mFromValue && mImportable != nullptr ? mImportable->GetDepth() : 1;
}

uint16_t zimGenericMappingValue::IsRepeatingAt(uint16_t level) const
{
    // The path numbers start below the mapped instance: level 0 is the root's child.
    return mFromValue && mImportable != nullptr && mImportable->IsAncestorRepeating(uint16_t(level + 1)) ? 1 : 0;
}

uint16_t zimGenericMappingValue::GetOccurrence(uint16_t level) const
{
    // Zero stands for a level that does not repeat, as such levels have no number in the path.
    if (!IsRepeatingAt(level))
        return 0;
    uint16_t position = 0;
    // The path holds numbers for repeating levels only, so the place is the count of repeating
    // levels above. If levels 0 and 2 repeat and 1 does not, level 2 reads place 1 of the path,
    // not place 2.
    for (uint16_t at = 0; at < level; ++at)
        position = uint16_t(position + IsRepeatingAt(at));
    return GetPathAt(position);
}

// ------------------------------------------------------------ groups

zimWrappedValues::zimWrappedValues(zpError& rError, zimGenericMappingValue* value,
                                   zimGenericMappingValue* description)
{
    // Add takes both pointers over even when rError already holds an error, so nothing is left to
    // free here.
    Add(rError, value, description);
}

zimWrappedValues::~zimWrappedValues() = default;

void zimWrappedValues::Add(zpError& rError, zimGenericMappingValue* value, zimGenericMappingValue* description)
{
    // Ownership is taken before the error check, so an early return or a failed insertion still
    // frees both objects.
    std::unique_ptr<zimGenericMappingValue> ownValue(value);
    std::unique_ptr<zimGenericMappingValue> ownDescription(description);
    if (rError.IsError())
        return;
    try {
        if (ownValue != nullptr)
            mValues.push_back(std::move(ownValue));
        if (ownDescription != nullptr) {
            // The list is made with the first description; until then a null pointer means there
            // are none, which IsEmpty checks for.
            if (mDescriptions == nullptr)
                mDescriptions = std::make_unique<std::vector<std::unique_ptr<zimGenericMappingValue>>>();
            mDescriptions->push_back(std::move(ownDescription));
        }
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a grouped mapping value");
    }
}

void zimWrappedValues::GetDescriptionText(zpError& rError, uint16_t index, zpString& text) const
{
    // Cleared first, so a computed entry, a missing one or an earlier error gives an empty text
    // and not the caller's old one.
    text.Clear();
    const zimGenericMappingValue* entry = GetAt(index);
    if (rError.IsError() || entry == nullptr || !entry->IsFromImportableValue() ||
        entry->GetImportableValue() == nullptr)
        return;
    entry->GetImportableValue()->GetDisplayText(rError, text);
}

// Judges by values, not entries: a group whose entries all return null is empty, while a
// description with a value is enough to make it not empty.
bool zimWrappedValues::IsEmpty() const
{
    for (const auto& entry : mValues)
        if (entry->GetValue() != nullptr)
            return false;
    if (mDescriptions != nullptr)
        for (const auto& entry : *mDescriptions)
            if (entry->GetValue() != nullptr)
                return false;
    return true;
}

// Returns a new value the caller owns, or null without an error when no entry has a value. An
// amount of 100 followed by an integer of 5 gives 105, and a text after them changes nothing; the
// texts "A" and "B" give "AB".
zccValue* zimWrappedValues::Combine(zpError& rError) const
{
    if (rError.IsError())
        return nullptr;
    std::unique_ptr<zccValue> result;
    uint32_t resultFlag = 0;
    for (const auto& entry : mValues) {
        const zccValue* value = entry->GetValue();
        if (value == nullptr)
            continue;
        zimFold how = zimFold::kKeep;
        const uint32_t flag = entry->GetTypeFlag();
        const bool numbers = (flag == kimFlagAmount || flag == kimFlagInteger) &&
                             (resultFlag == kimFlagAmount || resultFlag == kimFlagInteger);
        // Only values of the import fold in; a computed entry after the first, or another type, leaves the result.
        if (entry->IsFromImportableValue() && result != nullptr)
            how = numbers ? zimFold::kAdd : (flag == kimFlagText && resultFlag == kimFlagText ? zimFold::kJoin : how);
        // The type is fixed by the first entry that has a value, and later entries are measured
        // against it. It must be set before the fold, which fills result.
        if (result == nullptr)
            resultFlag = flag;
        zimFoldValue(rError, result, *value, how);
        if (rError.IsError())
            return nullptr;
    }
    return result.release();
}
