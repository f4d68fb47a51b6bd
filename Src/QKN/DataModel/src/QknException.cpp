// The whole of QknException and the data model's exceptions with their messages.

#include "Src/QKN/DataModel/src/QknException.h"

#include "Src/QKN/DataModel/src/QknMessages.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <typeinfo>

namespace qkn {

namespace {

// Implements the exceptions' text and location, the per-thread hold that lets a failure be kept
// instead of thrown, and the builders of fixed-form messages. An exception stores its throw site
// and joins it with its message and readable class name only when the detailed text is asked for.
// Holds and armings are scoped objects that save the thread's previous state and put it back, so
// they must end in the reverse order of their making.
std::string Demangled(const char* name)
{
    int status = 0;
    // Given no buffer, __cxa_demangle allocates one with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && text ? std::string(text.get()) : std::string(name);
}

} // namespace

// A null file name becomes an empty string, since building a std::string from null is undefined.
QknException::QknException(const char* sourceFile, int32_t sourceLine, const std::string& message)
    : std::runtime_error(message), mSourceFile(sourceFile != nullptr ? sourceFile : ""), mSourceLine(sourceLine)
{
}

QknException::~QknException() = default;

const char* QknException::what() const noexcept
{
    return std::runtime_error::what();
}

std::string QknException::GetDetailedMessage() const
{
    std::ostringstream text;
    text << what() << "\n(" << Demangled(typeid(*this).name()) << ")" << " in " << mSourceFile
         << " at line: " << mSourceLine;
    return text.str();
}

namespace {
// The innermost hold on this thread; outer ones are reached through mPrevious.
thread_local DataModelFailureHold* tHold = nullptr;
thread_local bool tArmed = false;
// One switch for the whole process, unlike the two per-thread variables above.
bool gHolding = true;
} // namespace

void DataModelFailureHold::SetHolding(bool on) noexcept { gHolding = on; }

DataModelFailureHold::DataModelFailureHold() noexcept : mPrevious(tHold) { tHold = this; }

DataModelFailureHold::~DataModelFailureHold() { tHold = mPrevious; }

// Looks at the innermost hold only; a failure kept in an outer hold is not reported while an inner
// one stands.
bool DataModelFailureHold::HeldNow() noexcept { return tHold != nullptr && tHold->mHeld; }

// With holding off, the arming is left unspent. An armed call with no hold standing spends its
// arming and still gets null.
DataModelFailureHold* DataModelFailureHold::TakeArmed() noexcept
{
    if (!tArmed || !gHolding)
        return nullptr;
    // Spent here so that a second call under the same Arm gets null.
    tArmed = false;
    return tHold;
}

DataModelFailureHold::Arm::Arm() noexcept : mPrevious(tArmed) { tArmed = true; }

// Restores the state saved at the start, not false: an inner Arm spent by a call leaves an unspent
// outer Arm in force again.
DataModelFailureHold::Arm::~Arm() { tArmed = mPrevious; }

// The destructors anchor each class's type information in this file.
DataModelException::~DataModelException() = default;
ExpectingSingleValueDataModelException::~ExpectingSingleValueDataModelException() = default;
FormNotFoundDataModelException::~FormNotFoundDataModelException() = default;
NoValuesFoundDataModelException::~NoValuesFoundDataModelException() = default;
RestoreNonLeafInstanceDataModelException::~RestoreNonLeafInstanceDataModelException() = default;
MissingMefElementDataModelException::~MissingMefElementDataModelException() = default;
VkrBackedDataModelException::~VkrBackedDataModelException() = default;
MissingMefContextDataModelException::~MissingMefContextDataModelException() = default;
MissingVkrContextDataModelException::~MissingVkrContextDataModelException() = default;
MissingOpeningBraceDataModelException::~MissingOpeningBraceDataModelException() = default;
MissingClosingBraceDataModelException::~MissingClosingBraceDataModelException() = default;
InvalidUUIDCharacterDataModelException::~InvalidUUIDCharacterDataModelException() = default;
MissingFormsetDataModelException::~MissingFormsetDataModelException() = default;
MissingInstanceInfoDataModelException::~MissingInstanceInfoDataModelException() = default;
MefXMLDataModelException::~MefXMLDataModelException() = default;
NonAbsoluteXPathDataModelException::~NonAbsoluteXPathDataModelException() = default;
NonLeafXPathDataModelException::~NonLeafXPathDataModelException() = default;
BadArtifactXMLQknException::~BadArtifactXMLQknException() = default;
MissingArtifactXMLQknException::~MissingArtifactXMLQknException() = default;
BadFormsetProductIdQknException::~BadFormsetProductIdQknException() = default;
BadFormsetCurrentTaxYearQknException::~BadFormsetCurrentTaxYearQknException() = default;
MappingException::~MappingException() = default;
NoMappingsForInstanceMappingException::~NoMappingsForInstanceMappingException() = default;
CannotDetermineMefInstanceForVkrFormAddressMappingException::
    ~CannotDetermineMefInstanceForVkrFormAddressMappingException() = default;
InvalidRequireConstraintMappingException::~InvalidRequireConstraintMappingException() = default;
NoMatchingMultiCopyIdMappingException::~NoMatchingMultiCopyIdMappingException() = default;

namespace msg {

std::string MissingContextMessage(const std::string& interfaceName, const std::string& setterName)
{
    return "Error: Data model has not been properly initialized for use.\nPlease provide an appropriate " +
           interfaceName + " via: " + setterName + "\n";
}

// Adds no closing quote because FORM_NOT_FOUND opens none; the three builders below close the
// quote their fixed part opens.
std::string FormNotFoundMessage(const std::string& address)
{
    return FORM_NOT_FOUND + address + "\n";
}

std::string MissingFormsetMessage(const std::string& address)
{
    return MISSING_FORMSET + address + "'\n";
}

std::string MissingInstanceInfoMessage(const std::string& part)
{
    return MISSING_INSTANCE_INFO + part + "'\n";
}

// The path "Return/W2" ends the message as 'Return/W2' in quotes, followed by the line break.
std::string NonAbsoluteXPathMessage(const std::string& path)
{
    return NON_ABSOLUTE_XPATH + path + "'\n";
}

} // namespace msg

} // namespace qkn
