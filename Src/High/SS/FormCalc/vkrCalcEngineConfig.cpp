// The whole of vkrCalcEngineConfig and CalcContent: the engine's content and where its library lies.

#include "Src/High/SS/FormCalc/vkrCalcEngineConfig.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

#include "Platform/Win32/Win32File.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctGistLib.h"

namespace {

// Feeds the calculation engine from the attributes of the form-set templates and finds the
// engine's library file. The constructor decides for each form set, from a kept answer or a trial
// load, whether it has content. The engine then walks the contents with a cursor, and a content
// answers from its kept record where it can, reads the attribute where it cannot, and adds what it
// read to the record. Leaving or destroying a content writes an enlarged record back for later
// starts. Parsed records are shared within the process under a mutex, so a content copies a shared
// one before changing it.
template <class Attribute>
std::unique_ptr<zctAttCompressedStringList> MakeList(zctFormSet* formSet)
{
    return std::make_unique<Attribute>(formSet);
}

// A trial load that leaves nothing loaded; the content loads the attribute again when the cursor
// reaches it.
bool HasEngineContent(zctFormSet* formSet)
{
    zAttQknMeFDataTypes types(formSet);
    const bool loaded = types.Load().IsOK();
    if (loaded)
        types.Unload();
    return loaded;
}

// A kept content larger than this is read from its file at every start.
constexpr size_t kMostKeptBytes = size_t(8) << 20;

} // namespace

// What a content's attributes gave when read: its texts, each list's length
// and the texts of it the engine asked for.
struct vkrCalcEngineConfig::CalcContent::Kept {
    struct List {
        // Tells a list whose length was never asked for from one whose length is 0.
        bool counted = false;
        uint16_t count = 0;
        // Sparse: an index is present only once its text was asked for, so a missing index means
        // not yet read, not empty.
        std::map<uint16_t, std::string> texts;
    };
    // A form set whose MeF data types do not load has no engine content.
    bool none = false;
    std::string types;
    std::string config;
    List lists[6];

    // The layout is a marker byte, the two texts, then for each list a flag (1 byte), its length
    // (2), the number of kept texts (4) and each text after its index (2). Read takes the parts in
    // the same order and widths, so the two must change together.
    std::string Write() const
    {
        std::string out(1, none ? 'N' : 'C');
        if (none)
            return out;
        auto put = [&out](uint64_t value, int bytes) {
            // Lowest byte first, whatever the machine's byte order: a length of 300 in two bytes
            // is 0x2C, 0x01.
            for (int i = 0; i < bytes; ++i)
                out += static_cast<char>((value >> (8 * i)) & 0xFF);
        };
        auto text = [&out](const std::string& t) { fvplatform::AppendAnswerPart(out, t); };
        text(types);
        text(config);
        for (const List& list : lists) {
            put(list.counted ? 1 : 0, 1);
            put(list.count, 2);
            put(list.texts.size(), 4);
            for (const auto& [index, t] : list.texts) {
                put(index, 2);
                text(t);
            }
        }
        return out;
    }

    // False for an unknown marker, an answer that ends early or one with bytes left over. The
    // object may be partly filled by then, so a caller has to discard it.
    bool Read(const std::string& in)
    {
        if (in.empty() || (in[0] != 'N' && in[0] != 'C'))
            return false;
        none = in[0] == 'N';
        if (none)
            return in.size() == 1;
        size_t at = 1;
        auto get = [&](int bytes, uint64_t& value) {
            // Compares with what is left before anything is read, so a short answer fails here and
            // the position stays put.
            if (in.size() - at < size_t(bytes))
                return false;
            value = 0;
            for (int i = 0; i < bytes; ++i)
                value |= uint64_t(static_cast<unsigned char>(in[at + size_t(i)])) << (8 * i);
            at += size_t(bytes);
            return true;
        };
        auto text = [&](std::string& t) { return fvplatform::ReadAnswerPart(in, at, t); };
        if (!text(types) || !text(config))
            return false;
        for (List& list : lists) {
            uint64_t counted = 0, count = 0, entries = 0;
            if (!get(1, counted) || !get(2, count) || !get(4, entries))
                return false;
            list.counted = counted != 0;
            list.count = static_cast<uint16_t>(count);
            // The number of entries is taken from the answer, but each round must read an index,
            // so too large a number ends in a failed read when the bytes run out.
            for (uint64_t e = 0; e < entries; ++e) {
                uint64_t index = 0;
                std::string t;
                if (!get(2, index) || !text(t))
                    return false;
                list.texts[static_cast<uint16_t>(index)] = std::move(t);
            }
        }
        return at == in.size();
    }
};

