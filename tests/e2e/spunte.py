#!/usr/bin/python3
"""The screen's checked option buttons and menu items, one a line, read through the
accessibility tree (AT-SPI) as a screen reader finds them; the boxes' own are left out."""
import sys

import pyatspi

# No compiled copy of the shared script left in the source tree.
sys.dont_write_bytecode = True
from schermo import finestre, programma, visibili


def dialogo(finestra):
    return finestra.getRoleName() in ("dialog", "alert")


def main():
    app = programma()
    if app is None:
        return 1
    for finestra in finestre(app):
        if dialogo(finestra):
            continue
        for o in visibili(finestra):
            if o.getRoleName() in ("radio button", "check box", "radio menu item",
                                   "check menu item") and \
                    o.getState().contains(pyatspi.STATE_CHECKED):
                print(o.getRoleName() + ":" + o.name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
