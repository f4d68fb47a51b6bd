// What a form's copy list is made from, read once per form set (issue #234), beside the plain
// reads: generated form sets of many shapes (forms of one and of many copies, sections reading
// their own and other forms' fields, forms without code), where the kept reads must give what the
// template's attributes give when read directly, and copy lists built from them must match lists
// built with every template read again for every form, copy by copy and link by link, and link
// the copies of other forms as the plain search of the dependency tree pairs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Src/High/SS/FormCalc/calcCSC1.h"
#include "Src/High/SS/FormCalc/calcLsts.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/Low/AT/PCodCalc/caAtTree.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/High/SS/FormCalc/calcPDep.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"
#define FV_TEST_ALLOCATOR_STATE_ONLY
#include "Tests/Support/TestAllocator.h"

namespace {

using fvtest::FormMLWorld;
using Pairs = zCalcTreeAnswers::Pairs;

constexpr int kShapes = 14;

struct FormShape {
    std::string id;
    int copyType = 1;
    int sections = 0;
};

struct SetShape {
    std::string id;
    std::vector<FormShape> forms;
};

std::string SetID(int n) { return std::string("S2026TR") + char('A' + n / 26) + char('A' + n % 26); }

// A form set of two to five forms; each form's sections assign its fields from its own fields or
// from another form's, so that the section pairs and the dependency tree take many shapes.
std::string Generate(int n, SetShape& shape)
{
    std::mt19937 random(unsigned(9001 + 37 * n));
    shape.id = SetID(n);
    const int forms = 2 + int(random() % 4);
    for (int f = 0; f < forms; ++f)
        shape.forms.push_back(FormShape{std::string("G") + char('A' + f), random() % 3 == 0 ? 1 : 2,
                                        random() % 5 == 0 ? 0 : 1 + int(random() % 4)});
    std::ostringstream xml;
    xml << "<template byteOrder=\"0\">\n  <home group=\"1\"><formSet id=\"18500\" set=\"" << shape.id << "\" number=\""
        << 40 + n << "\" flags=\"0\"/><strings id=\"7000\"><s></s></strings></home>\n";
    for (int f = 0; f < forms; ++f) {
        const FormShape& form = shape.forms[size_t(f)];
        xml << "  <home group=\"" << f + 2 << "\">\n    <form id=\"18000\" form=\"" << form.id << "\" set=\"" << shape.id
            << "\" number=\"" << f + 1 << "\" setNumber=\"" << 40 + n << "\" flags=\"0\" copyType=\"" << form.copyType
            << "\"" << (form.copyType == 2 ? " maxCopies=\"0\"" : "") << "/>\n    <fields id=\"1900\">";
        for (int x = 0; x < 5; ++x)
            xml << "<field id=\"X" << x << "\" kind=\"11\"/>";
        xml << "</fields>\n";
        if (form.sections > 0) {
            xml << "    <calc form=\"" << form.id << "\">\n";
            for (int s = 0; s < form.sections; ++s) {
                xml << "      <section name=\"S" << s << "\">\n";
                const int statements = 1 + int(random() % 2);
                for (int k = 0; k < statements; ++k) {
                    xml << "        LocalFieldAddress X" << s << " 0\n";
                    const int from = int(random() % 5);
                    const int other = int(random() % unsigned(forms));
                    if (other != f && random() % 3 != 0)
                        xml << "        FormID " << shape.forms[size_t(other)].id << "\n        FormAddress 1\n"
                            << "        ExternalField X" << from << "\n";
                    else
                        xml << "        LocalField X" << from << " 0\n";
                    xml << "        CodeAssignField\n";
                }
                xml << "      </section>\n";
            }
            xml << "    </calc>\n";
        }
        xml << "  </home>\n";
    }
    xml << "</template>";
    return xml.str();
}

std::vector<SetShape>& Shapes()
{
    static std::vector<SetShape> shapes(kShapes);
    return shapes;
}

std::vector<std::string> Descriptions()
{
    std::vector<std::string> out;
    // Each suite starts its own world: the shapes are made afresh.
    for (int n = 0; n < kShapes; ++n)
        out.push_back(Generate(n, Shapes()[size_t(n)] = SetShape()));
    return out;
}

// The template's attributes, read directly, as the list's building reads them.
zCalcTemplateSections PlainSections(zctForm* t)
{
    zCalcTemplateSections out;
    zcaAttFormDependencyList dependencies(t, 0);
    if (dependencies.Load().IsOK()) {
        out.dependenciesLoaded = true;
        for (uint16_t i = 0; i < dependencies.GetCount(); ++i)
            out.dependsOn.push_back(dependencies.GetAt(i));
        dependencies.Unload();
    }
    zpError read(0);
    zcaCodeSectionInfoList names(read, t, 0);
    out.sections = read.IsOK() ? names.GetCount() : 0;
    zpError pairsRead(0);
    zcaSectionPairList pairs(pairsRead, t);
    if (pairsRead.IsOK()) {
        out.pairsRead = true;
        uint16_t a = 0, b = 0;
        pairs.Rewind();
        while (pairs.GetNext(a, b))
            out.pairs.emplace_back(a, b);
    }
    return out;
}

std::string Text(const zctFormID& id) { return std::string(id.GetChars(), 8); }

std::vector<std::string> Texts(const std::vector<zctFormID>& ids)
{
    std::vector<std::string> out;
    for (const zctFormID& id : ids)
        out.push_back(Text(id));
    return out;
}

// The tree's walk for the forms it pairs with own, as the list's building walked it.
std::vector<std::string> PlainRelated(const zcaAttDepTree& tree, const zctFormID& own)
{
    std::vector<std::string> out;
    zcaAttFormDepTree entry;
    zcaAttFormDepList group;
    for (uint16_t i = 0; i < tree.GetCount(); ++i) {
        if (tree.GetAt(i, entry).IsError())
            continue;
        if (entry.GetFormID() == own) {
            for (uint16_t g = 0; g < entry.GetGroups().GetCount(); ++g)
                if (entry.GetGroups().GetAt(g, group).IsOK())
                    out.push_back(Text(group.GetFormID()));
        } else if (entry.FindGroup(own, group)) {
            out.push_back(Text(entry.GetFormID()));
        }
    }
    return out;
}

// The tree's section pairs of own for other by its searches; none when either search fails.
bool PlainPairs(const zcaAttDepTree& tree, const zctFormID& own, const zctFormID& other, Pairs& out)
{
    zcaAttFormDepTree entry;
    zcaAttFormDepList group;
    if (!tree.FindFormEntry(own, entry) || !entry.FindGroup(other, group))
        return false;
    group.Rewind();
    uint16_t a = 0, b = 0;
    while (group.GetNext(a, b))
        out.emplace_back(a, b);
    return true;
}

// A list's key and its form types, as text.
void KeyAndTypes(const zCalcCodeSectionCopyList& list, std::ostream& out)
{
    out << " key";
    for (uint8_t b : list.GetKey())
        out << " " << int(b);
    out << " types";
    for (uint16_t t : list.GetOriginTable())
        out << " " << t;
}

class CalcTemplateReadsTest : public fvtest::FormMLSuite {
protected:
    int treeLinks = 0;  // copies of other forms linked by a tree, over the builds
    static void SetUpTestSuite() { StartWorld(Descriptions()); }

