// zCalcErrorList: the calculation errors, their messages, order and filters.

#include "Src/High/SS/FormCalc/fcErrLst.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/FormCalc/calcErrPers.h"
#include "Src/High/SS/FormCalc/calcLsts.h"
#include "Src/Low/CT/BaseAttr/ctAtElem.h"
#include "Src/Low/CT/CoreAttr/ctFldLim.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"

namespace {

const char kFile[] = "calcErrList.cpp";


// Indexed by message number. Entry 0 is a placeholder, because message 0 means that the error
// carries its own text. The entries are sentence endings that BuildText and GetErrorLine put after
// a field name, so their order and their lower-case starts matter.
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

zpError Raise(Error_t_t code, uint32_t line) { return zpError(zpExceptionBase(code, kFile, line, false)); }

std::string Trimmed(const zctFormID& id)
{
    // The bound of 8 is needed because an id that fills all its characters need not have a
    // terminator. Trailing blanks then go, so "1040" padded with four blanks gives "1040".
    std::string t(id.GetChars(), strnlen(id.GetChars(), 8));
    while (!t.empty() && t.back() == ' ')
        t.pop_back();
    return t;
}

// The message text of an error (3 for a number without text).
zpError MessageOf(const zCalcCompError& error, const char*& text)
{
    // For message 0 the pointer comes from the error's own text, so use it before the error is
    // changed or moved in the list.
    text = error.message == 0 ? error.text.GetText()
                              : zCalcErrorList::MessageText(error.message, error.form, error.field);
    return text == nullptr ? Raise(zCalcErrorList::kErrNoMessage, __LINE__) : zpError(0);
}

// The field's extended name; false when the template has none for it (the label is used then).
bool ExtendedName(zpError& rError, zccForm* form, uint16_t field, zpString& name)
{
    zctForm* formTemplate = form->GetFormTemplate();
    if (formTemplate == nullptr)
        return false;
    // A false return with rError untouched means only that there is no extended name, and
    // BuildText then falls back to the field label. Any other load or lookup failure is put into
    // rError, so the caller must test rError as well as the result.
    zAttExtendedFieldNameList names(formTemplate);
    zpError loaded = names.Load();
    if (loaded.IsError()) {
        // No such attribute at all counts as no entry.
        if (loaded.GetCode() != 200 && loaded.GetCode() != 202)
            rError = loaded;
        return false;
    }
    zctAttString entry;
    zpError found = names.GetExtendedName(field, entry);
    if (found.IsOK())
        name.Assign(std::string(entry.GetText() ? entry.GetText() : "", entry.GetLength()).c_str());
    else if (found.GetCode() != 200)
        rError = found;
    names.Unload();
    return found.IsOK();
}

}  // namespace

// Decides whether an overflow gets the general "values are too large" text in place of the
// table's. Bit value 4 in the template's flags settles it for the whole form; otherwise it depends
// on whether the field belongs to the second group.
bool zCalcErrorList::IsTooLargeValueError(uint16_t message, zccForm* form, uint16_t field)
{
    if (message != kMessageOverflow || form == nullptr)
        return false;
    zctForm* formTemplate = form->GetFormTemplate();
    if (formTemplate == nullptr)
        return false;
    if ((formTemplate->GetFlags() & 4) != 0)
        return true;
    // The group lookup runs between LockFields and UnlockFields, and its answer is stored before
    // the unlock. When the lock fails the answer is false, so the error keeps its ordinary table
    // text.
    if (formTemplate->LockFields().IsError())
        return false;
    const bool second = formTemplate->IsSecondGroupField(field);
    (void)formTemplate->UnlockFields();
    return second;
}

// Gives null for 0 and for numbers at or past kMessageCount, which MessageOf turns into
// kErrNoMessage. The overflow case is tested before the table because the same message number has
// two wordings, depending on form and field.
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

// Only the pointer is stored, so the text must stay alive as long as messages are asked for. Null
// brings back the built-in wording. The setting is shared by all error lists.
void zCalcErrorList::SetNotApprovedMessage(const char* text) noexcept { gNotApproved = text; }

