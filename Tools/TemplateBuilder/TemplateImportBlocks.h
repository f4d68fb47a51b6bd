// Block kinds of the template builder for the import declarations, and the
// import expression grammar that later import blocks share.
//
//   <importables id="4450" [index="0"] [header="text"] [headerType="text"]>
//     <importable name="W2" [parent=".."] [third=".."] [repeating="1"] [second="0"] [scope="0"]
//                 [maxLength="0"]>
//       <description> [<condition>expr</condition>] expr... </description>...
//       <value name="WAGES" type="amount" [repeating="0"] [scope="0"] [required="0"] [identifying="0"]
//              [second=".."]> [<description>...</description>] </value>
//       <importable name="STATE" ...>...</importable>
//     </importable>...
//   </importables>
//
// An importables block belongs in a home whose form-set header is the
// APPLICATION set (a further list goes into a home of its own with a short
// header section: <formSetSection id="18500"><s>APPLICATION</s><s>1</s>
// </formSetSection>, the set's n-th home holding the list of index n); index, when given, must count the importables blocks before
// it (the attribute index the list is read by). Children keep their order;
// parent defaults to the enclosing importable's name. The builder writes the
// index entries itself: every importable, nested ones with their top-level
// name. A value without a description gets one without condition and parts.
//
// Expressions (expr), one element per node kind; type= is the value type by
// name (checkbox, date, amount, integer, text) or flag number, default 0:
//   <empty/>                                          a wrapper without a body (kind 0)
//   <literal type="text">1</literal>                  1
//   <unary op="neg|nop|not|code" type="..">expr</unary>                  2
//   <binary op="add|sub|mul|div|mod|lt|gt|eq|ne|ge|le|and|or|code" type="..">expr expr</binary>  3
//   <valueRef type=".." name="AMT" [repeating="0"] [maxLength="0"]> <part name="W2" [repeating="1"]/>...
//             </valueRef>                             4: the value, then the importable path
//   <ofxTagRef type=".." tag="AMT" [tagRepeating="0"] [number="0"] [flag="0"] [min="65535"]
//              [max="65535"] [flag2="1"]> <part name=".."/>... </ofxTagRef>   5
//   <concat type="..">expr...</concat>                6
//   <dateInRange type=".." name=".." [repeating] [maxLength] start="01/01/2026" end="12/31/2026"
//                [startType="date"] [endType="date"]> <part/>... </dateInRange>   7
//   <hasValue type=".." tagType=".." (the ofxTagRef attributes)> <part/>... </hasValue>   8
//   <numCopies type=".."> <part/>... </numCopies>     9
//   <productTypeIs type=".." product="3"/>            10
//   <usesAccrualBasis type=".."/>                     11
//
// Importable mappings, in a form set's home; the builder writes the mapping
// index (4470) and one mapping per importable (19800 + its place among the
// names sorted), computes every size and sorts the field entries:
//   <importableMappings>
//     <ordering kind="1|2|3"> <importable name="W2"> [<valueRef .../> for kind 3] </importable>... </ordering>...
//     <mapping importable="W2" [mode="1"] [text=".."]>
//       <target kind="1|2|3" [addressKind="n"]> <level form="W2" [repeating="1"]/>...
//               [<field id="AMT" [repeating="1"]/>] [<listField id="B"/>... for kind 3] </target>
//       <substitution name="VAR"> <field id="A"/>... </substitution>...
//       <fieldEntry field="AMT"> <form id="W2"/>... </fieldEntry>...
//       <statements> statement... </statements>
//     </mapping>...
//   </importableMappings>
// A target's address is a form address (kind 1) with levels only, a field
// address (kind 2) with a <field>; addressKind= writes another kind without a
// body. Statements:
//   <assign> <address> levels <field/> </address> expr </assign>
//   <itemize> <address>...</address> expr(descriptions) expr(amounts) </itemize>
//   <if> <condition>expr</condition> [<then>statement</then>] [<else>statement</else>] [<valueRef/>] </if>
//   <statements> statement... </statements>
// A mapping for an importable that no importables block declares is a mistake.
//
// Texts longer than 254 bytes take the long string form; longer than 65535 is
// a mistake, as are unknown elements, operators and value types. Every number
// is little-endian. The bytes go through ImportWriter, the one place that
// knows how numbers, strings and lists are laid down.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pugi {
class xml_node;
}

namespace tbImportBlocks {
// Encodes node when it is one of the kinds above (handled = true).
bool Encode(const pugi::xml_node& node, std::vector<uint8_t>& out, std::string& message, bool& handled);
// The mapping index and the mappings of an <importableMappings> element, by resource id.
bool CompileMappings(const pugi::xml_node& node, std::vector<std::pair<uint16_t, std::vector<uint8_t>>>& blocks,
                     std::string& message);
// One expression element as a wrapper (its kind byte and body).
bool Expression(const pugi::xml_node& node, std::vector<uint8_t>& out, std::string& message);
// The same from the text of one expression element.
bool ExpressionFromText(const std::string& xml, std::vector<uint8_t>& out, std::string& message);
}  // namespace tbImportBlocks
