// Copy-number paths: building from the form tree, ordering, and the line-per-number form.
#include "Src/High/CC/CoreCopy/ccCopyP.h"

#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/Low/P/OSFS/osMStream.h"
#include "Tests/Src/High/CC/CoreCopy/ccPersisFixture.h"
#include "Tests/Src/High/CC/CoreIO/ccStreamBytes.h"

namespace {

// Checks that a path of copy numbers holds the same numbers however it was made: appended,
// collected from a form and its parents, assigned with one extra number, or read from a stream. A
// path takes at most 20 numbers; a form chain or a stored count beyond that is refused with code 6
// and leaves the path empty. Paths are compared number by number and are stored as a count
// followed by the numbers. Storage changes with length, so several tests move one path back and
// forth across that line.
void Fill(zccCopyPath& path, std::initializer_list<uint16_t> numbers)
{
    for (uint16_t n : numbers)
        ASSERT_TRUE(path.Append(n).IsOK());
}

// Takes numbers held in a variable, since a vector does not convert to an initializer_list. A
// braced list in a call still picks the overload above, which is the closer match.
void Fill(zccCopyPath& path, const std::vector<uint16_t>& numbers)
{
    for (uint16_t n : numbers)
        ASSERT_TRUE(path.Append(n).IsOK());
}

TEST(CopyPathTest, BuiltFromContributingForms)
{
    zpError err(0);
    TestFormSet formSet(err, nullptr, "FS");
    ListForm top(&formSet, 2);
    top.SetCopyNumber(2);
    ListForm single(&formSet, 1);
    ListForm child(&formSet, 4);
    child.SetCopyNumber(5);
    child.SetParentForTest(&top);
    // Its copy number 9 must not show up in the path: forms made with 8 add nothing, while those
    // made with 2 and 4 do.
    ListForm itemization(&formSet, 8);
    itemization.SetCopyNumber(9);
    itemization.SetParentForTest(&child);
    zccCopyPath path;
    EXPECT_TRUE(path.BuildFromForm(&itemization).IsOK());
    // The walk starts at the itemization and goes up, but the path reads from the top down: 2 from
    // top, then 5 from child.
    ASSERT_EQ(path.GetCount(), 2);
    EXPECT_EQ(path.GetAt(0), 2);
    EXPECT_EQ(path.GetAt(1), 5);
    // Reading past the end gives 0 and is no error; the ordering of paths of unequal length fits
    // this.
    EXPECT_EQ(path.GetAt(2), 0);
    // Building replaces what the path held, so the count falls from 2 to 0 for a form that adds no
    // number.
    EXPECT_TRUE(path.BuildFromForm(&single).IsOK());
    EXPECT_EQ(path.GetCount(), 0);
    EXPECT_TRUE(path.BuildFromForm(nullptr).IsOK());
    // The parent links are cut before the forms are destroyed, as in the other tests that build
    // chains.
    child.SetParentForTest(nullptr);
    itemization.SetParentForTest(nullptr);
}

TEST(CopyPathTest, TooDeepIsRefused)
{
    zpError err(0);
    TestFormSet formSet(err, nullptr, "FS");
    std::vector<std::unique_ptr<ListForm>> chain;
    // Each form is the child of the one before it, with copy numbers 1 to 21. From chain[19] the
    // walk meets 20 numbers, which just fit; from chain[20] it meets 21.
    for (int i = 0; i < 21; ++i) {
        chain.emplace_back(new ListForm(&formSet, 4));
        chain.back()->SetCopyNumber(static_cast<uint16_t>(i + 1));
        if (i > 0)
            chain.back()->SetParentForTest(chain[i - 1].get());
    }
    zccCopyPath path;
    EXPECT_TRUE(path.BuildFromForm(chain[19].get()).IsOK());
    EXPECT_EQ(path.GetCount(), 20);
    EXPECT_EQ(path.BuildFromForm(chain[20].get()).GetCode(), 6);
    // A refused build leaves an empty path, not the first twenty numbers.
    EXPECT_EQ(path.GetCount(), 0);
    for (auto& form : chain)
        form->SetParentForTest(nullptr);
}

TEST(CopyPathTest, AFullPathWithAnyFormAboveItIsTooDeep)
{
    zpError err(0);
    TestFormSet formSet(err, nullptr, "FS");
    ListForm root(&formSet, 1);
    std::vector<std::unique_ptr<ListForm>> chain;
    for (int i = 0; i < 20; ++i) {
        chain.emplace_back(new ListForm(&formSet, 4));
        chain.back()->SetCopyNumber(static_cast<uint16_t>(i + 1));
        chain.back()->SetParentForTest(i > 0 ? chain[i - 1].get() : nullptr);
    }
    // Made with 8, so it adds no number to the twenty of the chain above it.
    ListForm itemization(&formSet, 8);
    itemization.SetParentForTest(chain.back().get());
    zccCopyPath path;
    // A form below the twenty adds nothing and is walked before them.
    EXPECT_TRUE(path.BuildFromForm(&itemization).IsOK());
    EXPECT_EQ(path.GetCount(), 20);
    // A single-copy root above them adds no number either, but the path cannot hold it.
    chain.front()->SetParentForTest(&root);
    EXPECT_EQ(path.BuildFromForm(&itemization).GetCode(), 6);
    EXPECT_EQ(path.GetCount(), 0);
    itemization.SetParentForTest(nullptr);
    for (auto& form : chain)
        form->SetParentForTest(nullptr);
}

TEST(CopyPathTest, Ordering)
{
    zccCopyPath a, b, c;
    Fill(a, {1, 2});
    Fill(b, {1, 2, 1});
    Fill(c, {1, 2, 0});
    // The paths agree on 1 and 2. At the third place a has nothing, which ranks as 0, and b has 1,
    // so a comes first.
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b > a);
    // The missing third number of a ranks the same as the stored 0 of c, so neither is less than
    // the other. They are still unequal, because their counts differ. Code that sorts or searches
    // must not take "neither less nor greater" for "equal".
    EXPECT_FALSE(a == c);
    EXPECT_FALSE(a < c);
    EXPECT_FALSE(a > c);
    zccCopyPath d;
    Fill(d, {1, 2});
    EXPECT_TRUE(a == d);
}

