// Issue #234: a failed status of the gist library reaches the node's evaluation held, not thrown.
// Generated graphs run both ways (held, and thrown as before) must leave every value, mark,
// scenario, pertinent datum and explanation alike.
#include "Src/QKN/CalcEngine/src/CalculatedNode.h"

#include "Src/QKN/CalcEngine/src/CalcEngineSettings.h"
#include "Src/QKN/CalcEngine/src/DataModel.h"
#include "Src/QKN/CalcEngine/src/GistMgr.h"
#include "Src/QKN/CalcEngine/src/GistProxy.h"
#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/NodeExplanation.h"
#include "Src/QKN/CalcEngine/src/NodeExplanationContext.h"
#include "Src/QKN/CalcEngine/src/NodeSet.h"
#include "Src/QKN/CalcEngine/src/OutputElementTypes.h"
#include "Src/QKN/CalcEngine/src/UUIDGenerator.h"
#include "Src/QKN/CalcEngine/src/Versioning.h"
#include "Src/QKN/CalcEngine/src/XMLQKNDataSource.h"
#include "Tests/Fixtures/Qkn/CalcGraphBuilder.h"
#include "Tests/Fixtures/Qkn/ElementTypesBuilder.h"
#include "Tests/Fixtures/Qkn/TestGistLibrary.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace {

using qkn::test::CalcGraphBuilder;
using qkn::test::ElementSpec;
using qkn::test::ElementTypesBuilder;

std::string Describe(const qkn::ValuePtr& value)
{
    if (!value)
        return "(none)";
    std::string text;
    if (value->IsMultiCopy()) {
        text = "{";
        for (const auto& [key, copy] : value->AsMultiCopy().GetCopies())
            text += key + ":" + Describe(copy) + ";";
        text += "}";
    } else {
        text = value->IsBlank() ? "blank" : value->ToString();
    }
    return text + (value->HasError() ? " E" : "") + (value->IsCalculated() ? " C" : "") +
           (value->IsDefaultAssigned() ? " D" : "") + (value->IsDropAssigned() ? " P" : "") +
           (value->IsEstimated() ? " S" : "");
}

std::string DescribeExplanation(const qkn::NodeExplanation& explanation, int depth = 0)
{
    std::string text = explanation.GetScenario() + "|" + Describe(explanation.GetValue()) + "|";
    std::string data;
    for (const char* key : {"GistException", "GistToIterateOn", "IDsToIterate"})
        if (explanation.TryGetPertinentData(key, data))
            text += std::string(key) + "=" + data + ";";
    if (depth < 3)
        for (const auto& sub : explanation.GetSubExplanations())
            if (sub)
                text += "[" + DescribeExplanation(*sub, depth + 1) + "]";
    return text;
}

// One generated case: a graph of a plain node, a repeating node, a node reading the plain one
// and a repeating node iterating over the repeating one (whose failure leaves a plain blank).
struct Shape {
    std::string single, repeating, reader, iterating, input;
};

std::string GistMarkup(int kind, const std::string& input, std::mt19937& random)
{
    switch (kind) {
    case 0: return CalcGraphBuilder::SumOf({input});
    case 1: return "<Gist><Difference><InputRoles><Minuend>" + input + "</Minuend></InputRoles></Difference></Gist>";
    case 2:
        return "<Gist><Percentage><InputRoles><Base>" + input + "</Base></InputRoles><Configuration><Rate>0.5</Rate>"
               "</Configuration></Percentage></Gist>";
    default: {
        static const char* statuses[] = {"1", "2", "3", "7"};
        return std::string("<Gist><Fail><InputRoles/><Configuration><Status>") + statuses[random() % 4] +
               "</Status><Message>broken " + std::to_string(random() % 100) + "</Message></Configuration></Fail></Gist>";
    }
    }
}

