// Helpers the class library's sources share and its users never see.
//
// Dialogs and property sheets run modal the same way: over their owner's top-level
// window, disabled while they run and given back the activation after.
#pragma once

#include "Platform/Mfc/AfxWin.h"

namespace fvmfc {

// The top-level window a modal window runs over (its parent, else the main window).
// Disables it when it was enabled; disabled then tells whether it must be enabled again.
HWND BeginModal(CWnd* parent, bool& disabled);

// Gives the owner back its input and the activation, and destroys the modal window
// when it still exists.
void EndModal(CWnd* wnd, HWND hwnd, HWND owner, bool disabled);

} // namespace fvmfc
