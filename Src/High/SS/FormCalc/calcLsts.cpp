// Code-section copy lists: making, keying and linking the copies of the forms of a form set.
#include "Src/High/SS/FormCalc/calcLsts.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/FormCalc/calcCSC1.h"
#include "Src/High/SS/FormCalc/calcCSC2.h"
#include "Src/High/SS/FormCalc/calcPDep.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/Low/AT/PCodCalc/caAtTree.h"
#include "Src/Low/CT/CoreTmpl/ctFBase.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"

// Keeps a list of code-section copies for each form of a form set and links the copies, so that a
// source knows which copies depend on it. AddList makes a list and files it by form and by
// template; Init then keys it, makes its copies, links them with other lists and queues them. What
// a template says is read once and kept by zCalcFormSetCodeSections. Removal takes a list out of
// the indexes first, since its destructor walks the remaining lists. Several orders are sorted
// only when needed, so searches must go through the functions that sort. The last functions turn
// failed assignments into entries of the error list.
static const char kThisFile[] = "calcCSCL";

namespace {

zpError Raise(Error_t_t code, uint32_t line, const char* file = kThisFile)
{
    return zpError(zpExceptionBase(code, file, line, false));
}

// The forms the tree pairs with own, in either direction.
void AddTreeRelatedForms(const zcaAttDepTree& tree, const zctFormID& own, std::vector<zctFormID>& ids)
{
    // A form can stand in the tree as an entry, whose groups then name its partners, or as a group
    // in another form's entry, and both are gathered. Repeats are not filtered out.
    zcaAttFormDepTree entry;
    zcaAttFormDepList group;
    for (uint16_t i = 0; i < tree.GetCount(); ++i) {
        if (tree.GetAt(i, entry).IsError())
            continue;
        if (entry.GetFormID() == own) {
            const zctAttVarListPartBase& groups = entry.GetGroups();
            for (uint16_t g = 0; g < groups.GetCount(); ++g)
                if (groups.GetAt(g, group).IsOK())
                    ids.push_back(group.GetFormID());
        } else if (entry.FindGroup(own, group)) {
            ids.push_back(entry.GetFormID());
        }
    }
}

// Packs the eight characters of an id into one integer. Equal ids give equal keys, but the order
// of the keys follows the machine's byte order, so they serve for look-up alone.
uint64_t Chars(const zctFormID& id)
{
    uint64_t key = 0;
    std::memcpy(&key, id.GetChars(), sizeof key);
    return key;
}

// A read's end that the template alone decides: it is the same the next time.
bool Lasting(const zpError& error)
{
    // Codes 202 and 10004 count as settled answers. After another error the caller uses what it
    // got but does not keep it, and the next request reads again.
    return error.IsOK() || error.GetCode() == 202 || error.GetCode() == 10004;
}

uint8_t RelaxedVersionChecks()
{
    // GetTemplateSections compares this setting with the one stored beside its answers, so a
    // change of the option causes a new read.
    const zctGlobalOptions* options = zctGetGlobalOptions();
    return options != nullptr ? options->mRelaxVersionChecks : 0;
}

}  // namespace

// The result says whether the answer may be kept, not whether everything was read. Dependencies
// that end in 202, for example, leave dependenciesLoaded false and can still return true.
bool zCalcTemplateSections::Read(zctForm* formTemplate, zCalcTemplateSections& out)
{
    out = zCalcTemplateSections();
    if (formTemplate == nullptr)
        return true;
    // These three values are the stamp by which GetTemplateSections later decides whether the kept
    // answer still fits the template.
    out.formID = formTemplate->GetFormID();
    out.number = formTemplate->GetTemplateNumber();
    out.relaxed = RelaxedVersionChecks();
    bool lasting = true;
    zcaAttFormDependencyList dependencies(formTemplate, 0);
    const zpError loaded = dependencies.Load();
    // One passing failure in the three reads is enough to make the whole answer unkept, yet the
    // other parts are still read and used this time.
    lasting = lasting && Lasting(loaded);
    if (loaded.IsOK()) {
        out.dependenciesLoaded = true;
        for (uint16_t i = 0; i < dependencies.GetCount(); ++i)
            out.dependsOn.push_back(dependencies.GetAt(i));
        dependencies.Unload();
    }
    {
        zpError read(0);
        zcaCodeSectionInfoList names(read, formTemplate, 0);
        lasting = lasting && Lasting(read);
        // With unreadable names the count stays 0, and Init then makes no copies for the form.
        out.sections = read.IsOK() ? names.GetCount() : 0;
    }
    zpError pairsRead(0);
    zcaSectionPairList pairs(pairsRead, formTemplate);
    lasting = lasting && Lasting(pairsRead);
    if (pairsRead.IsOK()) {
        out.pairsRead = true;
        uint16_t dependent = 0, dependedOn = 0;
        // Each pair holds two section numbers, the dependent one first and the one it depends on
        // second; Init relies on that order.
        pairs.Rewind();
        while (pairs.GetNext(dependent, dependedOn))
            out.pairs.emplace_back(dependent, dependedOn);
    }
    return lasting;
}

// Null means that the tree does not name the form at all, while a form it names gets a list.
const std::vector<zctFormID>* zCalcTreeAnswers::Related(const zctFormID& id) const
{
    const auto at = related.find(Chars(id));
    return at != related.end() ? &at->second : nullptr;
}

// The direction matters: the pairs are those in which sections of own depend on sections of other.
// Swapping the arguments asks a different question.
const zCalcTreeAnswers::Pairs* zCalcTreeAnswers::PairsOf(const zctFormID& own, const zctFormID& other) const
{
    const auto entry = pairs.find(Chars(own));
    if (entry == pairs.end())
        return nullptr;
    const auto group = entry->second.find(Chars(other));
    return group != entry->second.end() ? &group->second : nullptr;
}

bool zCalcTreeAnswers::Read(zctFormSet* setTemplate, zCalcTreeAnswers& out)
{
    out = zCalcTreeAnswers();
    if (setTemplate == nullptr)
        return true;
    // If there is no memory for the tree, the false result keeps this empty answer from being
    // stored.
    std::unique_ptr<zcaAttDepTree> tree(new (std::nothrow) zcaAttDepTree(setTemplate));
    if (!tree)
        return false;
    const zpError loaded = tree->Load();
    // Returns with present still false, so Init falls back to matching fields. A settled code such
    // as 202 lets that absence be kept.
    if (loaded.IsError())
        return Lasting(loaded);
    out.present = true;
    // Every id the tree names, each asked through the tree's own searches: an id it does not
    // name relates to nothing and has no pairs.
    std::vector<zctFormID> named;
    zcaAttFormDepTree entry;
    zcaAttFormDepList group;
    for (uint16_t i = 0; i < tree->GetCount(); ++i) {
        if (tree->GetAt(i, entry).IsError())
            continue;
        // A form is collected both as an entry and as a group, so the same id may be listed many
        // times; the loops below skip the repeats.
        named.push_back(entry.GetFormID());
        const zctAttVarListPartBase& groups = entry.GetGroups();
        for (uint16_t g = 0; g < groups.GetCount(); ++g)
            if (groups.GetAt(g, group).IsOK())
                named.push_back(group.GetFormID());
    }
    for (const zctFormID& id : named) {
        const uint64_t key = Chars(id);
        if (out.related.count(key) != 0)
            continue;
        // The subscript creates the form's entry even if nothing is added to it, and that is what
        // the count test above sees when the id comes round again.
        AddTreeRelatedForms(*tree, id, out.related[key]);
        // A form named just as a group of others has related forms but no pairs of its own.
        if (!tree->FindFormEntry(id, entry))
            continue;
        std::map<uint64_t, Pairs>& of = out.pairs[key];
        for (const zctFormID& other : named) {
            const uint64_t otherKey = Chars(other);
            // The first group found for the other form supplies the pairs; a repeat of its id is
            // skipped, so they are not added twice.
            if (of.count(otherKey) != 0 || !entry.FindGroup(other, group))
                continue;
            Pairs& walked = of[otherKey];
            group.Rewind();
            uint16_t own = 0, theirs = 0;
            while (group.GetNext(own, theirs))
                walked.emplace_back(own, theirs);
        }
    }
    // All that is needed now lies in the answer's own containers, so it can outlive the tree.
    tree->Unload();
    return true;
}

