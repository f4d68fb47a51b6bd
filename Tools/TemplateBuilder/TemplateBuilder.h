// TemplateBuilder: writes template resource files from a readable XML description.
//
// No template file exists here, so tests and samples author the small
// templates they need as XML; the builder turns each element into the bytes of
// one attribute block and writes them through the framework's own resource
// file writer (and, for compressed texts, its compressor). The description:
//
//   <template byteOrder="0">                  0 little-endian, 1 big-endian file
//     <home group="1">                        one data home = one resource group
//       <formSection id="18000"><s>W2</s>...</formSection>   id sections (string lists;
//       <formSetSection id="18500">...</formSetSection>       ids 11000-11999 take prefix="hex")
//       <strings id="7000"><s>text</s>...</strings>           kind-0 string list
//       <list id="n" kind="0..4" swap="0|1" wide="0|1">       variable list; elements <s>text</s>
//         <s key="hex4">text</s> <hex>bytes</hex> ...          or <hex>; key= for kind 3, wide= for kind 4
//       </list>
//       <fixed id="n" swap="0|1"><rec>hex</rec>...</fixed>    fixed-record list
//       <fieldStrings id="2100" kind="1"><entry field="2">Name</entry>...</fieldStrings>
//       <fieldRecords id="2150"><entry field="2">hex</entry>...</fieldRecords>
//       <fieldLinks id="2150"><entry field="7" form="ST1" set="S2026"/>...</fieldLinks>   linked form per field
//       <categories id="3700" sort="0|1|2"><category name="Wages" word="0"><form>W2</form>...</category>
//             ...</categories>          print categories of a form set (sort 1 order number, 2 attribute 5000)
//       <fieldStringLists id="4123"><entry field="2"><s>a</s>...</entry></fieldStringLists>
//       <statementTables id="4210"><table label="Box 12" link="B12CODE" third="x" oneRow="0"/>...</statementTables>
//                 one string list per table, in table order (the entry of table n is n - 1)
//       <words id="1510">2 5 9</words>                        16-bit words
//       <aliasMap id="1500"><form id="W2" flags="0" word="0"/>...
//                           <field form="0" field="3" flags="1"/>...</aliasMap>   form="none" = 65535
//       <compressed id="5028">text</compressed>
//       <mefElementTypes>text</mefElementTypes>   the MeF element-types text (compressed, id 5014);
//             the text may also be written as its document element inside the element
//       <compressedList id="n"><text>...</text>...</compressedList>
//       <address id="4242" form="W2" field="BOX1" [text="..."]/>
//       <addressList id="4161"><address form="W2" field="A"/>...</addressList>
//       <namedAddresses id="4195"><address form="W2" field="A" name="1NAME"/>...</namedAddresses>
//       <bytes id="n">01 02 ff</bytes>  or  <bytes id="n" size="257" fill="41"/>
//       <formSet id="18500" set="S2026W2" number="1" flags="0" lname=".." sname=".." [version="2007.5"]/>
//       <form id="18000" form="W2" set="S2026W2" number="1" setNumber="1" [flags copyType sname lname
//             description number9 maxCopies string11 string12|idField string13 string14 string15
//             version print option18]/>
//                                      the header strings by index; version defaults to 2007.5;
//                                      copyType 1 single, 2 multi-copy, 4 associated, 8 itemization;
//                                      idField names the ID field of a multi-copy form
//       <fields id="1900" swap="0|1"><field id="SSN" kind="8" format="0" flags="0x40"/>...</fields>
//             named flag bits (0 or 1), or-ed into flags: century (0x10, two-digit years),
//             arrayed (0x40, lies in a table), itemize (0x80), pickList (0x100), hidden (0x200);
//             kinds 1 and 2 head choice groups, 10-12 take itemizations
//       <tables id="2000"><table id="B12" first="12" last="19" rows="4" label="1" [flags="2"]/>...</tables>
//             flags 2: each row of the table stands for a copy of the form (FormML row forms)
//       <formmlFieldMap id="2310"><entry field="3" [version="5"] cid="W2" table="" mapped="Wages"
//             fixed="" type="Money" flag="1"/>...</formmlFieldMap>   texts by version (1-2: cid, table,
//             mapped; 3 adds fixed, 4 type, 5 the flag)
//       <formmlHiddenFieldMap id="2315"><entry id="STATE" [version="4"] cid=.. table=.. mapped=.. fixed=..
//             type=.. flag=../>...</formmlHiddenFieldMap>   (2: id to fixed; 3 adds type, 4 the flag)
//       <explanations id="2220"><entry field="3" form="SRC" table="" fieldId="NOTE"/>...</explanations>
//       <limits id="2160"><entry field="3" lower="0" upper="99" maxLength="9"/>...</limits>
//       <pickLists id="2170"><entry field="3" flag="1" style="2"><choice value="S" text="Single"/>...
//                 </entry></pickLists>
//       <tabOrder id="2110" [version="1"]><entry field="1" table="0"/> <tableOrder value="0">5 6</tableOrder>
//                 <map field="1" pos="1"/> <arrayed field="5" array="3" pos="7"/>
//                 <tableField field="5" first="1" second="2"/></tabOrder>
//       ... and the value, XML-conversion and code-section kinds of TemplateAttributeBlocks.h,
//       and the editing kinds (table attribute, e-file limits and ids) of TemplateEditBlocks.h
//       and the e-file paperwork kinds (print details, miscellaneous forms) of TemplateEFileBlocks.h
//       and the importable lists, their expressions and the importable mappings of TemplateAssembler.h
//       <image set="0">...</image>: the form image, see TemplateImage.h
//       <calc form="W3">...</calc>, <xmlconvCode bank="0">...</xmlconvCode>: compiled code, see TemplateAssembler.h
//       <diagnosticCode group="..">..</diagnosticCode>, <reviewCode>..</reviewCode>: see TemplateDiagnostics.h
//     </home>
//   </template>
//
// A template file's id sections are walked group by group: give each form
// (and the form-set header) a group of its own, with the form's attribute
// blocks beside its section.
//
// Numbers in blocks are little-endian (as the framework reads them in place);
// swap="1" stores list counts and offset tables in the other order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Src/Low/P/Primary/pError.h"

