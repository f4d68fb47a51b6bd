#include "Src/High/SS/FormCalc/fcErrLst.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/FormCalc/calcErrPers.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"

namespace {

const char* const kMessages[zCalcErrorList::kMessageCount] = {
    "",
    "The amounts are too large!  Some of the computed results are incorrect",
    "should be blank",
    "boxes are checked wrong",
    "shouldn't be less than zero",
    "must be less than zero",
    "shouldn't be less than or equal to zero",
    "must be less than or equal to zero",
    "is too small",
    "is too large",
    "has an unacceptable value",
    "has an unacceptable value for Electronic Filing",
    "has an invalid date",
    "is not between the prescribed upper and lower limits",
    "date acquired is after sold date",
    "does not have a short term holding period",
    "does not have a long term holding period",
    "should be less than or equal to cost or other basis plus expense of sale",
    "should have an SSN entered or \"Applied For\" or \"NRA\"",
    "should have a date entered or \"Inherited\" or \"Various\"",
    "is not a date in the current tax year",
    "is not between the prescribed dates",
    "is not between 0 and 100 percent",
    "should not be the same as the Taxpayer's SSN",
    "should not be the same as the Spouse's SSN",
    "should not be the same as the Alimony Spouse's SSN",
    ", less depreciation, exceeds sales price",
    "must be entered",
    "was computed from an invalid value",
    "has too many characters",
    "has an invalid date",
    "is not between the prescribed upper and lower limits",
    "is estimated and overridden",
    " is marked as estimated. Enter the correct number, then select \"Unmark Estimated\" from the Edit menu.",
    "The amounts are too large or small!  Some of the computed results are incorrect",
    "This form has not been approved for release at this time. You must obtain an update before you file "
    "your return in order to ensure that all of the calculations are correct. To receive an update, select "
    "Check for Updates from the Online menu to connect to our web site",
    "kCalcErrGenericNonInterActive",
    "The credit card is incomplete",
};
const char kTooLargeValues[] = "Some values are too large and have caused calculation errors.";
const char* gNotApproved = nullptr;

bool IsTooLargeValueError(uint16_t message, zccForm* form, uint16_t field)
{
    if (message != zCalcErrorList::kMessageOverflow || form == nullptr)
        return false;
    zctForm* formTemplate = form->GetFormTemplate();
    if (formTemplate == nullptr)
        return false;
    if ((formTemplate->GetFlags() & 4) != 0)
        return true;
    if (formTemplate->LockFields().IsError())
        return false;
    const bool second = formTemplate->IsSecondGroupField(field);
    (void)formTemplate->UnlockFields();
    return second;
}

}  // namespace

const char* zCalcErrorList::MessageText(uint16_t message, zccForm* form, uint16_t field)
{
    if (message == 0 || message >= kMessageCount)
        return nullptr;
    if (IsTooLargeValueError(message, form, field))
        return kTooLargeValues;
    if (message == kMessageNotApproved && gNotApproved != nullptr)
        return gNotApproved;
    return kMessages[message];
}

void zCalcErrorList::SetNotApprovedMessage(const char* text) noexcept { gNotApproved = text; }

zpError zCalcErrorList::AddMessageError(zpError& rResult, zccForm* form, uint16_t field, uint16_t index,
                                        uint16_t message, uint16_t source)
{
    if (rResult.IsError())
        return rResult;
    const char* text = MessageText(message, form, field);
    if (text == nullptr) {
        rResult = zpError(3);
        return rResult;
    }
    zpString owned;
    owned.Assign(text);
    mNextMessage = message;
    AddError(rResult, form, field, index, message, owned, source);
    mNextMessage = 0;
    return rResult;
}

uint16_t zCalcErrorList::CountByMessage(uint16_t message, int32_t* first)
{
    uint16_t count = 0;
    if (first != nullptr)
        *first = -1;
    for (size_t i = mErrors.size(); i-- > 0;) {
        const zCalcCompError& e = mErrors[i];
        if (e.message != message || message == 0)
            continue;
        if (mCurrentFormSet != nullptr && (e.form == nullptr || e.form->GetFormSet() != mCurrentFormSet))
            continue;
        if (count < 0xFFFF)
            ++count;
        if (first != nullptr)
            *first = int32_t(i);
    }
    return count;
}

int32_t zCalcErrorList::ToViewPosition(int32_t listPosition)
{
    if (mIndexStale)
        RebuildIndex();
    for (size_t i = 0; i < mIndex.size(); ++i)
        if (int32_t(mIndex[i]) == listPosition)
            return int32_t(i);
    return -1;
}

