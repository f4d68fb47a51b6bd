// The host's payroll import run.
#include "Src/High/SS/Importables/imPayImp.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Win32/Win32Kernel.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFLimMemo.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/Import/giGenImp.h"
#include "Src/High/SS/Import/giSrcTag.h"
#include "Src/High/SS/Importables/imFact.h"
#include "Src/High/SS/Importables/imInst.h"
#include "Src/High/SS/Importables/imMapTgt.h"
#include "Src/High/SS/Importables/imSource.h"
#include "Src/High/SS/Importables/imSrcAcct.h"
#include "Src/High/SS/Importables/imSrcBnd.h"
#include "Src/High/SS/Pip/pipPayPr.h"
#include "Src/High/SS/PsudCalc/pcMkAddr.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"

static const char kThisFile[] = "Src/High/SS/Importables/imPayImp";

namespace {

constexpr Error_t_t kNoData = 103;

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

// The places of each importable that the run has met, in the order of the walk over
// the form set that finds them, kept up as the run imports, so that every instance is
// offered all of them (those the run made or took included) and matched by a look-up:
// by its source tag, and by its identifying text against the places' names.
//
// The places are grouped by the form of the first level they lie below; every such form
// is a form of the form set's list of its id (no child form), so an import changes the
// places of that one form alone. The rule that keeps the index true: during a run the
// form set changes only by the run's imports, with calculations deferred. After an import
// the group of the form it went into is walked again; a form of that id the import made
// is a group of its own when it comes last in the list; any other change of that list
// (a form removed, one made elsewhere), an import of another importable, a failure or
// calculations that run at once leave the importable's places to be walked whole again
// when next needed. Where the list cannot be grouped so (no id order, child forms among
// them) every instance walks the form set as the plain road does.
class zimPayrollImportIndex {
public:
    zimPayrollImportIndex(bool walkEveryPlace, std::vector<std::string>* trace)
        : mWalkEveryPlace(walkEveryPlace), mTrace(trace)
    {
    }

    // One place, what it holds of earlier imports and its name.
    struct Place {
        std::unique_ptr<zimImportableMappingTarget> target;
        std::vector<std::string> tags;
        bool named = false;
        std::string name;
    };
    struct Group {
        const zccFormBase* anchor = nullptr;
        std::vector<Place> places;
    };
    // The position of a place: its group, then its place in the group.
    using Key = std::pair<uint32_t, uint32_t>;
    struct Entry {
        bool built = false;
        // False: the form set's list cannot be grouped, so every instance walks it.
        bool grouped = false;
        zctFormID first;
        uint16_t formsOfFirst = 0;
        size_t count = 0;
        std::vector<Group> groups;
        std::unordered_map<const zccFormBase*, uint32_t> groupOf;
        std::unordered_map<std::string, std::set<Key>> byTag;
        std::unordered_map<std::string, std::set<Key>> byName;
    };

    bool WalksEveryPlace() const { return mWalkEveryPlace; }
    // indexed: the index answered (the line ends in " *").
    void Trace(const zimImportableMappingTarget* target, const char* how, bool indexed)
    {
        if (mTrace == nullptr)
            return;
        std::string line = how;
        if (target != nullptr && target->GetFormAddress() != nullptr) {
            line += ' ';
            line += target->GetFormAddress()->GetText().GetText();
            line += " row " + std::to_string(target->GetIndex());
        }
        if (indexed)
            line += " *";
        mTrace->push_back(line);
    }

    // The importable's entry, walked whole again when it is not up to date.
    Entry& For(zpError& rError, zimImportableInstance& instance)
    {
        const std::string name = instance.GetName().GetText();
        Entry& entry = mEntries[name];
        if (!entry.built && rError.IsOK())
            Build(rError, instance, entry);
        return entry;
    }

    // Whether one place holds the instance's data, as the road's own choice among the whole
    // list answers (the one form without further copies, its own source, the mode's rule).
    static const Place* Select(zpError& rError, zimImportableInstance& instance, Entry& entry)
    {
        if (rError.IsError() || entry.count == 0)
            return nullptr;
        if (entry.count == 1) {
            const Place* only = First(entry);
            const zimImportableMappingTarget& target = *only->target;
            if (target.GetKind() == zimImportableMappingTarget::kForm && target.GetFormAddress() != nullptr) {
                zctForm* formTemplate = target.GetFormAddress()->FindFormTemplate(rError);
                if (rError.IsError())
                    return nullptr;
                if (formTemplate != nullptr && !zpcIsMultiCopyForm(formTemplate))
                    return only;
            }
        }
        if (instance.MatchesBySourceTag()) {
            zimSourceBinding* binding = instance.GetSourceBinding(rError, false);
            // The binding hands out its own copy of the tag.
            const std::unique_ptr<const zgiSourceTag> tag(binding != nullptr ? binding->GetSourceTag(rError, true) : nullptr);
            if (rError.IsError())
                return nullptr;
            if (tag != nullptr) {
                const auto hit = entry.byTag.find(TagKey(*tag));
                if (hit != entry.byTag.end() && !hit->second.empty())
                    return At(entry, *hit->second.begin());
            }
        }
        uint8_t mode = 0;
        if (!instance.GetMappingMode(rError, mode))
            return nullptr;
        if (mode == 2) {
            for (const Group& group : entry.groups)
                for (const Place& place : group.places) {
                    if (place.target->CheckAddress(rError))
                        return &place;
                    if (rError.IsError())
                        return nullptr;
                }
        } else if (mode == 1) {
            const zimImportableValue* identifying = instance.FindIdentifyingValue();
            if (identifying == nullptr)
                return nullptr;
            zpError e(0);
            zpString text;
            identifying->GetText(e, text);
            const auto hit = entry.byName.find(Upper(e.IsOK() ? text.GetText() : ""));
            if (hit == entry.byName.end())
                return nullptr;
            for (const Key& key : hit->second) {
                const Place* place = At(entry, key);
                if (place->target->CheckAddress(rError))
                    return place;
                if (rError.IsError())
                    return nullptr;
            }
        }
        return nullptr;
    }

