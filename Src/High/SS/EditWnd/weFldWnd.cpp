#include "Src/High/SS/EditWnd/weFldWnd.h"

zweEditableFieldWnd::~zweEditableFieldWnd() = default;
