// The Interview dialog of a runtime dialog of 200 controls (edit texts, check
// boxes and popups in nested grids) and its dialog XML, as the process control
// hands it out, beside building the same DOM tree directly with Xerces-C and
// serialising it. Goal: within 2x of the direct tree, and under 20 ms.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/SS/InterviewDialog/ivDialog.h"
#include "Src/High/SS/Intrview/inIntItm.h"
#include "Src/High/SS/Intrview/inIntMan.h"
#include "Src/High/SS/Intrview/inPCMSt.h"
#include "Src/High/SS/Intrview/inQASeq.h"
#include "Src/High/SS/Intrview/inTpStag.h"
#include "Src/Low/AT/Intrview/inAtTree.h"
#include "Src/Low/CT/CoreTmpl/ctDataHm.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/OSFS/osXPResF.h"
#include "Src/Low/P/Primary/XMLGenParse/Xerces/zpXercesStringConv.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace {

// Builds a template holding one dialog of 200 controls, steps a process control to it, and times
// producing the dialog model and its XML. DialogWorld does the costly setup once, and all the
// benchmarks share it through World. For comparison, the dialog's own XML is parsed into a plain
// Node tree, from which Build and Serialize make the same document directly with Xerces-C in each
// round. Separate benchmarks time the model alone and the XML alone, so a change in the combined
// figure can be traced to one half.
constexpr int kGrids = 10, kPerGrid = 20;

// Turns an error code into an exception, so that setup stops at the first failed step instead of
// carrying on with half-built objects.
void Check(const zpError& error, const char* what)
{
    if (error.IsError())
        throw std::runtime_error(std::string(what) + " failed with error " + std::to_string(error.GetCode()));
}

