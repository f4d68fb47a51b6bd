// The named texts an error-check node's error carries ("Message", form code,
// level, ...): a fixed text, another node's value, or the plain text of the
// error-check node's own explanation.
#pragma once

#include "Src/QKN/CalcEngine/src/CalcException.h"

#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace qkn {

class CalculatedNode;
class DataModel;
class Node;

class ErrorCheckNodeException : public CalcException {
public:
    using CalcException::CalcException;
};

class ErrorCheckNodeMetaDataEntry {
public:
    virtual ~ErrorCheckNodeMetaDataEntry();
    // The copy keys name the copy being checked (empty for a single-copy check).
    virtual std::string GetValueText(DataModel& model, CalculatedNode& errorCheckNode,
                                     const std::vector<std::string>& copyKeys) = 0;
    virtual bool ReferencesInputNode() const = 0;
    virtual std::string GetInputNodeID() const = 0;
    virtual Node* GetInputMetaDataPtr() const = 0;
    virtual void SetInputMetaDataPtr(Node* node) = 0;
};

class ErrorCheckNodeMetaDataEntryValue : public ErrorCheckNodeMetaDataEntry {
public:
    explicit ErrorCheckNodeMetaDataEntryValue(std::string text) : mText(std::move(text)) {}
    std::string GetValueText(DataModel&, CalculatedNode&, const std::vector<std::string>&) override { return mText; }
    bool ReferencesInputNode() const override { return false; }
    std::string GetInputNodeID() const override;
    Node* GetInputMetaDataPtr() const override;
    void SetInputMetaDataPtr(Node* node) override;

private:
    std::string mText;
};

// Another node's value; of the copy the keys name when the value holds it.
class ErrorCheckNodeMetaDataEntryValueId : public ErrorCheckNodeMetaDataEntry {
public:
    explicit ErrorCheckNodeMetaDataEntryValueId(std::string nodeId) : mNodeId(std::move(nodeId)) {}
    std::string GetValueText(DataModel& model, CalculatedNode& errorCheckNode,
                             const std::vector<std::string>& copyKeys) override;
    bool ReferencesInputNode() const override { return true; }
    std::string GetInputNodeID() const override { return mNodeId; }
    Node* GetInputMetaDataPtr() const override;
    void SetInputMetaDataPtr(Node* node) override { mNode = node; }

private:
    std::string mNodeId;
    Node* mNode = nullptr;
};

// The error-check node explained afresh, narrowed to the copy's sub-explanation when there is one.
class ErrorCheckNodeMetaDataEntryExplanation : public ErrorCheckNodeMetaDataEntry {
public:
    std::string GetValueText(DataModel& model, CalculatedNode& errorCheckNode,
                             const std::vector<std::string>& copyKeys) override;
    bool ReferencesInputNode() const override { return false; }
    std::string GetInputNodeID() const override;
    Node* GetInputMetaDataPtr() const override;
    void SetInputMetaDataPtr(Node* node) override;
};

// A part of an "Item" of "ErrorData": its child element's text, else its attribute's.
bool ErrorCheckItemPart(const pugi::xml_node& item, const char* name, std::string& text);
bool ErrorCheckItemName(const pugi::xml_node& item, std::string& name);
// One "Item" of "ErrorData": "Value" gives a fixed text, else "ValueId" a
// node's value, else "UseExplanationAsValue" the explanation; null for an item
// without "Name" or without any of the three.
std::unique_ptr<ErrorCheckNodeMetaDataEntry> CreateErrorCheckNodeMetaDataEntry(const pugi::xml_node& item);

} // namespace qkn