namespace {

// Contents parsed from kept answers, by the answer each was parsed from (the very object the
// finding holds): a start that recalls the same answer takes the parsed content as it is, and
// copies it only to add to it. The answer is held here, so its identity stands for its bytes;
// a finding remembered anew holds a new answer, which is parsed afresh. Only answers that read
// are kept; the latest few, within a bound on their bytes.
using Kept = vkrCalcEngineConfig::CalcContent::Kept;
struct ParsedAnswer {
    std::shared_ptr<const std::string> answer;
    std::shared_ptr<Kept> kept;
};
constexpr size_t kParsedAnswers = 8;
constexpr size_t kParsedBytes = size_t(16) << 20;
// Read and written only with ParsedMutex held, like the table of parsed answers.
bool gShareParsedContents = true;

std::mutex& ParsedMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<ParsedAnswer>& Parsed()
{
    static std::vector<ParsedAnswer> parsed;
    return parsed;
}

// The content the answer holds, shared with earlier starts when one parsed it; null when it does not read.
std::shared_ptr<Kept> ParsedContent(const std::shared_ptr<const std::string>& answer, bool& shared)
{
    shared = false;
    {
        // The lock is released while an answer is parsed, so a long parse does not hold up other
        // starts. Two starts that miss together each parse it and may each add an entry; the
        // lookup takes the older.
        std::lock_guard<std::mutex> lock(ParsedMutex());
        if (gShareParsedContents)
            for (const ParsedAnswer& parsed : Parsed())
                if (parsed.answer == answer) {
                    shared = true;
                    return parsed.kept;
                }
    }
    auto kept = std::make_shared<Kept>();
    if (!kept->Read(*answer))
        return nullptr;
    std::lock_guard<std::mutex> lock(ParsedMutex());
    // Not entered in the table, so shared stays false and the caller may change the content in
    // place.
    if (!gShareParsedContents || answer->size() > kParsedBytes)
        return kept;
    std::vector<ParsedAnswer>& parsed = Parsed();
    // The total includes the new answer, and the oldest entries go first. With two answers of 6
    // MiB held, a third makes 18 MiB, over the bound of 16, so one goes and 12 remain. An answer
    // within the bound fits at the latest once the table is empty.
    size_t bytes = answer->size();
    for (const ParsedAnswer& p : parsed)
        bytes += p.answer->size();
    while (!parsed.empty() && (parsed.size() >= kParsedAnswers || bytes > kParsedBytes)) {
        bytes -= parsed.front().answer->size();
        parsed.erase(parsed.begin());
    }
    parsed.push_back({answer, kept});
    // The table now holds the content too, so even the start that parsed it must copy before
    // adding.
    shared = true;
    return kept;
}

} // namespace

// Turning sharing off empties the table, but contents already handed out stay alive through their
// own pointers and still count as shared.
bool vkrCalcEngineConfig::SetShareParsedContents(bool on)
{
    std::lock_guard<std::mutex> lock(ParsedMutex());
    const bool previous = gShareParsedContents;
    gShareParsedContents = on;
    if (!on)
        Parsed().clear();
    return previous;
}

vkrCalcEngineConfig::CalcContent::CalcContent(zctFormSet* formSet)
    : mFormSet(formSet), mAgency(zAttQknMeFDataTypes::ReadAgency(formSet))
{
    // The position in this array is the list number used by the engine's slots, by mPositions and
    // by the lists of the kept record; a changed order would give kept texts to the wrong list.
    // Nothing is loaded yet.
    mLists[0] = MakeList<zAttQknCalcGraphs>(formSet);
    mLists[1] = MakeList<zAttQknMeFConstants>(formSet);
    mLists[2] = MakeList<zAttQknExplanationTemplates>(formSet);
    mLists[3] = MakeList<zAttQknFriendlyNames>(formSet);
    mLists[4] = MakeList<zAttQknDerivedGistDefinitions>(formSet);
    mLists[5] = MakeList<zAttQknGroupNodes>(formSet);
}

vkrCalcEngineConfig::CalcContent::CalcContent(zctFormSet* formSet, std::shared_ptr<Kept> kept, bool shared,
                                             const std::string& finding, const std::string& host,
                                             const fvplatform::FindingStamp& before)
    : CalcContent(formSet)
{
    // A null kept means the file has a stamp but no usable answer: an empty record is then started
    // for this run to fill. Both flags are set first because the pointer is moved from below.
    mKeptAtStart = kept != nullptr;
    mKeptShared = kept != nullptr && shared;
    mKept = kept ? std::move(kept) : std::make_shared<Kept>();
    mFinding = finding;
    mHost = host;
    mBefore = before;
    mStamped = true;
}

// An engine that stops inside a content never moves past it; this call still keeps what was read.
vkrCalcEngineConfig::CalcContent::~CalcContent() { Unload(); }

