// The e-file facts of the sample payroll form set.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "Src/Low/CT/BaseAttr/ctLockGd.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/SS/EFConv/efCdSctn.h"
#include "Src/High/SS/EFConv/efStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Src/High/SS/EFConv/efFSInfo.h"
#include "Src/Low/AT/EFConv/efAtAddr.h"
#include "Src/Low/AT/EFiling/zefAttEFFieldAddr.h"
#include "Src/Low/CT/CoreAttr/ctFsLbls.h"
#include "Tests/Src/High/SS/EFConv/efWorld.h"

namespace {

using eftest::Text;

// Runs the sample payroll template through the e-file code and checks the result byte by byte.
// OpenSample installs the template in a test entity, the tests fill W2 copies and one W3 through
// Put, and Convert returns the converted text from a memory stream. One test reads the records by
// position, one drives the totals up to and past the largest amount, and the last checks that the
// template's e-file addresses lead to real fields.
class SampleFacts : public fvtest::EntityFixture {
protected:
    zctFormSet* OpenSample()
    {
        std::ifstream in(FV_SAMPLE_TEMPLATE_XML);
        std::stringstream xml;
        xml << in.rdbuf();
        // The template has to be in place before OpenEntity, because the form set is looked up in
        // the list of the opened entity.
        Write("w2w3.tpl", xml.str());
        zpError err(0);
        zccValue::RegisterDefaultTable(err);
        OpenEntity(err);
        EXPECT_TRUE(err.IsOK()) << err.GetCode();
        // Null comes back if the entity did not open, so callers assert on the result before they
        // use it.
        return mEntities ? mEntities->GetFormSetTemplateList()->FindFormSet("S2026USW2PAY") : nullptr;
    }
    // The copy number picks one of several W2 forms; the single W3 is copy 0. A failed ASSERT
    // leaves just this helper, so the calling test goes on after it.
    static void Put(zccValueFormSet* set, const char* form, uint16_t copy, const char* field, const char* text)
    {
        zpError err(0);
        zccValueLoader loader(set);
        loader.SetFieldTextForCopy(err, zctFormID(form), copy, zctFormID(field), zpString(text), 0, 1, 0);
        ASSERT_TRUE(err.IsOK()) << field << " " << fvtest::ErrorText(err);
    }
    // The form set's e-file program into memory.
    static std::string Convert(zccValueFormSet* set, zpError& error)
    {
        // Takes errors from building the section and the stream; the outcome of the conversion
        // itself goes to the caller's error.
        zpError err(0);
        zefCodeSection section(err, 0, zpString("host"), nullptr);
        zefOFStream stream(err);
        section.Convert(error, set, 65535, &stream, nullptr, 0);
        // Pushes out what the stream still holds before its buffer is taken away.
        stream.Flush();
        // The detached buffer belongs to the caller, so the unique_ptr frees it on return.
        std::unique_ptr<zosExpandableBuffer> buffer(stream.DetachMemoryBuffer());
        // With no buffer or no data the result is an empty string, which callers see as zero
        // records.
        return buffer && buffer->GetData()
                   ? std::string(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetLength())
                   : std::string();
    }
};

// An empty string means that the field is left unfilled on that W2, which is not the same as
// filling it with zero.
struct Employee {
    const char *ssn, *first, *last, *suffix, *wages, *federal;
};
// The second employee has no SSN and no federal withholding and is the one with a suffix, so blank
// and short fields are covered in one record.
const Employee kEmployees[] = {
    {"212-34-5671", "Avery", "Lindqvist", "", "52345.00", "6120.00"},
    {"", "Jordan", "Okafor", "Jr", "41876.50", ""},
    {"456-78-9123", "Riley", "Castellano", "", "61200.00", "8015.00"},
};

TEST_F(SampleFacts, TheEFileHasOneFixedWidthRecordPerLine)
{
    zctFormSet* t = OpenSample();
    ASSERT_NE(t, nullptr);
    zpError err(0);
    auto* set = new zccValueFormSet(err, mEntity.get(), t);
    ASSERT_TRUE(err.IsOK());
    uint16_t copy = 0;
    for (const Employee& e : kEmployees) {
        ++copy;
        ASSERT_NE(set->CreateForm(err, zctFormID("W2"), copy, 0, t->FindForm(zctFormID("W2"))), nullptr);
        if (*e.ssn)
            Put(set, "W2", copy, "EMPSSN", e.ssn);
        Put(set, "W2", copy, "EEFNAME", e.first);
        Put(set, "W2", copy, "EELNAME", e.last);
        if (*e.suffix)
            Put(set, "W2", copy, "EESUFF", e.suffix);
        Put(set, "W2", copy, "WAGES", e.wages);
        // The same amount goes into both wage fields, so positions 188-198 and 210-220 of an RW
        // record must agree.
        Put(set, "W2", copy, "SSWAGES", e.wages);
        if (*e.federal)
            Put(set, "W2", copy, "FEDWH", e.federal);
    }
    ASSERT_NE(set->CreateForm(err, zctFormID("W3"), 0, 0, t->FindForm(zctFormID("W3"))), nullptr);
    Put(set, "W3", 0, "EIN", "12-3456789");
    Put(set, "W3", 0, "ERNAME", "Sample Employer Inc.");
    zpError ran(0);
    const std::string text = Convert(set, ran);
    ASSERT_TRUE(ran.IsOK()) << fvtest::ErrorText(ran);
    std::vector<std::string> lines;
    // Cuts the text at CR LF and moves on by the two characters of the terminator. A last record
    // without one stops the test instead of being taken as a line.
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << "every record ends with CR LF";
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    // One RA, one RE, three RW for the employees, one RT and one RF make seven.
    ASSERT_EQ(lines.size(), 7u) << text;
    for (const std::string& line : lines)
        EXPECT_EQ(line.size(), 512u) << line.substr(0, 2);
    // Takes positions counted from 1 with both ends included: 12 to 26 becomes substr(11, 15).
    auto at = [](const std::string& line, size_t from, size_t to) { return line.substr(from - 1, to - from + 1); };
    // The hyphen of the EIN 12-3456789 is dropped, leaving nine digits.
    EXPECT_EQ(at(lines[0], 1, 11), "RA123456789");
    EXPECT_EQ(at(lines[0], 12, 512), std::string(501, ' '));
    EXPECT_EQ(at(lines[1], 1, 16), "RE2026 123456789");
    // Positions 40 to 96 are 57 wide: 20 characters of name and 37 blanks.
    EXPECT_EQ(at(lines[1], 40, 96), "Sample Employer Inc." + std::string(37, ' '));
    EXPECT_EQ(at(lines[2], 1, 11), "RW212345671");
    EXPECT_EQ(at(lines[2], 12, 26), "Avery          ");
    EXPECT_EQ(at(lines[2], 42, 61), "Lindqvist           ");
    // Amounts are in cents without a point, filled with zeros on the left to 11 digits: 52345.00
    // becomes 00005234500.
    EXPECT_EQ(at(lines[2], 188, 198), "00005234500");
    EXPECT_EQ(at(lines[2], 199, 209), "00000612000");
    EXPECT_EQ(at(lines[2], 210, 220), "00005234500");
    // An amount that was never filled in is written as zeros, unlike a missing SSN, which stays
    // blank.
    EXPECT_EQ(at(lines[2], 221, 231), "00000000000");
    EXPECT_EQ(at(lines[2], 265, 512), std::string(248, ' '));
    // A blank SSN leaves its positions blank.
    EXPECT_EQ(at(lines[3], 1, 11), "RW         ");
    EXPECT_EQ(at(lines[3], 62, 65), "Jr  ");
    EXPECT_EQ(at(lines[5], 1, 9), "RT0000003");
    // 52345.00 + 41876.50 + 61200.00 = 155421.50, or 15542150 cents in 15 digits.
    EXPECT_EQ(at(lines[5], 10, 24), "000000015542150");
    // 6120.00 + 8015.00 = 14135.00; the employee without withholding adds nothing.
    EXPECT_EQ(at(lines[5], 25, 39), "000000001413500");
    EXPECT_EQ(at(lines[5], 100, 114), "000000000000000");
    // The closing record repeats the number of W-2s, in nine digits after five blanks.
    EXPECT_EQ(at(lines[6], 1, 16), "RF     000000003");
}

// A money value holds at most 9,999,999.99 and a sum past it is held at a bound; totals
// that pass it would carry the bound into the RT record, so the program fails instead.
TEST_F(SampleFacts, TotalsPastTheLargestAmountFailTheConversion)
{
    struct Case {
        const char* field;
        const char* amount;  // on each of three W-2s
        bool fits;
    };
    // The amounts lie on both sides of the bound: one cent more on each W-2 turns the largest
    // total that fits into one that does not. The FEDWH and SSTIPS cases show that the test is not
    // limited to wages.
    const Case cases[] = {
        {"WAGES", "3000000.00", true},   // 9,000,000.00
        {"WAGES", "3333333.33", true},   // 9,999,999.99
        {"WAGES", "3333333.34", false},  // 10,000,000.02
        {"WAGES", "9000000.00", false},
        {"FEDWH", "5000000.00", false},
        {"SSTIPS", "5000000.00", false},
    };
    for (const Case& c : cases) {
        zctFormSet* t = OpenSample();
        ASSERT_NE(t, nullptr);
        zpError err(0);
        auto* set = new zccValueFormSet(err, mEntity.get(), t);
        ASSERT_TRUE(err.IsOK());
        for (uint16_t copy = 1; copy <= 3; ++copy) {
            ASSERT_NE(set->CreateForm(err, zctFormID("W2"), copy, 0, t->FindForm(zctFormID("W2"))), nullptr);
            Put(set, "W2", copy, "EEFNAME", "Pat");
            Put(set, "W2", copy, c.field, c.amount);
        }
        ASSERT_NE(set->CreateForm(err, zctFormID("W3"), 0, 0, t->FindForm(zctFormID("W3"))), nullptr);
        zpError ran(0);
        const std::string text = Convert(set, ran);
        if (c.fits) {
            EXPECT_TRUE(ran.IsOK()) << c.field << " " << c.amount << ": " << fvtest::ErrorText(ran);
            // Seven records of 512 characters, each with its CR LF, give 7 * 514 = 3598.
            ASSERT_EQ(text.size(), 7u * 514u) << c.field << " " << c.amount;
            if (std::string(c.amount) == "3333333.33") {
                // The sixth record starts at 5 * 514 = 2570. Its first 24 characters are RT, the
                // count in 7 digits and the wages in 15, here 999999999 cents.
                EXPECT_EQ(text.substr(5 * 514, 24), "RT0000003000000999999999");
            }
        } else {
            EXPECT_EQ(ran.GetCode(), 11678) << c.field << " " << c.amount;
            // The message has to name the bound, so that the user learns why the file was not
            // made.
            EXPECT_NE(fvtest::ErrorText(ran).find("9,999,999.99"), std::string::npos) << fvtest::ErrorText(ran);
        }
        // The next case writes and opens the template anew, so this entity has to be closed first.
        CloseEntity();
    }
}

TEST_F(SampleFacts, ThePayrollFilingIsFederalAndEFiledFromTheSummary)
{
    std::ifstream in(FV_SAMPLE_TEMPLATE_XML);
    std::stringstream xml;
    xml << in.rdbuf();
    Write("w2w3.tpl", xml.str());
    zpError err(0);
    OpenEntity(err);
    ASSERT_TRUE(err.IsOK()) << err.GetCode();
    zctFormSet* set = mEntities->GetFormSetTemplateList()->FindFormSet("S2026USW2PAY");
    ASSERT_NE(set, nullptr);

    zefFormSetInfo info(set);
    EXPECT_EQ(info.HasElfIDs(err), 1);
    zctFormID form, field;
    ASSERT_EQ(info.GetElfIDs(err, form, field), 1);
    EXPECT_EQ(Text(form) + "/" + Text(field), "SUMWKSER/EFILE");
    EXPECT_EQ(info.IsFederal(err), 1);
    zctForm* elfForm = nullptr;
    EXPECT_EQ(info.GetElfForm(err, &elfForm, field), 1);
    ASSERT_NE(elfForm, nullptr);
    {
        // The guard has to live while the form's fields are searched; the braces release it before
        // the form set is used further.
        zctFormLockGuard fields(*elfForm);
        EXPECT_NE(elfForm->FindField(zctFormID("EFILE")), 0);
    }

    struct {
        // The five readers share one signature, so a table of member pointers can run the same
        // checks on them.
        uint8_t (zefFormSetInfo::*read)(zpError&, zctFormID&, zctFormID&);
        const char* field;
    } addresses[] = {
        {&zefFormSetInfo::GetStatusFieldAddress, "EFSTATUS"},
        {&zefFormSetInfo::GetStateEFStatusFieldAddress, "EFSTATUS"},
        {&zefFormSetInfo::GetFedEFTransmitDateFieldAddress, "EFXMITDT"},
        {&zefFormSetInfo::GetDCNFieldAddress, "EFDCN"},
        {&zefFormSetInfo::GetDateAcceptedFieldAddress, "EFACCDT"},
    };
    for (const auto& a : addresses) {
        // Cleared before each reader, so that an address left by the previous one cannot pass for
        // an answer.
        form = field = zctFormID("");
        EXPECT_EQ((info.*a.read)(err, form, field), 1) << a.field;
        EXPECT_EQ(Text(form) + "/" + Text(field), std::string("SUMWKSER/") + a.field);
        // An address is just a pair of names; looking both up proves that the form and the field
        // exist in the template.
        zctForm* summary = set->FindForm(form);
        ASSERT_NE(summary, nullptr);
        zctFormLockGuard fields(*summary);
        EXPECT_NE(summary->FindField(field), 0) << a.field;
    }
    zefAttOVTClassIDFieldAddr ovt(set);
    ASSERT_TRUE(ovt.Load().IsOK());
    ovt.GetAddress(form, field);
    EXPECT_EQ(Text(field), "EFCLASS");
    // A federal payroll filing has no extension, bank-product or state facts.
    EXPECT_EQ(info.HasExtensionInfo(err), 0);
    EXPECT_EQ(info.LoadBankProductData(err), 0);
    EXPECT_TRUE(err.IsOK());

    zctAttFsLabelList labels(set);
    // The list must be loaded before an address is asked for.
    ASSERT_TRUE(labels.Load().IsOK());
    ASSERT_TRUE(labels.GetTaxpayerIDAddress(form, field).IsOK());
    EXPECT_EQ(Text(form) + "/" + Text(field), "W3/EIN");
}

}  // namespace
