// zinInterviewItemEventHandler: the data-change receiver of one interview item.
// It registers with exactly the forms and form set its item needs (the forms it
// handles, the form set while a handled form is missing, its own form's or
// record's title and copy events), filters what arrives and keeps the item's
// handled forms, missing forms and completion in step.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/High/CC/CoreCopy/ccEvent.h"
#include "Src/Low/P/Primary/pError.h"

class zccForm;
class zccFormSet;
class zinInterviewItem;

class zinInterviewItemEventHandler : public zccEventTargetBase {
public:
    zinInterviewItemEventHandler() = default;
    ~zinInterviewItemEventHandler();
    zinInterviewItemEventHandler(const zinInterviewItemEventHandler&) = delete;
    zinInterviewItemEventHandler& operator=(const zinInterviewItemEventHandler&) = delete;

    // Detaches first; the first failed registration stops and stays in rError.
    void Attach(zpError& rError, zinInterviewItem* item);
    // Removes exactly what the registration added.
    void Detach(zpError& rError);
    zpError HandleEvent(zccEvent& event) override;

    zinInterviewItem* GetItem() const { return mItem; }
    // The form and table number of the one record the item handles (null and 0 otherwise).
    zccForm* GetHandledForm() const { return mForm; }
    uint16_t GetHandledTable() const { return mTable; }
    // How many events passed the filter.
    uint32_t GetEventsTaken() const { return mTaken; }
    bool IsRegistered(const zccForm* form, uint16_t type) const;
    bool IsWaitingForNewForms() const;

private:
    struct Registration {
        zccForm* form;
        zccFormSet* formSet;
        uint16_t type;
    };
    bool Passes(const zccEvent& event) const;
    void Register(zpError& rError, zccForm* form, zccFormSet* formSet, uint16_t type);
    void Unregister(const zccForm* form, const zccFormSet* formSet, uint16_t type);
    void UnregisterForm(const zccForm* form);
    void OnNewForm(zpError& rError, zccForm* form);
    void OnDeleteForm(zpError& rError, zccForm* form);
    void OnValueChange(zpError& rError, const zccEvent& event);

    zinInterviewItem* mItem = nullptr;
    zccForm* mForm = nullptr;
    uint16_t mTable = 0;
    uint32_t mTaken = 0;
    std::vector<Registration> mRegistrations;
};
