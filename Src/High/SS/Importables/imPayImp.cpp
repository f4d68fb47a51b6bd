// The host's payroll import run.
#include "Src/High/SS/Importables/imPayImp.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Win32/Win32Kernel.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFLimMemo.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/SS/Import/giGenImp.h"
#include "Src/High/SS/Import/giSrcTag.h"
#include "Src/High/SS/Importables/imFact.h"
#include "Src/High/SS/Importables/imInst.h"
#include "Src/High/SS/Importables/imMapTgt.h"
#include "Src/High/SS/Importables/imSource.h"
#include "Src/High/SS/Importables/imSrcAcct.h"
#include "Src/High/SS/Importables/imSrcBnd.h"
#include "Src/High/SS/Pip/pipPayPr.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"

static const char kThisFile[] = "Src/High/SS/Importables/imPayImp";

namespace {

constexpr Error_t_t kNoData = 103;
// Below this many earlier places the road's own matching is cheap enough.
constexpr size_t kIndexFrom = 8;

using Targets = std::vector<std::unique_ptr<zimImportableMappingTarget>>;

std::string TagKey(const zgiSourceTag& tag)
{
    return std::string(reinterpret_cast<const char*>(tag.GetData()), tag.GetLength());
}

// The field lists of the form set's templates stay loaded for the run: every value written
// locks its form's fields, and the last unlock would free them and the next lock read them again.
// (Their limits are kept for the run the same way, by a zccFieldLimitsMemo beside it.)
class FieldsHeld {
public:
    explicit FieldsHeld(zccFormSet* formSet)
    {
        zctFormSet* templates = formSet != nullptr ? formSet->GetFormSetTemplate() : nullptr;
        if (templates == nullptr)
            return;
        for (zctForm* form : templates->GetFormList())
            if (form != nullptr && form->LockFields().IsOK())
                mLocked.push_back(form);
    }
    ~FieldsHeld()
    {
        for (zctForm* form : mLocked)
            form->UnlockFields();
    }
    FieldsHeld(const FieldsHeld&) = delete;
    FieldsHeld& operator=(const FieldsHeld&) = delete;

private:
    std::vector<zctForm*> mLocked;
};

}  // namespace

// The places that held each importable's data when the run first met it,
// with the source tags each holds, so that matching an instance is one
// look-up and not a walk over every copy. Places the run itself creates are
// never offered again: each instance of a run has its own tag. A place taken
// leaves a hole (its tags then find nothing), so that taking costs a look-up;
// the holes go before the places are offered as candidates.
class zimPayrollImportIndex {
public:
    struct Entry {
        Targets places;
        std::unordered_map<std::string, zimImportableMappingTarget*> byTag;
        // Where each place not yet taken stands in places.
        std::unordered_map<const zimImportableMappingTarget*, size_t> at;
        size_t holes = 0;
        // The last form copy the run made for the importable: the next one is made after it.
        std::unique_ptr<zimImportableMappingTarget> lastMade;
        bool indexed = false;
    };

    Entry& For(zpError& rError, zimImportableInstance& instance)
    {
        const std::string name = instance.GetName().GetText();
        auto found = mEntries.find(name);
        if (found != mEntries.end())
            return found->second;
        Entry& entry = mEntries[name];
        instance.FindExistingTargets(rError, entry.places);
        for (size_t i = 0; i < entry.places.size(); ++i)
            entry.at.emplace(entry.places[i].get(), i);
        if (rError.IsError() || entry.places.size() < kIndexFrom)
            return entry;
        entry.indexed = true;
        for (const auto& place : entry.places) {
            std::unique_ptr<zgiGeneralImport> import = instance.NewGeneralImport(rError, *place);
            if (rError.IsError())
                return entry;
            if (import == nullptr)
                continue;
            std::unique_ptr<zgiSourceTagList> tags(import->GetContextSourceTags(rError));
            if (rError.IsError())
                return entry;
            for (uint16_t i = 0; tags != nullptr && i < tags->GetCount(); ++i)
                if (const zgiSourceTag* tag = tags->GetAt(i))
                    entry.byTag.emplace(TagKey(*tag), place.get());
        }
        return entry;
    }

