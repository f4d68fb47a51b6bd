// The whole of the hyperlink units: to named help, web addresses, form and field help, questions.

#include "Src/High/SS/Hlx_Help/hbHyper.h"

#include <new>

#include "Src/Low/P/OSFS/osStream.h"

namespace {

// Implements four kinds of link unit for help text, each adding its target to the text inherited
// from its base class. The setters fill the target, Store and Load carry it through a stream,
// Accept passes the unit to a visitor, and Clone returns a heap copy that the caller owns, or null
// when memory runs out. Errors travel in rError: the accessors that take it do nothing once it
// holds an error, so a chain of calls keeps the first failure. Load must read the items in the
// order in which Store writes them.
const char kThisFile[] = "Src/High/SS/Hlx_Help/hbHyper";

// The eight characters of an id as a text item.
zpString IdText(const zctFormID& id)
{
    // The length is given outright, so the copy does not depend on a terminator after the eighth
    // character.
    zpString text;
    text.Assign(id.GetChars(), 8);
    return text;
}

} // namespace

// --- zhbHyperTo ---

void zhbHyperTo::Accept(zhbContentUnitVisitor& visitor)
{
    visitor.Visit(*this);
}

zhbContentUnit* zhbHyperTo::Clone() const
{
    return new (std::nothrow) zhbHyperTo(*this);
}

// The inherited part goes first, then the name, then the form set. Load relies on this order,
// because two texts in a row carry nothing that tells them apart.
zpError zhbHyperTo::Store(zpError& rError, zosStream& out) const
{
    zhbStringContent::Store(rError, out);
    zhhWriteText(rError, out, mTargetName);
    zhhWriteText(rError, out, mTargetFormSet);
    return rError;
}

zpError zhbHyperTo::Load(zpError& rError, zosStream& in)
{
    zhbStringContent::Load(rError, in);
    zhhReadText(rError, in, mTargetName);
    zhhReadText(rError, in, mTargetFormSet);
    return rError;
}

// With an error already set, name keeps whatever the caller had in it.
void zhbHyperTo::GetTargetName(zpError& rError, zpString& name) const
{
    if (rError.IsOK())
        name = mTargetName;
}

void zhbHyperTo::SetTargetName(zpError& rError, const zpString& name)
{
    if (rError.IsOK())
        mTargetName = name;
}

void zhbHyperTo::GetTargetFormSet(zpError& rError, zpString& name) const
{
    if (rError.IsOK())
        name = mTargetFormSet;
}

void zhbHyperTo::SetTargetFormSet(zpError& rError, const zpString& name)
{
    if (rError.IsOK())
        mTargetFormSet = name;
}

// --- zhbHyperToUrl ---

void zhbHyperToUrl::Accept(zhbContentUnitVisitor& visitor)
{
    visitor.Visit(*this);
}

zhbContentUnit* zhbHyperToUrl::Clone() const
{
    return new (std::nothrow) zhbHyperToUrl(*this);
}

zpError zhbHyperToUrl::Store(zpError& rError, zosStream& out) const
{
    zhbStringContent::Store(rError, out);
    zhhWriteText(rError, out, mUrl);
    return rError;
}

zpError zhbHyperToUrl::Load(zpError& rError, zosStream& in)
{
    zhbStringContent::Load(rError, in);
    zhhReadText(rError, in, mUrl);
    return rError;
}

void zhbHyperToUrl::GetUrl(zpError& rError, zpString& url) const
{
    if (rError.IsOK())
        url = mUrl;
}

void zhbHyperToUrl::SetUrl(zpError& rError, const zpString& url)
{
    if (rError.IsOK())
        mUrl = url;
}

// --- zhbHyperToHelp ---

zhbHyperToHelp::zhbHyperToHelp(const zhbHyperToHelp& other) : zhbTextRun(other), mForm(other.mForm)
{
    // Each link owns its field id through a unique_ptr, which cannot be copied, so the id itself
    // is duplicated. This new may throw, and Clone relies on that.
    if (other.mField)
        mField.reset(new zctFormID(*other.mField));
}

void zhbHyperToHelp::Accept(zhbContentUnitVisitor& visitor)
{
    visitor.Visit(*this);
}

zhbContentUnit* zhbHyperToHelp::Clone() const
{
    // A nothrow new of the link would not be enough here: the copy constructor allocates the field
    // id with a throwing new, so the exception is caught and turned into null.
    try {
        return new zhbHyperToHelp(*this);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

zpError zhbHyperToHelp::Store(zpError& rError, zosStream& out) const
{
    zhbStringContent::Store(rError, out);
    zhhWriteText(rError, out, IdText(mForm));
    // A link without a field still writes an empty text, so that the record has the same number of
    // items either way and Load needs no flag.
    zhhWriteText(rError, out, mField ? IdText(*mField) : zpString());
    return rError;
}

zpError zhbHyperToHelp::Load(zpError& rError, zosStream& in)
{
    zhbStringContent::Load(rError, in);
    // Both ids are read into locals first, so a failed read leaves the form and field held before
    // untouched.
    zpString form;
    zpString field;
    zhhReadText(rError, in, form);
    zhhReadText(rError, in, field);
    if (rError.IsError())
        return rError;
    mForm = zctFormID(form);
    // Always a holder: an empty text gives a blank field id.
    mField.reset(new (std::nothrow) zctFormID(field));
    if (!mField)
        rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
    return rError;
}

void zhbHyperToHelp::GetTarget(zpError& rError, zctFormID& form, zctFormID*& field) const
{
    // Cleared before the error test, so the caller gets null and not a stray pointer on every
    // failing path.
    field = nullptr;
    if (rError.IsError())
        return;
    // The form is handed out before the field is copied; if that copy fails, form is already set
    // while field is null.
    form = mForm;
    if (!mField)
        return;
    field = new (std::nothrow) zctFormID(*mField);
    if (field == nullptr)
        rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
}

void zhbHyperToHelp::SetTarget(zpError& rError, const zctFormID& form, const zctFormID* field)
{
    if (rError.IsError())
        return;
    mForm = form;
    if (field == nullptr)
        return;
    // A holder made earlier is reused and its id overwritten. If a new one cannot be made, the
    // form has already been changed.
    if (!mField) {
        mField.reset(new (std::nothrow) zctFormID());
        if (!mField) {
            rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
            return;
        }
    }
    *mField = *field;
}

// --- zhbQuestionContent ---

void zhbQuestionContent::Accept(zhbContentUnitVisitor& visitor)
{
    visitor.Visit(*this);
}

zhbContentUnit* zhbQuestionContent::Clone() const
{
    return new (std::nothrow) zhbQuestionContent(*this);
}

zpError zhbQuestionContent::Store(zpError& rError, zosStream& out) const
{
    zhbStringContent::Store(rError, out);
    // Ended by a line feed like every other item, so that a record may follow.
    zhhWriteNumber(rError, out, mQuestion);
    return rError;
}

zpError zhbQuestionContent::Load(zpError& rError, zosStream& in)
{
    zhbStringContent::Load(rError, in);
    zhhReadNumber(rError, in, mQuestion);
    return rError;
}
