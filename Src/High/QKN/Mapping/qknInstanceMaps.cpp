// The whole of the two UUID maps an entity keeps, their stored form and their registration.

#include "Src/High/QKN/Mapping/qknInstanceMaps.h"

#include <algorithm>
#include <memory>
#include <new>
#include <sstream>
#include <utility>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccPersReg.h"
#include "Src/High/QKN/DataModel/VkrBackedDataModel.h"
#include "Src/High/QKN/DataModel/qknPairText.h"
#include "Src/High/QKN/DataModel/qknProvid.h"
#include "Src/High/QKN/Logging/qknLogging.h"
#include "Src/High/QKN/Mapping/qknMapping.h"
#include "Src/High/QKN/Mapping/qknMappingMgr.h"
#include "Src/High/SS/XMLConv/zssUtil.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/osMovBuf.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/QKN/DataModel/src/QknException.h"
#include "System/src/ApiBus.h"
#include "System/src/ComponentFrameworkException.h"

// Keeps two text-to-text tables that travel with an entity through its Store and Load. In the
// instance map the forward tables own the VKR keys and the MeF texts, while the reverse tables
// hold only views of them. Every change therefore has to touch both sides in a fixed order. Each
// entry goes through Insert and each single removal through RemoveByVkrShape, which also decides
// when the text storage is rewritten. A load enters the stored pairs first and then drops those
// whose mapping no longer fits a form set with changed forms. The group map is a plain ordered map
// without a reverse side or a clean-up.
static const char kThisFile[] = "qknInstanceMaps";

