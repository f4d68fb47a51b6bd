// Form and field addresses: parsing and checking with the text cut back, resolving and creating,
// field-address checks, the stream form, and the printed exceptions.
#include "Src/High/CC/CoreCopy/ccFAddr.h"

#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccCopyP.h"
#include "Src/High/CC/CoreCopy/ccFAddrX.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Tests/Src/High/CC/CoreCopy/addrFixture.h"

using addrtest::AddrTest;
using addrtest::Text;

namespace {

// A dynamic_cast of null gives null, so an error without an exception and one with an exception of
// another type both return 0. The error code has to be checked separately.
uint32_t ReasonOf(const zpError& err)
{
    const auto* exception = dynamic_cast<const zccFormExceptionBase*>(err.GetException());
    return exception != nullptr ? exception->GetReason() : 0;
}

// Collects the output of Print in a string, so that tests can compare whole passages, line feeds
// included.
std::string Printed(const zpExceptionBase& exception)
{
    std::ostringstream out;
    exception.Print(out);
    return out.str();
}

// One text that must fail, with the error it raises and what the address still holds afterwards.
struct ParseCase {
    const char* text;
    // Handed to the constructor as its last argument; it excuses a missing copy number.
    uint16_t allowMissing;
    Error_t_t code;
    // Tells apart failures that share a code: 531 occurs with reasons 7 to 10, 532 with 2 to 6.
    uint32_t reason;
    // The text up to the last good level, without the ":" that followed it.
    const char* keptText;
    uint16_t keptLevels;
};

} // namespace

class FormAddressTest : public AddrTest {};

// Levels are taken from left to right, and the first bad one ends the parse. That level and
// everything after it are dropped from the text and the count.
TEST_F(FormAddressTest, FailedLevelsAreCutBackWithTheirReason)
{
    // In "M[3]:C[2]]" the level M[3] is good and the second "]" spoils C, which leaves "M[3]" and
    // one level. "ABCDEFGHI" has nine characters, one more than an ID can hold.
    const ParseCase cases[] = {
        // syntax, 531
        {"M[3]:C[1]:ABCDEFGHI", 0, 531, 7, "M[3]:C[1]", 2},
        {"M[3]]", 0, 531, 8, "", 0},
        {"M[3]:C[2]]", 0, 531, 8, "M[3]", 1},
        {"M[123456]", 0, 531, 9, "", 0},
        {"M[70000]", 0, 531, 9, "", 0},  // a copy number is 16 bits
        {"M[3]x", 0, 531, 10, "", 0},
        {"M[3]:C[1a]", 0, 531, 10, "M[3]", 1},
        // checks, 532
        {"NOPE", 0, 532, 2, "", 0},
        {"M[2]:C[5]:NOPE", 0, 532, 2, "M[2]:C[5]", 2},
        {"S[1]", 0, 532, 3, "", 0},
        {"M", 0, 532, 4, "", 0},
        {"M:C[1]", 1, 532, 4, "", 0},  // missing only on the last level
        {"M[2]:C", 0, 532, 4, "M[2]", 1},
        {"M[7]", 0, 532, 5, "", 0},
        {"L[3]", 0, 532, 5, "", 0},
        {"S:ITEMI[99]", 0, 532, 6, "S", 1},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        zpError err(0);
        zccFormAddress address(err, mSet.get(), c.text, 0, c.allowMissing);
        EXPECT_EQ(err.GetCode(), c.code);
        EXPECT_EQ(ReasonOf(err), c.reason);
        EXPECT_STREQ(address.GetText().GetText(), c.keptText);
        EXPECT_EQ(address.GetLevelCount(), c.keptLevels);
        const auto* exception = dynamic_cast<const zccFormAddressException*>(err.GetException());
        // An ASSERT leaves the whole test, so the remaining cases do not run after a null here;
        // the next line would otherwise dereference it.
        ASSERT_NE(exception, nullptr);
        // The exception keeps the address as it was found.
        EXPECT_STREQ(exception->GetAddress().GetText().GetText(), c.text);
    }
}

