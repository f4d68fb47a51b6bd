/*
 * Finishes the opening of a document by completing a payroll document's command targets and
 * informing the main window, and decides which persistent class is stored for a submission.
 */
#include "App/Payroll/QsfFileIO.h"

#include "App/Payroll/QsfTaxDoc.h"
#include "Platform/Mfc/AfxWin.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/High/SS/EFConv/efEntCvL.h"

zQsfFileIO::zQsfFileIO() : taxKernelFileIO(10500, 10501, 10502, 10503, 0, 10504, 1) {}

zQsfFileIO::~zQsfFileIO() = default;

void zQsfFileIO::AfterOpen(zafDocument* document, bool)
{
    auto* payroll = dynamic_cast<zQsfTaxDoc*>(document);
    // Targets are registered only while the list is empty, so a second call does not add them
    // twice. A framework exception is swallowed so that the main window is still told.
    if (payroll != nullptr && payroll->GetCommandTargets().GetCount() == 0) {
        zpError registered(0);
        try {
            payroll->RegisterCommandTargets(registered);
        } catch (const zpExceptionBase&) {
        }
    }
    if (CWnd* main = AfxGetMainWnd(); main != nullptr && main->m_hWnd != nullptr)
        main->SendMessage(kQsfDocumentChanged, 0, reinterpret_cast<LPARAM>(document));
}

bool zQsfEFileStoreContext::IncludePersistentClass(uint16_t classId) const
{
    return classId == zefEntityConversionList::kClassID;
}
