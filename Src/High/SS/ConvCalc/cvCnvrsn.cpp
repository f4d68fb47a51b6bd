// The conversion run.
#include "Src/High/SS/ConvCalc/cvCnvrsn.h"

#include <cctype>
#include <string>

#include <exception>
#include <new>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/SS/ConvCalc/cvCdSctn.h"
#include "Src/High/SS/ConvCalc/cvFrmSet.h"
#include "Src/High/SS/ConvCalc/cvIntFile.h"
#include "Src/High/SS/ConvX/cxIntRdr.h"
#include "Src/High/SS/FormCalc/calcErrPers.h"
#include "Src/Low/CT/CoreTmpl/ctPickLs.h"
#include "Src/High/SS/ConvCalc/cvPOrder.h"
#include "Src/High/SS/ConvCalc/cvSaved.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/Primary/pExcept.h"

static const char kThisFile[] = "Src/High/SS/ConvCalc/cvCnvrsn";

namespace {

// Counts runs now inside Run, raised and lowered by ActiveRun. A run started from within another
// takes it to 2, so read it as a depth and not as a yes/no flag.
uint16_t gActive = 0;
// Read in IsUpToDate. While it is 0, an update run goes ahead even when the recorded data version
// matches the source.
uint16_t gSkipUnchanged = 0;

// Class id a source must have before Run calls PrepareRecordOrder for an update converter.
constexpr uint16_t kValueFormSet = 317;
// Bits of a form value's state flags. ClearForm tests them to tell which values a clearing may
// empty and which it has to leave.
constexpr uint16_t kHasValue = 0x0001;
constexpr uint16_t kFromStateMark = 0x0100;
constexpr uint16_t kOverride = 0x0008;

// Builds an error and hands it back without throwing. Callers assign it to rError and leave by
// themselves, so a bare call would have no effect.
zpError Raise(Error_t_t code, uint32_t line) { return zpError(zpExceptionBase(code, kThisFile, line, true)); }

// The active count for the length of a run, also when it fails.
struct ActiveRun {
    ActiveRun() { ++gActive; }
    ~ActiveRun() { --gActive; }
};

template <class T>
T* FindAttached(zpMoveableArrayList& list, uint16_t start = 0)
{
    for (uint16_t i = start; i < list.GetCount(); ++i)
        if (auto* object = dynamic_cast<T*>(static_cast<zpBase*>(list.GetAt(i))))
            return object;
    return nullptr;
}

}  // namespace

zcvConversion::zcvConversion() = default;

zcvConversion::~zcvConversion()
{
    // Run leaves these pointers null when it returns, so the deletes matter when an exception cut
    // a run short. The section goes first because it was made with the source and target that are
    // released after it.
    delete mSection;
    delete mInterpreter;
    ReleaseReader();
    ReleaseTargetEntity();
    // mSource may be a second name for the intermediate form set, so it is cleared before the set
    // it points to is deleted.
    if (mSource == mIntermediate)
        mSource = nullptr;
    delete mIntermediate;
}

// Returns the old setting so that a caller can put it back afterwards.
uint16_t zcvConversion::SetSkipUnchanged(uint16_t on)
{
    uint16_t previous = gSkipUnchanged;
    gSkipUnchanged = on;
    return previous;
}

uint16_t zcvConversion::GetSkipUnchanged() { return gSkipUnchanged; }
uint16_t zcvConversion::GetActiveCount() { return gActive; }

zpError& zcvConversion::GetInterpreterStatus()
{
    // One status shared by the whole process. It outlives the run that set it, which is why Run
    // resets it before making an interpreter.
    static zpError status(0);
    return status;
}

void zcvConversion::Init(zpError& rError, const zcvClientConvInfo& converter, zccFormSetBase* source,
                         zccFormSet* target, uint16_t mode)
{
    // A failed Init leaves the members as they were, and Run sets rError back to 0 at its start.
    // The caller therefore has to look at the Init error before calling Run.
    rError = 0;
    if (!target || !target->GetFormSetTemplate()) {
        rError = Raise(103, __LINE__);
        return;
    }
    mTarget = target;
    mTargetTemplate = target->GetFormSetTemplate();
    mSource = source;
    // Both streams are cleared so that an object used before with a stream doesn't read or write
    // it again.
    mSourceStream = nullptr;
    mTargetStream = nullptr;
    mConverter = converter;
    mMode = mode;
}

