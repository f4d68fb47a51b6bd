#include "Src/High/SS/FormCalc/vkrCalcEngineConfig.h"

#include <dlfcn.h>

#include <filesystem>

#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctGistLib.h"

namespace {

template <class Attribute>
std::unique_ptr<zctAttCompressedStringList> MakeList(zctFormSet* formSet)
{
    return std::make_unique<Attribute>(formSet);
}

bool HasEngineContent(zctFormSet* formSet)
{
    zAttQknMeFDataTypes types(formSet);
    const bool loaded = types.Load().IsOK();
    if (loaded)
        types.Unload();
    return loaded;
}

} // namespace

vkrCalcEngineConfig::CalcContent::CalcContent(zctFormSet* formSet)
    : mFormSet(formSet), mAgency(zAttQknMeFDataTypes::ReadAgency(formSet))
{
    mLists[0] = MakeList<zAttQknCalcGraphs>(formSet);
    mLists[1] = MakeList<zAttQknMeFConstants>(formSet);
    mLists[2] = MakeList<zAttQknExplanationTemplates>(formSet);
    mLists[3] = MakeList<zAttQknFriendlyNames>(formSet);
    mLists[4] = MakeList<zAttQknDerivedGistDefinitions>(formSet);
    mLists[5] = MakeList<zAttQknGroupNodes>(formSet);
}

vkrCalcEngineConfig::CalcContent::~CalcContent() { Unload(); }

bool vkrCalcEngineConfig::CalcContent::NextGroupNodes() { return vkrCalcEngineConfig::NextOf(*this, 5); }
bool vkrCalcEngineConfig::CalcContent::GroupNodesDone() { return vkrCalcEngineConfig::DoneOf(*this, 5); }
std::string vkrCalcEngineConfig::CalcContent::GetGroupNodes() { return vkrCalcEngineConfig::GetOf(*this, 5); }

void vkrCalcEngineConfig::CalcContent::Load()
{
    if (mLoaded || mFormSet == nullptr)
        return;
    mLoaded = true;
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
}

zctAttCompressedStringList& vkrCalcEngineConfig::CalcContent::List(int n)
{
    // Load errors are not reported: a list that does not load is empty.
    if (mLoaded && !mListsAsked[n]) {
        mListsAsked[n] = true;
        (void)mLists[n]->Load();
    }
    return *mLists[n];
}

void vkrCalcEngineConfig::CalcContent::Unload()
{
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
        for (zctFormSet* formSet : templates->GetFormSets())
            if (formSet != nullptr && HasEngineContent(formSet)) {
                mHasContent = true;
                mContents.push_back(std::make_shared<CalcContent>(formSet));
            }
    mCursor = mContents.size();
}

vkrCalcEngineConfig::~vkrCalcEngineConfig() = default;

std::string vkrCalcEngineConfig::GetTaxYear()
{
    if (mCursor >= mContents.size())
        return {};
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

bool vkrCalcEngineConfig::NextOf(CalcContent& content, int n)
{
    ++content.mPositions[n];
    return content.mPositions[n] < content.List(n).GetCount();
}

bool vkrCalcEngineConfig::DoneOf(CalcContent& content, int n)
{
    return content.mPositions[n] >= content.List(n).GetCount();
}

std::string vkrCalcEngineConfig::GetOf(CalcContent& content, int n)
{
    std::string text;
    if (content.List(n).GetTextAt(content.mPositions[n], text).IsError())
        text.clear();
    return text;
}

std::string vkrSharedLibFilenameProvider::GetInstallationFolder()
{
    // The library's own file does not move while it is loaded; asking the loader walks every
    // symbol table of the process, which was a sixth of an engine start.
    static const std::string folder = FindInstallationFolder();
    return folder;
}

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
