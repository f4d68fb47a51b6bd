// The template builder's assembler: compiled code written as mnemonics.
//
// Every compiled code section of the templates (form calculation, XML
// conversion, and later conversion, e-file, scripts) is one block: a header
// with the locals, arrays and parameters, then one-byte opcodes with inline
// operands. An instruction set is a table of (mnemonic, opcode, operand
// shape); every set shares the base opcodes 0-100 and adds its own above 100.
// A set may know an opcode only by its operand length: such opcodes are
// written as "op <number> <hex bytes>" until their mnemonics are added.
//
// Source, one instruction a line ("; comment" to the end of the line):
//   name:                                 a label (a jump or case target)
//   .local name Type                      locals, arrays, parameters; Type is a value
//   .array name Type size [resizable]     type name (Integer, Dollar, Alphanumeric Text
//   .param name Type                      written without blanks, ...) or code
//   .reads FORM:FIELD   .writes FIELD     fields the derived lists cannot see
//   Mnemonic operand, operand ...         mnemonics ignore case
//   op 131 0c 00 00                       any opcode with raw operand bytes
// Operands: numbers, labels, "texts", 'c', decimals (12.50), local, array and
// parameter names, field ids (resolved to the form's field numbers where the
// opcode takes a number), form ids (resolved to the form table's index),
// function names. The counts of In, Case and CaseWithOtherwise come from the
// operand list.
//
// The description:
//   <calc form="W3" [version="17"]>
//     <section name="TOTALS">source</section>          sections 1, 2, ... in order (13000 + n)
//     <function name="HALF" [returns="1"]>source</function>   functions 1, 2, ... (13300 + m)
//     <nonDependencies> ... any block element: written as given, in place of the derived one
//   </calc>
// beside the form's <form> and <fields> in its <home>. Derived (unless given):
// 2401 version, 2600 section names, 3130 function names, 3100 form table,
// 2700 local reads, 2800 local writes, 2900 external reads, 3000 section pairs,
// and the form set's 3110 dependency tree (in the home of the <formSet>).
//   <xmlconvCode bank="0"> <section>..</section> <procedure name="P" [number="n"]>..</procedure> </xmlconvCode>
//   with <formSet id="S"><form id="W2"/>..</formSet> (the form-set list, entries 0, 1, ...) and
//   <global type="Integer" [count="n"] [growable="1"]/> (globals 0, 1, ... of XmlGlobal*):
// writes version 5, the form-set list, the procedure map, the globals and the sections of the bank.
//   <convCode> <info/> <maps/> <section>..</section> <procedure name="P">..</procedure> </convCode>
// one converter in its own home (TemplateConvBlocks.h); the conversion opcodes
// take numbers: field numbers and form numbers are positions in the maps.
//   <efCode> <section>..</section> <procedure name="P" [number="n"] [record="1"]>..</procedure> </efCode>
// a form set's e-file program: the main section (17000) and procedures (17000 + n,
// led by the record-procedure byte); mnemonics Ef... of the e-file opcodes 101-141
// and 161-168, ids (8 characters) upper-cased as the reader makes them.
// Block kinds: <nonDependencies id="3105"><entry section="1" form="W2" name="S"/></nonDependencies>,
//   <formSetDependencies id="3115"><entry set="S" form="W2" field="F" target="W3" section="1"/>...,
//   <lookupTable id="14001" input="Integer" output="Integer"><point x="0" y="0"/>...</lookupTable>
//     (points ascending by x)
// <script id="n"> <routine ...>..</routine> </script>: compiled script routines
//   (the script language, TemplateScript.h); listed as "script:<id>".
//
// A mistake names the element and the source line.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace pugi {
class xml_node;
}
namespace tbScript {
struct Script;
}

