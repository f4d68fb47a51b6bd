// The whole of zinAttTopicTree and the process-wide cache of the topic trees.

#include "Src/Low/AT/Intrview/inAtTree.h"

#include "Src/Low/AT/Intrview/inAtDlog.h"

#include <cstring>
#include <string>
#include <vector>
#include <new>

#include "Platform/Win32/StampedFindings.h"
#include "Platform/Win32/Win32File.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/Primary/pExcept.h"

// Loads a topic tree attribute, finds topics and routines in it, and keeps a process-wide list of
// which trees exist. Load checks the version, then binds the chunk lists to the attribute's own
// data, so those lists must go before that data is unloaded. Function blocks are only created
// there and are loaded on first use by LoadedBlock. Lookups pass through the name, handles or MC
// index to a chunk and element number, and then to the header or body. BuildTopicTreeCache must
// run before FindTopicTrees can match a name, and the trees found are loaded afresh for the
// caller.
static const char kThisFile[] = "Src/Low/AT/Intrview/inAtTree";

zinTopicTreeCache* fpTopicTreeCache = nullptr;

namespace {

// Code 202, for something that was not found, is the one code that passes false as the last
// argument.
zpError Fail(Error_t_t code, uint32_t line) { return zpError(zpExceptionBase(code, kThisFile, line, code != 202)); }

uint16_t LE16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// High half, dot, low half: 0x00010002 gives "1.2".
std::string VersionText(uint32_t v) { return std::to_string(v >> 16) + "." + std::to_string(v & 0xFFFF); }

// Binds element at data + at; the next offset, or 0 when it does not fit.
uint32_t Bind(zctAttVarElemBase& element, const uint8_t* data, uint32_t size, uint32_t at)
{
    // 0 is the failure answer, but it would also be accepted as a start offset. Callers therefore
    // test the result before they pass it on.
    if (at >= size)
        return 0;
    element.SetData(data + at, size - at);
    uint32_t n = element.GetSize();
    if (n == kAttElemUnreadable || uint64_t(at) + n > size)
        return 0;
    return at + n;
}

}  // namespace

zinAttTopicTree::zinAttTopicTree(zctFormSet* formSet, uint16_t id, uint16_t index)
    : zctAttBase(formSet, id), mTreeIndex(index)
{
    // Done in the constructor, so it comes before any Load of this tree.
    zinRegisterInterviewStatements();
    SetIndex(index);
}

zinAttTopicTree::~zinAttTopicTree()
{
    Drop();
}

// Used by the destructor and by a failed Load. Unlike Unload it ignores an error from the MC
// index, as neither of them could act on it.
void zinAttTopicTree::Drop()
{
    mHeaders.reset();
    mBodies.reset();
    mNames.reset();
    mHandles.reset();
    for (auto& b : mBlocks)
        b.reset();
    if (mMCIndex && mMCIndex->IsLoaded())
        mMCIndex->Unload();
    mMCIndex.reset();
}