zpError zCalcErrorList::GetErrorLine(zpError& rResult, zpString& text, uint16_t index)
{
    if (rResult.IsError())
        return rResult;
    const int32_t position = Position(index);
    if (position < 0 || mErrors[size_t(position)].form == nullptr) {
        rResult = zpError(118);
        return rResult;
    }
    const zCalcCompError& e = mErrors[size_t(position)];
    auto trimmed = [](const zctFormID& id) {
        std::string t(id.GetChars(), strnlen(id.GetChars(), 8));
        while (!t.empty() && t.back() == ' ')
            t.pop_back();
        return t;
    };
    zctFormID fieldID;
    zpError named(0);
    e.form->GetFieldIDByNumber(named, e.field, fieldID);
    const std::string line = trimmed(e.form->GetFormID()) + " " + std::to_string(e.form->GetCopyNumber()) + " " +
                             (named.IsOK() ? trimmed(fieldID) : std::string()) + " " + std::to_string(e.index) +
                             " - " + e.text.GetText() + ".";
    text.Assign(line.c_str());
    return rResult;
}

zCalcErrorList::zCalcErrorList(uint16_t mode, uint16_t first, uint16_t second)
    : mMode(mode), mFirst(first), mSecond(second)
{
}

zCalcErrorList::~zCalcErrorList() = default;

uint16_t zCalcErrorList::OrderKeyOf(zccForm* form)
{
    if (form == nullptr || form->GetFormTemplate() == nullptr)
        return 0;
    return form->GetFormTemplate()->GetNumber9();
}

void zCalcErrorList::RebuildIndex()
{
    mIndex.clear();
    for (uint32_t i = 0; i < mErrors.size(); ++i) {
        const zccForm* form = mErrors[i].form;
        if (mCurrentFormSet == nullptr || (form != nullptr && form->GetFormSet() == mCurrentFormSet))
            mIndex.push_back(i);
    }
    mIndexStale = false;
}

int32_t zCalcErrorList::Position(uint16_t index)
{
    if (mIndexStale)
        RebuildIndex();
    return index < mIndex.size() ? static_cast<int32_t>(mIndex[index]) : -1;
}

uint16_t zCalcErrorList::GetCount()
{
    if (mIndexStale)
        RebuildIndex();
    return static_cast<uint16_t>(std::min<size_t>(mIndex.size(), 0xFFFF));
}

uint16_t zCalcErrorList::CountOfKind(uint16_t kind)
{
    if (mIndexStale)
        RebuildIndex();
    uint16_t count = 0;
    for (uint32_t position : mIndex)
        if (mErrors[position].kind == kind && count < 0xFFFF)
            ++count;
    return count;
}

zpError zCalcErrorList::GetErrorText(zpError& rResult, zpString& text, uint16_t index, uint16_t option)
{
    if (rResult.IsError())
        return rResult;
    const int32_t position = Position(index);
    if (position < 0) {
        rResult = zpError(kErrNoSuchError);
        return rResult;
    }
    const zCalcCompError& record = mErrors[static_cast<size_t>(position)];
    if (option == 1 || record.form == nullptr) {
        text.Assign(record.text);
        return rResult;
    }
    char id[9] = {};
    record.form->GetFormID().GetText(id);
    text.Assign(id);
    text.Append(": ");
    text.Append(record.text);
    return rResult;
}

template <class Match>
void zCalcErrorList::RemoveWhere(Match match)
{
    const auto end = std::remove_if(mErrors.begin(), mErrors.end(), match);
    if (end != mErrors.end()) {
        mErrors.erase(end, mErrors.end());
        MarkIndex();
    }
}

void zCalcErrorList::RemoveFieldErrors(zccForm* form, uint16_t field, uint16_t index)
{
    RemoveWhere([&](const zCalcCompError& e) { return e.form == form && e.field == field && e.index == index; });
}

zpError zCalcErrorList::AddError(zpError& rResult, zccForm* form, uint16_t field, uint16_t index, uint16_t kind,
                                 const zpString& text, uint16_t source)
{
    if (rResult.IsError())
        return rResult;
    zCalcCompError record;
    record.SetForm(form);
    record.field = field;
    record.index = index;
    record.kind = kind;
    record.text = text;
    record.source = source;
    record.orderKey = OrderKeyOf(form);
    record.message = mNextMessage;
    mNextMessage = 0;
    // After every error of the same key, so that equal keys keep their order of arrival.
    const auto at = std::upper_bound(mErrors.begin(), mErrors.end(), record.orderKey,
                                     [](uint16_t key, const zCalcCompError& e) { return key < e.orderKey; });
    mErrors.insert(at, std::move(record));
    MarkIndex();
    return OnErrorAdded(rResult, text, form, kind);
}