zCalcCodeSectionCopyList::zCalcCodeSectionCopyList(zCalcErrorList* errorList, zCalcFormSetCodeSections* owner,
                                                   zccForm* form, zCalcSmallPool* pool)
    : mErrorList(errorList), mOwner(owner), mForm(form), mPool(pool), mCopies(Copies::allocator_type(pool))
{
}

void zCalcCodeSectionCopyList::ClearCopies()
{
    // The copies were constructed in place inside one block, so their destructors are called by
    // hand, before the block goes back.
    for (zCalcCodeSectionCopy* c : mCopies)
        c->~zCalcCodeSectionCopy();
    mCopies.clear();
    FreeCopyBlock();
}

void zCalcCodeSectionCopyList::FreeCopyBlock()
{
    // The block must return where Init got it: to the owner's lists if there is an owner, to
    // operator delete if not. Clearing pointer and size afterwards makes a second call do nothing.
    if (mCopyBlock != nullptr && mOwner != nullptr)
        mOwner->GetLists().GiveBlock(mCopyBlock, mCopyBlockBytes);
    else
        ::operator delete(mCopyBlock);
    mCopyBlock = nullptr;
    mCopyBlockBytes = 0;
}

zCalcCodeSectionCopyList::~zCalcCodeSectionCopyList()
{
    if (mForm != nullptr) {
        // A list without an owner is treated as closing, which skips the steps that walk the
        // owner's other lists.
        bool closing = mOwner == nullptr || mOwner->IsClosing();
        if (mOwner)
            mOwner->RemoveKeyed(this);
        zpError ignored(0);
        // The form's errors go without reaching it: it is on its way out.
        if (mErrorList != nullptr)
            mErrorList->ForgetFormErrors(mForm);
        // A closing form set may have lost its forms already: only the copies are dropped then.
        if (zCalcQueue* queue = zCalcQueue::GetCurrent()) {
            // When closing, the queue is told of each copy in turn, so the form itself is not
            // handed over. Otherwise the queue removes the form as a whole.
            if (closing)
                for (zCalcCodeSectionCopy* c : mCopies)
                    queue->RemoveCopy(ignored, c, 0, this);
            else
                queue->RemoveForm(ignored, mForm, this);
        }
        zCalcQueue::ResetPendingResume();
        if (!closing && mOwner) {
            zccFormSet* formSet = mForm->GetFormSet();
            zCalcQueue* queue = zCalcQueue::GetCurrent();
            const uint16_t deleted = SpecialField(kCalcFormDeletedFieldID);
            // The readers of the deletion field are found through their links to this form, so
            // they are queued before the links go (the form's own copies go with it).
            if (deleted != 0 && queue != nullptr && (formSet == nullptr || !formSet->IsClosing()))
                for (const auto& [form, other] : mOwner->GetLists().GetAll())
                    if (other.get() != this && other->GetForm() != nullptr)
                        queue->EnqueueFieldReaders(ignored, other->GetForm(), mForm, deleted);
            // The other lists hold links to copies that are destroyed further down, so those links
            // have to go first.
            for (const auto& [form, other] : mOwner->GetLists().GetAll())
                if (other.get() != this)
                    other->RemoveLinksTo(ignored, this);
        }
        // The copy number is part of the key. When a numbered copy goes, the keys of the lists
        // that remain are built again from the numbers their forms have now.
        if (!closing && mForm->GetCopyNumber() != 0 && mOwner)
            mOwner->RebuildKeys(ignored);
    }
    // The copies go after the queue and the other lists have let go of them.
    ClearCopies();
    mLinkedForms.clear();
    mLinkedSet.Clear();
    mLinkedIndexed = false;
    zCalcClearFormAddressCache();
}

zCalcPersistentDependencies* zCalcCodeSectionCopyList::GetPersistentDependencies() const
{
    return mForm != nullptr
               ? static_cast<zCalcPersistentDependencies*>(mForm->FindPersistentObject(zCalcPersistentDependencies::kClassID))
               : nullptr;
}

zCalcCodeSectionCopy* zCalcCodeSectionCopyList::GetCopy(uint16_t section) const
{
    // Sections count from 1: section 1 is at position 0. Section 0 and numbers past the last copy
    // give null.
    return section == 0 || section > mCopies.size() ? nullptr : mCopies[section - 1];
}

zCalcCodeSectionCopy* zCalcCodeSectionCopyList::FindCopyByName(const char* name) const
{
    // Copies are tried in section order, so if two match the name the one with the lower section
    // number is returned.
    for (zCalcCodeSectionCopy* c : mCopies)
        if (c->MatchesSectionName(name))
            return c;
    return nullptr;
}

// Builds 10 bytes for each level, the topmost ancestor first: eight characters of the form id,
// then the copy number with its low byte first. A child form with one parent has a 20-byte key,
// with its own copy number in bytes 18 and 19.
void zCalcCodeSectionCopyList::BuildKey(zpError& rError)
{
    (void)rError;
    mKey.clear();
    // Most forms are top-level: the chain is walked for its depth, not gathered.
    size_t depth = 0;
    for (const zccForm* f = mForm; f != nullptr; f = f->GetParentForm())
        ++depth;
    mKey.resize(10 * depth);
    // The walk runs from the form up to its topmost parent, so the key is filled from its end
    // backwards.
    size_t at = mKey.size();
    for (const zccForm* f = mForm; f != nullptr; f = f->GetParentForm()) {
        at -= 10;
        std::memcpy(mKey.data() + at, f->GetFormID().GetChars(), 8);
        const uint16_t copy = f->GetCopyNumber();
        // Copy 258 is stored as 2, 1. As keys are compared byte by byte, copy 256 (0, 1) comes
        // before copy 1 (1, 0): the key order groups the copies of a form but does not follow
        // their numbers.
        mKey[at + 8] = uint8_t(copy & 0xFF);
        mKey[at + 9] = uint8_t(copy >> 8);
    }
}

bool zCalcCodeSectionCopyList::Lock(zpError& rError, Locked& locked, uint16_t id)
{
    if (rError.IsError() || mForm == nullptr || mForm->GetFormTemplate() == nullptr)
        return false;
    if (!locked.attribute)
        locked.attribute = std::make_unique<zcaAttFieldListList>(mForm->GetFormTemplate(), id, 0);
    // Just the first lock loads the attribute; later ones share it. The count rises even when
    // loading fails, so that the matching Unlock brings it back to 0 and the next Lock tries
    // again. Code 202 is not reported, but the result is false because nothing is loaded.
    if (locked.count++ == 0) {
        zpError loaded = locked.attribute->Load();
        if (loaded.IsError() && loaded.GetCode() != 202)
            rError = loaded;
    }
    return rError.IsOK() && locked.attribute->IsLoaded();
}

void zCalcCodeSectionCopyList::Unlock(Locked& locked)
{
    // An Unlock without a counted lock does nothing, so the count cannot drop below 0 and wrap
    // round.
    if (locked.count == 0)
        return;
    if (--locked.count == 0 && locked.attribute && locked.attribute->IsLoaded())
        locked.attribute->Unload();
}

void zCalcCodeSectionCopyList::LockLocalReads(zpError& rError, uint16_t section, zcaAttLocalFieldList& target)
{
    if (Lock(rError, mLocalReads, zcaAttFieldListList::kLocalReads)) {
        // Code 5 is passed over here and in the two functions that follow; other failures go to
        // the caller. The lock stays held either way until the matching unlock function is called.
        zpError got = mLocalReads.attribute->GetAt(target, section);
        if (got.IsError() && got.GetCode() != 5)
            rError = got;
    }
}

