#include "Src/High/SS/Intrview/inDlgLyH.h"

#include <algorithm>

#include "Src/High/SS/Intrview/inBtCtrl.h"
#include "Src/High/SS/Intrview/inDlgInf.h"
#include "Src/Low/P/Primary/pErrMake.h"

static const char kThisFile[] = "Src/High/SS/Intrview/inDlgLyH";

void zinDialogLayoutHelper::Reset()
{
    mDialog = nullptr;
    mButtons.clear();
}

void zinDialogLayoutHelper::CollectEnginePlacedButtons(zpError& rError, zinDialogInfo* dialog)
{
    if (rError.IsError())
        return;
    Reset();
    if (dialog == nullptr)
        return;
    mDialog = dialog;
    uint16_t own = 0;
    for (uint16_t i = 0; i < dialog->GetControlCount(); ++i) {
        zinControlBase* control = dialog->GetControlAt(i);
        if (control != nullptr && control->GetButtonType() != 0)
            mButtons.push_back({kinButtonOwn, control, own++});
    }
    const std::pair<uint16_t, int32_t> flags[] = {{dialog->GetPrintFlag(), kinButtonPrint},
                                                  {dialog->GetDownloadStateFlag(), kinButtonDownloadState},
                                                  {dialog->GetSeventhFlag(), kinButtonSeventh},
                                                  {dialog->GetSkipReviewFlag(), kinButtonSkipReview},
                                                  {dialog->GetContinueFlag(), kinButtonContinue}};
    for (const auto& [flag, kind] : flags)
        if (flag != 0)
            mButtons.push_back({kind, nullptr, 0});
}

void zinDialogLayoutHelper::SortEnginePlacedButtons()
{
    std::stable_sort(mButtons.begin(), mButtons.end(), [](const auto& a, const auto& b) {
        return a.kind != b.kind ? a.kind < b.kind : a.index < b.index;
    });
}

void zinDialogLayoutHelper::GetEnginePlacedButtonTitle(zpError& rError, uint16_t index, zpString& title) const
{
    if (rError.IsError())
        return;
    title.Assign("");
    if (index >= mButtons.size()) {
        rError = zpCodedError(5, kThisFile, __LINE__, "no engine-placed button at the index");
        return;
    }
    switch (mButtons[index].kind) {
    case kinButtonBack: title.Assign("Back"); break;
    case kinButtonSkipReview: title.Assign("Skip the rest of this review"); break;
    case kinButtonPrint: title.Assign("Print"); break;
    case kinButtonContinue: title.Assign("Continue"); break;
    case kinButtonDownloadState: title.Assign("Download State"); break;
    case kinButtonOwn:
        if (auto* button = dynamic_cast<zinButtonControl*>(mButtons[index].control))
            title.Assign(button->GetTitle());
        else
            rError = zpCodedError(1114, kThisFile, __LINE__, "an engine-placed entry that is no button");
        break;
    default: break;
    }
    if (rError.IsError())
        title.Assign("");
}

namespace Facade {
zinDialogLayoutHelperFacade::~zinDialogLayoutHelperFacade() = default;
zinDialogLayoutHelperFacadeImpl::~zinDialogLayoutHelperFacadeImpl() = default;
}  // namespace Facade