void zcvConversion::Init(zpError& rError, const zcvClientConvInfo& converter, zccFormSet* target)
{
    rError = 0;
    // Tested ahead of the general Init, which would report the same null target as 103 instead of
    // 6.
    if (!target) {
        rError = Raise(6, __LINE__);
        return;
    }
    Init(rError, converter, nullptr, target, 4);
}

void zcvConversion::RunDirect(zpError& rError, zccFormSetBase* source, zCalcErrorList* errorLists)
{
    // The target and converter come from an earlier Init; this call replaces just the source and
    // the mode. The source stays set afterwards.
    mSource = source;
    mMode = 4;
    // While set, Run skips the version check, the record order and the recording of the version.
    // It is lowered again so that a later plain Run on the same object takes those steps.
    mDirect = true;
    Run(rError, nullptr, errorLists, nullptr, nullptr, 0, 0, nullptr);
    mDirect = false;
}

void zcvConversion::InitFromStream(zpError& rError, const zcvClientConvInfo& converter, zosStream* source,
                                   zccFormSet* target, uint16_t mode)
{
    Init(rError, converter, nullptr, target, mode);
    if (rError.IsOK()) {
        // Has to follow Init, which sets both streams to null.
        mSourceStream = source;
        mTargetStream = nullptr;
    }
}

// Fills mSource from mSourceStream. The form set lives in the reader entity, so mReader must stay
// alive as long as mSource is in use.
void zcvConversion::LoadSourceFromStream(zpError& rError)
{
    if (rError.IsError())
        return;
    auto* reader = new (std::nothrow)
        zcvEntity(rError, mTargetTemplate, mConverter.GetConversionNumber(), mConverter.GetFromState() ? 1 : 0);
    if (!reader) {
        rError = Raise(3, __LINE__);
        return;
    }
    // Stored before the error checks, so that ReleaseReader can clean up whichever of the
    // following steps fails.
    mReader = reader;
    if (rError.IsOK())
        reader->AttachStream(rError, mSourceStream);
    zcvFormSet* set = reader->LoadFormSetByID(rError, nullptr, mConverter.GetSourceID());
    if (rError.IsError()) {
        ReleaseReader();
        return;
    }
    mSource = set;
}

// Unlike the entity path, the form set read here belongs to this object directly: mIntermediate
// owns it and mSource is an alias. The reader is a local and ends with this call.
void zcvConversion::LoadIntermediateFile(zpError& rError, zcvStopCallback stop, std::vector<std::string>* messages)
{
    if (rError.IsError())
        return;
    if (!mSourceStream) {
        rError = Raise(6, __LINE__);
        return;
    }
    zcxIntermediateFileReader reader;
    zcvFormSet* set = zcvReadIntermediateFile(rError, reader, *mSourceStream, mTargetTemplate,
                                              mConverter.GetConversionNumber(), mConverter.GetFromState() ? 1 : 0,
                                              mConverter.GetSourceID(), messages, stop);
    if (rError.IsError()) {
        // The read may fail with or without a form set made; deleting null does nothing.
        delete set;
        return;
    }
    mIntermediate = set;
    mSource = set;
}

void zcvConversion::ReleaseReader()
{
    if (!mReader)
        return;
    // Asks the source for its entity, so it must come before the delete. A source passed in by the
    // caller belongs to another entity and is kept. Once mSource is null, a further Run loads it
    // from mSourceStream again.
    if (mSource && mSource->GetEntity() == mReader)
        mSource = nullptr;
    // The stream is the caller's: it is detached from the reader and not deleted.
    mReader->DetachStream();
    delete mReader;
    mReader = nullptr;
}

