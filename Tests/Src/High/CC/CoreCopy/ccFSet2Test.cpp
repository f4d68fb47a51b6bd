// Form-set lookups: named values and their thrown errors, address texts from a template chain,
// forms by copy path, the form near another, and the starting field.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccCopyP.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Src/High/CC/CoreCopy/addrFixture.h"

using addrtest::AddrTest;
using addrtest::Text;

namespace {

// The code and printed chain of what a call threw; code 0 when nothing was thrown.
template <class Call>
std::pair<Error_t_t, std::string> Thrown(Call call)
{
    try {
        call();
    } catch (const zpExceptionBase& exception) {
        zpError error(exception);
        return {error.GetCode(), Text(error)};
    }
    return {0, std::string()};
}

void Path(zccCopyPath& path, std::initializer_list<uint16_t> numbers)
{
    for (uint16_t n : numbers)
        ASSERT_TRUE(path.Append(n).IsOK());
}

} // namespace

class NamedValueTest : public AddrTest {};

TEST_F(NamedValueTest, ThrownErrorsCarryTheirContext)
{
    const char kSetContext[] = "zccFormSet::SetNamedValue() type: 7, name: NAME, value: abc, "
                               "createFormIfNotExtant: 0, element: 0, fva: 4";
    struct Case {
        const char* name;
        Error_t_t code;
    };
    const Case cases[] = {{"NOBODY", 200}, {"GONE", 501}, {"MULTI", 517}, {"NOFIELD", 526}, {"NAME", 501}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto got = Thrown([&] { mSet->GetNamedValue(c.name); });
        EXPECT_EQ(got.first, c.code) << got.second;
        got = Thrown([&] { mSet->SetNamedValue(7, c.name, "abc", false, 0, 4); });
        EXPECT_EQ(got.first, c.code) << got.second;
        const std::string context = std::string(kSetContext).replace(std::string(kSetContext).find("NAME"), 4, c.name);
        EXPECT_NE(got.second.find(context), std::string::npos) << got.second;
    }
    auto array = Thrown([&] { mSet->GetNamedValueArray("NOBODY"); });
    EXPECT_EQ(array.first, 200);
}

TEST_F(NamedValueTest, SetCreatesTheFormAndGetReadsItBack)
{
    auto got = Thrown([&] { mSet->SetNamedValue(7, "name", "Jane", true, 0, 0x20); });
    ASSERT_EQ(got.first, 0) << got.second;
    zccValue value = mSet->GetNamedValue("NAME");
    zpError err(0);
    zpString text;
    value.GetText(err, text, 1);
    EXPECT_STREQ(text.GetText(), "Jane");

    zccForm* form = static_cast<zccForm*>(mSet->FindForm(zctFormID("S").GetChars(), 0));
    ASSERT_NE(form, nullptr);
    got = Thrown([&] { mSet->SetNamedValue(7, "NAME", nullptr, false, 0, 0x20); });
    ASSERT_EQ(got.first, 0) << got.second;
    form->LockValues(err);
    const zccFormValue* empty = form->GetValue(err, addrtest::kName, 0, true);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetStateFlags() & 0x20, 0x20);
    EXPECT_EQ(form->GetValue(err, addrtest::kName, 0, false), nullptr);
    form->UnlockValues();

    for (uint16_t row : {1, 3}) {
        got = Thrown([&] { mSet->SetNamedValue(10, "ARR", std::to_string(row * 10).c_str(), false, row, 0); });
        ASSERT_EQ(got.first, 0) << got.second;
    }
    std::vector<zccValue> rows = mSet->GetNamedValueArray("ARR");
    ASSERT_EQ(rows.size(), 3u);
    zpString cell;
    rows[1].GetText(err, cell, 1);
    EXPECT_STREQ(cell.GetText(), "");
    rows[2].GetText(err, cell, 1);
    EXPECT_STREQ(cell.GetText(), "30");
}

class PathLookupTest : public AddrTest {};