uint16_t zCalcErrorList::MapErrorCodeToMessage(Error_t_t code) noexcept
{
    return zCalcCodeSectionCopyList::MapErrorCodeToKind(code);
}

// These three shape the text that AddError builds for OnErrorAdded. GetErrorText takes the detail
// flag from its caller and uses neither prefix nor suffix.
zCalcErrorList::zCalcErrorList(uint16_t detailed, const char* prefix, const char* suffix)
    : mDetailed(detailed), mPrefix(prefix), mSuffix(suffix)
{
}

zCalcErrorList::~zCalcErrorList() = default;

// The key Sort orders by, taken from the form's template when the error is added. An error without
// a form or template gets 0.
uint16_t zCalcErrorList::OrderKeyOf(zccForm* form)
{
    if (form == nullptr || form->GetFormTemplate() == nullptr)
        return 0;
    return form->GetFormTemplate()->GetNumber9();
}

// ---- the view ----

bool zCalcErrorList::InFilter(const zCalcCompError& error) const noexcept
{
    return mFilter == nullptr || error.formSet == mFilter;
}

// Removing a form's errors only flags them as gone; the erasing happens here, at the next call
// that needs true list positions. Erasing shifts what follows: with entries 0, 1 and 2 and entry 1
// gone, the old entry 2 becomes 1. That is why the per-form positions are invalidated and the
// filter index is marked.
void zCalcErrorList::Compact() const
{
    if (mGone == 0)
        return;
    mErrors.erase(std::remove_if(mErrors.begin(), mErrors.end(), [](const zCalcCompError& e) { return e.gone; }),
                  mErrors.end());
    mGone = 0;
    mPositionsValid = false;
    MarkIndex();
}

// Builds the map from form to list positions on first use after an invalidation. It does not
// compact, so the positions count flagged entries too and are valid only until the next Compact or
// Sort. Errors without a form are not in the map, so they need a walk over the list.
std::unordered_map<const zccForm*, std::vector<uint32_t>>& zCalcErrorList::PositionsByForm() const
{
    if (!mPositionsValid) {
        mPositions.clear();
        for (uint32_t i = 0; i < mErrors.size(); ++i)
            if (!mErrors[i].gone && mErrors[i].form != nullptr)
                mPositions[mErrors[i].form].push_back(i);
        mPositionsValid = true;
    }
    return mPositions;
}

// Lists, in ascending order, the positions of the errors that pass the filter. Without a filter
// the index stays empty, because view and list positions are then the same.
void zCalcErrorList::RebuildIndex()
{
    Compact();
    mIndex.clear();
    if (mFilter != nullptr)
        for (uint32_t i = 0; i < mErrors.size(); ++i)
            if (InFilter(mErrors[i]))
                mIndex.push_back(i);
    // Cleared last, since Compact above may itself have marked the index.
    mIndexStale = false;
}

// Turns a view position into a list position, or gives -1 with kErrNoSuchError. On success it
// resets rResult to 0, so callers test for an earlier error before calling.
int32_t zCalcErrorList::Find(zpError& rResult, uint16_t position)
{
    Compact();
    size_t at = position;
    if (mFilter != nullptr) {
        if (mIndexStale)
            RebuildIndex();
        // With a filter and an index of {2, 5}, position 1 gives 5. Position 2 is past the index
        // and is set to the list's size, so the range test below rejects it.
        at = at < mIndex.size() ? mIndex[at] : mErrors.size();
    }
    if (at >= mErrors.size()) {
        rResult = Raise(kErrNoSuchError, __LINE__);
        return -1;
    }
    rResult = 0;
    return int32_t(at);
}

// The reverse of Find: -1 when the position is outside the list or the entry is hidden by the
// filter.
int32_t zCalcErrorList::ToViewPosition(int32_t listPosition)
{
    Compact();
    if (listPosition < 0 || size_t(listPosition) >= mErrors.size())
        return -1;
    if (mFilter == nullptr)
        return listPosition;
    if (mIndexStale)
        RebuildIndex();
    // The binary search relies on the index being ascending. With {2, 5}, list position 5 gives
    // view position 1, while 4 also lands on the 5, fails the equality test and gives -1.
    auto it = std::lower_bound(mIndex.begin(), mIndex.end(), uint32_t(listPosition));
    return it != mIndex.end() && *it == uint32_t(listPosition) ? int32_t(it - mIndex.begin()) : -1;
}