// The counterpart of the failure table: each text gives code 0 and is kept exactly as written,
// even with a closing ":" or an open "[".
TEST_F(FormAddressTest, AcceptedTexts)
{
    struct Accepted {
        const char* text;
        // With 1 the levels are not compared with the form set, so unknown IDs such as ANY pass.
        uint16_t noCheck;
        uint16_t allowMissing;
        uint16_t levels;
    };
    const Accepted cases[] = {
        {"M[3]:O", 0, 0, 2},      // one copy allowed: no number needed
        {"M[3]:C[9]:G[2]", 0, 0, 3},
        {"M", 0, 1, 1},           // missing number allowed on the last level
        {"M[2]:C", 0, 1, 2},
        {"M:", 0, 1, 1},          // a closing ":" still leaves the level last
        {"S", 0, 0, 1},
        {"M[3", 1, 0, 1},         // "[" without "]": number 0
        {"ANY[12]:THING", 1, 0, 2},
        {"M[]", 1, 0, 1},
        {"", 0, 0, 0},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.text);
        zpError err(0);
        zccFormAddress address(err, mSet.get(), c.text, c.noCheck, c.allowMissing);
        EXPECT_EQ(err.GetCode(), 0) << Text(err);
        EXPECT_EQ(address.GetLevelCount(), c.levels);
        EXPECT_STREQ(address.GetText().GetText(), c.text);
    }
}

TEST_F(FormAddressTest, AnAddressComparesEqualOnlyToItself)
{
    // A list searched with the default comparison finds the object, not another of the same text.
    zpError err(0);
    zccFormAddress one(err, mSet.get(), "M[3]", 0, 0);
    zccFormAddress same(err, mSet.get(), "M[3]", 0, 0);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(one.Compare(one), 0);
    EXPECT_NE(one.Compare(same), 0);
    // Two distinct objects must still be ordered the same way from both sides, or a sort using
    // this comparison would contradict itself.
    EXPECT_EQ(one.Compare(same), -same.Compare(one));
}

TEST_F(FormAddressTest, LevelsAndCopyPath)
{
    zpError err(0);
    // The lower-case "m" is accepted and reads back as the ID "M" further down. G may lack its
    // number because it is the last level.
    zccFormAddress address(err, mSet.get(), "m[3]:C[12]:G", 0, 1);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    zctFormID id;
    // Starts at a value found nowhere in the address, so that the 12 must have been written by
    // GetLevel.
    uint32_t number = 9;
    // Levels count from 0, so 1 is the middle one, C[12].
    address.GetLevel(err, 1, id, number);
    EXPECT_EQ(id, zctFormID("C"));
    EXPECT_EQ(number, 12u);
    address.GetLastLevel(id, number);
    EXPECT_EQ(id, zctFormID("G"));
    EXPECT_EQ(number, 0u);
    EXPECT_EQ(address.GetCopyNumberOf(zctFormID("M")), 3u);
    // An ID that is not in the address gives 0, the same answer as a level without a number.
    EXPECT_EQ(address.GetCopyNumberOf(zctFormID("X")), 0u);
    // With three levels the highest index is 2, so 3 is the first one refused.
    address.GetLevel(err, 3, id, number);
    EXPECT_EQ(err.GetCode(), 6);

    // A fresh error is needed, as err still holds the 6 from the call above.
    zpError narrow(0);
    // A 16-bit variable selects another overload of GetLevel, which has to apply the same range
    // check.
    uint16_t small = 7;
    address.GetLevel(narrow, 0, id, small);
    EXPECT_EQ(narrow.GetCode(), 0);
    EXPECT_EQ(id, zctFormID("M"));
    EXPECT_EQ(small, 3);
    address.GetLevel(narrow, 3, id, small);
    EXPECT_EQ(narrow.GetCode(), 6);
    EXPECT_EQ(small, 3) << "unchanged on an error";

    zpError pathErr(0);
    zccCopyPath path;
    address.GetCopyPath(pathErr, path);
    ASSERT_EQ(pathErr.GetCode(), 0);
    // Three levels but only two numbers: G has none and adds nothing to the path.
    ASSERT_EQ(path.GetCount(), 2);
    EXPECT_EQ(path.GetAt(0), 3);
    EXPECT_EQ(path.GetAt(1), 12);

    std::string deep;
    for (int i = 0; i < 21; ++i)
        deep += std::string(i ? ":" : "") + "X[1]";
    // With checking off the address needs no form set, so null is passed and the ID X can be
    // repeated freely.
    zccFormAddress tooDeep(pathErr, nullptr, deep.c_str(), 1, 0);
    tooDeep.GetCopyPath(pathErr, path);
    EXPECT_EQ(pathErr.GetCode(), 6);
    // Twenty numbers are a path; a level after the twentieth, even without brackets, is too deep.
    std::string twenty;
    // The numbers run from 1 to 20, so each position in the path can be told from the others.
    for (int i = 0; i < 20; ++i)
        twenty += std::string(i ? ":" : "") + "X[" + std::to_string(i + 1) + "]";
    for (const auto& [text, code] : {std::pair{twenty, 0}, std::pair{twenty + ":Y", 6}}) {
        // Hides the outer err on purpose of scope: each round starts from code 0, and the 6 of the
        // second text cannot come from the first.
        zpError err(0);
        zccFormAddress address20(err, nullptr, text.c_str(), 1, 0);
        address20.GetCopyPath(err, path);
        EXPECT_EQ(err.GetCode(), code) << text;
        if (code == 0) {
            EXPECT_EQ(path.GetCount(), 20);
            EXPECT_EQ(path.GetAt(19), 20);
        }
    }

    // A text the 16-bit parse position cannot walk past is refused, not looped over.
    const std::string huge(65535, 'A');
    zpError hugeErr(0);
    zccFormAddress tooLong(hugeErr, nullptr, huge.c_str(), 1, 0);
    EXPECT_EQ(hugeErr.GetCode(), 531);
    EXPECT_EQ(tooLong.GetLevelCount(), 0);
}

