// The data model through which the tax-knowledge engine reads and writes one
// entity's form data as MeF instance values.
//
// Every instance path goes through the form set's mapping manager into VKR
// addresses resolved against the entity; metadata paths go to the entity's
// metadata manager. An operation runs in a frame: a temporary entity context
// when the caller set none, the value cache cleared before and after, and the
// contexts and the current data model put back on every way out. The
// registry owns one data model per entity name and key (the MCT code), each
// also registered on the API bus under that key text.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Src/High/QKN/DataModel/MetaDataMgr.h"
#include "Src/QKN/DataModel/src/Instance.h"
#include "Src/QKN/DataModel/src/MultiCopyInstanceNode.h"

class zccEntity;
class zccForm;
class zccFormSet;
class zccRecord;
class zccTable;
class zctFormID;
class zctFormSet;
class zpError;

namespace qkn {

class IMefContext;
class IVkrContext;
struct NoVkrMatch;
class MappedInstanceValues;
class MappingMgr;

namespace data {

// String 13 of the first form set's template (or of the entity list's first template): its tax year.
std::string EntityTaxYear(zccEntity* entity);

// A calculation error on an instance, as the engine's data sources produce it.
class ErrorInstance : public Instance {
public:
    // Built from a path alone, the error is interactive.
    explicit ErrorInstance(const std::string& path = std::string(), const std::string& error = std::string(),
                           uint8_t interactiveFlag = 1, uint8_t passedFlag = 0);
    uint8_t interactive = 1;
    uint8_t flag = 0;
};

// Restricts writes to fields whose split address matches every (part position, text) pair.
using InstanceFilter = std::map<uint32_t, std::vector<std::pair<uint32_t, std::string>>>;

// The options of one write.
struct SetValueOptions {
    // 1 when the write restores a value: the two VKR flag fields below are then written.
    uint8_t restoring = 0;
    uint16_t vkrStateFlags = 0;
    uint8_t vkrValueFlags = 0;
    // The field write creates missing forms.
    uint8_t createForms = 0;
    // Set from the resolved target: the written value is also kept as the MeF input value.
    uint8_t useMefInputValue = 0;
    // The write names the calculation queue's event handler as the sender of the change.
    uint8_t calculationSender = 0;
    InstanceFilter filter;
};

// The state flag and value flag a value-source word stands for (0 and 0 for an unknown word).
void ValueSourceWordFlags(const std::string& word, uint16_t& stateFlag, uint8_t& valueFlag);
// The VKR flags a write stores for an instance value's attribute bits.
void AttributeBitsToVkrFlags(const ValueAttributes& attributes, uint16_t& stateFlags, uint8_t& valueFlags);
// A value text as a message may show it: cut by the field's PII mask type, then digit runs masked.
std::string MaskedValueText(const std::string& value, const std::string& maskType);

// Raises one calculation error on a field of the running calculation's form (tests put a recorder in).
using CalcErrorRaiser = void (*)(bool interactive, uint16_t field, uint16_t row, const std::string& text,
                                 uint16_t errorNumber);
CalcErrorRaiser SetCalcErrorRaiser(CalcErrorRaiser raiser);

class IDataModel {
public:
    virtual ~IDataModel();
    virtual void SetValues(const std::vector<InstanceValue>& values) = 0;
    virtual void SetValues(const std::vector<InstanceValue>& values, const std::vector<InstanceValue>& contextValues,
                           const InstanceFilter& filter) = 0;
    virtual void CreateInstances(const std::vector<InstanceValue>& values,
                                 const std::vector<InstanceValue>& contextValues) = 0;
    virtual void DeleteValue(const std::string& path, const HandlerIds& handlerIds) = 0;
    virtual void DeleteValue(const std::string& path) = 0;
    virtual void DeleteValues(const std::string& path, const HandlerIds& handlerIds) = 0;
    virtual void DeleteValues(const std::string& path) = 0;
    virtual InstanceValue GetValue(const std::string& path, const HandlerIds& handlerIds,
                                   std::vector<InstanceValue>& metadataValues) = 0;
    virtual InstanceValue GetValue(const std::string& path) = 0;
    virtual std::vector<InstanceValue> GetValues(const std::vector<Instance>& instances, const HandlerIds& handlerIds,
                                                 MultiCopyInstanceNodeList* multiCopyList) = 0;
    virtual std::vector<InstanceValue> GetValues(const std::string& path, const HandlerIds& handlerIds,
                                                 MultiCopyInstanceNodeList* multiCopyList) = 0;
    virtual std::vector<InstanceValue> GetValues(const std::string& path, MultiCopyInstanceNodeList* multiCopyList) = 0;
    virtual std::vector<InstanceValue> GetInstances(const std::vector<Instance>& instances,
                                                    const HandlerIds& handlerIds, bool complete,
                                                    MultiCopyInstanceNodeList* multiCopyList) = 0;
    virtual std::vector<InstanceValue> GetInstances(const std::string& path, const HandlerIds& handlerIds,
                                                    bool complete, MultiCopyInstanceNodeList* multiCopyList) = 0;
    virtual std::vector<InstanceValue> GetInstances(const std::string& path,
                                                    MultiCopyInstanceNodeList* multiCopyList) = 0;
    virtual std::vector<Instance> GetPopulatedInstances(const std::string& path) = 0;
    virtual std::vector<InstanceValue> GetMetaDataValues(const std::string& path,
                                                         const std::vector<InstanceValue>& values,
                                                         const HandlerIds& handlerIds) = 0;
    virtual void RestoreValue(const std::vector<InstanceValue>& values,
                              const std::vector<InstanceValue>& contextValues) = 0;
    virtual void CreateErrors(const std::vector<ErrorInstance>& errors,
                              const std::vector<InstanceValue>& contextValues, const InstanceFilter& filter) = 0;
};

class VkrBackedDataModel;

// Puts a data model's previous VKR context back when it goes.
class ScopedVkrContext {
public:
    ScopedVkrContext(VkrBackedDataModel& model, IVkrContext* context);
    ~ScopedVkrContext();
    ScopedVkrContext(const ScopedVkrContext&) = delete;
    ScopedVkrContext& operator=(const ScopedVkrContext&) = delete;

private:
    VkrBackedDataModel& model;
    IVkrContext* previous;
};

class VkrBackedDataModel : public IDataModel {
public:
    VkrBackedDataModel(zccEntity* entity, MappingMgr* mappingMgr);
    ~VkrBackedDataModel() override;
    VkrBackedDataModel(const VkrBackedDataModel&) = delete;
    VkrBackedDataModel& operator=(const VkrBackedDataModel&) = delete;

