// The tax frame's wait box shown through the application frame's progress box.
#include "Src/Win/TF/TaxFrame/tfWaitBox.h"

#include <new>

#include "Src/Win/Af/AppFrame/afProgress.h"

namespace {

class FrameProgressBox : public ztfProgressBox {
public:
    // The box takes the last two values as 16 bits, so the upper half of each is dropped: 65537
    // would arrive as 1.
    FrameProgressBox(uint16_t messageId, uint16_t flags, uint16_t titleId, uint16_t textId, uint32_t first,
                     uint32_t second)
        : mBox(messageId, flags, titleId, textId, uint16_t(first), uint16_t(second))
    {
    }
    void Show(int how) override
    {
        // The window object can exist before or after its Win32 window does, so the handle is
        // checked as well.
        if (zafProgressBoxDialog* window = mBox.GetWindow(); window != nullptr && window->GetSafeHwnd() != nullptr)
            window->ShowWindow(how);
    }
    void SetRange(uint16_t range, COLORREF bar, COLORREF background) override
    {
        // The two colours are handed on in the reverse of this interface's order; both are
        // COLORREF, so the compiler would not notice a swap.
        if (zafProgressBoxDialog* window = mBox.GetWindow())
            window->SetRange(range, background, bar);
    }
    void SetAnimationFrame(uint16_t bitmapId) override
    {
        if (zafProgressBoxDialog* window = mBox.GetWindow())
            window->SetIcon(bitmapId);
    }
    void SetPosition(uint16_t position) override
    {
        if (zafProgressBoxDialog* window = mBox.GetWindow())
            window->SetPos(int16_t(position));
    }

private:
    zafProgressBox mBox;
};

}  // namespace

std::unique_ptr<ztfProgressBox> ztfMakeFrameProgressBox(uint16_t messageId, uint16_t flags, uint16_t titleId,
                                                        uint16_t textId, uint32_t first, uint32_t second)
{
    // Null when memory for the object runs out, the same answer ztfMakeProgressBox gives without a
    // maker.
    return std::unique_ptr<ztfProgressBox>(
        new (std::nothrow) FrameProgressBox(messageId, flags, titleId, textId, first, second));
}