// Gives zosPath its backslash form, so /tmp/x becomes \tmp\x. The standard library calls in this
// benchmark keep the slash form.
std::string FrameworkPath(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// Ten nested grids of twenty controls each: edit texts, check boxes and popups by turns.
std::string TemplateText()
{
    std::string dialog = "dialog \"Big\" title lit 2 \"Two hundred controls\" { ";
    for (int g = 0; g < kGrids; ++g) {
        dialog += (g ? ", " : "") + std::string("grid name \"G") + std::to_string(g) + "\" { ";
        for (int i = 0; i < kPerGrid; ++i) {
            // Numbers the controls 0 to 199 across the grids, so the kinds keep alternating over a
            // grid's edge: grid 1 starts at n = 20, and 20 % 3 = 2 makes a popup. In all there are
            // 67 edit texts, 67 check boxes and 66 popups.
            const int n = g * kPerGrid + i;
            if (i)
                dialog += ", ";
            switch (n % 3) {
            case 0: dialog += "edit target local t label \"e" + std::to_string(n) + "\""; break;
            case 1: dialog += "checkbox target local n text lit 2 \"Box " + std::to_string(n) + "\""; break;
            default: dialog += "popup target local n source items [lit 2 \"a\", lit 2 \"b\", lit 2 \"c\"]"; break;
            }
        }
        dialog += " }";
    }
    dialog += " }";
    // The body declares t and n ahead of the dialog because the controls target them: edit texts
    // use t, check boxes and popups use n. The set name S2026IVX and the topic name Big are looked
    // up again by DialogWorld, so they must change together.
    return "<template byteOrder=\"0\"><home group=\"1\"><formSet id=\"18500\" set=\"S2026IVX\" number=\"6\" "
           "flags=\"0\"/><strings id=\"7000\"><s></s></strings><interview kind=\"INTERVIEW\" root=\"Main\"><topic name=\"Main\"><child name=\"Big\"/>"
           "</topic><topic name=\"Big\" parent=\"Main\"><body>\n local t Text 1\n local n Integer 1\n " +
           dialog + "\n finishcalcs</body></topic></interview></home><home group=\"2\">"
                    "<form id=\"18000\" form=\"W2\" set=\"S2026IVX\" number=\"1\" setNumber=\"6\" flags=\"0\" "
                    "copyType=\"2\" maxCopies=\"0\"/><fields id=\"1900\"><field id=\"A\" kind=\"7\"/></fields>"
                    "</home></template>";
}

// A process control stopped at the big dialog.
class DialogWorld {
public:
    // Each step needs the one before it: the template file, the process-wide registrations, the
    // entity list that reads the folder, the topic-tree cache, the entity, its form set, the item
    // tree and finally the process control. Checking after each step makes a failure name its
    // cause.
    DialogWorld()
    {
        // mkdtemp overwrites the six X characters in place, so this has to be a writable array.
        // The returned pointer refers to that same array, hence the copy into mFolder.
        char pattern[] = "/tmp/InterviewXmlBenchXXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (made == nullptr)
            throw std::runtime_error("no scratch folder");
        mFolder = made;
        TemplateBuilder builder;
        std::string message;
        if (!builder.LoadXml(TemplateText(), message))
            throw std::runtime_error("the template: " + message);
        Check(builder.WriteFile(mFolder + "/set.tpl"), "writing the template");
        Check(zccEntityList::EnsureValueStringBuffer(), "the value string table");
        zccRegisterPersistentClasses();
        zccForm::InstallAttachmentHooks();
        zccValueFormSet::InstallAsFormSetClass();
        zpError error(0);
        std::vector<zosPath> directories;
        directories.emplace_back(error, FrameworkPath(mFolder).c_str());
        zosPath cache(error, FrameworkPath(mFolder).c_str());
        zpString text;
        text.Assign("TPL");
        mList = std::make_unique<zccEntityList>(error, text, directories, 0, cache, nullptr, 0);
        Check(error, "the entity list");
        BuildTopicTreeCache(error, mList->GetFormSetTemplateList());
        Check(error, "the topic-tree cache");
        mEntity = std::make_unique<zccEntity>(error, mList.get(), nullptr);
        Check(error, "the entity");
        mSet = new zccValueFormSet(error, mEntity.get(), mList->GetFormSetTemplateList()->FindFormSet("S2026IVX"));
        Check(error, "the form set");
        mManager = std::make_unique<zinInterviewItemManager>(error, mSet, 1, 7, nullptr, nullptr, 3);
        Check(error, "the item tree");
        mPCM = std::make_unique<zinProcessControl>(error, mSet);
        Check(error, "the process control");
        mPCM->AddItemManager(mManager.get());
        std::vector<zinInterviewItem*> items;
        mManager->CollectItemsByTopicAddress(error, "Big", items);
        // Exactly one item must carry the name: with none, items[0] would not exist, and with
        // several the address could lead to a different dialog.
        if (items.size() != 1)
            throw std::runtime_error("no topic Big");
        zinTopicAddress* address = mManager->MakeAddress(error, items[0]);
        Check(error, "the topic address");
        auto* sequence = new zinQASequence;
        sequence->AddStage(new zinTopicStage(error, mSet, address, 1));
        Check(mPCM->StartQASequence(sequence), "starting the sequence");
        uint32_t type = 0;
        uint16_t finished = 0;
        // Moves the sequence onto its only stage. The benchmarks then ask for the current dialog
        // again and again without stepping further.
        Check(mPCM->DoNext(type, finished), "stepping to the dialog");
        if (type != 1)
            throw std::runtime_error("the step is no dialog");
    }
    // Takes things down in reverse order of building. The process control and item manager go
    // before the entity whose form set they work on, and the topic-tree cache is cleared before
    // the list whose templates it was built from. The folder goes last, after the resource files
    // are closed, and the error_code overload keeps a failed removal from throwing.
    ~DialogWorld()
    {
        mPCM.reset();
        mManager.reset();
        mEntity.reset();
        ClearTopicTreeCache();
        mList.reset();
        zctDataHome::CloseSharedResourceFile();
        zosXPResFile::CloseUnusedCacheEntries();
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }
    DialogWorld(const DialogWorld&) = delete;
    DialogWorld& operator=(const DialogWorld&) = delete;

    zinProcessControl& PCM() { return *mPCM; }

private:
    std::string mFolder;
    std::unique_ptr<zccEntityList> mList;
    std::unique_ptr<zccEntity> mEntity;
    // A plain pointer that this class does not delete. The item manager and the process control
    // were both built on it.
    zccValueFormSet* mSet = nullptr;
    std::unique_ptr<zinInterviewItemManager> mManager;
    std::unique_ptr<zinProcessControl> mPCM;
};

// Both steps run once, on the first call, with Xerces-C initialised ahead of everything that might
// use it. Callers ask for the world before their loops, so this setup is never timed.
DialogWorld& World()
{
    static DialogWorld* world = [] {
        xercesc::XMLPlatformUtils::Initialize();
        return new DialogWorld;
    }();
    return *world;
}

// The element tree of a document, read once, for building it again directly.
struct Node {
    std::string name;
    // Filled for elements without child elements only; it stays empty for the others.
    std::string text;
    std::vector<Node> children;
};

// Copies an element and everything below it by recursion. Only element names and the text of
// leaves are kept: attributes, and text standing beside child elements, are left out. From
// <a><b>x</b></a> comes a node a with one child b whose text is x.
Node Read(const xercesc::DOMElement* element)
{
    Node node;
    // transcode allocates a new string that has to go back through XMLString::release; the
    // std::string takes its copy in between.
    char* name = xercesc::XMLString::transcode(element->getTagName());
    node.name = name;
    xercesc::XMLString::release(&name);
    bool leaf = true;
    for (const xercesc::DOMNode* child = element->getFirstChild(); child; child = child->getNextSibling())
        if (child->getNodeType() == xercesc::DOMNode::ELEMENT_NODE) {
            leaf = false;
            node.children.push_back(Read(static_cast<const xercesc::DOMElement*>(child)));
        }
    if (leaf) {
        char* text = xercesc::XMLString::transcode(element->getTextContent());
        node.text = text;
        xercesc::XMLString::release(&text);
    }
    return node;
}

// The parser owns the document, so the tree is copied into Nodes before the parser goes out of
// scope. The input source refers to the bytes of xml without copying them, so the string has to
// outlive the parse.
Node Parse(const std::string& xml)
{
    xercesc::XercesDOMParser parser;
    parser.setDoNamespaces(false);
    parser.setLoadExternalDTD(false);
    xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), "dialog");
    parser.parse(source);
    if (parser.getErrorCount() != 0 || parser.getDocument() == nullptr)
        throw std::runtime_error("the dialog XML does not parse");
    return Read(parser.getDocument()->getDocumentElement());
}

