// Instance paths: splitting, joining, bracket texts, predicate removal with
// its three failures, the copy-index rule, the multi-copy node tree and the
// form-level path's text.
#include "Src/QKN/DataModel/src/InstancePath.h"

#include "Src/QKN/DataModel/src/FormLevelPath.h"

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/QKN/DataModel/src/MultiCopyInstanceNode.h"
#include "Src/QKN/DataModel/src/QknException.h"
#include "Src/QKN/DataModel/src/QknMessages.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace qkn;
using Pieces = std::vector<std::string>;

// SplitAtAnyOf gives no piece for a separator that starts or ends the text, but an empty piece for
// a separator directly after another one. Callers that count steps rely on this, since an empty
// step still takes up a position.
TEST(InstancePathTest, SplittingSkipsOnlyASeparatorAtPositionZero)
{
    struct Case {
        std::string text;
        std::string separators;
        Pieces pieces;
    };
    // In "//A" the slash at position 0 gives nothing, while the one at position 1 closes an empty
    // piece, so the result is "" and "A". In "Line[a][b]" the neighbouring "]" and "[" enclose the
    // empty third piece, and the final "]" adds none.
    const Case cases[] = {
        {"/A/B/", "/", {"A", "B"}},
        {"A//B", "/", {"A", "", "B"}},
        {"//A", "/", {"", "A"}},
        {"", "/", {}},
        {"/", "/", {}},
        {"ABC", "/", {"ABC"}},
        {"FS$W2[1]:ITEM.BOX1", "$:.!", {"FS", "W2[1]", "ITEM", "BOX1"}},
        {"Line[a][b]", "[]", {"Line", "a", "", "b"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitAtAnyOf(c.text, c.separators), c.pieces) << c.text;
        // The string_view overload must split exactly as the string one, and CountPieces must give
        // the same number as the split has pieces, the empty ones included.
        EXPECT_EQ(SplitAtAnyOf(std::string_view(c.text), c.separators), c.pieces) << c.text;
        EXPECT_EQ(CountPieces(c.text, c.separators), c.pieces.size()) << c.text;
    }
}

// Issue #234: one and two separators are searched for directly, more through a table; every way
// splits generated texts as a find_first_of walk does (no piece for a separator at position 0
// or at the end, an empty piece between two in a row).
TEST(InstancePathTest, EverySeparatorSetSplitsAsAPlainSearchForTheSet)
{
    // This is the reference the real functions are measured against, kept simple enough to check
    // by eye. It makes a single pass and keeps in start the position just after the last
    // separator.
    const auto plain = [](const std::string& text, const std::string& separators) {
        Pieces pieces;
        size_t start = 0;
        for (size_t at = text.find_first_of(separators); at != std::string::npos;
             at = text.find_first_of(separators, at + 1)) {
            // Only the push is skipped for a separator at position 0; start still moves past it.
            // Testing start < at instead would also drop the empty pieces between two separators
            // in a row.
            if (at != 0)
                pieces.push_back(text.substr(start, at - start));
            start = at + 1;
        }
        // After a trailing separator start equals the text's length, so no empty last piece is
        // added. For "/" start becomes 1, the size is 1 and the result is empty.
        if (start < text.size())
            pieces.push_back(text.substr(start));
        return pieces;
    };
    // The fixed seed gives the same sequence of numbers on every run, so a failing text comes up
    // again.
    std::mt19937 random(234);
    // The bytes 0x80 and 0xFF are negative where char is signed. They are here because a table
    // lookup has to index by the unsigned value.
    const std::string alphabet = "ab/[]$.:!\x80\xff";
    // The sets cover the different search ways: no separator, one, two in either order, three and
    // more, and a set that names the same character twice. With the empty set nothing is found, so
    // a non-empty text stays one piece.
    const std::string separatorSets[] = {"", "/", "[]", "][", "$:.!", "/[]", "\xff", "a\x80", "//"};
    for (const std::string& separators : separatorSets) {
        for (int n = 0; n < 3000; ++n) {
            // Texts are 0 to 13 characters long, so empty ones and ones made up entirely of
            // separators turn up too.
            std::string text(random() % 14, 'x');
            for (char& c : text)
                c = alphabet[random() % alphabet.size()];
            const Pieces expected = plain(text, separators);
            ASSERT_EQ(SplitAtAnyOf(text, separators), expected) << text << " at " << separators;
            ASSERT_EQ(CountPieces(text, separators), expected.size()) << text << " at " << separators;
        }
    }
}

// The second argument limits how many steps are written. A limit beyond the number of steps, 9 for
// two steps, writes them all, and a limit of 0 gives the empty text rather than "/".
TEST(InstancePathTest, JoiningWritesASlashBeforeEachStep)
{
    EXPECT_EQ(JoinPath({}), "");
    EXPECT_EQ(JoinPath({"A", "B"}, 1), "/A");
    EXPECT_EQ(JoinPath({"A", "B"}), "/A/B");
    EXPECT_EQ(JoinPath({"A", "B"}, 9), "/A/B");
    EXPECT_EQ(JoinPath({"A", "B"}, 0), "");
}

TEST(InstancePathTest, BracketTextsByStep)
{
    // Each entry pairs the step's position, counted from zero, with one bracket text. A step is
    // split at "[" and "]" and its first piece dropped, so "Line[a][b]" yields "a", the empty
    // piece between "]" and "[", and "b", all for step 2.
    const BracketIndexes expected = {{1, "2"}, {2, "a"}, {2, ""}, {2, "b"}};
    EXPECT_EQ(ExtractBracketIndexes({"Return", "Form[2]", "Line[a][b]"}), expected);
    EXPECT_EQ(ExtractBracketIndexes({"A[]"}), (BracketIndexes{{0, ""}}));
    // A step that begins with "[" loses its first bracket text.
    EXPECT_EQ(ExtractBracketIndexes({"[x][y]"}), (BracketIndexes{{0, ""}, {0, "y"}}));
    EXPECT_TRUE(ExtractBracketIndexes({"A", "B"}).empty());
}

// The overload that takes the whole text must agree with splitting first and extracting
// afterwards, whatever the separators. The step numbers therefore follow the splitting rules: a
// leading separator opens no step, but an empty step in the middle is counted.
TEST(InstancePathTest, BracketTextsOfATextMatchThoseOfItsSteps)
{
    struct Case {
        std::string text;
        std::string separators;
    };
    // "A]b[c" shows that unbalanced brackets are no error here. With empty separators the whole
    // text is step 0.
    const Case cases[] = {
        {"/Return/Form[2]/Line[a][b]", "/"}, {"//A[1]/[x][y]/", "/"}, {"A[]//B[3]", "/"},
        {"FS$W2[1]:ITEM[u].BOX1", "$:.!"},   {"$W2[7]", "$:.!"},      {"", "/"},
        {"A]b[c", "/"},                      {"Line[a][b]", ""},      {"[x][y]", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtractBracketIndexes(c.text, c.separators),
                  ExtractBracketIndexes(SplitAtAnyOf(c.text, c.separators)))
            << c.text;
    // The leading slash makes no step, so A is step 0, B step 1 and C step 2. A has no brackets
    // and leaves no entry, yet it still counts.
    EXPECT_EQ(ExtractBracketIndexes("/A/B[2]/C[x]", "/"), (BracketIndexes{{1, "2"}, {2, "x"}}));
}

// The overloads for a literal, a string and a string_view are each called once. A predicate such
// as [@uuid='x'] goes as a whole, since none of its characters is forbidden.
TEST(InstancePathTest, PredicatesAreRemoved)
{
    EXPECT_EQ(data::RemovePredicates("/A/B[@uuid='x']/C[2]"), "/A/B/C");
    EXPECT_EQ(data::RemovePredicates(std::string("/A/B")), "/A/B");
    EXPECT_EQ(data::RemovePredicates(std::string_view("W2[0123abcd-ef]")), "W2");
}

// Returns the message of the expected exception type. Any other exception, or none, comes back as
// a different text, so a single comparison checks both the kind and the wording. The handler for E
// must stand before the one for std::exception, which would otherwise catch it first.
template <typename E>
std::string Failure(const std::string& path)
{
    try {
        data::RemovePredicates(path);
    } catch (const E& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("wrong exception: ") + e.what();
    }
    return "nothing thrown";
}

// Positions count from zero. In "A]B[" the first "]" stands at 1, before the "[" at 3, so it is
// the closing bracket that is reported. In "A[x[y]]z" the first "[" pairs with the first "]",
// positions 1 to 5 are erased and "A]z" remains.
TEST(InstancePathTest, BracketFaultsNameThePositionInTheTextSearched)
{
    EXPECT_EQ(Failure<MissingOpeningBraceDataModelException>("A]B["),
              "Error: No opening brace found in: 'A]B[' for corresponding closing brace at position: 1\n");
    EXPECT_EQ(Failure<MissingClosingBraceDataModelException>("A[B"),
              "Error: No closing brace found in: 'A[B'for corresponding opening brace at position: 1\n");
    EXPECT_EQ(Failure<InvalidUUIDCharacterDataModelException>("A[x.y]"),
              "Error: Invalid uuid character found in: 'A[x.y]' at position: 3\n");
    // After the first predicate goes the next check sees AB].
    EXPECT_EQ(Failure<MissingOpeningBraceDataModelException>("A[1]B]"),
              "Error: No opening brace found in: 'AB]' for corresponding closing brace at position: 2\n");
    // Brackets do not nest.
    EXPECT_EQ(Failure<MissingOpeningBraceDataModelException>("A[x[y]]z"),
              "Error: No opening brace found in: 'A]z' for corresponding closing brace at position: 1\n");
    // The closing failure names the path that was passed in, the position in the shortened text.
    EXPECT_EQ(Failure<MissingClosingBraceDataModelException>("A[1]B[2"),
              "Error: No closing brace found in: 'A[1]B[2'for corresponding opening brace at position: 2\n");
}

TEST(InstancePathTest, AUuidIsRefusedAtItsFirstForbiddenCharacter)
{
    // These are 33 characters of digits, letters in both cases and a dash. All of them are
    // allowed, and the length is not checked during removal.
    const std::string hex = "0123456789abcdefABCDEF-0123456789";
    EXPECT_EQ(data::RemovePredicates("/R/W2[" + hex + "]/Amt"), "/R/W2/Amt");
    for (const char bad : std::string("/:.$")) {
        // "/R/W2[" takes up positions 0 to 5, so the forbidden character after "ab" is at 8. The
        // second one at 11 must not be the one reported.
        const std::string uuid = "ab" + std::string(1, bad) + "cd" + std::string(1, bad);
        EXPECT_EQ(Failure<InvalidUUIDCharacterDataModelException>("/R/W2[" + uuid + "]"),
                  "Error: Invalid uuid character found in: '/R/W2[" + uuid + "]' at position: 8\n")
            << bad;
    }
}

// The plain removal: erase each predicate, search again from the start and scan the whole rest
// for a forbidden character. Its answer, or the kind and text of its failure.
std::string PlainRemoval(const std::string& path)
{
    // The work is done on a copy because the message about a missing closing bracket quotes the
    // path as passed in, while the other two quote the shortened text.
    std::string result(path);
    // Reports a "]" that comes before the next "[" or has none after it; an empty result means no
    // fault. The lambda refers to result, so each call sees the text as shortened so far.
    const auto checkOpening = [&](size_t open) {
        const size_t close = result.find(']');
        if (close != std::string::npos && (open == std::string::npos || close < open))
            return "opening: " + msg::NO_OPENING_BRACE + result + "'" +
                   " for corresponding closing brace at position: " + std::to_string(close) + "\n";
        return std::string();
    };
    size_t open = result.find('[');
    if (std::string failed = checkOpening(open); !failed.empty())
        return failed;
    // Each round takes out one predicate, and the order of the checks decides which failure is
    // reported: first the missing closing bracket, then the forbidden character, then the next
    // stray "]".
    while (open != std::string::npos) {
        const size_t close = result.find(']', open);
        if (close == std::string::npos)
            return "closing: " + msg::NO_CLOSING_BRACE + path + "'" +
                   "for corresponding opening brace at position: " + std::to_string(open) + "\n";
        const size_t bad = result.find_first_of(data::UUID_FORBIDDEN_CHARACTERS, open);
        // The search runs over the whole rest, so a hit behind the closing bracket has to be let
        // through: in "A[1]/B" bad is 4 and close is 3. If nothing is found, bad is npos, the
        // largest value, and passes as well.
        if (bad < close)
            return "uuid: " + msg::INVALID_UUID_CHARACTER + result + "'" + " at position: " + std::to_string(bad) +
                   "\n";
        // Both brackets go too. For "A[1]B" open is 1 and close is 3, so three characters are
        // erased and "AB" is left.
        result.erase(open, close - open + 1);
        // Nothing before the erased place can hold a bracket: open was the first "[", and the
        // check before found no "]" ahead of it. That is why a removal that searches on from there
        // must give the same answer as this one.
        open = result.find('[');
        if (std::string failed = checkOpening(open); !failed.empty())
            return failed;
    }
    return "removed: " + result;
}

// Uses the same prefixes as PlainRemoval, so comparing the two texts compares the kind of outcome
// along with the path or message. An exception of another type is not caught and fails the test.
std::string Removal(const std::string& path)
{
    try {
        return "removed: " + data::RemovePredicates(path);
    } catch (const MissingOpeningBraceDataModelException& e) {
        return std::string("opening: ") + e.what();
    } catch (const MissingClosingBraceDataModelException& e) {
        return std::string("closing: ") + e.what();
    } catch (const InvalidUUIDCharacterDataModelException& e) {
        return std::string("uuid: ") + e.what();
    }
}

// Issue #234: the removal searches on from the erased predicate and scans only inside the
// brackets; on generated paths (every bracket fault, forbidden characters inside, between and
// after predicates, empty and adjacent predicates) it answers and fails as the plain removal.
TEST(InstancePathTest, RemovalAnswersAndFailsAsThePlainRemovalOnGeneratedPaths)
{
    std::mt19937 random(234);
    const std::string alphabets[] = {"ab[]", "a[]/.", "ab1[]/:.$-", "[]", "AB[[]]$"};
    int failures = 0;
    for (const std::string& alphabet : alphabets) {
        for (int n = 0; n < 4000; ++n) {
            std::string path;
            // This counts pieces, not characters: a generated predicate adds two to four
            // characters at once.
            const size_t length = random() % 24;
            for (size_t i = 0; i < length; ++i) {
                // Mostly well-formed predicates, so that paths get past the first few.
                if (random() % 4 == 0)
                    path += "[" + std::string(random() % 3, "0a-"[random() % 3]) + "]";
                else
                    path += alphabet[random() % alphabet.size()];
            }
            const std::string plain = PlainRemoval(path);
            // "removed: " is nine characters long, so a difference in those nine means a failure,
            // and the comparison adds 1 for it.
            failures += plain.compare(0, 9, "removed: ") != 0;
            ASSERT_EQ(Removal(path), plain) << path;
        }
    }
    // Both answers and every kind of failure were reached.
    EXPECT_GT(failures, 1000);
    // These fixed paths reach success, each of the three failures and the empty path, whatever the
    // generator happened to produce.
    for (const char* path : {"/R/W2[u1]/B[2]/Amt", "A]B[", "A[B", "A[x.y]", "A[1]B]", "A[x[y]]z", "A[1]B[2", ""})
        EXPECT_EQ(Removal(path), PlainRemoval(path)) << path;
}

// Issue #234: a text the fault check passes loses its predicates without a fault, on the
// removal test's generated paths; the check passes most well-formed ones.
TEST(InstancePathTest, ATextTheFaultCheckPassesIsRemovedWithoutAFault)
{
    // The promise tested runs one way only: a text the check passes must be removable. The check
    // may refuse a text that the removal would still have handled.
    std::mt19937 random(2340);
    const std::string alphabets[] = {"ab[]", "a[]/.", "ab1[]/:.$-", "[]", "AB[[]]$", "ab-"};
    int passed = 0;
    int removed = 0;
    for (const std::string& alphabet : alphabets) {
        for (int n = 0; n < 4000; ++n) {
            std::string path;
            const size_t length = random() % 24;
            for (size_t i = 0; i < length; ++i) {
                // The fill character can be "/", so some of the balanced predicates carry a
                // forbidden character and must be refused.
                if (random() % 3 == 0)
                    path += "[" + std::string(random() % 3, "0a-/"[random() % 4]) + "]";
                else
                    path += alphabet[random() % alphabet.size()];
            }
            const bool clean = Removal(path).compare(0, 9, "removed: ") == 0;
            removed += clean;
            if (data::RemovesWithoutFault(path)) {
                ++passed;
                ASSERT_TRUE(clean) << path;
            }
        }
    }
    // Without this lower bound a check that refused everything would satisfy the loop above.
    EXPECT_GT(passed, removed / 2);
    for (const char* path : {"/R/W2[u-1]/B[2]/Amt", "", "A[]", "A[1][2]"})
        EXPECT_TRUE(data::RemovesWithoutFault(path)) << path;
    // One or more texts for every fault: a "]" too early, a "[" left open, a forbidden character,
    // and a stray "]" that shows only behind a complete predicate.
    for (const char* path : {"A]B[", "A[B", "A[x.y]", "A[1]B]", "A[x[y]]z", "A[u/1]"})
        EXPECT_FALSE(data::RemovesWithoutFault(path)) << path;
}

// Issue #234: the bracket test answers as find_first_of over the bracket set on generated texts.
TEST(InstancePathTest, TheBracketTestAnswersAsASearchForTheSet)
{
    std::mt19937 random(7);
    const std::string alphabet = "ab/[]$.:";
    for (int n = 0; n < 5000; ++n) {
        std::string text(random() % 12, 'x');
        for (char& c : text)
            c = alphabet[random() % alphabet.size()];
        EXPECT_EQ(data::HasBracketCharacter(text),
                  text.find_first_of(data::BRACKET_CHARACTERS) != std::string::npos)
            << text;
    }
}

// Length is looked at first: 32 characters or more are never a copy index, not even when all are
// digits, and a letter in them is no error. An empty selector gives false. Only a shorter one with
// a letter, such as "b2", throws.
TEST(InstancePathTest, ASelectorShorterThanAUuidIsACopyIndex)
{
    EXPECT_EQ(data::UUID_PATTERN_LENGTH, 32u);
    EXPECT_TRUE(data::IsCopyNumberIndex(std::string(31, '7')));
    EXPECT_FALSE(data::IsCopyNumberIndex(std::string(32, '7')));
    EXPECT_FALSE(data::IsCopyNumberIndex("a" + std::string(31, '7')));
    EXPECT_FALSE(data::IsCopyNumberIndex(""));
    EXPECT_TRUE(data::IsCopyNumberIndex("2"));
    try {
        data::IsCopyNumberIndex("b2");
        FAIL() << "a letter passed";
    } catch (const DataModelException& e) {
        EXPECT_STREQ(e.what(), "Primary Tool alpha indices not supported: b2\n");
    }
}

TEST(InstancePathTest, AnExistingChildNameLeavesTheTreeAsItWas)
{
    data::MultiCopyInstanceNode root("/R/A[1]");
    root.AddChild(std::make_unique<data::MultiCopyInstanceNode>("/R/A[1]/C[2]"));
    auto first = std::make_unique<data::MultiCopyInstanceNode>("/R/A[1]/B[1]");
    first->AddChild(std::make_unique<data::MultiCopyInstanceNode>("/R/A[1]/B[1]/X[1]"));
    // The raw pointer serves to recognise the node after root has taken ownership of it.
    data::MultiCopyInstanceNode* kept = first.get();
    root.AddChild(std::move(first));
    // This node has the name of one already there, so it is dropped and the first one keeps its
    // place and its child X[1]. Replacing it would leave kept dangling.
    root.AddChild(std::make_unique<data::MultiCopyInstanceNode>("/R/A[1]/B[1]"));
    root.AddChild(nullptr);

    // B[1] comes before C[2] although it was added later, so the result does not follow the order
    // of adding. The null child added no entry.
    const std::vector<data::MultiCopyInstanceNode*> children = root.GetChildren();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0], kept);
    EXPECT_EQ(children[1]->GetName(), "/R/A[1]/C[2]");
    EXPECT_EQ(root.FindChild("/R/A[1]/B[1]"), kept);
    // The child X[1] is still there, which shows that the second B[1] neither replaced nor emptied
    // the first.
    EXPECT_EQ(kept->GetChildren().size(), 1u);
    EXPECT_EQ(root.FindChild("/R/A[1]/Z[1]"), nullptr);
}

