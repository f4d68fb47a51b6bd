// The conversion code section: selections, reads, writes and the filer splits.
#include "Src/High/SS/ConvCalc/cvCdSctn.h"

#include <memory>
#include <new>

#include "Interface/ILogger.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/ConvCalc/cvAssTbl.h"
#include "Src/High/SS/ConvCalc/cvConvList.h"
#include "Src/High/SS/ConvCalc/cvForm.h"
#include "Src/High/SS/ConvCalc/cvFrmSet.h"
#include "Src/High/SS/PCodCalc/cpEval.h"
#include "Src/High/SS/PCodCalc/zcpCalcCodeOperator.h"
#include "Src/Low/AT/ConvCalc/cvAtInfo.h"
#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctFldDat.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "System/src/ApiBus.h"

// Runs one conversion's code through an interpreter that carries values from a source form set
// into a target form set. Run loads the two sets of maps, hands this object to the interpreter and
// afterwards drops the cache, the contexts and the maps. Selections set a primary form to read
// from and a secondary form to write to, and push the old choice on a context stack. Reads hand
// the caller a copy of a value. Writes pass through SetTargetField into StoreFieldValue, where the
// state flags of the value already held decide whether it may be replaced.
static const char kThisFile[] = "Src/High/SS/ConvCalc/cvCdSctn";

namespace {

constexpr uint16_t kHasValue = 0x0001;
constexpr uint16_t kComputed = 0x0002;
constexpr uint16_t kOverride = 0x0008;
constexpr uint16_t kItemized = 0x0010;
// StoreFieldValue adds this mark to a value when mFromState is set. CanOverwrite uses it to keep a
// run without a from-state off values that a from-state run wrote.
constexpr uint16_t kFromStateMark = 0x0100;
constexpr uint16_t kSpouse = 0x2000;
constexpr uint16_t kJoint = 0x4000;
constexpr uint16_t kClientEntered = 0x8000;
constexpr uint16_t kFilerBits = 0x6000;
// This is kSpouse, kJoint and kItemized together: 0x2000 + 0x4000 + 0x0010 = 0x6010. A value
// counts as allocated when all three bits are set, so tests must compare with the whole mask and
// not just check for nonzero.
constexpr uint16_t kAllocated = 0x6010;
// The two class IDs below decide the static_casts to zccFormSet and zccForm. A form or set with
// another ID takes the conversion form path.
constexpr uint16_t kValueFormSet = 317;
constexpr uint16_t kValueForm = 315;
// As a row argument this asks ResolveRow to pick the first free row. It is the top uint16_t value,
// so it can't be used as an ordinary row number.
constexpr uint16_t kNoRow = 65535;
// This is a flag of the field's definition, unlike the state bits above, which belong to a single
// value. TransferField wants it on both the source and the target field before filer bits are
// copied.
constexpr uint32_t kFilerField = 0x20000;

zpError Raise(Error_t_t code, uint32_t line) { return zpError(zpExceptionBase(code, kThisFile, line, true)); }

// The class ID check is what makes the static_cast valid. Null or a form of another class gives
// null, so callers test the result instead of the class.
zccForm* AsValueForm(zccFormBase* form) { return form && form->GetClassID() == kValueForm ? static_cast<zccForm*>(form) : nullptr; }
zcvForm* AsConversionForm(zccFormBase* form) { return dynamic_cast<zcvForm*>(form); }

// FilingStatusTotal asks this before it halves raw data, since halving the data of a text or link
// value would corrupt it. Both ends count: 10 and 20 are numeric, 9 and 21 are not.
bool IsNumericType(uint8_t type) { return type >= 10 && type <= 20; }

zccValue* CopyOf(const zccValue& value)
{
    return zcvNewValue(value);
}

}  // namespace

// Both maps are built on the target's template and differ in the last argument, 0 for target and 1
// for source. Nothing is loaded here; LoadMaps does that at the start of Run. A null target leaves
// a null template, which Run reports as error 118.
zcvConversionCodeSection::zcvConversionCodeSection(const zcvClientConvInfo* converter, zccFormSetBase* source,
                                                   zccFormSet* target, uint16_t fromState, uint32_t mode,
                                                   zcvStopCallback stop)
    : mSource(source), mTarget(target), mTargetTemplate(target ? target->GetFormSetTemplate() : nullptr),
      mConverter(converter), mConversionNumber(converter ? converter->GetConversionNumber() : 0),
      mTargetMaps(mTargetTemplate, mConversionNumber, 0), mSourceMaps(mTargetTemplate, mConversionNumber, 1),
      mFromState(fromState), mStop(stop), mMode(mode)
{
    // The switch is on when there is a converter and its kind is 0. With it off, TransferField
    // copies filer bits only while a filing status block is open.
    mFilingSwitch = converter && converter->GetKind() == 0 ? 1 : 0;
}

// The assignment table is deleted here because it outlives a run whose code never applied it.
// Releasing the cache and maps again after Run does no harm: the cache entries are null by then
// and UnloadMaps checks IsLoaded.
zcvConversionCodeSection::~zcvConversionCodeSection()
{
    delete mAssignTable;
    ReleaseCache();
    UnloadMaps();
}

// An error already in rError stops the run before anything is loaded. Once the maps are loaded,
// each path falls through to the cleanup at the end, so a missing template or a failed Execute
// still releases template locks and maps. The result is left in rError and also returned.
zpError zcvConversionCodeSection::Run(zpError& rError, zcvCodeInterpreter* interpreter)
{
    if (rError.IsError())
        return rError;
    zcvAttCodeSection code(mTargetTemplate, 0, 0);
    code.SetGroupBase(kcvInfoAttribute);
    code.SetIndex(mConversionNumber);
    // Maps must be in place before the interpreter starts, because selecting a form and numbering
    // a field in a value form both look them up.
    if (LoadMaps(rError).IsError())
        return rError;
    if (!mTargetTemplate)
        rError = Raise(118, __LINE__);
    if (rError.IsOK() && interpreter) {
        mInterpreter = interpreter;
        // The interpreter needs this object before Execute, as the commands it runs act on the
        // selections and switches held here.
        interpreter->SetConversionCodeSection(this);
        interpreter->SetCodeSection(&code, nullptr, mStop);
        rError = interpreter->Execute();
        interpreter->ResetStack();
    }
    // Cached forms hold a template lock, so they are unlocked while the run is ending and not left
    // to the destructor. The selections are borrowed pointers and are cleared so that none carries
    // over into a later run.
    ReleaseCache();
    mContexts.clear();
    mPrimary = mSecondary = nullptr;
    UnloadMaps();
    return rError;
}

