// The topic index over one or more trees, and topic addresses.
#include "Src/High/SS/Intrview/inTpcIdx.h"

#include <gtest/gtest.h>

#include "Src/High/SS/Intrview/inTpAddr.h"
#include "Src/High/SS/Outline/ouMemFil.h"
#include "Tests/Src/Low/AT/Intrview/inTreeFixture.h"

using namespace fvtest;

namespace {

// The fixture sets up two REVIEW trees and one INTERVIEW tree, so the kind given to an index
// decides which trees it covers. Finds load a tree and releases let go of it, and the tests follow
// that balance.
class TopicIndexTest : public InterviewTemplates {
protected:
    zctFormSet* StartReview()
    {
        // Within the review kind the trees count from 0: A0, Shared and F0 are in tree 0, B1 and
        // Ask in tree 1. Both trees have a multiCopy entry for W2, so a W2 lookup has a candidate
        // in each.
        zctFormSet* set = StartWith({
            R"(<interview kind="REVIEW"><topic name="A0"/><topic name="Shared"/>
                 <function name="F0">nop</function><multiCopy form="W2" topics="A0"/></interview>)",
            R"(<interview kind="REVIEW"><topic name="B1"/>
                 <dialogDefinition name="Ask">nop</dialogDefinition><multiCopy form="W2" topics="B1"/></interview>)",
            R"(<interview kind="INTERVIEW" root="Main"><topic name="Main"/><topic name="Boxes"><handles form="W2" fields="F2"/></topic></interview>)",
        });
        zpError e(0);
        BuildTopicTreeCache(e, mList);
        // ASSERT macros return without a value, so a helper that returns the set has to use
        // EXPECT.
        EXPECT_TRUE(e.IsOK()) << Printed(e);
        return set;
    }
};

TEST_F(TopicIndexTest, ReviewDialogDefinitionOfTheSecondTree)
{
    zctFormSet* set = StartReview();
    zpError e(0);
    zinTopicIndex index(e, set, kinReviewKindCode);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(index.GetTreeCount(), 2);
    // 65535 stands for no current tree: building the index neither selects nor loads one.
    EXPECT_EQ(index.GetCurrentTreeNumber(), 65535);
    EXPECT_FALSE(index.IsTreeLoaded(0) || index.IsTreeLoaded(1));

    zpcAttRoutine routine;
    // Ask is defined in the second tree alone, so the search has to pass tree 0 and leave tree 1
    // current.
    ASSERT_TRUE(index.FindDialogDefinition(e, "Ask", routine)) << Printed(e);
    EXPECT_STREQ(routine.GetName(), "Ask");
    EXPECT_EQ(index.GetCurrentTreeNumber(), 1);
    EXPECT_TRUE(index.IsTreeLoaded(1));
    index.ReleaseDialogDefinition(e);
    EXPECT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_FALSE(index.IsTreeLoaded(1));

    // Functions and dialog definitions are looked up separately, so a dialog definition's name is
    // no function.
    EXPECT_FALSE(index.FindFunction(e, "Ask", routine));
    EXPECT_TRUE(index.FindFunction(e, "F0", routine));
    EXPECT_EQ(index.GetCurrentTreeNumber(), 0);
    index.ReleaseFunction(e);
    EXPECT_FALSE(index.IsTreeLoaded(0));
    EXPECT_TRUE(e.IsOK());
}