void zCalcCodeSectionCopyList::LockAssigned(zpError& rError, uint16_t section, zcaAttLocalFieldList& target)
{
    if (Lock(rError, mAssigned, zcaAttFieldListList::kLocalWrites)) {
        zpError got = mAssigned.attribute->GetAt(target, section);
        if (got.IsError() && got.GetCode() != 5)
            rError = got;
    }
}

void zCalcCodeSectionCopyList::LockExternalReads(zpError& rError, uint16_t section, zcaAttExternalFieldList& target)
{
    if (Lock(rError, mExternalReads, zcaAttFieldListList::kExternal)) {
        zpError got = mExternalReads.attribute->GetAt(target, section);
        if (got.IsError() && got.GetCode() != 5)
            rError = got;
    }
}

void zCalcCodeSectionCopyList::UnlockLocalReads() { Unlock(mLocalReads); }
void zCalcCodeSectionCopyList::UnlockAssigned() { Unlock(mAssigned); }
void zCalcCodeSectionCopyList::UnlockExternalReads() { Unlock(mExternalReads); }

void zCalcCodeSectionCopyList::Init(zpError& rError, zccForm* form, uint16_t defer, uint16_t link)
{
    mForm = form;
    zctForm* formTemplate = form ? form->GetFormTemplate() : nullptr;
    if (rError.IsError() || formTemplate == nullptr)
        return;
    // The key has to be built before the list is entered in the owner's order, which sorts by it.
    BuildKey(rError);
    if (mOwner)
        mOwner->AddKeyed(this);
    // The pending changes resume by form position, which a new list moves.
    zCalcQueue::ResetPendingResume();
    mFormDependencies.emplace(formTemplate, 0);
    zCalcQueue* queue = zCalcQueue::GetCurrent();

    bool child = form->GetFormType() == 8;
    if (child)
        FindAnchorWriter(rError);
    if (!link) {
        // Without linking, the list keeps its key but gets no copies. Whether the change is
        // recorded depends on defer: with defer 1 nothing is recorded, with defer 0 it is.
        RecordFormChanged(rError, defer, link);
        return;
    }

    // What the template gives every copy of it is read once for the form set.
    zCalcTemplateSections unkept;
    if (!mOwner)
        zCalcTemplateSections::Read(formTemplate, unkept);
    // The reference may point into the owner's store or at the local unkept, which is why unkept
    // is declared outside and lives as long as the reads are used.
    const zCalcTemplateSections& reads = mOwner ? mOwner->GetTemplateSections(formTemplate, unkept) : unkept;
    mDependsOn = reads.dependsOn;
    // Noting the reads lets a list made later find this form as one of its readers, even though
    // the later form does not name this one.
    if (mOwner)
        mOwner->GetLists().NoteReads(this, mDependsOn);
    if (reads.dependenciesLoaded) {
        // By the form-set template's forms as they stand: another form's template may be replaced.
        zctFormSet* setTemplate = formTemplate->GetFormSet();
        // Runs parallel to mDependsOn: entry i is the copy type of the form at position i, or 0 if
        // the form set's template has no such form.
        mFormTypes.assign(mDependsOn.size(), 0);
        for (size_t i = 0; i < mDependsOn.size(); ++i) {
            zctForm* t = setTemplate ? setTemplate->FindForm(mDependsOn[i]) : nullptr;
            mFormTypes[i] = t ? t->GetCopyType() : 0;
        }
    }
    // The lock covers the making and linking of the copies. From here on errors are carried in
    // rError without returning early, so the unlock at the end is reached.
    bool fieldsLocked = !child && formTemplate->LockFields().IsOK();
    // A list that already has copies keeps them and goes straight to linking.
    if (mCopies.empty()) {
        // The copies share one block: they come and go with their list.
        FreeCopyBlock();  // holds no copy while mCopies is empty
        if (reads.sections != 0 && rError.IsOK()) {
            // The block is raw memory for all the sections together; section n is constructed at
            // position n - 1.
            const size_t bytes = sizeof(zCalcCodeSectionCopy) * reads.sections;
            mCopyBlock = static_cast<zCalcCodeSectionCopy*>(
                mOwner != nullptr ? mOwner->GetLists().TakeBlock(bytes) : ::operator new(bytes, std::nothrow));
            mCopyBlockBytes = mCopyBlock != nullptr ? bytes : 0;
            if (mCopyBlock == nullptr)
                rError = Raise(3, 379);
            else
                mCopies.reserve(reads.sections);
        }
        // Stops at the first error. What is in mCopies has been constructed, so ClearCopies
        // destroys just those even if the block has room for more.
        for (uint16_t n = 1; n <= reads.sections && rError.IsOK(); ++n)
            mCopies.push_back(new (mCopyBlock + (n - 1)) zCalcCodeSectionCopy(rError, form, n, this, mPool));
        if (reads.pairsRead && rError.IsOK()) {
            for (const auto& [dependent, dependedOn] : reads.pairs) {
                // The two ends of a pair are treated differently: a missing dependent is error
                // 118, while a missing source is passed over.
                zCalcCodeSectionCopy* d = GetCopy(dependent);
                if (d == nullptr) {
                    rError = Raise(118, 1700);
                    break;
                }
                // A pair naming a section the form lacks links nothing.
                if (zCalcCodeSectionCopy* on = GetCopy(dependedOn))
                    on->AddDependent(rError, d, zCalcCodeSectionCopy::kSameForm);
            }
        }
    }
    if (rError.IsOK())
        zCalcPersistentDependencies::FindOrCreate(rError, form);
    if (rError.IsOK() && mOwner) {
        // Without the form set's tree every pair of forms is matched field by field.
        zctFormSet* setTemplate = formTemplate->GetFormSet();
        zCalcTreeAnswers unkeptTree;
        const zCalcTreeAnswers& answers = mOwner->GetTreeAnswers(setTemplate, unkeptTree);
        const zCalcTreeAnswers* tree = answers.present ? &answers : nullptr;
        zCalcCSCLists& lists = mOwner->GetLists();
        // An unusual form cannot be found through the template groups, so it is matched against
        // every other list.
        if (zCalcCSCLists::IsUnusual(form)) {
            for (const auto& [address, other] : lists.GetAll())
                if (other.get() != this && other->GetForm() != nullptr && rError.IsOK())
                    LinkWithForm(rError, other.get(), tree);
        } else {
            // Two ordinary forms of which neither reads the other link nothing: only the
            // others are met, in the same order, so that a new copy costs what it links.
            // The tree's pairs link forms whatever their read lists say: those forms are met too.
            // The two vectors are the lists' spare ones, given back with their room (a list
            // made meanwhile finds none and makes its own).
            std::vector<zctFormID> related;
            std::vector<zCalcCodeSectionCopyList*> candidates;
            lists.TakeSpare(related, candidates);
            // Starts from the forms this one reads and adds those the tree relates to it.
            // LinkCandidates itself adds the forms that read this one.
            related.assign(mDependsOn.begin(), mDependsOn.end());
            if (tree)
                if (const std::vector<zctFormID>* more = tree->Related(form->GetFormID()))
                    related.insert(related.end(), more->begin(), more->end());
            lists.LinkCandidates(this, related, candidates);
            for (zCalcCodeSectionCopyList* other : candidates)
                if (other != this && other->GetForm() != nullptr && rError.IsOK())
                    LinkWithForm(rError, other, tree);
            lists.GiveSpare(related, candidates);
        }
    }
    // Runs after the linking because it works by taking away links that were just made.
    if (rError.IsOK())
        ApplyNonDependencies(rError);
    const uint16_t kind = form->GetChangeKind();
    // A deferred form with change kind 0 queues nothing here. A form that is not deferred, or a
    // deferred one with another kind, queues all its copies.
    if (rError.IsOK() && queue && !(defer && kind == 0)) {
        for (zCalcCodeSectionCopy* c : mCopies)
            if (rError.IsOK())
                queue->Enqueue(rError, c, 1);
        // A shared form that changed since its form set was stored: its readers are due too.
        zccFormSet* formSet = form->GetFormSet();
        if (rError.IsOK() && kind != 0 && formSet != nullptr && formSet->IsChanged(kind))
            queue->EnqueueFormSetReaders(rError, formSet, form);
    }
    RecordFormChanged(rError, defer, link);
    if (fieldsLocked)
        formTemplate->UnlockFields();
}