// Loads the target maps first and then the source maps, both under the same attribute and
// conversion number. If either load fails, the target maps are unloaded and the error goes back to
// the caller.
zpError zcvConversionCodeSection::LoadMaps(zpError& rError)
{
    if (rError.IsError())
        return rError;
    for (zcvAttFormSetMaps* maps : {&mTargetMaps, &mSourceMaps}) {
        maps->SetIndex2(kcvInfoAttribute);
        maps->SetIndex(mConversionNumber);
        rError = maps->Load();
        if (rError.IsError()) {
            mTargetMaps.Unload();
            return rError;
        }
    }
    return rError;
}

void zcvConversionCodeSection::UnloadMaps()
{
    if (mTargetMaps.IsLoaded())
        mTargetMaps.Unload();
    if (mSourceMaps.IsLoaded())
        mSourceMaps.Unload();
}

// ------------------------------------------------------------- selections

void zcvConversionCodeSection::SetPrimaryForm(zccFormBase* form, bool fromSource)
{
    mPrimary = form;
    mPrimaryFromSource = fromSource ? 1 : 0;
    mPrimaryIsValueForm = form && form->GetFormSet() && form->GetFormSet()->GetClassID() == kValueFormSet ? 1 : 0;
}

// Walks the path from the set down to a form, one entry per level, and returns null when a level
// is missing. A conversion set finds the first level itself and leaves the rest to
// FindChildByPath. A value form set needs each path entry translated through the form maps into a
// form ID. With create on, missing levels are made on the way.
zccFormBase* zcvConversionCodeSection::FindByPath(zpError& rError, zccFormSetBase* set, bool sourceSide, bool create,
                                                  uint16_t count, const zcvPathEntry* path)
{
    if (rError.IsError() || !set || count == 0)
        return nullptr;
    if (set->GetClassID() != kValueFormSet) {
        auto* conversion = dynamic_cast<zcvFormSet*>(set);
        zcvForm* form = conversion ? conversion->FindMapForm(path[0].form, path[0].copy) : nullptr;
        if (!form) {
            if (create)
                rError = Raise(3, __LINE__);
            return nullptr;
        }
        // The first entry is used up, so the child search gets the remaining ones. A path of three
        // entries passes count 2 and starts at path[1].
        return form->FindChildByPath(rError, uint16_t(count - 1), path + 1, create);
    }
    auto* values = static_cast<zccFormSet*>(set);
    zcvAttFormSetMaps& maps = sourceSide ? mSourceMaps : mTargetMaps;
    zctFormSet* templates = values->GetFormSetTemplate();
    zccForm* form = nullptr;
    zccForm* made = nullptr;  // the first form this search created
    for (uint16_t i = 0; i < count; ++i) {
        zcvAttFormMap map;
        if (maps.GetFormMapAt(path[i].form, map).IsError())
            return nullptr;
        // Level 0 is looked up in the set and deeper levels beneath the form found just before.
        // The form pointer is therefore set from the second pass on.
        zccForm* next = i == 0 ? static_cast<zccForm*>(values->FindForm(map.GetID().GetChars(), path[i].copy))
                               : form->FindChildForm(map.GetID(), path[i].copy);
        if (!next && create) {
            zctForm* formTemplate = templates ? templates->FindForm(map.GetID()) : nullptr;
            zpError created(0);
            next = i == 0 ? values->CreateForm(created, map.GetID(), path[i].copy, 0, formTemplate)
                          : form->CreateChildForm(created, map.GetID(), path[i].copy, 0, 0, formTemplate, 0);
            if (created.IsError() || !next) {
                // Undoes a half-built path. Once one level had to be created, the later ones were
                // created beneath it, so deleting the first one made takes the new branch off at
                // its top. Forms that were there before the search are not touched.
                if (made) {
                    zpError ignored(0);
                    made->Delete(ignored);
                }
                // Code 501 is not passed on: the caller sees a null form and no error. Other
                // creation errors are reported through rError.
                if (created.GetCode() != 501)
                    rError = created;
                return nullptr;
            }
            if (!made)
                made = next;
        }
        if (!next)
            return nullptr;
        form = next;
    }
    return form;
}

// Saves the current selection for the slot, then replaces it with the form found by the path. The
// context is pushed even if the search finds nothing, so each call can be matched by one
// PopContext. A failed search leaves the slot null and does not fall back to the earlier form.
void zcvConversionCodeSection::OpenForm(zpError& rError, uint16_t selector, uint16_t slot, bool create,
                                        uint16_t count, const zcvPathEntry* path)
{
    zccFormSetBase* set = selector == kSourceSet ? mSource : static_cast<zccFormSetBase*>(mTarget);
    // The two primary flags are saved with the form because they describe it. Restoring the form
    // without them would make MapFieldNumber pick maps for the wrong side.
    Context c{set, slot == kPrimary ? mPrimary : mSecondary, slot, mPrimaryIsValueForm, mPrimaryFromSource};
    try {
        mContexts.push_back(c);
    } catch (const std::bad_alloc&) {
        rError = Raise(3, __LINE__);
        return;
    }
    // The source maps apply only to a primary form taken from the source set. A secondary form
    // uses the target maps whichever set was selected.
    bool sourceSide = slot == kPrimary && selector == kSourceSet;
    if (slot == kPrimary)
        mPrimaryFromSource = selector == kSourceSet ? 1 : 0;
    zccFormBase* form = FindByPath(rError, set, sourceSide, create, count, path);
    if (slot == kPrimary) {
        mPrimary = form;
        mPrimaryIsValueForm = set && set->GetClassID() == kValueFormSet ? 1 : 0;
    } else {
        mSecondary = form;
    }
}