    void SetMefContext(IMefContext* context) { mefContext = context; }
    void SetVkrContext(IVkrContext* context) { vkrContext = context; }
    IMefContext* GetMefContext() const { return mefContext; }
    IVkrContext* GetVkrContext() const { return vkrContext; }
    void EnsureMefContext() const;
    void EnsureVkrContext() const;
    MetaDataMgr& GetMetaDataMgr() { return metaDataMgr; }
    MappingMgr* GetMappingMgr() const { return mappingMgr; }
    zccEntity* GetEntity() const { return entity; }

    // ---- the registry
    static VkrBackedDataModel* GetDataModel(zccEntity* entity, const std::string& key);
    static VkrBackedDataModel* ResetDataModel(zccEntity* entity, const std::string& key);
    static void ReleaseAll();
    static VkrBackedDataModel* GetCurrent();
    static void SetCurrent(VkrBackedDataModel* model);
    // On (the default), CreateInstances collects a missing form-side copy id without the throw;
    // off, it is thrown and caught as before. For tests that compare the two.
    static void SetHoldingNoVkrMatch(bool on) noexcept;

    bool HasFormMapping(const std::string& path) const;
    // Removes the instance metadata of a form the form data is deleting; the caller sets the VKR context.
    void RemoveMetaDataOfForm(zccForm* form);

    // ---- writes
    void SetValues(const std::vector<InstanceValue>& values) override;
    void SetValues(const std::vector<InstanceValue>& values, const std::vector<InstanceValue>& contextValues,
                   const InstanceFilter& filter) override;
    void CreateInstances(const std::vector<InstanceValue>& values,
                         const std::vector<InstanceValue>& contextValues) override;
    void DeleteValue(const std::string& path, const HandlerIds& handlerIds) override;
    void DeleteValue(const std::string& path) override;
    void DeleteValues(const std::string& path, const HandlerIds& handlerIds) override;
    void DeleteValues(const std::string& path) override;
    void RestoreValue(const std::vector<InstanceValue>& values,
                      const std::vector<InstanceValue>& contextValues) override;
    void CreateErrors(const std::vector<ErrorInstance>& errors, const std::vector<InstanceValue>& contextValues,
                      const InstanceFilter& filter) override;

