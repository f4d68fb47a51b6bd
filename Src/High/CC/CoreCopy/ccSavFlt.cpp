// zccFormSaveFilter's count of the forms a save keeps.

#include "Src/High/CC/CoreCopy/ccSavFlt.h"

#include "Src/High/CC/CoreIO/ccFBase.h"
#include "Src/Low/P/Primary/pMovALst.h"

// Counts the forms that a subclass's Accepts keeps; the elements are cast without a type check, so
// the list must hold form objects.
zccFormSaveFilter::~zccFormSaveFilter() = default;

uint16_t zccFormSaveFilter::CountAcceptedForms(const zpMoveableArrayList& forms) const
{
    uint16_t count = 0;
    zpMoveableArrayIterator it(&forms);
    for (zpBase* element = it.First(); element != nullptr; element = it.Next()) {
        const zccFormBase* form = static_cast<const zccFormBase*>(element);
        // Accepts is asked about the low 16 bits, so 0x10005 would be asked about as 5.
        if (Accepts(static_cast<uint16_t>(form->GetFormNumber() & 0xFFFF)) != 0)
            ++count;
    }
    return count;
}
