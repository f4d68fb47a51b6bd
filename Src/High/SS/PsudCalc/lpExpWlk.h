// zlpcExpressionWalker: one visit per kind of a stored script value.
//
// A stored value is a kind byte and one element. The walker makes the typed
// element object for the kind, binds it to the bytes after the kind byte and
// hands it to the visit of its kind; it computes nothing itself. Evaluators
// derive from it and replace the visits.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pError.h"

class zctAttVarElemBase;
class zhhAttContent;
class zpcAttConstant;
class zpcAttElem;
class zpcAttExpression;
class zpcAttFormAddress;
class zpcAttFormFieldAddress;
class zpcAttFormSetAddress;
class zpcAttFormSpec;
class zpcAttLiteral;
class zpcAttLocal;
class zpcAttTableAddress;
class zpcAttTemporary;
class zpcAttValue;
class zpcGenericValue;

class zlpcExpressionWalker {
public:
    virtual ~zlpcExpressionWalker() = default;

    // The element object of the value's kind, bound to its bytes; error 3 and
    // null for a kind without an element class.
    virtual zctAttVarElemBase* CreateValuePart(zpError& rError, const zpcAttValue& value);
    virtual void DeleteValuePart(zctAttVarElemBase*& element);
    virtual void WalkValue(zpError& rError, const zpcAttValue& value, zpcGenericValue& result);
    virtual void DispatchValuePart(zpError& rError, uint8_t kind, zctAttVarElemBase* element, zpcGenericValue& result);

    virtual void VisitLiteral(zpError&, const zpcAttLiteral&, zpcGenericValue&) {}
    virtual void VisitFormFieldAddress(zpError&, const zpcAttFormFieldAddress&, zpcGenericValue&) {}
    virtual void VisitLocal(zpError&, const zpcAttLocal&, zpcGenericValue&) {}
    virtual void VisitExpression(zpError&, zpcAttExpression&, zpcGenericValue&) {}
    virtual void VisitFormSetAddress(zpError&, const zpcAttFormSetAddress&, zpcGenericValue&) {}
    virtual void VisitFormSpec(zpError&, const zpcAttFormSpec&, zpcGenericValue&) {}
    virtual void VisitFormAddress(zpError&, const zpcAttFormAddress&, zpcGenericValue&) {}
    virtual void VisitTableAddress(zpError&, const zpcAttTableAddress&, zpcGenericValue&) {}
    virtual void VisitConstant(zpError&, const zpcAttConstant&, zpcGenericValue&) {}
    virtual void VisitTemporary(zpError&, const zpcAttTemporary&, zpcGenericValue&) {}
    virtual void VisitHelpContent(zpError&, zhhAttContent&, zpcGenericValue&) {}
    // Kind 51: the interview's topic address, bound as raw bytes here.
    virtual void VisitTopicAddress(zpError&, const zpcAttElem&, zpcGenericValue&) {}
};
