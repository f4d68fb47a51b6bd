// The fixed texts of the data side's exception messages.
//
// Callers and logs compare against these texts, so every thrower takes its
// message's fixed part from here. Most messages end with a line break; the
// builders below make the messages whose whole form is fixed.
#pragma once

#include <string>

namespace qkn {
namespace msg {

// ------------------------------------------------------------------ data model
inline const std::string NULL_VKR_CONTEXT = "Error: NULL IVkrContext";
// Ends without colon, space or line break, so whatever is appended to it needs its own separator.
inline const std::string NULL_ENTITY_VKR_CONTEXT = "Error: NULL EntityVkrContext";
inline const std::string NO_ENTITY_FOUND = "Error: No entity found";
inline const std::string CANNOT_CREATE_FORMSET = "Error: Cannot create formset: ";
inline const std::string CANNOT_DELETE_FORM = "Error trying to delete form: ";
// Begins with its own colon and space, so it joins straight onto text already written: "X" becomes
// "X: error code: " and the code follows.
inline const std::string ERROR_CODE = ": error code: ";
inline const std::string RECORD_DELETION_FAILED = "Deletion of the record failed: ";
inline const std::string ALPHA_INDICES_NOT_SUPPORTED = "Primary Tool alpha indices not supported: ";
inline const std::string INCOMPLETE_ADDRESS = "Incomplete address (need at least a formset and form): ";
// Ends in a space and no colon; the code is meant to follow directly.
inline const std::string MEF_ELEMENT_MGR_NOT_FOUND = "MefElementMgr not found mct code ";
inline const std::string CANNOT_SET_ATTRIBUTES = "Unable to set attributes for: ";
inline const std::string NO_VKR_FIELD_TYPE = "Error: Cannot determine VKR field type without a valid VKRContext.";
// Carries its own line break, so adding another would leave an empty line.
inline const std::string UNKNOWN_EXCEPTION = "exception of unknown type encountered.\n";
inline const std::string MULTIPLE_VALUES = "Multiple values returned for: ";
// Padded to 14 characters, the same as the value label below, so that what follows the two labels
// starts in the same column. Change both together.
inline const std::string MULTIPLE_VALUES_INSTANCE = "    instance: ";
inline const std::string MULTIPLE_VALUES_VALUE = "       value: ";
// FormNotFoundMessage appends the address and a line break; no quote is opened here, so none is
// closed there.
inline const std::string FORM_NOT_FOUND = "Error: Cannot find/create form for: ";
// The line break is part of the header, so the first entry starts on a line of its own.
inline const std::string ERRORS_HEADER = "Errors:\n";
// This label and the next are both 18 characters wide, which lines up the instance with its
// message.
inline const std::string ERROR_INSTANCE = "  error instance: ";
inline const std::string ERROR_MESSAGE = "   error message: ";
inline const std::string NO_VALUES_FOUND = "No values found for ";
inline const std::string RESTORE_NON_LEAF = "Non-leaf instance not allowed on RestoreValue()";
inline const std::string MISSING_MEF_ELEMENT = "Missing mef element from ElementTypes: ";
// Opens a quote that has to be closed after the quoted text, the way the builders declared below
// append "'\n" to fixed parts of this shape.
inline const std::string NO_OPENING_BRACE = "Error: No opening brace found in: '";
inline const std::string NO_CLOSING_BRACE = "Error: No closing brace found in: '";
inline const std::string INVALID_UUID_CHARACTER = "Error: Invalid uuid character found in: '";
// Completed by MissingFormsetMessage: address "X" gives this text, then X, the closing quote and a
// line break.
inline const std::string MISSING_FORMSET = "Error: GetMappingsForFormFieldAddress() requires a formset in the address: '";
inline const std::string MISSING_INSTANCE_INFO = "Error: Instance information missing from: '";
inline const std::string TOO_MANY_MEF_MULTICOPY_ITEMS =
    "Error: Too many extra mef multicopy items for IndirectKeyValueMapping: '";
inline const std::string XML_FROM_INSTANCE_VALUE = "Error processing InstanceValue into xml: ";
// The leading space separates it from the text it follows; it is a middle part, not the start of a
// message.
inline const std::string XML_ERROR_MESSAGE = " error message: ";
inline const std::string XML_PARSE_ERROR = "Error parsing xml: ";
inline const std::string NON_ABSOLUTE_XPATH = "Error: Expecting an absolute xpath, but got: '";
// "ERROR" in capitals differs from the other texts' "Error"; since the texts are compared, the
// spelling is part of the contract.
inline const std::string NON_LEAF_VALUE_SOURCE = "ERROR: Trying to set ValueAttributes(ValueSource) metadata on a non leaf xpath: ";

// ------------------------------------------------------ artifacts and form sets
inline const std::string BAD_ARTIFACT_XML = "Error parsing mapping artifact xml: ";
inline const std::string MISSING_ARTIFACT = "Missing artifact for ";
inline const std::string CANNOT_FIND_FORMSET = "Cannot find formset: ";
inline const std::string ONLY_FOUND_FORMSET = "Was only able to find formset: ";
inline const std::string MULTIPLE_FORMSETS = "Multiple formsets match for: ";
// Has no separator at either end, so text joined before or after it must bring its own space or
// line break.
inline const std::string SUPPLY_TAX_YEAR = "You will need to supply the tax year to disambiguate which formset to use";

// --------------------------------------------------------------------- mapping
inline const std::string NO_MAPPINGS_FOR_ADDRESS = "No mappings defined for instance address: ";
inline const std::string NO_MAPPINGS_FOR_XPATH = "No mappings defined for instance XPath: ";
inline const std::string CANNOT_DETERMINE_MEF_INSTANCE = "Cannot determine Mef instance for instance form address: ";
inline const std::string EMPTY_MEF_INSTANCE = "Empty Mef instance for instance form address: ";
inline const std::string UNMATCHED_EXISTS_INDICATOR = "Error: Unmatched multi-copy indicator in exists constraint: '";
inline const std::string UNMATCHED_INDICATOR = "Error: Unmatched multi-copy indicator in constraint: '";
inline const std::string NO_MATCHING_VKR_MULTICOPY_ID = "Error: Cannot find matching mef id for vkr multi-copy id: '";
inline const std::string NO_MATCHING_MULTICOPY_ID = "Error: Cannot find matching mef id for multi-copy id: '";
// The index goes inside the quote opened here, as it does for the two texts below.
inline const std::string NO_UUID_IN_INSTANCE = "Error: Cannot find the uuid in the instance at index: '";
inline const std::string CANNOT_DETERMINE_UUID = "Error: Cannot determine the uuid in the instance address at index: '";
inline const std::string EMPTY_OR_INVALID_UUID = "Error: Empty or invalid uuid in the instance address at index: '";

// "Error: Data model has not been properly initialized for use.\nPlease provide
// an appropriate " interface " via: " setter "\n"; with "IMefContext" and
// "SetMefContext()", or "IVkrContext" and "SetVkrContext()".
std::string MissingContextMessage(const std::string& interfaceName, const std::string& setterName);
// The interface name comes first and the setter second; both are strings, so swapping them would
// still compile and only garble the message.
inline std::string MissingMefContextMessage() { return MissingContextMessage("IMefContext", "SetMefContext()"); }
inline std::string MissingVkrContextMessage() { return MissingContextMessage("IVkrContext", "SetVkrContext()"); }
// FORM_NOT_FOUND, the address, "\n".
std::string FormNotFoundMessage(const std::string& address);
// MISSING_FORMSET, the address, "'\n".
std::string MissingFormsetMessage(const std::string& address);
// MISSING_INSTANCE_INFO, the part, "'\n".
std::string MissingInstanceInfoMessage(const std::string& part);
// NON_ABSOLUTE_XPATH, the path, "'\n".
std::string NonAbsoluteXPathMessage(const std::string& path);

} // namespace msg
} // namespace qkn
