// Event dispatch: level rules, fan-out order, use counts, and changes made while dispatching.
#include "Src/High/CC/CCEns/ccEvDisp.h"

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccEvent.h"

namespace {

using Log = std::vector<std::string>;

class Recorder final : public zccEventTargetBase {
public:
    Recorder(const char* name, Log& log) : mName(name), mLog(log) {}
    zpError HandleEvent(zccEvent& event) override
    {
        mLog.push_back(mName + ":" + std::to_string(event.GetType()));
        ++mCalls;
        if (mOnCall)
            mOnCall();
        return mAnswer;
    }
    std::string mName;
    Log& mLog;
    int mCalls = 0;
    Error_t_t mAnswer = 0;
    std::function<void()> mOnCall;
};

// A chain entity list <- entity <- form set <- form, without the tree above it.
struct Chain {
    zpError err{0};
    zccEventDispatcher list{err, nullptr, 10};
    zccEventDispatcher entity{err, &list, 12};
    zccEventDispatcher formSet{err, &entity, 14};
    zccEventDispatcher form{err, &formSet, 16};
};

// A form-level event with no objects behind it: dispatch reads only the type and sender.
zccDeleteFormEvent DeleteForm(zccEventTargetBase* sender = nullptr)
{
    return zccDeleteFormEvent(sender, nullptr);
}

// The receiver's registrations at a node for a type; 0 also where the type has no group.
uint16_t UsesAt(const zccEventDispatcher& node, uint16_t type, const zccEventTargetBase* receiver)
{
    const zccEventReceiverGroup* group = node.GetGroup(type);
    return group != nullptr ? group->GetUseCount(receiver) : 0;
}

} // namespace

TEST(EventDispatchTest, LevelRulesTable)
{
    struct Case {
        uint16_t level, type;
        Error_t_t code;
        uint16_t parentType;
    } cases[] = {
        {10, 11, 0, 0},  {12, 12, 0, 0},  {14, 11, 549, 0}, {14, 12, 549, 0}, {14, 14, 0, 12},
        {14, 13, 0, 0},  {14, 24, 0, 0},  {14, 10, 0, 0},   {16, 11, 549, 0}, {16, 14, 549, 0},
        {16, 13, 549, 0}, {16, 16, 0, 14}, {16, 21, 0, 14}, {16, 25, 0, 14},  {16, 19, 0, 0},
        {16, 22, 0, 0},  {16, 35, 0, 0},  {16, 10, 0, 0},
    };
    for (const Case& c : cases) {
        uint16_t parent = 99;
        zpError e = zccEventDispatcher::CheckLevelRules(c.level, c.type, parent);
        EXPECT_EQ(e.GetCode(), c.code) << c.level << "/" << c.type;
        if (c.code == 0) {
            EXPECT_EQ(parent, c.parentType) << c.level << "/" << c.type;
        }
    }
}

TEST(EventDispatchTest, RefusedRegistrationChangesNothing)
{
    Chain ch;
    Log log;
    Recorder r("r", log);
    EXPECT_EQ(ch.formSet.AddReceiver(&r, 12).GetCode(), 549);
    EXPECT_EQ(ch.form.AddReceiver(&r, 14).GetCode(), 549);
    EXPECT_EQ(ch.formSet.GetGroup(12), nullptr);
    EXPECT_EQ(ch.form.GetGroup(14), nullptr);
    EXPECT_EQ(ch.entity.GetGroup(12), nullptr);
}

TEST(EventDispatchTest, FormRegistrationClimbsToFormSetAndEntity)
{
    Chain ch;
    Log log;
    Recorder r("r", log);
    ASSERT_EQ(ch.form.AddReceiver(&r, 16).GetCode(), 0);
    ASSERT_NE(ch.formSet.GetGroup(14), nullptr);
    ASSERT_NE(ch.entity.GetGroup(12), nullptr);
    EXPECT_EQ(ch.formSet.GetGroup(14)->GetUseCount(&r), 1);
    EXPECT_EQ(ch.entity.GetGroup(12)->GetUseCount(&r), 1);
    EXPECT_EQ(ch.list.GetGroup(12), nullptr);

    // The form's receiver hears the deletion of the form set and of the entity above it.
    zccDeleteFormSetEvent fs(nullptr, nullptr);
    EXPECT_EQ(ch.formSet.Dispatch(fs).GetCode(), 0);
    zccDeleteEntityEvent en(nullptr, static_cast<zccEntity*>(nullptr));
    EXPECT_EQ(ch.entity.Dispatch(en).GetCode(), 0);
    EXPECT_EQ(log, (Log{"r:14", "r:12"}));

    // The groups it emptied stay, empty, at every level.
    ASSERT_EQ(ch.form.RemoveReceiver(&r, 16).GetCode(), 0);
    ASSERT_NE(ch.form.GetGroup(16), nullptr);
    EXPECT_EQ(ch.form.GetGroup(16)->GetEntryCount(), 0u);
    ASSERT_NE(ch.formSet.GetGroup(14), nullptr);
    EXPECT_EQ(ch.formSet.GetGroup(14)->GetEntryCount(), 0u);
    ASSERT_NE(ch.entity.GetGroup(12), nullptr);
    EXPECT_EQ(ch.entity.GetGroup(12)->GetEntryCount(), 0u);
}

