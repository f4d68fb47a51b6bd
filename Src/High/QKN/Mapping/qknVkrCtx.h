// qkn::IVkrContext and qkn::EntityVkrContext: one entity's form data by VKR address.
//
// An address is cut at "$", ":", "." and "!": the QKN form-set name, the form
// levels (outermost first) and the field, each level and the field with an
// optional bracketed index. An index of 32 characters or more is a UUID (a
// form's or a table record's), a shorter one a copy or row number; a short
// one that begins with a letter is refused. "!" after the form levels asks
// for the form's own UUID.
//
// The context caches the forms it resolved and the values it read for its
// own life and does not notice later changes of the form data (clear the
// caches after changing forms through other means). Inside a form read
// (BeginFormRead / EndFormRead) it also keeps the copies and QKN forms it found,
// dropped when the read ends or either cache is cleared. The template caches are
// process-wide; ClearTemplateCaches drops the form-set and form templates.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Src/High/QKN/Mapping/qknLookupTables.h"
#include "Src/QKN/DataModel/src/Instance.h"

class zccEntity;
class zccForm;
class zccFormSet;
class zctForm;
class zctFormSet;

namespace qkn {

class IVkrContext {
public:
    virtual ~IVkrContext();
    virtual void ClearFormCache() = 0;
    virtual void ClearValueCache() = 0;
    // The error travels inside the instance value.
    virtual data::InstanceValue GetValueFor(const std::string& address) = 0;
    // These throw MappingException.
    virtual uint16_t GetFieldStateFlags(const std::string& address) = 0;
    virtual uint8_t GetValueFlags(const std::string& address) = 0;
    virtual std::string GetPiiMaskType(const std::string& address) = 0;
    // One instance carrying the error on a failure.
    virtual std::vector<data::Instance> FindInstances(const std::string& address) = 0;
    virtual zccEntity* GetEntity() const = 0;
    // As FindInstances, but a field of a table without rows gives the address and the address with row 0.
    virtual std::vector<data::Instance> FindInstancesOrDefault(const std::string& address) = 0;
    // Copy and row numbers in place of UUIDs; an address without "$" comes back unchanged.
    virtual std::string ToVkrAddress(const std::string& address) = 0;
    // Form and record UUIDs in place of numbers; an address without "$" comes back unchanged.
    virtual std::string ToQknAddress(const std::string& address) = 0;
    // Throws MappingException; 0 for a field the template lacks.
    virtual uint8_t GetFieldType(const std::string& address) = 0;
    // The link's data word and the linked form's UUID; an empty link writes neither.
    virtual void GetLinkFieldValues(const std::string& address, std::string& data, std::string& linkedUuid) = 0;
    // Brackets a read that changes no form or copy, so that a context may keep what it found
    // within it; reads nest. A context that keeps nothing ignores them.
    virtual void BeginFormRead() {}
    virtual void EndFormRead() {}
};

// Holds a context's form read open for a scope.
class FormReadScope {
public:
    explicit FormReadScope(IVkrContext* context) : vkr(context)
    {
        if (vkr != nullptr)
            vkr->BeginFormRead();
    }
    ~FormReadScope()
    {
        if (vkr != nullptr)
            vkr->EndFormRead();
    }
    FormReadScope(const FormReadScope&) = delete;
    FormReadScope& operator=(const FormReadScope&) = delete;

private:
    IVkrContext* vkr;
};

class EntityVkrContext : public IVkrContext {
public:
    // Null entity: every form-set look-up fails.
    explicit EntityVkrContext(zccEntity* entity);
    ~EntityVkrContext() override;
    EntityVkrContext(const EntityVkrContext&) = delete;
    EntityVkrContext& operator=(const EntityVkrContext&) = delete;