zpError zinAttTopicTree::Load()
{
    zpError e = zctAttBase::Load();
    if (e.IsError())
        return e;
    // The order matters: the chunk lists may already be bound to the attribute's data, so they are
    // dropped before that data is unloaded.
    auto failed = [this](zpError error) {
        Drop();
        zctAttBase::Unload();
        return error;
    };
    const uint8_t* data = GetData();
    const uint32_t size = GetDataSize();
    // The part in front of the name takes 23 bytes: version 4, nine ids 18, root flag 1. At least
    // one more byte must follow.
    if (!data || size < 24)
        return failed(Fail(kinOutOfRange, __LINE__));
    // Little-endian. The top byte is widened to unsigned before the shift so that it cannot land
    // in the sign bit of an int.
    mVersion = uint32_t(data[0] | data[1] << 8 | data[2] << 16) | uint32_t(data[3]) << 24;
    // Only an exact match is accepted; old or new just selects the error code and the wording.
    if (mVersion != kinTopicTreeVersion) {
        const bool old = mVersion < kinTopicTreeVersion;
        zpError error = Fail(old ? kinTreeTooOld : kinTreeTooNew, __LINE__);
        zctFormSet* set = GetFormSet();
        std::string text = std::string("Formset: ") + (set ? set->GetIDText() : "") +
                           (old ? " Attribute version is too old. Engine is: " : " Engine version is too old. Engine is: ") +
                           VersionText(kinTopicTreeVersion) + " Attribute is: " + VersionText(mVersion);
        error.AddContext(zpCStringContext(kThisFile, __LINE__, text.c_str()));
        return failed(error);
    }
    uint16_t ids[9];
    // The ids lie at offsets 4 to 21, the last of them at 20.
    for (int i = 0; i < 9; ++i)
        ids[i] = LE16(data + 4 + 2 * i);
    mRootFlag = data[22];
    uint32_t at = 23;
    // With the flag set, 4 more bytes name the root header's chunk and element, and the name then
    // starts at 27 instead of 23.
    if (mRootFlag) {
        if (size < 28)
            return failed(Fail(kinOutOfRange, __LINE__));
        mRootChunk = LE16(data + 23);
        mRootOffset = LE16(data + 25);
        at = 27;
    }
    mMCIndexID = ids[8];
    zctFormSet* set = GetFormSet();
    mHeaders.reset(new (std::nothrow) zinAttLockChunkList(set, ids[0], mTreeIndex, GetAttributeType()));
    mBodies.reset(new (std::nothrow) zinAttLockChunkList(set, ids[1], mTreeIndex, GetAttributeType()));
    mNames.reset(new (std::nothrow) zinAttNameIndexChunkList(set, ids[2], mTreeIndex, GetAttributeType()));
    mHandles.reset(new (std::nothrow) zinAttHandlesChunkList(set, ids[3], mTreeIndex, GetAttributeType()));
    // The ids are not stored in block order: blocks 0 to 3 take ids 4, 7, 5 and 6.
    const uint16_t blockIDs[kBlockCount] = {ids[4], ids[7], ids[5], ids[6]};
    for (int b = 0; b < kBlockCount; ++b) {
        if (b == kControlComposites)
            mBlocks[b].reset(new (std::nothrow) zinAttControlCompositeBlock(set, blockIDs[b]));
        else
            mBlocks[b].reset(new (std::nothrow) zinAttFunctionBlock(set, blockIDs[b]));
        // Allocation failures are checked together further down, so a block may still be null
        // here.
        if (mBlocks[b]) {
            mBlocks[b]->SetIndex(mTreeIndex);
            mBlocks[b]->SetGroupBase(GetAttributeType());
        }
    }
    mMCIndex.reset(new (std::nothrow) zinAttMCTopicIndex(set, mMCIndexID));
    if (!mHeaders || !mBodies || !mNames || !mHandles || !mBlocks[0] || !mBlocks[1] || !mBlocks[2] || !mBlocks[3] ||
        !mMCIndex)
        return failed(Fail(3, __LINE__));
    // From here on the parts have no stored offsets; each starts where the one before it ended.
    // The name comes first, then headers, bodies, names and handles, and changing this order would
    // misread the data.
    zctAttString name;
    at = Bind(name, data, size, at);
    if (at)
        mName.Assign(name.GetText(), name.GetLength());
    for (zctAttVarElemBase* element : {static_cast<zctAttVarElemBase*>(mHeaders.get()),
                                       static_cast<zctAttVarElemBase*>(mBodies.get()),
                                       static_cast<zctAttVarElemBase*>(mNames.get()),
                                       static_cast<zctAttVarElemBase*>(mHandles.get())})
        if (at)
            at = Bind(*element, data, size, at);
    if (!at)
        return failed(Fail(kinOutOfRange, __LINE__));
    mMCIndex->SetIndex(mTreeIndex);
    mMCIndex->SetGroupBase(GetAttributeType());
    e = mMCIndex->Load();
    if (e.IsError()) {
        // The MC index is optional. When it is not found it is dropped, and a null mMCIndex then
        // means that the tree has none; other errors fail the whole load.
        if (e.GetCode() != 202)
            return failed(e);
        mMCIndex.reset();
    }
    return 0;
}