// Gives 0 when the form has no field of that name or the look-up fails; the callers take 0 as
// nothing to record.
uint16_t zCalcCodeSectionCopyList::SpecialField(const char* id) const
{
    zpError asked(0);
    const uint16_t field = mForm->GetFieldNumber(asked, zctFormID(id));
    return asked.IsOK() ? field : 0;
}

void zCalcCodeSectionCopyList::RecordFormChanged(zpError& rError, uint16_t defer, uint16_t link)
{
    // A deferred list (a load, a batch) records it only for a linked form of a shared kind: the
    // others are recalculated whole when the load or the batch ends.
    if (rError.IsError() || (defer && (!link || mForm->GetChangeKind() == 0)))
        return;
    if (const uint16_t field = SpecialField(kCalcFormChangedFieldID))
        zCalcQueue::AddPendingFieldChange(rError, mForm->GetFormSet(), mForm, field);
}

void zCalcCodeSectionCopyList::FindAnchorWriter(zpError& rError)
{
    mAnchorWriter = nullptr;
    zccForm* parent = mForm->GetParentForm();
    // Without a parent, an owner or a list for the parent there is no writer to find, and
    // mAnchorWriter stays null.
    zCalcCodeSectionCopyList* parentList = parent && mOwner ? mOwner->GetLists().FindList(parent) : nullptr;
    if (parentList == nullptr)
        return;
    // The first section of the parent that assigns the field this child form hangs from becomes
    // the writer; later ones are not considered.
    for (zCalcCodeSectionCopy* c : parentList->GetCopies())
        if (rError.IsOK() && c->AssignsField(rError, mForm->GetParentFieldNumber())) {
            mAnchorWriter = c;
            return;
        }
}

void zCalcCodeSectionCopyList::LinkWithForm(zpError& rError, zCalcCodeSectionCopyList* other,
                                            const zCalcTreeAnswers* tree)
{
    if (other->GetForm() == mForm)
        return;
    bool child = other->GetForm()->GetFormType() == zccForm::kTypeItemization ||
                 mForm->GetFormType() == zccForm::kTypeItemization;
    // Without a tree, or when either form is an itemization, the forms are matched through their
    // sections in both directions, the other list's dependence on this one first.
    if (tree == nullptr || child) {
        other->LinkForms(rError, this);
        if (rError.IsOK())
            LinkForms(rError, other);
        return;
    }
    // One test, asked of the other list about this form, admits the tree's pairs in both
    // directions.
    if (other->CanDepend(rError, mForm) && rError.IsOK()) {
        other->TreeLink(rError, this, *tree);
        if (rError.IsOK())
            TreeLink(rError, other, *tree);
    }
}

// Links one direction: sections of this list become dependents of sections of the other.
// LinkWithForm calls it twice with the roles exchanged.
void zCalcCodeSectionCopyList::TreeLink(zpError& rError, zCalcCodeSectionCopyList* other, const zCalcTreeAnswers& tree)
{
    zccForm* target = other->GetForm();
    if (rError.IsError())
        return;
    const bool depends = DependsOnForm(rError, target);
    if (rError.IsError())
        return;
    // The form is noted as linked because the read list names it, even if the tree then has no
    // pairs for the two.
    if (depends)
        AddLinkedForm(target);
    const zCalcTreeAnswers::Pairs* pairs = tree.PairsOf(mForm->GetFormID(), target->GetFormID());
    if (pairs == nullptr)
        return;
    for (const auto& [own, theirs] : *pairs) {
        if (rError.IsError())
            break;
        zCalcCodeSectionCopy* dependent = GetCopy(own);
        zCalcCodeSectionCopy* source = other->GetCopy(theirs);
        if (dependent == nullptr || source == nullptr)
            break;
        // The test keeps a pair that is met again, for example when a list is initialised a second
        // time, from being linked twice.
        if (!source->HasDependent(dependent, zCalcCodeSectionCopy::kOtherForms))
            source->AddDependent(rError, dependent, zCalcCodeSectionCopy::kOtherForms);
    }
}

bool zCalcCodeSectionCopyList::DependsOnForm(zpError& rError, zccForm* form)
{
    if (rError.IsError())
        return false;
    if (form == nullptr) {
        rError = Raise(803, 1413);
        return false;
    }
    auto has = [this](const zctFormID& id) { return std::find(mDependsOn.begin(), mDependsOn.end(), id) != mDependsOn.end(); };
    bool depends = has(form->GetFormID());
    // A child form may name its parent by the special parent id instead of the parent's own id.
    // That counts just for the form it really hangs from, not for another copy of it.
    if (!depends && mForm->GetFormType() == 8 && mForm->GetParentForm() == form)
        depends = has(zctFormID(kCalcParentFormID));
    return depends;
}

bool zCalcCodeSectionCopyList::CanDepend(zpError& rError, zccForm* form)
{
    if (rError.IsError() || form == nullptr)
        return false;
    uint16_t other = form->GetFormType(), own = mForm->GetFormType();
    auto related = [](zccForm* a, zccForm* b) {
        // Climbs from b looking for a. Meeting a itself gives true; meeting another form with a's
        // id gives false, because b then belongs to a different copy. If b hangs under copy 2 of a
        // form, it is not related to copy 1. When a's id is not met at all the result is true.
        for (zccForm* f = b; f != nullptr; f = f->GetParentForm()) {
            if (f == a)
                return true;
            if (f->GetFormID() == a->GetFormID())
                return false;
        }
        return true;
    };
    // Chosen by the type of the form depended on. Type 1 is open to all, types 2 and 4 depend on
    // this form's type and place, type 0 is error 804, and other types, 8 among them, are refused.
    switch (other) {
    case 0:
        rError = Raise(804, 1539);
        return false;
    case 1:
        return true;
    case 2:
        if (own == 0) {
            rError = Raise(804, 1490);
            return false;
        }
        if (own == 1 || own == 2)
            return true;
        // The other form is the possible ancestor here, so the climb starts from this list's form.
        return own == 4 ? related(form, mForm) : false;
    case 4:
        if (own == 0) {
            rError = Raise(804, 1527);
            return false;
        }
        if (own == 1)
            return true;
        // The roles are exchanged: the climb starts from the other form and looks for this one.
        return own == 2 || own == 4 ? related(mForm, form) : false;
    default:
        return false;
    }
}

void zCalcCodeSectionCopyList::LinkForms(zpError& rError, zCalcCodeSectionCopyList* other)
{
    if (rError.IsError() || other == nullptr || other->GetForm() == nullptr)
        return;
    zccForm* target = other->GetForm();
    // A child form is judged by its parent: the read list and the type rules are asked about the
    // parent, while the links are made to the child.
    bool childTarget = target->GetFormType() == 8 && target->GetParentForm() != nullptr;
    zccForm* tested = childTarget ? target->GetParentForm() : target;
    // A parent may link to its own child form without naming it. For other forms the read list is
    // asked first, so CanDepend, which can raise 804, runs just for forms that are read.
    bool allowed = (childTarget && mForm == tested) || (DependsOnForm(rError, tested) && CanDepend(rError, tested));
    if (!allowed || rError.IsError())
        return;
    AddLinkedForm(target);
    for (zCalcCodeSectionCopy* c : mCopies)
        c->LinkTo(rError, this, other);
}

