// The interview's stored records: item-manager states, visited topics and the topic tracker.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreIO/ccEntHdr.h"
#include "Src/High/CC/CoreIO/ccLoadCx.h"
#include "Src/High/SS/Intrview/inIIMSt.h"
#include "Src/High/SS/Intrview/inTpTrk.h"
#include "Src/High/SS/Intrview/inVisSt.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Tests/Src/High/CC/CoreCopy/formFixture.h"
#include "Tests/Src/High/CC/CoreIO/ccStreamBytes.h"

using fvtest::ErrorText;

namespace {

// Writes a line of text as its state and reads the line back.
class LineManager : public zinItemManagerStateOwner {
public:
    explicit LineManager(std::string text = {}) : mText(std::move(text)) {}
    // With mFail set, the call reports error 9 and writes nothing, which lets a test make a
    // capture fail on demand.
    void WriteState(zpError& rError, zosStream& out) override
    {
        if (mFail) {
            rError = zpError(9);
            return;
        }
        // The line feed is the end mark that ReadState looks for, so a text containing one would
        // come back cut at that point.
        out << mText.c_str() << '\n';
    }
    // Reads one character at a time up to the line feed or a stream error. A missing line feed
    // just ends the text, and no error is passed on to the caller.
    void ReadState(zpError&, zosStream& in) override
    {
        mRead.clear();
        char c = 0;
        while (true) {
            in >> c;
            // The status is checked before the character is kept, so a failed read adds nothing to
            // mRead.
            if (in.GetStatus().IsError() || c == '\n')
                break;
            mRead.push_back(c);
        }
    }
    std::string mText;
    std::string mRead;
    bool mFail = false;
};

// Takes the object by plain reference because storing may change it: a state list captures its
// attached managers at that moment. The stream is binary, so the tests can compare exact bytes.
template <class T>
Bytes Stored(T& object)
{
    zpError err(0);
    zosOMStream out(err, 256, zosStream::kBinary | zosStream::kOutput);
    EXPECT_TRUE(object.Store(out).IsOK());
    return BytesOf(out);
}

class InterviewStateTest : public fvtest::FormFixture {
protected:
    void SetUp() override
    {
        // Runs before every test of this suite, so registering the classes has to bear being
        // repeated in one process.
        zccRegisterPersistentClasses();
        fvtest::FormFixture::SetUp();
    }
};

TEST_F(InterviewStateTest, ClassesAreRegisteredByNameAndId)
{
    const struct {
        const char* name;
        uint16_t id;
        uint32_t level;
    } cases[] = {{"zinInterviewItemManagerStateList", 1434, zccPersistentClassRecord::kEntity},
                 {"zinVisitedStateManager", 1440, zccPersistentClassRecord::kEntity},
                 {"zinTopicTracker", 1448, zccPersistentClassRecord::kFormSet},
                 {"zinPCMStateList", 1407, zccPersistentClassRecord::kFormSet}};
    for (const auto& c : cases) {
        const zccPersistentClassRecord* byName = FindClassRecordByName(c.name);
        // The lookup is compared with the null class record instead of a null pointer, and the
        // test stops here before it reads the fields of a record that was not found.
        ASSERT_NE(byName, GetNullClassRecord()) << c.name;
        EXPECT_EQ(byName->GetClassID(), c.id) << c.name;
        EXPECT_EQ(byName->level, c.level) << c.name;
        EXPECT_EQ(FindClassRecordByID(c.id), byName) << c.name;
        // The registry's maker hands back a new object that the caller owns. Its own id and record
        // must lead back to the entry that made it.
        std::unique_ptr<zccPersistentBase> empty(byName->createEmpty());
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->GetClassID(), c.id);
        EXPECT_EQ(empty->GetClassRecord(), byName);
    }
}

// ---------------------------------------------------------------- topic tracker

