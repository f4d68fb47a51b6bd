/*
 * Exercises the frame's string helpers: reference strings replaced from a shared table, mnemonics,
 * ampersands and entities, multi-strings, digit parsing, resource texts, BSTR conversion and
 * stream storage. The ReferenceStrings fixture names the application, takes one use of the shared
 * table, and clears and gives back that table before the application goes, so that definitions do
 * not leak into the next test. Substitution and encoding change a string in place, so the tests
 * hand over a string object and then compare its characters. The resource constructor and the BSTR
 * functions do nothing useful on a held error and leave its code as it was.
 */
#include "Src/Win/Af/AppFrame/afString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "Platform/Mfc/AfxWin.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Tests/Src/Win/Af/AppFrame/afTestApp.h"

namespace {

using aftest::AppFixture;

// Reference strings need the application name: the fixture's application is "Payroll".
class ReferenceStrings : public AppFixture {
protected:
    void SetUp() override
    {
        // The base class goes first because app is used right after it.
        AppFixture::SetUp();
        app->SetAppName("Payroll");
        table = zafReferenceStringTable::Acquire();
        ASSERT_NE(table, nullptr);
    }
    void TearDown() override
    {
        // Release gives up only this fixture's use of the table; Clear removes the definitions
        // even if another holder keeps the table alive.
        table->Clear();
        zafReferenceStringTable::Release();
        AppFixture::TearDown();
    }
    std::string Substituted(const char* text)
    {
        zpString s(text);
        zafSubstituteReferenceStrings(s);
        return s.GetText();
    }
    void Define(const char* name, const char* value)
    {
        zpError result = 0;
        // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test
        // runs on.
        ASSERT_TRUE(table->Define(result, name, value).IsOK());
    }
    // Borrowed from Acquire and given back through the static Release, not deleted here.
    zafReferenceStringTable* table = nullptr;
};

TEST_F(ReferenceStrings, AppNameIsBuiltIn)
{
    EXPECT_EQ(Substituted("#APPNAME# - Help"), "Payroll - Help");
    Define("#APPSHORTNAME#", "PR");
    EXPECT_EQ(Substituted("Exit #APPSHORTNAME# (#APPNAME#)"), "Exit PR (Payroll)");
}

TEST_F(ReferenceStrings, RedefinitionReplacesAndMovesToTheEnd)
{
    Define("#X#", "one");
    Define("#Y#", "y");
    Define("#X#", "two");
    // The table goes from X, Y to Y, X: redefining #X# drops entry 0 and appends the new value, so
    // the count stays 2 and the last valid index is 1.
    ASSERT_EQ(table->GetCount(), 2);
    zpString name, value;
    ASSERT_TRUE(table->GetEntry(1, name, value));
    EXPECT_STREQ(name.GetText(), "#X#");
    EXPECT_STREQ(value.GetText(), "two");
    EXPECT_FALSE(table->GetEntry(2, name, value));
    EXPECT_EQ(Substituted("#X#"), "two");
}

TEST_F(ReferenceStrings, NewestDefinitionRunsFirst)
{
    Define("#A#", "#B#!");
    Define("#B#", "b");
    // Definitions are applied from newest to oldest. #B# is looked for first and not found, then
    // #A# turns into "#B#!", which stays. A value that uses another name must therefore be defined
    // after that name, as in the second half.
    EXPECT_EQ(Substituted("#A#"), "#B#!");
    table->Clear();
    Define("#B#", "b");
    Define("#A#", "#B#!");
    EXPECT_EQ(Substituted("#A#"), "b!");
}

TEST_F(ReferenceStrings, InterfaceBufferRule)
{
    Define("#N#", "abcd");
    IAFReferenceString* strings = nullptr;
    ASSERT_EQ(app->ExternalQueryInterface(&IID_IAFReferenceString, reinterpret_cast<void**>(&strings)), S_OK);
    // "x abcd" is 6 characters: a buffer of 6 is too small, 7 fits.
    char small[6] = "x #N#";
    uint32_t needed = 0;
    EXPECT_EQ(strings->Substitute(small, sizeof small, &needed), S_FALSE);
    // The count includes the terminating zero (6 + 1), and a refused buffer keeps its old text.
    EXPECT_EQ(needed, 7u);
    EXPECT_STREQ(small, "x #N#");
    char fits[7] = "x #N#";
    // The count pointer is optional.
    EXPECT_EQ(strings->Substitute(fits, sizeof fits, nullptr), S_OK);
    EXPECT_STREQ(fits, "x abcd");
    strings->Release();
}

TEST(ReferenceTable, SharedByUseCount)
{
    zafReferenceStringTable* first = zafReferenceStringTable::Acquire();
    // The last expectation needs these two uses to be the only ones: a further holder would keep
    // the table, and #K# with it.
    zafReferenceStringTable* second = zafReferenceStringTable::Acquire();
    EXPECT_EQ(first, second);
    zpError result = 0;
    first->Define(result, "#K#", "k");
    zafReferenceStringTable::Release();
    zpString s("#K#");
    zafSubstituteReferenceStrings(s); // still defined: one use left
    EXPECT_STREQ(s.GetText(), "k");
    zafReferenceStringTable::Release();
    zpString t("#K#");
    zafSubstituteReferenceStrings(t); // the table went with its definitions
    EXPECT_STREQ(t.GetText(), "#K#");
}

struct TextCase {
    const char* in;
    const char* out;
};

// Googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// TextCase; without it a failing case is printed as raw bytes.
void PrintTo(const TextCase& c, std::ostream* out) { *out << '"' << c.in << '"'; }

class StripMnemonic : public ::testing::TestWithParam<TextCase> {};

TEST_P(StripMnemonic, Table)
{
    // One expected text serves all three entry points, so the zpString, CString and member
    // versions cannot drift apart.
    zpString z(GetParam().in);
    zafStripMnemonic(z);
    EXPECT_STREQ(z.GetText(), GetParam().out);
    CString c(GetParam().in);
    zafStripMnemonic(c);
    EXPECT_STREQ(c.GetString(), GetParam().out);
    zafString r(z);
    r = GetParam().in;
    r.RemoveMnemonic();
    EXPECT_STREQ(r.GetText(), GetParam().out);
}

// A single ampersand goes and a doubled one stays doubled: in "A&&B&C" the pair is kept and the
// one before C is dropped. An ampersand at the very end marks no letter and stays.
INSTANTIATE_TEST_SUITE_P(Texts, StripMnemonic,
                         ::testing::Values(TextCase{"&File", "File"}, TextCase{"Save && E&xit", "Save && Exit"},
                                           TextCase{"Fish &", "Fish &"}, TextCase{"A&&B&C", "A&&BC"},
                                           TextCase{"Save && Exit", "Save && Exit"}, TextCase{"", ""}));

TEST(FrameString, AmpersandsAndEntities)
{
    zafString s;
    s = "A&B";
    ASSERT_TRUE(s.EscapeAmpersands().IsOK());
    EXPECT_STREQ(s.GetText(), "A&&B");
    // Pairs are taken from left to right: four ampersands are two pairs and leave two.
    s = "a&&&&b";
    ASSERT_TRUE(s.UnescapeAmpersands().IsOK());
    EXPECT_STREQ(s.GetText(), "a&&b");

    s = "a<b & c>d";
    ASSERT_TRUE(s.EncodeEntities().IsOK());
    EXPECT_STREQ(s.GetText(), "a&lt;b &amp; c&gt;d");
    ASSERT_TRUE(s.DecodeEntities().IsOK());
    EXPECT_STREQ(s.GetText(), "a<b & c>d");
    // "&amp;" decodes first, so the rest of an entity decodes in the next step.
    s = "&amp;lt;";
    // Two steps in one call: "&amp;lt;" becomes "&lt;", and that becomes "<".
    s.DecodeEntities();
    EXPECT_STREQ(s.GetText(), "<");
    // Byte 0xAE is 174, hence the numeric entity; the apostrophe is written by number too, the
    // quote by name.
    s = "\"'\xAE";
    s.EncodeEntities();
    EXPECT_STREQ(s.GetText(), "&quot;&#39;&#174;");
}

TEST(FrameString, EncodingLeavesSharedCopiesAlone)
{
    zafString a;
    a = "x&y";
    // The copy is made before the edit, so a buffer the two might share must be split before it is
    // written.
    zafString b(a);
    a.EscapeAmpersands();
    EXPECT_STREQ(a.GetText(), "x&&y");
    EXPECT_STREQ(b.GetText(), "x&y");
}

TEST(FrameString, NextMultiString)
{
    // The literal adds its own zero, so the bytes are a, b, 0, c, 0, 0 and offset 5 is the closing
    // empty string. Stepping from "c" returns that empty string, not null; only a further step
    // gives null.
    const char list[] = "ab\0c\0";
    const char* second = zafNextMultiString(list);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second, "c");
    const char* end = zafNextMultiString(second);
    ASSERT_EQ(end, list + 5);
    EXPECT_EQ(*end, '\0');
    EXPECT_EQ(zafNextMultiString(end), nullptr);
    EXPECT_EQ(zafNextMultiString(nullptr), nullptr);
}