    // The lists of a form set of the shape, its forms made in a random order; with plain, every
    // template is read again for every form. Every answer of the lists, as text.
    std::string Build(const SetShape& shape, unsigned seed, bool plain)
    {
        std::mt19937 random(seed);
        zpError error(0);
        auto queue = std::make_unique<zCalcQueue>(error, nullptr, nullptr);
        entity = world->NewEntity();
        zccValueFormSet* set = world->AddFormSet(*entity, shape.id.c_str());
        zCalcFormSetCodeSections* sections = queue->AddFormSetCodeSections(error, set);
        EXPECT_TRUE(error.IsOK());
        std::vector<const char*> order;
        std::map<std::string, uint16_t> copies;
        std::map<std::string, int> copyType;
        for (const FormShape& form : shape.forms) {
            copyType[form.id] = form.copyType;
            const int count = form.copyType == 1 ? 1 : 1 + int(random() % 5);
            for (int c = 0; c < count; ++c)
                order.push_back(form.id.c_str());
        }
        std::shuffle(order.begin(), order.end(), random);
        std::vector<zccForm*> forms;
        for (const char* id : order) {
            if (plain)
                sections->ForgetTemplateReads();
            // A form of one copy is copy 0; the others count from 1.
            zccForm* form = FormMLWorld::AddForm(set, id, copyType[id] == 1 ? 0 : ++copies[id]);
            forms.push_back(form);
            zpError added(0);
            sections->GetLists().AddList(added, form, uint16_t(random() % 2), 1);
            EXPECT_TRUE(added.IsOK()) << id;
        }
        std::map<const zccForm*, size_t> index;
        for (size_t i = 0; i < forms.size(); ++i)
            index[forms[i]] = i;
        auto name = [&](const zCalcCodeSectionCopy* c) {
            return std::to_string(index.at(c->GetForm())) + "." + std::to_string(c->GetSectionNumber());
        };
        // Other forms are met in the order of their addresses, which two builds do not share:
        // what stands for other forms is compared in the order of the forms' making.
        auto sorted = [](std::vector<std::string> names) {
            std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
                return std::stoi(a) != std::stoi(b) ? std::stoi(a) < std::stoi(b) : a < b;
            });
            return names;
        };
        std::ostringstream out;
        for (size_t i = 0; i < forms.size(); ++i) {
            zCalcCodeSectionCopyList* list = sections->GetLists().FindList(forms[i]);
            out << "form " << i << " " << order[i];
            KeyAndTypes(*list, out);
            std::vector<std::string> linked;
            for (zccForm* f : list->GetLinkedForms())
                linked.push_back(std::to_string(index.at(f)));
            out << " linked";
            for (const std::string& f : sorted(linked))
                out << " " << f;
            out << "\n";
            for (zCalcCodeSectionCopy* c : list->GetCopies()) {
                out << "  copy " << name(c) << " same";
                for (zCalcCodeSectionCopy* d : c->GetDependents(zCalcCodeSectionCopy::kSameForm))
                    out << " " << name(d);
                std::vector<std::string> others;
                for (zCalcCodeSectionCopy* d : c->GetDependents(zCalcCodeSectionCopy::kOtherForms))
                    others.push_back(name(d));
                out << " other";
                for (const std::string& d : sorted(others))
                    out << " " << d;
                out << "\n";
            }
        }
        // With a tree every ordinary form links to every other by the tree's pairs alone: each
        // copy's copies of other forms are those the plain tree search gives.
        zcaAttDepTree tree(world->Template(shape.id.c_str()));
        if (tree.Load().IsOK()) {
            std::map<std::string, std::vector<std::string>> expected;
            for (zccForm* x : forms)
                for (zccForm* y : forms) {
                    Pairs pairs;
                    if (x == y || !PlainPairs(tree, x->GetFormID(), y->GetFormID(), pairs))
                        continue;
                    zCalcCodeSectionCopyList* xs = sections->GetLists().FindList(x);
                    zCalcCodeSectionCopyList* ys = sections->GetLists().FindList(y);
                    for (const auto& [own, theirs] : pairs) {
                        if (xs->GetCopy(own) == nullptr || ys->GetCopy(theirs) == nullptr)
                            break;
                        std::vector<std::string>& of = expected[name(ys->GetCopy(theirs))];
                        if (std::find(of.begin(), of.end(), name(xs->GetCopy(own))) == of.end())
                            of.push_back(name(xs->GetCopy(own)));
                    }
                }
            for (zccForm* f : forms)
                for (zCalcCodeSectionCopy* c : sections->GetLists().FindList(f)->GetCopies()) {
                    std::vector<std::string> others;
                    for (zCalcCodeSectionCopy* d : c->GetDependents(zCalcCodeSectionCopy::kOtherForms))
                        others.push_back(name(d));
                    EXPECT_EQ(sorted(others), sorted(expected[name(c)])) << "copy " << name(c);
                    treeLinks += int(others.size());
                }
            tree.Unload();
        }
        out << "queued";
        for (zCalcCodeSectionCopy* c : queue->GetQueuedCopies(set))
            out << " " << name(c);
        out << "\n";
        zpError ignored(0);
        queue->RemoveFormSet(ignored, set);
        queue->DeleteFormSetCodeSections(ignored, set);
        entity.reset();
        return out.str();
    }
};

