#!/usr/bin/env python3
"""Checks which of client/'s folders include which, and that they keep the order of the house.

Every include edge between two folders of client/ (a file of folder A includes a header of
folder B) is listed in scripts/include-edges.txt; an edge that is not listed fails the check,
named by the file and line of each include that makes it, until it is listed on purpose. A
listed edge that no include makes any more fails too, so that the list stays the true picture.

The folders are ranked (RANKS below): by subsystem, from the core (1) to the native services
(9), and within a subsystem its screens (and the core's scene roots) above what they use. An
edge that points up that order (from a folder to one ranked above it) is refused unless its line
says after a colon what rule of the game forces it ("A -> B: why"), and each include that makes
it is listed under that line ("  File.cpp: Header.h Other.h", by the names of the including file
in A and of the headers in B); so every new upward include is a decision, not an accident.
platform/ and native/ sit below client/: an include of theirs that reaches into client/ always
fails, listed or not.

  check-include-directions.py            check the tree
  check-include-directions.py --write    rewrite the list from the tree as it is: new edges
                                         that keep the order are added, edges and includes no
                                         longer made are dropped, reasons are kept; a new
                                         upward include is only proposed (printed, not
                                         written), so the check refuses it until it is written
                                         by hand under the reason that forces it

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

# The order of the house: (subsystem, place within it). A folder may include one of its own
# rank or below; above needs its reason in the list.
RANKS = {
    # Client core and UI framework; its top is the room of the scene roots, the boxes they drive
    # and the rest of core that reads the game's data, the one part of core that includes anything
    # above it.
    "core": (1, 0),
    "core/roots": (1, 1),
    # Game data tables.
    "tables": (2, 0),
    # Server protocol: the message classes, then the network layer over them.
    "protocol/messages": (3, 0),
    "protocol/net": (3, 1),
    # Player model, then the accounts and login windows over it.
    "player": (4, 0),
    "player/login": (4, 1),
    # Battle: the battle model, field, skills and replay call each other; the screens before and
    # after a fight stand over them.
    "battle": (5, 0),
    "battle/field": (5, 0),
    "battle/replay": (5, 0),
    "battle/skills": (5, 0),
    "battle/screens": (5, 1),
    # Card collection and growth screens, the lottery among them.
    "screens/cards": (6, 0),
    "screens/lottery": (6, 0),
    # Team, social, shop and main-menu screens.
    "screens/world": (7, 0),
    "tutorial": (8, 0),
    # The scripts' side of the native services.
    "native": (9, 0),
}

LIST_HEADER = """\
# The include edges between client/'s folders: "A -> B" means a file of client/A includes a
# header of client/B. scripts/check-include-directions.py fails on an edge missing here, so a
# new one is a decision: add its line in the change that makes it. An edge that points up the
# order of the house (RANKS in that script: the core 1 ... the native services 9, screens above
# what they use) is refused unless its line says, after a colon, what rule of the game forces it,
# and each include that makes it is listed under it: "  File.cpp: Header.h ...", the including
# file of the first folder and the headers of the second.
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
    """Returns the edges with the places that make them, the includes of platform/ and native/
    that reach into client/, and the folders of client/ that hold sources."""
    edges = {}
    upward = []
    folders = set()
    client = os.path.join(root, "client")
    for path in source_files(client):
        here = os.path.dirname(path)
        source = os.path.relpath(here, client)
        folders.add(source)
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
    return edges, upward, folders


def read_list(path):
    """The listed edges, each with its reason ("" when the line gives none) and the includes
    listed under it as (file, header) pairs; and the lines that are neither."""
    listed = {}
    problems = []
    edge = None
    with open(path, encoding="utf-8") as text:
        for number, raw in enumerate(text, 1):
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            if raw[0].isspace():
                file, colon, headers = line.partition(":")
                if edge is None or not colon or not file.strip() or not headers.split():
                    problems.append(f'{path}:{number}: "{line}" is not an include under an edge; write '
                                    '"  File.cpp: Header.h ..." under its "A -> B: why" line')
                    continue
                listed[edge]["includes"].update((file.strip(), header) for header in headers.split())
                continue
            edge_text, _, reason = line.partition(":")
            parts = [part.strip() for part in edge_text.split("->")]
            if len(parts) != 2 or not all(parts) or any(" " in part for part in parts):
                problems.append(f'{path}:{number}: "{line}" is not an edge; write "A -> B" or "A -> B: why"')
                edge = None
                continue
            edge = (parts[0], parts[1])
            listed[edge] = {"reason": reason.strip(), "includes": set()}
    return listed, problems


def include_of(place):
    """An include as the list names it: the including file and the header, each by its name."""
    path, _, target = place
    return os.path.basename(path), os.path.basename(target)


