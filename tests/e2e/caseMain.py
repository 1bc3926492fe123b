"""The main of the end-to-end and reliability files: unittest's, except that a
run in which a case was skipped and none failed ends with status 77, the
SKIP_RETURN_CODE of their ctest tests, so the summary shows a skip and not a
pass."""

import sys
import unittest

SKIPPED = 77


def main():
    result = unittest.main(module="__main__", exit=False).result
    if not result.wasSuccessful():
        sys.exit(1)
    sys.exit(SKIPPED if result.skipped else 0)
