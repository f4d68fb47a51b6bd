// One-dimensional bar codes: patterns, drawing, the text form and the printed field.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Src/High/SS/Image/iPrntFrm.h"
#include "Src/High/SS/Image/ipPrintR.h"
#include "Src/Low/AT/Image/iBar1D.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Src/High/SS/Image/barcodeFixture.h"

namespace {

using namespace prttest;
using namespace bartest;

// Bars kept as rectangles.
class Bars : public zif1DBarcodeBase {
public:
    // Kept in drawing order, so back() is the last bar drawn and an index finds the nth bar.
    std::vector<Rect> rects;
    void DrawRect(double x1, double y1, double x2, double y2) override { rects.push_back({x1, y1, x2, y2}); }
};

// Turns the outcome of a call into one string to compare: "code text" for zpCStringException,
// what() for a standard exception and "" when nothing was thrown. An exception of another type
// passes through and fails the test.
std::string Message(const std::function<void()>& run)
{
    try {
        run();
    } catch (const zpCStringException& e) {
        return std::to_string(e.GetErrorCode()) + " " + e.GetText();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

TEST(OneDBarcode, Interleaved2of5PadsOddLengths)
{
    std::string pattern;
    // Digits are encoded in pairs, so the odd "12345" becomes "012345": three pairs of ten
    // elements plus four for the start and four for the stop make 38.
    zif1DBarcodeBase::EncodeInterleaved2of5(pattern, "12345");
    // Three pair groups of ten between the start and the stop.
    EXPECT_EQ(pattern.size(), 38u);
    EXPECT_EQ(pattern.substr(0, 4), "NnNn");
    EXPECT_EQ(pattern.substr(34), "WnNn");
    std::string padded;
    zif1DBarcodeBase::EncodeInterleaved2of5(padded, "012345");
    EXPECT_EQ(pattern, padded);
    // The string still holds the 38 elements from above, so an exact match also shows that the
    // encoder replaces its output and does not append. Capitals are bars and small letters spaces,
    // N narrow and W wide; both digits of "00" are NNWWN, one in the bars and one in the spaces.
    zif1DBarcodeBase::EncodeInterleaved2of5(pattern, "00");
    EXPECT_EQ(pattern, "NnNnNnNnWwWwNnWnNn");
    EXPECT_EQ(Message([] { std::string p; zif1DBarcodeBase::EncodeInterleaved2of5(p, "A1"); }),
              "10277 The char 'A' in the string \"A1\" is not valid for a 2 of 5 barcode.");
}

TEST(OneDBarcode, Code39TakesLowerCaseAsUpperAndRefusesTheRest)
{
    std::string lower, upper;
    zif1DBarcodeBase::EncodeCode39(lower, "abc-1");
    zif1DBarcodeBase::EncodeCode39(upper, "ABC-1");
    EXPECT_EQ(lower, upper);
    // Five data characters plus the start and stop characters, nine elements each.
    EXPECT_EQ(upper.size(), 9u * 7);
    EXPECT_EQ(upper.substr(0, 9), "NwNnWnWnN");
    // The four symbols, each with its own standard group.
    struct Symbol {
        const char* data;
        const char* group;
    } symbols[] = {{"$", "NwNwNwNnN"}, {"%", "NnNwNwNwN"}, {"/", "NwNwNnNwN"}, {"+", "NwNnNwNwN"}};
    for (const Symbol& c : symbols) {
        std::string p;
        zif1DBarcodeBase::EncodeCode39(p, c.data);
        // The first nine elements are the start character, so the data begins at offset 9.
        EXPECT_EQ(p.substr(9, 9), c.group) << c.data;
    }
    // The asterisk is Code 39's own start and stop character and therefore cannot be data.
    for (const char* bad : {"*", "_"})
        EXPECT_EQ(Message([bad] { std::string p; zif1DBarcodeBase::EncodeCode39(p, bad); }),
                  std::string("10277 The char '") + bad + "' is not valid for a 3 of 9 barcode");
    Bars bars;
    bars.SetSymbology(1);
    std::string message;
    // ValidateData reports through its result and message, without the 10277 that the encoder's
    // exception carries.
    EXPECT_FALSE(bars.ValidateData(message, "A*B"));
    EXPECT_EQ(message, "The char '*' is not valid for a 3 of 9 barcode");
    bool ok = true;
    bars.SetData(ok, "A*B");
    EXPECT_FALSE(ok);
    // After a refusal GetData gives "0", not the refused text, so a caller has to look at the
    // flag.
    EXPECT_EQ(bars.GetData(), "0");
    bars.SetData(ok, "AB 12");
    EXPECT_TRUE(ok);
    EXPECT_EQ(bars.GetData(), "AB 12");
}

TEST(OneDBarcode, ModuleWidthsOutsideTheRangeKeepTheDefault)
{
    Bars bars;
    // One value lies below the accepted range and one above it; both are ignored without an error.
    for (double bad : {0.0005, 12.0})
        bars.SetModuleWidth(bad);
    EXPECT_DOUBLE_EQ(bars.GetModuleWidth(), 1.0 / 72);
    bars.SetModuleWidth(0.01);
    EXPECT_DOUBLE_EQ(bars.GetModuleWidth(), 0.01);
}

// The advance over the whole symbol, in modules.
double Extent(int orientation, int symbology, const std::string& data)
{
    Bars bars;
    bars.SetOrientation(orientation);
    bars.SetSymbology(symbology);
    bars.SetModuleWidth(0.01);
    bars.Draw(0, 1000, 500, 2000, 100, data);  // a module is one device unit
    // Nothing drawn counts as extent 0; back() on an empty vector would be undefined.
    if (bars.rects.empty())
        return 0;
    const Rect& last = bars.rects.back();
    // Orientation 0 advances from x = 0, orientation 1 from y = 1000 upwards in value, and
    // orientation 2 from y = 2000 downwards in value, so each is measured from its own starting
    // edge.
    return orientation == 0 ? last.x2 : orientation == 1 ? last.y2 - 1000 : 2000 - last.y1;
}

TEST(OneDBarcode, WideSpacesAreWiderInOrientationOne)
{
    // "00": NnNn NnNnWwWwNn WnNn, two wide spaces before the last bar.
    EXPECT_DOUBLE_EQ(Extent(0, 0, "00"), 2 * 1 + 2 * 1.2 + 3 * 1 + 2 * 2.5 + 3 * 1.2 + 2 * 3.2 + 2.5 + 1.2 + 1);
    // In modules a narrow bar is 1, a wide bar 2.5, a narrow space 1.2 and a wide space 3.2, which
    // gives 27.1 for "00" in orientation 0. The final narrow space is not counted, as the measure
    // ends at the last bar. Orientation 1 makes a wide space 3.7, so two of them add 1 and give
    // 28.1.
    EXPECT_NEAR(Extent(1, 0, "00") - Extent(0, 0, "00"), 2 * 0.5, 1e-9);
    EXPECT_NEAR(Extent(2, 0, "00"), Extent(0, 0, "00"), 1e-9);
    // Code 39 leaves a 1.2-module gap after each character.
    Bars bars;
    bars.SetSymbology(1);
    bars.SetModuleWidth(0.01);
    // Empty data still draws the start and stop characters, five bars each.
    bars.Draw(0, 0, 100, 100, 100, "");
    ASSERT_EQ(bars.rects.size(), 10u);
    const double character = 3 * 1 + 2 * 2.5 + 3 * 1.2 + 3.2;
    // Bar 5 is the first bar of the second character. The start character NwNnWnWnN measures 14.8
    // modules, so with the gap it begins at 16.
    EXPECT_DOUBLE_EQ(bars.rects[5].x1, character + 1.2);
}

TEST(OneDBarcode, OtherSymbologiesAndOrientationsDrawNothing)
{
    EXPECT_EQ(Extent(0, 2, "12"), 0);
    EXPECT_EQ(Extent(3, 0, "12"), 0);
}

TEST(OneDBarcode, TextFormRoundTripsBlanks)
{
    Bars bars;
    bars.SetSymbology(1);
    bars.SetOrientation(2);
    // The symbology was chosen before SetData below, because letters and blanks would not be valid
    // 2 of 5 data.
    bars.SetModuleWidth(0.02);
    bool ok = false;
    bars.SetData(ok, "AB C D");
    std::string text;
    bars.ToString(text);
    // The lines are version, symbology, orientation, module width and data, with each blank of the
    // data written as a tilde.
    EXPECT_EQ(text, "1\n1\n2\n0.02\nAB~C~D");
    Bars back;
    back.FromString(text);
    EXPECT_EQ(back.GetData(), "AB C D");
    EXPECT_EQ(back.GetSymbology(), 1);
    EXPECT_EQ(back.GetOrientation(), 2);
    EXPECT_DOUBLE_EQ(back.GetModuleWidth(), 0.02);
    EXPECT_THROW(back.FromString("2\n1\n0\n0.01\nX"), std::runtime_error);
    EXPECT_THROW(back.FromString(""), std::runtime_error);
    // The version is judged before the remaining lines are needed: "7" alone gives the version
    // error, not one about missing values.
    EXPECT_EQ(Message([&] { back.FromString("7"); }),
              "Error Unknown data version for barcode  @ zif1DBarcodeBase, 630");
}

TEST(OneDBarcode, ThrowHelpersBuildTheirTexts)
{
    EXPECT_EQ(Message([] { ThrowLogicError("bad", "here", 3); }), "bad  @ here, 3");
    // A null message becomes "Unknown Error". An empty place drops the "@" part but leaves a
    // trailing blank, as the next check shows.
    EXPECT_EQ(Message([] { ThrowInvalidArgument(nullptr, nullptr, 0); }), "Unknown Error");
    EXPECT_EQ(Message([] { ThrowRuntimeError("x", "", 1); }), "x ");
    EXPECT_EQ(Message([] { ThrowRuntimeErrorWithCode("m", 42, "f", 7); }), "m Error 42, @ f, 7");
    EXPECT_EQ(Message([] { ThrowRuntimeErrorWithCode(nullptr, 42, nullptr, 7); }), "Error 42");
    EXPECT_THROW(ThrowInvalidArgument("a", "b", 1), std::invalid_argument);
    EXPECT_THROW(ThrowLogicError("a", "b", 1), std::logic_error);
    std::string text = "aaa";
    // The replacement contains the searched text, so the scan must resume after what it inserted;
    // rescanning it would never end.
    ReplaceAllText(text, "a", "aa");
    EXPECT_EQ(text, "aaaaaa");
}

// The numbers follow the order of the fields in kFields.
enum Field : uint16_t { kI25 = 1, kC39 = 2, kNoLength = 3, kOther = 4, kCaption = 5 };

const char kFields[] = R"(<fields id="1900">
  <field id="I25" kind="7" format="9"/><field id="C39" kind="7" format="9"/><field id="NOLEN" kind="7" format="9"/>
  <field id="OTHER" kind="7" format="9"/><field id="CAP" kind="7"/>
  </fields>)";

const char kRest[] = R"(
  <fieldImage field="I25" x="100" y="100" width="300" height="50" style="1"/>
  <fieldImage field="C39" x="100" y="200" width="300" height="50" style="1"/>
  <fieldImage field="NOLEN" x="100" y="300" width="300" height="50" style="1"/>
  <fieldImage field="OTHER" x="100" y="400" width="300" height="50" style="1"/>
  <fieldImage field="CAP" x="100" y="500" width="300" height="10" style="1"/>)";

class OneDFieldTest : public PrintWorld {
protected:
    zccValueForm* Build()
    {
        // The second text is the symbology, the fourth the module width in inches and the last the
        // bar length in inches. NOLEN leaves the length empty, OTHER names a symbology that has no
        // drawing, and CAP has no entry at all.
        const std::string lists = "<fieldStringLists id=\"4126\">" + Entry(kI25, {"0", "0", "0", "0.01", "0.5"}) +
                                  Entry(kC39, {"0", "1", "0", "0.01", "0.5"}) +
                                  Entry(kNoLength, {"0", "0", "0", "0.01", ""}) +
                                  Entry(kOther, {"0", "2", "0", "0.01", "0.5"}) + "</fieldStringLists>";
        std::vector<SubPage> subPages = {
            {792, 0, R"(<field ref="I25"/><field ref="C39"/><field ref="NOLEN"/><field ref="OTHER"/><field ref="CAP"/>)"}};
        WriteForms({Form(2, "P", 1, std::string(kFields) + lists + Image(subPages, {{}}, kRest))});
        return Top("P");
    }
    // Calls Print1DBarcode with a hand-made record, without a page print in between. The
    // parameters are found through fieldNumber, so the same record geometry serves all fields
    // here.
    zpError PrintField(zccValueForm* form, uint16_t field, const char* text)
    {
        zpError err(0);
        zFormPrintImage image(err, &mKeeper);
        image.AttachForm(err, form);
        EXPECT_TRUE(err.IsOK());
        zTextImageRecord record;
        record.kind = 7;
        record.format = 9;
        record.fieldNumber = field;
        record.text = text;
        record.x = 100;
        record.y = 100;
        record.width = 300;
        record.height = 50;
        // The bar counts in the tests are per call.
        mKeeper.rects.clear();
        return image.Print1DBarcode(err, &mKeeper, record);
    }
    KeepingPainter mKeeper;
};

TEST_F(OneDFieldTest, BarsAreDrawnAtTheFieldInDeviceUnits)
{
    auto* form = Build();
    ASSERT_TRUE(PrintField(form, kI25, "12").IsOK());
    // Two start bars, five for the one pair "12" and two stop bars.
    ASSERT_EQ(mKeeper.rects.size(), 2u + 5 + 2);
    const zTextDrawRecord box = [&] {
        zTextImageRecord r;
        r.x = 100;
        r.y = 100;
        r.width = 300;
        r.height = 50;
        return mKeeper.MakeTextRect(r, 0, 0);
    }();
    EXPECT_DOUBLE_EQ(mKeeper.rects[0].x1, box.x);
    EXPECT_DOUBLE_EQ(mKeeper.rects[0].y1, box.y);
    EXPECT_DOUBLE_EQ(mKeeper.rects[0].x2 - mKeeper.rects[0].x1, 0.01 * 300);  // 300 dpi painter
    // The bar length comes from the parameters, 0.5 inch * 300 = 150 units, and not from the
    // record's height of 50.
    EXPECT_DOUBLE_EQ(mKeeper.rects[0].y2 - mKeeper.rects[0].y1, 150);

    // A null text prints as "000000", three pairs, so 19 bars.
    ASSERT_TRUE(PrintField(form, kI25, nullptr).IsOK());
    EXPECT_EQ(mKeeper.rects.size(), 2u + 3 * 5 + 2) << "000000";
    ASSERT_TRUE(PrintField(form, kC39, "ab").IsOK());
    // Start, A, B and stop at five bars each.
    EXPECT_EQ(mKeeper.rects.size(), 4u * 5);
    EXPECT_TRUE(PrintField(form, kOther, "12").IsOK());
    EXPECT_TRUE(mKeeper.rects.empty());
    // The symbology without a drawing succeeded silently, whereas a missing length is an error and
    // leaves no bars.
    EXPECT_EQ(PrintField(form, kNoLength, "12").GetCode(), 6u);
    EXPECT_TRUE(mKeeper.rects.empty());
    EXPECT_EQ(PrintField(form, kC39, "a_b").GetCode(), 10277u);
    // CAP has no parameter list, which is a different error from bad data.
    EXPECT_EQ(PrintField(form, kCaption, "12").GetCode(), 10276u);
}

TEST_F(OneDFieldTest, OutsideTheDrawingWindowNothingIsDrawn)
{
    auto* form = Build();
    // The field at x 100, y 100 lies outside this window; being skipped counts as success.
    mKeeper.SetDrawWindow(500, 0, 100, 850, 0, 0);
    ASSERT_TRUE(PrintField(form, kI25, "12").IsOK());
    EXPECT_TRUE(mKeeper.rects.empty());
    mKeeper.ClearDrawWindow();
}

TEST_F(OneDFieldTest, AnErrorReachesThePagePrint)
{
    auto* form = Build();
    ASSERT_EQ(Set(form, kC39, 0, Text("A*")), 0u);
    auto image = Attach(form);
    zifgPrintCollections none;
    zpError err(0);
    image->PrintPage(err, 1, 0, 0, 2550, 3300, 1, 0, 0, &none);
    // A bad one-dimensional code fails the page, and the run below ends with the same code.
    EXPECT_EQ(err.GetCode(), 10277u);

    zpMoveableArrayList list;
    list.Add(form);
    zPrintFormsOptions options;
    zPrintOutcome outcome;
    zPrintForms run(outcome, &list, &mPainter, nullptr, "doc", 0, &options);
    EXPECT_EQ(outcome.GetStatus().GetCode(), 10277u);
}

}  // namespace
