"""Print Preview under a real window manager (openbox on Xvfb, 1600x1000): opened from the report
window with its mnemonic, it lies whole on the screen and takes the screen's height, at a scale
factor of 1 and of 2, and its Close button's mnemonic closes it.

Usage: preview_screen_test.py SOURCE_DIR BUILD_DIR
Builds on screen_fit_test.py (the screen, openbox, `tessarel show` on the sample incident, the
frame read from the window manager). Every wait has a time limit.
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screen_fit_test as fit  # noqa: E402
from waits import wait_for  # noqa: E402


def preview_windows():
    return fit.run("xdotool", "search", "--onlyvisible", "--name", "^Print Preview$").split()


class PreviewOnTheScreen(fit.WindowOnTheScreen):
    def open_preview(self, scale):
        self.start_window_manager()
        self.show(scale)
        win = wait_for(fit.report_windows, 60,
                       lambda: "the report window; output:\n" + self.output())[0]
        fit.run("xdotool", "windowactivate", "--sync", win)
        # "Print Pre&view..."
        fit.run("xdotool", "key", "--window", win, "alt+v")
        return wait_for(preview_windows, 60,
                        lambda: "the preview window; output:\n" + self.output())[0]

    def check_preview(self, scale):
        preview = self.open_preview(scale)
        last = [None]

        def fitted():
            rect = fit.outer_rect(preview)
            last[0] = rect
            if rect is None:
                return None
            left, top, right, bottom = rect
            whole = left >= 0 and top >= 0 and right <= fit.SCREEN_W and bottom <= fit.SCREEN_H
            tall = bottom - top >= fit.SCREEN_H * 9 // 10
            return rect if whole and tall else None
        wait_for(fitted, 30, lambda: "the preview's frame whole on the %dx%d screen and nearly "
                 "as tall; last frame %r" % (fit.SCREEN_W, fit.SCREEN_H, last[0]))
        fit.run("xdotool", "windowactivate", "--sync", preview)
        # "&Close"
        fit.run("xdotool", "key", "--window", preview, "alt+c")
        wait_for(lambda: not preview_windows(), 30, "the preview to close")

    def test_preview_at_scale_1_fits_the_screen(self):
        self.check_preview(1)

    def test_preview_at_scale_2_fits_the_screen(self):
        self.check_preview(2)


if __name__ == "__main__":
    fit.SOURCE_DIR, fit.BUILD_DIR = sys.argv[1], sys.argv[2]
    suite = unittest.TestLoader().loadTestsFromNames(
        ["test_preview_at_scale_1_fits_the_screen", "test_preview_at_scale_2_fits_the_screen"],
        PreviewOnTheScreen)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)
