// Test support: a value form over a builder-made template with an image of
// three sub-pages (the second of kind 1), fields of each display rule, a
// dynamic table that overflows its block and a plain side-by-side array.
#pragma once

#include <string>

#include "Src/High/SS/Image/iFrmImg.h"
#include "Src/High/SS/Image/ifWinImg.h"
#include "Src/Low/AT/Image/iImgPrim.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tests/Src/Low/AT/Image/Support/RecordingPainter.h"

namespace imgtest {

// Supplies the template text, value helpers, fixture and failing painter that the image tests
// share. SetUp joins the field and image blocks into a one-form template, opens it and sets the
// recording painter to the image's resolution; tests then draw and read the painter's log. These
// numbers are positions in the field list below, so WRK, the ninth entry there, must stay 9 here.
// A field inserted in the middle shifts the later ones, and the table ranges, limits, pick lists
// and field strings that refer to them by number shift too.
enum Field : uint16_t {
    kTxt = 1,    // Text, at most 10 characters
    kMon = 2,    // Money, 0x8000
    kZer = 3,    // Money, 0x2 and 0x200000, if-zero text "NONE"
    kPick = 4,   // Text, pick list
    kHide = 5,   // Text, 0x100000
    kDesc = 6,   // table T1 (dynamic): description
    kAmt = 7,    // table T1: amount, totals column
    kAmt2 = 8,   // table T1: second totals column
    kWork = 9,   // on the kind-1 sub-page
    kSide = 10,  // table T2: rows 3 to 5 side by side
};

// Table T1 takes fields 6 to 8 with 20 rows and T2 takes field 10 with 5 rows. Both ranges are
// given by field number, so the columns of a table have to stay next to each other in the list.
inline const char kFields[] = R"(<fields id="1900">
  <field id="TXT" kind="7"/><field id="MON" kind="11" flags="0x8000"/><field id="ZER" kind="11" flags="0x200002"/>
  <field id="PCK" kind="7" flags="0x100"/><field id="HID" kind="7" flags="0x100000"/>
  <field id="DESC" kind="7" flags="0x40"/><field id="AMT" kind="10" flags="0x240"/><field id="AMT2" kind="10" flags="0x240"/>
  <field id="WRK" kind="7"/><field id="SIDE" kind="10" flags="0x40"/></fields>
  <tables id="2000"><table id="T1" first="6" last="8" rows="20" label="1"/><table id="T2" first="10" last="10" rows="5" label="1"/></tables>
  <limits id="2160"><entry field="1" maxLength="10"/></limits>
  <pickLists id="2170"><entry field="4"><choice value="S" text="Single"/><choice value="M" text="Married"/></entry></pickLists>
  <fieldStrings id="2172"><entry field="3">NONE</entry></fieldStrings>
  <fieldStrings id="2101" kind="1"><entry field="1">Other income</entry></fieldStrings>
  <statementTables id="4210"><table label="T1" link="" third="" oneRow="0"/></statementTables>)";

// Meant to be appended to the field block, whose ids it refers to. Columns are placed relative to
// their block and blocks relative to their sub-page: AMT at 250 in the block at 20 is drawn at
// 270. T1's block is 100 high with rows of 20 and thus holds 5 of its 20 rows, which makes it
// overflow; T2 fills its width of 90 with three cells of 30. Many expected values in the tests are
// sums of these numbers.
inline const char kImage[] = R"(<image set="1" valueWidth="2" resolution="100 100" width="850">
  <subPage height="300">
    <fill x="5" y="5" width="50" height="10" colour="6"/>
    <bitmap ref="0" x="700" y="5"/>
    <text x="10" y="20" width="100" height="10" style="7">Wages</text>
    <field ref="TXT"/><field ref="MON"/><field ref="ZER"/><field ref="PCK"/><field ref="HID"/>
    <fieldArray ref="T1"/>
    <hline x="0" y="299" length="850"/>
  </subPage>
  <subPage height="200" kind="1">
    <field ref="WRK"/>
    <fieldArray ref="T2"/>
  </subPage>
  <subPage height="200">
    <vline x="400" y="10" length="50"/>
  </subPage>
  <fieldImage field="TXT" x="10" y="40" width="100" height="10" style="1"/>
  <fieldImage field="MON" x="200" y="40" width="100" height="10" style="1"/>
  <fieldImage field="ZER" x="320" y="40" width="100" height="10" style="1"/>
  <fieldImage field="PCK" x="440" y="40" width="100" height="10" style="1"/>
  <fieldImage field="HID" x="560" y="40" width="100" height="10" style="1"/>
  <fieldImage field="DESC" x="0" y="0" width="200" height="20" style="1"/>
  <fieldImage field="AMT" x="250" y="0" width="100" height="20" style="1"/>
  <fieldImage field="AMT2" x="400" y="0" width="100" height="20" style="1"/>
  <fieldImage field="WRK" x="10" y="20" width="100" height="10" style="1" value="1"/>
  <fieldImage field="SIDE" x="0" y="0" width="30" height="20" style="1"/>
  <block table="T1" x="20" y="100" width="500" height="100" first="1" last="5" stacked="1" dynamic="1"/>
  <dynTable table="T1" x="20" y="100" width="500" rowHeight="20" header="15"/>
  <block table="T2" x="10" y="50" width="90" height="20" first="3" last="5" stacked="0" subPage="1"/>
  <bitmapData dpi="100" width="16" height="2">80 01 ff ff</bitmapData>
</image>)";

// The strings are found by position, counted from 0. The plain digits are fillers that keep "See
// statement" at 4, "See %s" at 5 and "Stmt %s" at 8.
inline const char kHeaderStrings[] =
    R"(<strings id="7000"><s>0</s><s>1</s><s>2</s><s>3</s><s>See statement</s><s>See %s</s><s>6</s><s>7</s><s>Stmt %s</s></strings>)";

