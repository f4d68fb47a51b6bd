// Form images written by the template builder and read back in place.
#include <gtest/gtest.h>

#include "Src/Low/AT/Image/iImgInfo.h"
#include "Src/Low/AT/Image/iImgMisc.h"
#include "Src/Low/AT/Image/iTxtImg.h"
#include "Src/Low/AT/Image/iTxtStyl.h"
#include "Src/Low/AT/Image/ipTBIAtt.h"
#include "Tests/Src/Low/CT/Support/FormSetFixture.h"

namespace {

using fvtest::FormHome;
using fvtest::HeaderHome;
using fvtest::Template;

// Field numbers follow the order here: SSN is 1, WAGES 2 and B12A 3. The table and the string
// entries refer to these positions, so reordering the fields breaks them as well as the numbers
// used in the tests.
const char kFields[] = R"(<fields id="1900"><field id="SSN" kind="8"/><field id="WAGES" kind="11"/>
    <field id="B12A" kind="7" arrayed="1"/></fields>
    <tables id="2000"><table id="B12" first="3" last="3" rows="4" label="1"/></tables>
    <fieldStringLists id="4420"><entry field="2"><s>TB</s><s>x</s><s>1</s><s>acct</s></entry></fieldStringLists>
    <fieldStrings id="2172"><entry field="2">none</entry></fieldStrings>
    <fieldStrings id="2101" kind="1"><entry field="1">Box 12</entry></fieldStrings>)";

// Holds the elements that EveryElementReadsBack looks for, with values chosen to tell them apart.
// Lines marked grid="1" are read back through the G line lists and the others through the C line
// lists. valueWidth is 2, and the readers in the tests are constructed with the same 2; another
// width here means changing them too.
const char kImage[] = R"(<image set="0" valueWidth="2" resolution="100 100" width="850" textFlag="1">
  <subPage height="550">
    <vline x="10" y="20" length="300" weight="3" grid="1"/>
    <hline x="10" y="20" length="800" grid="1" startJoin="1"/>
    <vline x="400" y="20" length="100" pattern="1" colour="2"/>
    <hline x="10" y="120" length="390" endJoin="1"/>
    <intersection x="10" y="20" kind="3"/>
    <fill x="10" y="20" width="100" height="40" edges="0x30" colour="6"/>
    <bitmap ref="0" x="700" y="30"/>
    <text x="20" y="30" width="200" height="12" style="7" align="1" decoration="1">Wages, tips</text>
    <text x="20" y="50" width="200" height="12"><run style="7">1</run><run style="1"> Wages</run></text>
    <field ref="SSN"/><field ref="WAGES"/>
    <fieldArray ref="B12"/>
  </subPage>
  <subPage height="100" kind="1"/>
  <printedPage height="1100" width="850" left="25" top="25" right="825" bottom="1075" placement="3" landscape="1"/>
  <fieldImage field="WAGES" x="300" y="40" width="120" height="14" style="51" flags="1" value="9" align="4"/>
  <block table="B12" x="20" y="200" width="300" height="80" gap="2" first="1" last="4" stacked="1" grid="1"/>
  <dynTable table="B12" x="20" y="300" width="300" rowHeight="20" header="15"/>
  <bitmapData dpi="200" width="17" height="2">80 00 00 00 ff ff 80 00</bitmapData>
</image>)";

// Turns blocks of template XML into a loaded form that the image readers can work on. The form
// belongs to the form set list in mList, so a pointer from MakeForm is good only while that list
// exists.
class BuiltImages : public fvtest::FormSetFolders {
protected:
    zctForm* MakeForm(const std::string& blocks, std::string* message = nullptr)
    {
        std::string xml = Template(HeaderHome(1, "X", 1) + FormHome(2, "F", "X", 1, 1, blocks));
        // With a message pointer the XML goes through a builder first, so that its error text can
        // be caught; on failure nothing is written or opened. Without one the template is written
        // straight away.
        if (message) {
            TemplateBuilder builder;
            if (!builder.LoadXml(xml, *message))
                return nullptr;
        }
        Write("f.tpl", xml);
        zpError e(0);
        Start(e, {mFolder});
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns a pointer.
        EXPECT_TRUE(e.IsOK()) << e.GetCode();
        zctFormSet* set = mList ? mList->FindFormSet("X") : nullptr;
        // Null stands for a failure at any of the lookups, so a caller has to test the result
        // before using it.
        return set ? set->FindForm("F") : nullptr;
    }
};