// Every level of an address reads back however deep it is (the first few levels of a text are
// held apart from the rest while it is read).
TEST_F(FormAddressTest, LevelsOfADeepAddressReadBackInOrder)
{
    // The depths lie on both sides of a small number of levels and go up to 20, so a mix-up where
    // the levels are held in two places shows as a wrong ID or number.
    for (int depth : {1, 5, 6, 7, 12, 20}) {
        SCOPED_TRACE(depth);
        std::string text;
        // Depth 2 gives "lv1abcd[101]:lv2abcd[102]". From level 10 on the ID has eight characters,
        // the full length.
        for (int i = 1; i <= depth; ++i)
            text += std::string(i > 1 ? ":" : "") + "lv" + std::to_string(i) + "abcd" + "[" + std::to_string(100 + i) + "]";
        zpError err(0);
        zccFormAddress address(err, nullptr, text.c_str(), 1, 0);
        ASSERT_EQ(err.GetCode(), 0) << Text(err);
        ASSERT_EQ(address.GetLevelCount(), depth);
        for (int i = 1; i <= depth; ++i) {
            // The text was written in lower case, but IDs compare in upper case.
            const std::string id = "LV" + std::to_string(i) + "ABCD";
            zctFormID read;
            uint32_t number = 0;
            address.GetLevel(err, uint16_t(i - 1), read, number);
            EXPECT_EQ(read, zctFormID(id.c_str())) << i;
            EXPECT_EQ(number, uint32_t(100 + i)) << i;
            EXPECT_EQ(address.GetCopyNumberOf(zctFormID(id.c_str())), uint32_t(100 + i)) << i;
        }
        zctFormID last;
        uint32_t number = 0;
        address.GetLastLevel(last, number);
        EXPECT_EQ(number, uint32_t(100 + depth));
        // "LV" begins every ID in the text, so a 0 here shows that the whole ID has to match.
        EXPECT_EQ(address.GetCopyNumberOf(zctFormID("LV")), 0u);
    }
}