// Restores what the matching OpenForm replaced, in last-in, first-out order. The two primary flags
// come back only for a primary context, as opening a secondary form doesn't change them. An empty
// stack is left alone.
void zcvConversionCodeSection::PopContext()
{
    if (mContexts.empty())
        return;
    Context c = mContexts.back();
    mContexts.pop_back();
    if (c.slot == kPrimary) {
        mPrimary = c.previous;
        mPrimaryIsValueForm = c.primaryIsValueForm;
        mPrimaryFromSource = c.primaryFromSource;
    } else {
        mSecondary = c.previous;
    }
}

// Gives back the template lock of each cached form and deletes its map. Entries are nulled, so
// calling this twice does not unlock or delete twice.
void zcvConversionCodeSection::ReleaseCache()
{
    for (CacheEntry& e : mCache) {
        if (e.form)
            e.form->UnlockTemplate();
        e.form = nullptr;
        delete e.map;
        e.map = nullptr;
    }
}

// Keeps the last two selected forms with their field maps, so that MapFieldNumber need not search
// the maps for every field. The entries are filled in turn: mNextCache goes 0, 1, 0. The form's
// template stays locked as long as it is in the cache.
void zcvConversionCodeSection::CacheForm(zpError& rError, zccFormBase* form, bool sourceSide)
{
    CacheEntry& e = mCache[mNextCache];
    mNextCache = uint16_t(1 - mNextCache);
    // The outgoing form is unlocked and cleared before the new lock is tried. If that lock fails,
    // the entry is empty and ReleaseCache won't unlock the form a second time.
    if (e.form)
        e.form->UnlockTemplate();
    e.form = nullptr;
    zpError locked(0);
    form->LockTemplate(locked);
    if (locked.IsError()) {
        rError = locked;
        return;
    }
    e.form = form;
    if (!e.map) {
        e.map = new (std::nothrow) zcvAttFormMap();
        if (!e.map) {
            form->UnlockTemplate();
            e.form = nullptr;
            rError = Raise(3, __LINE__);
            return;
        }
    }
    // A form without a map stays cached with a null map. MapFieldNumber then answers 0 for its
    // fields at once, without searching the maps again.
    if (!(sourceSide ? mSourceMaps : mTargetMaps).FindFormMap(form->GetFormID(), *e.map)) {
        delete e.map;
        e.map = nullptr;
    }
}

// Opens a form for the code that follows and leaves its context on the stack. Only the secondary
// slot creates missing forms; a missing primary form leaves the slot null without an error from a
// value form set.
zpError zcvConversionCodeSection::SelectForms(zpError& rError, uint16_t selector, uint16_t slot, uint16_t count,
                                              const zcvPathEntry* path)
{
    OpenForm(rError, selector, slot, slot == kSecondary, count, path);
    zccFormBase* form = slot == kPrimary ? mPrimary : mSecondary;
    if (rError.IsOK() && form)
        CacheForm(rError, form, slot == kPrimary && selector == kSourceSet);
    return rError;
}

// Drops up to two contexts, as left by a primary and a secondary selection. It clears both slots
// and does not put the saved forms back, which is how it differs from PopContext.
void zcvConversionCodeSection::ReleaseForms()
{
    if (mContexts.empty())
        return;
    mContexts.pop_back();
    mPrimary = nullptr;
    if (!mContexts.empty())
        mContexts.pop_back();
    mSecondary = nullptr;
}

// Turns a field number of the conversion code into the form's own number. Conversion forms use the
// code's numbers as they are. For value forms, the map gives the field's ID and the form gives the
// number for that ID. The answer 0 means there is no form, no map or no such field, and callers
// treat it as unmapped.
uint16_t zcvConversionCodeSection::MapFieldNumber(zccFormBase* form, uint16_t field, uint16_t slot)
{
    if (!form)
        return 0;
    if (AsConversionForm(form))
        return field;
    zcvAttFormMap looked;
    const zcvAttFormMap* map = nullptr;
    // The cache is tried first. The slot matters only for an uncached form, where it decides
    // between source and target maps.
    if (form == mCache[0].form)
        map = mCache[0].map;
    else if (form == mCache[1].form)
        map = mCache[1].map;
    else if ((slot == kPrimary && mPrimaryFromSource ? mSourceMaps : mTargetMaps).FindFormMap(form->GetFormID(), looked))
        map = &looked;
    if (!map)
        return 0;
    zcvAttFieldMap fieldMap;
    if (map->GetFieldMapAt(field, fieldMap).IsError())
        return 0;
    zpError ignored(0);
    return form->GetFieldNumber(ignored, fieldMap.GetID());
}

// ------------------------------------------------------------------ reading

zccValue* zcvConversionCodeSection::GetField(zccFormBase*& outForm, uint16_t field, uint16_t index)
{
    outForm = mPrimary;
    if (!mPrimary || !mEnabled)
        return nullptr;
    zpError error(0);
    if (zcvForm* conversion = AsConversionForm(mPrimary))
        return conversion->GetValueCopy(error, field, index, false);
    zccForm* form = AsValueForm(mPrimary);
    uint16_t mapped = MapFieldNumber(mPrimary, field, kPrimary);
    if (!form || mapped == 0)
        return nullptr;
    // The copy is made while the values are locked, because the pointer from GetValue belongs to
    // the form. After the unlock only the copy is used.
    form->LockValues(error);
    zccValue* copy = nullptr;
    if (error.IsOK()) {
        zccFormValue* value = form->GetValue(error, mapped, index, false);
        if (value && error.IsOK())
            copy = CopyOf(*value);
        form->UnlockValues();
    }
    return copy;
}

