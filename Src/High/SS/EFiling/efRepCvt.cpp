// The whole of zefReplyConverter: status and CSM replies made into acknowledgement records.

#include "Src/High/SS/EFiling/efRepCvt.h"

#include <cstdio>
#include <memory>
#include <new>

#include "Src/High/SS/EFiling/zovtStatusReply.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Turns a zovtReply into a new zefOVTReply that the caller owns. Convert picks the conversion by
// the reply's kind; each conversion first has FillCommonFields set what both kinds share, then
// adds its own fields, and a status reply also adds a reject for each extended info record.
// Optional texts come through CopyOut into owned buffers, and those that can hold line breaks go
// on through DecodeCaretText. A unique_ptr holds the record while it is built, so an early return
// frees it and gives null.
static const char kThisFile[] = "efRepCvt";

namespace {

using Getter = bool (*)(const void*, std::unique_ptr<char[]>*, uint16_t*);

// Copies an optional text out of a reply; absent gives present = false.
// A failed copy is 3 for lack of memory, else 4.
template <class Source, class Member>
zpError CopyOut(const Source& source, Member get, std::unique_ptr<char[]>& out, uint32_t line)
{
    uint16_t status = 0;
    // Success also covers an absent text: out is then null, which callers must test before they
    // use it.
    if ((source.*get)(&out, &status))
        return zpError(0);
    // Callers reuse one pointer for several texts, so a failure must not leave an earlier text in
    // it.
    out.reset();
    return zpCodedError(status == zovt::kNoMemory ? 3 : 4, kThisFile, line, "a reply text cannot be copied");
}

// Null gives an empty string, so an absent text can be passed on without a test.
zpString Text(const char* text)
{
    zpString s;
    if (text != nullptr)
        s.Assign(text);
    return s;
}

zpError ParseDate(const char* text, zpDate& date)
{
    // Parsing goes into a separate date, so on failure the caller's date keeps its value.
    zpDate parsed;
    zpError e = parsed.Parse(text, kPunctMDY);
    if (e.IsOK())
        date = parsed;
    return e;
}

zpString Decimal(int value)
{
    // The longest 32-bit value, -2147483648, takes 11 characters and a NUL, so 16 bytes are
    // enough.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return Text(buffer);
}

} // namespace

// Turns each ^p or ^P into a line break, so that one^ptwo becomes two lines. A caret before
// another character or at the end stays as it is. After an error target holds the part decoded so
// far.
zpError DecodeCaretText(const char* text, zpString& target)
{
    target.Clear();
    if (text == nullptr)
        return zpError(0);
    for (const char* p = text; *p != '\0'; ++p) {
        char c = *p;
        // At the last character p[1] is the closing NUL, so looking ahead stays inside the text.
        // The extra step skips the letter after the caret.
        if (c == '^' && (p[1] == 'p' || p[1] == 'P')) {
            c = '\n';
            ++p;
        }
        zpError e = target.AppendChar(c);
        if (e.IsError())
            return e;
    }
    return zpError(0);
}

zefOVTReply* zefReplyConverter::Convert(zpError& rError, const zovtReply* reply) const
{
    // An error already in rError makes the call do nothing and leaves that error in place.
    if (rError.IsError())
        return nullptr;
    if (reply == nullptr) {
        rError = zpCodedError(4, kThisFile, __LINE__, "no reply to convert");
        return nullptr;
    }
    // These kinds are the reply's own numbering, not the enum of zefOVTReply: 0 becomes kStatus,
    // which is 5, and 1 becomes kCSM, which is 4. The kind also decides the downcast, so each case
    // must match the object's real class.
    switch (reply->GetReplyKind()) {
    case 0:
        return ConvertStatusReply(rError, static_cast<const zovtStatusReply&>(*reply));
    case 1:
        return ConvertCSMReply(rError, static_cast<const zovtCSMReply&>(*reply));
    default:
        rError = zpCodedError(4, kThisFile, __LINE__, "a reply of this kind makes no acknowledgement");
        return nullptr;
    }
}