TEST_F(FormAddressTest, AppendLevelContinuesAfterACutBack)
{
    zpError err(0);
    zccFormAddress address(err, mSet.get(), "M[2]:C[1]:NOPE", 0, 0);
    ASSERT_EQ(err.GetCode(), 532);
    // The first error keeps its 532, so the append gets one of its own to show that it succeeds.
    zpError again(0);
    // The failed parse left "M[2]:C[1]", a valid address, so G becomes its third level in place of
    // NOPE.
    address.AppendLevel(again, zctFormID("G"), 4, 0);
    EXPECT_EQ(again.GetCode(), 0) << Text(again);
    EXPECT_STREQ(address.GetText().GetText(), "M[2]:C[1]:G[4]");
    EXPECT_EQ(address.GetLevelCount(), 3);

    zccFormAddress empty;
    // A default address has no form set, and the checks in AppendLevel need one to look up the ID.
    empty.SetFormSet(mSet.get());
    // Number 0 stands for no number, so the text gets no brackets.
    empty.AppendLevel(again, zctFormID("S"), 0, 0);
    empty.AppendLevel(again, zctFormID("S"), 2, 0);  // a single-copy form with a number
    EXPECT_EQ(again.GetCode(), 532);
    // The refused level leaves no trace: the text is the same as after the first append.
    EXPECT_STREQ(empty.GetText().GetText(), "S");
}

TEST_F(FormAddressTest, ResolvesCreatesAndCompletesNumbers)
{
    zccValueForm* m2 = Top("M", 2);
    zccValueForm* m3 = Top("M", 3);
    // C[5] exists under M[3] alone, so the lookups below must follow the parent as well as the ID
    // and number.
    zccValueForm* c = Child(m3, "C", 5);
    ASSERT_NE(c, nullptr);
    zpError err(0);
    zccFormAddress address(err, mSet.get(), "M[3]:C[5]", 0, 0);
    EXPECT_EQ(address.FindForm(err), c);
    zccFormAddress other(err, mSet.get(), "M[2]:C[5]", 0, 0);
    // The address is valid, but no such form exists yet. That gives null and no error; err is
    // still 0 when it is checked below.
    EXPECT_EQ(other.FindForm(err), nullptr);
    zccForm* made = other.FindOrCreateForm(err, false);
    ASSERT_NE(made, nullptr) << Text(err);
    // The missing C was added to the M[2] already there, not to a second one.
    EXPECT_EQ(made->GetParentForm(), m2);
    EXPECT_EQ(made->GetCopyNumber(), 5);

    // From a form back to its text.
    zccFormAddress back(err, c);
    EXPECT_STREQ(back.GetText().GetText(), "M[3]:C[5]");
    EXPECT_EQ(back.GetLevelCount(), 2);
    EXPECT_EQ(back.FindForm(err), c);

    // A one-level address without number gains the copy the form set gave.
    zccFormAddress fresh(err, mSet.get(), "M", 0, 1);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    // Without a number the address names no particular copy, so nothing is found although M[2] and
    // M[3] exist.
    EXPECT_EQ(fresh.FindForm(err), nullptr);
    zccForm* created = fresh.FindOrCreateForm(err, true);
    ASSERT_NE(created, nullptr) << Text(err);
    // Copies 2 and 3 are taken and the new one becomes 4; the free number 1 is not filled.
    EXPECT_EQ(created->GetCopyNumber(), 4);
    EXPECT_STREQ(fresh.GetText().GetText(), "M[4]");
    // This works only because the number was written back into the address; the same lookup gave
    // null before.
    EXPECT_EQ(fresh.FindForm(err), created);

    // Brackets already written keep their text: "M[][5]" would not parse again.
    zccFormAddress bracketed(err, mSet.get(), "M[]", 0, 1);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    zccForm* next = bracketed.FindOrCreateForm(err, true);
    ASSERT_NE(next, nullptr) << Text(err);
    EXPECT_NE(next->GetCopyNumber(), 0);
    EXPECT_STREQ(bracketed.GetText().GetText(), "M[]");
}