void zCalcCodeSectionCopyList::RemoveLinksTo(zpError& rError, zCalcCodeSectionCopyList* other)
{
    // Removes the other list's copies from the dependents of this list's copies. It covers one
    // direction, which is why the destructor calls it on each of the other lists.
    for (zCalcCodeSectionCopy* c : mCopies)
        c->DropDependentsOf(rError, other);
    mLinkedForms.erase(std::remove(mLinkedForms.begin(), mLinkedForms.end(), other->GetForm()), mLinkedForms.end());
    // The set must follow the vector, or IsLinkedTo would go on reporting the removed form.
    if (mLinkedIndexed)
        mLinkedSet.Erase(other->GetForm());
}

void zCalcCodeSectionCopyList::QueueSpecialFields(zpError& rError)
{
    if (rError.IsError() || mForm == nullptr)
        return;
    // Both special fields are recorded as changed, so sections that read either one are due, and
    // then the form's own copies are queued.
    for (const char* id : {kCalcFormChangedFieldID, kCalcFormDeletedFieldID})
        if (const uint16_t field = SpecialField(id))
            zCalcQueue::AddPendingFieldChange(rError, mForm->GetFormSet(), mForm, field);
    if (zCalcQueue* queue = zCalcQueue::GetCurrent())
        for (zCalcCodeSectionCopy* c : mCopies)
            if (rError.IsOK())
                queue->Enqueue(rError, c, 1);
}

bool zCalcCodeSectionCopyList::IsLinkedTo(const zccForm* form) const
{
    // A form summing thousands of copies links to each: a scan per link was quadratic.
    if (mLinkedIndexed)
        return mLinkedSet.Contains(form);
    return std::find(mLinkedForms.begin(), mLinkedForms.end(), form) != mLinkedForms.end();
}

void zCalcCodeSectionCopyList::AddLinkedForm(zccForm* form)
{
    if (IsLinkedTo(form))
        return;
    // The form is added before the size is tested, so the loop that first fills the set includes
    // it. From then on each new form goes into both.
    mLinkedForms.push_back(form);
    if (mLinkedIndexed) {
        mLinkedSet.Insert(form, true);
    } else if (mLinkedForms.size() > kLinkedScanned) {
        mLinkedIndexed = true;
        for (zccForm* linked : mLinkedForms)
            mLinkedSet.Insert(linked, true);
    }
}

void zCalcCodeSectionCopyList::ApplyNonDependencies(zpError& rError)
{
    (void)rError;
    if (!mOwner)
        return;
    zCalcCSCLists& lists = mOwner->GetLists();
    // An entry says that the named section of entry.form has no dependent in section entry.section
    // of the form whose template states it. First come the entries of this form's own template.
    for (const zCalcNonDependency& entry : mOwner->GetNonDependencies(mForm->GetFormTemplate())) {
        // An entry about the form itself concerns two sections of the same list, so no other list
        // is searched.
        if (entry.form == mForm->GetFormID()) {
            if (zCalcCodeSectionCopy* c = FindCopyByName(entry.name.c_str()))
                c->RemoveDependent(mForm->GetFormID(), entry.section, true);
            continue;
        }
        for (zCalcCodeSectionCopyList* other : lists.ListsOfForm(entry.form))
            if (zCalcCodeSectionCopy* c = other->FindCopyByName(entry.name.c_str()))
                c->RemoveDependent(mForm->GetFormID(), entry.section, true);
    }
    // Every other list of a template states the same entries: each removes one dependent, so a
    // template's entry removes as many as it has other lists, and none once none is left.
    const auto fromTemplate = [&](zctForm* formTemplate, const zctFormID& id, size_t others) {
        // The opposite direction: entries of another template that name this form. With three
        // other lists of that template, up to three dependents are removed for each entry, and the
        // loop ends early when none is left.
        for (const zCalcNonDependency& entry : mOwner->GetNonDependencies(formTemplate))
            if (entry.form == mForm->GetFormID())
                if (zCalcCodeSectionCopy* c = FindCopyByName(entry.name.c_str()))
                    for (size_t n = 0; n < others && c->RemoveDependent(id, entry.section, true); ++n) {
                    }
    };
    lists.ForEachForm([&](zctForm* formTemplate, const auto& sortedLists) {
        // Counting a large group for each new copy made loading quadratic; a template without
        // entries has nothing to remove.
        if (mOwner->GetNonDependencies(formTemplate).empty())
            return;
        // Asking for the sorted lists can cost a sort, so it waits until the template is known to
        // have entries.
        const std::vector<zCalcCodeSectionCopyList*>& group = sortedLists();
        // This list may be in the group itself; taking it off leaves 0 for the first copy of a
        // template, and nothing is then removed.
        const size_t others = group.size() - size_t(std::count(group.begin(), group.end(), this));
        if (others != 0)
            fromTemplate(formTemplate, group.front()->GetForm()->GetFormID(), others);
    });
    // Unusual lists are in no group, so each one stands for itself and counts as a single other
    // list.
    for (zCalcCodeSectionCopyList* other : lists.GetUnusual())
        if (other != this && other->GetForm() != nullptr)
            fromTemplate(other->GetForm()->GetFormTemplate(), other->GetForm()->GetFormID(), 1);
}

zCalcCSCLists::~zCalcCSCLists()
{
    // These indexes hold bare pointers to the lists, so they are emptied before the first list is
    // destroyed.
    mGroups.clear();
    mUnusual.clear();
    while (!mLists.empty()) {
        const auto last = std::prev(mLists.end());
        // The form leaves the quick look-up before erase destroys its list, so a look-up made
        // meanwhile does not return a list that is half gone.
        mByForm.Erase(last->first);
        mLists.erase(last);
        // The hint may point at the node just erased; using it in a later insert would be
        // undefined.
        mAddHint = mLists.end();
    }
}

namespace {

bool ByFormAddress(const zCalcCodeSectionCopyList* a, const zCalcCodeSectionCopyList* b)
{
    // std::less gives a total order even for pointers to unrelated objects, which a plain < does
    // not promise.
    return std::less<const zccForm*>()(a->GetForm(), b->GetForm());
}

// The lists by form address. A large gathering sorts the addresses read out once beside the
// lists, not read again at every comparison; the addresses are distinct, so the order is the same.
void SortByFormAddress(std::vector<zCalcCodeSectionCopyList*>& lists)
{
    // For small gatherings the extra vector is not worth making, so they are sorted in place.
    if (lists.size() < 16) {
        std::sort(lists.begin(), lists.end(), ByFormAddress);
        return;
    }
    std::vector<std::pair<const zccForm*, zCalcCodeSectionCopyList*>> keyed;
    keyed.reserve(lists.size());
    for (zCalcCodeSectionCopyList* list : lists)
        keyed.emplace_back(list->GetForm(), list);
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& a, const auto& b) { return std::less<const zccForm*>()(a.first, b.first); });
    for (size_t i = 0; i < keyed.size(); ++i)
        lists[i] = keyed[i].second;
}

}  // namespace

// Such a form is kept out of the template groups. The price is that LinkCandidates and ReadersOf
// include it every time, whether it reads anything or not.
bool zCalcCSCLists::IsUnusual(const zccForm* form)
{
    const uint16_t type = form->GetFormType();
    return type == 0 || type == zccForm::kTypeItemization || form->GetFormTemplate() == nullptr;
}

void zCalcCSCLists::Index(zCalcCodeSectionCopyList* list)
{
    zccForm* form = list->GetForm();
    if (IsUnusual(form)) {
        // The unusual lists are kept in order at each insert, while a group's lists are just
        // appended and put in order by SortPending when someone needs it.
        mUnusual.insert(std::lower_bound(mUnusual.begin(), mUnusual.end(), list, ByFormAddress), list);
        return;
    }
    FormGroup& group = mGroups[form->GetFormTemplate()];
    // The first list gives the group its form id, and ListsOfForm and LinkCandidates compare that
    // id without asking the lists.
    if (group.lists.empty())
        group.id = form->GetFormID();
    group.lists.push_back(list);
}

