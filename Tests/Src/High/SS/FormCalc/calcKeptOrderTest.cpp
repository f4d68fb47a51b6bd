// The calculation queue's kept order (issue #234) beside the plain resort: random dependency
// graphs with cycles, forced runs, removals, deferred copies, dependents gained and lost, and
// form-set mode, each operation done on the queue and on a plain model of it whose every
// dequeue re-sorts the whole stack; after every operation the two must agree on every entry,
// position, anchor, forced-run flag and count, and every dequeue on the copy and its anchor.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Src/High/SS/FormCalc/calcCSC1.h"
#include "Src/High/SS/FormCalc/calcLsts.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"

namespace {

using Copy = zCalcCodeSectionCopy;
using CopyList = zCalcCodeSectionCopyList;

// AddFormSet finds the form set by the name S2026KEPT, so this name and the one used in the tests
// must stay equal.
const char kTemplate[] = R"(<template byteOrder="0">
  <home group="1"><formSet id="18500" set="S2026KEPT" number="3" flags="0"/><strings id="7000"><s></s></strings></home>
  <home group="2">
    <form id="18000" form="ONE" set="S2026KEPT" number="1" setNumber="3" flags="0" copyType="1"/>
    <fields id="1900"><field id="A" kind="11"/></fields>
  </home>
</template>)";

class NoDone : public zCalcQDoneWithFormsetCallback {
public:
    zpError DoneWithFormSet(zccFormSet*) override { return 0; }
};

// The queue's list rules as written, with the whole stack re-sorted on every dequeue that needs it.
class PlainQueue {
public:
    // The map must hold the list of each copy that is ever queued: FormSetOf looks it up with
    // at(), which throws on a list it does not know.
    explicit PlainQueue(std::map<const CopyList*, zccFormSet*> formSets) : mFormSets(std::move(formSets)) {}

    // The back of entries is the next copy out. A nonzero outOfOrder or removals makes the next
    // dequeue re-sort the stack, and the re-sort sets both to zero.
    struct Stack {
        std::vector<Copy*> entries;
        uint32_t outOfOrder = 0;
        uint32_t removals = 0;
    };

    bool formSetMode = false;
    // The form set being drawn from. While it is null in form-set mode, Draw yields nothing even
    // if queues hold entries.
    zccFormSet* current = nullptr;
    Stack single;
    std::map<zccFormSet*, Stack> queues;
    // Positions count from 1. A copy that is missing here and a copy marked -1 both read as not
    // queued, and a copy pushed twice has the position of its later push.
    std::map<const Copy*, int32_t> position;
    // The copy that was queued while its list had no anchor. It stays the anchor until that same
    // copy is drawn, removed or unqueued, however many others of the list come and go.
    std::map<const CopyList*, Copy*> anchor;
    std::map<const Copy*, uint8_t> forced;

    zccFormSet* FormSetOf(const Copy* c) const { return mFormSets.at(c->GetList()); }
    int32_t Position(const Copy* c) const
    {
        auto it = position.find(c);
        return it == position.end() ? -1 : it->second;
    }
    Copy* Anchor(const CopyList* l) const
    {
        auto it = anchor.find(l);
        return it == anchor.end() ? nullptr : it->second;
    }
    Stack& ListOf(const Copy* c) { return formSetMode ? queues[FormSetOf(c)] : single; }

