// Names of the codes of the script world, for messages and error contexts.
#pragma once

#include <cstdint>
#include <string>

// Field type codes 0-24; empty text for any other.
std::string zpcFieldTypeName(int8_t type);
// Interview built-in function codes; "Unsupported Operator" for 18, 19 and unknown codes.
std::string zpcBuiltInFunctionName(uint16_t code);
// Interview stages 0-18; empty text above.
std::string zpcStageName(uint16_t stage);
// Statement kinds 0-7; "InvalidStatementType" for any other.
std::string zpcStatementKindName(int8_t kind);
