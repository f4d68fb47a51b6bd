// The whole of taxKernelFormLocator and its wizard pages.

#include "Src/Win/TF/BrevmarkLib/tkFLoc.h"

#include <new>

#include "Src/High/SS/Navig/nvMCopyPg.h"

taxKernelFormLocator::taxKernelFormLocator() = default;

taxKernelFormLocator::~taxKernelFormLocator() = default;

zafWizardPage* taxKernelFormLocator::CreateMultipleCopyPage(znvFormLocator* locator, zfdFormLocatorNode* node,
                                                            znvFormLocatorWizard* wizard, uint32_t templateId)
{
    return new (std::nothrow) znvMultipleCopyPage(locator, node, wizard, templateId);
}

zafWizardPage* taxKernelFormLocator::CreateFormTypePage(znvFormLocator* locator, zfdFormLocatorNode* node,
                                                        znvFormLocatorWizard* wizard, uint32_t templateId)
{
    return new (std::nothrow) znvFormTypePage(locator, node, wizard, templateId);
}
