// A document written by the framework's own writer to a file, with lines far
// over 20 KB, reads back from that file whole and unchanged.
#include "Src/Low/P/Primary/XMLGenParse/zpXMLDOMWriter.h"
#include "Src/Low/P/Primary/XMLGenParse/zpXMLParserXerces.h"

#include "Src/Low/P/OSFS/osFStream.h"
#include "Src/Low/P/OSFS/osFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Builds a document with two long texts and a long attribute, writes it as a single line, and
// saves it to a file. The file is then parsed twice, once opened as text and once as binary, and
// the values must match the originals both times.
TEST(XMLTreeLongLineFile, WrittenFileReadsBackWhole)
{
    zpXMLParserXerces parser(1);
    zpXMLDOMDocument doc("1.0", "UTF-8", 0);
    auto* root = new zpXMLDOMElement("r");
    doc.SetRoot(root);
    zpError error(0);
    // Texts that straddle the old 20,479-character cut, and one line end inside a text.
    std::string around(20479 - 10, 'a');
    around += "0123456789ENDMARK";
    const std::string huge(70000, 'z');
    auto* a = new zpXMLDOMElement("a");
    a->AddChild(error, new zpXMLDOMText(zpString(around.c_str())));
    root->AddChild(error, a);
    auto* b = new zpXMLDOMElement("b");
    b->AddAttribute(error, new zpXMLDOMAttribute("v", huge.c_str()));
    b->AddChild(error, new zpXMLDOMText(zpString(("first\r\nsecond " + huge).c_str())));
    root->AddChild(error, b);
    ASSERT_EQ(error.GetCode(), 0);

    std::ostringstream text;
    {
        zpXMLDOMOutputStream out;
        out.SetStream(text);  // no line end: the whole document on one line
        zpXMLDOMWriter writer(0);
        writer.Write(error, doc, out);
        ASSERT_EQ(error.GetCode(), 0);
    }
    // The attribute and the second text bring 70,000 characters each, so a smaller size would mean
    // that the writer lost some.
    ASSERT_GT(text.str().size(), 140000u);
    const std::string path = ::testing::TempDir() + "xmltree_long_line.xml";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is opened below.
    std::ofstream(path, std::ios::binary) << text.str();

    for (uint32_t mode : {uint32_t(zosStream::kText), uint32_t(zosStream::kBinary)}) {
        zpError openError(0);
        zosIFStream file(openError, path.c_str(), mode | zosStream::kInput, zosFile::kShareDenyNone);
        ASSERT_EQ(openError.GetCode(), 0);
        zpXMLDOMInputStream input;
        input.SetStream(file);
        zpError parseError(0);
        std::unique_ptr<zpXMLDOMDocument> back(parser.Parse(parseError, 0, input));
        ASSERT_EQ(parseError.GetCode(), 0) << mode;
        ASSERT_NE(back, nullptr);
        const zpXMLDOMElement* r = back->GetRoot();
        ASSERT_EQ(r->GetChildren().GetCount(), 2);
        auto* ba = static_cast<const zpXMLDOMElement*>(r->GetChildren().GetAt(0));
        EXPECT_TRUE(ba->GetChildren().GetAt(0)->GetValue() == zpString(around.c_str())) << mode;
        auto* bb = static_cast<const zpXMLDOMElement*>(r->GetChildren().GetAt(1));
        EXPECT_EQ(bb->GetAttributes().GetAt(0)->GetValue().GetLength(), huge.size()) << mode;
        const std::string second(bb->GetChildren().GetAt(0)->GetValue().GetText());
        // "first", the line end, "second" and the space make 5 + 2 + 6 + 1 = 14 characters before
        // the long run.
        EXPECT_EQ(second.size(), 14 + huge.size()) << mode;
        // XML parsers turn a literal CR LF into LF, so the pair comes back only if the CR was
        // written as a character reference.
        EXPECT_EQ(second.substr(0, 13), "first\r\nsecond") << mode;
    }
    std::remove(path.c_str());
}

}  // namespace
