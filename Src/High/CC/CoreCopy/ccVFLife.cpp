// zccValueForm: lifecycle, links, child forms and attached objects.
#include <algorithm>
#include <new>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Src/High/CC/CoreCopy/ccAttRng.h"
#include "Src/High/CC/CoreCopy/ccEvent.h"
#include "Src/High/CC/CoreCopy/ccFLink.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccIdxPair.h"
#include "Src/High/CC/CoreCopy/ccPUUID.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreCopy/ccTable.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreCopy/ccVTable.h"
#include "Src/High/CC/CoreIO/ccLoadCx.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/CC/CoreIO/ccVStrTb.h"
#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"
#include "Src/Low/CT/CoreTmpl/ctFldDat.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctTableList.h"
#include "Src/Low/P/Primary/pErrMake.h"

static const char kThisFile[] = "Src/High/CC/CoreCopy/ccVFLife";

namespace {

constexpr uint16_t kFieldLinkAttribute = 2150;
constexpr uint16_t kAnnouncedBit = 1;
// Table record flag: each row of the table is a form of its own.
constexpr uint8_t kTableRowsAreForms = 1;

zpError Coded(Error_t_t code, uint32_t line, const char* text)
{
    return zpCodedError(code, kThisFile, line, text);
}

zccValueFormSet* ValueFormSetOf(const zccForm* form)
{
    zccFormSet* formSet = form->GetFormSet();
    if (formSet != nullptr && typeid(*formSet) == typeid(zccValueFormSet))
        return static_cast<zccValueFormSet*>(formSet);
    return dynamic_cast<zccValueFormSet*>(formSet);
}

// The form's UUID object, told by its type alone when it is the class itself.
zccPersistentFormUUID* FormUUIDObjectOf(zccForm* form)
{
    zccPersistentBase* object = form->FindPersistentObject(zccPersistentFormUUID::kClassID);
    if (object != nullptr && typeid(*object) == typeid(zccPersistentFormUUID))
        return static_cast<zccPersistentFormUUID*>(object);
    return dynamic_cast<zccPersistentFormUUID*>(object);
}

bool FormSetHasAlias(const zccForm* form)
{
    const zccValueFormSet* formSet = ValueFormSetOf(form);
    return formSet != nullptr && formSet->HasAlias();
}

// Renumbering is refused (554) in a form set with an alias; true also when
// rError held a failure already.
bool RefusedUnderAlias(zpError& rError, const zccForm* form, uint32_t line, const char* text)
{
    if (rError.IsOK() && FormSetHasAlias(form))
        rError = Coded(554, line, text);
    return rError.IsError();
}

bool IsClosing(const zccFormBase* form)
{
    const zccFormSetBase* formSet = form->zccFormBase::GetFormSet();
    return formSet == nullptr || formSet->IsClosing();
}

// The owner's table whose rows number this form's copies; null when there is none.
zccValueTable* OwningArrayTable(zpError& rError, zccForm* form)
{
    if (rError.IsError() || form->GetFormTemplate() == nullptr)
        return nullptr;
    zctFormID ownerID;
    zctFormID tableID;
    zpError ids(0);
    form->GetArrayOwnerIDs(ids, ownerID, tableID);
    if (ids.IsError() || ownerID.IsBlank() || tableID.IsBlank())
        return nullptr;
    zccForm* owner = nullptr;
    for (zccForm* f = form; f != nullptr && owner == nullptr; f = f->GetParentForm())
        if (f->GetFormID() == ownerID)
            owner = f;
    if (owner == nullptr && form->GetFormSet() != nullptr)
        owner = dynamic_cast<zccForm*>(form->GetFormSet()->FindForm(ownerID.GetChars(), 0));
    if (owner == nullptr)
        return nullptr;
    return dynamic_cast<zccValueTable*>(owner->GetTable(rError, tableID));
}

// The copy path of a form without its own number: the copies it lives in.
bool SameCopyContext(const zccForm* candidate, const zccCopyPath& path)
{
    const zccCopyPath& own = candidate->GetCopyPath();
    uint16_t count = own.GetCount();
    if (candidate->IsMultiCopy() && count > 0)
        --count;
    if (count != path.GetCount())
        return false;
    for (uint16_t i = 0; i < count; ++i)
        if (own.GetAt(i) != path.GetAt(i))
            return false;
    return true;
}

bool HasAncestor(const zccFormBase* form, const zccFormBase* ancestor)
{
    for (const zccFormBase* f = form->GetParent(); f != nullptr; f = f->GetParent())
        if (f == ancestor)
            return true;
    return false;
}

// Every move of a renumbering is gathered before the first is made: moving
// as we went would disturb the lookups of later pairs. gather(pair) appends
// the pair's move, if any; false (rError set) when one lookup failed.
template <class Move, class Gather>
bool GatherMoves(zpError& rError, const ElementIndexPairList& pairs, std::vector<Move>& moves, uint32_t line,
                 const char* noMemory, Gather gather)
{
    try {
        moves.reserve(pairs.GetCount());
    } catch (const std::bad_alloc&) {
        rError = Coded(3, line, noMemory);
        return false;
    }
    for (uint16_t i = 0; i < pairs.GetCount() && rError.IsOK(); ++i) {
        if (const ElementIndexPair* pair = pairs.GetAt(i))
            gather(*pair);
    }
    return rError.IsOK();
}

// Moves the objects attached at the source place to the target; with swap
// those at the target go to the source. collect(atTarget, out) gathers the
// objects of one place, place(object, toTarget) reattaches one.
template <class Collect, class Place>
uint16_t MoveAttachedObjects(zpError& rError, bool swap, Collect collect, Place place)
{
    if (rError.IsError())
        return 0;
    zpMoveableArrayList first(1, 4);
    zpMoveableArrayList second(1, 4);
    uint16_t count = collect(false, first);
    if (swap)
        count = static_cast<uint16_t>(count + collect(true, second));
    for (uint16_t i = 0; i < first.GetCount() && rError.IsOK(); ++i)
        place(static_cast<zccPersistentBase*>(first.GetAt(i)), true);
    for (uint16_t i = 0; i < second.GetCount() && rError.IsOK(); ++i)
        place(static_cast<zccPersistentBase*>(second.GetAt(i)), false);
    return count;
}

// Announces a new form: the event, then the announced bit.
void Announce(zpError& rError, zccValueForm* form)
{
    if (rError.IsError())
        return;
    zccNewFormEvent event(nullptr, form);
    form->DispatchEvent(rError, event);
    if (rError.IsOK())
        form->SetAnnouncedWord(static_cast<uint16_t>(form->GetAnnouncedWord() | kAnnouncedBit));
}

// Every table of the template that holds row forms takes the forms there are already.
void AttachTableLinkedForms(zpError& rError, zccValueForm* form)
{
    zctForm* formTemplate = form->GetFormTemplate();
    if (rError.IsError() || formTemplate == nullptr)
        return;
    rError = formTemplate->LockFields();
    if (rError.IsError())
        return;
    const uint16_t count = formTemplate->GetTableCount();
    for (uint16_t t = 1; t <= count && rError.IsOK(); ++t) {
        if (auto* table = dynamic_cast<zccValueTable*>(form->GetTableOfArray(rError, t)))
            table->AttachExistingLinkedForms(rError);
    }
    formTemplate->UnlockFields();
}

// The links of other forms that point at form: they would dangle once it is gone.
void DropLinksTo(zccValueForm* form)
{
    zccFormSet* formSet = form->GetFormSet();
    if (formSet == nullptr)
        return;
    // Only the forms that have owned a link are looked at (all of them when that is not known).
    std::vector<zccFormBase*> owners;
    if (formSet->AreLinkOwnersKnown()) {
        owners.assign(formSet->GetLinkOwners().begin(), formSet->GetLinkOwners().end());
    } else {
        const zpMoveableArrayList& forms = formSet->GetFormList();
        for (uint16_t i = 0; i < forms.GetCount(); ++i)
            owners.push_back(static_cast<zccFormBase*>(forms.GetAt(i)));
    }
    for (zccFormBase* owner : owners) {
        if (owner == nullptr || owner == form)
            continue;
        zpMoveableArrayList& links = owner->GetLinkList();
        for (uint16_t k = links.GetCount(); k > 0; --k) {
            auto* link = dynamic_cast<zccFormLink*>(links.GetAt(static_cast<uint16_t>(k - 1)));
            if (link != nullptr && link->PeekTarget() == form)
                delete link;
        }
    }
}

} // namespace

