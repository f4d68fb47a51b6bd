#include "Src/High/SS/EFiling/zovtExtendedInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Src/High/SS/EFiling/zefOVTBuf.h"
#include "Tests/Src/High/SS/EFiling/ovtTestSupport.h"

namespace {

using ovttest::Fields;

std::string Written(zovtExtendedInfo& record, bool labels)
{
    ovttest::SinkIO sink;
    uint16_t status = 0;
    EXPECT_TRUE(record.Write(&sink, labels, &status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(record.GetLength(&status, labels), sink.mText.size());
    return sink.mText;
}

// A tax-authority record as the server writes it in the newest layout.
std::string NewestTaxAuth()
{
    return Fields()
        .Fixed("E100", 20)           // ErrorID
        .Len("bad value")            // Error Desc
        .Num(3, 2)                   // Tax Dev Type
        .Fixed("F1040", 20)          // FormID
        .Fixed("0001", 4)            // CopyNum
        .Len("Line7")                // FieldID
        .Len("Form 1040")            // Form
        .Len("Wages")                // Field
        .Len("Fix^pit")              // Solution
        .Num(12, 2)                  // Solution App
        .Len("VF1")                  // Velanor Form Id
        .Len("VFD")                  // Velanor Field Id
        .Num(2, 5)                   // Velanor Field Occurrence
        .Text();
}

std::unique_ptr<zovtTaxAuthInfo> ParseTaxAuth(const std::string& text, uint16_t& status)
{
    zpError error(0);
    zpString s;
    s.Assign(text.c_str(), text.size());
    zefOVTBuf buf(&s);
    auto record = std::make_unique<zovtTaxAuthInfo>();
    status = 0;
    if (!record->Parse(&buf, &status))
        return nullptr;
    return record;
}

TEST(OvtExtendedInfoTest, ReadsTheNewestLayoutAndWritesTheSameBytes)
{
    uint16_t status = 0;
    auto record = ParseTaxAuth(NewestTaxAuth(), status);
    ASSERT_TRUE(record) << status;
    EXPECT_EQ(record->GetTaxDevType(), 3);
    EXPECT_EQ(record->GetSolutionApp(), 12);
    EXPECT_EQ(record->GetVelanorFieldOccurrence(), 2);
    std::unique_ptr<char[]> desc;
    ASSERT_TRUE(record->GetErrorDesc(&desc, &status));
    EXPECT_STREQ(desc.get(), "bad value");
    EXPECT_EQ(Written(*record, false), NewestTaxAuth());
    // The version text does not matter while the flag is clear.
    record->SetVersionText("OVT_V05.01");
    EXPECT_EQ(Written(*record, false), NewestTaxAuth());
}

TEST(OvtExtendedInfoTest, AbsentTextsAndBlankNumbers)
{
    std::string text = Fields().Fixed("E1", 20).Raw("0000|").Raw("  |").Text();
    std::string negative = Fields().Fixed("E1", 20).Raw("-005|").Raw("07|").Text();
    for (const std::string& t : {text, negative}) {
        zpString s;
        s.Assign(t.c_str(), t.size());
        zefOVTBuf buf(&s);
        zovtBankProductInfo record;
        uint16_t status = 0;
        ASSERT_TRUE(record.Parse(&buf, &status)) << t;
        std::unique_ptr<char[]> desc(new char[1]);
        ASSERT_TRUE(record.GetErrorDesc(&desc, &status));
        EXPECT_EQ(desc, nullptr);
    }
    zovtBankProductInfo fresh;
    EXPECT_EQ(Written(fresh, false), std::string(20, 'd') + "|0000|00|");
}

TEST(OvtExtendedInfoTest, OldLayoutsByVersion)
{
    uint16_t status = 0;
    auto record = ParseTaxAuth(NewestTaxAuth(), status);
    ASSERT_TRUE(record);
    record->SetVersionAware(1);
    // "OVT_V05.01" and a blank version: no Tax Dev Type, no Velanor fields,
    // a 1-digit Solution App and a 20-character FieldID.
    std::string v501 = Fields()
                           .Fixed("E100", 20)
                           .Len("bad value")
                           .Fixed("F1040", 20)
                           .Fixed("0001", 4)
                           .Fixed("Line7", 20)
                           .Len("Form 1040")
                           .Len("Wages")
                           .Len("Fix^pit")
                           .Raw("1|")  // "%0.1i" of 12, first character
                           .Text();
    record->SetVersionText("OVT_V05.01");
    EXPECT_EQ(Written(*record, false), v501);
    record->SetVersionText("");
    EXPECT_EQ(Written(*record, false), v501);
    // "OVT_V06.07": Tax Dev Type and the Velanor fields come back.
    std::string v607 = Fields()
                           .Fixed("E100", 20)
                           .Len("bad value")
                           .Num(3, 2)
                           .Fixed("F1040", 20)
                           .Fixed("0001", 4)
                           .Fixed("Line7", 20)
                           .Len("Form 1040")
                           .Len("Wages")
                           .Len("Fix^pit")
                           .Raw("1|")
                           .Len("VF1")
                           .Len("VFD")
                           .Num(2, 5)
                           .Text();
    record->SetVersionText("OVT_V06.07");
    EXPECT_EQ(Written(*record, false), v607);
    // "OVT_V07.08" is the newest layout again.
    record->SetVersionText("OVT_V07.08");
    EXPECT_EQ(Written(*record, false), NewestTaxAuth());
    for (const char* v : {"OVT_V05.01", "OVT_V06.07", "OVT_V07.08", ""}) {
        record->SetVersionText(v);
        Written(*record, true);
    }
}

TEST(OvtExtendedInfoTest, LabelledFormOfADefaultRecord)
{
    zovtTaxAuthInfo record;
    std::string text = Written(record, true);
    EXPECT_EQ(text.rfind("\n\tErrorID: " + std::string(20, 'd') + "|", 0), 0u);
    EXPECT_NE(text.find("\n\tCopyNum: bbbb|"), std::string::npos);
    // Labels: 47 bytes for the common part, 181 for the rest.
    uint16_t status = 0;
    EXPECT_EQ(record.GetLength(&status, true) - record.GetLength(&status, false), 47u + 181u);
    zovtBankProductInfo bank;
    EXPECT_EQ(bank.GetLength(&status, true) - bank.GetLength(&status, false), 47u);
    // A short fixed text shows blanks where its NUL bytes are.
    record.SetCopyNum("12");
    EXPECT_NE(Written(record, true).find("\n\tCopyNum: 12  |"), std::string::npos);
    EXPECT_NE(Written(record, false).find(std::string("12\0\0|", 5)), std::string::npos);
}

TEST(OvtExtendedInfoTest, FactoryByKindDigit)
{
    std::string text = "1" + Fields().Fixed("E1", 20).Len("x").Num(0, 2).Text();
    zpString s;
    s.Assign(text.c_str(), text.size());
    zefOVTBuf buf(&s);
    uint16_t status = 0;
    std::unique_ptr<zovtExtendedInfo> record(zovtExtendedInfoFactory(&buf).Create(&status));
    ASSERT_TRUE(record);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(record->GetInfoKind(), 1);

    zpString seven;
    seven.Assign("7", 1);
    zefOVTBuf sevenBuf(&seven);
    std::unique_ptr<zovtExtendedInfo> none(zovtExtendedInfoFactory(&sevenBuf).Create(&status));
    EXPECT_FALSE(none);
    EXPECT_EQ(status, 2);
}

TEST(OvtExtendedInfoTest, DamagedRecordsGiveCodedStatuses)
{
    uint16_t status = 0;
    // A "w/len" far beyond the text: refused before any allocation.
    std::string huge = Fields().Fixed("E1", 20).Raw("9999") .Raw("0123456789").Text();
    EXPECT_FALSE(ParseTaxAuth(huge, status));
    EXPECT_EQ(status, 4);
    // A wrong separator.
    std::string badSep = Fields().Fixed("E1", 20).Text();
    badSep.back() = ';';
    EXPECT_FALSE(ParseTaxAuth(badSep + "0000|00|", status));
    EXPECT_EQ(status, 4);
    // Cut short: false with the stream's status 0.
    std::string cut = NewestTaxAuth().substr(0, 50);
    EXPECT_FALSE(ParseTaxAuth(cut, status));
    EXPECT_EQ(status, 0);
    // No stream.
    zovtTaxAuthInfo record;
    EXPECT_FALSE(record.Parse(nullptr, &status));
    EXPECT_EQ(status, 3);
    // A text too long for its four digits is not written.
    std::string longText(10000, 'x');
    ASSERT_TRUE(record.SetSolution(longText.c_str(), 10000, &status));
    ovttest::SinkIO sink;
    EXPECT_FALSE(record.Write(&sink, false, &status));
    EXPECT_EQ(status, 4);
    EXPECT_FALSE(record.SetSolution("x", -1, &status));
    EXPECT_EQ(status, 3);
    // The refused length still released the old text.
    std::unique_ptr<char[]> solution;
    record.GetSolution(&solution, &status);
    EXPECT_EQ(solution, nullptr);
    // A missing text with a negative length just leaves the field absent.
    ASSERT_TRUE(record.SetSolution("y", 1, &status));
    status = 0;
    EXPECT_TRUE(record.SetSolution(nullptr, -1, &status));
    EXPECT_EQ(status, 0);
    record.GetSolution(&solution, &status);
    EXPECT_EQ(solution, nullptr);
}

} // namespace
