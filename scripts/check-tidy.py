#!/usr/bin/env python3
"""Runs clang-tidy, with the checks .clang-tidy names, over the C++ files a change touched.

Each finding is printed with its file and line, and any finding fails the check.

What changed: the files that differ between the last commit's first parent and the work tree:
the last commit's own (for a merge, what the merge brought to the branch it was made on), what
is staged or not yet staged, and new files not yet added. A file only renamed is not checked
again. In a clone made with --depth 1 the parent is fetched first; in a repository of one commit
every file is new. With file arguments, those files instead.

A source file is checked with the flags the tooling build compiles it with (build/tooling,
configured when missing, and its generated message headers made). A header is checked through
a source file that includes it: its own .cpp, else the first source of the tree that includes
it. A file that build does not compile (the fuzz targets need clang's fuzzer) is skipped, said.

It keeps within a minute on two cores: at most FILES_PER_CORE files a core, those with the most
changed lines first; the others are named, and --all checks them too.

  check-tidy.py [--all] [--jobs N] [--root DIR] [FILE...]
"""

import argparse
import concurrent.futures
import json
import os
import re
import subprocess
import sys

TIDY = os.environ.get("CLANG_TIDY", "clang-tidy-14")
TOOLING = os.path.join("build", "tooling")
CONFIGURE = ["-G", "Ninja", "-DCMAKE_BUILD_TYPE=Debug", "-DUNITY_BY_FOLDER=OFF", "-DPRECOMPILED_TEST_HEADERS=OFF",
             "-DBUILD_BENCHMARKS=ON"]
# Every source includes the message classes, which are generated at build time.
MESSAGES = "client/protocol/messages"
# The tree's own files; the generated ones under build/ and the system's headers are not checked.
CHECKED_FOLDERS = "(app|bench|client|native|platform|tests|tools)"
SOURCE_ENDINGS = (".cpp", ".cc")
CPP_ENDINGS = SOURCE_ENDINGS + (".h",)
# Two and a half seconds a file on average, three and a half or more for the most changed ones
# (often the largest), and ten to twenty for the set-up on a fresh clone: within a minute on two
# cores.
FILES_PER_CORE = 10


def git(*args, check=True):
    done = subprocess.run(["git", *args], capture_output=True, text=True)
    if check and done.returncode != 0:
        sys.exit(f"check-tidy: git {' '.join(args)} failed: {done.stderr.strip()}")
    return done


def parent_commit():
    """The commit the change is measured from."""
    found = git("rev-parse", "-q", "--verify", "HEAD^1", check=False)
    if found.returncode != 0 and git("rev-parse", "--is-shallow-repository").stdout.strip() == "true":
        git("fetch", "-q", "--deepen=1", check=False)
        found = git("rev-parse", "-q", "--verify", "HEAD^1", check=False)
        if found.returncode != 0:
            sys.exit("check-tidy: the last commit's parent is not in this shallow clone and cannot be fetched; "
                     "clone with --depth 2 or more")
    if found.returncode != 0:
        # The first commit: everything in it is new.
        return git("hash-object", "-t", "tree", "/dev/null").stdout.strip()
    return found.stdout.strip()


def changed_files():
    """The changed C++ files, most changed lines first."""
    counted = {}
    fields = git("diff", "--numstat", "-z", "-M", "--diff-filter=d", parent_commit()).stdout.split("\0")
    i = 0
    while i < len(fields) - 1:
        added, removed, path = fields[i].split("\t")
        i += 1
        if not path:
            # A rename: the old path, then the new one.
            path = fields[i + 1]
            i += 2
        if path.endswith(CPP_ENDINGS) and added != "-" and int(added) + int(removed) > 0:
            counted[path] = int(added) + int(removed)
    for path in git("ls-files", "-z", "--others", "--exclude-standard").stdout.split("\0"):
        if path.endswith(CPP_ENDINGS):
            with open(path, encoding="utf-8", errors="replace") as f:
                counted[path] = sum(1 for _ in f)
    return sorted(counted, key=lambda p: (-counted[p], p))


