// Calc-graph texts for tests, in a few lines:
//
//   CalcGraphBuilder graph;
//   graph.Input("/R/A").Calculated("/R/B", {"/R/A"}).Constant("/Constant/Rate");
//   nodeSet.LoadFrom(graph.Text(), gists, settings);
//
// The versions block names versions the runtime supports; Version() changes one.
#pragma once

#include "Src/QKN/CalcEngine/src/QKNLogger.h"

#include <pugixml.hpp>

#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace qkn::test {

// Assembles the XML of a calculation graph in a pugixml document and, apart from that, captures
// log messages for later checks. The constructor lays down the root and its version entries; the
// node methods then funnel into Node, which appends one element under the root, so the text lists
// nodes in call order. Calculated composes its markup from Inputs and, where needed, SumOf, and
// ErrorCheck reuses it under another element name. The logger shares no state with the builder:
// its Log methods pass a fixed level number to Add.
class CalcGraphBuilder {
public:
    explicit CalcGraphBuilder(const std::string& root = "Nodes")
    {
        mRoot = mDocument.append_child(root.c_str());
        pugi::xml_node versions = mRoot.append_child("Versions");
        for (const auto& [id, version] : std::vector<std::pair<std::string, std::string>>{
                 {"QKN.Calc.Runtime", "1"}, {"QKN.Calc.FileFormat", "6"}, {"QKN.MeF", "1"}, {"QKN.Gist", "1"}}) {
            pugi::xml_node entry = versions.append_child("Version");
            entry.append_attribute("id") = id.c_str();
            entry.text() = version.c_str();
        }
    }

    CalcGraphBuilder& Version(const std::string& id, const std::string& version)
    {
        // An id that the constructor did not write finds no element; pugixml ignores a write
        // through an empty handle, so no entry is added.
        mRoot.child("Versions").find_child_by_attribute("Version", "id", id.c_str()).text() = version.c_str();
        return *this;
    }

    // A node element of any name; markup is appended inside it as it stands.
    CalcGraphBuilder& Node(const std::string& element, const std::string& name, const std::string& markup = "")
    {
        pugi::xml_node node = mRoot.append_child(element.c_str());
        node.append_attribute("name") = name.c_str();
        // The text is parsed as a fragment, so several sibling elements may stand side by side.
        // pugixml copies the buffer, which lets callers pass temporaries.
        if (!markup.empty())
            node.append_buffer(markup.data(), markup.size());
        return *this;
    }

    CalcGraphBuilder& Input(const std::string& name, const std::string& kind = "InputNode")
    {
        return Node(kind, name);
    }
    CalcGraphBuilder& Constant(const std::string& name, const std::string& postProcessing = "")
    {
        return Node("ConstantNode", name, PostProcessing(postProcessing));
    }
    CalcGraphBuilder& Manipulated(const std::string& name, const std::string& manipulator)
    {
        return Node("ManipulatedNode", name, "<Manipulator>" + manipulator + "</Manipulator>");
    }
    // Inputs in order; extra markup (Aliases, Gist, ...) after them. A calculated node must name its gist:
    // without a "Gist" in extra the node sums its inputs.
    CalcGraphBuilder& Calculated(const std::string& name, const std::vector<std::string>& inputs,
                                 const std::string& extra = "", const std::string& element = "CalculatedNode")
    {
        // Just the bare opening tag and the self-closed form without attributes count as a gist;
        // with another spelling the Sum is still added.
        const bool namesGist = extra.find("<Gist>") != std::string::npos || extra.find("<Gist/>") != std::string::npos;
        // For inputs {"/R/A"} and no extra, the node holds one Input and then a Sum with one
        // Addends, both reading /R/A.
        return Node(element, name, Inputs(inputs) + extra + (namesGist ? "" : SumOf(inputs)));
    }
    CalcGraphBuilder& ErrorCheck(const std::string& name, const std::vector<std::string>& inputs)
    {
        return Calculated(name, inputs, "", "ErrorCheckNode");
    }

    static std::string Inputs(const std::vector<std::string>& inputs)
    {
        // Ids are pasted in unescaped, so one holding an ampersand or angle bracket must arrive
        // already escaped. An empty list still gives an Inputs element.
        std::string markup = "<Inputs>";
        for (const std::string& input : inputs)
            markup += "<Input>" + input + "</Input>";
        return markup + "</Inputs>";
    }
    // The test gist library's Sum over the given addends.
    static std::string SumOf(const std::vector<std::string>& addends)
    {
        std::string roles;
        for (const std::string& id : addends)
            roles += "<Addends>" + id + "</Addends>";
        return "<Gist><Sum><InputRoles>" + roles + "</InputRoles></Sum></Gist>";
    }
    static std::string PostProcessing(const std::string& markup)
    {
        return markup.empty() ? "" : "<PostProcessing>" + markup + "</PostProcessing>";
    }

    std::string Text() const
    {
        std::ostringstream out;
        // Raw format adds no indentation, though pugixml still puts an XML declaration in front.
        // Saving leaves the tree untouched, so more nodes can follow and Text can be called again.
        mDocument.save(out, "", pugi::format_raw);
        return out.str();
    }

private:
    pugi::xml_document mDocument;
    pugi::xml_node mRoot;
};

// Records what reaches it at or above its level.
class CapturingLogger : public qknLogging::IQKNLogger {
public:
    struct Record {
        int32_t level;
        std::string domain;
        std::string text;
    };

    explicit CapturingLogger(int32_t minimumLevel = 0) : mMinimum(minimumLevel) {}

    void SetLevel(int32_t level, const std::string&) override { mMinimum = level; }
    // Goes to 0, not back to the constructor's level, and for every domain, since one minimum
    // serves them all.
    void ResetLevel(const std::string&) override { mMinimum = 0; }
    void LogFatal(const std::string& m, const std::string& d) override { Add(5, m, d); }
    void LogError(const std::string& m, const std::string& d) override { Add(4, m, d); }
    void LogWarn(const std::string& m, const std::string& d) override { Add(3, m, d); }
    void LogInfo(const std::string& m, const std::string& d) override { Add(2, m, d); }
    void LogDebug(const std::string& m, const std::string& d) override { Add(1, m, d); }
    void LogTrace(const std::string& m, const std::string& d) override { Add(0, m, d); }
    // The minimum is applied in these answers alone. With a minimum of 3, warn (3 <= 3) is enabled
    // and info (3 <= 2) is not.
    bool IsFatalEnabled(const std::string&) override { return mMinimum <= 5; }
    bool IsErrorEnabled(const std::string&) override { return mMinimum <= 4; }
    bool IsWarnEnabled(const std::string&) override { return mMinimum <= 3; }
    bool IsInfoEnabled(const std::string&) override { return mMinimum <= 2; }
    bool IsDebugEnabled(const std::string&) override { return mMinimum <= 1; }
    bool IsTraceEnabled(const std::string&) override { return mMinimum <= 0; }

    std::vector<Record> records;

private:
    void Add(int32_t level, const std::string& text, const std::string& domain)
    {
        // Stored whatever the minimum is, so leaving out lower levels is up to callers that ask
        // the enabled checks first. The record takes domain before text, the reverse of the
        // parameters.
        records.push_back({level, domain, text});
    }

    int32_t mMinimum;
};

} // namespace qkn::test
