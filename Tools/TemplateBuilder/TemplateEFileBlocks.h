// Block kinds of the template builder for the e-file paperwork attributes:
//
//   <efPrintDetails id="4159"><entry form="W2" [field="EFILE"] [copies="1"]/>...</efPrintDetails>
//             one 18-byte record per entry in the order given: form id, field id (blanks
//             without field=), copies (default 1, little-endian)
//   <miscForms id="4278"><form id="W2"/>...</miscForms>   one 8-byte form id per record
//
// Ids are 8 characters, blank-padded, as given; an id longer than 8 is a mistake.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace tbEFileBlocks {
// Encodes node when it is one of the kinds above (handled = true).
bool Encode(const pugi::xml_node& node, std::vector<uint8_t>& out, std::string& message, bool& handled);
}  // namespace tbEFileBlocks
