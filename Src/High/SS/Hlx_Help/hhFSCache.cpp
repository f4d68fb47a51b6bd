// zhhFormSetCache: the help content servers built, rebuilt, checked and found.

#include "Src/High/SS/Hlx_Help/hhFSCache.h"

#include <cstring>
#include <new>
#include <string>

#include "Platform/Win32/StampedFindings.h"
#include "Src/High/SS/Hlx_Help/hhCache.h"
#include "Src/High/SS/Hlx_Help/hhConSrv.h"
#include "Src/High/SS/Hlx_Help/hhMenu.h"
#include "Src/High/SS/Hlx_Help/hhTopLst.h"
#include "Src/High/SS/Hlx_Help/hhUtil.h"
#include "Src/Low/AT/Help/hhVerChk.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/Primary/pErrCtx.h"

namespace {

// Keeps the help cache files in step with their templates and hands out the content servers read
// from them. The static path runs from UpdateAll through UpdateCache to IsSound and, for a file
// that fails the check, to RebuildCache and BuildCache; it touches no registry entry. The instance
// path runs from GetServer through FindEntry to LoadServer, which reads files but builds none, so
// UpdateCache has to come first where a file is missing or stale. ReadMenu and ReadTopicList open
// the file on each call. Shared state is the entries with their counts, the preload flag and the
// process-wide generation number.
const char kThisFile[] = "Src/High/SS/Hlx_Help/hhFSCache";
// Raised by UpdateAll after the templates verify but before their files are updated: a run that
// fails later still counts, one that fails VerifyAll does not.
uint32_t gHelpCacheGeneration = 0;

// What a sound help cache was found for: the template's id and sum, which the file's header carries.
std::string SoundFinding(zctFormSet* formSet)
{
    return std::string("help cache sound for ") + formSet->GetIDText() + " " + std::to_string(formSet->GetCheckSum());
}

// Two template objects with the same id text count as one. Null matches nothing, not even another
// null.
bool SameId(zctFormSet* a, zctFormSet* b)
{
    return a != nullptr && b != nullptr && std::strcmp(a->GetIDText(), b->GetIDText()) == 0;
}

}  // namespace

uint32_t zhhHelpCacheGeneration() noexcept { return gHelpCacheGeneration; }

zhhFormSetCache::zhhFormSetCache(zpError& rError, const zosPath& folder)
{
    if (rError.IsOK())
        mFolder = folder;
}

// Defaulted here because the header only forward-declares zhhContentServer, and destroying the
// entries needs the complete type.
zhhFormSetCache::~zhhFormSetCache() = default;

void zhhFormSetCache::BuildCache(zpError& rError, zhhHelpCache& cache, zctFormSet* formSet)
{
    if (rError.IsError())
        return;
    zhhTopicList topics;
    zhhMenu menu;
    zhhContentServer server(rError, formSet);
    if (rError.IsError())
        return;
    // The attribute's value is the number of subfiles, numbered from 0: a value of 3 loads 0, 1
    // and 2, and a value of 0 skips the loop.
    const uint16_t subfiles = formSet->QueryAttribute(khhVersionAttribute, 65535);
    // Has to precede the loop, where each subfile's stamp is checked against the server's
    // compression.
    server.EnsureCompression(rError);
    for (uint16_t s = 0; s < subfiles && rError.IsOK(); ++s) {
        zhhAttVersionCheck stamp(formSet, s);
        rError = stamp.Load();
        if (rError.IsError())
            break;
        // A subfile whose stamp is not compatible adds neither content nor topics; the loop goes
        // on with the next one unless an error is set.
        if (stamp.IsCompatible(server.GetCompression()) != 0) {
            server.LoadSubfile(rError, formSet, s);
            topics.AddFromSubfile(rError, formSet, s);
        }
        stamp.Unload();
    }
    server.Finish(rError);
    cache.WriteServer(rError, server);
    bool hasMenu = false;
    if (rError.IsOK()) {
        menu.Build(rError, formSet);
        // Code 202 from the menu build is not a failure: the error is cleared, hasMenu stays false
        // and the menu is written as it stands.
        if (rError.GetCode() == 202)
            rError = 0;
        else
            hasMenu = rError.IsOK();
    }
    cache.WriteMenu(rError, menu);
    cache.WriteTopicList(rError, topics);
    // Reported only after all sections are written. With 0 subfiles and code 202 from the menu the
    // result is khhErrFormSetWithoutHelp; with 2 subfiles and the same 202 it is success.
    if (rError.IsOK() && !hasMenu && subfiles == 0)
        rError = khhErrFormSetWithoutHelp;
}