void zcvConversion::InitToStream(zpError& rError, const zcvClientConvInfo& converter, zccFormSetBase* source,
                                 zosStream* target, uint16_t mode)
{
    rError = 0;
    if (!converter.GetTargetTemplate() || !target) {
        rError = Raise(103, __LINE__);
        return;
    }
    mConverter = converter;
    // A null target together with a target stream is what makes Run call CreateTargetEntity.
    mTarget = nullptr;
    mTargetTemplate = converter.GetTargetTemplate();
    mSource = source;
    mSourceStream = nullptr;
    mTargetStream = target;
    mMode = mode;
}

void zcvConversion::InitToStream(zpError& rError, const zcvClientConvInfo& converter, zosStream* source,
                                 zosStream* target, uint16_t mode)
{
    // The cast picks the form set overload; a plain nullptr would fit the stream overload equally
    // well and not compile.
    InitToStream(rError, converter, static_cast<zccFormSetBase*>(nullptr), target, mode);
    if (rError.IsOK())
        mSourceStream = source;
}

// Makes the entity, makes it current in the list if there is one, then gives it one form set as
// the target. Whatever step fails, the entity is left in mNewEntity for ReleaseTargetEntity at the
// end of Run.
void zcvConversion::CreateTargetEntity(zpError& rError, zccEntityList* entities)
{
    if (rError.IsError())
        return;
    auto* entity = new (std::nothrow) zccEntity(rError, entities, nullptr);
    if (!entity) {
        rError = Raise(3, __LINE__);
        return;
    }
    mNewEntity = entity;
    if (rError.IsError())
        return;
    if (entities) {
        // Remembered so that ReleaseTargetEntity can make the earlier entity current again.
        mPreviousCurrent = entities->GetCurrentEntity();
        entities->SetCurrentEntity(entity);
    }
    auto* set = new (std::nothrow) zccValueFormSet(rError, entity, mTargetTemplate);
    if (!set) {
        rError = Raise(3, __LINE__);
        return;
    }
    if (rError.IsError()) {
        // The form set is not yet the entity's current one and mTarget doesn't point to it, so it
        // is deleted here while the entity stays for the later cleanup.
        delete set;
        return;
    }
    entity->SetCurrentFormSet(set);
    mTarget = set;
}

// Finishes the calculations, adds the total, then stores, in that order, so that the stream
// receives calculated values and the new total. For an intermediate file without a new entity it
// stops before storing.
void zcvConversion::StoreTargetEntity(zpError& rError, zCalcQueue* queue, zcvStopCallback stop)
{
    if (rError.IsError())
        return;
    if (!mNewEntity && !mIntermediate) {
        rError = Raise(6, __LINE__);
        return;
    }
    // Until nothing is queued, or a pass leaves as much queued as it found.
    for (uint32_t queued = queue ? queue->GetQueuedCount(nullptr) : 0; queued != 0 && rError.IsOK();) {
        uint32_t count = 0;
        queue->CalculateAll(rError, uint16_t(0), uint16_t(1), count);
        // The stop callback is asked once after each successful pass. A nonzero answer gives
        // 10003, which Run changes to 10108 at its end.
        if (rError.IsOK() && stop && stop() != 0)
            rError = Raise(10003, __LINE__);
        uint32_t left = queue->GetQueuedCount(nullptr);
        if (left >= queued)
            break;
        queued = left;
    }
    if (rError.IsError())
        return;
    // The file holds what the run carried.
    if (mConverter.GetKind() == 0 && mSection) {
        AddToYearToYearTotal(mSection->GetWrittenCount());
        // Tells Run that the count is already in the total, so that it isn't added a second time.
        mTotalAdded = true;
    }
    if (!mNewEntity || !mTargetStream)
        return;
    mNewEntity->Store(rError, *mTargetStream, nullptr, 1, 1, nullptr, nullptr, 0);
    if (rError.IsOK()) {
        // Flushed before the status is read, so that a write failing only at the flush is still
        // reported.
        mTargetStream->Flush();
        rError = mTargetStream->GetStatus();
    }
}