// Sets a value as the user would (the form takes the value over); the code.
inline Error_t_t SetValue(zccValueForm* form, uint16_t field, uint16_t row, zccValue* value)
{
    zpError err(0);
    // The caller must neither delete nor reuse the value afterwards. The status starts at 0 for
    // each call, so the code returned belongs to this value alone.
    form->SetValue(err, field, row, value, 1, nullptr, 0, 0xFFFF, 0xFF);
    return err.GetCode();
}

inline zccValue* TextValue(const char* text)
{
    zpError err(0);
    // Type 7 is also the kind of the text fields in the template. The new value belongs to the
    // caller until it is given to a form.
    return new zccValue(err, 7, text, 0);
}

// A print image: the print rules of the field text.
class PrintImage : public zFormImage {
public:
    using zFormImage::zFormImage;
    bool IsPrintImage() const override { return true; }
};

class ImageWorld : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        // The base world has to exist before a template can be written into it, and the template
        // has to be written before the set is opened.
        WriteTemplate(std::string(kFields) + kImage);
        Open("V");
        // Equal to the resolution in the image block, which keeps drawn coordinates the same as
        // those in the template.
        mPainter.resX = mPainter.resY = 100;
    }
    void TearDown() override
    {
        // Both switches are static, so a test that turned one on would otherwise change the
        // drawing in the tests after it.
        zFormImage::SetNoteMarkerSwitch(0);
        zFormImage::SetGridTableSwitch(0);
        fvtest::ValueWorld::TearDown();
    }
    void WriteTemplate(const std::string& blocks)
    {
        // Replaces v.tpl with a header in group 1 and form F in group 2. A test that calls this
        // again closes the world first and opens it afterwards.
        Write("v.tpl", fvtest::Template(fvtest::HeaderHome(1, "V", 1, kHeaderStrings) +
                                        fvtest::FormHome(2, "F", "V", 1, 1, blocks, "copyType=\"1\"")));
    }
    static Error_t_t Set(zccValueForm* form, uint16_t field, uint16_t row, zccValue* value)
    {
        return SetValue(form, field, row, value);
    }
    static zccValue* Text(const char* text) { return TextValue(text); }
    static zccValue* Num(uint8_t type, uint32_t data)
    {
        zpError err(0);
        return new zccValue(err, type, data, 0);
    }
    // Draws sub-page n with a clip over the whole image.
    zpError Draw(zFormImage& image, uint16_t n, int32_t offset, uint16_t lineMode = 1)
    {
        zpError err(0);
        // The page list must be loaded before a sub-page is taken from it and is unloaded after
        // the drawing. A failure to load or find the page is reported as a test failure here; the
        // returned status is for the caller to check.
        zImageSubPageList pages(image.GetFormTemplate(), image.GetImageSet());
        EXPECT_TRUE(pages.Load().IsOK());
        zImageSubPage page(image.GetValueWidth());
        EXPECT_TRUE(pages.GetSubPage(err, n, page).IsOK());
        // Runs from -1 to 2000 both ways, well beyond the 850 by 700 image, so the clip cuts
        // nothing off.
        zImageClip clip{1, -1, -1, 2000, 2000};
        image.DrawSubPage(err, clip, page, offset, &mPainter, lineMode);
        pages.Unload();
        return err;
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        // rfind with position 0 tests for a prefix. Lines, boxes and bitmaps are dropped, and the
        // texts keep the order in which they were drawn.
        for (const std::string& line : mPainter.log)
            if (line.rfind("Text ", 0) == 0 || line.rfind("FieldText ", 0) == 0)
                out.push_back(line);
        return out;
    }

    fvtest::RecordingPainter mPainter;
};

}  // namespace imgtest

namespace imgtest {

// Fails the calls whose kind is named, after recording them.
class FailingPainter : public fvtest::RecordingPainter {
public:
    // Zero lets the call through with the status it came with; any other value becomes the answer
    // of that kind of call.
    Error_t_t fillCode = 0, runsCode = 0;
    std::string notice3, notice4;  // field texts answered with 10253 and 10254

    zpError FillBox(zpError& e, int16_t x, int16_t y, int16_t w, int16_t h, uint8_t c) override
    {
        // Recorded first, so the log also shows the call that failed. The error is both stored in
        // the caller's status and returned.
        RecordingPainter::FillBox(e, x, y, w, h, c);
        return fillCode ? (e = zpError(fillCode)) : e;
    }
    zpError DrawFieldText(zpError& e, int16_t x, int16_t y, int16_t w, int16_t h, const zFieldTextRuns& runs) override
    {
        RecordingPainter::DrawFieldText(e, x, y, w, h, runs);
        return runsCode ? (e = zpError(runsCode)) : e;
    }
    zpError DrawText(zpError& e, int16_t x, int16_t y, int16_t w, int16_t h, uint16_t f0, uint16_t f1,
                     const zTextStyleIndex& style, uint8_t kind, uint8_t format, uint16_t state, int8_t flags,
                     uint32_t fieldFlags, uint32_t align, const char* text, uint16_t fit) override
    {
        RecordingPainter::DrawText(e, x, y, w, h, f0, f1, style, kind, format, state, flags, fieldFlags, align, text,
                                   fit);
        // An empty notice text is switched off, or it would match every empty field. If both
        // notices name the same text, the second test wins and the answer is 10254.
        if (text && !notice3.empty() && notice3 == text)
            e = zpError(10253);
        if (text && !notice4.empty() && notice4 == text)
            e = zpError(10254);
        return e;
    }
};

}  // namespace imgtest