TEST_F(InterviewStateTest, TrackerKeepsTheLastTwoDistinctTopics)
{
    // Asking for the previous topic before one has been entered gives null, not an empty name.
    EXPECT_EQ(zinTopicTracker::GetPreviousTopicName(mSet.get()), nullptr) << "no topic entered yet";
    zpError err(0);
    // After A and B, B is current and A previous. The second B is no change of topic, and C then
    // moves B to previous.
    for (const char* topic : {"A", "B", "B", "C"})
        zinTopicTracker::SetCurrentTopic(err, mSet.get(), topic);
    ASSERT_TRUE(err.IsOK());
    zinTopicTracker* tracker = zinTopicTracker::Find(mSet.get());
    ASSERT_NE(tracker, nullptr);
    EXPECT_STREQ(tracker->GetCurrentName().GetText(), "C");
    EXPECT_STREQ(zinTopicTracker::GetPreviousTopicName(mSet.get())->GetText(), "B");
    // The return value tells whether the topic changed: entering C again gives false, entering D
    // gives true.
    EXPECT_FALSE(tracker->SetCurrent("C"));
    EXPECT_TRUE(tracker->SetCurrent("D"));
}

TEST_F(InterviewStateTest, TrackerStoredForm)
{
    zinTopicTracker tracker;
    tracker.SetCurrent("ABCDE");
    // Numbers take two bytes with the high byte first, starting with version 1. The name's block
    // has size 6, which is its length byte 5 plus the five letters. The closing 0, 1 stands for
    // the empty previous name.
    EXPECT_EQ(Stored(tracker), (Bytes{0, 1, 0, 1, 0, 6, 5, 'A', 'B', 'C', 'D', 'E', 0, 1}));

    InStream in(Stored(tracker));
    zinTopicTracker back;
    uint16_t keep = 0;
    ASSERT_TRUE(back.Load(in.stream, keep).IsOK());
    EXPECT_EQ(keep, 1);
    EXPECT_STREQ(back.GetCurrentName().GetText(), "ABCDE");
    EXPECT_STREQ(back.GetPreviousName().GetText(), "");
}

TEST_F(InterviewStateTest, TrackerRecordsThatDoNotLoad)
{
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"version 2", {0, 2, 0, 1, 0, 2, 1, 'X', 0, 1}},
        {"nothing at all", {}},
        {"cut in the current name", {0, 1, 0, 1, 0, 6, 5, 'A'}},
        {"no previous name", {0, 1, 0, 1, 0, 2, 1, 'X'}},
        {"a length byte beyond its block", {0, 1, 0, 1, 0, 2, 9, 'X', 0, 1}},
    };
    // All the damaged records must give the same code, 523, and set keep to 0. Because keep starts
    // at 7, a Load that leaves it alone is noticed too.
    for (const auto& c : cases) {
        InStream in(c.bytes);
        zinTopicTracker back;
        back.SetCurrent("old");
        uint16_t keep = 7;
        EXPECT_EQ(back.Load(in.stream, keep).GetCode(), 523) << c.what;
        EXPECT_EQ(keep, 0) << c.what;
        // The size test comes first because one record has no bytes to index. For the unknown
        // version the names must be emptied, so the "old" set above may not survive. For the other
        // records the names are left unchecked.
        if (c.bytes.size() > 0 && c.bytes[1] == 2) {
            EXPECT_STREQ(back.GetCurrentName().GetText(), "") << c.what;
            EXPECT_STREQ(back.GetPreviousName().GetText(), "") << c.what;
        }
    }
}

