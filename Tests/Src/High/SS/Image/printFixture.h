// Test support for printing: value forms over builder-made templates whose
// images are cut into printed pages, a recording painter with a band script,
// and the call log reduced to what a print run is judged by.
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Src/High/SS/Image/ifPrtImg.h"
#include "Src/High/SS/Image/ipMisc.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tests/Src/High/SS/Image/imageFixture.h"
#include "Tests/Src/Low/AT/Image/Support/RecordingPainter.h"

namespace prttest {

struct PrintedPage {
    int height = 792;
    int width = 850;
    int left = 25, top = 8, right = 825, bottom = 780;
    int placement = 0;
    int landscape = 0;
};

struct SubPage {
    SubPage(int h = 792, int k = 0, std::string b = "") : height(h), kind(k), body(std::move(b)) {}
    int height;
    int kind;
    std::string body;  // the sub-page's primitives
};

// An image of set 1, 100 units an inch, over the given sub-pages and printed pages.
inline std::string Image(const std::vector<SubPage>& subPages, const std::vector<PrintedPage>& pages,
                         const std::string& rest = "")
{
    std::ostringstream out;
    out << R"(<image set="1" valueWidth="2" resolution="100 100" width="850">)";
    for (const SubPage& s : subPages)
        out << "<subPage height=\"" << s.height << "\" kind=\"" << s.kind << "\">" << s.body << "</subPage>";
    for (const PrintedPage& p : pages)
        out << "<printedPage height=\"" << p.height << "\" width=\"" << p.width << "\" left=\"" << p.left
            << "\" top=\"" << p.top << "\" right=\"" << p.right << "\" bottom=\"" << p.bottom << "\" placement=\""
            << p.placement << "\" landscape=\"" << p.landscape << "\"/>";
    out << rest << "</image>";
    return out.str();
}

// A caption on a sub-page, so that the log shows which part printed.
inline std::string Caption(const std::string& text, int y = 100)
{
    return "<text x=\"100\" y=\"" + std::to_string(y) + "\" width=\"300\" height=\"10\" style=\"7\">" + text + "</text>";
}

// Eighteen form-set strings; 17 is the default watermark text.
inline std::string SetStrings()
{
    std::string out = R"(<strings id="7000">)";
    for (int i = 0; i < 17; ++i)
        out += "<s>" + std::to_string(i) + "</s>";
    return out + "<s>DEFAULT MARK</s></strings>";
}

class PrintWorld : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
    }
    void TearDown() override
    {
        zFormImage::SetGridTableSwitch(0);
        fvtest::ValueWorld::TearDown();
    }
    // Form homes as given (FormHome blocks), under one form-set header.
    void WriteForms(const std::vector<std::string>& homes)
    {
        std::string all = fvtest::HeaderHome(1, "V", 1, SetStrings());
        for (const std::string& h : homes)
            all += h;
        Write("v.tpl", fvtest::Template(all));
        Open("V");
    }
    static std::string Form(uint16_t group, const char* id, int number, const std::string& blocks,
                            const std::string& attrs = "")
    {
        return fvtest::FormHome(group, id, "V", number, 1, blocks, "copyType=\"1\" " + attrs);
    }
    static Error_t_t Set(zccValueForm* form, uint16_t field, uint16_t row, zccValue* value)
    {
        return imgtest::SetValue(form, field, row, value);
    }
    static zccValue* Text(const char* text) { return imgtest::TextValue(text); }
    // A print image on the recording painter, attached to the form.
    std::unique_ptr<zFormPrintImage> Attach(zccValueForm* form)
    {
        zpError err(0);
        auto image = std::make_unique<zFormPrintImage>(err, &mPainter);
        image->AttachForm(err, form);
        EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        return image;
    }
    // The log without the drawing of lines and fills.
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> out;
        for (const std::string& line : mPainter.log)
            if (line.rfind("HLine", 0) != 0 && line.rfind("VLine", 0) != 0 && line.rfind("FillBox", 0) != 0)
                out.push_back(line);
        return out;
    }
    // The log lines that start with prefix.
    std::vector<std::string> Lines(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& line : mPainter.log)
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line);
        return out;
    }

    fvtest::RecordingPainter mPainter;
};

}  // namespace prttest
