// zlpcExpressionWalker: the element object of each stored value kind.
#include "Src/High/SS/PsudCalc/lpExpWlk.h"

#include <new>

#include "Src/Low/AT/Help/hhAtCont.h"
#include "Src/Low/AT/PsudCalc/pcAtScpt.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Turns a stored value into a typed element object, passes it to the one visit its kind selects
// and frees it again. WalkValue runs the whole path through CreateValuePart, DispatchValuePart and
// DeleteValuePart, with one error object carried along. The two switches over the kind must stay
// in step, because the dispatch casts without a check to the class the creation chose.
static const char kThisFile[] = "lpExpWlk";

namespace {

// Kind 51 belongs to the interview; the base only carries its bytes.
class zpcAttRawElement : public zpcAttElem {
public:
    // The size is whatever mAvail holds; nothing is worked out from the bytes themselves.
    uint32_t GetSize() const override { return mAvail; }
};

// Null has two causes, a kind not listed (12, say) and a failed allocation; the caller reports
// both as error 3.
zctAttVarElemBase* NewElement(uint8_t kind)
{
    switch (kind) {
    case 1: return new (std::nothrow) zpcAttExpression;
    case 2: return new (std::nothrow) zpcAttConstant;
    case 3: return new (std::nothrow) zpcAttLiteral;
    case 4: return new (std::nothrow) zpcAttLocal;
    case 5: return new (std::nothrow) zpcAttTemporary;
    case 6: return new (std::nothrow) zpcAttFormAddress;
    case 7: return new (std::nothrow) zpcAttFormFieldAddress;
    case 8: return new (std::nothrow) zpcAttTableAddress;
    case 9: return new (std::nothrow) zhhAttContent;
    case 10: return new (std::nothrow) zpcAttFormSpec;
    case 11: return new (std::nothrow) zpcAttFormSetAddress;
    case 51: return new (std::nothrow) zpcAttRawElement;
    default: return nullptr;
    }
}

}  // namespace

zctAttVarElemBase* zlpcExpressionWalker::CreateValuePart(zpError& rError, const zpcAttValue& value)
{
    if (rError.IsError())
        return nullptr;
    zctAttVarElemBase* element = NewElement(value.GetKind());
    if (!element) {
        rError = zpCodedError(3, kThisFile, 106, "a stored value of a kind without an element class");
        return nullptr;
    }
    // GetElement's result replaces rError. On failure the object must go here, since the caller
    // gets only null and could not free it.
    rError = value.GetElement(*element);
    if (rError.IsError()) {
        delete element;
        return nullptr;
    }
    return element;
}

// Sets the caller's pointer to null as well, so a second call does nothing.
void zlpcExpressionWalker::DeleteValuePart(zctAttVarElemBase*& element)
{
    delete element;
    element = nullptr;
}

void zlpcExpressionWalker::WalkValue(zpError& rError, const zpcAttValue& value, zpcGenericValue& result)
{
    if (rError.IsError())
        return;
    zctAttVarElemBase* element = CreateValuePart(rError, value);
    if (!element)
        return;
    // The element is deleted right after the visit, also when the visit set an error, so a visit
    // must not keep a pointer to it.
    DispatchValuePart(rError, value.GetKind(), element, result);
    DeleteValuePart(element);
}

void zlpcExpressionWalker::DispatchValuePart(zpError& rError, uint8_t kind, zctAttVarElemBase* element,
                                             zpcGenericValue& result)
{
    if (rError.IsError() || !element)
        return;
    // kind must be the one the element was made for: 4 casts to zpcAttLocal, which is what
    // NewElement made for 4. A kind not listed leaves result and rError as they were.
    switch (kind) {
    case 1: VisitExpression(rError, static_cast<zpcAttExpression&>(*element), result); break;
    case 2: VisitConstant(rError, static_cast<const zpcAttConstant&>(*element), result); break;
    case 3: VisitLiteral(rError, static_cast<const zpcAttLiteral&>(*element), result); break;
    case 4: VisitLocal(rError, static_cast<const zpcAttLocal&>(*element), result); break;
    case 5: VisitTemporary(rError, static_cast<const zpcAttTemporary&>(*element), result); break;
    case 6: VisitFormAddress(rError, static_cast<const zpcAttFormAddress&>(*element), result); break;
    case 7: VisitFormFieldAddress(rError, static_cast<const zpcAttFormFieldAddress&>(*element), result); break;
    case 8: VisitTableAddress(rError, static_cast<const zpcAttTableAddress&>(*element), result); break;
    case 9: VisitHelpContent(rError, static_cast<zhhAttContent&>(*element), result); break;
    case 10: VisitFormSpec(rError, static_cast<const zpcAttFormSpec&>(*element), result); break;
    case 11: VisitFormSetAddress(rError, static_cast<const zpcAttFormSetAddress&>(*element), result); break;
    case 51: VisitTopicAddress(rError, static_cast<const zpcAttElem&>(*element), result); break;
    default: break;
    }
}