void zCalcCSCLists::SortPending(const FormGroup& group)
{
    if (group.sorted == group.lists.size())
        return;
    // Just the tail added since the last call is sorted and then merged. With 5 lists in order out
    // of 8, the last 3 are sorted and merged into the first 5.
    const auto pending = group.lists.begin() + std::ptrdiff_t(group.sorted);
    std::sort(pending, group.lists.end(), ByFormAddress);
    std::inplace_merge(group.lists.begin(), pending, group.lists.end(), ByFormAddress);
    group.sorted = group.lists.size();
}

// The place is found from the form's type, template and address, so this has to run while the list
// still has its form.
void zCalcCSCLists::Unindex(const zCalcCodeSectionCopyList* list)
{
    zccForm* form = list->GetForm();
    if (form == nullptr)
        return;
    std::vector<zCalcCodeSectionCopyList*>* from = &mUnusual;
    const auto group = IsUnusual(form) ? mGroups.end() : mGroups.find(form->GetFormTemplate());
    if (group != mGroups.end()) {
        // The binary search below needs the whole group in order.
        SortPending(group->second);
        from = &group->second.lists;
    }
    const auto at = std::lower_bound(from->begin(), from->end(), list, ByFormAddress);
    if (at != from->end() && *at == list) {
        from->erase(at);
        // The group was fully in order and one list has left it, so the sorted count drops by one
        // to stay equal to the size.
        if (group != mGroups.end())
            --group->second.sorted;
    }
    // The group goes with its last list, and so do the reads noted for it.
    if (group != mGroups.end() && group->second.lists.empty())
        mGroups.erase(group);
}

void zCalcCSCLists::NoteReads(const zCalcCodeSectionCopyList* list, const std::vector<zctFormID>& reads)
{
    zccForm* form = list->GetForm();
    if (form == nullptr || IsUnusual(form))
        return;
    const auto group = mGroups.find(form->GetFormTemplate());
    if (group == mGroups.end())
        return;
    // The group holds the union of what its lists read, each id once, so a new copy of the same
    // template adds nothing.
    for (const zctFormID& id : reads)
        if (std::find(group->second.reads.begin(), group->second.reads.end(), id) == group->second.reads.end())
            group->second.reads.push_back(id);
}

std::vector<zCalcCodeSectionCopyList*> zCalcCSCLists::ListsOfForm(const zctFormID& id) const
{
    std::vector<zCalcCodeSectionCopyList*> out;
    // Several templates may carry the same form id, so the search does not stop at the first
    // match.
    for (const auto& [formTemplate, group] : mGroups)
        if (group.id == id)
            out.insert(out.end(), group.lists.begin(), group.lists.end());
    for (zCalcCodeSectionCopyList* list : mUnusual)
        if (list->GetForm() != nullptr && list->GetForm()->GetFormID() == id)
            out.push_back(list);
    SortByFormAddress(out);
    return out;
}

void zCalcCSCLists::TakeSpare(std::vector<zctFormID>& ids, std::vector<zCalcCodeSectionCopyList*>& lists)
{
    // The spare vectors change places with the caller's. A list made while they are out finds
    // empty ones here and works with its own.
    ids.swap(mSpareIds);
    lists.swap(mSpareLists);
}

void zCalcCSCLists::GiveSpare(std::vector<zctFormID>& ids, std::vector<zCalcCodeSectionCopyList*>& lists)
{
    ids.clear();
    lists.clear();
    // The roomier vector is kept, so when a nested caller gives back a small one first, the outer
    // one still replaces it.
    if (ids.capacity() > mSpareIds.capacity())
        ids.swap(mSpareIds);
    if (lists.capacity() > mSpareLists.capacity())
        lists.swap(mSpareLists);
}

void zCalcCSCLists::LinkCandidates(const zCalcCodeSectionCopyList* list, const std::vector<zctFormID>& reads,
                                   std::vector<zCalcCodeSectionCopyList*>& out) const
{
    // Unusual lists are candidates in any case. The result can also hold the asking list itself,
    // through its own group, and the caller has to skip it.
    out.assign(mUnusual.begin(), mUnusual.end());
    const zctFormID& own = list->GetForm()->GetFormID();
    for (const auto& [formTemplate, group] : mGroups) {
        // A group is met if either side reads the other: this list names the group's form, or a
        // form of the group names this one.
        const bool read = std::find(reads.begin(), reads.end(), group.id) != reads.end();
        const bool reader = std::find(group.reads.begin(), group.reads.end(), own) != group.reads.end();
        if (read || reader)
            out.insert(out.end(), group.lists.begin(), group.lists.end());
    }
    SortByFormAddress(out);
}

std::vector<zCalcCodeSectionCopyList*> zCalcCSCLists::ReadersOf(const zctFormID& id) const
{
    // Starts from all the unusual lists, whose reads are not noted, so the result can hold lists
    // that do not read the form.
    std::vector<zCalcCodeSectionCopyList*> out = mUnusual;
    for (const auto& [formTemplate, group] : mGroups)
        if (std::find(group.reads.begin(), group.reads.end(), id) != group.reads.end())
            out.insert(out.end(), group.lists.begin(), group.lists.end());
    SortByFormAddress(out);
    return out;
}

zCalcCodeSectionCopyList* zCalcCSCLists::AddList(zpError& rError, zccForm* form, uint16_t enqueueNow, uint16_t link)
{
    if (rError.IsError() || form == nullptr)
        return nullptr;
    // The event handler makes a new form's list: a second call finds it.
    if (zCalcCodeSectionCopyList* existing = FindList(form))
        return existing;
    void* block = mPool.Take(sizeof(zCalcCodeSectionCopyList));
    if (block == nullptr) {
        rError = Raise(3, 71, "calcLsts");
        return nullptr;
    }
    ListPtr list(new (block) zCalcCodeSectionCopyList(mErrorList, mOwner, form, &mPool), ListDeleter{&mPool});
    // Taken before the owning pointer is moved into the map, after which list is empty.
    zCalcCodeSectionCopyList* made = list.get();
    // Forms mostly come in runs of rising or falling addresses: next to the last one added, most
    // inserts walk no tree.
    mAddHint = mLists.emplace_hint(mAddHint, form, std::move(list));
    mByForm.Insert(form, made);
    // The list has to be in its group before Init runs: NoteReads looks the group up and would
    // record nothing without it.
    Index(made);
    // Init takes the opposite flag, so enqueueNow 1 becomes defer 0. If Init fails, the list stays
    // in place and is still returned, with the failure in rError.
    made->Init(rError, form, enqueueNow ? 0 : 1, link);
    return made;
}

void zCalcCSCLists::ListDeleter::operator()(zCalcCodeSectionCopyList* list) const noexcept
{
    if (list == nullptr)
        return;
    // The list was constructed in place, so it is destroyed by hand before its memory goes back to
    // the pool, or to operator delete when there is none.
    list->~zCalcCodeSectionCopyList();
    if (pool != nullptr)
        pool->Give(list, sizeof(zCalcCodeSectionCopyList));
    else
        ::operator delete(list);
}

zCalcCodeSectionCopyList* zCalcCSCLists::FindList(const zccForm* form) const
{
    zCalcCodeSectionCopyList* const* found = mByForm.Find(form);
    return found != nullptr ? *found : nullptr;
}

void zCalcCSCLists::RemoveList(zccForm* form)
{
    const auto at = mLists.find(form);
    if (at == mLists.end())
        return;
    // Done while the list is still whole, since its place in the index is found through its form.
    Unindex(at->second.get());
    // Out of the lists before it goes: its destructor walks the others.
    ListPtr gone = std::move(at->second);
    mByForm.Erase(at->first);
    mLists.erase(at);
    // The list itself is destroyed on return, when gone leaves scope, after the map, the look-up
    // and the hint no longer refer to it.
    mAddHint = mLists.end();
}

