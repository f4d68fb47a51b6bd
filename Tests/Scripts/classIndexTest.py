#!/usr/bin/env python3
"""Tests scripts/class-index over a small tree of its own: what the index
lists, that a rerun gives the same bytes, and that --check passes on a fresh
index and fails (naming the change) on a stale or missing one.

  classIndexTest.py PATH-TO-class-index
"""

import os
import subprocess
import sys
import tempfile

HEADER = """\
// A header with what the index lists and what it leaves out.
#pragma once
#include <cstdint>
#define zqqMACRO(x) struct x##Made { int v; }

class zqqForward;
struct zqqRecord;
enum class zqqKind { A, B };

/* class zqqInComment { }; */
inline const char* kqqText = "class zqqInString { };";

class zqqWidget final : public zqqBase<int> {
public:
    zqqWidget();
    ~zqqWidget();
    int Count() const;
    static int s_made;
    struct Nested {
        int x;
    };
    class Other;
};

struct zqqRecord {
    int a{1};
};

typedef struct {
    int v;
} zqqPlain;

template <typename T>
class zqqBox {
    T value;
};

template <>
class zqqBox<char> {
};

namespace qq {
namespace detail {
struct Hidden;
}
class Engine {
public:
    void Run();
};
int qqRead(int a);
int qqReadAll(int a, int b);
}  // namespace qq

zqqMACRO(Generated);

int zqqGetCount(const zqqWidget& w);
int zqqGetTotal(const zqqWidget& w, int b = 0);
void zqqReset();
inline int zqqTwice(int a) { return 2 * a; }
"""

SOURCE = """\
#include "Src/Low/QQ/qqThing.h"

namespace {
class zqqLocalHelper {
    int n;
};
}  // namespace

static int qqLocal(int a) { return a; }

int zqqWidget::s_made = 0;

zqqWidget::zqqWidget() : m_a(1), m_b{2}
{
    ++s_made;
}

int zqqGetCount(const zqqWidget& w) { return w.Count(); }

void zqqReset() {}
"""

SECOND = """\
#include "Src/Low/QQ/qqThing.h"

zqqWidget::~zqqWidget() = default;

int zqqWidget::Count() const { return s_made; }

class zqqWidget::Other {
    int o;
};

struct zqqSourceOnly {
    int s;
};

namespace qq {
void Engine::Run() {}
int qqRead(int a) { return a; }
}  // namespace qq
"""


def run(script, root, *args):
    return subprocess.run([sys.executable, script, "--root", root, *args],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as fh:
        fh.write(text)


def main():
    script = os.path.abspath(sys.argv[1])
    failures = []

    def expect(cond, what):
        if not cond:
            failures.append(what)

    with tempfile.TemporaryDirectory() as root:
        folder = os.path.join(root, "Src", "Low", "QQ")
        write(os.path.join(folder, "qqThing.h"), HEADER)
        write(os.path.join(folder, "qqThing.cpp"), SOURCE)
        write(os.path.join(folder, "qqThing2.cpp"), SECOND)
        # What lies outside the indexed folders is not read.
        write(os.path.join(root, "Tests", "Src", "qqThingTest.cpp"), "class zqqTestOnly { };\n")
        index = os.path.join(root, "docs", "CLASSES.md")

        r = run(script, root, "--check")
        expect(r.returncode == 1, "--check without an index exits 1, not %d" % r.returncode)

        r = run(script, root)
        expect(r.returncode == 0, "writing exits 0, not %d: %s" % (r.returncode, r.stderr))
        with open(index) as fh:
            text = fh.read()
        rows = [line for line in text.splitlines() if line.startswith("| `")]

        def row(name):
            found = [line for line in rows if line.startswith("| `%s`" % name)]
            return found[0] if len(found) == 1 else None

        expect("## Src/Low/QQ\n" in text, "the folder has its heading")
        expect(row("zqqWidget") == "| `zqqWidget` | `qqThing.h` | `qqThing.cpp`, `qqThing2.cpp` |",
               "zqqWidget: its header and both sources that define members: %s" % row("zqqWidget"))
        expect(row("zqqRecord") == "| `zqqRecord` | `qqThing.h` | — |",
               "zqqRecord once, with no sources: %s" % row("zqqRecord"))
        expect(row("zqqPlain") is not None, "a typedef'd unnamed struct goes by its typedef name")
        expect(row("zqqBox") is not None, "a class template is listed")
        expect(row("qq::Engine") == "| `qq::Engine` | `qqThing.h` | `qqThing2.cpp` |",
               "a namespaced class with its source: %s" % row("qq::Engine"))
        expect(row("zqqSourceOnly") == "| `zqqSourceOnly` | `qqThing2.cpp` | — |",
               "a class a source defines for others: %s" % row("zqqSourceOnly"))
        expect(row("zqqGet…") == "| `zqqGet…`: `zqqGetCount`, `zqqGetTotal` | `qqThing.h` | `qqThing.cpp` |",
               "a family of free functions: %s" % row("zqqGet…"))
        expect(row("zqqReset") == "| `zqqReset` | `qqThing.h` | `qqThing.cpp` |",
               "a lone free function by its name: %s" % row("zqqReset"))
        expect(row("zqqTwice") == "| `zqqTwice` | `qqThing.h` | — |", "an inline free function")
        expect(row("qq::qqRead…") == "| `qq::qqRead…`: `qqRead`, `qqReadAll` | `qqThing.h` | `qqThing2.cpp` |",
               "a namespaced family: %s" % row("qq::qqRead…"))
        for absent in ("zqqForward", "zqqKind", "zqqInComment", "zqqInString", "Nested", "Other",
                       "zqqLocalHelper", "qqLocal", "Hidden", "zqqTestOnly", "zqqMACRO", "Generated"):
            expect(not any("`%s" % absent in line or "::%s`" % absent in line for line in rows),
                   "%s is not listed" % absent)

        r = run(script, root, "--check")
        expect(r.returncode == 0, "--check on a fresh index exits 0, not %d: %s%s" % (r.returncode, r.stdout, r.stderr))
        r = run(script, root)
        with open(index) as fh:
            expect(fh.read() == text, "a rerun on the same tree writes the same bytes")

        # A class added to the tree makes the index stale.
        with open(os.path.join(folder, "qqThing.h"), "a") as fh:
            fh.write("\nclass zqqLateComer {\n};\n")
        r = run(script, root, "--check")
        expect(r.returncode == 1, "--check on a stale index exits 1, not %d" % r.returncode)
        expect("+| `zqqLateComer` | `qqThing.h` | — |" in r.stdout, "--check shows the missing row: %s" % r.stdout)
        expect("scripts/class-index" in r.stderr, "--check says how to bring the index up to date")
        with open(index) as fh:
            expect(fh.read() == text, "--check leaves the index as it is")

        # A hand edit to the index is a difference too.
        r = run(script, root)
        with open(index, "a") as fh:
            fh.write("| `zqqGhost` | `qqGhost.h` | — |\n")
        r = run(script, root, "--check")
        expect(r.returncode == 1 and "-| `zqqGhost`" in r.stdout, "--check finds a row the tree does not have")

    with tempfile.TemporaryDirectory() as empty:
        r = run(script, empty)
        expect(r.returncode != 0, "a folder that is no checkout is refused")

    for f in failures:
        print("FAILED: " + f)
    if failures:
        return 1
    print("class index: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
