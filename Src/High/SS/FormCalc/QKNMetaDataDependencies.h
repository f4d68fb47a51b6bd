// Which code sections must run again when the engine's metadata of a field changes.
//
// Each form-set template may carry an XML text (attribute 5024) naming, per
// metadata path, the fields whose writing code sections depend on it; all
// templates fill one table, keyed by the path without predicates. A change of
// such metadata enqueues the copies that write the dependent fields: the copies
// of the forms the changed path maps back to, or of every form with the
// dependent form's id when the mapping cannot tell.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pError.h"

class zCalcCodeSectionCopy;
class zCalcFormSetCodeSections;
class zCalcQueue;
class zccEntity;
class zccEntityList;
class zccForm;
class zccFormSet;
class zctFormSet;

namespace pugi {
class xml_node;
}

struct QKNMetaDataDependentField {
    zctFormID form;
    zctFormID field;
};

struct QKNMetaDataChange {
    std::string path;
    zccEntity* entity = nullptr;
    zccFormSet* formSet = nullptr;
};

class QKNMetaDataDependencies {
public:
    using Table = std::map<std::string, std::vector<QKNMetaDataDependentField>>;
    static constexpr const char* kDomain = "QKN.IDataModel.DataRelevancy";

    // Adds one attribute text; raises 12002 (a zpError) for bad XML or a missing
    // element and std::runtime_error for an element without text. Entries read
    // before the failure stay.
    void Parse(const std::string& text, zctFormSet* formSet = nullptr);
    static std::string GetRequiredNodeText(const pugi::xml_node& node);

    bool HasDependents(const QKNMetaDataChange& change) const;
    bool IsRelevant(const std::string& path) const;
    // Enqueues the copies of every dependent field; the last failure is returned.
    zpError EnqueueDependentCodeSections(zCalcQueue& queue, const QKNMetaDataChange& change) const;
    zpError EnqueueDependents(zCalcQueue& queue, const QKNMetaDataChange& change) const
    {
        return EnqueueDependentCodeSections(queue, change);
    }
    void CollectCodeSections(zCalcQueue& queue, const QKNMetaDataChange& change,
                             const QKNMetaDataDependentField& field, std::vector<zCalcCodeSectionCopy*>& out) const;
    std::vector<zccForm*> ResolveDependentForms(const QKNMetaDataChange& change,
                                                const QKNMetaDataDependentField& field) const;

    // Appends other's lists to this table's, key by key.
    void Merge(const QKNMetaDataDependencies& other);
    const Table& GetTable() const { return mTable; }
    bool IsEmpty() const { return mTable.empty(); }

private:
    Table mTable;
};

// The table of every form-set template of the entity list; a text that does
// not parse throws, which ends the building (the calc queue reports it).
void LoadQknMetaDataDependencies(QKNMetaDataDependencies& table, zccEntityList* entityList);
