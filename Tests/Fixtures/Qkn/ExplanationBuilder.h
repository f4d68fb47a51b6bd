// Node explanations for tests, recorded as a calculated node records them but
// without running a graph:
//
//   auto sum = RecordedExplanation(&generator).Id("/R/Total").Gist("Sum").Scenario("SUM_OF_INPUTS")
//                  .Input("/R/A", "Addends", Number(10)).Value(Number(10)).Build();
//
// and a data source answering string reads from a map of xpaths.
#pragma once

#include "Src/QKN/CalcEngine/src/Explanation/ExplanationGenerationContext.h"
#include "Src/QKN/CalcEngine/src/Explanation/ExplanationGenerator.h"
#include "Src/QKN/CalcEngine/src/NodeExplanation.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/QKNDataSource.h"
#include "Src/QKN/CalcEngine/src/StringValue.h"

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace qkn::test {

// Supplies the pieces for testing explanations without a graph: fixture text, ready-made values, a
// map-backed data source, a recorder for one explanation, a context with scripted wording, and a
// printer for fragments. A test typically fills a RecordedExplanation by chaining, giving it a
// MapSource where string reads are needed, and builds a WordingContext over the result. That
// context reads the explanation's id in its constructor, so the id has to be set before then. Its
// wording maps are public and are looked up at call time, so they can be filled after
// construction.
inline std::string ReadQknFixture(const std::string& name)
{
    std::ifstream in(std::string(FV_FIXTURES_DIR) + "/Qkn/" + name, std::ios::binary);
    std::ostringstream text;
    // A file that cannot be opened inserts no characters, so the caller gets an empty string and
    // no exception.
    text << in.rdbuf();
    return text.str();
}

inline ValuePtr Number(long long n)
{
    return std::make_shared<NumericValue>(n);
}

inline ValuePtr Text(const std::string& text)
{
    return std::make_shared<StringValue>(text);
}

// Reads answer from the map (blank strings elsewhere); the paths asked are kept.
class MapSource : public QKNDataSource {
public:
    std::map<std::string, std::string> values;
    std::vector<std::string> asked;

    bool IsInput(const std::string&) override { return true; }
    bool IsOverridable(const std::string&) override { return false; }
    ValuePtr GetValue(const std::string& path, int32_t, PostProcessing&) override
    {
        // Noted before the lookup, so misses and repeated reads appear too, in the order asked.
        asked.push_back(path);
        const auto it = values.find(path);
        // A miss yields a real, blank value, never a null pointer; the multi-copy reads below
        // return null instead.
        return it == values.end() ? std::make_shared<StringValue>() : Text(it->second);
    }
    // The multi-copy reads find nothing and leave no entry in asked; the map answers only
    // GetValue.
    ValuePtr GetMultiCopyValue(const std::string&, int32_t, PostProcessing&, const std::vector<std::string>&) override
    {
        return nullptr;
    }
    ValuePtr GetMultiCopyPrimitiveValue(const std::string&, int32_t, PostProcessing&, CalcTracer*) override
    {
        return nullptr;
    }
    ValuePtr GetMultiCopyStructValue(const std::string&, const std::map<std::string, int32_t>&,
                                     PostProcessing&) override
    {
        return nullptr;
    }
    // Writes and clearing are accepted and dropped, so values holds just what the test put there.
    void SetCalculatedValue(const std::string&, ValuePtr) override {}
    void SetValueToRestore(const std::string&, ValuePtr) override {}
    void SetErrors(const std::string&, const FieldErrorList&) override {}
    void ClearValues() override {}
    ExtraDataForFiling GetExtraDataForFiling() override { return {}; }
};

// Forwards its settings straight to one shared explanation; only the inputs are also gathered on
// the side.
class RecordedExplanation {
public:
    explicit RecordedExplanation(explanation::ExplanationGenerator* generator, bool canUseDefault = false)
        : mExplanation(std::make_shared<NodeExplanationImpl>(generator, canUseDefault))
    {
        // The default kind; a later call to Kind sets another.
        mExplanation->SetNodeKind(CALCULATED_NODE_KIND);
    }
    RecordedExplanation& Id(const std::string& id)
    {
        mExplanation->SetID(id);
        return *this;
    }
    RecordedExplanation& Kind(int32_t kind)
    {
        mExplanation->SetNodeKind(kind);
        return *this;
    }
    RecordedExplanation& Gist(const std::string& gist)
    {
        mExplanation->SetGistName(gist);
        return *this;
    }
    RecordedExplanation& Scenario(const std::string& scenario)
    {
        mExplanation->SetScenario(scenario);
        return *this;
    }
    RecordedExplanation& Input(const std::string& id, const std::string& role, ValuePtr value,
                               int32_t kind = INPUT_NODE_KIND, bool subExplanations = false)
    {
        mInputs.push_back(std::make_shared<InputNodeDataImpl>(id, role, std::move(value), uint32_t(kind),
                                                              InputNodeData::MultiCopyKeys(), subExplanations));
        // The whole list so far is handed over after each addition, the second call passing both
        // entries, so Build needs no closing step.
        mExplanation->SetInputs(mInputs);
        return *this;
    }
    RecordedExplanation& Pertinent(const std::string& key, const std::string& text)
    {
        mExplanation->AddPertinentData(key, text);
        return *this;
    }
    RecordedExplanation& Value(ValuePtr value)
    {
        mExplanation->SetValue(std::move(value));
        return *this;
    }
    RecordedExplanation& Source(std::shared_ptr<QKNDataSource> source)
    {
        mExplanation->SetDataSource(std::move(source));
        return *this;
    }
    // Hands out the same object on each call, not a snapshot: settings made through this builder
    // afterwards show up in explanations already returned.
    std::shared_ptr<NodeExplanationImpl> Build() const { return mExplanation; }

private:
    std::shared_ptr<NodeExplanationImpl> mExplanation;
    std::vector<InputNodeDataPtr> mInputs;
};

// A generation context whose friendly wording comes from its maps: a text with
// "|" gives one text fragment per piece. Ids in `unexplainable` are not linked.
class WordingContext : public explanation::ExplanationGenerationContextImpl {
public:
    // Takes a reference and passes its address to the base, so the explanation is the caller's to
    // own and keep.
    WordingContext(explanation::ExplanationGenerator* generator, const NodeExplanation& explanation)
        : ExplanationGenerationContextImpl(generator, &explanation, nullptr, nullptr, explanation.GetID(),
                                           CalcTracer(static_cast<qknLogging::IQKNLogger*>(nullptr),
                                                      CalcRequestProperties(), "test"))
    {
    }

    std::map<std::string, std::string> phrases;
    std::map<std::string, std::string> questions;
    std::map<std::string, std::string> baseNames;
    std::map<std::string, std::string> names;
    std::set<std::string> unexplainable;
    int32_t valueFragmentKind = 1;

    bool GetFriendlyTextFragments(const std::string& nodeId, int32_t form,
                                  explanation::FragmentList& fragments) override
    {
        // A form other than Question or BaseName falls through to phrases.
        const auto& table = form == explanation::Question ? questions
                            : form == explanation::BaseName ? baseNames
                                                            : phrases;
        const auto it = table.find(nodeId);
        // An id without wording reports false and leaves fragments as it was; there is no fallback
        // to the id here.
        if (it == table.end()) {
            return false;
        }
        Append(it->second, fragments);
        return true;
    }
    explanation::FragmentList GetFriendlyNameFragments(const std::string& nodeId, ValuePtr) override
    {
        const auto it = names.find(nodeId);
        explanation::FragmentList fragments;
        // Unlike the text lookup, a missing name falls back to the node id itself. The id goes
        // through the same split, so a bar in it would divide it too.
        Append(it == names.end() ? nodeId : it->second, fragments);
        return fragments;
    }
    bool IsExplainable(const std::string& nodeId) override { return unexplainable.count(nodeId) == 0; }
    int32_t GetValueFragmentKind() override { return valueFragmentKind; }

private:
    static void Append(const std::string& text, explanation::FragmentList& fragments)
    {
        size_t start = 0;
        // For "a|b" the bar is at 1: "a" is pushed and start becomes 2, no further bar is found,
        // and the last push adds "b". N bars give N+1 pieces, so an empty text still gives one
        // empty fragment and "a|" ends with an empty one.
        for (size_t bar = text.find('|'); bar != std::string::npos; bar = text.find('|', start)) {
            fragments.push_back(std::make_shared<explanation::TextFragment>("", text.substr(start, bar - start)));
            start = bar + 1;
        }
        fragments.push_back(std::make_shared<explanation::TextFragment>("", text.substr(start)));
    }
};

// A fragment as its parent would hold it, printed without formatting.
inline std::string WriteFragment(const explanation::FragmentPtr& fragment)
{
    pugi::xml_document out;
    pugi::xml_node root = out.append_child("Root");
    fragment->WriteXML(root);
    std::ostringstream text;
    // A fragment may write several nodes side by side, so the children are printed in turn,
    // leaving out the Root element that only served as their parent.
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        child.print(text, "", pugi::format_raw);
    }
    return text.str();
}

} // namespace qkn::test
