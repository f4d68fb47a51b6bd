// hpCntNm: a help content name, the name of a topic or screen together with
// the id text of the form set whose help holds it. The name decides which
// help information is asked: that form set's, or the application's shared
// help information.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zhbFAQList;
class zhbTextBlock;
class zhhInformation;
class zosStream;

// The program help's start page, also what an empty name looks up.
inline constexpr const char* khpStartPageName = "Scr30100";
// What a help text view holds before it shows anything.
inline constexpr const char* khpNothingShownName = "Scr-2";

class zhpHelpContentName : public zpString {
public:
    static constexpr Error_t_t kErrEmptyText = 10250;

    // The form-set name of these is the application form-set name.
    zhpHelpContentName();
    zhpHelpContentName(const char* name);
    zhpHelpContentName(zpError& rError, uint16_t stringId);
    zhpHelpContentName(const zhpHelpContentName& other) = default;
    zhpHelpContentName& operator=(const zhpHelpContentName& other) = default;

    // The form-set name is emptied: such a name is never matched to a form set's help.
    void SetName(const zpString& name);
    const zpString& GetFormSetName() const noexcept { return mFormSetName; }
    void SetFormSetName(const zpString& name) { mFormSetName = name; }
    void SetApplicationFormSet();
    // The template id of the current tax document's active form set (an
    // alias's target); unchanged without one.
    void SetCurrentFormSet();

    // The information that serves request: information when its form set is
    // the one request names, else the shared application information (which
    // may be null). An empty name makes request the start page.
    zhhInformation* SelectInformation(zhhInformation* information, zhpHelpContentName& request) const;
    // Appends the topic's text to block; anchor is the line to scroll to.
    void GetTopicContent(zpError& rError, zhhInformation* information, zhbTextBlock& block, uint16_t& anchor) const;
    // The caller owns the list; null when there is none or rError is set.
    zhbFAQList* GetFAQList(zpError& rError, zhhInformation* information) const;

    // Two counted texts: the name, then the form-set name. An empty text
    // writes (or reads) its zero length and answers 10250.
    zpError Write(zosStream& out) const;
    zpError Read(zosStream& in);

    // "APPLICATION", or the id of the application form-set template when the
    // application's templates hold one; filled on first need.
    static const zpString& GetApplicationFormSetName();
    // Forgets it, for the next need to fill it again.
    static void ResetApplicationFormSetName();
    // The application's shared help information; returns the previous one.
    static zhhInformation* SetSharedInformation(zhhInformation* information);
    static zhhInformation* GetSharedInformation();

private:
    zpString mFormSetName;
};
