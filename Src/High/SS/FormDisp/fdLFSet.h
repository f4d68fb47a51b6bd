// zfdLoadedFormSet: the display data of one form-set template held in memory.
//
// The form infos and the flattened form-selection tree of a form set, derived
// from the templates' display attributes (Build) or read from the display
// cache (Read), with the use count and release time the select list keeps.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/SS/FormDisp/fdFInfo.h"
#include "Src/High/SS/FormDisp/fdUIView.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccFormSet;
class zctForm;
class zctFormSet;
class zfdByteReader;
class zfdByteWriter;

// Attributes of the templates read here.
inline constexpr uint16_t kfdDisplayListAttribute = 5000;
inline constexpr uint16_t kfdLabelPatternAttribute = 5002;
// Template flag bits read here.
inline constexpr uint32_t kfdFlagNotOffered = 0x4;
inline constexpr uint32_t kfdFlagFlaggedEntry = 0x8000;
// No loaded form set in use for a form-set instance.
inline constexpr Error_t_t kfdErrNotInUse = 11350;

class zfdLoadedFormSet : public zpBase {
public:
    explicit zfdLoadedFormSet(zctFormSet* formSetTemplate) : mTemplate(formSetTemplate) {}
    ~zfdLoadedFormSet() override = default;
    zfdLoadedFormSet(const zfdLoadedFormSet&) = delete;
    zfdLoadedFormSet& operator=(const zfdLoadedFormSet&) = delete;

    // Derives the form infos and the tree entries from the templates.
    void Build(zpError& rError, zctFormSet* formSetTemplate);
    // The form infos (appended here) and the flat node list of one form-set template.
    void BuildNodes(zpError& rError, zctFormSet* formSetTemplate, std::vector<std::unique_ptr<zfdFormHierData>>& nodes);
    void GetLabelPattern(zpError& rError, zpString& out, zctFormSet* formSetTemplate) const;
    void MergeDuplicates(zpError& rError, zfdFormHierData* node, uint16_t depth);
    void AddUIViews(zpError& rError, zfdFormHierData* node, uint16_t& number, uint16_t depth);

    // The data block of the display cache.
    void Write(zpError& rError, zfdByteWriter& out) const;
    void Read(zpError& rError, zfdByteReader& in);

    // Recounts the instances of every form info in an open form set.
    void RefreshCounts(zpError& rError, zccFormSet* formSet);

    void GetKey(zpString& out) const;
    bool FindViewIndexOfForm(const zctFormID& id, uint16_t& outIndex) const;
    zfdFormInfo* FindFormInfo(const zctFormID& id) const;

    zctFormSet* GetTemplate() const { return mTemplate; }
    const std::vector<std::unique_ptr<zfdFormUIView>>& GetUIViews() const { return mViews; }
    const std::vector<std::unique_ptr<zfdFormInfo>>& GetFormInfos() const { return mInfos; }
    uint32_t GetReleaseTime() const { return mReleaseTime; }
    void SetReleaseTime(uint32_t t) { mReleaseTime = t; }
    // Orders releases within one second of the release time.
    uint8_t GetUseCount() const { return mUseCount; }
    void SetUseCount(uint8_t n) { mUseCount = n; }
    uint16_t GetHasFlaggedEntries() const { return mHasFlagged; }

    // The process-wide name-variant switch (0 by default); returns the old value.
    static uint16_t SetProfessionalNames(uint16_t on);
    static uint16_t GetProfessionalNames();
    // How many builds ran in this process (a test's count).
    static uint32_t GetBuildCount();

private:
    void Clear();
    void MakeNode(zpError& rError, zctForm* form, const zpString& pattern, zfdFormInfo* info,
                  std::vector<std::unique_ptr<zfdFormHierData>>& nodes);
    void Link(zpError& rError, zfdFormHierData& root, const std::vector<std::unique_ptr<zfdFormHierData>>& nodes);

    zctFormSet* mTemplate;                               // not owned
    std::vector<std::unique_ptr<zfdFormUIView>> mViews;  // by view index
    std::vector<std::unique_ptr<zfdFormInfo>> mInfos;    // by form id
    uint32_t mReleaseTime = 0;
    uint8_t mUseCount = 0;
    uint16_t mHasFlagged = 0;
};
