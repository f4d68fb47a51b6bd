// qkn::XMLQKNDataSource: the data source of a calculation over MeF input
// XML. It reads single values, repeating values by levels, repeating
// primitives and repeating structures from the parsed input with their
// control bits, keeps the results it is handed by output sequence number,
// and writes them as output XML. The input is parsed by pugixml, which
// loads no DTD and resolves no external entity.
#pragma once

#include "Src/QKN/CalcEngine/src/CalcXMLWriter.h"
#include "Src/QKN/CalcEngine/src/QKNDataSource.h"

#include <pugixml.hpp>

#include <memory>
#include <string>

namespace UUIDGenerator {
class GenerateUUUID;
}

namespace qkn {

class MultiCopySortIndex;
class OutputElementTypes;

class XMLQKNDataSource : public QKNDataSource {
public:
    // An empty text is an empty input; a text that does not parse throws
    // InvalidInputNodeXMLException.
    XMLQKNDataSource(const std::string& inputXml, const OutputElementTypes* types, const ExtraDataForFiling& extra,
                     std::shared_ptr<UUIDGenerator::GenerateUUUID> generator);

    void ClearValues() override { mCalculatedValues.clear(); }
    void SetValueToRestore(const std::string& nodeId, ValuePtr value) override;
    // The first list of a node stays.
    void SetErrors(const std::string& nodeId, const FieldErrorList& errors) override;
    void SetCalculatedValue(const std::string& nodeId, ValuePtr value) override;
    // The node's overridden control bit.
    bool IsInput(const std::string& nodeId) override;
    bool IsOverridable(const std::string& nodeId) override { return IsInput(nodeId); }
    ExtraDataForFiling GetExtraDataForFiling() override { return mExtra; }
    ValuePtr GetValue(const std::string& nodeId, int32_t valueType, PostProcessing& postProcessing) override;
    ValuePtr GetMultiCopyValue(const std::string& nodeId, int32_t valueType, PostProcessing& postProcessing,
                               const std::vector<std::string>& levels) override;
    ValuePtr GetMultiCopyPrimitiveValue(const std::string& nodeId, int32_t valueType, PostProcessing& postProcessing,
                                        CalcTracer* tracer) override;
    // "Base(Field | Group(A | B))": one copy by uuid, each a multi-copy value of its fields.
    ValuePtr GetMultiCopyStructValue(const std::string& nodeId, const std::map<std::string, int32_t>& memberTypes,
                                     PostProcessing& postProcessing) override;

    // The node set's; repeating outputs are then written in its copy order.
    void SetSortIndex(const MultiCopySortIndex* index) noexcept { mSortIndex = index; }
    const StoredValues& GetCalculatedValues() const noexcept { return mCalculatedValues; }
    const StoredValues& GetValuesToRestore() const noexcept { return mValuesToRestore; }
    const std::map<std::string, FieldErrorList>& GetErrors() const noexcept { return mErrors; }
    // The results written into the input document (or, for an empty input, a
    // new one): the calculated values, then the values to restore, then the
    // errors; serialised one tab a level. A malformed input throws
    // InvalidInputNodeXMLException and leaves the text as it was.
    std::string& WriteOutputs(std::string& outputXml, const std::string& inputXml) const;
    // A new document whose root is the output root with the namespace declaration.
    std::string& WriteOutputsToNewDocument(std::string& outputXml) const;

private:
    ValuePtr ReadSingle(const std::string& path, int32_t valueType, PostProcessing& postProcessing,
                        const pugi::xml_node& context) const;
    ValuePtr ReadLevels(const std::string& path, int32_t valueType, PostProcessing& postProcessing,
                        const std::vector<std::string>& levels, size_t level, const pugi::xml_node& context) const;
    void Store(StoredValues& values, const std::string& nodeId, ValuePtr value);
    std::string& WriteOutputsWith(CalcXMLWriter& writer, std::string& outputXml) const;

    std::map<std::string, FieldErrorList> mErrors;
    const OutputElementTypes* mTypes;
    pugi::xml_document mInput;
    ExtraDataForFiling mExtra;
    StoredValues mValuesToRestore;
    StoredValues mCalculatedValues;
    std::shared_ptr<UUIDGenerator::GenerateUUUID> mGenerator;
    const MultiCopySortIndex* mSortIndex = nullptr;
};

// Splits "Base(A | B(C | D))" into the base and the top-level field paths
// (blanks dropped, nested groups kept whole); false for an id without "(".
bool SplitStructNodeId(const std::string& nodeId, std::string& base, std::vector<std::string>& fields);

} // namespace qkn