uint16_t zCalcErrorList::GetCount()
{
    Compact();
    size_t count = mErrors.size();
    if (mFilter != nullptr) {
        if (mIndexStale)
            RebuildIndex();
        count = mIndex.size();
    }
    // The count is capped at 65535 so that a longer list does not wrap round to a small number.
    return uint16_t(std::min<size_t>(count, 0xFFFF));
}

zccFormSet* zCalcErrorList::SetFormSetFilter(zccFormSet* formSet)
{
    zccFormSet* previous = mFilter;
    mFilter = formSet;
    RebuildIndex();
    return previous;
}

// The cast gives null for a null argument and for a form set that is not a zccFormSet. Either one
// removes the filter, so the view then shows every error.
zccFormSetBase* zCalcErrorList::SelectFormSet(zccFormSetBase* formSet)
{
    return SetFormSetFilter(dynamic_cast<zccFormSet*>(formSet));
}

// Counts within the current filter, yet first receives a position in the whole list, which
// ToViewPosition can convert. It is -1 when nothing matches.
uint16_t zCalcErrorList::CountByMessage(uint16_t message, int32_t* first)
{
    Compact();
    uint16_t count = 0;
    if (first != nullptr)
        *first = -1;
    // Walking from the end means the last write to first is the lowest matching position. The
    // count stops at 65535 while the walk goes on, so first is right even then.
    for (size_t i = mErrors.size(); i-- > 0;) {
        const zCalcCompError& e = mErrors[i];
        if (e.message != message || !InFilter(e))
            continue;
        if (count < 0xFFFF)
            ++count;
        if (first != nullptr)
            *first = int32_t(i);
    }
    return count;
}

// Looks at the whole list whatever the filter is, because RemoveWhere uses it to decide whether a
// field keeps its mark. With a form it goes through the per-form positions and needs no
// compaction; a null form is not in that map, so the list is walked instead.
bool zCalcErrorList::HasFieldError(zccForm* form, uint16_t field, uint16_t index)
{
    if (form == nullptr) {
        Compact();
        return std::any_of(mErrors.begin(), mErrors.end(), [&](const zCalcCompError& e) {
            return e.form == nullptr && e.field == field && e.index == index;
        });
    }
    const auto& positions = PositionsByForm();
    const auto found = positions.find(form);
    if (found == positions.end())
        return false;
    return std::any_of(found->second.begin(), found->second.end(), [&](uint32_t at) {
        const zCalcCompError& e = mErrors[at];
        return !e.gone && e.field == field && e.index == index;
    });
}

// ---- texts ----

zpError zCalcErrorList::BuildText(zpError& rResult, zpString& text, const zCalcCompError* error, uint16_t detailed,
                                  const char* prefix, const char* suffix)
{
    // The text is cleared first, so it is empty after any failure. A null error gives kErrNoError,
    // which GetErrorText uses for a position that does not exist.
    text.Clear();
    if (error == nullptr)
        return rResult = Raise(kErrNoError, __LINE__);
    const char* message = nullptr;
    rResult = MessageOf(*error, message);
    if (rResult.IsError())
        return rResult;
    // The bare message is used when no detail is wanted, when there is no form to name, for kind
    // 1, and for the general too-large text, which is a whole sentence already.
    if (detailed == 0 || error->form == nullptr || error->kind == 1 ||
        IsTooLargeValueError(error->message, error->form, error->field)) {
        text.Assign(message);
        return rResult;
    }
    zccForm* form = error->form;
    zpString title, name;
    form->GetFullTitle(rResult, title, false, true);
    if (rResult.IsError())
        return rResult;
    const bool extended = ExtendedName(rResult, form, error->field, name);
    if (rResult.IsError())
        return rResult;
    if (!extended) {
        // The label carries the element part already.
        form->GetFieldLabel(rResult, name, error->field, error->index);
        if (rResult.IsError())
            return rResult;
    }
    // With title "T", name "N", no prefix or suffix and the message "is too small", the result is
    // "T: N is too small." For an extended name with element label "3" it is "T: N-3 is too
    // small."; a suffix would stand between the name and the dash.
    std::string built = std::string(title.GetText()) + ": " + (prefix ? prefix : "") + name.GetText() +
                        (suffix ? suffix : "");
    // An extended name covers the field as a whole, so the element is added here. Index 0 adds
    // none.
    if (extended && error->index != 0) {
        zpString element;
        form->GetElementLabel(rResult, error->field, error->index, element);
        if (rResult.IsError())
            return rResult;
        built += std::string("-") + element.GetText();
    }
    built += std::string(" ") + message + ".";
    text.Assign(built.c_str());
    return rResult;
}

