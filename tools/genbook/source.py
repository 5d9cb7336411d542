# SPDX-License-Identifier: MIT
"""Reads a book of the source database (oshb.sqlite, as Debian's
bibledit-data ships it) into verses of consonantal text.

Where the Masoretic text writes a word one way (the written form) and reads
it another (the read form), the database has the unpointed written word, a
space, an empty row, then each piece of the pointed read form after a "/"
row. A written word that is not read has the empty row and no "/" row; a
read form with no written word has "/" rows and no empty row. Such places
become "(written) [read]", "(written)" or "[read]" in the verse text.

Beside the consonantal text each verse gets its marked text: the same
words with their vowel points and accents, maqaf (U+05BE), sof pasuq
(U+05C3) and paseq (U+05C0) as themselves, the written form of a
written/read place without marks and the read form with them. Dropping the
marks from the marked text (`strip_marks`) gives the consonantal text.

Standalone setuma (ס) and petucha (פ) rows end a section after their verse.
Anything else the reader cannot turn into text or marks is noted in the
book's `unplaced` list instead of being guessed at.
"""
import collections
import re

# Book numbers of the database.
EXODUS, RUTH, ESTHER, SONG = 2, 8, 17, 22
BOOK_NAMES = {EXODUS: "Exodus", RUTH: "Ruth", ESTHER: "Esther", SONG: "Song of Songs"}

MARKER = ""  # the empty row that follows a written word
PIECE = "/"  # the row before each piece of a read form
SETUMA, PETUCHA = "ס", "פ"

# Vowel points, dagesh, shin and sin dots: a word with none is unpointed.
POINTS = re.compile("[\u05b0-\u05bc\u05c1\u05c2\u05c7]")
LETTERS = re.compile("[\u05d0-\u05ea]")

# A place of the text: chapter, verse, the written form and the read form
# (either may be empty, never both).
Pair = collections.namedtuple("Pair", "chapter verse written read")
# Something of the source that the reader left out: where, what kind of
# thing and the word it concerns.
Unplaced = collections.namedtuple("Unplaced", "chapter verse what word")


class Book:
    def __init__(self):
        self.verses = {}  # (chapter, verse): text
        self.marked = {}  # (chapter, verse): marked text
        self.numbered = set()  # every (chapter, verse) that has a row
        self.section_ends = set()  # verses followed by a setuma or petucha
        self.setuma = 0
        self.petucha = 0
        self.pairs = []
        self.unplaced = []


def consonants(word):
    """Letters, maqaf as "-" and sof pasuq as ":"; points, accents, paseq
    and the "/" morpheme marks dropped."""
    out = []
    for ch in word:
        code = ord(ch)
        if ch == "\u05be":
            out.append("-")
        elif ch == "\u05c3":
            out.append(":")
        elif ch == "\u05c0" or ch == "/" or 0x0591 <= code <= 0x05C7:
            continue
        else:
            out.append(ch)
    return "".join(out)


def marked(word):
    """The word with its points and accents; only the "/" morpheme marks
    dropped."""
    return word.replace("/", "")


def tidy_marked(text):
    """tidy() for marked text: one space between words, none before sof
    pasuq or around maqaf; a paseq keeps a space on each side."""
    text = re.sub(r"\s+", " ", text).strip()
    text = re.sub(" +\u05c3", "\u05c3", text)
    return re.sub(" *\u05be *", "\u05be", text)


def strip_marks(text):
    """The consonantal text of a marked text."""
    return tidy(consonants(text))


def is_word(text):
    return LETTERS.search(text) is not None


def tidy(text):
    """One space between words, none before sof pasuq or around maqaf."""
    text = re.sub(r"\s+", " ", text).strip()
    text = re.sub(r" +:", ":", text)
    return re.sub(r" *- *", "-", text)


class Verse:
    """The pieces of one verse as they are read: their text, the source
    word of each (None for a mark) and which of them are in brackets."""

    def __init__(self):
        self.parts = []
        self.marks = []  # each part's marked text
        self.raws = []
        self.marked = set()
        self.last_word = None  # index of the last word, which an empty row refers to

    def add(self, raw):
        text = consonants(raw)
        if is_word(text):
            self.last_word = len(self.parts)
        self.parts.append(text)
        self.marks.append(marked(raw))
        self.raws.append(raw)

    def add_mark(self, text, marked_text):
        self.marked.add(len(self.parts))
        self.parts.append(text)
        self.marks.append(marked_text)
        self.raws.append(None)

    def last_raw(self):
        return self.raws[self.last_word] if self.last_word is not None else ""

    def text(self):
        return tidy("".join(self.parts))

    def marked_text(self):
        return tidy_marked("".join(self.marks))


