// zhhAttContentUnit and its kinds: the records of expanded help text, read in
// place.
//
// Each control code of an expanded text opens one record (a variable, a link,
// an address reference, a goto line); text bytes between codes are runs. A
// unit points into the expanded bytes, which must outlive it. Parse takes the
// end of the text as its bound: a record that does not fit gives null, never
// a read past the end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Src/Low/AT/Help/hhAtTagS.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pBase.h"

inline constexpr uint16_t khhAttDataSourceRefID = 1288;
inline constexpr uint16_t khhAttHyperToHelpID = 1289;
inline constexpr uint16_t khhAttTextRunID = 1290;
inline constexpr uint16_t khhAttHyperToID = 1291;
inline constexpr uint16_t khhAttGotoLineID = 1292;
inline constexpr uint16_t khhAttValueReferenceID = 1293;
inline constexpr uint16_t khhAttVariableID = 1294;
inline constexpr uint16_t khhAttHyperToUrlID = 1295;
inline constexpr uint16_t khhAttTableReferenceID = 1300;

// The control codes.
enum : uint8_t {
    khhCodeStyle = 2,
    khhCodeFormat = 3,
    khhCodeGotoLine = 4,
    khhCodeHyperTo = 5,
    khhCodeValue = 6,
    khhCodeVariable = 7,
    khhCodeEnd = 8,
    khhCodeDataSource = 11,
    khhCodeHelpLink = 12,
    khhCodeUrl = 14,
    khhCodeTable = 15,
};

class zhhAttContentUnit : public zpBase {
public:
    // Reads the record at p (at its code or just past it) up to end; the
    // position behind it, null when it does not fit.
    virtual const uint8_t* Parse(const uint8_t* p, const uint8_t* end) = 0;
    virtual void SetLineEnd(uint16_t lineEnd) { mLineEnd = lineEnd; }
    virtual uint16_t GetLineEnd() const { return mLineEnd; }
    virtual void CollectExternalRefs(zpError& rError, std::vector<zhhExternalKey>& keys) const;
    virtual void CollectExternalAddresses(zpError& rError, std::vector<uint16_t>& ids) const;

    uint32_t GetStyle() const { return mStyle; }
    void SetStyle(uint32_t style) { mStyle = style; }
    // The style whose keyword equals name without regard to case; 11317 when none does.
    void SetStyleByName(zpError& rError, const std::string& name);
    // Bold and italic switched on or off over the current style.
    void SetBold(uint16_t on);
    void SetItalic(uint16_t on);

protected:
    static const uint8_t* SkipOwnCode(const uint8_t* p, const uint8_t* end, uint8_t code)
    {
        return p < end && *p == code ? p + 1 : p;
    }

private:
    uint32_t mStyle = 0;
    uint16_t mLineEnd = 0;
};

class zhhAttTextRun : public zhhAttContentUnit {
public:
    uint16_t GetClassID() const override { return khhAttTextRunID; }
    // Up to the next control code (not consumed) or the end.
    const uint8_t* Parse(const uint8_t* p, const uint8_t* end) override;
    std::string GetText() const { return mText ? std::string(reinterpret_cast<const char*>(mText), mLength) : ""; }
    const uint8_t* GetTextPointer(uint32_t& length) const
    {
        length = mLength;
        return mText;
    }

protected:
    const uint8_t* ParseRun(const uint8_t* p, const uint8_t* end);

private:
    const uint8_t* mText = nullptr;
    uint32_t mLength = 0;
};

class zhhAttVariable : public zhhAttContentUnit {
public:
    uint16_t GetClassID() const override { return khhAttVariableID; }
    const uint8_t* Parse(const uint8_t* p, const uint8_t* end) override;
    void CollectExternalRefs(zpError& rError, std::vector<zhhExternalKey>& keys) const override;
    uint16_t GetVariable() const { return mVariable; }
    uint16_t GetIndex() const { return mIndex; }
    uint16_t GetIndexIsVariable() const { return mIndexIsVariable; }
    uint32_t GetFormat() const { return mFormat; }

private:
    uint16_t mVariable = 0;
    uint16_t mIndex = 0;
    uint16_t mIndexIsVariable = 0;
    uint32_t mFormat = 0;
};

// A link's display text is its run.
class zhhAttHyperTo : public zhhAttTextRun {
public:
    uint16_t GetClassID() const override { return khhAttHyperToID; }
    const uint8_t* Parse(const uint8_t* p, const uint8_t* end) override;
    void CollectExternalRefs(zpError& rError, std::vector<zhhExternalKey>& keys) const override;
    std::string GetTargetName() const { return Text(mTarget, mTargetLength); }
    std::string GetTargetFormSet() const { return Text(mFormSet, mFormSetLength); }
    uint16_t IsTargetLiteral() const { return mLiteral; }
    const zhhAttVariable* GetTargetVariable() const { return mTargetVariable.get(); }
    const zhhAttVariable* GetDisplayVariable() const { return mDisplayVariable.get(); }

private:
    static std::string Text(const uint8_t* p, uint16_t n) { return p ? std::string(reinterpret_cast<const char*>(p), n) : ""; }
    const uint8_t* mTarget = nullptr;
    std::unique_ptr<zhhAttVariable> mTargetVariable;
    uint16_t mLiteral = 0;
    std::unique_ptr<zhhAttVariable> mDisplayVariable;
    const uint8_t* mFormSet = nullptr;
    uint16_t mTargetLength = 0;
    uint16_t mFormSetLength = 0;
};