// --- creation ---

void zccValueForm::InitializeNew(zpError& rError, zccFormBase* parent, zctForm* formTemplate, const zctFormID& formID,
                                 uint16_t copyNumber, uint16_t parentFieldNumber, uint16_t parentFieldIndex,
                                 uint16_t nextCopyNumber)
{
    if (rError.IsError())
        return;
    zccForm::Create(rError, parent, formTemplate, formID, copyNumber, parentFieldNumber, parentFieldIndex,
                    nextCopyNumber);
    if (rError.IsError())
        return;
    if (NeedsFormUUID())
        SetFormUUID(rError, std::string());
    if (rError.IsOK() && GetFormType() == kTypeItemization)
        UpdateItemizationTitle(rError, GetParentForm());
    if (rError.IsOK() && FormSetHasAlias(this)) {
        LoadAliasMap(rError);
        LinkAliasForms(rError);
    }
    Announce(rError, this);
    if (rError.IsError())
        return;
    if (zccValueTable* table = OwningArrayTable(rError, this))
        table->OnLinkedFormChanged(rError, this, 1);
    if (rError.IsOK())
        AttachTableLinkedForms(rError, this);
}

void zccValueForm::CreateFromRecord(zpError& rError, const Record& record)
{
    if (rError.IsError())
        return;
    zccFormBase::CreateFromRecord(rError, record);
    if (rError.IsOK() && NeedsFormUUID())
        SetFormUUID(rError, record.uuidText);
    Announce(rError, this);
    if (rError.IsError())
        return;
    if (zccValueTable* table = OwningArrayTable(rError, this))
        table->OnLinkedFormChanged(rError, this, 1);
    AttachTableLinkedForms(rError, this);
    if (rError.IsError())
        return;
    zccFormLoadEvent event(nullptr, this);
    DispatchEvent(rError, event);
}

