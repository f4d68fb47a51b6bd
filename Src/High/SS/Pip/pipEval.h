// zpipExpressionEvaluator: import expressions evaluated over XML and OFX data.
//
// Adds to the common evaluator the tag reference (the value of the element a
// path of tag names reaches), the concatenation and the has-value test; the
// reading is done by the embedded extractor, which also holds the
// occurrence number the mapping engines repeat statements with. In OFX mode
// (1) the tag references' constraints are checked and problems logged; in
// XML mode (2) they are not.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/SS/Importables/imEval.h"
#include "Src/High/SS/Pip/pipXMLExt.h"

class zpipDecodedStatements;
class zpipXMLParser;

class zpipExpressionEvaluator : public zimExpressionEvaluatorBase {
public:
    enum : uint32_t { kModeOFX = 1, kModeXML = 2 };

    static constexpr const char* kAmountTooLarge =
        "the dollar amount of the information you're attempting to import exceeds the maximum supported by "
        "Hestrel. Hestrel supports dollar amounts up to $9,999,999.99";
    static constexpr const char* kValueUnreadable = "its element holds other elements where a value belongs";

    zpipExpressionEvaluator(uint32_t mode, zimImportableFactory* factory, uint8_t strict);
    ~zpipExpressionEvaluator() override = default;

    std::unique_ptr<zimAttExpression> CreateExpression(zpError& rError,
                                                       const zimAttExpressionWrapper& wrapper) override;
    zccValue* Evaluate(zpError& rError, const zimAttExpression& node) override;

    void SetXMLParser(zpipXMLParser* parser) { mExtractor.SetXMLParser(parser); }
    uint16_t GetOccurrence() const { return mExtractor.GetOccurrence(); }
    void SetOccurrence(uint16_t occurrence) { mExtractor.SetOccurrence(occurrence); }
    int32_t GetLookupState() const { return mExtractor.GetLookupState(); }
    void ResetLookupState() { mExtractor.ResetLookupState(); }
    int32_t GetProgressPercent() const { return mExtractor.GetProgressPercent(); }
    // A boolean (whatever it holds), or a value whose text is not empty.
    static bool HasValue(zpError& rError, const zccValue* value);
    bool HasReportedProblem() const { return mProblem != 0; }
    uint8_t IsStrict() const { return mStrict; }
    uint32_t GetMode() const { return mMode; }
    zpipXMLDataExtractor& GetExtractor() { return mExtractor; }
    // Tag paths read once for the parse (null: each read where it is evaluated).
    void SetDecodedStatements(zpipDecodedStatements* decoded) { mDecoded = decoded; }

private:
    zccValue* EvaluateTagRef(zpError& rError, const zimAttOFXTagRefExpression& node);
    zccValue* EvaluateConcat(zpError& rError, const zimAttConcatFunctionExpression& node);
    // Logs through the factory's error log when it has one.
    void Log(zpError& rError, uint16_t reason, const char* name, const char* text);

    zpipXMLDataExtractor mExtractor;
    std::vector<zpString> mPath;  // the names of the last tag path read (see EvaluateTagRef)
    zpipDecodedStatements* mDecoded = nullptr;
    uint32_t mMode;
    uint8_t mProblem = 0;
    uint8_t mStrict;
};