bool vkrCalcEngineConfig::CalcContent::NextGroupNodes() { return vkrCalcEngineConfig::NextOf(*this, 5); }
bool vkrCalcEngineConfig::CalcContent::GroupNodesDone() { return vkrCalcEngineConfig::DoneOf(*this, 5); }
std::string vkrCalcEngineConfig::CalcContent::GetGroupNodes() { return vkrCalcEngineConfig::GetOf(*this, 5); }

void vkrCalcEngineConfig::CalcContent::Load()
{
    if (mLoaded || mFormSet == nullptr)
        return;
    // Never reset, so a content loads once and a later call returns at once, even after Unload.
    mLoaded = true;
    if (mKeptAtStart) {
        mMefDataTypes = mKept->types;
        mCalcConfig = mKept->config;
        return;
    }
    zAttQknMeFDataTypes types(mFormSet);
    const bool typesLoaded = types.Load().IsOK();
    std::string text;
    if (typesLoaded && types.GetText(text).IsOK())
        mMefDataTypes = text;
    zAttQknCalcConfig config(mFormSet);
    const bool configLoaded = config.Load().IsOK();
    text.clear();
    if (configLoaded && config.GetText(text).IsOK())
        mCalcConfig = text;
    if (configLoaded)
        config.Unload();
    if (typesLoaded)
        types.Unload();
    // A record exists only for a stamped content; without one the texts serve this run alone.
    if (mKept) {
        Own().types = mMefDataTypes;
        Own().config = mCalcConfig;
        mReadMore = true;
    }
}

// True before Load, after the content was passed, or without a record; the attribute is then asked
// directly and nothing is recorded.
bool vkrCalcEngineConfig::CalcContent::FromFile(int) const { return !mLoaded || mPassed || !mKept; }

uint16_t vkrCalcEngineConfig::CalcContent::Count(int n)
{
    if (FromFile(n))
        return List(n).GetCount();
    if (!mKept->lists[n].counted) {
        // Read before Own is called, as Own may replace the record.
        const uint16_t count = List(n).GetCount();
        Kept::List& kept = Own().lists[n];
        kept.count = count;
        kept.counted = true;
        mReadMore = true;
    }
    return mKept->lists[n].count;
}

std::string vkrCalcEngineConfig::CalcContent::TextAt(int n, uint16_t i)
{
    auto read = [this, n, i] {
        std::string text;
        if (List(n).GetTextAt(i, text).IsError())
            text.clear();
        return text;
    };
    if (FromFile(n))
        return read();
    // This reference points into the current record and must not be used after Own below, which
    // may put a copy in its place.
    const auto& texts = mKept->lists[n].texts;
    const auto found = texts.find(i);
    if (found != texts.end())
        return found->second;
    std::string text = read();
    mReadMore = true;
    return Own().lists[n].texts[i] = std::move(text);
}

// Every change to the record goes through here. The first change to a shared record copies it, and
// later ones write to that copy.
vkrCalcEngineConfig::CalcContent::Kept& vkrCalcEngineConfig::CalcContent::Own()
{
    if (mKeptShared) {
        mKept = std::make_shared<Kept>(*mKept);
        mKeptShared = false;
    }
    return *mKept;
}

void vkrCalcEngineConfig::CalcContent::Keep()
{
    // Nothing is written when the recalled record answered everything.
    if (!mStamped || !mReadMore || !mKept)
        return;
    mReadMore = false;
    std::string written = mKept->Write();
    // The stamp dates from before the file was read, not from now, so the record is not tied to a
    // state of the file that came after the reading.
    if (written.size() <= kMostKeptBytes)
        fvplatform::StampedFindings::Remember(mFinding, mHost, mBefore, written);
}

zctAttCompressedStringList& vkrCalcEngineConfig::CalcContent::List(int n)
{
    // Load errors are not reported: a list that does not load is empty.
    if (mLoaded && !mListsAsked[n]) {
        // Set before the load, so a list that fails to load is not tried again.
        mListsAsked[n] = true;
        (void)mLists[n]->Load();
    }
    return *mLists[n];
}

void vkrCalcEngineConfig::CalcContent::Unload()
{
    // Keep has to run before mPassed is set; mPassed then stops a second write when the destructor
    // calls again.
    if (mLoaded && !mPassed)
        Keep();
    mPassed = mLoaded;
    // A content passed is not read again.
    for (bool& asked : mListsAsked)
        asked = true;
    for (auto& list : mLists)
        if (list->IsLoaded())
            list->Unload();
}