zccForm* zccValueForm::CreateChildForm(zpError& rError, const zctFormID& formID, uint16_t copyNumber,
                                       uint16_t parentFieldNumber, uint16_t parentFieldIndex, zctForm* formTemplate,
                                       uint16_t nextCopyNumber)
{
    if (rError.IsError())
        return nullptr;
    auto* form = new (std::nothrow) zccValueForm(rError, GetFormSet());
    if (form == nullptr) {
        rError = Coded(3, __LINE__, "no memory for a child form");
        return nullptr;
    }
    form->InitializeNew(rError, this, formTemplate, formID, copyNumber, parentFieldNumber, parentFieldIndex,
                        nextCopyNumber);
    if (rError.IsError()) {
        zpError ignored(0);
        form->Delete(ignored);
        return nullptr;
    }
    return form;
}

zccForm* zccValueForm::CreateChildFormFromRecord(zpError& rError, const Record& record)
{
    if (rError.IsError())
        return nullptr;
    auto* form = new (std::nothrow) zccValueForm(rError, GetFormSet());
    if (form == nullptr) {
        rError = Coded(3, __LINE__, "no memory for a child form");
        return nullptr;
    }
    form->CreateFromRecord(rError, record);
    if (rError.IsError()) {
        zpError ignored(0);
        form->Delete(ignored);
        return nullptr;
    }
    return form;
}

void zccValueForm::SetFormInfo(zpError& rError, zccLoadContext& lc)
{
    if (rError.IsError())
        return;
    zccForm::SetFormInfo(rError, lc);
    // Its failures are reported already: a form that no longer fits its
    // template is noted once and dropped, not reported again as fatal.
    if (rError.IsError())
        return;
    if (!lc.IsQuiet()) {
        Announce(rError, this);
        if (rError.IsOK() && NeedsFormUUID() && GetUUIDText().empty())
            SetFormUUID(rError, std::string());
    }
    if (rError.IsOK() && FormSetHasAlias(this)) {
        LoadAliasMap(rError);
        LinkAliasForms(rError);
    }
    if (rError.IsOK() && !lc.HasFatalError())
        return;
    char id[9];
    GetFormID().GetText(id);
    lc.ReportError(rError, 2, id);
}

zccFormLinkBase* zccValueForm::CreateLink(zpError& rError)
{
    if (rError.IsError())
        return nullptr;
    auto* link = new (std::nothrow) zccFormLink(rError, this);
    if (link == nullptr)
        rError = Coded(3, __LINE__, "no memory for a link");
    return link;
}

zccFormTableBase* zccValueForm::CreateTable(zpError& rError)
{
    if (rError.IsError())
        return nullptr;
    auto* table = new (std::nothrow) zccValueTable(this);
    if (table == nullptr)
        rError = Coded(3, __LINE__, "no memory for a table");
    return table;
}

// --- destruction ---

void zccValueForm::Destroy(zpError& rError)
{
    const bool closing = IsClosing(this);
    // While the form set closes, nobody is left to hear the deferred changes.
    if (!closing) {
        zpError flushed(0);
        FlushDeferredEvents(flushed, nullptr);
    }
    zpError result = rError;
    const bool announced = (GetAnnouncedWord() & kAnnouncedBit) != 0;
    if (!closing)
        DropLinksTo(this);
    if (!closing && result.IsOK()) {
        if (announced) {
            if (zccValueTable* table = OwningArrayTable(result, this))
                table->OnLinkedFormChanged(result, this, 0);
        }
        if (result.IsOK() && HasAliasedForms()) {
            LoadAliasMap(result);
            DetachAliasForms(result, false);
        }
    }
    if (announced) {
        zpError cleared(0);
        ClearAllValues(cleared);
    }
    if (GetFormTemplate() != nullptr)
        SetModified();
    if (GetStringTableNumber() < kNoStringTable) {
        zccValueStringTable::RemoveBuffer(GetStringTableNumber());
        SetStringTableNumber(kNoStringTable);
    }
    if (!closing && result.IsOK()) {
        zpMoveableArrayList linked(1, 4);
        CollectTableLinkedForms(result, linked);
        for (uint16_t i = 0; i < linked.GetCount() && result.IsOK(); ++i)
            if (auto* form = static_cast<zccFormBase*>(linked.GetAt(i)))
                form->Delete(result);
    }
    zccForm::Destroy(result);
    rError = result;
}

