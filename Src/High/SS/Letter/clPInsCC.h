// zclPersistentInsertCodeCache and zclPersistentCacheHelper: the values of every insert code an entity knows.
//
// Each entity keeps one cache of all insert codes its templates declare,
// with the value each had when last worked out from the forms. It is stored
// with the entity, rebuilt when the set of templates changes (values survive
// by name), and refreshed from a form set whenever that form set is stored,
// through a small helper object attached to every form set.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/SS/Letter/clInsert.h"

class zccForm;
class zccFormSet;
class zctFormSetList;

class zclPersistentInsertCodeCache : public zccPersistentBase {
public:
    static constexpr uint16_t kClassID = 1603;
    static constexpr uint16_t kVersion = 2;

    zclPersistentInsertCodeCache() = default;
    zclPersistentInsertCodeCache(zpError& rError, zccEntity* entity) : zccPersistentBase(rError, entity) {}
    ~zclPersistentInsertCodeCache() override;

    uint16_t GetClassID() const override { return kClassID; }
    zpError Store(zosStream& out) override;
    zpError Load(zosStream& in, uint16_t& keep) override;
    const zccPersistentClassRecord* GetClassRecord() const override;

    void Rebuild(zpError& rError, const zctFormSetList* templates, uint32_t stamp);
    // A copy of the code of that name (any case); 11400 when there is none.
    void GetCode(zpError& rError, const zpString& name, zclInsertCode& out) const;
    zclInsertCode* FindCode(const char* name) const;
    // Works one code's value out from a form; answers whether a value was set.
    bool EvaluateCode(zpError& rError, zclInsertCode& code, zccForm* form, const zctFormID& fieldID,
                      uint16_t copyNumber);
    bool EvaluateCodeInFormSet(zclInsertCode& code, zccFormSet* formSet, const zctFormID& formID,
                               const zctFormID& fieldID, uint16_t copyNumber);
    void EvaluateCodesOfForm(zpError& rError, zccForm* form);
    void EvaluateCodesOfFormSet(zpError& rError, zccFormSet* formSet);
    void ClearCodesOfForm(zpError& rError, zccForm* form);
    void ClearCodesOfTemplate(zpError& rError, zctFormSet* formSetTemplate);
    // A text that begins with "XX" and goes on starts with the prefix code's value instead.
    void ExpandPrefix(zpError& rError, zpString& text) const;
    bool IsBuiltFrom(uint32_t stamp) const noexcept { return mStamp == stamp; }

    uint32_t GetStamp() const noexcept { return mStamp; }
    uint16_t GetCodeCount() const noexcept { return static_cast<uint16_t>(mCodes.size()); }
    const zclInsertCode* GetCodeAt(uint16_t index) const
    {
        return index < mCodes.size() ? mCodes[index].get() : nullptr;
    }
    const zclInsertCode* GetPrefixCode() const noexcept { return mPrefix; }

    // The entity's cache; null when it has none.
    static zclPersistentInsertCodeCache* Find(zccEntity* entity);

private:
    // Each declaration of the template in index order; the visitor's error stops the walk.
    // Counted, the walk takes as many instances as the template reports; otherwise it
    // reads instances until one is not there.
    template <class Visit>
    void ForEachDeclaration(zpError& rError, zctFormSet* formSetTemplate, Visit&& visit, bool counted = true);
    void Insert(std::unique_ptr<zclInsertCode> code);
    void FindPrefix();

    std::vector<std::unique_ptr<zclInsertCode>> mCodes;
    uint32_t mStamp = 0;
    zclInsertCode* mPrefix = nullptr;
};

class zclPersistentCacheHelper : public zccPersistentBase {
public:
    static constexpr uint16_t kClassID = 1605;
    static constexpr uint16_t kVersion = 1;

    zclPersistentCacheHelper() = default;
    zclPersistentCacheHelper(zpError& rError, zccFormSetBase* formSet) : zccPersistentBase(rError, formSet) {}
    ~zclPersistentCacheHelper() override;

    uint16_t GetClassID() const override { return kClassID; }
    // Refreshes the entity's cache from this form set, then writes the version.
    zpError Store(zosStream& out) override;
    zpError Load(zosStream& in, uint16_t& keep) override;
    const zccPersistentClassRecord* GetClassRecord() const override;
};

// Creates the entity's cache when missing, then rebuilds it from the entity's templates.
zclPersistentInsertCodeCache* EnsureInsertCodeCache(zpError& rError, zccEntity* entity);
// Attaches a helper to the form set when it has none.
void EnsureCacheHelper(zpError& rError, zccFormSet* formSet);

void zclRegisterInsertCodeClasses();
