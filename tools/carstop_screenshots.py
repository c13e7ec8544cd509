#!/usr/bin/env python3
# Screenshots of the stop window under Xvfb: every tab and every kind of paper (domestic, foreign
# licence and permit, a missing permit, taxi, cargo, motorbike with the helmet, missing papers,
# the police database loading and loaded, the breath tester), a claim's banner, the tooltip, the
# summary and both no-checks windows, in each language asked for.
#
#   tools/carstop_screenshots.py [--build build] [--out DIR] [--window 1080x2160] [--lang English,Russian] [KIND ...]
#
# Each kind runs the game once in a window on Road1 and opens its stop with the console's
# `stop open`; the PNGs are named KIND-VIEW_LANG.png (en, ru). Needs xvfb-run.
import argparse, concurrent.futures, os, subprocess, sys, tempfile

P = "PopupGUI/Windows/CarStopPopup/Panel/"
W = "PopupGUI/Windows/CarStopPopup"
REG = P + "Pages/Documents/Blocks/Registration/Body/"


def shot(name):
    return ["step 0.6", "screenshot {out}/" + name + "_{lang}.png"]


KINDS = {
    "domestic": ["stop open 8 domestic [4,7]", "step 1"] + shot("domestic-documents")
    + ["click " + P + "Tab0", "step 0.6"] + shot("domestic-insurance")
    + ["click " + P + "Tab2", "step 2"] + shot("domestic-breathtester")
    + ["click " + P + "Tab3", "step 1.2"] + shot("domestic-database-loading")
    + ["step 6"] + shot("domestic-database")
    + ["click " + P + "Fine", "step 1.5"] + shot("domestic-summary"),
    "foreign": ["stop open 8 foreign [66,67,1]", "step 1"] + shot("foreign-licence")
    + ["click " + P + "LicenceHolder/Cards/ForeignLicence/TurnOver", "step 1"] + shot("foreign-permit"),
    "nopermit": ["stop open 8 foreign [69]", "step 1",
                 "click " + P + "LicenceHolder/Cards/ForeignLicence/TurnOver", "step 1"] + shot("foreign-nopermit"),
    "taxi": ["stop open 17 domestic [57,58]", "step 1", "click " + P + "Pages/Documents/DocSwitches/Taxi", "step 1"]
    + shot("taxi-licence"),
    "cargo": ["stop open 23 domestic [61,64]", "step 1", "click " + P + "Pages/Documents/DocSwitches/Cargo", "step 1"]
    + shot("cargo-documents"),
    "motorbike": ["stop open 5 domestic [55,42]", "step 1"] + shot("motorbike-helmet"),
    "missing": ["stop open 8 domestic [40,41,44,43]", "step 1"] + shot("missing-documents")
    + ["click " + P + "Tab0", "step 0.6"] + shot("missing-insurance")
    + ["click " + P + "Tab3", "step 9"] + shot("missing-database-wanted"),
    "nochecks": ["stop open 8 domestic [4]", "step 1", "set " + W + ".CarStopPopup.checksNumber 0",
                 "click " + REG + "Plate", "step 1"] + shot("nochecks-offer")
    + ["click PopupGUI/Windows/NoMoreChecksAds/Panel/Video", "step 8",
       "set " + W + ".CarStopPopup.checksNumber 0", "click " + REG + "Plate", "step 1"] + shot("nochecks-plain"),
    "claims": ["stop open 8 domestic [4]", "step 1",
               "call " + REG + "Owner.FineCheckZone.showToolTip", "step 0.5"] + shot("claims-tooltip")
    + ["call " + REG + "Owner.FineCheckZone.hideToolTip", "click " + REG + "Plate", "step 0.3"] + shot("claims-banner"),
}
OPENING = ["setvar patrol_tutorial_step 3", "setvar menu_tutorial_step 4", "load Road1", "step 1.5",
           "set G.O.PlayerData.stops 5"]


def run(binary, out, window, kind, lang):
    with tempfile.TemporaryDirectory() as data:
        short = {"English": "en", "Russian": "ru"}.get(lang, lang[:2].lower())
        commands = [c.format(out=out, lang=short) for c in OPENING + KINDS[kind]] + ["quit"]
        script = os.path.join(data, "script.txt")
        with open(script, "w") as f:
            f.write("\n".join(commands) + "\n")
        done = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1080x2160x24", binary, "--window", window,
                               "--seed", "5", "--lang", lang, "--data-dir", data, "--script", script],
                              capture_output=True, text=True, timeout=600)
        refused = [line for line in done.stdout.splitlines() if '"ok":false' in line]
        return kind, lang, done.returncode, refused


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", default="build")
    parser.add_argument("--out", default="/tmp/carstop-screenshots")
    parser.add_argument("--window", default="1080x2160")
    parser.add_argument("--lang", default="English,Russian")
    parser.add_argument("kinds", nargs="*", help="kinds to take: " + ", ".join(KINDS))
    args = parser.parse_args()
    kinds = args.kinds or list(KINDS)
    unknown = [k for k in kinds if k not in KINDS]
    if unknown:
        sys.exit("unknown kind(s): " + ", ".join(unknown) + "; known: " + ", ".join(KINDS))
    os.makedirs(args.out, exist_ok=True)
    binary = os.path.abspath(os.path.join(args.build, "roadwatch"))
    jobs = [(k, l) for k in kinds for l in args.lang.split(",")]
    failed = False
    with concurrent.futures.ThreadPoolExecutor(3) as pool:
        for kind, lang, code, refused in pool.map(lambda j: run(binary, os.path.abspath(args.out), args.window, *j), jobs):
            print(kind, lang, "ok" if code == 0 and not refused else "FAILED", *refused)
            failed |= code != 0 or bool(refused)
    print("screenshots in", args.out)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