TEST(FrameString, ToInt)
{
    // Digits are read from the very first character up to the first other one. A sign or a blank
    // is not skipped, so "-5" and " 7" give 0.
    const std::pair<const char*, int> cases[] = {{"42abc", 42}, {"-5", 0}, {" 7", 0}, {"", 0}, {"007", 7}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(zpString(text).ToInt(), value) << text;
}

TEST(FrameString, ResourceConstruction)
{
    zpError result = 0;
    zafString none(result, static_cast<uint16_t>(kafNoStringId));
    EXPECT_TRUE(result.IsOK());
    EXPECT_TRUE(none.IsEmpty());
    // Result must still be OK from the construction above, as a held error would skip the load.
    zafString untitled(result, static_cast<uint16_t>(9002));
    EXPECT_STREQ(untitled.GetText(), "untitled.tax");
    // A held error: nothing happens.
    zpError held = 25;
    zafString skipped(held, static_cast<uint16_t>(9002));
    EXPECT_EQ(held.GetCode(), 25);
    EXPECT_TRUE(skipped.IsEmpty());
}

TEST(FrameString, SysStrings)
{
    zpError result = 0;
    zafString s;
    s = "W-2";
    BSTR b = s.AllocSysString(result);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SysStringLen(b), 3u);
    EXPECT_EQ(b[0], u'W');
    EXPECT_EQ(b[3], 0);
    zpError held = 7;
    EXPECT_EQ(s.AllocSysString(held), nullptr);
    EXPECT_EQ(held.GetCode(), 7);
    // SetSysString with an error frees and clears the target.
    EXPECT_EQ(s.SetSysString(held, &b), nullptr);
    // The string from the first AllocSysString was freed by that call, so it must not be freed
    // again below.
    EXPECT_EQ(b, nullptr);
    BSTR c = nullptr;
    ASSERT_NE(s.SetSysString(result, &c), nullptr);
    EXPECT_EQ(SysStringLen(c), 3u);
    SysFreeString(c);
    // The thread's ANSI code page: Windows-1252 letters and the euro sign.
    s = "Jos\xE9 \x80";
    // Each of the 6 bytes becomes one UTF-16 unit: 0xE9 at index 3 gives U+00E9, 0x80 at index 5
    // gives U+20AC.
    BSTR d = s.AllocSysString(result);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(SysStringLen(d), 6u);
    EXPECT_EQ(d[3], u'\u00E9');
    EXPECT_EQ(d[5], u'\u20AC');
    SysFreeString(d);
}

} // namespace