TEST_F(InterviewStateTest, TrackerTravelsWithTheFormSetsObjects)
{
    zpError err(0);
    zinTopicTracker::SetCurrentTopic(err, mSet.get(), "Wages");
    // Review becomes current and Wages previous, so both names have to make the trip through the
    // stream.
    zinTopicTracker::SetCurrentTopic(err, mSet.get(), "Review");
    zosOMStream out(err, 256, zosStream::kBinary | zosStream::kOutput);
    mSet->WritePersistentObjects(err, out, nullptr);
    ASSERT_TRUE(err.IsOK()) << ErrorText(err);
    const Bytes bytes = BytesOf(out);

    zccEntity entity(err, mEntities.get(), nullptr);
    zpString id;
    id.Assign("F");
    fvtest::MemoryFormSet back(err, &entity, id);
    InStream in(bytes);
    zccProcessStream ps(err, in.stream, 0);
    zpArrayList errors(true, 4, 4);
    // The load context gets its own error list, so the test looks at two places afterwards: err
    // for the read as a whole and errors for what was collected on the way.
    zccLoadContext lc(nullptr, 0, &errors, 0, 0, nullptr, nullptr);
    back.ReadPersistentObjects(err, ps, lc);
    ASSERT_TRUE(err.IsOK()) << ErrorText(err);
    EXPECT_EQ(errors.GetCount(), 0u);
    // Nothing was entered on this form set, so a tracker found here must have been made and
    // attached by the read.
    zinTopicTracker* tracker = zinTopicTracker::Find(&back);
    ASSERT_NE(tracker, nullptr);
    EXPECT_STREQ(tracker->GetCurrentName().GetText(), "Review");
    EXPECT_STREQ(tracker->GetPreviousName().GetText(), "Wages");
}

// ---------------------------------------------------------------- item-manager states

TEST_F(InterviewStateTest, GetOrCreateGivesOneStatePerKind)
{
    zinInterviewItemManagerStateList list;
    zpError err(0);
    zinInterviewItemManagerState* first = list.GetOrCreate(err, 3);
    // Asking for kind 3 again must give the same object, not an equal copy, because callers attach
    // managers to the state they get.
    EXPECT_EQ(list.GetOrCreate(err, 3), first);
    EXPECT_NE(list.GetOrCreate(err, 5), first);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_TRUE(list.Has(5));
    // Kinds are not positions: the list holds two states, of kinds 3 and 5, and still has none of
    // kind 0.
    EXPECT_FALSE(list.Has(0));
}

TEST_F(InterviewStateTest, StoringCapturesTheAttachedManager)
{
    zinInterviewItemManagerStateList list;
    zpError err(0);
    LineManager manager("tree");
    zinInterviewItemManagerState* state = list.GetOrCreate(err, 2);
    // The manager is only attached here, and SaveFromManager is not called. The image that appears
    // in the bytes is therefore captured by the store itself.
    state->SetItemManager(&manager);
    const Bytes bytes = Stored(list);
    // The comparison below takes the first 14 bytes, and a shorter result would put its end beyond
    // the vector.
    ASSERT_GE(bytes.size(), 14u);
    // In pairs: list tag 33, version 2, one slot. Then comes a byte 1 for a filled slot, entry tag
    // 44, entry version 2, kind 2, and a byte 1 saying that an image follows.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 14), (Bytes{0, 33, 0, 2, 0, 1, 1, 0, 44, 0, 2, 0, 2, 1}));
    EXPECT_TRUE(state->HasData());

    InStream in(bytes);
    zinInterviewItemManagerStateList back;
    uint16_t keep = 0;
    ASSERT_TRUE(back.Load(in.stream, keep).IsOK());
    EXPECT_EQ(keep, 1);
    ASSERT_EQ(back.GetCount(), 1);
    LineManager reader;
    // A loaded state has its image but no manager. One has to be attached before RestoreToManager,
    // which plays the image back through ReadState.
    back.GetAt(0)->SetItemManager(&reader);
    back.GetAt(0)->RestoreToManager(err);
    EXPECT_TRUE(err.IsOK());
    EXPECT_EQ(reader.mRead, "tree");
}

TEST_F(InterviewStateTest, AFailedCaptureLeavesNoData)
{
    zinInterviewItemManagerState state(1);
    LineManager manager("x");
    state.SetItemManager(&manager);
    zpError err(0);
    state.SaveFromManager(err);
    // The first capture must succeed, or the check after the failed one would prove nothing. The
    // failure has to drop the earlier image as well, so that old data does not pass for the
    // present state.
    ASSERT_TRUE(state.HasData());
    manager.mFail = true;
    state.SaveFromManager(err);
    EXPECT_EQ(err.GetCode(), 9);
    EXPECT_FALSE(state.HasData());
    EXPECT_EQ(state.GetImage().GetLength(), 0u);
}