TEST_F(BuiltImages, EveryElementReadsBack)
{
    zctForm* form = MakeForm(std::string(kFields) + kImage);
    ASSERT_NE(form, nullptr);

    zMiscImageInfo info(form, 0);
    EXPECT_TRUE(info.IsDrawable());
    EXPECT_EQ(info.GetResolutionX(), 100);
    EXPECT_EQ(info.GetValueWidth(), 2);
    EXPECT_EQ(info.GetImageWidth(), 850);
    EXPECT_TRUE(info.GetTextFlag());
    // The values above are read before Load; the sub-page and printed-page lists are bound between
    // Load and Unload.
    ASSERT_TRUE(info.Load().IsOK());
    zpError e(kNoError);
    zSubPageInfoList subInfo;
    zPrintedPageInfoList pages;
    ASSERT_TRUE(info.BindSubPages(e, subInfo).IsOK());
    ASSERT_TRUE(info.BindPrintedPages(e, pages).IsOK());
    ASSERT_EQ(subInfo.GetCount(), 2);
    zSubPageInfo sub;
    ASSERT_TRUE(subInfo.GetAt(1, sub).IsOK());
    EXPECT_EQ(sub.GetKind(), 1);
    ASSERT_EQ(pages.GetCount(), 1);
    zPrintedPageInfo page;
    ASSERT_TRUE(pages.GetAt(0, page).IsOK());
    EXPECT_TRUE(page.IsLandscape());
    EXPECT_EQ(page.GetPlacementCode(), 3);
    EXPECT_EQ(page.GetBottom(), 1075);
    uint32_t offset = 0;
    // Index 2 is one past the last sub-page, so the answer is a total height. Without the kind-1
    // sub-page it is 550, and with it 550 + 100 = 650.
    EXPECT_TRUE(info.GetSubPageOffset(e, 2, false, offset).IsOK());
    EXPECT_EQ(offset, 550u);
    EXPECT_TRUE(info.GetSubPageOffset(e, 2, true, offset).IsOK());
    EXPECT_EQ(offset, 650u);
    info.Unload();

    zImageSubPageList subPages(form, 0);
    ASSERT_TRUE(subPages.Load().IsOK());
    // The 2 given to this and the other readers is the value width of the image.
    zImageSubPage sp(2);
    ASSERT_TRUE(subPages.GetSubPage(e, 0, sp).IsOK());
    EXPECT_EQ(sp.GetSubPageNumber(), 0);

    zGLineImageList vg(2), hg(2);
    zCLineImageList vc(2), hc(2);
    ASSERT_TRUE(sp.BindVerticalGLines(vg).IsOK());
    ASSERT_TRUE(sp.BindHorizontalGLines(hg).IsOK());
    ASSERT_TRUE(sp.BindVerticalCLines(vc).IsOK());
    ASSERT_TRUE(sp.BindHorizontalCLines(hc).IsOK());
    zLineImage line(2);
    // The first of each list is the one line of that direction and sort in kImage, so index 0 is
    // enough.
    ASSERT_TRUE(vg.GetAt(0, line).IsOK());
    EXPECT_EQ(line.GetWeight(), 3);
    EXPECT_EQ(line.GetLength(), 300);
    ASSERT_TRUE(hg.GetAt(0, line).IsOK());
    // This line sets only startJoin, which shows that the two join flags are kept apart.
    EXPECT_TRUE(line.HasStartJoin());
    EXPECT_FALSE(line.HasEndJoin());
    ASSERT_TRUE(vc.GetAt(0, line).IsOK());
    EXPECT_EQ(line.GetPattern(), 1);
    EXPECT_EQ(line.GetColour(), 2);
    ASSERT_TRUE(hc.GetAt(0, line).IsOK());
    EXPECT_TRUE(line.HasEndJoin());

    zIntersectionImageList inter(2);
    ASSERT_TRUE(sp.BindIntersections(inter).IsOK());
    zIntersectionImage cross(2);
    ASSERT_TRUE(inter.GetAt(0, cross).IsOK());
    EXPECT_EQ(cross.GetKind(), 3);
    zFillImageList fills(2);
    ASSERT_TRUE(sp.BindFills(fills).IsOK());
    zFillImage fill(2);
    ASSERT_TRUE(fills.GetAt(0, fill).IsOK());
    EXPECT_EQ(fill.GetEdges(), 0x30);
    EXPECT_EQ(fill.GetColour(), 6);
    zBitmapImageList bitmaps(2);
    ASSERT_TRUE(sp.BindBitmaps(bitmaps).IsOK());
    zBitmapImage placed(2);
    ASSERT_TRUE(bitmaps.GetAt(0, placed).IsOK());
    EXPECT_EQ(placed.GetX(), 700);

    zImageTextHandler texts(form, 2, 0);
    // Positions the handler on the texts of this sub-page; GetNext then hands them out in template
    // order and answers false after the second.
    ASSERT_TRUE(sp.StartTextGroups(e, texts).IsOK()) << e.GetCode();
    zTextImage rect(2);
    zTextImageData text;
    ASSERT_TRUE(texts.GetNext(rect, text));
    EXPECT_EQ(rect.GetWidth(), 200);
    EXPECT_EQ(text.GetAlignment(), 1);
    EXPECT_EQ(text.GetDecoration(), 1);
    const char* run = nullptr;
    uint16_t length = 0;
    zTextStyleIndex style;
    // A text with a style attribute and no run elements reads back as a single run.
    ASSERT_TRUE(text.GetNextRun(run, length, style));
    // The run comes as a pointer and a length, so the string is built from both and no terminator
    // is assumed.
    EXPECT_EQ(std::string(run, length), "Wages, tips");
    EXPECT_EQ(style.GetStyle(), 7u);
    ASSERT_TRUE(texts.GetNext(rect, text));
    EXPECT_EQ(rect.GetY(), 50);
    EXPECT_EQ(text.GetRunCount(), 2);
    ASSERT_TRUE(text.GetNextRun(run, length, style));
    // Runs can only be taken in order, so the first is read and passed over to reach " Wages".
    ASSERT_TRUE(text.GetNextRun(run, length, style));
    EXPECT_EQ(std::string(run, length), " Wages");
    EXPECT_EQ(style.GetStyle(), 1u);
    EXPECT_FALSE(texts.GetNext(rect, text));

    zFieldIndexList fields(2);
    ASSERT_TRUE(sp.BindFieldIndexes(fields).IsOK());
    // Only SSN and WAGES count here; the fieldArray element goes into the separate list bound
    // below.
    ASSERT_EQ(fields.GetCount(), 2);
    zFieldArrayIndexList arrays(2);
    ASSERT_TRUE(sp.BindFieldArrayIndexes(arrays).IsOK());
    zFieldArrayIndex array;
    ASSERT_TRUE(arrays.GetAt(0, array).IsOK());
    EXPECT_EQ(array.GetFieldArrayNumber(), 0);  // the position of the table's block

    zFieldImageDataList fieldImages(form, 0);
    ASSERT_TRUE(fieldImages.Load().IsOK());
    // The template has a single fieldImage element, yet the list has three entries, as many as
    // there are fields.
    EXPECT_EQ(fieldImages.GetCount(), 3);
    zFieldImageData fi(2);
    // Looked up by field number and not by position in the list, so 2 is WAGES.
    ASSERT_TRUE(fieldImages.GetField(e, 2, fi).IsOK());
    EXPECT_EQ(fi.GetX(), 300);
    EXPECT_EQ(fi.GetStyle().GetStyle(), 51u);
    EXPECT_EQ(fi.GetValueByte(), 9);
    // The declared alignment 4 is not handed back as it stands. Asked with 11, the kind that WAGES
    // has in kFields, the method answers 1.
    EXPECT_EQ(fi.GetAlignment(11), 1);

    zFieldArrayImageDataList blocks(form, 0);
    ASSERT_TRUE(blocks.Load().IsOK());
    zFieldArrayImageData block(2);
    ASSERT_TRUE(blocks.GetAt(0, block).IsOK());
    EXPECT_EQ(block.GetGap(), 2);
    EXPECT_EQ(block.GetLastRow(), 4);
    EXPECT_TRUE(block.IsGrid());
    zDynTableImageDataList dyn(form, 0);
    ASSERT_TRUE(dyn.Load().IsOK());
    zDynTableImageData table(2);
    ASSERT_TRUE(dyn.GetAt(0, table).IsOK());
    // The dynTable element is kept apart from the block of the same table and has its own list,
    // with the heading height of 15.
    EXPECT_EQ(table.GetHeaderHeight(), 15);

    zBitmapImageDataList bits(form, 0);
    ASSERT_TRUE(bits.Load().IsOK());
    zBitmapImageData bmp;
    ASSERT_TRUE(bits.GetAt(0, bmp).IsOK());
    EXPECT_EQ(bmp.GetResolution(), 200);
    ASSERT_NE(bmp.GetBits(), nullptr);
    // A row of 17 pixels needs 3 bytes and is stored in 4, so byte 4 is the first of the second
    // row. The 8 bytes given are exactly two such rows.
    EXPECT_EQ(bmp.GetBits()[4], 0xFF);

    // The per-field string attributes.
    zipTBIFieldAttr tb(form);
    ASSERT_TRUE(tb.Load().IsOK());
    zpString s;
    // Strings in a field's list are counted from 0: TB is 0 and acct is 3. The two named getters
    // below pick the same strings out of this list.
    ASSERT_TRUE(tb.GetString(2, 3, s).IsOK());
    EXPECT_STREQ(s.GetText(), "acct");
    ASSERT_TRUE(tb.GetLineName(2, s).IsOK());
    EXPECT_STREQ(s.GetText(), "TB");
    ASSERT_TRUE(tb.GetDescriptionFieldID(2, s).IsOK());
    EXPECT_STREQ(s.GetText(), "acct");
    // Both start as false, so the true answers must come from the calls.
    bool reversed = false, accepting = false;
    ASSERT_TRUE(tb.IsSignReversedField(2, reversed).IsOK());
    ASSERT_TRUE(tb.IsAcceptingField(2, accepting).IsOK());
    EXPECT_TRUE(reversed);
    EXPECT_TRUE(accepting);
    // A field without a list answers empty and no error.
    ASSERT_TRUE(tb.GetLineName(1, s).IsOK());
    EXPECT_STREQ(s.GetText(), "");
    ASSERT_TRUE(tb.IsAcceptingField(1, accepting).IsOK());
    EXPECT_FALSE(accepting);
    zAttIfZeroStringList ifZero(form);
    ASSERT_TRUE(ifZero.Load().IsOK());
    zctAttString zero;
    ASSERT_TRUE(ifZero.GetFieldString(e, 2, zero).IsOK());
    // These strings also come with a length, and the comparison uses it.
    EXPECT_EQ(std::string(zero.GetText(), zero.GetLength()), "none");
    zctAttFieldArrayNameList names(form);
    ASSERT_TRUE(names.Load().IsOK());
    ASSERT_TRUE(names.GetName(e, 1, zero).IsOK());
    EXPECT_EQ(std::string(zero.GetText(), zero.GetLength()), "Box 12");
}

