// Block kinds of the template builder for the editing attributes:
//
//   <tableAttributes id="2165"><table index="1" rows="1" frame="0" sorted="1" sortField="3"/>...</tableAttributes>
//             one 5-byte record per table (rows editable, frame, sorted, sort field), tables ascending
//   <efileLimits id="2180"><entry field="3" [maxLength="35"] [classes="2"] [chars="0"] mode="1"
//             [flags="n"]/>...</efileLimits>   the flags follow the attributes given unless flags= says;
//             chars is the index of a string of the <strings id="2190"> list
//   <elfIds id="4180" form="W2" field="EFILE"/>   the form and field of the e-file election
//   <autoFillGroups id="2117"><group kind="0" name="EMPLOYER"><member form="W2" field="EIN" text="ein"/>...
//             </group>...</autoFillGroups>   groups numbered from 0; the first member is the key
//   <autoFillMembership id="2113"><entry field="3" groups="0 1" [size="n"]/>...</autoFillMembership>
//             the groups of each field; size= stores another record size
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace tbEditBlocks {
// Encodes node when it is one of the kinds above (handled = true).
bool Encode(const pugi::xml_node& node, std::vector<uint8_t>& out, std::string& message, bool& handled);
}  // namespace tbEditBlocks