void zCalcCSCLists::RemoveListsOfFormSet(zccFormSet* formSet, bool closing)
{
    // A list without a form belongs to no form set, so it goes with whichever set is removed.
    const auto goes = [formSet](const zCalcCodeSectionCopyList* list) {
        return list->GetForm() == nullptr || list->GetForm()->GetFormSet() == formSet;
    };
    // A closing owner's lists are destroyed without reading the per-template index, so when
    // every list goes, the index is dropped at once instead of list by list.
    const bool all = closing && std::all_of(mLists.begin(), mLists.end(),
                                            [&goes](const auto& entry) { return goes(entry.second.get()); });
    if (all) {
        mGroups.clear();
        mUnusual.clear();
        // No closing list walks the map: the nodes go in one sweep after the lists, each list
        // out of the look-up by form before it goes, from the highest address down as below.
        for (auto at = mLists.rbegin(); at != mLists.rend(); ++at) {
            ListPtr gone = std::move(at->second);
            mByForm.Erase(at->first);
            // The list is destroyed here while its node stays in the map with an empty pointer;
            // the nodes are removed after the loop.
            gone.reset();
        }
        mLists.clear();
        mAddHint = mLists.end();
        return;
    }
    // From the highest address down; the list removed at each step is out of the map when it goes.
    for (auto at = mLists.end(); at != mLists.begin();) {
        // Stepping back at the top fits what erase returns, the next element: from A, B, C the
        // loop takes C, gets the end back, and steps to B.
        --at;
        zCalcCodeSectionCopyList* list = at->second.get();
        if (!goes(list))
            continue;
        Unindex(list);
        ListPtr gone = std::move(at->second);
        mByForm.Erase(at->first);
        at = mLists.erase(at);
        mAddHint = mLists.end();
        gone.reset();
    }
}

zCalcFormSetCodeSections::zCalcFormSetCodeSections(zccFormSet* formSet, zCalcErrorList* errorList)
    : mFormSet(formSet), mLists(errorList, this)
{
}

zCalcFormSetCodeSections::~zCalcFormSetCodeSections()
{
    // Set before any list goes, because each list's destructor asks for it to decide whether to
    // walk the others.
    mClosing = true;
    // Every list goes: the index is emptied first, not one list at a time.
    mKeyed.clear();
    // Must be reset with the vector: the destructors still call RemoveKeyed, which takes equal
    // counts as nothing left to sort and then finds an empty order.
    mKeyedSorted = 0;
    mLists.RemoveListsOfFormSet(mFormSet, true);
}

int zCalcFormSetCodeSections::Compare(const zpBase& other) const
{
    const auto* o = dynamic_cast<const zCalcFormSetCodeSections*>(&other);
    if (o == nullptr)
        return 0;
    // Orders by the address of the form set. An object of another class compares as equal.
    return std::less<const zccFormSet*>()(mFormSet, o->mFormSet) ? -1 : (mFormSet == o->mFormSet ? 0 : 1);
}