// Adds one field over the rows first to last, both included, and returns a new value owned by the
// caller. Null means no value was found, the range was empty or an error occurred; the error
// itself is not passed on. Value forms leave the adding to cpSumValueRange.
zccValue* zcvConversionCodeSection::SumField(zccFormBase*& outForm, uint16_t field, uint16_t first, uint16_t last)
{
    outForm = mPrimary;
    if (!mPrimary || !mEnabled)
        return nullptr;
    zpError error(0);
    if (zcvForm* conversion = AsConversionForm(mPrimary)) {
        if (first > last)
            return nullptr;
        // Added as the calculations add, so the sum takes the type their addition gives.
        zccValue* sum = nullptr;
        // The counter is wider than the row numbers. With a 16-bit counter and last = 65535, i <=
        // last would hold forever.
        for (uint32_t i = first; i <= last; ++i) {
            std::unique_ptr<zccValue> value(conversion->GetValueCopy(error, field, uint16_t(i), false));
            if (error.IsError()) {
                delete sum;
                return nullptr;
            }
            if (!value)
                continue;
            // The first value is added to a null sum. The result is a separate value, so the old
            // sum is deleted after each step and the new one takes its place.
            zccValue* next = zcpEvaluator::OperatorMath(error, 1, sum, value.get());
            delete sum;
            sum = next;
            if (error.IsError()) {
                delete sum;
                return nullptr;
            }
        }
        return sum;
    }
    zccForm* form = AsValueForm(mPrimary);
    uint16_t mapped = MapFieldNumber(mPrimary, field, kPrimary);
    if (!form || mapped == 0)
        return nullptr;
    zccValue* sum = nullptr;
    cpSumValueRange(error, form, mapped, first, last, sum);
    if (error.IsError()) {
        delete sum;
        return nullptr;
    }
    return sum;
}

// Opens the parent of the form asked about, by leaving off the last path entry, and then asks for
// the highest copy number of that last entry. For a path of one entry the parent path is empty, no
// form is opened and the set itself is asked. The earlier primary selection is restored before
// returning. Failures give 0.
uint16_t zcvConversionCodeSection::HighestCopyNumber(uint16_t selector, uint16_t count, const zcvPathEntry* path)
{
    if (count == 0)
        return 0;
    zpError error(0);
    OpenForm(error, selector, kPrimary, false, uint16_t(count - 1), path);
    uint16_t highest = 0;
    const zcvPathEntry& last = path[count - 1];
    zccFormSetBase* set = selector == kSourceSet ? mSource : static_cast<zccFormSetBase*>(mTarget);
    if (error.IsOK() && set) {
        if (set->GetClassID() == kValueFormSet) {
            zcvAttFormMap map;
            if ((selector == kSourceSet ? mSourceMaps : mTargetMaps).GetFormMapAt(last.form, map).IsOK()) {
                if (count == 1)
                    highest = static_cast<zccFormSet*>(set)->GetHighestCopyNumber(map.GetID());
                else if (zccForm* form = AsValueForm(mPrimary))
                    highest = form->GetHighestChildCopyNumber(map.GetID());
            }
        } else if (count == 1) {
            if (auto* conversion = dynamic_cast<zcvFormSet*>(set))
                highest = conversion->HighestCopyNumber(last.form);
        } else if (zcvForm* form = AsConversionForm(mPrimary)) {
            highest = form->HighestChildCopyNumber(last.form);
        }
    }
    PopContext();
    return highest;
}

// Tests for a form by opening it without creating it, then puts the earlier selection back. Errors
// during the search count as not existing.
uint16_t zcvConversionCodeSection::PrimaryFormExists(uint16_t selector, uint16_t count, const zcvPathEntry* path)
{
    zpError error(0);
    OpenForm(error, selector, kPrimary, false, count, path);
    uint16_t exists = error.IsOK() && mPrimary ? 1 : 0;
    PopContext();
    return exists;
}

// Kind 1 asks for the first free row, kind 2 for the last used row, and other kinds for the number
// of used rows. The answer comes back as a new number value owned by the caller.
zccValue* zcvConversionCodeSection::ArrayQuery(zpError& rError, uint16_t kind, uint16_t selector,
                                               const zctFormID& arrayID, uint16_t count, const zcvPathEntry* path)
{
    OpenForm(rError, selector, kPrimary, false, count, path);
    // These are the answers for a form that isn't there, the same as for an empty table: the first
    // free row is 1, the last used row and the count are 0.
    uint16_t result = kind == 1 ? 1 : 0;
    if (rError.IsOK() && mPrimary) {
        if (zcvForm* conversion = AsConversionForm(mPrimary)) {
            result = kind == 1 ? conversion->FirstFreeRow(rError, arrayID)
                     : kind == 2 ? conversion->LastUsedRow(rError, arrayID)
                                 : conversion->UsedRowCount(rError, arrayID);
        } else if (zccForm* form = AsValueForm(mPrimary)) {
            result = kind == 1 ? form->GetFirstFreeRowOfArrayID(rError, arrayID)
                     : kind == 2 ? form->GetLastUsedRow(rError, arrayID)
                                 : form->GetUsedRowCountOfArrayID(rError, arrayID);
        }
    }
    zccValue* value = nullptr;
    if (rError.IsOK()) {
        value = zcvNewValue(rError, zccValue::kNumber, uint32_t(result), 0);
        if (!value)
            rError = Raise(3, __LINE__);
    }
    PopContext();
    return value;
}

// Reads the state flags of a value in the primary form under a values lock. A missing form, field
// or value gives 0, which callers read as no value, not overridden and no filer bits.
uint16_t zcvConversionCodeSection::PrimaryState(uint16_t field, uint16_t index)
{
    if (!mPrimary)
        return 0;
    zpError error(0);
    mPrimary->LockValues(error);
    if (error.IsError())
        return 0;
    uint16_t state = 0;
    if (zcvForm* conversion = AsConversionForm(mPrimary)) {
        if (zccFormValue* r = conversion->GetRecord(field, index, true))
            state = r->GetStateFlags();
    } else if (zccForm* form = AsValueForm(mPrimary)) {
        uint16_t mapped = MapFieldNumber(mPrimary, field, kPrimary);
        if (zccFormValue* v = mapped ? form->GetValue(error, mapped, index, true) : nullptr)
            state = v->GetStateFlags();
    }
    mPrimary->UnlockValues();
    return state;
}

uint16_t zcvConversionCodeSection::IsOverridden(uint16_t field, uint16_t index)
{
    if (!mPrimary || !mEnabled)
        return 0;
    return (PrimaryState(field, index) & kOverride) ? 1 : 0;
}

zpError zcvConversionCodeSection::CheckValue(const zccValue* value) const
{
    return value ? zpError(0) : Raise(103, __LINE__);
}

