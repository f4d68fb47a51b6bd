// The interview kinds table, its name map and the managers' names.
#include "Src/High/SS/Intrview/inIntMan.h"

#include <memory>

#include <gtest/gtest.h>

using M = zinInterviewItemManager;

TEST(InterviewKindsTest, NamesToKinds)
{
    // KindFromName matches case exactly. A miss gives 0, which is also the kind of REVIEW, so a
    // result of 0 does not tell a caller whether the name was known.
    const struct {
        const char* name;
        uint32_t kind;
    } cases[] = {{"NORMAL", 1}, {"INTERVIEW", 1}, {"REVIEW", 0}, {"PLANNER", 2}, {"OTHER", 4},
                 {"SUMMARY", 17}, {"NOSUCH", 0}, {"interview", 0}, {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(M::KindFromName(c.name), c.kind) << c.name;
}

TEST(InterviewKindsTest, KindsToNamesTakeTheFirstKeyAndOwnTheText)
{
    // NORMAL and INTERVIEW both map to kind 1, and the way back picks INTERVIEW. A kind without a
    // name gives null, not an empty string.
    const struct {
        uint32_t kind;
        const char* name;  // null: none
    } cases[] = {{1, "INTERVIEW"}, {0, "REVIEW"}, {4, "OTHER"}, {17, "SUMMARY"}, {18, nullptr}, {65535, nullptr}};
    for (const auto& c : cases) {
        // The caller owns the returned string, so each case frees its own through the unique_ptr.
        std::unique_ptr<zpString> name(M::NameFromKind(c.kind));
        if (c.name == nullptr) {
            EXPECT_EQ(name, nullptr) << c.kind;
        } else {
            ASSERT_NE(name, nullptr) << c.kind;
            EXPECT_STREQ(name->GetText(), c.name);
        }
    }
}

TEST(InterviewKindsTest, KindToCode)
{
    // The code is not a fixed offset from the kind: 0 becomes 4 and 4 becomes 5, while 1 to 3 stay
    // as they are. From 18 on the result is 0, meaning no code.
    const uint32_t cases[][2] = {{0, 4}, {1, 1}, {2, 2}, {3, 3}, {4, 5}, {10, 11}, {17, 18}, {18, 0}, {1000, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(M::KindToCode(c[0]), c[1]) << c[0];
    // The table's codes and the name map agree through the conversion.
    for (uint8_t i = 0; i < M::GetKindCount(); ++i)
        EXPECT_EQ(M::KindToCode(M::KindFromName(M::GetKindNameAt(i))), M::GetKindCodeAt(i)) << int(i);
}

TEST(InterviewKindsTest, TableRowsAndFlags)
{
    EXPECT_EQ(M::GetKindCount(), 18);
    EXPECT_STREQ(M::GetKindNameAt(0), "INTERVIEW");
    // Rows are not in kind order: REVIEW is kind 0 but sits in row 3.
    EXPECT_STREQ(M::GetKindNameAt(3), "REVIEW");
    EXPECT_STREQ(M::GetKindNameAt(17), "SUMMARY");
    // Rows run from 0 to 17, so 18 is the first index past the end; it gives a null name and code
    // 0.
    EXPECT_EQ(M::GetKindNameAt(18), nullptr);
    EXPECT_EQ(M::GetKindCodeAt(4), 5u);
    EXPECT_EQ(M::GetKindCodeAt(18), 0u);
    EXPECT_EQ(M::GetKindFlag(4), 0);
    EXPECT_EQ(M::GetKindFlag(1), 1);
    EXPECT_EQ(M::GetKindFlag(0), 0);
    EXPECT_EQ(M::GetKindFlag(19), 0);
}

TEST(InterviewKindsTest, CodeForNameIgnoresCase)
{
    // Unlike KindFromName, this look-up accepts either case. It also does not know "normal", which
    // the name map does accept.
    const struct {
        const char* name;
        uint32_t code;
    } cases[] = {{"review", 4}, {"REVIEW", 4}, {"efInterview", 6}, {"gorvantry", 17}, {"normal", 0}, {"", 0}};
    for (const auto& c : cases) {
        zpString name;
        name.Assign(c.name);
        EXPECT_EQ(M::GetKindCodeForName(name), c.code) << c.name;
    }
}

TEST(InterviewKindsTest, NameForCode)
{
    zpError err(0);
    zpString name;
    // The old text proves that each call replaces the name: code 12 fills it, and the unknown code
    // 99 empties it.
    name.Assign("old");
    M::GetKindNameForCode(err, name, 12);
    EXPECT_TRUE(err.IsOK());
    EXPECT_STREQ(name.GetText(), "WRAPUP");
    M::GetKindNameForCode(err, name, 99);
    EXPECT_TRUE(err.IsOK()) << "an unknown code is no error";
    EXPECT_STREQ(name.GetText(), "");

    zpError held(7);
    name.Assign("kept");
    M::GetKindNameForCode(held, name, 1);
    EXPECT_STREQ(name.GetText(), "kept") << "nothing happens under an error";
}

TEST(InterviewKindsTest, ManagerNames)
{
    // The name is the last eight characters of the id plus a letter counted from 'a' by kind.
    // "ABCDEFGHIJ" with kind 2 drops "AB" and gains 'c'; kind 17 gives 'r'. A shorter id is used
    // whole, and an empty one leaves just the letter.
    const struct {
        const char* id;
        uint32_t kind;
        const char* name;
    } cases[] = {{"ABCDEFGHIJ", 2, "CDEFGHIJc"}, {"ABCDEFGH", 0, "ABCDEFGHa"}, {"W2", 17, "W2r"}, {"", 1, "b"}};
    for (const auto& c : cases)
        EXPECT_EQ(M::MakeManagerName(c.id, c.kind), c.name) << c.id;
}