zpError zCalcErrorList::GetErrorText(zpError& rResult, zpString& text, uint16_t position, uint16_t detailed)
{
    if (rResult.IsError())
        return rResult;
    const int32_t at = Find(rResult, position);
    // Find's error is dropped on purpose: BuildText gets null instead and reports kErrNoError,
    // with the text cleared.
    rResult = 0;
    return BuildText(rResult, text, at < 0 ? nullptr : &mErrors[size_t(at)], detailed, nullptr, nullptr);
}

zpError zCalcErrorList::GetErrorLine(zpError& rResult, zpString& text, uint16_t position)
{
    if (rResult.IsError())
        return rResult;
    text.Clear();
    const int32_t at = Find(rResult, position);
    // An error without a form counts as no error here, because the line is made of form id, copy
    // number and field id.
    if (at < 0 || mErrors[size_t(at)].form == nullptr)
        return rResult = Raise(kErrNoError, __LINE__);
    const zCalcCompError& e = mErrors[size_t(at)];
    const char* message = nullptr;
    rResult = MessageOf(e, message);
    if (rResult.IsError())
        return rResult;
    zctFormID fieldID;
    e.form->GetFieldIDByNumber(rResult, e.field, fieldID);
    if (rResult.IsError())
        return rResult;
    // Form "F1", copy 2, field "A", index 0 and the message "is too small" give "F1 2 A 0 - is too
    // small."
    const std::string line = Trimmed(e.form->GetFormID()) + " " + std::to_string(e.form->GetCopyNumber()) + " " +
                             Trimmed(fieldID) + " " + std::to_string(e.index) + " - " + message + ".";
    text.Assign(line.c_str());
    return rResult;
}

zpError zCalcErrorList::GetErrorRecord(zpError& rResult, uint16_t position, zCalcErrorInfo& info)
{
    if (rResult.IsError())
        return rResult;
    const int32_t at = Find(rResult, position);
    // Unlike the text calls, this leaves Find's kErrNoSuchError in rResult, and info is not
    // touched.
    if (at < 0)
        return rResult;
    const zCalcCompError& e = mErrors[size_t(at)];
    info.form = e.form;
    info.field = e.field;
    info.index = e.index;
    // Text is handed out only for errors that carry their own; for numbered messages it is
    // cleared, so a reused info does not keep the text of an earlier record. The caller gets the
    // number in info.message.
    if (e.message == 0)
        info.text = e.text;
    else
        info.text.Clear();
    info.kind = e.kind;
    info.source = e.source;
    info.message = e.message;
    info.errorNumber = e.errorNumber;
    info.details = e.related;
    return rResult;
}

// ---- adding ----