    void ClearFormCache() override;
    void ClearValueCache() override;
    data::InstanceValue GetValueFor(const std::string& address) override;
    uint16_t GetFieldStateFlags(const std::string& address) override;
    uint8_t GetValueFlags(const std::string& address) override;
    std::string GetPiiMaskType(const std::string& address) override;
    std::vector<data::Instance> FindInstances(const std::string& address) override;
    zccEntity* GetEntity() const override { return entity; }
    std::vector<data::Instance> FindInstancesOrDefault(const std::string& address) override;
    std::string ToVkrAddress(const std::string& address) override;
    std::string ToQknAddress(const std::string& address) override;
    uint8_t GetFieldType(const std::string& address) override;
    void GetLinkFieldValues(const std::string& address, std::string& data, std::string& linkedUuid) override;
    void BeginFormRead() override { ++formReads; }
    void EndFormRead() override;
    // Off: every look-up made afresh, the plain way (for comparing the two).
    void SetKeepFormReads(bool on);

    // Drops the process-wide form-set and form template caches.
    static void ClearTemplateCaches();

    // --- resolution (each step sets the working value's error and stops later steps) ---
    zccFormSet* FindFormSet(const std::string& name, data::InstanceValue& working) const;
    static zctFormSet* FindFormSetTemplate(zccEntity* entity, const std::string& name, data::InstanceValue& working);
    static zctForm* FindFormTemplate(zctFormSet* formSetTemplate, const std::vector<std::string>& tokens,
                                     data::InstanceValue& working);
    zccForm* FindForm(zccFormSet* formSet, const std::vector<std::string>& tokens, data::InstanceValue& working);
    // Throws MappingException for a short index that begins with a letter.
    static bool IsRowNumberText(const std::string& indexText);
    static uint16_t GetTableIndex(zccForm* form, const std::string& fieldId, const std::string& indexText,
                                  data::InstanceValue& working);
    // "" for row 0 or beyond the last used row.
    static std::string GetTableRowUUID(zccForm* form, const std::string& fieldId, const std::string& indexText,
                                       data::InstanceValue& working);
    // The form's levels from the top, each with its UUID; nothing for a failed working value.
    static void AppendFormUuidPath(zccForm* form, const data::InstanceValue& working, std::string& out);

private:
    struct AttributeRequest {
        uint32_t kind = 0; // 0 state flags, 1 value flags
        uint16_t result = 0;
    };

    void GetFieldValueFor(zccForm* form, const std::string& fieldToken, data::InstanceValue& working);
    // slot: where the value lies, when there is one.
    static void get_field_value(zccForm* form, const std::string& fieldId, uint16_t row, data::InstanceValue& working,
                                const void** slot = nullptr);
    // A read walks the copies in the order found, one field at a time: a found form asks the
    // processor for the form a few look-ups ahead, and a value read for the slot of the form a
    // few nearer that the value just read lay in (the copies of one form are filled alike).
    // Hints only: no form but the one asked for is read, so none that may be gone.
    void PrefetchSlotAhead() const noexcept;
    void GetAttributeFor(const std::string& address, AttributeRequest& request);
    static void GetFieldAttribute(zccForm* form, const std::string& fieldToken, data::InstanceValue& working,
                                  AttributeRequest& request);
    // GetFieldType without the answers kept by address.
    uint8_t GetFieldTypePlain(const std::string& address);
    static uint8_t GetFieldTypeOf(zctForm* formTemplate, const std::string& fieldId, data::InstanceValue& working);
    static void get_link_field_values(zccForm* form, const std::string& fieldId, uint16_t row, std::string& data,
                                      std::string& linkedUuid, data::InstanceValue& working);
    std::string QknAddressOf(const std::string& address);
    std::vector<data::Instance> FindInstancesHelper(const std::string& address, bool orDefault);
    static std::vector<data::Instance> GetFieldInstances(const std::string& address, zccForm* form,
                                                         const std::string& fieldToken, bool orDefault,
                                                         data::InstanceValue& working);
    std::vector<data::Instance> FindFormInstances(zccFormSet* formSet, const std::vector<std::string>& tokens,
                                                  data::InstanceValue& working);
    static std::vector<zccForm*> get_forms(zccFormSet* formSet, const std::string& formToken,
                                           data::InstanceValue& working);
    static void CollectChildForms(zccFormSet* formSet, zccForm* parent, size_t level,
                                  const std::vector<std::string>& tokens, std::vector<zccForm*>& result,
                                  data::InstanceValue& working);