// Words 1, 2 and 3 give T, S and B. Other words give a question mark, and so does a missing
// converter, whose word is taken as 0.
zccValue* zcvConversionCodeSection::FilingStatusLetter() const
{
    uint32_t word = mConverter ? mConverter->GetClientWord() : 0;
    const char* text = word == 1 ? "T" : word == 2 ? "S" : word == 3 ? "B" : "?";
    zpError made(0);
    return zcvNewValue(made, zccValue::kText, text, 0);
}

// Splits a value by filer. Kind 131 returns a tag letter, 130 the whole value, 128 the first
// filer's share and 129 the spouse's share. The filer bits may come from another field: a nonzero
// otherField that differs from field supplies them, while the amount still comes from field. The
// caller owns the result.
zccValue* zcvConversionCodeSection::FilingStatusTotal(uint16_t kind, uint16_t otherField, uint16_t field,
                                                      uint16_t index)
{
    if (!mEnabled)
        return nullptr;
    uint16_t stateField = otherField != 0 && otherField != field ? otherField : field;
    uint16_t s = PrimaryState(stateField, index);
    bool allocated = (s & kAllocated) == kAllocated;
    // The comparison is true unless all three bits of kAllocated are set. State 0x6001 masks to
    // 0x6000, which is below 0x6010, so it is both spouse and joint; 0x6011 masks to 0x6010 and is
    // allocated instead.
    bool spouse = (s & kSpouse) && (s & kAllocated) < kAllocated;
    bool joint = (s & kJoint) && !allocated;
    zpError error(0);
    if (kind == 131) {
        const char* tag = allocated ? "A" : spouse ? "S" : joint ? "J" : "T";
        return zcvNewValue(error, zccValue::kText, tag, 0);
    }
    zccFormBase* from = nullptr;
    zccValue* value = GetField(from, field, index);
    if (!value || !(PrimaryState(field, index) & kHasValue)) {
        delete value;
        return nullptr;
    }
    if (kind == 130)
        return value;
    // An allocated value is not halved. Its split is kept in the itemization child, in a TPTOTAL
    // and an SPTOTAL field, so the share is read from there and the value itself is dropped.
    if (allocated) {
        delete value;
        const char* total = kind == 128 ? "TPTOTAL" : "SPTOTAL";
        if (kind != 128 && kind != 129)
            return nullptr;
        if (zcvForm* conversion = AsConversionForm(mPrimary)) {
            zcvForm* child = conversion->FindItemizationChild(field, index);
            if (!child)
                return nullptr;
            uint16_t number = child->GetFieldNumber(error, zctFormID(total));
            return number ? child->GetValueCopy(error, number, 0, false) : nullptr;
        }
        zccForm* form = AsValueForm(mPrimary);
        uint16_t mapped = MapFieldNumber(mPrimary, field, kPrimary);
        zccForm* child = form && mapped ? form->FindItemization(mapped, index, error) : nullptr;
        if (!child || error.IsError())
            return nullptr;
        return child->CreateValueCopyByID(error, zctFormID(total), 0, false);
    }
    // A value with no filer bits goes wholly to kind 128 and gives null for 129. A spouse value
    // does the reverse, and a joint value answers both.
    bool take = kind == 128 ? (!spouse || joint) : (spouse || joint);
    if (!take) {
        delete value;
        return nullptr;
    }
    // The spouse's share of a spouse's value is all of it, even when it is also marked joint.
    const bool half = joint && (kind == 128 || !spouse);
    // The cast to a signed number keeps negative amounts negative, and the division cuts toward
    // zero: 101 gives 50 and -101 gives -50.
    if (half && IsNumericType(value->GetType()))
        value->SetRawData(uint32_t(int32_t(value->GetData()) / 2));
    return value;
}

// ---------------------------------------------------------------- switches

void zcvConversionCodeSection::SetEnabled(zpError&, uint16_t on) { mEnabled = on ? 1 : 0; }

// The same call opens and closes the block, so calls must come in pairs. The writes argument
// counts on opening and is ignored on closing. While a block is open with writes 0, TransferField
// stores no value.
void zcvConversionCodeSection::ToggleFilingStatusBlock(uint16_t writes)
{
    if (!mBlockOpen) {
        mBlockOpen = 1;
        mBlockWrites = writes;
    } else {
        mBlockOpen = 0;
        mBlockWrites = 0;
    }
}

// ------------------------------------------------------------------ writing

uint16_t zcvConversionCodeSection::CanOverwrite(uint16_t s) const
{
    if ((s & 4) && (s & kOverride))
        return 0;
    if (!(s & kHasValue))
        return 1;
    if (mFromState && (s & mMode))
        return 1;
    if (!mFromState && (s & mMode) && !(s & kFromStateMark))
        return 1;
    if ((s & kComputed) && !(s & kOverride))
        return 1;
    return 0;
}

// A box in a choice group is judged by the group's header, not by its own flags, so that one box
// can't be changed against a choice held by the group. A header without a value allows the write;
// a failed lookup refuses it.
uint16_t zcvConversionCodeSection::CanOverwrite(zccForm* form, const zccFormValue* existing) const
{
    uint16_t s = existing->GetStateFlags();
    if (form && existing->GetType() == zccValue::kBoolean) {
        zpError resolved(0);
        uint8_t kind = 0;
        uint16_t anchor = 0, element = 0;
        form->FindAnchorField(resolved, existing->GetFieldNumber(), existing->GetElementIndex(), kind, anchor, element);
        if (resolved.IsError())
            return 0;
        if (anchor) {
            const zccFormValue* header = form->GetValue(resolved, anchor, element, true);
            if (resolved.IsError())
                return 0;
            if (!header)
                return 1;
            s = header->GetStateFlags();
        }
    }
    return CanOverwrite(s);
}

