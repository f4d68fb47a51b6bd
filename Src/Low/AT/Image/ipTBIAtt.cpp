#include "Src/Low/AT/Image/ipTBIAtt.h"

zipTBIFieldAttr::zipTBIFieldAttr(zctForm* owner) : zctAttFieldStringListData(owner, 4420) {}
zipTBIFieldAttr::~zipTBIFieldAttr() = default;