void zccValueForm::CollectTableLinkedForms(zpError& rError, zpMoveableArrayList& list)
{
    zctForm* formTemplate = GetFormTemplate();
    if (rError.IsError() || formTemplate == nullptr || GetFormSet() == nullptr)
        return;
    rError = formTemplate->LockFields();
    if (rError.IsError())
        return;
    const uint16_t count = formTemplate->GetTableCount();
    for (uint16_t t = 1; t <= count && rError.IsOK(); ++t) {
        const zctTable* table = formTemplate->GetTable(t);
        if (table == nullptr || (table->GetRecord().mFlags & kTableRowsAreForms) == 0)
            continue;
        zctFormID linkedID;
        if (!formTemplate->GetTableLinkFormID(rError, t, linkedID) || rError.IsError())
            continue;
        // Only the row forms of this copy: another copy's rows stay.
        const zpMoveableArrayList& forms = GetFormSet()->GetFormList();
        for (uint16_t i = 0; i < forms.GetCount() && rError.IsOK(); ++i) {
            auto* candidate = dynamic_cast<zccForm*>(forms.GetAt(i));
            if (candidate == nullptr || candidate == this || candidate->GetFormID() != linkedID ||
                HasAncestor(candidate, this) || !SameCopyContext(candidate, GetCopyPath()))
                continue;
            rError = list.Append(candidate);
        }
    }
    formTemplate->UnlockFields();
}

void zccValueForm::OnChildFormDeleted(zccForm* child)
{
    if (child == nullptr || IsClosing(this) || GetFormSet() == nullptr)
        return;
    zctForm* childTemplate = child->GetFormTemplate();
    if (childTemplate == nullptr || (childTemplate->GetFlags() & kFlagArrayCopies) != 0 ||
        child->GetFormType() != kTypeAssociated || child->GetCopyNumber() == 0)
        return;
    const uint16_t deleted = child->GetCopyNumber();
    // The siblings with the child's id, highest copy number first.
    std::vector<zccForm*> ordered;
    for (uint16_t i = 0; i < GetChildCount(); ++i) {
        auto* sibling = dynamic_cast<zccForm*>(GetChildAt(i));
        if (sibling != nullptr && sibling != child && sibling->GetFormID() == child->GetFormID())
            ordered.push_back(sibling);
    }
    std::sort(ordered.begin(), ordered.end(),
              [](const zccForm* a, const zccForm* b) { return a->GetCopyNumber() > b->GetCopyNumber(); });
    if (ordered.empty() || ordered.front()->GetCopyNumber() <= deleted)
        return;
    zpMoveableArrayList siblings(static_cast<uint16_t>(ordered.size()), 1);
    zpError error(0);
    for (zccForm* sibling : ordered)
        if (error.IsOK())
            error = siblings.Append(sibling);
    const bool alias = FormSetHasAlias(this);
    if (error.IsOK() && alias)
        DetachAliasesFrom(error, siblings, deleted);
    for (zccForm* sibling : ordered) {
        if (error.IsError() || sibling->GetCopyNumber() <= deleted)
            break;
        sibling->SetCopyNumber(error, static_cast<uint16_t>(sibling->GetCopyNumber() - 1));
        if (auto* valueSibling = zccValueForm::DynamicCast(sibling))
            valueSibling->RefreshLinks(error);
    }
    if (error.IsOK() && alias)
        RefreshAliasesFrom(error, siblings, deleted, nullptr);
}

// --- child forms ---

zccForm* zccValueForm::FindItemization(uint16_t fieldNumber, uint16_t elementIndex, zpError& rError)
{
    if (rError.IsError())
        return nullptr;
    for (uint16_t i = 0; i < GetChildCount(); ++i) {
        auto* child = dynamic_cast<zccForm*>(GetChildAt(i));
        if (child != nullptr && child->GetFormType() == kTypeItemization &&
            child->GetParentFieldNumber() == fieldNumber && child->GetParentFieldIndex() == elementIndex)
            return child;
    }
    return nullptr;
}

