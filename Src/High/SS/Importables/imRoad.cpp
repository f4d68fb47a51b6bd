// The import road of one importable instance: is it mapped, where does its
// data go (a place that already holds it, or a new copy or row), mapping it
// there and remembering where it came from.
#include <algorithm>
#include <cctype>
#include <new>
#include <string>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccLockGd.h"
#include "Src/High/SS/Importables/imEval.h"
#include "Src/High/SS/Importables/imFact.h"
#include "Src/High/SS/Importables/imInst.h"
#include "Src/High/SS/Importables/imInstRef.h"
#include "Src/High/SS/Importables/imMapEng.h"
#include "Src/High/SS/Importables/imMapIdx.h"
#include "Src/High/SS/Importables/imMapTgt.h"
#include "Src/High/SS/Importables/imSrcAcct.h"
#include "Src/High/SS/Importables/imSrcBnd.h"
#include "Src/High/SS/Importables/imUTag.h"
#include "Src/High/SS/Importables/imUtil.h"
#include "Src/High/SS/PsudCalc/pcMkAddr.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctTableList.h"

namespace {

// The one error code that newCopy in CreateTarget turns into a line of the error log; other codes
// go to the caller through rError.
constexpr Error_t_t kAddressLevel = 532;

std::string Upper(const char* text)
{
    std::string out = text != nullptr ? text : "";
    // The lambda takes unsigned char because std::toupper is undefined for negative values, which
    // a plain char above 127 can be. Case is folded byte by byte.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return out;
}

// The long name of the form template the address ends at (its id when it has none).
std::string LongNameOf(const zccFormAddress& address)
{
    // Errors stay in this local: the name only serves a message, so a failed look-up falls back to
    // the id and leaves the import's own error state alone.
    zpError e(0);
    zctForm* formTemplate = address.FindFormTemplate(e);
    zpString name;
    if (formTemplate != nullptr && formTemplate->GetLongName(name).IsOK() && !name.IsEmpty())
        return name.GetText();
    zctFormID id;
    uint32_t number = 0;
    address.GetLastLevel(id, number);
    char text[9];
    id.GetText(text);
    return text;
}

}  // namespace

// ---------------------------------------------------------------- mapping analysis

void zimImportableInstance::AnalyseMapping()
{
    if (mAnalysed)
        return;
    // The answers are worked out once and kept. Without a form set there is no index to ask, so
    // mMapped stays 0.
    mAnalysed = 1;
    mMapped = 0;
    if (mFormSet != nullptr)
        if (zimImportableMappingIndex* index = mFactory->FindMappingIndex(mFormSet->GetFormSetTemplate())) {
            // Only "no such importable" means not mapped: a look-up that fails otherwise (a
            // damaged index) counts as mapped, so that the import meets the error itself.
            zpError e(0);
            zimAttImportableMappingIndexImportableEntry entry;
            const bool found = index->FindImportable(e, mName, entry);
            // Three outcomes: an entry found gives 1, kimErrNoImportable gives 0, and another
            // error gives 1. Not found with no error at all also gives 0.
            mMapped = (found || e.IsError()) && e.GetCode() != kimErrNoImportable ? 1 : 0;
        }
    mHasMappedDescendants = 0;
    for (auto& child : mChildren) {
        if (child->IsValue())
            continue;
        auto* instance = static_cast<zimImportableInstance*>(child.get());
        // Asking the child runs its own AnalyseMapping, so the search goes down depth first and
        // stops at the first mapped descendant. Siblings after it are analysed when they are first
        // asked.
        if (instance->IsMapped() || instance->HasMappedDescendants()) {
            mHasMappedDescendants = 1;
            break;
        }
    }
}

uint16_t zimImportableInstance::IsMapped()
{
    AnalyseMapping();
    return mMapped;
}

uint16_t zimImportableInstance::HasMappedDescendants()
{
    AnalyseMapping();
    return mHasMappedDescendants;
}

void zimImportableInstance::SetFormSet(zpError& rError, zccFormSet* formSet)
{
    if (rError.IsError())
        return;
    // The form set has to be in place before IsMapped is called, because AnalyseMapping picks the
    // mapping index by the form set's template.
    SetFormSetOnly(formSet);
    if (!IsMapped() && HasMappedDescendants()) {
        PropagateTag(rError, mTag.get());
        // State 2 marks an unmapped root whose mapped descendants, set to state 1 by PropagateTag,
        // still wait to be imported. Import later moves the root to 3 while some remain and to 0
        // after the last. A mapped instance is not marked here.
        if (rError.IsOK())
            mImportState = 2;
    }
}