void zhhFormSetCache::RebuildCache(zpError& rError, zhhHelpCache& cache, zctFormSet* formSet)
{
    cache.SetFormSet(formSet);
    cache.Open(rError);
    cache.OpenStream(rError, zhhHelpCache::kWrite);
    BuildCache(rError, cache, formSet);
    // The build's error is the result; a file left with zero offsets stays invalid.
    zpError closing(0);
    cache.Close(closing);
    // A failed close replaces success or the without-help result, but not a real build error,
    // which would otherwise be hidden.
    if (rError.IsOK() || rError.GetCode() == khhErrFormSetWithoutHelp)
        if (closing.IsError())
            rError = closing;
}

bool zhhFormSetCache::IsSound(zhhHelpCache& cache, zctFormSet* formSet)
{
    if (cache.IsValid() == 0)
        return false;
    zpError error(0);
    zhhContentServer server(error, formSet);
    zhhMenu menu;
    zhhTopicList topics;
    // The deferral is a static setting shared by all content servers, so the earlier value is kept
    // and put back right after the read.
    const uint16_t defer = zhhContentServer::SetDeferCompression(1);
    cache.ReadServer(error, server);
    zhhContentServer::SetDeferCompression(defer);
    cache.ReadMenu(error, menu);
    cache.ReadTopicList(error, topics);
    return error.IsOK();
}

void zhhFormSetCache::UpdateCache(zpError& rError, const zosPath& folder, zctFormSet* formSet)
{
    if (rError.IsError())
        return;
    if (formSet == nullptr) {
        rError = zhhError(103, kThisFile, __LINE__);
        return;
    }
    zhhHelpCache cache(rError, folder, formSet);
    cache.Open(rError);
    // A file found sound for this template before, untouched since, is sound again.
    if (rError.IsOK()) {
        const std::string asGiven = cache.GetHostPathAsGiven();
        if (fvplatform::StampedFindings::Holds(SoundFinding(formSet) + " in " + asGiven, asGiven))
            return;
    }
    const std::string host = rError.IsOK() ? cache.GetHostPath() : std::string();
    const std::string finding = SoundFinding(formSet) + " in " + host;
    fvplatform::FindingStamp before;
    // Stamped before the file is read, so the finding remembered below belongs to the state the
    // check started from, not to a later one.
    const bool stamped = rError.IsOK() && fvplatform::StampedFindings::Stamp(host, before);
    cache.OpenStream(rError, zhhHelpCache::kRead);
    // These three codes lead to the soundness check and from there to a rebuild instead of failing
    // the update. Any other open error goes back to the caller and the file is not rebuilt.
    if (rError.GetCode() == 117 || rError.GetCode() == 146 || rError.GetCode() == khhErrMalformedRecord)
        rError = 0;
    if (rError.IsError())
        return;
    const bool sound = IsSound(cache, formSet);
    zpError ignored(0);
    cache.Close(ignored);
    if (sound) {
        if (stamped)
            fvplatform::StampedFindings::Remember(finding, host, before);
        return;
    }
    RebuildCache(rError, cache, formSet);
    // A template without help is a normal outcome for the caller, so one such template does not
    // stop UpdateAll.
    if (rError.GetCode() == khhErrFormSetWithoutHelp)
        rError = 0;
    if (rError.IsError()) {
        const std::string text = "Could not open/write Help Cache to " + cache.GetHostPath();
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, text.c_str()));
    }
}

void zhhFormSetCache::UpdateAll(zpError& rError, const zosPath& folder, zctFormSetList& templates)
{
    templates.VerifyAll(rError);
    if (rError.IsError())
        return;
    ++gHelpCacheGeneration;
    for (zctFormSet* formSet : templates.GetFormSets()) {
        UpdateCache(rError, folder, formSet);
        if (rError.IsError())
            return;
    }
    if (zctFormSet* application = templates.GetApplicationFormSet())
        UpdateCache(rError, folder, application);
}

zhhFormSetCache::Entry* zhhFormSetCache::FindEntry(zctFormSet* formSet) const
{
    for (const auto& entry : mEntries)
        if (SameId(entry->server->GetFormSet(), formSet))
            return entry.get();
    return nullptr;
}