// For an item form the brackets hold the form number and not the copy number, both when the text
// is built from a form and when it is parsed.
TEST_F(FormAddressTest, ItemizationLevelsUseTheFormNumber)
{
    zccValueForm* s = Top("S");
    zpError err(0);
    zccForm* item = s->CreateChildForm(err, zctFormID("ITEMI"), 0, addrtest::kAmount, 0, Tmpl("ITEMI"), 0);
    ASSERT_NE(item, nullptr) << Text(err);
    zccFormAddress back(err, item);
    // The form number is given out at creation, so the expected text is built from the form
    // instead of being fixed.
    const std::string expected = "S:ITEMI[" + std::to_string(item->GetFormNumber()) + "]";
    EXPECT_EQ(std::string(back.GetText().GetText()), expected);
    zccFormAddress parsed(err, mSet.get(), expected.c_str(), 0, 0);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(parsed.FindForm(err), item);
}

// Writes an address, copies the raw bytes out and reads them through a second stream, once for
// each mode.
TEST_F(FormAddressTest, StreamRoundTripInBothModes)
{
    Top("M", 2);
    for (uint32_t mode : {zosStream::kBinary, zosStream::kText}) {
        SCOPED_TRACE(mode);
        zpError err(0);
        zccFormFieldAddress written(err, mSet.get(), "M[2].A", 0);
        ASSERT_EQ(err.GetCode(), 0) << Text(err);
        zosOMStream out(err, 256, mode | zosStream::kOutput);
        written.Write(err, out);
        // Flush comes before the error check, so that a failure while writing out the rest is seen
        // too.
        out.Flush();
        ASSERT_EQ(err.GetCode(), 0) << Text(err);
        // The caller owns the stream that CreateInputStream returns.
        std::unique_ptr<zosIMStream> copy(out.CreateInputStream());
        ASSERT_NE(copy, nullptr);
        std::string bytes;
        // The read happens in the loop condition, so a character is kept only if its read
        // succeeded and the failed last read adds nothing.
        for (char c = 0; (*copy >> c).GetStatus().IsOK();)
            bytes.push_back(c);
        // The mode has to match the one used for writing, and bytes has to outlive the stream that
        // reads from it.
        zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), mode | zosStream::kInput);
        // The form set is supplied here; the stream holds just its ID, which Read compares with
        // this one.
        zccFormFieldAddress read(mSet.get());
        read.Read(err, in);
        ASSERT_EQ(err.GetCode(), 0) << Text(err);
        EXPECT_STREQ(read.GetText().GetText(), "M[2].A");
        EXPECT_EQ(read.GetLevelCount(), 1);
        EXPECT_EQ(read.GetFieldID(), zctFormID("A"));
        EXPECT_EQ(read.GetFormSet(), mSet.get());
    }
}

TEST_F(FormAddressTest, StreamReadRefusesDamage)
{
    struct Damaged {
        const char* why;
        std::string bytes;
        Error_t_t code;
    };
    // Each part is a two-byte length, a line feed and the text: 1 and "A" for the form set, 4 and
    // "M[2]" for the address. The sizes 4 and 7 are spelled out because the leading NUL would
    // otherwise end the string at once.
    const std::string good = std::string("\0\1\nA", 4) + std::string("\0\4\nM[2]", 7);
    // Cutting two bytes from the eleven leaves "M[" where four characters were announced, hence
    // 146. The last two cases have the right length, so it is the parser that refuses them with
    // 531.
    const Damaged cases[] = {
        {"cut inside the address text", good.substr(0, good.size() - 2), 146},
        {"no address length", good.substr(0, 4), 146},
        {"another form set", std::string("\0\1\nZ", 4) + std::string("\0\4\nM[2]", 7), 539},
        {"a bad stored text", std::string("\0\1\nA", 4) + std::string("\0\4\nM[2x", 7), 531},
        {"a NUL in the text", std::string("\0\1\nA", 4) + std::string("\0\4\nM\0[2", 7), 531},
    };
    for (const Damaged& c : cases) {
        SCOPED_TRACE(c.why);
        // The stream takes a pointer to writable characters, which the const case cannot give.
        std::string bytes = c.bytes;
        zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
        zpError err(0);
        zccFormAddress address;
        // Has to come before Read, which reports 539 when the stored ID, such as "Z", is not that
        // of this form set.
        address.SetFormSet(mSet.get());
        address.Read(err, in);
        EXPECT_EQ(err.GetCode(), c.code) << Text(err);
    }
    // The undamaged bytes must read well, or the failures above could come from the layout itself.
    std::string bytes = good;
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zpError err(0);
    zccFormAddress address;
    address.SetFormSet(mSet.get());
    address.Read(err, in);
    EXPECT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_STREQ(address.GetText().GetText(), "M[2]");
}