void zcvConversion::ReleaseTargetEntity()
{
    if (!mNewEntity)
        return;
    // The list must stop pointing to the entity before it is deleted. If something else has become
    // current in the meantime, that choice is left alone.
    zccEntityList* list = mNewEntity->GetEntityList();
    if (list && list->GetCurrentEntity() == mNewEntity)
        list->SetCurrentEntity(mPreviousCurrent);
    if (mSource && mSource->GetEntity() == mNewEntity)
        mSource = nullptr;
    delete mNewEntity;
    mNewEntity = nullptr;
    // The target was the form set of the deleted entity. Anything that still needs mTarget, such
    // as the update-end event, has to run before this method.
    mTarget = nullptr;
    mPreviousCurrent = nullptr;
}

bool zcvConversion::CheckFormSets() const
{
    if (!mSource || !(mConverter.GetSourceID() == mSource->GetFormSetID()))
        return false;
    // Without a target there is only the source to check. When a target stream is given, Run has
    // created the target by this point.
    if (!mTarget)
        return true;
    zctFormSet* templ = mConverter.GetTargetTemplate();
    return templ && mTarget->GetFormSetID() == zpString(templ->GetIDText());
}

// Not a plain query: it can reset a flag in the matching record, so calling it twice may give two
// different answers.
bool zcvConversion::IsUpToDate(uint32_t version)
{
    if (!mTarget || mConverter.GetKind() != 1)
        return false;
    zpMoveableArrayList& objects = mTarget->GetPersistentObjectList();
    for (uint16_t i = 0; i < objects.GetCount(); ++i) {
        auto* record = dynamic_cast<zcvUpdateDataVersion*>(static_cast<zpBase*>(objects.GetAt(i)));
        if (!record || record->GetConversionNumber() != mConverter.GetConversionNumber() ||
            record->GetDataVersion() != version)
            continue;
        // The flag forces one run in spite of a matching version. It is used up here, so the next
        // call with the same version can answer yes.
        if (record->GetOverrideOffFlag() != 0) {
            record->SetOverrideOffFlag(0);
            return false;
        }
        return gSkipUnchanged != 0;
    }
    return false;
}

// Updates the record of this converter number if the target has one, otherwise adds one.
// IsUpToDate later looks for the same number and version.
void zcvConversion::RecordVersion(uint32_t version)
{
    if (!mTarget || mConverter.GetKind() != 1)
        return;
    zpMoveableArrayList& objects = mTarget->GetPersistentObjectList();
    for (uint16_t i = 0; i < objects.GetCount(); ++i) {
        auto* record = dynamic_cast<zcvUpdateDataVersion*>(static_cast<zpBase*>(objects.GetAt(i)));
        if (record && record->GetConversionNumber() == mConverter.GetConversionNumber()) {
            record->SetDataVersion(version);
            record->SetOverrideOffFlag(0);
            return;
        }
    }
    // Failures are dropped on purpose of the local error: without a record IsUpToDate answers
    // false, so the price is a repeated run and not a failed one.
    zpError made(0);
    auto* record = new (std::nothrow) zcvUpdateDataVersion(made, mTarget);
    if (!record)
        return;
    if (made.IsError()) {
        delete record;
        return;
    }
    record->SetDataVersion(version);
    record->SetConversionNumber(mConverter.GetConversionNumber());
}

// Looks in the target's entity for the saved entry of this source and destination pair and makes
// one if there is none. Record orders are reverted only when the entry is new, so a repeated run
// for the same pair leaves them as they are.
void zcvConversion::PrepareRecordOrder(zpError& rError)
{
    if (rError.IsError() || !mSource || !mTarget)
        return;
    zccEntity* entity = mTarget->GetEntity();
    if (!entity)
        return;
    zcvSaved* saved = nullptr;
    zpMoveableArrayList& objects = entity->GetPersistentObjectList();
    for (uint16_t i = 0; i < objects.GetCount() && !saved; ++i) {
        auto* s = dynamic_cast<zcvSaved*>(static_cast<zpBase*>(objects.GetAt(i)));
        if (s && s->GetSourceID() == mSource->GetFormSetID() && s->GetDestinationID() == mTarget->GetFormSetID())
            saved = s;
    }
    bool isNew = false;
    if (!saved) {
        saved = new (std::nothrow) zcvSaved(rError, entity);
        if (!saved) {
            rError = Raise(3, __LINE__);
            return;
        }
        if (rError.IsError()) {
            delete saved;
            return;
        }
        saved->SetSourceID(mSource->GetFormSetID());
        saved->SetDestinationID(mTarget->GetFormSetID());
        isNew = true;
    }
    // Reset on each pass through here, for a found entry as well as a new one.
    saved->SetStoredFlag(0);
    if (!isNew)
        return;
    for (uint16_t f = 0; f < mSource->GetFormCount(); ++f) {
        auto* form = dynamic_cast<zccForm*>(mSource->GetFormAt(f));
        if (!form)
            continue;
        zpMoveableArrayList& records = form->GetRecordAttachmentList();
        for (uint16_t r = 0; r < records.GetCount(); ++r) {
            auto* order = dynamic_cast<zcvPersistentRecordOrder*>(static_cast<zpBase*>(records.GetAt(r)));
            if (!order)
                continue;
            zpString destination;
            zctFormID table;
            uint16_t current = 0;
            order->GetTarget(destination, table, current);
            // A source form may carry orders for several destinations; those for other form sets
            // are not touched.
            if (destination == mTarget->GetFormSetID())
                order->RevertOrder();
        }
    }
}

