// The help compiler of the template builder: a <help> section of the
// description becomes the help attributes of the form set.
//
//   <help [compress="0"] [dictionary="1"]>
//     <subfile [group="n"] [version="13"]>      the first defaults to the form set's group
//       <formHelp title="..."><group><form id="W2"/><field id="BOX1" line="2"/>...<text>markup</text></group>...</formHelp>
//       <fieldHelp title="..."><group><form id="W2"/><fieldSet><field id="BOX1"/><text>markup</text></fieldSet>...</group></fieldHelp>
//       <faqs><form id="W2"/>... <faqList title=".." [heading=".."]><faq><question>markup</question><answer>markup</answer></faq>...</faqList>
//             <fieldGroup><field id="BOX12"/>... <faqList ...>...</faqList></fieldGroup>...</faqs>
//       <topic name="Wages">markup</topic>...                         named topics (8005)
//       <namedFAQs name="..." title=".." [heading=".."]><faq>...</faq></namedFAQs>...   (8011)
//       <topicTree><entry topic="Wages" [sub=".."] help="Wages"/>...</topicTree>           (8006)
//     </subfile>
//   </help>
//
// Markup: text (white space runs become one blank); <p>..</p> a paragraph
// ended by a line end; <br/> a line end (an empty line outside a paragraph);
// <s style="bold">..</s> a styled run; <var n="" [index=""] [indexVar="1"] [format=""]/>;
// <value address="W2[0].BOX1[0]" [format=""] [ext=""]/>; <source address=".." [ext=""]/>;
// <table address=".." [ext=""]><col field="" width="" [format=""] [align=""] [style=""]/>...</table>;
// <goto address="W2[].BOX1"/>; <link target="Wages" [set=".."]>shown</link>;
// <helpLink form="W2" [field="BOX12"]>shown</helpLink>; <url href="...">shown</url>.
// Addresses: levels FORM[n] (copy n), FORM[] (every copy), FORM[#n] (copy in
// variable n), FORM (no copy), joined by ':'; then '.' and FIELD[n], FIELD[]
// (every row), FIELD[#n] (index in variable n) or FIELD.
//
// Texts are compressed over a phrase glossary the compiler chooses (words
// that repeat) and a Huffman code over byte and phrase frequencies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace pugi {
class xml_node;
}

namespace tbHelp {
// Appends the help attributes of section to resources; formSetGroup holds
// the form set's header. False with a message on a mistake.
bool Compile(const pugi::xml_node& section, uint16_t formSetGroup, std::vector<TemplateResource>& resources,
             std::string& message);
// A FAQ list element (<faqList title=".." [heading=".."]><faq>..</faq>...) with
// its texts inline and uncoded, as a script's dialog statement holds it.
bool EncodeFAQList(const pugi::xml_node& list, std::vector<uint8_t>& out, std::string& message);
// One markup text as a help content element, uncoded (a script's help text value).
bool EncodeContent(const pugi::xml_node& text, std::vector<uint8_t>& out, std::string& message);
// The expanded bytes of one markup text (what the framework decodes it to).
bool EncodeText(const pugi::xml_node& text, std::vector<uint8_t>& out, std::string& message);
}  // namespace tbHelp
