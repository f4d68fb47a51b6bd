// The payroll help topics: the fixed pages of the payroll help file that the
// payroll window, its dialogs and links open, and the path of a form's own
// help page in the help file of its form set. Both are relative to the
// program folder; the application opens them through HTML Help.
#pragma once

#include <cstddef>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pString.h"

// Indexes of the shared topic table.
enum zQsfHelpTopic : size_t {
    kQsfHelpPayrollTaxForm = 0,
    kQsfHelpPrintW2W3 = 1,
    kQsfHelpOrderW2s = 2,
    kQsfHelpPrintOneEmployee = 3,
    kQsfHelpSelectEmployees = 4,
    kQsfHelpW2Interview = 5,
    kQsfHelpPrintPayrollTaxForm = 6,
    kQsfHelpPrintPrePrinted = 7,
    kQsfHelpCanIPrintCopy = 8,
    kQsfHelpSetupEFile = 9,
    kQsfHelpHowEFileWorks = 10,
    kQsfHelpSubmitWindow = 11,
    kQsfHelpPrintOrEFile = 12,
    kQsfHelpWhatToPrint = 13,
    kQsfHelpEFilePayPrintLater = 14,
    kQsfHelpEFilePayPrintAndMail = 15,
    kQsfHelpW2sToHestrel = 16,
    kQsfHelpTopicCount = 17,
};

// The topic paths ("file.chm::/folder/page.html"), spelled as the help files know them.
extern const char* const kQsfHelpTopics[kQsfHelpTopicCount];

// The help page of a form: programFolder "\" formSetName ".chm::/taxhelp/tax"
// and the form id up to its first blank, then ".htm".
zpString zQsfFormHelpPath(const char* programFolder, const char* formSetName, const zctFormID& formId);
