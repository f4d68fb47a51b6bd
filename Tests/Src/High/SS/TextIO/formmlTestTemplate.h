// The test form set of the FormML writer's content tests.
//
// CMP: three mapped components met as B, A, C among unmapped fields, a barcode
// text and a plain table. TBL: mapped fields only in tables. ROW: two row-form
// tables (2 and 5 rows in use). EXP: a field whose explanation comes from SRC's
// table; BAD1 and BAD2 carry broken explanation information. PAR and CHD: a
// parent and its child form.
#pragma once

namespace fvtest {

// Describes one form set, S2026TEST, as XML for the template builder. Tests address a field by its
// position in the fields list, counted from 1, and the tables' first and last and the map entries'
// field use the same count. In CMP, TC is field 7, so table PT spans 7 to 7, and the entry for
// field 8 maps NOCID. Hidden fields go on counting: VAL has ten ordinary fields, so HIDDEN is 11
// and SECRET 12. Putting a field in the middle therefore shifts table ranges, map entries and test
// calls together. A form's number comes back as the version attribute in expected documents.
inline const char kFormMLTestTemplate[] = R"(<template byteOrder="0">
  <home group="1">
    <formSet id="18500" set="S2026TEST" number="2" flags="0" lname="FormML test set" sname="FML"/>
    <strings id="7000">
      <s>CMP</s><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/>
      <s>TEST</s><s>3.0</s><s>FMLTEST</s><s>7</s><s>2.5</s>
    </strings>
  </home>
  <home group="2">
    <form id="18000" form="CMP" set="S2026TEST" number="1" setNumber="2" flags="0" copyType="1"
          sname="Components" lname="Component form"/>
    <fields id="1900">
      <field id="PLAIN" kind="7"/>
      <field id="FA" kind="11"/>
      <field id="FB" kind="7"/>
      <field id="FC" kind="8"/>
      <field id="PLAIN2" kind="7"/>
      <field id="CODE" kind="7" format="8"/>
      <field id="TC" kind="7" flags="0x40"/>
      <field id="NOCID" kind="7"/>
    </fields>
    <tables id="2000"><table id="PT" first="7" last="7" rows="3" label="1"/></tables>
    <formmlFieldMap id="2310">
      <entry field="2" cid="B" mapped="AmtB" flag="1"/>
      <entry field="3" cid="A" mapped="TxtA"/>
      <entry field="4" cid="C" mapped="SsnC" type="TIN"/>
      <entry field="8" mapped="Loose" fixed="fixed text" type="Text"/>
    </formmlFieldMap>
  </home>
  <home group="3">
    <form id="18000" form="TBL" set="S2026TEST" number="2" setNumber="2" flags="0" copyType="1"
          sname="Tables" lname="Table form"/>
    <fields id="1900">
      <field id="T1" kind="7" flags="0x40"/>
      <field id="T2" kind="11" flags="0x40"/>
    </fields>
    <tables id="2000"><table id="TT" first="1" last="2" rows="5" label="1"/></tables>
    <formmlFieldMap id="2310">
      <entry field="1" cid="X" table="TabX" mapped="Col1"/>
      <entry field="2" cid="Y" table="TabY" mapped="Col2" flag="1"/>
    </formmlFieldMap>
  </home>
  <home group="4">
    <form id="18000" form="ROW" set="S2026TEST" number="3" setNumber="2" flags="0" copyType="2"
          sname="Rows" lname="Row form" maxCopies="0"/>
    <fields id="1900">
      <field id="NAME" kind="7"/>
      <field id="R1" kind="7" flags="0x40"/>
      <field id="R2" kind="11" flags="0x40"/>
      <field id="R3" kind="7" flags="0x40"/>
    </fields>
    <tables id="2000">
      <table id="RT" first="2" last="3" rows="9" label="1" flags="2"/>
      <table id="RU" first="4" last="4" rows="9" label="1" flags="2"/>
    </tables>
    <formmlFieldMap id="2310">
      <entry field="1" cid="R" mapped="Name"/>
      <entry field="3" cid="R" table="Amounts" mapped="Amount" flag="1"/>
    </formmlFieldMap>
  </home>
  <home group="5">
    <form id="18000" form="EXP" set="S2026TEST" number="4" setNumber="2" flags="0" copyType="1"
          sname="Explained" lname="Explained form"/>
    <fields id="1900">
      <field id="NOTE" kind="7"/>
      <field id="TOTAL" kind="11"/>
    </fields>
    <formmlFieldMap id="2310">
      <entry field="1" cid="E" mapped="Note"/>
      <entry field="2" cid="E" mapped="Total"/>
    </formmlFieldMap>
    <explanations id="2220">
      <entry field="1" form="SRC" fieldId="LINE"/>
      <entry field="2" form="SRC" table="LINES"/>
    </explanations>
  </home>
  <home group="6">
    <form id="18000" form="SRC" set="S2026TEST" number="5" setNumber="2" flags="0" copyType="1"
          sname="Source" lname="Explanation source"/>
    <fields id="1900">
      <field id="__POR__" kind="3"/>
      <field id="LINE" kind="7" flags="0x40"/>
      <field id="AMT" kind="11" flags="0x40"/>
    </fields>
    <tables id="2000"><table id="LINES" first="2" last="3" rows="9" label="1"/></tables>
    <formmlFieldMap id="2310">
      <entry field="3" cid="S" table="SrcTab" mapped="Amt"/>
    </formmlFieldMap>
  </home>
  <home group="7">
    <form id="18000" form="BAD1" set="S2026TEST" number="6" setNumber="2" flags="0" copyType="1"
          sname="Both" lname="Both ids"/>
    <fields id="1900"><field id="__POR__" kind="3"/><field id="F" kind="7"/></fields>
    <formmlFieldMap id="2310"><entry field="2" cid="Z" mapped="F"/></formmlFieldMap>
    <explanations id="2220"><entry field="2" table="T" fieldId="F"/></explanations>
  </home>
  <home group="8">
    <form id="18000" form="BAD2" set="S2026TEST" number="7" setNumber="2" flags="0" copyType="1"
          sname="None" lname="No ids"/>
    <fields id="1900"><field id="__POR__" kind="3"/><field id="F" kind="7"/></fields>
    <formmlFieldMap id="2310"><entry field="2" cid="Z" mapped="F"/></formmlFieldMap>
    <explanations id="2220"><entry field="2"/></explanations>
  </home>
  <home group="9">
    <form id="18000" form="PAR" set="S2026TEST" number="8" setNumber="2" flags="0" copyType="1"
          sname="Parent" lname="Slip sheet for the parent"/>
    <fields id="1900"><field id="P" kind="7"/></fields>
  </home>
  <home group="10">
    <form id="18000" form="CHD" set="S2026TEST" number="9" setNumber="2" flags="0" copyType="4"
          sname="Child" lname="Child form" string11="PAR" maxCopies="0"/>
    <fields id="1900"><field id="C" kind="7"/></fields>
  </home>
  <home group="11">
    <form id="18000" form="VAL" set="S2026TEST" number="10" setNumber="2" flags="0" copyType="1"
          sname="Values" lname="Value form"/>
    <bytes id="4135">00 00 00 00</bytes>
    <fields id="1900">
      <field id="AMT" kind="11"/>
      <field id="SSN" kind="8"/>
      <field id="SSNT" kind="8"/>
      <field id="EINT" kind="9"/>
      <field id="CARD" kind="24"/>
      <field id="DATE" kind="4"/>
      <field id="DAY" kind="5"/>
      <field id="MON" kind="6"/>
      <field id="FLAG" kind="3"/>
      <field id="NUMB" kind="10"/>
    </fields>
    <formmlFieldMap id="2310">
      <entry field="3" cid="V" mapped="Tin" type="TIN"/>
      <entry field="4" cid="V" mapped="Ein" type="TIN"/>
      <entry field="9" version="1" cid="V" mapped="Flag"/>
      <entry field="10" cid="V" mapped="Yes" type="boolean"/>
    </formmlFieldMap>
    <fields id="1901"><field id="HIDDEN" kind="7"/><field id="SECRET" kind="7" flags="0x100000"/></fields>
    <formmlHiddenFieldMap id="2315"><entry id="HIDDEN" cid="V" mapped="Hid" type="Text"/></formmlHiddenFieldMap>
  </home>
  <home group="12">
    <form id="18000" form="ITM" set="S2026TEST" number="11" setNumber="2" flags="4" copyType="1"
          sname="Itemized" lname="Itemized form"/>
    <bytes id="4135">01 00 00 00</bytes>
    <fields id="1900"><field id="TOTAL" kind="11" itemize="1"/></fields>
    <fieldStrings id="2100"><entry field="1">Total of the items</entry></fieldStrings>
  </home>
  <home group="13">
    <form id="18000" form="ITEM" set="S2026TEST" number="12" setNumber="2" flags="0" copyType="8"
          sname="Items" lname="Itemization"/>
    <fields id="1900">
      <field id="__POR__" kind="3"/>
      <field id="DESC" kind="7" flags="0x40"/>
      <field id="AMT" kind="11" flags="0x40"/>
    </fields>
    <tables id="2000"><table id="ITEMS" first="2" last="3" rows="9" label="1"/></tables>
  </home>
</template>)";

