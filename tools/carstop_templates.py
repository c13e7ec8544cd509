#!/usr/bin/env python3
# Writes the stop window's templates (the window, its papers, the summary, the no-checks window
# and their small pieces) as compact JSON. Run: python3 tools/carstop_templates.py content/prefabs/ui/CarStop
# The JSON files are what the game reads; edit this script and run it again rather than the files.
import json, os, sys

OUT = sys.argv[1]

INK = "#1E2A44"
LABEL = "#5A6070"
LIGHT = "#F6F3EC"


def rt(size, pos=(0, 0), amin=(0, 1), amax=(0, 1), pivot=(0, 1)):
    f = {}
    if tuple(amin) != (0.5, 0.5):
        f["anchorMin"] = list(amin)
    if tuple(amax) != (0.5, 0.5):
        f["anchorMax"] = list(amax)
    if tuple(pivot) != (0.5, 0.5):
        f["pivot"] = list(pivot)
    f["sizeDelta"] = list(size)
    if tuple(pos) != (0, 0):
        f["anchoredPosition"] = list(pos)
    return {"type": "RectTransform", "fields": f}


def stretch(inset=(0, 0), pos=(0, 0)):
    return {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                                  "sizeDelta": list(inset), "anchoredPosition": list(pos)}}


def img(color, raycast=False, **extra):
    f = {"color": color, "raycastTarget": raycast}
    f.update(extra)
    return {"type": "Image", "fields": f}


def txt(size, color=INK, align=3, bold=False, text=None, **extra):
    f = {"fontSize": size, "alignment": align, "color": color, "raycastTarget": False}
    if bold:
        f["fontStyle"] = 1
    if text is not None:
        f["text"] = text
    f.update(extra)
    return {"type": "Text", "fields": f}


def loc(key):
    return {"type": "Localizator", "fields": {"genericTextID": key}}


def obj(name, comps, children=None, active=None):
    o = {"name": name, "components": comps}
    if active is not None:
        o["active"] = active
    if children:
        o["children"] = children
    return o


def label(name, key, x, y, w=560, size=38, color=LABEL):
    return {"template": "ui/CarStop/Label", "name": name,
            "components": [rt((w, size + 10), (x, y)), txt(size, color, 0), loc(key)]}


def field(name, fine, x, y, w=560, h=70, size=50, alter=0, align=3, color=INK):
    zone = {"fineID": fine}
    if alter:
        zone["alterFineID"] = alter
    return {"template": "ui/CarStop/Field", "name": name,
            "components": [rt((w, h), (x, y)),
                           {"type": "Text", "fields": {"fontSize": size, "alignment": align, "color": color, "fontStyle": 1}},
                           {"type": "FineCheckZone", "fields": zone}]}


def value(name, x, y, w=560, h=70, size=50, color=INK, align=3, bold=True):
    return obj(name, [rt((w, h), (x, y)), txt(size, color, align, bold)])


def zone_box(name, fine, x, y, w, h, extra_comps, children=None):
    """A claimable picture: a photo, a stamp, a swatch."""
    # The picture itself takes the tap.
    extra_comps = [dict(c, fields=dict(c["fields"], raycastTarget=True)) if c["type"] == "Image" else c for c in extra_comps]
    comps = [rt((w, h), (x, y))] + extra_comps + [
        {"type": "Button", "fields": {"onClick": [{"target": {"ref": None}, "component": "FineCheckZone", "method": "CheckForFine", "args": []}]}},
        {"type": "Animator", "fields": {"states": [{"name": "ClaimMismatch"}, {"name": "ClaimMatch"}]}},
        {"type": "FineCheckZone", "fields": {"fineID": fine}}]
    return obj(name, comps, children)


def fix_self_refs(o, path):
    """Points the buttons of claimable pictures at themselves."""
    me = path + "/" + o["name"] if path else o["name"]
    for c in o.get("components", []):
        if c["type"] == "Button":
            for call in c["fields"].get("onClick", []):
                if call["target"] == {"ref": None}:
                    call["target"] = {"ref": me}
    for ch in o.get("children", []):
        if "template" not in ch:
            fix_self_refs(ch, me)


def band(title_key, colour, w, h=96):
    return obj("Band", [rt((w, h), (0, 0)), img(colour)], [
        obj("Title", [stretch((-60, 0)), txt(50, LIGHT, 3, True), loc(title_key)])])


def missing(key, w, h):
    return obj("Missing", [rt((w, h), (0, 0)), img("#3B4050")], [
        obj("Icon", [rt((w, 200), (0, -120), (0, 1), (1, 1), (0.5, 1)), txt(150, "#EF6F6A", 4, text="\uf071")]),
        obj("Text", [rt((w - 120, 200), (0, -340), (0, 1), (1, 1), (0.5, 1)), txt(58, LIGHT, 4, True), loc(key)])],
        active=False)


def stamp_real(name, x, y, fine, size=190):
    # The real stamp is a named texture; a fake one swaps in the fake stamp's texture.
    return zone_box(name, fine, x, y, size, size,
                    [{"type": "RawImage", "fields": {"texture": "Stamp/Real", "color": "#FFFFFF"}}])


def write(name, root):
    fix_self_refs(root, "")
    with open(os.path.join(OUT, name + ".json"), "w") as f:
        f.write(dump({"objects": [root]}))


