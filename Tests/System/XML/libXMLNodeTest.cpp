// XML nodes: element children only, copies that never reach back, attribute
// matching on local names, removal bounds, the text forms and the failures of
// a node without an element.
#include "System/XML/src/libXMLNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Tests/System/XML/XMLTestSupport.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace XML { namespace {

using TestSupport::InvalidOperationText;

// Exercises XML nodes taken from small parsed documents. Root parses a text and returns the root
// as a node of its own, which outlives the temporary document. Tests then navigate, change or
// serialize nodes and check that children, clones and appended nodes are copies, so a change to
// one never shows in another. The closing tests cover selection, which throws, and the node a
// factory makes, which has no element to work on.
class XMLNodeTest : public TestSupport::XmlFactories {
protected:
    ApiPtr<IXMLNode> Root(const std::string& text) { return Parsed(text)->RootNode(); }

    // Joining name and content lets one comparison check the selection, the order and the text of
    // a result.
    static std::vector<std::string> Names(const std::vector<ApiPtr<IXMLNode>>& nodes)
    {
        std::vector<std::string> names;
        for (const ApiPtr<IXMLNode>& node : nodes)
            names.push_back(node->GetName() + "=" + node->GetContent());
        return names;
    }
};

TEST_F(XMLNodeTest, ChildrenAreElementsOnly)
{
    ApiPtr<IXMLNode> node = Root("<a>text<!-- c --><b/><?pi x?><c>in c</c>tail</a>");
    EXPECT_EQ(node->ChildCount(), 2u);
    EXPECT_TRUE(node->HasChildNodes());
    EXPECT_EQ(node->FirstChild()->GetName(), "b");
    // The index counts elements only: c is the fifth node inside a, after text, a comment, b and a
    // processing instruction, yet it has index 1.
    EXPECT_EQ(node->NthChild(1)->GetContent(), "in c");
    // Past the last child the result is an empty holder and not an exception, unlike
    // RemoveNthChild. A caller must test it before use.
    EXPECT_FALSE(node->NthChild(2));
    // The holder must be truly empty, not filled with a blank node from the factory.
    EXPECT_FALSE(node->NthChild(2).IsFromFactory());

    ApiPtr<IXMLNode> leaf = Root("<a>only text</a>");
    EXPECT_FALSE(leaf->HasChildNodes());
    EXPECT_EQ(leaf->ChildCount(), 0u);
    EXPECT_FALSE(leaf->FirstChild());
}

TEST_F(XMLNodeTest, ChangedChildLeavesTheParentUnchanged)
{
    ApiPtr<IXMLNode> parent = Root("<a><b><x/></b></a>");
    ApiPtr<IXMLNode> child = parent->NthChild(0);
    child->RemoveFirstChild();
    child->AppendChild(Root("<y/>"));
    // The child swapped x for y, but the parent still serializes x, so NthChild handed out a copy.
    EXPECT_EQ(parent->OuterXml(true), "<?xml version=\"1.0\"?>\n<a>\n<b>\n<x/>\n</b>\n</a>\n");
    EXPECT_EQ(child->OuterXml(true), "<?xml version=\"1.0\"?>\n<b>\n<y/>\n</b>\n");

    ApiPtr<IXMLNode> clone = parent->Clone();
    clone->RemoveFirstChild();
    EXPECT_EQ(parent->ChildCount(), 1u);
    EXPECT_EQ(clone->ChildCount(), 0u);
}

TEST_F(XMLNodeTest, GetChildNodesAppendsInDocumentOrder)
{
    ApiPtr<IXMLNode> node = Root("<f><form>1</form><table>2</table><form>3</form></f>");
    // The entry already in the vector shows that results are added behind it and nothing is
    // cleared.
    std::vector<ApiPtr<IXMLNode>> out{Root("<held>0</held>")};
    node->GetChildNodes(out, "form");
    EXPECT_EQ(Names(out), (std::vector<std::string>{"held=0", "form=1", "form=3"}));

    // Without a name all three children are added to the three entries already there. The new ones
    // take indexes 3 to 5, which puts table at 4.
    node->GetChildNodes(out);
    EXPECT_EQ(out.size(), 6u);
    EXPECT_EQ(out[4]->GetName(), "table");
}