    // The place that holds the tag, taken out of entry; null when none is left.
    static std::unique_ptr<zimImportableMappingTarget> TakeTagged(Entry& entry, const std::string& tag)
    {
        const auto hit = entry.byTag.find(tag);
        if (hit == entry.byTag.end())
            return nullptr;
        zimImportableMappingTarget* place = hit->second;
        entry.byTag.erase(hit);
        return TakePlace(entry, place);
    }

    // Takes the place at a position of the (compacted) places out of entry.
    static std::unique_ptr<zimImportableMappingTarget> Take(Entry& entry, size_t at)
    {
        return at < entry.places.size() ? TakePlace(entry, entry.places[at].get()) : nullptr;
    }

    // The places without the holes that taking left, in their order.
    static void Compact(Entry& entry)
    {
        if (entry.holes == 0)
            return;
        entry.places.erase(std::remove(entry.places.begin(), entry.places.end(), nullptr), entry.places.end());
        entry.at.clear();
        for (size_t i = 0; i < entry.places.size(); ++i)
            entry.at.emplace(entry.places[i].get(), i);
        entry.holes = 0;
    }

private:
    static std::unique_ptr<zimImportableMappingTarget> TakePlace(Entry& entry, const zimImportableMappingTarget* place)
    {
        const auto found = place != nullptr ? entry.at.find(place) : entry.at.end();
        if (found == entry.at.end())
            return nullptr;
        std::unique_ptr<zimImportableMappingTarget> taken = std::move(entry.places[found->second]);
        entry.at.erase(found);
        ++entry.holes;
        return taken;
    }

    std::unordered_map<std::string, Entry> mEntries;
};

void zimPayrollImportIndexDeleter::operator()(zimPayrollImportIndex* index) const noexcept { delete index; }

zimPayrollImportIndexPtr zimNewPayrollImportIndex() { return zimPayrollImportIndexPtr(new zimPayrollImportIndex); }

zimSource* CreatePayrollImportSource(zpError& rError)
{
    if (rError.IsError())
        return nullptr;
    zimSource::ImportableList importables;
    try {
        auto anything = std::unique_ptr<zimSource::SupportedImportable>(
            new (std::nothrow) zimSource::SupportedImportable("ANYTHING", 1));
        if (anything == nullptr) {
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory for the supported importable");
            return nullptr;
        }
        importables.push_back(std::move(anything));
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for the supported importable");
    }
    if (rError.IsError())
        return nullptr;
    auto* source = new (std::nothrow) zimSource(rError, zimSource::kAccounting, "ZMPayrollImport", "ZMPayrollImport",
                                                zpipPayrollParser::kFormatName, nullptr, &importables, 1);
    if (source == nullptr) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for the payroll source");
        return nullptr;
    }
    if (rError.IsError()) {
        delete source;
        return nullptr;
    }
    return source;
}

bool zimReadLeadingNumber(const char* text, long long& number)
{
    if (text == nullptr)
        return false;
    while (*text == ' ' || *text == '\t')
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    if (!std::isdigit(static_cast<unsigned char>(*text)))
        return false;
    long long value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
        // A number this long is no period; it stays at the bound.
        if (value < LLONG_MAX / 10)
            value = value * 10 + (*text - '0');
    }
    number = negative ? -value : value;
    return true;
}

