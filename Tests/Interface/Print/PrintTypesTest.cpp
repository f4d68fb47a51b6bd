// The per-type defaults of the PDF option and list records, and the check of
// custom print options.
#include "Interface/Print/PrintTypes.h"

#include <gtest/gtest.h>

#include "Interface/Print/ICustomPrintOptions.h"
#include "Interface/Print/IF2pPrint.h"
#include "Interface/Print/IPdfPrint.h"
#include "Interface/Print/IPrint.h"
#include "Interface/Print/IPrintData.h"
#include "System/src/TypeName.h"
#include "System/src/ComponentFrameworkException.h"

namespace Print = Velanor::Osk::Vmo::Print;

namespace {

// The type is a plain integer, so a row can hold any value, -1 included, and is cast to PrintType
// only when the record is built.
struct ListDefaults {
    int32_t type;
    bool flag1, flag2, flag3, flag4, attachments;
};

TEST(PdfPrintListOptionsDefaults, FlagsFollowThePrintType)
{
    // Read by column: flag1 is off for 0, 1 and 10; flag3 is on for 7, 8 and 9; flag4 is off
    // throughout; attachments are on for 0 to 3. The rows for 12 and -1 expect the same flags as
    // 4, 11, 4098 and 4099: flag1 alone.
    const ListDefaults cases[] = {
        {0, false, true, false, false, true},   {1, false, true, false, false, true},
        {2, true, true, false, false, true},    {3, true, true, false, false, true},
        {4, true, false, false, false, false},  {5, true, true, false, false, false},
        {6, true, true, false, false, false},   {7, true, false, true, false, false},
        {8, true, false, true, false, false},   {9, true, false, true, false, false},
        {10, false, true, false, false, false}, {11, true, false, false, false, false},
        {4098, true, false, false, false, false}, {4099, true, false, false, false, false},
        {12, true, false, false, false, false}, {-1, true, false, false, false, false},
    };
    for (const ListDefaults& c : cases) {
        const Print::PdfPrintListOptions record(static_cast<Print::PrintType>(c.type));
        // Adds the type to the message of a failed check below; without it a failure would not
        // tell which row it came from.
        SCOPED_TRACE(c.type);
        EXPECT_EQ(record.fPrintType, c.type);
        EXPECT_TRUE(record.fFormSetIds.empty());
        EXPECT_EQ(record.fServiceFlag1, c.flag1);
        EXPECT_EQ(record.fServiceFlag2, c.flag2);
        EXPECT_EQ(record.fServiceFlag3, c.flag3);
        EXPECT_EQ(record.fServiceFlag4, c.flag4);
        EXPECT_EQ(record.fAttachments, c.attachments);
    }
}

struct OptionDefaults {
    int32_t type;
    bool worksheets, childForms, overflows, blankFilingOnly, page2;
};

TEST(PdfPrintOptionsDefaults, FlagsFollowThePrintType)
{
    // Types 7, 8 and 9 share their list flags in the table above but part here: 8 turns on
    // worksheets, child forms and overflows, while 7 and 9 turn on nothing. Overflows are
    // otherwise off just for 11, which is also the one type with page 2 forced. Blank filing-only
    // fields are off in each row.
    const OptionDefaults cases[] = {
        {0, false, false, true, false, false},   {1, false, false, true, false, false},
        {2, false, true, true, false, false},    {3, true, true, true, false, false},
        {4, false, false, true, false, false},   {5, true, false, true, false, false},
        {6, true, true, true, false, false},     {7, false, false, false, false, false},
        {8, true, true, true, false, false},     {9, false, false, false, false, false},
        {10, false, false, true, false, false},  {11, false, false, false, false, true},
        {4098, false, false, true, false, false}, {4099, false, false, true, false, false},
        {12, false, false, true, false, false},
    };
    // Three different texts, so a record that stored one of them in another's field would fail the
    // comparisons below.
    const Print::PrintJobTexts texts{"DRAFT", "COPY", "service"};
    for (const OptionDefaults& c : cases) {
        const Print::PdfPrintOptions record(static_cast<Print::PrintType>(c.type), texts);
        SCOPED_TRACE(c.type);
        EXPECT_EQ(record.fPrintType, c.type);
        EXPECT_EQ(record.fWorksheets, c.worksheets);
        EXPECT_EQ(record.fIncludeChildForms, c.childForms);
        EXPECT_EQ(record.fPrintOverflows, c.overflows);
        EXPECT_EQ(record.fBlankFilingOnlyFields, c.blankFilingOnly);
        EXPECT_EQ(record.fAlwaysPrintPage2, c.page2);
        // The texts never depend on the type.
        EXPECT_EQ(record.fForceWatermark, "DRAFT");
        EXPECT_TRUE(record.fHasForceWatermark);
        EXPECT_EQ(record.fWatermarkText, "COPY");
        EXPECT_TRUE(record.fHasWatermarkText);
        EXPECT_EQ(record.fPrintServiceText, "service");
        EXPECT_TRUE(record.fHasPrintServiceText);
    }
}

TEST(PdfPrintOptionsDefaults, EachHasFlagFollowsOnlyItsOwnText)
{
    // The expected flags are false, true, false: a flag that looked at a neighbour's text, or at
    // whether there is some text at all, would come out wrong.
    const Print::PdfPrintOptions record(Print::kFiling, Print::PrintJobTexts{"", "COPY", ""});
    EXPECT_FALSE(record.fHasForceWatermark);
    EXPECT_TRUE(record.fHasWatermarkText);
    EXPECT_FALSE(record.fHasPrintServiceText);
    EXPECT_EQ(record.fWatermarkText, "COPY");
}

TEST(PdfPrintOptionsDefaults, TextsAloneMakeTheActiveFormRecord)
{
    const Print::PrintJobTexts texts{"F", "", "S"};
    const Print::PdfPrintOptions record(texts);
    EXPECT_EQ(record.fPrintType, Print::kActiveForm);
    EXPECT_TRUE(record.fWorksheets);
    EXPECT_TRUE(record.fIncludeChildForms);
    EXPECT_TRUE(record.fPrintOverflows);
    EXPECT_FALSE(record.fBlankFilingOnlyFields);
    EXPECT_FALSE(record.fAlwaysPrintPage2);
    // Ties the one-argument constructor to the two-argument one, so a change of the kActiveForm
    // defaults must reach both.
    EXPECT_EQ(record, Print::PdfPrintOptions(Print::kActiveForm, texts));
}

// Custom options that answer records of the given types.
class TypedCustomOptions : public Print::ICustomPrintOptions {
public:
    // The two types are taken apart so that a test can make the two records disagree.
    TypedCustomOptions(int32_t printType, int32_t listType) : fPrintType(printType), fListType(listType) {}
    Print::PdfPrintListOptions GetPrintListOptions() override
    {
        return Print::PdfPrintListOptions(static_cast<Print::PrintType>(fListType));
    }
    Print::PdfPrintOptions GetPrintOptions() override
    {
        return Print::PdfPrintOptions(static_cast<Print::PrintType>(fPrintType), Print::PrintJobTexts{});
    }
    // The remaining answers are the same for each case, so the outcome of a check varies only with
    // the two types.
    zipCWFP* GetCustomCWFP() override { return nullptr; }
    bool ForcePdfPrint() override { return true; }
    std::string GetFormDescription(zccForm*) override { return std::string(); }

private:
    int32_t fPrintType, fListType;
};

TEST(CheckCustomPrintOptions, OneSupportedTypeOnBothRecordsPasses)
{
    // 4099 is accepted here while its neighbour 4098 is refused in the next test, so the check
    // cannot be a simple range over the large values.
    for (int32_t type : {0, 3, 5, 4099}) {
        TypedCustomOptions options(type, type);
        EXPECT_NO_THROW(Print::CheckCustomPrintOptions(options)) << type;
    }
}

TEST(CheckCustomPrintOptions, DifferingOrUnsupportedTypesRaise)
{
    struct Case {
        int32_t printType, listType;
        const char* message;
    };
    // The first two rows pair 0 with 5, each of which passes when both records carry it, so the
    // disagreement alone is at fault; both orders are tried. In the other rows the records agree,
    // so the type itself is what gets refused, with a message of its own.
    const Case cases[] = {
        {5, 0, "ICustomPrintOptions must have consistent fPrintType values"},
        {0, 5, "ICustomPrintOptions must have consistent fPrintType values"},
        {8, 8, "Invalid pdf print type for kCustom"},
        {4098, 4098, "Invalid pdf print type for kCustom"},
        {11, 11, "Invalid pdf print type for kCustom"},
    };
    for (const Case& c : cases) {
        TypedCustomOptions options(c.printType, c.listType);
        try {
            Print::CheckCustomPrintOptions(options);
            // Reached only when the check did not throw. The loop goes on, so the other rows are
            // still tried.
            ADD_FAILURE() << c.printType << "/" << c.listType << " passed";
        } catch (const Velanor::Osk::Vmo::InvalidOperationException& error) {
            EXPECT_EQ(error.GetMessage(), c.message);
            EXPECT_EQ(error.GetType(), "class Velanor::Osk::Vmo::InvalidOperationException");
        }
    }
}

// Components meet only through the bus, which keys them by these names.
TEST(PrintInterfaces, AreKnownOnTheBusByTheirFullNames)
{
    using Velanor::Osk::Vmo::GetTypeName;
    // The leading "class " and the full namespace are part of each name, so renaming an interface
    // or moving it to another namespace changes its key and fails here.
    EXPECT_EQ(GetTypeName<Print::IPrint>(), "class Velanor::Osk::Vmo::Print::IPrint");
    EXPECT_EQ(GetTypeName<Print::IPdfPrint>(), "class Velanor::Osk::Vmo::Print::IPdfPrint");
    EXPECT_EQ(GetTypeName<Print::IF2pPrint>(), "class Velanor::Osk::Vmo::Print::IF2pPrint");
    EXPECT_EQ(GetTypeName<Print::IPrintData>(), "class Velanor::Osk::Vmo::Print::IPrintData");
    EXPECT_EQ(GetTypeName<Print::ICustomPrintOptions>(), "class Velanor::Osk::Vmo::Print::ICustomPrintOptions");
}

}  // namespace
