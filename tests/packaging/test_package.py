#!/usr/bin/env python3
"""The Debian package the build made: its fields and files, and its programs run from an unpacked
copy, with the repository and the build folder out of their sight."""
import argparse
import gzip
import os
import re
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

ARGS = None
ICON_SIZES = [16, 24, 32, 48, 64, 128, 256]
# Exit code ctest reads as a skipped test.
SKIP = 77


def run(argv, **kwargs):
    return subprocess.run(argv, capture_output=True, text=True, timeout=120, **kwargs)


def deb_file():
    arch = run(["dpkg", "--print-architecture"]).stdout.strip()
    return os.path.join(ARGS.deb_dir, f"vormel_{ARGS.version}_{arch}.deb")


def hidden_prefix():
    """A command prefix that runs its command in a mount namespace where the folders of --hide are
    empty, or None when this machine allows no such namespace."""
    folders = sorted({os.path.realpath(f) for f in ARGS.hide}, key=len, reverse=True)
    mounts = "".join(f"if [ -d {shlex.quote(f)} ]; then mount -t tmpfs tmpfs {shlex.quote(f)} || exit 99; fi; "
                     for f in folders)
    probe = " && ".join(f"[ -z \"$(ls -A {shlex.quote(f)})\" ]" for f in folders)
    for unshare in (["unshare", "--mount", "--propagation", "private"],
                    ["unshare", "--mount", "--propagation", "private", "--map-root-user"]):
        prefix = unshare + ["sh", "-c", mounts + 'exec "$@"', "sh"]
        try:
            if run(prefix + ["sh", "-c", probe]).returncode == 0:
                return prefix
        except (OSError, subprocess.SubprocessError):
            pass
    return None


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.deb = deb_file()
        cls.temp = tempfile.mkdtemp(prefix="vormel-package-")
        cls.root = os.path.join(cls.temp, "root")
        for folder in ARGS.hide:
            assert not os.path.realpath(cls.temp).startswith(os.path.realpath(folder) + "/"), \
                f"the temporary root {cls.temp} lies in {folder}, which the unpacked programs must not see"
        unpack = run(["dpkg-deb", "-x", cls.deb, cls.root])
        assert unpack.returncode == 0, unpack.stderr
        cls.listing = run(["dpkg-deb", "-c", cls.deb]).stdout.splitlines()
        cls.files = {line.split()[-1].lstrip(".") for line in cls.listing if not line.startswith("d")}
        cls.share = os.path.join(cls.root, "usr/share/vormel")
        cls.game = os.path.join(cls.root, "usr/games/vormel")
        cls.tool = os.path.join(cls.root, "usr/bin/vormel-content")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.temp, ignore_errors=True)

    def field(self, name):
        return run(["dpkg-deb", "-f", self.deb, name]).stdout.strip()

    def hidden(self, argv, env=None):
        return run(HIDDEN + argv, env=env, cwd=self.temp)

    def test_fields_name_the_version_section_and_the_linked_libraries(self):
        self.assertEqual(self.field("Package"), "vormel")
        self.assertEqual(self.field("Version"), ARGS.version)
        self.assertEqual(self.field("Section"), "games")
        depends = [d.split()[0] for d in self.field("Depends").split(", ")]
        # dpkg-shlibdeps found these in what the programs link; the face is named by hand.
        for package in ["libc6", "libsdl2-2.0-0", "libsndfile1", "libcurl4", "libsqlite3-0", "fonts-dejavu-core"]:
            self.assertIn(package, depends)

    def test_files_are_the_programs_content_menu_entry_icons_and_man_pages(self):
        expected = {
            "/usr/games/vormel", "/usr/bin/vormel-content", "/usr/share/vormel/vormel.toml",
            "/usr/share/applications/com.vormel.stage.desktop", "/usr/share/metainfo/com.vormel.stage.metainfo.xml",
            "/usr/share/man/man6/vormel.6.gz", "/usr/share/man/man1/vormel-content.1.gz",
            "/usr/share/doc/vormel/copyright", "/usr/share/doc/vormel/changelog.gz",
        } | {f"/usr/share/icons/hicolor/{s}x{s}/apps/vormel.png" for s in ICON_SIZES}
        self.assertEqual(expected - self.files, set())
        # The packaged content is all of what the build made for the game to ship, and nothing else.
        streaming = os.path.join(ARGS.content, "StreamingAssets")
        built = {"/usr/share/vormel/StreamingAssets/" + os.path.relpath(os.path.join(d, f), streaming)
                 for d, _, names in os.walk(streaming) for f in names}
        shipped = {f for f in self.files if f.startswith("/usr/share/vormel/StreamingAssets/")}
        self.assertEqual(shipped, built)
        self.assertEqual(self.files - expected - built, set())
        for line in self.listing:
            mode, owner = line.split()[:2]
            self.assertEqual(owner, "root/root", line)
            if line.endswith(("/usr/games/vormel", "/usr/bin/vormel-content")):
                self.assertEqual(mode, "-rwxr-xr-x", line)

    def test_icons_are_pngs_of_their_folders_size(self):
        for size in ICON_SIZES:
            with open(os.path.join(self.root, f"usr/share/icons/hicolor/{size}x{size}/apps/vormel.png"), "rb") as f:
                head = f.read(24)
            self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
            self.assertEqual(struct.unpack(">II", head[16:24]), (size, size))

    def test_menu_entry_starts_the_packaged_game_with_its_icon(self):
        with open(os.path.join(self.root, "usr/share/applications/com.vormel.stage.desktop")) as f:
            entry = dict(line.strip().split("=", 1) for line in f if "=" in line)
        self.assertEqual(entry["Exec"].split()[0], "vormel")
        self.assertEqual(entry["Icon"], "vormel")
        self.assertIn("Game", entry["Categories"].split(";"))
        with open(os.path.join(self.root, "usr/share/metainfo/com.vormel.stage.metainfo.xml")) as f:
            self.assertIn('<launchable type="desktop-id">com.vormel.stage.desktop</launchable>', f.read())

    def test_man_pages_and_changelog_name_this_version(self):
        for page in ["usr/share/man/man6/vormel.6.gz", "usr/share/man/man1/vormel-content.1.gz"]:
            with gzip.open(os.path.join(self.root, page), "rt") as f:
                self.assertRegex(f.readline(), rf'^\.TH \S+ [16] "" "vormel {re.escape(ARGS.version)}"')
        with gzip.open(os.path.join(self.root, "usr/share/doc/vormel/changelog.gz"), "rt") as f:
            self.assertTrue(f.readline().startswith(f"vormel ({ARGS.version}) "))

    def test_unpacked_programs_run_on_their_own_content_and_settings(self):
        self.assertEqual(self.hidden([self.game, "--version"]).stdout, f"vormel {ARGS.version}\n")
        self.assertEqual(self.hidden([self.tool, "--version"]).stdout, f"vormel-content {ARGS.version}\n")
        self.assertEqual(self.hidden([self.tool, "--help"]).returncode, 0)
        # Without --config the tool reads the shipped settings, whose table key opens the tables.
        tables = self.hidden([self.tool, "tables", "--streaming", os.path.join(self.share, "StreamingAssets")])
        self.assertEqual(tables.returncode, 0, tables.stdout + tables.stderr)
        self.assertIn("modMain: ", tables.stdout)

    def test_unpacked_game_keeps_the_players_data_in_the_xdg_folder_and_reads_their_settings_first(self):
        env = dict(os.environ, XDG_DATA_HOME=os.path.join(self.temp, "xdg"))
        data = os.path.join(self.temp, "xdg", "vormel")
        game = self.hidden([self.game, "--headless", "--seconds", "2"], env)
        self.assertEqual(game.returncode, 0, game.stdout + game.stderr)
        with open(os.path.join(data, "vormel.log")) as f:
            log = f.read()
        self.assertIn(f"vormel {ARGS.version} starting; data folder {data}, settings {self.share}/vormel.toml", log)
        self.assertIn(f"file://{self.share}/StreamingAssets/aa/catalog.json", log)
        # Frames follow the wall clock while the boot waits on the network, so their count varies.
        self.assertRegex(log, r"stopped after \d+ frames")
        self.assertTrue(os.path.isfile(os.path.join(data, "prefs.db")))

        with open(os.path.join(self.share, "vormel.toml")) as f:
            own = f.read().replace(f'version = "{ARGS.version}"', 'version = "9.9.9"', 1)
        with open(os.path.join(data, "vormel.toml"), "w") as f:
            f.write(own)
        game = self.hidden([self.game, "--headless", "--frames", "1"], env)
        self.assertEqual(game.returncode, 0, game.stdout + game.stderr)
        with open(os.path.join(data, "vormel.log")) as f:
            self.assertIn(f"vormel 9.9.9 starting; data folder {data}, settings {data}/vormel.toml", f.read())


def main():
    global ARGS, HIDDEN
    parser = argparse.ArgumentParser()
    parser.add_argument("--deb-dir", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--content", required=True, help="the build's content folder")
    parser.add_argument("--hide", nargs="+", required=True, help="folders the unpacked programs must not see")
    ARGS, rest = parser.parse_known_args()
    HIDDEN = hidden_prefix()
    if HIDDEN is None:
        print("skipped: no mount namespace here to hide the build folder from the unpacked game")
        return SKIP
    result = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2).result
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
