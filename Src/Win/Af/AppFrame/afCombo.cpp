// zafComboBox's destructor.

#include "Src/Win/Af/AppFrame/afCombo.h"

zafComboBox::~zafComboBox() = default;
