// Block kinds of the template builder for the grid attributes of tables.
//
//   <gridTables id="4211"><table number="1" statement="STMT"/>...</gridTables>
//   <gridColumns id="4212">
//     <entry field="6" total="TOT" statementColumn="SDESC" statementTotal="STOT" title="Description"
//            titleStyle="52" titleAlign="1" titlePlacement="0" valuePlacement="1" wrap="1" [version="1"]/>...
//   </gridColumns>
//   <gridColumnBands id="4213"><entry field="6" top="100" bottom="600" placement="1"/>...</gridColumnBands>
//
// Numbers and fields ascend; ids are 8 characters, blank-padded; flags="n" gives the whole flags byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace tbGridBlocks {
bool Encode(const pugi::xml_node& node, std::vector<uint8_t>& out, std::string& message, bool& handled);
}  // namespace tbGridBlocks
