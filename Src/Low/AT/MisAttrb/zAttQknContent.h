// QKN content attributes of a form set, and the MeF form family of a form-set id.
//
// A form set whose calculations run in the QKN engine carries the engine's
// content as compressed texts: calc graphs, MeF constants, explanation
// templates, friendly names, derived gist definitions, group nodes, the calc
// configuration and the MeF data types. Each class only fixes the attribute
// id; reading is GetText, GetNextText or GetTextAt of the compressed-text bases.
//
// The MeF form family groups the form sets that file the same e-file return;
// the filing year is derived from the shape of the form-set id.
#pragma once

#include <string>

#include "Src/Low/CT/BaseAttr/zctAttCompressedStringPart.h"

class zctFormSet;
class zctFormSetList;

class zAttQknMeFDataTypes : public zctAttCompressedString {
public:
    explicit zAttQknMeFDataTypes(zctFormSet* formSet) : zctAttCompressedString(formSet, 5014) {}
    ~zAttQknMeFDataTypes() override;

    // The engine agency of the form set's id; empty for a form set the engine does not serve.
    static std::string ReadAgency(const zctFormSet* formSet);
    // The filing year of the form set's id (ExtractFilingYear); empty without a form set.
    static std::string ReadTaxYear(const zctFormSet* formSet);
};

class zAttQknMeFConstants : public zctAttCompressedStringList {
public:
    explicit zAttQknMeFConstants(zctFormSet* formSet) : zctAttCompressedStringList(formSet, 5015) {}
    ~zAttQknMeFConstants() override;
};

class zAttQknCalcGraphs : public zctAttCompressedStringList {
public:
    explicit zAttQknCalcGraphs(zctFormSet* formSet) : zctAttCompressedStringList(formSet, 5016) {}
    ~zAttQknCalcGraphs() override;
};

class zAttQknExplanationTemplates : public zctAttCompressedStringList {
public:
    explicit zAttQknExplanationTemplates(zctFormSet* formSet) : zctAttCompressedStringList(formSet, 5018) {}
    ~zAttQknExplanationTemplates() override;
};

class zAttQknFriendlyNames : public zctAttCompressedStringList {
public:
    explicit zAttQknFriendlyNames(zctFormSet* formSet) : zctAttCompressedStringList(formSet, 5019) {}
    ~zAttQknFriendlyNames() override;
};

class zAttQknDerivedGistDefinitions : public zctAttCompressedStringList {
public:
    explicit zAttQknDerivedGistDefinitions(zctFormSet* formSet) : zctAttCompressedStringList(formSet, 5021) {}
    ~zAttQknDerivedGistDefinitions() override;
};

class zAttQknCalcConfig : public zctAttCompressedString {
public:
    explicit zAttQknCalcConfig(zctFormSet* formSet) : zctAttCompressedString(formSet, 5025) {}
    ~zAttQknCalcConfig() override;
};

// Which fields depend on which engine metadata: one XML text.
class zAttQknMetaDataDependencies : public zctAttCompressedString {
public:
    explicit zAttQknMetaDataDependencies(zctFormSet* formSet) : zctAttCompressedString(formSet, 5024) {}
    ~zAttQknMetaDataDependencies() override;
};

class zAttQknGroupNodes : public zctAttCompressedStringList {
public:
    explicit zAttQknGroupNodes(zctFormSet* formSet) : zctAttCompressedStringList(formSet, 5026) {}
    ~zAttQknGroupNodes() override;
};

// The family of the form set's id (exact, case-sensitive); empty when the id is not in the table.
std::string GetMeFFormFamily(const zctFormSet& formSet);
std::string GetMeFFormFamily(const std::string& formSetID);
// ExtractFilingYear of the form set's id.
std::string GetFilingYearOfFormSet(const zctFormSet& formSet);
// Up to four characters from the second: "20yy" as it is, two digits "yy" as
// "20yy", anything else of four characters "2017"; fewer than four: empty.
std::string ExtractFilingYear(const std::string& formSetID);
bool IsDecimalDigit(char c);
// The form-set templates of the running form engine; null without an engine or an entity list.
zctFormSetList* GetFormSetTemplateList();