    // The last place of the whole list: the pattern of a new one.
    static const zimImportableMappingTarget* Last(const Entry& entry)
    {
        for (auto group = entry.groups.rbegin(); group != entry.groups.rend(); ++group)
            if (!group->places.empty())
                return group->places.back().target.get();
        return nullptr;
    }

    // After the road's step for the instance: where an import went (null when none did).
    void Imported(zpError& rError, zimImportableInstance& instance, Entry& entry, bool imported,
                  const zccFormAddress* into)
    {
        for (auto& [name, other] : mEntries)
            if (&other != &entry)
                other.built = false;
        if (!entry.built)
            return;
        if (rError.IsError() || !entry.grouped || !instance.GetFactory()->DefersCalculations() ||
            (imported && into == nullptr)) {
            entry.built = false;
            return;
        }
        zccFormSet* formSet = instance.GetFormSet();
        uint16_t begin = 0, end = 0;
        if (!formSet->GetFormRange(entry.first, begin, end)) {
            entry.built = false;
            return;
        }
        const auto forms = uint16_t(end - begin);
        if (!imported) {
            entry.built = forms == entry.formsOfFirst;
            return;
        }
        zpError e(0);
        zccFormAddress address(*into);
        const zccFormBase* root = address.FindForm(e);
        while (root != nullptr && root->GetParent() != nullptr)
            root = root->GetParent();
        if (e.IsError() || root == nullptr || !(root->GetFormID() == entry.first)) {
            entry.built = false;
            return;
        }
        auto known = entry.groupOf.find(root);
        if (known == entry.groupOf.end()) {
            // A form made by the import: its own group when it comes last in the list.
            if (forms != entry.formsOfFirst + 1 || formSet->GetFormAt(uint16_t(end - 1)) != root) {
                entry.built = false;
                return;
            }
            known = entry.groupOf.emplace(root, uint32_t(entry.groups.size())).first;
            entry.groups.push_back(Group{root, {}});
        } else if (forms != entry.formsOfFirst) {
            entry.built = false;
            return;
        }
        entry.formsOfFirst = forms;
        Walk(rError, instance, entry, known->second);
        if (rError.IsError())
            entry.built = false;
    }

private:
    static std::string Upper(const char* text)
    {
        std::string out = text != nullptr ? text : "";
        std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::toupper(c)); });
        return out;
    }

    static const Place* First(const Entry& entry)
    {
        for (const Group& group : entry.groups)
            if (!group.places.empty())
                return &group.places.front();
        return nullptr;
    }

    static const Place* At(const Entry& entry, const Key& key) { return &entry.groups[key.first].places[key.second]; }

    void Build(zpError& rError, zimImportableInstance& instance, Entry& entry)
    {
        entry = Entry{};
        entry.built = true;
        zccFormSet* formSet = instance.GetFormSet();
        uint16_t begin = 0, end = 0;
        if (mWalkEveryPlace || formSet == nullptr || !instance.GetFirstTargetFormID(rError, entry.first) ||
            !formSet->GetFormRange(entry.first, begin, end)) {
            entry.built = false;
            return;
        }
        for (uint16_t i = begin; i < end; ++i)
            if (formSet->GetFormAt(i) == nullptr || formSet->GetFormAt(i)->GetParent() != nullptr) {
                entry.built = false;
                return;
            }
        entry.grouped = true;
        entry.formsOfFirst = uint16_t(end - begin);
        for (uint16_t i = begin; i < end && rError.IsOK(); ++i) {
            entry.groupOf.emplace(formSet->GetFormAt(i), uint32_t(entry.groups.size()));
            entry.groups.push_back(Group{formSet->GetFormAt(i), {}});
            Walk(rError, instance, entry, uint32_t(entry.groups.size() - 1));
        }
    }

    // The group's places walked again, and what they hold and are named.
    static void Walk(zpError& rError, zimImportableInstance& instance, Entry& entry, uint32_t at)
    {
        Group& group = entry.groups[at];
        for (uint32_t i = 0; i < group.places.size(); ++i) {
            const Key key(at, i);
            for (const std::string& tag : group.places[i].tags)
                Forget(entry.byTag, tag, key);
            if (group.places[i].named)
                Forget(entry.byName, group.places[i].name, key);
        }
        entry.count -= group.places.size();
        group.places.clear();
        Targets found;
        instance.FindExistingTargetsBelow(rError, found, group.anchor);
        if (rError.IsError())
            return;
        for (auto& target : found) {
            Place place;
            zgiGeneralImport import(instance.GetFormSet());
            target->SetImportContext(rError, import);
            std::unique_ptr<zgiSourceTagList> tags(rError.IsOK() ? import.GetContextSourceTags(rError) : nullptr);
            if (rError.IsError())
                return;
            for (uint16_t i = 0; tags != nullptr && i < tags->GetCount(); ++i)
                if (const zgiSourceTag* tag = tags->GetAt(i))
                    place.tags.push_back(TagKey(*tag));
            zpError read(0);
            zpString name;
            target->GetText(read, name);
            place.named = read.IsOK();
            if (place.named)
                place.name = Upper(name.GetText());
            place.target = std::move(target);
            const Key key(at, uint32_t(group.places.size()));
            for (const std::string& tag : place.tags)
                entry.byTag[tag].insert(key);
            if (place.named)
                entry.byName[place.name].insert(key);
            group.places.push_back(std::move(place));
            ++entry.count;
        }
    }

    static void Forget(std::unordered_map<std::string, std::set<Key>>& map, const std::string& text, const Key& key)
    {
        const auto hit = map.find(text);
        if (hit == map.end())
            return;
        hit->second.erase(key);
        if (hit->second.empty())
            map.erase(hit);
    }

    bool mWalkEveryPlace;
    std::vector<std::string>* mTrace;
    std::unordered_map<std::string, Entry> mEntries;
};