TEST_F(InterviewStateTest, ReviewKindStateIsNotCaptured)
{
    zinInterviewItemManagerState state(0);
    LineManager manager("x");
    state.SetItemManager(&manager);
    zpError err(0);
    zosOMStream out(err, 64, zosStream::kBinary | zosStream::kOutput);
    state.Store(err, out);
    // Kind 0 is written with its tag, version and kind, but the last byte is 0 for no image,
    // although a manager with text is attached.
    EXPECT_EQ(BytesOf(out), (Bytes{0, 44, 0, 2, 0, 0, 0}));
}

TEST_F(InterviewStateTest, StateListRecordsOfOtherShapes)
{
    struct Case {
        const char* what;
        Bytes bytes;
        Error_t_t code;
        std::vector<uint16_t> kinds;
        std::vector<bool> data;
    };
    // A version 1 list has its entries back to back, while version 2 puts a byte before each slot,
    // 0 for empty and 1 for filled. In the second row the count is 2 and the first slot is empty,
    // so one state, of kind 4, comes out.
    const std::vector<Case> cases = {
        {"version 1, two entries", {0, 33, 0, 1, 0, 2, 0, 44, 0, 2, 0, 1, 0, 0, 44, 0, 2, 0, 3, 0}, 0, {1, 3},
         {false, false}},
        {"version 2 with an empty slot", {0, 33, 0, 2, 0, 2, 0, 1, 0, 44, 0, 2, 0, 4, 0}, 0, {4}, {false}},
        {"an entry of version 1 drops its image",
         {0, 33, 0, 2, 0, 1, 1, 0, 44, 0, 1, 0, 2, 1, 0, 0, 0, 2, 10, 'a', 'b'}, 0, {2}, {false}},
        {"a version we do not know reads nothing more", {0, 33, 0, 3, 0, 5, 9, 9}, 0, {}, {}},
        {"ends after the tag", {0, 33}, 0, {}, {}},
        {"list tag wrong", {0, 34, 0, 2, 0, 0}, 523, {}, {}},
        {"entry tag wrong", {0, 33, 0, 2, 0, 1, 1, 0, 45, 0, 2, 0, 1, 0}, 1108, {}, {}},
        {"entry cut short", {0, 33, 0, 2, 0, 1, 1, 0, 44, 0, 2}, 120, {}, {}},
    };
    for (const Case& c : cases) {
        InStream in(c.bytes);
        zinInterviewItemManagerStateList list;
        uint16_t keep = 7;
        const zpError result = list.Load(in.stream, keep);
        // For the record that is cut short the test accepts any error. The 120 in the table serves
        // as a mark for that and is not compared.
        if (c.code == 120) {
            EXPECT_TRUE(result.IsError()) << c.what;
        } else {
            EXPECT_EQ(result.GetCode(), c.code) << c.what;
        }
        // An unknown version and a record ending after its tag count as loaded, with keep 1 and an
        // empty list. Wrong tags and a cut entry give keep 0.
        EXPECT_EQ(keep, c.code == 0 ? 1 : 0) << c.what;
        if (c.code != 0)
            continue;
        ASSERT_EQ(list.GetCount(), c.kinds.size()) << c.what;
        for (size_t i = 0; i < c.kinds.size(); ++i) {
            EXPECT_EQ(list.GetAt(uint16_t(i))->GetKind(), c.kinds[i]) << c.what;
            EXPECT_EQ(list.GetAt(uint16_t(i))->HasData(), c.data[i]) << c.what;
        }
    }
}