// Returns an explicit row unchanged. For kNoRow it searches the table for the first row that is
// free, meaning the field has no value there, or has neither kHasValue nor the full set of mode
// bits. A row emptied under the mode mark therefore counts as taken. If no row is free, kNoRow
// itself comes back.
uint16_t zcvConversionCodeSection::ResolveRow(zpError& rError, zccFormBase* form, uint16_t field, uint16_t row)
{
    if (rError.IsError())
        return 0;
    if (row != kNoRow)
        return row;
    zccForm* valueForm = AsValueForm(form);
    if (!form) {
        rError = Raise(103, __LINE__);
        return 0;
    }
    uint16_t rows = valueForm ? valueForm->GetTableRowCountOfField(rError, field) : 0;
    if (rError.IsError())
        return 0;
    if (rows == 0) {
        rError = Raise(10100, __LINE__);
        return 0;
    }
    valueForm->LockValues(rError);
    if (rError.IsError())
        return 0;
    uint16_t result = kNoRow;
    // The second test ends the loop before r could wrap from 65535 to 0, which would keep r <=
    // rows true without end.
    for (uint16_t r = 1; r <= rows && r != kNoRow; ++r) {
        zccFormValue* v = valueForm->GetValue(rError, field, r, true);
        if (rError.IsError())
            break;
        if (!v || (!(v->GetStateFlags() & kHasValue) && (v->GetStateFlags() & mMode) != mMode)) {
            result = r;
            break;
        }
    }
    valueForm->UnlockValues();
    return rError.IsOK() ? result : 0;
}

// Makes sure the form a link field points to exists, then sets the link. The low 16 bits of the
// value are the copy number. A null value clears the link, and a field with no link definition is
// left alone.
void zcvConversionCodeSection::EnsureLinkedForm(zpError& rError, zccForm* form, uint16_t field,
                                                const zccValue* value)
{
    if (rError.IsError())
        return;
    zctForm* formTemplate = form->GetFormTemplate();
    zctFormID linkID;
    bool haveLink = false;
    if (formTemplate) {
        zctFixedSizeFieldData links(formTemplate, 2150);
        zAttFieldLinkForm link;
        zpError loaded = links.Load();
        if (loaded.IsOK() && links.GetFieldData(field, link).IsOK()) {
            linkID = link.GetFormID();
            haveLink = true;
        }
        links.Unload();
    }
    if (!value || !haveLink) {
        if (!value)
            form->SetLink(rError, field, 0, nullptr);
        return;
    }
    zccFormSet* set = form->GetFormSet();
    uint16_t copy = uint16_t(value->GetData() & 0xFFFF);
    auto* linked = set ? static_cast<zccForm*>(set->FindForm(linkID.GetChars(), copy)) : nullptr;
    if (!linked && set) {
        zctFormSet* templates = set->GetFormSetTemplate();
        zctForm* target = templates ? templates->FindForm(linkID) : nullptr;
        if (!target) {
            rError = Raise(501, __LINE__);
            return;
        }
        // Copies above the first are checked against the template's limit, where 0 or less means
        // no limit: with a limit of 5, copy 6 fails with 534. Unless the form is flagged
        // kFlagArrayCopies, the gap is filled first, so with copy 2 the highest and copy 5 wanted,
        // 3 and 4 are created before 5.
        if (copy > 1) {
            int16_t limit = target->GetMaxCopies();
            if (limit > 0 && uint16_t(limit) < copy) {
                rError = Raise(534, __LINE__);
                return;
            }
            if (!(target->GetFlags() & zccForm::kFlagArrayCopies))
                for (uint16_t c = uint16_t(set->GetHighestCopyNumber(linkID) + 1); c < copy && rError.IsOK(); ++c)
                    set->CreateForm(rError, linkID, c, 0, target);
        }
        if (rError.IsOK())
            linked = set->CreateForm(rError, linkID, copy, 0, target);
    }
    if (rError.IsOK() && linked)
        form->SetLink(rError, field, 0, linked);
}

// Writes one value if the existing one may be replaced. It takes ownership of value on every path.
// A refused write is not an error: rError stays as it was and stored is false, so callers must
// check stored to tell the two apart. A null value empties the field.
void zcvConversionCodeSection::StoreFieldValue(zpError& rError, bool& stored, zccForm* form, uint16_t field,
                                               uint16_t row, zccValue* value, bool keepMarkWhenEmpty,
                                               uint16_t extraFlags, bool markConverted)
{
    stored = false;
    if (rError.IsError() || !form) {
        if (rError.IsOK())
            rError = Raise(6, __LINE__);
        delete value;
        return;
    }
    uint8_t type = form->GetFieldType(rError, field);
    if (rError.IsOK())
        form->LockValues(rError);
    if (rError.IsError()) {
        delete value;
        return;
    }
    zccFormValue* existing = form->GetValue(rError, field, row, true);
    bool write = rError.IsOK();
    bool header = false;
    if (write && type == zccValue::kBoolean) {
        // A box of a choice group: the group's header speaks for a box that holds nothing yet.
        uint8_t kind = 0;
        uint16_t anchor = 0, element = 0;
        // Two cases depend on the group header. A box with no value of its own asks the header
        // whether it may be written. Emptying a box that is already empty is skipped, so its flags
        // are left as they are.
        form->FindAnchorField(rError, field, row, kind, anchor, element);
        header = rError.IsOK() && anchor != 0;
        if (rError.IsError()) {
            write = false;
        } else if (header && !existing) {
            const zccFormValue* held = form->GetValue(rError, anchor, element, false);
            write = rError.IsOK() && (!held || CanOverwrite(form, held));
        } else if (header && existing && !value && !(existing->GetStateFlags() & kHasValue)) {
            write = false;
        }
    }
    // Runs for boxes in groups too, where CanOverwrite goes back to the header's flags.
    if (write && existing)
        write = CanOverwrite(form, existing) != 0;
    // The linked form has to exist before the link value is stored. An error here also stops the
    // store below.
    if (write && type == zccValue::kDynamicLink)
        EnsureLinkedForm(rError, form, field, value);
    if (write && rError.IsOK()) {
        uint16_t flags = 0;
        // A stored value gets the mode bits, plus 0x0100 when there is a from-state. An emptied
        // field keeps only the mode bits, and just when the caller asked for that and a value was
        // there. ResolveRow later sees those bits and treats the row as taken.
        if (markConverted && value)
            flags = uint16_t(mMode | (mFromState ? kFromStateMark : 0));
        else if (markConverted && keepMarkWhenEmpty && existing)
            flags = uint16_t(mMode);
        flags = uint16_t(flags | extraFlags);
        form->SetValue(rError, field, row, value, flags, nullptr, 0, 0xFFFF, 0xFF);
        // SetValue has taken the value over, so the pointer is cleared to keep the delete at the
        // end from freeing it again.
        value = nullptr;
        if (rError.IsOK())
            stored = true;
    }
    form->UnlockValues();
    delete value;
}

