"""Prints the id of every unittest test a test file holds, one a line
(Class.method), without running any: the build registers each as a test of
its own, so that a file's slow cases run side by side.

Usage: python3 tests/unittest_ids.py tests/e2e/test_something.py"""

import importlib.util
import os
import sys
import unittest


def test_ids(path):
    directory = os.path.dirname(os.path.abspath(path))
    sys.path.insert(0, directory)
    # As the file is imported when run: its own path alone on the command
    # line, so that it takes no argument meant for this script.
    sys.argv = [path]
    loader_spec = importlib.util.spec_from_file_location(os.path.basename(path)[:-3], path)
    module = importlib.util.module_from_spec(loader_spec)
    loader_spec.loader.exec_module(module)

    def flatten(suite):
        for test in suite:
            if isinstance(test, unittest.TestSuite):
                yield from flatten(test)
            else:
                yield test

    prefix = module.__name__ + "."
    return [test.id()[len(prefix):] for test in flatten(
        unittest.defaultTestLoader.loadTestsFromModule(module))]


if __name__ == "__main__":
    ids = test_ids(sys.argv[1])
    if not ids:
        sys.exit("no test in %s" % sys.argv[1])
    print("\n".join(ids))