// Each case breaks one rule of the builder, which must refuse the template with a message that
// tells which element or name is at fault. Searching for a part of the message leaves its
// remaining wording free to change.
TEST_F(BuiltImages, BuilderErrorsNameTheElement)
{
    struct Case {
        const char* image;
        const char* says;
    } cases[] = {
        {R"(<image valueWidth="1"><subPage height="10"><vline x="300" y="1" length="2"/></subPage></image>)",
         "<vline> at offset"},
        {R"(<image><subPage height="10"><field ref="NOPE"/></subPage></image>)", "no field \"NOPE\""},
        {R"(<image><block table="T9" x="1" y="1" width="1" height="1"/></image>)", "no table \"T9\""},
        {R"(<image><bitmapData dpi="100" width="16" height="2">00 00</bitmapData></image>)", "<bitmapData>"},
        {R"(<image><subPage height="1"><bitmap ref="0" x="1" y="1"/></subPage></image>)", "no bitmapData"},
    };
    // With valueWidth 1 the x of 300 does not fit, since a byte ends at 255. The 16 by 2 bitmap
    // needs at least 2 bytes a row, so 4 in all, but has only 2. The others refer to a field, a
    // table or a bitmap that does not exist.
    for (const Case& c : cases) {
        std::string message;
        EXPECT_EQ(MakeForm(std::string(kFields) + c.image, &message), nullptr);
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
}

// Damaged text attributes: the walk ends with 120, nothing past the block is read.
TEST_F(BuiltImages, DamagedTextsAreRefused)
{
    // The builder would not write such data itself, so a valid template is built first and its
    // text attribute is then exchanged.
    struct Case {
        const char* name;
        std::vector<uint8_t> texts;
    } cases[] = {
        // The group's text offset (0) is past a text attribute of one byte.
        {"offset past the attribute", {0}},
        // One element: a run separator at the end without the style byte.
        {"run without its style byte", {1, 0, 7, 0, 0, 2, 'A', 0}},
    };
    for (const Case& c : cases) {
        TemplateBuilder builder;
        std::string message;
        std::string image = R"(<image><subPage height="10"><text x="1" y="1" width="5" height="5">A</text></subPage></image>)";
        ASSERT_TRUE(builder.LoadXml(Template(HeaderHome(1, "X", 1) + FormHome(2, "F", "X", 1, 1, std::string(kFields) + image)),
                                    message))
            << message;
        TemplateBuilder damaged;
        // Only resource 9115 gets the damaged bytes. Everything else is copied as built, so the
        // text groups still refer to the text that should be there.
        for (const TemplateResource& r : builder.GetResources())
            damaged.AddResource(r.id, r.group, r.id == 9115 ? c.texts : r.data);
        Write("f.tpl", damaged);
        zpError e(0);
        Start(e, {mFolder});
        zctForm* form = mList ? mList->FindFormSet("X")->FindForm("F") : nullptr;
        ASSERT_NE(form, nullptr);
        {
        // The readers live in a scope of their own, so they are gone before the form set list they
        // read from is destroyed.
        zImageSubPageList subPages(form, 0);
        ASSERT_TRUE(subPages.Load().IsOK());
        zImageSubPage sp(2);
        ASSERT_TRUE(subPages.GetSubPage(e, 0, sp).IsOK());
        zImageTextHandler texts(form, 2, 0);
        // A separate error object, because the failure may already show in StartTextGroups. Its
        // return value is left alone and the code is checked below.
        zpError start(kNoError);
        sp.StartTextGroups(start, texts);
        zTextImage rect(2);
        zTextImageData text;
        bool got = texts.GetNext(rect, text);
        // The damage may be noticed at the start, with code 120, or only when the first text is
        // fetched. In both cases GetNext must not deliver a text.
        EXPECT_TRUE(start.GetCode() == 120 || !got) << c.name;
        EXPECT_FALSE(got) << c.name;
        }
        // The next turn writes f.tpl again under the same name. The list has to go first, then the
        // shared file and the unused cache entries, so that the new content is read and not the
        // one still held open.
        zctDestroyFormSetList(mList, 1);
        mList = nullptr;
        zctDataHome::CloseSharedResourceFile();
        zosXPResFile::CloseUnusedCacheEntries();
    }
}

}  // namespace
