// Test support for the help services: form-set templates with help, written
// by the template builder into a template folder and read by the form-set
// list, and a cache folder for their help cache files.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tests/Src/Low/CT/Support/FormSetFixture.h"

namespace hhtest {

// Set "HT": form F (fields A1 kind 1, A2 kind 3, B1 kind 2, C1 kind 1) with
// form help, field help of A1 and B1, FAQs of the form and of the group
// (B1, C1), two topics, a named FAQ list, a topic tree and a menu.
inline std::string HelpSet(const std::string& extraHeader = "", const std::string& formFlags = "0")
{
    return fvtest::Template(
        fvtest::HeaderHome(1, "HT", 1, extraHeader) + R"(
  <help>
    <menu>
      <item kind="generic" label="&amp;First" text="Alpha"/>
      <item kind="separator"/>
      <item kind="generic" label="&amp;Second" text="Beta"/>
      <item kind="itemSensitive" label="Tax Help" text="Form help"/>
      <item kind="faq" label="Common" text="Common questions"/>
    </menu>
    <subfile>
      <formHelp title="Form help">
        <group><form id="F"/><field id="A1" line="1"/><field id="B1" line="2"/>
          <text><p>Form F.</p><p>About A1.</p><p>About B1.</p></text></group>
      </formHelp>
      <fieldHelp title="Field help">
        <group><form id="F"/>
          <fieldSet><field id="A1"/><text><p>Only A1.</p></text></fieldSet>
          <fieldSet><field id="B1"/><text><p>Only B1.</p></text></fieldSet>
        </group>
      </fieldHelp>
      <faqs>
        <form id="F"/>
        <faqList title="F questions">
          <faq><question><p>Q one?</p></question><answer><p>A one.</p></answer></faq>
          <faq><question><p>Q two?</p></question><answer><p>A two.</p></answer></faq>
        </faqList>
        <fieldGroup><field id="B1"/><field id="C1"/>
          <faqList title="B questions">
            <faq><question><p>Q two?</p></question><answer><p>A two.</p></answer></faq>
            <faq><question><p>Q three?</p></question><answer><p>A three.</p></answer></faq>
          </faqList>
        </fieldGroup>
      </faqs>
      <topic name="Alpha"><p>Alpha text.</p></topic>
      <topic name="Beta"><p>Beta text.</p></topic>
      <namedFAQs name="Common questions" title="Common">
        <faq><question><p>Why?</p></question><answer><p>Because.</p></answer></faq>
      </namedFAQs>
      <topicTree>
        <entry topic="A" help="H1"/>
        <entry topic="a" sub="T" help="H2"/>
        <entry topic="C" sub="S" help="H1"/>
        <entry topic="C" help="H0"/>
      </topicTree>
    </subfile>
  </help>)" +
        fvtest::FormHome(2, "F", "HT", 1, 1, R"(
  <fields id="1900"><field id="A1" kind="1"/><field id="A2" kind="3"/><field id="B1" kind="2"/><field id="C1" kind="1"/></fields>)",
                         R"(copyType="1" lname="Form F" description="The test form" flags=")" + formFlags + "\""));
}

// Set "NH": one form, no help at all.
inline std::string NoHelpSet()
{
    return fvtest::Template(fvtest::HeaderHome(1, "NH", 2) +
                            fvtest::FormHome(2, "G", "NH", 1, 1, R"(<fields id="1900"><field id="X" kind="1"/></fields>)",
                                             R"(copyType="1")"));
}

class HelpWorld : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        mCacheDir = mFolder + "/cache";
        std::filesystem::create_directories(mCacheDir);
        zpError error(0);
        mCache = zosPath(error, (fvtest::FrameworkPath(mCacheDir) + "\\").c_str());
        ASSERT_EQ(error.GetCode(), 0);
    }
    // Writes the templates and opens a value form set of setId over them.
    void Load(const std::vector<std::pair<std::string, std::string>>& files, const char* setId)
    {
        for (const auto& [name, xml] : files)
            Write(name, xml);
        Open(setId);
        mTemplates = mSet->GetFormSetTemplate()->GetFormSetList();
        ASSERT_NE(mTemplates, nullptr);
    }
    zctFormSet* Set(const char* id) const { return mTemplates->FindFormSet(id); }
    std::string CacheFile(const char* id) const { return mCacheDir + "/" + id + ".hefs"; }
    static std::string FileBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static std::string Plain(zhbTextBlock& block)
    {
        zpError error(0);
        zpString text;
        block.GetPlainText(error, text);
        return text.GetText();
    }

    zctFormSetList* mTemplates = nullptr;
    std::string mCacheDir;
    zosPath mCache;
};

}  // namespace hhtest