class zhhAttHyperToUrl : public zhhAttTextRun {
public:
    uint16_t GetClassID() const override { return khhAttHyperToUrlID; }
    const uint8_t* Parse(const uint8_t* p, const uint8_t* end) override;
    void CollectExternalRefs(zpError& rError, std::vector<zhhExternalKey>& keys) const override;
    std::string GetUrl() const { return mUrl ? std::string(reinterpret_cast<const char*>(mUrl), mUrlLength) : ""; }
    const zhhAttVariable* GetUrlVariable() const { return mVariable.get(); }

private:
    const uint8_t* mUrl = nullptr;
    uint32_t mUrlLength = 0;
    std::unique_ptr<zhhAttVariable> mVariable;
};

class zhhAttHyperToHelp : public zhhAttTextRun {
public:
    uint16_t GetClassID() const override { return khhAttHyperToHelpID; }
    const uint8_t* Parse(const uint8_t* p, const uint8_t* end) override;
    void CollectExternalRefs(zpError& rError, std::vector<zhhExternalKey>& keys) const override;
    // The two 8-character ids, blank-padded.
    std::string GetFormID() const { return mFormId ? std::string(reinterpret_cast<const char*>(mFormId), 8) : ""; }
    std::string GetFieldID() const { return mFieldId ? std::string(reinterpret_cast<const char*>(mFieldId), 8) : ""; }
    const zhhAttVariable* GetDisplayVariable() const { return mDisplayVariable.get(); }
    // Both ids as new objects the caller owns, built from the two 8-byte texts as they
    // stand; error 3 (and neither made) when memory runs out.
    zpError GetTargetIDs(zpError& rError, zctFormID*& form, zctFormID*& field) const;

private:
    const uint8_t* mFormId = nullptr;
    const uint8_t* mFieldId = nullptr;
    std::unique_ptr<zhhAttVariable> mDisplayVariable;
};

// What an address record holds.
struct zhhAttFieldPart {
    uint8_t indexKind = 0;
    char fieldId[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    uint16_t index = 0;
};

// Address records: levels, the field part and (references only) an external address id.
class zhhAttAddressBase : public zhhAttContentUnit {
public:
    void ReadLevels(zpError& rError, std::vector<zhhAttAddressLevel>& levels, zhhAttFieldPart& field) const;
    uint16_t GetExternalAddressId() const { return mExternalId; }
    // Keys of the levels of kind 3 and of an index of kind 2, for a record written out in full.
    void CollectExternalRefs(zpError& rError, std::vector<zhhExternalKey>& keys) const override;

protected:
    const uint8_t* ParseAddress(const uint8_t* p, const uint8_t* end, bool withExternalId);

private:
    const uint8_t* mRecord = nullptr;
    uint16_t mExternalId = 0;
};

class zhhAttGotoLine : public zhhAttAddressBase {
public:
    uint16_t GetClassID() const override { return khhAttGotoLineID; }
    const uint8_t* Parse(const uint8_t* p, const uint8_t* end) override;
    uint16_t GetLineEnd() const override { return 1; }
};

class zhhAttAddressReference : public zhhAttAddressBase {
public:
    void CollectExternalRefs(zpError& rError, std::vector<zhhExternalKey>& keys) const override;
    void CollectExternalAddresses(zpError& rError, std::vector<uint16_t>& ids) const override;
};

class zhhAttValueReference : public zhhAttAddressReference {
public:
    uint16_t GetClassID() const override { return khhAttValueReferenceID; }
    const uint8_t* Parse(const uint8_t* p, const uint8_t* end) override;
    uint32_t GetFormat() const { return mFormat; }

private:
    uint32_t mFormat = 0;
};

class zhhAttDataSourceRef : public zhhAttAddressReference {
public:
    uint16_t GetClassID() const override { return khhAttDataSourceRefID; }
    const uint8_t* Parse(const uint8_t* p, const uint8_t* end) override;
};

class zhhAttTableReference : public zhhAttAddressReference {
public:
    uint16_t GetClassID() const override { return khhAttTableReferenceID; }
    const uint8_t* Parse(const uint8_t* p, const uint8_t* end) override;
    void ReadColumnSpecs(zpError& rError, std::vector<zhhAttColSpec_t>& specs) const;
    uint16_t GetColumnCount() const { return mColumns; }

private:
    const uint8_t* mSpecs = nullptr;
    uint16_t mColumns = 0;
};