zpError zefReplyConverter::FillCommonFields(const zovtReply& reply, zefOVTReply& record) const
{
    record.mClassID = reply.GetClassID();
    char ero[23] = {};
    reply.GetERO(ero);
    // A blank or NUL as the first character counts as no value, and the record's ERO stays empty.
    // The SSN below is treated alike.
    if (ero[0] != ' ' && ero[0] != '\0')
        record.SetERO(Text(ero));
    char ssn[10] = {};
    reply.GetSSN(ssn);
    if (ssn[0] != ' ' && ssn[0] != '\0')
        record.SetSSN(Text(ssn));
    std::unique_ptr<char[]> text;
    zpError e = CopyOut(reply, &zovtReply::GetReplyString, text, __LINE__);
    if (e.IsError())
        return e;
    // The reply code and its type are recorded only along with a text. A reply without one gets no
    // code description here, and IsAcceptance is then false.
    if (text) {
        zpString decoded;
        e = DecodeCaretText(text.get(), decoded);
        if (e.IsError())
            return e;
        zpError ignored;
        record.AddCodeDescription(ignored, reply.GetReplyCode(), static_cast<uint32_t>(reply.GetReplyCodeType()),
                                  decoded);
    }
    if ((e = CopyOut(reply, &zovtReply::GetOVTDate, text, __LINE__)).IsError())
        return e;
    if (text)
        record.SetServerDate(Text(text.get()));
    record.mTaxYear = reply.GetTaxYear();
    if ((e = CopyOut(reply, &zovtReply::GetUserDefinedData, text, __LINE__)).IsError())
        return e;
    if (text)
        record.mUserData = Text(text.get());
    return zpError(0);
}

zefOVTReply* zefReplyConverter::ConvertStatusReply(zpError& rError, const zovtStatusReply& reply) const
{
    rError = zpError(0);
    std::unique_ptr<zefOVTReply> record(new (std::nothrow) zefOVTReply());
    if (!record) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an acknowledgement");
        return nullptr;
    }
    record->mReplyKind = zefOVTReply::kStatus;
    if ((rError = FillCommonFields(reply, *record)).IsError())
        return nullptr;

    // One buffer serves several getters in turn, so each value must be made into a string before
    // the next call overwrites it.
    char fixed[61] = {};
    zpString state = Text(reply.GetStateName(fixed));
    state.TrimRight();
    record->SetStateName(state);
    record->SetStateAbbreviation(Text(reply.GetStateAbbrev(fixed)));
    std::unique_ptr<char[]> text;
    // An optional text whose copy fails is left out.
    if (CopyOut(reply, &zovtStatusReply::GetTaxAuthDate, text, __LINE__).IsOK() && text) {
        // A failed copy only drops the date, but a date that is present and cannot be parsed ends
        // the conversion.
        zpDate date = record->GetAuthorityDate();
        if ((rError = ParseDate(text.get(), date)).IsError())
            return nullptr;
        record->SetAuthorityDate(date);
    }
    if (CopyOut(reply, &zovtStatusReply::GetPostmark, text, __LINE__).IsOK() && text)
        record->SetPostmark(Text(text.get()));
    if (CopyOut(reply, &zovtStatusReply::GetStatusTime, text, __LINE__).IsOK() && text)
        record->mStatusTime = Text(text.get());
    zpString formSet = Text(reply.GetFormset(fixed));
    formSet.TrimRight();
    record->SetFormSet(formSet);
    reply.GetDCNDLN(fixed);
    if (fixed[0] != ' ' && fixed[0] != '\0')
        record->SetDCN(Text(fixed));
    record->mBalanceDueVendor = static_cast<uint32_t>(reply.GetBalDueVendor());
    record->mConvenienceFee = static_cast<uint32_t>(reply.GetConvenienceFee());
    // The count comes from the reply, while the rejects come from the chain walked below; Write
    // needs at least this many in the list.
    record->SetRejectCount(reply.GetExtendedInfoCount());

    for (const zovtExtendedInfo* info = reply.GetExtendedInfo(); info != nullptr; info = info->GetNext()) {
        // Kind 0 is what makes the cast to zovtTaxAuthInfo below valid; another kind ends the
        // conversion with error 6.
        if (info->GetInfoKind() != 0) {
            rError = zpCodedError(6, kThisFile, __LINE__, "a status reply holds a record that is no reject");
            return nullptr;
        }
        if ((rError = AddRejectFromTaxAuthInfo(static_cast<const zovtTaxAuthInfo*>(info), record.get())).IsError())
            return nullptr;
    }
    return record.release();
}

