// The makers of the field and form command targets a hosted classic form view
// carries, in the order the views register them.
#pragma once

class zafCommandTarget;
class zccForm;
class ztfClassicFormView;
class ztfDocument;

zafCommandTarget* znvMakeEditItemization(ztfClassicFormView* view, ztfDocument* document, zccForm* form);
zafCommandTarget* znvMakeSelectField(ztfClassicFormView* view, ztfDocument* document, zccForm* form);
zafCommandTarget* znvMakeNextErrorField(ztfClassicFormView* view, ztfDocument* document, zccForm* form);
zafCommandTarget* znvMakeItemizeTarget(ztfClassicFormView* view, ztfDocument* document, zccForm* form);
zafCommandTarget* znvMakeSkarvelTarget(ztfClassicFormView* view, ztfDocument* document, zccForm* form);
zafCommandTarget* znvMakeDynamicLinkTarget(ztfClassicFormView* view, ztfDocument* document, zccForm* form);
zafCommandTarget* znvMakeMultipleCopyTarget(ztfClassicFormView* view, ztfDocument* document, zccForm* form);