    // ---- reads
    InstanceValue GetValue(const std::string& path, const HandlerIds& handlerIds,
                           std::vector<InstanceValue>& metadataValues) override;
    InstanceValue GetValue(const std::string& path) override;
    std::vector<InstanceValue> GetValues(const std::vector<Instance>& instances, const HandlerIds& handlerIds,
                                         MultiCopyInstanceNodeList* multiCopyList) override;
    std::vector<InstanceValue> GetValues(const std::string& path, const HandlerIds& handlerIds,
                                         MultiCopyInstanceNodeList* multiCopyList) override;
    std::vector<InstanceValue> GetValues(const std::string& path, MultiCopyInstanceNodeList* multiCopyList) override;
    std::vector<InstanceValue> GetInstances(const std::vector<Instance>& instances, const HandlerIds& handlerIds,
                                            bool complete, MultiCopyInstanceNodeList* multiCopyList) override;
    std::vector<InstanceValue> GetInstances(const std::string& path, const HandlerIds& handlerIds, bool complete,
                                            MultiCopyInstanceNodeList* multiCopyList) override;
    std::vector<InstanceValue> GetInstances(const std::string& path, MultiCopyInstanceNodeList* multiCopyList) override;
    std::vector<Instance> GetPopulatedInstances(const std::string& path) override;
    std::vector<InstanceValue> GetMetaDataValues(const std::string& path, const std::vector<InstanceValue>& values,
                                                 const HandlerIds& handlerIds) override;

    std::vector<InstanceValue> GetValuesHelper(const std::string& path, bool includeEmpty,
                                               MultiCopyInstanceNodeList* multiCopyList);

    // ---- metadata paths
    static std::vector<std::string> MetaDataPathsFor(const std::string& path, const HandlerIds& handlerIds);
    static void AddMetaDataInstances(std::vector<InstanceValue>& values, const HandlerIds& handlerIds);
    static std::vector<InstanceValue> GetMetaDataValuesForPath(VkrBackedDataModel& model, MetaDataMgr& manager,
                                                               const Instance& instance, bool& isMetaData);
    static std::vector<InstanceValue> GetLastValue(MetaDataMgr& manager, const Instance& instance);
    static InstanceValue GetSingleMetaDataValue(MetaDataMgr& manager, const Instance& instance, bool& isMetaData,
                                                const HandlerIds& handlerIds);
    static InstanceValue GetRelevance(MetaDataMgr& manager, const Instance& instance, bool& isMetaData);
    static InstanceValue GetMefInputValue(MetaDataMgr& manager, const Instance& instance, bool& isMetaData);
    static InstanceValue ApplyMefInputValue(MetaDataMgr& manager, const InstanceValue& value, bool& isMetaData);
    [[noreturn]] static void ThrowMultipleValues(const std::string& path, const std::vector<InstanceValue>& values);
    static bool FindLastValueParts(const std::vector<InstanceValue>& values, InstanceValue& valuePart,
                                   InstanceValue& attributesPart);
    static void WriteMefInputValue(MetaDataMgr& manager, const InstanceValue& value, bool flag);
    static bool IsLeafElement(const std::string& mctCode, const std::string& path);

    // ---- writing one value, deleting one field
    void SetValueHelper(const InstanceValue& value, SetValueOptions& options);
    // Both SetValues forms: each value written with a copy of the prototype options, failures
    // collected into one exception after the pending metadata is processed.
    void SetValuesThrough(const std::vector<InstanceValue>& values, const std::vector<InstanceValue>& contextValues,
                          const SetValueOptions& prototype, bool calculated);
    // noMatch given: a missing form-side copy id is held there instead of thrown.
    void CreateInstanceHelper(const InstanceValue& value, NoVkrMatch* noMatch);
    Instance DeleteFieldsHelper(const std::string& requestPath, const std::string& instancePath,
                                const HandlerIds& handlerIds);
    bool IsTableRowInstancePath(const std::string& path) const;

