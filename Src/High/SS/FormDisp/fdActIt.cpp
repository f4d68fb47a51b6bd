// Active form iterators: the active-form condition and the display-order comparison.
#include "Src/High/SS/FormDisp/fdActIt.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/FormDisp/fdLFSet.h"
#include "Src/Low/CT/BaseAttr/ctAtStLs.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Win/TF/TaxFrame/tfDoc.h"

namespace {

// Supplies the filter and the ordering that turn a general form walk into a walk over active
// forms. The constructor registers ActiveMatch with the iterator itself as context, and that
// callback asks IsActive and then Accepts. CompareForms starts from the base order and departs
// from it only for forms under the same parent, by title or by no-entry value. The document
// variant picks the form set and then relies on the same filter and order.
bool AllDigits(const zpString& text)
{
    if (text.IsEmpty())
        return false;
    for (const char* p = text.GetText(); *p != '\0'; ++p)
        if (*p < '0' || *p > '9')
            return false;
    return true;
}

}  // namespace

zfdActiveFormIterator::zfdActiveFormIterator(zpError& rError, zccFormSet* formSet)
    : zccFormIterator(rError, formSet, 1, 1, 0, 0, zctFormID(), zccFormIterator::kTopLevelTypes, kfdFlagNotOffered, 1,
                      0, zctFormID(), 1)
{
    // The filter context is this object's address as an integer, so the filter holds only while
    // the object lives at that address.
    zpMoveableArrayIterator::SetFilter(&ActiveMatch, reinterpret_cast<uintptr_t>(this));
    SetSortKey(rError, kfdDisplayListAttribute, 2);
}

bool zfdActiveFormIterator::IsActive(zccForm* form)
{
    zpError query(0);
    bool active = form->HasPORValue(query);
    // HasData is asked only after HasPORValue succeeded with false. A failed query makes the form
    // inactive, and its error stays in the local variable.
    if (!active && query.IsOK())
        active = form->HasData(query, true);
    return query.IsOK() && active && form->GetChangeKind() == 0;
}

uint16_t zfdActiveFormIterator::ActiveMatch(const void* element, uintptr_t context)
{
    auto* self = reinterpret_cast<const zfdActiveFormIterator*>(context);
    // The cast from void is valid only for elements stored as zpBase pointers; dynamic_cast then
    // rejects those that are not forms.
    auto* form = dynamic_cast<zccForm*>(static_cast<zpBase*>(const_cast<void*>(element)));
    return form != nullptr && IsActive(form) && self->Accepts(form) ? 1 : 0;
}

int32_t zfdActiveFormIterator::GetNoEntryValue(const zccForm* form)
{
    zctForm* formTemplate = form->GetFormTemplate();
    if (form->GetFormType() == zccForm::kTypeItemization || formTemplate == nullptr ||
        (formTemplate->GetFlags() & kfdFlagNotOffered) != 0)
        return 0;
    zctAttStringList display(formTemplate, kfdDisplayListAttribute);
    if (display.Load().IsError())
        return 1;
    zpString text;
    const bool read = display.GetString(6, text).IsOK();
    display.Unload();
    // atol reads a leading number, so "2" gives 2 and "abc" gives 0.
    return read ? int32_t(std::atol(text.GetText())) : 1;
}

int16_t zfdActiveFormIterator::CompareForms(const zccForm* a, const zccForm* b) const
{
    const int16_t base = zccFormIterator::CompareForms(a, b);
    if (a->GetParentForm() != b->GetParentForm())
        return base;
    if (a->GetFormID() == b->GetFormID()) {
        zpError error(0);
        zpString titleA, titleB;
        const_cast<zccForm*>(a)->GetTitle(error, titleA);
        const_cast<zccForm*>(b)->GetTitle(error, titleB);
        if (error.IsError())
            return base;
        if (AllDigits(titleA) && AllDigits(titleB)) {
            // Compared as text, "10" would sort before "9"; as numbers 9 < 10 gives -1. "07" and
            // "7" compare equal.
            const long long na = std::atoll(titleA.GetText()), nb = std::atoll(titleB.GetText());
            return na < nb ? -1 : (na > nb ? 1 : 0);
        }
        const int c = std::strcmp(titleA.GetText(), titleB.GetText());
        return int16_t(c < 0 ? -1 : (c > 0 ? 1 : 0));
    }
    // Only zero or nonzero matters here, not the size: with 0 for a and 2 for b the result is -1,
    // and with 0 for both the base order stands.
    if (GetNoEntryValue(a) != 0)
        return 1;
    if (GetNoEntryValue(b) != 0)
        return -1;
    return base;
}

zccFormSet* zfmActiveIterator::FormSetOf(ztfDocument* document, zccFormSet* formSet)
{
    if (formSet != nullptr || document == nullptr)
        return formSet;
    // Gives null when the active form set is of another type. The function is static because it
    // runs before the base class is constructed.
    return dynamic_cast<zccFormSet*>(document->GetActiveFormSet());
}

zfmActiveIterator::zfmActiveIterator(zpError& rError, ztfDocument* document, zccFormSet* formSet)
    : zfdActiveFormIterator(rError, FormSetOf(document, formSet)), mDocument(document)
{
}

zfmActiveIterator::~zfmActiveIterator() = default;