def compile_database():
    """The source files the tooling build compiles."""
    database = os.path.join(TOOLING, "compile_commands.json")
    # Configured each time, so that a file added since is in it.
    run = subprocess.run(["cmake", "-S", ".", "-B", TOOLING, *CONFIGURE], capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit(f"check-tidy: cannot configure {TOOLING}:\n{run.stdout}{run.stderr}")
    with open(database, encoding="utf-8") as f:
        return {os.path.relpath(entry["file"]) for entry in json.load(f)}


def cmake_folder(path):
    """The folder of the CMakeLists.txt nearest above path (a path below the build folder)."""
    folder = os.path.dirname(path)
    while folder and not os.path.exists(os.path.join(folder, "CMakeLists.txt")):
        folder = os.path.dirname(folder)
    return folder


def make_generated(sources, jobs):
    """Makes the generated files the sources may include: those generated for the message
    classes, which all use, and those generated in the folders the sources are in."""
    listed = subprocess.run(["ninja", "-C", TOOLING, "-t", "targets", "all"], capture_output=True, text=True,
                            check=True).stdout
    wanted = []
    for line in listed.splitlines():
        output, _, rule = line.rpartition(": ")
        if rule != "CUSTOM_COMMAND" or os.path.isabs(output) or "CMakeFiles/" in output:
            continue
        folder = cmake_folder(output)
        if folder == MESSAGES or any(s.startswith(folder + os.sep) for s in sources):
            wanted.append(output)
    if not wanted:
        return
    run = subprocess.run(["ninja", "-C", TOOLING, f"-j{jobs}", *wanted], capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit(f"check-tidy: cannot make the generated files:\n{run.stdout}{run.stderr}")


def includer(header, compiled):
    """A compiled source file that includes header, or None: its own .cpp, else one that names
    it by a path that ends its path, else one beside it that names it alone, else any that
    names it alone (through an include folder)."""
    own = os.path.splitext(header)[0] + ".cpp"
    if own in compiled:
        return own
    name = os.path.basename(header)
    pattern = re.compile(r'^\s*#\s*include\s*"([^"]*/)?' + re.escape(name) + '"', re.M)
    found = {}
    for source in sorted(compiled):
        if source.startswith("build" + os.sep):
            continue
        with open(source, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for match in pattern.finditer(text):
            folder = match.group(1)
            if folder is not None:
                rank = 0 if header.endswith(os.sep + folder + name) else None
            else:
                rank = 1 if os.path.dirname(source) == os.path.dirname(header) else 2
            if rank is not None:
                found.setdefault(rank, source)
        if 0 in found:
            break
    return found[min(found)] if found else None


def tidy(source):
    # ERE, as clang-tidy reads it: the tree's own headers below its root.
    root = re.sub(r"([.^$*+?()\[\]{}|\\])", r"\\\1", os.getcwd())
    done = subprocess.run([TIDY, "-p", TOOLING, "--quiet", f"--header-filter=^{root}/{CHECKED_FOLDERS}/", source],
                          capture_output=True, text=True)
    return source, done.returncode, done.stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--all", action="store_true", help="check every changed file, however many")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1, help="files checked at once")
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."),
                        help="the tree to check (a git work tree with its CMakeLists.txt and .clang-tidy)")
    parser.add_argument("files", nargs="*")
    args = parser.parse_args()
    files = [os.path.relpath(os.path.abspath(f), args.root) for f in args.files]
    os.chdir(args.root)

    files = files or changed_files()
    if not files:
        print("check-tidy: no C++ file changed")
        return 0
    compiled = compile_database()
    sources = []
    for path in files:
        source = path if path.endswith(SOURCE_ENDINGS) else includer(path, compiled)
        if source is None:
            print(f"check-tidy: {path}: no source the tooling build compiles includes it; skipped")
        elif source not in compiled:
            print(f"check-tidy: {path}: the tooling build does not compile it; skipped")
        elif source not in sources:
            sources.append(source)

    jobs = max(1, args.jobs)
    limit = FILES_PER_CORE * jobs
    if not args.all and not args.files and len(sources) > limit:
        print(f"check-tidy: {len(sources)} changed files; checking the {limit} with the most changed lines. "
              "Not checked (scripts/check-tidy.py --all checks them too):")
        for source in sources[limit:]:
            print(f"  {source}")
        sources = sources[:limit]
    make_generated(sources, jobs)

    failed = []
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for source, code, output in pool.map(tidy, sources):
            if code != 0 or output.strip():
                failed.append(source)
                sys.stdout.write(output)
    sys.stdout.flush()
    if failed:
        print(f"check-tidy: findings in {len(failed)} file(s): {' '.join(failed)}", file=sys.stderr)
        return 1
    print(f"check-tidy: {len(sources)} file(s) clean")
    return 0


if __name__ == "__main__":
    sys.exit(main())
