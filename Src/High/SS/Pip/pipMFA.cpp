// The multi-factor sign-on exchange.
#include "Src/High/SS/Pip/pipMFA.h"

#include <ctime>
#include <memory>
#include <new>
#include <vector>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMNodeList.hpp>

#include "Platform/Win32/Win32Random.h"
#include "Src/High/SS/Importables/imSource.h"
#include "Src/High/SS/Pip/pipOFXUt.h"
#include "Src/High/SS/Pip/pipOfxPr.h"
#include "Src/High/SS/Pip/pipXMLPar.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Carries one exchange through its states. WriteChallengeRequest builds the request text and
// leaves the state alone; ParseChallengeResponse checks the reply level by level, fills mQuestions
// and moves MFA_Empty to MFA_GotQuestions; SetAnswer fills mAnswers and moves on to MFA_GotAnswers
// once the answers match the questions in number. Reading a reply or taking an answer in a state
// that does not allow it gives kpipErrMfaState, so the order of calls matters. CheckStatus serves
// both the sign-on and the challenge transaction and keeps the failing code and message for the
// caller.
static const char kThisFile[] = "Src/High/SS/Pip/pipMFA";

namespace {

// Searches the whole document at any depth, not just below one node. Null when the parser holds no
// document; Count turns that into 0, so callers test the count before they touch the list.
xercesc::DOMNodeList* All(zpipXMLParser& parser, const char16_t* name)
{
    return parser.GetDocument() != nullptr ? parser.GetDocument()->getElementsByTagName(name) : nullptr;
}

XMLSize_t Count(xercesc::DOMNodeList* list) { return list != nullptr ? list->getLength() : 0; }

std::string Text(zpError& rError, zpipXMLParser& parser, xercesc::DOMNode* node)
{
    const zpString text = parser.GetElementText(rError, node);
    return std::string(text.GetText(), text.GetLength());
}

}  // namespace

zpipOFXMFAuth::~zpipOFXMFAuth() { WipeAnswers(); }

// Overwrites the bytes of each answer before the map is cleared, because clearing alone would free
// the memory with the text still in it. Every place that drops the answers has to go through here.
void zpipOFXMFAuth::WipeAnswers()
{
    for (auto& answer : mAnswers)
        if (!answer.second.empty())
            fvplatform::SecureWipe(answer.second.data(), answer.second.size());
    mAnswers.clear();
}

// Also drops the last status, so that a failure of an earlier round is not read as one of the
// next.
void zpipOFXMFAuth::Reset()
{
    mState = MFA_Empty;
    mQuestions.clear();
    WipeAnswers();
    mStatusMessage.Clear();
    mStatusCode = 0;
}

const char* zpipOFXMFAuth::GetStateName(uint32_t state)
{
    switch (state) {
    case MFA_Empty: return "MFA_Empty";
    case MFA_GotQuestions: return "MFA_GotQuestions";
    case MFA_GotAnswers: return "MFA_GotAnswers";
    case MFA_GotAccessKey: return "MFA_GotAccessKey";
    default: return "MFA_!BADState!";
    }
}

// Comparing the counts is enough because SetAnswer accepts only phrase ids found in mQuestions and
// keeps one answer for each. With two questions, one answer gives false and two give true.
bool zpipOFXMFAuth::IsComplete() const
{
    // Tested first: in the empty state both maps are empty, and 0 == 0 would pass for a finished
    // exchange.
    if (mState == MFA_Empty)
        return false;
    if (mState == MFA_GotQuestions && mQuestions.empty())
        return true;
    return mQuestions.size() == mAnswers.size();
}