// Empties the values that have a value, carry every bit of select and carry no bit of keep. It
// calls itself for itemizations, with child set, where rows are judged by their AMT and DESC
// fields together.
void zcvConversion::ClearForm(zpError& rError, zccForm* form, uint16_t select, uint16_t keep, bool child)
{
    if (rError.IsError())
        return;
    if (!form) {
        rError = Raise(118, __LINE__);
        return;
    }
    zpError locked(0);
    // A form that can't be locked is passed over with its values intact, and rError stays clean so
    // that the run goes on. After a successful lock the loops leave by break or continue and not
    // by return, because UnlockValues at the end must be reached.
    form->LockValues(locked);
    if (locked.IsError())
        return;
    // The places first: emptying values while walking them would move the walk.
    struct Place {
        uint16_t field, row;
        uint8_t type;
    };
    std::vector<Place> places;
    uint16_t count = form->GetValueCount();
    for (uint16_t i = 0; i < count && rError.IsOK(); ++i) {
        zccFormValue* v = form->GetValueAt(rError, i);
        if (!v)
            continue;
        uint16_t s = v->GetStateFlags();
        // With select 0x0004 and keep 0x0108, flags 0x0005 are taken, 0x000D is left for its
        // 0x0008 bit and 0x0105 for its 0x0100 bit. A select of 0 would match any value that isn't
        // kept.
        if (!(s & kHasValue) || (s & select) != select || (s & keep))
            continue;
        places.push_back({v->GetFieldNumber(), v->GetElementIndex(), v->GetType()});
    }
    for (const Place& p : places) {
        if (rError.IsError())
            break;
        if (child) {
            zctFormID id;
            form->GetFieldIDByNumber(rError, p.field, id);
            // In an itemization the AMT field stands for its row, so other fields are passed over
            // here; DESC is dealt with along with AMT below.
            if (rError.IsError() || !(id == zctFormID("AMT")))
                continue;
            zpError ignored(0);
            // Deeper itemizations are cleared first, and whatever is then decided about this row
            // doesn't undo that.
            if (zccForm* deeper = form->FindItemization(p.field, p.row, ignored))
                ClearForm(rError, deeper, select, keep, true);
            uint16_t descField = form->GetFieldNumber(ignored, zctFormID("DESC"));
            zccFormValue* desc = descField ? form->GetValue(ignored, descField, p.row, true) : nullptr;
            if (!desc) {
                form->SetValue(rError, p.field, p.row, nullptr, 0, nullptr, 0, 0xFFFF, 0xFF);
                continue;
            }
            uint16_t d = desc->GetStateFlags();
            // A kept description keeps its amount too, so the row isn't left half empty.
            if (d & keep)
                continue;
            // The row goes if the description was selected as well or has no value. A description
            // with a value but without the select bits leaves both fields standing.
            if ((d & select) || !(d & kHasValue)) {
                form->SetValue(rError, p.field, p.row, nullptr, 0, nullptr, 0, 0xFFFF, 0xFF);
                form->SetValue(rError, descField, p.row, nullptr, 0, nullptr, 0, 0xFFFF, 0xFF);
            }
            continue;
        }
        zpError ignored(0);
        if (zccForm* itemization = form->FindItemization(p.field, p.row, ignored))
            ClearForm(rError, itemization, select, keep, true);
        if (p.type == zccValue::kDynamicLink)
            form->SetLink(rError, p.field, p.row, nullptr);
        // Choice boxes keep their value, though an itemization attached to one has already been
        // cleared above.
        if (p.type != zccValue::kSingleChoiceBox && p.type != zccValue::kMultiChoiceBox)
            form->SetValue(rError, p.field, p.row, nullptr, 0, nullptr, 0, 0xFFFF, 0xFF);
    }
    form->UnlockValues();
}

