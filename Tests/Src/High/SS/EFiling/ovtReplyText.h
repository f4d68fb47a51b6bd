// Reply texts spelled field by field for the tests, in the layout of a
// given server version (the version text's number, as the server names it).
// The newest layout is what a server of "OVT_V12.01" writes.
#pragma once

#include <cstdlib>
#include <string>

#include "Tests/Src/High/SS/EFiling/ovtTestSupport.h"

namespace ovttest {

inline int VersionOf(const std::string& text)
{
    std::string padded = text;
    padded.resize(10, ' ');
    return std::atoi((padded.substr(5, 2) + padded.substr(8, 2)).c_str());
}

// A tax-authority record; v < 0 is the newest layout.
inline std::string TaxAuthText(int v)
{
    bool old = v >= 0;
    Fields f;
    f.Fixed("E100", 20).Len("bad value");
    if (!(old && v <= 501))
        f.Num(3, 2);                                  // Tax Dev Type from 607 on
    f.Fixed("F1040", 20).Fixed("0001", 4);
    if (old && v < 708)
        f.Fixed("Line7", 20);                         // FieldID fixed before 708
    else
        f.Len("Line7");
    f.Len("Form 1040").Len("Wages").Len("Fix^pit");
    if (old && v <= 607)
        f.Raw("1|");                                  // one digit of 12
    else
        f.Num(12, 2);
    if (!(old && v <= 501))
        f.Len("VF1").Len("VFD").Num(2, 5);            // the Velanor fields from 607 on
    return f.Text();
}

inline std::string BankInfoText() { return Fields().Fixed("B7", 20).Len("no funds").Num(0, 2).Text(); }

// The common part: kind digit, fields, count and records.
inline std::string CommonText(int kind, int requestType, int v, int count, const std::string& record)
{
    bool old = v >= 0;
    Fields f;
    f.Num(kind, 1).Num(requestType, 2).Num(7, 2).Num(12, 3).Num(100, 3).Num(5, 3).Num(26, 2);
    if (old && v <= 607 && requestType != 15)
        f.Raw("1|");
    else
        f.Num(12, 2);
    f.Len("Accepted").Len("January 02, 2026").Fixed("123456789", 9).Fixed("ERO0001", old && v == 400 ? 18 : 22);
    if (!(old && v < 809))
        f.Len("note").Len("ud");
    f.Num(count, 2);
    std::string text = f.Text();
    for (int i = 0; i < count; ++i)
        text += record;
    return text;
}

inline std::string BankProductReplyText(int count) { return CommonText(2, 9, -1, count, BankInfoText()); }

inline std::string CSMReplyText(int count)
{
    return CommonText(1, 4, -1, count, TaxAuthText(-1)) + Fields().Len("Office closed Friday").Len("01/02/2026").Text();
}

// A status reply as a server of version writes it (flag set on the reply
// and its records); "OVT_V12.01" gives the newest layout.
inline std::string StatusReplyText(int count, const std::string& version, int requestType = 3)
{
    int v = VersionOf(version);
    bool html = requestType == 15;
    // The records of a status-history or HTML reply are always the newest.
    int recordVersion = (requestType == 7 || html) ? -1 : v;
    Fields f;
    f.Fixed("DCN00000000001", 14);
    if (v != 4)
        f.Fixed("RID", 20);
    f.Fixed("US1040", 14);
    if (v <= 708)
        f.Fixed("CLIENT-7", 23);
    else
        f.Len("CLIENT-7");
    f.Len("01/15/2026");
    if (v >= 809)
        f.Len("10:30");
    bool before708 = v < 708 && !html;
    f.Fixed(std::string(60, 'S'), before708 ? 30 : 60).Fixed("CA", 2).Fixed("N", 1).Fixed("Y", 1).Fixed("P", 1);
    f.Len("01/14/2026").Len("A").Raw("0000|").Num(1, 1).Num(2, 3).Num(3, 2).Len("02/01/2026");
    if (!before708)
        f.Len("late").Num(77, 9);
    if (!(v < 906 && !html))
        f.Num(1, 1).Num(1250, 10);
    return CommonText(0, requestType, v, count, TaxAuthText(recordVersion)) + f.Text();
}

// A reply set: the five bracketed header parts, then the replies.
inline std::string ReplySetText(const std::string& total, const std::string& more, const std::string& count,
                                const std::string& csn, const std::string& mode, const std::string& replies)
{
    return "[" + total + "][" + more + "][" + count + "][" + csn + "][" + mode + "]" + replies;
}

} // namespace ovttest
