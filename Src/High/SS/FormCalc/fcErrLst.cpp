#include "Src/High/SS/FormCalc/fcErrLst.h"

#include <algorithm>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"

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
    record.form = form;
    record.field = field;
    record.index = index;
    record.kind = kind;
    record.text = text;
    record.source = source;
    record.orderKey = OrderKeyOf(form);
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
