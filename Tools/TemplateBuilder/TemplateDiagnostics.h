// The template builder's diagnostics code: code blocks, the review list and review routines.
//
//   <diagnosticCode group="W2CHECKS" [version="0x03608001"] [needs="0"] [indexVersion="0x01008000"]
//                   [indexNeeds="0"]>
//     <procedure name="P" returns="value" temporaries="1">script source</procedure>
//     <diagnostic name="W2SSN" [code1="0"] [code2="0"] [message='lit 0 "text", const 5']
//                 [help='lit 0 "help"'] [field="{W2}.SSN"] [fieldFlag="1"]
//                 [call='0 0 "" "Topic" (const 1)'] [helpReference="hex"] [returns temporaries]>
//       script source
//       [<faqList title=".."><faq><question>..</question><answer>..</answer></faq>...</faqList>]
//     </diagnostic>
//   </diagnosticCode>
// writes the code block index (3401) and the code (3402) into the home; give
// each block a home of its own (the n-th home holding them is block n - 1).
//
//   <reviewCode [version="0x01700000"] [needs="0"]>
//     <review title="Before you file" [description=""] [number="0"] [word1="0"] [word2="0"]
//             [level="1"] [option="0"] [kind="0"] [flag="0"] [block="0"] [version="0x02008000"]
//             [needs="0"] [temporaries="0"]>script source</review>
//   </reviewCode>
// writes the review list (3400) and the routine of review i (15000 + i).
//
// The script language gains the statements
//   action [error|info|N]        (error is word 0, severity 1; info word 1)
//   category "title" <value>
//   endcategory
//   multiaction KIND [option N] [forms <formaddr>, ...]
// Declarations given as attributes may name the routine's parameters and locals.
// A <faqList> child is the help reference (in place of helpReference's bytes).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pugi {
class xml_node;
}

namespace tbDiagnostics {

using Block = std::pair<uint16_t, std::vector<uint8_t>>;

// Adds the four statements to the script language (idempotent).
void RegisterStatements();
// Whether node is <diagnosticCode> or <reviewCode>.
bool Handles(const pugi::xml_node& node);
// The blocks of node; false with a message on a mistake.
bool Compile(const pugi::xml_node& node, std::vector<Block>& out, std::string& message);

}  // namespace tbDiagnostics