zpString SelectPayrollImportVersion(zpError& rError, const std::vector<zpString>& versions, const char* period)
{
    zpString chosen;
    if (rError.IsError())
        return chosen;
    long long wanted = 0;
    if (!zimReadLeadingNumber(period, wanted)) {
        rError = zpCodedError(kimErrPeriodText, kThisFile, __LINE__, "the period is not a number");
        return chosen;
    }
    const long long block = wanted / 100;
    bool later = false, earlier = false, found = false;
    long long best = 0;
    for (const zpString& version : versions) {
        long long number = 0;
        if (!zimReadLeadingNumber(version.GetText(), number))
            continue;
        const long long at = number / 100;
        if (at > block) {
            later = true;
        } else if (at < block) {
            earlier = true;
        } else {
            const long long distance = number > wanted ? number - wanted : wanted - number;
            if (!found || distance < best) {
                found = true;
                best = distance;
                chosen = version;
            }
        }
    }
    if (!found)
        rError = zpCodedError(later ? kimErrOnlyLaterVersions : earlier ? kimErrOnlyEarlierVersions : kimErrNoVersion,
                              kThisFile, __LINE__, "no mapping version fits the period");
    return chosen;
}

void ImportPayrollInstance(zpError& rError, zimImportableInstance* instance, zimPayrollImportIndex* index)
{
    if (rError.IsError() || instance == nullptr)
        return;
    Targets fresh;
    Targets* candidates = &fresh;
    zimPayrollImportIndex::Entry* entry = nullptr;
    if (index != nullptr) {
        entry = &index->For(rError, *instance);
        candidates = &entry->places;
    } else {
        instance->FindExistingTargets(rError, fresh);
    }
    if (rError.IsError())
        return;
    std::unique_ptr<zimImportableMappingTarget> target;
    if (entry != nullptr && entry->indexed) {
        zimSourceBinding* binding = instance->GetSourceBinding(rError, false);
        const zgiSourceTag* tag = binding != nullptr ? binding->GetSourceTag(rError, false) : nullptr;
        if (rError.IsError())
            return;
        if (tag != nullptr)
            target = zimPayrollImportIndex::TakeTagged(*entry, TagKey(*tag));
    }
    if (target == nullptr && entry != nullptr)
        zimPayrollImportIndex::Compact(*entry);
    if (target == nullptr && !candidates->empty()) {
        uint16_t at = 0;
        if (instance->SelectExistingTarget(rError, *candidates, at, nullptr)) {
            if (at >= candidates->size() || (*candidates)[at] == nullptr) {
                rError = zpCodedError(3, kThisFile, __LINE__, "the chosen place is not among the candidates");
                return;
            }
            if (entry != nullptr) {
                target = zimPayrollImportIndex::Take(*entry, at);
            } else {
                target = std::move((*candidates)[at]);
            }
        }
        if (rError.IsError())
            return;
    }
    if (target == nullptr) {
        target = instance->CreateTarget(rError, entry != nullptr ? entry->lastMade.get() : nullptr);
        if (entry != nullptr && target != nullptr && target->GetKind() == zimImportableMappingTarget::kForm &&
            target->GetFormAddress() != nullptr) {
            auto address = std::make_unique<zccFormAddress>(*target->GetFormAddress());
            entry->lastMade =
                std::make_unique<zimImportableMappingTarget>(target->GetKind(), address.get(), &target->GetID(), 0, nullptr);
            address.release();
        }
    }
    if (rError.IsError() || target == nullptr)
        return;
    instance->ImportInto(rError, target.release());
}

// Roots imported between two returns of freed memory to the system.
constexpr size_t kTrimEvery = 4096;

void zimImportParsedInstances(zpError& rError, zccFormSet* formSet, zimSourceAccount* account,
                              std::vector<zimImportableInstance*>& roots, zimPayrollImportIndex* index)
{
    if (rError.IsError())
        return;
    const FieldsHeld fields(formSet);
    const zccFieldLimitsMemo limits;
    auto place = [&](zimImportableInstance* instance) {
        instance->SetSourceAccount(account);
        instance->SetFormSet(rError, formSet);
        if (rError.IsError())
            return;
        zpError own(0);
        ImportPayrollInstance(own, instance, index);
        if (own.IsError())
            rError = own;
    };
    for (size_t i = 0; rError.IsOK() && i < roots.size(); ++i) {
        zimImportableInstance* root = roots[i];
        if (root == nullptr)
            continue;
        root->SetSourceAccount(account);
        root->SetFormSet(rError, formSet);
        if (rError.IsError())
            break;
        if (root->IsMapped()) {
            zpError own(0);
            ImportPayrollInstance(own, root, index);
            if (own.IsError())
                rError = own;
        } else if (root->HasMappedDescendants()) {
            zimImportableInstanceIterator walk(root, 0, 1);
            for (zimImportableInstance* at = walk.First(); at != nullptr && rError.IsOK(); at = walk.Next())
                if (at != root)
                    place(at);
        }
        if (rError.IsOK()) {
            delete root;
            roots[i] = nullptr;
            // The freed trees lie in holes between the new forms' blocks; given back now and
            // then, they do not add to the import's peak while the heap's top grows.
            if ((i + 1) % kTrimEvery == 0)
                _heapmin();
        }
    }
}