    zccEntity* entity;
    // By form set and the form levels as written (the set's address, then the levels, in one text):
    // two form sets with the same levels stay apart. Hashed, since ordered maps compared whole
    // addresses log n times per value read; kept in the order found, since a read asks for an
    // employer's copies in the same order for each of its mappings.
    struct CachedForm {
        zccForm* form = nullptr;
        // Where its value slots lay when found, for prefetching only: never read through, so a
        // form changed or gone since leaves a useless hint and no wrong answer.
        const void* slots = nullptr;
        size_t slotBytes = 0;
    };
    KeptOrderTable<CachedForm> formCache;
    CachedForm found; // the one FindForm found last
    std::string formKey; // FindForm's key, built in place: no text made for each look-up
    // Where in its form's slots the last value read lay; none yet past the end.
    size_t slotHint = SIZE_MAX;
    // By address, one table for each address shape (a field of every copy): a read asks for one
    // field of each copy in turn, so the addresses at hand share one small table. Each key views
    // the path of its own value (no second text for each address); past kValueTextsFrom values
    // since the last clear the paths are written into valueTexts, in the order read, which then
    // stays for the context's later reads. Holds valid values only; emptied by ClearValueCache,
    // which a read calls when it starts and ends, as the form values may change between reads.
    ShapeTables<FlatTextTable<std::string_view, data::InstanceValue>> valueCache;
    // The entry entered last: a mapping reads a value and at once reads it again to check it,
    // and the entry answers for its address as the table would. Entries stay in place until
    // the cache is emptied, which forgets it.
    const std::pair<std::string_view, data::InstanceValue>* lastValue = nullptr;
    // While a form read is kept, where no form can change, a value read is kept here alone
    // instead of in the table: an employer's read asks for each value once (and at once again),
    // and the table would hold every value of the employer until the read ends.
    std::pair<std::string_view, data::InstanceValue> lastRead;
    static constexpr size_t kValueTextsFrom = 1024;
    size_t valueMisses = 0;
    std::unique_ptr<data::PathTextArena> valueTexts;
    // Instance lists of at least this many copies keep their paths in shared blocks.
    static constexpr size_t kPackedPathsFrom = 256;

    // While a form read is open: each form query's copies (their paths, in order) and each
    // address's QKN form, so that a read asking for the same copies for each of its fields
    // walks them and their parent forms once. Kept only while no form or copy can change:
    // dropped when the outermost read ends, on ClearFormCache and ClearValueCache (which every
    // read and write calls at its start and end), and never holding a failed look-up.
    void DropFormReads();
    bool KeepsFormReads() const noexcept { return formReads > 0 && keepFormReads; }
    struct KeptQkn {
        data::PathText address;
        data::PathText qkn;
    };
    struct KeptForm {
        zccForm* form = nullptr;
        data::PathText prefix;  // the form set's name, "$" and the form's UUID path
    };
    data::PathText KeptText(std::string_view text);
    size_t formReads = 0;
    bool keepFormReads = true;
    FlatTextTable<std::string, std::vector<data::Instance>> keptInstances;
    FlatTextTable<std::string_view, KeptQkn> keptQkn;
    // In the order found: each field of a read asks for the copies in the same order.
    KeptOrderTable<KeptForm> keptForms;
    std::unique_ptr<data::PathTextArena> keptTexts;
    // The form set found last by its name.
    mutable zccFormSet* keptSet = nullptr;
    mutable std::string keptSetName;
};

} // namespace qkn
