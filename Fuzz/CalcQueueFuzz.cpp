// Drives the calculation queue with random steps over two small form sets: forms and their
// copy lists made and removed, field changes recorded and dropped, values stored, changes
// worked and runs taken (some stopped by an interrupt), in any order. After every step the
// queue's own counts must agree with each other and with the changes recorded and dropped
// since the last step that could record more by itself; a run to the end leaves nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "Fuzz/FuzzTemplateWorld.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/FormCalc/calcCSC1.h"
#include "Src/High/SS/FormCalc/calcLsts.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"

namespace {

// THREE: a sum and two sections over it; SRC: copies that copy a field; RD: reads copy 1 of SRC.
const char kTemplate[] = R"(<template byteOrder="0">
  <home group="1"><formSet id="18500" set="S2026FZQ" number="3" flags="0"/><strings id="7000"><s></s></strings></home>
  <home group="2">
    <form id="18000" form="THREE" set="S2026FZQ" number="1" setNumber="3" flags="0" copyType="1"/>
    <fields id="1900">
      <field id="A" kind="11"/><field id="B" kind="11"/><field id="TOTAL" kind="11"/>
      <field id="DOUBLE" kind="11"/><field id="TRIPLE" kind="11"/>
    </fields>
    <calc form="THREE">
      <section name="SUM">
        LocalFieldAddress TOTAL 0
        LocalField A 0
        LocalField B 0
        OpCodeAdd
        CodeAssignField
      </section>
      <section name="TWICE">
        LocalFieldAddress DOUBLE 0
        LocalField TOTAL 0
        LocalField TOTAL 0
        OpCodeAdd
        CodeAssignField
      </section>
      <section name="THRICE">
        LocalFieldAddress TRIPLE 0
        LocalField DOUBLE 0
        LocalField A 0
        OpCodeAdd
        CodeAssignField
      </section>
    </calc>
  </home>
  <home group="3">
    <form id="18000" form="SRC" set="S2026FZQ" number="2" setNumber="3" flags="0" copyType="2" maxCopies="0"/>
    <fields id="1900"><field id="IN" kind="11"/><field id="VAL" kind="11"/></fields>
    <calc form="SRC">
      <section name="SETV">
        LocalFieldAddress VAL 0
        LocalField IN 0
        CodeAssignField
      </section>
    </calc>
  </home>
  <home group="4">
    <form id="18000" form="RD" set="S2026FZQ" number="3" setNumber="3" flags="0" copyType="1"/>
    <fields id="1900"><field id="OUT" kind="11"/></fields>
    <calc form="RD">
      <section name="READ">
        LocalFieldAddress OUT 0
        FormID SRC
        FormAddress 1
        ExternalField VAL
        CodeAssignField
      </section>
    </calc>
  </home>
</template>)";

constexpr uint16_t kFieldCount = 5;  // the most fields a form here has
constexpr uint16_t kMaxSourceCopies = 6;

#define FUZZ_CHECK(condition) \
    do {                      \
        if (!(condition))     \
            __builtin_trap(); \
    } while (0)

zccEntityList* gList = nullptr;

// The input's bytes, read one at a time (0 past the end).
struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool More() const { return at < size; }
    uint8_t Next() { return at < size ? data[at++] : 0; }
};

// The interrupt poll answers from the input: a run may stop anywhere.
Bytes* gPollBytes = nullptr;
bool Poll() { return gPollBytes != nullptr && (gPollBytes->Next() & 7) == 0; }

struct FormSetWorld {
    std::unique_ptr<zccEntity> entity;
    zccValueFormSet* set = nullptr;
    zCalcFormSetCodeSections* sections = nullptr;
    std::vector<zccForm*> forms;  // made here, in the order made
    std::map<std::pair<uint8_t, uint16_t>, zccForm*> byKind;  // by (kind, copy)
};

using Change = std::tuple<uintptr_t, uintptr_t, uint16_t>;  // form set, form, field: the order worked

