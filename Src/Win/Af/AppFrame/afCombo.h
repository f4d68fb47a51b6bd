// zafComboBox: the application frame's combo box.
//
// It adds nothing to the platform's combo box but its type, so that the
// framework's controls are all of the frame's own classes.
#pragma once

#include "Platform/Mfc/AfxCtrl.h"

class zafComboBox : public CComboBox {
public:
    zafComboBox() = default;
    ~zafComboBox() override;
};
