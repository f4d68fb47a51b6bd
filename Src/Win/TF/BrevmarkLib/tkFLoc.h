// taxKernelFormLocator: the form locator of the tax-kernel document, whose
// wizard pages are the standard copy and form-type pages.
#pragma once

#include "Src/High/SS/Navig/nvFLoc.h"

class taxKernelFormLocator : public znvFormLocator {
public:
    taxKernelFormLocator();
    ~taxKernelFormLocator() override;

    zafWizardPage* CreateMultipleCopyPage(znvFormLocator* locator, zfdFormLocatorNode* node,
                                          znvFormLocatorWizard* wizard, uint32_t templateId) override;
    zafWizardPage* CreateFormTypePage(znvFormLocator* locator, zfdFormLocatorNode* node,
                                      znvFormLocatorWizard* wizard, uint32_t templateId) override;
};
