// Help content names: which help information serves them, and their stream form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Hlx_Help/hhMenu.h"
#include "Src/High/SS/Hlx_Help/hpCntNm.h"
#include "Tests/Src/High/SS/Hlx_Help/hbTestSupport.h"

namespace {

// Records the names it is asked for.
class RecordingInformation : public zhhInformation {
public:
    void GetMenu(zpError&, zhhMenu&) override {}
    void GetTopicList(zpError&, zhhTopicList&) override {}
    void GetTopicContent(zpError&, const zpString& name, zhbTextBlock&, uint16_t& startLine) override
    {
        // The interface passes a plain zpString, but the names sent here are zhpHelpContentName
        // objects, and only that type carries the form-set name. The cast is valid just for calls
        // that pass such an object.
        const auto& content = static_cast<const zhpHelpContentName&>(name);
        asked.push_back(std::string(content.GetText()) + "/" + content.GetFormSetName().GetText());
        // A recognisable value, so the tests can see that the start line reaches the caller.
        startLine = 4;
    }
    zhbFAQList* GetFAQByName(zpError&, const zpString& name) override
    {
        asked.push_back(std::string("faq ") + name.GetText());
        return nullptr;
    }
    zhbFAQList* GetFormFAQs(zpError&, const char*, const char*) override { return nullptr; }
    std::vector<std::string> asked;
};

class HelpContentName : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both settings are shared by the whole process. The form-set name is reset first, then
        // the recorder is installed and the earlier information kept. TearDown puts it back before
        // the recorder is destroyed, so no later test is left with a pointer to it.
        zhpHelpContentName::ResetApplicationFormSetName();
        previous = zhpHelpContentName::SetSharedInformation(&shared);
    }
    void TearDown() override { zhpHelpContentName::SetSharedInformation(previous); }
    RecordingInformation shared;
    RecordingInformation other;
    zhhInformation* previous = nullptr;
};

TEST_F(HelpContentName, AnEmptyNameAsksTheApplicationHelpForTheStartPage)
{
    zhpHelpContentName empty;
    EXPECT_STREQ(empty.GetFormSetName().GetText(), "APPLICATION");
    zpError error(0);
    zhbTextBlock block;
    uint16_t anchor = 0;
    empty.GetTopicContent(error, nullptr, block, anchor);
    // The recorder notes "name/form set". An empty name is replaced by the start page name before
    // the question is asked, and its form set is the application's.
    EXPECT_EQ(shared.asked, (std::vector<std::string>{"Scr30100/APPLICATION"}));
    EXPECT_EQ(anchor, 4u);
    // A set error asks nothing.
    zpError failed(3);
    empty.GetTopicContent(failed, nullptr, block, anchor);
    EXPECT_EQ(empty.GetFAQList(failed, nullptr), nullptr);
    EXPECT_EQ(shared.asked.size(), 1u);
}

TEST_F(HelpContentName, InformationOfNoFormSetLeavesTheSharedHelpToAnswer)
{
    zhpHelpContentName name("Wages");
    name.SetFormSetName(zpString("S2026USW2PAY"));
    zpError error(0);
    zhbTextBlock block;
    uint16_t anchor = 0;
    name.GetTopicContent(error, &other, block, anchor);
    // The information passed in belongs to no form set, so it cannot serve a name of S2026USW2PAY.
    // The question goes to the shared help with the name and form set unchanged.
    EXPECT_TRUE(other.asked.empty());
    EXPECT_EQ(shared.asked, (std::vector<std::string>{"Wages/S2026USW2PAY"}));
    EXPECT_EQ(name.GetFAQList(error, &other), nullptr);
    EXPECT_EQ(shared.asked.back(), "faq Wages");
    // Without shared help nothing answers.
    zhpHelpContentName::SetSharedInformation(nullptr);
    zhpHelpContentName request;
    EXPECT_EQ(name.SelectInformation(&other, request), nullptr);
}

