// The assembler's script language: compiled routines of the interview and the diagnostics.
//
//   <script id="3500">
//     <routine name="Main" returns="array|value|none" temporaries="2" [info="n"]>
//       param amount Dollar 1 [byref] [form {W2}] [set "FS"]    ; numbered 1, 2, ... in order
//       local total Dollar 3 [number n]                           ; then the locals
//       top:                                                      ; a label
//       assign local total[2] = const 5     ; targets: local, field <ffaddr>, element <expr>, none [k]
//       branch [if|unless <value>] top
//       dynlink <ffaddr> to <formaddr>
//       call <kind> <flag> "first" "second" (<value>, ...)
//       builtin <value>
//       temp <destination> <count> [checked]
//       nop   end
//     </routine>
//   </script>
// writes attribute id: the routine list (16-bit indexed, source order), then
// the routine index (sorted by name). Each routine's field table is derived
// from the form-field addresses it names.
//
// Values: const N | const _INDEX_ | lit TYPE "text" | local NAME[index] | tmp N
//   | expr CLASS.NUMBER(<value>, ...) (or a built-in function name) | form <formaddr>
//   | field <ffaddr> | table [name "T"] [row <value>] of <formaddr> | spec <spec>
//   | set "FS" | kind N (a value that is its kind byte alone)
// <formaddr> := { <spec>, ... } [in "FS"]
// <spec> := (FORMID | text(<value>) | addr(<value>)) [copy <value>] [inherit]
// <ffaddr> := [computed] <formaddr> [. (FIELDID | text(<value>)) [table] [row <value>]] [set(<value>)]
//
// Statement kinds and value kinds are tables: AddStatement and AddValueKind
// let the diagnostics and interview add theirs to the same assembler.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace tbScript {

using Bytes = std::vector<uint8_t>;

// A tokenised source line with a cursor; the encoders read from it.
struct Cursor {
    std::vector<std::string> tokens;
    size_t at = 0;
    std::string error;
    bool Done() const { return at >= tokens.size(); }
    const std::string& Peek() const;
    std::string Next();
    bool Accept(const std::string& token);  // ignores case
    bool Expect(const std::string& token);
    bool Fail(const std::string& message);
};

struct Local {
    std::string name;
    uint8_t number = 0;
    uint16_t type = 0;
};

// What encoders know of the routine being assembled.
struct RoutineScope {
    std::vector<Local> locals;
    std::map<std::string, uint32_t> labels;  // label -> statement-list offset
    std::vector<std::pair<uint32_t, std::string>> fixups;  // byte position of a branch target, label
    std::vector<Bytes> fieldTable;                          // derived: distinct form-field addresses
    const Local* Find(const std::string& name) const;
};

using StatementEncoder = std::function<bool(Cursor&, RoutineScope&, Bytes&)>;
// Lists the statement at data (kind byte first, avail bytes to the list end) in source form.
using StatementLister = std::function<std::string(const uint8_t* data, uint32_t avail, const std::map<uint32_t, std::string>& labels,
                                                  uint32_t offset)>;
struct StatementInfo {
    std::string mnemonic;
    uint8_t kind;
    StatementEncoder encode;  // writes everything after the kind byte
    StatementLister list;     // empty: listed by kind number
};
using ValueEncoder = std::function<bool(Cursor&, RoutineScope&, Bytes&)>;
using ValueLister = std::function<std::string(const uint8_t* element, uint32_t avail)>;
struct ValueInfo {
    std::string keyword;
    uint8_t kind;
    ValueEncoder encode;  // the element after the kind byte
    ValueLister list;
};

void AddStatement(const StatementInfo& info);
void AddValueKind(const ValueInfo& info);

// Pieces the encoders of other statement kinds use.
// One statement, kind byte first, from its mnemonic and operands as a routine line has them.
bool EncodeStatement(Cursor& c, RoutineScope& scope, Bytes& out);
bool EncodeValue(Cursor& c, RoutineScope& scope, Bytes& out);
std::string ListValue(const uint8_t* data, uint32_t avail);
bool EncodeFormAddress(Cursor& c, RoutineScope& scope, Bytes& out);
bool EncodeFormFieldAddress(Cursor& c, RoutineScope& scope, Bytes& out);
void ShortText(Bytes& out, const std::string& text);
std::vector<std::string> Tokenise(const std::string& line);

// One value written alone (for tests of the reading classes).
bool AssembleValue(const std::string& source, Bytes& out, std::string& message);
// One routine's bytes from its element.
bool AssembleRoutine(const pugi::xml_node& routine, Bytes& out, std::string& message,
                     std::map<uint32_t, std::string>* labels = nullptr);
// A control composite: its "controls <container control>" line, then the routine of the other lines.
bool AssembleCompositeRoutine(const pugi::xml_node& routine, Bytes& out, std::string& message);
// The writer of that line (the dialog statement's control syntax, set by the dialog module).
void SetControlsEncoder(const StatementEncoder& encoder);
// The call statement's bytes after its kind byte (call KIND FLAG "first" "second" (arguments)).
bool EncodeCallStatement(Cursor& c, RoutineScope& scope, Bytes& out);
// A call statement (kind byte first) in source form: call KIND FLAG "first" "second" (arguments).
std::string ListCallStatement(const uint8_t* data, uint32_t avail);

struct Script {
    uint16_t id = 0;
    Bytes block;
    std::vector<std::map<uint32_t, std::string>> labels;  // per routine: offset -> label
};
bool Compile(const pugi::xml_node& node, const std::string& xml, Script& out, std::string& message);
// The block read back through the framework's script readers, in source form.
std::string List(const Script& script);

}  // namespace tbScript