// The state is neither checked nor changed. The text is built in the writer and copied to out as
// the last step, so a failure while building leaves out as it was.
void zpipOFXMFAuth::WriteChallengeRequest(zpError& rError, std::string& out, const std::string& userId,
                                          const std::string& password, const std::string& appId,
                                          const std::string& appVersion, const std::string& transactionId, bool xml,
                                          const std::string& sessionCookie)
{
    if (rError.IsError())
        return;
    char date[32] = {0};
    const std::time_t now = std::time(nullptr);
    // The date is local time as fourteen digits, which with the terminator fit the 32 bytes; it
    // stays an empty string if the conversion fails.
    std::tm local{};
    if (localtime_r(&now, &local) != nullptr)
        std::strftime(date, sizeof date, "%Y%m%d%H%M%S", &local);
    zpipOFXRequestWriter writer;
    zpipOFXDownloadRequest request;
    request.userId = userId;
    request.password = password;
    request.appId = appId;
    request.appVersion = appVersion;
    request.sessionCookie = sessionCookie;
    request.authKind = 5;
    request.xml = xml;
    request.mfa = this;
    // An id generated here reaches the caller only inside out, as TRNUID. ParseChallengeResponse
    // needs the same id as sentId, so a caller normally passes its own.
    request.transactionId = transactionId.empty() ? zpipOFXUtils::NewTransactionUID() : transactionId;
    if (request.transactionId.empty()) {
        rError = zpCodedError(3, kThisFile, __LINE__, "The random source failed.");
        return;
    }
    try {
        zpipOFXUtils::WriteHeader(writer.Text(), xml);
        zpipOFXUtils::OpenAggregate(writer, "OFX");
        zpipOFXUtils::OpenAggregate(writer, "SIGNONMSGSRQV1");
        zpipOFXUtils::WriteSignonRequest(rError, writer, request, date);
        if (rError.IsError())
            return;
        zpipOFXUtils::OpenAggregate(writer, "MFACHALLENGETRNRQ");
        zpipOFXUtils::WriteElement(writer, xml, "TRNUID", request.transactionId);
        zpipOFXUtils::OpenAggregate(writer, "MFACHALLENGERQ");
        zpipOFXUtils::WriteElement(writer, xml, "DTCLIENT", date);
        // The four closes pair with the four aggregates opened above, innermost first:
        // MFACHALLENGERQ, MFACHALLENGETRNRQ, SIGNONMSGSRQV1, OFX.
        zpipOFXUtils::CloseAggregate(writer);
        zpipOFXUtils::CloseAggregate(writer);
        zpipOFXUtils::CloseAggregate(writer);
        zpipOFXUtils::CloseAggregate(writer);
        out = writer.Text();
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for the challenge request");
    }
}

// Code 0 means success and leaves mStatusCode and mStatusMessage untouched, so they still show an
// earlier failure until Reset. The kept values let the caller show the institution's own message
// beside the general error.
void zpipOFXMFAuth::CheckStatus(zpError& rError, zpipXMLParser& parser, xercesc::DOMNode* node)
{
    uint16_t code = 0;
    zpString message;
    zpipOFXUtils::ReadStatus(rError, parser, node, code, message);
    if (rError.IsError() || code == 0)
        return;
    mStatusCode = code;
    mStatusMessage.Assign(message);
    const std::string context =
        "Status Code = " + std::to_string(code) + " Status Message = " + std::string(message.GetText());
    rError = zpCodedError(kpipErrOfxStatus, kThisFile, __LINE__, context.c_str());
}

