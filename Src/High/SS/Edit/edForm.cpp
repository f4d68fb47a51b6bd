// The form editing model.
#include "Src/High/SS/Edit/edForm.h"

#include <cstring>
#include <new>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFldIt.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"

namespace {
// Resolves a form, directly or through its address, and tells what kind of editing a field needs
// and which stop comes next in tab order. GetFieldContext and Navigate both start with EnsureForm,
// which finds or creates the form and builds the iterator, and then read field kinds under the
// template and field locks. Finding is kept apart from creating, so FindForm and GetFormTemplate
// can answer while there is no form yet. The compare functions at the end read raw records as
// 16-bit words and share no state with the model.
const char kThisFile[] = "edForm";

uint8_t KindByte(const zctForm& form, uint16_t field)
{
    const zctFieldRecord* record = form.GetField(field);
    return record != nullptr ? record->GetKind() : 0;
}

bool InTable(const zctForm& form, uint16_t field)
{
    const zctFieldRecord* record = form.GetField(field);
    return record != nullptr && record->IsInTable();
}

// n counts words, so n = 2 reads bytes 4 and 5; memcpy lets the record lie at an odd address.
uint16_t Word(const void* record, int n)
{
    uint16_t w;
    std::memcpy(&w, static_cast<const uint8_t*>(record) + 2 * n, 2);
    return w;
}

// Compares instead of subtracting, because a difference can overflow int16_t: 0 - 40000 would wrap
// to 25536 and order the pair the wrong way round.
int16_t Order(uint16_t a, uint16_t b) { return a < b ? -1 : a > b ? 1 : 0; }
}  // namespace

zedForm::zedForm(zpError& rError, zccFormAddress* address) : mAddress(address)
{
    if (rError.IsError() || address == nullptr)
        return;
    if (address->Exists(rError) && rError.IsOK()) {
        mForm = address->FindForm(rError);
        if (mForm != nullptr && rError.IsOK())
            MakeIterator(rError, 159);
    }
    if (rError.IsError()) {
        mForm = nullptr;
        if (mOwnsIterator)
            delete mIterator;
        mIterator = nullptr;
        mOwnsIterator = false;
    }
}

zedForm::~zedForm()
{
    if (mOwnsIterator)
        delete mIterator;
}

void zedForm::MakeIterator(zpError& rError, uint32_t line)
{
    // Overwrites mIterator without deleting it, so callers come here while there is none. The line
    // goes into the error record: 159 stands for the constructor, 330 for EnsureForm.
    mIterator = new (std::nothrow) zccFieldIterator(mForm, nullptr);
    mOwnsIterator = mIterator != nullptr;
    if (mIterator == nullptr)
        rError = zpError(zpExceptionBase(3, kThisFile, line, false));
}

void zedForm::SetForm(zccForm* form, zccFieldIterator* iterator)
{
    // An owned iterator is deleted before its pointer is lost; clearing the flag then keeps the
    // destructor away from the borrowed one.
    if (mOwnsIterator)
        delete mIterator;
    mOwnsIterator = false;
    mAddress = nullptr;
    mForm = form;
    mIterator = iterator;
}

zccForm* zedForm::EnsureForm(zpError& rError)
{
    if (rError.IsError())
        return mForm;
    if (mForm == nullptr && mAddress != nullptr) {
        mForm = mAddress->FindForm(rError);
        if (mForm == nullptr && rError.IsOK())
            mForm = mAddress->FindOrCreateForm(rError, true);
        if (rError.IsError())
            mForm = nullptr;
    }
    // Also serves a SetForm call that gave no iterator. If the allocation fails, the form is still
    // returned, together with the error.
    if (mForm != nullptr && rError.IsOK() && mIterator == nullptr)
        MakeIterator(rError, 330);
    return mForm;
}

zccForm* zedForm::GetForm()
{
    zpError ignored(0);
    return EnsureForm(ignored);
}

zccForm* zedForm::FindForm(zpError& rError)
{
    if (rError.IsError())
        return nullptr;
    if (mForm != nullptr || mAddress == nullptr)
        return mForm;
    // The form found is returned but not kept in mForm, so a later EnsureForm still looks it up.
    zccForm* form = mAddress->FindForm(rError);
    return rError.IsOK() ? form : nullptr;
}

zccFormSet* zedForm::GetFormSet()
{
    if (mAddress != nullptr)
        return mAddress->GetFormSet();
    return mForm != nullptr ? mForm->GetFormSet() : nullptr;
}

zctFormSet* zedForm::GetFormSetTemplate()
{
    zccFormSet* set = GetFormSet();
    return set != nullptr ? set->GetFormSetTemplate() : nullptr;
}

zctForm* zedForm::GetFormTemplate(zpError& rError)
{
    if (rError.IsError())
        return nullptr;
    if (mAddress != nullptr) {
        // The address comes first because it can name a template before the form exists; the form
        // is asked when the address finds none without an error.
        zctForm* found = mAddress->FindFormTemplate(rError);
        if (found != nullptr || rError.IsError())
            return found;
    }
    return mForm != nullptr ? mForm->GetFormTemplate() : nullptr;
}

