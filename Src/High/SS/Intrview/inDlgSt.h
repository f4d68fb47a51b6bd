// zinDialogState: what one interview dialog a stage showed left behind, the
// user's answer (the tag of the button or choice that closed it).
//
// A stage keeps them in the order it showed the dialogs so the user can go
// back, change an answer and go forward again. A new state holds a marker
// text that means "not answered yet"; it is written as it stands.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zosStream;

extern const char kinAnswerNotInitialized[];

class zinDialogState : public zpBase {
public:
    static constexpr uint16_t kClassID = 1403;
    // The longest answer line read back.
    static constexpr uint16_t kAnswerBuffer = 2000;

    explicit zinDialogState(zpError& rError);
    ~zinDialogState() override = default;
    zinDialogState(const zinDialogState&) = delete;
    zinDialogState& operator=(const zinDialogState&) = delete;
    uint16_t GetClassID() const override { return kClassID; }

    // Empties what the kind captured; the answer stays.
    virtual void Reset() = 0;
    virtual bool Read(zpError& rError, zosStream& stream);
    virtual void Write(zpError& rError, zosStream& stream) const;

    // Empty while not answered.
    void GetAnswer(zpString& out) const;
    bool IsAnswered() const;
    void SetAnswer(const zpString& answer) { mAnswer.Assign(answer); }

private:
    zpString mAnswer;
};

// The starter stage's kind: the answer alone.
class zinStarterDialogState : public zinDialogState {
public:
    static constexpr uint16_t kClassID = 1404;
    explicit zinStarterDialogState(zpError& rError) : zinDialogState(rError) {}
    uint16_t GetClassID() const override { return kClassID; }
    void Reset() override {}
};