zpError zinAttTopicTree::Unload()
{
    // The lists are bound to the attribute's data, so they go before the base class unloads it.
    mHeaders.reset();
    mBodies.reset();
    mNames.reset();
    mHandles.reset();
    for (auto& b : mBlocks)
        b.reset();
    if (mMCIndex && mMCIndex->IsLoaded()) {
        zpError e = mMCIndex->Unload();
        // Leaves early with the attribute's data still loaded and the index kept, so a later call
        // can try again.
        if (e.IsError())
            return e;
    }
    mMCIndex.reset();
    mName.Assign("");
    // Lets a tree that is not loaded be unloaded without an error.
    if (IsLoaded())
        return zctAttBase::Unload();
    return 0;
}

zpError zinAttTopicTree::GetName(zpString& out) const { return out.Assign(mName); }

bool zinAttTopicTree::GetRootHeader(zpError& rError, zinAttTopicHeader& header)
{
    // False with rError still clear means that the tree has no root topic or no header list.
    if (rError.IsError() || !mHeaders || !mRootFlag)
        return false;
    rError = mHeaders->GetElement(mRootChunk, mRootOffset, header);
    return rError.IsOK();
}

bool zinAttTopicTree::GetFirstHeader(zpError& rError, zinAttTopicHeader& header)
{
    if (rError.IsError() || !mHeaders)
        return false;
    // First means element 0 of chunk 0, which need not be the root topic.
    rError = mHeaders->GetElement(0, 0, header);
    return rError.IsOK();
}

bool zinAttTopicTree::FindTopicName(zpError& rError, const char* name, zinAttNameIndexEntry& entry, uint16_t& chunk)
{
    // The caller gets the chunk number too; FindByName below uses it to release the name chunk
    // itself.
    return mNames && mNames->Find(rError, name, entry, chunk);
}

namespace {

template <class Element>
bool FindByName(zpError& rError, zinAttNameIndexChunkList* names, zinAttLockChunkList* list, const char* name,
                Element& element, bool header)
{
    if (rError.IsError() || !names || !list)
        return false;
    zinAttNameIndexEntry entry;
    uint16_t chunk = 0;
    bool found = names->Find(rError, name, entry, chunk);
    // Copied out now, because the chunk that holds the entry is released next.
    uint16_t c = header ? entry.GetHeaderChunk() : entry.GetBodyChunk();
    uint16_t n = header ? entry.GetHeaderElement() : entry.GetBodyElement();
    // Runs after a miss as well, since the search may have loaded a chunk. The tests skip a chunk
    // number that is out of range or not loaded.
    if (rError.IsOK() && names->IsChunkLoaded(chunk) && chunk < names->GetChunkCount()) {
        zpError released = names->ReleaseChunk(chunk);
        // A release error counts only for a found topic; after a miss it would hide the not-found
        // error below.
        if (released.IsError() && found)
            rError = released;
    }
    if (rError.IsError())
        return false;
    if (!found) {
        // A miss is an error here, unlike in FindHeaderForField, which just answers false.
        rError = Fail(kinTopicNotFound, __LINE__);
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, (std::string("topic not found: ") + name).c_str()));
        return false;
    }
    rError = list->GetElement(c, n, element);
    return rError.IsOK();
}

}  // namespace

bool zinAttTopicTree::FindTopicHeaderByName(zpError& rError, const char* name, zinAttTopicHeader& header)
{
    return FindByName(rError, mNames.get(), mHeaders.get(), name, header, true);
}

bool zinAttTopicTree::FindTopicBodyByName(zpError& rError, const char* name, zinAttTopicBody& body)
{
    return FindByName(rError, mNames.get(), mBodies.get(), name, body, false);
}

bool zinAttTopicTree::FindHeaderForField(zpError& rError, zinAttTopicHeader& header, const char* formID, uint16_t field)
{
    if (rError.IsError() || !mHandles || !mHeaders)
        return false;
    uint16_t c = 0, n = 0, chunk = 0;
    // No error is added for a field without a topic, so the caller must look at rError to tell a
    // miss from a failure.
    if (!mHandles->Find(rError, formID, field, c, n, chunk))
        return false;
    rError = mHeaders->GetElement(c, n, header);
    return rError.IsOK();
}