void zcvConversion::ClearTarget(zpError& rError)
{
    if (rError.IsError() || !mTarget)
        return;
    // With the from-state flag the values marked 0x0100 are selected and nothing is held back by
    // keep. Without it the run's mode bits select, and values marked 0x0100 or 0x0008 stay.
    uint16_t select = mConverter.GetFromState() ? kFromStateMark : mMode;
    uint16_t keep = mConverter.GetFromState() ? 0 : uint16_t(kFromStateMark | kOverride);
    bool fileKind = mConverter.GetKind() == 3;
    for (uint16_t i = 0; i < mTarget->GetFormCount() && rError.IsOK(); ++i) {
        auto* form = dynamic_cast<zccForm*>(mTarget->GetFormAt(i));
        if (!form) {
            rError = Raise(118, __LINE__);
            return;
        }
        // Itemizations are reached through the field they hang on, in ClearForm, where the row
        // rules apply.
        if (form->GetFormType() == zccForm::kTypeItemization)
            continue;
        // Forms kept in the shared-data file are only a file conversion's.
        if ((form->GetChangeKind() != 0) != fileKind)
            continue;
        ClearForm(rError, form, select, keep, false);
    }
}

// Reads the total as text, adds and writes it back: "120" and a count of 15 give "135". Exceptions
// stop here, so trouble with the total doesn't fail a conversion that has done its work.
void zcvConversion::AddToYearToYearTotal(uint32_t count)
{
    if (!mTarget)
        return;
    int64_t total = 0;
    try {
        zccValue old = mTarget->GetNamedValue(kYearToYearTotal);
        zpError error(0);
        zpString text;
        old.GetText(error, text, 3);
        if (error.IsOK())
            total = text.ToLong();
    } catch (const zpExceptionBase&) {
        // A total that can't be read counts as 0, and the new total is then just this run's count.
        total = 0;
    }
    try {
        std::string text = std::to_string(total + int64_t(count));
        mTarget->SetNamedValue(zccValue::kNumber, kYearToYearTotal, text.c_str(), true, 0, 1);
    } catch (const zpExceptionBase&) {
    }
}

