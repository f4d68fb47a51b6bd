// The makers of a hosted classic form view's field and form command targets.

#include "Src/High/SS/Navig/nvViewTg.h"

#include <new>

#include "Src/High/SS/Navig/nvEdItm.h"
#include "Src/High/SS/Navig/nvSelFld.h"
#include "Src/Win/TF/TaxFrame/tfAppSvc.h"
#include "Src/Win/TF/TaxFrame/tfFldTgt.h"

// The view's own form: the entity's current form may by then be another window's.
zafCommandTarget* znvMakeEditItemization(ztfClassicFormView*, ztfDocument* document, zccForm* form)
{
    // The form goes first here, and the view is not used. As in the other makers, the nothrow new
    // gives null when memory runs out, so a caller has to check the result.
    return new (std::nothrow) zfmEditItemization(form, document, knvEditItemizationTemplate);
}

// Only the view is used; the unnamed parameters keep the signature equal to that of the other
// makers, so that they can all be called in the same way.
zafCommandTarget* znvMakeSelectField(ztfClassicFormView* view, ztfDocument*, zccForm*)
{
    return new (std::nothrow) zfmCmdSelectField(view);
}

zafCommandTarget* znvMakeNextErrorField(ztfClassicFormView* view, ztfDocument*, zccForm*)
{
    return new (std::nothrow) zfmCmdNextErrorField(view);
}

zafCommandTarget* znvMakeItemizeTarget(ztfClassicFormView* view, ztfDocument*, zccForm*)
{
    return new (std::nothrow) ztfFieldItemizeTarget(view);
}

zafCommandTarget* znvMakeSkarvelTarget(ztfClassicFormView* view, ztfDocument*, zccForm*)
{
    return new (std::nothrow) ztfFieldSkarvelTarget(view);
}

zafCommandTarget* znvMakeDynamicLinkTarget(ztfClassicFormView* view, ztfDocument*, zccForm*)
{
    return new (std::nothrow) ztfFieldDynamicLinkTarget(view);
}

zafCommandTarget* znvMakeMultipleCopyTarget(ztfClassicFormView* view, ztfDocument*, zccForm*)
{
    // The form select list is fetched when the target is made, so the application services must be
    // ready by then.
    return new (std::nothrow) znvFastAccessMultipleCopyForm(view, ztfApplicationServices::GetFormSelectList());
}
