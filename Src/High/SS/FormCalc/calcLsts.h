// The code-section copies of the forms of a form set.
//
// zCalcCodeSectionCopyList: the copies of one form, the field-list attributes
// they share (loaded by lock counts), the form's key (10 bytes per level: form
// id and copy number, low byte first), the forms it is linked with and the
// queue anchor. zCalcCSCLists: the lists of a form set in form order.
// zCalcFormSetCodeSections: the form set's holder, with the lists in key order.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Src/High/SS/FormCalc/calcPool.h"
#include "Src/High/SS/FormCalc/calcPtrMap.h"
#include "Src/High/SS/FormCalc/calcStrt.h"
#include "Src/Low/AT/PCodCalc/caDepLst.h"
#include "Src/Low/AT/PCodCalc/caFldLst.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pError.h"

class zccForm;
class zccFormSet;
class zccValue;
class zctForm;
class zCalcCodeSectionCopy;
class zCalcErrorList;
class zCalcFormSetCodeSections;
class zcaAttDepTree;
class zctFormSet;

// What the copies of one form template are made from, read from the template: its form-dependency
// list, its number of code sections and its section pairs.
struct zCalcTemplateSections {
    using Pair = std::pair<uint16_t, uint16_t>;
    bool dependenciesLoaded = false;
    std::vector<zctFormID> dependsOn;
    uint16_t sections = 0;
    bool pairsRead = false;
    std::vector<Pair> pairs;  // (dependent, depended-on), in the template's order
    // What it was read for: a template replaced by a newer one is not the one read, and the
    // version gate's switch changes the number of sections.
    zctFormID formID;
    uint16_t number = 0;
    uint8_t relaxed = 0;
    // Every pair's dependent is one of the template's sections (else making the copies fails with 118).
    bool PairsInRange() const
    {
        for (const Pair& p : pairs)
            if (p.first == 0 || p.first > sections)
                return false;
        return true;
    }
    // Reads them; false when a read failed for a reason other than an absent attribute (the
    // answer stands for this call only then).
    static bool Read(zctForm* formTemplate, zCalcTemplateSections& out);
};

// The answers of a form-set template's dependency tree: whether it has one, the forms the tree
// pairs with a form (in either direction, in the tree's order) and a form's section pairs for another.
struct zCalcTreeAnswers {
    using Pairs = std::vector<zCalcTemplateSections::Pair>;
    bool present = false;
    std::map<uint64_t, std::vector<zctFormID>> related;  // by the 8 characters of the form id
    std::map<uint64_t, std::map<uint64_t, Pairs>> pairs;
    const std::vector<zctFormID>* Related(const zctFormID& id) const;
    const Pairs* PairsOf(const zctFormID& own, const zctFormID& other) const;
    static bool Read(zctFormSet* setTemplate, zCalcTreeAnswers& out);
};

class zCalcCodeSectionCopyList : public zpBase {
public:
    using Key = std::vector<uint8_t>;
    // From the form set's pool (see zCalcCodeSectionCopy::Dependents).
    using Copies = std::vector<zCalcCodeSectionCopy*, zCalcPoolAllocator<zCalcCodeSectionCopy*>>;

    // pool: where the copies' vectors come from (null: operator new); only a list that goes
    // before the pool (one its owner's lists hold) is given one.
    zCalcCodeSectionCopyList(zCalcErrorList* errorList, zCalcFormSetCodeSections* owner, zccForm* form = nullptr,
                             zCalcSmallPool* pool = nullptr);
    ~zCalcCodeSectionCopyList() override;
    zCalcCodeSectionCopyList(const zCalcCodeSectionCopyList&) = delete;
    zCalcCodeSectionCopyList& operator=(const zCalcCodeSectionCopyList&) = delete;

    // The error kind (message number) an error code is reported as; 0 for a code that is not reported.
    static uint16_t MapErrorCodeToKind(Error_t_t code)
    {
        switch (code) {
        case 1: return 30;
        case 9: return 1;
        case 536: return 29;
        case 537: case 538: return 31;
        case 540: return 32;
        case 541: return 33;
        case 812: return 28;
        case 813: return 34;
        default: return 0;
        }
    }

    // The text context of an error met in a section of this list's form: "Error Context:: formset:
    // <id> form: <id> codesection: <name>" (the name's last part only when it is found).
    zpCStringContext GetErrorContext(const char* file, uint32_t line, uint16_t section) const;
    static zpCStringContext GetErrorContext(const char* file, uint32_t line, zccForm* form, uint16_t section);