    // Pushes without asking whether the copy is queued already, so a stack may hold it twice until
    // a resort merges the two. On a stack of 3 entries the new one gets position 4. Callers that
    // must not duplicate check Position first, as EnqueueInOrder and Walk do.
    void EnqueueCopy(Copy* c, uint16_t outOfOrder, uint8_t forcedRun)
    {
        Stack& s = ListOf(c);
        s.entries.push_back(c);
        position[c] = int32_t(s.entries.size());
        if (Anchor(c->GetList()) == nullptr)
            anchor[c->GetList()] = c;
        if (outOfOrder)
            ++s.outOfOrder;
        forced[c] = forcedRun;
    }
    // Clears the marks only; the caller has already taken the entry out of its stack. A second
    // call for a duplicate entry changes nothing more.
    void Unqueue(Copy* c)
    {
        position[c] = -1;
        if (Anchor(c->GetList()) == c)
            anchor[c->GetList()] = nullptr;
    }
    // The ordered enqueue: dependents first (deepest first), a copy on the walk's path passed over.
    void EnqueueInOrder(Copy* c)
    {
        if (Position(c) != -1)
            return;
        std::set<const Copy*> path;
        Walk(c, path);
    }
    // Files the dependents before x itself, so x ends above them and is drawn first: if A has the
    // dependent B, the stack becomes B, A and A comes out before B. Dependents that were not
    // queued before are pulled in too. In a cycle A, B, A the walk from A meets A on its path,
    // skips it, and files B, then A.
    void Walk(Copy* x, std::set<const Copy*>& path)
    {
        path.insert(x);
        for (uint16_t k = 0; k < 2; ++k)
            for (size_t i = 0; i < x->GetDependents(k).size(); ++i) {
                Copy* d = x->GetDependents(k)[i];
                if (Position(d) == -1 && path.count(d) == 0)
                    Walk(d, path);
            }
        // Passing 0 keeps the walk from marking its own result as out of order, which would force
        // another resort. The forced-run flag is handed back as it stands, because EnqueueCopy
        // overwrites it.
        EnqueueCopy(x, 0, forced[x]);
        path.erase(x);
    }
    // Needs two full passes. The walk skips a copy whose position is not -1, so unqueuing and
    // refiling one by one would pass over entries that still bear their old marks and place them
    // wrongly. Refiling runs from the bottom up, and a copy that stood there twice comes back
    // once, as the second attempt finds it queued.
    void Resort(Stack& s)
    {
        std::vector<Copy*> old;
        old.swap(s.entries);
        for (Copy* c : old)
            Unqueue(c);
        for (Copy* c : old)
            EnqueueInOrder(c);
    }
    // Form-set mode stays with the current form set until its queue is empty, then moves to the
    // first nonempty queue in the map's key order and makes that one current. A null result means
    // there is nothing to draw.
    Stack* Draw()
    {
        if (!formSetMode)
            return single.entries.empty() ? nullptr : &single;
        if (current == nullptr)
            return nullptr;
        auto it = queues.find(current);
        if (it == queues.end() || it->second.entries.empty()) {
            it = std::find_if(queues.begin(), queues.end(), [](const auto& q) { return !q.second.entries.empty(); });
            if (it == queues.end())
                return nullptr;
            current = it->first;
        }
        return &it->second;
    }
    Copy* GetNextEntry(uint16_t& anchorReached)
    {
        anchorReached = 0;
        Stack* s = Draw();
        if (s == nullptr)
            return nullptr;
        // Draw has just made current the key of this stack, so both references name the same one.
        // Each of its old entries is refiled into it, which leaves at least one for back() below.
        if (s->outOfOrder > 0 || s->removals != 0) {
            // Refiling may file copies of other form sets into their own queues.
            Resort(*s);
            Stack& again = formSetMode ? queues[current] : single;
            again.outOfOrder = again.removals = 0;
            s = &again;
        }
        Copy* entry = s->entries.back();
        s->entries.pop_back();
        position[entry] = -1;
        if (Anchor(entry->GetList()) == entry) {
            anchor[entry->GetList()] = nullptr;
            anchorReached = 1;
        }
        return entry;
    }
    // Takes out each occurrence and counts it: removing A from A, B, A leaves B with removals at
    // 2. B keeps its old position 2 for now, and the nonzero count makes the next dequeue re-sort
    // and renumber. outOfOrder is not lowered, even if the removed entry had raised it.
    void RemoveCopy(Copy* c)
    {
        Stack* s = &single;
        if (formSetMode) {
            // With no queue for the form set the position and the anchor stay as they are, unlike
            // a removal that finds a queue but no entry in it.
            auto it = queues.find(FormSetOf(c));
            if (it == queues.end())
                return;
            s = &it->second;
        }
        // Runs from the top down so that an erase shifts only entries already looked at.
        for (size_t i = s->entries.size(); i-- > 0;)
            if (s->entries[i] == c) {
                s->entries.erase(s->entries.begin() + long(i));
                ++s->removals;
            }
        position[c] = -1;
        if (Anchor(c->GetList()) == c)
            anchor[c->GetList()] = nullptr;
    }
    // Inserts below as many top entries as outOfOrder counts. With 5 entries and outOfOrder 2 the
    // copy goes to index 3 and gets position 4, the two above it move to 5 and 6, and outOfOrder
    // becomes 3. The forced-run flag is left alone.
    void RequeueDeferred(Copy* c)
    {
        Stack& s = ListOf(c);
        // Removals do not lower outOfOrder, so it can exceed the stack's size; the copy then goes
        // to the very bottom instead of the subtraction wrapping round.
        const size_t at = s.entries.size() >= s.outOfOrder ? s.entries.size() - s.outOfOrder : 0;
        s.entries.insert(s.entries.begin() + long(at), c);
        for (size_t i = at; i < s.entries.size(); ++i)
            position[s.entries[i]] = int32_t(i + 1);
        if (Anchor(c->GetList()) == nullptr)
            anchor[c->GetList()] = c;
        ++s.outOfOrder;
    }
    // Moves the entries to the other kind of stack. Going back to the single list appends each
    // queue from the bottom up and keeps its order. Going to form sets pops from the top, so A, B,
    // C of one form set become C, B, A. Both ways zero the counts, so the switch alone causes no
    // resort, and anchors survive because entries are not unqueued first.
    void SwitchMode(bool toFormSets)
    {
        if (toFormSets == formSetMode)
            return;
        if (!toFormSets) {
            // Must change before the loop, since EnqueueCopy picks the target stack by the mode;
            // the same holds for the other direction.
            formSetMode = false;
            for (auto& q : queues) {
                std::vector<Copy*> entries;
                entries.swap(q.second.entries);
                q.second.outOfOrder = q.second.removals = 0;
                for (Copy* c : entries)
                    EnqueueCopy(c, 0, forced[c]);
            }
            return;
        }
        formSetMode = true;
        std::vector<Copy*> entries;
        entries.swap(single.entries);
        single.outOfOrder = single.removals = 0;
        while (!entries.empty()) {
            Copy* c = entries.back();
            entries.pop_back();
            EnqueueCopy(c, 0, forced[c]);
        }
    }

private:
    std::map<const CopyList*, zccFormSet*> mFormSets;
};