void zinAttTopicTree::GetMCTopicHeaders(zpError& rError, std::vector<std::unique_ptr<zinAttTopicHeader>>& out,
                                        const char* formA, const char* formB)
{
    if (rError.IsError() || !mMCIndex || !mHeaders)
        return;
    zinAttMCTopicIndexEntry key(formA, formB), entry;
    if (!mMCIndex->Find(key, entry))
        return;
    // Marks where this call's headers begin, so that a failure takes back only those. If out held
    // 2 and the third pair fails, it ends with 2 again.
    const size_t first = out.size();
    for (uint16_t i = 0; i < entry.GetPairCount() && rError.IsOK(); ++i) {
        uint16_t c = 0, n = 0;
        entry.GetPair(i, c, n);
        auto header = std::unique_ptr<zinAttTopicHeader>(new (std::nothrow) zinAttTopicHeader);
        if (!header) {
            rError = Fail(3, __LINE__);
            break;
        }
        rError = mHeaders->GetElement(c, n, *header);
        // A header is added only after it has been bound, so the cleanup below never releases the
        // chunk of a failed one.
        if (rError.IsOK())
            out.push_back(std::move(header));
    }
    if (rError.IsError()) {
        // Released before the resize, because ReleaseChunk needs the header object to find its
        // chunk.
        for (size_t i = first; i < out.size(); ++i)
            mHeaders->ReleaseChunk(*out[i]);
        out.resize(first);
    }
}

uint16_t zinAttTopicTree::GetMCTopicIndexCount() const { return mMCIndex ? mMCIndex->GetCount() : 0; }

zpError zinAttTopicTree::GetMCTopicIndexEntry(uint16_t index, zinAttMCTopicIndexEntry& entry) const
{
    if (!mMCIndex)
        return Fail(kinOutOfRange, __LINE__);
    zpError e = mMCIndex->GetAt(index, entry);
    // Whatever went wrong, the caller sees kinOutOfRange.
    return e.IsError() ? Fail(kinOutOfRange, __LINE__) : e;
}

void zinAttTopicTree::GetTopicNames(zpError& rError, std::vector<std::string>& out)
{
    if (rError.IsError() || !mNames)
        return;
    // Takes one chunk at a time and releases it before the next. Names gathered before an error
    // stay in out.
    for (uint16_t k = 0; k < mNames->GetChunkCount() && rError.IsOK(); ++k) {
        zinAttLockChunk* chunk = mNames->GetChunk(rError, k);
        if (!chunk)
            return;
        zinAttNameIndexEntry entry;
        for (uint16_t i = 0; i < chunk->GetCount(); ++i) {
            zpError e = chunk->GetAt(i, entry);
            if (e.IsError()) {
                rError = Fail(kinOutOfRange, __LINE__);
                // Leaves the inner loop only, so the chunk is still released below.
                break;
            }
            // Stored as a string of its own, which outlives the chunk.
            out.push_back(entry.GetName());
        }
        zpError released = mNames->ReleaseChunk(k);
        // An earlier error is kept in preference to one from the release.
        if (rError.IsOK())
            rError = released;
    }
}

uint16_t zinAttTopicTree::CountTopics(zpError& rError)
{
    std::vector<std::string> names;
    GetTopicNames(rError, names);
    // A 0 can mean an empty tree or a failure, so the caller checks rError.
    return rError.IsOK() ? uint16_t(names.size()) : 0;
}

zinAttFunctionBlock* zinAttTopicTree::LoadedBlock(zpError& rError, Block block)
{
    if (rError.IsError() || block >= kBlockCount || !mBlocks[block])
        return nullptr;
    zinAttFunctionBlock* b = mBlocks[block].get();
    // The first use loads the block. It then stays loaded until UnloadRoutines, Unload or Drop, so
    // later calls cost no load.
    if (!b->IsLoaded()) {
        rError = b->Load();
        if (rError.IsError())
            return nullptr;
    }
    return b;
}

uint16_t zinAttTopicTree::FindRoutine(zpError& rError, Block block, const char* name)
{
    zinAttFunctionBlock* b = LoadedBlock(rError, block);
    // 0 covers both an unknown name and a block that could not be loaded; rError tells them apart.
    return b ? b->FindByName(name) : 0;
}

