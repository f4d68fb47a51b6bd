// The sample W-2/W-3 set's interview: compiled by the builder, every topic reads back as described.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <fstream>
#include <sstream>

#include "Src/Low/AT/Intrview/inAtDlog.h"
#include "Src/Low/AT/Intrview/inAtTree.h"
#include "Tests/Src/Low/AT/Intrview/inTreeFixture.h"

using namespace fvtest;

namespace {

class SampleInterviewTest : public InterviewTemplates {};

TEST_F(SampleInterviewTest, EveryTopicReadsBackAsDescribed)
{
    std::ifstream in(FV_SAMPLE_TEMPLATE_XML);
    std::stringstream text;
    text << in.rdbuf();
    TemplateBuilder builder;
    std::string message;
    ASSERT_TRUE(builder.LoadXml(text.str(), message)) << message;
    Write("w2w3.tpl", builder);
    zpError e(0);
    zctFormSetList* list = Start(e, {mFolder});
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    zctFormSet* set = list->FindFormSet("S2026USW2PAY");
    ASSERT_NE(set, nullptr);
    BuildTopicTreeCache(e, list);
    std::vector<std::unique_ptr<zinAttTopicTree>> trees;
    FindTopicTrees(e, trees, "interview", kinTopicTreeID, set);
    ASSERT_TRUE(e.IsOK()) << Printed(e);
    ASSERT_EQ(trees.size(), 1u);
    zinAttTopicTree& tree = *trees[0];

    pugi::xml_document doc;
    doc.load_string(text.str().c_str());
    pugi::xml_node interview = doc.select_node("//interview").node();
    size_t topics = 0;
    for (pugi::xml_node topic : interview.children("topic")) {
        ++topics;
        const std::string name = topic.attribute("name").value();
        zinAttTopicHeader header;
        ASSERT_TRUE(tree.FindTopicHeaderByName(e, name.c_str(), header)) << name << Printed(e);
        EXPECT_STREQ(header.GetNameText(), name.c_str());
        zpString value;
        EXPECT_EQ(header.GetParentName(value), bool(topic.attribute("parent"))) << name;
        EXPECT_STREQ(value.GetText(), topic.attribute("parent").value());
        size_t children = 0;
        for (pugi::xml_node child : topic.children("child")) {
            ASSERT_TRUE(header.GetChild(uint16_t(children++), value).IsOK());
            EXPECT_STREQ(value.GetText(), child.attribute("name").value());
        }
        EXPECT_EQ(header.GetChildCount(), children) << name;
        EXPECT_EQ(header.GetTitleClauseCount(), std::distance(topic.children("title").begin(), topic.children("title").end()));
        zinAttHandlesList handles;
        EXPECT_EQ(header.GetHandlesList(handles), bool(topic.child("handles"))) << name;
        for (pugi::xml_node h : topic.children("handles")) {
            std::istringstream fields(h.attribute("fields").value());
            size_t count = 0;
            for (std::string f; fields >> f;)
                ++count;
            zinAttHandlesForm key(Pad8(h.attribute("form").value()).c_str()), form;
            ASSERT_TRUE(handles.Find(key, form)) << name;
            EXPECT_EQ(form.GetFieldCount(), count) << name;
        }
        EXPECT_TRUE(tree.ReleaseHeaderChunk(header).IsOK());
        zinAttTopicBody body;
        ASSERT_TRUE(tree.FindTopicBodyByName(e, name.c_str(), body)) << name;
        zpcAttRoutine routine;
        EXPECT_TRUE(body.GetRoutine(routine).IsOK());
        EXPECT_TRUE(routine.Check().IsOK()) << name;
        if (topic.child("body")) {
            // Each body shows its topic's dialog (after what it fills in first).
            zpcAttStatementList statements;
            ASSERT_TRUE(routine.GetStatementList(statements).IsOK());
            for (uint8_t kind = 0; statements.PeekKind(kind) && kind != 52;) {  // 52: the dialog statement
                zpcAttStatementBase skipped;
                ASSERT_TRUE(statements.GetNext(e, skipped)) << name << Printed(e);
            }
            zinAttDialogStatement dialog;
            ASSERT_TRUE(statements.GetNext(e, dialog)) << name << Printed(e);
            zpString tag;
            dialog.GetTag(e, tag);
            EXPECT_STREQ(tag.GetText(), name.c_str());
            EXPECT_GT(dialog.GetControlCount(), 0) << name;
        }
        EXPECT_TRUE(tree.ReleaseBodyChunk(body).IsOK());
    }
    EXPECT_EQ(tree.CountTopics(e), topics);
    zinAttTopicHeader root;
    ASSERT_TRUE(tree.GetRootHeader(e, root));
    EXPECT_STREQ(root.GetNameText(), interview.attribute("root").value());
    tree.ReleaseHeaderChunk(root);
    // The W-2 copies lead to the employee topic.
    std::vector<std::unique_ptr<zinAttTopicHeader>> employees;
    tree.GetMCTopicHeaders(e, employees, "W2", nullptr);
    ASSERT_EQ(employees.size(), 1u);
    EXPECT_STREQ(employees[0]->GetNameText(), "Employee");
    tree.ReleaseHeaderChunk(*employees[0]);
    // A W-3 box is handled by the employer topic or the summary.
    zinAttTopicHeader handler;
    ASSERT_TRUE(tree.FindHeaderForField(e, handler, "W3", 17));  // EIN
    EXPECT_STREQ(handler.GetNameText(), "Employer");
    tree.ReleaseHeaderChunk(handler);
}

}  // namespace