zefOVTReply* zefReplyConverter::ConvertCSMReply(zpError& rError, const zovtCSMReply& reply) const
{
    rError = zpError(0);
    std::unique_ptr<zefOVTReply> record(new (std::nothrow) zefOVTReply());
    if (!record) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an acknowledgement");
        return nullptr;
    }
    record->mReplyKind = zefOVTReply::kCSM;
    if ((rError = FillCommonFields(reply, *record)).IsError())
        return nullptr;
    std::unique_ptr<char[]> text;
    // Unlike in a status reply, a date or text that cannot be copied ends the conversion. An
    // absent date leaves the authority date at the day the record was made.
    if ((rError = CopyOut(reply, &zovtCSMReply::GetCSMDate, text, __LINE__)).IsError())
        return nullptr;
    if (text) {
        zpDate date = record->GetAuthorityDate();
        if ((rError = ParseDate(text.get(), date)).IsError())
            return nullptr;
        record->SetAuthorityDate(date);
    }
    if ((rError = CopyOut(reply, &zovtCSMReply::GetCSM, text, __LINE__)).IsError())
        return nullptr;
    if (text) {
        zpString csm;
        if ((rError = DecodeCaretText(text.get(), csm)).IsError())
            return nullptr;
        record->SetCSMText(csm);
    }
    return record.release();
}

zpError zefReplyConverter::AddRejectFromTaxAuthInfo(const zovtTaxAuthInfo* info, zefOVTReply* record) const
{
    if (info == nullptr || record == nullptr)
        return zpCodedError(6, kThisFile, __LINE__, "no reject to add");
    char errorID[21] = {}, formID[21] = {}, copy[5] = {};
    info->GetErrorID(errorID);
    info->GetFormID(formID);
    info->GetCopyNum(copy);
    // These buffers must live until the AddReject call below, which still builds strings from
    // them.
    std::unique_ptr<char[]> fieldID, form, field, description, solution, programField, programForm;
    const auto fail = [](uint16_t status) {
        return zpCodedError(status == zovt::kNoMemory ? 3 : 4, kThisFile, __LINE__, "a reject text cannot be copied");
    };
    uint16_t status = 0;
    // The chain stops at the first getter that fails, so status belongs to that one when fail
    // turns it into error 3 or 4.
    if (!info->GetFieldID(&fieldID, &status) || !info->GetForm(&form, &status) || !info->GetField(&field, &status) ||
        !info->GetErrorDesc(&description, &status) || !info->GetSolution(&solution, &status) ||
        !info->GetVelanorFieldId(&programField, &status) || !info->GetVelanorFormId(&programForm, &status))
        return fail(status);
    zpString decodedDescription, decodedSolution;
    // An absent description or solution is a null pointer here and decodes to an empty text.
    DecodeCaretText(description.get(), decodedDescription);
    DecodeCaretText(solution.get(), decodedSolution);
    zpError ignored;
    // The texts all have the same type, so the compiler cannot notice two swapped arguments; the
    // order must follow AddReject's parameters. The two numbers are kept as decimal text, 7 as the
    // character 7.
    record->AddReject(ignored, Text(errorID), Text(formID), Text(copy), Text(fieldID.get()), Text(form.get()),
                      Text(field.get()), decodedDescription, decodedSolution, Text(programField.get()),
                      Text(programForm.get()), Decimal(info->GetVelanorFieldOccurrence()),
                      Decimal(info->GetTaxDevType()));
    return zpError(0);
}