class FieldAddressTest : public AddrTest {};

// The text is split at the first dot; the form part is checked, then the field ID, then the index.
// What was accepted before a failure stays, so a bad index keeps the field while a bad ID leaves
// none.
TEST_F(FieldAddressTest, ParsesTheFieldPart)
{
    struct Case {
        const char* text;
        Error_t_t code;
        const char* field;
        uint16_t index;
    };
    // ARR has four elements counted from 1: index 4 passes, while 5 and a written 0 are refused
    // with 532. A malformed index gives 531, and a field that is no array refuses any index.
    const Case cases[] = {
        {"S.NAME", 0, "NAME", 0},
        {"S.ARR[2]", 0, "ARR", 2},
        {"S.ARR[4]", 0, "ARR", 4},
        {"S.ARR[3", 0, "ARR", 0},  // no "]": the index stays 0
        {"S.ARR[5]", 532, "ARR", 0},
        {"S.ARR[0]", 532, "ARR", 0},
        {"S.NAME[1]", 532, "NAME", 0},
        {"S.NOPE", 532, "", 0},
        {"S.AMT.X", 532, "", 0},  // split at the first dot
        {"SNAME", 531, "", 0},
        {".NAME", 531, "", 0},
        {"S.", 531, "", 0},
        {"S.ABCDEFGHI", 531, "", 0},
        {"S.ARR[123456]", 531, "ARR", 0},
        {"S.ARR[1x]", 531, "ARR", 0},
        {"S.ARR[1]x", 531, "ARR", 0},
        {"S[1].NAME", 532, "", 0},  // the form part's own check
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        zpError err(0);
        zccFormFieldAddress address(err, mSet.get(), c.text, 0);
        EXPECT_EQ(err.GetCode(), c.code) << Text(err);
        EXPECT_EQ(address.GetFieldID(), zctFormID(c.field));
        EXPECT_EQ(address.GetIndex(), c.index);
    }
    zpError err(0);
    zccFormFieldAddress address(err, mSet.get(), "S.ARR[2]", 0);
    EXPECT_STREQ(address.GetText().GetText(), "S.ARR[2]");
    // The form text stops before the dot, while GetText puts both parts together again.
    EXPECT_STREQ(address.GetFormText().GetText(), "S");

    // Without checking the form levels pass unchecked, but the field and its index are still checked.
    struct Loose {
        const char* text;
        uint16_t code;
    } loose[] = {
        {"S[1].NAME", 0},
        {"S.NOPE", 532},
        {"S.ARR[9]", 532},
        {"S.NOPE[9]x", 532},  // the field is checked before its index is read
        {"S.ARR[1]x", 531},
    };
    // The last argument is now 1. "S[1].NAME", refused with 532 in the table above, passes here,
    // as its only fault is in the form part.
    for (const Loose& c : loose) {
        SCOPED_TRACE(c.text);
        zpError e(0);
        zccFormFieldAddress address(e, mSet.get(), c.text, 1);
        EXPECT_EQ(e.GetCode(), c.code) << Text(e);
    }
}