uint16_t zinAttTopicTree::CountRoutines(zpError& rError, Block block)
{
    zinAttFunctionBlock* b = LoadedBlock(rError, block);
    return b ? b->CountRoutines() : 0;
}

bool zinAttTopicTree::GetRoutine(zpError& rError, Block block, uint16_t number, zpcAttRoutine& routine)
{
    zinAttFunctionBlock* b = LoadedBlock(rError, block);
    if (!b)
        return false;
    rError = b->GetRoutine(number, routine);
    return rError.IsOK();
}

void zinAttTopicTree::GetRoutineNames(zpError& rError, Block block, std::vector<std::string>& out)
{
    zinAttFunctionBlock* b = LoadedBlock(rError, block);
    zpcAttRoutine routine;
    // Routine numbers start at 1. A missing block or the first error ends the loop, and names
    // already added remain.
    for (uint16_t n = 1; b && n <= b->CountRoutines() && rError.IsOK(); ++n)
        if (GetRoutine(rError, block, n, routine))
            out.push_back(routine.GetName());
}

void zinAttTopicTree::UnloadRoutines(zpError& rError, Block block)
{
    // A block that was never loaded is left alone and is not an error.
    if (rError.IsError() || block >= kBlockCount || !mBlocks[block] || !mBlocks[block]->IsLoaded())
        return;
    rError = mBlocks[block]->Unload();
}

bool zinAttTopicTree::IsBlockLoaded(Block block) const
{
    return block < kBlockCount && mBlocks[block] && mBlocks[block]->IsLoaded();
}

zpError zinAttTopicTree::ReleaseHeaderChunk(const zinAttTopicHeader& header)
{
    // After Unload the header list is gone, so a late release answers kinBadChunk.
    return mHeaders ? mHeaders->ReleaseChunk(header) : Fail(kinBadChunk, __LINE__);
}

zpError zinAttTopicTree::ReleaseBodyChunk(const zinAttTopicBody& body)
{
    return mBodies ? mBodies->ReleaseChunk(body) : Fail(kinBadChunk, __LINE__);
}

// ---- cache ----

int zinTopicTreeInfo::Compare(const zpBase& other) const
{
    const auto* o = dynamic_cast<const zinTopicTreeInfo*>(&other);
    if (!o)
        return zpBase::Compare(other);
    // Tells equal from different and nothing more: -1 is no order, so this cannot serve for
    // sorting. The index is not compared, so two trees of one name in a form set count as equal.
    return mName == o->mName && mFormSet == o->mFormSet && mID == o->mID ? 0 : -1;
}

namespace {

std::string WriteNames(const std::vector<std::string>& names)
{
    std::string out;
    for (const std::string& name : names)
        fvplatform::AppendAnswerPart(out, name);
    return out;
}

bool ReadNames(const std::string& in, std::vector<std::string>& names)
{
    names.clear();
    std::string name;
    for (size_t at = 0; at < in.size();) {
        // A damaged record fails as a whole. names may then hold the parts read so far, which the
        // caller must clear.
        if (!fvplatform::ReadAnswerPart(in, at, name))
            return false;
        names.push_back(name);
    }
    // Keeps the positions, which become tree indexes, within 16 bits.
    return names.size() < 0xFFFF;
}

bool AddTopicTreeInfo(zpError& rError, const std::string& name, zctFormSet* set, uint16_t index)
{
    auto info = std::unique_ptr<zinTopicTreeInfo>(
        new (std::nothrow) zinTopicTreeInfo(name.c_str(), set, kinTopicTreeID, index));
    if (!info) {
        rError = Fail(3, __LINE__);
        return false;
    }
    fpTopicTreeCache->push_back(std::move(info));
    return true;
}

} // namespace

