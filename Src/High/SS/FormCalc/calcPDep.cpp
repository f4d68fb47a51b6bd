// The stored calculation links of a form and the form set's companion record.
#include "Src/High/SS/FormCalc/calcPDep.h"

#include <new>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/FormCalc/calcCSC1.h"
#include "Src/High/SS/FormCalc/calcLsts.h"
#include "Src/High/SS/FormCalc/calcStrt.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pExcept.h"

// Writes a form's calculation links into the stored entity and never reads them back: both Load
// methods report success with keep 0. Constructing a form's record also gives its form set one
// helper record, unless one is there already. On storing, the form's current copy list is looked
// up through the calculation queue and passed to WriteRecord, which fixes the byte layout.
// Failures travel in zpError values, with code 3 for lack of memory.
static const char kThisFile[] = "calcPDep";

namespace {

zpError Raise(Error_t_t code, uint32_t line)
{
    return zpError(zpExceptionBase(code, kThisFile, line, false));
}

// Saturates instead of wrapping: 65536 entries give 65535, where a plain cast would give 0.
// Callers use the result both as the written count and as the loop bound, so the two agree.
uint16_t Count16(size_t n) { return n > 0xFFFF ? uint16_t(0xFFFF) : uint16_t(n); }

}  // namespace

// ---- the form's record ----

zCalcPersistentDependencies::zCalcPersistentDependencies(zpError& rError, zccFormBase* form)
    : zccPersistentBase(rError, form)
{
    // The base constructor may already have failed; its error is kept and no helper is made.
    if (rError.IsError() || form == nullptr)
        return;
    auto* owner = static_cast<zccForm*>(form)->GetFormSet();
    if (owner == nullptr || owner->FindPersistentObject(zCalcPersisDepHelper::kClassID) != nullptr)
        return;
    // The helper attaches itself; the form set owns it from here on.
    auto* helper = new (std::nothrow) zCalcPersisDepHelper(rError, owner);
    // A failed nothrow allocation never runs the constructor, so rError is still clear and must be
    // set here. A helper error stays in rError too, which makes FindOrCreate give up the form's
    // object as well.
    if (helper == nullptr)
        rError = Raise(3, __LINE__);
    else if (rError.IsError())
        delete helper;
}

zCalcPersistentDependencies::~zCalcPersistentDependencies() = default;

const zccPersistentClassRecord* zCalcPersistentDependencies::GetClassRecord() const
{
    return zCalcFindPersistentClass(kClassID);
}

// Layout: format byte, zero byte, origin table, linked forms, then the copies with their
// dependents. A null list takes the same path with empty vectors, so every length and count is
// still written, as 0.
zpError zCalcPersistentDependencies::WriteRecord(zosStream& out, const zCalcCodeSectionCopyList* list)
{
    out << kFormat << uint8_t(0);
    // The origin words go out as they are kept: low byte first.
    const std::vector<uint16_t> empty;
    const std::vector<uint16_t>& table = list != nullptr ? list->GetOriginTable() : empty;
    // The length goes out in bytes as 16 bits, so words stop at 0x7FFF: twice that is 0xFFFE,
    // which still fits. Three words give a length of 6.
    const uint16_t words = Count16(table.size() > 0x7FFF ? 0x7FFF : table.size());
    out << uint16_t(2 * words);
    for (uint16_t i = 0; i < words; ++i)
        out << uint8_t(table[i] & 0xFF) << uint8_t(table[i] >> 8);
    zpError status = out.GetStatus();
    if (status.IsError())
        return status;

    const std::vector<zccForm*> noForms;
    const std::vector<zccForm*>& forms = list != nullptr ? list->GetLinkedForms() : noForms;
    const uint16_t formCount = Count16(forms.size());
    out << formCount;
    // A null form is written as number 0 rather than skipped, since the count is already out.
    for (uint16_t i = 0; i < formCount; ++i)
        out << uint32_t(forms[i] != nullptr ? forms[i]->GetFormNumber() : 0);
    status = out.GetStatus();
    if (status.IsError())
        return status;

    const zCalcCodeSectionCopyList::Copies noCopies;
    const zCalcCodeSectionCopyList::Copies& copies = list != nullptr ? list->GetCopies() : noCopies;
    const uint16_t copyCount = Count16(copies.size());
    out << copyCount;
    // A stream error ends the loop early and is reported by the final GetStatus.
    for (uint16_t i = 0; i < copyCount && out.GetStatus().IsOK(); ++i) {
        zCalcCodeSectionCopy* copy = copies[i];
        const auto& same = copy->GetDependents(zCalcCodeSectionCopy::kSameForm);
        const uint16_t sameCount = Count16(same.size());
        out << sameCount;
        for (uint16_t k = 0; k < sameCount; ++k)
            out << same[k]->GetSectionNumber();
        const auto& other = copy->GetDependents(zCalcCodeSectionCopy::kOtherForms);
        // Dependents in other forms need their form number beside the section number; those in the
        // same form go without it.
        const uint16_t otherCount = Count16(other.size());
        out << otherCount;
        for (uint16_t k = 0; k < otherCount; ++k) {
            zccForm* form = other[k]->GetForm();
            out << uint32_t(form != nullptr ? form->GetFormNumber() : 0) << other[k]->GetSectionNumber();
        }
    }
    return out.GetStatus();
}