void zimImportableInstance::PropagateTag(zpError& rError, const zimUniqueInstanceTag* tag)
{
    if (IsMapped()) {
        if (tag != nullptr) {
            // Each mapped descendant gets its own clone, as the root keeps its tag. When cloning
            // fails the instance keeps its state and the walk stops. With a null tag the
            // descendants keep the tags they have but are still set to state 1.
            zimUniqueInstanceTag* copy = tag->Clone(rError);
            if (rError.IsError())
                return;
            SetTag(copy);
        }
        mImportState = 1;
    }
    // The walk goes on below mapped instances too, so a mapped instance nested in another mapped
    // one also gets the tag and state 1.
    for (auto& child : mChildren)
        if (!child->IsValue() && rError.IsOK())
            static_cast<zimImportableInstance*>(child.get())->PropagateTag(rError, tag);
}

// ---------------------------------------------------------------- targets

bool zimImportableInstance::SelectExistingTarget(
    zpError& rError, const std::vector<std::unique_ptr<zimImportableMappingTarget>>& candidates, uint16_t& index,
    uint16_t* reason)
{
    // The tests run from the most certain to the least: the sole copy of a form (reason 1), the
    // same source data (reason 2), then the rule of the mapping mode (reason 3). index and reason
    // are written only when true is returned; false may come with or without an error in rError.
    if (rError.IsError() || candidates.empty())
        return false;
    auto take = [&](size_t at, uint16_t why) {
        index = uint16_t(at);
        if (reason != nullptr)
            *reason = why;
        return true;
    };
    // A form that cannot have several copies offers just one place, so it is taken without
    // comparing any data. A multi-copy form, or an address without a template, goes on to the
    // tests below.
    if (candidates.size() == 1 && candidates[0]->GetKind() == zimImportableMappingTarget::kForm &&
        candidates[0]->GetFormAddress() != nullptr) {
        zctForm* formTemplate = candidates[0]->GetFormAddress()->FindFormTemplate(rError);
        if (rError.IsError())
            return false;
        if (formTemplate != nullptr && !zpcIsMultiCopyForm(formTemplate))
            return take(0, 1);
    }
    if (MatchesBySourceTag())
        for (size_t i = 0; i < candidates.size(); ++i) {
            if (IsSameSourceData(rError, *candidates[i]))
                return take(i, 2);
            if (rError.IsError())
                return false;
        }
    uint8_t mode = 0;
    if (!GetMappingMode(rError, mode))
        return false;
    if (mode == 2) {
        // Mode 2 compares no content: the first candidate whose address passes the check wins, so
        // the order of the candidates matters.
        for (size_t i = 0; i < candidates.size(); ++i) {
            if (candidates[i]->CheckAddress(rError))
                return take(i, 3);
            if (rError.IsError())
                return false;
        }
    } else if (mode == 1) {
        // Mode 1 matches by text, ignoring case: an identifying value "Box a" takes the place
        // whose text is "BOX A". An instance without an identifying value matches nothing.
        const zimImportableValue* identifying = FindIdentifyingValue();
        if (identifying == nullptr)
            return false;
        zpError e(0);
        zpString text;
        identifying->GetText(e, text);
        // A value that cannot be read counts as empty text and so matches only a place whose text
        // is empty too.
        const std::string wanted = Upper(e.IsOK() ? text.GetText() : "");
        for (size_t i = 0; i < candidates.size(); ++i) {
            zpError read(0);
            zpString name;
            candidates[i]->GetText(read, name);
            // A candidate whose text cannot be read is passed over, since that error stays in the
            // local read. An error from CheckAddress reaches rError and ends the search.
            if (read.IsOK() && Upper(name.GetText()) == wanted && candidates[i]->CheckAddress(rError))
                return take(i, 3);
            if (rError.IsError())
                return false;
        }
    }
    return false;
}

bool zimImportableInstance::MatchesBySourceTag() const
{
    // Descendants of one unmapped root carry clones of the same tag, so the tag alone cannot tell
    // them apart. Once one of them is in and the root is at state 3, the others skip the tag
    // comparison and are matched by mapping mode alone.
    const zimImportableInstance* ancestor = mImportState == 1 ? FindStateAncestor() : nullptr;
    return !(ancestor != nullptr && ancestor->mImportState == 3);
}

