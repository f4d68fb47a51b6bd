#include "App/Payroll/QsfImpCb.h"

#include <new>

#include "Src/Win/Af/AppFrame/afProgress.h"

zmParseStatusCallback::zmParseStatusCallback() = default;

// The box's own destructor closes its window and frees its bar and texts.
zmParseStatusCallback::~zmParseStatusCallback() = default;

void zmParseStatusCallback::ReportParseProgress(uint16_t percent)
{
    if (mBox == nullptr) {
        mBox.reset(new (std::nothrow) zafProgressBox(
            kQsfParseMessageId, zafProgressBox::kFromString | zafProgressBox::kShowBar, kQsfParseTitleId, 65535, 0, 0));
        if (mBox == nullptr)
            return;  // the next report tries again
    }
    if (zafProgressBoxDialog* window = mBox->GetWindow())
        window->SetPos(int16_t(percent > 100 ? 100 : percent));
}
