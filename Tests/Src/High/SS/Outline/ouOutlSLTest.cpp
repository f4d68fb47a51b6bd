// Saved outline states: capture and replay through the entity's state list, and its stored records.
#include <fstream>
#include <iterator>

#include "Src/Low/P/OSFS/osMStream.h"
#include "Tests/Src/High/CC/CoreIO/ccStreamBytes.h"
#include "Tests/Src/High/SS/Outline/outlineFixture.h"

namespace outlinetest {
namespace {

// Build gives any outline the same tree with the same signatures, which is what lets a state saved
// from one outline be replayed into another. The four pointers name the items of the tree built
// last; once that outline is reset they are stale until Build runs again.
class OutlineStateTest : public OutlineWorld {
protected:
    // T(t) > A(a) > A1(a1); B(b).
    void Build(zouOutline& outline)
    {
        zpError err(0);
        top = Item("T", "t");
        outline.InsertItem(err, top);
        a = Item("A", "a");
        top->InsertChild(err, a, kouNoPosition);
        a1 = Item("A1", "a1");
        a->InsertChild(err, a1, kouNoPosition);
        b = Item("B", "b");
        outline.InsertItem(err, b);
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
    }
    zouOutlineItem* top = nullptr;
    zouOutlineItem* a = nullptr;
    zouOutlineItem* a1 = nullptr;
    zouOutlineItem* b = nullptr;
};

TEST_F(OutlineStateTest, SavedStateComesBackInAFreshOutlineWithTheSameKey)
{
    Build(*mOutline);
    // The key picks the entry in the entity's list, so it has to be set before saving, and the new
    // outline needs the same one before it can find the state.
    mOutline->SetStateKey(3);
    zpError err(0);
    a1->SetComplete(err, true);
    b->SetMarked(err, true);
    // The line feed in the title checks that titles are not stored as single lines, which would
    // cut this one after Renamed.
    a->SetTitle(err, zpString("Renamed\nwith a line feed"));
    mOutline->SetCurrentItem(err, a1);
    mOutline->SaveState(err);
    ASSERT_TRUE(err.IsOK());
    EXPECT_TRUE(mOutline->HasSavedState());
    // Only the outline goes; the entity stays and keeps the list with the saved entry.
    mOutline.reset();

    mOutline = std::make_unique<zouOutline>(err, mEntity.get());
    // The new items carry their first titles and no flags, so whatever the checks below find must
    // have come from the saved state, matched by signature.
    Build(*mOutline);
    mOutline->SetStateKey(3);
    ASSERT_TRUE(mOutline->HasSavedState());
    mOutline->RestoreState(err);
    ASSERT_TRUE(err.IsOK());
    EXPECT_TRUE(a1->IsComplete(true));
    // Restoring a flag has to go through the same counting as setting it: a1 is complete, and its
    // ancestor two levels up counts 1.
    EXPECT_EQ(top->GetDescendantCompleteCount(), 1u) << "the restored completion is counted";
    EXPECT_TRUE(b->IsMarked());
    EXPECT_EQ(std::string(a->GetTitle().GetText()), "Renamed\nwith a line feed");
    EXPECT_EQ(mOutline->GetCurrentItem(), a1);
}

TEST_F(OutlineStateTest, StateOfItemsThatLostTheirSignaturesRestoresNothing)
{
    Build(*mOutline);
    mOutline->SetStateKey(4);
    zpError err(0);
    a1->SetComplete(err, true);
    b->SetMarked(err, true);
    mOutline->SetCurrentItem(err, a1);
    mOutline->SaveState(err);
    mOutline.reset();

    mOutline = std::make_unique<zouOutline>(err, mEntity.get());
    // The titles T, A and B are those of the saved tree, but without signatures. They must not be
    // enough for a match.
    zouOutlineItem* t = Item("T");
    mOutline->InsertItem(err, t);
    zouOutlineItem* x = Item("A");
    t->InsertChild(err, x, kouNoPosition);
    zouOutlineItem* y = Item("B");
    mOutline->InsertItem(err, y);
    mOutline->SetStateKey(4);
    mOutline->RestoreState(err);
    // Records that find no item still have to be read to their end, or the ones after them would
    // be taken from the wrong place.
    EXPECT_TRUE(err.IsOK()) << "the whole state is read without error";
    EXPECT_FALSE(y->IsMarked());
    EXPECT_EQ(t->GetDescendantCompleteCount(), 0u);
    EXPECT_EQ(mOutline->GetCurrentItem(), nullptr);
}

TEST_F(OutlineStateTest, CurrentItemUnderAnUnsignedItemIsNotSaved)
{
    zpError err(0);
    zouOutlineItem* plain = Item("Plain");
    mOutline->InsertItem(err, plain);
    zouOutlineItem* signedLeaf = Item("Leaf", "leaf");
    plain->InsertChild(err, signedLeaf, kouNoPosition);
    mOutline->SetStateKey(5);
    mOutline->SetCurrentItem(err, signedLeaf);
    mOutline->SaveState(err);
    mOutline->RestoreState(err);
    ASSERT_TRUE(err.IsOK());
    // The leaf was current until the restore, so null shows two things: the restore lets go of the
    // present current item, and a signature below an unsigned parent is not enough to find the
    // item again.
    EXPECT_EQ(mOutline->GetCurrentItem(), nullptr);
}

TEST_F(OutlineStateTest, RestoreWithNotificationsOnSendsExactlyOneReset)
{
    Build(*mOutline);
    mOutline->SetStateKey(6);
    zpError err(0);
    a1->SetComplete(err, true);
    b->SetMarked(err, true);
    mOutline->SetCurrentItem(err, b);
    mOutline->SaveState(err);
    // Listening starts after the save, so the changes that prepared the state are not counted.
    Listen();
    mOutline->RestoreState(err);
    ASSERT_TRUE(err.IsOK());
    // The restore sets a completion, a mark and the current item, yet listeners hear one event
    // without an item instead of one for each change.
    ASSERT_EQ(mHeard.size(), 1u);
    EXPECT_EQ(mHeard[0].kind, 4u);
    EXPECT_EQ(mHeard[0].item, nullptr);
    EXPECT_TRUE(mOutline->IsNotifying());
}

TEST_F(OutlineStateTest, HasSavedStateNeverAttachesAList)
{
    // The count is taken first because asking for a state must only look: creating a list here
    // would add an object to the entity that is then stored with it.
    const uint16_t before = mEntity->GetPersistentObjectList().GetCount();
    mOutline->SetStateKey(9);
    EXPECT_FALSE(mOutline->HasSavedState());
    EXPECT_EQ(zouOutlineStateList::Find(mEntity.get()), nullptr);
    EXPECT_EQ(mEntity->GetPersistentObjectList().GetCount(), before);
}

// Letting go of the state finds or makes the entity's list and the key's entry.
TEST_F(OutlineStateTest, DetachingMakesTheEntryForTheKeyAndLeavesItUnlinked)
{
    mOutline->SetStateKey(9);
    zpError err(0);
    // Nothing was saved under key 9 before, so list and entry are both made by this call.
    mOutline->DetachState(err);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    zouOutlineStateList* list = zouOutlineStateList::Find(mEntity.get());
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->FindState(9), nullptr);
    // The entry stays with the entity while the outline may go, so it must not keep a pointer to
    // it.
    EXPECT_EQ(list->FindState(9)->GetOutline(), nullptr);
    // Going away does the same for another key.
    auto other = std::make_unique<zouOutline>(err, mEntity.get());
    other->SetStateKey(5);
    // The destructor has to do its detaching while the entity is still there; the list found above
    // now gains a second entry.
    other.reset();
    ASSERT_NE(list->FindState(5), nullptr);
    EXPECT_EQ(list->FindState(5)->GetOutline(), nullptr);
}

Bytes Stored(zouOutlineStateList& list)
{
    zpError err(0);
    zosOMStream out(err, 256, zosStream::kBinary | zosStream::kOutput);
    // An EXPECT, since the ASSERT macros return without a value and can't be used in a function
    // that returns one.
    EXPECT_TRUE(list.Store(out).IsOK());
    return BytesOf(out);
}

TEST_F(OutlineStateTest, StoringTheListCapturesAnAttachedOutline)
{
    Build(*mOutline);
    mOutline->SetStateKey(7);
    zpError err(0);
    mOutline->ClearSavedState(err);  // attaches the entry without capturing
    zouOutlineStateList* list = zouOutlineStateList::Find(mEntity.get());
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(list->HasDataFor(7));
    {
        // The entry captures on its own, whoever stores it.
        zosOMStream alone(err, 64, zosStream::kBinary | zosStream::kOutput);
        list->GetStateAt(0)->Store(err, alone);
        ASSERT_TRUE(err.IsOK());
        const Bytes entry = BytesOf(alone);
        ASSERT_GE(entry.size(), 7u);
        // Two bytes each for tag 77, version 5 and key 7, high byte first, then 1 for has data.
        // The 1 proves the capture, as the entry had no data before the store.
        EXPECT_EQ(Bytes(entry.begin(), entry.begin() + 7), (Bytes{0, 77, 0, 5, 0, 7, 1}));
        EXPECT_TRUE(list->HasDataFor(7));
    }
    const Bytes bytes = Stored(*list);
    ASSERT_GE(bytes.size(), 13u);
    // The list's own header takes 6 bytes: tag 77, version 1 and the count 1. The 7 bytes of the
    // entry's header follow, which makes 13.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 13),
              (Bytes{0, 77, 0, 1, 0, 1, 0, 77, 0, 5, 0, 7, 1}));