namespace tbAssembler {
struct Program;
}

struct TemplateResource {
    uint16_t id = 0;
    uint16_t group = 0;
    std::vector<uint8_t> data;
};

class TemplateBuilder {
public:
    // Parses a description; false with a message (naming the element) on any mistake.
    bool LoadXml(const std::string& xml, std::string& message);
    bool LoadXmlFile(const std::string& path, std::string& message);
    // Adds one resource directly (tests that need a block XML cannot say).
    void AddResource(uint16_t id, uint16_t group, std::vector<uint8_t> data);

    const std::vector<TemplateResource>& GetResources() const { return mResources; }
    uint8_t GetByteOrder() const { return mByteOrder; }
    void SetByteOrder(uint8_t order) { mByteOrder = order; }

    // The compiled code of the description (<calc> and <xmlconvCode>), in order.
    const std::vector<std::shared_ptr<tbAssembler::Program>>& GetPrograms() const { return mPrograms; }

    // Writes every resource into a new template resource file at path (replacing
    // an existing one through a temporary file and a rename).
    zpError WriteFile(const std::string& path) const;

private:
    std::vector<TemplateResource> mResources;
    std::vector<std::shared_ptr<tbAssembler::Program>> mPrograms;
    uint8_t mByteOrder = 0;
};

// The block encoders behind the XML elements.
namespace tbEncode {
using Bytes = std::vector<uint8_t>;

void Put16(Bytes& out, uint16_t v, bool swap = false);
void Put32(Bytes& out, uint32_t v, bool swap = false);
// Length byte below 255, or 255 and a 16-bit length.
Bytes String(const std::string& text);
// 8 characters, blank-padded, as given.
Bytes FixedID(const std::string& id);
// Count, the offset table of kind (wide: 4-byte entries for kind 4), the elements.
Bytes VarList(const std::vector<Bytes>& elements, int kind, bool swap = false, bool wide = false,
              const std::vector<uint16_t>& keys = {});
Bytes FixList(const std::vector<Bytes>& records, bool swap = false);
Bytes StringList(const std::vector<std::string>& strings);
// The stored form of a compressed text: its 4-byte length and the framework's compressed bytes.
zpError Compressed(const std::string& text, Bytes& out);
Bytes FromHex(const std::string& hex, bool& ok);
}  // namespace tbEncode
