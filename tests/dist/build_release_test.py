#!/usr/bin/env python3
"""Tests of tools/build-release, with a stand-in make on PATH."""

import io
import os
import re
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(ROOT, "tools", "build-release")
sys.path.insert(0, os.path.join(ROOT, "tests", "contract"))
import kept_contract as kept  # noqa: E402
with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as f:
    VERSION = re.search(r"^project\(\w+ VERSION ([0-9.]+)", f.read(),
                        re.MULTILINE).group(1)

# Records its arguments and SIGN_CERT, one a line, and puts the zip that
# the test prepared where make dist would.
FAKE_MAKE = textwrap.dedent("""\
    #!/bin/sh
    printf '%s\\n' "$@" "SIGN_CERT=$SIGN_CERT" >"$FAKE_MAKE_RECORD"
    mkdir -p "$BUILD_DIR/dist"
    cp "$FAKE_MAKE_ZIP" "$BUILD_DIR/dist/orlavin-start-$FAKE_MAKE_VERSION.zip"
    """)

# (host, or None for unset): each refused before make runs.
REFUSED = [
    None,
    "",
    "orlavin.example.org",  # the default
    "example.org",
    "EXAMPLE.COM",
    "www.example.net:8080",
    "school.example",
    "soft.test",
    "soft.invalid",
    "localhost",
    "localhost:8080",
    "soft.localhost",
    "http://soft.school.ru/",  # not a host name
    "soft school.ru",
    "x" * 48 + ".ru",  # longer than the guides' lines hold
]
# Hosts that only look like reserved ones.
ACCEPTED = ["soft.school.ru", "example.org.ru", "myexample.com", "test.ru:8080",
            "localhost.school.ru", "courses.school-district-42.ru",
            "x" * 47 + ".ru"]


def zip_naming(address):
    """A zip whose start.exe and guides name address."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as archive:
        for name in ("start.exe", "PROCHTI.txt", "README.txt"):
            archive.writestr(name, f"... {address}\0".encode("ascii"))
    return out.getvalue()


class BuildReleaseTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.work)
        bin_dir = os.path.join(self.work, "bin")
        os.mkdir(bin_dir)
        with open(os.path.join(bin_dir, "make"), "w") as f:
            f.write(FAKE_MAKE)
        os.chmod(os.path.join(bin_dir, "make"), 0o755)
        self.record = os.path.join(self.work, "make-arguments")
        self.prepared_zip = os.path.join(self.work, "prepared.zip")
        self.environment = {
            key: value for key, value in os.environ.items()
            if key not in ("LAUNCHER_DOWNLOAD_HOST", "CMAKE_ARGS", "SIGN_CERT",
                           "GITHUB_ACTIONS")}
        self.environment.update(
            PATH=bin_dir + os.pathsep + os.environ["PATH"],
            BUILD_DIR=os.path.join(self.work, "build"),
            FAKE_MAKE_RECORD=self.record, FAKE_MAKE_ZIP=self.prepared_zip,
            FAKE_MAKE_VERSION=VERSION)

    def run_script(self, host, zip_address=None, **environment):
        if host is not None:
            environment["LAUNCHER_DOWNLOAD_HOST"] = host
        with open(self.prepared_zip, "wb") as f:
            f.write(zip_naming(zip_address or kept.download_page_address(host or "")))
        if os.path.exists(self.record):
            os.remove(self.record)
        return subprocess.run([SCRIPT], env=dict(self.environment, **environment),
                              capture_output=True, text=True)

    def make_arguments(self):
        with open(self.record) as f:
            return f.read().splitlines()

    def test_refuses_before_packing(self):
        for host in REFUSED:
            with self.subTest(host=host):
                result = self.run_script(host)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn("repository variable LAUNCHER_DOWNLOAD_HOST",
                              result.stderr)
                self.assertFalse(os.path.exists(self.record), "make ran")

    def test_names_the_longest_host_the_guides_hold(self):
        result = self.run_script("x" * 48 + ".ru")
        self.assertIn("is 51 characters long; the guides' lines of 80 columns "
                      "hold a host of at most 50", result.stderr)

    def test_packs_for_the_host(self):
        for host in ACCEPTED:
            with self.subTest(host=host):
                result = self.run_script(host)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(self.make_arguments(), [
                    "dist", f"CMAKE_ARGS=-DLAUNCHER_DOWNLOAD_HOST={host}",
                    "SIGN_CERT="])
                self.assertIn(f"name {kept.download_page_address(host)}",
                              result.stdout)

    def test_keeps_other_settings(self):
        result = self.run_script("soft.school.ru", CMAKE_ARGS="-DLAUNCHER_ICON=a.ico",
                                 SIGN_CERT="author.p12")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.make_arguments(), [
            "dist",
            "CMAKE_ARGS=-DLAUNCHER_ICON=a.ico -DLAUNCHER_DOWNLOAD_HOST=soft.school.ru",
            "SIGN_CERT=author.p12"])

    def test_fails_when_the_zip_names_another_host(self):
        result = self.run_script("soft.school.ru",
                                 kept.download_page_address("orlavin.example.org"))
        self.assertNotEqual(result.returncode, 0)
        self.assertIn(f"do not name {kept.download_page_address('soft.school.ru')}",
                      result.stderr)

    def test_marks_the_refusal_for_the_workflow(self):
        result = self.run_script(None, GITHUB_ACTIONS="true")
        self.assertTrue(result.stderr.startswith("::error::"), result.stderr)


if __name__ == "__main__":
    unittest.main()
