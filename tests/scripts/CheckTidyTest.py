#!/usr/bin/env python3
"""The clang-tidy check of changed files over a small git repository with the tree's .clang-tidy."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "check-tidy.py")
CONFIG = os.path.join(HERE, "..", "..", ".clang-tidy")

CMAKE = """cmake_minimum_required(VERSION 3.16)
project(tidy_fixture CXX)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
file(GLOB SOURCES CONFIGURE_DEPENDS client/*.cpp)
add_library(fixture STATIC ${SOURCES})
target_include_directories(fixture PRIVATE platform)
"""
CLEAN = '#include <cstdio>\n\nint Keep(const char* from, const char* to) { return std::rename(from, to); }\n'
# Line 3 drops the result that says whether the rename happened.
DROPS = '#include <cstdio>\n\nvoid Drop(const char* from, const char* to) { std::rename(from, to); }\n'


class CheckTidyTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.base = folder.name
        self.root = os.path.join(self.base, "repo")
        os.makedirs(self.root)
        self.git("init", "-q")
        self.write("CMakeLists.txt", CMAKE)
        shutil.copy(CONFIG, os.path.join(self.root, ".clang-tidy"))
        self.write(".gitignore", "build/\n")
        self.write("client/Keep.cpp", CLEAN)
        # Older than the last commit: not the change's to answer for.
        self.write("client/Old.cpp", DROPS.replace("Drop", "OldDrop"))
        self.write("platform/Files.h", "#pragma once\n#include <cstdio>\n")
        self.write("client/User.cpp", '#include "Files.h"\n')
        self.write("client/Other.cpp", "")
        self.commit("first")

    def git(self, *args, cwd=None):
        subprocess.run(["git", "-c", "user.name=t", "-c", "user.email=t@t", *args], cwd=cwd or self.root,
                       check=True, capture_output=True)

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)

    def commit(self, message):
        self.git("add", "-A")
        self.git("commit", "-q", "-m", message)

    def check(self, root=None, *files):
        done = subprocess.run([sys.executable, SCRIPT, "--jobs", "2", "--root", root or self.root, *files],
                              capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr

    def test_a_dropped_result_the_change_brings_fails_with_its_file_and_line(self):
        # In the last commit, in a header there that only an unchanged source includes, in the work
        # tree and in a new file not yet added: each is found; a file only renamed is not checked
        # again.
        self.write("client/Keep.cpp", CLEAN + DROPS)
        self.write("platform/Files.h", "#pragma once\n#include <cstdio>\ninline void Gone() { std::rename(\"x\", \"y\"); }\n")
        self.git("mv", "client/Old.cpp", "client/Moved.cpp")
        self.commit("second")
        self.write("client/Other.cpp", "\n\n" + DROPS.replace("Drop", "Later"))
        self.write("client/New.cpp", DROPS.replace("Drop", "Fresh"))
        code, output = self.check()
        self.assertEqual(code, 1, output)
        for place in ("client/Keep.cpp:6:", "platform/Files.h:3:", "client/Other.cpp:5:", "client/New.cpp:3:"):
            self.assertIn(place, output)
        self.assertNotIn("Moved.cpp:", output)

        # Handled, the same change passes.
        self.write("client/Keep.cpp", CLEAN)
        self.write("platform/Files.h", "#pragma once\n#include <cstdio>\n")
        self.write("client/Other.cpp", "")
        os.remove(os.path.join(self.root, "client/New.cpp"))
        code, output = self.check()
        self.assertEqual(code, 0, output)

    def test_a_clone_of_one_commit_fetches_the_parent_it_measures_from(self):
        self.write("client/Keep.cpp", CLEAN + DROPS)
        self.commit("second")
        clone = os.path.join(self.base, "clone")
        subprocess.run(["git", "clone", "-q", "--depth", "1", "file://" + self.root, clone], check=True,
                       capture_output=True)
        code, output = self.check(clone)
        self.assertEqual(code, 1, output)
        self.assertIn("client/Keep.cpp:6:", output)
        self.assertNotIn("Old.cpp", output)

    def test_named_files_are_checked_whatever_changed(self):
        code, output = self.check(None, os.path.join(self.root, "client/Old.cpp"))
        self.assertEqual(code, 1, output)
        self.assertIn("client/Old.cpp:3:", output)


if __name__ == "__main__":
    unittest.main()
