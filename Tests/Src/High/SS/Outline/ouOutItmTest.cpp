// Outline items: insertion order, removal of the current item's branch, completion counting,
// siblings under a navigation strategy, search words and paths.
#include <cctype>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Src/Low/P/OSFS/osMStream.h"

#include "Tests/Src/High/SS/Outline/outlineFixture.h"

namespace outlinetest {
namespace {

// Compares byte by byte, so capitals sort before small letters; the test that uses it keeps to
// small letters.
int ByTitle(const zouOutlineItem* a, const zouOutlineItem* b)
{
    return std::strcmp(a->GetTitle().GetText(), b->GetTitle().GetText());
}

class OutlineItemTest : public OutlineWorld {};

// Signatures of any 16-bit length travel raw, line feeds inside them too, longer than a text line.
TEST(OutlineSignature, LongSignaturesWriteAndReadBack)
{
    for (uint16_t length : {uint16_t(1), uint16_t(2000), uint16_t(2001), uint16_t(5000)}) {
        std::vector<uint8_t> bytes(length);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = uint8_t(i % 7 == 3 ? '\n' : 'a' + i % 26);
        zpError err(0);
        zouItemSignature out;
        out.Assign(err, length, bytes.data());
        zosOMStream stream(err, 1024, zosStream::kText | zosStream::kOutput);
        out.Write(err, stream);
        stream.Flush();
        ASSERT_EQ(err.GetCode(), 0) << length;
        ASSERT_NE(stream.GetTarget(), nullptr);
        std::string written(reinterpret_cast<const char*>(stream.GetTarget()->GetData()),
                            stream.GetTarget()->GetLength());
        // Searching backwards from position 0 can only match at the very start, so this asks
        // whether the text begins with the length in digits and a line feed, such as 2000 and its
        // line end.
        EXPECT_EQ(written.rfind(std::to_string(length) + "\n", 0), 0u) << length;
        zosIMStream in(reinterpret_cast<uint8_t*>(written.data()), static_cast<uint32_t>(written.size()),
                       zosStream::kText | zosStream::kInput);
        zouItemSignature back;
        back.Read(err, in);
        ASSERT_EQ(err.GetCode(), 0) << length;
        EXPECT_TRUE(back.Equals(out)) << length;
    }
}

// Short signatures are kept inside the signature, long ones in a block: over random lengths either side
// of the boundary, reassignments from its own bytes and reads, it answers what a plain byte vector holds.
TEST(OutlineSignature, AnswersAsAPlainByteVectorOverShortAndLongAssignments)
{
    // The fixed seed gives the same sequence on each run, so the shape and step printed by a
    // failure lead back to the same case.
    std::mt19937 random(234);
    // 23 to 26 crowd around the switch between inside and block storage; 0 covers the empty
    // signature, 40 and 300 lie well on the long side.
    const uint16_t lengths[] = {0, 1, 2, 23, 24, 25, 26, 40, 300};
    for (int shape = 0; shape < 40; ++shape) {
        // One signature lives through all 30 steps, so each assignment meets what the last one
        // left: short over long, long over short, or empty.
        zouItemSignature signature;
        std::vector<uint8_t> plain;
        for (int step = 0; step < 30; ++step) {
            zpError err(0);
            const uint16_t length = lengths[random() % std::size(lengths)];
            const int how = int(random() % 3);
            // A prefix can only be taken when enough bytes are held, and a signature of length 0
            // is not sent through a stream here; both cases fall through to the plain assignment
            // in the last branch.
            if (how == 0 && plain.size() >= length) {
                // From its own bytes: a prefix of what it holds.
                plain.resize(length);
                // Source and target are the same signature, so Assign must copy the bytes before
                // it lets go of or overwrites them. Going from 300 to 24 bytes this way also takes
                // them out of a block that is no longer needed.
                signature.Assign(err, length, signature.GetBytes());
            } else if (how == 1 && length != 0) {
                std::vector<uint8_t> bytes(length);
                for (uint8_t& b : bytes)
                    b = uint8_t(random());
                zouItemSignature written;
                written.Assign(err, length, bytes.data());
                zosOMStream out(err, 1024, zosStream::kText | zosStream::kOutput);
                written.Write(err, out);
                out.Flush();
                ASSERT_TRUE(err.IsOK());
                std::string text(reinterpret_cast<const char*>(out.GetTarget()->GetData()),
                                 out.GetTarget()->GetLength());
                zosIMStream in(reinterpret_cast<uint8_t*>(text.data()), static_cast<uint32_t>(text.size()),
                               zosStream::kText | zosStream::kInput);
                // Reads into the signature with its old content, not into a new one, so the former
                // bytes have to be replaced whatever their length was.
                signature.Read(err, in);
                plain = bytes;
            } else {
                std::vector<uint8_t> bytes(length);
                for (uint8_t& b : bytes)
                    b = uint8_t(random());
                signature.Assign(err, length, bytes.data());
                plain = bytes;
            }
            ASSERT_TRUE(err.IsOK()) << "shape " << shape << " step " << step;
            ASSERT_EQ(signature.GetLength(), plain.size()) << "shape " << shape << " step " << step;
            // An empty signature answers null for its bytes, and a signature with bytes never
            // does; callers may test either the length or the pointer.
            ASSERT_EQ(signature.GetBytes() == nullptr, plain.empty());
            if (!plain.empty()) {
                ASSERT_EQ(std::vector<uint8_t>(signature.GetBytes(), signature.GetBytes() + plain.size()), plain)
                    << "shape " << shape << " step " << step;
            }
            zouItemSignature same;
            // For an empty vector data() may be null, so Assign is also asked here to take a null
            // pointer with length 0.
            same.Assign(err, uint16_t(plain.size()), plain.data());
            EXPECT_TRUE(signature.Equals(same));
        }
    }
}

TEST_F(OutlineItemTest, AppendGoesInCompareOrderOnlyOnceTheParentWasSorted)
{
    zouOutlineItem* parent = Add(Item("P"));
    parent->SetChildCompareFunction(ByTitle);
    Add(Item("m"), parent);
    Add(Item("c"), parent);
    EXPECT_EQ(Titles(parent), (std::vector<std::string>{"m", "c"})) << "never sorted: at the end";
    zpError err(0);
    // Setting the compare function left the order alone; it is this call that reorders m, c to c,
    // m and lets later appends look for their place.
    parent->Sort(err, false);
    Add(Item("k"), parent);
    EXPECT_EQ(Titles(parent), (std::vector<std::string>{"c", "k", "m"}));
    // An insertion in the middle has to mend the sibling links on both sides, not only the child
    // list: k must point back to c and on to m.
    EXPECT_EQ(parent->GetChildAt(1)->GetPreviousSiblingLink(), parent->GetChildAt(0));
    EXPECT_EQ(parent->GetChildAt(1)->GetNextSiblingLink(), parent->GetChildAt(2));
    parent->MarkUnsorted(false);
    Add(Item("a"), parent);
    EXPECT_EQ(Titles(parent), (std::vector<std::string>{"c", "k", "m", "a"})) << "marked unsorted: at the end";
    Add(Item("z"), parent, 0);
    EXPECT_EQ(Titles(parent).front(), "z") << "an explicit position holds";
}

TEST_F(OutlineItemTest, LevelsIndentsAndParentItem)
{
    zouOutlineItem* top = Add(Item("T"));
    zouOutlineItem* child = Add(Item("C"), top);
    zouOutlineItem* leaf = Add(Item("L"), child);
    EXPECT_EQ(top->GetLevel(), 0);
    EXPECT_EQ(leaf->GetLevel(), 2);
    EXPECT_EQ(top->GetIndent(), 0);
    EXPECT_EQ(leaf->GetIndent(), 2);
    EXPECT_EQ(top->GetParentItem(), nullptr) << "the root is never answered";
    EXPECT_EQ(leaf->GetParentItem(), child);
    EXPECT_EQ(leaf->GetOutline(), mOutline.get());
    // The root is not counted, in line with the top item having level 0 and no parent item.
    EXPECT_EQ(mOutline->CountItems(), 3u);
}

TEST_F(OutlineItemTest, RemovingTheCurrentItemsBranchMakesTheParentCurrentFirst)
{
    zouOutlineItem* top = Add(Item("T"));
    zouOutlineItem* branch = Add(Item("B"), top);
    zouOutlineItem* leaf = Add(Item("L"), branch);
    zpError err(0);
    mOutline->SetCurrentItem(err, leaf);
    // Listening starts after the leaf was made current, so only what the removal sends is
    // recorded.
    Listen();
    top->RemoveChild(err, branch);
    ASSERT_TRUE(err.IsOK());
    EXPECT_EQ(mOutline->GetCurrentItem(), top);
    ASSERT_EQ(mHeard.size(), 3u);
    // The selection moves before the branch is cut off: first the leaf is reported as no longer
    // selected, then the parent as selected. A listener is thus never left with a current item
    // that is already out of the outline.
    EXPECT_EQ(mHeard[0].kind, 3u);
    EXPECT_EQ(mHeard[0].item, leaf);
    EXPECT_EQ(mHeard[0].selection, 0);
    EXPECT_EQ(mHeard[1].item, top);
    EXPECT_EQ(mHeard[1].selection, 1);
    EXPECT_EQ(mHeard[2].kind, 2u) << "the removal is announced last";
    EXPECT_EQ(mHeard[2].item, top);
    EXPECT_EQ(mHeard[2].index, 0);
    EXPECT_EQ(branch->GetOutline(), nullptr);
    EXPECT_EQ(leaf->GetOutline(), nullptr);
    // Levels are counted from the top of the detached branch now: the branch falls from 1 to 0 and
    // its leaf from 2 to 1.
    EXPECT_EQ(branch->GetLevel(), 0);
    EXPECT_EQ(leaf->GetLevel(), 1);
    // A removed branch is no longer the outline's to delete; it belongs to whoever removed it.
    delete branch;

    mHeard.clear();
    mOutline->SetCurrentItem(err, top);
    mHeard.clear();
    mOutline->RemoveItem(err, top);
    EXPECT_EQ(mOutline->GetCurrentItem(), nullptr) << "no current item when the parent is the root";
    // Two events instead of three: the old current item is let go, but there is no new one to
    // announce.
    ASSERT_EQ(mHeard.size(), 2u);
    EXPECT_EQ(mHeard[1].kind, 2u);
    // The removal reports the parent, and where that is the root the item is null, just as
    // GetParentItem answers null for a top item.
    EXPECT_EQ(mHeard[1].item, nullptr);
    delete top;
}

TEST_F(OutlineItemTest, CompletingALeafCountsIntoEveryAncestorOnce)
{
    zouOutlineItem* top = Add(Item("T"));
    zouOutlineItem* mid = Add(Item("M"), top);
    zouOutlineItem* leaf = Add(Item("L"), mid);
    zpError err(0);
    leaf->SetComplete(err, true);
    EXPECT_EQ(mid->GetDescendantCompleteCount(), 1u);
    EXPECT_EQ(top->GetDescendantCompleteCount(), 1u);
    // The count goes up on the change from open to complete, not on each call; otherwise one later
    // call with false could not bring it back to 0.
    leaf->SetComplete(err, true);
    EXPECT_EQ(top->GetDescendantCompleteCount(), 1u) << "completing again changes nothing";
    leaf->SetComplete(err, false);
    EXPECT_EQ(top->GetDescendantCompleteCount(), 0u);

    // The count climbs from parent to parent, so an item that has stopped counting also cuts off
    // those above it: top stays at 0 although it still counts itself.
    mid->StopCountingCompletion();
    leaf->SetComplete(err, true);
    EXPECT_EQ(mid->GetDescendantCompleteCount(), 0u);
    EXPECT_EQ(top->GetDescendantCompleteCount(), 0u) << "the leaf's parent does not count";

    // A completed subtree carries its count along when it moves.
    zouOutlineItem* other = Add(Item("O"));
    zouOutlineItem* done = Item("D");
    // Completed while it has no parent, so nothing could be counted yet; the insertion has to
    // bring the 1 into the new parent, and the removal has to take it out again.
    done->SetComplete(err, true);
    Add(done, other);
    EXPECT_EQ(other->GetDescendantCompleteCount(), 1u);
    other->RemoveChild(err, done);
    EXPECT_EQ(other->GetDescendantCompleteCount(), 0u);
    delete done;
}

TEST_F(OutlineItemTest, CompletionChangeThatLeavesEffectiveCompletionAloneSendsNothing)
{
    zouOutlineItem* top = Add(Item("T"));
    zouOutlineItem* leaf = Add(Item("L"), top);
    zpError err(0);
    mOutline->SetCurrentItem(err, leaf);
    Listen();
    // Top is completed by its own flag here, but it already passed for complete because the
    // current item lies inside it. Listeners are told of a change in the result, not in the flag.
    top->SetComplete(err, true);
    EXPECT_TRUE(mHeard.empty()) << "the current item inside already made it count as complete";

    zouOutlineItem* other = Add(Item("O"));
    // Drops what the insertion of the new item sent, so that the one event counted below comes
    // from SetComplete.
    mHeard.clear();
    other->SetComplete(err, true);
    ASSERT_EQ(mHeard.size(), 1u);
    EXPECT_EQ(mHeard[0].kind, 3u);
    // For this event the path field carries flags instead of positions: 0 is the state before the
    // change, when the item was not yet complete.
    EXPECT_EQ(mHeard[0].path, (std::vector<uint16_t>{0})) << "the flags as they were";
}

TEST_F(OutlineItemTest, NextSiblingAsksTheStrategyPreviousDoesNot)
{
    zouOutlineItem* a = Add(Item("A"));
    zouOutlineItem* b = Add(Item("B"));
    StopAt stop(a);
    mOutline->SetNavigationStrategy(&stop);
    // The strategy refuses to go on from A, so the next sibling is null although B is there; going
    // back from B to A does not consult it.
    EXPECT_EQ(a->GetNextSibling(), nullptr);
    EXPECT_EQ(b->GetPreviousSibling(), a);
    mOutline->SetNavigationStrategy(nullptr);
    EXPECT_EQ(a->GetNextSibling(), b);

    zpError err(0);
    b->SetComplete(err, true);
    // The argument filters by completion: B is complete, so a search for open siblings passes over
    // it and finds the end, while one for done siblings stops at it.
    EXPECT_EQ(a->GetNextSibling(zouOutlineItem::kOpen), nullptr);
    EXPECT_EQ(a->GetNextSibling(zouOutlineItem::kDone), b);
}

TEST_F(OutlineItemTest, SearchWordsFromQuotesAndBlanks)
{
    struct Case {
        const char* text;
        std::vector<std::string> words;
    };
    // A quoted phrase stays one word, and words come out in lower case. Two blanks in a row
    // enclose an empty word, while blanks at either end add none, and an empty text gives an empty
    // list rather than one empty word.
    const std::vector<Case> cases = {
        {"\"Alpha Beta\" gamma", {"alpha beta", "gamma"}},
        {"a  b", {"a", "", "b"}},
        {"  lone  ", {"lone"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        zpError err(0);
        std::vector<std::string> got;
        for (const zpString& w : zouOutline::SplitSearchWords(err, zpString(c.text)))
            got.push_back(w.GetText());
        EXPECT_EQ(got, c.words) << c.text;
    }
}

std::vector<std::string> Found(zouOutline& outline, const char* text)
{
    zpArrayList results(true);
    zpError err(0);
    outline.Search(err, zpString(text), results);
    std::vector<std::string> out;
    for (uint16_t i = 0; i < results.GetCount(); ++i) {
        // The casts are unchecked, so the list must hold nothing but search results.
        auto* r = static_cast<zouOutlineSearchResult*>(static_cast<zpBase*>(results.GetAt(i)));
        out.push_back(std::string(r->GetTitle().GetText()) + "|" + r->GetPath().GetText());
    }
    // Title and path were copied into strings above, so the result objects can go before the
    // function returns.
    results.DeleteAll();
    return out;
}

TEST_F(OutlineItemTest, SearchMatchesEveryWordInTitleOrKeywords)
{
    zouOutlineItem* top = Add(Item("Wages"));
    Add(Item("Alpha Beta gamma"), top);
    Add(Item("Beta Alpha gamma"), top);
    zouOutlineItem* keyed = Add(Item("Other"), top);
    zpError err(0);
    keyed->AddKeyword(err, zpString("GAMMA ray"));
    // The second child has both alpha and beta but in the other order, so the phrase fails. The
    // third has gamma among its keywords but lacks the phrase, and one matching word is not
    // enough.
    EXPECT_EQ(Found(*mOutline, "\"alpha beta\" gamma"), (std::vector<std::string>{"Alpha Beta gamma|Wages"}));
    EXPECT_EQ(Found(*mOutline, "ray"), (std::vector<std::string>{"Other|Wages"}));
    EXPECT_EQ(Found(*mOutline, "wages").size(), 1u);
}

// The lower-case title is kept from the first search until the title changes: over random trees,
// retitles and searches, every search finds exactly the items a fresh lower-case match finds.
TEST_F(OutlineItemTest, SearchAfterRetitlesFindsWhatAFreshLowerCaseMatchFinds)
{
    std::mt19937 random(234);
    const char kLetters[] = "aAbBcC ";
    // By default the terminating zero is left out, which gives 7 letters including the blank. The
    // search word below passes one less, 6, so it never holds the blank that stands last in the
    // array.
    auto text = [&](size_t longest, size_t letters = sizeof(kLetters) - 1) {
        std::string out(1 + random() % longest, ' ');
        for (char& c : out)
            c = kLetters[random() % letters];
        return out;
    };
    auto lower = [](std::string s) {
        // tolower is only defined for values of an unsigned char, so a negative char has to be
        // converted first.
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    for (int shape = 0; shape < 30; ++shape) {
        zouOutlineItem* top = Add(Item("Top"));
        std::vector<zouOutlineItem*> items;
        const size_t count = 1 + random() % 25;
        for (size_t i = 0; i < count; ++i) {
            // The first item goes under top, and later ones do so about once in three times; the
            // others pick an item made earlier, which gives trees of varying depth.
            zouOutlineItem* parent = items.empty() || random() % 3 == 0 ? top : items[random() % items.size()];
            items.push_back(Add(Item(text(12).c_str()), parent));
        }
        for (int step = 0; step < 20; ++step) {
            // About half of the steps search without a retitle, so the kept lower-case titles are
            // used again as well as renewed.
            if (random() % 2 == 0) {
                zpError err(0);
                zouOutlineItem* item = items[random() % items.size()];
                // Both ways of setting a title have to discard the kept lower-case copy. If one of
                // them did not, the next search would still match the old title and miss the new
                // one.
                if (random() % 2 == 0)
                    item->SetTitle(err, zpString(text(12).c_str()));
                else
                    item->SetTitleQuiet(zpString(text(12).c_str()));
                ASSERT_TRUE(err.IsOK());
            }
            const std::string word = text(2, sizeof(kLetters) - 2);
            const std::string needle = lower(word);
            // Random titles can be equal, so a multiset is needed: a set would hide an item that
            // was missed or found twice.
            std::multiset<std::string> expected;
            for (const zouOutlineItem* item : items)
                if (lower(item->GetTitle().GetText()).find(needle) != std::string::npos)
                    expected.insert(item->GetTitle().GetText());
            // Top is not among the items, so its title is matched apart.
            if (std::string("top").find(needle) != std::string::npos)
                expected.insert("Top");
            std::multiset<std::string> got;
            // The letters used for titles include no bar, so the first bar in a hit is the one
            // Found put between title and path.
            for (const std::string& hit : Found(*mOutline, ("\"" + word + "\"").c_str()))
                got.insert(hit.substr(0, hit.find('|')));
            ASSERT_EQ(got, expected) << "shape " << shape << " step " << step << " word '" << word << "'";
        }
        zpError err(0);
        // Removing the tree leaves the outline empty for the next shape; without it, hits from
        // earlier trees would turn up in the results but not in the expectation.
        mOutline->GetRoot()->RemoveChild(err, top);
        delete top;
    }
}

TEST_F(OutlineItemTest, EqualTitlesUnderOneLevelOneItemGetDistinguishingPaths)
{
    zouOutlineItem* top = Add(Item("Top"));
    zouOutlineItem* levelOne = Add(Item("Section"), top);
    zouOutlineItem* p1 = Add(Item("First"), levelOne);
    zouOutlineItem* p2 = Add(Item("Second"), levelOne);
    Add(Item("Dup"), p1);
    Add(Item("dup"), p2);
    const auto found = Found(*mOutline, "dup");
    ASSERT_EQ(found.size(), 2u);
    // Both hits would read Section, and since titles are compared without regard to case they
    // could not be told apart. The first one therefore gets its parent First added, and the second
    // can keep the short path.
    EXPECT_EQ(found[0], "Dup|Section \\ First");
    EXPECT_EQ(found[1], "dup|Section");
}

TEST_F(OutlineItemTest, CategoryNamePrefixesResultPathsAndCategoryIteratorSkipsPlainItems)
{
    zouOutlineItem* plain = Add(Item("Plain"));
    zouOutlineItem* head = Add(Item("Head"));
    head->SetCategoryName(new zpString("Cat"));
    Add(Item("Target"), head);
    Add(Item("After"));
    EXPECT_EQ(Found(*mOutline, "target"), (std::vector<std::string>{"Target|Cat \\ Head"}));
    // After is a sibling of Head, not a child, and has no name of its own: a category reaches over
    // the items that follow until another one begins. Plain stands before Head and is in none.
    EXPECT_EQ(Found(*mOutline, "after"), (std::vector<std::string>{"After|Cat"}));
    zouOutlineCategoryIterator categories(mOutline.get());
    EXPECT_EQ(categories.First(), head);
    EXPECT_EQ(categories.Next(), nullptr);
    EXPECT_EQ(mOutline->FindCategory(zpString("Cat")), head);
    (void)plain;

    // Nothing is inserted into this outline, so the iterator has to cope with a root that has no
    // children.
    zouOutline bare(mErr, mEntity.get());
    Add(Item("x"));
    zouOutlineCategoryIterator none(&bare);
    EXPECT_EQ(none.First(), nullptr);
}

TEST_F(OutlineItemTest, DepthFirstIterationStopsWhereTheStrategyRefuses)
{
    zouOutlineItem* a = Add(Item("A"));
    zouOutlineItem* a1 = Add(Item("A1"), a);
    zouOutlineItem* b = Add(Item("B"));
    zouOutlineIterator walk(mOutline.get());
    std::vector<zouOutlineItem*> seen;
    for (zouOutlineItem* item = walk.First(); item != nullptr; item = walk.Next())
        seen.push_back(item);
    EXPECT_EQ(seen, (std::vector<zouOutlineItem*>{a, a1, b}));
    // Last goes to the deepest item at the end of the order, and Previous walks the same order
    // backwards: B, then A1, then A, so a parent comes after its children on the way back.
    EXPECT_EQ(walk.Last(), b);
    EXPECT_EQ(walk.Previous(), a1);
    EXPECT_EQ(walk.Previous(), a);

    // Descending never asks; leaving A for B does.
    StopAt stop(a);
    mOutline->SetNavigationStrategy(&stop);
    // B can't be reached past the refusal, so the last item of the walk is the deepest one under
    // A.
    EXPECT_EQ(walk.Last(), a1);

    zouOutlineIterator below(a);
    // Started from an item, the walk includes that item itself before its descendants.
    EXPECT_EQ(below.First(), a);
    EXPECT_EQ(below.Next(), a1);
    EXPECT_EQ(below.Next(), nullptr) << "a boundary keeps the walk inside";
}

} // namespace
} // namespace outlinetest
