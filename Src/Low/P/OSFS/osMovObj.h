// zosMoveableObjectBase and zosMoveableObject: bases of objects that once lived
// in moveable memory.
//
// They add nothing but their destructors; painters and form images keep them
// in their ancestry so that code holding either base can delete them.
#pragma once

#include "Src/Low/P/Primary/pBase.h"

class zosMoveableObjectBase : public zpBase {
public:
    ~zosMoveableObjectBase() override;
};

class zosMoveableObject : public zosMoveableObjectBase {
public:
    ~zosMoveableObject() override;
};