TEST_F(HelpContentName, SetNameForgetsTheFormSet)
{
    zhpHelpContentName name("Tips");
    // A new name starts without a form set, because the old one need not have a topic of that
    // name. Callers that want one set it after SetName, never before.
    name.SetName(zpString("Bonus"));
    EXPECT_STREQ(name.GetText(), "Bonus");
    EXPECT_TRUE(name.GetFormSetName().IsEmpty());
    name.SetApplicationFormSet();
    EXPECT_STREQ(name.GetFormSetName().GetText(), "APPLICATION");
}

TEST_F(HelpContentName, WrittenAndReadBackEqual)
{
    {
        const uint32_t mode = hbtest::kBinary;
        zhpHelpContentName name("Scr8661");
        name.SetFormSetName(zpString("S2026USW2PAY"));
        // Write and Read return their error instead of taking one, so it is copied into the error
        // that the helper reports.
        const std::string bytes = hbtest::Written(mode, [&](zpError& e, zosStream& s) { e = name.Write(s); });
        zhpHelpContentName back;
        EXPECT_EQ(hbtest::ReadBack(bytes, mode, [&](zpError& e, zosStream& s) { e = back.Read(s); }), 0);
        EXPECT_STREQ(back.GetText(), "Scr8661");
        EXPECT_STREQ(back.GetFormSetName().GetText(), "S2026USW2PAY");
    }
}

TEST_F(HelpContentName, EmptyTextsWriteAZeroLengthAndFail)
{
    zhpHelpContentName empty("");
    zpError written(0);
    zosOMStream out(written, 16, hbtest::kBinary | zosStream::kOutput);
    EXPECT_EQ(empty.Write(out).GetCode(), zhpHelpContentName::kErrEmptyText);
    // The stream is flushed before its target is measured. The two bytes are the zero length
    // itself: the write reports the empty text, but the length field is already out.
    out.Flush();
    EXPECT_EQ(out.GetTarget()->GetLength(), 2u);

    zhpHelpContentName unnamedSet("Tips");
    // Setting the same name again is done for its side effect: it clears the form-set name,
    // leaving a name with text but no form set.
    unnamedSet.SetName(zpString("Tips"));
    // The error is checked inside the function and not passed on, so the helper still returns the
    // bytes: length 4, "Tips", then length 0 for the missing form set. That makes 2 + 4 + 2 = 8.
    const std::string bytes = hbtest::Written(hbtest::kBinary, [&](zpError&, zosStream& s) {
        EXPECT_EQ(unnamedSet.Write(s).GetCode(), zhpHelpContentName::kErrEmptyText);
    });
    EXPECT_EQ(bytes, std::string("\0\4Tips\0\0", 8));
    zhpHelpContentName back("x");
    // The name is stored before the empty form set ends the read, so a failed read can leave a
    // partly changed object: "x" is gone and "Tips" is in its place.
    EXPECT_EQ(hbtest::ReadBack(bytes, hbtest::kBinary, [&](zpError& e, zosStream& s) { e = back.Read(s); }),
              zhpHelpContentName::kErrEmptyText);
    EXPECT_STREQ(back.GetText(), "Tips");
    EXPECT_TRUE(back.GetFormSetName().IsEmpty());
    // A name of no length ends the read before the form-set name, which stays.
    zhpHelpContentName kept("x");
    kept.SetFormSetName(zpString("S2026"));
    EXPECT_EQ(hbtest::ReadBack(std::string("\0\0\0\4Tips", 8), hbtest::kBinary,
                               [&](zpError& e, zosStream& s) { e = kept.Read(s); }),
              zhpHelpContentName::kErrEmptyText);
    EXPECT_TRUE(kept.IsEmpty());
    EXPECT_STREQ(kept.GetFormSetName().GetText(), "S2026");
    // A length past the end of the stream is an error, never a read past it.
    EXPECT_NE(hbtest::ReadBack(std::string("\0\x20Ti", 4), hbtest::kBinary,
                               [&](zpError& e, zosStream& s) { e = back.Read(s); }),
              0);
}

} // namespace