// Releasing one block must not unload the tree under a block still in use.
TEST_F(TopicIndexTest, ABlockStillInUseKeepsItsTreeLoaded)
{
    zctFormSet* set = StartWith({R"(<interview kind="REVIEW"><topic name="A0"/>
        <function name="F0">nop</function><dialogDefinition name="D0">nop</dialogDefinition></interview>)"});
    zpError e(0);
    BuildTopicTreeCache(e, mList);
    zinTopicIndex index(e, set, kinReviewKindCode);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    zpcAttRoutine function, dialog;
    ASSERT_TRUE(index.FindFunction(e, "F0", function)) << Printed(e);
    ASSERT_TRUE(index.FindDialogDefinition(e, "D0", dialog)) << Printed(e);
    // Two finds put two blocks of tree 0 in use, and this release gives back the first of them.
    index.ReleaseFunction(e);
    EXPECT_TRUE(index.IsTreeLoaded(0)) << "the dialog definition is still in use";
    EXPECT_STREQ(dialog.GetName(), "D0");
    index.ReleaseDialogDefinition(e);
    EXPECT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_FALSE(index.IsTreeLoaded(0));
}

TEST_F(TopicIndexTest, BodyOfAnotherTreeIsReleasedThroughTheFallBackWalk)
{
    zctFormSet* set = StartReview();
    zpError e(0);
    zinTopicIndex index(e, set, kinReviewKindCode);
    zinAttTopicBody body;
    // This body stays in use while the next find moves the current tree from 1 to 0. Its release
    // must therefore find tree 1 again rather than trust the current tree number.
    ASSERT_TRUE(index.FindTopicBody(e, "B1", body)) << Printed(e);
    zinAttTopicHeader header;
    ASSERT_TRUE(index.FindTopicHeader(e, "A0", header)) << Printed(e);
    EXPECT_EQ(index.GetCurrentTreeNumber(), 0);
    // A name found in no tree is a plain false and leaves the error clear.
    EXPECT_FALSE(index.FindTopicHeader(e, "Nobody", header));
    EXPECT_TRUE(e.IsOK());

    index.ReleaseTopicBody(e, body);
    EXPECT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(index.GetTopicLocks(1), 0);
    EXPECT_FALSE(index.IsTreeLoaded(1));
    EXPECT_TRUE(index.IsTreeLoaded(0));
    // A0's header was already taken once, so this second find needs a second release. The tree
    // unloads after the two releases below.
    ASSERT_TRUE(index.FindTopicHeader(e, "A0", header));
    index.ReleaseTopicHeader(e, header);
    index.ReleaseTopicHeader(e, header);
    EXPECT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_FALSE(index.IsTreeLoaded(0));

    std::vector<std::unique_ptr<zinAttTopicHeader>> headers;
    // The last argument limits the search to tree 1, which keeps A0 of tree 0 out of the result.
    index.FindMCTopics(e, "W2", nullptr, headers, 1);
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_STREQ(headers[0]->GetNameText(), "B1");
    EXPECT_EQ(index.GetTopicLocks(1), 1);
    index.ReleaseTopicHeader(e, *headers[0]);
    // A search without a match leaves the list as it was, so the size of 1 is still the header
    // found before.
    index.FindMCTopics(e, "W3", nullptr, headers, 1);
    EXPECT_EQ(headers.size(), 1u);
    EXPECT_TRUE(index.SelectRootHeader(e, header, 1));
    index.ReleaseTopicHeader(e, header);
    // With two trees the valid numbers are 0 and 1. A number past them sets an error as well as
    // answering false.
    EXPECT_FALSE(index.SelectRootHeader(e, header, 2));
    EXPECT_EQ(e.GetCode(), 202);
}

TEST_F(TopicIndexTest, OtherKindsUseTheirFirstTreeAndKeepItLoaded)
{
    zctFormSet* set = StartReview();
    zpError e(0);
    zinTopicIndex index(e, set, 1);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_EQ(index.GetTreeCount(), 1);
    zinAttTopicHeader header;
    ASSERT_TRUE(index.FindHandlingTopic(e, "W2", 2, header, 0));
    EXPECT_STREQ(header.GetNameText(), "Boxes");
    index.ReleaseTopicHeader(e, header);
    EXPECT_FALSE(index.FindHandlingTopic(e, "W2", 3, header, 0));
    // The last argument allows a fall back to the root topic: no topic handles field 3, so 0 finds
    // nothing and 1 gives Main.
    ASSERT_TRUE(index.FindHandlingTopic(e, "W2", 3, header, 1));
    EXPECT_STREQ(header.GetNameText(), "Main");
    index.ReleaseTopicHeader(e, header);
    EXPECT_TRUE(e.IsOK()) << Printed(e);
    // The last header has been released, yet this kind's tree stays loaded, unlike a review tree.
    EXPECT_TRUE(index.IsTreeLoaded(0));

    zinTopicIndex missing(e, set, 2);
    EXPECT_EQ(e.GetCode(), 202);

    // A fresh error is needed here because e already holds the 202 of the missing kind.
    zpError unknown(0);
    zinTopicIndex none(unknown, set, 99);
    EXPECT_EQ(unknown.GetCode(), 202) << "an unknown kind has the empty name";
    const std::string printed = Printed(unknown);
    EXPECT_NE(printed.find("Could not find topic tree named "), std::string::npos) << printed;
}

TEST(MCTopicIndexEntryTest, StartsWithItsOneTreeNumber)
{
    zpError e(0);
    // Form IDs are eight characters padded with blanks, and a second form that is not given is all
    // blanks.
    zinMCTopicIndexEntry entry(e, "W2      ", "        ", 7);
    ASSERT_TRUE(e.IsOK());
    EXPECT_EQ(entry.mTrees, std::vector<uint16_t>{7});
    EXPECT_EQ(std::string(entry.mFormA, 8), "W2      ");
    EXPECT_EQ(std::string(entry.mFormB, 8), "        ");
}

// ---- addresses ----

TEST(TopicAddressTest, PathGrowsWithZeros)
{
    zinTopicAddress a;
    zpError e(0);
    a.SetPathNumber(e, 0, 7);
    a.SetPathNumber(e, 1, 8);
    // Setting position 5 while the count is 2 fills positions 2 to 4 with zeros and raises the
    // count to 6.
    a.SetPathNumber(e, 5, 9);
    ASSERT_TRUE(e.IsOK());
    ASSERT_EQ(a.GetPathCount(), 6);
    const uint16_t expected[] = {7, 8, 0, 0, 0, 9};
    for (uint16_t i = 0; i < 6; ++i)
        EXPECT_EQ(a.GetPathNumber(i), expected[i]);
    a.SetPathCount(e, 1);
    EXPECT_EQ(a.GetPathCount(), 1);
    EXPECT_EQ(a.GetPathNumber(0), 7);
}

TEST(TopicAddressTest, EqualityIncludesTheKindFlag)
{
    zinTopicAddress a, b;
    a.SetName("Employee");
    b.SetName("Employee");
    EXPECT_TRUE(a == b);
    // An address without a kind also reports 4, as the stream test below shows, so the flag alone
    // makes these two differ.
    b.SetKind(4);
    EXPECT_FALSE(a == b) << "the same kind, but only one has it set";
    EXPECT_EQ(zinTopicAddress::CompareEqual(a, b), -1);
    a.SetKind(4);
    EXPECT_EQ(zinTopicAddress::CompareEqual(a, b), 0);
    zpError e(0);
    std::unique_ptr<zinTopicAddress> copy(a.Clone(e));
    ASSERT_TRUE(copy);
    EXPECT_TRUE(*copy == a);
}

TEST(TopicAddressTest, StreamRoundTrip)
{
    zinTopicAddress kinded, plain;
    zpError e(0);
    kinded.SetName("Two\nlines");
    // Position 2 makes a path of 0, 0, 300, which covers the zero filling and a number too large
    // for one byte.
    kinded.SetPathNumber(e, 2, 300);
    kinded.SetKind(12);
    plain.SetName("Plain");
    zouMemFile file;
    {
        zouMemFileOStream out(e, file, zosStream::kText);
        kinded.Store(e, out);
        plain.Store(e, out);
        out.Flush();
    }
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    zouMemFileIStream in(e, file, zosStream::kText);
    zinTopicAddress a, b;
    // The kind set here must be gone after the load: a stored address without one resets the flag
    // and puts the number back to 4.
    b.SetKind(9);
    a.Load(e, in);
    b.Load(e, in);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    EXPECT_TRUE(a == kinded);
    EXPECT_TRUE(b == plain);
    EXPECT_EQ(b.GetKind(), 4);
    EXPECT_EQ(b.HasKind(), 0);
    zinTopicAddress c;
    c.Load(e, in);
    EXPECT_TRUE(e.IsError()) << "nothing left to read";
}

}  // namespace