TEST(EventDispatchTest, UseCountsKeepOneCallPerEvent)
{
    Chain ch;
    Log log;
    Recorder r("r", log);
    ASSERT_EQ(ch.form.AddReceiver(&r, 24).GetCode(), 0);
    ASSERT_EQ(ch.form.AddReceiver(&r, 24).GetCode(), 0);
    ASSERT_EQ(ch.form.RemoveReceiver(&r, 24).GetCode(), 0);
    zccFormValueChangeEvent ev(nullptr, nullptr, 0, 3, 0, nullptr, 1);
    EXPECT_EQ(ch.form.Dispatch(ev).GetCode(), 0);
    EXPECT_EQ(r.mCalls, 1);
    EXPECT_EQ(ch.entity.GetGroup(12)->GetUseCount(&r), 1);
    EXPECT_EQ(ch.form.RemoveReceiver(&r, 24).GetCode(), 0);
    EXPECT_EQ(ch.form.RemoveReceiver(&r, 24).GetCode(), 571);
    EXPECT_EQ(ch.form.RemoveReceiver(&r, 17).GetCode(), 571);  // no group
}

TEST(EventDispatchTest, DeleteFormReachesDependentTypesInOrderAtEveryLevel)
{
    Chain ch;
    Log log;
    std::vector<std::unique_ptr<Recorder>> recorders;
    std::vector<std::string> labels;
    zccEventDispatcher* levels[] = {&ch.form, &ch.formSet, &ch.entity, &ch.list};
    const char* names[] = {"F", "S", "E", "L"};
    const uint16_t types[] = {10, 25, 24, 20, 18, 17, 16, 15};
    for (int l = 0; l < 4; ++l) {
        for (uint16_t t : types) {
            labels.push_back(std::string(names[l]) + std::to_string(t));
            recorders.push_back(std::make_unique<Recorder>(labels.back().c_str(), log));
            ASSERT_EQ(levels[l]->AddReceiver(recorders.back().get(), t).GetCode(), 0);
        }
    }
    log.clear();
    zccDeleteFormEvent ev = DeleteForm();
    EXPECT_EQ(ch.form.Dispatch(ev).GetCode(), 0);
    // Form-level registrations also sit at the form set for 14 and the entity for 12;
    // those groups are not part of a form's deletion.
    Log expected;
    for (const char* n : names)
        for (const char* t : {"16", "17", "18", "20", "24", "25", "10"})
            expected.push_back(std::string(n) + t + ":16");
    EXPECT_EQ(log, expected);
}

TEST(EventDispatchTest, DeleteEntityAlsoNotifiesFormSetAndFormGroups)
{
    Chain ch;
    Log log;
    Recorder a("a", log), b("b", log), c("c", log), d("d", log);
    ASSERT_EQ(ch.entity.AddReceiver(&a, 10).GetCode(), 0);
    ASSERT_EQ(ch.entity.AddReceiver(&b, 16).GetCode(), 0);
    ASSERT_EQ(ch.entity.AddReceiver(&c, 14).GetCode(), 0);
    ASSERT_EQ(ch.entity.AddReceiver(&d, 12).GetCode(), 0);
    zccDeleteEntityEvent ev(nullptr, static_cast<zccEntity*>(nullptr));
    EXPECT_EQ(ch.entity.Dispatch(ev).GetCode(), 0);
    EXPECT_EQ(log, (Log{"d:12", "c:12", "b:12", "a:12"}));
}

TEST(EventDispatchTest, SenderIsSkippedAndNullSenderReachesEveryone)
{
    Chain ch;
    Log log;
    Recorder a("a", log), b("b", log);
    ch.form.AddReceiver(&a, 17);
    ch.form.AddReceiver(&b, 17);
    zccFormCopyNumChangeEvent fromA(&a, nullptr);
    ch.form.Dispatch(fromA);
    EXPECT_EQ(a.mCalls, 0);
    EXPECT_EQ(b.mCalls, 1);
    zccFormCopyNumChangeEvent fromNobody(nullptr, nullptr);
    ch.form.Dispatch(fromNobody);
    EXPECT_EQ(a.mCalls, 1);
    EXPECT_EQ(b.mCalls, 2);
}

TEST(EventDispatchTest, OnlyAbortCodeComesBackAfterEveryReceiverRan)
{
    Chain ch;
    Log log;
    Recorder a("a", log), b("b", log), c("c", log);
    a.mAnswer = 3;
    b.mAnswer = 10004;
    c.mAnswer = 10004;
    ch.form.AddReceiver(&a, 18);
    ch.form.AddReceiver(&b, 18);
    ch.form.AddReceiver(&c, 18);
    zccFormTitleChangeEvent ev(nullptr, nullptr);
    EXPECT_EQ(ch.form.Dispatch(ev).GetCode(), 10004);
    EXPECT_EQ(a.mCalls + b.mCalls + c.mCalls, 3);

    b.mAnswer = 0;
    c.mAnswer = 0;
    EXPECT_EQ(ch.form.Dispatch(ev).GetCode(), 0);  // error 3 is dropped
}

