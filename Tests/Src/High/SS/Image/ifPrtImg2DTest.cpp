// PDF417 fields: the parameters, the pattern and the bitmap, dropping records and the printed symbol.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Interface/ILogger.h"
#include "Platform/Pdf417/Pdf417Kit.h"
#include "System/src/ApiBus.h"
#include "Src/High/SS/Image/iPrntFrm.h"
#include "Src/High/SS/Image/ipPrintR.h"
#include "Src/Low/AT/Image/iBarAtt.h"
#include "Src/Low/AT/Image/iBarBmp.h"
#include "Tests/Src/High/SS/Image/barcodeFixture.h"

namespace {

using namespace prttest;
using namespace bartest;

// The numbers follow the order in kFields. kBar3 has no field image, so it is reached through
// PrintBar alone and adds nothing to a page print.
enum Field : uint16_t { kBar = 1, kCaption = 2, kBroken = 3, kBar2 = 4, kBar3 = 5 };

// Applies texts[0..11] (null for absent) to a fresh kit.
Error_t_t Apply(std::vector<const char*> texts, zPdf417Kit* out = nullptr, uint16_t* resolution = nullptr)
{
    // Absent positions become null, so a case lists just the leading texts it needs.
    texts.resize(12, nullptr);
    // A new kit for each call keeps settings of one case from reaching the next.
    zPdf417Kit kit;
    uint16_t dpi = 0;
    zpError err(0);
    zFormPrintImage::ApplyPDF417Parameters(err, kit, dpi, texts.data());
    if (out)
        *out = kit;
    if (resolution)
        *resolution = dpi;
    return err.GetCode();
}

TEST(Pdf417Parameters, AppliedInOrderWithTheirErrors)
{
    // Counting from 0, texts 4 and 5 (columns and rows) fail when one is given without the other,
    // while texts 6 and 7 fail when both are given. Text 8 is the resolution: 0 and 600 are
    // refused and 599 is accepted. The remaining failures are single values out of range.
    struct Case {
        std::vector<const char*> texts;
        Error_t_t code;
    } cases[] = {
        {{"0", "", "", "", "4", ""}, 10266},
        {{"0", "", "", "", "", "10"}, 10266},
        {{"0", "", "0", "", "4", "10"}, 0},
        {{"0", "", "", "", "", "", "2", "10"}, 10266},
        {{"0", "", "", "", "", "", "2"}, 0},
        {{"0", "", "", "", "", "", "", "10"}, 0},
        {{"0", "", "", "", "", "", "", "", "0"}, 10266},
        {{"0", "", "", "", "", "", "", "", "600"}, 10266},
        {{"0", "", "", "", "", "", "", "", "599"}, 0},
        {{"0", "2"}, 0},
        {{"0", "3"}, 0},
        {{"0", "5"}, 10266},
        {{"0", "", "", "5"}, 10266},
        {{"0", "", "", "", "", "", "", "", "", "50"}, 10266},
        {{"0", "", "", "", "", "", "9"}, 10266},
    };
    for (const Case& c : cases) {
        // The cases have no names, so the joined texts identify the failing one; a null would show
        // as "-".
        std::string shown;
        for (const char* t : c.texts)
            shown += std::string(t ? t : "-") + ",";
        EXPECT_EQ(Apply(c.texts), c.code) << shown;
    }
    uint16_t dpi = 0;
    EXPECT_EQ(Apply({"0", "", "", "", "", "", "", "", "599"}, nullptr, &dpi), 0u);
    EXPECT_EQ(dpi, 599);
    EXPECT_EQ(Apply({"0"}, nullptr, &dpi), 0u);
    // Without text 8 the resolution is 100.
    EXPECT_EQ(dpi, 100);
}

TEST(Pdf417Parameters, OnlyExactlyOneSetsTheSwitch)
{
    // Text 10 is compared as a string: "01" and "true" leave the switch off and raise no error.
    for (const auto& [text, on] : std::vector<std::pair<const char*, bool>>{{"1", true}, {"true", false}, {"01", false}}) {
        zPdf417Kit kit;
        ASSERT_EQ(Apply({"0", "", "", "", "", "", "", "", "", "", text}, &kit), 0u);
        EXPECT_EQ(kit.GetSwitch(), on) << text;
    }
}

zPdf417SymbolInfo Info(uint32_t width, uint32_t rows, uint32_t height)
{
    zPdf417SymbolInfo info;
    info.width = width;
    info.rows = rows;
    info.height = height;
    info.columns = 1;
    return info;
}

TEST(Pdf417Rendering, SymbolRowsStretchOverTheBitmapRows)
{
    std::string pattern;
    // Each character is a run length, so the rows cycle through "11", "21" and "31": one, two or
    // three black modules, then one white.
    for (int r = 0; r < 10; ++r)
        pattern += std::string(1, char('1' + r % 3)) + "1\n";
    zifDynamicBitmap bitmap;
    zpError err(0);
    // Ten pattern rows over 30 bitmap rows give each pattern row three. Bitmap row 4 belongs to
    // pattern row 4 / 3 = 1 and so has two black modules.
    zFormPrintImage::RenderPatternToBitmap(err, bitmap, 100, Info(18, 10, 30), pattern.c_str());
    ASSERT_TRUE(err.IsOK());
    // 18 modules are padded to a multiple of 32 bits, hence 32 bits or 4 bytes a row.
    EXPECT_EQ(bitmap.GetRowWidth(), 32u);
    EXPECT_EQ(bitmap.GetBytesPerRow(), 4u);
    for (uint32_t row = 0; row < 30; ++row) {
        const uint32_t blacks = 1 + (row / 3) % 3;
        // Testing the last black module and the one after it pins the edge exactly.
        EXPECT_TRUE(bitmap.IsBlack(row, blacks - 1, true)) << row;
        EXPECT_FALSE(bitmap.IsBlack(row, blacks, true)) << row;
    }
}

TEST(Pdf417Rendering, RunsAlternateBlackFirstAndZeroBitsAreBlack)
{
    zifDynamicBitmap bitmap;
    zpError err(0);
    // The digits are hexadecimal: 1 black, 15 white and 2 black modules fill the width of 18.
    zFormPrintImage::RenderPatternToBitmap(err, bitmap, 100, Info(18, 1, 1), "1F2\n");
    ASSERT_TRUE(err.IsOK());
    for (uint32_t c = 0; c < 18; ++c)
        EXPECT_EQ(bitmap.IsBlack(0, c, true), c == 0 || c >= 16) << c;
    EXPECT_EQ(bitmap.GetBits()[0], 0x7F);  // one black module, then white
    // The highest bit is the leftmost module. Byte 2 starts at module 16, so its two top bits are
    // 0 for black and the six padding bits stay 1, which is white: 0011 1111.
    EXPECT_EQ(bitmap.GetBits()[2], 0x3F);
}

TEST(Pdf417Rendering, MalformedPatternsAre10269)
{
    // 'G' and '/' lie just outside the hexadecimal digits, "11" lacks its line end, "" has no row,
    // and "9A" is 9 + 10 = 19 modules for a width of 18.
    for (const char* bad : {"1G\n", "1/\n", "11", "", "9A\n"}) {
        zifDynamicBitmap bitmap;
        zpError err(0);
        zFormPrintImage::RenderPatternToBitmap(err, bitmap, 100, Info(18, 1, 1), bad);
        EXPECT_EQ(err.GetCode(), 10269u) << bad;
    }
    zifDynamicBitmap bitmap;
    zpError err(0);
    zFormPrintImage::RenderPatternToBitmap(err, bitmap, 100, Info(18, 1, 1), nullptr);
    // A null pattern is a bad call, code 6, and not a malformed pattern.
    EXPECT_EQ(err.GetCode(), 6u);
}

TEST(Pdf417Rendering, EncodingWithoutDataIs10270)
{
    zifDynamicBitmap bitmap;
    zpError err(0);
    // The other eleven entries are null by aggregate initialization, so the parameters are
    // acceptable and the missing data is what fails.
    const char* texts[12] = {"0"};
    zFormPrintImage::EncodePDF417Symbol(err, bitmap, nullptr, 4, texts);
    EXPECT_EQ(err.GetCode(), 10270u);
}

const char kFields[] = R"(<fields id="1900">
  <field id="BAR" kind="7" format="8"/><field id="CAP" kind="7"/><field id="BAD" kind="7" format="8"/>
  <field id="BAR2" kind="7" format="8"/><field id="BAR3" kind="7" format="8"/>
  </fields>)";