TEST_F(XMLNodeTest, AttributesMatchOnTheirLocalName)
{
    ApiPtr<IXMLNode> node =
        Root("<a xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:type=\"W2\" id=\"7\"/>");
    EXPECT_EQ(node->GetAttribute("type"), "W2");
    EXPECT_TRUE(node->HasAttribute("type"));
    // A prefixed name finds nothing, because the comparison sees only the part after the colon.
    EXPECT_EQ(node->GetAttribute("xsi:type"), "");
    EXPECT_FALSE(node->HasAttribute("xsi:type"));
    EXPECT_EQ(node->GetAttribute("id"), "7");
    // A missing attribute also gives an empty string, so only HasAttribute tells it apart from one
    // with an empty value.
    EXPECT_EQ(node->GetAttribute("missing"), "");
    EXPECT_FALSE(node->HasAttribute("missing"));
}

TEST_F(XMLNodeTest, NamesAndContent)
{
    ApiPtr<IXMLNode> node = Root("<p:a xmlns:p=\"urn:p\">one<b>two<![CDATA[three]]></b><!-- no --></p:a>");
    EXPECT_EQ(node->GetName(), "a");
    // The content joins the text of the node and its descendants in order, including CDATA, and
    // skips the comment.
    EXPECT_EQ(node->GetContent(), "onetwothree");
    EXPECT_EQ(Root("<e/>")->GetContent(), "");
    // The copied child still knows the namespace declared above it.
    EXPECT_EQ(Root("<p:a xmlns:p=\"urn:p\"><p:b/></p:a>")->FirstChild()->OuterXml(true),
              "<?xml version=\"1.0\"?>\n<p:b xmlns:p=\"urn:p\"/>\n");
}

TEST_F(XMLNodeTest, RemoveNthChildChecksItsBounds)
{
    ApiPtr<IXMLNode> leaf = Root("<a>text</a>");
    // The message names RemoveNthChild because the first child is removed as index 0. The text
    // inside the leaf is not a child, so the count is 0.
    EXPECT_EQ(InvalidOperationText([&] { leaf->RemoveFirstChild(); }),
              "Error: RemoveNthChild(): index out of bounds: 0 number of children: 0.");
    ApiPtr<IXMLNode> node = Root("<a><b/>x<c/></a>");
    // Valid indexes run from 0 to 1 here, so 2 is the first one refused, and the refused call
    // removes nothing.
    EXPECT_EQ(InvalidOperationText([&] { node->RemoveNthChild(2); }),
              "Error: RemoveNthChild(): index out of bounds: 2 number of children: 2.");
    EXPECT_EQ(node->ChildCount(), 2u);

    node->RemoveNthChild(1);
    // The text x stays in place. It also makes the content mixed, which is why b and x share a
    // line with their parent.
    EXPECT_EQ(node->OuterXml(true), "<?xml version=\"1.0\"?>\n<a><b/>x</a>\n");
}

TEST_F(XMLNodeTest, RemoveNthChildRemovesExactlyThatChild)
{
    // Two empty twins with different attributes: index 1 is the second.
    ApiPtr<IXMLNode> node = Root("<a><t k=\"1\"/><t k=\"2\"/></a>");
    node->RemoveNthChild(1);
    EXPECT_EQ(node->ChildCount(), 1u);
    EXPECT_EQ(node->FirstChild()->GetAttribute("k"), "1");
}

TEST_F(XMLNodeTest, OuterXmlWithoutChildrenKeepsTheAttributes)
{
    ApiPtr<IXMLNode> node = Root("<a x=\"1\" y=\"2\"><b>t</b><c/></a>");
    EXPECT_EQ(node->OuterXml(false), "<?xml version=\"1.0\"?>\n<a x=\"1\" y=\"2\"/>\n");
    EXPECT_EQ(node->OuterXml(true), "<?xml version=\"1.0\"?>\n<a x=\"1\" y=\"2\">\n<b>t</b>\n<c/>\n</a>\n");
    // Leaving the children out affects only the output; the node itself keeps both.
    EXPECT_EQ(node->ChildCount(), 2u);
}

