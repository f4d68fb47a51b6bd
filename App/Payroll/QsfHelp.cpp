/*
 * Holds the fixed help topic paths and builds the path of a form's own help page. Callers index
 * the table by the topic enumeration, so its order must follow the enumerators: an entry inserted
 * in the middle shifts every later topic to the wrong page.
 */
#include "App/Payroll/QsfHelp.h"

#include <string>

// Entries 0 and 5 are the same page; the help file's name really comes in three spellings.
const char* const kQsfHelpTopics[kQsfHelpTopicCount] = {
    "ZMformhelp.chm::/file_pay_form/zmfh_info_payroll_tax_form.html",
    "ZMFormhelp.chm::/file_pay_form/zmfh_info_print_w2w3_form.html",
    "ZMFormhelp.chm::/cross_sell/zmfh_info_order_w2s.html",
    "ZMFormhelp.chm::/file_pay_form/zmfh_task_w2_print_one_employee.html",
    "ZMFormhelp.chm::/file_pay_form/zmfh_info_w2_select_employees.html",
    "ZMformhelp.chm::/file_pay_form/zmfh_info_payroll_tax_form.html",
    "ZMFormhelp.chm::/file_pay_form/zmfh_info_print_payroll_tax_form.html",
    "ZMFormhelp.chm::/file_pay_form/zmfh_info_print_payroll_tax_form_preprinted.html",
    "ZMFormhelp.chm::/file_pay_form/zmfh_info_can_I_print_copy_form.html",
    "ZMFormhelp.chm::/file_pay_form/zmfh_info_setup_efile.html",
    "ZMFormhelp.chm::/file_pay_form/zmfh_info_how_efile_works_zmw.html",
    "ZMFormhelp.chm::/file_pay_form/zmfh_f1_efile_submit_window.html",
    "ZMFormhelp.chm::/file_pay_form/zmfh_info_print_or_efile.html",
    "ZMFormhelp.chm::/file_pay_form/zmfh_info_what_to_print.html",
    "ZMFormHelp.chm::/file_pay_form/zmfh_info_EFPT_print_later.html",
    "ZMFormHelp.chm::/file_pay_form/zmfh_info_EFPT_print_and_mail.html",
    "ZMFormHelp.chm::/file_pay_form/zmfh_info_w2s_to_hestrel.html",
};

// With folder "C:\Pay", form set "SET" and form ID "ABC" the result is
// "C:\Pay\SET.chm::/taxhelp/taxABC.htm". The folder must come without a trailing backslash, as one
// is added here. A null folder or set name counts as empty text.
zpString zQsfFormHelpPath(const char* programFolder, const char* formSetName, const zctFormID& formId)
{
    // GetText stops at the first blank.
    char id[9];
    formId.GetText(id);
    std::string path = programFolder != nullptr ? programFolder : "";
    path += "\\";
    path += formSetName != nullptr ? formSetName : "";
    path += ".chm::/taxhelp/tax";
    path += id;
    path += ".htm";
    return zpString(path.c_str());
}
