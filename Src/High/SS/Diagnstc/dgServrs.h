// The servers that turn many values or errors of one sort into form-field actions.
//
//   zdgErrorServer           the calculation errors of a form (severity 1, editable)
//   zdgOverrideServer        overridden values not also converted (severity 0)
//   zdgClientEnteredServer   client-entered values (severity 0)
//   zdgTSJErrorServer        spouse and joint amounts on a return not filed jointly
//   zdgNoteServer            notes attached to fields (severity 0)
//   zdgEFErrorServer         values breaking their fields' e-file limits (severity 2)
// Overrides and client-entered values skip a field that only stands for its
// anchor: a field of kind 2, or of kind 3 whose nearest preceding field of
// another kind has kind 1. Findings never carry a value's text.
// They are what the engine's multi-action statements make unless a test
// installs another factory; zdgInstallServers puts them back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Src/High/SS/Diagnstc/dgEngine.h"

class zCalcErrorList;
class zefTestResults;

class zctFormID;
class zhbFAQList;

// The FAQs the help information holds for the form's field (the caller owns them);
// null without help information or FAQs of that field.
zhbFAQList* zdgGetFieldHelpReference(zpError& rError, zhhInformation* help, zccForm* form, uint16_t field);
// Whether copy 0 of the form with formID holds a value at index 0 of the field.
bool zdgFieldHoldsValue(zpError& rError, zccFormSet* formSet, const zctFormID& formID, const zctFormID& fieldID);
// Queues a form-field action with the text as its help (split at line feeds) and
// the field's FAQs from the server's help information.
void zdgQueueFieldAction(zpError& rError, zdgMultiActionServerBase& server, zccForm* form, uint16_t field,
                         uint16_t index, const std::string& text, uint32_t severity, uint16_t promotion,
                         uint8_t noEdit);

class zdgErrorServer : public zdgMultiActionServerBase {
public:
    zdgErrorServer(zpError& rError, zCalcErrorList* errors, zhhInformation* help);
    void SetPromotion(uint16_t on) { mPromotion = on; }

protected:
    void ProcessForm(zpError& rError, zccForm* form) override;

private:
    zCalcErrorList* mErrors;
    uint16_t mPromotion = 1;
};

// The servers that select values by their state bits.
class zdgValueStateServer : public zdgMultiActionServerBase {
public:
    zdgValueStateServer(zhhInformation* help, std::string format) : zdgMultiActionServerBase(help), mFormat(std::move(format)) {}

    // Whether the field only stands for its anchor.
    static bool IsAnchored(zccForm* form, uint16_t field);

protected:
    // "%s, %s" with the form's full title and the field's name.
    std::string Text(zpError& rError, zccForm* form, uint16_t field) const;
    // Each value of the form with every bit of mask, through take(field, index, state).
    template <class Take>
    void EachValue(zpError& rError, zccForm* form, uint16_t mask, Take take);

    std::string mFormat;
};

class zdgOverrideServer : public zdgValueStateServer {
public:
    // format null: the built-in text.
    zdgOverrideServer(zpError& rError, zhhInformation* help, const char* format);

protected:
    void ProcessForm(zpError& rError, zccForm* form) override;
};

class zdgClientEnteredServer : public zdgValueStateServer {
public:
    zdgClientEnteredServer(zpError& rError, zhhInformation* help);

protected:
    void ProcessForm(zpError& rError, zccForm* form) override;
};

class zdgTSJErrorServer : public zdgValueStateServer {
public:
    zdgTSJErrorServer(zpError& rError, zhhInformation* help, uint16_t mode);

protected:
    void ProcessForm(zpError& rError, zccForm* form) override;

private:
    uint16_t mMode;
};

// The notes attached to a form's fields: "Attached note." and the note's lines.
class zdgNoteServer : public zdgMultiActionServerBase {
public:
    zdgNoteServer(zpError& rError, zhhInformation* help, uint16_t mode);

protected:
    void ProcessForm(zpError& rError, zccForm* form) override;

private:
    uint16_t mMode;
};

// The values of a form that break their fields' e-file limits (too long, or holding characters
// e-filing refuses): each one is an error that fails the filing check (severity 2, promoted),
// with an edit control for the field.
class zdgEFErrorServer : public zdgMultiActionServerBase {
public:
    zdgEFErrorServer(zpError& rError, zhhInformation* help);

    // The finding's text: the too-long text, the illegal-characters text, or both two blanks apart.
    static std::string Text(const zefTestResults& results);

protected:
    void ProcessForm(zpError& rError, zccForm* form) override;
};

// The factory of the six servers above.
zdgMultiActionServerBase* zdgMakeServer(zpError& rError, const zdgServerRequest& request);
// The findings a new server of diagnostic function number (5 client entered,
// 6 errors, 7 overrides, 8 e-file errors, 9 notes, 10 TSJ; notes and TSJ in
// mode 0) would make over the forms (every form when none is given).
uint32_t zdgCountServerActions(zpError& rError, uint16_t number, zCalcErrorList* errors, zhhInformation* help,
                               zccFormSet* formSet, uint32_t level, std::vector<std::unique_ptr<zccFormAddress>> forms);
// Makes the engine use zdgMakeServer again; returns the previous factory.
zdgServerFactory zdgInstallServers();