TEST_F(FieldAddressTest, SetAndSetFieldNumberRaiseTheirExceptions)
{
    zpError err(0);
    zccFormFieldAddress address(err, mSet.get(), "S.NAME", 0);
    ASSERT_EQ(err.GetCode(), 0);

    // The last argument is false, so an unknown ID is reported and the address keeps the field it
    // had, NAME.
    address.Set(err, zctFormID("NOPE"), 0, false);
    EXPECT_EQ(err.GetCode(), 532);
    auto* badID = dynamic_cast<const zccFormFieldAddressException*>(err.GetException());
    ASSERT_NE(badID, nullptr);
    EXPECT_EQ(badID->GetKind(), 0u);
    EXPECT_EQ(address.GetFieldID(), zctFormID("NAME"));
    EXPECT_NE(Printed(*badID).find("zccFormFieldAddressException: invalid field ID! Field ID NOPE is not a valid "
                                   "field for the form defined by this address.\n Inherited info follows\n"
                                   "zccFormAddressException: form address = S\n"),
              std::string::npos)
        << Printed(*badID);

    // The error must be cleared between steps, or an old code could pass for a new one. badID came
    // from the exception held here and is not used after this.
    err = zpError(0);
    address.Set(err, zctFormID("ARR"), 9, false);
    EXPECT_EQ(err.GetCode(), 532);
    auto* badIndex = dynamic_cast<const zccFormFieldAddressException*>(err.GetException());
    ASSERT_NE(badIndex, nullptr);
    // The kind names the cause: 0 for an unknown ID, 1 for an unknown field number, 2 for an index
    // out of range.
    EXPECT_EQ(badIndex->GetKind(), 2u);
    // Unlike an unknown ID, a bad index does not undo the change: ARR is stored, with index 0 in
    // place of 9.
    EXPECT_EQ(address.GetFieldID(), zctFormID("ARR"));
    EXPECT_EQ(address.GetIndex(), 0);
    // The ID is printed padded with blanks to eight characters, so ARR is followed by five and
    // then the separating one.
    EXPECT_NE(Printed(*badIndex).find("element index number! ARR      is an arrayed field and it is being accessed with "
                                      "index = 9 that exceeded its length.\n"),
              std::string::npos);

    err = zpError(0);
    address.Set(err, zctFormID("NOPE"), 3, true);  // forced: stored, and still reported
    EXPECT_EQ(err.GetCode(), 532);
    EXPECT_EQ(address.GetFieldID(), zctFormID("NOPE"));
    EXPECT_EQ(address.GetIndex(), 3);

    err = zpError(0);
    address.SetFieldNumber(err, 99, 0);
    EXPECT_EQ(err.GetCode(), 805);
    auto* badNumber = dynamic_cast<const zccFormFieldAddressException*>(err.GetException());
    ASSERT_NE(badNumber, nullptr);
    EXPECT_EQ(badNumber->GetKind(), 1u);
    // Kind 1 has no line feed before the inherited part.
    EXPECT_NE(Printed(*badNumber).find("The field number 99 does not exist in the form. Inherited info follows\n"),
              std::string::npos);

    err = zpError(0);
    // The number is turned into the ID KEY through the form's template, and GetFieldNumber below
    // goes the opposite way.
    address.SetFieldNumber(err, addrtest::kKey, 2);
    EXPECT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(address.GetFieldID(), zctFormID("KEY"));
    EXPECT_EQ(address.GetIndex(), 2);
    EXPECT_EQ(address.GetFieldNumber(err), addrtest::kKey);
}

TEST_F(FieldAddressTest, ValueOfAMissingFormIs501)
{
    zpError err(0);
    zccFormFieldAddress address(err, mSet.get(), "S.AMT", 0);
    // The address itself is valid, since S and AMT are known to the form set; only the form has
    // not been created yet.
    EXPECT_EQ(address.GetFieldValue(err, false), nullptr);
    EXPECT_EQ(err.GetCode(), 501);

    zccValueForm* s = Top("S");
    err = zpError(0);
    // The value is set between LockValues and UnlockValues, and the result is checked after the
    // unlock so that a failed check cannot leave the lock held.
    s->LockValues(err);
    s->SetValue(err, addrtest::kAmount, 0, AddrTest::Number(7), 1, nullptr, 0, 0xFFFF, 0xFF);
    s->UnlockValues();
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    zccFormValue* value = address.GetFieldValueLocked(err, false);
    ASSERT_NE(value, nullptr) << Text(err);
    EXPECT_EQ(value->GetData(), 7u);
    // The record belongs to the template, so the lock is held until its field ID has been read.
    s->LockTemplate(err);
    const zctFieldRecord* record = address.GetFieldTemplate(err);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetFieldID(), zctFormID("AMT"));
    s->UnlockTemplate();
}

