// hpMenu: a document's help command target ("zhpMenu"). It holds the help of
// the document's active form set and its help menu, decides which kinds of
// help the current form and field have, answers the help commands and opens
// the help window on them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/SS/Hlx_Help/hpDialog.h"
#include "Src/High/SS/Hlx_Help/hpView.h"
#include "Src/Win/TF/TaxFrame/tfAppSvc.h"

class zccFormSet;
class zhhFormSetCache;
class zhhFormSetInformation;
class zhhMenu;
class zhpTopicView;
class zosDirectory;

// Help kinds: the page kinds and, past them, the FAQ.
inline constexpr int32_t khpFAQKind = 5;

// Help commands.
enum : UINT {
    khpCmdTaxHelp = 11200,
    khpCmdInstructions = 11201,
    khpCmdCrossReference = 11202,
    khpCmdProgramHelp = 11203,
    khpCmdAboutForm = 11204,
    khpCmdAboutField = 11205,
    khpCmdFAQ = 11206,
    khpCmdFAQForm = 11207,
    khpCmdFAQField = 11208,
    khpCmdBestHelp = 11209,
    khpCmdFirstGeneric = 11212,
    khpCmdLastGeneric = 11217,
    khpCmdHelp = 11220,
    khpCmdTopics = 11221,
};

// Points directory at the form engine's cache folder, where the help caches live; 103 without an engine.
zpError zhpSetEngineFolder(zpError& rError, zosDirectory& directory);

class zhpMenu : public ztfHelpMenuTarget, public zhpHelpInformationSource, public zhpHelpWindowSource {
public:
    // cache: where the forms' help cache files are; the form engine's when null.
    zhpMenu(zafDocument* document, int32_t formMode, zhhFormSetCache* cache = nullptr);
    ~zhpMenu() override;
    zhpMenu(const zhpMenu&) = delete;
    zhpMenu& operator=(const zhpMenu&) = delete;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // --- the tax frame's calls ---
    void ShowHelpContent(const char* topicName, uint32_t kind) override;
    void OnFormSetChanged(zccFormSetBase* formSet) override;

    // --- own operations ---
    virtual void ShowHelp(int32_t kind, zhhMenuItemBase* item, const zhpFormAddress* address);
    virtual zpError SetFormSet(zpError& rError, zccFormSet* formSet);
    virtual void ShowCrossReference();

    // Takes a reference to the application form set's help, made on first use.
    zpError AcquireApplicationInformation(zpError& rError);
    // As ShowTopicsWindow; a window made now searches its list for text and shows what it finds.
    zpError SearchTopics(zpError& rError, const char* text, CWnd* owner);
    bool HasApplicationHelp() const noexcept { return mApplicationHelp != 0; }
    // The application form set's help all targets share; null without one.
    static zhhFormSetInformation* GetApplicationInformation();

    zhhMenuItemBase* FindItemByText(zpError& rError, const char* text) const;
    zhhMenuItemBase* FindItem(zpError& rError, uint16_t stringId) override;
    bool IsItemAvailable(zhhMenuItemBase* item, bool fieldLevel);
    bool HasTaxHelp(bool fieldLevel);
    bool HasInstructions();
    bool HasFAQ(bool fieldLevel);
    bool HasSourceReference();
    void ShowTaxHelp(bool fieldLevel);
    void ShowFAQ(bool fieldLevel);
    void Reset();
    bool HasHelp() const noexcept { return mHasHelp != 0; }
    zhhMenu* GetHelpMenu() const noexcept { return mMenu.get(); }
    zccFormSet* GetFormSet() const;
    uint16_t GetUsers() const noexcept { return mUsers; }

    // --- what the help window and the views ask ---
    zafDocument* GetHelpDocument() override { return mDocument; }
    int FormMode() override { return mFormMode; }
    zhhInformation* AcquireInformation() override;
    void ReleaseInformation(zhhInformation* information) override;
    bool GetCurrentPosition(zccForm*& form, char fieldId[9]) override;
    void CreateHelpWindow(zpError& rError, CWnd* owner) override;
    void ShowTopicsWindow(zpError& rError, CWnd* owner) override;
    CWnd* GetTopicsFrame() override;
    zpError CreateTopicView(zpError& rError, zhpTopicView** holder);
    zhpTopicView* GetTopicView() const noexcept { return mTopics; }

private:
    void ReleaseApplicationInformation();
    void ShowProgramHelp();
    // Texts and enabled states of the help entries; false for other ids.
    bool UpdateCommand(UINT id, CCmdUI* ui);
    // The form set's named topics as entries 11212 on, in place of the placeholder.
    void BuildGenericEntries(CCmdUI* ui);

    std::vector<std::unique_ptr<zhhFormSetInformation>> mInformations;
    zhhFormSetInformation* mInformation = nullptr;
    zafDocument* mDocument;
    int32_t mFormMode;
    std::unique_ptr<zhhMenu> mMenu;
    uint16_t mHasHelp = 0;
    uint16_t mApplicationHelp = 0;
    uint16_t mUsers = 0;
    zhhFormSetCache* mCache;
    zhpTopicView* mTopics = nullptr;
    HMENU mMenuHandle = nullptr;
};