    // ---- form look-up and creation along a VKR address
    static zccEntity* GetEntity(IVkrContext* context);
    static zccFormSet* FindFormSet(IVkrContext* context, zctFormSet* formSetTemplate);
    static zccFormSet* GetOrCreateFormSet(IVkrContext* context, zctFormSet* formSetTemplate);
    static zccFormSet* CreateFormSet(IVkrContext* context, zctFormSet* formSetTemplate);
    static void EnsurePrimaryForm(zccFormSet* formSet);
    static zccForm* FindForm(zccFormSet* formSet, const Instance& target, bool create);
    static bool IsCopyNumberIndex(const std::string& indexText);
    static void SplitFieldStep(const Instance& target, std::string& fieldId, std::string& indexText);
    static uint16_t RowForUuid(zpError& error, zccForm* form, uint16_t fieldNumber, const std::string& uuidText,
                               zccRecord** record = nullptr);
    static zccTable* GetTableOfField(zccForm* form, uint16_t fieldNumber);
    static zccRecord* GetTableRow(zccForm* form, const zctFormID& fieldId, uint16_t row);
    static std::string FormAddress(zccForm* form);
    static std::string MakeKey(const std::string& first, const std::string& second);
    static std::string MissingContextMessage(const std::string& header, const std::string& contextName,
                                             const std::string& setter);

    // ---- field, link and row writes at a VKR address
    static void DeleteForm(const Instance& target, IVkrContext* context, zctFormSet* formSetTemplate);
    static void DeleteTableRowAt(const Instance& target, IVkrContext* context, zctFormSet* formSetTemplate);
    static void DeleteTableRow(zccForm* form, const std::string& fieldId, const std::string& indexText,
                               const InstanceValue& target);
    static void DeleteFieldValueAt(const Instance& target, IVkrContext* context, zctFormSet* formSetTemplate);
    static void DeleteFieldValue(zccForm* form, const std::string& fieldId, const std::string& indexText,
                                 const Instance& target, IVkrContext* context);
    static void WriteFieldValue(const SetValueOptions& options, const InstanceValue& target, IVkrContext* context,
                                zctFormSet* formSetTemplate);
    static void SetFieldValue(const SetValueOptions& options, zccForm* form, const std::string& fieldId,
                              const std::string& indexText, const InstanceValue& target);
    static void WriteLinkValue(const SetValueOptions& options, const InstanceValue& target, IVkrContext* context,
                               zctFormSet* formSetTemplate);
    static void SetLinkValue(const SetValueOptions& options, const std::string& qknName, zccFormSet* formSet,
                             zccForm* form, const std::string& fieldId, const std::string& indexText,
                             const InstanceValue& target);
    static void WriteValueAttribute(const SetValueOptions& options, const InstanceValue& value,
                                    const Instance& target, const std::string& word, IVkrContext* context,
                                    zctFormSet* formSetTemplate);
    static void SetFieldValueAttribute(const SetValueOptions& options, const InstanceValue& value, zccForm* form,
                                       const std::string& fieldId, const std::string& indexText,
                                       const std::string& word);
    static void ResolveField(zpError& error, zccForm* form, const std::string& message, const Instance& target,
                             const std::string& fieldId, const std::string& indexText, bool createRow,
                             uint16_t& fieldNumber, uint16_t& row, uint8_t& fieldType);
    // The same with the row made when its UUID names none; a failure throws with the message.
    static void ResolveFieldMakingRow(zccForm* form, const std::string& message, const Instance& target,
                                      const std::string& fieldId, const std::string& indexText, uint16_t& fieldNumber,
                                      uint16_t& row, uint8_t& fieldType);
    void SelectSingleValue(InstanceValue& result, const std::string& path, const MappedInstanceValues& mapped,
                           bool* deleteTarget = nullptr) const;
    InstanceValue GetSingleValue(const std::string& path) const;
    static bool IsEmptyValueMapping(const std::string& path, IMefContext* mef, const MappingMgr* manager);
    static bool IsLinkTarget(const MappedInstanceValues& mapped, IVkrContext* context);

private:
    friend class ScopedVkrContext;
    std::vector<InstanceValue> MultiRead(const std::vector<Instance>& instances, const HandlerIds& handlerIds,
                                         bool includeEmpty, MultiCopyInstanceNodeList* multiCopyList);

    MetaDataMgr metaDataMgr;
    IMefContext* mefContext = nullptr;
    IVkrContext* vkrContext = nullptr;
    MappingMgr* mappingMgr;
    zccEntity* entity;
};

} // namespace data
} // namespace qkn