TEST(EventDispatchTest, AbortStopsTheClimb)
{
    Chain ch;
    Log log;
    Recorder low("low", log), high("high", log);
    low.mAnswer = 10004;
    ch.form.AddReceiver(&low, 32);
    ch.list.AddReceiver(&high, 32);
    zccFormLoadEvent ev(nullptr, nullptr);
    EXPECT_EQ(ch.form.Dispatch(ev).GetCode(), 10004);
    EXPECT_EQ(high.mCalls, 0);
}

TEST(EventDispatchTest, ChangesDuringDispatchTakeEffectFromTheNextEvent)
{
    Chain ch;
    Log log;
    Recorder remover("remover", log), added("added", log), victim("victim", log);
    // Order in the group is by address; make the remover run on every event
    // and take out the victim and itself, and bring in a newcomer.
    remover.mOnCall = [&] {
        ch.form.RemoveReceiver(&victim, 23);
        ch.form.RemoveReceiver(&remover, 23);
        ch.form.AddReceiver(&added, 23);
    };
    ch.form.AddReceiver(&remover, 23);
    ch.form.AddReceiver(&victim, 23);
    zccMoveRecordEndEvent ev(nullptr, nullptr, 2);
    EXPECT_EQ(ch.form.Dispatch(ev).GetCode(), 0);
    EXPECT_EQ(added.mCalls, 0);
    EXPECT_EQ(remover.mCalls, 1);
    // The victim ran only if it came before the remover.
    const bool victimFirst = &victim < &remover;
    EXPECT_EQ(victim.mCalls, victimFirst ? 1 : 0);
    zccEventReceiverGroup* group = ch.form.GetGroup(23);
    EXPECT_EQ(group->GetEntryCount(), 1u);
    EXPECT_EQ(group->GetUseCount(&added), 1);

    ch.form.Dispatch(ev);
    EXPECT_EQ(added.mCalls, 1);
    EXPECT_EQ(remover.mCalls, 1);
}

TEST(EventDispatchTest, NestedDispatchOfTheSameGroupIsSafe)
{
    Chain ch;
    Log log;
    Recorder outer("outer", log), gone("gone", log);
    int depth = 0;
    outer.mOnCall = [&] {
        if (depth++ == 0) {
            ch.form.RemoveReceiver(&gone, 33);
            zccFormStoreEvent inner(nullptr, nullptr);
            ch.form.Dispatch(inner);
        }
    };
    ch.form.AddReceiver(&outer, 33);
    ch.form.AddReceiver(&gone, 33);
    zccFormStoreEvent ev(nullptr, nullptr);
    EXPECT_EQ(ch.form.Dispatch(ev).GetCode(), 0);
    EXPECT_EQ(outer.mCalls, 2);
    EXPECT_EQ(ch.form.GetGroup(33)->GetEntryCount(), 1u);
}

TEST(EventDispatchTest, AddedThenRemovedDuringDispatchLeavesNothing)
{
    Chain ch;
    Log log;
    Recorder host("host", log), guest("guest", log);
    host.mOnCall = [&] {
        ch.form.AddReceiver(&guest, 19);
        ch.form.RemoveReceiver(&guest, 19);
    };
    ch.form.AddReceiver(&host, 19);
    zccNewRecordEvent ev(nullptr, nullptr, 1, 2);
    ch.form.Dispatch(ev);
    EXPECT_EQ(ch.form.GetGroup(19)->GetEntryCount(), 1u);
    EXPECT_EQ(ch.form.GetGroup(19)->GetUseCount(&guest), 0);
}

TEST(EventDispatchTest, TypeOutsideTheRangeIsRefused)
{
    Chain ch;
    Log log;
    Recorder r("r", log);
    EXPECT_EQ(ch.entity.AddReceiver(&r, 36).GetCode(), 5);
    EXPECT_EQ(ch.entity.AddReceiver(&r, 9).GetCode(), 5);
    EXPECT_EQ(ch.entity.GetGroup(36), nullptr);
}

// Receivers are called in ascending address order, however they were added, and a removal from
// the middle of a large group leaves the others in that order.
TEST(EventDispatchTest, ReceiversAreCalledInAddressOrderWhateverTheRegistrationOrder)
{
    Chain ch;
    Log log;
    std::vector<Recorder> receivers;
    receivers.reserve(300);
    for (int i = 0; i < 300; ++i)
        receivers.emplace_back(std::to_string(i).c_str(), log);
    // Every seventh first, then the rest from the top down.
    for (int i = 0; i < 300; i += 7)
        ASSERT_EQ(ch.formSet.AddReceiver(&receivers[size_t(i)], 15).GetCode(), 0);
    for (int i = 299; i >= 0; --i) {
        if (i % 7 != 0) {
            ASSERT_EQ(ch.formSet.AddReceiver(&receivers[size_t(i)], 15).GetCode(), 0);
        }
    }
    for (int i = 100; i < 200; ++i)
        ASSERT_EQ(ch.formSet.RemoveReceiver(&receivers[size_t(i)], 15).GetCode(), 0);
    zccNewFormEvent ev(nullptr, nullptr);
    ASSERT_EQ(ch.formSet.NotifyGroup(15, ev).GetCode(), 0);
    Log wanted;
    for (int i = 0; i < 300; ++i)
        if (i < 100 || i >= 200)
            wanted.push_back(std::to_string(i) + ":15");
    EXPECT_EQ(log, wanted);
    EXPECT_EQ(ch.formSet.GetGroup(15)->GetEntryCount(), 200u);
}