// One random scenario. Graph and operations all come from the seed, and the trace names it when a
// comparison fails.
struct Shape {
    unsigned seed;
    int copies;
    int formSets;
    int listsPerSet;
    int edgePercent;     // chance of each forward edge, in percent
    int backPercent;     // chance of a backward edge (a cycle), in percent
    int operations;
};

class CalcKeptOrder : public fvtest::FormMLSuite {
protected:
    static void SetUpTestSuite() { StartWorld({kTemplate}); }

    // Builds a random graph of copies spread over lists and form sets, applies the same operations
    // to the queue and to the model, compares the two after each, and then drains both. The model
    // reads the dependents from the very copies the queue uses, so an edge change needs no second
    // step for it.
    void Run(const Shape& shape)
    {
        SCOPED_TRACE("seed " + std::to_string(shape.seed) + ", " + std::to_string(shape.copies) + " copies");
        std::mt19937 random(shape.seed);
        auto chance = [&random](int percent) { return int(random() % 100) < percent; };
        zpError error(0);
        auto queue = std::make_unique<zCalcQueue>(error, nullptr, nullptr);
        entity = world->NewEntity();
        std::vector<zccValueFormSet*> sets;
        std::vector<std::unique_ptr<CopyList>> lists;
        std::map<const CopyList*, zccFormSet*> setOf;
        for (int s = 0; s < shape.formSets; ++s) {
            zccValueFormSet* set = world->AddFormSet(*entity, "S2026KEPT");
            sets.push_back(set);
            zCalcFormSetCodeSections* sections = queue->AddFormSetCodeSections(error, set);
            for (int l = 0; l < shape.listsPerSet; ++l) {
                lists.push_back(std::make_unique<CopyList>(nullptr, sections, nullptr));
                setOf[lists.back().get()] = set;
            }
        }
        ASSERT_TRUE(error.IsOK());
        std::vector<std::unique_ptr<Copy>> copies;
        // Section numbers start at 1 and tell the copies apart in failure messages. The list is
        // drawn at random, so some lists may stay empty.
        for (int i = 0; i < shape.copies; ++i)
            copies.push_back(std::make_unique<Copy>(error, nullptr, uint16_t(i + 1), lists[random() % lists.size()].get()));
        auto addEdge = [&](int from, int to) {
            zpError added(0);
            copies[size_t(from)]->AddDependent(added, copies[size_t(to)].get(), uint16_t(random() % 2));
        };
        // Pairs with j equal to i fall under backPercent, so a copy can depend on itself. For 40
        // copies there are 780 forward pairs and 820 others: 10 and 3 percent give about 78
        // forward and 25 backward edges.
        for (int i = 0; i < shape.copies; ++i)
            for (int j = 0; j < shape.copies; ++j)
                if ((j > i && chance(shape.edgePercent)) || (j <= i && chance(shape.backPercent)))
                    addEdge(i, j);

        PlainQueue plain(setOf);
        NoDone done;
        auto pick = [&]() { return copies[random() % copies.size()].get(); };
        // A failed ASSERT leaves this lambda but not Run, which is why the loops below also test
        // HasFatalFailure.
        auto compare = [&](int step) {
            SCOPED_TRACE("after operation " + std::to_string(step));
            if (!plain.formSetMode) {
                ASSERT_EQ(queue->GetQueuedCopies(), plain.single.entries);
                EXPECT_EQ(queue->NeedsResort(), plain.single.outOfOrder > 0 || plain.single.removals != 0);
            } else {
                for (zccValueFormSet* set : sets) {
                    // A form set that has had no entry yet has no queue in the model and counts as
                    // an empty one.
                    auto it = plain.queues.find(set);
                    ASSERT_EQ(queue->GetQueuedCopies(set),
                              it == plain.queues.end() ? std::vector<Copy*>{} : it->second.entries);
                }
                EXPECT_EQ(queue->GetCurrentFormSet(), plain.current);
            }
            for (const auto& c : copies) {
                ASSERT_EQ(c->GetQueuePosition(), plain.Position(c.get())) << "section " << c->GetSectionNumber();
                ASSERT_EQ(c->GetForcedRun(), plain.forced[c.get()]) << "section " << c->GetSectionNumber();
                ASSERT_EQ(c->GetQueueOrder(), -1);
            }
            for (const auto& l : lists)
                ASSERT_EQ(l->GetAnchor(), plain.Anchor(l.get()));
        };
        compare(0);
        for (int step = 1; step <= shape.operations && !HasFatalFailure(); ++step) {
            // Of 100 operations about 30 enqueue, 32 dequeue, 8 remove, 5 requeue a deferred copy,
            // 5 enqueue in order, 6 add and 4 drop a dependent, 3 switch the mode and 7 set a
            // forced-run flag.
            const int what = int(random() % 100);
            if (what < 30) {
                Copy* c = pick();
                // About three in ten enqueues are not marked, so a dequeue can also meet new
                // entries that do not by themselves call for a resort.
                const uint16_t outOfOrder = uint16_t(chance(70) ? 1 : 0);
                const uint8_t forcedRun = uint8_t(chance(80) ? 1 : 0);
                queue->EnqueueCopy(error, c, outOfOrder, forcedRun);
                plain.EnqueueCopy(c, outOfOrder, forcedRun);
            } else if (what < 62) {
                Copy* entry = nullptr;
                uint16_t anchor = 0;
                uint16_t plainAnchor = 0;
                queue->GetNextEntry(error, entry, anchor);
                Copy* expected = plain.GetNextEntry(plainAnchor);
                ASSERT_TRUE(error.IsOK()) << error.GetCode();
                ASSERT_EQ(entry, expected) << "operation " << step;
                ASSERT_EQ(anchor, plainAnchor) << "operation " << step;
            } else if (what < 70) {
                Copy* c = pick();
                queue->RemoveCopy(error, c, 0, c->GetList());
                plain.RemoveCopy(c);
            } else if (what < 75) {
                Copy* c = pick();
                queue->RequeueDeferred(error, c);
                plain.RequeueDeferred(c);
            } else if (what < 80) {
                Copy* c = pick();
                queue->EnqueueInOrder(error, c);
                plain.EnqueueInOrder(c);
            } else if (what < 86) {
                // A dependent gained, forwards or (a cycle) backwards.
                addEdge(int(random() % copies.size()), int(random() % copies.size()));
            } else if (what < 90) {
                // A dependent lost.
                Copy::Dependents& deps = pick()->GetDependents(uint16_t(random() % 2));
                // An empty list is skipped, as a remainder by zero is undefined. The erase goes
                // straight to the list, with no call that tells the queue of the change.
                if (!deps.empty())
                    deps.erase(deps.begin() + long(random() % deps.size()));
            } else if (what < 93) {
                const bool toFormSets = !plain.formSetMode;
                queue->SetDoneWithFormsetCallback(toFormSets ? &done : nullptr);
                plain.SwitchMode(toFormSets);
                // Both sides get the same form set. Its queue may well be empty, which tests the
                // move to another one on the next dequeue.
                if (toFormSets) {
                    zccFormSet* first = sets[random() % sets.size()];
                    queue->SetCurrentFormSet(error, first);
                    plain.current = first;
                }
            } else {
                // Forced runs come and go with the runs; a copy's flag set from outside.
                Copy* c = pick();
                const uint8_t f = uint8_t(random() % 2);
                c->SetForcedRun(f);
                plain.forced[c] = f;
            }
            ASSERT_TRUE(error.IsOK()) << error.GetCode();
            compare(step);
        }
        // Drained to the end, copy by copy.
        for (int guard = 0; guard < 100000 && !HasFatalFailure(); ++guard) {
            // The cap on the loop keeps a queue that does not run empty from hanging the test.
            Copy* entry = nullptr;
            uint16_t anchor = 0;
            uint16_t plainAnchor = 0;
            queue->GetNextEntry(error, entry, anchor);
            Copy* expected = plain.GetNextEntry(plainAnchor);
            ASSERT_EQ(entry, expected);
            ASSERT_EQ(anchor, plainAnchor);
            compare(-1);
            // Tested after the comparison, so the empty state is compared as well.
            if (entry == nullptr)
                break;
        }
        // Taken down from the user to the used: the queue, the copies, the lists the copies belong
        // to, and last the entity that holds the form sets.
        queue.reset();
        copies.clear();
        lists.clear();
        entity.reset();
    }
};

