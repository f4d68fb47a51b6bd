// The sample form set's XML conversion: the employer's W-2s as one XML document.
#include <pugixml.hpp>

#include "Src/High/SS/XMLConv/zxmlconvConversion.h"
#include "Tests/Src/High/SS/XMLConv/Support/XmlConvWorld.h"

namespace {

using fvtest::FormMLWorld;

// One employee's input and, in part, the expected output. Amounts are whole hundredths, so 5234500
// comes out as "52345.00".
struct Employee {
    const char *first, *last, *ssn;
    uint32_t wages, federal;
    const char* code;
    uint32_t box12;
};

// The second employee has no federal tax, which makes that row the case of the empty box.
const Employee kEmployees[] = {
    {"Avery", "Lindqvist", "212-34-5671", 5234500, 612000, "D", 250000},
    {"Jordan", "Okafor", "345-67-8912", 4187650, 0, "DD", 640000},
    {"Riley", "Castellano", "456-78-9123", 6120000, 801500, "E", 300000},
};

class SampleConversion : public fvtest::FormMLSuite {
protected:
    static void SetUpTestSuite() { StartWorld({fvtest::ReadTextFile(FV_SAMPLE_TEMPLATE_XML)}); }

    // Sets a field by its id, as the numbers depend on the template. Rows start at 1 for repeated
    // fields; single fields use row 0.
    static void SetField(zccForm* form, const char* id, uint16_t row, zccValue* value)
    {
        zctForm* formTemplate = form->GetFormTemplate();
        // The fields are locked for the lookup only. Unlocking comes before the check of the
        // number, so an unknown id does not leave the template locked.
        ASSERT_TRUE(formTemplate->LockFields().IsOK());
        uint16_t number = formTemplate->FindField(zctFormID(id));
        formTemplate->UnlockFields();
        // FindField gives 0 for an id the template does not have.
        ASSERT_NE(number, 0) << id;
        FormMLWorld::Set(form, number, row, value);
    }
};

TEST_F(SampleConversion, OneW2ElementPerEmployeeAndNoneForAnEmptyBox)
{
    entity = world->NewEntity();
    zccValueFormSet* set = world->AddFormSet(*entity, "S2026USW2PAY");
    uint16_t copy = 0;
    for (const Employee& e : kEmployees) {
        // The copy number is raised first, so the three forms are copies 1, 2 and 3, in the order
        // in which the elements are expected.
        zccValueForm* w2 = FormMLWorld::AddForm(set, "W2", ++copy);
        SetField(w2, "EIN", 0, FormMLWorld::Text(9, "12-3456789"));
        SetField(w2, "ERNAME", 0, FormMLWorld::Text(7, "Sample Employer Inc."));
        SetField(w2, "ERADDR", 0, FormMLWorld::Text(7, "100 Main Street"));
        SetField(w2, "EMPSSN", 0, FormMLWorld::Text(8, e.ssn));
        SetField(w2, "EEFNAME", 0, FormMLWorld::Text(7, e.first));
        SetField(w2, "EELNAME", 0, FormMLWorld::Text(7, e.last));
        SetField(w2, "WAGES", 0, FormMLWorld::Number(11, e.wages));
        // Left unset, not set to zero, so the box really is empty and its element must be missing.
        if (e.federal)
            SetField(w2, "FEDWH", 0, FormMLWorld::Number(11, e.federal));
        SetField(w2, "B12CODE", 1, FormMLWorld::Text(7, e.code));
        SetField(w2, "B12AMT", 1, FormMLWorld::Number(11, e.box12));
        SetField(w2, "STATE", 1, FormMLWorld::Text(7, "OR"));
        SetField(w2, "STWAGES", 1, FormMLWorld::Number(11, e.wages));
    }
    // Has no output path, so the document arrives in mMemoryResult.
    zefConversionListEntry entry;
    entry.mFormSetID.Assign("S2026USW2PAY");
    std::vector<zefConversionListEntry*> entries{&entry};
    std::vector<std::unique_ptr<zefStatus>> statuses;
    zpError result = zxmlconvConvertEntity(entries, statuses, entity.get(), entity->GetEntityList(), 0, nullptr, 0);
    ASSERT_TRUE(result.IsOK()) << fvtest::ErrorText(result);
    ASSERT_EQ(statuses.size(), 1u);
    ASSERT_EQ(statuses[0]->mStatus, 0u) << fvtest::ErrorText(statuses[0]->mError);
    ASSERT_NE(entry.mMemoryResult, nullptr);
    std::string text(reinterpret_cast<const char*>(entry.mMemoryResult->GetData()), entry.mMemoryResult->GetLength());

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(text.c_str())) << text;
    // pugixml returns a null node for a missing child, and its lookups give empty strings. A wrong
    // structure therefore shows as failed comparisons, not as a crash.
    pugi::xml_node root = doc.child("W2Submission");
    EXPECT_STREQ(root.child("Employer").child_value("EIN"), "12-3456789") << text;
    EXPECT_STREQ(root.child("Employer").child_value("Name"), "Sample Employer Inc.");
    EXPECT_STREQ(root.child("Employer").child_value("Address"), "100 Main Street");
    // No city was given: no element.
    EXPECT_FALSE(root.child("Employer").child("City"));
    // The first four letters of the last name in capitals: Lindqvist gives LIND.
    const char* controls[] = {"LIND", "OKAF", "CAST"};
    // First and last name in capitals with "<" between them. The parser has already turned the
    // escaped character back, so the plain one is compared.
    const char* lines[] = {"AVERY<LINDQVIST", "JORDAN<OKAFOR", "RILEY<CASTELLANO"};
    const char* wages[] = {"52345.00", "41876.50", "61200.00"};
    size_t i = 0;
    for (pugi::xml_node w2 : root.children("W2")) {
        // Stops before a fourth element would index past the three-element arrays.
        ASSERT_LT(i, 3u);
        SCOPED_TRACE(kEmployees[i].last);
        std::string ssn = w2.child_value("SSN");
        // Hyphens are removed from both numbers, so the comparison holds for either way of writing
        // them.
        ssn.erase(std::remove(ssn.begin(), ssn.end(), '-'), ssn.end());
        std::string expected = kEmployees[i].ssn;
        expected.erase(std::remove(expected.begin(), expected.end(), '-'), expected.end());
        EXPECT_EQ(ssn, expected);
        EXPECT_STREQ(w2.child_value("NameControl"), controls[i]);
        EXPECT_STREQ(w2.child_value("NameLine"), lines[i]);
        EXPECT_STREQ(w2.child_value("Wages"), wages[i]);
        // True for the first and third employee, false for the second, whose amount is 0.
        EXPECT_EQ(bool(w2.child("FederalIncomeTaxWithheld")), kEmployees[i].federal != 0);
        EXPECT_STREQ(w2.child("Box12").attribute("code").value(), kEmployees[i].code);
        EXPECT_STREQ(w2.child("State").child_value("Code"), "OR");
        EXPECT_FALSE(w2.child("State").child("StateTax"));
        // One state row of two: the empty one leaves nothing.
        EXPECT_EQ(std::distance(w2.children("State").begin(), w2.children("State").end()), 1);
        ++i;
    }
    // The loop runs zero times if the root or the W2 elements are missing, so the count has to be
    // checked as well.
    EXPECT_EQ(i, 3u) << text;
}

}  // namespace