// The group's tree nodes come from its own blocks: removals during a dispatch are purged after it,
// receivers added meanwhile join in address order, and once every receiver is gone the blocks go
// and the group starts afresh.
TEST(EventDispatchTest, ManyReceiversChangedDuringDispatchKeepOrderAndGiveTheirNodesBack)
{
    Chain ch;
    Log log;
    std::vector<Recorder> receivers;
    receivers.reserve(1200);
    for (int i = 0; i < 1200; ++i)
        receivers.emplace_back(std::to_string(i).c_str(), log);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(ch.formSet.AddReceiver(&receivers[size_t(i)], 15).GetCode(), 0);
    zccEventReceiverGroup* group = ch.formSet.GetGroup(15);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetNodesInUse(), 1000u);
    // The first one called takes out every odd receiver and brings in 200 new ones.
    bool changed = false;
    receivers[0].mOnCall = [&] {
        if (changed)
            return;
        changed = true;
        for (int i = 1; i < 1000; i += 2)
            ch.formSet.RemoveReceiver(&receivers[size_t(i)], 15);
        for (int i = 1000; i < 1200; ++i)
            ch.formSet.AddReceiver(&receivers[size_t(i)], 15);
    };
    zccNewFormEvent ev(nullptr, nullptr);
    ASSERT_EQ(ch.formSet.NotifyGroup(15, ev).GetCode(), 0);
    Log wanted{"0:15"};
    for (int i = 2; i < 1000; i += 2)
        wanted.push_back(std::to_string(i) + ":15");
    EXPECT_EQ(log, wanted);
    EXPECT_EQ(group->GetEntryCount(), 700u);
    EXPECT_EQ(group->GetNodesInUse(), 700u);

    log.clear();
    ASSERT_EQ(ch.formSet.NotifyGroup(15, ev).GetCode(), 0);
    wanted.clear();
    for (int i = 0; i < 1200; ++i)
        if (i % 2 == 0 || i >= 1000)
            wanted.push_back(std::to_string(i) + ":15");
    EXPECT_EQ(log, wanted);

    for (int i = 0; i < 1200; ++i) {
        if (i % 2 == 0 || i >= 1000) {
            ASSERT_EQ(ch.formSet.RemoveReceiver(&receivers[size_t(i)], 15).GetCode(), 0);
        }
    }
    // The emptied group stays, empty.
    ASSERT_NE(ch.formSet.GetGroup(15), nullptr);
    EXPECT_EQ(ch.formSet.GetGroup(15)->GetEntryCount(), 0u);
    EXPECT_EQ(ch.formSet.RemoveReceiver(&receivers[0], 15).GetCode(), kccErrNoReceiver);
    ASSERT_EQ(ch.formSet.AddReceiver(&receivers[5], 15).GetCode(), 0);
    log.clear();
    ch.formSet.NotifyGroup(15, ev);
    EXPECT_EQ(log, Log{"5:15"});
}

