// zCalcFindHeldValue: a field whose calculated value could not be held.
//
// A value holds at most 9,999,999.99; an assignment past it leaves the
// field at that bound and records the overflow (message 34, error 813) with
// the calculation errors. Such a field shows a number that is not its value:
// a W-3 total of that kind must never be printed, written as PDF or sent.
// The roads that print or write forms ask here before they do.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class zCalcErrorList;
struct zCalcErrorInfo;
class zccForm;
class zccFormSetBase;
class zpMoveableArrayList;

// The first overflow the list records (its form, field and index in found) on a form of the form set that wanted accepts (null: every form).
bool zCalcFindHeldValue(const zCalcErrorList* list, const zccFormSetBase* formSet,
                        const std::function<bool(const zccForm*)>& wanted, zCalcErrorInfo& found);

// The same over the forms of a print (zccValueForm entries; others are passed over), through
// the calculation error list their entity list keeps as its value handler.
bool zCalcFindHeldValueInForms(const zpMoveableArrayList& forms, zCalcErrorInfo& found);

// "the W3 field WAGES holds a total past 9,999,999.99, the largest amount a value holds"
std::string zCalcHeldValueText(const zCalcErrorInfo& held);