// An empty text returns without an error and without a change of state. Otherwise the state
// becomes MFA_GotQuestions only when the sign-on status, the transaction id, the transaction
// status and all questions have passed.
void zpipOFXMFAuth::ParseChallengeResponse(zpError& rError, const std::string& text, const std::string& sentId,
                                           zimSource* source)
{
    if (rError.IsError() || text.empty())
        return;
    // A reply after a full set of answers starts a new round, so the old questions and answers go
    // first. Unanswered questions are not thrown away like this: MFA_GotQuestions fails the next
    // test.
    if (mState == MFA_GotAnswers)
        Reset();
    if (mState != MFA_Empty) {
        rError = zpCodedError(kpipErrMfaState, kThisFile, __LINE__,
                              "mfAuth object should be in should be in empty state to parse challenge response");
        return;
    }
    try {
        std::unique_ptr<zpipXMLParser> parser = zpipOFXUtils::ParseResponse(rError, text);
        if (parser == nullptr)
            return;
        if (!(zpipOFXUtils::GetRootElementName(rError, *parser) == "OFX")) {
            if (rError.IsOK())
                rError = zpCodedError(kpipErrNotOfx, kThisFile, __LINE__, "File is not an OFX file (missing the <OFX> tag).");
            return;
        }
        xercesc::DOMNode* signon = zpipOFXUtils::GetSignonResponse(*parser);
        if (signon == nullptr) {
            rError = zpCodedError(kpipErrNotOfx, kThisFile, __LINE__, "SignOn Message Element is missing.");
            return;
        }
        CheckStatus(rError, *parser, signon);
        // Read now but handed to the source only at the end, so a response that fails later does
        // not change the source's cookie.
        const zpString cookie = zpipOFXUtils::GetSessionCookie(rError, *parser);
        if (rError.IsError())
            return;
        // No transaction at all is accepted: the state still becomes MFA_GotQuestions with no
        // questions, which IsComplete reports as complete.
        xercesc::DOMNodeList* transactions = All(*parser, u"MFACHALLENGETRNRS");
        if (Count(transactions) > 1) {
            const std::string context =
                "More than one <MFACHALLENGETRNRS> tags received. Number: " + std::to_string(Count(transactions));
            rError = zpCodedError(kpipErrNotOfx, kThisFile, __LINE__, context.c_str());
            return;
        }
        if (Count(transactions) == 1) {
            xercesc::DOMNode* transaction = transactions->item(0);
            const std::string received = Text(rError, *parser, zpipOFXUtils::FindFirstElement(transaction, "TRNUID"));
            // A reply to some other request must not supply questions. If reading the id failed,
            // rError is already set and the test after CheckStatus returns.
            if (rError.IsOK() && received != sentId) {
                const std::string context =
                    "Received transaction UID " + received + " did not match with send ID " + sentId;
                rError = zpCodedError(kpipErrOfxTransaction, kThisFile, __LINE__, context.c_str());
                return;
            }
            CheckStatus(rError, *parser, transaction);
            if (rError.IsError())
                return;
            xercesc::DOMNodeList* responses = All(*parser, u"MFACHALLENGERS");
            if (Count(responses) > 1) {
                const std::string context =
                    "More than one <MFACHALLENGERS> tags received. Number " + std::to_string(Count(responses));
                rError = zpCodedError(kpipErrNotOfx, kThisFile, __LINE__, context.c_str());
                return;
            }
            if (Count(responses) == 1) {
                xercesc::DOMNodeList* challenges = All(*parser, u"MFACHALLENGE");
                for (XMLSize_t i = 0; i < Count(challenges) && rError.IsOK(); ++i) {
                    xercesc::DOMNode* challenge = challenges->item(i);
                    const std::string id =
                        Text(rError, *parser, zpipOFXUtils::FindFirstElement(challenge, "MFAPHRASEID"));
                    const std::string label =
                        Text(rError, *parser, zpipOFXUtils::FindFirstElement(challenge, "MFAPHRASELABEL"));
                    if (rError.IsOK() && id.empty()) {
                        // Questions read before the bad one are dropped too, so the object goes
                        // back to an empty question list in the still empty state.
                        mQuestions.clear();
                        rError = zpCodedError(kpipErrNotOfx, kThisFile, __LINE__,
                                              "PhraseID Element is missing or has an empty value");
                        return;
                    }
                    // A repeated phrase id replaces the earlier label and counts as one question,
                    // so one answer settles it.
                    mQuestions[id] = label;
                }
            }
        }
        if (rError.IsError())
            return;
        mState = MFA_GotQuestions;
        // Only a source already in a database takes the cookie; source may be null.
        if (!cookie.IsEmpty() && source != nullptr && source->IsInDatabase())
            source->SetSessionCookie(cookie.GetText());
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for the challenge questions");
    }
}

// Once the last answer has moved the state on, further calls are refused, so an answer can be
// corrected only while others are still open.
zpError zpipOFXMFAuth::SetAnswer(const std::string& phraseId, const std::string& answer)
{
    if (mState != MFA_GotQuestions)
        return zpCodedError(kpipErrMfaState, kThisFile, __LINE__,
                            "mfAuth object should be in should be in GotQuestions state to set the answer");
    if (mQuestions.find(phraseId) == mQuestions.end()) {
        const std::string context = "Provided phraseId " + phraseId + " not found";
        return zpCodedError(kpipErrMfaPhrase, kThisFile, __LINE__, context.c_str());
    }
    try {
        std::string& stored = mAnswers[phraseId];
        // Answering the same phrase again replaces the text. The old bytes are wiped first, since
        // the assignment may move to a new buffer and free the old one unwiped.
        if (!stored.empty())
            fvplatform::SecureWipe(stored.data(), stored.size());
        stored = answer;
    } catch (const std::bad_alloc&) {
        return zpCodedError(3, kThisFile, __LINE__, "no memory for the answer");
    }
    // Counts phrases, not calls: with three questions, answering one of them twice still leaves
    // two open. An empty answer counts as given.
    if (mQuestions.empty() || mAnswers.size() == mQuestions.size())
        mState = MFA_GotAnswers;
    return 0;
}
