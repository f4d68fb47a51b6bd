// Test support: form-set templates with interviews compiled by the template builder.
#pragma once

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "Src/Low/AT/Intrview/inAtTree.h"
#include "Tests/Src/Low/CT/Support/FormSetFixture.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"
#include "Tools/TemplateBuilder/TemplateInterview.h"

namespace fvtest {

inline const char kInterviewSet[] = "S2026INT";

// The forms the interviews name: W2 (fields SSN, F2 .. F9) and W3 (EIN, NAME).
inline std::string InterviewForms()
{
    std::string w2 = "<fields id=\"1900\"><field id=\"SSN\" kind=\"8\"/>";
    for (int i = 2; i <= 9; ++i)
        w2 += "<field id=\"F" + std::to_string(i) + "\" kind=\"11\"/>";
    w2 += "</fields>";
    return FormHome(10, "W2", kInterviewSet, 1, 1, w2, "copyType=\"2\"") +
           FormHome(11, "W3", kInterviewSet, 2, 1, "<fields id=\"1900\"><field id=\"EIN\" kind=\"9\"/>"
                                                    "<field id=\"NAME\" kind=\"7\"/></fields>");
}

// A set whose header home holds the first interview and each further home one more.
inline std::string InterviewTemplate(const std::vector<std::string>& interviews)
{
    std::string homes = HeaderHome(1, kInterviewSet, 1, interviews.empty() ? "" : interviews[0]);
    for (size_t i = 1; i < interviews.size(); ++i)
        homes += "<home group=\"" + std::to_string(1 + i) + "\"><formSetSection id=\"18500\"><s>" + kInterviewSet +
                 "</s><s>1</s></formSetSection>" + interviews[i] + "</home>";
    return Template(homes + InterviewForms());
}

// A form id as stored: upper case, blank-padded to 8 characters.
inline std::string Pad8(std::string id)
{
    for (char& c : id)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    id.resize(8, ' ');
    return id;
}

inline std::string Printed(const zpError& e)
{
    std::ostringstream out;
    e.Print(out, "\n");
    return out.str();
}

// The blocks of one interview compiled alone (its forms known), or the builder's message.
inline bool CompileInterview(const std::string& interview, std::vector<std::pair<uint16_t, std::vector<uint8_t>>>& blocks,
                             std::string& message)
{
    pugi::xml_document doc;
    const std::string xml = InterviewTemplate({interview});
    doc.load_string(xml.c_str());
    pugi::xml_node node = doc.select_node("//interview").node();
    return tbInterview::Compile(node, blocks, message);
}

inline std::vector<uint8_t> Block(const std::vector<std::pair<uint16_t, std::vector<uint8_t>>>& blocks, uint16_t id)
{
    for (auto& b : blocks)
        if (b.first == id)
            return b.second;
    ADD_FAILURE() << "no block " << id;
    return {};
}

class InterviewTemplates : public FormSetFolders {
protected:
    void TearDown() override
    {
        ClearTopicTreeCache();
        FormSetFolders::TearDown();
    }
    zctFormSet* StartWith(const std::vector<std::string>& interviews, const char* file = "int.tpl")
    {
        TemplateBuilder builder;
        std::string message;
        EXPECT_TRUE(builder.LoadXml(InterviewTemplate(interviews), message)) << message;
        Write(file, builder);
        zpError e(0);
        zctFormSetList* list = Start(e, {mFolder});
        EXPECT_TRUE(e.IsOK()) << Printed(e);
        return list ? list->FindFormSet(kInterviewSet) : nullptr;
    }
};

}  // namespace fvtest
