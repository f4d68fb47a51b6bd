#include "Src/High/SS/Intrview/inExpnEv.h"

#include "Src/High/SS/Intrview/inIntMan.h"

void zinExpnEvaluator::Bind(zinInterviewItemManager* manager, zpcActivationFrame* frame)
{
    mManager = manager;
    mContextValue = manager ? manager->GetContextValue() : 0;
    SetFrame(manager ? manager->GetFormSet() : nullptr, nullptr, frame, nullptr);
}