// Empties a field of the secondary form by storing null. The mode mark is kept on the emptied
// field, and the same overwrite rules apply as for a value.
zpError zcvConversionCodeSection::ClearTargetField(zpError& rError, uint16_t field, uint16_t index)
{
    if (rError.IsError())
        return rError;
    if (!mSecondary)
        return rError = Raise(103, __LINE__);
    uint16_t mapped = MapFieldNumber(mSecondary, field, kSecondary);
    bool stored = false;
    StoreFieldValue(rError, stored, AsValueForm(mSecondary), mapped, index, nullptr, true, 0, true);
    // Code 11200 from the store does not stop the conversion. The same rule holds in
    // SetTargetField.
    if (rError.GetCode() == 11200)
        rError = 0;
    return rError;
}

// Acts only on a value flagged as estimated, and not when the converter's code section flag is
// set. The flag is read under the lock and kept in a local, since the value pointer isn't used
// once the values are unlocked.
void zcvConversionCodeSection::CleanEstimate(zccForm* form, uint16_t field, uint16_t row)
{
    if (!form || (mConverter && mConverter->GetCodeSectionFlag() != 0))
        return;
    zpError error(0);
    form->LockValues(error);
    if (error.IsError())
        return;
    zccFormValue* v = form->GetValue(error, field, row, true);
    bool estimated = v && (v->GetFlags() & zccValue::kFlagEstimated);
    form->UnlockValues();
    if (estimated)
        form->SetValueFlags(error, field, row, 0, 0, 0, 0x90, nullptr);
}

// Maps the field, picks the row, converts the value to the field's type and stores it. It owns
// value from the call on and deletes it on each early return. With the switch off or no secondary
// form it does nothing and reports no error, whereas an unmapped field gives 213. With
// alreadyMapped, field is the form's own number and must not be mapped again.
zpError zcvConversionCodeSection::SetTargetField(zpError& rError, zccValue* value, uint16_t field, uint16_t row,
                                                 bool keepMark, bool alreadyMapped)
{
    if (rError.IsError() || !mSecondary || !mEnabled) {
        delete value;
        return rError;
    }
    zccForm* form = AsValueForm(mSecondary);
    uint16_t mapped = alreadyMapped ? field : MapFieldNumber(mSecondary, field, kSecondary);
    if (!form || mapped == 0) {
        delete value;
        return rError = Raise(213, __LINE__);
    }
    uint16_t resolved = ResolveRow(rError, mSecondary, mapped, row);
    uint8_t type = rError.IsOK() ? form->GetFieldType(rError, mapped) : 0;
    if (rError.IsError()) {
        delete value;
        return rError;
    }
    bool stored = false;
    if (value) {
        auto* converted = zcvNewValue();
        if (!converted) {
            delete value;
            return rError = Raise(3, __LINE__);
        }
        converted->SetType(type);
        // The conversion fills a second value that was given the target's type beforehand. The
        // original is then deleted, and the converted one passes to StoreFieldValue, which owns it
        // from there.
        zcpCalcCodeOperator::ConvertValue(rError, *value, *converted, type);
        delete value;
        if (rError.IsError()) {
            delete converted;
            return rError;
        }
        StoreFieldValue(rError, stored, form, mapped, resolved, converted, keepMark, 0, true);
        if (rError.GetCode() == 11200)
            rError = 0;
        CleanEstimate(form, mapped, resolved);
        // The count covers transfers from conversion forms only. Writes made while the primary is
        // a value form are left out.
        if (!mPrimaryIsValueForm)
            ++mWritten;
    } else {
        StoreFieldValue(rError, stored, form, mapped, resolved, nullptr, keepMark, 0, true);
        if (rError.GetCode() == 11200)
            rError = 0;
        if (!mPrimaryIsValueForm && rError.IsOK())
            ++mWritten;
    }
    return rError;
}