def write_list(path, edges, listed):
    """Writes the tree's edges; an upward edge keeps its reason and those of its listed includes
    that are still made. Returns the upward includes it did not write."""
    proposed = []
    with open(path, "w", encoding="utf-8") as out:
        out.write(LIST_HEADER)
        for edge in sorted(edges):
            source, folder = edge
            known = listed.get(edge, {"reason": "", "includes": set()})
            reason = known["reason"]
            out.write(f"{source} -> {folder}: {reason}\n" if reason else f"{source} -> {folder}\n")
            if not is_upward(source, folder):
                continue
            made = sorted({include_of(place) for place in edges[edge]})
            kept = {}
            for file, header in made:
                if reason and (file, header) in known["includes"]:
                    kept.setdefault(file, []).append(header)
                else:
                    proposed.append((edge, file, header))
            for file, headers in kept.items():
                out.write(f"  {file}: {' '.join(headers)}\n")
    return proposed


def is_upward(source, folder):
    return RANKS[folder] > RANKS[source]


def rank_text(folder):
    subsystem, place = RANKS[folder]
    return f"{subsystem}.{place}" if place else str(subsystem)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--write", action="store_true", help="rewrite the list from the tree; only proposes upward includes")
    args = parser.parse_args()
    root = os.path.normpath(args.root)
    list_path = os.path.join(root, LIST_FILE)
    shown_list = os.path.relpath(list_path, root)

    edges, reaching_in, folders = scan(root)
    failures = []
    for path, number, target in reaching_in:
        failures.append(
            f'{path}:{number}: #include "{target}" reaches up into client/; platform/ and native/ stay '
            "below it: move what both need into platform/ (or native/), or call it from client/"
        )
    unranked = sorted((folders | {folder for edge in edges for folder in edge}) - set(RANKS))
    for folder in unranked:
        failures.append(
            f"client/{folder} has no place in the order of the house; add it to RANKS in "
            "scripts/check-include-directions.py, ranked by its subsystem"
        )
    edges = {edge: places for edge, places in edges.items() if not set(edge) & set(unranked)}

    listed, problems = read_list(list_path) if os.path.isfile(list_path) else ({}, [])
    if args.write:
        proposed = write_list(list_path, edges, listed)
        print(f"include directions: {len(edges)} edges written to {shown_list}")
        for (source, folder), file, header in proposed:
            print(f'include directions: proposed, not written: under "{source} -> {folder}: <the rule that '
                  f'forces it>", the include "  {file}: {header}"')
        listed, problems = read_list(list_path)
    elif not os.path.isfile(list_path):
        failures.append(f"{shown_list}: missing; run scripts/check-include-directions.py --write to make it")
    failures.extend(problems)
    if os.path.isfile(list_path):
        for (source, folder), places in sorted(edges.items()):
            known = listed.get((source, folder))
            up = is_upward(source, folder)
            for place in places:
                path, number, target = place
                if not up:
                    if known is None:
                        failures.append(
                            f'{path}:{number}: #include "{target}" is a new edge {source} -> {folder}; include '
                            f'something {source} already reaches, or add "{source} -> {folder}" to {shown_list} '
                            "on purpose"
                        )
                    continue
                if known is not None and known["reason"] and include_of(place) in known["includes"]:
                    continue
                if known is None:
                    told = "the edge is not listed"
                elif not known["reason"]:
                    told = "its line gives no reason"
                else:
                    file, header = include_of(place)
                    told = f'this include is not listed under its line ("  {file}: {header}")'
                failures.append(
                    f'{path}:{number}: #include "{target}" points up the order of the house: {source} (rank '
                    f"{rank_text(source)}) includes {folder} (rank {rank_text(folder)}), and {told}; include "
                    f"something {source} already reaches, or move what both need down to where both reach it; "
                    f'only if a rule of the game forces it, list it under "{source} -> {folder}: <that rule>" '
                    f"in {shown_list}"
                )
        for edge in sorted(listed):
            source, folder = edge
            if {source, folder} & set(unranked):
                continue
            if edge not in edges:
                failures.append(
                    f'{shown_list}: "{source} -> {folder}" is listed but no include makes it any more; remove the line'
                )
                continue
            made = {include_of(place) for place in edges[edge]}
            for file, header in sorted(listed[edge]["includes"] - made):
                failures.append(
                    f'{shown_list}: "{file}: {header}" is listed under "{source} -> {folder}" but no include '
                    "makes it any more; remove it"
                )
    for line in failures:
        print(line, file=sys.stderr)
    if failures:
        print(f"include directions: {len(failures)} problem(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