zccFormSet* zCalcErrorList::SetFormSet(zccFormSet* formSet)
{
    return SetCurrentFormSet(formSet);
}

zpError zCalcErrorList::OnValueViolation(zccForm*, uint16_t, uint16_t, zccFormValue*, Error_t_t)
{
    return zpError(1011);
}

zccFormSetBase* zCalcErrorList::SelectFormSet(zccFormSetBase* formSet)
{
    return SetFormSet(dynamic_cast<zccFormSet*>(formSet));
}

void zCalcErrorList::RemoveSourceErrors(zccForm* form, uint16_t source)
{
    RemoveWhere([&](const zCalcCompError& e) { return e.form == form && e.source == source; });
}

void zCalcErrorList::RemoveFormErrors(zccForm* form)
{
    RemoveWhere([&](const zCalcCompError& e) { return e.form == form; });
}

void zCalcErrorList::Refresh()
{
    std::stable_sort(mErrors.begin(), mErrors.end(),
                     [](const zCalcCompError& a, const zCalcCompError& b) { return a.orderKey < b.orderKey; });
    MarkIndex();
}

void zCalcErrorList::RemoveAllErrors()
{
    mErrors.clear();
    MarkIndex();
}

zpError zCalcErrorList::OnErrorAdded(zpError& rResult, const zpString& text, zccForm* form, uint16_t kind)
{
    (void)text;
    (void)form;
    (void)kind;
    return rResult;
}

zpError zCalcErrorList::GetErrorInfo(zpError& rResult, uint16_t index, zCalcErrorInfo& info)
{
    if (rResult.IsError())
        return rResult;
    const int32_t position = Position(index);
    if (position < 0) {
        rResult = zpError(kErrNoSuchError);
        return rResult;
    }
    const zCalcCompError& record = mErrors[static_cast<size_t>(position)];
    info.form = record.form;
    info.field = record.field;
    info.index = record.index;
    info.text = record.text;
    info.kind = record.kind;
    info.source = record.source;
    info.details.clear();
    return rResult;
}

bool zCalcErrorList::HasFieldError(zccForm* form, uint16_t field, uint16_t index)
{
    return std::any_of(mErrors.begin(), mErrors.end(), [&](const zCalcCompError& e) {
        return e.form == form && e.field == field && e.index == index;
    });
}

void zCalcErrorList::AttachErrorList(zpError& rError, zccFormSet* formSet)
{
    (void)rError;
    (void)formSet;
}

zpError zCalcErrorList::EnsurePersistentErrorList(zpError& rResult, zccFormSetBase* formSet)
{
    if (rResult.IsOK() && formSet != nullptr)
        zCalcPersistentErrorList::FindOrCreate(rResult, formSet);
    return rResult;
}

void zCalcErrorList::AddRecord(zCalcCompError record)
{
    if (record.message != 0 && record.text.IsEmpty())
        if (const char* shown = MessageText(record.message, record.form, record.field))
            record.text.Assign(shown);
    const auto at = std::upper_bound(mErrors.begin(), mErrors.end(), record.orderKey,
                                     [](uint16_t key, const zCalcCompError& e) { return key < e.orderKey; });
    mErrors.insert(at, std::move(record));
    MarkIndex();
}

zccFormSet* zCalcErrorList::SetCurrentFormSet(zccFormSet* formSet) noexcept
{
    zccFormSet* previous = mCurrentFormSet;
    mCurrentFormSet = formSet;
    MarkIndex();
    return previous;
}

zccEntity* zCalcErrorList::SetCurrentEntity(zccEntity* entity) noexcept
{
    zccEntity* previous = mCurrentEntity;
    mCurrentEntity = entity;
    return previous;
}

void zCalcErrorList::SetLastErrorDetails(zccForm* form, uint16_t field, uint16_t index, uint16_t errorNumber,
                                         const std::vector<std::pair<zpString, zpString>>& related)
{
    for (size_t i = mErrors.size(); i-- > 0;) {
        zCalcCompError& e = mErrors[i];
        if (e.form == form && e.field == field && e.index == index) {
            e.errorNumber = errorNumber;
            e.related = related;
            return;
        }
    }
}