// Carries a value together with its state: first the value, then the client entered bit, the filer
// bits and last the itemization. It owns value on every path. The state is copied even when an
// open block holds back the value itself.
zpError zcvConversionCodeSection::TransferField(zpError& rError, zccValue* value, zccFormBase* sourceForm,
                                                uint16_t sourceField, uint16_t sourceIndex, uint16_t field,
                                                uint16_t row, bool keepMark)
{
    if (rError.IsError() || !sourceForm || !mSecondary) {
        delete value;
        return rError;
    }
    // The source form need not be the selected primary, so both flags are set to describe it for
    // the length of this call. MapFieldNumber chooses maps by one and SetTargetField counts writes
    // by the other. They are restored at the end.
    uint16_t savedValueForm = mPrimaryIsValueForm, savedFromSource = mPrimaryFromSource;
    mPrimaryIsValueForm = sourceForm->GetClassID() == kValueForm ? 1 : 0;
    mPrimaryFromSource = sourceForm->GetFormSet() == mSource ? 1 : 0;
    zccForm* target = AsValueForm(mSecondary);
    uint16_t from = mPrimaryIsValueForm ? MapFieldNumber(sourceForm, sourceField, kPrimary) : sourceField;
    uint16_t to = MapFieldNumber(mSecondary, field, kSecondary);
    // The row is fixed once, before the store. Asking again with kNoRow afterwards would find the
    // next free row, and the flags would land beside the value they belong to.
    uint16_t resolved = ResolveRow(rError, mSecondary, to, row);
    if (rError.IsOK() && target && (!mBlockOpen || mBlockWrites)) {
        // An unmapped target field fails the store, and so the run.
        SetTargetField(rError, value, to, resolved, keepMark, true);
        value = nullptr;
    }
    if (rError.IsOK() && target && to != 0) {
        // The source value's state: client entered and filer flags travel with it.
        uint16_t sourceState = 0;
        zpError read(0);
        sourceForm->LockValues(read);
        if (read.IsOK()) {
            if (zcvForm* conversion = AsConversionForm(sourceForm)) {
                if (zccFormValue* r = conversion->GetRecord(from, sourceIndex, true))
                    sourceState = r->GetStateFlags();
            } else if (zccForm* valueForm = AsValueForm(sourceForm)) {
                if (zccFormValue* v = from ? valueForm->GetValue(read, from, sourceIndex, true) : nullptr)
                    sourceState = v->GetStateFlags();
            }
            sourceForm->UnlockValues();
        }
        if (rError.IsOK() && (sourceState & kClientEntered))
            target->SetValueFlags(rError, to, resolved, kClientEntered, 0, kClientEntered, 0, nullptr);
        bool sourceFiler = false;
        if (zcvForm* conversion = AsConversionForm(sourceForm)) {
            zcvAttFieldMap map;
            sourceFiler = conversion->GetFormMap().GetFieldMapAt(from, map).IsOK() && (map.GetFieldFlags() & kFilerField);
        } else if (zccForm* valueForm = AsValueForm(sourceForm)) {
            zpError ignored(0);
            const zctFieldRecord* f = from ? valueForm->GetFieldTemplate(ignored, from) : nullptr;
            sourceFiler = f && (f->GetFlags() & kFilerField);
        }
        zpError ignored(0);
        const zctFieldRecord* t = target->GetFieldTemplate(ignored, to);
        bool targetFiler = t && (t->GetFlags() & kFilerField);
        // Filer bits move only if both field definitions carry the filer flag, the switch or a
        // block allows it, and the source isn't itemized. The mask covers both bits: source state
        // 0x4001 passes 0x4000 under mask 0x6000, so the target ends with the source's pair and
        // not a mix of old and new.
        if (rError.IsOK() && sourceFiler && targetFiler && (mFilingSwitch || mBlockOpen) && !(sourceState & kItemized))
            target->SetValueFlags(rError, to, resolved, uint16_t(sourceState & kFilerBits), 0, kFilerBits, 0, nullptr);
        if (rError.IsOK())
            TransferItemization(rError, sourceForm, from, sourceIndex, mSecondary, to, resolved);
    }
    delete value;
    mPrimaryIsValueForm = savedValueForm;
    mPrimaryFromSource = savedFromSource;
    return rError;
}

// ------------------------------------------- whole tables, forms, itemizations

zpError zcvConversionCodeSection::CreateAssignTable(zpError& rError, const zctFormID& destination,
                                                    const zctFormID& source)
{
    if (rError.IsError() || !mPrimary || !mSecondary)
        return rError;
    delete mAssignTable;
    mAssignTable = new (std::nothrow) zcvAssignTable(rError, this, mSecondary, mPrimary, destination, source);
    if (!mAssignTable)
        return rError = Raise(3, __LINE__);
    mAssignTable->Prepare(rError);
    return rError;
}

zpError zcvConversionCodeSection::AddAssignment(zpError& rError, const zctFormID& sourceColumn,
                                                const zctFormID& destinationColumn)
{
    // AssignColumn takes the destination first, the reverse of this method's own order. Keep the
    // swap when changing either one.
    if (rError.IsOK() && mEnabled && mAssignTable)
        mAssignTable->AssignColumn(rError, destinationColumn, sourceColumn, mMode);
    return rError;
}

// Carries out the collected assignments and deletes the table whether or not Apply succeeds, so
// each table is applied once. With an error already pending it returns early and the table stays
// until a new one replaces it or the destructor runs.
zpError zcvConversionCodeSection::ApplyAssignTable(zpError& rError)
{
    if (rError.IsError() || !mAssignTable)
        return rError;
    mWritten += mAssignTable->GetCarriedCount();
    mAssignTable->Apply(rError);
    delete mAssignTable;
    mAssignTable = nullptr;
    return rError;
}

// Reports a failed write to the secondary form. The field is named by its number unless the target
// maps know the form and field, in which case the field ID is shown instead.
void zcvConversionCodeSection::ReportWriteFailure(const zpError& error, uint16_t field)
{
    std::string form = mSecondary ? mSecondary->GetFormID().GetChars() : "";
    form.resize(mSecondary ? 8 : 0);
    while (!form.empty() && form.back() == ' ')
        form.pop_back();
    std::string fieldID = std::to_string(field);
    if (mSecondary) {
        zcvAttFormMap map;
        zcvAttFieldMap fieldMap;
        if (mTargetMaps.FindFormMap(mSecondary->GetFormID(), map) && map.GetFieldMapAt(field, fieldMap).IsOK()) {
            char id[9];
            fieldMap.GetID().GetText(id);
            fieldID = id;
        }
    }
    ReportText("Conversion could not write form " + form + " field " + fieldID + ": error " +
               std::to_string(error.GetCode()));
}

// Does the same for a target form and field ID given by the caller, so neither the current
// selection nor the maps are needed. Trailing blanks are cut from both IDs.
void zcvConversionCodeSection::ReportRefused(const zpError& error, zccFormBase* target, const zctFormID& fieldID)
{
    auto trimmed = [](const zctFormID& id) {
        char text[9];
        id.GetText(text);
        std::string out(text);
        while (!out.empty() && out.back() == ' ')
            out.pop_back();
        return out;
    };
    std::string form = target ? trimmed(target->GetFormID()) : "";
    ReportText("Conversion could not write form " + form + " field " + trimmed(fieldID) + ": error " +
               std::to_string(error.GetCode()));
}

// Sends the text to the message list, if there is one, and to the logger, if one can be resolved.
// Running out of memory for the list is swallowed, so that a report can't end the conversion, and
// the logger still gets the text.
void zcvConversionCodeSection::ReportText(const std::string& text)
{
    if (mMessages) {
        try {
            mMessages->push_back(text);
        } catch (const std::bad_alloc&) {
        }
    }
    using Velanor::Osk::Vmo::Logging::ILogger;
    if (ILogger* logger = Velanor::Osk::Vmo::ApiBus::TryResolve<ILogger>(std::string()))
        logger->Warn(text, "Formovar.Conversion");
}
