// The destructors of the moveable-object bases.

#include "Src/Low/P/OSFS/osMovObj.h"

zosMoveableObjectBase::~zosMoveableObjectBase() = default;
zosMoveableObject::~zosMoveableObject() = default;