class Run {
public:
    explicit Run(Bytes& bytes) : mBytes(bytes)
    {
        zpError error(0);
        mQueue = std::make_unique<zCalcQueue>(error, nullptr, nullptr);
        FUZZ_CHECK(error.IsOK());
        zctFormSet* formSetTemplate = gList->GetFormSetTemplateList()->FindFormSet("S2026FZQ");
        FUZZ_CHECK(formSetTemplate != nullptr);
        for (FormSetWorld& w : mSets) {
            w.entity = std::make_unique<zccEntity>(error, gList, nullptr);
            FUZZ_CHECK(error.IsOK());
            w.set = new zccValueFormSet(error, w.entity.get(), formSetTemplate);
            FUZZ_CHECK(error.IsOK());
            w.sections = mQueue->AddFormSetCodeSections(error, w.set);
            FUZZ_CHECK(error.IsOK() && w.sections != nullptr);
        }
    }
    ~Run()
    {
        zpError error(0);
        mQueue->ClearAll(error);
        mChanges.clear();
        Check();
        FUZZ_CHECK(mQueue->IsEmpty());
        for (FormSetWorld& w : mSets)
            mQueue->DeleteFormSetCodeSections(error, w.set);
        mQueue.reset();
        zCalcQueue::ClearPendingFieldChanges();
        zCalcQueue::DropQknLists();
        for (FormSetWorld& w : mSets)
            w.entity.reset();
    }