TEST(CopyPathTest, AssignAndRemove)
{
    zccCopyPath empty, path;
    // Assign copies the source and adds the second argument as a last number: an empty source and
    // 7 give a path of just 7.
    EXPECT_TRUE(path.Assign(empty, 7).IsOK());
    ASSERT_EQ(path.GetCount(), 1);
    EXPECT_EQ(path.GetAt(0), 7);
    // An extra number of 0 means that none is added, so this leaves the path empty instead of
    // holding a single 0.
    EXPECT_TRUE(path.Assign(empty, 0).IsOK());
    EXPECT_EQ(path.GetCount(), 0);
    zccCopyPath source;
    Fill(source, {3, 4});
    EXPECT_TRUE(path.Assign(source, 9).IsOK());
    EXPECT_EQ(path.GetCount(), 3);
    EXPECT_EQ(path.GetAt(2), 9);
    path.RemoveLast();
    path.RemoveLast();
    path.RemoveLast();
    // The fourth call meets an empty path. It must do nothing, and the count must not wrap below
    // 0.
    path.RemoveLast();
    EXPECT_EQ(path.GetCount(), 0);
}

std::string Text(zosOMStream& out)
{
    Bytes bytes = BytesOf(out);
    return std::string(bytes.begin(), bytes.end());
}

TEST(CopyPathTest, TextLinesRoundTrip)
{
    zpError err(0);
    zccCopyPath path;
    Fill(path, {2, 15});
    zosOMStream out(err, 64, zosStream::kText | zosStream::kOutput);
    path.Write(err, out);
    ASSERT_TRUE(err.IsOK());
    const std::string text = Text(out);
    // The first line is the count, 2; the numbers 2 and 15 follow, one to a line.
    EXPECT_EQ(text, "2\n2\n15\n");
    Bytes bytes(text.begin(), text.end());
    InStream in(bytes);
    // The stream is opened as text to match the way the path was written. The binary test reads
    // through in.stream instead.
    zosIMStream textIn(in.data.data(), static_cast<uint32_t>(in.data.size()), zosStream::kText | zosStream::kInput);
    zccCopyPath back;
    back.Read(err, textIn);
    EXPECT_TRUE(err.IsOK());
    EXPECT_TRUE(back == path);
}

TEST(CopyPathTest, ReadingStoredCounts)
{
    struct Case {
        const char* text;
        Error_t_t code;
        uint16_t count;
    };
    // Lives as long as the cases below, which keep a pointer to its characters.
    std::string twenty = "20\n";
    for (int i = 0; i < 20; ++i)
        twenty += "1\n";
    // A count of 21 is refused before any number is needed, as none follows it here. 20 is the
    // largest count taken, and 0 is a valid empty path.
    const Case cases[] = {{"21\n", 6, 0}, {twenty.c_str(), 0, 20}, {"0\n", 0, 0}};
    for (const Case& c : cases) {
        std::string text = c.text;
        zosIMStream in(text.data(), static_cast<uint32_t>(text.size()), zosStream::kText | zosStream::kInput);
        zccCopyPath path;
        zpError err(0);
        path.Read(err, in);
        EXPECT_EQ(err.GetCode(), c.code) << c.text;
        EXPECT_EQ(path.GetCount(), c.count);
    }
}