TEST(FormExceptionTest, PrintedTexts)
{
    zccFormAddress address;
    zpError err(0);
    address.SetText(err, "W2[1]", 1);
    // Reason 12 has no text of its own, so the general "Undefined" sentence is printed.
    const zccFormAddressException undefined(531, "zccFormAddress", 1, address, 12);
    const std::string text = Printed(undefined);
    // Searching backwards from position 0 can match only at the start, so this checks a prefix.
    // Whatever the base class prints after its name is left open.
    EXPECT_EQ(text.rfind("zccFormAddressException: form address = W2[1]\n number of form specs = 1\n problem = "
                         "Undefined form address error.\n Inherited info follows\nzpExceptionBase:",
                         0),
              0u)
        << text;
    // The same reason 10 that the parser gives for "M[3]x" and "M[3]:C[1a]".
    const zccFormAddressException known(531, "zccFormAddress", 1, address, 10);
    EXPECT_NE(Printed(known).find(" problem = Invalid chracters in copy number (e.g., non-digits).\n"),
              std::string::npos);

    zpString set;
    set.Assign("S2026W2");
    // Without the last argument there is no maximum to show, so its line must be absent, not
    // printed as 0.
    const zccFormFieldException withoutMax(534, "ccForm1", 1, set, zctFormID("W2"), 5);
    const std::string plain = Printed(withoutMax);
    EXPECT_EQ(plain.find(" max copy number"), std::string::npos);
    EXPECT_EQ(plain.rfind("zccFormFieldException: FormSetID$FormID = S2026W2$W2      \n problem = Copy number is greater "
                          "than the maximum number of copies.\n Inherited info follows\n",
                          0),
              0u)
        << plain;
    const zccFormFieldException withMax(534, "ccForm1", 1, set, zctFormID("W2"), 5, 6);
    EXPECT_NE(Printed(withMax).find(" max copy number is = 6\n"), std::string::npos);

    // The reason table travels with copies and clones.
    std::unique_ptr<zpExceptionBase> clone(withMax.Clone());
    // A view into the clone, which the unique_ptr still owns. The cast succeeds only if Clone
    // keeps the derived type.
    auto* copy = dynamic_cast<zccFormFieldException*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetReasonText(), "Copy number is greater than the maximum number of copies.");
    EXPECT_EQ(copy->GetMaxCopyNumber(), 6u);
    // Throw must raise the derived type; an exception cut down to its base class would not match.
    EXPECT_THROW(withMax.Throw(), zccFormFieldException);
}

TEST_F(FormAddressTest, UUIDLookupsAndCreation)
{
    zpError err(0);
    zccFormAddress address(err, mSet.get(), "M", 0, 1);
    zccForm* made = address.FindOrCreateFormWithUUID(err, zctFormID("M"), "0f8fad5b-d9cb-469f-a165-70867728950e", true);
    ASSERT_NE(made, nullptr) << Text(err);
    // The lookups below use the text the form itself reports, not the literal it was created with.
    const std::string uuid = made->GetUUIDText();
    EXPECT_FALSE(uuid.empty());
    EXPECT_STREQ(address.GetText().GetText(), "M[1]");
    // There is no M[5] in this test, so a lookup by the text could not find the form.
    zccFormAddress other(err, mSet.get(), "M[5]", 0, 0);
    EXPECT_EQ(other.FindFormByUUID(err, zctFormID("M"), uuid), made);  // the UUID wins over the text
    // A form with this UUID exists, so it is returned and no second one is made.
    EXPECT_EQ(other.FindOrCreateFormWithUUID(err, zctFormID("M"), uuid, false), made);

    zccFormAddress byUUID;
    byUUID.SetFormSet(mSet.get());
    // The copy number is not passed in: it is taken from the form the UUID leads to, which gives
    // M[1].
    byUUID.AppendLevelByUUID(err, zctFormID("M"), uuid);
    EXPECT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_STREQ(byUUID.GetText().GetText(), "M[1]");
    // No form matches, so C is appended without a number and the call still succeeds.
    byUUID.AppendLevelByUUID(err, zctFormID("C"), "no such uuid");
    EXPECT_EQ(err.GetCode(), 0) << Text(err);  // missing number allowed on the last level
    EXPECT_STREQ(byUUID.GetText().GetText(), "M[1]:C");
}