void zcvConversion::Run(zpError& rError, zccEntityList* entities, zCalcErrorList* /*errorLists*/, zCalcQueue* queue,
                        zcvStopCallback stop, uint16_t clearTarget, uint16_t intermediateFile,
                        std::vector<std::string>* messages)
{
    rError = 0;
    ActiveRun active;
    // True between a raised update-begin event and its update-end event, so that an early exit can
    // still close the pair.
    bool endOwed = false;
    bool reachedSection = false;
    uint32_t version = 0;
    const uint32_t kind = mConverter.GetKind();
    mTotalAdded = false;
    // A loop that runs once: each break jumps to the shared cleanup below, which a return would
    // skip.
    do {
        if (intermediateFile) {
            // Replaces a source given earlier, as mSource then points to the form set read from
            // the file.
            LoadIntermediateFile(rError, stop, messages);
            if (rError.IsError())
                break;
        } else if (kind == 3 && !mSource && !mSourceStream) {
            rError = Raise(6, __LINE__);
            break;
        }
        if (!intermediateFile && mSourceStream && !mSource) {
            LoadSourceFromStream(rError);
            if (rError.IsError())
                break;
        }
        if (!mTarget && mTargetStream) {
            CreateTargetEntity(rError, entities);
            if (rError.IsError())
                break;
        }
        if (!mDirect && mSource && kind == 1) {
            version = mSource->GetChangeCount(0);
            // Leaves before the update-begin event and before any clearing, so a skipped run has
            // no event to close and changes no values.
            if (IsUpToDate(version))
                break;
        }
        if (!mDirect && kind == 1 && mSource && mSource->GetClassID() == kValueFormSet) {
            PrepareRecordOrder(rError);
            if (rError.IsError())
                break;
        }
        if (mTarget) {
            mTarget->RaiseUpdateBeginEvent(rError);
            if (rError.IsError())
                break;
            endOwed = true;
            // Inside the begin/end pair, and before the section runs, since clearing later would
            // remove the values just converted.
            if (clearTarget)
                ClearTarget(rError);
            if (rError.IsError())
                break;
        }
        if (kind != 3 && !CheckFormSets()) {
            rError = Raise(520, __LINE__);
            break;
        }
        // The target carries its calculation errors whoever runs it.
        if (mTarget) {
            zCalcPersistentErrorList::FindOrCreate(rError, mTarget);
            if (rError.IsError())
                break;
        }
        mSection = new (std::nothrow) zcvConversionCodeSection(&mConverter, mSource, mTarget,
                                                               mConverter.GetFromState() != 0 ? 1 : 0, mMode, stop);
        if (!mSection) {
            rError = Raise(3, __LINE__);
            break;
        }
        mSection->SetMessageList(messages);
        // An error left by an earlier run would otherwise still be in the shared status when it is
        // tested after the interpreter is made.
        GetInterpreterStatus() = 0;
        mInterpreter = new (std::nothrow) zcvCodeInterpreter(GetInterpreterStatus());
        if (!mInterpreter || GetInterpreterStatus().IsError()) {
            rError = mInterpreter ? GetInterpreterStatus() : Raise(3, __LINE__);
            break;
        }
        mInterpreter->SetConversionCodeSection(mSection);
        mSection->Run(rError, mInterpreter);
        if (mTarget) {
            // The end event is raised even if the section failed, and its own error is ignored so
            // as not to replace the section's result.
            zpError ignored(0);
            mTarget->RaiseUpdateEndEvent(ignored);
            endOwed = false;
        }
        reachedSection = true;
        if (rError.IsOK() && (mTargetStream || mIntermediate))
            StoreTargetEntity(rError, queue, stop);
        if (rError.IsOK() && !mTargetStream && mConverter.GetRecalculateAfter() == 1 && kind == 0 && queue) {
            uint32_t count = 0;
            queue->CalculateAll(rError, uint16_t(1), uint16_t(0), count);
        }
    } while (false);
    // Also after a failed run: a converter that fails does not run again until its source changes.
    if (reachedSection && !mDirect && !mNewEntity)
        RecordVersion(version);
    // Must come before ReleaseTargetEntity, which may delete the target and set mTarget to null.
    if (endOwed) {
        zpError ignored(0);
        mTarget->RaiseUpdateEndEvent(ignored);
    }
    if (mSection) {
        if (kind == 0) {
            mTransferred = mSection->GetWrittenCount();
            // Covers the runs in which StoreTargetEntity didn't add the count, including those
            // that failed after the section was made.
            if (!mTotalAdded)
                AddToYearToYearTotal(mTransferred);
        }
        // The section was given the source and target pointers, so it goes before the reader, the
        // new entity and the intermediate form set that may own them.
        delete mSection;
        mSection = nullptr;
    }
    delete mInterpreter;
    mInterpreter = nullptr;
    ReleaseReader();
    ReleaseTargetEntity();
    if (mIntermediate) {
        if (mSource == mIntermediate)
            mSource = nullptr;
        delete mIntermediate;
        mIntermediate = nullptr;
    }
    // Comes last, so that an interruption is reported alike whether the load, the section or the
    // queued calculations returned it.
    if (rError.GetCode() == 10003)
        rError = Raise(10108, __LINE__);
}

