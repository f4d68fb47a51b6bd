#include "Src/High/SS/Intrview/inIIMEvH.h"

#include <memory>
#include <new>
#include <vector>

#include "Src/High/CC/CoreCopy/ccCopyP.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/SS/Intrview/inIntItm.h"
#include "Src/High/SS/Intrview/inIntMan.h"
#include "Src/High/SS/Intrview/inTpcIdx.h"
#include "Src/High/SS/PsudCalc/pcFRCont.h"
#include "Src/Low/AT/Intrview/inAtTpc.h"
#include "Src/Low/P/Primary/pErrMake.h"

static const char kThisFile[] = "Src/High/SS/Intrview/inIIMEvH";

namespace {

constexpr uint16_t kFormSetAliasClass = 318;
const uint16_t kTypes[] = {kccEventNewForm, kccEventDeleteForm};
const char kBlankKey[] = "        ";

// The headers of the topics that handle the copies of form.
std::vector<std::unique_ptr<zinAttTopicHeader>> HeadersFor(zpError& rError, zinTopicIndex& index, zccForm* form)
{
    std::vector<std::unique_ptr<zinAttTopicHeader>> out;
    char id[9] = {0};
    form->GetFormID().GetText(id);
    index.FindMCTopics(rError, id, kBlankKey, out, 0);
    return out;
}

bool IsRootTopic(zpError& rError, zinTopicIndex& index, const zpString& name)
{
    zinAttTopicHeader root;
    if (!index.SelectRootHeader(rError, root, zinInterviewItem::kNone))
        return false;
    zpString rootName;
    root.GetName(rootName);
    zpError released(0);
    index.ReleaseTopicHeader(released, root);
    return rootName == name;
}

} // namespace

zinInterviewItemManagerEventHandler::zinInterviewItemManagerEventHandler(zpError& rError,
                                                                         zinInterviewItemManager* manager)
    : mManager(manager)
{
    zccFormSet* formSet = manager ? manager->GetFormSet() : nullptr;
    for (uint16_t type : kTypes) {
        if (rError.IsError() || !formSet)
            break;
        formSet->AddEventReceiver(rError, this, type);
    }
}

zinInterviewItemManagerEventHandler::~zinInterviewItemManagerEventHandler()
{
    zccFormSet* formSet = mManager ? mManager->GetFormSet() : nullptr;
    if (!formSet)
        return;
    for (uint16_t type : kTypes) {
        zpError ignored(0);
        formSet->RemoveEventReceiver(ignored, this, type);
    }
}

zpError zinInterviewItemManagerEventHandler::HandleEvent(zccEvent& event)
{
    zpError error(0);
    const zccEventContext& context = event.GetContext();
    if (context.GetFormSet() && context.GetFormSet()->GetClassID() == kFormSetAliasClass)
        return error;
    switch (event.GetType()) {
    case kccEventNewForm:
        CreateItemsForForm(error, context.GetForm());
        break;
    case kccEventDeleteForm:
        DeleteItemsForForm(error, context.GetForm());
        break;
    default:
        break;
    }
    return error;
}

void zinInterviewItemManagerEventHandler::CreateItemsForForm(zpError& rError, zccForm* form)
{
    if (rError.IsError() || !form || !mManager || !mManager->GetTopicIndex())
        return;
    zinTopicIndex& index = *mManager->GetTopicIndex();
    zccCopyPath path;
    rError = path.BuildFromForm(form);
    auto headers = HeadersFor(rError, index, form);
    for (auto& header : headers) {
        if (rError.IsOK()) {
            zinInterviewItem* parent = mManager->FindItemForHeader(rError, *header, path, 1);
            zpString parentName;
            // A topic below the root topic hangs from the root item.
            if (!parent && rError.IsOK() && header->GetParentName(parentName) && !parentName.IsEmpty() &&
                !IsRootTopic(rError, index, parentName)) {
                zpError released(0);
                index.ReleaseTopicHeader(released, *header);
                continue;
            }
            if (!parent)
                parent = mManager->GetRootItem();
            // A copy whose item is already there gets no second one.
            if (parent && rError.IsOK() && !mManager->FindItemForHeader(rError, *header, path, 0)) {
                zccFormAddress address(rError, form);
                std::vector<std::unique_ptr<zpcFormRecordContext>> contexts;
                parent->BuildRecordContexts(rError, *header, contexts, &address, 0, 0);
                if (rError.IsOK() && !contexts.empty()) {
                    auto* item = new (std::nothrow)
                        zinInterviewItem(rError, parent, *header, contexts.front().release(), 65535, 1, 1);
                    if (!item)
                        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an interview item");
                    else if (rError.IsOK())
                        item->UpdateCompletion(rError, 1, 0);
                }
            }
        }
        zpError released(0);
        index.ReleaseTopicHeader(released, *header);
    }
}

void zinInterviewItemManagerEventHandler::DeleteItemsForForm(zpError& rError, zccForm* form)
{
    if (rError.IsError() || !form || !mManager || !mManager->GetTopicIndex())
        return;
    zinTopicIndex& index = *mManager->GetTopicIndex();
    zccCopyPath path;
    rError = path.BuildFromForm(form);
    auto headers = HeadersFor(rError, index, form);
    for (auto& header : headers) {
        if (rError.IsOK())
            if (zinInterviewItem* item = mManager->FindItemForHeader(rError, *header, path, 0))
                mManager->DeleteItem(rError, item, 1, 1);
        zpError released(0);
        index.ReleaseTopicHeader(released, *header);
    }
}