TEST_F(XMLNodeTest, AppendChildCopiesTheOtherNode)
{
    ApiPtr<IXMLNode> node = Root("<a><b/></a>");
    // Appending a node to itself needs a copy taken before the link is made. The inner a therefore
    // holds just b, the state before the call, and the tree does not contain itself.
    node->AppendChild(node);
    EXPECT_EQ(node->OuterXml(true), "<?xml version=\"1.0\"?>\n<a>\n<b/>\n<a>\n<b/>\n</a>\n</a>\n");

    ApiPtr<IXMLNode> other = Root("<o/>");
    node->AppendChild(other);
    other->AppendChild(Root("<later/>"));
    // The children are now b, the copy of a, and the copy of o at index 2. That copy was made
    // before later was added, so it has no child.
    EXPECT_EQ(node->NthChild(2)->ChildCount(), 0u);

    // An empty holder and a factory node without an element are refused with the same message.
    for (ApiPtr<IXMLNode> bad : {ApiPtr<IXMLNode>(nullptr), ApiPtr<IXMLNode>()})
        EXPECT_EQ(InvalidOperationText([&] { node->AppendChild(bad); }),
                  "Error: AppendChild(): inNode Node is NULL.");
}

TEST_F(XMLNodeTest, SelectionIsNotImplemented)
{
    ApiPtr<IXMLNode> node = Root("<a/>");
    std::vector<ApiPtr<IXMLNode>> out;
    try {
        node->SelectSingleNode("/a");
        // If the call returned normally the catch would be skipped, so FAIL is what makes a
        // missing exception visible.
        FAIL();
    } catch (const NotImplementedException& e) {
        EXPECT_EQ(e.GetMessage(), "libXMLNode::SelectSingleNode");
    }
    try {
        node->SelectNodes(out, "/a");
        FAIL();
    } catch (const NotImplementedException& e) {
        EXPECT_EQ(e.GetMessage(), "libXMLNode::SelectNodes");
    }
}

TEST_F(XMLNodeTest, NodeFromTheFactoryFailsEveryOperation)
{
    ApiPtr<IXMLNode> node;
    // The cases below call through the holder, so it must contain a real node object that merely
    // lacks an element.
    ASSERT_TRUE(node.IsFromFactory());
    std::vector<ApiPtr<IXMLNode>> out;
    // FirstChild and RemoveFirstChild report the names of NthChild and RemoveNthChild, so a caller
    // sees the indexed method in the message.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { node->Clone(); }, "Clone(): Node is NULL."},
        {[&] { node->HasChildNodes(); }, "HasChildNodes(): Node is NULL."},
        {[&] { node->ChildCount(); }, "ChildCount(): Node is NULL."},
        {[&] { node->FirstChild(); }, "NthChild(): Node is NULL."},
        {[&] { node->NthChild(3); }, "NthChild(): Node is NULL."},
        {[&] { node->RemoveFirstChild(); }, "RemoveNthChild(): Node is NULL."},
        {[&] { node->RemoveNthChild(1); }, "RemoveNthChild(): Node is NULL."},
        {[&] { node->GetChildNodes(out); }, "GetChildNodes(): Node is NULL."},
        {[&] { node->GetChildNodes(out, "x"); }, "GetChildNodes(): Node is NULL."},
        {[&] { node->GetContent(); }, "GetContent(): Node is NULL."},
        {[&] { node->GetName(); }, "GetName(): Node is NULL."},
        {[&] { node->GetAttribute("a"); }, "GetAttribute(): Node is NULL."},
        {[&] { node->HasAttribute("a"); }, "HasAttribute(): Node is NULL."},
        {[&] { node->OuterXml(true); }, "OuterXml(): Node is NULL."},
        {[&] { node->AppendChild(Root("<a/>")); }, "AppendChild(): Node is NULL."},
    };
    // The lambdas run here, one at a time, and refer to node and out by reference, so both must
    // still be alive.
    for (const auto& [call, text] : cases)
        EXPECT_EQ(InvalidOperationText(call), std::string("Error: ") + text);
}

}}}}} // namespace Velanor::Osk::Vmo::XML