// A group remembers the entry it found last and where the next one up lies; whatever order
// receivers come and go in (ascending as an item tree's, descending, scattered, each one twice
// running as an item's events of one form), every use is counted, every receiver is called once
// in address order, and a receiver taken out and put back at once is a fresh entry. A group of one
// receiver takes no heap chunk; an emptied group holds none.
TEST(EventDispatchTest, RemembersEntriesInEveryOrderAndHoldsNoChunkForOne)
{
    constexpr int kCount = 200;
    using Order = std::function<int(int)>;
    const struct Case {
        const char* name;
        Order add, remove;
    } cases[] = {
        {"ascending", [](int i) { return i; }, [](int i) { return i; }},
        {"descending", [](int i) { return kCount - 1 - i; }, [](int i) { return kCount - 1 - i; }},
        {"ascending in, descending out", [](int i) { return i; }, [](int i) { return kCount - 1 - i; }},
        {"scattered", [](int i) { return (i * 37) % kCount; }, [](int i) { return (i * 71 + 13) % kCount; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Chain ch;
        Log log;
        std::vector<Recorder> receivers;
        receivers.reserve(kCount);
        for (int i = 0; i < kCount; ++i)
            receivers.emplace_back(std::to_string(i).c_str(), log);
        auto at = [&](int i) { return &receivers[size_t(i)]; };
        for (int i = 0; i < kCount; ++i) {
            ASSERT_EQ(ch.form.AddReceiver(at(c.add(i)), 16).GetCode(), 0);
            ASSERT_EQ(ch.form.AddReceiver(at(c.add(i)), 24).GetCode(), 0);
        }
        zccEventReceiverGroup* climbed = ch.formSet.GetGroup(14);
        ASSERT_NE(climbed, nullptr);
        EXPECT_EQ(climbed->GetEntryCount(), uint32_t(kCount));
        for (int i = 0; i < kCount; ++i)
            ASSERT_EQ(climbed->GetUseCount(at(i)), 2) << i;
        EXPECT_GT(climbed->GetNodeChunkCount(), 0u);

        // Taken out and put back before the next one: the entry that follows must not stand in.
        const int probe = c.remove(0);
        ASSERT_EQ(ch.form.RemoveReceiver(at(probe), 16).GetCode(), 0);
        ASSERT_EQ(ch.form.RemoveReceiver(at(probe), 24).GetCode(), 0);
        EXPECT_EQ(UsesAt(ch.formSet, 14, at(probe)), 0);
        ASSERT_EQ(ch.form.AddReceiver(at(probe), 16).GetCode(), 0);
        EXPECT_EQ(UsesAt(ch.formSet, 14, at(probe)), 1);
        EXPECT_EQ(ch.formSet.GetGroup(14), climbed) << "a group that still holds receivers stays";
        EXPECT_EQ(climbed->GetEntryCount(), uint32_t(kCount));
        ASSERT_EQ(ch.form.AddReceiver(at(probe), 24).GetCode(), 0);

        zccDeleteFormSetEvent gone(nullptr, nullptr);
        ASSERT_EQ(ch.formSet.Dispatch(gone).GetCode(), 0);
        Log wanted;
        std::vector<const Recorder*> byAddress;
        for (const Recorder& r : receivers)
            byAddress.push_back(&r);
        std::sort(byAddress.begin(), byAddress.end(), std::less<const Recorder*>());
        for (const Recorder* r : byAddress)
            wanted.push_back(r->mName + ":14");
        EXPECT_EQ(log, wanted);

        for (int i = 0; i < kCount; ++i) {
            ASSERT_EQ(ch.form.RemoveReceiver(at(c.remove(i)), 24).GetCode(), 0);
            ASSERT_EQ(UsesAt(ch.formSet, 14, at(c.remove(i))), 1) << c.remove(i);
            ASSERT_EQ(ch.form.RemoveReceiver(at(c.remove(i)), 16).GetCode(), 0);
            ASSERT_EQ(UsesAt(ch.formSet, 14, at(c.remove(i))), 0) << c.remove(i);
            if (i + 1 < kCount) {
                ASSERT_EQ(UsesAt(ch.formSet, 14, at(c.remove(i + 1))), 2) << "the next one is untouched";
            }
        }
        // The last receiver out leaves the group empty.
        ASSERT_NE(ch.formSet.GetGroup(14), nullptr);
        EXPECT_EQ(ch.formSet.GetGroup(14)->GetEntryCount(), 0u);
        ASSERT_NE(ch.form.GetGroup(16), nullptr);
        EXPECT_EQ(ch.form.GetGroup(16)->GetEntryCount(), 0u);
        ASSERT_NE(ch.form.GetGroup(24), nullptr);
        EXPECT_EQ(ch.form.GetGroup(24)->GetEntryCount(), 0u);
        EXPECT_EQ(ch.form.RemoveReceiver(at(0), 16).GetCode(), kccErrNoReceiver);

        // One receiver lives in the group itself; a second takes the first chunk.
        ASSERT_EQ(ch.form.AddReceiver(at(7), 16).GetCode(), 0);
        EXPECT_EQ(ch.form.GetGroup(16)->GetNodesInUse(), 1u);
        EXPECT_EQ(ch.form.GetGroup(16)->GetNodeChunkCount(), 0u);
        ASSERT_EQ(ch.form.AddReceiver(at(8), 16).GetCode(), 0);
        EXPECT_EQ(ch.form.GetGroup(16)->GetNodeChunkCount(), 1u);
        ASSERT_EQ(ch.form.RemoveReceiver(at(7), 16).GetCode(), 0);
        ASSERT_EQ(ch.form.RemoveReceiver(at(8), 16).GetCode(), 0);
        ASSERT_NE(ch.form.GetGroup(16), nullptr);
        EXPECT_EQ(ch.form.GetGroup(16)->GetEntryCount(), 0u);
        log.clear();
        ASSERT_EQ(ch.form.AddReceiver(at(9), 16).GetCode(), 0);
        ASSERT_EQ(ch.formSet.Dispatch(gone).GetCode(), 0);
        EXPECT_EQ(log, Log{"9:14"});
        ASSERT_EQ(ch.form.RemoveReceiver(at(9), 16).GetCode(), 0);
    }
}

// A group answers as a model map from receiver to use count after adds, removes (also of what it
// does not hold) and re-adds in random orders, at sizes from one receiver past the walked lists
// to thousands; every dispatch calls exactly the counted receivers in address order. In some
// dispatches the first receiver called changes the group: those removed before their turn are
// not called, those put back before it are, those new to the group wait for the next dispatch.
TEST(EventDispatchTest, AGroupAnswersAsAModelMapAcrossAddsRemovesAndDispatches)
{
    const struct Case {
        int receivers, steps;
        unsigned seed;
    } cases[] = {{3, 400, 1}, {12, 2000, 2}, {40, 4000, 3}, {3000, 30000, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.receivers);
        Chain ch;
        Log log;
        std::vector<Recorder> receivers;
        receivers.reserve(size_t(c.receivers));
        for (int i = 0; i < c.receivers; ++i)
            receivers.emplace_back(std::to_string(i).c_str(), log);
        std::map<const Recorder*, int> model;  // by address, as the group calls them
        std::mt19937 random(c.seed);
        auto pick = [&] { return &receivers[random() % receivers.size()]; };
        auto change = [&](Recorder* r, bool add) {
            if (add) {
                ASSERT_EQ(ch.formSet.AddReceiver(r, 15).GetCode(), 0);
                ++model[r];
                return;
            }
            const int held = model.count(r) ? model[r] : 0;
            ASSERT_EQ(ch.formSet.RemoveReceiver(r, 15).GetCode(), held > 0 ? 0 : kccErrNoReceiver);
            if (held > 1)
                --model[r];
            else
                model.erase(r);
        };
        auto dispatch = [&](bool changing) {
            std::vector<const Recorder*> atStart;
            for (const auto& [r, uses] : model)
                atStart.push_back(r);
            std::vector<std::pair<Recorder*, bool>> batch;
            if (changing && !atStart.empty()) {
                for (int i = 0; i < 1 + int(random() % 30); ++i)
                    batch.emplace_back(pick(), random() % 2 == 0);
                receivers[size_t(atStart.front() - receivers.data())].mOnCall = [&] {
                    for (auto& [r, add] : batch)
                        change(r, add);
                };
            }
            log.clear();
            zccNewFormEvent ev(nullptr, nullptr);
            ASSERT_EQ(ch.formSet.NotifyGroup(15, ev).GetCode(), 0);
            for (Recorder& r : receivers)
                r.mOnCall = nullptr;
            Log wanted;
            for (size_t i = 0; i < atStart.size(); ++i)
                if (i == 0 || model.count(atStart[i]))
                    wanted.push_back(atStart[i]->mName + ":15");
            ASSERT_EQ(log, wanted);
        };
        for (int step = 0; step < c.steps; ++step) {
            const unsigned what = random() % 100;
            if (what < 2)
                dispatch(what == 0);
            else
                change(pick(), what < 52 || (what < 60 && model.size() < 2));
            if (step % 97 == 0 || what < 2) {
                zccEventReceiverGroup* group = ch.formSet.GetGroup(15);
                if (group == nullptr) {
                    ASSERT_TRUE(model.empty()) << "a group stands while it holds a receiver";
                    continue;
                }
                ASSERT_EQ(group->GetEntryCount(), model.size());
                for (const Recorder& r : receivers)
                    ASSERT_EQ(group->GetUseCount(&r), model.count(&r) ? model[&r] : 0) << r.mName;
            }
        }
        dispatch(false);
        // Emptied in the order of a tree going, every entry's heap block goes with the last.
        for (auto it = model.begin(); it != model.end(); it = model.erase(it))
            for (int u = 0; u < it->second; ++u)
                ASSERT_EQ(ch.formSet.RemoveReceiver(const_cast<Recorder*>(it->first), 15).GetCode(), 0);
        ASSERT_NE(ch.formSet.GetGroup(15), nullptr);
        EXPECT_EQ(ch.formSet.GetGroup(15)->GetEntryCount(), 0u);
    }
}

// A group emptied by its own dispatch stays until that dispatch is over (its entries are being
// walked); one emptied from inside another group's dispatch goes at once. Either way the next
// registration finds a working group and later dispatches call exactly who is registered.
TEST(EventDispatchTest, AGroupEmptiedWhileDispatchingStaysUntilTheDispatchEnds)
{
    Chain ch;
    Log log;
    Recorder a("a", log), b("b", log), other("other", log);
    ASSERT_EQ(ch.form.AddReceiver(&a, 16).GetCode(), 0);
    ASSERT_EQ(ch.form.AddReceiver(&b, 16).GetCode(), 0);
    ASSERT_EQ(ch.form.AddReceiver(&other, 24).GetCode(), 0);
    auto takeAllOut = [&] {
        EXPECT_EQ(ch.form.RemoveReceiver(&a, 16).GetCode(), 0);
        EXPECT_EQ(ch.form.RemoveReceiver(&b, 16).GetCode(), 0);
        EXPECT_NE(ch.form.GetGroup(16), nullptr) << "the dispatching group stays";
        EXPECT_EQ(ch.form.RemoveReceiver(&other, 24).GetCode(), 0);
        EXPECT_NE(ch.form.GetGroup(24), nullptr) << "an emptied idle group stays too";
    };
    Recorder& first = &a < &b ? a : b;
    first.mOnCall = takeAllOut;
    zccEventReceiverGroup* dispatching = ch.form.GetGroup(16);
    zccDeleteFormEvent first16 = DeleteForm();
    ASSERT_EQ(ch.form.NotifyGroup(16, first16).GetCode(), 0);
    first.mOnCall = nullptr;
    EXPECT_EQ(log, Log{first.mName + ":16"});
    EXPECT_EQ(ch.form.GetGroup(16), dispatching);
    EXPECT_EQ(dispatching->GetEntryCount(), 0u);
    // Both emptied groups take new receivers.
    ASSERT_EQ(ch.form.AddReceiver(&b, 16).GetCode(), 0);
    ASSERT_EQ(ch.form.AddReceiver(&a, 24).GetCode(), 0);
    log.clear();
    zccDeleteFormEvent again = DeleteForm();
    ASSERT_EQ(ch.form.Dispatch(again).GetCode(), 0);
    EXPECT_EQ(log, (Log{"b:16", "a:16"})) << "the deletion reaches the value receivers after its own";
    EXPECT_EQ(UsesAt(ch.formSet, 14, &a), 1);
    EXPECT_EQ(UsesAt(ch.formSet, 14, &b), 1);
    EXPECT_EQ(UsesAt(ch.formSet, 14, &other), 0);
    ASSERT_EQ(ch.form.RemoveReceiver(&b, 16).GetCode(), 0);
    ASSERT_EQ(ch.form.RemoveReceiver(&a, 24).GetCode(), 0);
    ASSERT_NE(ch.form.GetGroup(16), nullptr);
    EXPECT_EQ(ch.form.GetGroup(16)->GetEntryCount(), 0u);
    ASSERT_NE(ch.formSet.GetGroup(14), nullptr);
    EXPECT_EQ(ch.formSet.GetGroup(14)->GetEntryCount(), 0u);
    // A type whose group went answers a removal as its emptied group did, not as a type never held.
    // Its text and place, past the back trace (which differs by caller).
    auto printed = [](const zpError& error) {
        std::ostringstream out;
        error.Print(out, "|");
        const std::string text = out.str();
        const size_t context = text.find("zpCStringContext");
        return context == std::string::npos ? text : text.substr(context);
    };
    const std::string emptied = printed(ch.form.RemoveReceiver(&a, 24));
    EXPECT_EQ(emptied, printed(zccEventReceiverGroup().Remove(&a)));
    EXPECT_NE(emptied, printed(ch.form.RemoveReceiver(&a, 17)));
    EXPECT_EQ(ch.form.RemoveReceiver(&a, 17).GetCode(), kccErrNoReceiver);
}

TEST(EventDispatchTest, AnEntryWithoutUsesNamesNoReceiver)
{
    Log log;
    Recorder r("r", log);
    zccEventReceiverPlusUseCount entry{&r, 0};
    EXPECT_EQ(entry.GetReceiver(), nullptr);
    entry.AddUse();
    entry.AddUse();
    EXPECT_EQ(entry.GetReceiver(), &r);
    entry.ReleaseUse();
    EXPECT_EQ(entry.GetUseCount(), 1);
    entry.ReleaseUse();
    entry.ReleaseUse();
    EXPECT_EQ(entry.GetUseCount(), 0);
    EXPECT_EQ(entry.GetReceiver(), nullptr);
}

namespace {

class Silent final : public zccEventTargetBase {
public:
    zpError HandleEvent(zccEvent&) override { return 0; }
};

// The plain list a receiver list stands for: entries in their places, found by a walk.
struct PlainReceiverList {
    std::vector<zccEventReceiverList::Entry> entries;

    zccEventReceiverList::Entry* Find(const zccEventTargetBase* r)
    {
        for (auto& entry : entries)
            if (entry.receiver == r)
                return &entry;
        return nullptr;
    }
};

} // namespace

// issue #234: a receiver list answers look-ups in turn, by a walk while small, or through its
// index. Beside the plain walk over the same entries, on
// generated runs (in order, reversed, scattered; removals in and out of turn, re-adds, the sort a
// dispatch makes in the middle, sizes past the walk limit), every look-up finds the same entry
// (or none, also for receivers never added, above, below and between) and every place holds the
// same receiver with the same count.
TEST(EventDispatchTest, AReceiverListAnswersAsThePlainWalkOverGeneratedRuns)
{
    // Blocks: ascending within runs of 50, the runs from the highest down (a pool's blocks).
    enum class Order { Ascending, Descending, Scattered, Blocks };
    const struct Case {
        const char* name;
        int receivers;
        Order add, remove;
        int outOfTurnPercent;  // of the look-ups, probes of a random receiver
        int sortPercent;       // of the steps, a dispatch's sort
        unsigned seed;
    } cases[] = {
        {"tree in order", 3000, Order::Ascending, Order::Ascending, 0, 0, 1},
        {"tree sorted while built", 3000, Order::Ascending, Order::Ascending, 0, 1, 2},
        {"in order, out backwards", 2000, Order::Ascending, Order::Descending, 0, 0, 3},
        {"backwards in, in order out", 2000, Order::Descending, Order::Ascending, 0, 1, 4},
        {"in order with a few out of turn", 4000, Order::Ascending, Order::Ascending, 1, 0, 5},
        {"pool blocks in, in order out", 3000, Order::Blocks, Order::Ascending, 0, 0, 11},
        {"pool blocks in and out", 3000, Order::Blocks, Order::Blocks, 1, 1, 12},
        {"scattered", 1500, Order::Scattered, Order::Scattered, 5, 1, 6},
        {"scattered, many probes", 600, Order::Scattered, Order::Scattered, 40, 2, 7},
        {"small", 9, Order::Scattered, Order::Ascending, 20, 5, 8},
        {"at the walk limit", 8, Order::Ascending, Order::Scattered, 20, 5, 9},
        {"three", 3, Order::Descending, Order::Scattered, 20, 5, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(c.seed);
        // Two spare receivers beyond each end, never added.
        std::vector<Silent> pool(size_t(c.receivers) + 4);
        auto receiver = [&](int i) { return &pool[size_t(i) + 2]; };
        auto ordered = [&](Order order) {
            std::vector<int> at(size_t(c.receivers));
            for (int i = 0; i < c.receivers; ++i)
                at[size_t(i)] = order == Order::Descending ? c.receivers - 1 - i : i;
            if (order == Order::Blocks) {
                at.clear();
                for (int start = (c.receivers - 1) / 50 * 50; start >= 0; start -= 50)
                    for (int i = start; i < std::min(start + 50, c.receivers); ++i)
                        at.push_back(i);
            }
            if (order == Order::Scattered)
                std::shuffle(at.begin(), at.end(), random);
            return at;
        };
        zccEventReceiverList list;
        PlainReceiverList plain;
        uint64_t step = 0;
        auto check = [&](bool whole) {
            ASSERT_EQ(list.GetSize(), plain.entries.size());
            uint32_t spent = 0;
            for (const auto& entry : plain.entries)
                spent += entry.uses == 0 ? 1 : 0;
            ASSERT_EQ(list.GetSpentCount(), spent);
            if (!whole)
                return;
            for (uint32_t i = 0; i < list.GetSize(); ++i) {
                ASSERT_EQ(list.At(i).receiver, plain.entries[i].receiver) << i;
                ASSERT_EQ(list.At(i).uses, plain.entries[i].uses) << i;
            }
        };
        // The list drops its spent entries when it will: the plain one follows.
        auto follow = [&] {
            if (list.GetSize() != plain.entries.size())
                std::erase_if(plain.entries, [](const auto& entry) { return entry.uses == 0; });
        };
        auto find = [&](zccEventTargetBase* r) {
            zccEventReceiverList::Entry* got = list.Find(r);
            zccEventReceiverList::Entry* wanted = plain.Find(r);
            EXPECT_EQ(got == nullptr, wanted == nullptr);
            if (got != nullptr && wanted != nullptr) {
                EXPECT_EQ(got - &list.At(0), wanted - plain.entries.data());
            }
            return got;
        };
        auto probe = [&] {
            if (int(random() % 100) >= c.outOfTurnPercent)
                return;
            find(&pool[random() % pool.size()]);
        };
        auto maybeSort = [&] {
            if (int(random() % 100) >= c.sortPercent)
                return;
            list.SortByAddress();
            std::sort(plain.entries.begin(), plain.entries.end(),
                      [](const auto& a, const auto& b) { return std::less<>()(a.receiver, b.receiver); });
            check(true);
        };
        auto add = [&](zccEventTargetBase* r) {
            zccEventReceiverList::Entry* entry = find(r);
            zccEventReceiverList::Entry* model = plain.Find(r);
            if (entry == nullptr) {
                entry = list.Append(r);
                ASSERT_NE(entry, nullptr);
                plain.entries.push_back({r, 0});
                model = &plain.entries.back();
            } else if (entry->uses == 0) {
                list.Revived();
            }
            entry->AddUse();
            model->AddUse();
        };
        auto remove = [&](zccEventTargetBase* r) {
            zccEventReceiverList::Entry* entry = find(r);
            zccEventReceiverList::Entry* model = plain.Find(r);
            if (entry == nullptr || entry->uses == 0)
                return;
            --model->uses;
            if (--entry->uses == 0) {
                list.Spent();
                follow();
            }
        };
        auto after = [&] {
            probe();
            maybeSort();
            ++step;
            check(c.receivers < 50 || step % 61 == 0);
        };
        // Built: each receiver twice running (an item's two events of one form), now and then one
        // taken out of turn and put back.
        for (int i : ordered(c.add)) {
            add(receiver(i));
            add(receiver(i));
            if (c.outOfTurnPercent != 0 && random() % 50 == 0) {
                zccEventTargetBase* r = receiver(int(random() % unsigned(c.receivers)));
                remove(r);
                add(r);
            }
            after();
            if (HasFatalFailure())
                return;
        }
        check(true);
        // Torn down, with re-adds of some that went in the scattered runs.
        for (int i : ordered(c.remove)) {
            remove(receiver(i));
            remove(receiver(i));
            if (c.remove == Order::Scattered && random() % 10 == 0)
                add(receiver(int(random() % unsigned(c.receivers))));
            after();
            if (HasFatalFailure())
                return;
        }
        for (size_t i = 0; i < pool.size(); ++i)
            find(&pool[i]);
        for (int i = 0; i < c.receivers; ++i)
            while (plain.Find(receiver(i)) != nullptr && plain.Find(receiver(i))->uses != 0)
                remove(receiver(i));
        check(true);
        EXPECT_EQ(list.GetLiveCount(), 0u);
        EXPECT_EQ(list.GetHeapBlockCount(), 0u) << "an emptied list holds no block";
    }
}