def dump(j, indent=0):
    """Compact JSON: short objects and arrays on one line."""
    flat = json.dumps(j, ensure_ascii=False)
    if len(flat) + indent <= 150:
        return flat
    pad = " " * (indent + 2)
    if isinstance(j, dict):
        items = [pad + json.dumps(k, ensure_ascii=False) + ": " + dump(v, indent + 2) for k, v in j.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    if isinstance(j, list):
        items = [pad + dump(v, indent + 2) for v in j]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    return flat


CW, CH = 1240, 640  # card size in the panel's units


def licence(name, foreign):
    colour, bandc = ("#E6E0F0", "#8C6BB1") if foreign else ("#F2DFDA", "#B85C57")
    x = 360
    cats = []
    for i, letter in enumerate("ABCD"):
        cats.append(obj("Cat" + letter, [rt((96, 80), (x + 300 + i * 112, -530)), img("#D9C4BF" if not foreign else "#D3CBE3")], [
            obj("Letter", [stretch(), txt(50, "#8A93A8", 4, True, letter)]),
            obj("On", [stretch(), img(bandc)], [obj("Letter", [stretch(), txt(50, LIGHT, 4, True, letter)])], active=False)]))
    children = [
        band("licence_foreign_title" if foreign else "licence_title", bandc, CW),
        zone_box("Photo", 17, 40, -126, 270, 360, [{"type": "RawImage", "fields": {"color": "#FFFFFF"}}]),
        label("NameLabel", "doc_owner", x, -110),
        field("Name", 15, x, -152, 820, 124, 54),
        field("Sex", 1, x, -280, 820, 62, 46),
        field("Valid", 2, x, -346, 820, 62, 46),
        label("NumberLabel", "licence_number", x, -414, 820),
        field("Number", 16, x, -456, 820, 60, 48),
        label("CatLabel", "licence_categories", x, -540, 290),
        field("Categories", 3, x + 290, -520, 470, 100, 10),
    ] + cats
    comps = [rt((CW, CH), (0, 0), (0.5, 0.5), (0.5, 0.5), (0.5, 0.5)), img(colour),
             {"type": "DriverLicenseController", "fields": {
                 "isForeign": foreign,
                 "driverName": {"ref": name + "/Name"}, "driverGender": {"ref": name + "/Sex"},
                 "licenseValid": {"ref": name + "/Valid"}, "licenseNumber": {"ref": name + "/Number"},
                 "driverPhoto": {"ref": name + "/Photo"},
                 "licenseCategories": [{"ref": name + "/Cat" + l + "/On"} for l in "ABCD"]}}]
    return obj(name, comps, children)


def permit():
    name = "Permit"
    x = 40
    children = [
        band("permit_title", "#8C6BB1", CW),
        obj("Yes", [rt((CW, CH - 96), (0, -96))], [
            label("CountryLabel", "permit_country", x, -30),
            value("Country", x, -76, 700, 70, 52),
            label("PlateLabel", "doc_plate", x, -170),
            obj("PlateBox", [rt((560, 110), (x, -214)), img("#F6F3EC")], [
                field("Plate", 66, 16, -10, 420, 90, 60),
                value("Region", 440, -10, 110, 90, 48, INK, 4)]),
            label("DateLabel", "permit_date", x, -350),
            field("Date", 68, x, -396, 500, 70, 52),
            zone_box("Stamp", 67, 760, -180, 420, 160, [img("#2A807B")], [
                obj("Inner", [stretch((-16, -16)), img("#E6E0F0")]),
                obj("Icon", [rt((120, 140), (20, -10)), txt(96, "#2A807B", 4)]),
                obj("Text", [rt((280, 140), (134, -10)), txt(44, "#2A807B", 3, True)])]),
        ]),
        obj("No", [rt((CW, CH - 96), (0, -96))], [
            obj("Icon", [rt((CW, 180), (0, -60)), txt(140, "#C23B32", 4, text="\uf05e")]),
            obj("Text", [rt((CW, 100), (0, -260)), txt(60, "#C23B32", 4, True), loc("permit_missing")])], active=False),
    ]
    comps = [rt((CW, CH), (0, 0), (0.5, 0.5), (0.5, 0.5), (0.5, 0.5)), img("#E6E0F0"),
             {"type": "DriverLicenseController", "fields": {
                 "isForeign": True, "countryText": {"ref": "Permit/Yes/Country"},
                 "plateNumber": {"ref": "Permit/Yes/PlateBox/Plate"}, "plateRegion": {"ref": "Permit/Yes/PlateBox/Region"},
                 "permitDate": {"ref": "Permit/Yes/Date"}, "stampText": {"ref": "Permit/Yes/Stamp/Text"},
                 "stampIcon": {"ref": "Permit/Yes/Stamp/Icon"}, "stampImage": {"ref": "Permit/Yes/Stamp"},
                 "noPermissionOn": [{"ref": "Permit/No"}], "noPermissionOff": [{"ref": "Permit/Yes"}]}}]
    return obj(name, comps, children)


SW, SH = 1300, 760  # sheet size of the document pages


def sheet(name, colour, bandc, title, children, controller, missing_key=None):
    kids = [band(title, bandc, SW)] + [obj("Body", [rt((SW, SH - 96), (0, -96))], children)]
    fields = dict(controller)
    if missing_key:
        kids.append(missing(missing_key, SW, SH))
        fields["missingObjects"] = [{"ref": name + "/Body"}, {"ref": name + "/Band"}]
        fields["missingPlaceholder"] = {"ref": name + "/Missing"}
    # The sheet takes hits, so a paper in front keeps taps from the papers stacked behind it.
    comps = [rt((SW, SH), (0, 0), (0.5, 0.5), (0.5, 0.5), (0.5, 0.5)), img(colour, True),
             {"type": "CarDocsController", "fields": fields}]
    return obj(name, comps, kids)


def plate_with_pointer_target(plate):
    """The tutorial's pointer aims at the plate's number through this child."""
    plate["children"] = [obj("FineCheckZone_number", [stretch()])]
    return plate


def registration():
    n = "Registration"
    L, R = 40, 680
    body = [
        label("PlateLabel", "doc_plate", L, -30), plate_with_pointer_target(field("Plate", 4, L, -76, 600, 74, 60)),
        label("ModelLabel", "doc_model", R, -30), value("Model", R, -76, 600, 74, 50),
        label("OwnerLabel", "doc_owner", L, -170), field("Owner", 7, L, -216, 900, 74, 52),
        label("VinLabel", "doc_vin", L, -310), value("Vin", L, -356, 600, 70, 50),
        label("YearLabel", "doc_year", R, -310), value("Year", R, -356, 280, 70, 50),
        label("ColourLabel", "doc_colour", R + 300, -310, 280),
        zone_box("Colour", 5, R + 300, -352, 200, 80, [img("#FFFFFF")]),
        label("NumberLabel", "doc_number", L, -450), value("Number", L, -496, 600, 70, 48),
        stamp_real("Stamp", 1070, -470, 6),
    ]
    ctl = {"plateNumber": {"ref": n + "/Body/Plate"}, "modelName": {"ref": n + "/Body/Model"},
           "ownerName": {"ref": n + "/Body/Owner"}, "vinNumber": {"ref": n + "/Body/Vin"},
           "year": {"ref": n + "/Body/Year"}, "carColor": {"ref": n + "/Body/Colour"},
           "docNumber": {"ref": n + "/Body/Number"}, "stampImage": {"ref": n + "/Body/Stamp"},
           "fakeStamp": "Stamp/Fake", "missingFineID": 41}
    return sheet(n, "#E3ECDF", "#4E7A5B", "registration_title", body, ctl, "no_documents")


def insurance():
    n = "Insurance"
    L, R = 40, 680
    body = [
        label("NumberLabel", "doc_number", L, -30), field("Number", 9, L, -76, 600, 70, 48),
        field("Valid", 14, R, -20, 560, 130, 48),
        label("PlateLabel", "doc_plate", L, -170), field("Plate", 9, L, -216, 600, 74, 60),
        label("ModelLabel", "doc_model", R, -170), field("Model", 8, R, -216, 600, 74, 50),
        label("OwnerLabel", "doc_owner", L, -310), field("Owner", 12, L, -356, 900, 74, 52),
        label("VinLabel", "doc_vin", L, -450), field("Vin", 11, L, -496, 560, 70, 50),
        label("YearLabel", "doc_year", R - 60, -450, 260), field("Year", 10, R - 60, -496, 260, 70, 50),
        value("Number2", L, -586, 600, 50, 38, LABEL, 3, False),
        stamp_real("Stamp", 1040, -420, 13),
    ]
    ctl = {"plateNumber": {"ref": n + "/Body/Plate"}, "modelName": {"ref": n + "/Body/Model"},
           "ownerName": {"ref": n + "/Body/Owner"}, "vinNumber": {"ref": n + "/Body/Vin"},
           "year": {"ref": n + "/Body/Year"}, "docNumber": {"ref": n + "/Body/Number"},
           "docNumber2": {"ref": n + "/Body/Number2"}, "validDates": {"ref": n + "/Body/Valid"},
           "stampImage": {"ref": n + "/Body/Stamp"}, "fakeStamp": "Stamp/Fake", "missingFineID": 40}
    return sheet(n, "#E2EAF4", "#2F6DB5", "insurance_title", body, ctl, "no_insurance")


def taxi():
    n = "TaxiLicence"
    x = 360
    body = [
        obj("Checker", [rt((SW, 30), (0, 0)), img("#1A1D26")], [
            obj("C%d" % i, [rt((30, 30), (i * 60, 0)), img("#F6F3EC")]) for i in range(SW // 60 + 1)]),
        zone_box("Photo", 58, 40, -60, 270, 360, [{"type": "RawImage", "fields": {"color": "#FFFFFF"}}]),
        label("HolderLabel", "doc_holder", x, -60), field("Holder", 65, x, -106, 900, 74, 52),
        label("PlateLabel", "doc_plate", x, -200),
        obj("PlateBox", [rt((560, 110), (x, -246)), img("#F6F3EC")], [
            field("Plate", 59, 16, -10, 420, 90, 60), value("Region", 440, -10, 110, 90, 48, INK, 4)]),
        field("Valid", 57, x, -380, 900, 74, 50),
    ]
    ctl = {"driverPhoto": {"ref": n + "/Body/Photo"}, "ownerName": {"ref": n + "/Body/Holder"},
           "plateNumber": {"ref": n + "/Body/PlateBox/Plate"}, "plateRegion": {"ref": n + "/Body/PlateBox/Region"},
           "validDates": {"ref": n + "/Body/Valid"}, "missingFineID": 56}
    s = sheet(n, "#F7EDC8", "#F2C230", "taxi_licence_title", body, ctl, "no_taxi_licence")
    s["children"][0]["children"][0]["components"][1]["fields"]["color"] = INK  # dark title on yellow
    return s


def cargo():
    n = "CargoDocs"
    L, R = 40, 680
    body = [
        label("CargoLabel", "doc_cargo", L, -30), value("Cargo", L, -76, 1200, 74, 52),
        label("PlateLabel", "doc_plate", L, -170), field("Plate", 62, L, -216, 600, 74, 60),
        label("ValidLabel", "until", R, -170), field("Valid", 61, R, -216, 560, 74, 50, color="#CF3A14"),
        label("OwnerLabel", "doc_owner", L, -310), field("Owner", 63, L, -356, 900, 74, 52),
        stamp_real("Stamp", 1040, -420, 64),
    ]
    ctl = {"cargoText": {"ref": n + "/Body/Cargo"}, "plateNumber": {"ref": n + "/Body/Plate"},
           "validDates": {"ref": n + "/Body/Valid"}, "ownerName": {"ref": n + "/Body/Owner"},
           "stampImage": {"ref": n + "/Body/Stamp"}, "fakeStamp": "Stamp/Fake", "missingFineID": 60}
    return sheet(n, "#EDE2CC", "#9A7650", "cargo_title", body, ctl, "no_cargo_documents")


def alco():
    n = "AlcoTester"
    comps = [rt((760, 760), (0, 0), (0.5, 0.5), (0.5, 0.5), (0.5, 0.5)), img("#2B2F3A"),
             {"type": "Animator", "fields": {"states": [{"name": "AlcoMeasure"}], "defaultState": "AlcoMeasure"}},
             {"type": "CarDocsController", "fields": {"alcoValueText": {"ref": n + "/Lcd/Value"},
                                                      }}]
    children = [
        obj("Title", [rt((700, 80), (30, -30)), txt(46, "#E9E4D6", 4, True), loc("gadget_alcotester")]),
        obj("Lcd", [rt((640, 260), (60, -130)), img("#B9D4A6")], [
            obj("Value", [rt((600, 170), (20, -10)), txt(130, INK, 4, True, "- . - -")]),
            obj("Unit", [rt((600, 60), (20, -186)), txt(42, INK, 4), loc("alco_unit")])]),
        obj("Limit", [rt((700, 60), (30, -420)), txt(40, "#B8C4D6", 4), loc("alco_limit")]),
        obj("Mouthpiece", [rt((140, 200), (310, -520)), img("#3B4050")]),
    ]
    return obj(n, comps, children)


def database():
    n = "Database"
    W, H = 1300, 760
    x = 340
    record = obj("Record", [rt((W - 60, H - 170), (30, -140))], [
        zone_box("Photo", 17, 0, 0, 270, 360, [{"type": "RawImage", "fields": {"color": "#FFFFFF"}}]),
        field("Name", 15, x, 0, 600, 130, 52, color="#DCE8F5"),
        label("NumberLabel", "licence_number", x, -140, 500, 38, "#9FB4CE"),
        field("Number", 16, x, -184, 600, 66, 48, color="#DCE8F5"),
        label("PlateLabel", "doc_plate", x, -260, 300, 38, "#9FB4CE"),
        field("Plate", 18, x, -304, 420, 66, 48, color="#DCE8F5"),
        label("ColourLabel", "doc_colour", x + 440, -260, 300, 38, "#9FB4CE"),
        zone_box("Colour", 19, x + 440, -300, 200, 70, [img("#FFFFFF")]),
        label("UnpaidLabel", "database_unpaid", 0, -400, 560, 38, "#9FB4CE"),
        field("Unpaid", 20, 0, -444, 500, 70, 56, color="#F2A541"),
        zone_box("Status", 43, 660, -390, 560, 150, [img("#1B2E4A")], [
            obj("Label", [stretch((-40, 0)), txt(44, "#9FB4CE", 4), loc("wanted_list")]),
            obj("Wanted", [stretch(), img("#C23B32")], [
                obj("Icon", [rt((110, 150), (10, 0)), txt(80, LIGHT, 4, text="\uf21b")]),
                obj("Text", [rt((430, 150), (120, 0)), txt(62, LIGHT, 4, True), loc("database_wanted")])], active=False)]),
    ], active=False)
    children = [
        obj("Screen", [stretch((-60, -60)), img("#142238")]),
        obj("Header", [rt((W - 60, 96), (30, -30)), img("#3F7FD9")], [
            obj("Icon", [rt((80, 96), (20, 0)), txt(56, LIGHT, 4, text="\uf1c0")]),
            obj("Title", [rt((W - 200, 96), (110, 0)), txt(50, LIGHT, 3, True), loc("database_title")])]),
        obj("Loading", [rt((W - 60, 300), (30, -220))], [
            obj("Label", [rt((W - 160, 70), (50, 0)), txt(50, "#DCE8F5", 3), loc("database_loading")]),
            obj("Track", [rt((W - 160, 60), (50, -100)), img("#3B4050")], [
                obj("Fill", [stretch(), img("#3F7FD9", False, type=3, fillMethod=0, fillAmount=0)])]),
            obj("Percent", [rt((W - 160, 80), (50, -180)), txt(60, "#DCE8F5", 4, True, "0%")])]),
        record,
    ]
    comps = [rt((W, H), (0, 0), (0.5, 0.5), (0.5, 0.5), (0.5, 0.5)), img("#1A1D26"),
             {"type": "DriverLicenseController", "fields": {
                 "driverName": {"ref": n + "/Record/Name"}, "licenseNumber": {"ref": n + "/Record/Number"},
                 "plateNumber": {"ref": n + "/Record/Plate"}, "unpaidFines": {"ref": n + "/Record/Unpaid"},
                 "driverPhoto": {"ref": n + "/Record/Photo"}, "carColor": {"ref": n + "/Record/Colour"},
                 "wanterRibbon": {"ref": n + "/Record/Status/Wanted"}, "pdaLoading": {"ref": n + "/Loading/Percent"},
                 "pdaLoadingBar": {"ref": n + "/Loading/Track/Fill"}, "pdaRecord": {"ref": n + "/Record"},
                 "pdaLoadingBlock": {"ref": n + "/Loading"}}}]
    return obj(n, comps, children)


write("Licence", licence("Licence", False))
write("ForeignLicence", licence("ForeignLicence", True))
write("Permit", permit())
write("Registration", registration())
write("Insurance", insurance())
write("TaxiLicence", taxi())
write("CargoDocs", cargo())
write("AlcoTester", alco())
write("Database", database())


# ---------------------------------------------------------------- the window
PW, PH = 1440, 2880
W = "CarStopPopup"
P = W + "/Panel"


def call(target, comp, method, args=()):
    return {"target": {"ref": target}, "component": comp, "method": method, "args": list(args)}


def button_adv(calls):
    return {"type": "ButtonAdvanced", "fields": {"onClickAction": calls}}


def plain_button(calls):
    return {"type": "Button", "fields": {"onClick": calls}}


def action_button(name, x, y, w, h, fill, icon, key, calls, plain=False, outline=None, extra=(), size=44):
    comps = [rt((w, h), (x, y)), img(outline or fill, True)] + list(extra)
    comps.append(plain_button(calls) if plain else button_adv(calls))
    kids = []
    if outline:
        kids.append(obj("Inner", [stretch((-16, -16)), img(fill)]))
    kids += [obj("Icon", [rt((80, h), (16, 0)), txt(54, LIGHT, 4, text=icon)]),
             obj("Label", [rt((w - 106, h), (92, 0)), txt(size, LIGHT, 4, True), loc(key)])]
    return obj(name, comps, kids)


def tab_button(i, key, icon):
    w = 335
    name = "Tab%d" % i
    return obj(name, [rt((w, 140), (40 + i * 345, -1240)), img("#1F3A5F", True),
                      button_adv([call(W, "CarStopPopup", "onTabSelectClick", [i])])], [
        obj("Selector", [stretch(), img("#3F7FD9")], [
            obj("Bar", [rt((0, 10), (0, 0), (0, 0), (1, 0), (0.5, 0)), img("#F2A541")])], active=False),
        obj("Icon", [rt((w, 70), (0, -10), (0, 1), (1, 1), (0.5, 1)), txt(54, LIGHT, 4, text=icon)]),
        obj("Label", [rt((w - 20, 60), (0, 8), (0, 0), (1, 0), (0.5, 0)), txt(40, LIGHT, 4, True), loc(key)])])


def page(name, children, active=False):
    return obj(name, [rt((PW, 850), (0, -1400))], children, active=active)


def placed(template, name, x=0, y=0, anchor=(0.5, 0.5), extra_comps=(), children=None, active=None):
    o = {"template": "ui/CarStop/" + template, "name": name}
    comps = [{"type": "RectTransform", "fields": {"anchorMin": list(anchor), "anchorMax": list(anchor),
                                                   "pivot": [0.5, 0.5], "anchoredPosition": [x, y]}}]
    comps += list(extra_comps)
    o["components"] = comps
    if children:
        o["children"] = children
    if active is not None:
        o["active"] = active
    return o


def turn_button(name):
    # On the card's band, top right, clear of the fields.
    return obj(name, [rt((400, 80), (-16, -8), (1, 1), (1, 1), (1, 1)), img("#2F6DB5", True),
                      button_adv([call(W, "CarStopPopup", "ToggleForeignLicense")])], [
        obj("Icon", [rt((80, 80), (10, 0)), txt(46, LIGHT, 4, text="\uf021")]),
        obj("Label", [rt((310, 80), (84, 0)), txt(40, LIGHT, 4, True), loc("turn_over")])])


BANNERS = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 42, 43, 55, 57, 58, 59, 61, 62, 63,
           64, 65, 66, 67, 68]

# The fields each claim holds against each other, framed while its banner shows (those on screen).
_LIC, _FLIC = "LicenceHolder/Cards/Licence/", "LicenceHolder/Cards/ForeignLicence/"
_REG, _INS = "Pages/Documents/Blocks/Registration/Body/", "Pages/Insurance/Insurance/Body/"
_TAXI, _CARGO = "Pages/Documents/Blocks/TaxiLicence/Body/", "Pages/Documents/Blocks/CargoDocs/Body/"
_DB, _PERMIT = "Pages/Database/Database/Record/", "LicenceHolder/Cards/Permit/Yes/"
_CAR, _PLATE, _TODAY = "CarPicture", "CarPicture/PlateBox", "Header/Title"


def _licence(field):
    return [_LIC + field, _FLIC + field]


BANNER_LINKS = {
    1: _licence("Sex") + _licence("Photo"), 2: _licence("Valid") + [_TODAY], 3: _licence("Categories") + [_CAR],
    4: [_REG + "Plate", _PLATE], 5: [_REG + "Colour", _CAR], 6: [_REG + "Stamp"], 7: [_REG + "Owner"] + _licence("Name"),
    8: [_INS + "Model", _CAR], 9: [_INS + "Plate", _INS + "Number", _PLATE], 10: [_INS + "Year"], 11: [_INS + "Vin"],
    12: [_INS + "Owner"] + _licence("Name"), 13: [_INS + "Stamp"], 14: [_INS + "Valid", _TODAY],
    15: [_DB + "Name"] + _licence("Name"), 16: [_DB + "Number"] + _licence("Number"),
    17: [_DB + "Photo"] + _licence("Photo"), 18: [_DB + "Plate", _PLATE], 19: [_DB + "Colour", _CAR], 20: [_DB + "Unpaid"],
    42: [_CAR], 43: [_DB + "Status"], 55: ["Helmet"], 57: [_TAXI + "Valid", _TODAY],
    58: [_TAXI + "Photo"] + _licence("Photo"), 59: [_TAXI + "PlateBox/Plate", _PLATE], 61: [_CARGO + "Valid", _TODAY],
    62: [_CARGO + "Plate", _PLATE], 63: [_CARGO + "Owner"] + _licence("Name"), 64: [_CARGO + "Stamp"],
    65: [_TAXI + "Holder"] + _licence("Name"), 66: [_PERMIT + "PlateBox/Plate", _PLATE], 67: [_PERMIT + "Stamp"],
    68: [_PERMIT + "Date", _TODAY],
}


def window():
    car_picture = zone_box("CarPicture", 42, 40, -150, 560, 410, [{"type": "RawImage", "fields": {"color": "#FFFFFF"}}], [
        obj("Poop", [rt((220, 200), (-150, -110), (1, 1), (1, 1), (0.5, 0.5)), {"type": "CanvasGroup"},
                     {"type": "Animator", "fields": {"states": [{"name": "PoopDissolving"}]}}], [
            obj("Big", [rt((160, 170), (30, -10)), txt(150, "#F6F3EC", 4, text="\uf043")]),
            obj("Small", [rt((70, 80), (0, -120)), txt(64, "#E9E4D6", 4, text="\uf043")]),
            obj("Drop", [rt((60, 70), (160, -130)), txt(52, "#E9E4D6", 4, text="\uf043")])], active=False),
        obj("PlateBox", [rt((430, 96), (20, 20), (0, 0), (0, 0), (0, 0)), img("#F6F3EC")], [
            obj("Plate", [rt((320, 96), (10, 0)), txt(56, INK, 4, True)]),
            obj("Divider", [rt((4, 76), (336, -10)), img(INK)]),
            obj("Region", [rt((84, 96), (344, 0)), txt(46, INK, 4, True)])]),
        obj("Laser", [stretch(), {"type": "CanvasGroup", "fields": {"alpha": 0, "blocksRaycasts": False}},
                      {"type": "Animator", "fields": {"states": [{"name": "LaserWrapperShow"}, {"name": "LaserWrapperHide"}]}}], [
            obj("Tint", [stretch(), img("#C23B3200"), {"type": "Animator", "fields": {"states": [{"name": "LaserCar"}]}}]),
            obj("Hor", [rt((760, 8), (0, 0)), img("#EF6F6A"), {"type": "Animator", "fields": {"states": [{"name": "LaserHor"}]}}]),
            obj("Vert", [rt((8, 410), (0, 0)), img("#EF6F6A"), {"type": "Animator", "fields": {"states": [{"name": "LaserVert"}]}}])]),
    ])
    helmet = zone_box("Helmet", 55, 600, -360, 190, 190, [img("#1F3A5F")], [
        obj("Def", [stretch()], [obj("Icon", [rt((190, 130), (0, 0)), txt(100, "#F2A541", 4, text="\uf21c")]),
                                 obj("Label", [rt((190, 60), (0, -130)), txt(38, LIGHT, 4), loc("helmet")])]),
        # Without a helmet: the rider's picture greyed and crossed out, plainly seen.
        obj("Faded", [stretch()], [
            obj("Icon", [rt((190, 130), (0, 0)), txt(100, "#8A93A8", 4, text="\uf21c")]),
            obj("Cross", [rt((190, 130), (0, 0)), txt(110, "#EF6F6A", 4, text="\uf05e")]),
            obj("Label", [rt((190, 60), (0, -130)), txt(38, "#B8C4D6", 4), loc("helmet")])], active=False)])
    helmet["active"] = False
    bubble = obj("Bubble", [rt((580, 410), (820, -150)), img("#F4F1EA")], [
        # A corner turned towards the car: the bubble's tail.
        dict(obj("Tail", [rt((44, 44), (0, -205), (0, 1), (0, 1), (0.5, 0.5)), img("#F4F1EA")]), rotation=[0, 0, 45]),
        obj("Text", [stretch((-50, -40)), txt(46, INK, 3, False, lineSpacing=0.1)])])
    header = obj("Header", [rt((PW, 130), (0, 0)), img("#1F3A5F")], [
        obj("Title", [rt((PW - 220, 130), (50, 0)), txt(54, "#E9E4D6", 3, True),
                      {"type": "Animator", "fields": {"states": [{"name": "ChecksBounce"}]}}]),
        obj("Close", [rt((130, 130), (0, 0), (1, 1), (1, 1), (1, 1)), img("#3B4050", True),
                      button_adv([call(W, "CarStopPopup", "onCloseClick")])], [
            obj("Icon", [stretch(), txt(64, LIGHT, 4, text="\uf00d")])])])
    licence_holder = obj("LicenceHolder", [rt((PW, 660), (0, -580)),
                                           {"type": "Animator", "fields": {"states": [
                                               {"name": "ShowLicense"}, {"name": "ShowForeignLicense"},
                                               {"name": "ToggleForeignLicense"}, {"name": "ToggleForeignLicenseBack"}]}}], [
        obj("Cards", [stretch()], [
            placed("Licence", "Licence", active=False),
            placed("ForeignLicence", "ForeignLicence", children=[turn_button("TurnOver")], active=False),
            placed("Permit", "Permit", children=[turn_button("TurnBack")], active=False)]),
        obj("NoLicence", [rt((1240, 640), (0, 0), (0.5, 0.5), (0.5, 0.5), (0.5, 0.5)), img("#3B4050")], [
            obj("Icon", [rt((1240, 220), (0, -110)), txt(170, "#EF6F6A", 4, text="\uf2c3")]),
            obj("Text", [rt((1140, 160), (50, -370)), txt(60, LIGHT, 4, True), loc("no_licence")])], active=False)])
    tabs = [tab_button(0, "tab_insurance", "\uf132"), tab_button(1, "tab_documents", "\uf0f6"),
            tab_button(2, "tab_alcotester", "\uf000"), tab_button(3, "tab_database", "\uf1c0")]
    switches = obj("DocSwitches", [rt((1300, 90), (70, -760)), {"type": "Animator", "fields": {"states": [
        {"name": "TaxiShowDocs"}, {"name": "TaxiShowDocsCargo"}, {"name": "TaxiNotTaxi"}]}}], [
        action_button("Docs", 0, 0, 630, 90, "#4E7A5B", "\uf0f6", "car_documents",
                      [call(P + "/Pages/Documents/Blocks", "ObjectSwapper", "AnimateDocs")], size=40),
        action_button("Taxi", 670, 0, 630, 90, "#B08A1A", "\uf1ba", "taxi_licence_title",
                      [call(P + "/Pages/Documents/Blocks", "ObjectSwapper", "AnimateTaxi")], size=40),
        action_button("Cargo", 670, 0, 630, 90, "#9A7650", "\uf0d1", "cargo_title",
                      [call(P + "/Pages/Documents/Blocks", "ObjectSwapper", "AnimateCargo")], size=40)])
    for b in switches["children"]:
        b["active"] = False
    blocks = obj("Blocks", [rt((1300, 760), (70, 0)),
                            {"type": "Animator", "fields": {"states": [{"name": "TaxiSwitchDocs"}, {"name": "TaxiSwitchCargoDocs"},
                                                                      {"name": "TaxiSwitchLicence"}, {"name": "TaxiSwitchCargo"}]}},
                            {"type": "ObjectSwapper", "fields": {
                                "CarBlock": {"ref": P + "/Pages/Documents/Blocks/Registration"},
                                "TaxiBlock": {"ref": P + "/Pages/Documents/Blocks/TaxiLicence"},
                                "CargoBlock": {"ref": P + "/Pages/Documents/Blocks/CargoDocs"},
                                "animator": {"ref": P + "/Pages/Documents/Blocks"}}}], [
        placed("TaxiLicence", "TaxiLicence"), placed("CargoDocs", "CargoDocs"), placed("Registration", "Registration")])
    pages = obj("Pages", [rt((PW, 850), (0, -1400))], [
        obj("Insurance", [stretch()], [placed("Insurance", "Insurance", 0, 45)], active=False),
        obj("Documents", [stretch()], [blocks, switches], active=False),
        obj("Alco", [stretch()], [placed("AlcoTester", "AlcoTester", 0, 45, extra_comps=[
            {"type": "CarDocsController", "fields": {"popupParent": {"ref": W}}}])], active=False),
        obj("Database", [stretch()], [placed("Database", "Database", 0, 45)], active=False),
        obj("NoInsurance", [stretch()], [obj("Text", [stretch((-200, 0)), txt(60, LIGHT, 4, True), loc("no_insurance")])], active=False),
        obj("NoDocuments", [stretch()], [obj("Text", [stretch((-200, 0)), txt(60, LIGHT, 4, True), loc("no_documents")])], active=False)])
    banners = obj("Banners", [rt((PW, 140), (0, -1240))],
                  [{"template": "ui/CarStop/MatchBanner", "name": "Match%d" % i,
                    "components": [{"type": "BlocksLinker", "fields": {
                        "fineID": i, "linkedFields": BANNER_LINKS[i]}}]}
                   for i in BANNERS])
    fines = obj("FineList", [rt((PW - 80, 270), (40, -2270)), img("#3B4050", True), {"type": "Mask"},
                             {"type": "ScrollRect", "fields": {"horizontal": True, "vertical": False,
                                                               "content": {"ref": P + "/FineList/Items"},
                                                               "viewport": {"ref": P + "/FineList"}}}], [
        obj("Hint", [stretch((-60, 0)), txt(42, "#B8C4D6", 4), loc("check_hint")]),
        obj("Items", [rt((4000, 250), (10, 0), (0, 0.5), (0, 0.5), (0, 0.5)),
                      {"type": "HorizontalLayoutGroup", "fields": {"spacing": 16, "childAlignment": 3,
                                                                   "childForceExpandWidth": False, "childForceExpandHeight": False}}])])
    fines_sum = obj("FinesSum", [rt((900, 120), (40, -2555)), txt(54, "#E9E4D6", 3, True)])
    search = action_button("Search", 980, -2555, 420, 120, "#2F6DB5", "\uf002", "button_search",
                           [call(W, "CarStopPopup", "onSearchButton")], plain=True, extra=[{"type": "CanvasGroup"}])
    release = action_button("Release", 40, -2690, 440, 160, "#3B4050", "\uf09c", "button_release",
                            [call(W, "CarStopPopup", "onFreeButton")])
    pay = action_button("Fine", 500, -2690, 440, 160, "#D9534F", "\uf0e3", "button_fine",
                        [call(W, "CarStopPopup", "onCheckoutButton")], plain=True, extra=[{"type": "CanvasGroup"}])
    arrest = action_button("Arrest", 960, -2690, 440, 160, "#1E2A44", "\uf023", "button_arrest",
                           [call(W, "CarStopPopup", "onArrestButton")], outline="#D9534F")
    # The tooltip a finger resting on a claimable field shows: what a tap there would claim.
    tooltip = obj("Tooltip", [rt((600, 160), (0, 0), (0.5, 0.5), (0.5, 0.5), (0.5, 0)), img("#1F3A5F"),
                              {"type": "CanvasGroup", "fields": {"alpha": 0, "blocksRaycasts": False}},
                              {"type": "Animator", "fields": {"states": [{"name": "ToolTipShow"}, {"name": "ToolTipHide"}]}},
                              {"type": "HorizontalLayoutGroup", "fields": {
                                  "padding": {"left": 44, "right": 44, "top": 34, "bottom": 42},
                                  "childControlWidth": True, "childControlHeight": True}}], [
        obj("Accent", [rt((0, 8), (0, 0), (0, 0), (1, 0), (0.5, 0)), img("#F2A541"),
                       {"type": "LayoutElement", "fields": {"ignoreLayout": True}}]),
        obj("Text", [rt((520, 100), (0, 0)), txt(54, "#E9E4D6", 4, True, lineSpacing=0.1)])], active=False)
    panel = obj("Panel", [rt((PW, PH), (0, 0), (0.5, 0.5), (0.5, 0.5), (0.5, 0.5)), img("#1E2A44F2", True)], [
        header, car_picture, helmet, bubble, licence_holder, *tabs, pages, fines, fines_sum, search, release, pay, arrest,
        banners, tooltip])
    L = P + "/LicenceHolder/Cards/"
    D = P + "/Pages/Documents/Blocks/"
    ctl = {"popupAnimationType": 0,
           "tabInsurance": {"ref": P + "/Pages/Insurance"}, "tabDocuments": {"ref": P + "/Pages/Documents"},
           "tabAlco": {"ref": P + "/Pages/Alco"}, "tabPDA": {"ref": P + "/Pages/Database"},
           "tabNoInsurance": {"ref": P + "/Pages/NoInsurance"}, "tabNoDocuments": {"ref": P + "/Pages/NoDocuments"},
           "tabSelectButtons": [{"ref": P + "/Tab%d" % i} for i in range(4)],
           "fineItemTemplate": "ui/CarStop/FineItem", "fineContainer": {"ref": P + "/FineList/Items"},
           "finesHint": {"ref": P + "/FineList/Hint"}, "zoneTooltip": {"ref": P + "/Tooltip"},
           "poopImage": {"ref": P + "/CarPicture/Poop"}, "poopAnimation": {"ref": P + "/CarPicture/Poop"},
           "laserHor": {"ref": P + "/CarPicture/Laser/Hor"}, "laserVert": {"ref": P + "/CarPicture/Laser/Vert"},
           "laserCar": {"ref": P + "/CarPicture/Laser/Tint"}, "laserBlock": {"ref": P + "/CarPicture/Laser"},
           "searchButton": {"ref": P + "/Search"},
           "plateNumber": {"ref": P + "/CarPicture/PlateBox/Plate"}, "plateRegion": {"ref": P + "/CarPicture/PlateBox/Region"},
           "windowTitle": {"ref": P + "/Header/Title"}, "checksAnimator": {"ref": P + "/Header/Title"},
           "finesSum": {"ref": P + "/FinesSum"}, "dialogBubble": {"ref": P + "/Bubble/Text"},
           "driverLicense": {"ref": L + "Licence"}, "driverLicenseForeign": {"ref": L + "ForeignLicence"},
           "driverPermissionForeign": {"ref": L + "Permit"}, "pda": {"ref": P + "/Pages/Database/Database"},
           "carDocs": {"ref": D + "Registration"}, "carTaxiDocs": {"ref": D + "TaxiLicence"},
           "carCargoDocs": {"ref": D + "CargoDocs"}, "carInsurance": {"ref": P + "/Pages/Insurance/Insurance"},
           "alcoTester": {"ref": P + "/Pages/Alco/AlcoTester"},
           "driverLicenseAnimator": {"ref": P + "/LicenceHolder"}, "docsAnimator": {"ref": P + "/Pages/Documents/DocSwitches"},
           "payButton": {"ref": P + "/Fine"}, "payButtonImage": {"ref": P + "/Fine"},
           "payButtonColorOrange": "#D9534F", "payButtonColorGrey": "#3B4050",
           "carImage": {"ref": P + "/CarPicture"}, "Panel": {"ref": P},
           "noMoreChecksPopup": "ui/CarStop/NoMoreChecks", "noMoreChecksAdsPopup": "ui/CarStop/NoMoreChecksAds",
           "linkersContainer": {"ref": P + "/Banners"},
           "license": {"ref": P + "/LicenceHolder/Cards"}, "noLicense": {"ref": P + "/LicenceHolder/NoLicence"},
           "helmetImage": {"ref": P + "/Helmet"}, "helmetDef": {"ref": P + "/Helmet/Def"},
           "helmetFaded": {"ref": P + "/Helmet/Faded"},
           "objectSwapper": {"ref": P + "/Pages/Documents/Blocks"}}
    root = obj(W, [stretch(), {"type": "CanvasGroup"}, {"type": "Animator", "fields": {"controller": "Popup"}},
                   {"type": "CarStopPopup", "fields": ctl}], [
        obj("Dimmer", [stretch(), img("#000000B3", True), {"type": "Dimmer"}]), panel])
    return root


write("CarStopPopup", window())


# ---------------------------------------------------------------- the summary and the no-checks window
def issue_block_template():
    n = "IssueBlock"
    return obj(n, [rt((1200, 96), (0, 0)), txt(46, "#E9E4D6", 3), loc("total"),
                   {"type": "IssueBlock", "fields": {"title": {"ref": n}, "value": {"ref": n + "/Value"},
                                                     "thumbUp": {"ref": n + "/Up"}, "thumbDown": {"ref": n + "/Down"}}}], [
        obj("Value", [rt((260, 96), (-110, 0), (1, 1), (1, 1), (1, 1)), txt(54, "#B8C4D6", 5, True)]),
        obj("Up", [rt((90, 96), (0, 0), (1, 1), (1, 1), (1, 1)), txt(54, "#3AA6A0", 4, text="\uf164")], active=False),
        obj("Down", [rt((90, 96), (0, 0), (1, 1), (1, 1), (1, 1)), txt(54, "#EF6F6A", 4, text="\uf165")], active=False)])


def summary():
    n = "IssuesMissed"
    S = n + "/Panel"
    SW2, SH2 = 1320, 2330
    x = 60

    def look(name, key, colour, icon, active=False):
        return obj(name, [rt((SW2 - 120, 130), (x, -620)), img(colour)], [
            obj("Icon", [rt((120, 130), (20, 0)), txt(70, LIGHT, 4, text=icon)]),
            obj("Text", [rt((SW2 - 300, 130), (150, 0)), txt(58, LIGHT, 3, True), loc(key)])], active=active)

    def block(name, key, y):
        return {"template": "ui/CarStop/IssueBlock", "name": name,
                "components": [rt((SW2 - 120, 96), (x, y)), loc(key)]}

    children = [
        obj("Title", [rt((SW2, 140), (0, -30)), txt(78, "#E9E4D6", 4, True), loc("summary_title")]),
        obj("CarWell", [rt((560, 410), (280, -180)), img("#3B4050")], [
            obj("Car", [stretch(), {"type": "RawImage", "fields": {"color": "#FFFFFF"}}])]),
        look("Released", "violator_released", "#3B4050", "\uf09c"),
        look("Good", "good_check", "#2A807B", "\uf00c"),
        look("Perfect", "perfect_check", "#B07A1E", "\uf005"),
        look("ArrestedRed", "violator_arrested", "#C23B32", "\uf023"),
        look("ArrestedYellow", "violator_arrested", "#B07A1E", "\uf023"),
        look("ArrestedGreen", "violator_arrested", "#2A807B", "\uf023"),
        obj("MissedLabel", [rt((SW2 - 120, 70), (x, -780)), txt(46, "#B8C4D6", 3), loc("missed_violations")]),
        obj("Missed", [rt((SW2 - 60, 270), (30, -860)), img("#3B4050", True), {"type": "Mask"},
                       {"type": "ScrollRect", "fields": {"horizontal": True, "vertical": False,
                                                         "content": {"ref": S + "/Missed/Items"}, "viewport": {"ref": S + "/Missed"}}}], [
            obj("Items", [rt((SW2 - 70, 250), (0, 0), (0.5, 0.5), (0.5, 0.5), (0.5, 0.5)),
                          {"type": "HorizontalLayoutGroup", "fields": {"spacing": 10, "childAlignment": 4,
                                                                       "childForceExpandWidth": False, "childForceExpandHeight": False}}])]),
        obj("Empty", [rt((SW2 - 120, 270), (x, -860)), img("#2A807B")], [
            obj("Icon", [rt((160, 270), (20, 0)), txt(100, "#F2A541", 4, text="\uf005")]),
            obj("Text", [rt((SW2 - 340, 270), (190, 0)), txt(54, LIGHT, 3, True)])], active=False),
        block("FinesIssued", "fines_issued", -1170),
        block("RankBonus", "rank_bonus", -1280),
        block("FineForArrest", "fine_for_arrest", -1390),
        block("FineForInspection", "fine_for_inspection", -1500),
        block("FineForStopping", "fine_for_stopping", -1610),
        block("ViolatorCatched", "violator_catched", -1720),
        obj("Line", [rt((SW2 - 120, 6), (x, -1840)), img("#3B4050")]),
        obj("TotalLabel", [rt((700, 140), (x, -1870)), txt(60, "#E9E4D6", 3, True), loc("total")]),
        obj("Total", [rt((560, 140), (-60, -1870), (1, 1), (1, 1), (1, 1)), txt(108, "#B8C4D6", 5, True)]),
        action_button("Continue", 280, -2110, 760, 160, "#2F6DB5", "\uf00c", "continue",
                      [call(n, "IssuesMissed", "onCloseClick")]),
    ]
    ctl = {"popupAnimationType": 0, "fineContainer": {"ref": S + "/Missed/Items"}, "carImage": {"ref": S + "/CarWell/Car"},
           "missedItemTemplate": "ui/CarStop/FineItem", "issuesSlider": {"ref": S + "/Missed"},
           "description": {"ref": S + "/Empty/Text"}, "emptyBlock": {"ref": S + "/Empty"},
           "violatorReleased": {"ref": S + "/Released"}, "goodCheck": {"ref": S + "/Good"},
           "perfectCheck": {"ref": S + "/Perfect"}, "violatorArrestedRed": {"ref": S + "/ArrestedRed"},
           "violatorArrestedYellow": {"ref": S + "/ArrestedYellow"}, "violatorArrestedGreen": {"ref": S + "/ArrestedGreen"},
           "finesIssued": {"ref": S + "/FinesIssued"}, "rankBonus": {"ref": S + "/RankBonus"},
           "fineForArrest": {"ref": S + "/FineForArrest"}, "fineForInspection": {"ref": S + "/FineForInspection"},
           "fineForStopping": {"ref": S + "/FineForStopping"}, "violatorCatched": {"ref": S + "/ViolatorCatched"},
           "totalMoney": {"ref": S + "/Total"}, "Panel": {"ref": S}}
    return obj(n, [stretch(), {"type": "CanvasGroup"}, {"type": "Animator", "fields": {"controller": "Popup"}},
                   {"type": "IssuesMissed", "fields": ctl}], [
        obj("Dimmer", [stretch(), img("#000000B3", True), {"type": "Dimmer"}]),
        obj("Panel", [rt((SW2, SH2), (0, 0), (0.5, 0.5), (0.5, 0.5), (0.5, 0.5)), img("#1E2A44F2", True)], children)])


def no_checks(name, ads):
    S = name + "/Panel"
    kids = [
        obj("Icon", [rt((1100, 200), (0, -60)), txt(150, "#F2A541", 4, text="\uf046")]),
        obj("Title", [rt((1000, 120), (50, -270)), txt(66, "#E9E4D6", 4, True), loc("no_checks_title")]),
        obj("Text", [rt((960, 200), (70, -400)), txt(50, "#B8C4D6", 4), loc("no_checks_desc")]),
    ]
    if ads:
        kids.append(obj("Video", [rt((900, 160), (100, -640)), img("#F2A541", True),
                                  button_adv([call(name, "NoMoreChecks", "onButtonAds")])], [
            obj("Icon", [rt((110, 160), (20, 0)), txt(60, INK, 4, text="\uf03d")]),
            obj("Label", [rt((740, 160), (140, 0)), txt(46, INK, 4, True), loc("no_checks_ads")])]))
    kids.append(action_button("Close", 250, -(840 if ads else 660), 600, 140, "#3B4050", "\uf00d", "close",
                              [call(name, "NoMoreChecks", "Hide")]))
    h = 1040 if ads else 860
    return obj(name, [stretch(), {"type": "CanvasGroup"}, {"type": "Animator", "fields": {"controller": "Popup"}},
                      {"type": "NoMoreChecks", "fields": {"popupAnimationType": 2}}], [
        obj("Dimmer", [stretch(), img("#000000B3", True), {"type": "Dimmer"}]),
        dict(obj("Panel", [rt((1100, h), (0, 0), (0.5, 0.5), (0.5, 0.5), (0.5, 0.5)), img("#1E2A44", True)], kids),
             scale=[0.87, 0.87, 1])])


write("IssueBlock", issue_block_template())
write("IssuesMissed", summary())
write("NoMoreChecks", no_checks("NoMoreChecks", False))
write("NoMoreChecksAds", no_checks("NoMoreChecksAds", True))