std::string Statement(std::mt19937& random)
{
    static const char* kinds[] = {"", "DefaultAssign:Assign", "DefaultAssign:AssignIfTrue",
                                  "DefaultAssign:AssignIfTrueElseNormal", "DropAssign:Assign",
                                  "DropAssign:AssignIfTrue", "DropAssign:ReassignIfTrue",
                                  "DropAssign:AssignIfTrueElseNormal", "blank"};
    const std::string kind = kinds[random() % 9];
    if (kind.empty())
        return "";
    if (kind == "blank")
        return "<BlankCondition><BlankIfFalseOrBlank>/R/B</BlankIfFalseOrBlank></BlankCondition>";
    const size_t colon = kind.find(':');
    const std::string type = kind.substr(colon + 1);
    return "<Assign><Statement>" + kind.substr(0, colon) + "</Statement><Type>" + type + "</Type>" +
           (type == "Assign" ? "" : "<Condition>/R/B</Condition>") + "</Assign>";
}

std::string Number(std::mt19937& random)
{
    static const char* texts[] = {"", "5", "12.25", "-3"};
    return texts[random() % 4];
}

Shape Generate(std::mt19937& random)
{
    Shape shape;
    shape.single = Statement(random) + "<Inputs><Input>/R/A</Input></Inputs>" +
                   GistMarkup(static_cast<int>(random() % 4), "/R/A", random);
    shape.repeating = "<Inputs><Input>/R/F/A</Input></Inputs>" +
                      GistMarkup(static_cast<int>(random() % 4), "/R/F/A", random);
    shape.reader = "<Inputs><Input>/R/T</Input></Inputs>" + GistMarkup(static_cast<int>(random() % 3), "/R/T", random);
    shape.iterating = "<Inputs><Input>/R/F/U</Input></Inputs>" + GistMarkup(0, "/R/F/U", random);
    std::string xml = "<R>";
    if (const std::string a = Number(random); !a.empty() || random() % 2 == 0)
        xml += "<A>" + a + "</A>";
    if (random() % 3 != 0)
        xml += std::string("<B>") + (random() % 2 == 0 ? "true" : "false") + "</B>";
    const int copies = static_cast<int>(random() % 4);
    for (int i = 0; i < copies; ++i)
        xml += "<F uuid=\"" + std::to_string(i + 1) + "1111111-1111-4111-8111-111111111111\"><A>" + Number(random) +
               "</A></F>";
    if (random() % 3 == 0)
        xml += "<T>7</T>";
    if (random() % 4 == 0)
        xml += "<QKNMetaData><T><Attributes>" + std::string(random() % 2 == 0 ? "<DefaultAssigned/>" : "<DropAssigned/>") +
               "</Attributes></T></QKNMetaData>";
    shape.input = xml + "</R>";
    return shape;
}

class HeldGistFailureTest : public ::testing::Test {
protected:
    ~HeldGistFailureTest() override { qkn::CalculatedNode::SetHoldingGistFailures(true); }

    // Everything the graph's run leaves, with failures held or thrown.
    std::string Run(qkn::NodeSet& set, const Shape& shape, bool holding, bool explaining)
    {
        qkn::CalculatedNode::SetHoldingGistFailures(holding);
        const auto types = set.GetOutputTypesForXML();
        auto source = std::make_shared<qkn::XMLQKNDataSource>(shape.input, types.get(), qkn::ExtraDataForFiling(),
                                                              mUuids);
        qkn::CalcOutputSet output;
        qkn::DataModel model(source, mUuids, output);
        model.SetGenerateExplanations(explaining);
        std::ostringstream out;
        for (const char* id : {"/R/V", "/R/T", "/R/F/U", "/R/F/W"}) {
            qkn::ValuePtr value;
            try {
                set.GetCalculatedNode(id).Calculate(value, model);
                out << id << "=" << Describe(value) << "\n";
            } catch (const std::exception& e) {
                out << id << " threw " << e.what() << "\n";
            }
        }
        for (const auto& [id, explanation] : model.GetExplanations())
            if (explanation)
                out << "explained " << id << ": " << DescribeExplanation(*explanation) << "\n";
        // The plain node once more on its own, as a caller that reads the scenario sees it.
        qkn::DataModel again(source, mUuids, output = qkn::CalcOutputSet());
        qkn::ScenarioRecorder recorder;
        bool succeeded = true;
        qkn::ValuePtr value;
        try {
            set.GetCalculatedNode("/R/T").Evaluate(value, recorder, again, succeeded);
            out << "evaluated " << Describe(value) << (succeeded ? " ok " : " failed ") << recorder.GetScenario()
                << " skip " << recorder.GetSkipTo();
            for (const auto& [key, data] : recorder.GetPertinentData())
                out << " " << key << "=" << data;
        } catch (const std::exception& e) {
            out << "evaluate threw " << e.what();
        }
        return out.str();
    }

