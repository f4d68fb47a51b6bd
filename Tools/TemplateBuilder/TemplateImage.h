// The template builder's form image: one readable element compiled into the
// eight image attributes of a form (bitmaps 9100, field rectangles 9105,
// field-array blocks 9110, texts 9115, sub-pages 9120, information 9125,
// styles 9130, dynamic tables 9135; each id plus the image set).
//
//   <image set="0|1" valueWidth="1|2" resolution="X Y" width="W" textFlag="0|1">
//     <subPage height="H" kind="0|1">
//       <vline x y length weight pattern startJoin endJoin colour grid="1"/>   grid: a G line
//       <hline .../>  <intersection x y kind/>
//       <fill x y width height edges="0xF0" tenths="0|1" colour/>
//       <bitmap ref="0" x y/>                       ref: 0-based number of a <bitmapData>
//       <text x y width height style align decoration colour>caption</text>
//       <text ...><run style="7">Box 1</run><run style="1"> Wages</run></text>
//       <field ref="SSN"/>  <fieldArray ref="B12"/>   ids of the form's <fields> and <tables>;
//                                                     a field array is stored as the position of its <block>
//     </subPage>
//     <printedPage height width left top right bottom placement landscape="0|1"/>
//     <fieldImage field="SSN" x y width height style flags value align/>
//     <block table="B12" x y width height gap first last stacked dynamic grid subPage/>
//     <dynTable table="B12" x y width rowHeight header/>
//     <bitmapData dpi width height>hex rows, each padded to 16-bit words</bitmapData>
//     <navigation>...</navigation>                 derives the navigation attribute 9140 + set (TemplateNavigation.h)
//   </image>
//
// Field and table references are resolved against the <fields> and <tables>
// blocks of the same <home>; every coordinate must fit the value width. A
// mistake fails naming the element and its offset in the source.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pugi {
class xml_node;
}

namespace tbImage {
using Block = std::pair<uint16_t, std::vector<uint8_t>>;
// Compiles image (a child of home) into its attribute blocks.
bool Compile(const pugi::xml_node& image, const pugi::xml_node& home, std::vector<Block>& out, std::string& message);
}  // namespace tbImage