// Covers 8 sizes, 3 counts of form sets, 3 edge and 3 cycle densities: 216 runs of 160 operations,
// with seeds 234 to 449. With a single copy the only possible edge is one to itself.
TEST_F(CalcKeptOrder, EveryOperationLeavesWhatThePlainResortLeaves)
{
    unsigned seed = 234;
    for (int copies : {1, 2, 3, 5, 8, 13, 24, 40})
        for (int formSets : {1, 2, 3})
            for (int edges : {0, 10, 35})
                for (int back : {0, 3, 15}) {
                    // Braces evaluate from left to right, so the list count uses the seed already
                    // raised: the first run has seed 234 and 1 + 235 % 3 = 2 lists per form set.
                    Run(Shape{seed++, copies, formSets, 1 + int(seed % 3), edges, back, 160});
                    if (HasFatalFailure())
                        return;
                }
}

TEST_F(CalcKeptOrder, LongRunsOverLargerGraphs)
{
    for (unsigned seed = 1; seed <= 12; ++seed) {
        // Gives 65 to 120 copies. Odd seeds have no backward edges when the run starts, even ones
        // have 1 percent; seed 1 means 65 copies, 2 form sets with 3 lists each and no cycle at
        // the outset. At 120 copies 4 percent of 7140 forward pairs is about 286 edges.
        Run(Shape{seed * 7919u, 60 + int(seed * 5), 1 + int(seed % 3), 2 + int(seed % 4), 4, seed % 2 ? 0 : 1, 1500});
        if (HasFatalFailure())
            return;
    }
}

