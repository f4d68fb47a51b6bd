// The fixed texts the tax-knowledge engine's units share.
//
// Logging domains, value-kind names, request kinds and parameter values,
// month names that key month-indexed copies, XPath predicate pieces, node-path
// prefixes, metadata path parts, the uuid placeholder of error-check texts and
// the attribute names of a MeF element-type definition. Each text is exact:
// other programs and stored documents compare against them. They are built
// when the library loads and never written; no constant reads another while
// being built, so their order of construction does not matter.
#pragma once

#include <string>

namespace qknLogging {

// The engine's own domains; the message logger keeps a minimum level per domain.
inline const std::string CALC_DOMAIN = "QKN.Calc";
inline const std::string SERVICE_BUS_DOMAIN = "QKN.ServiceBus";
// Finding and loading the calc shared library.
inline const std::string SHARED_LIB_DOMAIN = "QKN.Calc.SharedLib";
// The data model's and the MeF mapping's messages.
inline const std::string IDATA_MODEL_DOMAIN = "QKN.IDataModel";
// The relevance metadata, and errors ignored while the data model stores values or error fields.
inline const std::string DATA_RELEVANCY_DOMAIN = "QKN.IDataModel.DataRelevancy";
inline const std::string PERSISTENCE_DOMAIN = "QKN.ServiceBus.Persistence";

} // namespace qknLogging

namespace qkn {

// Indexed by a value's type code (0 date ... 6 the blank of an optional iteration).
inline const std::string VALUE_TYPE_NAMES[7] = {
    "Date", "String", "Numeric", "Boolean", "MultiCopy", "Unknown", "BLANK_VALUE_FOR_OPTIONAL_ITERATION",
};

// Indexed by the kind of a request to the calculation engine.
inline const std::string API_CALL_NAMES[6] = {
    "calc", "explain", "getids", "geterrors", "geterrorinputids", "getidstofilterforexplanation",
};

// The values of a request's "mode" parameter, in the order of their codes.
inline const std::string MODE_NAMES[3] = {"local", "global", "linked"};

// The values of a request's "SkipProcessing" parameter, in the order of their codes.
inline const std::string SKIP_PROCESSING_NAMES[2] = {"none", "all"};

// The logical keys of month-indexed copies, January first.
inline const std::string MONTH_NAMES[12] = {
    "JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
    "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER",
};

// "[" + a test + the value + the close selects an instance by uuid or logical key.
inline const std::string XPATH_UUID_TEST = "@uuid='";
inline const std::string XPATH_LOGICAL_KEY_TEST = "@logicalKey='";
inline const std::string XPATH_PREDICATE_OPEN = "[@";
inline const std::string XPATH_PREDICATE_CLOSE = "']";

// Leading parts of temporary, constant and error node paths; the data sources insert "/Errors".
inline const std::string TEMPORARY_PATH_PREFIX = "/Temporary";
inline const std::string CONSTANT_PATH_PREFIX = "/Constant";
inline const std::string ERROR_PATH_PREFIX = "/Error";
inline const std::string ERRORS_PATH_PART = "/Errors";

// The parts that name a node's metadata items. The error part has the same
// text as the error prefix but ends a metadata path instead of beginning a node path.
inline const std::string COVERED_PATH_PART = "/Covered";
inline const std::string METADATA_ERROR_PATH_PART = "/Error";
inline const std::string FIELD_ATTRIBUTES_PATH_PART = "/FieldAttributes";
inline const std::string METADATA_PATH_PART = "/QKNMetaData";
inline const std::string ATTRIBUTES_PATH_PART = "/Attributes";
inline const std::string MULTI_COPY_INFO_PATH_PART = "/MultiCopyInfo";
inline const std::string OVERRIDDEN_PATH_PART = "/Overridden";
inline const std::string ESTIMATED_PATH_PART = "/Estimated";
inline const std::string LOGICAL_KEY_PATH_PART = "/LogicalKey";
inline const std::string DEFAULT_ASSIGNED_PATH_PART = "/DefaultAssigned";
inline const std::string DROP_ASSIGNED_PATH_PART = "/DropAssigned";
inline const std::string COVERED_PREDICATE = "[@covered]";

// An error-check text names its n-th uuid (counted from 1) as "{UUIDn}".
inline const std::string UUID_PLACEHOLDER_OPEN = "{";
inline const std::string UUID_PLACEHOLDER_CLOSE = "}";
inline const std::string UUID_PLACEHOLDER_NAME = "UUID";

namespace schema {

// The attributes of a MeF element-type definition element.
inline const std::string ELEMENT_TYPE_ATTRIBUTE_NAMES[7] = {
    "type", "baseType", "minOccurs", "maxOccurs", "structure", "multiCopy", "sequence",
};

} // namespace schema

} // namespace qkn
