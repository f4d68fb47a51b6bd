#include "Src/High/SS/Intrview/inIIEvH.h"

#include <algorithm>
#include <cstring>

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/SS/Intrview/inIntItm.h"
#include "Src/High/SS/PsudCalc/pcFRCont.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"

namespace {

constexpr uint16_t kFormSetAliasClass = 318;

zctFormID ArrayIDOf(const zpcFormRecordContext::FieldArrayID& words)
{
    char chars[8];
    std::memcpy(chars, words.data(), sizeof chars);
    zctFormID id;
    id.SetRaw(chars);
    return id;
}

} // namespace

zinInterviewItemEventHandler::~zinInterviewItemEventHandler()
{
    zpError ignored(0);
    Detach(ignored);
}

void zinInterviewItemEventHandler::Register(zpError& rError, zccForm* form, zccFormSet* formSet, uint16_t type)
{
    if (rError.IsError() || IsRegistered(form, type))
        return;
    if (form)
        form->AddEventReceiver(rError, type, this);
    else if (formSet)
        formSet->AddEventReceiver(rError, this, type);
    else
        return;
    if (rError.IsOK())
        mRegistrations.push_back({form, form ? nullptr : formSet, type});
}

void zinInterviewItemEventHandler::Unregister(const zccForm* form, const zccFormSet* formSet, uint16_t type)
{
    for (auto it = mRegistrations.begin(); it != mRegistrations.end(); ++it) {
        if (it->type != type || it->form != form || (!form && it->formSet != formSet))
            continue;
        zpError ignored(0);
        if (it->form)
            it->form->RemoveEventReceiver(ignored, type, this);
        else
            it->formSet->RemoveEventReceiver(ignored, this, type);
        mRegistrations.erase(it);
        return;
    }
}

// A form going away takes every registration on it along.
void zinInterviewItemEventHandler::UnregisterForm(const zccForm* form)
{
    std::vector<uint16_t> types;
    for (const Registration& registration : mRegistrations)
        if (registration.form == form)
            types.push_back(registration.type);
    for (uint16_t type : types)
        Unregister(form, nullptr, type);
}

bool zinInterviewItemEventHandler::IsRegistered(const zccForm* form, uint16_t type) const
{
    return std::any_of(mRegistrations.begin(), mRegistrations.end(), [&](const Registration& registration) {
        return registration.type == type && registration.form == form;
    });
}

bool zinInterviewItemEventHandler::IsWaitingForNewForms() const { return IsRegistered(nullptr, kccEventNewForm); }

void zinInterviewItemEventHandler::Attach(zpError& rError, zinInterviewItem* item)
{
    Detach(rError);
    if (rError.IsError() || !item)
        return;
    mItem = item;
    zccFormSet* formSet = item->GetFormSet();
    zccForm* own = item->GetForm(rError);
    // An item about one record of a form's table follows that record.
    if (own && rError.IsOK() && item->GetRecordNumber() != 0 && item->GetContextLevelCount() > 0) {
        uint16_t number = 0;
        own->FindFieldArrayNumber(rError, ArrayIDOf(*item->GetContextLevelAt(0)), number);
        if (rError.IsOK() && number != 0) {
            mForm = own;
            mTable = number;
        }
    }
    for (uint16_t i = 0; i < item->HandledFormCount() && rError.IsOK(); ++i)
        Register(rError, item->GetHandledFormAt(i), nullptr, kccEventFormValueChange);
    if (item->UnmatchedFormIdCount() > 0)
        Register(rError, nullptr, formSet, kccEventNewForm);
    if (own && rError.IsOK()) {
        const bool titled = item->GetHasFieldTitle() != 0;
        if (item->GetRecordNumber() != 0) {
            if (titled)
                Register(rError, own, nullptr, kccEventRecordTitleChange);
            Register(rError, own, nullptr, kccEventMoveRecordBegin);
        } else {
            if (titled)
                Register(rError, own, nullptr, kccEventFormTitleChange);
            Register(rError, own, nullptr, kccEventFormCopyNumChange);
        }
    }
}

