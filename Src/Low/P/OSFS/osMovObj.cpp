#include "Src/Low/P/OSFS/osMovObj.h"

zosMoveableObjectBase::~zosMoveableObjectBase() = default;
zosMoveableObject::~zosMoveableObject() = default;