zpError zCalcErrorList::AddError(zpError& rResult, zCalcCompError error, uint16_t code, zccForm* form,
                                 uint16_t field, uint16_t index, uint16_t hook, uint32_t value, uint32_t kind)
{
    // Nothing is added once rResult holds an error, so a caller that wants the error listed must
    // pass a clean one.
    if (rResult.IsError())
        return rResult;
    error.source = code;
    error.SetForm(form);
    error.field = field;
    error.index = index;
    error.orderKey = OrderKeyOf(form);
    error.errorNumber = value;
    error.kind = uint16_t(kind);
    // A new error goes to the end whatever its order key; the order holds again only after the
    // next Sort.
    mSorted = false;
    mErrors.push_back(std::move(error));
    const zCalcCompError& added = mErrors.back();
    // The new entry has the highest position, so appending keeps the form's positions ascending.
    // When the map is not valid nothing is done, since its next use rebuilds it from the whole
    // list.
    if (mPositionsValid && form != nullptr)
        mPositions[form].push_back(uint32_t(mErrors.size() - 1));
    if (mFilter != nullptr && InFilter(added)) {
        if (mIndexStale)
            RebuildIndex();
        else
            mIndex.push_back(uint32_t(mErrors.size() - 1));
    }
    zpString text;
    // Building the text has its own result. When it fails, as for a message number without a text,
    // OnErrorAdded is skipped but the error stays listed and the failure does not reach rResult.
    zpError built(0);
    BuildText(built, text, &added, mDetailed, mPrefix, mSuffix);
    if (built.IsOK())
        OnErrorAdded(rResult, text, form, hook);
    // An error needs exactly one of a message number and a text: the one
    // added without is raised once it is in the list.
    zpError checked(0);
    added.Validate(checked);
    if (checked.IsError())
        checked.Throw();
    return rResult;
}

// Passes hook 0 to OnErrorAdded; AddTextErrorEx does the same job with a hook chosen by the
// caller.
zpError zCalcErrorList::AddTextError(zpError& rResult, uint16_t code, zccForm* form, uint16_t field,
                                     uint16_t index, const zpString& text, uint32_t value, uint32_t kind)
{
    zCalcCompError error;
    error.text = text;
    return AddError(rResult, std::move(error), code, form, field, index, 0, value, kind);
}

zpError zCalcErrorList::AddTextErrorWithFields(zpError& rResult, uint16_t code, zccForm* form, uint16_t field,
                                               uint16_t index, const zpString& text,
                                               const std::vector<std::pair<zpString, zpString>>& related,
                                               uint16_t hook, uint32_t value)
{
    zCalcCompError error;
    error.text = text;
    error.related = related;
    return AddError(rResult, std::move(error), code, form, field, index, hook, value, 0);
}

zpError zCalcErrorList::AddTextErrorEx(zpError& rResult, uint16_t code, zccForm* form, uint16_t field,
                                       uint16_t index, const zpString& text, uint16_t hook, uint32_t value,
                                       uint32_t kind)
{
    zCalcCompError error;
    error.text = text;
    return AddError(rResult, std::move(error), code, form, field, index, hook, value, kind);
}

zpError zCalcErrorList::AddMessageError(zpError& rResult, zccForm* form, uint16_t field, uint16_t index,
                                        uint16_t message, uint16_t source, uint32_t value)
{
    if (rResult.IsError())
        return rResult;
    // A number without a text is listed all the same; its text operations give 3.
    zCalcCompError error;
    error.message = message;
    // The message number also serves as the hook, so OnErrorAdded can tell which message was
    // added.
    return AddError(rResult, std::move(error), source, form, field, index, message, value, 0);
}

// Files a finished record as it is: its order key and source are kept, and neither OnErrorAdded
// nor Validate is called, unlike in AddError.
void zCalcErrorList::AddRecord(zCalcCompError record)
{
    // The filter and ForgetFormSetErrors compare the form set, not the form, so a record without
    // one would be missed by both.
    if (record.formSet == nullptr && record.form != nullptr)
        record.formSet = record.form->GetFormSet();
    mSorted = false;
    mErrors.push_back(std::move(record));
    // A record copied from a flagged entry would otherwise vanish at the next Compact.
    mErrors.back().gone = false;
    if (mPositionsValid && mErrors.back().form != nullptr)
        mPositions[mErrors.back().form].push_back(uint32_t(mErrors.size() - 1));
    MarkIndex();
}

