// zinInterviewItemManagerEventHandler: keeps an item manager's tree in step
// with the form set: a new copy of a form gets the items of the topics that
// handle its copies, a deleted one loses them.
#pragma once

#include <cstdint>

#include "Src/High/CC/CoreCopy/ccEvent.h"
#include "Src/Low/P/Primary/pError.h"

class zccForm;
class zinInterviewItem;
class zinInterviewItemManager;

class zinInterviewItemManagerEventHandler : public zccEventTargetBase {
public:
    // Registers with the manager's form set for new and deleted forms.
    zinInterviewItemManagerEventHandler(zpError& rError, zinInterviewItemManager* manager);
    ~zinInterviewItemManagerEventHandler();
    zinInterviewItemManagerEventHandler(const zinInterviewItemManagerEventHandler&) = delete;
    zinInterviewItemManagerEventHandler& operator=(const zinInterviewItemManagerEventHandler&) = delete;

    zpError HandleEvent(zccEvent& event) override;
    void CreateItemsForForm(zpError& rError, zccForm* form);
    void DeleteItemsForForm(zpError& rError, zccForm* form);

private:
    zinInterviewItemManager* mManager;
};
