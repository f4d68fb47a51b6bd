// The W-3 totals graph (w3-totals-graph.xml) loaded into a node set through
// our gist library, and an explained run of one of its totals over W-2 copies:
//
//   W3TotalsGraph graph;
//   auto run = graph.Explain(W3Return({W2Copy(uuid, "52345.00", "6120.00")}), "/Return/ReturnData/IRSW3/WagesAmt");
//   run.explanation->GetInputByRole("Addends") ...
#pragma once

#include "Src/QKN/CalcEngine/src/CalcEngineSettings.h"
#include "Src/QKN/CalcEngine/src/CalculatedNode.h"
#include "Src/QKN/CalcEngine/src/DataModel.h"
#include "Src/QKN/CalcEngine/src/GistDefinitionParser.h"
#include "Src/QKN/CalcEngine/src/GistMgr.h"
#include "Src/QKN/CalcEngine/src/NodeExplanation.h"
#include "Src/QKN/CalcEngine/src/NodeSet.h"
#include "Src/QKN/CalcEngine/src/OutputElementTypes.h"
#include "Src/QKN/CalcEngine/src/SharedLibLoader.h"
#include "Src/QKN/CalcEngine/src/UUIDGenerator.h"
#include "Src/QKN/CalcEngine/src/Versioning.h"
#include "Src/QKN/CalcEngine/src/XMLQKNDataSource.h"
#include "System/src/ApiBus.h"
#include "Tests/Fixtures/Qkn/CalcGraphBuilder.h"
#include "Tests/Fixtures/Qkn/ExplanationBuilder.h"
#include "Tests/Fixtures/Qkn/TestGistLibrary.h"
#include "Tests/Interface/Support/RecordingLogger.h"

#include <memory>
#include <string>
#include <vector>

namespace qkn::test {

// The arguments are pasted in as raw XML text without escaping, so a value holding < or & must
// come already escaped.
inline std::string W2Copy(const std::string& uuid, const std::string& wages, const std::string& withholding)
{
    return "<IRSW2 uuid=\"" + uuid + "\"><WagesAmt>" + wages + "</WagesAmt><WithholdingAmt>" + withholding +
           "</WithholdingAmt></IRSW2>";
}

// Joins the copies in the order given and puts an empty IRSW3 after them; with no copies the
// return data holds IRSW3 alone. The default namespace declared on Return covers the pasted copies
// too, as their tags carry no prefix.
inline std::string W3Return(const std::vector<std::string>& copies)
{
    std::string xml = "<?xml version=\"1.0\"?><Return xmlns=\"urn:test\"><ReturnData>";
    for (const auto& copy : copies) {
        xml += copy;
    }
    return xml + "<IRSW3/></ReturnData></Return>";
}

class W3TotalsGraph {
public:
    // The explanation stays null when Explain runs with explain false. The output set behind the
    // model belongs to the graph, so keep the graph alive while a Run is in use.
    struct Run {
        std::shared_ptr<DataModel> model;
        ValuePtr value;
        std::shared_ptr<NodeExplanation> explanation;
    };

    // Templates and friendly names, when given, are loaded before the graph; node groups after it.
    explicit W3TotalsGraph(const std::string& templates = std::string(), const std::string& groups = std::string(),
                           const std::string& friendlyNames = std::string())
    {
        set.SetGistVersions(Versioning::GetVersionRange(Versioning::Gist));
        set.LoadExplanationTemplates(ReadQknFixture("ExplanationTemplates.xml"));
        if (!templates.empty()) {
            set.LoadExplanationTemplates(templates);
        }
        if (!friendlyNames.empty()) {
            set.LoadFriendlyNames(friendlyNames);
        }
        // The member initialisers have run by now, so mLibrary has already been built on mRegistry
        // when the graph is read against it.
        set.LoadFrom(ReadQknFixture("w3-totals-graph.xml"), mRegistry, mSettings);
        if (!groups.empty()) {
            set.LoadGroupNodes(groups);
        }
        set.LoadElementTypes(ReadQknFixture("w3-totals-input-types.xml"));
        set.LoadOutputElementTypes(ReadQknFixture("w3-totals-types.xml"));
        set.CompleteSetup();
    }
    // The library and the node set were handed this object's own registry and logger; a
    // member-wise copy would still be tied to the original's.
    W3TotalsGraph(const W3TotalsGraph&) = delete;
    W3TotalsGraph& operator=(const W3TotalsGraph&) = delete;

    // Calculates the node over the return, with explanations unless told otherwise.
    Run Explain(const std::string& input, const std::string& nodeId, bool explain = true,
                const CalcTracer* tracer = nullptr)
    {
        Run run;
        // Kept in a member because the source gets just a raw pointer to the types.
        mTypes = set.GetOutputTypesForXML();
        auto source = std::make_shared<XMLQKNDataSource>(input, mTypes.get(), ExtraDataForFiling(), mUuids);
        // Each call adds its own output set. The vector may move its unique_ptrs when it grows,
        // but the sets stay at their addresses, so a later call does not disturb the set of an
        // earlier Run.
        mOutputs.push_back(std::make_unique<CalcOutputSet>());
        run.model = std::make_shared<DataModel>(source, mUuids, *mOutputs.back());
        run.model->SetGenerateExplanations(explain);
        if (tracer != nullptr) {
            run.model->SetTracer(*tracer);
        }
        set.GetCalculatedNode(nodeId).Calculate(run.value, *run.model);
        if (explain) {
            // Looked up with at(), so a node that left no explanation raises an exception instead
            // of giving a null pointer.
            run.explanation = run.model->GetExplanations().at(nodeId);
        }
        return run;
    }

private:
    // Declaration order matters here: mLibrary takes the registry in its initialiser, so the
    // registry must come first.
    GistDefinitionRegistry mRegistry;
    TestGistLibrary mLibrary{mRegistry};
    CapturingLogger mEngineLog{0};
    std::shared_ptr<CalcEngineSettings> mSettings = std::make_shared<CalcEngineSettings>();
    std::shared_ptr<UUIDGenerator::GenerateUUUID> mUuids = std::make_shared<UUIDGenerator::GenerateUUUID>();
    std::shared_ptr<const OutputElementTypes> mTypes;
    std::vector<std::unique_ptr<CalcOutputSet>> mOutputs;

public:
    // Declared last, so it is built after the logger it points to and destroyed before it.
    NodeSet set{&mEngineLog};
};

} // namespace qkn::test
