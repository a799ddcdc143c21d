#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the program's own pictures into app/pictures/: the ten toolbar pictures, the icons
of the info window and of the two error windows, and Insructions.gif, the short description of
the source text and of the adapter shown by the instruction window; and into data/icons/ the
program's icon for the desktop (the Burn picture as SVG and as PNG in several sizes).

Needs Python 3 with PIL (Debian: python3-pil, for the system's /usr/bin/python3). Run from
anywhere:
    /usr/bin/python3 scripts/make-pictures.py
The pictures are committed; run it again only after changing a drawing.
"""

import math
import os

from PIL import Image, ImageDraw, ImageFont

HIER = os.path.dirname(os.path.abspath(__file__))
ZIEL = os.path.join(HIER, "..", "app", "pictures")
SCHRIFTEN = "/usr/share/fonts/truetype/dejavu/"

# Small pictures are drawn four times larger and scaled down, which smooths their edges.
FAKTOR = 4


def schrift(name, groesse):
    return ImageFont.truetype(os.path.join(SCHRIFTEN, name), groesse)


def leinwand(groesse):
    bild = Image.new("RGBA", (groesse * FAKTOR, groesse * FAKTOR), (0, 0, 0, 0))
    return bild, ImageDraw.Draw(bild)


def speichern(bild, groesse, name):
    bild.resize((groesse, groesse), Image.LANCZOS).save(os.path.join(ZIEL, name))


def s(*werte):
    """Coordinates of a 16-pixel drawing on the enlarged canvas."""
    return [v * FAKTOR for v in werte]


SCHWARZ = (0, 0, 0, 255)
GRAU = (90, 90, 90, 255)
CHIP = (40, 40, 48, 255)
BEIN = (170, 170, 170, 255)
GRUEN = (0, 140, 0, 255)
ROT = (210, 30, 20, 255)
GELB = (255, 200, 40, 255)
ORANGE = (250, 120, 20, 255)
BLAU = (30, 80, 200, 255)
WEISS = (255, 255, 255, 255)


class Pil:
    """Draws in the coordinates of a 16-pixel drawing onto a PIL canvas, faktor times larger."""

    def __init__(self, d, faktor=FAKTOR):
        self.d, self.f = d, faktor

    def _p(self, *werte):
        return [v * self.f for v in werte]

    def rechteck(self, x0, y0, x1, y1, farbe):
        self.d.rectangle(self._p(x0, y0, x1, y1), fill=farbe)

    def vieleck(self, punkte, farbe):
        self.d.polygon([tuple(self._p(*p)) for p in punkte], fill=farbe)

    def halbkreis(self, x0, y0, x1, y1, farbe):
        """The lower half of the circle in the box."""
        self.d.pieslice(self._p(x0, y0, x1, y1), 0, 180, fill=farbe)


class Svg:
    """The same drawing as an SVG document of 16 by 16 units."""

    def __init__(self):
        self.teile = []

    @staticmethod
    def _farbe(farbe):
        return "#%02x%02x%02x" % farbe[:3]

    def rechteck(self, x0, y0, x1, y1, farbe):
        self.teile.append('<rect x="%g" y="%g" width="%g" height="%g" fill="%s"/>'
                          % (x0, y0, x1 - x0, y1 - y0, self._farbe(farbe)))

    def vieleck(self, punkte, farbe):
        self.teile.append('<polygon points="%s" fill="%s"/>'
                          % (" ".join("%g,%g" % p for p in punkte), self._farbe(farbe)))

    def halbkreis(self, x0, y0, x1, y1, farbe):
        r, cy = (x1 - x0) / 2, (y0 + y1) / 2
        self.teile.append('<path d="M %g %g A %g %g 0 0 0 %g %g Z" fill="%s"/>'
                          % (x0, cy, r, r, x1, cy, self._farbe(farbe)))

    def text(self):
        return ('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" '
                'viewBox="0 0 16 16">\n  ' + "\n  ".join(self.teile) + "\n</svg>\n")


def chip(z, x0, y0, x1, y1):
    """A DIL package seen from above, with four legs a side."""
    for i in range(4):
        y = y0 + 1 + i * (y1 - y0 - 2) / 3.0
        z.rechteck(x0 - 1.5, y - 0.4, x0, y + 0.6, BEIN)
        z.rechteck(x1, y - 0.4, x1 + 1.5, y + 0.6, BEIN)
    z.rechteck(x0, y0, x1, y1, CHIP)
    z.halbkreis((x0 + x1) / 2 - 1, y0 - 1, (x0 + x1) / 2 + 1, y0 + 1, GRAU)


def pfeil(d, x0, y0, x1, y1, farbe, breite=1.6):
    """A straight arrow from (x0, y0) to (x1, y1) with a filled head."""
    winkel = math.atan2(y1 - y0, x1 - x0)
    kopf = 3.2
    bx = x1 - kopf * math.cos(winkel)
    by = y1 - kopf * math.sin(winkel)
    d.line(s(x0, y0, bx, by), fill=farbe, width=int(breite * FAKTOR))
    links = (bx + kopf * 0.6 * math.sin(winkel), by - kopf * 0.6 * math.cos(winkel))
    rechts = (bx - kopf * 0.6 * math.sin(winkel), by + kopf * 0.6 * math.cos(winkel))
    d.polygon([tuple(s(x1, y1)), tuple(s(*links)), tuple(s(*rechts))], fill=farbe)


def lesen():
    # A green arrow coming up out of the chip: the content goes to the editor.
    bild, d = leinwand(16)
    chip(Pil(d), 4, 8, 12, 15)
    pfeil(d, 8, 10, 8, 0.5, GRUEN, 2.2)
    speichern(bild, 16, "lesen.png")


def brennen_zeichnen(z):
    # A flame over the chip.
    chip(z, 4, 10, 12, 15.5)
    z.vieleck([(8, 0.3), (12, 5), (11.5, 9), (4.5, 9), (4, 5.5), (6, 3.5), (6.5, 6)], ORANGE)
    z.vieleck([(8.2, 3.5), (10.3, 6.5), (10, 9), (6, 9), (6.3, 7), (7.3, 7.5)], GELB)


def brennen():
    bild, d = leinwand(16)
    brennen_zeichnen(Pil(d))
    speichern(bild, 16, "brennen.png")


# --- The program's icon: the Burn picture, as SVG and in the sizes desktops ask for -----------

ICONS = os.path.join(HIER, "..", "data", "icons")
ICON_GROESSEN = (16, 24, 32, 48, 64, 128, 256)


def icons():
    os.makedirs(ICONS, exist_ok=True)
    svg = Svg()
    brennen_zeichnen(svg)
    with open(os.path.join(ICONS, "zub.svg"), "w", encoding="utf-8") as datei:
        datei.write(svg.text())
    for groesse in ICON_GROESSEN:
        bild = Image.new("RGBA", (groesse * FAKTOR, groesse * FAKTOR), (0, 0, 0, 0))
        brennen_zeichnen(Pil(ImageDraw.Draw(bild), groesse * FAKTOR / 16))
        bild.resize((groesse, groesse), Image.LANCZOS).save(
            os.path.join(ICONS, "zub-%d.png" % groesse))


def zeichen_ueber_chip(name, farbe, striche):
    # Two strokes in one colour over the chip.
    bild, d = leinwand(16)
    chip(Pil(d), 4, 10, 12, 15.5)
    for strich in striche:
        d.line(s(*strich), fill=farbe, width=int(2.2 * FAKTOR))
    speichern(bild, 16, name)


def pruefen():
    # A green tick over the chip: the chip holds the text.
    zeichen_ueber_chip("pruefen.png", GRUEN, [(2.5, 4.5, 6.5, 8.5), (6.5, 8.5, 14, 0.8)])


def loeschen():
    # A red cross over the chip: every byte back to FFh.
    zeichen_ueber_chip("loeschen.png", ROT, [(4, 0.8, 12, 8.5), (12, 0.8, 4, 8.5)])


def raster():
    # A grid of bytes, two of them marked: the second view of the text, byte by byte.
    bild, d = leinwand(16)
    d.rectangle(s(1, 2, 15, 14), fill=WEISS, outline=SCHWARZ, width=FAKTOR)
    d.rectangle(s(4.5, 5, 7.5, 8), fill=GELB)
    d.rectangle(s(8.5, 8, 11.5, 11), fill=(255, 120, 110, 255))
    for x in (4.5, 8, 11.5):
        d.line(s(x, 2, x, 14), fill=GRAU, width=FAKTOR // 2)
    for y in (5, 8, 11):
        d.line(s(1, y, 15, y), fill=GRAU, width=FAKTOR // 2)
    d.rectangle(s(1, 2, 15, 14), outline=BLAU, width=FAKTOR)
    speichern(bild, 16, "raster.png")


def oeffnen():
    # An open folder.
    bild, d = leinwand(16)
    d.polygon([tuple(s(*p)) for p in [(0.5, 3), (5, 3), (6.5, 4.5), (13, 4.5), (13, 13.5),
                                      (0.5, 13.5)]], fill=(200, 150, 40, 255), outline=SCHWARZ)
    d.polygon([tuple(s(*p)) for p in [(3, 7), (15.5, 7), (13, 13.5), (0.5, 13.5)]],
              fill=(250, 210, 90, 255), outline=SCHWARZ)
    speichern(bild, 16, "oeffnen.png")


def speichern_bild():
    # A floppy disk.
    bild, d = leinwand(16)
    d.polygon([tuple(s(*p)) for p in [(1, 1), (13, 1), (15, 3), (15, 15), (1, 15)]],
              fill=BLAU, outline=SCHWARZ)
    d.rectangle(s(4, 1, 12, 6), fill=(220, 220, 220, 255), outline=SCHWARZ)
    d.rectangle(s(9.5, 2, 11, 5), fill=BLAU)
    d.rectangle(s(3.5, 9, 12.5, 15), fill=WEISS, outline=SCHWARZ)
    for y in (11, 13):
        d.line(s(5, y, 11, y), fill=GRAU, width=FAKTOR // 2)
    speichern(bild, 16, "speichern.png")


def optionen():
    # Three sliders.
    bild, d = leinwand(16)
    for i, knopf in enumerate((10, 5, 12)):
        y = 3 + i * 5
        d.line(s(1.5, y, 14.5, y), fill=GRAU, width=FAKTOR)
        d.rectangle(s(knopf - 1.6, y - 2.2, knopf + 1.6, y + 2.2), fill=(210, 210, 210, 255),
                    outline=SCHWARZ)
    speichern(bild, 16, "optionen.png")


def hilfe():
    # A page with a question mark.
    bild, d = leinwand(16)
    d.polygon([tuple(s(*p)) for p in [(2.5, 0.5), (10.5, 0.5), (13.5, 3.5), (13.5, 15.5),
                                      (2.5, 15.5)]], fill=WEISS, outline=SCHWARZ)
    d.polygon([tuple(s(*p)) for p in [(10.5, 0.5), (10.5, 3.5), (13.5, 3.5)]],
              fill=(200, 200, 200, 255), outline=SCHWARZ)
    f = schrift("DejaVuSans-Bold.ttf", 11 * FAKTOR)
    d.text(s(8, 9), "?", font=f, fill=BLAU, anchor="mm")
    speichern(bild, 16, "hilfe.png")


def info(groesse, name):
    # A blue disc with a white "i".
    bild, d = leinwand(groesse)
    k = groesse * FAKTOR
    d.ellipse((FAKTOR // 2, FAKTOR // 2, k - FAKTOR // 2 - 1, k - FAKTOR // 2 - 1), fill=BLAU,
              outline=(10, 40, 120, 255), width=max(FAKTOR // 2, k // 32))
    f = schrift("DejaVuSerif-Bold.ttf", int(k * 0.72))
    d.text((k / 2, k * 0.53), "i", font=f, fill=WEISS, anchor="mm")
    speichern(bild, groesse, name)


def stop():
    # A red octagon with a white rim and the word STOP.
    bild, d = leinwand(32)
    k = 32 * FAKTOR
    m = k / 2

    def achteck(r):
        return [(m + r * math.cos(math.radians(22.5 + 45 * i)),
                 m + r * math.sin(math.radians(22.5 + 45 * i))) for i in range(8)]

    d.polygon(achteck(k * 0.49), fill=(120, 0, 0, 255))
    d.polygon(achteck(k * 0.46), fill=WEISS)
    d.polygon(achteck(k * 0.41), fill=ROT)
    f = schrift("DejaVuSans-Bold.ttf", int(k * 0.25))
    d.text((m, m), "STOP", font=f, fill=WEISS, anchor="mm")
    speichern(bild, 32, "stop.png")


def fehler():
    # A white X on a red disc.
    bild, d = leinwand(32)
    k = 32 * FAKTOR
    d.ellipse((FAKTOR, FAKTOR, k - FAKTOR - 1, k - FAKTOR - 1), fill=ROT,
              outline=(120, 0, 0, 255), width=FAKTOR)
    a, b = k * 0.3, k * 0.7
    breite = int(k * 0.11)
    d.line((a, a, b, b), fill=WEISS, width=breite)
    d.line((a, b, b, a), fill=WEISS, width=breite)
    speichern(bild, 32, "fehler.png")


# --- Insructions.gif --------------------------------------------------------------------------

BREITE, HOEHE = 761, 1083


def anleitung():
    bild = Image.new("RGB", (BREITE, HOEHE), (255, 255, 255))
    d = ImageDraw.Draw(bild)
    titel = schrift("DejaVuSans-Bold.ttf", 20)
    kopf = schrift("DejaVuSans-Bold.ttf", 15)
    text = schrift("DejaVuSans.ttf", 12)
    fett = schrift("DejaVuSans-Bold.ttf", 12)
    mono = schrift("DejaVuSansMono.ttf", 12)
    monofett = schrift("DejaVuSansMono-Bold.ttf", 12)
    schwarz, grau, blau, rot = (0, 0, 0), (110, 110, 110), (20, 60, 170), (190, 20, 20)
    hell = (238, 242, 250)

    d.text((20, 14), "ZUB – Kurzbeschreibung", font=titel, fill=blau)
    d.line((20, 44, BREITE - 20, 44), fill=blau, width=2)

    y = 56
    d.text((20, y), "1. Dateneingabe", font=kopf, fill=schwarz)
    y += 24
    for zeile in (
        "Die erste Zeile wählt die Schreibweise (.FORMAT=...). Leere Zeilen und Zeilen, die mit",
        "einem Leerzeichen oder \";\" beginnen, werden überlesen. Adressen, die der Text nicht",
        "nennt, werden mit 0 gebrannt. Beim ersten Fehler wird nichts geschrieben: die Meldung",
        "steht unter dem Editor, die fehlerhafte Zeile wird markiert.",
    ):
        d.text((28, y), zeile, font=text, fill=schwarz)
        y += 17
    y += 8

    def kasten(y, name, erklaerung, beispiele, breite_code=230):
        hoehe = 26 + 16 * max(len(beispiele), len(erklaerung))
        d.rectangle((20, y, BREITE - 20, y + hoehe), fill=hell, outline=(170, 180, 200))
        d.text((30, y + 6), name, font=fett, fill=blau)
        for i, (code, hinweis) in enumerate(beispiele):
            d.text((40, y + 24 + 16 * i), code, font=monofett if i == 0 else mono, fill=schwarz)
            if hinweis:
                d.text((40 + breite_code, y + 24 + 16 * i), hinweis, font=text, fill=grau)
        for i, zeile in enumerate(erklaerung):
            d.text((40 + breite_code + 190, y + 24 + 16 * i), zeile, font=text, fill=schwarz)
        return y + hoehe + 8

    y = kasten(y, "HEX – Adresse und Wert hexadezimal", [
        "Adresse : Wert,",
        "Wert 00 bis FF",
    ], [
        (".FORMAT=HEX", ""),
        ("0000:FF", "255 an Adresse 0"),
        ("0001:3A", "58 an Adresse 1"),
    ])
    y = kasten(y, "DEZ – Adresse und Wert dezimal", [
        "Adresse : Wert,",
        "Wert 0 bis 255",
    ], [
        (".FORMAT=DEZ", ""),
        ("0005:007", "7 an Adresse 5"),
        ("0006:255", "255 an Adresse 6"),
    ])
    y = kasten(y, "BIN – Adresse und Wert als Bitfolge", [
        "Adresse : Wert,",
        "nur Ziffern 0 und 1",
    ], [
        (".FORMAT=BIN", ""),
        ("000000000101:00000111", "7 an Adresse 5"),
    ])
    y = kasten(y, "ASCII – Adresse dezimal, ein Zeichen", [
        "Adresse : \"Zeichen\",",
        "genau ein Zeichen",
    ], [
        (".FORMAT=ASCII", ""),
        ("0010:\"A\"", "65 (A) an Adresse 10"),
        ("0011:\" \"", "32 an Adresse 11"),
    ])
    y = kasten(y, "SELF – freie Form ohne Adressen", [
        "Jeder Wert kommt an die",
        "aktuelle Adresse, die dann",
        "um 1 weiterzählt; .ORG$ hex,",
        ".ORG% dez, .ORG# binär",
        "setzt sie neu.",
    ], [
        (".FORMAT=SELF", ""),
        ("\"Hallo\"", "Zeichen ab Adresse 0"),
        ("$0D", "hexadezimal: 13"),
        ("%10", "dezimal: 10"),
        ("#101", "binär: 5"),
        (".ORG$10", "weiter ab Adresse 16"),
    ])

    d.text((20, y), "2. Hardware: der Programmer am Parallelport", font=kopf, fill=schwarz)
    y += 26
    for zeile in (
        "Der Adapter hat keine eigene Logik: das Programm bewegt Takt- und Datenleitung selbst,",
        "Flanke für Flanke, über drei Register des Parallelports (Basisadresse in den Optionen,",
        "LPT1 = 888, LPT2 = 632).",
    ):
        d.text((28, y), zeile, font=text, fill=schwarz)
        y += 17
    y += 12

    # The port on the left, the chip on the right, the three wires between them.
    px0, px1 = 30, 300
    cx0, cx1 = 500, 640
    oben = y
    reg = [
        ("Datenregister (Basis + 0)", "Bit 0  (D0, Pin 2)", "SCL", "Takt", oben + 30),
        ("Steuerregister (Basis + 2)", "Bit 0  (Strobe, Pin 1)", "SDA", "Daten", oben + 90),
        ("Statusregister (Basis + 1)", "Statuseingang", "SDA", "zurückgelesen", oben + 150),
    ]
    d.rectangle((px0, oben, px1, oben + 190), outline=schwarz, width=2)
    d.text((px0 + 8, oben + 6), "PC-Parallelport", font=fett, fill=schwarz)
    for name, bit, _, _, ry in reg:
        d.text((px0 + 10, ry), name, font=text, fill=schwarz)
        d.text((px0 + 10, ry + 16), bit, font=mono, fill=blau)

    d.rectangle((cx0, oben + 20, cx1, oben + 180), fill=(50, 50, 60), outline=schwarz)
    d.text(((cx0 + cx1) / 2, oben + 34), "24Cxx", font=fett, fill=(255, 255, 255), anchor="mm")
    stifte_links = ["1 A0", "2 A1", "3 A2", "4 GND"]
    stifte_rechts = ["8 VCC", "7 WP", "6 SCL", "5 SDA"]
    for i in range(4):
        sy = oben + 55 + i * 32
        d.text((cx0 + 8, sy), stifte_links[i], font=mono, fill=(255, 255, 255))
        d.text((cx1 - 8, sy), stifte_rechts[i], font=mono, fill=(255, 255, 255), anchor="ra")
        d.rectangle((cx0 - 10, sy + 4, cx0, sy + 10), fill=(170, 170, 170))
        d.rectangle((cx1, sy + 4, cx1 + 10, sy + 10), fill=(170, 170, 170))

    scl_y = oben + 55 + 2 * 32 + 7
    sda_y = oben + 55 + 3 * 32 + 7
    rechts_x = cx1 + 10
    # SCL: data register bit 0 -> pin 6
    d.line((px1, reg[0][4] + 22, 420, reg[0][4] + 22), fill=rot, width=2)
    d.line((420, reg[0][4] + 22, 420, oben - 6), fill=rot, width=2)
    d.line((420, oben - 6, 700, oben - 6), fill=rot, width=2)
    d.line((700, oben - 6, 700, scl_y), fill=rot, width=2)
    d.line((rechts_x, scl_y, 700, scl_y), fill=rot, width=2)
    d.polygon([(rechts_x, scl_y), (rechts_x + 8, scl_y - 4), (rechts_x + 8, scl_y + 4)], fill=rot)
    d.text((430, oben - 22), "SCL (Takt)", font=fett, fill=rot)
    # SDA: control register bit 0 -> pin 5, and read back on a status input
    blau2 = (0, 110, 0)
    d.line((px1, reg[1][4] + 22, 440, reg[1][4] + 22), fill=blau2, width=2)
    d.line((440, reg[1][4] + 22, 440, oben + 200), fill=blau2, width=2)
    d.line((440, oben + 200, 720, oben + 200), fill=blau2, width=2)
    d.line((720, oben + 200, 720, sda_y), fill=blau2, width=2)
    d.line((rechts_x, sda_y, 720, sda_y), fill=blau2, width=2)
    d.polygon([(rechts_x, sda_y), (rechts_x + 8, sda_y - 4), (rechts_x + 8, sda_y + 4)],
              fill=blau2)
    d.line((px1, reg[2][4] + 22, 440, reg[2][4] + 22), fill=blau2, width=2)
    d.ellipse((436, reg[2][4] + 18, 444, reg[2][4] + 26), fill=blau2)
    d.polygon([(px1, reg[2][4] + 22), (px1 + 8, reg[2][4] + 18), (px1 + 8, reg[2][4] + 26)],
              fill=blau2)
    d.text((450, oben + 204), "SDA (Daten)", font=fett, fill=blau2)
    # A0..A2, WP and GND to ground, VCC to +5 V
    d.text((px0, oben + 198), "Am IC: A0, A1, A2, WP, GND an Masse; VCC an +5 V", font=text,
           fill=schwarz)

    y = oben + 226
    for zeile, f in (
        ("Datenregister Bit 0 treibt die Taktleitung SCL: 1 = Takt high, 0 = Takt low.", text),
        ("Steuerregister Bit 0 treibt die Datenleitung SDA: 1 = freigegeben, 0 = auf low gezogen.",
         text),
        ("Der Pegel von SDA kommt über einen Statuseingang zurück; das Programm vergleicht das", text),
        ("ganze Statusbyte mit zwei Messungen, die es vor jedem Zugriff nimmt. Die übrigen", text),
        ("Statuseingänge müssen daher ruhig bleiben. Alle anderen Bits werden als 0 geschrieben.",
         text),
        ("SDA und SCL brauchen je einen Pull-up-Widerstand (etwa 4,7 kΩ) nach +5 V; eine", text),
        ("Invertierung zwischen Registerbit und Leitung (z. B. Strobe) gleicht der Adapter aus.",
         text),
    ):
        d.text((28, y), zeile, font=f, fill=schwarz)
        y += 17

    d.line((20, HOEHE - 30, BREITE - 20, HOEHE - 30), fill=blau, width=1)
    d.text((20, HOEHE - 24), "Typen: 24C01 (128 Byte), 24C02 (256), 24C04 (512), 24C08 (1024), "
           "24C16 (2048)", font=text, fill=grau)
    assert y < HOEHE - 36, y
    bild.convert("P", palette=Image.ADAPTIVE, colors=64).save(
        os.path.join(ZIEL, "Insructions.gif"))


def main():
    os.makedirs(ZIEL, exist_ok=True)
    lesen()
    brennen()
    oeffnen()
    speichern_bild()
    optionen()
    hilfe()
    info(15, "info_klein.png")
    info(32, "info.png")
    pruefen()
    loeschen()
    raster()
    stop()
    fehler()
    anleitung()
    icons()


if __name__ == "__main__":
    main()