TEST(CopyPathTest, BinaryRoundTrip)
{
    zpError err(0);
    zccCopyPath path;
    // 10 is the byte of a newline and 2570 is 0x0A0A, that byte twice. Any newline translation on
    // the way out or in would change the numbers.
    Fill(path, {10, 2570});
    zosOMStream out(err, 64, zosStream::kBinary | zosStream::kOutput);
    path.Write(err, out);
    InStream in(BytesOf(out));
    zccCopyPath back;
    back.Read(err, in.stream);
    EXPECT_TRUE(err.IsOK());
    EXPECT_TRUE(back == path);
}

} // namespace

// Short paths keep their numbers inside the path, longer ones in a block: every
// step across that line keeps the numbers, whichever storage they come from.
TEST(CopyPathTest, NumbersSurviveMovesBetweenInlineAndBlock)
{
    zccCopyPath path;
    // Every number is checked again after each step, so a move to the block that lost or shifted
    // an earlier number shows at the length where it happened.
    for (uint16_t n = 1; n <= 6; ++n) {
        ASSERT_TRUE(path.Append(uint16_t(10 * n)).IsOK());
        ASSERT_EQ(path.GetCount(), n);
        for (uint16_t i = 0; i < n; ++i)
            EXPECT_EQ(path.GetAt(i), 10 * (i + 1)) << "after " << n << " appended";
    }
    // Onto itself with one more, then shorter sources over a long path and back.
    ASSERT_TRUE(path.Assign(path, 70).IsOK());
    EXPECT_EQ(path.GetCount(), 7);
    EXPECT_EQ(path.GetAt(6), 70);
    struct Case {
        std::vector<uint16_t> source;
        uint16_t extra;
    };
    // The results are 3, 3, 4, 1, 5 and 1 numbers long, starting from a path of 7. Three still fit
    // inside the path and four do not, so the one path crosses the line in both directions.
    const Case cases[] = {{{1, 2}, 3}, {{1, 2, 3}, 0}, {{1, 2, 3}, 4}, {{}, 5}, {{1, 2, 3, 4, 5}, 0}, {{8}, 0}};
    for (const Case& c : cases) {
        zccCopyPath source;
        Fill(source, c.source);
        ASSERT_TRUE(path.Assign(source, c.extra).IsOK());
        std::vector<uint16_t> expected = c.source;
        if (c.extra != 0)
            expected.push_back(c.extra);
        ASSERT_EQ(path.GetCount(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(path.GetAt(uint16_t(i)), expected[i]);
    }
    // An inline path grown by Append past its room, then cut back below it.
    zccCopyPath grown;
    Fill(grown, {4, 5, 6});
    ASSERT_TRUE(grown.Append(7).IsOK());
    grown.RemoveLast();
    grown.RemoveLast();
    ASSERT_EQ(grown.GetCount(), 2);
    EXPECT_EQ(grown.GetAt(1), 5);
    // Two numbers are left after the cuts, so 9 becomes the third and takes the place where 6
    // stood.
    ASSERT_TRUE(grown.Append(9).IsOK());
    EXPECT_EQ(grown.GetAt(2), 9);
    zccCopyPath same;
    Fill(same, {4, 5, 9});
    // One path has been through a block and the other has not; equality must depend on the numbers
    // alone.
    EXPECT_TRUE(grown == same);
}

TEST(CopyPathTest, ReadsOverAHeldPath)
{
    for (const char* text : {"3\n1\n2\n3\n", "4\n1\n2\n3\n4\n", "1\n9\n"}) {
        // One held path is short enough for inline storage, the other needs a block. Each is read
        // over by results of 3, 4 and 1 numbers, so no old 7 may remain.
        for (const std::vector<uint16_t>& held : {std::vector<uint16_t>{7, 7}, std::vector<uint16_t>{7, 7, 7, 7, 7}}) {
            zccCopyPath path;
            Fill(path, held);
            std::string stored = text;
            zosIMStream in(stored.data(), static_cast<uint32_t>(stored.size()), zosStream::kText | zosStream::kInput);
            zpError err(0);
            path.Read(err, in);
            ASSERT_TRUE(err.IsOK()) << text;
            // The expected count is the first character of the text, which works because each
            // count here is a single digit.
            ASSERT_EQ(path.GetCount(), uint16_t(text[0] - '0')) << text;
            // The stored numbers run 1, 2, 3 and so on, except in the text with one number, which
            // holds 9.
            for (uint16_t i = 0; i < path.GetCount(); ++i)
                EXPECT_EQ(path.GetAt(i), path.GetCount() == 1 ? 9 : i + 1) << text;
        }
    }
}