void zinInterviewItemEventHandler::Detach(zpError& rError)
{
    (void)rError;
    while (!mRegistrations.empty()) {
        const Registration last = mRegistrations.back();
        Unregister(last.form, last.formSet, last.type);
    }
    mItem = nullptr;
    mForm = nullptr;
    mTable = 0;
}

bool zinInterviewItemEventHandler::Passes(const zccEvent& event) const
{
    const zccEventContext& context = event.GetContext();
    if (context.GetFormSet() && context.GetFormSet()->GetClassID() == kFormSetAliasClass)
        return false;
    const uint16_t type = event.GetType();
    if (type < kccEventNewForm || type > kccEventFormValueChange)
        return false;
    if (mTable != 0 && context.GetTableNumber() != 0) {
        const bool sameTable = context.GetTableNumber() == mTable;
        const bool move = type == kccEventMoveRecordBegin || type == kccEventMoveRecordEnd;
        const uint16_t row = mItem ? mItem->GetRecordNumber() : 0;
        if (sameTable && (move || row == 0 || context.GetRowNumber() == 0 || context.GetRowNumber() == row))
            return true;
        if (context.GetForm() == mForm)
            return false;
    }
    return true;
}

zpError zinInterviewItemEventHandler::HandleEvent(zccEvent& event)
{
    zpError error(0);
    if (!mItem || !Passes(event))
        return error;
    ++mTaken;
    zccForm* form = event.GetContext().GetForm();
    switch (event.GetType()) {
    case kccEventNewForm: OnNewForm(error, form); break;
    case kccEventDeleteForm: OnDeleteForm(error, form); break;
    case kccEventFormValueChange: OnValueChange(error, event); break;
    default: break; // records and moves pass but change nothing here
    }
    return error;
}

void zinInterviewItemEventHandler::OnNewForm(zpError& rError, zccForm* form)
{
    uint16_t index = 0;
    if (!form || !mItem->FindUnmatchedFormId(form->GetFormID(), index))
        return;
    mItem->AddHandledForm(rError, form, 0);
    Register(rError, form, nullptr, kccEventFormValueChange);
    if (rError.IsError())
        return;
    mItem->RemoveUnmatchedFormIdAt(index);
    if (mItem->UnmatchedFormIdCount() == 0)
        Unregister(nullptr, mItem->GetFormSet(), kccEventNewForm);
    mItem->UpdateCompletion(rError, 1, 0);
}

void zinInterviewItemEventHandler::OnDeleteForm(zpError& rError, zccForm* form)
{
    const uint16_t index = form ? mItem->FindHandledForm(form) : zinInterviewItem::kNone;
    if (index == zinInterviewItem::kNone)
        return;
    mItem->RemoveHandledFormAt(index);
    UnregisterForm(form);
    if (form == mForm) {
        mForm = nullptr;
        mTable = 0;
    }
    // Without another form of that id the item waits for a new one.
    bool another = false;
    for (uint16_t i = 0; i < mItem->HandledFormCount() && !another; ++i)
        if (zccForm* other = mItem->GetHandledFormAt(i))
            another = other->GetFormID() == form->GetFormID();
    uint16_t missing = 0;
    if (!another && !mItem->FindUnmatchedFormId(form->GetFormID(), missing)) {
        mItem->AddUnmatchedFormId(rError, form->GetFormID());
        Register(rError, nullptr, mItem->GetFormSet(), kccEventNewForm);
    }
    mItem->UpdateCompletion(rError, 1, 0);
}

void zinInterviewItemEventHandler::OnValueChange(zpError& rError, const zccEvent& event)
{
    const auto& change = static_cast<const zccFormValueChangeEvent&>(event);
    zccForm* form = event.GetContext().GetForm();
    if (!change.GetChangedFlag() || !form)
        return;
    uint16_t all = 0;
    if (mItem->HandlesForm(rError, form, event.GetContext().GetFieldNumber(), form->GetCopyNumber(), all))
        mItem->UpdateCompletion(rError, 1, 0);
}
