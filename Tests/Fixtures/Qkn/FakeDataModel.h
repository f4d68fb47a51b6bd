// A data model for the engine's tests: single reads from a map, repeating
// reads from a list (with the copies' tree), every write recorded.
#pragma once

#include "Src/High/QKN/DataModel/VkrBackedDataModel.h"
#include "Src/QKN/CalcEngine/src/MultiCopyXPath.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qkn::test {

using data::Instance;
using data::InstanceValue;

// Stands in for the data model with public containers that a test fills before a run and inspects
// after it. Single reads look in values; repeating reads filter the repeating list and build the
// tree nodes from copies. The recording writes add a word to calls, which gives their order across
// kinds, and keep their data in a member of their own. Several overloads do nothing or return
// empty results, and those leave no trace in calls, reads or asked.
class FakeDataModel : public data::IDataModel {
public:
    void SetValues(const std::vector<InstanceValue>&) override {}
    void SetValues(const std::vector<InstanceValue>& values, const std::vector<InstanceValue>& context,
                   const data::InstanceFilter&) override
    {
        calls.push_back("set");
        // Overwritten by each call, so only the last batch remains, as with created, restored and
        // errors; count the entries in calls to see how often it ran.
        set = values;
        // The parameter hides the member of the same name, hence the explicit this.
        this->context = context;
    }
    void CreateInstances(const std::vector<InstanceValue>& values, const std::vector<InstanceValue>&) override
    {
        calls.push_back("create");
        created = values;
    }
    void DeleteValue(const std::string&, const data::HandlerIds&) override {}
    void DeleteValue(const std::string& path) override
    {
        calls.push_back("delete");
        // Adds up over calls, unlike the batches above, so earlier deletions stay visible.
        deleted.push_back(path);
    }
    void DeleteValues(const std::string&, const data::HandlerIds&) override {}
    void DeleteValues(const std::string&) override {}
    InstanceValue GetValue(const std::string& path, const data::HandlerIds&, std::vector<InstanceValue>&) override
    {
        return GetValue(path);
    }
    InstanceValue GetValue(const std::string& path) override
    {
        ++reads;
        const auto found = values.find(path);
        // A path that is not in the map gives an InstanceValue built from the path alone, not an
        // error.
        return found != values.end() ? found->second : InstanceValue(path);
    }
    std::vector<InstanceValue> GetValues(const std::vector<Instance>& instances, const data::HandlerIds& handlers,
                                         data::MultiCopyInstanceNodeList* list) override
    {
        std::vector<InstanceValue> found;
        for (const Instance& instance : instances) {
            std::vector<InstanceValue> more = GetValues(instance.GetXPath(), handlers, list);
            found.insert(found.end(), more.begin(), more.end());
            // Only the first instance fills the tree. Passing the list on would add nodes from
            // copies again for each further instance. The reads still count one per instance.
            list = nullptr;
        }
        return found;
    }
    std::vector<InstanceValue> GetValues(const std::string& path, const data::HandlerIds&,
                                         data::MultiCopyInstanceNodeList* list) override
    {
        ++reads;
        asked.push_back(path);
        // A path naming a copy reads that copy alone.
        const bool copy = path.find('[') != std::string::npos;
        // With copies "/R/W2[1]" and "/R/W2[2]", the path "/R/W2[2]/Wages" starts with the second
        // name only and adds that one node, while "/R/W2/Wages" has no bracket and adds both. A
        // null list means the caller wants no tree.
        if (list != nullptr)
            for (const std::string& name : copies)
                if (!copy || path.compare(0, name.size(), name) == 0)
                    list->push_back(std::make_unique<data::MultiCopyInstanceNode>(name));
        std::vector<InstanceValue> found;
        // A path naming a copy must equal the stored path exactly; otherwise the stored path is
        // compared with its predicates removed, so "/R/W2/Wages" finds the Wages of both copies.
        // An empty path matches the whole list.
        for (const InstanceValue& value : repeating)
            if ((copy ? value.GetXPath() : RemoveAllPredicates(value.GetXPath())) == path || path.empty())
                found.push_back(value);
        return found;
    }
    std::vector<InstanceValue> GetValues(const std::string&, data::MultiCopyInstanceNodeList*) override { return {}; }
    std::vector<InstanceValue> GetInstances(const std::vector<Instance>&, const data::HandlerIds&, bool,
                                            data::MultiCopyInstanceNodeList*) override { return {}; }
    std::vector<InstanceValue> GetInstances(const std::string&, const data::HandlerIds&, bool,
                                            data::MultiCopyInstanceNodeList*) override { return {}; }
    std::vector<InstanceValue> GetInstances(const std::string&, data::MultiCopyInstanceNodeList*) override { return {}; }
    std::vector<Instance> GetPopulatedInstances(const std::string&) override { return {}; }
    std::vector<InstanceValue> GetMetaDataValues(const std::string&, const std::vector<InstanceValue>&,
                                                 const data::HandlerIds&) override { return {}; }
    void RestoreValue(const std::vector<InstanceValue>& values, const std::vector<InstanceValue>&) override
    {
        calls.push_back("restore");
        restored = values;
    }
    void CreateErrors(const std::vector<data::ErrorInstance>& errors, const std::vector<InstanceValue>&,
                      const data::InstanceFilter&) override
    {
        calls.push_back("errors");
        this->errors = errors;
    }

    std::map<std::string, InstanceValue> values;
    std::vector<InstanceValue> repeating;
    // Not derived from repeating: a test that wants both values and tree nodes has to fill both
    // lists.
    std::vector<std::string> copies;
    // Counts single and repeating reads together, whereas asked lists the repeating ones alone.
    int reads = 0;
    std::vector<std::string> asked;  // the repeating reads' paths
    std::vector<std::string> calls;
    std::vector<InstanceValue> set, context, restored;
    std::vector<data::ErrorInstance> errors;
    std::vector<std::string> deleted;
    std::vector<InstanceValue> created;
};

} // namespace qkn::test