zpError zCalcErrorList::OnErrorAdded(zpError& rResult, const zpString& text, zccForm* form, uint16_t hook)
{
    (void)text;
    (void)form;
    (void)hook;
    return rResult;
}

zpError zCalcErrorList::ReportError(zpError& rResult, zccForm* form, uint16_t field, uint16_t index,
                                    const zccValue* value, Error_t_t code)
{
    if (rResult.IsError())
        return rResult;
    // The copy lists' report, outside any section, over a copy of a number (what it does to the
    // copy is not stored).
    std::unique_ptr<zccValue> copy(value != nullptr && !value->IsHandleType() ? new zccValue(*value) : nullptr);
    zpError report(0);
    // Code 0 leaves the report without an error; the form, field and value are still passed on.
    if (code != 0)
        report = zpError(zpExceptionBase(code, "calcErrList", __LINE__, false));
    zCalcCodeSectionCopyList::ReportAssignError(rResult, this, form, 0, field, index, copy.get(), report);
    return rResult;
}

zpError zCalcErrorList::OnValueViolation(zccForm* form, uint16_t fieldNumber, uint16_t elementIndex,
                                         zccFormValue* entry, Error_t_t violation)
{
    zpError result(0);
    return ReportError(result, form, fieldNumber, elementIndex, entry, violation);
}

void zCalcErrorList::OnMarkedValue(zccForm* form, uint16_t fieldNumber, uint16_t elementIndex)
{
    // The value is being replaced: what was reported about the one going goes too (the
    // new one is checked afresh). The setter itself sets the field's flags.
    RemoveWhere(
        [&](const zCalcCompError& e) {
            // Only errors with source 0 go. Those filed for the same element under another source
            // stay until they are removed by their own code or with the form.
            return e.form == form && e.field == fieldNumber && e.index == elementIndex && e.source == 0;
        },
        false, nullptr, form);
}

// ---- removing ----

template <class Match>
void zCalcErrorList::RemoveWhere(Match match, bool unmark, zccEventTargetBase* passOn, const zccForm* form)
{
    // With a form given, only that form's errors are looked at, so the match must not be meant to
    // reach others; entries are flagged and stay in place, which keeps the other forms' positions
    // valid. With a null form the whole list is walked and matches are erased at once. Fields to
    // unmark are collected first and handled after the removal.
    std::vector<std::tuple<zccForm*, uint16_t, uint16_t>> fields;
    if (form != nullptr) {
        auto& positions = PositionsByForm();
        const auto found = positions.find(form);
        if (found == positions.end())
            return;
        std::vector<uint32_t>& at = found->second;
        size_t kept = 0;
        const uint32_t before = mGone;
        for (uint32_t p : at) {
            zCalcCompError& e = mErrors[p];
            if (e.gone)
                continue;
            if (!match(e)) {
                // Kept positions are moved to the front of the same vector: {1, 4, 6} with 4
                // removed becomes {1, 6}. The resize below cuts off the rest.
                at[kept++] = p;
                continue;
            }
            e.gone = true;
            ++mGone;
            if (unmark && e.form != nullptr)
                fields.emplace_back(e.form, e.field, e.index);
        }
        at.resize(kept);
        // An emptied entry is dropped from the map. The reference to its vector is dead from here
        // on, so it must not be used further down.
        if (kept == 0)
            positions.erase(found);
        if (mGone == before)
            return;
    } else {
        Compact();
        // Collecting fields inside the predicate works because remove_if applies it exactly once
        // to each element.
        const auto end = std::remove_if(mErrors.begin(), mErrors.end(), [&](const zCalcCompError& e) {
            if (!match(e))
                return false;
            if (unmark && e.form != nullptr)
                fields.emplace_back(e.form, e.field, e.index);
            return true;
        });
        if (end == mErrors.end())
            return;
        mErrors.erase(end, mErrors.end());
        mPositionsValid = false;
    }
    MarkIndex();
    // A field with several removed errors appears several times; sorting and dropping duplicates
    // means it is unmarked once.
    std::sort(fields.begin(), fields.end());
    fields.erase(std::unique(fields.begin(), fields.end()), fields.end());
    for (const auto& [form, field, index] : fields) {
        // A field still in error keeps its mark.
        if (HasFieldError(form, field, index))
            continue;
        zpError ignored(0);
        // This runs after the list is final, as HasFieldError would otherwise still find the
        // errors being removed. A failure to set the flags is ignored, and the remaining fields
        // are still handled.
        form->SetValueFlags(ignored, field, index, 0, 0, 0, 128, passOn);
    }
}

