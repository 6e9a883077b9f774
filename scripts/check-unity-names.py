#!/usr/bin/env python3
"""Lists names that two source files of one folder and target both define at file scope in an
anonymous namespace (or as static) or bring in by a differing alias or using-declaration, within
the same named namespaces, and macros two of them define. The build joins a folder's
files of a target into one unit (cmake/UnityByFolder.cmake), so such names clash there even
though each file builds alone, and which files share a unit shifts as files come and go.
Reads the joined units of a configured build folder, given as the argument."""
import collections
import pathlib
import re
import sys

build = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "build/test")
DECL = re.compile(
    r"^(?:template <[^>]*> )?(?:static |inline |constexpr |const |thread_local )*"
    r"(?:(?:struct|class|enum class|enum|union) (\w+)"
    r"|using (\w+) ="
    r"|[\w:<>,*& ]+?[ *&](\w+) *(?:\(|=|\[|\{|;))")

USING = re.compile(r"^using (?:(\w+) =|(?:\w+::)+(\w+);)")


def file_scope_names(path):
    names = set()
    depth_anon = 0
    named = []  # the named namespaces around the line; a name is kept with their path
    for line in path.read_text(errors="replace").splitlines():
        if re.match(r"^namespace \{", line):
            depth_anon += 1
            continue
        if depth_anon and re.match(r"^\}  // namespace$", line):
            depth_anon -= 1
            continue
        m = re.match(r"^namespace ([\w:]+) \{$", line)
        if m:
            named.append(m.group(1))
            continue
        if named and line == "}  // namespace " + named[-1]:
            named.pop()
            continue
        scope = "".join(n + "::" for n in named)
        if line.startswith("#define "):
            names.add("#" + line.split()[1].split("(")[0])
            continue
        if not line or line[0] in " \t}/#" or line.startswith("using namespace "):
            continue
        # An alias or using-declaration outside an anonymous namespace reaches every later file
        # of the unit as well.
        m = USING.match(line)
        if m and not depth_anon:
            names.add(scope + (m.group(1) or m.group(2)) + " " + line)
            continue
        if depth_anon or line.startswith("static "):
            m = DECL.match(line)
            if m:
                name = next(g for g in m.groups() if g)
                # An alias may be declared again to the same thing; only a different one clashes.
                if m.group(2) or line.startswith("namespace "):
                    name += " " + line
                names.add(scope + name)
    return names


# A unit an earlier configuration wrote stays in the folder after its files moved; only the units
# the build compiles count.
ninja = build / "build.ninja"
compiled = ninja.read_text(errors="replace") if ninja.exists() else None
targets = collections.defaultdict(list)
for unity in build.rglob("Unity/unity_*_cxx.cxx"):
    if compiled is not None and str(unity.relative_to(build)) not in compiled:
        continue
    target = unity.parent.parent.name.removesuffix(".dir")
    for inc in re.findall(r'#include "([^"]+)"', unity.read_text()):
        source = pathlib.Path(inc)
        targets[(target, source.parent)].append(source)

clashes = 0
for (target, folder), files in sorted(targets.items()):
    owners = collections.defaultdict(list)
    for f in files:
        if not f.exists():  # generated at build time; the generator writes no file-scope helpers
            continue
        for n in file_scope_names(f):
            owners[n].append(f)
    aliases = collections.defaultdict(set)
    for n in owners:
        if " " in n and "(" not in n.split(" ")[0]:
            aliases[n.split(" ")[0]].add(n)
    kinds = collections.defaultdict(set)
    for n in owners:
        kinds[re.split(r"[ (]", n)[0]].add("alias" if " " in n and "(" not in n.split(" ")[0] else "other")
    for base, k in kinds.items():
        if len(k) > 1:  # an alias and a function or variable of one name
            fs = sorted({f for n, owned in owners.items() if re.split(r"[ (]", n)[0] == base for f in owned})
            clashes += 1
            print(f"{target}: {base}: " + " ".join(f.name for f in fs) + f" (in {folder})")
    for n, fs in sorted(owners.items()):
        if " " in n and "(" not in n.split(" ")[0]:
            if len(aliases[n.split(" ")[0]]) < 2:
                continue
            fs = [f for other in aliases[n.split(" ")[0]] for f in owners[other]]
            n = n.split(" ")[0]
            aliases[n] = set()
        if len(fs) > 1:
            clashes += 1
            print(f"{target}: {n.lstrip('#').split('(')[0]}: " + " ".join(f.name for f in fs) + f" (in {folder})")
sys.exit(1 if clashes else 0)