int zCalcFormSetCodeSections::CompareKeys(const zCalcCodeSectionCopyList::Key& a,
                                          const zCalcCodeSectionCopyList::Key& b)
{
    // Shorter keys come first, so forms are ordered by depth before their contents are compared.
    // FindByKey uses the same rule and must keep in step with it.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // An empty vector may have a null data pointer, which memcmp must not be given, so two empty
    // keys are equal without calling it.
    int c = a.empty() ? 0 : std::memcmp(a.data(), b.data(), a.size());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

const std::vector<zCalcNonDependency>& zCalcFormSetCodeSections::GetNonDependencies(zctForm* formTemplate)
{
    auto found = mNonDependencies.find(formTemplate);
    if (found != mNonDependencies.end())
        return found->second;
    // The entry is made before the read, so a template whose list is missing or cannot be loaded
    // is remembered as having no entries and is not read again.
    std::vector<zCalcNonDependency>& entries = mNonDependencies[formTemplate];
    if (formTemplate == nullptr)
        return entries;
    zcaAttNonDependencyList list(formTemplate, 0);
    if (list.Load().IsOK()) {
        zcaAttNonDependency entry;
        list.Rewind();
        while (list.GetNext(entry))
            entries.push_back(zCalcNonDependency{entry.GetFormID(), entry.GetName().GetText(), entry.GetSectionNumber()});
        list.Unload();
    }
    return entries;
}

const zCalcTemplateSections& zCalcFormSetCodeSections::GetTemplateSections(zctForm* formTemplate,
                                                                          zCalcTemplateSections& unkept)
{
    const auto found = mTemplateSections.find(formTemplate);
    // The address alone does not identify a template, as another one may come to stand at the same
    // place. Form id, template number and the version-check option must agree as well.
    if (found != mTemplateSections.end() && formTemplate != nullptr &&
        found->second.formID == formTemplate->GetFormID() && found->second.number == formTemplate->GetTemplateNumber() &&
        found->second.relaxed == RelaxedVersionChecks())
        return found->second;
    // An answer that may change is returned in the caller's own object, and the older kept one is
    // dropped so that it cannot be used by mistake.
    if (!zCalcTemplateSections::Read(formTemplate, unkept)) {
        if (found != mTemplateSections.end())
            mTemplateSections.erase(found);
        return unkept;
    }
    zCalcTemplateSections& kept = mTemplateSections[formTemplate];
    // The contents move into the store, so the caller has to use the returned reference and not
    // the object it passed in.
    kept = std::move(unkept);
    return kept;
}

const zCalcTreeAnswers& zCalcFormSetCodeSections::GetTreeAnswers(zctFormSet* setTemplate, zCalcTreeAnswers& unkept)
{
    const auto found = mTreeAnswers.find(setTemplate);
    // A kept tree is used as long as the form set's template number is the one it was read under.
    if (found != mTreeAnswers.end() && setTemplate != nullptr && found->second.first == setTemplate->GetTemplateNumber())
        return found->second.second;
    if (!zCalcTreeAnswers::Read(setTemplate, unkept)) {
        if (found != mTreeAnswers.end())
            mTreeAnswers.erase(found);
        return unkept;
    }
    auto& kept = mTreeAnswers[setTemplate];
    // A null template is stored too, but the test above does not accept it as a hit; reading it
    // again costs nothing, as Read returns at once.
    kept.first = setTemplate != nullptr ? setTemplate->GetTemplateNumber() : 0;
    kept.second = std::move(unkept);
    return kept.second;
}

void zCalcFormSetCodeSections::ForgetTemplateReads()
{
    // References handed out by the two getters above are no longer valid after this.
    mTemplateSections.clear();
    mTreeAnswers.clear();
}

void zCalcFormSetCodeSections::AddKeyed(zCalcCodeSectionCopyList* list)
{
    // A list that is entered again is first taken out, so it stands in the order once.
    RemoveKeyed(list);
    mKeyed.push_back(list);
    list->mKeyed = true;
    list->mKeyPending = true;
}

void zCalcFormSetCodeSections::SortPending() const
{
    if (mKeyedSorted == mKeyed.size())
        return;
    const auto byKey = [](const auto* a, const auto* b) { return CompareKeys(a->GetKey(), b->GetKey()) < 0; };
    // Entries before mKeyedSorted are in key order, and those from there on were added since the
    // last sort.
    const auto pending = mKeyed.begin() + std::ptrdiff_t(mKeyedSorted);
    for (auto at = pending; at != mKeyed.end(); ++at)
        (*at)->mKeyPending = false;
    std::stable_sort(pending, mKeyed.end(), byKey);
    // Sort and merge are both stable, so lists with equal keys stay in the order they were added.
    std::inplace_merge(mKeyed.begin(), pending, mKeyed.end(), byKey);
    mKeyedSorted = mKeyed.size();
}

zCalcCodeSectionCopyList* zCalcFormSetCodeSections::FindByKey(const zCalcCodeSectionCopyList::Key& key,
                                                              bool anyCopy) const
{
    // The lists stand in key order, so the first one with the key (or its prefix) is a search
    // away: a section that walks every copy of a form stays linear in the copies.
    SortPending();
    // With anyCopy the last two bytes, the form's own copy number, are left out. A 20-byte key is
    // compared over 18 bytes, so the parent's copy number must still match.
    const size_t n = anyCopy && key.size() >= 2 ? key.size() - 2 : key.size();
    // Compares the size first and then the bytes, as the sort does; a shared prefix stands
    // together in that order, which the binary search depends on.
    auto at = std::lower_bound(mKeyed.begin(), mKeyed.end(), key, [n](const zCalcCodeSectionCopyList* l, const auto& k) {
        const auto& e = l->GetKey();
        if (e.size() != k.size())
            return e.size() < k.size();
        return n != 0 && std::memcmp(e.data(), k.data(), n) < 0;
    });
    if (at == mKeyed.end())
        return nullptr;
    const auto& found = (*at)->GetKey();
    // The search stops at the first list that is not smaller, which need not have the key, so size
    // and bytes are checked again.
    if (found.size() == key.size() && (n == 0 || std::memcmp(found.data(), key.data(), n) == 0))
        return *at;
    return nullptr;
}

uint16_t zCalcFormSetCodeSections::CountByKey(const zCalcCodeSectionCopyList::Key& key) const
{
    SortPending();
    uint16_t count = 0;
    for (zCalcCodeSectionCopyList* l : mKeyed) {
        const auto& k = l->GetKey();
        // The copy number is left out, so this counts the copies of one form under the same
        // parents, whichever of them the key belongs to.
        size_t n = key.size() >= 2 ? key.size() - 2 : key.size();
        if (k.size() == key.size() && (n == 0 || std::memcmp(k.data(), key.data(), n) == 0))
            ++count;
    }
    return count;
}

void zCalcFormSetCodeSections::RemoveKeyed(const zCalcCodeSectionCopyList* list)
{
    // A list that was never keyed here is not looked for: every new copy of a large
    // return scanned the whole order.
    if (list == nullptr || !list->mKeyed)
        return;
    // A pending list is sorted in first: its key is the one it was added with, unless it
    // changed since, and then the merge places it by the new key (the others keep their order).
    if (list->mKeyPending)
        SortPending();
    const_cast<zCalcCodeSectionCopyList*>(list)->mKeyed = false;
    // Its place by its key, unless its key changed since it was placed.
    const auto sorted = mKeyed.begin() + std::ptrdiff_t(mKeyedSorted);
    // Just the sorted part can be searched by key. This list is in it: if it was pending, it was
    // sorted in above.
    const auto range = std::equal_range(mKeyed.begin(), sorted, list, [](const auto* a, const auto* b) {
        return CompareKeys(a->GetKey(), b->GetKey()) < 0;
    });
    // Different lists may share a key, so the exact one is looked for among the equals, and after
    // that in the whole sorted part in case its key has changed.
    auto at = std::find(range.first, range.second, list);
    if (at == range.second)
        at = std::find(mKeyed.begin(), sorted, list);
    if (at != sorted) {
        mKeyed.erase(at);
        // The entry came from the sorted part, so the border moves down with it and the pending
        // entries behind it stay pending.
        --mKeyedSorted;
    }
}

void zCalcFormSetCodeSections::RebuildKeys(zpError& rError)
{
    // Brings the pending lists in first, so that the full sort below covers everything and
    // mKeyedSorted still equals the size.
    SortPending();
    for (zCalcCodeSectionCopyList* l : mKeyed)
        l->BuildKey(rError);
    std::stable_sort(mKeyed.begin(), mKeyed.end(), [](const auto* a, const auto* b) {
        return CompareKeys(a->GetKey(), b->GetKey()) < 0;
    });
}

// --- assignment errors ---

namespace {

std::string UpToBlank(const char* chars, size_t size)
{
    std::string text(chars, size);
    // The explicit count of 2 makes the zero character one of those searched for; without it just
    // the blank would be. "ABC" padded with blanks or zeros gives "ABC".
    const size_t blank = text.find_first_of(" \0", 0, 2);
    return blank == std::string::npos ? text : text.substr(0, blank);
}

}  // namespace

// The labels are written even when there is nothing to put after them, so a null form or an
// unknown section still gives a text of the same shape.
zpCStringContext zCalcCodeSectionCopyList::GetErrorContext(const char* file, uint32_t line, zccForm* form,
                                                           uint16_t section)
{
    std::string text = "Error Context::";
    text += " formset: ";
    if (zccFormSet* set = form != nullptr ? form->GetFormSet() : nullptr)
        text += set->GetFormSetID().GetText();
    text += " form: ";
    if (form != nullptr)
        text += UpToBlank(form->GetFormID().GetChars(), 8);
    text += " codesection: ";
    zCalcQueue* queue = zCalcQueue::GetCurrent();
    // The list is looked up through the queue and not taken from an object, so this also works
    // where no list is at hand. Without a queue the section stays blank.
    zCalcCodeSectionCopyList* list = queue != nullptr && form != nullptr ? queue->FindCopyList(form) : nullptr;
    if (zCalcCodeSectionCopy* copy = list != nullptr ? list->GetCopy(section) : nullptr) {
        zpError named(0);
        zpString name;
        copy->GetSectionName(named, name);
        if (named.IsOK() && !name.IsEmpty()) {
            std::string whole = name.GetText();
            // Just the part after the last dot is shown: "A.B.SUM" becomes "SUM", and a name
            // without a dot is shown whole.
            const size_t dot = whole.find_last_of('.');
            text += dot == std::string::npos ? whole : whole.substr(dot + 1);
        }
    }
    return zpCStringContext(file, line, text.c_str());
}

zpCStringContext zCalcCodeSectionCopyList::GetErrorContext(const char* file, uint32_t line, uint16_t section) const
{
    return GetErrorContext(file, line, mForm, section);
}

bool zCalcCodeSectionCopyList::IsAssignOverflow(const zccValue* value)
{
    // The type is tested before the data, since the marker words mean overflow just in the number
    // types.
    if (value == nullptr || value->IsHandleType() || value->GetType() < zccValue::kNumber ||
        value->GetType() > zccValue::kNumber8)
        return false;
    // A number brought to its type's places that lost digits carries the overflow marker.
    const uint32_t data = value->GetData();
    return data == 0x7FFFFFFFu || data == 0x80000001u;
}

void zCalcCodeSectionCopyList::ReportAssignError(zpError& rError, zCalcErrorList* errors, zccForm* form,
                                                 uint16_t section, uint16_t field, uint16_t index, zccValue* value,
                                                 zpError& report)
{
    rError = 0;
    // An overflow is looked for first and replaces whatever report the caller passed in. Without
    // one, a report that is OK ends the call.
    if (IsAssignOverflow(value)) {
        // The field shows the largest number it can hold, marked, and the error says why.
        const bool negative = int32_t(value->GetData()) < 0;
        // The marker's sign is kept: 0x80000001 is negative as a signed number and gives the
        // negative limit, 0x7FFFFFFF the positive one.
        value->SetRawData(negative ? uint32_t(-int32_t(kOverflowShown)) : kOverflowShown);
        value->SetFlags(zccValue::kFlagOverride);
        // The position in the error tells the two cases apart: 977 inside a section's run, 1034
        // outside.
        report = zpError(zpExceptionBase(kErrAssignOverflow, kThisFile, section != 0 ? 977 : 1034, false));
    }
    if (report.IsOK())
        return;
    report.AddContext(GetErrorContext(kThisFile, 986, form, section));
    // The context is already on the report by now, so the caller gets it even for a code that maps
    // to kind 0 and makes no entry in the list.
    const uint16_t kind = MapErrorCodeToKind(report.GetCode());
    if (kind == 0 || errors == nullptr || form == nullptr)
        return;
    // rError tells whether the entry could be added; the assignment's own failure stays in report.
    errors->AddMessageError(rError, form, field, index, kind, section);
    // Outside any section's run the errors are put in order at once.
    if (section == 0)
        errors->Sort();
}

void zCalcCodeSectionCopyList::ReportAssignError(zpError& rError, zccForm* form, uint16_t section, uint16_t field,
                                                 uint16_t index, zccValue* value, zpError& report)
{
    // The list's error list may be null; the report then still gets its context, but no entry is
    // made.
    ReportAssignError(rError, mErrorList, form, section, field, index, value, report);
}