namespace qkn {

namespace {


// Wraps a failure of the clean-up as an error value that carries this file's name, the line and
// the text as context.
zpError Coded(Error_t_t code, uint32_t line, const char* text)
{
    zpError error(code);
    error.AddContext(zpCStringContext(kThisFile, line, text));
    return error;
}

// One set of hooks serves every map in the process. As a local static it is built on first use, so
// setting hooks does not depend on the order in which file-level objects are initialized.
VkrInstanceToMefInstanceMapPO::CleanupHooks& Hooks()
{
    static VkrInstanceToMefInstanceMapPO::CleanupHooks hooks;
    return hooks;
}

zccPersistentClassRecord gInstanceMapRecord =
    zccClassRecord<VkrInstanceToMefInstanceMapPO, zccPersistentClassRecord::kEntity>("VkrInstanceToMefInstanceMapPO");

zccPersistentClassRecord gGroupMapRecord =
    zccClassRecord<VkrToMefGroupUUIDMapPO, zccPersistentClassRecord::kEntity>("VkrToMefGroupUUIDMapPO");

// The mapping manager of the entity's data model for the form set; none without a mapping provider or a name.
MappingMgr* DataModelMapping(zccEntity* entity, zccFormSetBase* formSet)
{
    // A form set that has no data model (no provider, no template) fails the clean-up through the throw.
    auto* set = dynamic_cast<zccFormSet*>(formSet);
    // A form set of another class, or one without a template, leaves the name as constructed, and
    // the look-up below is still made with it.
    zctFormSet* formSetTemplate = set != nullptr ? set->GetFormSetTemplate() : nullptr;
    zpString name;
    if (formSetTemplate != nullptr)
        formSetTemplate->GetQknFormSetName(name);
    return data::VkrBackedDataModel::GetDataModel(entity, name.GetText())->GetMappingMgr();
}

// The manager's addresses begin with the form set's name where the stored instance has its UUID.
std::vector<const MappingBase*> ManagerMappings(const MappingMgr& manager, zccFormSetBase* formSet,
                                                const std::string& vkr)
{
    zpString name;
    static_cast<zccFormSet*>(formSet)->GetFormSetTemplate()->GetQknFormSetName(name);
    const size_t dollar = vkr.find('$');
    // Only the part before the first '$' is exchanged: with the form set name N, "U1$F/x" is
    // looked up as "N$F/x". An address without '$' is looked up as it stands.
    const std::string address = dollar == std::string::npos ? vkr : name.GetText() + vkr.substr(dollar);
    const std::vector<const ConcreteMappingBase*> found = manager.GetMappingsForFormFieldAddress(address);
    return std::vector<const MappingBase*>(found.begin(), found.end());
}

const char kInstanceMapName[] = "VkrInstanceToMefInstanceMapPO";
const char kGroupMapName[] = "VkrToMefGroupUUIDMapPO";

} // namespace

void qknRegisterInstanceMapClasses()
{
    // Repeated calls do nothing, so each record is registered once. These are the same record
    // objects that GetClassRecord returns.
    static bool done = false;
    if (done)
        return;
    done = true;
    zccPersistentBase::RegisterClassRecord(gInstanceMapRecord);
    zccPersistentBase::RegisterClassRecord(gGroupMapRecord);
}

// ------------------------------------------------------------- instance map

void VkrInstanceToMefInstanceMapPO::SetCleanupHooks(CleanupHooks hooks)
{
    Hooks() = std::move(hooks);
}

VkrInstanceToMefInstanceMapPO::VkrInstanceToMefInstanceMapPO(zpError& rError, zccEntity* entity)
    : zccPersistentBase(rError, entity)
{
}

VkrInstanceToMefInstanceMapPO::~VkrInstanceToMefInstanceMapPO() = default;

const zccPersistentClassRecord* VkrInstanceToMefInstanceMapPO::GetClassRecord() const { return &gInstanceMapRecord; }

// The alternate form carries only the base class's part; the pairs are written by Store and read
// by Load.
zpError VkrInstanceToMefInstanceMapPO::StoreAlt(zosStream& out) { return zccPersistentBase::StoreAlt(out); }

zpError VkrInstanceToMefInstanceMapPO::LoadAlt(zosStream& in) { return zccPersistentBase::LoadAlt(in); }

void VkrInstanceToMefInstanceMapPO::Clear()
{
    // The reverse tables go first because their keys and values are views of texts that the
    // forward tables own.
    byMef.Clear();
    byVkr.Clear();
    count = 0;
    letGo = 0;
}

// A refused pair changes nothing: the check comes before Insert, so the pair vkr already had also
// stays.
void VkrInstanceToMefInstanceMapPO::SetValue(const std::string& vkr, const std::string& mef)
{
    if (StorablePair(kInstanceMapName, vkr, mef))
        Insert(vkr, mef);
}

void VkrInstanceToMefInstanceMapPO::SetValue(const std::string& vkr, const std::string& mef, size_t vkrShape)
{
    (void)SetValueText(vkr, mef, vkrShape);
}

void VkrInstanceToMefInstanceMapPO::Insert(const std::string& vkr, const std::string& mef)
{
    (void)Insert(vkr, mef, ShapeHash(vkr));
}

// Null has two meanings for the map. After a refused text the old pair of vkr is still there;
// after a MeF instance that is already taken, the old pair of vkr is gone.
const data::PathText* VkrInstanceToMefInstanceMapPO::SetValueText(const std::string& vkr, const std::string& mef,
                                                                  size_t vkrShape)
{
    return StorablePair(kInstanceMapName, vkr, mef) ? Insert(vkr, mef, vkrShape) : nullptr;
}

// vkrShape must be ShapeHash(vkr): it picks the table the pair is put in, and a later look-up
// searches only the table of the hash it computes itself.
const data::PathText* VkrInstanceToMefInstanceMapPO::Insert(const std::string& vkr, const std::string& mef,
                                                            size_t vkrShape)
{
    // The VKR instance's old pair goes first, also when the MeF instance is another's.
    RemoveByVkrShape(vkr, vkrShape);
    // This test keeps the map one to one. With the pairs A-m1 and B-m2, setting A to m2 first
    // removes A-m1, then finds m2 taken and returns null, which leaves only B-m2.
    const size_t mefShape = ShapeHash(mef);
    if (const ByMef* taken = byMef.Find(mefShape); taken != nullptr && taken->Contains(mef))
        return nullptr;
    // The entry is always new here, because any pair of vkr was removed above. The reverse entry
    // must be made from the stored key and text, not from the arguments, whose characters may not
    // outlive the call.
    const auto [pair, added] = byVkr.For(vkrShape).Emplace(vkr, texts->Make(mef));
    (void)added;
    // A short text lies in the entry itself, which stays in place until it is erased.
    byMef.For(mefShape).Emplace(pair->second.View(), std::string_view(pair->first));
    ++count;
    return &pair->second;
}

std::string VkrInstanceToMefInstanceMapPO::GetMefInstance(const std::string& vkr) const
{
    size_t shape = 0;
    return GetMefInstance(vkr, shape);
}

std::string VkrInstanceToMefInstanceMapPO::GetMefInstance(const std::string& vkr, size_t& vkrShape) const
{
    const data::PathText* found = FindMefInstance(vkr, vkrShape);
    return found == nullptr ? std::string() : found->Str();
}

const data::PathText* VkrInstanceToMefInstanceMapPO::FindMefInstance(const std::string& vkr, size_t& vkrShape) const
{
    // The hash is handed out before the search, so the caller has it after a miss too and can pass
    // it on when it sets the value.
    vkrShape = ShapeHash(vkr);
    ByVkr* table = byVkr.Find(vkrShape);
    // A read asks for the pairs of a field in the order they were set.
    return table == nullptr ? nullptr : table->FindInTurn(vkr);
}

std::string VkrInstanceToMefInstanceMapPO::GetVkrInstance(const std::string& mef) const
{
    const ByMef* table = byMef.Find(ShapeHash(mef));
    if (table == nullptr)
        return std::string();
    const std::string_view* found = table->Find(mef);
    return found == nullptr ? std::string() : std::string(*found);
}

// The entries are views into the map, so the result holds only until a pair is changed or removed.
// The tables are split by shape and give no overall order, hence the sort; VKR keys are unique, so
// comparing them alone is enough.
std::vector<VkrInstanceToMefInstanceMapPO::Entry> VkrInstanceToMefInstanceMapPO::Sorted() const
{
    std::vector<Entry> sorted;
    sorted.reserve(count);
    byVkr.ForEach([&sorted](const ByVkr& table) {
        table.ForEach([&sorted](const auto& entry) { sorted.emplace_back(entry.first, entry.second.View()); });
    });
    std::sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
    return sorted;
}

void VkrInstanceToMefInstanceMapPO::RemoveByVkrInstance(const std::string& vkr)
{
    RemoveByVkrShape(vkr, ShapeHash(vkr));
}

void VkrInstanceToMefInstanceMapPO::RemoveByVkrShape(const std::string& vkr, size_t vkrShape)
{
    ByVkr* table = byVkr.Find(vkrShape);
    if (table == nullptr)
        return;
    const data::PathText* found = table->Find(vkr);
    if (found == nullptr)
        return;
    // The reverse entry has to go while the forward one still exists, since found points into the
    // forward entry and supplies the text to search for.
    if (ByMef* reverse = byMef.Find(ShapeHash(found->View())))
        reverse->Erase(found->View());
    table->Erase(vkr);
    --count;
    // The rewrite costs a pass over the whole map, so it waits until more pairs were let go than
    // remain, and more than the floor. Removing from 1000 pairs, it first runs at the 501st
    // removal, with 499 left; a map of 100 pairs that is only emptied never gets there.
    if (++letGo > std::max(count, kRewriteFloor)) {
        // Only memory is at stake: the removal is done, and without room the old blocks stay until the next try.
        try {
            RewriteTexts();
        } catch (const std::bad_alloc&) {
        }
    }
}

void VkrInstanceToMefInstanceMapPO::RewriteTexts()
{
    // Nothing changes until every text and the new index are made: a failure leaves the map as it was.
    letGo = 0;
    // The counter was reset before anything here can fail, so after a lack of memory the next try
    // comes only once enough further pairs have been let go.
    auto fresh = std::make_unique<data::PathTextArena>();
    // Holds the new copies of the long texts only, in the order the tables are walked. The two
    // later walks pick them up by position, so the forward tables must not gain or lose an entry
    // in between.
    std::vector<data::PathText> made;
    made.reserve(count);
    byVkr.ForEach([&](ByVkr& table) {
        table.ForEach([&](ByVkr::Entry& entry) {
            if (entry.second.Size() > data::PathText::SHORT_TEXT)
                made.push_back(fresh->Make(entry.second.View()));
        });
    });
    // A long text's characters lie in its block, wherever the text itself is; a short one lies in the
    // pair, which stays where it is.
    ShapeTables<ByMef> index;
    // Counts long texts only. For a long, a short and another long text, made has two items: the
    // first entry takes item 0, the second uses its own text, and the third takes item 1.
    size_t at = 0;
    byVkr.ForEach([&](ByVkr& table) {
        table.ForEach([&](ByVkr::Entry& entry) {
            const std::string_view mef =
                entry.second.Size() > data::PathText::SHORT_TEXT ? made[at++].View() : entry.second.View();
            index.For(ShapeHash(mef)).Emplace(mef, std::string_view(entry.first));
        });
    });
    // From here the old texts are replaced, and the old reverse tables may view characters that
    // are gone. Nothing may search byMef until the new index is moved in below.
    at = 0;
    byVkr.ForEach([&](ByVkr& table) {
        table.ForEach([&](ByVkr::Entry& entry) {
            if (entry.second.Size() > data::PathText::SHORT_TEXT)
                entry.second = std::move(made[at++]);
        });
    });
    byMef = std::move(index);
    // The old arena is let go last. A block of it that an instance made by an earlier read still
    // shares lives on until that instance releases its text.
    texts = std::move(fresh);
}

void VkrInstanceToMefInstanceMapPO::RemoveByMefInstance(const std::string& mef)
{
    const ByMef* table = byMef.Find(ShapeHash(mef));
    if (table == nullptr)
        return;
    const std::string_view* found = table->Find(mef);
    // The key is copied because the view points into the forward entry that the removal erases.
    if (found != nullptr)
        RemoveByVkrInstance(std::string(*found));
}

zpError VkrInstanceToMefInstanceMapPO::Store(zosStream& out)
{
    zpError error = zccPersistentBase::Store(out);
    if (error.IsError())
        return error;
    return StorePairText(out, kVersion, Sorted());
}

// keep starts at 1, and the pairs are read only if the base class leaves it so; any other value
// ends the load with the base's result.
zpError VkrInstanceToMefInstanceMapPO::Load(zosStream& in, uint16_t& keep)
{
    keep = 1;
    zpError error = zccPersistentBase::Load(in, keep);
    if (error.IsError() || keep != 1)
        return error;
    // Lines are entered one by one under the rules of Insert: a repeated VKR instance replaces its
    // earlier pair, and a line whose MeF instance already belongs to another is dropped.
    error = LoadPairText(kInstanceMapName, in, keep, kVersion,
                         [this](const std::string& k, const std::string& v) { Insert(k, v); });
    // The clean-up needs the complete map, so it follows a successful read. Its result is
    // discarded: a clean-up that fails does not fail the load.
    if (error.IsOK() && keep == 1)
        (void)cleanup_values_in_formsets_that_have_changed_forms();
    return error;
}

// Looks at each pair of the form sets whose forms version changed and finds the mapping that leads
// from its VKR instance to its MeF path. A pair stays only if that mapping is an indirect
// key-value or a multi-copy-to-single-copy one. Pairs with another kind of mapping, or with none,
// are removed. Without an entity there is nothing to ask and the map is left alone.
zpError VkrInstanceToMefInstanceMapPO::cleanup_values_in_formsets_that_have_changed_forms()
{
    zccEntity* entity = GetEntity();
    const CleanupHooks& hooks = Hooks();
    if (entity == nullptr)
        return 0;
    // Exceptions end as an error value, so none leaves this method. Pairs removed before the
    // failure stay removed, and those not yet reached stay in the map.
    try {
        std::map<std::string, std::vector<std::string>> byFormSet;
        for (const auto& [vkr, mef] : Sorted()) {
            // The text before the first '$' names the form set: "U1$F/x" is grouped under "U1",
            // and an instance without '$' under the empty text. The instances are copied into the
            // groups because the removals below would invalidate the views from Sorted.
            const size_t dollar = vkr.find('$');
            byFormSet[std::string(dollar == std::string_view::npos ? std::string_view() : vkr.substr(0, dollar))]
                .emplace_back(vkr);
        }
        for (const auto& [key, instances] : byFormSet) {
            // Pairs whose form set is not found, or whose forms version still matches, are passed
            // over and kept.
            zccFormSetBase* formSet = entity->FindFormSetByUUIDText(key);
            if (formSet == nullptr ||
                !(hooks.isVersionMismatch ? hooks.isVersionMismatch(formSet) : formSet->IsVersionMismatch()))
                continue;
            // Fetched once per form set and only when no mappings hook is set, since the hook then
            // answers for every instance.
            MappingMgr* manager = hooks.mappingsFor ? nullptr : DataModelMapping(entity, formSet);
            if (!hooks.mappingsFor && manager == nullptr)
                QKN_THROW(DataModelException, "Error: the form set's data model has no mapping manager\n");
            for (const std::string& vkr : instances) {
                const std::string mef = GetMefInstance(vkr);
                // A mapping names a path without predicates, while the stored instance has them,
                // so they are taken off before the two are compared.
                const std::string mefPath = data::RemovePredicates(mef);
                const MappingBase* match = nullptr;
                const std::vector<const MappingBase*> mappings =
                    hooks.mappingsFor ? hooks.mappingsFor(entity, formSet, vkr) : ManagerMappings(*manager, formSet, vkr);
                // The first mapping with the same path decides. If several share it, their order
                // settles whether the pair is kept.
                for (const MappingBase* mapping : mappings)
                    if (mapping != nullptr && mapping->GetMefWithoutPredicates() == mefPath) {
                        match = mapping;
                        break;
                    }
                if (match == nullptr) {
                    if (qknLogging::IsWarnEnabled(QKN_IDATAMODEL_DOMAIN))
                        qknLogging::LogWarn("Cached MeF to Vkr instance no longer found in mapping artifact: mef: " +
                                                mef + ": vkr: " + vkr + "\n",
                                            QKN_IDATAMODEL_DOMAIN);
                } else if (dynamic_cast<const IndirectKeyValueMapping*>(match) != nullptr ||
                           dynamic_cast<const MultiCopyToSingleCopyMapping*>(match) != nullptr) {
                    continue;
                }
                // Reached without a match, which is logged, and also with a match of any other
                // kind, which is not.
                RemoveByVkrInstance(vkr);
            }
        }
    } catch (const QknException& e) {
        return Coded(4, __LINE__, e.GetDetailedMessage().c_str());
    } catch (const zpExceptionBase& e) {
        return Coded(e.GetErrorCode() != 0 ? e.GetErrorCode() : 4, __LINE__, e.Describe());
    } catch (const Velanor::Osk::Vmo::ComponentFrameworkException& e) {
        // A code of 0 (or one the error cannot hold) would not read as a failure.
        const int32_t code = e.GetErrorCode();
        // A code of 12 is passed on as 12, while 0, -1 or 70000 becomes 4, because the error's
        // code has 16 bits.
        return Coded(code > 0 && code <= UINT16_MAX ? static_cast<Error_t_t>(code) : 4, __LINE__,
                     e.GetMessage().c_str());
    } catch (const std::exception& e) {
        return Coded(4, __LINE__, e.what());
    } catch (const char* text) {
        // A thrown null pointer is reported with an empty text, since the context needs a string.
        return Coded(4, __LINE__, text != nullptr ? text : "");
    } catch (const std::string& text) {
        return Coded(4, __LINE__, text.c_str());
    } catch (...) {
        return Coded(4, __LINE__, "Unknown error while performing cleanup_values_in_formsets_that_have_changed_forms()");
    }
    return 0;
}

// --------------------------------------------------------------- group map

VkrToMefGroupUUIDMapPO::VkrToMefGroupUUIDMapPO(zpError& rError, zccEntity* entity) : zccPersistentBase(rError, entity)
{
}

VkrToMefGroupUUIDMapPO::~VkrToMefGroupUUIDMapPO() = default;

const zccPersistentClassRecord* VkrToMefGroupUUIDMapPO::GetClassRecord() const { return &gGroupMapRecord; }

zpError VkrToMefGroupUUIDMapPO::StoreAlt(zosStream& out) { return zccPersistentBase::StoreAlt(out); }

zpError VkrToMefGroupUUIDMapPO::LoadAlt(zosStream& in) { return zccPersistentBase::LoadAlt(in); }

std::string VkrToMefGroupUUIDMapPO::GetValue(const std::string& id) const
{
    const auto found = entries.find(id);
    if (found == entries.end())
        QKN_THROW(MappingException, "The mef id does not exist in the Vkr to Mef UUID mapping: " + id);
    return found->second;
}

// An existing id gets the new UUID. Unlike the instance map, nothing here stops two ids from
// having the same UUID.
void VkrToMefGroupUUIDMapPO::SetValue(const std::string& id, const std::string& uuid)
{
    if (StorablePair(kGroupMapName, id, uuid))
        entries[id] = uuid;
}

zpError VkrToMefGroupUUIDMapPO::Store(zosStream& out)
{
    zpError error = zccPersistentBase::Store(out);
    if (error.IsError())
        return error;
    // Pointers avoid copying the texts, and the ordered map already yields the ascending key order
    // of the stored form. The list is valid only while entries is unchanged, which holds for this
    // call.
    std::vector<std::pair<const std::string*, const std::string*>> list;
    for (const auto& [id, uuid] : entries)
        list.emplace_back(&id, &uuid);
    return StorePairText(out, kVersion, list);
}

zpError VkrToMefGroupUUIDMapPO::Load(zosStream& in, uint16_t& keep)
{
    // As in the instance map, the entries are read only after the base part has loaded and left
    // keep at 1. If an id occurs twice in the block, its last line wins.
    keep = 1;
    zpError error = zccPersistentBase::Load(in, keep);
    if (error.IsError() || keep != 1)
        return error;
    // A loaded line can hold a tab only in its value, which stores back the same.
    return LoadPairText(kGroupMapName, in, keep, kVersion,
                        [this](const std::string& k, const std::string& v) { entries[k] = v; });
}

} // namespace qkn