namespace tbAssembler {

using Bytes = std::vector<uint8_t>;

enum class SetKind : uint8_t { FormCalc, XmlConversion, Conversion, EFile, Script };

// One opcode of a set. shape: one letter per inline operand (see the source),
// or "in", "case", "case+" for the counted layouts; raw >= 0 for an opcode known
// only by its operand length (name then null).
struct OpInfo {
    const char* name;
    uint8_t opcode;
    const char* shape;
    int raw;
};

// The opcode's entry in the set (the base's for 0-100); null when the set has none.
const OpInfo* FindOpcode(SetKind set, uint8_t opcode);
const OpInfo* FindMnemonic(SetKind set, const std::string& mnemonic);
// Inline bytes of a fixed-length opcode; -1 for the counted ones (6, 34, 35, 81), -2 unknown.
int OperandLength(SetKind set, uint8_t opcode);
// Value type code of a name (or a number); -1 when unknown. And the canonical name.
int TypeCode(const std::string& name);
std::string TypeName(uint8_t code);

struct Symbols {
    std::vector<std::pair<std::string, uint8_t>> locals;  // name, type
    std::map<uint16_t, std::pair<uint16_t, uint16_t>> arrays;  // local -> size, resizable
    std::vector<std::pair<std::string, uint8_t>> params;
    std::map<uint16_t, std::string> labels;  // position -> name
};

struct Section {
    std::string name;
    bool function = false;
    uint16_t number = 0;
    uint16_t attribute = 0;
    uint8_t returns = 0;
    Bytes block;
    Symbols symbols;
    std::set<uint16_t> reads, writes;                        // local field numbers
    std::set<std::pair<std::string, std::string>> external;  // form id, field id (8 blank-padded)
    std::set<uint16_t> calls;                                // function numbers
};

struct Program {
    SetKind set = SetKind::FormCalc;
    std::string form;  // form id of a <calc>; empty for XML conversion
    uint16_t group = 0;
    uint32_t version = 17;
    std::vector<std::string> fields;  // the form's field ids, field n at n - 1
    std::vector<std::string> formTable;
    std::vector<Section> sections, functions;
    std::vector<std::pair<uint16_t, uint16_t>> pairs;
    // The dependency-tree groups of this form: form B -> records (x, y).
    std::map<std::string, std::vector<std::pair<uint8_t, uint8_t>>> tree;
    std::vector<std::pair<uint16_t, Bytes>> blocks;  // derived blocks, by attribute id
    std::vector<pugi::xml_node> explicitBlocks;      // children written as given
    std::shared_ptr<tbScript::Script> script;        // a <script> (set Script; form "script:<id>")
};

// The forms of a description: form id -> field ids (field n at n - 1).
using FormFields = std::map<std::string, std::vector<std::string>>;
FormFields CollectFormFields(const pugi::xml_node& root);

// Compiles a <calc> or <xmlconvCode> element of home. xml is the whole
// description (for line numbers). False with a message on a mistake.
bool Compile(const pugi::xml_node& node, const pugi::xml_node& home, const FormFields& forms, const std::string& xml,
             Program& out, std::string& message);
// The form set's dependency tree over the compiled programs (empty when no form reads another's writes).
Bytes DependencyTree(std::vector<std::shared_ptr<Program>>& programs);

// The block kinds above (handled = true).
bool EncodeBlock(const pugi::xml_node& node, Bytes& out, std::string& message, bool& handled);

// The listing: each section read back through the framework's code-section
// readers, one instruction a line, then the derived attributes.
std::string List(const Program& program);

}  // namespace tbAssembler

// The import blocks: the importable declarations, the import expression
// grammar that later import blocks share, and the importable mappings.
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
// XML-import mapping lists (4480, id= may be left out), in the APPLICATION
// form set's homes like the importables, index= counting the blocks before it:
//   <xmlImportMappings index="0" root="Payroll" lowVersion="10" highVersion="10">
//     <mapping tag="Employee" importable="W2" [the ofxTagRef attributes]> [<tagPath><part/>...</tagPath>]
//       <limit importable="B12" max="2"/>...
//       <statements> statement... </statements>
//     </mapping>...
//   </xmlImportMappings>
// The builder sorts the mappings by tag name (mappings of one name keep their
// order) and writes them as an indexed list. Statements:
//   <assign first="0|1"> <target name="AMT" [repeating] [maxLength]> <part name="B12" repeating="1"/>...
//           </target> expr </assign>
//   <if> <condition>expr</condition> [<then>statement</then>] [<else>statement</else>] </if>
//   <statements> statement... </statements>
//
// TXF mapping lists (4460, id= may be left out), in the APPLICATION form set's
// homes, index= counting the blocks before it:
//   <txfMappings index="0" lowVersion="1" highVersion="99">
//     <mapping ref="287">
//       <assign> <target name="AMT" [maxLength]> <part name="INT" repeating="1"/>... </target>
//         <merge codes="7"/>... (one per part, then one for the value; code 3 as <code n="3" text=".."/>)
//         <source>-AMOUNT PAYEE</source> or <literal type="text">..</literal> </assign>...
//     </mapping>...
//   </txfMappings>
// The builder sorts the mappings by reference number and each merge info's codes.
//
// Texts longer than 254 bytes take the long string form; longer than 65535 is
// a mistake, as are unknown elements, operators and value types. Every number
// is little-endian. The bytes go through ImportWriter, the one place that
// knows how numbers, strings and lists are laid down.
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
