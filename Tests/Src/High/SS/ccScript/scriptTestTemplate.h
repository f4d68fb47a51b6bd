// The form set the tax-script reader tests and fuzz targets run on, as a
// template-builder description.
//
// S2026SCRIPT: MAIN (copies) with an itemizable amount, a plain amount, a
// field that always takes values (flag bit 7; the masking list names it),
// one that never takes an overridden value (flag bit 10), a dynamic link to
// TARGET, an SSN, a card number, a table and an itemizable count; the itemization forms ITEM,
// ITEMTSJ (for any field) and ITEMI (whose amount is no count); TARGET and
// OTHER (the starting form) for links; FLAGGED (form flag bit 2); GONE. Its
// companion is the alias set S2026SCRIPA. S2026SCRIPU is the next version of
// the same set: without GONE and without MAIN's field EXTRA.
#pragma once

#include <string>

namespace fvtest {

inline std::string ScriptTemplate(const char* id, const char* name, bool older)
{
    std::string xml = R"(<template byteOrder="0">
  <home group="1">
    <formSet id="18500" set="@SET@" number="@NUM@" flags="0" lname="@NAME@" sname="SCR"/>
    <strings id="7000"><s>OTHER</s></strings>@COMPANION@
    <compressedList id="5022">
      <text><![CDATA[<PiiMaskingInfo><FieldMask form="MAIN" field="ALWAYS" maskType="Last4"/></PiiMaskingInfo>]]></text>
    </compressedList>
  </home>
  <home group="2">
    <form id="18000" form="MAIN" set="@SET@" number="1" setNumber="@NUM@" flags="0" copyType="2"
          sname="Main" lname="Main form" maxCopies="0"/>
    <fields id="1900">
      <field id="NAME" kind="7"/>
      <field id="TOTAL" kind="11" itemize="1"/>
      <field id="PLAIN" kind="11"/>
      <field id="ALWAYS" kind="7" flags="0x80"/>
      <field id="NEVER" kind="7" flags="0x400"/>
      <field id="LINK" kind="22"/>
      <field id="SSN" kind="8"/>
      <field id="CODE" kind="7" flags="0x40"/>
      <field id="COUNT" kind="10" itemize="1"/>
      <field id="CARD" kind="24"/>
      @EXTRA@
    </fields>
    <tables id="2000"><table id="CODES" first="8" last="8" rows="12" label="1"/></tables>
    <fieldLinks id="2150"><entry field="6" form="TARGET" set="X"/></fieldLinks>
  </home>
  <home group="3">
    <form id="18000" form="ITEM" set="@SET@" number="2" setNumber="@NUM@" flags="0" copyType="8"
          sname="Items" lname="Itemization"/>
    <fields id="1900">
      <field id="__POR__" kind="3"/>
      <field id="DESC" kind="7" flags="0x40"/>
      <field id="AMT" kind="11" flags="0x40"/>
    </fields>
    <tables id="2000"><table id="ITEMS" first="2" last="3" rows="9" label="1"/></tables>
  </home>
  <home group="4">
    <form id="18000" form="ITEMTSJ" set="@SET@" number="3" setNumber="@NUM@" flags="16384" copyType="8"
          sname="TSJ items" lname="Itemization by taxpayer, spouse and joint"/>
    <fields id="1900">
      <field id="__POR__" kind="3"/>
      <field id="DESC" kind="7" flags="0x40"/>
      <field id="AMT" kind="11" flags="0x40"/>
    </fields>
    <tables id="2000"><table id="ITEMS" first="2" last="3" rows="9" label="1"/></tables>
  </home>
  <home group="9">
    <form id="18000" form="ITEMI" set="@SET@" number="8" setNumber="@NUM@" flags="0" copyType="8"
          sname="Count items" lname="Itemization of a count"/>
    <fields id="1900">
      <field id="__POR__" kind="3"/>
      <field id="DESC" kind="7" flags="0x40"/>
      <field id="AMT" kind="11" flags="0x40"/>
    </fields>
    <tables id="2000"><table id="ITEMS" first="2" last="3" rows="9" label="1"/></tables>
  </home>
  <home group="5">
    <form id="18000" form="TARGET" set="@SET@" number="4" setNumber="@NUM@" flags="0" copyType="2"
          sname="Target" lname="Link target" maxCopies="0"/>
    <fields id="1900"><field id="NOTE" kind="7"/></fields>
  </home>
  <home group="6">
    <form id="18000" form="OTHER" set="@SET@" number="5" setNumber="@NUM@" flags="0" copyType="1"
          sname="Other" lname="Other form"/>
    <fields id="1900"><field id="NOTE" kind="7"/></fields>
    <tabOrder id="2110"><entry field="1" table="0"/></tabOrder>
  </home>
  <home group="7">
    <form id="18000" form="FLAGGED" set="@SET@" number="6" setNumber="@NUM@" flags="4" copyType="1"
          sname="Flagged" lname="Flagged form"/>
    <fields id="1900"><field id="NOTE" kind="7" flags="0x80"/></fields>
  </home>
  @GONE@
</template>)";
    const auto put = [&xml](const std::string& key, const std::string& text) {
        for (size_t at = xml.find(key); at != std::string::npos; at = xml.find(key))
            xml.replace(at, key.size(), text);
    };
    put("@SET@", id);
    put("@NAME@", name);
    put("@NUM@", older ? "5" : "4");
    put("@COMPANION@", older ? "" : R"(<strings id="1400"><s></s><s>S2026SCRIPA</s></strings>)");
    put("@EXTRA@", older ? "" : R"(<field id="EXTRA" kind="7"/>)");
    put("@GONE@", older ? "" : R"(<home group="8">
    <form id="18000" form="GONE" set=")" + std::string(id) + R"(" number="7" setNumber="4" flags="0" copyType="1"
          sname="Gone" lname="Gone form"/>
    <fields id="1900"><field id="NOTE" kind="7"/></fields>
  </home>)");
    return xml;
}

// An alias set that refers to the script set target: its one form AMAIN is
// an alias of MAIN whose fields ANAME and ALINK are MAIN's NAME and LINK.
// S2026SCRIPA over S2026SCRIPT is the companion of its target; S2026SCRIPB
// over S2026SCRIPU is not.
inline std::string ScriptAliasTemplate(const char* id, const char* target, const char* number)
{
    std::string xml = R"(<template byteOrder="0">
  <home group="1">
    <formSet id="18500" set="@SET@" number="@NUM@" flags="2048" lname="Script alias" sname="SCA"/>
    <strings id="1400"><s>@TARGET@</s></strings>
    <strings id="7000"><s>AMAIN</s></strings>
  </home>
  <home group="2">
    <form id="18000" form="AMAIN" set="@SET@" number="1" setNumber="@NUM@" flags="0" copyType="2"
          sname="Alias" lname="Alias of the main form" maxCopies="0"/>
    <fields id="1900"><field id="ANAME" kind="7"/><field id="ALINK" kind="22"/></fields>
    <aliasMap id="1500"><form id="MAIN"/><field form="0" field="1" flags="1"/><field form="0" field="6" flags="1"/>
    </aliasMap>
    <fieldLinks id="2150"><entry field="2" form="TARGET" set="X"/></fieldLinks>
  </home>
</template>)";
    const auto put = [&xml](const std::string& key, const std::string& text) {
        for (size_t at = xml.find(key); at != std::string::npos; at = xml.find(key))
            xml.replace(at, key.size(), text);
    };
    put("@SET@", id);
    put("@TARGET@", target);
    put("@NUM@", number);
    return xml;
}

}  // namespace fvtest
