// Block kinds of the template builder for the e-file paperwork attributes:
//
//   <efPrintDetails id="4159"><entry form="W2" [field="EFILE"] [copies="1"]/>...</efPrintDetails>
//             one 18-byte record per entry in the order given: form id, field id (blanks
//             without field=), copies (default 1, little-endian)
//   <miscForms id="4278"><form id="W2"/>...</miscForms>   one 8-byte form id per record
//   <efAddress id="4181" form="SUMWKSER" field="EFDCN"/>   one field address (16 bytes)
//   <efAddressList id="4254"><address [entry="8"] form=".." field=".."/>...</efAddressList>
//             a fixed list of addresses; entry= places one (the gaps are blank addresses),
//             without it an address takes the next entry; also the state assignment
//             table (4266) and the purchasable services (4265)
//   <efBankTrans id="4260" form=".." field=".."><address [entry="n"] .../>...</efBankTrans>
//             the leading address (16 bytes), then a fixed list as efAddressList; 4261 and
//             4262 are plain efAddressList blocks
//   <efStrings id="4155"><s [index="3"]>text</s>...</efStrings>   strings, index= as entry= above
//   <efAttachments id="4156"><attachment form=".." field=".." text=".."/>...</efAttachments>
//   <efStatePicks id="4252"><pick a=".." b=".." c=".." value="n"/>...</efStatePicks>
//   <efBankProduct id="4253" [version="n"] formA=".." [formB=".."]><address form field/> x4</efBankProduct>
//             without version= the block has no version prefix
//   <efBankProductSteps id="4255"><address .../> x10</efBankProductSteps>   five singles, five listed
//   <efStateEFType id="4267" flag="0|1"><address .../>...</efStateEFType>
//   <efInfo id="3500" idForm="W3" idField="EIN" [lineWidth maxStatements linesPerPage maxTotalLines
//             maxStatementLines firstNumber referenceStyle] [longHeader="n"]/>   the statement limits
//             (65535 unless given, firstNumber 1, referenceStyle 0); longHeader= adds the version-9 word
//   <efVersion id="3502" version="9"/>
//   <efFormSets id="3501"><set name="S2026USW2PAY"><form id="W2"/>...</set>...</efFormSets>
//   <efRecords id="3503"><proc number="1" name="RA"/>...</efRecords>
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
