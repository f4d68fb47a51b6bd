// The converter blocks of the template builder, written inside <convCode>
// (TemplateAssembler.h compiles its code):
//
//   <convCode>                                     one converter; its home is its own
//     <info kind="1" source="S2026" description="..." converter="UPD" option1="0" option2="0"
//           option3="0" flags="0" text4="" text5="" word1="0" word2="0" [format="11"]/>      3200
//     <maps set="1" [half="second"] [wide="1"]>   3220 + set (first half) or 3215 + set (second)
//       <form id="W2" kind="2" [flags="0"] [word="0"]>
//         <field id="WAGES" type="12" [flags="0x20000"] [link="L"] [alt="X"]/>   field 1, 2, ...
//         <field/>                                                                not mapped (type 0)
//         <array id="ROWS" first="2" last="3" copies="5" [flags="0"]/>
//       </form>
//     </maps>
//     <section>code</section>                      16000
//     <procedure name="P" [number="n"]>code</procedure>   16000 + n
//   </convCode>
//
// Types are value type names or codes; wide="1" writes 4-byte offsets in the form-set map.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace tbConvBlocks {
bool EncodeInfo(const pugi::xml_node& node, std::vector<uint8_t>& out, std::string& message);
// The attribute id (3220 + set or 3215 + set) comes back in id.
bool EncodeMaps(const pugi::xml_node& node, std::vector<uint8_t>& out, uint16_t& id, std::string& message);
}  // namespace tbConvBlocks
