// The navigation attribute (9140 + image set) of a form image, derived from
// the image's field images when the <image> holds a <navigation> element:
// rows by y, entries left to right (the tab order), one entry per visible row
// of each field-array column. When the form has a <tabOrder>, only the fields
// and tables its entries name get entries. Its children add what the geometry cannot say:
//
//   <navigation>
//     <absent field="SSN" [element="2"]/>     entry absent in layout variant 0
//     <link field="AMT" element="1" value="3"/> row link of a scrolling table's window row
//     <region table="T1"/>                      the table's block as a grid region
//   </navigation>
//
// Entries of kind-1 sub-pages are absent in variant 0, and so is a row whose
// entries all are. Grid-drawn blocks get no cell entries: a region reaches them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace tbNavigation {
bool Derive(const pugi::xml_node& image, const pugi::xml_node& home, std::vector<uint8_t>& out,
            std::string& message);
}  // namespace tbNavigation