const char kRest[] = R"(
  <fieldImage field="BAR" x="100" y="100" width="300" height="100" style="1"/>
  <fieldImage field="CAP" x="100" y="300" width="300" height="10" style="1"/>
  <fieldImage field="BAD" x="100" y="400" width="300" height="100" style="1"/>
  <fieldImage field="BAR2" x="100" y="500" width="300" height="100" style="1"/>)";

class Pdf417FieldTest : public PrintWorld {
protected:
    // Parameters of the BAR fields (1, 4, 5); BAD carries a wrong version.
    zccValueForm* Build(const std::vector<std::string>& parameters, const std::vector<std::string>& second = {"0"},
                        const std::vector<std::string>& third = {"0"})
    {
        const std::string lists = "<fieldStringLists id=\"4123\">" + Entry(kBar, parameters) +
                                  Entry(kBroken, {"1"}) + Entry(kBar2, second) + Entry(kBar3, third) +
                                  "</fieldStringLists>";
        // BAR3 is on no sub-page, so a page print meets BAR, BAD and BAR2 in this order.
        std::vector<SubPage> subPages = {{792, 0, R"(<field ref="BAR"/><field ref="CAP"/><field ref="BAD"/><field ref="BAR2"/>)"}};
        WriteForms({Form(2, "P", 1, std::string(kFields) + lists + Image(subPages, {{}}, kRest))});
        return Top("P");
    }
    // Prints the BAR field with the text through the keeping painter.
    zpError PrintBar(zccValueForm* form, const char* text, uint16_t field = kBar)
    {
        zpError err(0);
        // A new image for each call means that GetBarcodeNotices covers the latest print alone. It
        // is a member so that a test can still read the notices after this method returns. The
        // painter's bitmaps, in contrast, pile up until a test clears them.
        mImage = std::make_unique<zFormPrintImage>(err, &mKeeper);
        mImage->AttachForm(err, form);
        EXPECT_TRUE(err.IsOK());
        zTextImageRecord record;
        record.kind = 7;
        record.format = 8;
        record.fieldNumber = field;
        record.text = text;
        record.x = 100;
        record.y = 100;
        return mImage->Print2DBarcode(err, &mKeeper, record);
    }
    KeepingPainter mKeeper;
    std::unique_ptr<zFormPrintImage> mImage;
};