def read_pieces(rows, at):
    """The read form whose first "/" row is at `at`: its pieces joined, the
    same with their marks, and the index of the first row after it."""
    key = rows[at][:2] if at < len(rows) else None
    pieces = []
    while at + 1 < len(rows) and rows[at][2] == PIECE and rows[at + 1][:2] == key:
        pieces.append(rows[at + 1][2])
        at += 2
    return tidy("".join(consonants(p) for p in pieces)), tidy_marked("".join(pieces)), at


def written_word(verse):
    """Index of the verse's last word when it is an unmarked unpointed word
    (a written form), else None."""
    w = verse.last_word
    if w is None or w in verse.marked or POINTS.search(verse.raws[w]):
        return None
    return w


def take_variant(book, verse, key, rows, at):
    """Handles the empty row or the "/" row at `at`; returns the index of the
    first row after the place."""
    has_marker = rows[at][2] == MARKER
    read, read_marked, after = read_pieces(rows, at + 1 if has_marker else at)
    w = written_word(verse) if has_marker else None
    before = consonants(verse.last_raw())
    if has_marker and w is None:
        if verse.last_word in verse.marked:
            what = "a second reading for one written word"
        elif read:
            what = "a reading after a pointed word"
        else:
            what = "an empty reading after a pointed word"
        book.unplaced.append(Unplaced(key[0], key[1], what, before + (" " + read if read else "")))
        return after
    if not has_marker and not read:
        what = "an empty reading with no written word"
        book.unplaced.append(Unplaced(key[0], key[1], what, before))
        return after
    written = ""
    if w is not None:
        written = verse.parts[w]
        verse.parts[w] = "(%s)" % written
        verse.marks[w] = "(%s)" % written
        verse.marked.add(w)
    if read:
        verse.add_mark("[%s]" % read, "[%s]" % read_marked)
    book.pairs.append(Pair(key[0], key[1], written, read))
    return after


def check_unmarked(book, key, verse):
    """An unpointed word that no empty row follows would print a written
    form as if it were read: noted, since the source breaks its own rule."""
    for i, part in enumerate(verse.parts):
        raw = verse.raws[i]
        if i in verse.marked or raw is None or not is_word(part) or POINTS.search(raw):
            continue
        what = "an unpointed word outside a written/read place, printed as it is"
        book.unplaced.append(Unplaced(key[0], key[1], what, part))


def read_rows(rows):
    """A Book from (chapter, verse, word) rows in the database's order."""
    book = Book()
    verses = {}
    at = 0
    while at < len(rows):
        chapter, number, raw = rows[at]
        key = (chapter, number)
        verse = verses.setdefault(key, Verse())
        if raw in (SETUMA, PETUCHA):
            book.section_ends.add(key)
            if raw == SETUMA:
                book.setuma += 1
            else:
                book.petucha += 1
            at += 1
        elif raw in (MARKER, PIECE):
            at = take_variant(book, verse, key, rows, at)
        else:
            verse.add(raw)
            at += 1
    book.numbered = set(verses)
    for key, verse in verses.items():
        check_unmarked(book, key, verse)
        text = verse.text()
        if text:
            book.verses[key] = text
            book.marked[key] = verse.marked_text()
        else:
            book.unplaced.append(Unplaced(key[0], key[1], "a verse with no words", ""))
    return book


def read_book(db, number):
    rows = db.execute(
        "SELECT o.chapter, o.verse, w.word FROM oshb o JOIN word w ON w.rowid = o.word "
        "WHERE o.book = ? ORDER BY o.rowid", (number,)).fetchall()
    return read_rows(rows)


def chapter_counts(book):
    """{chapter: number of verses} as the database numbers them, whether or
    not the verses gave any text."""
    counts = collections.Counter(chapter for chapter, _ in book.numbered)
    return dict(sorted(counts.items()))