void zimRunPayrollImport(zpError& rError, const zimPayrollImportRequest& request)
{
    std::unique_ptr<zimImportCollisionCallback> collision(request.collision);
    std::unique_ptr<zimImportStatusCallback> status(request.status);
    std::unique_ptr<zimParseStatusCallback> parseStatus(request.parseStatus);
    if (request.messages != nullptr)
        request.messages->clear();
    if (rError.IsError())
        return;
    if (request.xml == nullptr || request.templates == nullptr || request.formSet == nullptr) {
        rError = zpCodedError(kNoData, kThisFile, __LINE__, "no payroll data, form set or template list");
        return;
    }
    // Released in the reverse order of their making, the instances first.
    std::unique_ptr<zimSource> source;
    std::unique_ptr<zimSourceAccount> account;
    std::unique_ptr<zimImportableFactory> factory;
    std::unique_ptr<zpipPayrollParser> parser;
    std::vector<zpString> versions;
    std::vector<zimImportableInstance*> roots;
    auto release = [&] {
        for (zimImportableInstance* root : roots)
            delete root;
        roots.clear();
        versions.clear();
        parser.reset();
        parseStatus.reset();
        factory.reset();
        account.reset();
        source.reset();
    };
    try {
        const FieldsHeld fields(request.formSet);
        const zccFieldLimitsMemo limits;
        source.reset(CreatePayrollImportSource(rError));
        if (rError.IsOK())
            account.reset(new zimSourceAccount(rError, *source, {}));
        if (rError.IsOK())
            factory.reset(new zimImportableFactory(rError, request.templates, request.calcQueue, collision.release(),
                                                   status.release()));
        if (rError.IsOK()) {
            factory->SetDeferCalculations(true);
            parser.reset(new zpipPayrollParser(rError, factory.get()));
        }
        if (rError.IsOK())
            parser->GetSupportedVersions(rError, versions);
        zpString version;
        if (rError.IsOK())
            version = SelectPayrollImportVersion(rError, versions, request.period);
        if (rError.IsOK())
            parser->Parse(rError, request.xml, version, nullptr, roots, parseStatus.get());
        zimPayrollImportIndex index;
        zimImportParsedInstances(rError, request.formSet, account.get(), roots, &index);
        // What the undos of earlier imports queued runs once, after every instance.
        if (factory != nullptr)
            factory->RunDeferredCalculations(rError);
    } catch (const zpExceptionBase& e) {
        rError = e;
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for the payroll import");
    } catch (const std::exception&) {
        rError = zpCodedError(4, kThisFile, __LINE__, "a library exception ended the payroll import");
    }
    for (zimImportableInstance* root : roots)
        delete root;
    roots.clear();
    if (rError.IsOK() && request.messages != nullptr && factory != nullptr) {
        const zimErrorLog& log = factory->GetErrorLog();
        try {
            for (uint16_t i = 0; i < log.GetCount(); ++i) {
                zpString line;
                log.GetMessage(i, line);
                request.messages->append(line.GetText(), line.GetLength());
                request.messages->push_back('\n');
            }
        } catch (const std::bad_alloc&) {
            request.messages->clear();
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory for the import messages");
        }
    }
    release();
    // The parse and the instances of a large employer leave much memory free: it goes back now.
    _heapmin();
}