    InStream in(bytes);
    zouOutlineStateList back;
    uint16_t keep = 0;
    ASSERT_TRUE(back.Load(in.stream, keep).IsOK());
    EXPECT_EQ(keep, 1);
    EXPECT_TRUE(back.HasDataFor(7));
    EXPECT_EQ(back.GetStateAt(0)->GetFile().GetLength(), list->GetStateAt(0)->GetFile().GetLength());
}

TEST_F(OutlineStateTest, ListRecordsOfOtherShapes)
{
    struct Case {
        const char* what;
        Bytes bytes;
        Error_t_t code;
        uint16_t keep;
        std::vector<uint16_t> keys;
        std::vector<bool> data;
    };
    // Codes tell where reading failed: 523 for the list tag, 1108 for an entry tag, 120 for the
    // block, which in the last case announces 256 bytes and has one. A record that ends after the
    // version counts as an empty list. The block of the version 4 entry is read but not kept;
    // unless its 2 bytes were consumed, the entry with key 3 would not be found.
    const std::vector<Case> cases = {
        {"count 0", {0, 77, 0, 1, 0, 0}, 0, 1, {}, {}},
        {"an entry without data, then the next", {0, 77, 0, 1, 0, 2, 0, 77, 0, 5, 0, 1, 0, 0, 77, 0, 5, 0, 2, 1, 0, 0, 0, 1, 10, 'x'},
         0, 1, {1, 2}, {false, true}},
        {"an entry of version 4 is read through", {0, 77, 0, 1, 0, 2, 0, 77, 0, 4, 0, 1, 1, 0, 0, 0, 2, 10, 'a', 'b',
                                                    0, 77, 0, 5, 0, 3, 0}, 0, 1, {1, 3}, {false, false}},
        {"a has-data byte of 2 means no data and no block", {0, 77, 0, 1, 0, 2, 0, 77, 0, 5, 0, 1, 2,
                                                             0, 77, 0, 5, 0, 2, 0}, 0, 1, {1, 2}, {false, false}},
        {"list tag wrong", {0, 78, 0, 1, 0, 0}, 523, 0, {}, {}},
        {"cut before the list tag", {}, 523, 0, {}, {}},
        {"cut inside the list tag", {0}, 523, 0, {}, {}},
        {"entry tag wrong", {0, 77, 0, 1, 0, 1, 0, 76, 0, 5, 0, 1, 0}, 1108, 0, {}, {}},
        {"cut before an entry tag", {0, 77, 0, 1, 0, 1}, 1108, 0, {}, {}},
        {"ends after the version", {0, 77, 0, 1}, 0, 1, {}, {}},
        {"block cut short", {0, 77, 0, 1, 0, 1, 0, 77, 0, 5, 0, 1, 1, 0, 0, 1, 0, 10, 'a'}, 120, 0, {}, {}},
    };
    for (const Case& c : cases) {
        InStream in(c.bytes);
        zouOutlineStateList list;
        // Neither 0 nor 1, so a load that forgot to set it would fail in each case.
        uint16_t keep = 7;
        const zpError result = list.Load(in.stream, keep);
        EXPECT_EQ(result.GetCode(), c.code) << c.what;
        EXPECT_EQ(keep, c.keep) << c.what;
        if (c.code != 0)
            continue;
        // Stops the test on a wrong count, since the loop below would otherwise ask for entries
        // that do not exist.
        ASSERT_EQ(list.GetStateCount(), c.keys.size()) << c.what;
        for (size_t i = 0; i < c.keys.size(); ++i) {
            EXPECT_EQ(list.GetStateAt(uint16_t(i))->GetKey(), c.keys[i]) << c.what;
            EXPECT_EQ(list.GetStateAt(uint16_t(i))->HasData(), c.data[i]) << c.what;
        }
    }
}