const std::string kSample = "W2 2025\r123-45-6789\rJOHN Q PUBLIC\r";

TEST_F(Pdf417FieldTest, StandardTruncatedAndMicroSymbolsCarryTheData)
{
    // The extra is the width in modules beyond the data columns of 17 modules each: 3 * 17 + 69 =
    // 120 for the standard symbol and 3 * 17 + 35 = 86 for the truncated one. An extra of 0 marks
    // MicroPDF417, whose four-column symbol is 99 wide.
    struct Case {
        const char* type;
        int symbology;
        int columns;
        int extra;
    } cases[] = {{"0", BARCODE_PDF417, 3, 69}, {"1", BARCODE_PDF417COMP, 3, 35}, {"7940", BARCODE_MICROPDF417, 4, 0}};
    // The three lists differ in text 1, the symbol type. Text 6, "2", is the same level that is
    // passed to ZintModules below; the micro symbol has none and passes -1.
    auto* form = Build({"0", "0", "0", "", "3", "0", "2"}, {"0", "1", "0", "", "3", "0", "2"}, {"0", "7940"});
    const uint16_t fields[] = {kBar, kBar2, kBar3};
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        mKeeper.bitmaps.clear();
        ASSERT_TRUE(PrintBar(form, kSample.c_str(), fields[i]).IsOK()) << c.type;
        ASSERT_EQ(mKeeper.bitmaps.size(), 1u);
        const KeptBitmap& kept = mKeeper.bitmaps[0];
        EXPECT_EQ(kept.dpi, 100);
        const int width = c.extra ? 17 * c.columns + c.extra : 99;
        // Zint encodes the same data independently, so the comparison covers every module. The
        // check for an empty result keeps two failures from matching each other.
        const Modules expected = ZintModules(c.symbology, c.columns, 0, c.extra ? 2 : -1, kSample);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(BitmapModules(kept, 3, width), expected) << c.type;
        EXPECT_TRUE(mImage->GetBarcodeNotices().empty());
    }
}

