// Test support of the forms-print service: a captured log, a scratch program
// folder with the payroll components folder, and the sample employer with its
// FormML and PrintListML written by our own writers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "App/FormsPrint/PrintForms.h"
#include "App/FormsPrint/WRVUtility.h"
#include "App/Logger/Logger.h"
#include "Platform/Win32/Win32File.h"
#include "Src/High/FE/Facades/feQDVPrintHelper.h"
#include "Src/High/SS/_h/zfmlFormMLWriter.h"
#include "Src/High/SS/_h/zfmlWriteOptions.h"
#include "Tests/Src/High/SS/PDF/Support/SampleFormsPrint.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"
#include "Tests/Support/TempFolder.h"

namespace fptest {

// Every log line of its lifetime.
class CapturedLog {
public:
    CapturedLog()
    {
        // The sink holds this object's address, so the object must stay where it is while it
        // listens. The sink that was in place is kept, not called, so captured lines do not reach
        // it.
        mOld = fvlog::SetLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    // Puts back the sink found at the start. Captures that overlap must therefore end in reverse
    // order, as local variables do.
    ~CapturedLog() { fvlog::SetLogSink(mOld); }
    // A copy would restore the old sink a second time, while new lines went on arriving in the
    // first object.
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    bool Mentions(const std::string& text) const
    {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::vector<std::string> lines;

private:
    fvlog::LogSink mOld;
};

// The sample template description, optionally changed before it is compiled.
inline bool BuildSampleTemplate(const std::string& path, const std::string& from = {}, const std::string& to = {})
{
    std::ifstream in(FV_SAMPLE_TEMPLATE_XML);
    std::stringstream text;
    text << in.rdbuf();
    std::string xml = text.str();
    // An empty search text leaves the description as it is. Otherwise just the first match is
    // replaced: "10" to "12" turns "10 10" into "12 10".
    if (!from.empty()) {
        const size_t at = xml.find(from);
        // A text that is not found is a failure, so a test cannot go on with an unchanged template
        // it believes to be altered.
        if (at == std::string::npos)
            return false;
        xml.replace(at, from.size(), to);
    }
    TemplateBuilder builder;
    std::string message;
    if (!builder.LoadXml(xml, message))
        return false;
    return builder.WriteFile(path).IsOK();
}

// A scratch program folder for the settings object, removed at the end.
class ComponentsFolder {
public:
    ComponentsFolder()
    {
        std::string patternText = fvtest::TempPattern("WRVProgram");
        // mkdtemp writes the final name into the buffer it is given, so it needs the string's own
        // writable characters and not a constant.
        char* pattern = patternText.data();
        if (::mkdtemp(pattern) != nullptr)
            mRoot = pattern;
        std::filesystem::create_directories(Payroll());
        // The settings object is shared by the whole process, so one ComponentsFolder should be
        // alive at a time: a second one would redirect the first one's tests.
        WRVUtility::GetInstance().SetProgramFolder(zpString(fvplatform::ToFrameworkPath(mRoot).c_str()));
    }
    ~ComponentsFolder()
    {
        // Resets the settings before the tree is deleted, so that they do not keep naming a folder
        // that is gone.
        WRVUtility::GetInstance().SetProgramFolder(zpString());
        std::error_code ignored;
        // The overload with an error code reports instead of throwing. An exception leaving a
        // destructor would end the whole test run.
        std::filesystem::remove_all(mRoot, ignored);
    }
    ComponentsFolder(const ComponentsFolder&) = delete;
    ComponentsFolder& operator=(const ComponentsFolder&) = delete;

    std::string Payroll() const { return mRoot + "/Components/payroll"; }
    std::string Forms() const { return Payroll() + "/taxforms/WRVContent/forms"; }
    std::string Fonts() const { return Payroll() + "/taxforms/WRVContent/fonts"; }

    void WriteFile(const std::string& name, const std::string& text) const
    {
        // An existing file is replaced, so a test can write the same name twice to change a
        // setting. The text is written byte for byte.
        std::ofstream(Payroll() + "/" + name, std::ios::binary | std::ios::trunc) << text;
    }
    void WriteConfig(const std::string& text) const { WriteFile("WRVConfig.DAT", text); }

    std::string Root() const { return mRoot; }

    // The compiled sample templates, the fonts and the service's files, as the build lays them out.
    void Install(const std::string& from = {}, const std::string& to = {}) const
    {
        std::ofstream(mRoot + "/logger.dll") << "marks the logging library\n";
        // The names come from the service's own list, so a file added there is installed here
        // without a change. The contents are mere markers.
        for (const std::string& name : WRVBinaries::ServiceFiles())
            std::ofstream(mRoot + "/" + name) << "marks the service\n";
        std::filesystem::create_directories(Forms());
        std::filesystem::create_directories(Fonts());
        // A failed assertion leaves Install but not the test that called it. The test is marked as
        // failed and goes on with the fonts not yet copied.
        ASSERT_TRUE(BuildSampleTemplate(Forms() + "/W2W3.1PW", from, to));
        for (const std::string& name : PrintForms::RequiredFontFiles()) {
            // rfind with position 0 asks whether the name starts with "Liberation".
            // LiberationMono-Regular.ttf is thus taken from the liberation2 folder, and other
            // names from urw-base35.
            const std::string source = (name.rfind("Liberation", 0) == 0 ? "/usr/share/fonts/truetype/liberation2/"
                                                                         : "/usr/share/fonts/type1/urw-base35/") +
                                       name;
            // Throws when the source font is not on the machine. Overwriting allows a second
            // Install in the same folder, for instance with a changed template.
            std::filesystem::copy_file(source, Fonts() + "/" + name,
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }

private:
    std::string mRoot;
};

// The sample employer: W-2 copies and a W-3 of the sample form set.
class SampleSetWorld : public fvtest::SampleFormsWorld {
protected:
    struct Employee {
        zccValueForm* form;
        std::string ssn, first, last, wages;  // as the print image formats them
    };

    // Fills a W-2 and records what Put returns for the employee's fields, so that tests can look
    // for the same text in the printed result.
    zccValueForm* AddW2(uint16_t copy, const std::string& first, const std::string& last, const std::string& ssn,
                        uint32_t wagesCents)
    {
        zccValueForm* form = Top("W2", copy);
        Employee e{form, {}, {}, {}, {}};
        e.ssn = Put(form, "W2", "EMPSSN", 0, ssn);
        e.first = Put(form, "W2", "EEFNAME", 0, first);
        e.last = Put(form, "W2", "EELNAME", 0, last);
        Put(form, "W2", "EIN", 0, "12-3456789");
        Put(form, "W2", "ERNAME", 0, "Sample Employer Inc.");
        // The wages go in as a number with an empty text: 5234500 cents stand for 52,345.00.
        e.wages = Put(form, "W2", "WAGES", 0, "", wagesCents);
        employees.push_back(e);
        return form;
    }
    // Carries employer fields alone and adds nothing to employees, so that list matches the W-2s
    // and not the number of forms.
    zccValueForm* AddW3()
    {
        zccValueForm* form = Top("W3", 0);
        Put(form, "W3", "ERNAME", 0, "Sample Employer Inc.");
        Put(form, "W3", "EIN", 0, "12-3456789");
        return form;
    }
    // Writes the entity as it stands at the time of the call, so forms have to be added first.
    std::string FormML() const
    {
        zfmlWriteOptions options;
        formml::zfmlFormMLWriter writer(false);
        writer.WriteFormSets(mEntity.get(), options);
        std::ostringstream out;
        writer.Save(out);
        return out.str();
    }
    std::string PrintListML(const std::vector<zccForm*>& forms) const
    {
        zfeQDVPrintHelper helper(mEntity.get(), true, true);
        zpError error(0);
        std::string out;
        helper.WritePrintList(error, forms, out, nullptr, true, true, nullptr);
        // Does not stop on failure: the test is marked as failed and the caller still receives
        // whatever was written.
        EXPECT_TRUE(error.IsOK());
        return out;
    }

    // In the order of the AddW2 calls.
    std::vector<Employee> employees;
};

// The options of a plain job, or of a pre-printed one moved by (x, y) points.
inline PrintFormsPDFPrintOption PlainOption(bool prePrint = false, float x = 0, float y = 0,
                                            const std::string& watermark = {})
{
    // The arguments go by position and many are plain booleans, so two swapped ones would still
    // compile. The watermark's switch is derived from its text: an empty text turns it off.
    return PrintFormsPDFPrintOption(kPrintFormsEmployee, "", false, false, false, true, false, false, "", false,
                                    watermark, !watermark.empty(), prePrint, x, y);
}
inline PrintFormsPDFPrintListOption PlainListOption()
{
    return PrintFormsPDFPrintListOption({"S2026USW2PAY"}, true, false, false, false, false);
}

} // namespace fptest