void zCalcErrorList::RemoveFieldErrors(zccForm* form, uint16_t field, uint16_t index)
{
    RemoveWhere([&](const zCalcCompError& e) { return e.form == form && e.field == field && e.index == index; },
                true, nullptr, form);
}

void zCalcErrorList::RemoveFormErrorsWithCode(uint16_t code, zccForm* form, zccEventTargetBase* passOn)
{
    RemoveWhere([&](const zCalcCompError& e) { return e.form == form && e.source == code; }, true, passOn, form);
}

void zCalcErrorList::RemoveFormErrors(zccForm* form)
{
    RemoveWhere([&](const zCalcCompError& e) { return e.form == form; }, true, nullptr, form);
}

// Unlike RemoveFormErrors, this leaves the marks on the fields. The form's address is only
// compared and never followed, so it makes no call into the form.
void zCalcErrorList::ForgetFormErrors(const zccForm* form)
{
    RemoveWhere([&](const zCalcCompError& e) { return e.form == form; }, false, nullptr, form);
}

void zCalcErrorList::ForgetFormSetErrors(const zccFormSetBase* formSet)
{
    // The errors may belong to several forms or to none, so no form is passed and the whole list
    // is walked.
    RemoveWhere([&](const zCalcCompError& e) { return e.formSet == formSet; }, false, nullptr, nullptr);
}

// Drops the errors without unmarking their fields. An empty map describes an empty list exactly,
// so the positions count as valid, and an empty list is sorted.
void zCalcErrorList::RemoveAllErrors()
{
    mErrors.clear();
    mGone = 0;
    mPositions.clear();
    mPositionsValid = true;
    mSorted = true;
    MarkIndex();
}

void zCalcErrorList::Sort()
{
    Compact();
    // Compact invalidates the positions only when it erased something, but sorting moves entries
    // in any case.
    mPositionsValid = false;
    // The sort is stable, so errors with equal keys keep the order they were added in: keys 5, 0,
    // 5 become 0, 5, 5 with the two fives in their old order.
    std::stable_sort(mErrors.begin(), mErrors.end(),
                     [](const zCalcCompError& a, const zCalcCompError& b) { return a.orderKey < b.orderKey; });
    mSorted = true;
    MarkIndex();
}

// ---- what the engine sets ----

zpError zCalcErrorList::EnsurePersistentErrorList(zpError& rResult, zccFormSetBase* formSet)
{
    if (rResult.IsOK() && formSet != nullptr)
        zCalcPersistentErrorList::FindOrCreate(rResult, formSet);
    return rResult;
}

void zCalcErrorList::AttachErrorList(zpError& rError, zccFormSet* formSet)
{
    EnsurePersistentErrorList(rError, formSet);
}

// Returns the previous entity so that a caller can put it back afterwards.
zccEntity* zCalcErrorList::SetCurrentEntity(zccEntity* entity) noexcept
{
    zccEntity* previous = mCurrentEntity;
    mCurrentEntity = entity;
    return previous;
}

void zCalcErrorList::SetLastErrorDetails(zccForm* form, uint16_t field, uint16_t index, uint16_t errorNumber,
                                         const std::vector<std::pair<zpString, zpString>>& related)
{
    // The walk starts at the end, so of several errors on the same element the one nearest the end
    // gets the details. The list is not compacted here, hence the test for flagged entries;
    // without a match nothing happens.
    for (size_t i = mErrors.size(); i-- > 0;) {
        zCalcCompError& e = mErrors[i];
        if (!e.gone && e.form == form && e.field == field && e.index == index) {
            e.errorNumber = errorNumber;
            e.related = related;
            return;
        }
    }
}