    // An assignment's error on a field: a number that does not fit its type's decimal places
    // becomes 999999999 (-999999999 when negative) marked 128, and report becomes 813. A report
    // holding a code gets this list's context and is added to the list's errors as the kind its
    // code maps to, for (section, form, field, index); section 0 sorts the errors afterwards.
    // rError is the add's result (success when nothing was added).
    void ReportAssignError(zpError& rError, zccForm* form, uint16_t section, uint16_t field, uint16_t index,
                           zccValue* value, zpError& report);
    // The same for an error list of its own (the list's value-handler road, section 0).
    static void ReportAssignError(zpError& rError, zCalcErrorList* errors, zccForm* form, uint16_t section,
                                  uint16_t field, uint16_t index, zccValue* value, zpError& report);
    // Whether a value is a number that does not fit its type's decimal places.
    static bool IsAssignOverflow(const zccValue* value);
    static constexpr Error_t_t kErrAssignOverflow = 813;
    static constexpr uint32_t kOverflowShown = 999999999u;

    // Makes the copies of the form (with link), links them and queues them (unless defer).
    void Init(zpError& rError, zccForm* form, uint16_t defer, uint16_t link);

    zccForm* GetForm() const { return mForm; }
    zCalcFormSetCodeSections* GetOwner() const { return mOwner; }
    zCalcCodeSectionCopy* GetCopy(uint16_t section) const;
    zCalcCodeSectionCopy* FindCopyByName(const char* name) const;
    const Copies& GetCopies() const { return mCopies; }
    const Key& GetKey() const { return mKey; }
    void BuildKey(zpError& rError);
    const uint16_t* GetDependencyFormTypes() const { return mFormTypes.empty() ? nullptr : mFormTypes.data(); }
    zcaAttFormDependencyList* GetFormDependencyList() { return mFormDependencies ? &*mFormDependencies : nullptr; }
    zCalcCodeSectionCopy* GetAnchor() const { return mAnchor; }
    void SetAnchor(zCalcCodeSectionCopy* copy) { mAnchor = copy; }
    zCalcCodeSectionCopy* GetAnchorWriter() const { return mAnchorWriter; }
    // The form's stored-links record (made when the list links).
    zCalcPersistentDependencies* GetPersistentDependencies() const;
    // One word per entry of the form dependency list: the form-set template's word for that form.
    const std::vector<uint16_t>& GetOriginTable() const { return mFormTypes; }

    // The section's list (from 1) into target; the first lock loads the attribute.
    void LockLocalReads(zpError& rError, uint16_t section, zcaAttLocalFieldList& target);
    void LockAssigned(zpError& rError, uint16_t section, zcaAttLocalFieldList& target);
    void LockExternalReads(zpError& rError, uint16_t section, zcaAttExternalFieldList& target);
    void UnlockLocalReads();
    void UnlockAssigned();
    void UnlockExternalReads();

    // The form's code reads form (or, for a child form, its parent through "__STFM__").
    bool DependsOnForm(zpError& rError, zccForm* form);
    // Whether this form may depend on form, by the two form types (804 for types it cannot pair).
    bool CanDepend(zpError& rError, zccForm* form);
    // This list's copies become dependents of other's copies that assign what they read.
    void LinkForms(zpError& rError, zCalcCodeSectionCopyList* other);
    void RemoveLinksTo(zpError& rError, zCalcCodeSectionCopyList* other);
    // The form's copy number changed: its fields "__FMCDP_" and "__FMDDP_" (those it has) are
    // recorded as changed, so that the code reading them runs, and all its copies are queued.
    void QueueSpecialFields(zpError& rError);
    bool IsLinkedTo(const zccForm* form) const;
    // The forms this list's copies were linked with (those whose values they read).
    const std::vector<zccForm*>& GetLinkedForms() const { return mLinkedForms; }
    // Up to this many linked forms are looked for by a scan, past it in a hash set.
    static constexpr size_t kLinkedScanned = 8;

private:
    // The form's field of that id; 0 when it has none.
    uint16_t SpecialField(const char* id) const;
    // Records the form's "__FMCDP_" field as changed, unless a deferred list leaves it.
    void RecordFormChanged(zpError& rError, uint16_t defer, uint16_t link);
    struct Locked {
        std::unique_ptr<zcaAttFieldListList> attribute;
        uint16_t count = 0;
    };
    bool Lock(zpError& rError, Locked& locked, uint16_t id);
    static void Unlock(Locked& locked);
    // By the form set's dependency tree when there is one, else field by field.
    void LinkWithForm(zpError& rError, zCalcCodeSectionCopyList* other, const zCalcTreeAnswers* tree);
    // This list's copies become dependents of other's by the tree's section pairs.
    void TreeLink(zpError& rError, zCalcCodeSectionCopyList* other, const zCalcTreeAnswers& tree);
    // A child form: the parent's first copy that assigns the anchor field.
    void FindAnchorWriter(zpError& rError);
    void ApplyNonDependencies(zpError& rError);
    void ClearCopies();
    void FreeCopyBlock();