void BuildTopicTreeCache(zpError& rError, zctFormSetList* templates)
{
    // Does nothing while a cache exists, even a partly filled one left by an error;
    // ClearTopicTreeCache must come first for a new build.
    if (rError.IsError() || fpTopicTreeCache)
        return;
    fpTopicTreeCache = new (std::nothrow) zinTopicTreeCache;
    if (!fpTopicTreeCache) {
        rError = Fail(3, __LINE__);
        return;
    }
    if (!templates)
        return;
    for (zctFormSet* set : templates->GetFormSets()) {
        // The names a template file untouched since an earlier start held then.
        std::string finding, path, host, kept;
        fvplatform::FindingStamp before;
        const bool named = set->NameSoleFileFinding("topic tree names", finding, path);
        std::vector<std::string> names;
        // A remembered list replaces loading the trees. It is used only if the recall succeeds and
        // the record can be read completely.
        if (named && fvplatform::StampedFindings::Recall(finding, kept, before, host) && ReadNames(kept, names)) {
            // A name's position in the record is its tree index, which is why the record keeps the
            // scan order.
            for (size_t index = 0; index < names.size(); ++index)
                if (!AddTopicTreeInfo(rError, names[index], set, uint16_t(index)))
                    return;
            continue;
        }
        // A record that failed part way may have left names behind, and they would shift the
        // indexes of those added below.
        names.clear();
        // The stamp is taken before the trees are read, so the names are remembered against the
        // file as it was then and not as it may be after a change during the scan.
        const bool stamped = named && !(host = fvplatform::ToHostPath(path.c_str())).empty() &&
                             fvplatform::StampedFindings::Stamp(host, before);
        // Tree indexes run from 0 without gaps: the first one not found ends the scan of this form
        // set.
        for (uint32_t index = 0; index < 0xFFFF; ++index) {
            zinAttTopicTree tree(set, kinTopicTreeID, uint16_t(index));
            zpError e = tree.Load();
            // Tested before the general error check, because 202 is an error too but here only
            // marks the end.
            if (e.GetCode() == 202)
                break;
            if (e.IsError()) {
                rError = e;
                // Returning here skips Remember, so an incomplete list of names is never recorded.
                return;
            }
            zpString name;
            tree.GetName(name);
            names.emplace_back(name.GetText());
            if (!AddTopicTreeInfo(rError, names.back(), set, uint16_t(index)))
                return;
            tree.Unload();
        }
        if (stamped)
            fvplatform::StampedFindings::Remember(finding, host, before, WriteNames(names));
    }
}

void ClearTopicTreeCache() noexcept
{
    delete fpTopicTreeCache;
    // Set to null so that BuildTopicTreeCache can run again and FindTopicTrees does not follow a
    // dead pointer.
    fpTopicTreeCache = nullptr;
}

void FindTopicTrees(zpError& rError, std::vector<std::unique_ptr<zinAttTopicTree>>& out, const char* name,
                    uint16_t id, zctFormSet* formSet)
{
    if (rError.IsError())
        return;
    zpString upper;
    rError = upper.Assign(name);
    // The cached names are compared exactly, so the lookup works with any case only as long as the
    // cache holds upper-case names.
    if (rError.IsOK())
        rError = upper.MakeUpper();
    if (rError.IsError())
        return;
    bool matched = false;
    if (fpTopicTreeCache)
        for (const auto& info : *fpTopicTreeCache) {
            // The form set is matched by address, so an equal set in another object does not
            // count.
            if (!(info->GetName() == upper) || info->GetFormSet() != formSet || info->GetID() != id)
                continue;
            // Set before the load, so a tree that is known but fails to load reports its own error
            // and not 202.
            matched = true;
            auto tree = std::unique_ptr<zinAttTopicTree>(new (std::nothrow) zinAttTopicTree(formSet, id, info->GetIndex()));
            if (!tree) {
                rError = Fail(3, __LINE__);
                return;
            }
            rError = tree->Load();
            if (rError.IsError())
                return;
            // Several trees may share a name under different indexes, and each match is added.
            // Those added before a failure stay in out.
            out.push_back(std::move(tree));
        }
    // Also reached when no cache has been built, which looks the same to the caller as an unknown
    // name.
    if (!matched) {
        rError = Fail(202, __LINE__);
        std::string text = std::string("Could not find topic tree named ") + name + " in fpTopicTreeCache.";
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, text.c_str()));
    }
}

std::string zinJoinWithDefault(const std::string& a, const std::string& b, const std::string& c)
{
    // Only the last part has a fallback: "A", "." and an empty third part give "A.?".
    return a + b + (c.empty() ? "?" : c);
}
