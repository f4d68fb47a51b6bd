// The functions the host calls, exported by libformovar.so.
#include <cstring>
#include <new>

#include "App/FormovarHost.h"
#include "App/Payroll/QsfApp.h"
#include "App/Payroll/QsfGuard.h"
#include "App/Payroll/QsfViewer.h"
#include "App/Payroll/VKREntity.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"

namespace {

constexpr double kAmountLimit = 9999999.99;
constexpr const char* kCallbackV9 = "IEditableViewerCallbackV9";

} // namespace

bool FormovarInit()
{
    bool running = false;
    zQsfGuard(nullptr, [&] {
        // Only the payroll application can be started from here.
        if (zQsfApp* app = zQsfGetApp())
            running = app->Init(nullptr, nullptr);
    });
    return running;
}

bool FormovarInitV2(const char* formsFolder, const char* dataFolder)
{
    bool running = false;
    zQsfGuard(nullptr, [&] {
        if (zQsfApp* app = zQsfGetApp())
            running = app->Init(formsFolder, dataFolder);
    });
    return running;
}

// The viewer is returned holding one reference, which belongs to the caller. Every early exit
// leaves result null.
IEditableViewer* CreateEditableViewer(uint32_t* rError, IEditableViewerCallback* callback, HWND__* parent)
{
    IEditableViewer* result = nullptr;
    zQsfGuard(rError, [&] {
        bool automation = false;
        if (callback != nullptr) {
            // The callback is asked for its newer interface only to learn whether automation is
            // wanted, and that reference is released at once. A callback without the interface, or
            // no callback, leads to the ordinary viewer.
            if (auto* v9 = static_cast<IEditableViewerCallbackV9*>(callback->QueryInterface(kCallbackV9))) {
                automation = v9->IsAutomation();
                v9->Release();
            }
        }
        zpError made(0);
        EditableViewer* viewer = automation ? new (std::nothrow) EditableViewer_Automation(made, callback, parent)
                                            : new (std::nothrow) EditableViewer(made, callback, parent);
        if (viewer == nullptr)
            return;
        if (made.IsError()) {
            // The code has to reach the caller before the viewer goes. No reference has been taken
            // yet, so the object is deleted directly instead of being released.
            if (rError != nullptr)
                *rError = made.GetCode();
            delete viewer;
            return;
        }
        viewer->AddRef();
        result = viewer;
    });
    return result;
}

// Follows the same ownership rule as CreateEditableViewer: a non-null result carries one reference
// for the caller.
IVKREntity* CreateVKREntity(uint32_t* rError)
{
    IVKREntity* result = nullptr;
    zQsfGuard(rError, [&] {
        zpError made(0);
        auto* entity = new (std::nothrow) VKREntity(made);
        // The error is written on every path that gets here, so a failed allocation is told apart
        // from a constructor that reported its own code.
        if (rError != nullptr)
            *rError = entity == nullptr ? kQsfErrNoMemory : made.GetCode();
        if (entity == nullptr)
            return;
        if (made.IsError()) {
            delete entity;
            return;
        }
        entity->AddRef();
        result = entity;
    });
    return result;
}

double GetVKRAmountLimit() { return kAmountLimit; }

// Walks from the application to its entity list, then to the form set templates and the form. A
// null at any step, or a null id, gives false rather than an error.
bool IsFormTemplateAvailable(const char* formSetId, const char* formId)
{
    bool available = false;
    zQsfGuard(nullptr, [&] {
        zQsfApp* app = zQsfGetApp();
        zccEntityList* entities = app != nullptr ? app->GetEntityList() : nullptr;
        zctFormSetList* templates = entities != nullptr ? entities->GetFormSetTemplateList() : nullptr;
        if (templates == nullptr || formSetId == nullptr || formId == nullptr)
            return;
        zctFormSet* formSet = templates->FindFormSet(formSetId);
        if (formSet == nullptr)
            return;
        // Form ids are at most eight characters.
        char id[9] = {};
        // The copy stops at eight characters and the ninth byte stays zero, so the id is always
        // terminated: "ABCDEFGHIJ" is looked up as "ABCDEFGH".
        std::memcpy(id, formId, ::strnlen(formId, 8));
        available = formSet->FindForm(zctFormID(id)) != nullptr;
    });
    return available;
}

bool NeedW2TotalsByEmployee() { return false; }
