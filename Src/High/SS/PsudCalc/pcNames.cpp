// The names of field types, built-in functions, stages and statement kinds.

#include "Src/High/SS/PsudCalc/pcNames.h"

#include <iterator>

namespace {

// Turns the numeric codes of field types, built-in functions, stages and statement kinds into
// names by direct indexing: an entry's position in its table is its code. The functions take their
// bound from the table's own size, so a name appended at the end is picked up at once, while one
// inserted or removed in the middle shifts the names after it to other codes.
const char* const kFieldTypes[] = {"Invalid Field Type", "Single Choice box set", "Multi-choice box set", "Box", "Date",
                                   "Day", "Month", "Alphanumeric Text", "SSN", "EIN", "Integer", "Cent", "Dollar",
                                   "One Digit Decimal", "Two Digit Decimal", "Three Digit Decimal",
                                   "Four Digit Decimal", "Five Digit Decimal", "Six Digit Decimal",
                                   "Seven Digit Decimal", "Eight Digit Decimal", "Masked Number",
                                   "Dynamically linked field to a multiple copy form", "Skarvel", "Credit Card"};

// The two null entries hold the places of codes 18 and 19, which keeps IsMCUICustomDelete at 20
// and OpIsQuorrelin at 25.
const char* const kBuiltIns[] = {"None", "NextSiblingExists", "SourceIs", "CopyOf", "IsSkipped", "HasImportSource",
                                 "IsPureTransferred", "HasOffers", "IsFieldsImportSourceType", "PrepareForIDE",
                                 "GetImportSourceForm", "GetImportSourceRecord", "GetImportSourceField",
                                 "GetProductAttribute", "FeatureAllowed", "GetLastTopic", "PrintDate", "EFileDate",
                                 nullptr, nullptr, "IsMCUICustomDelete", "GetCCMasked", "IsCalcedField", "IsVisited",
                                 "GetImportAggregatorId", "OpIsQuorrelin"};

const char* const kStages[] = {"Invalid", "Interview", "Planner", "1040EZ", "Review", "Other", "EFInterview",
                               "PROInterview", "Interview2", "Interview3", "Interview4", "EFPostAck", "WrapUp",
                               "FinalReview", "Audit", "Interview5", "Interview6", "Gorvantry", "Summary"};

const char* const kStatementKinds[] = {"NoOp", "AssignmentStatement", "BranchStatement", "EndRoutineStatement",
                                       "DynLinkAssignmentStatement", "CallStatement", "BuiltInProcStatement",
                                       "TempAssignmentStatement"};

}  // namespace

std::string zpcFieldTypeName(int8_t type)
{
    // Code 24 gives the last name, while 25 and -1 both give the empty text.
    return type >= 0 && size_t(type) < std::size(kFieldTypes) ? kFieldTypes[type] : "";
}

std::string zpcBuiltInFunctionName(uint16_t code)
{
    // The range test must come before the table is read, and the null test before the result is
    // built, since a std::string cannot be made from a null pointer.
    return code < std::size(kBuiltIns) && kBuiltIns[code] ? kBuiltIns[code] : "Unsupported Operator";
}

std::string zpcStageName(uint16_t stage) { return stage < std::size(kStages) ? kStages[stage] : ""; }

std::string zpcStatementKindName(int8_t kind)
{
    return kind >= 0 && size_t(kind) < std::size(kStatementKinds) ? kStatementKinds[kind] : "InvalidStatementType";
}