vkrCalcEngineConfig::vkrCalcEngineConfig(zctFormSetList* templates) : mTemplates(templates)
{
    if (templates != nullptr)
        for (zctFormSet* formSet : templates->GetFormSets()) {
            if (formSet == nullptr)
                continue;
            // A template file untouched since an earlier start holds what that start read of it.
            std::string finding, path, host;
            std::shared_ptr<const std::string> answer;
            fvplatform::FindingStamp before;
            const bool named = formSet->NameSoleFileFinding("calc content", finding, path);
            std::shared_ptr<CalcContent::Kept> kept;
            bool shared = false;
            if (named && fvplatform::StampedFindings::RecallShared(finding, answer, before, host))
                kept = ParsedContent(answer, shared);
            bool stamped = kept != nullptr;
            // The stamp is taken before the trial load below opens the file.
            if (named && !kept) {
                host = fvplatform::ToHostPath(path.c_str());
                stamped = !host.empty() && fvplatform::StampedFindings::Stamp(host, before);
            }
            if (kept && kept->none)
                continue;
            if (!kept && !HasEngineContent(formSet)) {
                if (stamped) {
                    // Remembering that there is no content spares later starts the trial load.
                    CalcContent::Kept none;
                    none.none = true;
                    fvplatform::StampedFindings::Remember(finding, host, before, none.Write());
                }
                continue;
            }
            mHasContent = true;
            mContents.push_back(stamped ? std::make_shared<CalcContent>(formSet, kept, shared, finding, host, before)
                                        : std::make_shared<CalcContent>(formSet));
        }
    // The cursor starts past the end: until FirstContent is called, ContentsDone is true and
    // NextContent returns false.
    mCursor = mContents.size();
}

vkrCalcEngineConfig::~vkrCalcEngineConfig() = default;

std::string vkrCalcEngineConfig::GetTaxYear()
{
    if (mCursor >= mContents.size())
        return {};
    // A year that cannot be read becomes an empty string instead of an exception passing into the
    // engine.
    try {
        return zAttQknMeFDataTypes::ReadTaxYear(Current().mFormSet);
    } catch (const std::exception&) {
        return {};
    }
}

void vkrCalcEngineConfig::FirstContent()
{
    mCursor = 0;
    if (mHasContent)
        Current().Load();
}

bool vkrCalcEngineConfig::NextContent()
{
    if (mCursor >= mContents.size())
        return false;
    // Unload comes before the step because Current follows the cursor. With two contents the first
    // call moves to the second and returns true; the next unloads that one too and returns false.
    Current().Unload();
    ++mCursor;
    if (mCursor >= mContents.size())
        return false;
    Current().Load();
    return true;
}

vkrCalcEngineConfig::CalcContent& vkrCalcEngineConfig::Current()
{
    // Past the last content the engine gets an empty one rather than a fault.
    static CalcContent none(nullptr);
    return mCursor < mContents.size() ? *mContents[mCursor] : none;
}

// Returns whether a text stands at the new position. In a list of 3, stepping from 1 to 2 gives
// true and from 2 to 3 gives false, after which DoneOf is true.
bool vkrCalcEngineConfig::NextOf(CalcContent& content, int n)
{
    ++content.mPositions[n];
    return content.mPositions[n] < content.Count(n);
}

bool vkrCalcEngineConfig::DoneOf(CalcContent& content, int n) { return content.mPositions[n] >= content.Count(n); }

std::string vkrCalcEngineConfig::GetOf(CalcContent& content, int n) { return content.TextAt(n, content.mPositions[n]); }

std::string vkrSharedLibFilenameProvider::GetInstallationFolder()
{
    // The library's own file does not move while it is loaded; asking the loader walks every
    // symbol table of the process, which was a sixth of an engine start.
    static const std::string folder = FindInstallationFolder();
    return folder;
}

// Looks up the module that contains one of this class's own functions. The path is made canonical,
// so a library reached through a symbolic link gives the folder of the real file.
std::string vkrSharedLibFilenameProvider::FindInstallationFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&vkrSharedLibFilenameProvider::GetInstallationFolder), &info) == 0 ||
        info.dli_fname == nullptr)
        return {};
    std::error_code error;
    const std::filesystem::path file = std::filesystem::canonical(info.dli_fname, error);
    return error ? std::string() : file.parent_path().string();
}

// The first source that yields a path wins: options, then environment, then the installation
// folder. An empty result means none did, and the collected reason is dropped.
std::string vkrSharedLibFilenameProvider::GetFilename()
{
    std::string reason;
    std::string path = GetOptionsGistLibraryCandidate(reason);
    if (path.empty())
        path = GetEnvironmentGistLibraryCandidate(reason);
    if (path.empty()) {
        const std::string folder = GetInstallationFolder();
        if (!folder.empty()) {
            const std::string candidate = AppendGistLibraryRelativePath(folder);
            // Its refusal is not reported, so a file that cannot be opened is not walked to.
            if (FileExists(candidate) && IsTrustedGistLibraryFile(candidate, reason))
                path = candidate;
        }
    }
    return path;
}