// Describes a second, separate form set, S2026RT2, with the single form BAR. Its form set number
// is 3 and BAR's setNumber is 3 as well, the same agreement that the larger template keeps with 2
// and 2. Both fields have kind 7 and format 8, like CODE in CMP, which the writer puts out as
// barcode text. Their string lists differ only in the last string, which begins with 0 for field 1
// and with 1 for field 2. The empty strings before it hold its place in the list, so they must
// stay when an entry is edited.
inline const char kReturnTypeTwoTemplate[] = R"(<template byteOrder="0">
  <home group="1">
    <formSet id="18500" set="S2026RT2" number="3" flags="0" lname="Return type two" sname="RT2"/><strings id="7000"><s></s></strings>
    <bytes id="4140">02 00</bytes>
  </home>
  <home group="2">
    <form id="18000" form="BAR" set="S2026RT2" number="1" setNumber="3" flags="0" copyType="1"
          sname="Barcodes" lname="Barcode form"/>
    <fields id="1900">
      <field id="NOCR" kind="7" format="8"/>
      <field id="WITHCR" kind="7" format="8"/>
    </fields>
    <fieldStringLists id="4123">
      <entry field="1"><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s>0 no return</s></entry>
      <entry field="2"><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s>1</s></entry>
    </fieldStringLists>
  </home>
</template>)";

}  // namespace fvtest
