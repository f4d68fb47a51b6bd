// Dialog templates read into control records, their refusals, and dialog units to pixels.
#include <gtest/gtest.h>

#include "Platform/Gdi/Win32Gdi.h"
#include "Platform/Win32/Win32Harness.h"
#include "Platform/Win32/Win32Resource.h"
#include "Src/Win/Af/AppFrame/afDlgRes.h"

namespace {

using fvplatform::DialogItemSpec;
using fvplatform::DialogSpec;

// The tests register their templates under this one id, and a later registration takes the place
// of the earlier one.
constexpr uint16_t kTemplate = 5100;

void RegisterTemplate(uint16_t id, const std::vector<BYTE>& bytes)
{
    fvplatform::RegisterResource(nullptr, RT_DIALOG, MAKEINTRESOURCEA(id), bytes.data(), bytes.size());
}

// Builds a small template in dialog units that covers the cases the tests need: window classes
// with an ordinal, one class known only by its name, and the id 101 used twice.
DialogSpec Sample()
{
    DialogSpec d;
    d.style = WS_CHILD;
    // The position is one whole base unit each way: 4 horizontal units are one average character
    // width and 8 vertical units one character height. The pixel test relies on this.
    d.x = 4, d.y = 8, d.cx = 200, d.cy = 80;
    d.caption = "Employer";
    d.fontName = "MS Sans Serif";
    d.fontSize = 8;
    d.items.push_back(DialogItemSpec{"STATIC", "Name:", WS_CHILD | WS_VISIBLE, 0, 4, 8, 40, 8, 100});
    d.items.push_back(DialogItemSpec{"EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 48, 6, 120, 12, 101});
    d.items.push_back(DialogItemSpec{"PayrollGrid", "grid", WS_CHILD, 0, 4, 24, 160, 40, 101});
    d.items.push_back(DialogItemSpec{"BUTTON", "OK", WS_CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 150, 60, 40, 14, 1});
    return d;
}

class DialogResourceTest : public ::testing::Test {
protected:
    fvplatform::Harness harness;
};

} // namespace

TEST_F(DialogResourceTest, TemplateIsReadIntoRecordsInOrder)
{
    RegisterTemplate(kTemplate, fvplatform::BuildDialogTemplate(Sample()));
    // The first argument is the error so far, and false leaves the numbers in dialog units, so
    // they can be compared directly with the sample.
    zafDialogResource res(0, kTemplate, false, nullptr);
    const auto& list = res.GetControlList();
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_EQ(res.GetControlCount(), 4);
    EXPECT_EQ(res.GetWidth(), 200);
    EXPECT_EQ(res.GetHeight(), 80);
    EXPECT_EQ(res.GetPointSize(), 8);
    CString text;
    zpError e = 0;
    res.GetTitle(e, text);
    EXPECT_STREQ(text.GetString(), "Employer");
    res.GetFontName(e, text);
    EXPECT_STREQ(text.GetString(), "MS Sans Serif");
    EXPECT_FALSE(e.IsError());

    const zafControlData* label = list.GetAt(0);
    // The template stores the class as an ordinal; the reader keeps that number and also fills in
    // the matching class name.
    EXPECT_EQ(label->classOrdinal, 130); // 0x0082
    EXPECT_STREQ(label->className.GetString(), "STATIC");
    EXPECT_STREQ(label->title.GetString(), "Name:");
    EXPECT_EQ(label->x, 4);
    EXPECT_EQ(label->width, 40);
    EXPECT_EQ(list.GetAt(1)->classOrdinal, 129);
    EXPECT_STREQ(list.GetAt(1)->className.GetString(), "EDIT");
    // A class given by name keeps no ordinal.
    EXPECT_EQ(list.GetAt(2)->classOrdinal, 0);
    EXPECT_STREQ(list.GetAt(2)->className.GetString(), "PayrollGrid");
    // The low four bits of a button's style hold its type, so the mask strips flags such as
    // WS_TABSTOP before comparing.
    EXPECT_EQ(list.GetAt(3)->style & 0x0F, static_cast<uint32_t>(BS_DEFPUSHBUTTON));

    // The first of two records with one id; removing takes that one.
    EXPECT_EQ(res.FindControl(101), list.GetAt(1));
    zpError removed = 0;
    EXPECT_FALSE(res.RemoveControl(removed, 101).IsError());
    // With the edit control gone, the same id now finds the second record, the grid.
    EXPECT_STREQ(res.FindControl(101)->className.GetString(), "PayrollGrid");
    // The error variable is still clear from the removal before, so 149 comes from the id that is
    // not there.
    EXPECT_EQ(res.RemoveControl(removed, 999).GetCode(), 149);
    EXPECT_EQ(res.FindControl(999), nullptr);

    zafControlDataIterator it(res);
    int walked = 0;
    for (void* p = it.First(); p; p = it.Next())
        ++walked;
    // Four records less the one removed. The iterator ends its walk with a null pointer.
    EXPECT_EQ(walked, 3);
}

TEST_F(DialogResourceTest, MenuByOrdinalOrByName)
{
    DialogSpec byOrdinal = Sample();
    byOrdinal.menuId = 30000;
    RegisterTemplate(kTemplate, fvplatform::BuildDialogTemplate(byOrdinal));
    zafDialogResource ordinal(0, kTemplate, false, nullptr);
    EXPECT_EQ(ordinal.GetMenuId(), 30000);
    CString name;
    zpError e = 0;
    ordinal.GetMenuName(e, name);
    EXPECT_TRUE(name.IsEmpty());
    // The menu field lies before the title, the font and the controls and varies in length. Four
    // controls read correctly show that its size was worked out right.
    EXPECT_EQ(ordinal.GetControlList().GetCount(), 4);

    DialogSpec byName = Sample();
    byName.menuName = "EMPLOYERMENU";
    RegisterTemplate(kTemplate, fvplatform::BuildDialogTemplate(byName));
    zafDialogResource named(0, kTemplate, false, nullptr);
    // Only one form of the menu is filled in: a name leaves the id at 0, just as an ordinal leaves
    // the name empty.
    EXPECT_EQ(named.GetMenuId(), 0);
    named.GetMenuName(e, name);
    EXPECT_STREQ(name.GetString(), "EMPLOYERMENU");
    EXPECT_EQ(named.GetControlList().GetCount(), 4);
}

TEST_F(DialogResourceTest, WithoutSetFontNoFaceAndNoPointSize)
{
    DialogSpec d = Sample();
    d.fontName.clear();
    RegisterTemplate(kTemplate, fvplatform::BuildDialogTemplate(d));
    zafDialogResource res(0, kTemplate, false, nullptr);
    ASSERT_EQ(res.GetControlList().GetCount(), 4);
    EXPECT_EQ(res.GetPointSize(), 0);
    CString face;
    zpError e = 0;
    res.GetFontName(e, face);
    EXPECT_TRUE(face.IsEmpty());
    // Its own font is a zero-height font of the default face.
    CFont font;
    // Both outcomes are accepted here: either the font is made from a zero height, or MakeFont
    // reports 149.
    if (!res.MakeFont(e, font).IsError()) {
        LOGFONTA lf{};
        font.GetLogFont(&lf);
        EXPECT_EQ(lf.lfHeight, 0);
        EXPECT_EQ(lf.lfWeight, 399);
    } else {
        EXPECT_EQ(e.GetCode(), 149);
    }
}

TEST_F(DialogResourceTest, DialogUnitsBecomePixelsOfTheFont)
{
    RegisterTemplate(kTemplate, fvplatform::BuildDialogTemplate(Sample()));
    zafDialogResource res(0, kTemplate, false, nullptr);
    CFont font;
    zpError e = 0;
    ASSERT_FALSE(res.MakeFont(e, font).IsError());
    // The bases as the conversion measures them with this font.
    HDC screen = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(screen, font.m_hObject);
    SIZE extent{};
    ASSERT_TRUE(::GetTextExtentPoint32A(screen, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &extent));
    ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
    // The average width over 52 letters, rounded down: an extent of 338 gives 338 / 52 = 6. The
    // expected values below hold only with this same rounding.
    int bx = extent.cx / 52, by = extent.cy;
    ASSERT_GT(bx, 0);
    ASSERT_GT(by, 0);
    ASSERT_FALSE(res.ToPixels(e, &font).IsError());
    // 4 * bx / 4 is bx, and 8 * by / 8 is by, so the sample's position turns into exactly one base
    // unit.
    EXPECT_EQ(res.GetX(), bx);            // 4 horizontal units
    EXPECT_EQ(res.GetY(), by);            // 8 vertical units
    // Multiplied before dividing: with bx = 7 this is 1400 / 4 = 350, while dividing first would
    // give 200.
    EXPECT_EQ(res.GetWidth(), 200 * bx / 4);
    const zafControlData* label = res.GetControlList().GetAt(0);
    EXPECT_EQ(label->x, bx);
    EXPECT_EQ(label->y, by);
    EXPECT_EQ(label->height, by);

    // Loading in pixels converts with the template's own font: the same numbers.
    zafDialogResource own(0, kTemplate, true, nullptr);
    EXPECT_EQ(own.GetX(), bx);
    EXPECT_EQ(own.GetY(), by);
}

TEST_F(DialogResourceTest, MissingTemplateIs149)
{
    zafDialogResource res;
    EXPECT_EQ(res.Load(5999, false, nullptr).GetCode(), 149);
    EXPECT_EQ(res.GetControlList().GetCount(), 0);
    // An object built with an error already set ends up without controls, like one whose load
    // failed.
    zafDialogResource failed(zpError(3), kTemplate, false, nullptr);
    EXPECT_EQ(failed.GetControlList().GetCount(), 0);
}

TEST_F(DialogResourceTest, RefusedFormsAre10250)
{
    DialogSpec extended = Sample();
    extended.extended = true;
    std::vector<BYTE> ex = fvplatform::BuildDialogTemplate(extended);

    // One control, an empty caption and no menu keep the byte layout simple enough to patch by
    // fixed offsets.
    DialogSpec one;
    one.caption = "";
    one.items.push_back(DialogItemSpec{"BUTTON", "OK", WS_CHILD, 0, 0, 0, 10, 10, 1});
    std::vector<BYTE> plain = fvplatform::BuildDialogTemplate(one);
    // Creation data: the last word of the only item says 2 bytes follow.
    std::vector<BYTE> creation = plain;
    // The word is little-endian, so the byte at size - 2 is its low half; it announces the two
    // bytes appended next.
    creation.at(plain.size() - 2) = 2;
    creation.insert(creation.end(), {0xAB, 0xCD});
    // A caption given as an ordinal: 0xFFFF and 7 where the empty caption was.
    std::vector<BYTE> ordinalTitle = plain;
    // The fixed header takes 18 bytes: style 4, extended style 4, control count 2, and position
    // and size 8. The empty menu and class fields add one word each, which puts the caption at
    // byte 22.
    const size_t caption = 18 + 2 + 2;
    ordinalTitle[caption] = 0xFF;
    ordinalTitle[caption + 1] = 0xFF;
    ordinalTitle.insert(ordinalTitle.begin() + caption + 2, {7, 0});
    // A class given by an ordinal no class of ours has: 0x0090.
    std::vector<BYTE> unknownClass = plain;
    // Starts at 24, just behind the caption's terminator, and looks for 0xFFFF followed by 0x80,
    // the ordinal of the button class. The bound i + 3 keeps the reads inside the vector.
    for (size_t i = 24; i + 3 < unknownClass.size(); ++i)
        if (unknownClass[i] == 0xFF && unknownClass[i + 1] == 0xFF && unknownClass[i + 2] == 0x80) {
            unknownClass[i + 2] = 0x90;
            break;
        }

    const std::pair<const char*, std::vector<BYTE>> cases[] = {
        {"extended layout", ex}, {"creation data", creation}, {"ordinal title", ordinalTitle},
        {"unknown class ordinal", unknownClass}};
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        RegisterTemplate(kTemplate, bytes);
        zafDialogResource res;
        EXPECT_EQ(res.Load(kTemplate, false, nullptr).GetCode(), 10250);
        EXPECT_EQ(res.GetControlList().GetCount(), 0);
    }
    // The unpatched bytes load, which shows that the refusals come from the changes and not from
    // the tiny template itself.
    RegisterTemplate(kTemplate, plain);
    zafDialogResource good;
    EXPECT_FALSE(good.Load(kTemplate, false, nullptr).IsError());
    EXPECT_EQ(good.GetControlList().GetCount(), 1);
}

// Every cut of a template is refused, never read past its end.
TEST_F(DialogResourceTest, TruncatedTemplatesAreRefused)
{
    std::vector<BYTE> full = fvplatform::BuildDialogTemplate(Sample());
    // Goes from an empty resource up to one byte short of the whole; the full length is left out
    // because it loads.
    for (size_t n = 0; n < full.size(); ++n) {
        std::vector<BYTE> cut(full.begin(), full.begin() + static_cast<long>(n));
        RegisterTemplate(kTemplate, cut);
        zafDialogResource res;
        zpError e = res.Load(kTemplate, false, nullptr);
        EXPECT_EQ(e.GetCode(), 10250) << n;
        EXPECT_EQ(res.GetControlList().GetCount(), 0) << n;
    }
    // Announcing more controls than there are.
    std::vector<BYTE> more = full;
    // Byte 8 is the low half of the control count, after two fields of four bytes. It says 9 while
    // the data ends after 4 controls.
    more[8] = 9;
    RegisterTemplate(kTemplate, more);
    zafDialogResource res;
    EXPECT_EQ(res.Load(kTemplate, false, nullptr).GetCode(), 10250);
}

TEST_F(DialogResourceTest, ControlRecordsCopyAndControlInfoGaps)
{
    zafControlData source;
    source.x = 3, source.id = 7, source.classOrdinal = 128;
    source.className = "BUTTON";
    source.title = "OK";
    zpError e = 0;
    zafControlData copy(e, source);
    EXPECT_EQ(copy.id, 7);
    EXPECT_STREQ(copy.title.GetString(), "OK");
    zpError failed = 3;
    // With an error already set the copy still takes over the numbers but leaves the strings
    // empty.
    zafControlData numbersOnly(failed, source);
    EXPECT_EQ(numbersOnly.x, 3);
    EXPECT_TRUE(numbersOnly.className.IsEmpty());

    HWND parent = ::CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    HWND child = ::CreateWindowExA(0, "BUTTON", "", WS_CHILD, 10, 20, 50, 30, parent, nullptr, nullptr, nullptr);
    // The gaps are measured against the size passed in, not the parent's real size. The button
    // spans 10 to 60 and 20 to 50, so within 200 by 100 the gaps are 140 and 50.
    zafControlInfo info(*CWnd::FromHandle(child), CSize(200, 100));
    EXPECT_EQ(info.left, 10);
    EXPECT_EQ(info.top, 20);
    EXPECT_EQ(info.rightGap, 200 - 60);
    EXPECT_EQ(info.bottomGap, 100 - 50);
    ::DestroyWindow(parent);
}
