// znvFormLocator: a form locator that puts the open choices of its request to
// the user once, in a wizard of one page per choice.
//
// The first GetLocatedForm runs the wizard when the chain has nodes and
// remembers how it ended; every later call returns that outcome again. A
// cancelled wizard ends the request with 25001. A dynamic-link locator also
// links the source field to the form it located.
#pragma once

#include <cstdint>
#include <string>

#include "Src/High/SS/FormDisp/fdLocate.h"

class zafWizardPage;
class znvFormLocatorWizard;

inline constexpr Error_t_t knvErrWizardCancelled = 25001;
// The page templates: copies (by node kind, copy mode and dynamic link) and types.
inline constexpr uint32_t knvPageMultipleCopy = 11305;
inline constexpr uint32_t knvPageFastAccessCopy = 11306;
inline constexpr uint32_t knvPageSingleCopy = 11307;
inline constexpr uint32_t knvPageFastAccessSingle = 11308;
inline constexpr uint32_t knvPageLinkMultipleCopy = 11309;
inline constexpr uint32_t knvPageLinkSingleCopy = 11310;
inline constexpr uint32_t knvPageFormType = 11311;

// Fills "%1" and "%2" in one pass: an inserted text is never read again.
std::string znvFillInserts(const std::string& pattern, const std::string& first, const std::string& second = {});
// A string resource of the navigation resources with its inserts filled.
std::string znvFormatString(uint16_t id, const std::string& first = {}, const std::string& second = {});
// Every "&" doubled, so the text shows literally.
std::string znvEscape(const std::string& text);

class znvFormLocator : public zfdFormLocator {
public:
    znvFormLocator();
    ~znvFormLocator() override;

    zccForm* GetLocatedForm(zpError& rError) override;
    virtual zafWizardPage* CreateMultipleCopyPage(znvFormLocator* locator, zfdFormLocatorNode* node,
                                                  znvFormLocatorWizard* wizard, uint32_t templateId) = 0;
    virtual zafWizardPage* CreateFormTypePage(znvFormLocator* locator, zfdFormLocatorNode* node,
                                              znvFormLocatorWizard* wizard, uint32_t templateId) = 0;
    // 1 when the user finished the wizard.
    virtual uint16_t RunWizard(zpError& rError);

    zpError EnsureChoices(zpError& rError);
    uint32_t PageTemplateFor(const zfdFormLocatorNode* node) const;
    znvFormLocatorWizard* GetRunningWizard() const noexcept { return mWizard; }
    bool ChoicesAsked() const noexcept { return mChoicesAsked != 0; }

private:
    znvFormLocatorWizard* mWizard = nullptr;
    uint16_t mChoicesAsked = 0;
    zpError mChoiceResult{0};
};