uint32_t zedForm::KindOf(uint8_t kindByte)
{
    switch (kindByte) {
    case 1: case 2: return zedFormEditorContext::kLeadingBox;
    case 3: return zedFormEditorContext::kFollowingBox;
    case 22: return zedFormEditorContext::kDynamicLink;
    case 23: return zedFormEditorContext::kSkarvel;
    default: return zedFormEditorContext::kOrdinary;
    }
}

uint16_t zedForm::FindGroupLeader(const zctForm& form, uint16_t field)
{
    uint16_t leader = field;
    // If field 5 has kind 1 and fields 6 and 7 have kind 3, field 7 leads back to 5. The bound
    // keeps the walk from reaching field 0.
    while (leader > 1 && KindByte(form, leader) == 3)
        --leader;
    // A run that nothing leads stops at field 1, which then leads it.
    return leader;
}

void zedForm::GetFieldContext(zpError& rError, uint16_t field, uint16_t index, zedFormEditorContext& context)
{
    zccForm* form = EnsureForm(rError);
    if (rError.IsError() || form == nullptr)
        return;
    form->LockTemplate(rError);
    if (rError.IsError())
        return;
    zctForm* tmpl = form->GetFormTemplate();
    if (tmpl == nullptr || tmpl->LockFields(rError).IsError()) {
        form->UnlockTemplate();
        return;
    }
    if (InTable(*tmpl, field)) {
        context.SetTableContext(tmpl->GetTableIndexOfField(field));
    } else {
        const uint32_t kind = KindOf(KindByte(*tmpl, field));
        uint16_t leader = 0;
        if (kind == zedFormEditorContext::kLeadingBox)
            leader = field;
        else if (kind == zedFormEditorContext::kFollowingBox)
            leader = FindGroupLeader(*tmpl, field);
        context.Set(kind, leader, field, index);
    }
    tmpl->UnlockFields(rError);
    form->UnlockTemplate();
}

void zedForm::Navigate(zpError& rError, uint16_t field, uint16_t index, bool backward, uint16_t& found,
                       zedFormEditorContext& context, zedTableLocation& location)
{
    found = 0;
    zccForm* form = EnsureForm(rError);
    if (rError.IsError() || form == nullptr || mIterator == nullptr)
        return;
    uint16_t at = 0, second = 0, anchor = 0, table = 0;
    // Field 0 with index 0 means no starting point and asks for the first or, going backward, the
    // last stop.
    if (field != 0 || index != 0) {
        if (backward)
            mIterator->PreviousBefore(rError, field, index, found, at, second, anchor, table);
        else
            mIterator->NextAfter(rError, field, index, found, at, second, anchor, table);
    } else if (backward) {
        mIterator->Last(rError, found, at, second, anchor, table);
    } else {
        mIterator->First(rError, found, at, second, anchor, table);
    }
    // With found 0 there is no further stop, and context and location keep what the caller passed
    // in.
    if (rError.IsError() || found == 0)
        return;
    if (table != 0) {
        context.SetTableContext(table);
        // For a cell, second is the row; for a plain field it is the index. The table context
        // zeroes its field and index, so the location carries the cell.
        location.SetLocation(0, at, second);
        return;
    }
    form->LockTemplate(rError);
    if (rError.IsError())
        return;
    zctForm* tmpl = form->GetFormTemplate();
    if (tmpl != nullptr && tmpl->LockFields(rError).IsOK()) {
        const uint32_t kind = KindOf(KindByte(*tmpl, at));
        uint16_t leader = 0;
        if (kind == zedFormEditorContext::kLeadingBox)
            leader = at;
        else if (kind == zedFormEditorContext::kFollowingBox)
            leader = FindGroupLeader(*tmpl, at);
        context.Set(kind, leader, at, second);
        tmpl->UnlockFields(rError);
    }
    form->UnlockTemplate();
}

int16_t zedCompareFieldKey(const void* key, const void* element) { return Order(Word(key, 0), Word(element, 0)); }

int16_t zedCompareCellKey(const void* key, const void* element) { return Order(Word(key, 0), Word(element, 0)); }

int16_t zedCompareFieldAndRow(const void* key, const void* element)
{
    const int16_t first = Order(Word(key, 0), Word(element, 0));
    return first != 0 ? first : Order(Word(key, 1), Word(element, 1));
}

int16_t zedCompareSignedWord(const void* key, const void* element)
{
    // -3 against 4 gives -7; the sign holds while the words are at most 32767 apart.
    return int16_t(int16_t(Word(key, 0)) - int16_t(Word(element, 0)));
}

int16_t zedCompareSecondWord(const void* key, const void* element)
{
    const uint16_t difference = uint16_t(Word(key, 1) - Word(element, 1));
    if (difference != 0)
        return int16_t(difference);
    // With equal second words, the high bit of the element's third word puts the key before it:
    // key word 7 against (x, 7, 0x8000) gives -1, and against (x, 7, 0) a match.
    return (Word(element, 2) & 0x8000) != 0 ? -1 : 0;
}