    friend class zCalcFormSetCodeSections;
    zCalcErrorList* mErrorList;
    zCalcFormSetCodeSections* mOwner;
    zccForm* mForm = nullptr;
    zCalcSmallPool* mPool;
    Copies mCopies;  // in mCopyBlock, by section
    zCalcCodeSectionCopy* mCopyBlock = nullptr;
    size_t mCopyBlockBytes = 0;
    std::vector<zccForm*> mLinkedForms;
    // The same forms for membership, filled once there are many: most forms link to one or two,
    // a total form to every copy it sums.
    zCalcPointerMap<bool> mLinkedSet;
    bool mLinkedIndexed = false;
    void AddLinkedForm(zccForm* form);
    Key mKey;
    std::optional<zcaAttFormDependencyList> mFormDependencies;
    std::vector<zctFormID> mDependsOn;  // the form ids of the form dependency list, read once
    std::vector<uint16_t> mFormTypes;
    Locked mLocalReads, mAssigned, mExternalReads;
    zCalcCodeSectionCopy* mAnchor = nullptr;
    zCalcCodeSectionCopy* mAnchorWriter = nullptr;
    bool mKeyed = false;       // in its owner's key order
    bool mKeyPending = false;  // among the lists added since its owner last sorted
};

class zCalcCSCLists : public zpBase {
public:
    // A list goes back to the pool of the lists that made it (or to operator delete).
    struct ListDeleter {
        zCalcSmallPool* pool = nullptr;
        void operator()(zCalcCodeSectionCopyList* list) const noexcept;
    };
    using ListPtr = std::unique_ptr<zCalcCodeSectionCopyList, ListDeleter>;
    // Every list by form address.
    using ListMap = std::map<const zccForm*, ListPtr, std::less<const zccForm*>,
                             zCalcPoolAllocator<std::pair<const zccForm* const, ListPtr>>>;

    zCalcCSCLists(zCalcErrorList* errorList, zCalcFormSetCodeSections* owner)
        : mErrorList(errorList), mOwner(owner), mLists(ListMap::key_compare(), ListMap::allocator_type(&mPool))
    {
    }
    ~zCalcCSCLists() override;
    // Blocks for the lists' own parts (their copies), from the lists' pool.
    void* TakeBlock(size_t bytes) { return mPool.Take(bytes); }
    void GiveBlock(void* block, size_t bytes) { mPool.Give(block, bytes); }

    zCalcCodeSectionCopyList* AddList(zpError& rError, zccForm* form, uint16_t enqueueNow, uint16_t link);
    zCalcCodeSectionCopyList* FindList(const zccForm* form) const;
    void RemoveList(zccForm* form);
    // closing: the lists go from their owner's destructor (no list then walks the map or the index
    // by template).
    void RemoveListsOfFormSet(zccFormSet* formSet, bool closing = false);
    const ListMap& GetAll() const { return mLists; }
    // The lists of the form id, by form address.
    std::vector<zCalcCodeSectionCopyList*> ListsOfForm(const zctFormID& id) const;
    // The form ids the lists of list's form read (the groups' union, for the look-up below).
    void NoteReads(const zCalcCodeSectionCopyList* list, const std::vector<zctFormID>& reads);
    // The lists a new list of an ordinary form can link with, by form address: those of the forms
    // it reads, those whose forms read it and every list of an unusual form (type 0 or a child).
    // Into out (its room kept).
    void LinkCandidates(const zCalcCodeSectionCopyList* list, const std::vector<zctFormID>& reads,
                        std::vector<zCalcCodeSectionCopyList*>& out) const;
    // Two spare vectors for a new list's linking, swapped out and back so that no list made
    // meanwhile shares them.
    void TakeSpare(std::vector<zctFormID>& ids, std::vector<zCalcCodeSectionCopyList*>& lists);
    void GiveSpare(std::vector<zctFormID>& ids, std::vector<zCalcCodeSectionCopyList*>& lists);
    // The lists that can be linked to an ordinary form of the id: those of the forms reading it
    // and every list of an unusual form, by form address.
    std::vector<zCalcCodeSectionCopyList*> ReadersOf(const zctFormID& id) const;
    // The lists of type 0 and child forms (and of forms without a template), by form address.
    const std::vector<zCalcCodeSectionCopyList*>& GetUnusual() const { return mUnusual; }
    // Type 0 and child forms pair by rules of their own: such lists are tried with every list.
    static bool IsUnusual(const zccForm* form);
    // Calls visit(form template, lists) for every template with lists; lists() gives its lists by
    // form address (sorted on that call: a visit that needs none costs nothing).
    template <class Visit>
    void ForEachForm(Visit visit) const
    {
        for (const auto& [formTemplate, group] : mGroups)
            visit(formTemplate, [&group = group]() -> const std::vector<zCalcCodeSectionCopyList*>& {
                SortPending(group);
                return group.lists;
            });
    }

private:
    struct FormGroup {
        zctFormID id;
        // By form address up to sorted; the rest were added since (issue #234: forms do not
        // come in address order, and each moved half the group). Readers that gather and sort
        // lists take them as they stand; the others sort first, which gives the one order there
        // is, the addresses being distinct.
        mutable std::vector<zCalcCodeSectionCopyList*> lists;
        mutable size_t sorted = 0;
        std::vector<zctFormID> reads;  // what any of them reads
    };
    static void SortPending(const FormGroup& group);
    void Index(zCalcCodeSectionCopyList* list);
    void Unindex(const zCalcCodeSectionCopyList* list);

