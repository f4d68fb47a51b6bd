// Test support of the field and form commands: the form windows' world with
// a tax-kernel document that records which forms it is asked to show, a
// multi-copy form C with a sub-form SUB hanging under it, and a command-UI
// probe.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Src/Win/TF/BrevmarkLib/taxKernelDoc.h"
#include "Tests/Src/Win/TF/TaxFrame/tfFormWorld.h"

namespace nvtest {

class ShowingDocument : public taxKernelDoc {
public:
    zpError ShowForm(zpError& rError, zccForm* form, uint16_t field, uint16_t row) override
    {
        shown.push_back({form, field, row});
        return rError;
    }
    struct Shown {
        zccForm* form;
        uint16_t field;
        uint16_t row;
    };
    std::vector<Shown> shown;
};

// What a command target answers to an update request.
class Probe : public CCmdUI {
public:
    void Enable(BOOL on) override { enabled = on != FALSE; }
    void SetText(LPCSTR value) override { text = value ? value : ""; }
    bool enabled = false;
    std::string text = "(unset)";
};

inline Probe Update(CCmdTarget& target, UINT id)
{
    Probe probe;
    probe.m_nID = id;
    target.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &probe, nullptr);
    return probe;
}

inline void Command(CCmdTarget& target, UINT id) { target.OnCmdMsg(id, 0, nullptr, nullptr); }

// The form world with a document of Document's kind as the application's current one.
template <class Document>
class CommandWorldOf : public tftest::FormWorld {
protected:
    void SetUp() override
    {
        tftest::FormWorld::SetUp();
        app_->SetCurrentDocument(&document_);
    }
    void TearDown() override
    {
        app_->SetCurrentDocument(nullptr);
        tftest::FormWorld::TearDown();
    }
    Document document_;
};

using CommandWorld = CommandWorldOf<ShowingDocument>;

} // namespace nvtest
