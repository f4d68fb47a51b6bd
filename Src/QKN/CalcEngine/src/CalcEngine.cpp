// The whole of CalcEngine: the graph loaded, derived gists added, calculations run and explained.

#include "Src/QKN/CalcEngine/src/CalcEngine.h"

#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/GistDefinitionParser.h"
#include "Src/QKN/CalcEngine/src/GistMgr.h"
#include "Src/QKN/CalcEngine/src/MultiCopyXPath.h"
#include "Src/QKN/CalcEngine/src/OutputElementTypes.h"
#include "Src/QKN/CalcEngine/src/QKNConstants.h"
#include "Src/QKN/CalcEngine/src/RelatedMultiCopy.h"
#include "Src/QKN/CalcEngine/src/VKRQKNDataSource/VKRQKNDataSource.h"

namespace qkn {

namespace {

qknLogging::IQKNLogger* Chosen(qknLogging::IQKNLogger* given, std::unique_ptr<qknLogging::NoOpLogger>& own)
{
    if (given != nullptr)
        return given;
    own = std::make_unique<qknLogging::NoOpLogger>();
    return own.get();
}

// The error checks' and temporary nodes' ids: nothing is written at them (an error lands on its field).
bool IsInternalId(const std::string& id)
{
    return id.rfind(ERROR_PATH_PREFIX, 0) == 0 || id.rfind(TEMPORARY_PATH_PREFIX, 0) == 0;
}

// The copies a calculation is confined to: the UUIDs among the iteration indexes,
// when everything it writes lies within a copy (a result outside the copies may
// depend on all of them). Copy numbers name nothing on the engine's side.
std::set<std::string> CalculationCopies(const CalcEngine::IterationIndexes& indexes,
                                        const CalcEngine::IdSet& outputs, const OutputElementTypes* types)
{
    std::set<std::string> copies;
    if (types == nullptr || outputs.empty())
        return copies;
    for (const std::string& path : outputs)
        if (!path.empty() && path[0] == '/' && !IsInternalId(path) &&
            OutermostRepeatingElement(RemoveAllPredicates(path), *types).empty())
            return copies;
    for (const auto& [position, texts] : indexes)
        for (const std::string& text : texts)
            if (IsUuidText(text))
                copies.insert(text);
    return copies;
}

} // namespace

CalcEngine::CalcEngine(qknLogging::IQKNLogger* logger)
{
    mHandle = std::make_unique<NodeSetHandle>(Chosen(logger, mOwnLogger));
}

CalcEngine::~CalcEngine()
{
    // The node set goes before the logger it writes to.
    mHandle.reset();
}

void CalcEngine::AddBaseGistDefinition(const std::string& text)
{
    LoadBaseGistDefinition(text, GistDefinitionParser::GetInstance(), mHandle->GetGistDefinitions());
    mLibraryGists = true;
}

void CalcEngine::AddDerivedGistDefinition(const std::string& text)
{
    LoadDerivedGistDefinition(text, GistDefinitionParser::GetInstance(), mHandle->GetGistDefinitions());
}

bool CalcEngine::LoadGraph(const std::string& xml, std::string& absence)
{
    if (!mLibraryGists) {
        GistMgr* gists = GistMgr::TryGetInstance(absence);
        if (gists == nullptr)
            return false;
        const int32_t count = gists->GetNumberOfGists();
        for (int32_t i = 0; i < count; ++i)
            LoadBaseGistDefinition(gists->GetGistDefinition(i), GistDefinitionParser::GetInstance(),
                                   mHandle->GetGistDefinitions());
        mLibraryGists = true;
    }
    mHandle->LoadFrom(xml);
    return true;
}

int32_t CalcEngine::Calculate(data::IDataModel& model, const IdSet& inputs, const IdSet& outputs,
                              const IdSet& overriddenOutputs, const IterationIndexes& iterationIndexes,
                              const RequestContext& context)
{
    const std::shared_ptr<const OutputElementTypes> types = mHandle->GetNodeSet().GetOutputTypesForXML();
    const bool errorSeen = mHandle->CalculateNodes(&model, inputs, outputs, overriddenOutputs,
                                              CalculationCopies(iterationIndexes, outputs, types.get()),
                                              context.ToRequestProperties());
    return errorSeen ? 1 : 0;
}

int32_t CalcEngine::CalculateToXML(const std::string& input, std::string& output, const RequestContext& context)
{
    return mHandle->Calculate(input, output, context.ToRequestProperties()) ? 1 : 0;
}

void CalcEngine::Explain(data::IDataModel& model, const std::string& nodeId, const ExplanationOptions& options,
                         std::string& output, const RequestContext& context)
{
    mHandle->ExplainNode(&model, nodeId, options, output, context.ToRequestProperties());
}

void CalcEngine::ExplainToXML(const std::string& input, const std::string& nodeId, const ExplanationOptions& options,
                              std::string& output, const RequestContext& context)
{
    mHandle->ExplainNode(input, nodeId, options, output, context.ToRequestProperties());
}

void CalcEngine::GetErrors(const std::string& input, std::string& text, const RequestContext& context)
{
    mHandle->GetErrorsText(input, text, context.ToRequestProperties());
}

std::vector<std::string> CalcEngine::GetErrorInputIDs() const { return mHandle->GetInputNodeIDs(); }

} // namespace qkn