    qkn::GistDefinitionRegistry mRegistry;
    qkn::test::TestGistLibrary mLibrary{mRegistry};
    qkn::test::CapturingLogger mLog{0};
    std::shared_ptr<UUIDGenerator::GenerateUUUID> mUuids = std::make_shared<UUIDGenerator::GenerateUUUID>();
};

TEST_F(HeldGistFailureTest, EveryGeneratedGraphEndsAsTheThrownFailureLeftIt)
{
    std::mt19937 random(234);
    const ElementSpec number = ElementSpec().BaseType("xsd:decimal");
    int failures = 0, wrongKinds = 0;
    for (int round = 0; round < 160; ++round) {
        const Shape shape = Generate(random);
        qkn::NodeSet set(&mLog);
        set.SetGistVersions(qkn::Versioning::GetVersionRange(qkn::Versioning::Gist));
        CalcGraphBuilder graph;
        graph.Input("/R/A")
            .Input("/R/B")
            .Input("/R/F/A", "MultiCopyInputNode")
            .Node("CalculatedNode", "/R/T", shape.single)
            .Node("CalculatedNode", "/R/F/U", shape.repeating)
            .Node("CalculatedNode", "/R/V", shape.reader)
            .Node("CalculatedNode", "/R/F/W", shape.iterating);
        ElementTypesBuilder types("R");
        types.Element("/R/A", number)
            .Element("/R/B", ElementSpec().BaseType("xsd:boolean"))
            .Element("/R/T", number)
            .Element("/R/V", number)
            .Element("/R/F", ElementSpec().MultiCopy())
            .Element("/R/F/A", number)
            .Element("/R/F/U", number)
            .Element("/R/F/W", number);
        set.LoadFrom(graph.Text(), mRegistry, std::make_shared<qkn::CalcEngineSettings>());
        set.LoadElementTypes(qkn::test::WithoutElements(types.Text(), [](const std::string& path) {
            return path == "/R/T" || path == "/R/V" || path == "/R/F/U" || path == "/R/F/W";
        }));
        set.LoadOutputElementTypes(types.Text());
        set.CompleteSetup();
        for (const bool explaining : {false, true}) {
            const std::string thrown = Run(set, shape, false, explaining);
            const std::string held = Run(set, shape, true, explaining);
            EXPECT_EQ(held, thrown) << "round " << round << " explaining " << explaining << "\n"
                                    << shape.single << "\n" << shape.repeating << "\n" << shape.reader << "\n"
                                    << shape.input;
            failures += thrown.find("ERROR_IN_CALCULATION") != std::string::npos ? 1 : 0;
            wrongKinds += thrown.find(qkn::WrongValueTypeText("MultiCopyValue")) != std::string::npos ? 1 : 0;
        }
    }
    // The generated shapes reach the failure path often, not by chance alone, also an iteration
    // over a failed repeating input.
    EXPECT_GT(failures, 40);
    EXPECT_GT(wrongKinds, 10);
}

TEST_F(HeldGistFailureTest, AHeldFailureIsTheStatusAndTextTheManagerWouldThrow)
{
    struct Case {
        const char* status;
        const std::type_info& type;
    };
    const Case cases[] = {{"1", typeid(DLL::MissingGistException)},
                          {"2", typeid(DLL::ConversionException)},
                          {"3", typeid(DLL::GistCalculationException)},
                          {"7", typeid(DLL::GistDLLException)}};
    for (const Case& c : cases) {
        qkn::GistCallFailure failure;
        failure.status = std::stoi(c.status);
        failure.message = "broken";
        try {
            failure.Throw();
            ADD_FAILURE() << c.status;
        } catch (const DLL::GistDLLException& e) {
            EXPECT_EQ(typeid(e), c.type) << c.status;
            EXPECT_STREQ(e.what(), "broken");
        }
    }
}

} // namespace