namespace {

constexpr uint32_t kBinIn = zosStream::kBinary | zosStream::kInput;
constexpr uint32_t kBinOut = zosStream::kBinary | zosStream::kOutput;

TEST(FrameStringStream, WrittenAsLengthAndCharacters)
{
    zpError error = 0;
    zosExpandableBuffer buffer(error, 64, 0);
    {
        zosOMStream out(error, &buffer, kBinOut);
        zafString s;
        s = "W-2";
        EXPECT_TRUE(s.WriteToStream(out).IsOK());
        // The buffer is read only after the flush and the end of the stream, when all bytes have
        // reached it.
        out.Flush();
    }
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.GetData()), buffer.GetLength()),
              std::string("\0\0\0\3W-2", 7));
}

TEST(FrameStringStream, ReadsBackInChunksAndRefusesShortInput)
{
    // 300 characters: two chunks (255 and 45), the stream ends right after them.
    std::string text(300, 'x');
    // 300 is 0x012C, stored high byte first in four bytes. The explicit size keeps the leading
    // zeros, which would otherwise end the string.
    std::string bytes = std::string("\0\0\x01\x2C", 4) + text;
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), kBinIn);
    zpError result = 0;
    zafString s;
    ASSERT_TRUE(s.ReadFromStream(result, in).IsOK());
    EXPECT_EQ(std::string(s.GetText()), text);

    // In the last entry the literal is split because a, b and c are hex digits and would join the
    // \xF0 escape.
    struct Case {
        const char* what;
        std::string bytes;
    } damaged[] = {
        {"length cut", std::string("\0\0", 2)},
        {"characters cut", std::string("\0\0\0\5abc", 7)},
        {"huge length", std::string("\xFF\xFF\xFF\xF0" "abc", 7)},
    };
    for (Case& c : damaged) {
        zosIMStream bad(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), kBinIn);
        zpError status = 0;
        // The old text must survive every kind of damage, so a read may replace the string only
        // once all characters have arrived.
        zafString kept;
        kept = "old";
        EXPECT_EQ(kept.ReadFromStream(status, bad).GetCode(), 140) << c.what;
        EXPECT_STREQ(kept.GetText(), "old") << c.what;
    }
}

} // namespace

namespace {

TEST_F(ReferenceStrings, MenuItemTextIsSubstituted)
{
    Define("#APPSHORTNAME#", "PR");
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 10510, "Exit #APPSHORTNAME#");
    CCmdUI ui;
    ui.m_nID = 10510;
    // The item is addressed by its position in the menu, so the index must match the place where
    // it was appended.
    ui.m_nIndex = 0;
    ui.m_nIndexMax = 1;
    ui.m_pMenu = &menu;
    zafUpdateMenuItemText(&ui);
    CString text;
    menu.GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_STREQ(text.GetString(), "Exit PR");
    zafUpdateMenuItemText(nullptr); // nothing to update
}

} // namespace