TEST(InstancePathTest, AFormLevelPathShowsCopyNumbersNotUuids)
{
    data::FormLevelPath onlyUuid;
    onlyUuid.AddLevel("W2", "", "0123456789abcdef0123456789abcdef");
    EXPECT_STREQ(onlyUuid.ToText().GetText(), "W2");

    data::FormLevelPath path;
    path.AddLevel("W2", "");
    // The SetLast methods change the level added most recently, so this has to come before ITEM is
    // added; the uuid set further down belongs to ITEM.
    path.SetLastCopyNumber("2");
    path.AddLevel("ITEM", "");
    path.SetLastUuid("u");
    // Levels are joined with a dot, and brackets appear only for a copy number that is not empty.
    // The uuid stays out of the text but can be read from the level.
    EXPECT_STREQ(path.ToText().GetText(), "W2[2].ITEM");
    ASSERT_EQ(path.GetLevels().size(), 2u);
    EXPECT_STREQ(path.GetLevels()[1].uuid.GetText(), "u");
    EXPECT_STREQ(data::FormLevelPath().ToText().GetText(), "");
}

TEST(InstancePathTest, AFormLevelPathAppendsOneAddressLevelPerLevel)
{
    data::FormLevelPath path;
    // The lower-case name comes out as "W2" in the address, whose levels are joined with a colon
    // and not with the dot of the path's own text.
    path.AddLevel("w2", "2");
    path.AddLevel("ITEM", "");
    zccFormAddress address;
    zpError status(11);
    path.AppendToFormAddress(status, address);
    EXPECT_FALSE(status.IsError());
    EXPECT_STREQ(address.GetText().GetText(), "W2[2]:ITEM");
    EXPECT_EQ(address.GetLevelCount(), 2u);
}

} // namespace