bool zccValueForm::TestTableRow(zpError& rError, uint16_t arrayNumber, uint16_t row)
{
    if (rError.IsError())
        return false;
    return RowHasValueWithState(rError, arrayNumber, row, 2);
}

void zccValueForm::GetRecordTitleOfTable(zpError& rError, zpString& out, const zctFormID& tableID, uint16_t row)
{
    if (rError.IsError())
        return;
    out.Clear();
    zccTable* table = GetTable(rError, tableID);
    if (rError.IsOK() && table != nullptr)
        table->GetRecordTitle(rError, out, row);
}

// --- renumbering by element index pairs ---

void zccValueForm::RenumberItemizations(zpError& rError, uint16_t fieldNumber, const ElementIndexPairList& pairs)
{
    if (RefusedUnderAlias(rError, this, __LINE__, "itemizations of an aliased form set cannot be renumbered"))
        return;
    struct Move {
        zccForm* itemization;
        zccForm* linked;
        uint16_t newIndex;
    };
    std::vector<Move> moves;
    const auto gather = [&](const ElementIndexPair& pair) {
        zccForm* itemization = FindItemization(fieldNumber, pair.oldIndex, rError);
        if (rError.IsError())
            return;
        zccForm* linked = GetLinkedForm(rError, fieldNumber, pair.oldIndex);
        if (rError.GetCode() == 200)
            rError = zpError(0);
        if (rError.IsOK())
            moves.push_back(Move{itemization, linked, pair.newIndex});
    };
    if (!GatherMoves(rError, pairs, moves, __LINE__, "no memory to renumber itemizations", gather))
        return;
    for (const Move& move : moves)
        if (move.itemization != nullptr)
            move.itemization->SetParentFieldIndex(move.newIndex);
    for (const Move& move : moves) {
        if (rError.IsError())
            return;
        if (move.linked != nullptr)
            move.linked->SetCopyNumber(rError, move.newIndex);
    }
}

void zccValueForm::RenumberFieldObjects(zpError& rError, uint16_t fieldNumber, const ElementIndexPairList& pairs)
{
    if (RefusedUnderAlias(rError, this, __LINE__, "field objects of an aliased form set cannot be renumbered"))
        return;
    // Every pair's objects are found before any moves: with a chain (1 to 3, 3 to 4) or a swap,
    // taking the pairs one at a time would move an object twice and merge two rows' objects.
    std::vector<std::pair<zccPersistentBase*, uint16_t>> moves;
    for (uint16_t i = 0; i < pairs.GetCount() && rError.IsOK(); ++i) {
        const ElementIndexPair* pair = pairs.GetAt(i);
        if (pair == nullptr || pair->oldIndex == 0)
            continue;
        zpMoveableArrayList found(1, 4);
        const zccPersistentBase::ValueMatcher key(fieldNumber, pair->oldIndex, 0);
        CollectAttachedObjects(rError, GetFieldAttachmentList(), key, found, false);
        for (uint16_t k = 0; k < found.GetCount() && rError.IsOK(); ++k)
            moves.emplace_back(static_cast<zccPersistentBase*>(found.GetAt(k)), pair->newIndex);
    }
    for (const auto& [object, newIndex] : moves) {
        if (rError.IsError())
            return;
        object->Reattach(rError, nullptr, nullptr, this, fieldNumber, newIndex, 0, 0);
    }
}

void zccValueForm::RenumberChildForms(zpError& rError, uint16_t arrayNumber, const ElementIndexPairList& pairs)
{
    if (rError.IsError())
        return;
    std::vector<std::pair<zccForm*, uint16_t>> moves;
    const auto gather = [&](const ElementIndexPair& pair) {
        zccForm* form = GetArrayElement(rError, arrayNumber, pair.oldIndex);
        if (rError.IsOK() && form != nullptr)
            moves.emplace_back(form, pair.newIndex);
    };
    if (!GatherMoves(rError, pairs, moves, __LINE__, "no memory to renumber row forms", gather))
        return;
    for (const auto& move : moves) {
        if (rError.IsError())
            return;
        move.first->SetCopyNumber(rError, move.second);
    }
}

// --- attached objects ---

uint16_t zccValueForm::CollectAttachedObjects(zpError& rError, zpMoveableArrayList& list, const zpBase& key,
                                              zpMoveableArrayList& out, bool firstOnly)
{
    if (rError.IsError())
        return 0;
    const auto* matcher = dynamic_cast<const zccPersistentBase*>(&key);
    if (matcher == nullptr) {
        rError = Coded(6, __LINE__, "an attachment key must be a persistent object");
        return 0;
    }
    const uint16_t classId = matcher->GetClassID();
    uint16_t matches = 0;
    ccattach::ForEachEqual(list, &list == &GetRecordAttachmentList(), *matcher, [&](zccPersistentBase* object) {
        if (classId != 0 && object->GetClassID() != classId)
            return true;
        rError = out.Append(object);
        if (rError.IsError())
            return false;
        ++matches;
        return !firstOnly;
    });
    return matches;
}