bool zimImportableInstance::GetMappingMode(zpError& rError, uint8_t& mode)
{
    zimImportableMappingIndex* mappings =
        mFormSet != nullptr && rError.IsOK() ? mFactory->FindMappingIndex(mFormSet->GetFormSetTemplate()) : nullptr;
    // Having no mapping index is not an error: the result is false with rError still OK, and
    // SelectExistingTarget then finds no place.
    if (mappings == nullptr)
        return false;
    std::unique_ptr<zimAttImportableMapping> mapping = mappings->GetMapping(rError, mName);
    if (rError.IsError() || mapping == nullptr)
        return false;
    // The mode is copied out before Unload, after which the mapping is not read again. A failed
    // Unload makes the whole call fail, even though the mode was read.
    mode = mapping->GetMode();
    const zpError unloaded = mapping->Unload();
    if (unloaded.IsError()) {
        rError = unloaded;
        return false;
    }
    return true;
}

// Finds a starting target and then moves it to a free copy or row. The start is a clone of after
// when that has an address, else the last existing place, else the address in the mapping. Null
// does not always mean an error: a missing index, or a table that is full, returns null after at
// most a log entry.
std::unique_ptr<zimImportableMappingTarget> zimImportableInstance::CreateTarget(zpError& rError,
                                                                               const zimImportableMappingTarget* after)
{
    if (rError.IsError() || mFormSet == nullptr)
        return nullptr;
    zimErrorLog& log = mFactory->GetErrorLog();
    std::vector<std::unique_ptr<zimImportableMappingTarget>> candidates;
    std::unique_ptr<zimImportableMappingTarget> target;
    if (after != nullptr && after->GetFormAddress() != nullptr) {
        target = after->Clone();
        if (target == nullptr) {
            rError = 3;
            return nullptr;
        }
    } else {
        // Only the last existing place is taken.
        FindExistingTargets(rError, candidates, true);
    }
    if (rError.IsError())
        return nullptr;
    if (target == nullptr && !candidates.empty()) {
        target = std::move(candidates.back());
        candidates.clear();
    } else if (target == nullptr) {
        zimImportableMappingIndex* index = mFactory->FindMappingIndex(mFormSet->GetFormSetTemplate());
        zimAttImportableMappingIndexImportableEntry entry;
        if (index == nullptr || !index->FindImportable(rError, mName, entry))
            return nullptr;
        // attribute refers into entry, so entry must live until the evaluator has built the
        // target.
        const zimAttImportableMappingTarget& attribute = entry.GetTarget();
        zimExpressionEvaluator evaluator(mFactory);
        evaluator.SetFormSet(mFormSet);
        evaluator.SetInstance(this);
        zimAttFormAddress form;
        zimAttFieldAddress field;
        if (attribute.GetTargetKind() == zimImportableMappingTarget::kForm && attribute.BindFormAddress(form))
            target = evaluator.NewFormTarget(rError, form);
        else if (attribute.GetTargetKind() == zimImportableMappingTarget::kFieldRow && attribute.BindFieldAddress(field))
            target = evaluator.NewFieldTarget(rError, field);
        else if (attribute.GetTargetKind() == zimImportableMappingTarget::kFieldList &&
                 attribute.BindFieldAddress(field))
            target = evaluator.NewFieldListTarget(rError, field, attribute.GetFieldList());
        if (rError.IsError() || target == nullptr)
            return nullptr;
    }
    // The address belongs to target. newCopy changes it in place, and that is how the target
    // returned at the end comes to point to the new copy.
    zccFormAddress* address = target->GetFormAddress();
    if (address == nullptr)
        return nullptr;
    // A new copy along the address: the last numbered level moves past every existing copy.
    auto newCopy = [&]() -> bool {
        const std::string longName = LongNameOf(*address);
        zpError e(0);
        // With copies 1 to 3 present and the address at 1, the number goes to 2, 3 and 4; copy 4
        // is not found, the loop ends and it is created below. An error in FindForm or in the
        // increment also ends the loop, and then nothing is created.
        while (e.IsOK() && address->FindForm(e) != nullptr)
            e = zimIncrementLastCopy(*address);
        if (e.IsOK())
            address->FindOrCreateForm(e, false);
        // Running out of numbers is reported to the user through the log and gives up this
        // instance only, as code 532 itself is not put into rError.
        if (e.GetCode() == kAddressLevel) {
            log.AddInstanceError(rError, 1, longName.c_str(), "");
            return false;
        }
        rError = e;
        return e.IsOK();
    };
    switch (target->GetKind()) {
    case zimImportableMappingTarget::kForm: {
        zctForm* formTemplate = address->FindFormTemplate(rError);
        if (rError.IsError())
            return nullptr;
        // A single-copy form keeps its address as it is; a form that does not exist yet is not
        // created here.
        if (zpcIsMultiCopyForm(formTemplate) && !newCopy())
            return nullptr;
        break;
    }
    case zimImportableMappingTarget::kFieldRow: {
        zccForm* form = address->FindForm(rError);
        if (rError.IsError())
            return nullptr;
        // No form at the address yet means no rows are in use, so the target keeps the index it
        // came with.
        if (form == nullptr)
            break;
        // The target names the table, or a field in it.
        zctForm* formTemplate = form->GetFormTemplate();
        zctFormID tableID = target->GetID();
        uint16_t rows = 0;
        if (formTemplate != nullptr && formTemplate->LockFields().IsOK()) {
            uint16_t table = formTemplate->FindTable(tableID);
            if (table == 0)
                table = formTemplate->FindTableOfField(tableID);
            if (const zctTable* record = table != 0 ? formTemplate->GetTable(table) : nullptr) {
                // Row count and table ID are copied while the fields are locked, because record is
                // not used after UnlockFields. When the lock fails or no table is found, rows
                // stays 0 and the instance is refused below.
                rows = record->GetRowCount();
                tableID = record->GetTableID();
            }
            formTemplate->UnlockFields();
        }
        zpError e(0);
        const uint16_t row = rows != 0 ? form->GetFirstFreeRowOfArrayID(e, tableID) : 0;
        // The free row must lie within 1 to rows: in a table of 10 rows, 10 is accepted, while 0
        // and 11 both lead to the log message and a null target.
        if (e.IsError() || row == 0 || row > rows) {
            zpString name;
            zpError read(0);
            target->GetText(read, name);
            log.AddInstanceError(rError, 2, name.GetText(),
                                 "there are too many items to import. Please go back to the source, combine items, "
                                 "and re-import");
            return nullptr;
        }
        target->SetIndex(row);
        break;
    }
    case zimImportableMappingTarget::kFieldList: {
        zccForm* form = address->FindForm(rError);
        if (rError.IsError())
            return nullptr;
        if (form == nullptr)
            break;
        const uint16_t rows = form->GetTableRowCountOfFieldByID(rError, target->GetIDAt(0));
        if (rError.IsError())
            return nullptr;
        uint16_t free = 0;
        {
            // The lock lasts only for this block, so the values are unlocked again before newCopy
            // may create a form.
            zccValueLockScope lock(rError, *form);
            if (!lock.IsLocked())
                return nullptr;
            // A row is free only when every field in the list is empty there. If row 1 has just
            // one of three fields filled and row 2 none, row 2 is taken.
            for (uint16_t row = 1; row <= rows && free == 0; ++row) {
                bool empty = true;
                for (uint16_t i = 0; i < target->GetIDCount() && empty; ++i)
                    empty = form->GetFieldValue(rError, target->GetIDAt(i), row, false) == nullptr;
                if (empty)
                    free = row;
            }
        }
        // This check must come before free is used, since a failed read could have made a row look
        // empty.
        if (rError.IsError())
            return nullptr;
        if (free == 0) {
            if (!newCopy())
                return nullptr;
            // A freshly created copy has nothing in it, so its first row is used.
            free = 1;
        }
        target->SetIndex(free);
        break;
    }
    default: break;
    }
    return target;
}

