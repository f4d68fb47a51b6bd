// Block kinds of the template builder for the form-level and set-level value
// attributes, the XML-conversion attributes and compiled code sections.
//
//   <u32 id="4135">0x12</u32>                              one little-endian 32-bit word (versions, capabilities)
//   <temporaryForms id="2125"><form id="W2" type="1"/>...</temporaryForms>
//   (<efPrintDetails id="4159"> and <miscForms id="4278"> are the e-file blocks' own.)
//                                                          e-file paperwork: form, field (blank: part of the return), copies
//   <watermark id="4130" flag="1" [version="1"]>DO NOT FILE</watermark>
//   <summaryIndicator id="4200" form="W2" field="REFUND" label="Refund"/>
//   <summaryDetails id="n"><detail label="..." form="W2" field="A"/>...</summaryDetails>
//   <procMap id="7600"><proc number="3" name="MAIN"/>...</procMap>
//   <globals id="7610"><var a="1" b="2" c="3"/>...</globals>
//   <xmlFormSets id="7550"><formSet id="S2026"><form id="W2"/>...</formSet>...</xmlFormSets>
//   <codeSection id="20000" [start="n"] [returns="1"] [swap="1"]>
//     <locals>01 02</locals> <array local="0" size="5" resizable="1"/>... <params>01</params>
//     <code>01 0c 00 39</code>
//   </codeSection>                                         start defaults to the header size
//
// Ids are 8 characters, blank-padded, as given; variable ids are a length byte and the characters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace tbAttributeBlocks {
// Encodes node when it is one of the kinds above (handled = true). False with
// a message naming the element on a mistake.
bool Encode(const pugi::xml_node& node, std::vector<uint8_t>& out, std::string& message, bool& handled);

// Shared by the builder's readers so that every mistake is reported alike.
// Sets message to what, naming node and its offset in the source; returns false.
bool FailAt(const pugi::xml_node& node, const std::string& what, std::string& message);
// Reads attribute name of node as a number (decimal, 0x or 0 prefixed) up to max into out.
// An absent attribute is a mistake only when required; out is then left alone.
bool ReadNumber(const pugi::xml_node& node, const char* name, uint32_t max, uint32_t& out, bool required,
                std::string& message);
}  // namespace tbAttributeBlocks
