// The engine's content as the form-set templates carry it, and where its library lies.
//
// vkrCalcEngineConfig offers one content per form-set template with engine
// content (those whose MeF data types attribute loads), in template-list
// order; a content's attributes are loaded when the cursor reaches it and its
// lists unloaded when the cursor leaves it. Nothing here reports an error: a
// list that does not load is empty, an element that cannot be read is empty.
// What one start read of a template file untouched since (by its stamp) is
// given to the next start without reading the file again.
//
// vkrSharedLibFilenameProvider answers only the absolute path of a regular
// file that group and others cannot write: the configured library folder, an
// absolute "GISTDLLPATH", then the folder this library was installed in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Win32/StampedFindings.h"
#include "Src/Low/AT/MisAttrb/zAttQknContent.h"
#include "Src/QKN/CalcEngine/src/CalcEngineMgr.h"
#include "Src/QKN/CalcEngine/src/SharedLibLoader.h"

class zctFormSet;
class zctFormSetList;

class vkrCalcEngineConfig : public qkn::CalcEngineConfig {
public:
    class CalcContent {
    public:
        struct Kept;
        explicit CalcContent(zctFormSet* formSet);
        // kept, when shared, is another start's too: it is copied before anything is added to it.
        CalcContent(zctFormSet* formSet, std::shared_ptr<Kept> kept, bool shared, const std::string& finding,
                    const std::string& host, const fvplatform::FindingStamp& before);
        virtual ~CalcContent();
        virtual void FirstCalcConfig() { mCalcConfigPending = true; }
        virtual bool NextCalcConfig() { return mCalcConfigPending = false; }
        virtual bool CalcConfigsDone() { return !mCalcConfigPending; }
        virtual std::string GetCalcConfig() { return mCalcConfigPending ? mCalcConfig : std::string(); }
        virtual void FirstGroupNodes() { mPositions[5] = 0; }
        virtual bool NextGroupNodes();
        virtual bool GroupNodesDone();
        virtual std::string GetGroupNodes();

        void Load();
        void Unload();
        // List n's length and text i as the engine reads them: from what an earlier
        // start found in the same untouched template file, else from the attribute.
        uint16_t Count(int n);
        std::string TextAt(int n, uint16_t i);

        // The six lists: calc graphs, MeF constants, explanation templates,
        // friendly names, derived gist definitions, group nodes. A list of a
        // loaded content is read from its attribute when first asked for: an
        // engine that stops early reads no more than it used.
        zctAttCompressedStringList& List(int n);
        uint16_t mPositions[6] = {0, 0, 0, 0, 0, 0};
        zctFormSet* mFormSet;
        std::string mMefDataTypes;
        bool mMefDataTypesPending = true;
        bool mLoaded = false;
        std::string mAgency;
        std::string mCalcConfig;
        bool mCalcConfigPending = true;

    private:
        bool FromFile(int n) const;
        void Keep();
        Kept& Own();

        std::unique_ptr<zctAttCompressedStringList> mLists[6];
        bool mListsAsked[6] = {false, false, false, false, false, false};
        bool mPassed = false;
        // What this start read (and what an earlier one kept) of the content, by the file's stamp.
        std::shared_ptr<Kept> mKept;
        bool mKeptShared = false;
        bool mKeptAtStart = false;
        bool mReadMore = false;
        std::string mFinding;
        std::string mHost;
        fvplatform::FindingStamp mBefore;
        bool mStamped = false;
    };

    explicit vkrCalcEngineConfig(zctFormSetList* templates);
    ~vkrCalcEngineConfig() override;

    // Whether a content parsed from a kept answer is shared with later starts that recall the
    // same answer (on by default); returns the old value. Tests turn it off to parse every time.
    static bool SetShareParsedContents(bool on);

    bool HasContent() const { return mHasContent; }
    size_t GetContentCount() const { return mContents.size(); }

    std::string GetTaxYear() override;
    void FirstContent() override;
    bool NextContent() override;
    bool ContentsDone() override { return mCursor >= mContents.size(); }
    std::string GetAgency() override { return Current().mAgency; }

    void FirstCalcGraph() override { First(0); }
    bool NextCalcGraph() override { return Next(0); }
    bool CalcGraphsDone() override { return Done(0); }
    std::string GetCalcGraph() override { return Get(0); }
    void FirstMefConstants() override { First(1); }
    bool NextMefConstants() override { return Next(1); }
    bool MefConstantsDone() override { return Done(1); }
    std::string GetMefConstants() override { return Get(1); }
    void FirstMefDataTypes() override { Current().mMefDataTypesPending = true; }
    bool NextMefDataTypes() override { return Current().mMefDataTypesPending = false; }
    bool MefDataTypesDone() override { return !Current().mMefDataTypesPending; }
    std::string GetMefDataTypes() override
    {
        return Current().mMefDataTypesPending ? Current().mMefDataTypes : std::string();
    }
    void FirstExplanationTemplate() override { First(2); }
    bool NextExplanationTemplate() override { return Next(2); }
    bool ExplanationTemplatesDone() override { return Done(2); }
    std::string GetExplanationTemplate() override { return Get(2); }
    void FirstFriendlyNames() override { First(3); }
    bool NextFriendlyNames() override { return Next(3); }
    bool FriendlyNamesDone() override { return Done(3); }
    std::string GetFriendlyNames() override { return Get(3); }
    void FirstDerivedGistDefinition() override { First(4); }
    bool NextDerivedGistDefinition() override { return Next(4); }
    bool DerivedGistDefinitionsDone() override { return Done(4); }
    std::string GetDerivedGistDefinition() override { return Get(4); }
    void FirstCalcConfig() override { Current().FirstCalcConfig(); }
    bool NextCalcConfig() override { return Current().NextCalcConfig(); }
    bool CalcConfigsDone() override { return Current().CalcConfigsDone(); }
    std::string GetCalcConfig() override { return Current().GetCalcConfig(); }
    void FirstGroupNodes() override { Current().FirstGroupNodes(); }
    bool NextGroupNodes() override { return Current().NextGroupNodes(); }
    bool GroupNodesDone() override { return Current().GroupNodesDone(); }
    std::string GetGroupNodes() override { return Current().GetGroupNodes(); }

    // The texts of list n at the current content, for the content's own slots too.
    static bool NextOf(CalcContent& content, int n);
    static bool DoneOf(CalcContent& content, int n);
    static std::string GetOf(CalcContent& content, int n);

private:
    CalcContent& Current();
    void First(int n) { Current().mPositions[n] = 0; }
    bool Next(int n) { return NextOf(Current(), n); }
    bool Done(int n) { return DoneOf(Current(), n); }
    std::string Get(int n) { return GetOf(Current(), n); }

    zctFormSetList* mTemplates;
    bool mHasContent = false;
    std::vector<std::shared_ptr<CalcContent>> mContents;
    size_t mCursor = 0;
};

class vkrSharedLibFilenameProvider : public qkn::SharedLibFilenameProvider {
public:
    std::string GetFilename() override;
    // The folder this library's own file lies in; empty when the platform cannot tell.
    static std::string GetInstallationFolder();

private:
    static std::string FindInstallationFolder();
};
