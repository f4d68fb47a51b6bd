// One e-file conversion run: the services of the e-file opcodes.
#include "Src/High/SS/EFConv/efCdSctn.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <typeinfo>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccLockGd.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/SS/EFConv/efStmtLs.h"
#include "Src/High/SS/EFConv/efStream.h"
#include "Src/High/SS/EFConv/efUtils.h"
#include "Src/High/SS/Edit/efConstr.h"
#include "Src/High/SS/PCodCalc/cpEval.h"
#include "Src/High/SS/PCodCalc/pcUtil.h"
#include "Src/Low/AT/EFConv/efAtInfo.h"
#include "Src/Low/AT/EFConv/efAtRec.h"
#include "Src/Low/AT/MisAttrb/AttributeUtilities.h"
#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pStepBdg.h"

// Passed with the line number to each error raised here, so the place can be told from the error.
static const char kThisFile[] = "Src/High/SS/EFConv/efCdSctn";

// What a run looks up again and again: a field's number in its template and
// its e-file limits, and the converted form set's place in the form-set list.
// The templates and the list stay loaded while a run holds its form set, so
// the entries are good until the run ends. The place of the form found last
// in its form set is only tried first: it is checked at every use.
class zefRunLookups {
public:
    // One template and field pair. Limits and verdicts are filled when a plain text of the field
    // is first read, so a field without such a value costs no attribute load.
    struct Entry {
        const zctForm* formTemplate = nullptr;
        uint64_t key = 0;
        uint16_t number = 0;  // 0: not looked up, or not in the template
        bool limitsLoaded = false;
        uint16_t found = 0;
        zefFieldConstraint limits;
        zefLimitsVerdicts verdicts;  // of limits, once they are loaded
        Entry* next = nullptr;       // the entry found after this one the last time
    };
    // Example: a program reads fields A, B, C for each copy. The first pass links A to B and B to
    // C, and the second read of A links C back to A. From there each read hits the guess and the
    // linear search is skipped.
    Entry* Find(const zctForm* formTemplate, const zctFormID& field)
    {
        const uint64_t key = KeyOf(field);
        // A program reads the fields of each copy in the same order: the entry
        // that followed the last one found the time before is tried first.
        Entry* guess = mLast ? mLast->next : nullptr;
        // The link is a hint, so key and template are both compared: the same field id may occur
        // in another template.
        if (guess && guess->key == key && guess->formTemplate == formTemplate) {
            mLast = guess;
            return guess;
        }
        Entry* entry = Search(formTemplate, key);
        // When memory ran out entry is null; mLast then becomes null too, and the chain starts
        // again at the next lookup.
        if (entry && mLast)
            mLast->next = entry;
        mLast = entry;
        return entry;
    }
    // The place of formSet in list, looked up once per pair.
    bool FormSetIndex(const zefAttFormSetList& list, const zccFormSet& formSet, uint16_t& index)
    {
        // The pair is recognised by address alone, which is why Clear must run before a list or
        // form set is replaced.
        if (mIndexList != &list || mIndexSet != &formSet) {
            if (!list.FindFormSetIndex(formSet.GetFormSetID(), mIndex))
                return false;
            mIndexList = &list;
            mIndexSet = &formSet;
        }
        index = mIndex;
        return true;
    }
    // The form of the id (eight characters) and copy in formSet, as formSet->FindForm gives it.
    // A program steps through the copies of a form in turn: the place after the form found
    // last is tried first, then the place itself, and only then the list is searched.
    zccFormBase* FindForm(const zccFormSet& formSet, const char* id, uint16_t copy)
    {
        const zpMoveableArrayList& list = formSet.GetFormList();
        // Only a sorted list is searched by halves, and there one form alone has its id and copy
        // when its neighbours differ: then it is the one the search finds.
        if (!list.GetSortedFlag())
            return FindFormAnew(formSet, id, copy);
        const uint32_t count = list.GetCount();
        auto at = [&](uint32_t i) { return static_cast<zccFormBase*>(list.GetAt(uint16_t(i))); };
        // Compares exactly eight characters, as the id is not treated as a terminated string here,
        // and then the copy number.
        auto is = [&](uint32_t i) {
            const zccFormBase* form = at(i);
            return std::memcmp(form->GetFormID().GetChars(), id, 8) == 0 && form->GetCopyNumber() == copy;
        };
        // The bounds are tested before each neighbour is read, so the first and last places need
        // no special case.
        auto alone = [&](uint32_t i) { return is(i) && (i == 0 || !is(i - 1)) && (i + 1 >= count || !is(i + 1)); };
        if (mFormSet == &formSet) {
            // With copy 2 found at place 4, a request for copy 3 looks at place 5 first, and a
            // repeated request for copy 2 is met by place 4. Both are verified again, so a list
            // that has changed since then merely costs the search.
            for (const uint32_t i : {mFormPlace + 1, mFormPlace})
                if (i < count && alone(i)) {
                    mFormPlace = i;
                    return at(i);
                }
        }
        // The first place at or after (id, copy), as the list is ordered.
        uint32_t low = 0, high = count;
        while (low < high) {
            const uint32_t middle = (low + high) / 2;
            const zccFormBase* form = at(middle);
            const int r = std::memcmp(form->GetFormID().GetChars(), id, 8);
            // Moves low past forms ordered before (id, copy). Since an equal form moves high
            // instead, the loop ends on the first of several equal ones.
            if (r < 0 || (r == 0 && form->GetCopyNumber() < copy))
                low = middle + 1;
            else
                high = middle;
        }
        if (low >= count || !is(low))
            return nullptr;
        // With duplicates the choice is left to the form set's own search, so this shortcut cannot
        // pick a different one.
        if (!alone(low))
            return FindFormAnew(formSet, id, copy);
        mFormSet = &formSet;
        mFormPlace = low;
        return at(low);
    }
    // Runs at both ends of a run, because the cached form set, list and templates are compared by
    // address and a later object may be given an address used before. A nested run clears the
    // outer run's entries too; they are simply looked up again.
    void Clear()
    {
        mEntries.clear();
        mLast = nullptr;
        mIndexList = nullptr;
        mIndexSet = nullptr;
        mFormSet = nullptr;
        mFormPlace = 0;
    }

private:
    // The entry of the template and key, a new one when there is none.
    Entry* Search(const zctForm* formTemplate, uint64_t key)
    {
        // A linear walk, reached when the guess in Find fails.
        for (const std::unique_ptr<Entry>& entry : mEntries)
            if (entry->key == key && entry->formTemplate == formTemplate)
                return entry.get();
        auto entry = std::unique_ptr<Entry>(new (std::nothrow) Entry);
        if (!entry)
            return nullptr;
        entry->formTemplate = formTemplate;
        entry->key = key;
        try {
            // If the vector cannot grow, the new entry is freed by its unique_ptr and the caller
            // gets null, which ReadFieldValue handles by reading without cached data.
            mEntries.push_back(std::move(entry));
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        return mEntries.back().get();
    }
    // The id's eight characters as one word.
    static uint64_t KeyOf(const zctFormID& field)
    {
        // The byte order of the machine does not matter, since the key is only compared for
        // equality.
        uint64_t key = 0;
        std::memcpy(&key, field.GetChars(), sizeof key);
        return key;
    }
    zccFormBase* FindFormAnew(const zccFormSet& formSet, const char* id, uint16_t copy)
    {
        // The remembered place is dropped, as the form found this way has no known place in the
        // list. The ninth byte of text is the terminator that FindForm's argument needs.
        mFormSet = nullptr;
        char text[9] = {};
        std::memcpy(text, id, 8);
        return formSet.FindForm(text, copy);
    }
    // Entries are held by pointer so that mLast and the next links stay valid when the vector
    // reallocates.
    std::vector<std::unique_ptr<Entry>> mEntries;
    Entry* mLast = nullptr;                // the entry found last
    const zccFormSet* mFormSet = nullptr;  // the form set of the form found last, at mFormPlace
    uint32_t mFormPlace = 0;
    const zefAttFormSetList* mIndexList = nullptr;
    const zccFormSet* mIndexSet = nullptr;
    uint16_t mIndex = 0;
};

namespace {

// The run's temporary texts live in the default string table. Pinned for the
// run, adding or freeing one no longer pins and unpins every buffer of it.
class PinnedScratchTable {
public:
    // Keeps the table's number and not its address. When there is no such table, the number
    // becomes kNoNumber and the destructor has nothing to undo.
    PinnedScratchTable() : mNumber(zccValue::GetDefaultTableNumber())
    {
        if (zccValueStringTable* table = zccValueStringTable::FindBuffer(mNumber))
            table->Lock();
        else
            mNumber = zccValueStringTable::kNoNumber;
    }
    ~PinnedScratchTable()
    {
        if (mNumber == zccValueStringTable::kNoNumber)
            return;
        // Looked up anew by number, so a table that no longer exists is skipped.
        if (zccValueStringTable* table = zccValueStringTable::FindBuffer(mNumber))
            table->Unlock();
    }
    // A copy would unlock the table a second time for one lock.
    PinnedScratchTable(const PinnedScratchTable&) = delete;
    PinnedScratchTable& operator=(const PinnedScratchTable&) = delete;

private:
    uint16_t mNumber;
};


zpError Raise(Error_t_t code, uint32_t line, const char* text = nullptr)
{
    return zpRaisedError(code, kThisFile, line, true, text);
}

// The caller owns the result. On an error the half-made value is deleted and null returned, so
// there is nothing to free after a failure.
zccValue* NewText(zpError& rError, const char* text)
{
    zccValue* value = zcpNewValue(rError);
    if (value)
        value->Set(rError, 7, text, 0, zccValue::GetDefaultTableNumber());
    if (rError.IsError()) {
        delete value;
        return nullptr;
    }
    return value;
}

zctFormSet* TemplateOf(zccFormSet* formSet) { return formSet ? formSet->GetFormSetTemplate() : nullptr; }

}  // namespace

// Gives 1 when the text of the addressed field starts with f or F. An absent form set, an
// attribute that cannot be read, a load error and an empty text all give 0, and no error reaches
// the caller.
uint8_t efFormSetFlagFromField(zccFormSet* formSet)
{
    if (!formSet)
        return 0;
    zctFormID form(""), field("");
    try {
        // The attribute holds the address of the field to look at; form and field receive it. An
        // exception from here is taken to mean that the form set has no such field.
        zAttFieldAddressT<2199> box(formSet->GetFormSetTemplate());
        zctAttLockGuard lock(box);
        box.GetAddress(form, field);
    } catch (...) {
        return 0;
    }
    zpError error(0);
    zpString text;
    zccValueLoader loader(formSet);
    loader.GetFieldText(error, form, field, 0, text);
    return error.IsOK() && !text.IsEmpty() && (text.GetText()[0] == 'f' || text.GetText()[0] == 'F') ? 1 : 0;
}

// Allocation failures are reported through rError and not thrown, so the caller has to test it
// before starting a run.
zefCodeSection::zefCodeSection(zpError& rError, uint32_t callerContext, const zpString& callerText,
                               zefCancelCallback cancelCallback)
    : mInterpreter(rError, this), mCancel(cancelCallback), mCallerContext(callerContext), mCallerText(callerText)
{
    mOwnDataList.reset(new (std::nothrow) zefDataList());
    // mDataList is the list in use and can be pointed elsewhere during a linked run, while
    // mOwnDataList keeps the ownership.
    mDataList = mOwnDataList.get();
    mLookups.reset(new (std::nothrow) zefRunLookups());
    try {
        // Room is made once, up front: ReadFieldValue lends only while size is below capacity, so
        // lending cannot fail for want of memory.
        mLent.reserve(kMaxLent);
    } catch (const std::bad_alloc&) {
        // Without room nothing is lent: every read is a copy.
    }
    // An error already set by the interpreter's constructor is kept.
    if ((!mDataList || !mLookups) && rError.IsOK())
        rError = Raise(3, __LINE__);
}

zefCodeSection::~zefCodeSection()
{
    // The held form has to be unlocked while the interpreter and its stack still exist, as letting
    // go walks that stack.
    ReleaseValues();
    delete mStatements;
}

// Keeps one form locked at a time. Repeated reads of the same form cost a pointer comparison, and
// a different form first releases the one before. If locking fails, no form is held afterwards.
bool zefCodeSection::HoldValues(zpError& rError, zccForm* form)
{
    if (form == mHeldForm)
        return true;
    ReleaseValues();
    form->LockValues(rError);
    if (rError.IsError())
        return false;
    mHeldForm = form;
    return true;
}

// The order matters: lent values are copied while the form is still locked, because after
// UnlockValues the storage they point into may move.
void zefCodeSection::ReleaseValues()
{
    UnlendValues();
    if (mHeldForm)
        mHeldForm->UnlockValues();
    mHeldForm = nullptr;
}

// Gives each operand that still points at a lent value a copy of its own. It reaches the operand
// stack and nothing else, so code must not keep a lent pointer anywhere else across a call that
// may release the form.
void zefCodeSection::UnlendValues()
{
    if (mLent.empty())
        return;
    zcpOperandStack& stack = mInterpreter.GetStack();
    for (int16_t i = 0; i <= stack.GetTop(); ++i) {
        zcpOperand& x = *stack.GetEntry(i);
        const zccValue* value = x.GetValue();
        // Operands that own their value, or point at something that was not lent, are left as they
        // are.
        if (!value || x.mOwns || std::find(mLent.begin(), mLent.end(), value) == mLent.end())
            continue;
        zccValue* copy = nullptr;
        try {
            copy = new zccValue(*value);
        } catch (const std::bad_alloc&) {
        }
        // Without memory for a copy the operand becomes null and owns nothing, which is better
        // than a pointer into unlocked storage.
        x.mPayload.value = copy;
        x.mOwns = copy ? 1 : 0;
    }
    // Clearing a vector keeps its capacity, so the room reserved by the constructor serves the
    // whole life of the object.
    mLent.clear();
}

// The caller owns the result. An error that is already set yields null, so the counting methods
// can pass rError on without testing it.
zccValue* zefCodeSection::NewInteger(zpError& rError, uint32_t number)
{
    if (rError.IsError())
        return nullptr;
    zccValue* value = zcpNewValue(rError);
    if (value) {
        value->SetType(10);
        value->SetRawData(number);
    }
    return value;
}

zccEntity* zefCodeSection::Entity() const { return mFormSet ? mFormSet->GetEntity() : nullptr; }

// Null without an error means that there is no entity, for instance before the first run has set a
// form set.
zccFormSet* zefCodeSection::FindFormSet(zpError& rError, const zpString& name) const
{
    zccEntity* entity = Entity();
    if (rError.IsError() || !entity)
        return nullptr;
    return efFindFormSet(rError, entity, name);
}

// ------------------------------------------------------------------- runs

void zefCodeSection::Convert(zpError& rError, zccFormSet* formSet, uint16_t linkedIndex, zefOFStream* stream,
                             const std::vector<uint16_t>* recordIds, uint16_t includeMode)
{
    mLinkedIndex = linkedIndex;
    mStream = stream;
    // The link goes both ways: the list has to know the stream, and the stream the list. This
    // precedes the run because program steps may write at once.
    mDataList->SetStream(stream);
    if (stream)
        stream->SetDataList(mDataList);
    RunCodeSection(rError, formSet, recordIds, includeMode);
}

void zefCodeSection::RunCodeSection(zpError& rError, zccFormSet* formSet, const std::vector<uint16_t>* recordIds,
                                    uint16_t includeMode)
{
    mIncludeMode = includeMode;
    mFormSet = formSet;
    mRecordIds = recordIds;
    // Entries from an earlier run refer to templates and a form-set list that may have been
    // unloaded.
    if (mLookups)
        mLookups->Clear();
    zctFormSet* formSetTemplate = TemplateOf(formSet);
    if (!formSetTemplate || !mStream) {
        rError = Raise(4, __LINE__, "no form set or no output to convert");
        return;
    }
    // The list is owned by this call and published through mFormSetList while the program runs;
    // the address lookups depend on it.
    auto list = std::unique_ptr<zefAttFormSetList>(new (std::nothrow) zefAttFormSetList(formSetTemplate));
    if (!list) {
        rError = Raise(3, __LINE__);
        return;
    }
    rError = list->Load();
    if (rError.IsError())
        return;
    mFormSetList = list.get();
    // One interpreter serves outer and nested runs, so its section, context and cancel callback
    // are kept here and put back after execution.
    zcpAttCodeSection* previous = mInterpreter.GetCodeSection();
    zcpLocalValue* previousContext = mInterpreter.GetExecutionContext();
    zefCancelCallback previousCancel = mInterpreter.GetCancelCallback();
    {
        zefAttCodeSection main(formSetTemplate, 0, 0);
        // A supplied main section replaces the form set's own one at the top level only. RunNested
        // sets the record kind to 1, so nested form sets run their own program.
        const bool given = mGivenMain && mRecordKind == 0;
        mInterpreter.SetCodeSection(given ? mGivenMain : &main, nullptr, mCancel);
        try {
            // Declared before running, and thus destroyed after it: the copies made when lent
            // values are released still find the text table pinned.
            PinnedScratchTable pinned;
            struct Running {
                zefCodeSection* section;
                explicit Running(zefCodeSection* s) : section(s) { ++section->mRunDepth; }
                ~Running()
                {
                    --section->mRunDepth;
                    // Releases the held form on a normal end and when Execute throws. A nested run
                    // also lets go of a form held by the outer run, whose operands get copies
                    // because both share one stack.
                    section->ReleaseValues();
                }
                Running(const Running&) = delete;
                Running& operator=(const Running&) = delete;
            } running(this);
            rError = mInterpreter.Execute();
        } catch (const zpExceptionBase& e) {
            rError = zpError(e);
        }
        // Must happen inside this block, since the interpreter would otherwise keep a pointer to
        // main after its destruction.
        mInterpreter.SetCodeSection(previous, previousContext, previousCancel);
    }
    zpError unloaded = list->Unload();
    // A failed unload is reported only if the program itself succeeded, so the first error is the
    // one that survives.
    if (rError.IsOK() && unloaded.IsError())
        rError = unloaded;
    mFormSetList = nullptr;
    if (mLookups)
        mLookups->Clear();
}

// Runs another form set in the middle of a run. The state of the outer run is kept in locals and
// put back afterwards, whether or not the nested run reports an error.
void zefCodeSection::RunNested(zpError& rError, zccFormSet* formSet, const std::vector<uint16_t>* recordIds,
                               uint16_t includeMode)
{
    zefStatementList* statements = mStatements;
    const std::vector<uint16_t>* ids = mRecordIds;
    uint16_t mode = mIncludeMode, kind = mRecordKind;
    zefAttFormSetList* list = mFormSetList;
    zccForm* form = mForm;
    zccFormSet* set = mFormSet;
    mForm = nullptr;
    // With a null list the nested run creates its own statements on first use and does not add to
    // the outer run's.
    mStatements = nullptr;
    // Kind 1 makes the counters book the nested run's records and statements apart from those of
    // the top run, so the count queries can give either figure.
    mRecordKind = 1;
    RunCodeSection(rError, formSet, recordIds, includeMode);
    mFormSet = set;
    mForm = form;
    // The nested run's list is freed before the outer pointer overwrites the only reference to it.
    delete mStatements;
    mStatements = statements;
    mRecordIds = ids;
    mIncludeMode = mode;
    mRecordKind = kind;
    mFormSetList = list;
}

// Runs the program of the main form set from within another one, with its own overrides, option
// mode and record list. Without a main form set it returns with rError unchanged.
void zefCodeSection::CallMainFormSet(zpError& rError, uint16_t includeMode, const std::vector<zccValue*>& names,
                                     const zccValue* override1, const zccValue* override2, uint8_t optionMode,
                                     const uint16_t* statementNumber)
{
    zccEntity* entity = Entity();
    if (rError.IsError() || !entity)
        return;
    zccFormSetInfoList infos;
    entity->BuildFormSetInfoList(rError, infos);
    if (rError.IsError())
        return;
    zccFormSetInfo* info = infos.GetNthKindBit0(0);
    zccFormSet* main = info ? FindFormSet(rError, info->GetName()) : nullptr;
    if (!main || rError.IsError())
        return;
    // A program that calls itself without testing the conversion flag would recurse without end.
    if (mMainCalls >= kMaxMainCalls) {
        // Ends every run up to the top, as a spent step budget does.
        rError = Raise(kpErrStepBudget, __LINE__, "the main form set's calls nest too deep");
        return;
    }
    // Lowers the call depth on every return path below, including the one after a failed record
    // list.
    struct Nesting {
        uint16_t& calls;
        explicit Nesting(uint16_t& c) : calls(c) { ++calls; }
        ~Nesting() { --calls; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
    } nesting(mMainCalls);
    mSubstitutions.SetTemplate(main->GetFormSetTemplate());
    std::vector<uint16_t> recordIds;
    efBuildRecordIdList(rError, main->GetFormSetTemplate(), names, recordIds);
    if (rError.IsError()) {
        mSubstitutions.SetTemplate(nullptr);
        return;
    }
    const zccValue* saved1 = mOverride1;
    const zccValue* saved2 = mOverride2;
    uint8_t savedMode = mOption.GetMode();
    uint32_t savedNumber = mStatementNumberOverride;
    mOverride1 = override1;
    mOverride2 = override2;
    // All ones means that no number was given. A real number has 16 bits and cannot equal it, so
    // statement number 65535 can still be passed.
    mStatementNumberOverride = statementNumber ? *statementNumber : 0xFFFFFFFF;
    mOption.SetMode(rError, optionMode);
    if (rError.IsOK()) {
        // Inside a linked run the call gets counters and a data list of its own, so its figures do
        // not mix with the linked form set's. Otherwise mCalledRun alone marks the call. Both
        // cases make the conversion flag read 0.
        if (mLinkedRun) {
            mCalledRecords.reset(new (std::nothrow) zefRecordCounter());
            mCalledStatements.reset(new (std::nothrow) zefStatementCounter());
            mCalledDataList.reset(new (std::nothrow) zefDataList());
            if (!mCalledRecords || !mCalledStatements || !mCalledDataList) {
                rError = Raise(3, __LINE__);
            } else {
                mOwnCounters = 1;
                mCalledDataList->SetStream(mStream);
                if (mStream && mStream->IsBuffering()) {
                    mStream->SetDataList(mCalledDataList.get());
                    // While the stream buffers records, the called form set's data comes first and
                    // the linked one's stays reachable as the secondary list. EnterLinkedContext
                    // relies on the two pointers set next.
                    mStream->SetSecondaryDataList(mDataList);
                    mLinkedFormSet = mFormSet;
                    mLinkedFormSetList = mFormSetList;
                }
            }
        } else {
            mCalledRun = 1;
        }
        if (rError.IsOK())
            RunNested(rError, main, &recordIds, includeMode);
    }
    mCalledRun = 0;
    mCalledRecords.reset();
    mCalledStatements.reset();
    mOwnCounters = 0;
    if (mCalledDataList) {
        if (mStream && mStream->IsBuffering()) {
            // The collected data is handed over only after success, and before the list is
            // destroyed below.
            if (rError.IsOK())
                mCalledDataList->MergeInto(rError, *mDataList);
            mStream->SetDataList(mDataList);
            mStream->SetSecondaryDataList(nullptr);
            mLinkedFormSet = nullptr;
            mLinkedFormSetList = nullptr;
        }
        mCalledDataList.reset();
    }
    mOverride1 = saved1;
    mOverride2 = saved2;
    // Character translations added by the called program end with the call.
    if (mStream)
        mStream->ClearTranslations();
    // The old mode is restored under an error value of its own, so that rError keeps the result of
    // the call.
    zpError mode(0);
    mOption.SetMode(mode, savedMode);
    mStatementNumberOverride = savedNumber;
    mSubstitutions.SetTemplate(nullptr);
}

// Converts the second form set chosen by mLinkedIndex. It does nothing in a linked or called run,
// which keeps the conversion from starting itself again.
void zefCodeSection::ConvertLinkedFormSet(zpError& rError)
{
    if (rError.IsError() || mLinkedRun || mCalledRun)
        return;
    zccEntity* entity = Entity();
    if (!entity)
        return;
    zccFormSetInfoList infos;
    entity->BuildFormSetInfoList(rError, infos);
    // Index 65535 stands for no linked form set; an index beyond the list is treated alike,
    // without an error.
    if (rError.IsError() || mLinkedIndex >= 65535 || mLinkedIndex >= infos.GetCount())
        return;
    zccFormSetInfo* info = infos.GetAt(mLinkedIndex);
    zccFormSet* linked = info ? FindFormSet(rError, info->GetName()) : nullptr;
    if (!linked || rError.IsError())
        return;
    mLinkedName = info->GetName();
    mLinkedFlag = efFormSetFlagFromField(linked);
    std::unique_ptr<zefDataList> list(new (std::nothrow) zefDataList());
    if (!list) {
        rError = Raise(3, __LINE__);
        return;
    }
    mLinkedRun = 1;
    mSavedDataList = mDataList;
    mDataList = list.get();
    mDataList->SetStream(mStream);
    // With no record list ShouldSkipRecord lets each record through.
    RunNested(rError, linked, nullptr, 0);
    // The member has to point at the former list again before the local one is destroyed on
    // return.
    mDataList = mSavedDataList;
    mSavedDataList = nullptr;
    mLinkedRun = 0;
}

// Switches to the linked form set while the main one is being called, as recorded by
// CallMainFormSet. There is one save slot, so each call needs its LeaveLinkedContext before the
// next; a second entry would overwrite the state to return to.
void zefCodeSection::EnterLinkedContext()
{
    mSaved = SavedContext{mFormSet, mForm, mStatements, mRecordIds, mIncludeMode, mFormSetList, mOption.GetMode()};
    mFormSet = mLinkedFormSet;
    mFormSetList = mLinkedFormSetList;
    mIncludeMode = 0;
    mForm = nullptr;
    mStatements = nullptr;
    mRecordIds = nullptr;
    zpError dropped(0);
    mOption.SetMode(dropped, 0);
}

// Puts back what EnterLinkedContext stored and empties the slot.
void zefCodeSection::LeaveLinkedContext()
{
    mFormSet = mSaved.formSet;
    mForm = mSaved.form;
    mStatements = mSaved.statements;
    mRecordIds = mSaved.recordIds;
    mIncludeMode = mSaved.includeMode;
    mFormSetList = mSaved.formSetList;
    zpError dropped(0);
    mOption.SetMode(dropped, mSaved.option);
    mSaved = SavedContext{};
}

// Lets the program's own values through for a while: with null overrides WriteOverride1 and
// WriteOverride2 fall back to their argument. The saved pair is a single slot, so calls must not
// nest.
void zefCodeSection::SuspendOverrides()
{
    mSavedOverride1 = mOverride1;
    mSavedOverride2 = mOverride2;
    mSubstitutions.Suspend();
    mOverride1 = nullptr;
    mOverride2 = nullptr;
}

void zefCodeSection::ResumeOverrides()
{
    mSubstitutions.Resume();
    mOverride1 = mSavedOverride1;
    mOverride2 = mSavedOverride2;
    mSavedOverride1 = nullptr;
    mSavedOverride2 = nullptr;
}

// Returns 1 when the record procedure is to be passed over. In mode 0 the list names records to
// leave out, in other modes the records to keep. With the list {5}, mode 0 runs record 7 and mode
// 1 runs record 5.
uint16_t zefCodeSection::ShouldSkipRecord(zpError& rError, uint16_t number)
{
    if (!mRecordIds)
        return 0;
    bool listed = std::find(mRecordIds->begin(), mRecordIds->end(), number) != mRecordIds->end();
    if (mIncludeMode == 0 ? !listed : listed)
        return 0;
    zefAttRecordList records(TemplateOf(mFormSet));
    zpError loaded = records.Load();
    if (loaded.IsError()) {
        // If the record attribute cannot be loaded, the record is skipped and the error handed on.
        rError = loaded;
        return 1;
    }
    zpError por(0);
    // A record that would be left out still runs when the attribute marks it as such a procedure.
    // An error of this query is dropped, and the returned value decides.
    uint16_t always = records.IsPORProcedure(por, number);
    records.Unload();
    return always == 1 ? 0 : 1;
}

// ---------------------------------------------------------------- records

void zefCodeSection::BeginRecordProcedure(zpError& rError, uint16_t number)
{
    // Chunk number 65535 spans the whole record; EndRecordProcedure closes the same number.
    if (mOption.WantsRecords())
        LengthFields()->OpenChunk(rError, 65535);
    // Set even when no records are wanted, because added statements are filed under the current
    // record number.
    mCurrentRecord = number;
}

void zefCodeSection::EndRecordProcedure(zpError& rError)
{
    if (!mOption.WantsRecords()) {
        mCurrentRecord = 65535;
        return;
    }
    LengthFields()->CloseChunk(rError, 65535);
    mCurrentRecord = 65535;
    if (!mStream)
        return;
    if (mStream->IsBuffering()) {
        // A buffering stream gets a break point here, and its records are counted in
        // EndRecordBuffer. Outside buffering and raw mode one procedure counts as one record.
        mStream->SetBreakPoint();
    } else if (!mStream->IsRaw()) {
        mRecords.IncrementTotal(mRecordKind);
        if (mCalledRecords)
            mCalledRecords->IncrementTotal(1);
    }
}

void zefCodeSection::BeginRecordBuffer(zpError& rError, const zefRecordLayout& layout)
{
    if (rError.IsError() || !mOption.WantsRecords() || !mStream)
        return;
    mStream->BeginRecord(rError, layout, &mInterpreter, mDataList);
}

void zefCodeSection::EndRecordBuffer(zpError& rError)
{
    if (!mOption.WantsRecords() || !mStream)
        return;
    // Ending one buffer can yield several records, so the total grows by the number the stream
    // reports.
    uint16_t n = mStream->EndRecord(rError);
    for (uint16_t i = 0; i < n; ++i) {
        mRecords.IncrementTotal(mRecordKind);
        if (mCalledRecords)
            mCalledRecords->IncrementTotal(0);
    }
}

void zefCodeSection::OpenChunk(zpError& rError, uint16_t number)
{
    if (mOption.WantsRecords())
        LengthFields()->OpenChunk(rError, number);
}

void zefCodeSection::CloseChunk(zpError& rError, uint16_t number)
{
    if (mOption.WantsRecords())
        LengthFields()->CloseChunk(rError, number);
}

void zefCodeSection::PlaceLengthField(zpError& rError, uint16_t number, uint16_t width)
{
    if (mOption.WantsRecords())
        LengthFields()->PlaceLengthField(rError, number, width);
}

void zefCodeSection::CountRecordProcedure(uint16_t n)
{
    if (!mOption.WantsRecords())
        return;
    zpError ignored(0);
    // Counting errors are ignored on purpose of the signature: the method has no way to report
    // them, and output goes on.
    mRecords.CountRecord(ignored, n, mRecordKind);
    if (mCalledRecords)
        mCalledRecords->CountRecord(ignored, n, 0);
}

void zefCodeSection::WriteTaggedField(zpError& rError, const zccValue* label, const zccValue* value, uint16_t braces)
{
    if (mOption.WantsRecords() && mStream)
        efWriteTaggedValue(rError, *mStream, label, value, braces);
}

// Writes a value as text and flushes it. Short plain texts avoid building a zpString; other types
// and texts of 256 characters or more take the general path at the end.
void zefCodeSection::WriteValueText(zpError& rError, const zccValue* value)
{
    if (!mOption.WantsRecords() || !value || !mStream)
        return;
    // A short plain text goes out from a copy on the stack in record mode:
    // writing may run a page header's procedure, which can move the stored
    // text. Outside record mode nothing runs, and it goes out as it is stored.
    if (value->GetType() == zccValue::kText) {
        const char* stored = nullptr;
        uint32_t length = 0;
        value->GetHandleStringView(rError, stored, length);
        if (rError.IsError())
            return;
        char copy[256];
        if (length < sizeof copy && !mStream->IsBuffering()) {
            mStream->PutText(stored ? stored : "", uint16_t(length));
            mStream->Flush();
            return;
        }
        // A length of at most 255 leaves room for the terminator that the one-argument PutText
        // needs.
        if (length < sizeof copy) {
            std::memcpy(copy, stored ? stored : "", length);
            copy[length] = 0;
            mStream->PutText(copy);
            mStream->Flush();
            return;
        }
    }
    zpString text;
    value->GetText(rError, text, 3);
    if (rError.IsError())
        return;
    mStream->PutText(text.GetText());
    mStream->Flush();
}

// A substitution registered for the current record takes precedence over the value the program
// supplies.
void zefCodeSection::WriteRecordIdText(zpError& rError, const zccValue* value)
{
    if (!mOption.WantsRecords() || !mStream)
        return;
    zpString text;
    if (mSubstitutions.Find(rError, mCurrentRecord, text)) {
        mStream->PutText(text.GetText());
        mStream->Flush();
        return;
    }
    WriteValueText(rError, value);
}

// The override set by CallMainFormSet replaces the program's value for as long as that call runs,
// unless it is suspended.
void zefCodeSection::WriteOverride1(zpError& rError, const zccValue* value)
{
    WriteValueText(rError, mOverride1 ? mOverride1 : value);
}

void zefCodeSection::WriteOverride2(zpError& rError, const zccValue* value)
{
    WriteValueText(rError, mOverride2 ? mOverride2 : value);
}

void zefCodeSection::AddTranslationFromValues(zpError& rError, const zccValue* from, const zccValue* to)
{
    if (!mOption.WantsRecords() || !from || !to || !mStream)
        return;
    zpString a, b;
    from->GetText(rError, a, 3);
    if (rError.IsOK())
        to->GetText(rError, b, 3);
    // Only the first character of each text counts: from "AB" and "xy" the stream learns to turn A
    // into x.
    if (rError.IsOK())
        mStream->AddTranslation(rError, a.GetText()[0], b.GetText()[0]);
}

void zefCodeSection::AddRecordIdSubstitution(zpError& rError, const zccValue* name, const zccValue* replacement)
{
    if (mOption.WantsRecords() && name && replacement)
        mSubstitutions.Add(rError, *name, *replacement);
}

// ----------------------------------------------------------------- counts

zccValue* zefCodeSection::GetRecordCount(zpError& rError, uint16_t number, uint16_t both)
{
    // During a call made from a linked run the called program sees its own counts; otherwise the
    // counts of the whole conversion apply.
    const zefRecordCounter& counter = mCalledRecords ? *mCalledRecords : mRecords;
    uint32_t n = counter.GetCount(number, 0) + (both ? counter.GetCount(number, 1) : 0);
    return NewInteger(rError, n);
}

zccValue* zefCodeSection::GetRecordTotal(zpError& rError, uint16_t both)
{
    const zefRecordCounter& counter = mCalledRecords ? *mCalledRecords : mRecords;
    uint32_t n = counter.GetTotal(0);
    if (both) {
        n += counter.GetTotal(1);
        // Pages after the first add one record each: page number 3 adds 2. The test against 0
        // keeps the subtraction from wrapping around.
        if (mStream && (mStream->IsBuffering() || mStream->IsRaw()) && mStream->GetPageNumber() > 0)
            n += mStream->GetPageNumber() - 1u;
    }
    return NewInteger(rError, n);
}

// Kind 0 is the top run; the nested runs' statements join in when both is 1.
zccValue* zefCodeSection::GetStatementCount(zpError& rError, uint16_t both)
{
    return NewInteger(rError, uint32_t(mStatementCounts.GetStatementCount(0)) +
                                  (both == 1 ? mStatementCounts.GetStatementCount(1) : 0));
}

zccValue* zefCodeSection::GetStatementRecords(zpError& rError, uint16_t both)
{
    return NewInteger(rError, uint32_t(mStatementCounts.GetStatementRecords(0)) +
                                  (both == 1 ? mStatementCounts.GetStatementRecords(1) : 0));
}

zccValue* zefCodeSection::GetPageCount(zpError& rError)
{
    return NewInteger(rError, mStream ? mStream->GetPageCount() : 0);
}

zccValue* zefCodeSection::IsStandalone(zpError& rError) { return NewInteger(rError, mCallerContext == 0 ? 1 : 0); }

zccValue* zefCodeSection::GetCallerText(zpError& rError)
{
    return rError.IsError() ? nullptr : NewText(rError, mCallerText.GetText());
}

zccValue* zefCodeSection::GetConversionFlagValue(zpError& rError)
{
    // Reads 0 within a called main form set, even when the conversion flag is on. A program tests
    // this to avoid calling itself again.
    return NewInteger(rError, mConversionFlag && !mCalledRun && !mOwnCounters ? 1 : 0);
}

zccValue* zefCodeSection::GetConversionOptionValue(zpError& rError)
{
    zctFormSet* formSetTemplate = TemplateOf(mFormSet);
    if (rError.IsError() || !formSetTemplate || (formSetTemplate->GetFlags() & 0x10000) == 0)
        return nullptr;
    // Null says that the option does not apply here, which a program can tell apart from an option
    // that is 0.
    if (!mConversionFlag || mCalledRun || mOwnCounters)
        return nullptr;
    return NewInteger(rError, mConversionOption ? 1 : 0);
}

zccValue* zefCodeSection::GetStatementNumber(zpError& rError)
{
    // Asking for the number creates the list if needed, so a program can read it before adding its
    // first statement.
    CreateStatementList(rError);
    if (rError.IsError() || !mStatements)
        return nullptr;
    return NewInteger(rError, mStatements->GetNumber());
}

void zefCodeSection::SetStatementNumber(zpError& rError, const zccValue* value)
{
    CreateStatementList(rError);
    uint16_t number = efWholeNumber(rError, value);
    if (rError.IsOK() && mStatements)
        mStatements->SetNumber(number);
}

// -------------------------------------------------------------- form data

bool zefCodeSection::AddressedFormSet(zpError& rError, const zefFormAddress& address, zccFormSet*& formSet,
                                      zefAttFormSet& element, uint32_t line)
{
    // Finds the form set an address refers to and its element in the list. True with a null
    // formSet is possible, when the address names a form set that is not found; callers have to
    // test both. The line argument makes the error point at the caller.
    formSet = nullptr;
    if (!mFormSet || !mFormSetList) {
        rError = Raise(kefErrNotInFormSetList, line, "no form-set list to address a form in");
        return false;
    }
    uint16_t index = 0;
    if (address.hasFormSet) {
        index = address.formSetIndex;
    } else if (!(mLookups ? mLookups->FormSetIndex(*mFormSetList, *mFormSet, index)
                          : mFormSetList->FindFormSetIndex(mFormSet->GetFormSetID(), index))) {
        rError = Raise(kefErrNotInFormSetList, line, "the converted form set is not in the form-set list");
        return false;
    }
    mFormSetList->GetAt(rError, index, element);
    if (rError.IsError())
        return false;
    // Without an explicit form set the address means the one being converted, so no search by name
    // is needed.
    if (!address.hasFormSet) {
        formSet = mFormSet;
        return true;
    }
    zpString name;
    element.GetName(rError, name);
    formSet = rError.IsOK() ? FindFormSet(rError, name) : nullptr;
    return rError.IsOK();
}

// Walks the address pairs, each a form index and a copy number. The first is looked up in the form
// set, later ones among the children of the form before: (3,1),(7,2) is copy 2 of form 7 below
// copy 1 of form 3. A form that is not there gives null without an error, as does an empty list of
// pairs.
zccForm* zefCodeSection::ResolveFormAddress(zpError& rError, const zefFormAddress& address)
{
    if (rError.IsError())
        return nullptr;
    zccFormSet* formSet = nullptr;
    zefAttFormSet element;
    if (!AddressedFormSet(rError, address, formSet, element, __LINE__) || !formSet)
        return nullptr;
    zccForm* form = nullptr;
    for (size_t i = 0; i < address.pairs.size(); ++i) {
        zctFormID formID;
        if (element.GetFormID(address.pairs[i].first, formID).IsError())
            return nullptr;
        if (i == 0) {
            zccFormBase* found = nullptr;
            if (mLookups) {
                found = mLookups->FindForm(*formSet, formID.GetChars(), address.pairs[i].second);
            } else {
                char text[9] = {};
                std::memcpy(text, formID.GetChars(), 8);
                found = formSet->FindForm(text, address.pairs[i].second);
            }
            // A value form, the kind a loaded form set holds, needs no search of the hierarchy.
            if (found && typeid(*found) == typeid(zccValueForm))
                form = static_cast<zccValueForm*>(found);
            else
                form = dynamic_cast<zccForm*>(found);
        } else {
            form = form->FindChildForm(formID, address.pairs[i].second);
        }
        // Ends the walk here because the next round would call FindChildForm on a null form.
        if (!form)
            return nullptr;
    }
    return form;
}

void zefCodeSection::SetCurrentForm(zpError& rError, const zefFormAddress& address)
{
    zccForm* form = ResolveFormAddress(rError, address);
    // A form that does not exist makes the current form null, so later reads give no value. After
    // an error the former form stays.
    if (rError.IsOK())
        mForm = form;
}

// Gives the highest copy number and not the number of copies: with copies 1 and 3 the result is 3.
// A missing form set or parent form gives 0.
zccValue* zefCodeSection::CountForms(zpError& rError, const zefFormAddress& address)
{
    if (rError.IsError())
        return nullptr;
    zccFormSet* formSet = nullptr;
    zefAttFormSet element;
    if (!AddressedFormSet(rError, address, formSet, element, __LINE__))
        return nullptr;
    uint16_t highest = 0;
    if (formSet && !address.pairs.empty()) {
        zctFormID last;
        if (element.GetFormID(address.pairs.back().first, last).IsOK()) {
            if (address.pairs.size() == 1) {
                highest = formSet->GetHighestCopyNumber(last);
            } else {
                // Children are counted below their parent, so the last pair is taken off and the
                // rest resolved as an address of its own.
                zefFormAddress parent = address;
                parent.pairs.pop_back();
                if (zccForm* form = ResolveFormAddress(rError, parent))
                    highest = form->GetHighestChildCopyNumber(last);
            }
        }
    }
    return NewInteger(rError, highest);
}

zccForm* zefCodeSection::FormFor(zpError& rError, const zefFormAddress* address)
{
    if (rError.IsError())
        return nullptr;
    return address ? ResolveFormAddress(rError, *address) : mForm;
}

// Replaces any failure to resolve the address by error 118. A form that is merely absent still
// comes back as null without an error.
zccForm* zefCodeSection::CountedFormFor(zpError& rError, const zefFormAddress* address, uint32_t line)
{
    if (rError.IsError())
        return nullptr;
    zpError resolved(0);
    zccForm* form = FormFor(resolved, address);
    if (resolved.IsError()) {
        rError = Raise(118, line, "the form address could not be resolved");
        return nullptr;
    }
    return form;
}

// For callers that need a value of their own: a lent value is copied here, any other result
// already belongs to the caller.
zccValue* zefCodeSection::GetFieldValue(zpError& rError, const zctFormID& field, uint16_t element,
                                        const zefFormAddress* address)
{
    bool lent = false;
    zccValue* value = ReadFieldValue(rError, field, element, address, lent);
    if (!lent || !value)
        return value;
    zccValue* copy = new zccValue(*value);
    if (!copy)
        rError = Raise(3, __LINE__);
    return copy;
}

// Reads one field, either lending the stored value or returning a copy. If lent is true the caller
// must not delete the value, and it stays good until the form is released. If lent is false the
// caller owns it. Null without an error means no form or no value.
zccValue* zefCodeSection::ReadFieldValue(zpError& rError, const zctFormID& field, uint16_t element,
                                         const zefFormAddress* address, bool& lent)
{
    lent = false;
    if (rError.IsError())
        return nullptr;
    zccForm* form = address ? ResolveFormAddress(rError, *address) : mForm;
    if (!form || rError.IsError())
        return nullptr;
    zctForm* formTemplate = form->GetFormTemplate();
    // Without a template or lookup table entry is null, and the field is then read by id with its
    // limits loaded for that one read.
    zefRunLookups::Entry* entry = formTemplate && mLookups ? mLookups->Find(formTemplate, field) : nullptr;
    const bool valueForm = typeid(*form) == typeid(zccValueForm);
    // In a run a value form stays locked until the run reads another form or
    // ends; other kinds, and reads outside a run, lock for each read.
    const bool held = valueForm && mRunDepth;
    std::optional<zccValueLockScope> lock;
    if (held) {
        if (form != mHeldForm && !HoldValues(rError, form))
            return nullptr;
    } else {
        // The optional keeps the lock until the method returns, so the copy below is made while
        // the values cannot move.
        lock.emplace(rError, *form);
        if (rError.IsError())
            return nullptr;
    }
    zccFormValue* value = nullptr;
    // A value form with a template numbers its fields as the template does;
    // other kinds keep their own numbering and are asked each time.
    if (entry && valueForm) {
        // The template's number for a field is looked up once and reused for further copies of the
        // form. A field that is not in the template stays at 0 and yields no value.
        if (entry->number == 0)
            entry->number = form->GetFieldNumber(rError, field);
        if (entry->number != 0 && rError.IsOK())
            value = form->GetValue(rError, entry->number, element, false);
    } else {
        value = form->GetFieldValue(rError, field, element, false);
    }
    // A field that exists but was not filled in reads as null, not as an empty text.
    if (rError.IsError() || !value || (value->GetStateFlags() & zccFormValue::kStateHasValue) == 0)
        return nullptr;
    zccValue& stored = *value;
    // Only a plain text meets the field's limits.
    const bool text = stored.GetType() == zccValue::kText;
    if (text && entry && !entry->limitsLoaded) {
        rError = efLoadFieldLimits(formTemplate, field, entry->limits, entry->found);
        // Marked as loaded after success only, so a failed load is tried again at the next read.
        entry->limitsLoaded = rError.IsOK();
        if (rError.IsError())
            return nullptr;
        entry->verdicts.Load(entry->limits, entry->found);
    }
    // A held form's values stay where they are until it is let go. A text is lent
    // only when its field's limits keep it as it is (the field procedures read it
    // in place); one they change is a copy. A copy would drop the alias flag.
    const bool keptText = text && entry && entry->verdicts.Keep(stored);
    if (held && (!text || keptText) && (stored.GetFlags() & zccValue::kFlagAlias) == 0) {
        // When the room is used up, the lent values still on the stack are turned into copies and
        // the list starts empty. If the constructor could reserve nothing, the test below fails
        // and the read falls through to a copy.
        if (mLent.size() == mLent.capacity())
            UnlendValues();
        // Within the room made at the start: never a reallocation.
        if (mLent.size() < mLent.capacity()) {
            mLent.push_back(&stored);
            lent = true;
            return &stored;
        }
    }
    zccValue* copy = new zccValue(stored);
    if (!copy) {
        rError = Raise(3, __LINE__);
        return nullptr;
    }
    if (text && entry) {
        // Limits that would leave the text unchanged are not applied.
        if (!entry->verdicts.Keep(*copy))
            efApplyLoadedFieldLimits(rError, entry->limits, entry->found, copy);
    } else if (text)
        efApplyFieldLimits(rError, formTemplate, field, copy);
    if (rError.IsError()) {
        delete copy;
        return nullptr;
    }
    return copy;
}

// Collects one column of a table, a value for each row up to the last used row of the whole table,
// so columns of one table have equal lengths. If row 2 of 3 is empty, the list still has three
// entries.
void zefCodeSection::GetFieldArray(zpError& rError, zcpOperand& out, const zctFormID& field,
                                   const zefFormAddress* address)
{
    zccForm* form = FormFor(rError, address);
    if (!form || rError.IsError() || !form->GetFormTemplate())
        return;
    out.mKind = zcpOperand::kList;
    out.mOwns = 1;
    out.mCount = 0;
    out.mArray = nullptr;
    uint16_t rows = 0;
    {
        // The lock ends with this block, before GetFieldValue takes its own for each row.
        zccValueLockScope lock(rError, *form);
        if (rError.IsError())
            return;
        uint16_t table = form->GetFormTemplate()->FindTableOfField(field);
        rows = table ? form->GetLastUsedRowOfArray(rError, table) : 0;
    }
    if (rError.IsError())
        return;
    // At least one element is allocated, so an empty list still has an array.
    out.mArray = new (std::nothrow) zccValue*[rows ? rows : 1];
    if (!out.mArray) {
        rError = Raise(3, __LINE__);
        return;
    }
    for (uint16_t row = 1; row <= rows && rError.IsOK(); ++row) {
        zccValue* copy = GetFieldValue(rError, field, row, address);
        if (!copy && rError.IsOK()) {
            copy = zcpNewValue(rError);  // an empty row keeps its place
            if (copy)
                copy->SetType(7);
        }
        if (copy)
            out.mArray[out.mCount++] = copy;
    }
    // After an error the values gathered so far are freed with the array.
    if (rError.IsError())
        out.FreeArray();
}

// Kind 1 asks for the last used row, kind 2 for the number of used rows, so gaps make a
// difference. Other kinds give 0.
zccValue* zefCodeSection::GetRowCount(zpError& rError, uint16_t kind, const zctFormID& field,
                                      const zefFormAddress* address)
{
    zccForm* form = CountedFormFor(rError, address, __LINE__);
    if (!form)
        return nullptr;
    uint16_t rows = 0;
    {
        zccValueLockScope lock(rError, *form);
        if (rError.IsError())
            return nullptr;
        if (kind == 1)
            rows = form->GetLastUsedRow(rError, field);
        else if (kind == 2)
            rows = form->GetUsedRowCountOfArrayID(rError, field);
    }
    return rError.IsError() ? nullptr : NewInteger(rError, rows);
}

zccValue* zefCodeSection::SumColumn(zpError& rError, const zctFormID& field, uint16_t from, uint16_t to,
                                    const zefFormAddress* address)
{
    return zcconvSumFieldRange(rError, CountedFormFor(rError, address, __LINE__), field, from, to);
}

uint16_t zefCodeSection::FieldHasStateFlag8(zpError& rError, const zctFormID& field, uint16_t element,
                                            const zefFormAddress* address)
{
    return zcconvFieldHasStateFlag8(rError, FormFor(rError, address), field, element);
}

zccValue* zefCodeSection::GetPickListText(zpError& rError, const zctFormID& formID, const zctFormID& field,
                                          const zpString& text)
{
    zctFormSet* formSetTemplate = TemplateOf(mFormSet);
    if (rError.IsError() || !formSetTemplate)
        return nullptr;
    zctForm* formTemplate = formSetTemplate->FindForm(formID);
    if (!formTemplate)
        return nullptr;
    try {
        AttributeUtilities::FieldScope scope(formTemplate, field);
        zpString display;
        AttributeUtilities::GetPickListText(scope, text, display);
        return NewText(rError, display.GetText());
    } catch (const zpExceptionBase& e) {
        zpError error(e);
        // Error 503 is taken as an ordinary miss and gives null; other errors go to the caller.
        if (error.GetCode() != 503)
            rError = error;
    }
    return nullptr;
}

// ------------------------------------------------------------- statements

void zefCodeSection::CreateStatementList(zpError& rError)
{
    // Calling this again is harmless, so each statement method can begin with it. One list lasts
    // for a run, since RunNested swaps the member.
    if (rError.IsError() || mStatements || !mFormSet)
        return;
    // These defaults stay in force when the form set has no statement attribute or reading it
    // throws.
    zefStatementInfo info(65535, 65535, 65535, 65535, 65535, 1, 0);
    zctFormSet* formSetTemplate = TemplateOf(mFormSet);
    if (formSetTemplate) {
        try {
            zefAttInfo attribute(formSetTemplate);
            if (attribute.Load().IsOK()) {
                attribute.GetStatementInfo(info);
                attribute.Unload();
            }
        } catch (const zpExceptionBase&) {
        }
    }
    // A number passed with the call of the main form set wins over the attribute's first number.
    if (mStatementNumberOverride != 0xFFFFFFFF)
        info.SetFirstNumber(uint16_t(mStatementNumberOverride & 0xFFFF));
    zpError made(0);
    std::unique_ptr<zefStatementList> list(new (std::nothrow) zefStatementList(made, mFormSet, info, mOption));
    if (!list) {
        rError = Raise(3, __LINE__);
        return;
    }
    if (made.IsError()) {
        rError = made;
        return;
    }
    mStatements = list.release();
}

// Books a statement after an add, comparing the list size with the one taken before. An add that
// created no new statement is not counted, nor is one made while the stream buffers.
void zefCodeSection::CountNewStatement(zpError& rError, size_t before)
{
    if (rError.IsError() || !mOption.WantsStatements() || !mStatements ||
        mStatements->GetStatementCount() != before + 1 || (mStream && mStream->IsBuffering()))
        return;
    mStatementCounts.CountStatement(rError, mRecordKind);
    // Set and not added, because the list reports its running total of lines.
    mStatementCounts.SetStatementRecords(rError, mRecordKind, mStatements->GetTotalLines());
    if (mCalledStatements) {
        mCalledStatements->CountStatement(rError, 1);
        mCalledStatements->SetStatementRecords(rError, 1, mStatements->GetTotalLines());
    }
}

void zefCodeSection::AddExplanation(zpError& rError, const zccValue* title, zefValueArray values,
                                    const zccValue* label)
{
    CreateStatementList(rError);
    if (rError.IsError() || !mStatements || !mStream)
        return;
    size_t before = mStatements->GetStatementCount();
    mStatements->AddExplanation(rError, *mStream, label, std::move(values), title, mCurrentRecord);
    CountNewStatement(rError, before);
}

void zefCodeSection::AddOverflow(zpError& rError, uint16_t force, const zefValueArray& labels, zefValueArray widths,
                                 std::vector<zefValueArray> columns, const zccValue* title, const zccValue* headings)
{
    CreateStatementList(rError);
    if (rError.IsError() || !mStatements || !mStream)
        return;
    size_t before = mStatements->GetStatementCount();
    mStatements->AddOverflow(rError, force, *mStream, labels, std::move(widths), std::move(columns), title, headings,
                             mCurrentRecord);
    CountNewStatement(rError, before);
}

// Hands further columns to the list and leaves the statement counts alone.
void zefCodeSection::AddOverflowColumns(zpError& rError, std::vector<zefValueArray> columns)
{
    CreateStatementList(rError);
    if (rError.IsOK() && mStatements)
        mStatements->AddOverflowColumns(rError, std::move(columns));
}

void zefCodeSection::WriteStatements(zpError& rError, const std::vector<zccValue*>& names)
{
    // Creates no list: if the program added no statements, there is nothing to write.
    if (rError.IsError() || !mStatements || !mStream)
        return;
    std::unique_ptr<zccValue> name, terminator;
    if (mStream->IsBuffering()) {
        // In buffering mode the statements carry this fixed name and terminator instead of the
        // caller's overrides.
        name.reset(NewText(rError, "!!!!"));
        terminator.reset(NewText(rError, "$"));
        if (rError.IsError())
            return;
        mStatements->SetNameValue(name.get());
        mStatements->SetTerminatorValue(terminator.get());
    } else {
        mStatements->SetNameValue(mOverride1);
        mStatements->SetTerminatorValue(mOverride2);
    }
    std::vector<uint16_t> ids;
    efBuildRecordIdList(rError, TemplateOf(mFormSet), names, ids);
    uint32_t written = 0;
    if (rError.IsOK())
        mStatements->Write(rError, written, *mStream, ids);
    // The list holds bare pointers to the two local values, so they are taken back before those
    // are destroyed.
    mStatements->SetNameValue(nullptr);
    mStatements->SetTerminatorValue(nullptr);
}
