// The readers of the forms-print service's two inputs.
//
// PrintListML becomes the ordered list of form copies to print; FormML
// becomes the framework's XML tree that the FormML script reader walks.
// Both meet bad input with a Velanor::Osk::Vmo::InvalidOperationException
// that names what was wrong, never a value of the input.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class zpXMLDOMDocument;

struct PrintFormsListedForm {
    std::string mFormId;
    uint32_t mCopy = 0;
    uint32_t mPageCount = 0;
    uint32_t mDepth = 1;  // 1 for a top-level form; nested entries follow their parent
};

struct PrintFormsListedFormSet {
    std::string mId;
    std::vector<PrintFormsListedForm> mForms;
};

// The form sets and their forms in list order. Raises for text that is not
// PrintListML, for nesting deeper than 32 and for a list without forms.
std::vector<PrintFormsListedFormSet> PrintFormsReadPrintListML(const std::string& text);

// The FormML parsed without DTD, external entities or network, as the
// framework's tree (texts in Windows-1252, blank texts dropped); the values of
// fields that carry "piiMaskType" are masked on the way. Raises for text that
// is not well-formed XML or nests deeper than 256.
std::unique_ptr<zpXMLDOMDocument> PrintFormsReadFormML(const std::string& text);

// The text as a masked personal value shows it: the last four letters or
// digits stay, every other letter or digit becomes "X".
std::string PrintFormsMaskValue(const std::string& maskType, const std::string& text);
