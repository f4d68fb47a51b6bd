// znvMultipleCopyPage: the form locator's page that picks an existing copy of
// a form or a new one.
//
// Only the shape the locator's wizard sheet needs: its two choice buttons
// (1001 an existing copy, 1003 a new copy) and their handlers. The page's
// list, name edit and node bookkeeping come with the form locator itself.
#pragma once

#include "Src/Win/Af/AppFrame/afWizard.h"

class znvMultipleCopyPage : public zafWizardPage {
public:
    enum : int { kSelectExistingId = 1001, kCreateNewId = 1003 };

    znvMultipleCopyPage(zafWizardSheet* wizard, uint32_t templateId) : zafWizardPage(wizard, templateId) {}
    ~znvMultipleCopyPage() override = default;

    // The user chose an existing copy (button 1001).
    virtual void OnSelectExisting() {}
    // The user chose a new copy (button 1003).
    virtual void OnCreateNew() {}
};
