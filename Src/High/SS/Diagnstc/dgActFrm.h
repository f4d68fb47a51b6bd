// The activation frames of running diagnostics routines and the identity of a routine.
//
// A frame knows which routine it runs (a review routine by index, a procedure
// or a diagnostic routine by group and name) and where its caller resumes.
// It keeps the routine's bytes (a copy the code manager made), so that its
// statements, field table and declarations stay readable while other code
// blocks are loaded. Its context text names the routine in error contexts:
// "Review #<index + 1>" or "<group> <routine>".
#pragma once

#include <cstdint>
#include <memory>

#include "Src/High/SS/PsudCalc/pcActFrm.h"
#include "Src/Low/AT/Diagnstc/dlAtRevw.h"
#include "Src/Low/P/Primary/pString.h"

class zCalcErrorList;
class zdgCodeManager;

class zdgRoutineIP : public zpBase {
public:
    enum : uint32_t { kNone = 0, kReview = 1, kProcedure = 2, kDiagnostic = 3 };
    void SetRoutine(uint32_t kind, const char* group, const char* name);
    void SetReview(uint16_t index);
    uint32_t GetKind() const { return mKind; }
    // The kind, group and name (texts empty for a review).
    uint32_t GetRoutine(zpString& group, zpString& name) const
    {
        group = mGroup;
        name = mName;
        return mKind;
    }
    // Takes all five fields of other.
    void Assign(const zdgRoutineIP& other) { *this = other; }
    const zpString& GetGroup() const { return mGroup; }
    const zpString& GetName() const { return mName; }
    uint16_t GetReviewIndex() const { return mReviewIndex; }
    void SetPosition(uint32_t position) { mPosition = position; }
    uint32_t GetPosition() const { return mPosition; }
    void Clear();
    bool IsEqual(const zdgRoutineIP& other) const;

private:
    uint32_t mKind = kNone;
    uint16_t mReviewIndex = 65535;
    zpString mGroup;
    zpString mName;
    uint32_t mPosition = 0;
};

class zdgActivationFrame : public zpcActivationFrame {
public:
    static constexpr uint16_t kClassID = 2606;
    explicit zdgActivationFrame(zdgCodeManager* manager);
    ~zdgActivationFrame() override;
    uint16_t GetClassID() const override { return kClassID; }

    // Initialises the frame from routine over bytes the frame keeps.
    void InitFromBytes(zpError& rError, const zpcAttRoutine& routine, zdlAttBytes bytes, const zpcParamList& arguments);
    // Entry number of the routine's field table as an address of the form set (the caller owns it).
    zccFormFieldAddress* GetFieldAddress(zpError& rError, uint16_t number) override;
    void GetDescription(zpError& rError, zpString& out) const override { GetContextText(rError, out); }
    void GetContextText(zpError& rError, zpString& out) const;

    const zdgRoutineIP& GetRoutineIP() const { return mIP; }
    zdgRoutineIP& GetRoutineIP() { return mIP; }
    void SetRoutineIP(const zdgRoutineIP& ip) { mIP = ip; }
    const zpcAttRoutine& GetRoutine() const { return mRoutine; }
    zdgCodeManager* GetCodeManager() const { return mManager; }

private:
    zdgCodeManager* mManager;
    zdgRoutineIP mIP;
    zdlAttBytes mBytes;
    zpcAttRoutine mRoutine;
};

// The frame of a diagnostic routine: it holds the routine's declarations.
class zdgDiagnosticFrame : public zdgActivationFrame {
public:
    static constexpr uint16_t kClassID = 2607;
    explicit zdgDiagnosticFrame(zdgCodeManager* manager) : zdgActivationFrame(manager) {}
    ~zdgDiagnosticFrame() override;
    uint16_t GetClassID() const override { return kClassID; }

    // Takes the routine's declarations and code words, then initialises from it.
    void InitFromRoutine(zpError& rError, zdlAttDiagnosticRoutine& routine, const zpcParamList& arguments);
    const zpcAttCallStatement* GetCallDeclaration() const { return mCall.get(); }
    const zpcAttFormFieldAddress* GetFieldDeclaration(uint16_t& flagWord) const
    {
        flagWord = mFieldFlag;
        return mField.get();
    }
    zdlAttHelpDeclaration* GetHelpTextDeclaration() const { return mHelpText.get(); }
    const zdlAttDiagnosticUIDeclaration* GetMessageDeclaration() const { return mMessage.get(); }
    const zhhAttFAQList* GetHelpReferenceDeclaration() const { return mHelpReference.get(); }
    uint16_t GetFirstCodeWord() const { return mCode1; }
    uint16_t GetSecondCodeWord() const { return mCode2; }

private:
    std::unique_ptr<zpcAttCallStatement> mCall;
    std::unique_ptr<zpcAttFormFieldAddress> mField;
    std::unique_ptr<zdlAttHelpDeclaration> mHelpText;
    std::unique_ptr<zdlAttDiagnosticUIDeclaration> mMessage;
    std::unique_ptr<zhhAttFAQList> mHelpReference;
    uint16_t mFieldFlag = 0;
    uint16_t mCode1 = 0;
    uint16_t mCode2 = 0;
};

class zdgReviewFrame : public zdgActivationFrame {
public:
    static constexpr uint16_t kClassID = 2608;
    explicit zdgReviewFrame(zdgCodeManager* manager) : zdgActivationFrame(manager) {}
    uint16_t GetClassID() const override { return kClassID; }
    // Initialises from a copy of the review routine's routine part (the code manager keeps the routine).
    void InitFromReviewRoutine(zpError& rError, const zdlAttReviewRoutine& routine, const zpcParamList& arguments);
};