TEST_F(CalcTemplateReadsTest, KeptReadsAreThePlainReadsOfEveryTemplate)
{
    const zctFormID unknown("ZZ");
    int trees = 0, treePairs = 0;
    for (const SetShape& shape : Shapes()) {
        SCOPED_TRACE(shape.id);
        zctFormSet* setTemplate = world->Template(shape.id.c_str());
        ASSERT_NE(setTemplate, nullptr);
        zCalcFormSetCodeSections sections(nullptr, nullptr);
        for (const FormShape& form : shape.forms) {
            zctForm* t = setTemplate->FindForm(zctFormID(form.id.c_str()));
            ASSERT_NE(t, nullptr);
            const zCalcTemplateSections plain = PlainSections(t);
            for (int ask = 0; ask < 2; ++ask) {
                zCalcTemplateSections unkept;
                const zCalcTemplateSections& kept = sections.GetTemplateSections(t, unkept);
                EXPECT_EQ(kept.dependenciesLoaded, plain.dependenciesLoaded) << form.id;
                EXPECT_EQ(Texts(kept.dependsOn), Texts(plain.dependsOn)) << form.id;
                EXPECT_EQ(kept.sections, plain.sections) << form.id;
                EXPECT_EQ(kept.sections, form.sections) << form.id;
                EXPECT_EQ(kept.pairsRead, plain.pairsRead) << form.id;
                EXPECT_EQ(kept.pairs, plain.pairs) << form.id;
            }
        }
        zcaAttDepTree tree(setTemplate);
        const bool present = tree.Load().IsOK();
        zCalcTreeAnswers unkept;
        const zCalcTreeAnswers& answers = sections.GetTreeAnswers(setTemplate, unkept);
        ASSERT_EQ(answers.present, present);
        if (!present)
            continue;
        ++trees;
        std::vector<zctFormID> ids{unknown};
        for (const FormShape& form : shape.forms)
            ids.push_back(zctFormID(form.id.c_str()));
        for (const zctFormID& own : ids) {
            const std::vector<zctFormID>* related = answers.Related(own);
            EXPECT_EQ(related ? Texts(*related) : std::vector<std::string>(), PlainRelated(tree, own)) << Text(own);
            for (const zctFormID& other : ids) {
                Pairs plain;
                const bool found = PlainPairs(tree, own, other, plain);
                const Pairs* kept = answers.PairsOf(own, other);
                ASSERT_EQ(kept != nullptr, found) << Text(own) << " for " << Text(other);
                if (kept != nullptr) {
                    EXPECT_EQ(*kept, plain) << Text(own) << " for " << Text(other);
                }
                treePairs += int(plain.size());
            }
        }
        tree.Unload();
    }
    // Some shapes have a tree with pairs, some none, or the comparison would show little.
    EXPECT_GT(trees, 0);
    EXPECT_LT(trees, kShapes);
    EXPECT_GT(treePairs, 0);
}

