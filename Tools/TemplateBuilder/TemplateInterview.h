// The interview compiler: an <interview> element of a form-set home becomes a
// topic tree (attribute 3300) and the attributes it names, all in that home.
//
//   <interview kind="INTERVIEW" [base="3301"] [chunkSize="16"] [root="Topic"] [version="0x00030055"]>
//     <topic name="Employer" [kind="0"] [childOrder="0"] [value3="0"] [value4="0"] [itemMode="0"]
//            [handlesAll="0"] [value7="0"] [value21="1"] [value22="65535"] [position="0"]
//            [parent=".."] [text2=".."] [link=".."] [text4=".."] [relocation=".."] [routine=".."]>
//       <title [if="<value>"]><part text="Employee "/><part level="1"/></title>   first true clause names the item
//       <child name="Employees"/>                    child topics, in order (must be topics of the tree)
//       <handles form="W3" [fields="EIN NAME"]/>     fields by id; no fields: the whole form (key 0)
//       <repeat>table ... of {W2}</repeat>           the records the topic repeats over (a table value)
//       <description>value</description>
//       <include>value</include> <exclude>..</exclude> <move>..</move> <keep>..</keep>   product filters
//       <textB>..</textB> <contextForm>W2</contextForm>
//       <body [returns="none"] [temporaries="n"]> script statements </body>
//     </topic>
//     <function name="F" ...>statements</function>    also <flow>, <dialogDefinition>, <controlComposite>
//     (a control composite's text has one line "controls <container control>", as in a dialog)
//     <multiCopy form="W2" [second="W2A"] topics="Employee ..."/>
//     <faqList name="Help" title=".." [heading=".."]><faq><question>markup</question><answer>..</answer></faq>...</faqList>
//                                                  (help markup, TemplateHelp.h; a dialog's faqs "Help")
//   </interview>
//
// Values and statements are those of the script assembler (TemplateScript.h).
// Lists of headers, bodies and index entries are cut into chunks of chunkSize
// elements, each its own attribute: ids from base up, header chunks, body
// chunks, name-index chunks, handles-index chunks, then the function,
// control-composite, dialog-definition and flow blocks and the multi-copy index.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pugi {
class xml_node;
}

namespace tbInterview {

using Bytes = std::vector<uint8_t>;

// Adds the value "topic ..." (a compiled topic address, kind 51) to the script assembler:
//   topic current|ancestor "Name" | topic below|absolute "Name" (<value>, ...) | topic ref LOCAL[index]
// and the interview's statements (N a number 0-255, T a topic address, F form, X table, V a value):
//   markdone T | finishcalcs | savefile | done N | jumpup [T] | jumpdown N [T when N is 3]
//   deleterecord ASK [S] X | deleteform ASK [S] F | deletetopicdata ASK [S] T (S: an optional carried statement,
//   such as done 0, in brackets) | calltopic KIND FLAGS T | settopicref T T
//   clearskip [T] | skip [T] | openform F | deleteemptyforms N F | openrecord X | deleteemptyrecords N X
//   import (V, ...) (V, ...) CODE V|- OPTION | importtotarget FLAG F|X V CODE V|- x6 OPTION
//   upgrade V | terminate V | keyvalues V
void RegisterValues();

// The blocks (id, data) of one interview; false with a message naming the element.
bool Compile(const pugi::xml_node& interview, std::vector<std::pair<uint16_t, Bytes>>& blocks, std::string& message);

}  // namespace tbInterview
