// ztfApplicationServices: what the tax-form layer asks of the application object.
//
// The application object forwards to these (it owns the form engine); the
// documents and file commands reach the entity list, the idle-calculation
// suspension and the engine's entity activation through them.
#pragma once

#include <cstdint>
#include <functional>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Win/Af/AppFrame/afCmdTgt.h"

class zccEntityList;
class zfdFormSelectList;
class zccFormSetBase;
class ztfDocument;

// What a document's "zhpMenu" target (the help menu) does for the tax frame.
class ztfHelpMenuTarget : public zafCommandTarget {
public:
    ztfHelpMenuTarget() : zafCommandTarget("zhpMenu") {}
    // kind 4: the help content named by the topic.
    virtual void ShowHelpContent(const char* topicName, uint32_t kind) = 0;
    // The document's active form set changed (null: none is active).
    virtual void OnFormSetChanged(zccFormSetBase* formSet) = 0;
};

class ztfApplicationServices {
public:
    // The entity list the form engine was started with (null before start-up).
    static zccEntityList* GetEntityList();
    static void SetEntityList(zccEntityList* list);
    // The form engine's form select list (null before start-up); the links
    // and copy commands of the views hand it to their locators.
    static zfdFormSelectList* GetFormSelectList();
    static void SetFormSelectList(zfdFormSelectList* list);

    // Starts at 1 until start-up reads the preference; callers pair these.
    static void SuspendIdleCalculations();
    static void ResumeIdleCalculations();
    static bool AreIdleCalculationsEnabled();
    static int32_t GetSuspensionCount();
    static void SetSuspensionCount(int32_t count);

    // A null form set succeeds without the engine; otherwise the engine's
    // activation (or deactivation) of its entity through the hook.
    using Activation = std::function<zpError(zccFormSetBase* formSet, bool activate)>;
    static zpError SetEntityActive(zpError& rError, zccFormSetBase* formSet, bool activate);
    static Activation SetActivation(Activation activation);

    // The application's current document when it is a tax document.
    static ztfDocument* GetActiveTaxDocument();
    // Silent without a tax document or without its "zhpMenu" target.
    static void ShowScreenHelp(const char* topicName);
    // The document's "zhpMenu" target, or null.
    static ztfHelpMenuTarget* FindHelpMenu(ztfDocument* document);
};