TEST_F(CalcTemplateReadsTest, ListsFromKeptReadsAreTheListsOfPlainReads)
{
    int linkedAcross = 0;
    for (const SetShape& shape : Shapes())
        for (unsigned seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(shape.id + " seed " + std::to_string(seed));
            const std::string kept = Build(shape, seed, false);
            const std::string plain = Build(shape, seed, true);
            EXPECT_EQ(kept, plain);
            for (size_t at = kept.find(" other "); at != std::string::npos; at = kept.find(" other ", at + 1))
                linkedAcross += at + 7 < kept.size() && kept[at + 7] >= '0' && kept[at + 7] <= '9' ? 1 : 0;
        }
    // The shapes link copies across forms, by trees among others, or the comparison would show little.
    EXPECT_GT(linkedAcross, 0);
    EXPECT_GT(treeLinks, 0);
}

// issue #234: the lists of a return being loaded, and the whole-set enqueue at the load's end,
// wait until something looks at a list or at the queue. The same stored return is loaded with
// them made at once and with them waiting, then the same steps are taken (lists read, copies added
// and deleted, forced runs, the queue drained in run order, a second return loaded, the returns
// dropped), and every answer of the two is compared.
class CalcDeferredListsTest : public CalcTemplateReadsTest {
protected:
    struct Named {
        std::map<const zccForm*, std::string> forms;
        std::string Of(const zccForm* f) const
        {
            const auto at = forms.find(f);
            return at != forms.end() ? at->second : std::string("?");
        }
        std::string Of(const zCalcCodeSectionCopy* c) const
        {
            return Of(c->GetForm()) + "." + std::to_string(c->GetSectionNumber());
        }
    };
    static void Name(zccFormSet* set, const std::string& prefix, Named& names)
    {
        for (uint16_t i = 0; i < set->GetFormCount(); ++i) {
            const auto* f = static_cast<const zccForm*>(set->GetFormAt(i));
            names.forms[f] = prefix + std::string(f->GetFormID().GetChars(), 2) + "#" + std::to_string(f->GetCopyNumber());
        }
    }
    static std::vector<std::string> Sorted(std::vector<std::string> v)
    {
        std::sort(v.begin(), v.end());
        return v;
    }
    static void Lists(zCalcQueue& queue, zccFormSet* set, const Named& names, std::ostream& out)
    {
        for (uint16_t i = 0; i < set->GetFormCount(); ++i) {
            const auto* f = static_cast<const zccForm*>(set->GetFormAt(i));
            out << " " << names.Of(f);
            if (const_cast<zccForm*>(f)->FindPersistentObject(zCalcPersistentDependencies::kClassID) != nullptr)
                out << " stored";
            zCalcCodeSectionCopyList* list = queue.FindCopyList(f);
            if (list == nullptr) {
                out << " none\n";
                continue;
            }
            KeyAndTypes(*list, out);
            std::vector<std::string> linked;
            for (zccForm* l : list->GetLinkedForms())
                linked.push_back(names.Of(l));
            out << " linked";
            for (const std::string& l : Sorted(linked))
                out << " " << l;
            out << " anchor " << (list->GetAnchor() ? names.Of(list->GetAnchor()) : "-") << "\n";
            for (zCalcCodeSectionCopy* c : list->GetCopies()) {
                // Other forms are met by address, which two loads do not share: those are sorted.
                out << "  " << names.Of(c) << " at " << c->GetQueuePosition() << " same";
                for (zCalcCodeSectionCopy* d : c->GetDependents(zCalcCodeSectionCopy::kSameForm))
                    out << " " << names.Of(d);
                std::vector<std::string> others;
                for (zCalcCodeSectionCopy* d : c->GetDependents(zCalcCodeSectionCopy::kOtherForms))
                    others.push_back(names.Of(d));
                out << " other";
                for (const std::string& d : Sorted(others))
                    out << " " << d;
                out << "\n";
            }
        }
        zCalcFormSetCodeSections* sections = queue.GetFormSetCodeSections(set);
        out << " keyed";
        if (sections != nullptr)
            for (const zCalcCodeSectionCopyList* l : sections->GetKeyed())
                out << " " << names.Of(l->GetForm());
        out << "\n";
    }
    // Lists meet other forms by address, and a run's order follows: a line that depends on it
    // starts with the live forms in address order, and is compared only when two loads share it.
    static std::string ByAddress(const std::vector<zccFormSet*>& sets, const Named& names)
    {
        std::vector<const zccForm*> forms;
        for (zccFormSet* s : sets)
            for (uint16_t i = 0; i < s->GetFormCount(); ++i)
                forms.push_back(static_cast<const zccForm*>(s->GetFormAt(i)));
        std::sort(forms.begin(), forms.end(), std::less<const zccForm*>());
        std::string out = "@";
        for (const zccForm* f : forms)
            out += names.Of(f) + ",";
        return out + "|";
    }
    static void Queue(zCalcQueue& queue, const std::vector<zccFormSet*>& sets, const Named& names, std::ostream& out)
    {
        // The flags first: asking the queue anything does what waits.
        for (zccFormSet* s : sets)
            out << " flags " << s->GetFlags();
        out << " resort " << queue.NeedsResort() << " count " << queue.GetQueuedCopyCount() << " empty "
            << queue.IsEmpty();
        for (zccFormSet* s : sets)
            out << " queued " << queue.IsFormSetQueued(s);
        out << "\n" << ByAddress(sets, names) << " entries";
        for (zCalcCodeSectionCopy* c : queue.GetQueuedCopies(nullptr))
            out << " " << names.Of(c);
        out << "\n";
    }
    // Equal lines, those depending on addresses only where the two loads' addresses agree.
    static void Compare(const std::string& waiting, const std::string& atOnce, int& byAddress)
    {
        std::istringstream a(waiting), b(atOnce);
        std::string x, y;
        int line = 0;
        while (true) {
            const bool more = bool(std::getline(a, x)), also = bool(std::getline(b, y));
            ASSERT_EQ(more, also) << "line " << line;
            if (!more)
                return;
            ++line;
            if (!x.empty() && x[0] == '@' && !y.empty() && y[0] == '@') {
                if (x.substr(0, x.find('|')) != y.substr(0, y.find('|')))
                    continue;
                ++byAddress;
            }
            EXPECT_EQ(x, y) << "line " << line;
        }
    }

