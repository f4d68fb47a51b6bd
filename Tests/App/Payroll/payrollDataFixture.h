// Test support: the payroll application started on a small payroll form set
// (the summary worksheet with its employee and line tables, the W-2
// interview, the per-employee worksheets, the transmittal and the printing
// instructions) written by the template builder, and a payroll document on it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "App/Payroll/VKREntity.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Tests/App/Payroll/payrollFixture.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace fvtest {

// Composes two payroll templates as XML, has the template builder turn them into files, and starts
// the application on them. The string functions nest: PayrollForm and LimitsForm each give one
// form home, and the two template functions join these under a form set header. OpenPayroll then
// builds a form set in a temporary entity, saves it to memory and opens a document from those
// bytes. A test can fill that set with AddForm and Set inside the callback it passes. The template
// files are written before the application's Init runs.
inline constexpr const char* kPayrollSet = "S2026USPAYTST";

inline constexpr const char* kOldPayrollSet = "S2026USPAYOLD";

// Gives one form home whose drawing is a single horizontal line, with no field images. The fields
// text must hold at least one field, since the tab order names field 1. The tables text is
// complete markup and goes between the fields and the tab order. Both templates pass the set name
// that their header carries.
inline std::string PayrollForm(int group, const char* id, const char* copyType, const char* maxCopies,
                               const std::string& fields, const std::string& tables = "",
                               const char* flags = "0", const char* set = kPayrollSet)
{
    return "<home group=\"" + std::to_string(group) + "\"><form id=\"18000\" form=\"" + id + "\" set=\"" +
           set + "\" number=\"1\" setNumber=\"1\" flags=\"" + flags + "\" copyType=\"" + copyType +
           "\" maxCopies=\"" + maxCopies + "\" sname=\"" + id + "\" lname=\"" + id + "\"/><fields id=\"1900\">" +
           fields + "</fields>" + tables + "<tabOrder id=\"2110\"><entry field=\"1\" table=\"0\"/></tabOrder>" +
           "<image set=\"1\" valueWidth=\"2\" resolution=\"100 100\" width=\"400\"><subPage height=\"200\">" +
           "<hline x=\"0\" y=\"20\" length=\"300\"/></subPage></image></home>";
}

// A form with an amount that may not be negative, drawn where a user can type into it.
inline std::string LimitsForm()
{
    // Fields are numbered from 1 in the order they are listed, so AMT is 1 and NOTE is 2. The
    // limits entry puts a lower bound of 0 on AMT; a field added ahead of it would shift that
    // bound and the tab order to other fields. Unlike PayrollForm, this gives both fields an
    // image.
    return std::string("<home group=\"8\"><form id=\"18000\" form=\"LIMITS\" set=\"") + kPayrollSet +
           "\" number=\"1\" setNumber=\"1\" flags=\"0\" copyType=\"1\" maxCopies=\"1\" sname=\"LIMITS\" "
           "lname=\"LIMITS\"/><fields id=\"1900\"><field id=\"AMT\" kind=\"11\" flags=\"0x80\"/><field id=\"NOTE\" kind=\"7\"/>"
           "</fields><limits id=\"2160\"><entry field=\"1\" lower=\"0\"/></limits><tabOrder id=\"2110\">"
           "<entry field=\"1\" table=\"0\"/><entry field=\"2\" table=\"0\"/></tabOrder>"
           "<image set=\"1\" valueWidth=\"2\" resolution=\"100 100\" width=\"400\"><subPage height=\"200\">"
           "<field ref=\"AMT\"/><field ref=\"NOTE\"/></subPage>"
           "<fieldImage field=\"AMT\" x=\"20\" y=\"20\" width=\"150\" height=\"14\" style=\"1\" align=\"1\"/>"
           "<fieldImage field=\"NOTE\" x=\"20\" y=\"60\" width=\"150\" height=\"14\" style=\"1\"/>"
           "</image></home>";
}

inline std::string PayrollTemplateXml()
{
    // Starts with the quote that ends the id attribute, which the last loop below opens.
    const std::string column = "\" kind=\"7\" flags=\"0x40\"/>";
    std::string sum;
    for (const char* id : {"EIN", "FILIDST"})
        sum += std::string("<field id=\"") + id + "\" kind=\"7\"/>";
    for (const char* id : {"EFYES", "FILPAYTG", "W2TOTT"})
        sum += std::string("<field id=\"") + id + "\" kind=\"3\"/>";
    // The order of these three loops matters, because the tables below pick their columns by field
    // number. EIN to W2TOTT take 1 to 5, CHOSEN to ACCTNO take 6 to 10 for EMPS, and KEYLID to
    // DATANAM take 11 to 14 for LINES. A field inserted earlier means moving first and last of
    // both tables.
    for (const char* id : {"CHOSEN", "EMPID", "RD", "TITTID", "ACCTNO", "KEYLID", "ORIGLID", "TABLAMT", "DATANAM"})
        sum += std::string("<field id=\"") + id + column;
    const std::string tables = "<tables id=\"2000\"><table id=\"EMPS\" first=\"6\" last=\"10\" rows=\"40\" "
                               "label=\"1\"/></tables><tables id=\"2001\"><table id=\"LINES\" first=\"11\" "
                               "last=\"14\" rows=\"40\" label=\"1\"/></tables>";
    return std::string("<template byteOrder=\"0\"><home group=\"1\"><formSet id=\"18500\" set=\"") + kPayrollSet +
           "\" number=\"1\" flags=\"65536\" string3=\"2026\" lname=\"Payroll test\" sname=\"Payroll\"/><strings id=\"7000\"><s></s></strings></home>" +
           PayrollForm(2, "SUMWKSER", "1", "1", sum, tables) +
           PayrollForm(3, "W2INTRV1", "1", "1", "<field id=\"NAME\" kind=\"7\"/>") +
           PayrollForm(4, "WW2W", "2", "0", "<field id=\"HEEID\" kind=\"7\"/><field id=\"STEP\" kind=\"7\"/>") +
           PayrollForm(5, "W3TRANS", "1", "1", "<field id=\"TOTAL\" kind=\"7\"/>") +
           PayrollForm(6, "FILINSFD", "1", "1", "<field id=\"TEXT\" kind=\"7\"/>") +
           PayrollForm(7, "HIDDEN", "1", "1", "<field id=\"TEXT\" kind=\"7\"/>", "", "16384") + LimitsForm() +
           "</template>";
}

