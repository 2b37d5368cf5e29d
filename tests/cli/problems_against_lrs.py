"""What the tests that solve generated problems against lrs share: the tool
under test (named by the environment variable VORLITH), the problems
written into a folder, and the modes of modes_against_lrs.py split into
those every problem runs and those that take turns, so that a test of many
problems still runs each mode on some of them."""

import os
import shutil
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import modes_against_lrs  # noqa: E402


def tool_of_environment():
    """The tool VORLITH names: a path made absolute (the tests change
    folders), a bare name looked up on PATH."""
    vorlith = os.environ.get("VORLITH", "vorlith")
    return os.path.abspath(vorlith) if os.sep in vorlith else vorlith


VORLITH = tool_of_environment()

MODES = modes_against_lrs.EXACT_MODES + modes_against_lrs.DOUBLE_MODES

needs_lrs = unittest.skipUnless(shutil.which("lrs"),
                                "lrs (lrslib) not installed; make check installs it")


class ModesInTurn:
    """The modes named always, and of the others `each` for the k-th problem,
    moving on by `each` from one problem to the next."""

    def __init__(self, always, each):
        self.always = [m for m in MODES if m[0] in always]
        self.turns = [m for m in MODES if m[0] not in always]
        self.each = each

    def of(self, k):
        return self.always + [self.turns[(self.each * k + j) % len(self.turns)]
                              for j in range(self.each)]


def written(folder, problems):
    """(name, text, path) of each (name, text) problem, written into folder."""
    for name, text in problems:
        path = os.path.join(folder, name)
        with open(path, "w") as f:
            f.write(text)
        yield name, text, path