zpBase* zccValueForm::FindFieldObject(uint16_t classId, uint16_t fieldNumber, uint16_t elementIndex)
{
    zpError error(0);
    zpMoveableArrayList found(1, 1);
    const zccPersistentBase::ValueMatcher key(fieldNumber, elementIndex, classId);
    CollectAttachedObjects(error, GetFieldAttachmentList(), key, found, true);
    return found.GetCount() != 0 ? found.GetAt(0) : nullptr;
}

uint16_t zccValueForm::FindFieldObjects(zpError& rError, uint16_t classId, uint16_t fieldNumber,
                                        uint16_t elementIndex, zpMoveableArrayList& out)
{
    const zccPersistentBase::ValueMatcher key(fieldNumber, elementIndex, classId);
    return CollectAttachedObjects(rError, GetFieldAttachmentList(), key, out, false);
}

bool zccValueForm::HasFieldObjects(uint16_t fieldNumber, uint16_t elementIndex)
{
    return FindFieldObject(0, fieldNumber, elementIndex) != nullptr;
}

zpBase* zccValueForm::FindRecordObject(uint16_t classId, uint16_t tableNumber, uint16_t row)
{
    zpError error(0);
    zpMoveableArrayList found(1, 1);
    const zccPersistentBase::RecordMatcher key(tableNumber, row, classId);
    CollectAttachedObjects(error, GetRecordAttachmentList(), key, found, true);
    return found.GetCount() != 0 ? found.GetAt(0) : nullptr;
}

uint16_t zccValueForm::FindRecordObjects(zpError& rError, uint16_t classId, uint16_t tableNumber, uint16_t row,
                                         zpMoveableArrayList& out)
{
    const zccPersistentBase::RecordMatcher key(tableNumber, row, classId);
    return CollectAttachedObjects(rError, GetRecordAttachmentList(), key, out, false);
}

bool zccValueForm::HasRecordObjects(uint16_t tableNumber, uint16_t row)
{
    return FindRecordObject(0, tableNumber, row) != nullptr;
}

bool zccValueForm::AreAttachmentsStorable()
{
    for (zpMoveableArrayList* list : {&GetFormAttachmentList(), &GetFieldAttachmentList()}) {
        for (uint16_t i = 0; i < list->GetCount(); ++i) {
            auto* object = static_cast<zccPersistentBase*>(list->GetAt(i));
            if (object != nullptr && !object->IsStorable())
                return false;
        }
    }
    return true;
}

uint16_t zccValueForm::DeleteRecordObjects(zpError& rError, uint16_t tableNumber, uint16_t row)
{
    zpMoveableArrayList found(1, 4);
    const zccPersistentBase::RecordMatcher key(tableNumber, row, 0);
    const uint16_t count = CollectAttachedObjects(rError, GetRecordAttachmentList(), key, found, false);
    if (rError.IsError())
        return 0;
    // Each object takes itself out of the form's list.
    for (uint16_t i = 0; i < found.GetCount(); ++i)
        delete found.GetAt(i);
    return count;
}

uint16_t zccValueForm::DeleteFieldObjects(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex,
                                          uint16_t flag)
{
    zpMoveableArrayList found(1, 4);
    const zccPersistentBase::ValueMatcher key(fieldNumber, elementIndex, 0);
    CollectAttachedObjects(rError, GetFieldAttachmentList(), key, found, false);
    if (rError.IsError())
        return 0;
    uint16_t deleted = 0;
    for (uint16_t i = 0; i < found.GetCount(); ++i) {
        auto* object = static_cast<zccPersistentBase*>(found.GetAt(i));
        if (flag != 0 && !object->TestFlagByte(static_cast<uint8_t>(flag)))
            continue;
        delete object;
        ++deleted;
    }
    return deleted;
}

uint16_t zccValueForm::MoveRecordObjects(zpError& rError, uint16_t tableNumber, uint16_t fromRow, uint16_t toRow,
                                         bool swap)
{
    return MoveAttachedObjects(
        rError, swap,
        [&](bool atTarget, zpMoveableArrayList& out) {
            const zccPersistentBase::RecordMatcher key(tableNumber, atTarget ? toRow : fromRow, 0);
            return CollectAttachedObjects(rError, GetRecordAttachmentList(), key, out, false);
        },
        [&](zccPersistentBase* object, bool toTarget) {
            object->Reattach(rError, nullptr, nullptr, this, 0, 0, tableNumber, toTarget ? toRow : fromRow);
        });
}

