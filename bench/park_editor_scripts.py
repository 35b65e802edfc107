#!/usr/bin/env python3
"""Writes the input scripts of the park editor's timing run (scene 120, a
1280 x 720 screen): a set-up that creates a park on the large base and
places 200 ramps through the editor's own buttons, panning between them,
then saves it; and the timed part, which opens that park for editing and
pans and zooms over it. Positions are input pixels from the bottom-left."""
import sys

W, H = 1280, 720
TILE = 0.15 * H


def gui(x, y):  # GUI pixels (top-left) to input pixels (bottom-left)
    return round(x), round(H - y)


CREATE_NEW = gui(0.2 * W, 0.4 * H)
YES = gui(0.4 * W, 0.55 * H)
EDIT_MAP = gui(0.2 * W, 0.55 * H)
TOOL_PARK_BASE = gui(TILE / 2, 0.69 * H + TILE / 2)
TOOL_RAMPS = gui(TILE / 2, 0.09 * H + TILE / 2)
PANEL_BACK = gui(1.5 * TILE, 0.09 * H + TILE / 2)
def panel_tile(i):  # the side panel's list, unscrolled
    return gui(1.5 * TILE, 0.24 * H + TILE * (i + 0.5))
THIRD_BASE = gui(1.5 * TILE, 0.54 * H + TILE / 2)
ACCEPT = gui(0.5 * W - TILE / 2, 0.84 * H + TILE / 2)
SAVE = gui(W - TILE / 2, 0.54 * H + TILE / 2)
ZOOM_IN = gui(W - TILE / 2, 0.24 * H + TILE / 2)
ZOOM_OUT = gui(W - TILE / 2, 0.39 * H + TILE / 2)

# (category, ramp) pairs of pieces that fit a 6.3 m grid.
KINDS = [(0, 0), (0, 1), (0, 2), (1, 0), (1, 2), (4, 0), (4, 2), (3, 2), (4, 3), (3, 0)]


class Script:
    def __init__(self):
        self.lines, self.frame = [], 2

    def click(self, at, wait=2):
        self.lines.append(f"{self.frame} pointer down {at[0]} {at[1]}")
        self.lines.append(f"{self.frame + 1} pointer up {at[0]} {at[1]}")
        self.frame += 2 + wait

    def drag(self, dx_pixels, dy_pixels, steps=4, start=(700, 400)):
        x, y = start
        self.lines.append(f"{self.frame} pointer down {x} {y}")
        for i in range(1, steps + 1):
            self.lines.append(f"{self.frame + i} pointer move {round(x + dx_pixels * i / steps)} {round(y + dy_pixels * i / steps)}")
        self.lines.append(f"{self.frame + steps + 1} pointer up {round(x + dx_pixels)} {round(y + dy_pixels)}")
        self.frame += steps + 3

    def hold(self, at, frames):
        self.lines.append(f"{self.frame} pointer down {at[0]} {at[1]}")
        self.lines.append(f"{self.frame + frames} pointer up {at[0]} {at[1]}")
        self.frame += frames + 2

    def write(self, path, comment):
        with open(path, "w") as f:
            f.write(f"# {comment}\n# Made by bench/park_editor_scripts.py; {self.frame} frames.\n")
            f.write("\n".join(self.lines) + "\n")


def move_camera(s, dx, dz):
    # The camera goes 0.1 m against each pixel of a drag.
    s.drag(round(-10 * dx), round(-10 * dz))


def setup(path, count=201):
    # One of the spots is the start marker's, where nothing can be placed:
    # 201 tries leave 200 ramps.
    s = Script()
    s.click(CREATE_NEW)
    s.click(YES)
    s.click(TOOL_PARK_BASE)
    s.click(THIRD_BASE)
    s.click(TOOL_RAMPS)
    # From the viewpoint (the view meets the floor at x 300, z 265) to the first spot.
    step, cols = 6.3, 15
    at = [300.0, 265.0]
    placed = 0
    row = 0
    while placed < count:
        for c in range(cols):
            if placed == count:
                break
            col = c if row % 2 == 0 else cols - 1 - c
            target = [300.0 - 45.0 + step * col, 270.5 + step * row]
            move_camera(s, target[0] - at[0], target[1] - at[1])
            at = target
            cat, ramp = KINDS[placed % len(KINDS)]
            s.click(PANEL_BACK if placed else panel_tile(0), 1)
            if placed == 0:
                s.click(panel_tile(cat), 1)
            else:
                s.click(panel_tile(cat), 1)
            s.click(panel_tile(ramp), 3)
            s.click(ACCEPT, 1)
            placed += 1
        row += 1
    s.click(SAVE, 4)
    s.write(path, f"The park editor's timing set-up: {count} ramps tried on the large base (200 fit), saved in slot 0.")


def timed(path, frames):
    s = Script()
    s.click(EDIT_MAP, 10)
    while s.frame < frames - 60:
        for dx, dz in ((-30, 0), (0, 25), (30, 0), (0, -25)):
            for _ in range(6):
                move_camera(s, dx / 6, dz / 6)
        s.hold(ZOOM_IN, 40)
        s.hold(ZOOM_OUT, 40)
    s.write(path, "The park editor's timed part: edit park 0, pan round it and zoom.")


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "bench/input"
    setup(f"{out}/park-editor-setup.txt")
    timed(f"{out}/park-editor-edit.txt", 1800)
