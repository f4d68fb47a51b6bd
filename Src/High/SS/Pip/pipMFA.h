// zpipOFXMFAuth: one multi-factor sign-on exchange with an institution.
//
// A sign-on with a challenge request gets challenge questions back (a
// phrase id and a label each); the user's answers are collected by phrase
// id, and the next sign-on carries them. The object wipes the answers when
// they are dropped, and never writes them to an error text.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <xercesc/dom/DOMNode.hpp>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zimSource;
class zpipXMLParser;

// An exchange step asked for in the wrong state.
inline constexpr Error_t_t kpipErrMfaState = 10519;
// An answer to a question that was not asked.
inline constexpr Error_t_t kpipErrMfaPhrase = 10520;

class zpipOFXMFAuth : public zpBase {
public:
    enum : uint32_t { MFA_Empty = 0, MFA_GotQuestions = 1, MFA_GotAnswers = 2, MFA_GotAccessKey = 3 };

    zpipOFXMFAuth() { Reset(); }
    ~zpipOFXMFAuth() override;
    zpipOFXMFAuth(const zpipOFXMFAuth&) = delete;
    zpipOFXMFAuth& operator=(const zpipOFXMFAuth&) = delete;

    void Reset();
    uint32_t GetState() const { return mState; }
    void SetState(uint32_t state) { mState = state; }
    static const char* GetStateName(uint32_t state);
    bool IsComplete() const;

    // A whole sign-on with a challenge request into out.
    void WriteChallengeRequest(zpError& rError, std::string& out, const std::string& userId,
                               const std::string& password, const std::string& appId, const std::string& appVersion,
                               const std::string& transactionId, bool xml, const std::string& sessionCookie);
    // Reads the questions of a challenge response; source takes its session cookie.
    void ParseChallengeResponse(zpError& rError, const std::string& text, const std::string& sentId, zimSource* source);
    zpError SetAnswer(const std::string& phraseId, const std::string& answer);
    // A failing STATUS below node: code and message kept, 10504.
    void CheckStatus(zpError& rError, zpipXMLParser& parser, xercesc::DOMNode* node);

    const std::map<std::string, std::string>& GetQuestions() const { return mQuestions; }
    // By phrase id, ascending.
    const std::map<std::string, std::string>& GetAnswers() const { return mAnswers; }
    uint32_t GetStatusCode() const { return mStatusCode; }
    const zpString& GetStatusMessage() const { return mStatusMessage; }

private:
    void WipeAnswers();

    uint32_t mState = MFA_Empty;
    std::map<std::string, std::string> mQuestions;
    std::map<std::string, std::string> mAnswers;
    zpString mStatusMessage;
    uint32_t mStatusCode = 0;
};