// ---------------------------------------------------------------- importing

bool zimImportableInstance::PruneSkipped()
{
    bool removed = false;
    // Going backwards keeps the indexes still to be visited valid when a child is erased: removing
    // child 2 of 0 to 4 moves only 3 and 4, which are already done.
    for (size_t i = mChildren.size(); i-- > 0;) {
        zimImportableOrValueBase* child = mChildren[i].get();
        if (child->IsValue())
            continue;
        auto* instance = static_cast<zimImportableInstance*>(child);
        if (instance->mSkip) {
            // mByName holds plain pointers to the children, so the entry goes before the child is
            // erased from mChildren and its pointer is left dangling.
            mByName.erase(std::remove(mByName.begin(), mByName.end(), child), mByName.end());
            mChildren.erase(mChildren.begin() + std::ptrdiff_t(i));
            removed = true;
        } else if (instance->PruneSkipped()) {
            removed = true;
        }
    }
    if (removed) {
        // The neighbour links are rebuilt from the final order. A removal deeper down also returns
        // true, so every level above it drops its descriptions, not just the direct parent.
        for (size_t i = 0; i < mChildren.size(); ++i) {
            mChildren[i]->mPrevious = i > 0 ? mChildren[i - 1].get() : nullptr;
            mChildren[i]->mNext = i + 1 < mChildren.size() ? mChildren[i + 1].get() : nullptr;
        }
        InvalidateDescriptions();
    }
    return removed;
}