    std::string Loaded(const SetShape& shape, unsigned seed, bool deferred)
    {
        std::mt19937 random(seed * 7919u + 13u);
        zpError error(0);
        auto queue = std::make_unique<zCalcQueue>(error, world->GetList(), nullptr);
        EXPECT_TRUE(error.IsOK());
        const std::string file =
            (std::filesystem::path(::testing::TempDir()) / ("calcDeferred" + shape.id + ".dat")).string();
        std::map<std::string, uint16_t> copies;
        {
            auto stored = world->NewEntity();
            zccValueFormSet* set = world->AddFormSet(*stored, shape.id.c_str());
            std::vector<const char*> order;
            for (const FormShape& form : shape.forms) {
                const int count = form.copyType == 1 ? 1 : int(random() % 6);
                for (int c = 0; c < count; ++c)
                    order.push_back(form.id.c_str());
            }
            std::shuffle(order.begin(), order.end(), random);
            for (const char* id : order) {
                const bool single = std::find_if(shape.forms.begin(), shape.forms.end(), [id](const FormShape& f) {
                                        return f.id == id;
                                    })->copyType == 1;
                FormMLWorld::AddForm(set, id, single ? 0 : ++copies[id]);
            }
            // Stored with its copies queued (the calculation-pending mark) or worked off.
            if (random() % 3 == 0) {
                zpError cleared(0);
                queue->ClearAll(cleared);
            }
            zpError made(0);
            stored->SaveToFile(error, zosPath(made, file.c_str()));
            EXPECT_TRUE(error.IsOK()) << error.GetCode();
        }
        // The load's own queue: the store's leaves counts behind.
        queue.reset();
        queue = std::make_unique<zCalcQueue>(error, world->GetList(), nullptr);
        std::ostringstream out;
        Named names;
        std::vector<std::unique_ptr<zccEntity>> entities;
        std::vector<zccFormSet*> sets;
        const auto load = [&] {
            zCalcQueue::SetLoadsDeferred(deferred);
            entities.push_back(world->NewEntity());
            zpError loaded(0), made(0);
            entities.back()->AttachFile(loaded, zosPath(made, file.c_str()));
            entities.back()->LoadFormSets(loaded, nullptr, nullptr, 0, 0, 0);
            zCalcQueue::SetLoadsDeferred(true);
            out << "load " << loaded.GetCode() << " waits " << queue->HasDeferred() << "\n";
            sets.push_back(dynamic_cast<zccFormSet*>(entities.back()->GetFormSetAt(0)));
            if (sets.back() != nullptr)
                Name(sets.back(), std::to_string(sets.size()) + ":", names);
            else
                sets.pop_back();
        };
        load();
        const int steps = seed % 4 < 2 ? 1 + int(random() % 3) : int(random() % 6);
        for (int step = 0; step < steps && !sets.empty(); ++step) {
            zccFormSet* set = sets[random() % sets.size()];
            // A quarter of the returns go before anything looks at them, a quarter are first
            // asked about their queue.
            const unsigned pick = step == 0 && seed % 4 < 2 ? (seed % 4 == 0 ? 7 : 1) : random() % 8;
            switch (pick) {
            case 0:
                out << "lists\n";
                Lists(*queue, set, names, out);
                break;
            case 1:
                out << "queue\n";
                Queue(*queue, sets, names, out);
                break;
            case 2: {
                const FormShape& form = shape.forms[random() % shape.forms.size()];
                if (form.copyType == 1)
                    break;
                zccForm* added = FormMLWorld::AddForm(static_cast<zccValueFormSet*>(set), form.id.c_str(), uint16_t(50 + step));
                names.forms[added] = "new" + std::to_string(step);
                out << "added\n";
                break;
            }
            case 3: {
                if (set->GetFormCount() == 0)
                    break;
                auto* gone = static_cast<zccForm*>(set->GetFormAt(uint16_t(random() % set->GetFormCount())));
                zpError deleted(0);
                gone->Delete(deleted);
                out << "deleted " << deleted.GetCode() << "\n";
                break;
            }
            case 4: {
                if (set->GetFormCount() == 0)
                    break;
                auto* f = static_cast<zccForm*>(set->GetFormAt(uint16_t(random() % set->GetFormCount())));
                zCalcCodeSectionCopyList* list = queue->FindCopyList(f);
                if (list != nullptr && !list->GetCopies().empty()) {
                    zpError forced(0);
                    queue->EnqueueCopy(forced, list->GetCopies()[random() % list->GetCopies().size()], 0, 1);
                    out << "forced " << forced.GetCode() << "\n";
                }
                break;
            }
            case 5: {
                out << ByAddress(sets, names) << "run";
                zpError ran(0);
                zCalcCodeSectionCopy* entry = nullptr;
                uint16_t anchor = 0;
                for (int n = 0; n < 400; ++n) {
                    queue->GetNextEntry(ran, entry, anchor);
                    if (entry == nullptr || ran.IsError())
                        break;
                    out << " " << names.Of(entry) << (anchor ? "!" : "");
                }
                out << " code " << ran.GetCode() << "\n";
                break;
            }
            case 6:
                if (sets.size() < 3)
                    load();
                break;
            default: {
                // A return dropped: its lists and what waits for it go.
                const size_t at = random() % sets.size();
                const bool waits = queue->HasDeferred();
                entities.erase(entities.begin() + long(at));
                sets.erase(sets.begin() + long(at));
                out << "dropped waits " << waits << "\n";
                Queue(*queue, sets, names, out);
                break;
            }
            }
        }
        for (zccFormSet* set : sets)
            Lists(*queue, set, names, out);
        Queue(*queue, sets, names, out);
        sets.clear();
        entities.clear();
        out << "after";
        Queue(*queue, sets, names, out);
        std::filesystem::remove(file);
        return out.str();
    }
};

