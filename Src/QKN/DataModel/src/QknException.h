// qkn::QknException: what the tax-knowledge engine's data side throws.
//
// The data model, the mappings, the element types and the metadata handlers
// report failures the caller cannot repair by throwing a subclass of
// qkn::QknException by value. It carries the message (what), the source file
// and line of the throw, and writes all three, with the name of the most
// derived class, as one detailed text for the log. Throw through QKN_THROW so
// that the location is always the throw site's.
//
// The families: qkn::DataModelException and its subclasses for the data model,
// qkn::MappingException and its subclasses for the mapping, and the artifact
// and form-set exceptions that derive from the base directly. No subclass adds
// a field; each exists so that callers can catch by kind.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace qkn {

class QknException : public std::runtime_error {
public:
    QknException(const char* sourceFile, int32_t sourceLine, const std::string& message);
    QknException(const QknException& other) = default;
    ~QknException() override;

    const char* what() const noexcept override;
    // what, "\n(", the most derived class name, ")", " in ", the file, " at line: ", the line.
    virtual std::string GetDetailedMessage() const;

    const std::string& GetSourceFile() const noexcept { return mSourceFile; }
    int32_t GetSourceLine() const noexcept { return mSourceLine; }

private:
    std::string mSourceFile;
    int32_t mSourceLine;
};

template <typename E>
[[noreturn]] void ThrowQknException(const char* sourceFile, int32_t sourceLine, const std::string& message)
{
    throw E(sourceFile, sourceLine, message);
}

// Throws an exception of the family with the message and this line's location.
#define QKN_THROW(ExceptionType, message) ::qkn::ThrowQknException<ExceptionType>(__FILE__, __LINE__, (message))

// ------------------------------------------------------------------ data model

class DataModelException : public QknException {
public:
    using QknException::QknException;
    ~DataModelException() override;
};

// A read that must yield one value yielded several.
class ExpectingSingleValueDataModelException : public DataModelException {
public:
    using DataModelException::DataModelException;
    ~ExpectingSingleValueDataModelException() override;
};

// While one stands on this thread, the failures a data model's CreateInstances collects in a call
// armed for it are held here (the text of the DataModelException it would throw) instead of thrown,
// and the frames between the call and the holder leave as the throw would (issue #234).
class DataModelFailureHold {
public:
    DataModelFailureHold() noexcept;
    DataModelFailureHold(const DataModelFailureHold&) = delete;
    DataModelFailureHold& operator=(const DataModelFailureHold&) = delete;
    ~DataModelFailureHold();

    bool Held() const noexcept { return mHeld; }
    const std::string& What() const noexcept { return mWhat; }
    void Hold(const std::string& what)
    {
        mHeld = true;
        mWhat = what;
    }
    // Whether the hold standing on this thread holds a failure.
    static bool HeldNow() noexcept;
    // The hold standing for a call armed for it, the arming then spent; null otherwise.
    static DataModelFailureHold* TakeArmed() noexcept;
    // On (the default), armed calls hold their failure; off, they throw it as every other call
    // does. For tests that compare the two.
    static void SetHolding(bool on) noexcept;

    // Arms the next CreateInstances of a data model made while it stands.
    class Arm {
    public:
        Arm() noexcept;
        Arm(const Arm&) = delete;
        Arm& operator=(const Arm&) = delete;
        ~Arm();

    private:
        bool mPrevious;
    };

private:
    DataModelFailureHold* mPrevious;
    bool mHeld = false;
    std::string mWhat;
};

class FormNotFoundDataModelException : public DataModelException {
public:
    using DataModelException::DataModelException;
    ~FormNotFoundDataModelException() override;
};

class NoValuesFoundDataModelException : public DataModelException {
public:
    using DataModelException::DataModelException;
    ~NoValuesFoundDataModelException() override;
};

class RestoreNonLeafInstanceDataModelException : public DataModelException {
public:
    using DataModelException::DataModelException;
    ~RestoreNonLeafInstanceDataModelException() override;
};

class MissingMefElementDataModelException : public DataModelException {
public:
    using DataModelException::DataModelException;
    ~MissingMefElementDataModelException() override;
};

// Never thrown itself: the base of the two missing-context exceptions.
class VkrBackedDataModelException : public DataModelException {
public:
    using DataModelException::DataModelException;
    ~VkrBackedDataModelException() override;
};

class MissingMefContextDataModelException : public VkrBackedDataModelException {
public:
    using VkrBackedDataModelException::VkrBackedDataModelException;
    ~MissingMefContextDataModelException() override;
};

class MissingVkrContextDataModelException : public VkrBackedDataModelException {
public:
    using VkrBackedDataModelException::VkrBackedDataModelException;
    ~MissingVkrContextDataModelException() override;
};

class MissingOpeningBraceDataModelException : public DataModelException {
public:
    using DataModelException::DataModelException;
    ~MissingOpeningBraceDataModelException() override;
};

class MissingClosingBraceDataModelException : public DataModelException {
public:
    using DataModelException::DataModelException;
    ~MissingClosingBraceDataModelException() override;
};

class InvalidUUIDCharacterDataModelException : public DataModelException {
public:
    using DataModelException::DataModelException;
    ~InvalidUUIDCharacterDataModelException() override;
};

class MissingFormsetDataModelException : public DataModelException {
public:
    using DataModelException::DataModelException;
    ~MissingFormsetDataModelException() override;
};

class MissingInstanceInfoDataModelException : public DataModelException {
public:
    using DataModelException::DataModelException;
    ~MissingInstanceInfoDataModelException() override;
};

class MefXMLDataModelException : public DataModelException {
public:
    using DataModelException::DataModelException;
    ~MefXMLDataModelException() override;
};

class NonAbsoluteXPathDataModelException : public DataModelException {
public:
    using DataModelException::DataModelException;
    ~NonAbsoluteXPathDataModelException() override;
};

class NonLeafXPathDataModelException : public DataModelException {
public:
    using DataModelException::DataModelException;
    ~NonLeafXPathDataModelException() override;
};

// ------------------------------------------------------ artifacts and form sets

class BadArtifactXMLQknException : public QknException {
public:
    using QknException::QknException;
    ~BadArtifactXMLQknException() override;
};

class MissingArtifactXMLQknException : public QknException {
public:
    using QknException::QknException;
    ~MissingArtifactXMLQknException() override;
};

class BadFormsetProductIdQknException : public QknException {
public:
    using QknException::QknException;
    ~BadFormsetProductIdQknException() override;
};

class BadFormsetCurrentTaxYearQknException : public QknException {
public:
    using QknException::QknException;
    ~BadFormsetCurrentTaxYearQknException() override;
};

// --------------------------------------------------------------------- mapping

class MappingException : public QknException {
public:
    using QknException::QknException;
    ~MappingException() override;
};

class NoMappingsForInstanceMappingException : public MappingException {
public:
    using MappingException::MappingException;
    ~NoMappingsForInstanceMappingException() override;
};

class CannotDetermineMefInstanceForVkrFormAddressMappingException : public MappingException {
public:
    using MappingException::MappingException;
    ~CannotDetermineMefInstanceForVkrFormAddressMappingException() override;
};

class InvalidRequireConstraintMappingException : public MappingException {
public:
    using MappingException::MappingException;
    ~InvalidRequireConstraintMappingException() override;
};

class NoMatchingMultiCopyIdMappingException : public MappingException {
public:
    using MappingException::MappingException;
    ~NoMatchingMultiCopyIdMappingException() override;
};

} // namespace qkn