    void Step()
    {
        const uint8_t op = mBytes.Next();
        FormSetWorld& w = mSets[(op >> 4) & 1];
        zpError error(0);
        switch (op & 15) {
        case 0:
        case 1:
            MakeForm(w, mBytes.Next());
            break;
        case 2:
        case 3: {
            // A field change recorded: a second record of one field is the same change.
            zccForm* form = PickForm(w);
            if (form == nullptr)
                break;
            const uint16_t field = uint16_t(1 + mBytes.Next() % kFieldCount);
            zCalcQueue::AddPendingFieldChange(error, w.set, form, field);
            FUZZ_CHECK(error.IsOK());
            mChanges.insert({uintptr_t(w.set), uintptr_t(form), field});
            FUZZ_CHECK((w.set->GetFlags() & 4) != 0);
            break;
        }
        case 4: {
            // The changes of a form, or of the whole form set, forgotten.
            zccForm* form = (mBytes.Next() & 1) != 0 ? PickForm(w) : nullptr;
            zCalcQueue::DropPendingFieldChanges(w.set, form);
            Forget(w.set, form);
            if (form == nullptr)
                FUZZ_CHECK(zCalcQueue::PendingFieldChangeCount(w.set) == 0);
            break;
        }
        case 5:
            zCalcQueue::DropPendingFieldChangesOfEntity(w.entity.get());
            Forget(w.set, nullptr);
            FUZZ_CHECK(zCalcQueue::PendingFieldChangeCount(w.set) == 0);
            FUZZ_CHECK(!zCalcQueue::HasPendingFieldChanges(w.set));
            break;
        case 6: {
            // The first change worked without interruption: it and only it goes.
            const bool had = zCalcQueue::GetPendingFieldChangeCount() != 0;
            std::set<zccFormSet*> done;
            mQueue->ProcessPendingFieldChange(error, 1, done);
            if (had && mExact && error.IsOK()) {
                FUZZ_CHECK(!mChanges.empty());
                mChanges.erase(mChanges.begin());
            }
            break;
        }
        case 7: {
            // Every change worked, maybe stopped by an interrupt.
            mQueue->SetInterruptCheck(&Poll);
            gPollBytes = &mBytes;
            const uint16_t noInterrupt = mBytes.Next() & 1;
            mQueue->ProcessPendingFieldChanges(error, noInterrupt);
            gPollBytes = nullptr;
            mQueue->SetInterruptCheck(nullptr);
            if (noInterrupt != 0 && error.IsOK()) {
                FUZZ_CHECK(zCalcQueue::GetPendingFieldChangeCount() == 0);
                mChanges.clear();
            } else {
                mExact = false;
            }
            break;
        }
        case 8: {
            // A stored value: the form's copy list may note the change itself.
            zccForm* form = PickForm(w);
            if (form == nullptr)
                break;
            const uint16_t field = uint16_t(1 + mBytes.Next() % 2);
            form->SetValue(error, field, 0, new zccValue(error, 11, uint32_t(mBytes.Next()) * 100u, 0), 0, nullptr, 0,
                           0xFFFF, 0xFF);
            mExact = false;
            break;
        }
        case 9: {
            // Copies queued directly.
            zccForm* form = PickForm(w);
            if (form == nullptr)
                break;
            const uint8_t how = mBytes.Next();
            if ((how & 3) == 0)
                mQueue->EnqueueForm(error, form);
            else if ((how & 3) == 1)
                mQueue->EnqueueFieldReaders(error, form, form, uint16_t(1 + (how >> 2) % kFieldCount));
            else if ((how & 3) == 2)
                mQueue->EnqueueFormSet(error, w.set);
            else
                mQueue->EnqueueFieldComputer(error, form, uint16_t(1 + (how >> 2) % kFieldCount));
            break;
        }
        case 10:
        case 11: {
            // A run: one copy, or all (maybe stopped by an interrupt). Stored results may note changes.
            const uint8_t how = mBytes.Next();
            const uint16_t complete = how & 1;
            const bool interruptible = (how & 2) != 0;
            if (interruptible) {
                mQueue->SetInterruptCheck(&Poll);
                gPollBytes = &mBytes;
            }
            zccForm* completed = nullptr;
            mQueue->CalculateAll(error, completed, complete, interruptible ? 0 : 1);
            gPollBytes = nullptr;
            mQueue->SetInterruptCheck(nullptr);
            zCalcQueue::SetInterrupted(0);
            if (complete != 0 && !interruptible && error.IsOK()) {
                FUZZ_CHECK(mQueue->IsEmpty());
                mChanges.clear();
                mExact = true;
            } else {
                mExact = false;
            }
            break;
        }
        case 12: {
            // A form's copy list goes (its queued copies with it); the form stays.
            zccForm* form = PickForm(w);
            if (form == nullptr || w.sections->GetLists().FindList(form) == nullptr)
                break;
            zCalcCodeSectionCopyList* list = w.sections->GetLists().FindList(form);
            // The form's recorded changes go with it.
            mQueue->RemoveForm(error, form, list);
            w.sections->GetLists().RemoveList(form);
            Forget(w.set, form);
            FUZZ_CHECK(w.sections->GetLists().FindList(form) == nullptr);
            break;
        }
        case 13:
            mQueue->RemoveFormSet(error, w.set);
            Forget(w.set, nullptr);
            FUZZ_CHECK(zCalcQueue::PendingFieldChangeCount(w.set) == 0);
            FUZZ_CHECK(!mQueue->IsFormSetQueued(w.set) || zCalcQueue::HasPendingFieldChanges(w.set));
            break;
        case 14: {
            // Calculation pending goes from every form set that had copies queued or changes recorded.
            bool had[2];
            for (int n = 0; n < 2; ++n)
                had[n] = mQueue->IsFormSetQueued(mSets[n].set);
            mQueue->ClearAll(error);
            FUZZ_CHECK(mQueue->IsEmpty());
            FUZZ_CHECK(mQueue->GetQueuedCount() == zCalcQueue::GetExternalRequestCount());
            for (int n = 0; n < 2; ++n)
                FUZZ_CHECK(!had[n] || (mSets[n].set->GetFlags() & 4) == 0);
            mChanges.clear();
            mExact = true;
            break;
        }
        default:
            mQueue->ReorderForCurrentForm();
            break;
        }
        Check();
    }

private:
    void MakeForm(FormSetWorld& w, uint8_t which)
    {
        zpError error(0);
        static const char* const kIds[] = {"THREE", "SRC", "RD"};
        const char* id = kIds[which % 3];
        const uint16_t copy = which % 3 == 1 ? uint16_t(1 + (which >> 2) % kMaxSourceCopies) : 0;
        zccForm*& form = w.byKind[{uint8_t(which % 3), copy}];
        if (form == nullptr) {
            zctForm* formTemplate = w.set->GetFormSetTemplate()->FindForm(zctFormID(id));
            FUZZ_CHECK(formTemplate != nullptr);
            form = w.set->CreateForm(error, zctFormID(id), copy, 0, formTemplate);
            if (error.IsError() || form == nullptr) {
                w.byKind.erase({uint8_t(which % 3), copy});
                return;
            }
            w.forms.push_back(form);
        }
        if (w.sections->GetLists().FindList(form) == nullptr) {
            w.sections->GetLists().AddList(error, form, uint16_t((which >> 7) & 1), 1);
            mExact = false;
        }
    }