void zccValueForm::MoveFieldValues(zpError& rError, uint16_t fieldNumber, const ElementIndexPairList& pairs)
{
    if (RefusedUnderAlias(rError, this, __LINE__, "values of an aliased form set cannot be moved"))
        return;
    struct Move {
        zccValue* value;
        uint16_t state;
        uint8_t flags;
        uint16_t to;
    };
    std::vector<Move> moves;
    LockValues(rError);
    if (rError.IsError())
        return;
    const auto gather = [&](const ElementIndexPair& pair) {
        const zccFormValue* cell = GetValue(rError, fieldNumber, pair.oldIndex, false);
        if (rError.IsError())
            return;
        Move move{nullptr, 0, 0, pair.newIndex};
        if (cell != nullptr) {
            try {
                move.value = new zccValue(static_cast<const zccValue&>(*cell));
            } catch (const std::bad_alloc&) {
                rError = Coded(3, __LINE__, "no memory to move field values");
                return;
            }
            move.state = cell->GetStateFlags();
            move.flags = cell->GetFlags();
        }
        moves.push_back(move);
    };
    GatherMoves(rError, pairs, moves, __LINE__, "no memory to move field values", gather);
    for (uint16_t i = 0; i < pairs.GetCount() && rError.IsOK(); ++i)
        if (const ElementIndexPair* pair = pairs.GetAt(i))
            SetValue(rError, fieldNumber, pair->oldIndex, nullptr, 0, nullptr, 0, 0xFFFF, 0xFF);
    for (Move& move : moves) {
        // An empty source row leaves its target empty, as a row move would.
        zccValue* value = std::exchange(move.value, nullptr);
        if (rError.IsOK())
            SetValue(rError, fieldNumber, move.to, value, move.state, nullptr, move.flags, 0xFFFF, 0xFF);
        else
            delete value;
    }
    UnlockValues();
}

void zccValueForm::MoveRecordAttachments(zpError& rError, uint16_t tableNumber, const ElementIndexPairList& pairs)
{
    if (rError.IsError())
        return;
    std::vector<std::pair<zccPersistentBase*, uint16_t>> moves;
    const auto gather = [&](const ElementIndexPair& pair) {
        zpMoveableArrayList found(1, 4);
        const zccPersistentBase::RecordMatcher key(tableNumber, pair.oldIndex, 0);
        CollectAttachedObjects(rError, GetRecordAttachmentList(), key, found, false);
        for (uint16_t i = 0; i < found.GetCount() && rError.IsOK(); ++i)
            moves.emplace_back(static_cast<zccPersistentBase*>(found.GetAt(i)), pair.newIndex);
    };
    if (!GatherMoves(rError, pairs, moves, __LINE__, "no memory to move record attachments", gather))
        return;
    for (const auto& move : moves) {
        if (rError.IsError())
            return;
        move.first->Reattach(rError, nullptr, nullptr, this, 0, 0, tableNumber, move.second);
    }
}

void zccValueForm::MoveLinkedForms(zpError& rError, uint16_t tableIndex, const ElementIndexPairList& pairs)
{
    RenumberChildForms(rError, tableIndex, pairs);
}

uint16_t zccValueForm::MoveFieldObjects(zpError& rError, uint16_t fromField, uint16_t fromIndex, uint16_t toField,
                                        uint16_t toIndex, bool swap)
{
    return MoveAttachedObjects(
        rError, swap,
        [&](bool atTarget, zpMoveableArrayList& out) {
            const zccPersistentBase::ValueMatcher key(atTarget ? toField : fromField, atTarget ? toIndex : fromIndex,
                                                      0);
            return CollectAttachedObjects(rError, GetFieldAttachmentList(), key, out, false);
        },
        [&](zccPersistentBase* object, bool toTarget) {
            object->Reattach(rError, nullptr, nullptr, this, toTarget ? toField : fromField,
                             toTarget ? toIndex : fromIndex, 0, 0);
        });
}

// --- links ---