// Adds the children of node below an element that already exists; the element's own name and text
// are the caller's business. Text is set on leaves only, because setTextContent would replace
// child elements. For a leaf the recursive call finds no children and returns at once.
void Build(xercesc::DOMDocument* document, xercesc::DOMElement* element, const Node& node)
{
    for (const Node& child : node.children) {
        xercesc::DOMElement* made = document->createElement(zpXercesToXMLCh(child.name.c_str()));
        if (child.children.empty())
            made->setTextContent(zpXercesToXMLCh(child.text.c_str()));
        element->appendChild(made);
        Build(document, made, child);
    }
}

std::string Serialize(xercesc::DOMImplementation* implementation, xercesc::DOMDocument* document)
{
    xercesc::DOMLSSerializer* serializer = implementation->createLSSerializer();
    xercesc::DOMConfiguration* config = serializer->getDomConfig();
    // Leaves out the XML declaration, so the output starts at the root element. The query comes
    // first because setParameter throws for a setting it does not support.
    if (config->canSetParameter(xercesc::XMLUni::fgDOMXMLDeclaration, false))
        config->setParameter(xercesc::XMLUni::fgDOMXMLDeclaration, false);
    xercesc::MemBufFormatTarget target(1023);
    xercesc::DOMLSOutput* output = implementation->createLSOutput();
    output->setByteStream(&target);
    serializer->write(document, output);
    // Copies the bytes out by length while the target still holds them. 1023 is only its starting
    // capacity; the buffer grows as needed.
    std::string text(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
    output->release();
    serializer->release();
    return text;
}

// Times the model and its XML together. Collecting the controls also falls inside the loop, so it
// adds to the figure. The counters keep the values of the last round.
void BM_GetInterviewDialogAndXml(benchmark::State& state)
{
    zinProcessControl& pcm = World().PCM();
    size_t bytes = 0, controls = 0;
    for (auto _ : state) {
        zpError error(0);
        Interview::Dialog* dialog = pcm.GetInterviewDialog(error);
        if (dialog == nullptr || error.IsError()) {
            state.SkipWithError("no Interview dialog");
            break;
        }
        const std::string xml = dialog->GetDialogXml(false);
        benchmark::DoNotOptimize(xml.data());
        bytes = xml.size();
        std::vector<Interview::Control*> all;
        dialog->GetControls(all);
        controls = all.size();
    }
    state.counters["bytes"] = double(bytes);
    state.counters["controls"] = double(controls);
}
BENCHMARK(BM_GetInterviewDialogAndXml)->Unit(benchmark::kMillisecond);

// The two halves apart: the model alone, and the XML of a model built once.
void BM_GetInterviewDialogOnly(benchmark::State& state)
{
    zinProcessControl& pcm = World().PCM();
    for (auto _ : state) {
        zpError error(0);
        benchmark::DoNotOptimize(pcm.GetInterviewDialog(error));
    }
}
BENCHMARK(BM_GetInterviewDialogOnly)->Unit(benchmark::kMillisecond);

// The dialog is fetched once, and each round writes the XML of that same model again.
void BM_GetDialogXmlOnly(benchmark::State& state)
{
    zpError error(0);
    Interview::Dialog* dialog = World().PCM().GetInterviewDialog(error);
    if (dialog == nullptr) {
        state.SkipWithError("no Interview dialog");
        return;
    }
    for (auto _ : state) {
        const std::string xml = dialog->GetDialogXml(false);
        benchmark::DoNotOptimize(xml.data());
    }
}
BENCHMARK(BM_GetDialogXmlOnly)->Unit(benchmark::kMillisecond);

// Writing and parsing the reference XML happens before the loop. Timed are creating the document,
// building the tree, serialising it and releasing it.
void BM_SameTreeDirectly(benchmark::State& state)
{
    zinProcessControl& pcm = World().PCM();
    zpError error(0);
    Interview::Dialog* dialog = pcm.GetInterviewDialog(error);
    if (dialog == nullptr) {
        state.SkipWithError("no Interview dialog");
        return;
    }
    const std::string written = dialog->GetDialogXml(false);
    const Node tree = Parse(written);
    xercesc::DOMImplementation* implementation =
        xercesc::DOMImplementationRegistry::getDOMImplementation(zpXercesToXMLCh("Range"));
    size_t bytes = 0;
    for (auto _ : state) {
        // The root element is made here because Build only adds what lies below it. Its name has
        // to match the root of the dialog's XML for the sizes to agree.
        xercesc::DOMDocument* document = implementation->createDocument(nullptr, zpXercesToXMLCh("Dialog"), nullptr);
        Build(document, document->getDocumentElement(), tree);
        const std::string xml = Serialize(implementation, document);
        benchmark::DoNotOptimize(xml.data());
        bytes = xml.size();
        // Frees the document with all its nodes; without this, memory would grow by a whole tree
        // each round.
        document->release();
    }
    state.counters["bytes"] = double(bytes);
    // Compares lengths, not text: 1 means the direct tree serialised to as many bytes as the
    // dialog's own XML.
    state.counters["same"] = bytes == written.size() ? 1 : 0;
}
BENCHMARK(BM_SameTreeDirectly)->Unit(benchmark::kMillisecond);

}  // namespace
