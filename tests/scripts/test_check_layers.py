#!/usr/bin/env python3
"""The layer checker against two small trees: one that keeps every rule, one that breaks each once."""
import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
CHECKER = os.path.join(ROOT, "scripts", "check_layers.py")
RULES = os.path.join(ROOT, "scripts", "layers.toml")


def check(tree):
    run = subprocess.run([sys.executable, CHECKER, "--root", os.path.join(HERE, "layers", tree), "--rules", RULES],
                         capture_output=True, text=True, timeout=60)
    return run.returncode, run.stdout.splitlines()


PLATFORM_ONLY = "is a platform backend; only engine/platform, app, tests, bench include it"
STANDIN_ONLY = "is a desktop stand-in; only its module, app, tools, tests, bench include it"

# Each wrong include of the bad tree, as the checker must name it.
EXPECTED = [
    ("app/vormel/Main.h:2", "library", "<SDL_ttf.h> is held by engine/platform"),
    ("bench/tick/TickBench.cpp:2", "library", "<gtest/gtest.h> is held by tests"),
    ("engine/audio/Mixer.cpp:1", "library", "<SDL.h> is held by engine/platform, engine/image, bench/window"),
    ("engine/audio/Mixer.cpp:2", "platform", f"engine/platform/sdl_audio/SdlAudioDevice.h {PLATFORM_ONLY}"),
    ("engine/audio/Mixer.cpp:3", "library", "<yaml.h> is not a known library; add it to the layer rules"),
    ("engine/audio/Mixer.cpp:4", "path", '"Mixer.h" is not a file from the repository root'),
    ("engine/audio/Mixer.cpp:5", "standins", f"engine/adhost/AdPanel.h {STANDIN_ONLY}"),
    ("engine/core/Object.h:2", "top", "engine/ may not include game/core/Consts.h"),
    ("engine/gfx/Texture.h:3", "modules",
     "engine module cycle engine/gfx -> engine/ui -> engine/render -> engine/gfx: "
     "engine/gfx/Texture.h:3 includes engine/ui/Widget.h; engine/ui/Widget.h:2 includes engine/render/Canvas.h; "
     "engine/render/Canvas.h:2 includes engine/gfx/Texture.h"),
    ("game/analytics/Events.h:3", "rooms", "game/analytics may not include game/tables (game/tables/Table.h)"),
    ("game/analytics/Events.h:4", "rooms", "game/lobby is not a room of the layer rules"),
    ("game/core/Consts.h:2", "rooms", "game/core may not include game/ui (game/ui/Screen.h)"),
    ("game/core/Consts.h:4", "platform", f"engine/platform/sdl_audio/SdlAudioDevice.h {PLATFORM_ONLY}"),
    ("game/tables/Table.h:2", "rooms", "game/tables may not include game/analytics (game/analytics/Events.h)"),
    ("game/tables/Table.h:3", "top", "game/ may not include tools/gen/Painter.h"),
    ("game/ui/Screen.h:3", "top", "game/ may not include app/vormel/Main.h"),
    ("game/ui/Screen.h:4", "standins", f"engine/host/DesktopHost.h {STANDIN_ONLY}"),
    ("tests/game/core/ConstsTest.cpp:2", "library", "<sqlite3.h> is held by engine/store"),
    ("tests/game/core/ConstsTest.cpp:3", "path", '"game/core/Missing.h" is not a file from the repository root'),
    ("tools/gen/Painter.h:2", "top", "tools/ may not include app/vormel/Main.h"),
    ("tools/gen/Painter.h:3", "library", "<curl/curl.h> is held by engine/net"),
]


class LayerCheckTest(unittest.TestCase):
    def test_clean_tree_passes(self):
        code, lines = check("clean")
        self.assertEqual(lines, [])
        self.assertEqual(code, 0)

    def test_bad_tree_names_every_broken_include(self):
        code, lines = check("bad")
        self.assertEqual(code, 1)
        self.assertEqual(lines[-1], f"{len(EXPECTED)} include(s) break the layer rules")
        self.assertEqual(lines[:-1], [f"{where}: {rule}: {message}" for where, rule, message in EXPECTED])

    def test_repository_run_leaves_out_the_fixtures(self):
        # The bad tree lives inside the repository; the real check must not see it.
        run = subprocess.run([sys.executable, CHECKER], capture_output=True, text=True, timeout=60)
        self.assertNotIn("tests/scripts/layers", run.stdout)


if __name__ == "__main__":
    unittest.main()
