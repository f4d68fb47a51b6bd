#include "Src/High/SS/FormCalc/fcErrLst.h"

zCalcErrorList::zCalcErrorList(uint16_t mode, uint16_t first, uint16_t second)
    : mMode(mode), mFirst(first), mSecond(second)
{
}

zCalcErrorList::~zCalcErrorList() = default;

void zCalcErrorList::AttachErrorList(zpError& rError, zccFormSet* formSet)
{
    (void)rError;
    (void)formSet;
}

zccFormSet* zCalcErrorList::SetCurrentFormSet(zccFormSet* formSet) noexcept
{
    zccFormSet* previous = mCurrentFormSet;
    mCurrentFormSet = formSet;
    return previous;
}

zccEntity* zCalcErrorList::SetCurrentEntity(zccEntity* entity) noexcept
{
    zccEntity* previous = mCurrentEntity;
    mCurrentEntity = entity;
    return previous;
}