// Without cycles a resort leaves the whole stack kept, so the next resort walks only what was
// queued since: the queue's cost per entry does not grow with its length (issue #234).
TEST_F(CalcKeptOrder, AnAcyclicStackIsKeptWholeAfterAResort)
{
    zpError error(0);
    auto queue = std::make_unique<zCalcQueue>(error, nullptr, nullptr);
    entity = world->NewEntity();
    zccValueFormSet* set = world->AddFormSet(*entity, "S2026KEPT");
    zCalcFormSetCodeSections* sections = queue->AddFormSetCodeSections(error, set);
    CopyList list(nullptr, sections, nullptr);
    std::vector<std::unique_ptr<Copy>> copies;
    for (uint16_t i = 0; i < 200; ++i)
        copies.push_back(std::make_unique<Copy>(error, nullptr, uint16_t(i + 1), &list));
    // Each reads the one before, and the last (a total) reads them all.
    Copy* total = copies.back().get();
    // Chains the first 199 copies; the total is left out here and becomes a dependent of each of
    // them in the next loop.
    for (size_t i = 1; i + 1 < copies.size(); ++i)
        copies[i - 1]->AddDependent(error, copies[i].get(), 0);
    for (size_t i = 0; i + 1 < copies.size(); ++i)
        copies[i]->AddDependent(error, total, 1);
    // Queued from the total down to the first copy. By the ordering rule copies[0] is drawn first,
    // which leaves 199 entries to be kept.
    for (size_t i = copies.size(); i-- > 0;)
        queue->Enqueue(error, copies[i].get(), 1);
    Copy* entry = nullptr;
    uint16_t anchor = 0;
    queue->GetNextEntry(error, entry, anchor);
    ASSERT_TRUE(error.IsOK());
    ASSERT_NE(queue->GetKeptOrder(), nullptr);
    EXPECT_EQ(queue->GetKeptOrder()->sorted, queue->GetQueuedCopies().size());
    // Queued again out of order: only the new entries are walked, and all is kept again.
    queue->Enqueue(error, copies[150].get(), 1);
    // The copy just drawn goes back in, while copies[150] above was still queued, so both a
    // returning and a repeated entry are covered.
    queue->Enqueue(error, entry, 1);
    queue->GetNextEntry(error, entry, anchor);
    EXPECT_EQ(queue->GetKeptOrder()->sorted, queue->GetQueuedCopies().size());
    // A dependent that is not below its copy ends the kept order there.
    const std::vector<Copy*> queued = queue->GetQueuedCopies();
    // A dependent belongs below its copy, at a smaller index. Index 20 lies above index 10, so
    // only entries 0 to 9 still count as sorted, and the count drops at once, without a dequeue.
    queued[10]->AddDependent(error, queued[20], 0);
    EXPECT_EQ(queue->GetKeptOrder()->sorted, 10u);
    // Locals are destroyed in reverse order, which would take the copies and their list before the
    // queue, so the queue is dropped here first.
    queue.reset();
}

}  // namespace
