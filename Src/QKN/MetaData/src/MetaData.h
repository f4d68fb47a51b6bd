// Metadata paths: telling them apart, turning them back into data paths, and the handlers' key steps.
//
// A metadata path is a data path with a root step ("QKNMetaData",
// "FieldAttributes" or "MefInputValue") put before its last step and the
// metadata's own steps after it:
// /Return/ReturnData/IRS1040/QKNMetaData/WagesAmt/LastValue/Value belongs to
// the data path /Return/ReturnData/IRS1040/WagesAmt. All tests are exact and
// case-sensitive.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Src/QKN/DataModel/src/QknException.h"

namespace qkn {

// What the metadata code throws.
class MetaDataException : public QknException {
public:
    using QknException::QknException;
    ~MetaDataException() override;
};

// The handler ids, in the metadata manager's order.
inline const std::string FIELD_ATTRIBUTES_HANDLER = "FieldAttributes";
inline const std::string IMPORT_DATA_HANDLER = "ImportData";
inline const std::string KEY_VALUE_HANDLER = "KeyValue";
inline const std::string KEY_XML_VALUE_HANDLER = "KeyXmlValue";
inline const std::string MEF_INPUT_VALUE_HANDLER = "MefInputValue";
inline const std::string VALUE_SOURCE_HANDLER = "ValueSource";
inline const std::string IS_RELEVANT_HANDLER = "IsRelevant";
inline const std::string LAST_VALUE_HANDLER = "LastValue";
inline const std::string MULTI_COPY_INFO_HANDLER = "MultiCopyInfo";
inline const std::string PII_MASK_TYPE_HANDLER = "PIIMaskType";
inline const std::vector<std::string> METADATA_HANDLER_IDS = {
    FIELD_ATTRIBUTES_HANDLER, IMPORT_DATA_HANDLER,   KEY_VALUE_HANDLER,  KEY_XML_VALUE_HANDLER,
    MEF_INPUT_VALUE_HANDLER,  VALUE_SOURCE_HANDLER,  IS_RELEVANT_HANDLER, LAST_VALUE_HANDLER,
    MULTI_COPY_INFO_HANDLER,  PII_MASK_TYPE_HANDLER};
// Stands for every handler id in a deletion.
inline const std::string ALL_METADATA = "ALL_METADATA";

// The root steps.
inline const std::string QKN_METADATA_ROOT = "QKNMetaData";
inline const std::string FIELD_ATTRIBUTES_ROOT = "FieldAttributes";
inline const std::string MEF_INPUT_VALUE_ROOT = "MefInputValue";

bool IsMetaDataPath(const std::string& path);
bool IsRelevancePath(const std::string& path);
bool IsLastValuePath(const std::string& path);
bool IsAttributesPath(const std::string& path);
bool IsSortIndexPath(const std::string& path);
bool IsFieldAttributesPath(const std::string& path);
bool IsHaveAnyPath(const std::string& path);
bool IsCoveredPath(const std::string& path);
bool IsAnyMetaDataPath(const std::string& path);
bool IsErrorPath(const std::string& path);
// No "/" after the first character.
bool IsSingleStepPath(const std::string& path);

// The steps before the root step, and the one after it unless that is the last.
std::string MetaDataPathToDataPath(const std::string& root, const std::string& path);
// The data path of any metadata path; any other path as it is.
std::string ToDataXPath(const std::string& path);
// The key steps of a handler id; an unknown id throws QknException.
std::vector<std::string> GetMetaDataKeys(const std::string& handlerId);
std::vector<std::string> GetMetaDataKeysForHandlers(const std::set<std::string>& handlerIds);
// Some step equals parent and the step two after it is the handler's key ("Attributes" for "ValueSource").
bool IsHandlerPath(const std::string& path, const std::string& parent, const std::string& handlerId);

std::string FormatKeyValuePair(const std::pair<std::string, std::string>& pair);
std::string FormatKeyValuePairs(const std::vector<std::pair<std::string, std::string>>& pairs);

} // namespace qkn
