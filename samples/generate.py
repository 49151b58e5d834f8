#!/usr/bin/env python3
"""Writes the sample pages of this directory: each page is described below in
a few calls of a small page builder, which turns them into the byte stream a
Videotex terminal receives. Run it from anywhere; it rewrites the .vdt files
beside it:

    python3 samples/generate.py
"""

import os
import sys
import unicodedata

BLACK, RED, GREEN, YELLOW, BLUE, MAGENTA, CYAN, WHITE = range(8)
COLOUR_NAMES = ["noir", "rouge", "vert", "jaune", "bleu", "magenta", "cyan", "blanc"]

NORMAL, DOUBLE_HEIGHT, DOUBLE_WIDTH, DOUBLE_SIZE = 0x4C, 0x4D, 0x4E, 0x4F

# Letters with a diacritical mark, as the supplementary set G2 builds them:
# the mark (G2 code) drawn first, the letter over it.
GRAVE, ACUTE, CIRCUMFLEX, DIAERESIS = 0x41, 0x42, 0x43, 0x48
MARKS = {"\u0300": GRAVE, "\u0301": ACUTE, "\u0302": CIRCUMFLEX, "\u0308": DIAERESIS}
ACCENTED = {}
for ch in "àâäèéêëìíîïòóôöùúûüÀÂÄÈÉÊËÌÍÎÏÒÓÔÖÙÚÛÜ":
    base, mark = unicodedata.normalize("NFD", ch)
    ACCENTED[ch] = (MARKS[mark], base)
# Symbols of G2 that have a glyph of their own.
G2_SYMBOLS = {"£": 0x23, "$": 0x24, "#": 0x26, "§": 0x27, "←": 0x2C, "↑": 0x2D, "→": 0x2E,
              "↓": 0x2F, "°": 0x30, "±": 0x31, "÷": 0x38, "¼": 0x3C, "½": 0x3D, "¾": 0x3E,
              "Œ": 0x6A, "œ": 0x7A, "ß": 0x7B}

SS2, SO, SI, REP, CAN, FF = 0x19, 0x0E, 0x0F, 0x12, 0x18, 0x0C
CR, LF, ESC, US = 0x0D, 0x0A, 0x1B, 0x1F


