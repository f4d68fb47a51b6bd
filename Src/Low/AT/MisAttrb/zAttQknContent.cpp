// QKN content attributes and the MeF form families.
#include "Src/Low/AT/MisAttrb/zAttQknContent.h"

#include <map>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"

// Derives an e-file family and a filing year from a form-set id, and reaches the running engine's
// template list. The family comes from a fixed table and the year from the characters of the id,
// so an id can have a year but no family. ReadAgency and ReadTaxYear put a null check in front of
// these two lookups.
zAttQknMeFDataTypes::~zAttQknMeFDataTypes() = default;
zAttQknMeFConstants::~zAttQknMeFConstants() = default;
zAttQknCalcGraphs::~zAttQknCalcGraphs() = default;
zAttQknExplanationTemplates::~zAttQknExplanationTemplates() = default;
zAttQknFriendlyNames::~zAttQknFriendlyNames() = default;
zAttQknDerivedGistDefinitions::~zAttQknDerivedGistDefinitions() = default;
zAttQknCalcConfig::~zAttQknCalcConfig() = default;
zAttQknGroupNodes::~zAttQknGroupNodes() = default;
zAttQknMetaDataDependencies::~zAttQknMetaDataDependencies() = default;

std::string zAttQknMeFDataTypes::ReadAgency(const zctFormSet* formSet)
{
    return formSet ? GetMeFFormFamily(*formSet) : std::string();
}

std::string zAttQknMeFDataTypes::ReadTaxYear(const zctFormSet* formSet)
{
    return formSet ? GetFilingYearOfFormSet(*formSet) : std::string();
}

std::string GetMeFFormFamily(const std::string& formSetID)
{
    // Built on the first call and only read afterwards. Ids match whole, not by pattern, so each
    // new one needs its own row: S2018US1040PER finds no family, although its year comes out as
    // 2018.
    static const std::map<std::string, std::string> families = {
        {"CALLCALC", "IRS1040"},        {"COMPLETE", "IRS1040"},        {"S2013US1040PER", "IRS1040"},
        {"S2013US1040PRO", "IRS1040"},  {"S2013OHRITAPER", "OHRITA"},   {"S2013OHRITAPRO", "OHRITA"},
        {"S2014US1040PER", "IRS1040"},  {"S2014US1040PRO", "IRS1040"},  {"S2014OTI", "OHRITA"},
        {"S2015US1040PER", "IRS1040"},  {"S2015US1040PRO", "IRS1040"},  {"S15US1040NRPRO", "IRS1040NR"},
        {"S2015OTI", "OHRITA"},         {"S2016US1040PER", "IRS1040"},  {"S2016US1040PRO", "IRS1040"},
        {"S16US1040NRPRO", "IRS1040NR"}, {"S2016OTI", "OHRITA"},        {"S2017US1040PER", "IRS1040"},
        {"S2017US1040PRO", "IRS1040"},  {"S17US1040NRPRO", "IRS1040NR"}, {"S2017OTI", "OHRITA"},
        {"OHRITAPER", "OHRITA"},        {"US1040PER", "IRS1040"},
    };
    auto found = families.find(formSetID);
    return found == families.end() ? std::string() : found->second;
}

std::string GetMeFFormFamily(const zctFormSet& formSet) { return GetMeFFormFamily(std::string(formSet.GetIDText())); }

std::string GetFilingYearOfFormSet(const zctFormSet& formSet)
{
    return ExtractFilingYear(std::string(formSet.GetIDText()));
}

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

std::string ExtractFilingYear(const std::string& formSetID)
{
    // Guards substr, which throws when the start lies past the end, as it would for an empty id.
    if (formSetID.size() < 2)
        return {};
    // Skips the first character; near the end substr returns fewer than four characters, which the
    // next test catches.
    std::string taken = formSetID.substr(1, 4);
    if (taken.size() != 4)
        return {};
    // Must come before the two-digit rule, which would turn 2016 into 2020.
    if (taken.compare(0, 2, "20") == 0)
        return taken;
    // S15US1040NRPRO yields 15US here and so 2015.
    if (IsDecimalDigit(taken[0]) && IsDecimalDigit(taken[1]))
        return "20" + taken.substr(0, 2);
    // US1040PER lands here, because its S104 does not start with two digits.
    return "2017";
}

zctFormSetList* GetFormSetTemplateList()
{
    zccEntityList* entities = gFormEngine != nullptr ? gFormEngine->GetEntityList() : nullptr;
    return entities != nullptr ? entities->GetFormSetTemplateList() : nullptr;
}
