// Block kind of the template builder for the letters' insert codes:
//
//   <insertCodes id="4315"><insertCode name="XX" aux="" form="W2" field="WAGES" flags="0"/>...</insertCodes>
//             one element per code in the order given: the name and the auxiliary text, each
//             ending in a 0 byte, the form and field ids as 8 bytes (blank-padded), and the
//             flags as 16 bits, low byte first
//
// The generic list kinds cannot say this without hex: the texts end in a 0 byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace tbLetterBlocks {
// Encodes node when it is the kind above (handled = true).
bool Encode(const pugi::xml_node& node, std::vector<uint8_t>& out, std::string& message, bool& handled);
}  // namespace tbLetterBlocks