zpError zCalcPersistentDependencies::Store(zosStream& out)
{
    zpError result = zccPersistentBase::Store(out);
    if (result.IsError())
        return result;
    auto* form = static_cast<zccForm*>(GetForm());
    zCalcQueue* queue = zCalcQueue::GetCurrent();
    // Without a queue, a form or a copy list this stays null, and the empty record is stored.
    const zCalcCodeSectionCopyList* list = queue != nullptr && form != nullptr ? queue->FindCopyList(form) : nullptr;
    return WriteRecord(out, list);
}

zpError zCalcPersistentDependencies::Load(zosStream& in, uint16_t& keep)
{
    (void)in;
    keep = 0;
    return 0;
}

zCalcPersistentDependencies* zCalcPersistentDependencies::FindOrCreate(zpError& rError, zccForm* form)
{
    if (rError.IsError() || form == nullptr)
        return nullptr;
    // The cast relies on kClassID being used by this class alone.
    if (auto* found = static_cast<zCalcPersistentDependencies*>(form->FindPersistentObject(kClassID)))
        return found;
    auto* made = new (std::nothrow) zCalcPersistentDependencies(rError, form);
    if (made == nullptr) {
        rError = Raise(3, __LINE__);
        return nullptr;
    }
    // The constructor can fail after allocation, so the object is deleted here and callers never
    // receive a half-made one.
    if (rError.IsError()) {
        delete made;
        return nullptr;
    }
    return made;
}

zccPersistentBase* zCalcPersistentDependencies::MakeEmpty()
{
    return new (std::nothrow) zCalcPersistentDependencies();
}

zccPersistentBase* zCalcPersistentDependencies::MakeAtForm(zpError& rError, zccFormBase* form)
{
    // Unlike FindOrCreate, this hands the object back even when its constructor set rError, so a
    // non-null result alone does not mean success.
    auto* made = new (std::nothrow) zCalcPersistentDependencies(rError, form);
    if (made == nullptr)
        rError = Raise(3, __LINE__);
    return made;
}

// ---- the form set's helper ----

zCalcPersisDepHelper::zCalcPersisDepHelper(zpError& rError, zccFormSetBase* formSet)
    : zccPersistentBase(rError, formSet)
{
}

zCalcPersisDepHelper::~zCalcPersisDepHelper() = default;

const zccPersistentClassRecord* zCalcPersisDepHelper::GetClassRecord() const
{
    return zCalcFindPersistentClass(kClassID);
}

zpError zCalcPersisDepHelper::Load(zosStream& in, uint16_t& keep)
{
    (void)in;
    keep = 0;
    return 0;
}

zccPersistentBase* zCalcPersisDepHelper::MakeEmpty() { return new (std::nothrow) zCalcPersisDepHelper(); }

zccPersistentBase* zCalcPersisDepHelper::MakeAtFormSet(zpError& rError, zccFormSetBase* formSet)
{
    auto* made = new (std::nothrow) zCalcPersisDepHelper(rError, formSet);
    if (made == nullptr)
        rError = Raise(3, __LINE__);
    return made;
}
