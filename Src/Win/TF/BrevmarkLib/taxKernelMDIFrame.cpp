// The whole of taxKernelMDIFrame.

#include "Src/Win/TF/BrevmarkLib/taxKernelMDIFrame.h"

// Its messages are the tax frame's.
taxKernelMDIFrame::taxKernelMDIFrame() : ztfMDIFrame(1) {}

taxKernelMDIFrame::~taxKernelMDIFrame() = default;

BOOL taxKernelMDIFrame::OnCreateClient(LPCREATESTRUCTA cs, CCreateContext*)
{
    HMENU bar = m_hMenuDefault == nullptr && m_hWnd != nullptr ? ::GetMenu(m_hWnd) : nullptr;
    return CreateClient(cs, bar != nullptr ? CMenu::FromHandle(bar) : nullptr);
}