void zimPayrollImportIndexDeleter::operator()(zimPayrollImportIndex* index) const noexcept { delete index; }

zimPayrollImportIndexPtr zimNewPayrollImportIndex(bool walkEveryPlace, std::vector<std::string>* trace)
{
    return zimPayrollImportIndexPtr(new zimPayrollImportIndex(walkEveryPlace, trace));
}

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
    zimPayrollImportIndex::Entry* entry = index != nullptr ? &index->For(rError, *instance) : nullptr;
    if (rError.IsError())
        return;
    std::unique_ptr<zimImportableMappingTarget> target;
    const char* how = "taken";
    if (entry != nullptr && entry->built) {
        const zimPayrollImportIndex::Place* place = zimPayrollImportIndex::Select(rError, *instance, *entry);
        if (rError.IsError())
            return;
        if (place != nullptr) {
            target = place->target->Clone();
            if (target == nullptr) {
                rError = zpCodedError(3, kThisFile, __LINE__, "no memory for the chosen place");
                return;
            }
        } else {
            how = "made";
            target = instance->CreateTarget(rError, zimPayrollImportIndex::Last(*entry));
        }
    } else {
        // The plain road: every place of the form set walked for this instance.
        Targets candidates;
        instance->FindExistingTargets(rError, candidates);
        if (rError.IsError())
            return;
        uint16_t at = 0;
        if (!candidates.empty() && instance->SelectExistingTarget(rError, candidates, at, nullptr)) {
            if (at >= candidates.size() || candidates[at] == nullptr) {
                rError = zpCodedError(3, kThisFile, __LINE__, "the chosen place is not among the candidates");
                return;
            }
            target = std::move(candidates[at]);
        }
        if (rError.IsError())
            return;
        if (target == nullptr) {
            how = "made";
            target = instance->CreateTarget(rError);
        }
    }
    if (index != nullptr)
        index->Trace(target.get(), target != nullptr ? how : "none", entry->built);
    std::unique_ptr<zccFormAddress> into;
    if (rError.IsOK() && target != nullptr && target->GetFormAddress() != nullptr)
        into.reset(new (std::nothrow) zccFormAddress(*target->GetFormAddress()));
    const bool imports = target != nullptr;
    if (rError.IsOK() && imports)
        instance->ImportInto(rError, target.release());
    if (index != nullptr)
        index->Imported(rError, *instance, *entry, imports, into.get());
}

// Roots imported between two returns of freed memory to the system.
constexpr size_t kTrimEvery = 4096;
// The shortest payroll text whose import gives its freed memory back at the end.
constexpr size_t kTrimFromTextBytes = 256 * 1024;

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
            factory->SetKeepMappings(!request.plainMapping);
            parser.reset(new zpipPayrollParser(rError, factory.get()));
            parser->SetDecodeEveryRecord(request.plainMapping);
        }
        if (rError.IsOK())
            parser->GetSupportedVersions(rError, versions);
        zpString version;
        if (rError.IsOK())
            version = SelectPayrollImportVersion(rError, versions, request.period);
        if (rError.IsOK())
            parser->Parse(rError, request.xml, version, nullptr, roots, parseStatus.get());
        zimPayrollImportIndex index(request.walkEveryPlace, request.placeTrace);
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
    // A small text frees little, and the give-back walks the whole heap, whose free pages the
    // run then faults back in.
    if (std::strlen(request.xml) >= kTrimFromTextBytes)
        _heapmin();
}
