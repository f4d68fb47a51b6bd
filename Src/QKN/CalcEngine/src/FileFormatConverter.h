// Bringing calc graphs of file formats 1 to 5 up to format 6, in memory.
//
// The graph's "QKN.Calc.FileFormat" version text picks the step to run (an
// exact text match: "03" or "6" matches none); each step rewrites the tree and
// sets the next version, and the chain runs until no step matches. Every
// step taken is logged as a warning in "QKN.Calc". The result is always the
// document saved again, tab-indented; on failure nothing is written.
#pragma once

#include <iosfwd>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "Src/QKN/CalcEngine/src/QKNLogger.h"

namespace qkn {
namespace Versioning {
namespace FileFormat {

class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// Input that is not well-formed XML, or a graph that a step cannot rewrite.
class FileFormatConverterXMLParsingException : public Exception {
public:
    using Exception::Exception;
};
// No "QKN.Calc.FileFormat" version, before or after a step.
class FileFormatConverterVersionMissingException : public Exception {
public:
    using Exception::Exception;
};

// The version text, unchanged; throws FileFormatConverterVersionMissingException.
std::string ReadFileFormatVersion(const pugi::xml_document& document);
// The document element's "topic"; empty when absent.
std::string GetGraphTopic(const pugi::xml_document& document);

class ConverterBase {
public:
    virtual ~ConverterBase() = default;
    virtual void Convert(pugi::xml_document& document) = 0;
    virtual std::string GetDescription() const = 0;
    virtual std::string GetSourceVersion() const = 0;
    virtual std::string GetTargetVersion() const = 0;
    // Writes the target version into the document.
    virtual void UpdateVersion(pugi::xml_document& document) const;
};

// Roles and settings under InputRoles / Configuration, RoundTo last, typed node elements.
class FileFormatV1 : public ConverterBase {
public:
    void Convert(pugi::xml_document& document) override;
    std::string GetDescription() const override { return "QKN File Format from v1 to v2 Converter"; }
    std::string GetSourceVersion() const override { return "1"; }
    std::string GetTargetVersion() const override { return "2"; }
};

// BlankIfApplicable gists become the node's BlankCondition.
class FileFormatV2 : public ConverterBase {
public:
    void Convert(pugi::xml_document& document) override;
    std::string GetDescription() const override { return "QKN File Format from v2 to v3 Converter"; }
    std::string GetSourceVersion() const override { return "2"; }
    std::string GetTargetVersion() const override { return "3"; }
};

// A node's RoundTo moves into PostProcessing.
class FileFormatV3 : public ConverterBase {
public:
    void Convert(pugi::xml_document& document) override;
    std::string GetDescription() const override { return "QKN File Format from v3 to v4 Converter"; }
    std::string GetSourceVersion() const override { return "3"; }
    std::string GetTargetVersion() const override { return "4"; }
};

// Only the version changes.
class FileFormatV4 : public ConverterBase {
public:
    void Convert(pugi::xml_document& document) override;
    std::string GetDescription() const override { return "QKN File Format from v4 to v5 Converter"; }
    std::string GetSourceVersion() const override { return "4"; }
    std::string GetTargetVersion() const override { return "5"; }
};

// Multi-copy mappers become iteration on the node; fixed rewiring of the
// health-coverage nodes that stored graphs rely on.
class FileFormatV5 : public ConverterBase {
public:
    void Convert(pugi::xml_document& document) override;
    std::string GetDescription() const override { return "QKN File Format from v5 to v6 Converter"; }
    std::string GetSourceVersion() const override { return "5"; }
    std::string GetTargetVersion() const override { return "6"; }

    static pugi::xml_node AddGeneratedNode(pugi::xml_node parent, const std::string& name, const std::string& gist,
                                           const std::string& input, const std::string& role);
    static void AddGistConfiguration(pugi::xml_node node, const std::string& gist, const std::string& setting,
                                     const std::string& value);
    static void ReplaceInputRole(pugi::xml_node node, const std::string& gist, const std::string& input,
                                 const std::string& role);
    static void AddInputToIterate(pugi::xml_node node, const std::string& role);
    using TargetSource = std::pair<std::string, std::string>;
    static void AddMonthListNodes(pugi::xml_document& document, const std::vector<TargetSource>& pairs,
                                  const std::string& gist);
};

class FileFormatConverter {
public:
    FileFormatConverter();
    // Reads the whole graph from in and writes the format-6 graph to out; each step's warning goes to
    // the logger (the process-wide one when none is given).
    void Convert(std::istream& in, std::ostream& out, qknLogging::IQKNLogger* logger);

private:
    std::vector<std::unique_ptr<ConverterBase>> mSteps;
    std::map<std::string, ConverterBase*> mBySource;
};

} // namespace FileFormat
} // namespace Versioning
} // namespace qkn
