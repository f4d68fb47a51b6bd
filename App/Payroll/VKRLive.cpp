/*
 * Keeps a list of the living wrappers and cuts their links when an entity, a form set or a form
 * goes. Construction adds a wrapper and destruction removes it; the three static methods pick the
 * affected ones by comparing pointers, clear them and call ObjectGone.
 */
#include "App/Payroll/VKRLive.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "Src/High/CC/CoreIO/ccFSBase.h"

namespace {

// Built on first use, so it is ready for the first wrapper whenever that one is made.
std::vector<VKRLive*>& Live()
{
    static std::vector<VKRLive*> live;
    return live;
}

}  // namespace

VKRLive::VKRLive(zccEntity* entity, zccFormSetBase* formSet, zccFormBase* form)
    : mEntity(entity), mFormSet(formSet), mForm(form)
{
    Live().push_back(this);
}

VKRLive::~VKRLive()
{
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void VKRLive::EntityGone(const zccEntity* entity)
{
    if (entity == nullptr)
        return;
    // Loops over a copy, so a change to the list during ObjectGone does not upset the iteration. A
    // wrapper with neither form set nor form is passed over.
    for (VKRLive* wrapper : std::vector<VKRLive*>(Live()))
        if (wrapper->mEntity == entity && (wrapper->mFormSet != nullptr || wrapper->mForm != nullptr)) {
            wrapper->mEntity = nullptr;
            wrapper->mFormSet = nullptr;
            wrapper->mForm = nullptr;
            wrapper->ObjectGone();
        }
}

void VKRLive::FormSetGone(const zccFormSetBase* formSet)
{
    if (formSet == nullptr)
        return;
    for (VKRLive* wrapper : std::vector<VKRLive*>(Live()))
        if (wrapper->mFormSet == formSet) {
            wrapper->mEntity = nullptr;
            wrapper->mFormSet = nullptr;
            wrapper->mForm = nullptr;
            wrapper->ObjectGone();
        }
}

void VKRLive::FormsGone(const zccFormSetBase* formSet)
{
    if (formSet == nullptr)
        return;
    // A deleted form may take its child forms with it: what is no longer
    // listed in the set is gone (only pointers are compared).
    std::unordered_set<const void*> listed;
    // Call this after the deletion and before another form is added, which could get the old
    // address. If A took its child B along and C is left, the wrappers of A and B let go.
    for (uint16_t i = 0; i < formSet->GetFormCount(); ++i)
        listed.insert(formSet->GetFormAt(i));
    for (VKRLive* wrapper : std::vector<VKRLive*>(Live()))
        if (wrapper->mFormSet == formSet && wrapper->mForm != nullptr && listed.count(wrapper->mForm) == 0) {
            wrapper->mEntity = nullptr;
            wrapper->mFormSet = nullptr;
            wrapper->mForm = nullptr;
            wrapper->ObjectGone();
        }
}