TEST_F(Pdf417FieldTest, RecordsAreDroppedUntilTheSymbolFits)
{
    // 10 rows of 3 columns hold the first two records but not a long third one.
    const std::string records = "W2 2025\r123-45-6789\r" + std::string(200, 'X') + "\r";
    // Ten rows of three columns are 30 codewords, error correction included, while 200 letters
    // take about 100 at two letters a codeword. The third record cannot fit.
    auto* form = Build({"0", "0", "1", "", "3", "10", "0"});
    ASSERT_TRUE(PrintBar(form, records.c_str()).IsOK());
    ASSERT_EQ(mKeeper.bitmaps.size(), 1u);
    // The symbol must equal one made from the first two records, with the carriage return of the
    // second kept.
    EXPECT_EQ(BitmapModules(mKeeper.bitmaps[0], 3, 17 * 3 + 69),
              ZintModules(BARCODE_PDF417, 3, 10, 0, "W2 2025\r123-45-6789\r"));
    ASSERT_EQ(mImage->GetBarcodeNotices().size(), 1u);
    EXPECT_EQ(mImage->GetBarcodeNotices()[0].droppedRecords, 1u);
    // A shortened symbol is a success: the notice counts the dropped records and carries no error.
    EXPECT_EQ(mImage->GetBarcodeNotices()[0].error, 0u);
}

TEST_F(Pdf417FieldTest, DataThatNeverFitsPrintsNoSymbolAndThePageGoesOn)
{
    auto* form = Build({"0", "0", "1", "", "3", "10", "0"});
    // Without a carriage return this is a single record, so dropping records leaves nothing to
    // print.
    const std::string huge(2000, 'Y');
    EXPECT_EQ(PrintBar(form, huge.c_str()).GetCode(), 10272u);
    EXPECT_TRUE(mKeeper.bitmaps.empty());
    ASSERT_EQ(mImage->GetBarcodeNotices().size(), 1u);
    EXPECT_EQ(mImage->GetBarcodeNotices()[0].error, 10272u);

    // Through the page: the error is cleared and the caption still prints.
    ASSERT_EQ(Set(form, kBar, 0, Text(huge.c_str())), 0u);
    ASSERT_EQ(Set(form, kCaption, 0, Text("AFTER")), 0u);
    // BAD gets a value as well, but its version makes it fail, giving the page a second error to
    // go on from.
    ASSERT_EQ(Set(form, kBroken, 0, Text("x")), 0u);
    auto image = Attach(form);
    zifgPrintCollections none;
    zpError err(0);
    image->PrintPage(err, 1, 0, 0, 2550, 3300, 1, 0, 0, &none);
    EXPECT_TRUE(err.IsOK());
    bool after = false;
    // The caption is printed after the failed BAR field, so finding its text shows that the page
    // went on.
    for (const std::string& line : mPainter.log)
        after = after || line.find("AFTER") != std::string::npos;
    EXPECT_TRUE(after);
    // Without a value the fourth field's data is empty, which the kit cannot encode.
    ASSERT_EQ(image->GetBarcodeNotices().size(), 3u);
    EXPECT_EQ(image->GetBarcodeNotices()[1].error, 10271u);
    // The notices follow the order of the fields on the sub-page: BAR, BAD, BAR2.
    EXPECT_EQ(image->GetBarcodeNotices()[2].error, 10267u);
}

TEST_F(Pdf417FieldTest, VersionOtherThanZeroIs10271)
{
    auto* form = Build({"0"});
    EXPECT_EQ(PrintBar(form, "A", kBroken).GetCode(), 10271u);
    zif2DPDF417Parameters parameters;
    zpError err(0);
    // A null list is a bad call, code 6, and is told apart from a wrong version.
    parameters.Load(err, nullptr, 1);
    EXPECT_EQ(err.GetCode(), 6u);
}

TEST_F(Pdf417FieldTest, RecordTerminatorParameterDecidesTheLastCarriageReturn)
{
    // Text 11 decides: absent, a carriage return is added to data that lacks one; "0" leaves the
    // data as it is. The two lists are otherwise equal.
    auto* form = Build({"0", "0", "0", "", "3", "0", "2"}, {"0", "0", "0", "", "3", "0", "2", "", "", "", "", "0"});
    ASSERT_TRUE(PrintBar(form, "ABC").IsOK());
    EXPECT_EQ(BitmapModules(mKeeper.bitmaps.back(), 3, 120), ZintModules(BARCODE_PDF417, 3, 0, 2, "ABC\r"));
    ASSERT_TRUE(PrintBar(form, "ABC", kBar2).IsOK());
    // PrintBar does not clear the bitmaps, so back() is the symbol of the latest call. 120 is
    // again 3 * 17 + 69.
    EXPECT_EQ(BitmapModules(mKeeper.bitmaps.back(), 3, 120), ZintModules(BARCODE_PDF417, 3, 0, 2, "ABC"));
}

}  // namespace

