#!/usr/bin/env python3
"""Checks which of client/'s folders include which.

Every include edge between two folders of client/ (a file of folder A includes a header of
folder B) is listed in scripts/include-edges.txt; an edge that is not listed fails the check,
named by the file and line of each include that makes it, until it is listed on purpose. A
listed edge that no include makes any more fails too, so that the list stays the true picture.
platform/ and native/ sit below client/: an include of theirs that reaches into client/ always
fails, listed or not.

  check-include-directions.py            check the tree
  check-include-directions.py --write    rewrite the list from the tree as it is

--root DIR checks another tree laid out the same way (client/, platform/, native/, scripts/).
"""

import argparse
import functools
import os
import re
import sys

LIST_FILE = os.path.join("scripts", "include-edges.txt")
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".def", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
LIST_HEADER = """\
# The include edges between client/'s folders: "A -> B" means a file of client/A includes a
# header of client/B. scripts/check-include-directions.py fails on an edge missing here, so a
# new one is a decision: add its line (or run the script with --write) in the change that
# makes it, and say why in that change.
"""


def source_files(top):
    for folder, dirs, files in os.walk(top):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_ENDINGS):
                yield os.path.join(folder, name)


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as text:
        for number, line in enumerate(text, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1), match.group(2)


# Many files include the same headers: ask the file system once a path.
is_file = functools.lru_cache(maxsize=None)(os.path.isfile)
is_dir = functools.lru_cache(maxsize=None)(os.path.isdir)


def client_folder_of(root, including_dir, quote, target, own_roots):
    """The folder of client/ (relative to client/) that an include names, or None when it names
    something outside client/ (the platform, native code, the system)."""
    client = os.path.join(root, "client")
    if quote == '"' and is_file(os.path.join(including_dir, target)):
        resolved = os.path.normpath(os.path.join(including_dir, target))
        inside = os.path.relpath(os.path.dirname(resolved), client)
        return None if inside.startswith("..") else inside
    for own in own_roots:
        if is_file(os.path.join(root, own, target)):
            return None
    folder = os.path.dirname(os.path.normpath(target))
    # A header generated into the build (the message classes) is named by its folder.
    if folder and not folder.startswith("..") and is_dir(os.path.join(client, folder)):
        return folder
    return None


def scan(root):
    """Returns the edges with the places that make them, and the includes of platform/ and
    native/ that reach into client/."""
    edges = {}
    upward = []
    client = os.path.join(root, "client")
    for path in source_files(client):
        here = os.path.dirname(path)
        source = os.path.relpath(here, client)
        for number, quote, target in includes(path):
            folder = client_folder_of(root, here, quote, target, ("platform", "native"))
            if folder is not None and folder != source:
                place = (os.path.relpath(path, root), number, target)
                edges.setdefault((source, folder), []).append(place)
    for below in ("platform", "native"):
        for path in source_files(os.path.join(root, below)):
            here = os.path.dirname(path)
            for number, quote, target in includes(path):
                if client_folder_of(root, here, quote, target, (below, "platform")) is not None:
                    upward.append((os.path.relpath(path, root), number, target))
    return edges, upward


def read_list(path):
    listed = set()
    problems = []
    with open(path, encoding="utf-8") as text:
        for number, line in enumerate(text, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            parts = [part.strip() for part in line.split("->")]
            if len(parts) != 2 or not all(parts):
                problems.append(f'{path}:{number}: "{line}" is not an edge; write "A -> B"')
                continue
            listed.add((parts[0], parts[1]))
    return listed, problems


def write_list(path, edges):
    with open(path, "w", encoding="utf-8") as out:
        out.write(LIST_HEADER)
        for source, folder in sorted(edges):
            out.write(f"{source} -> {folder}\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--write", action="store_true", help="rewrite the list from the tree")
    args = parser.parse_args()
    root = os.path.normpath(args.root)
    list_path = os.path.join(root, LIST_FILE)
    shown_list = os.path.relpath(list_path, root)

    edges, upward = scan(root)
    failures = []
    for path, number, target in upward:
        failures.append(
            f'{path}:{number}: #include "{target}" reaches up into client/; platform/ and native/ stay '
            "below it: move what both need into platform/ (or native/), or call it from client/"
        )
    if args.write:
        write_list(list_path, edges)
        print(f"include directions: {len(edges)} edges written to {shown_list}")
    elif not os.path.isfile(list_path):
        failures.append(f"{shown_list}: missing; run scripts/check-include-directions.py --write to make it")
    else:
        listed, problems = read_list(list_path)
        failures.extend(problems)
        for (source, folder), places in sorted(edges.items()):
            if (source, folder) in listed:
                continue
            for path, number, target in places:
                failures.append(
                    f'{path}:{number}: #include "{target}" is a new edge {source} -> {folder}; include '
                    f'something {source} already reaches, or add "{source} -> {folder}" to {shown_list} on purpose'
                )
        for source, folder in sorted(listed - set(edges)):
            failures.append(
                f'{shown_list}: "{source} -> {folder}" is listed but no include makes it any more; remove the line'
            )
    for line in failures:
        print(line, file=sys.stderr)
    if failures:
        print(f"include directions: {len(failures)} problem(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