TEST_F(PathLookupTest, BuildAddressText)
{
    struct Case {
        const char* form;
        std::initializer_list<uint16_t> path;
        bool skipInner;
        const char* text;
    };
    const Case cases[] = {
        {"C", {2, 3}, false, "M[2]:C[3]"},
        {"C", {2}, true, "M[2]"},
        {"G", {2, 3, 4}, false, "M[2]:C[3]:G[4]"},
        {"G", {2, 3}, true, "M[2]:C[3]"},
        {"O", {2}, false, "M[2]:O"},
        {"O", {2}, true, ""},  // O has one copy: the first multi-copy level is M, skipped with it
        {"S", {}, false, "S"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        zccCopyPath path;
        Path(path, c.path);
        zpError err(0);
        zpString text;
        mSet->BuildAddressText(err, text, zctFormID(c.form), path, c.skipInner);
        EXPECT_EQ(err.GetCode(), 0) << Text(err);
        EXPECT_STREQ(text.GetText(), c.text);
    }
    zccCopyPath none;
    zpError err(0);
    zpString kept("as it was");
    mSet->BuildAddressText(err, kept, zctFormID("NOPE"), none, false);
    EXPECT_EQ(err.GetCode(), 0);
    EXPECT_STREQ(kept.GetText(), "as it was");
}

TEST_F(PathLookupTest, FindOrCreateFormByPath)
{
    zccCopyPath path;
    Path(path, {2, 3});
    zpError err(0);
    zccForm* found = nullptr;
    mSet->FindOrCreateFormByPath(err, found, zctFormID("C"), path, true);
    EXPECT_EQ(err.GetCode(), 0) << Text(err);
    EXPECT_EQ(found, nullptr);
    mSet->FindOrCreateFormByPath(err, found, zctFormID("C"), path, false);
    ASSERT_NE(found, nullptr) << Text(err);
    EXPECT_EQ(found->GetCopyNumber(), 3);
    ASSERT_NE(found->GetParentForm(), nullptr);
    EXPECT_EQ(found->GetParentForm()->GetCopyNumber(), 2);
    zccForm* again = nullptr;
    mSet->FindOrCreateFormByPath(err, again, zctFormID("C"), path, true);
    EXPECT_EQ(again, found);
}

TEST_F(PathLookupTest, FindFormNearPrefersTheSameParentCopy)
{
    zccValueForm* m1 = Top("M", 1);
    zccValueForm* m2 = Top("M", 2);
    zccValueForm* c1 = Child(m1, "C", 1);
    zccValueForm* c2 = Child(m2, "C", 1);
    zccValueForm* o2 = Child(m2, "O", 0);
    zccValueForm* g = Child(c2, "G", 1);
    EXPECT_EQ(zccFormSet::FindFormNear(o2, zctFormID("C"), 1), c2);
    EXPECT_EQ(zccFormSet::FindFormNear(Child(m1, "O", 0), zctFormID("C"), 1), c1);
    EXPECT_EQ(zccFormSet::FindFormNear(c1, zctFormID("C"), 1), c1);
    EXPECT_EQ(zccFormSet::FindFormNear(g, zctFormID("C"), 1), c2);  // g's chain runs through c2
    EXPECT_EQ(zccFormSet::FindFormNear(c1, zctFormID("M"), 2), m2);  // a top-level form at once
    EXPECT_EQ(zccFormSet::FindFormNear(c1, zctFormID("C"), 7), nullptr);
}

TEST_F(PathLookupTest, StartFieldCreatesTheStartingForm)
{
    zpError err(0);
    zccForm* form = nullptr;
    uint16_t field = 9;
    uint16_t row = 9;
    mSet->GetStartField(err, form, field, row);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetFormID(), zctFormID("S"));
    EXPECT_EQ(field, addrtest::kName);
    EXPECT_EQ(row, 0);
    zccForm* again = nullptr;
    mSet->GetStartField(err, again, field, row);
    EXPECT_EQ(again, form);
}