TEST_F(CalcDeferredListsTest, WaitingListsAnswerAsListsMadeAtOnce)
{
    int waited = 0, dropped = 0, byAddress = 0;
    for (const SetShape& shape : Shapes())
        for (unsigned seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(shape.id + " seed " + std::to_string(seed));
            const std::string atOnce = Loaded(shape, seed, false);
            const std::string waiting = Loaded(shape, seed, true);
            EXPECT_EQ(atOnce.find("waits 1"), std::string::npos);
            const bool waits = waiting.find("waits 1") != std::string::npos;
            // Only whether anything waits may differ.
            std::string same = waiting;
            for (size_t at = same.find("waits 1"); at != std::string::npos; at = same.find("waits 1", at + 1))
                same[at + 6] = '0';
            Compare(same, atOnce, byAddress);
            waited += waits ? 1 : 0;
            dropped += waiting.find("dropped waits 1") != std::string::npos ? 1 : 0;
        }
    // The deferral must have been taken, with returns dropped while their lists waited.
    EXPECT_GT(waited, 0);
    EXPECT_GT(dropped, 0);
    EXPECT_GT(byAddress, 0);
}

// Out of memory while what a load left waiting is made at the first look: that look gives the
// failure (or the one after, where the first can give none), so no run goes on as though the
// list that failed were there (issue #234). The first allocations of the look fail in turn (the
// pool's block, then the list's index entry, which throws); later ones reach parts of the
// engine that no run without memory survives, waiting or not.
TEST_F(CalcDeferredListsTest, AListThatCannotBeMadeAtTheFirstLookIsReported)
{
#if !FV_TEST_ALLOCATOR
    GTEST_SKIP() << "needs the test allocator";
#else
    int reported = 0, runs = 0;
    for (const SetShape& shape : Shapes()) {
        const std::string file =
            (std::filesystem::path(::testing::TempDir()) / ("calcDeferredFail" + shape.id + ".dat")).string();
        {
            zpError error(0);
            auto queue = std::make_unique<zCalcQueue>(error, world->GetList(), nullptr);
            auto stored = world->NewEntity();
            zccValueFormSet* set = world->AddFormSet(*stored, shape.id.c_str());
            uint16_t copy = 0;
            for (const FormShape& form : shape.forms)
                for (int c = 0; c < (form.copyType == 1 ? 1 : 3); ++c)
                    FormMLWorld::AddForm(set, form.id.c_str(), form.copyType == 1 ? 0 : ++copy);
            zpError made(0);
            stored->SaveToFile(error, zosPath(made, file.c_str()));
            ASSERT_TRUE(error.IsOK()) << error.GetCode();
        }
        const auto lists = [](zCalcQueue& queue, zccFormSet* set) {
            int count = 0;
            for (uint16_t i = 0; i < set->GetFormCount(); ++i)
                count += queue.PeekFormSetCodeSections(set) != nullptr &&
                                 queue.PeekFormSetCodeSections(set)->GetLists().FindList(
                                     static_cast<const zccForm*>(set->GetFormAt(i))) != nullptr
                             ? 1
                             : 0;
            return count;
        };
        int whole = -1;
        for (long n = -1; n < 2; ++n) {
            zpError error(0);
            auto queue = std::make_unique<zCalcQueue>(error, world->GetList(), nullptr);
            auto entity = world->NewEntity();
            zpError loaded(0), made(0);
            entity->AttachFile(loaded, zosPath(made, file.c_str()));
            entity->LoadFormSets(loaded, nullptr, nullptr, 0, 0, 0);
            ASSERT_TRUE(loaded.IsOK()) << loaded.GetCode();
            auto* set = dynamic_cast<zccFormSet*>(entity->GetFormSetAt(0));
            ASSERT_NE(set, nullptr);
            if (!queue->HasDeferred())
                break;
            zpError first(0), second(0);
            zCalcCodeSectionCopy* entry = nullptr;
            uint16_t anchor = 0;
            bool threw = false;
            fvtest::TestAllocator::failAfter = n;
            try {
                queue->GetNextEntry(first, entry, anchor);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
            const bool failed = n >= 0 && fvtest::TestAllocator::failAfter < 0;
            fvtest::TestAllocator::failAfter = -1;
            if (n < 0) {
                // Nothing fails: every list there, the count to compare with.
                ASSERT_TRUE(first.IsOK());
                whole = lists(*queue, set);
                continue;
            }
            ++runs;
            EXPECT_FALSE(queue->HasDeferred());
            if (!threw && first.IsOK()) {
                queue->GetNextEntry(second, entry, anchor);
                if (second.IsOK()) {
                    EXPECT_EQ(lists(*queue, set), whole) << shape.id << " failing allocation " << n;
                }
            }
            const zpError& given = first.IsError() ? first : second;
            if (given.IsError()) {
                EXPECT_EQ(given.GetCode(), 3);
                ++reported;
            }
            queue->ClearAll(error);
            if (!failed)
                break;  // the look made no more allocations than n
        }
        std::filesystem::remove(file);
    }
    EXPECT_GT(runs, 0);
    EXPECT_GT(reported, 0);
#endif
}

}  // namespace