TEST_F(OutlineStateTest, ListTravelsWithTheEntityFile)
{
    Build(*mOutline);
    mOutline->SetStateKey(2);
    zpError err(0);
    b->SetMarked(err, true);
    mOutline->SaveState(err);
    zosOMStream out(err, 256, zosStream::kBinary | zosStream::kOutput);
    mEntity->Store(err, out, nullptr, 1, 0, nullptr, nullptr, 0);
    ASSERT_TRUE(err.IsOK());
    const Bytes file = BytesOf(out);
    // The outline goes before the entity, because on its way out it still looks for its entry in
    // the entity's state list.
    mOutline.reset();
    mEntity.reset();

    mEntity = std::make_unique<zccEntity>(err, &mList, nullptr);
    InStream in(file);
    mEntity->AttachStream(err, &in.stream);
    mEntity->LoadPersistentObjects(err, nullptr);
    ASSERT_TRUE(err.IsOK());
    // The stream is a local of this test while the entity is a member that outlives it, so the
    // entity has to let go of it.
    mEntity->DetachStream();
    mOutline = std::make_unique<zouOutline>(err, mEntity.get());
    Build(*mOutline);
    mOutline->SetStateKey(2);
    // Seen before any restore: the state came in with the entity's persistent objects, and the key
    // alone leads to it.
    EXPECT_TRUE(mOutline->HasSavedState());
    mOutline->RestoreState(err);
    EXPECT_TRUE(b->IsMarked());
}

} // namespace
} // namespace outlinetest