TEST_F(InterviewStateTest, VersionOneListIsStoredAgainAsVersionTwo)
{
    InStream in(Bytes{0, 33, 0, 1, 0, 2, 0, 44, 0, 2, 0, 1, 0, 0, 44, 0, 2, 0, 3, 0});
    zinInterviewItemManagerStateList list;
    uint16_t keep = 0;
    ASSERT_TRUE(list.Load(in.stream, keep).IsOK());
    // The 20 bytes read become 22, since each of the two entries gains the byte 1 for a filled
    // slot and the version changes from 1 to 2.
    EXPECT_EQ(Stored(list), (Bytes{0, 33, 0, 2, 0, 2, 1, 0, 44, 0, 2, 0, 1, 0, 1, 0, 44, 0, 2, 0, 3, 0}));
}

// ---------------------------------------------------------------- visited states

TEST_F(InterviewStateTest, VisitedKeysAreKeptOnceInOrder)
{
    zpError err(0);
    zinVisitedStateManager& visited = *zinVisitedStateManager::FindOrAttach(err, mEntity.get());
    // The second Wages2 is not added, so four calls leave three keys.
    for (const char* key : {"Wages2", "Intro", "Wages2", "Wages10"})
        visited.MarkVisited(err, key);
    ASSERT_EQ(visited.GetCount(), 3);
    EXPECT_EQ(*visited.GetAt(0), "Intro");
    // The order goes by characters, not by number: Wages10 comes before Wages2 because 1 sorts
    // before 2.
    EXPECT_EQ(*visited.GetAt(1), "Wages10");
    EXPECT_EQ(*visited.GetAt(2), "Wages2");
    EXPECT_EQ(visited.GetAt(3), nullptr);
    EXPECT_TRUE(visited.IsVisited("Wages2"));
    visited.Forget(err, "Wages2");
    // Forgetting a key that was not marked is no error and changes nothing.
    visited.Forget(err, "Absent");
    EXPECT_TRUE(err.IsOK());
    EXPECT_FALSE(visited.IsVisited("Wages2"));
    // The bytes 255, 255 come before the count of 2. Each key is a byte 1, a two-byte length and
    // its characters, so Intro takes 1, 0, 5 and five letters.
    EXPECT_EQ(Stored(visited), (Bytes{255, 255, 0, 2, 1, 0, 5, 'I', 'n', 't', 'r', 'o', 1, 0, 7, 'W', 'a', 'g', 'e',
                                      's', '1', '0'}));
}

// Made empty, as the registry makes it before loading: the loaded keys first, new ones after.
TEST_F(InterviewStateTest, AnEmptyMadeVisitedManagerKeepsItsKeysAsTheyCome)
{
    // Given the same four calls as the attached manager above, this one keeps the order of
    // arrival. Finding a key therefore cannot rely on the keys being sorted.
    zinVisitedStateManager visited;
    zpError err(0);
    for (const char* key : {"Wages2", "Intro", "Wages2", "Wages10"})
        visited.MarkVisited(err, key);
    ASSERT_EQ(visited.GetCount(), 3);
    EXPECT_EQ(*visited.GetAt(0), "Wages2");
    EXPECT_EQ(*visited.GetAt(1), "Intro");
    EXPECT_EQ(*visited.GetAt(2), "Wages10");
    EXPECT_TRUE(visited.IsVisited("Intro"));
    // The key in the middle is taken out so that the one after it must still be found.
    visited.Forget(err, "Intro");
    EXPECT_FALSE(visited.IsVisited("Intro"));
    EXPECT_TRUE(visited.IsVisited("Wages10"));
    EXPECT_TRUE(err.IsOK());
}

