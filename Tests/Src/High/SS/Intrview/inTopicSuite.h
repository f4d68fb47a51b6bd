// A FormML world for a test suite whose interviews' topic trees are cached
// for the whole suite, as the engine expects them at run time.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Src/Low/AT/Intrview/inAtTree.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"

namespace intest {

class TopicTreeSuite : public fvtest::FormMLSuite {
protected:
    static void StartTopicWorld(const std::vector<std::string>& templates)
    {
        StartWorld(templates);
        zpError e(0);
        BuildTopicTreeCache(e, world->GetList()->GetFormSetTemplateList());
        std::ostringstream printed;
        e.Print(printed, "\n");
        ASSERT_TRUE(e.IsOK()) << printed.str();
    }
    static void TearDownTestSuite()
    {
        ClearTopicTreeCache();
        FormMLSuite::TearDownTestSuite();
    }
};

} // namespace intest