class Page:
    """A page being written: each call appends the bytes of one action."""

    def __init__(self):
        self.out = bytearray()
        self.in_mosaic = False  # SO seen since the last SI or US

    def raw(self, *codes):
        self.out.extend(codes)
        return self

    def clear(self):
        return self.raw(FF)

    def at(self, row, column):
        """Cursor to (row, column): row 0 is the status row, 1..24 the page.
        Like every US sequence it also resets the attributes to white on black,
        normal size, text mode."""
        self.in_mosaic = False
        return self.raw(US, 0x40 + row, 0x40 + column)

    def at_row(self, row):
        """Cursor to column 1 of `row`, in the decimal form of the address."""
        self.in_mosaic = False
        return self.raw(US, 0x30 + row // 10, 0x30 + row % 10)

    def fg(self, colour):
        return self.raw(ESC, 0x40 + colour)

    def bg(self, colour):
        """The background of the characters after the next space (delimiter)."""
        return self.raw(ESC, 0x50 + colour)

    def size(self, code):
        return self.raw(ESC, code)

    def inverse(self, on=True):
        return self.raw(ESC, 0x5D if on else 0x5C)

    def underline(self, on=True):
        """In text mode: underline from the next space on. In mosaic mode:
        separated mosaics at once."""
        return self.raw(ESC, 0x5A if on else 0x59)

    def text(self, s):
        """Characters in text mode (SI first when in mosaic mode, which also
        ends inverse video and underline)."""
        if self.in_mosaic:
            self.raw(SI)
            self.in_mosaic = False
        return self.write(s)

    def write(self, s):
        """Characters in the current mode; accented letters and G2 symbols
        through the single shift."""
        for ch in s:
            if ch in ACCENTED:
                mark, base = ACCENTED[ch]
                self.raw(SS2, mark, ord(base))
            elif ch in G2_SYMBOLS:
                self.raw(SS2, G2_SYMBOLS[ch])
            else:
                code = ord(ch)
                assert 0x20 <= code <= 0x7F, ch
                self.raw(code)
        return self

    def mosaic(self, *codes):
        """Mosaic mode (SO, which also ends inverse video, underline and
        sizes), then mosaic characters by their codes (0x20..0x3F, 0x60..0x7F)."""
        self.in_mosaic = True
        self.raw(SO)
        return self.raw(*codes)

    def repeat(self, n):
        """The last character n more times (1..63 in one go)."""
        while n > 0:
            step = min(n, 63)
            self.raw(REP, 0x40 + step)
            n -= step
        return self

    def clear_to_end_of_line(self):
        return self.raw(CAN)

    def select_drcs_bank(self, bank):
        """Bank 1 (G'0, used in text mode) or 2 (G'1, used in mosaic mode)
        is the one the next download fills."""
        return self.raw(US, 0x23, 0x20, 0x20, 0x20, 0x42 if bank == 1 else 0x43, 0x49)

    def download(self, first_code, patterns):
        """Character patterns for first_code and the codes after it; each
        pattern is ten rows of eight dots, '#' set, anything else clear."""
        self.raw(US, 0x23, first_code, 0x30)
        for n, rows in enumerate(patterns):
            if n:
                self.raw(0x30)  # another pattern follows, for the next code
            bits = "".join(row.ljust(8)[:8] for row in rows)
            assert len(rows) == 10, rows
            bits = "".join("1" if c == "#" else "0" for c in bits) + "0000"
            for i in range(14):
                self.raw(0x40 | int(bits[6 * i:6 * i + 6], 2))
        return self  # the next US (an address) ends the download

    def use_drcs(self, on=True, bank=1):
        if bank == 1:
            return self.raw(ESC, 0x28, 0x20, 0x42) if on else self.raw(ESC, 0x28, 0x40)
        return self.raw(ESC, 0x29, 0x20, 0x43) if on else self.raw(ESC, 0x29, 0x63)

    def status(self, s):
        """A text on the status row above the page."""
        self.at(0, 1)
        return self.text(s)

    def bytes(self):
        return bytes(self.out)


def mosaic_code(blocks):
    """The mosaic code for a cell given as three rows of two blocks, e.g.
    ["##", ".#", "#."]."""
    bits = 0
    for r, row in enumerate(blocks):
        for c, ch in enumerate(row):
            if ch == "#":
                bits |= 1 << (2 * r + c)
    return 0x20 + bits if bits < 32 else 0x60 + (bits - 32)


def title(page, s, colour=WHITE, background=BLUE):
    """A double-height title on rows 1-2 across a coloured band."""
    page.at(1, 1).bg(background).text(" ").clear_to_end_of_line()
    page.at(2, 1).bg(background).size(DOUBLE_HEIGHT).fg(colour).text(" " + s)
    return page.clear_to_end_of_line()


def colours():
    p = Page().clear().status("Quarmel  les huit couleurs")
    title(p, "Les huit couleurs")
    for i, name in enumerate(COLOUR_NAMES):
        row = 4 + 2 * i
        p.at(row, 2).fg(i if i != BLACK else WHITE).text(f"{name:<8}")
        # The same colour as a background: a space validates it.
        p.at(row, 12).bg(i).fg(WHITE if i in (BLACK, BLUE, RED, MAGENTA) else BLACK)
        p.text(f" fond {name:<8}")
        # And as a mosaic band, full blocks.
        p.at(row, 28).fg(i).mosaic(0x7F).repeat(11)
    p.at(22, 2).fg(CYAN).text("Texte ").fg(YELLOW).text("sur ").bg(RED).text(" fond rouge ")
    p.fg(GREEN).bg(BLUE).text(" puis bleu ")
    return p


def sizes():
    p = Page().clear().status("Quarmel  tailles, inverse, souligne")
    p.at(2, 1).size(DOUBLE_HEIGHT).fg(YELLOW).text("Double hauteur")
    p.at(4, 1).size(DOUBLE_WIDTH).fg(CYAN).text("Double largeur")
    p.at(7, 1).size(DOUBLE_SIZE).fg(GREEN).text("Double taille")
    p.at(9, 1).size(NORMAL).text("Taille normale, 40 colonnes par ligne.")
    p.at(11, 1).inverse().text("Video inverse").inverse(False).text(" et normale, ")
    p.inverse().fg(RED).text("en rouge").inverse(False)
    p.at(13, 1).fg(MAGENTA).bg(WHITE).inverse().text(" inverse sur fond blanc ")
    # The underline starts after the next space, its delimiter.
    p.at(15, 1).underline().text("Souligne apres l'espace: ce texte l'est.")
    p.at(16, 1).underline().text(" Tout souligne").underline(False).text(" puis plus rien")
    p.at(18, 1).underline().size(DOUBLE_HEIGHT).fg(YELLOW).text(" Haut et souligne")
    p.at(21, 1).size(DOUBLE_SIZE).inverse().fg(CYAN).text("GRAND")
    p.size(DOUBLE_WIDTH).inverse(False).fg(WHITE).text(" et large")
    p.at(23, 1).size(DOUBLE_SIZE).fg(RED).text("Fin")
    return p


def mosaics():
    p = Page().clear().status("Quarmel  mosaiques")
    title(p, "Mosaiques", background=MAGENTA)
    codes = list(range(0x20, 0x40)) + list(range(0x60, 0x80))
    for half, separated in ((0, False), (1, True)):
        p.at(4 + 5 * half, 1).fg(WHITE).text("disjointes" if separated else "jointives")
        for line in range(2):
            p.at(5 + 5 * half + 2 * line, 4).fg(YELLOW if line == 0 else CYAN)
            p.mosaic()
            if separated:
                p.underline()
            for code in codes[32 * line:32 * line + 32]:
                p.raw(code)
    # A little landscape made of mosaic runs (REP) in several colours.
    sky = mosaic_code(["##", "##", "##"])
    p.at(15, 1).fg(BLUE).mosaic(sky).repeat(39)
    p.at(16, 1).fg(BLUE).mosaic(sky).repeat(9).fg(YELLOW).bg(BLUE).raw(
        mosaic_code([".#", "##", "##"]), sky, mosaic_code(["#.", "##", "##"])).fg(BLUE).raw(
        sky).repeat(26)
    p.at(17, 1).fg(BLUE).mosaic(sky).repeat(9).fg(YELLOW).bg(BLUE).raw(
        mosaic_code(["##", "##", ".#"]), sky, mosaic_code(["##", "##", "#."])).fg(BLUE).raw(
        sky).repeat(26)
    for row, start in ((18, 30), (19, 24), (20, 18)):
        p.at(row, 1).fg(BLUE).mosaic(sky).repeat(start - 2)
        p.fg(GREEN).bg(BLUE).raw(mosaic_code([".#", "##", "##"]), sky).repeat(40 - start - 1)
    for row in (21, 22):
        p.at(row, 1).fg(GREEN).mosaic(sky).repeat(39)
    p.at(23, 1).fg(CYAN).mosaic(mosaic_code(["..", "##", ".."])).repeat(39)
    p.at(24, 1).fg(WHITE).bg(CYAN).text(" La mer, les champs et le soleil")
    return p


def accents():
    p = Page().clear().status("Quarmel  accents et symboles (G2)")
    title(p, "Accents et symboles", background=GREEN, colour=BLACK)
    p.at(5, 2).text("Élève à l'école, où l'on fête Noël.")
    p.at(7, 2).fg(YELLOW).text("à â ä è é ê ë î ï ô ö ù û ü")
    p.at(9, 2).fg(CYAN).text("À É È Ê Î Ô Ù Û")
    p.at(11, 2).size(DOUBLE_WIDTH).fg(GREEN).text("Déjà vu")
    p.at(14, 2).size(DOUBLE_SIZE).fg(MAGENTA).text("Crème brûlée")
    p.at(16, 2).fg(WHITE).text("Symboles: £ $ # § ° ± ÷ ¼ ½ ¾")
    p.at(18, 2).fg(YELLOW).text("Flèches:  ← ↑ → ↓")
    p.at(20, 2).fg(CYAN).text("Ligatures: Œuvre, cœur, Straße")
    p.at(22, 2).fg(WHITE).text("Prix: 12,50 F ou 1£ ; 20° ± 2°")
    return p


SHIP = ["        ", "   #    ", "   ##   ", "   ###  ", "   #### ", "   #    ",
        "########", " ###### ", "  ####  ", "        "]
HEART = ["        ", " ## ##  ", "####### ", "####### ", "####### ", " #####  ",
         "  ###   ", "   #    ", "        ", "        "]
SMILE = ["  ####  ", " #    # ", "# #  # #", "#      #", "# #  # #", "#  ##  #",
         " #    # ", "  ####  ", "        ", "        "]
SUN = ["#  #  # ", " # # #  ", "  ###   ", "### ### ", "  ###   ", " # # #  ",
       "#  #  # ", "        ", "        ", "        "]
WAVE = ["        ", "        ", "        ", " ##   ##", "#  # #  ", "    #   ",
        "        ", " ##   ##", "#  # #  ", "    #   "]
CHECK = ["# # # # ", " # # # #", "# # # # ", " # # # #", "# # # # ", " # # # #",
         "# # # # ", " # # # #", "# # # # ", " # # # #"]


def drcs():
    p = Page().clear().status("Quarmel  jeu de caracteres telecharge")
    title(p, "Caracteres telecharges", background=RED)
    p.at(4, 2).text("Les codes A..F du jeu G'0, avant leur")
    p.at(5, 2).text("chargement: des cases vides.")
    # Drawn first from the still blank bank: blank cells in their colours...
    p.at(7, 4).fg(YELLOW).use_drcs().write("A B C D E F").use_drcs(False)
    p.at(9, 4).size(DOUBLE_SIZE).fg(CYAN).use_drcs().write("ABCDEF").use_drcs(False)
    p.at(12, 4).fg(GREEN).bg(BLUE).use_drcs().write(" AAAAAAAAAA").use_drcs(False)
    # ...then the patterns arrive and every cell showing them is redrawn.
    p.select_drcs_bank(1).download(0x41, [SHIP, HEART, SMILE, SUN, WAVE, CHECK])
    p.at(14, 2).text("Puis le jeu arrive: chaque case d'un")
    p.at(15, 2).text("code charge est redessinee sur place.")
    # The mosaic bank G'1 too, used in mosaic mode.
    p.select_drcs_bank(2).download(0x61, [WAVE, SUN])
    p.at(17, 2).text("Jeu G'1, en mode mosaique:")
    p.at(19, 4).fg(BLUE).use_drcs(bank=2).mosaic(0x61).repeat(15).fg(YELLOW).raw(0x62)
    p.use_drcs(False, bank=2)
    p.at(21, 2).text("Et en texte: ").fg(RED).use_drcs().write("B").use_drcs(False)
    p.text(" Quarmel ").fg(YELLOW).use_drcs().write("D").use_drcs(False)
    return p


def editing():
    p = Page().clear().status("Quarmel  ligne de service: REP, CAN, US")
    title(p, "Adressage et edition", background=CYAN, colour=BLACK)
    # Cursor addressing in both forms, out of order.
    p.at(8, 30).fg(YELLOW).text("(8,30)")
    p.at(6, 10).fg(GREEN).text("(6,10)")
    p.at_row(10).fg(MAGENTA).text("ligne 10 par adresse decimale")
    p.at(12, 1).text("REP: ").write("*").repeat(34)
    p.at(13, 1).text("REP x100 ").write("=").repeat(99)
    # CAN clears from the cursor to the end of the line, in the background.
    p.at(17, 1).text("Cette ligne sera effacee a partir d'ici: XXXXXXXX")
    p.at(17, 26).clear_to_end_of_line()
    p.at(18, 1).bg(BLUE).text(" CAN en fond bleu:").clear_to_end_of_line()
    # Cursor moves by control codes: back space, tab, line feed, up.
    p.at(20, 5).text("ABC").raw(0x08, 0x08).fg(RED).write("b").raw(0x09).fg(GREEN).write("D")
    p.raw(LF).fg(CYAN).write("bas").raw(0x0B, 0x0B).fg(YELLOW).write("haut")
    p.at(23, 1).raw(CR).fg(WHITE).text("Retour chariot").raw(CR, LF).text("ligne 24")
    return p


def showcase():
    p = Page().clear().status("Quarmel  exemple de page")
    # Title band, double size, on a blue background.
    p.at(1, 1).fg(BLUE).mosaic(0x7F).repeat(39)
    p.at(2, 1).bg(BLUE).text(" ").clear_to_end_of_line()
    p.at(3, 1).bg(BLUE).size(DOUBLE_SIZE).fg(YELLOW).text(" QUARMEL").clear_to_end_of_line()
    p.at(4, 1).fg(BLUE).mosaic(0x7F).repeat(39)
    p.select_drcs_bank(1).download(0x41, [SHIP, HEART, SMILE, SUN])
    p.at(6, 2).fg(CYAN).text("Le vidéotex ").fg(WHITE).text("à l'écran, en couleurs:")
    for i in range(1, 8):
        p.at(8, 2 + 5 * (i - 1)).fg(i).mosaic(0x7F).repeat(3)
    p.at(9, 2).fg(MAGENTA).mosaic().underline()
    for _ in range(35):
        p.raw(mosaic_code(["#.", ".#", "#."]))
    p.at(11, 2).size(DOUBLE_HEIGHT).fg(GREEN).text("Double hauteur, ").size(NORMAL)
    p.fg(WHITE).inverse().text("inverse").inverse(False)
    p.at(13, 2).fg(YELLOW).use_drcs().write("A B C D").use_drcs(False)
    p.fg(WHITE).text(" jeu téléchargé")
    p.at(15, 2).underline().text("Souligné: après l'espace.")
    p.at(17, 2).fg(CYAN).text("Symboles: £ ° ± ¼ ½ → ← œ ß")
    # A mosaic landscape at the bottom.
    sky = mosaic_code(["##", "##", "##"])
    p.at(19, 1).fg(BLUE).mosaic(sky).repeat(31).fg(YELLOW).bg(BLUE).raw(
        mosaic_code([".#", "##", "##"]), sky, mosaic_code(["#.", "##", "##"])).fg(BLUE).raw(
        sky).repeat(4)
    for row, start in ((20, 28), (21, 20), (22, 12)):
        p.at(row, 1).fg(BLUE).mosaic(sky).repeat(start - 2)
        p.fg(GREEN).bg(BLUE).raw(mosaic_code([".#", "##", "##"]), sky).repeat(40 - start - 1)
    p.at(23, 1).fg(GREEN).mosaic(sky).repeat(39)
    p.at(24, 1).bg(GREEN).fg(BLACK).text(" Pages faites par quarmel-render")
    p.clear_to_end_of_line()
    return p


PAGES = {
    "colours.vdt": colours,
    "sizes.vdt": sizes,
    "mosaics.vdt": mosaics,
    "accents.vdt": accents,
    "drcs.vdt": drcs,
    "editing.vdt": editing,
    "showcase.vdt": showcase,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, make in PAGES.items():
        data = make().bytes()
        with open(os.path.join(here, name), "wb") as f:
            f.write(data)
        print(f"{name}: {len(data)} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