// For "Ab-1 c" the modes give: 1 "Ab c", 2 "AB-1 C", 3 "AB C", 4 "AB1 C", 5 "Abc", 6 "ABC". The
// value's flags are carried over.
void zcvConversion::FilterText(zpError& rError, zccValue& value, uint8_t type, uint16_t mode)
{
    if (rError.IsError() || type != zccValue::kText || mode == 0)
        return;
    zpString text;
    value.GetText(rError, text, 3);
    if (rError.IsError())
        return;
    std::string out;
    for (const char* p = text.GetText(); p && *p; ++p) {
        // The character functions are undefined for negative values, which a plain char above 127
        // can be, hence the unsigned type. Only the space counts as a blank; a tab is dropped
        // except in mode 2.
        unsigned char c = static_cast<unsigned char>(*p);
        bool letter = std::isalpha(c) != 0, digit = std::isdigit(c) != 0, blank = c == ' ';
        char upper = char(std::toupper(c));
        switch (mode) {
        case 1:
            if (letter || blank)
                out += char(c);
            break;
        case 2:
            out += upper;
            break;
        case 3:
            if (letter || blank)
                out += upper;
            break;
        case 4:
            if (letter || digit || blank)
                out += upper;
            break;
        case 5:
            if (letter)
                out += char(c);
            break;
        case 6:
            if (letter)
                out += upper;
            break;
        default:
            break;
        }
    }
    value.Set(rError, zccValue::kText, out.c_str(), value.GetFlags(), zccValue::GetDefaultTableNumber());
}

// An empty text shares no character with any entry, so with a filled pick list it becomes entry 0.
void zcvConversion::MatchPickListEntry(zpError& rError, zccValue& value, zctAttFieldPickListList& pickList,
                                       uint16_t field)
{
    if (rError.IsError())
        return;
    zpString text;
    value.GetText(rError, text, 3);
    if (rError.IsError())
        return;
    std::string wanted = text.GetText() ? text.GetText() : "";
    // Starts false for an empty text, which would otherwise pass as digits-only and be turned into
    // "0".
    bool digits = !wanted.empty();
    for (char c : wanted)
        digits = digits && std::isdigit(static_cast<unsigned char>(c)) != 0;
    if (digits) {
        // All zeros keep one: an empty text would blank a zero value.
        size_t first = wanted.find_first_not_of('0');
        // "007" becomes "7" and "000" becomes "0". Texts with any other character keep their
        // zeros.
        wanted = first == std::string::npos ? "0" : wanted.substr(first);
    }
    std::string chosen = wanted;
    if (pickList.Load().IsOK()) {
        zctAttFieldPickListData data;
        zctAttPickListEntryPart entries;
        if (pickList.GetFieldData(field, data).IsOK() && data.GetEntries(entries).IsOK() && entries.GetCount() != 0) {
            size_t best = 0;
            uint16_t bestIndex = 0;
            for (uint16_t i = 0; i < entries.GetCount(); ++i) {
                zctAttPickListEntry entry;
                entries.GetAt(i, entry);
                zpString candidate;
                entry.GetText(candidate);
                const char* c = candidate.GetText() ? candidate.GetText() : "";
                size_t n = 0;
                while (n < wanted.size() && c[n] != 0 &&
                       std::tolower(static_cast<unsigned char>(c[n])) == std::tolower(static_cast<unsigned char>(wanted[n])))
                    ++n;
                // Strictly greater, so the earlier entry wins a tie. For "Calif", "Colorado"
                // scores 1 and "California" then scores 5 and is taken.
                if (n > best) {
                    best = n;
                    bestIndex = i;
                }
            }
            zctAttPickListEntry entry;
            entries.GetAt(bestIndex, entry);
            zpString candidate;
            entry.GetText(candidate);
            // Copied into a string of its own, so the result doesn't depend on the pick list after
            // Unload. Unload is paired with a successful Load, whether or not the field had
            // entries.
            chosen = candidate.GetText() ? candidate.GetText() : "";
        }
        pickList.Unload();
    }
    // A value without a type becomes text; any other type is kept and set from the chosen text.
    uint8_t type = value.GetType() != 0 ? value.GetType() : uint8_t(zccValue::kText);
    value.Set(rError, type, chosen.c_str(), value.GetFlags(), zccValue::GetDefaultTableNumber());
}