void zccValueForm::SetLink(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex, zccForm* target)
{
    if (rError.IsError())
        return;
    const uint8_t type = GetFieldType(rError, fieldNumber);
    if (rError.IsError())
        return;
    if (type != kTypeLink) {
        rError = Coded(526, __LINE__, "the field is not a link field");
        return;
    }
    zccForm* current = GetLinkedForm(rError, fieldNumber, elementIndex);
    if (rError.IsError())
        return;
    if (auto* linked = zccValueForm::DynamicCast(current)) {
        while (zccFormLink* link = linked->FindLink(this, fieldNumber, elementIndex))
            delete link;
    }
    if (target == nullptr)
        return;
    auto* link = new (std::nothrow) zccFormLink(rError, target, this, fieldNumber, elementIndex);
    if (link == nullptr) {
        rError = Coded(3, __LINE__, "no memory for a link");
        return;
    }
    // The link registers itself; one the owner could not take would be lost.
    bool registered = false;
    const zpMoveableArrayList& links = target->GetLinkList();
    for (uint16_t i = links.GetCount(); i > 0 && !registered; --i)
        registered = links.GetAt(static_cast<uint16_t>(i - 1)) == link;
    if (rError.IsOK() && !registered)
        rError = Coded(3, __LINE__, "the linked form could not take the link");
    if (rError.IsError()) {
        delete link;
        return;
    }
    link->SetLinkValue(rError);
}

zccForm* zccValueForm::GetLinkedForm(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex)
{
    if (rError.IsError())
        return nullptr;
    LockValues(rError);
    if (rError.IsError())
        return nullptr;
    zccForm* found = nullptr;
    zccFormValue* value = GetValue(rError, fieldNumber, elementIndex, false);
    if (rError.IsOK() && value != nullptr && GetFormTemplate() != nullptr && GetFormSet() != nullptr) {
        const auto copyNumber = static_cast<uint16_t>(value->GetData() & 0xFFFF);
        zctFixedSizeFieldData data(GetFormTemplate(), kFieldLinkAttribute);
        rError = data.Load();
        if (rError.IsOK()) {
            zAttFieldLinkForm record;
            rError = data.GetFieldData(fieldNumber, record);
            if (rError.IsOK())
                found = dynamic_cast<zccForm*>(GetFormSet()->FindForm(record.GetFormID().GetChars(), copyNumber));
            zpError unloaded = data.Unload();
            (void)unloaded;
        }
    }
    UnlockValues();
    return found;
}

uint16_t zccValueForm::GetLinkCopyNumber(zpError& rError, uint16_t fieldNumber, uint16_t elementIndex)
{
    if (rError.IsError())
        return 0;
    LockValues(rError);
    if (rError.IsError())
        return 0;
    uint16_t copyNumber = 0;
    zccFormValue* value = GetValue(rError, fieldNumber, elementIndex, false);
    if (rError.IsOK() && value != nullptr)
        copyNumber = static_cast<uint16_t>(value->GetData() & 0xFFFF);
    UnlockValues();
    return copyNumber;
}

zccFormLink* zccValueForm::FindLink(const zccFormBase* target, uint16_t fieldNumber, uint16_t elementIndex)
{
    zpMoveableArrayList& links = GetLinkList();
    for (uint16_t i = 0; i < links.GetCount(); ++i) {
        auto* link = dynamic_cast<zccFormLink*>(links.GetAt(i));
        if (link != nullptr && link->GetTarget() == target &&
            static_cast<uint16_t>(link->GetFieldNumber()) == fieldNumber && link->GetIndex() == elementIndex)
            return link;
    }
    return nullptr;
}

void zccValueForm::RefreshLinks(zpError& rError)
{
    zpMoveableArrayList& links = GetLinkList();
    for (uint16_t i = 0; i < links.GetCount() && rError.IsOK(); ++i)
        if (auto* link = dynamic_cast<zccFormLink*>(links.GetAt(i)))
            link->SetLinkValue(rError);
}

// --- the form UUID ---

bool zccValueForm::NeedsFormUUID() const
{
    return IsMultiCopy();
}

void zccValueForm::SetFormUUID(zpError& rError, const std::string& text)
{
    if (rError.IsError())
        return;
    std::string normal = NormalizeUUIDText(rError, text);
    if (rError.IsError())
        return;
    SetUUIDText(normal);
    if (auto* object = FormUUIDObjectOf(this)) {
        object->SetText(normal);
        return;
    }
    // The object takes the text itself: the form holds its own copy already.
    auto* object = new (std::nothrow) zccPersistentFormUUID(rError, this, std::move(normal));
    if (object == nullptr)
        rError = Coded(3, __LINE__, "no memory for a form UUID");
    else if (rError.IsError())
        delete object;
}

void zccValueForm::EnsureFormUUID(zpError& rError)
{
    if (rError.IsError())
        return;
    if (auto* object = FormUUIDObjectOf(this)) {
        if (object->GetText() != GetUUIDText())
            SetUUIDText(object->GetText());
        return;
    }
    const std::string text = MakeRandomUUIDText();
    SetUUIDText(text);
    auto* object = new (std::nothrow) zccPersistentFormUUID(rError, this, text);
    if (object == nullptr)
        rError = Coded(3, __LINE__, "no memory for a form UUID");
    else if (rError.IsError())
        delete object;
}