void zimImportableInstance::ImportInto(zpError& rError, zimImportableMappingTarget* target)
{
    Import(rError, target, 0);
}

void zimImportableInstance::CheckInto(zpError& rError, zimImportableMappingTarget* target)
{
    Import(rError, target, 1);
}

void zimImportableInstance::Import(zpError& rError, zimImportableMappingTarget* target, uint8_t checkOnly)
{
    // Takes the target over at once, so it is deleted on every way out, including the early
    // returns.
    std::unique_ptr<zimImportableMappingTarget> owned(target);
    if (rError.IsError() || owned == nullptr || mFormSet == nullptr)
        return;
    // Skipped children have to go first, or they would count in the check for required values and
    // be mapped with the rest.
    PruneSkipped();
    zimErrorLog& log = mFactory->GetErrorLog();
    if (IsMissingRequiredValue()) {
        zpString shortText, longText;
        GetDescription(rError, shortText, longText);
        log.AddInstanceError(rError, 0, shortText.GetText(), "");
        return;
    }
    zimImportableMappingEngine engine(mFactory->FindMappingIndex(mFormSet->GetFormSetTemplate()), checkOnly);
    engine.MapInstance(rError, this, owned.get(), &log, mFactory->GetCollisionCallback(),
                       mFactory->GetStatusCallback(), mUsesAccrualBasis);
    // An instance that is not waiting under an unmapped root records its own reference right away.
    if (mImportState != 1) {
        RecordSourceReference(rError, false);
        return;
    }
    // Cleared before the walk below, so that this instance does not count as one still waiting.
    mImportState = 0;
    zimImportableInstance* ancestor = FindStateAncestor();
    if (ancestor == nullptr)
        return;
    // The root's reference is recorded once the last of its mapped descendants is in.
    bool pending = false;
    // With three mapped descendants, the first and second import each find another at state 1 and
    // leave the root at 3. The third finds none, sets the root to 0 and records the one reference
    // for the group.
    zimImportableInstanceIterator walk(ancestor, 0, 1);
    for (zimImportableInstance* at = walk.First(); at != nullptr && !pending; at = walk.Next())
        pending = at != ancestor && at->mImportState == 1;
    if (pending) {
        ancestor->mImportState = 3;
        return;
    }
    ancestor->mImportState = 0;
    RecordSourceReference(rError, true);
}

void zimImportableInstance::RecordSourceReference(zpError& rError, bool useParent)
{
    if (rError.IsError() || mAccount == nullptr)
        return;
    // Only the description is taken from the parent; the source binding below is still this
    // instance's own.
    zimImportableInstance* described = useParent && mParent != nullptr ? mParent : this;
    zpString shortText, longText;
    described->GetDescription(rError, shortText, longText);
    if (rError.IsError())
        return;
    std::string text = shortText.GetText();
    if (!longText.IsEmpty())
        text += std::string(" ") + longText.GetText();
    zpString description;
    rError = description.Assign(text);
    std::unique_ptr<zimSourceBinding> binding(rError.IsOK() ? GetSourceBinding(rError, true) : nullptr);
    if (rError.IsError() || binding == nullptr)
        return;
    auto ref = std::unique_ptr<zimImportableInstanceRef>(
        new (std::nothrow) zimImportableInstanceRef(mFormSet, description, binding.get()));
    if (ref == nullptr) {
        rError = 3;
        return;
    }
    // The binding is let go only once the reference exists and holds it. If the allocation fails,
    // the unique_ptr still owns the binding and deletes it.
    binding.release();
    mAccount->AddInstanceRef(ref.release());
}