TEST_F(InterviewStateTest, VisitedRecordsOfOtherShapes)
{
    const struct {
        const char* what;
        Bytes bytes;
        bool error;
        uint16_t keep;
        std::vector<std::string> keys;
    } cases[] = {
        {"empty, ending after the count", {255, 255, 0, 0}, false, 1, {}},
        {"an empty slot and an empty key", {255, 255, 0, 3, 0, 1, 0, 0, 1, 0, 1, 'b'}, false, 1, {"", "b"}},
        {"made empty, the keys keep their stored order, duplicates once",
         {255, 255, 0, 3, 1, 0, 1, 'z', 1, 0, 1, 'a', 1, 0, 1, 'z'}, false, 1, {"z", "a"}},
        {"older format is skipped", {0, 3, 1, 0, 1, 'a'}, false, 0, {}},
        {"count promised, nothing follows", {255, 255, 0, 2}, true, 0, {}},
        {"key cut short", {255, 255, 0, 1, 1, 0, 4, 'a', 'b'}, true, 0, {}},
    };
    // In the second row the count is 3: one empty slot, one key of length 0 and the key b. The
    // empty slot is dropped but the empty key is kept, which leaves two keys.
    for (const auto& c : cases) {
        InStream in(c.bytes);
        zinVisitedStateManager visited;
        uint16_t keep = 7;
        const zpError result = visited.Load(in.stream, keep);
        EXPECT_EQ(result.IsError(), c.error) << c.what;
        // The older format, which starts with the count and lacks 255, 255, is no error but gives
        // keep 0 and no keys. A key cut short is an error, and its part is not kept.
        EXPECT_EQ(keep, c.keep) << c.what;
        ASSERT_EQ(visited.GetCount(), c.keys.size()) << c.what;
        for (size_t i = 0; i < c.keys.size(); ++i)
            EXPECT_EQ(*visited.GetAt(uint16_t(i)), c.keys[i]) << c.what;
    }
}

// ---------------------------------------------------------------- with the entity

TEST_F(InterviewStateTest, StatesAndVisitedKeysTravelWithTheEntityFile)
{
    zpError err(0);
    LineManager manager("items of kind 1");
    zinInterviewItemManagerStateList* list = zinInterviewItemManagerStateList::FindOrAttach(err, mEntity.get());
    ASSERT_NE(list, nullptr);
    // Once a list is attached, the second call finds it again and does not attach another.
    EXPECT_EQ(zinInterviewItemManagerStateList::FindOrAttach(err, mEntity.get()), list);
    list->GetOrCreate(err, 1)->SetItemManager(&manager);
    zinVisitedStateManager* visited = zinVisitedStateManager::FindOrAttach(err, mEntity.get());
    ASSERT_NE(visited, nullptr);
    visited->MarkVisited(err, "Wages1");
    ASSERT_TRUE(err.IsOK());
    zosOMStream out(err, 256, zosStream::kBinary | zosStream::kOutput);
    // Storing the entity also stores the objects attached to it. The line of the manager is
    // captured during this call.
    mEntity->Store(err, out, nullptr, 1, 0, nullptr, nullptr, 0);
    ASSERT_TRUE(err.IsOK()) << ErrorText(err);
    const Bytes file = BytesOf(out);

    zccEntity back(err, mEntities.get(), nullptr);
    InStream in(file);
    back.AttachStream(err, &in.stream);
    back.LoadPersistentObjects(err, nullptr);
    // The stream is attached just for the load and let go again before the results are looked at.
    back.DetachStream();
    ASSERT_TRUE(err.IsOK()) << ErrorText(err);
    zinInterviewItemManagerStateList* loaded = zinInterviewItemManagerStateList::Find(&back);
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(loaded->Has(1));
    LineManager reader;
    // FindState looks the state up by kind and is dereferenced at once, which the check of Has(1)
    // above allows.
    loaded->FindState(1)->SetItemManager(&reader);
    loaded->FindState(1)->RestoreToManager(err);
    EXPECT_EQ(reader.mRead, "items of kind 1");
    zinVisitedStateManager* visitedBack = zinVisitedStateManager::Find(&back);
    ASSERT_NE(visitedBack, nullptr);
    EXPECT_TRUE(visitedBack->IsVisited("Wages1"));
    // The entity belongs to the fixture and outlives this local manager, so the state must let go
    // of its pointer before the test body ends.
    list->GetOrCreate(err, 1)->DetachItemManager();
}

} // namespace