uint32_t zhhFormSetCache::GetReferenceCount(zctFormSet* formSet) const
{
    const Entry* entry = FindEntry(formSet);
    return entry != nullptr ? entry->count : 0;
}

// Reads a server from its file and registers it with a count of 1 for the caller. A file that
// opens but is not valid gives null with rError still OK, so callers must test the pointer as
// well.
zhhContentServer* zhhFormSetCache::LoadServer(zpError& rError, zctFormSet* formSet)
{
    if (rError.IsError())
        return nullptr;
    zhhHelpCache cache(rError, mFolder, formSet);
    cache.Open(rError);
    cache.OpenStream(rError, zhhHelpCache::kRead);
    zhhContentServer* result = nullptr;
    if (rError.IsOK() && cache.IsValid() != 0) {
        std::unique_ptr<Entry> entry(new (std::nothrow) Entry());
        if (entry)
            entry->server.reset(new (std::nothrow) zhhContentServer(rError, formSet));
        if (!entry || !entry->server) {
            rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
        } else {
            cache.ReadServer(rError, *entry->server);
            entry->server->Finish(rError);
            // Registered only after both the read and Finish succeed; a half-read server is
            // destroyed with the local entry.
            if (rError.IsOK()) {
                entry->count = 1;
                try {
                    mEntries.push_back(std::move(entry));
                    result = mEntries.back()->server.get();
                } catch (const std::bad_alloc&) {
                    rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
                }
            }
        }
    }
    zpError ignored(0);
    cache.Close(ignored);
    return result;
}

zhhContentServer* zhhFormSetCache::GetServer(zpError& rError, zctFormSet* formSet)
{
    if (rError.IsError() || formSet == nullptr)
        return nullptr;
    if (Entry* entry = FindEntry(formSet)) {
        // A preloaded registry ignores releases, so it does not count further requests either.
        if (mPreloaded == 0)
            ++entry->count;
        return entry->server.get();
    }
    return LoadServer(rError, formSet);
}

// Finds the entry by id text and drops one reference. After two GetServer calls the count is 2:
// the first release leaves 1, the second destroys the server, and pointers to it must not be used
// again.
void zhhFormSetCache::ReleaseServer(zhhContentServer* server)
{
    if (mPreloaded != 0 || server == nullptr)
        return;
    for (auto at = mEntries.begin(); at != mEntries.end(); ++at) {
        if (!SameId((*at)->server->GetFormSet(), server->GetFormSet()))
            continue;
        if ((*at)->count > 0)
            --(*at)->count;
        if ((*at)->count == 0)
            mEntries.erase(at);
        return;
    }
}

// Opens the file for one read and closes it again. An invalid file is an error here, unlike in
// LoadServer. The callback runs even when an error is already set; it works on the same rError
// through its capture.
template <class Read>
void zhhFormSetCache::ReadFromFile(zpError& rError, zctFormSet* formSet, Read read)
{
    if (rError.IsError())
        return;
    zhhHelpCache cache(rError, mFolder, formSet);
    cache.Open(rError);
    cache.OpenStream(rError, zhhHelpCache::kRead);
    if (rError.IsOK() && cache.IsValid() == 0)
        rError = zhhError(khhErrMalformedRecord, kThisFile, __LINE__);
    read(cache);
    zpError ignored(0);
    cache.Close(ignored);
}

void zhhFormSetCache::ReadMenu(zpError& rError, zhhMenu& menu, zctFormSet* formSet)
{
    ReadFromFile(rError, formSet, [&](zhhHelpCache& cache) { cache.ReadMenu(rError, menu); });
}

void zhhFormSetCache::ReadTopicList(zpError& rError, zhhTopicList& topics, zctFormSet* formSet)
{
    ReadFromFile(rError, formSet, [&](zhhHelpCache& cache) { cache.ReadTopicList(rError, topics); });
}

void zhhFormSetCache::PreloadAll(zpError& rError, zctFormSetList& templates)
{
    if (rError.IsError())
        return;
    // Set before loading, so the servers stay registered whatever is released later. The flag
    // stays on even if a template then fails to verify or load.
    mPreloaded = 1;
    templates.VerifyAll(rError);
    if (rError.IsError())
        return;
    mEntries.reserve(templates.GetFormSets().size() + 1);
    for (zctFormSet* formSet : templates.GetFormSets()) {
        GetServer(rError, formSet);
        if (rError.IsError())
            return;
    }
    if (zctFormSet* application = templates.GetApplicationFormSet())
        GetServer(rError, application);
}