    // The recorded changes of the form (all of the form set's for null) leave the model.
    void Forget(const zccFormSet* set, const zccForm* form)
    {
        for (auto it = mChanges.begin(); it != mChanges.end();)
            it = std::get<0>(*it) == uintptr_t(set) && (form == nullptr || std::get<1>(*it) == uintptr_t(form))
                     ? mChanges.erase(it)
                     : std::next(it);
    }

    zccForm* PickForm(FormSetWorld& w)
    {
        const uint8_t pick = mBytes.Next();
        return w.forms.empty() ? nullptr : w.forms[pick % w.forms.size()];
    }

    // The queue's counts against each other, and the changes against those recorded.
    void Check() const
    {
        const std::vector<zCalcCodeSectionCopy*> queued = mQueue->GetQueuedCopies();
        FUZZ_CHECK(queued.size() == mQueue->GetQueuedCopyCount());
        // A copy queued again stands in the queue once more.
        const std::set<zCalcCodeSectionCopy*> distinct(queued.begin(), queued.end());
        FUZZ_CHECK(distinct.size() <= queued.size());
        uint32_t marked = 0;
        uint32_t byFormSet = 0;
        // Requests of the tax-knowledge side count as work still to do.
        const uint32_t external = zCalcQueue::GetExternalRequestCount();
        for (const FormSetWorld& w : mSets) {
            for (zccForm* form : w.forms) {
                const zCalcCodeSectionCopyList* list = w.sections->GetLists().FindList(form);
                if (list == nullptr)
                    continue;
                for (zCalcCodeSectionCopy* c : list->GetCopies()) {
                    const bool inQueue = distinct.count(c) != 0;
                    FUZZ_CHECK(inQueue == (c->GetQueuePosition() != -1));
                    marked += inQueue ? 1 : 0;
                }
            }
            const uint32_t pending = zCalcQueue::PendingFieldChangeCount(w.set);
            FUZZ_CHECK(zCalcQueue::HasPendingFieldChanges(w.set) == (pending != 0));
            byFormSet += pending;
            uint32_t copiesOfSet = 0;
            for (zCalcCodeSectionCopy* c : queued)
                copiesOfSet += c->GetForm() != nullptr && c->GetForm()->GetFormSet() == w.set ? 1 : 0;
            FUZZ_CHECK(mQueue->GetQueuedCount(w.set) == pending + copiesOfSet + external);
            FUZZ_CHECK(mQueue->IsFormSetQueued(w.set) == (pending + copiesOfSet != 0));
            if (pending + copiesOfSet != 0)
                FUZZ_CHECK((w.set->GetFlags() & 4) != 0);
        }
        FUZZ_CHECK(marked == distinct.size());
        FUZZ_CHECK(byFormSet == zCalcQueue::GetPendingFieldChangeCount());
        FUZZ_CHECK(mQueue->GetQueuedCount() == byFormSet + queued.size() + external);
        FUZZ_CHECK(mQueue->IsEmpty() == (byFormSet == 0 && queued.empty()));
        if (mExact)
            FUZZ_CHECK(byFormSet == mChanges.size());
    }

    Bytes& mBytes;
    std::unique_ptr<zCalcQueue> mQueue;
    FormSetWorld mSets[2];
    std::set<Change> mChanges;
    // False once a step may have recorded changes of its own (a store, a run, a list made).
    bool mExact = true;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = false;
    if (!ready) {
        gList = fvfuzz::MakeEntityList(fvfuzz::WriteTemplates("CalcQueueFuzz", {{"fzq.tpl", kTemplate}}));
        if (gList == nullptr)
            std::abort();
        if (zccValue::GetDefaultTableNumber() == zccValue::kDefaultTable) {
            zpError registered(0);
            zccValue::RegisterDefaultTable(registered);
        }
        ready = true;
    }
    Bytes bytes{data, size};
    Run run(bytes);
    for (int steps = 0; steps < 200 && bytes.More(); ++steps)
        run.Step();
    return 0;
}