namespace {

TEST_F(Pdf417FieldTest, TheRunOutcomeListsSymbolsLeftOutOrCutShort)
{
    auto* form = Build({"0", "0", "1", "", "3", "10", "0"}, {"0", "0", "1", "", "3", "10", "0"});
    const std::string huge(2000, 'Y');
    const std::string cut = "W2 2025\r123-45-6789\r" + std::string(200, 'X') + "\r";
    ASSERT_EQ(Set(form, kBar, 0, Text(huge.c_str())), 0u);
    ASSERT_EQ(Set(form, kBar2, 0, Text(cut.c_str())), 0u);
    zpMoveableArrayList list;
    list.Add(form);
    zPrintFormsOptions options;
    zPrintOutcome outcome;
    zPrintForms run(outcome, &list, &mPainter, nullptr, "doc", 0, &options);
    // Symbols that were left out or cut short do not fail the run, so the notices are the one sign
    // of them in the outcome.
    EXPECT_TRUE(outcome.GetStatus().IsOK());
    ASSERT_EQ(outcome.GetBarcodeNotices().size(), 3u);
    EXPECT_EQ(outcome.GetBarcodeNotices()[0].fieldNumber, kBar);
    EXPECT_EQ(outcome.GetBarcodeNotices()[0].error, 10272u);
    // BAD was given no value here and is still reported, as its version is wrong whatever the
    // data.
    EXPECT_EQ(outcome.GetBarcodeNotices()[1].fieldNumber, kBroken);
    EXPECT_EQ(outcome.GetBarcodeNotices()[1].error, 10271u);
    EXPECT_EQ(outcome.GetBarcodeNotices()[2].fieldNumber, kBar2);
    EXPECT_EQ(outcome.GetBarcodeNotices()[2].error, 0u);
    EXPECT_EQ(outcome.GetBarcodeNotices()[2].droppedRecords, 1u);
    // BAR and BAD draw nothing; the one bitmap is the shortened BAR2.
    EXPECT_EQ(Lines("Bitmap ").size(), 1u);
}

}  // namespace

namespace {

namespace Vmo = Velanor::Osk::Vmo;

// Keeps the text of warnings and ignores the other levels, so the test can count warnings exactly.
class WarnLog : public Vmo::Logging::ILogger {
public:
    void SetLevel(int, const std::string&) override {}
    void ResetLevel(const std::string&) override {}
    void Fatal(const Vmo::GenericValue&, const std::string&) override {}
    void Error(const Vmo::GenericValue&, const std::string&) override {}
    void Warn(const Vmo::GenericValue& m, const std::string&) override { lines.push_back(m.ToString()); }
    void Info(const Vmo::GenericValue&, const std::string&) override {}
    void Debug(const Vmo::GenericValue&, const std::string&) override {}
    void Trace(const Vmo::GenericValue&, const std::string&) override {}
    bool IsFatalEnabled(const std::string&) const override { return true; }
    bool IsErrorEnabled(const std::string&) const override { return true; }
    // Answers true so that a caller which asks before logging still sends its warning.
    bool IsWarnEnabled(const std::string&) const override { return true; }
    bool IsInfoEnabled(const std::string&) const override { return false; }
    bool IsDebugEnabled(const std::string&) const override { return false; }
    bool IsTraceEnabled(const std::string&) const override { return false; }
    std::vector<std::string> lines;
};

TEST_F(Pdf417FieldTest, EachNoticeIsOneWarningWithoutTheData)
{
    WarnLog log;
    // The bus now points to a local object. The logger it replaced is kept so that it can be put
    // back.
    Vmo::Logging::ILogger* previous = Vmo::ApiBus::RegisterOrReplace<Vmo::Logging::ILogger>(&log);
    auto* form = Build({"0", "0", "1", "", "3", "10", "0"});
    const std::string records = "W2 2025\r123-45-6789\r" + std::string(200, 'X') + "\r";
    PrintBar(form, records.c_str());
    PrintBar(form, "123-45-6789", kBroken);
    // This comes before the assertions, because a failing ASSERT leaves the test at once and the
    // bus would keep a pointer to the destroyed log.
    Vmo::ApiBus::Unregister<Vmo::Logging::ILogger>();
    if (previous != nullptr)
        Vmo::ApiBus::Register<Vmo::Logging::ILogger>(previous);
    // One print loses a record and the other fails on its version, so each must add exactly one
    // warning.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[0].find("without its last 1 record"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[1].find("error 10271"), std::string::npos) << log.lines[1];
    // Both printed texts contain 6789. Field data can be personal numbers, so no part of it may
    // appear in a log line.
    for (const std::string& line : log.lines)
        EXPECT_EQ(line.find("6789"), std::string::npos) << line;
}

}  // namespace