// A form set whose summary worksheet has no "W2TOTT".
inline std::string OldPayrollTemplateXml()
{
    return std::string("<template byteOrder=\"0\"><home group=\"1\"><formSet id=\"18500\" set=\"") +
           kOldPayrollSet + "\" number=\"1\" flags=\"65536\" string3=\"2026\" lname=\"Old\" sname=\"Old\"/><strings id=\"7000\"><s></s></strings></home>" +
           PayrollForm(2, "SUMWKSER", "1", "1", "<field id=\"EIN\" kind=\"7\"/><field id=\"EFYES\" kind=\"3\"/>", "",
                       "0", kOldPayrollSet) +
           "</template>";
}

class PayrollDataTest : public PayrollTest {
protected:
    void SetUp() override
    {
        PayrollTest::SetUp();
        std::filesystem::create_directories(folder + "/forms");
        TemplateBuilder builder;
        std::string message;
        ASSERT_TRUE(builder.LoadXml(PayrollTemplateXml(), message)) << message;
        ASSERT_TRUE(builder.WriteFile(folder + "/forms/PAYTEST.1PW").IsOK());
        TemplateBuilder old;
        ASSERT_TRUE(old.LoadXml(OldPayrollTemplateXml(), message)) << message;
        ASSERT_TRUE(old.WriteFile(folder + "/forms/PAYOLD.1PW").IsOK());
        WriteMoreTemplates();
        app->realKernel = true;
        const bool started = app->Init(Framework("forms").c_str(), Framework().c_str());
        // Message boxes raised during Init are gathered before the assertion, so that a failed
        // start reports what the application said.
        std::string boxes;
        for (const auto& box : harness->MessageBoxes())
            boxes += box.text + "\n";
        ASSERT_TRUE(started) << boxes;
        ASSERT_NE(app->GetEntityList(), nullptr);
        ASSERT_NE(app->GetEntityList()->GetFormSetTemplateList()->FindFormSet(kPayrollSet), nullptr);
    }

    // Further templates of a fixture, written into the forms folder before the start.
    virtual void WriteMoreTemplates() {}

    // A payroll document made current over an entity whose form set fill() fills.
    template <class Fill>
    zQsfTaxDoc* OpenPayroll(Fill&& fill, const char* set = kPayrollSet)
    {
        // The callback works on a form set of this local entity, not on the document's. Only what
        // Save writes reaches the document, so form pointers kept from fill don't belong to the
        // returned document; take its forms from GetActiveFormSet instead.
        zpError error(0);
        zccEntity entity(error, app->GetEntityList(), nullptr);
        zctFormSet* formSetTemplate = app->GetEntityList()->GetFormSetTemplateList()->FindFormSet(set);
        auto* formSet = new zccValueFormSet(error, &entity, formSetTemplate);
        fill(formSet);
        VKREntity wrapper(&entity);
        void* data = nullptr;
        uint32_t size = 0;
        wrapper.Save(data, size);
        zosIMStream in(data, size, zosStream::kBinary | zosStream::kInput);
        // Save hands out the buffer through data and size, and the stream takes it over here, so
        // nothing below frees it.
        in.AdoptBuffer();
        auto* document = new zQsfTaxDoc;
        document->OpenFromStream(error, &in, "");
        EXPECT_EQ(error.GetCode(), 0);
        EXPECT_TRUE(app->AddDocument(document).IsOK());
        app->SetCurrentDocument(document);
        EXPECT_NE(document->GetActiveFormSet(), nullptr);
        return document;
    }
    static void Set(zccForm* form, const char* field, const char* text, uint16_t row = 0)
    {
        zpError error(0);
        const uint16_t number = form->GetFieldNumber(error, zctFormID(field));
        // The value is built with the type the form reports for the field, so callers pass text
        // whatever the field's kind. The row matters for table columns and stays 0 elsewhere.
        const uint8_t type = form->GetFieldType(error, number);
        form->SetValue(error, number, row, new zccValue(error, type, text, 0), 1, nullptr, 0, 0xFFFF, 0xFF);
        ASSERT_EQ(error.GetCode(), 0) << field;
    }

    // A form of the set (copy numbers as the set gives them).
    static zccForm* AddForm(zccFormSet* formSet, const char* id)
    {
        zpError error(0);
        // The lookup goes through the set's own template, so id must name a form that this
        // template defines.
        zctForm* formTemplate = formSet->GetFormSetTemplate()->FindForm(zctFormID(id));
        zccForm* form = formSet->CreateForm(error, zctFormID(id), 0, 0, formTemplate);
        EXPECT_EQ(error.GetCode(), 0) << id;
        return form;
    }
};

} // namespace fvtest