namespace outlinetest {
namespace {

// A hand-made record in the stored layout, kept so that a change of the layout
// shows: list tag 77, version 1, one entry (tag 77, version 5, key 9, data),
// whose block holds the state of one top-level item signed "s", marked
// (flags 2) and titled "T", which is also the current item.
TEST_F(OutlineStateTest, HandMadeRecordStillLoads)
{
    std::ifstream file(std::string(FV_FIXTURES_DIR) + "/Outline/state_list_v5.bin", std::ios::binary);
    // The extra parentheses around the first iterator keep this line from being read as the
    // declaration of a function.
    const Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A file that can't be opened gives no bytes and ends the test here. Of the 41 bytes, 13 are
    // the two headers and 5 the block's length and line feed, which leaves 23 for the state
    // itself.
    ASSERT_EQ(bytes.size(), 41u);
    zpError err(0);
    // Attached to the entity as if it had been read with it; the entity owns it.
    auto* attached = new zouOutlineStateList(err, mEntity.get());
    InStream in(bytes);
    uint16_t keep = 0;
    ASSERT_TRUE(attached->Load(in.stream, keep).IsOK());
    ASSERT_EQ(keep, 1);
    // The title differs from the stored one and only the signature agrees, so a title of T
    // afterwards shows that the record was matched by signature.
    zouOutlineItem* item = Item("old title", "s");
    mOutline->InsertItem(err, item);
    mOutline->SetStateKey(9);
    mOutline->RestoreState(err);
    ASSERT_TRUE(err.IsOK());
    EXPECT_TRUE(item->IsMarked());
    EXPECT_EQ(std::string(item->GetTitle().GetText()), "T");
    EXPECT_EQ(mOutline->GetCurrentItem(), item);
}

} // namespace
} // namespace outlinetest