    zCalcErrorList* mErrorList;
    zCalcFormSetCodeSections* mOwner;
    // Holds the lists, the map's nodes and the lists' copies: before the map, so it goes after it.
    zCalcSmallPool mPool;
    // A map: a sorted vector moved half of itself for every form of a large return that loaded.
    ListMap mLists;
    // The same lists by form for look-ups (issue #234: every new form and every form queued at
    // a load's end walked the map's nodes). It holds exactly the forms of mLists, each taken
    // out before its list is destroyed.
    zCalcPointerMap<zCalcCodeSectionCopyList*> mByForm;
    ListMap::iterator mAddHint = mLists.end();  // the last list added; end() after any removal
    std::vector<zctFormID> mSpareIds;
    std::vector<zCalcCodeSectionCopyList*> mSpareLists;
    // The same lists by form template, so that a new copy meets only the forms it can link with.
    std::map<zctForm*, FormGroup> mGroups;
    std::vector<zCalcCodeSectionCopyList*> mUnusual;  // by form address
};

// One non-dependency entry of a form template: its section (by number) does not depend on
// the section of form (by name).
struct zCalcNonDependency {
    zctFormID form;
    std::string name;
    uint16_t section = 0;
};

class zCalcFormSetCodeSections : public zpBase {
public:
    zCalcFormSetCodeSections(zccFormSet* formSet, zCalcErrorList* errorList);
    ~zCalcFormSetCodeSections() override;
    int Compare(const zpBase& other) const override;

    zccFormSet* GetFormSet() const { return mFormSet; }
    zCalcCSCLists& GetLists() { return mLists; }
    void AddKeyed(zCalcCodeSectionCopyList* list);
    // With anyCopy the last copy number is left out of the comparison; keys of other lengths never match.
    zCalcCodeSectionCopyList* FindByKey(const zCalcCodeSectionCopyList::Key& key, bool anyCopy) const;
    uint16_t CountByKey(const zCalcCodeSectionCopyList::Key& key) const;
    void RemoveKeyed(const zCalcCodeSectionCopyList* list);
    void RebuildKeys(zpError& rError);
    const std::vector<zCalcCodeSectionCopyList*>& GetKeyed() const
    {
        SortPending();
        return mKeyed;
    }
    // Shorter first, then byte by byte.
    static int CompareKeys(const zCalcCodeSectionCopyList::Key& a, const zCalcCodeSectionCopyList::Key& b);
    bool IsClosing() const { return mClosing; }
    // The template's non-dependency entries, read on first use.
    const std::vector<zCalcNonDependency>& GetNonDependencies(zctForm* formTemplate);
    // What a template's copies are made from and a form-set template's tree answers, read once
    // for every form of the set (issue #234: each loaded form read them again). A template does
    // not change while it is loaded; an entry is read again for a template of another id or
    // number at the same address (one replaced), and a failed read is not kept: its answer is
    // made in unkept, for that call alone.
    const zCalcTemplateSections& GetTemplateSections(zctForm* formTemplate, zCalcTemplateSections& unkept);
    const zCalcTreeAnswers& GetTreeAnswers(zctFormSet* setTemplate, zCalcTreeAnswers& unkept);
    // Drops what was read: the next list reads its template again.
    void ForgetTemplateReads();

private:
    std::map<const zctForm*, std::vector<zCalcNonDependency>> mNonDependencies;
    std::map<const zctForm*, zCalcTemplateSections> mTemplateSections;
    std::map<const zctFormSet*, std::pair<uint16_t, zCalcTreeAnswers>> mTreeAnswers;  // with the set's number
    zccFormSet* mFormSet;
    zCalcCSCLists mLists;
    // New lists are appended and merged in at the next look-up (issue #234: copies arrive by
    // number, which is not key order past copy 255, and each moved half the order). The merge
    // is stable, so the order is the one inserting each after its equal keys gives.
    void SortPending() const;
    mutable std::vector<zCalcCodeSectionCopyList*> mKeyed;
    mutable size_t mKeyedSorted = 0;  // mKeyed's sorted prefix; the rest is pending, by arrival
    bool mClosing = false;
};
