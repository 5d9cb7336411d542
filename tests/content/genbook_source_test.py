#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The generator's reading of the source database (tools/genbook/source.py)
on small hand-made books: written/read places in each of their shapes,
sections, and what it refuses to guess at."""
import collections
import contextlib
import io
import os
import sqlite3
import sys
import unittest

sys.dont_write_bytecode = True  # the tests leave the source tree as they found it

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "genbook"))

import genbook  # noqa: E402
import source  # noqa: E402

SP, MAQAF, SOF = " ", "\u05be", "\u05c3"


def verse(chapter, number, *words):
    return [(chapter, number, w) for w in words]


class ReadRows(unittest.TestCase):
    def test_places_in_each_shape(self):
        cases = [
            # (what, rows of verse 1:1, its text, its places as (written, read))
            ("written and read",
             ["וְשַׂ֧מְתְּ", SP, "שמלתך", SP, "", "/", "שִׂמְלֹתַ֛יִךְ", SP, "עָלַ֖יִךְ", SP, SOF],
             "ושמת (שמלתך) [שמלתיך] עליך:", [("שמלתך", "שמלתיך")]),
            ("a read form of several pieces",
             ["יְהוָ֖ה", SP, "מזה", SP, "", "/", "מַה", "/", MAQAF, "/", "זֶּ֣ה", SP, "בְיָדֶ֑ךָ",
              SP, SOF],
             "יהוה (מזה) [מה-זה] בידך:", [("מזה", "מה-זה")]),
            ("after a maqaf",
             ["אֲשֶׁר", SP, MAQAF, SP, "לא", SP, "", "/", "ל֥וֹ", SP, "יְעָדָ֖הּ", SP, SOF],
             "אשר-(לא) [לו] יעדה:", [("לא", "לו")]),
            ("written, not read",
             ["כִּ֥י", SP, "אם", SP, "", SP, "גֹאֵ֖ל", SP, SOF], "כי (אם) גאל:", [("אם", "")]),
            ("read, not written",
             ["תֹּאמְרִ֥י", SP, "/", "אֵלַ֖י", SP, "אֶֽעֱשֶֽׂה", SP, SOF], "תאמרי [אלי] אעשה:",
             [("", "אלי")]),
            ("two places in a verse",
             ["שמלתך", SP, "", "/", "שִׂמְלֹתַ֛יִךְ", SP, "וירדתי", SP, "", "/", "וְיָרַ֣דְתְּ",
              SP, SOF],
             "(שמלתך) [שמלתיך] (וירדתי) [וירדת]:", [("שמלתך", "שמלתיך"), ("וירדתי", "וירדת")]),
        ]
        for what, words, text, places in cases:
            with self.subTest(what):
                book = source.read_rows(verse(1, 1, *words))
                self.assertEqual(book.verses, {(1, 1): text})
                self.assertEqual([(p.written, p.read) for p in book.pairs], places)
                self.assertEqual(book.unplaced, [])

    def test_what_cannot_be_placed_is_noted_and_left_out(self):
        cases = [
            ("an empty reading after a pointed word",
             ["אָֽנֹכִ֖י", SP, "", "/", "", SP, "יְהוָ֣ה", SP, SOF], "אנכי יהוה:"),
            ("an empty reading with no written word",
             ["עַמִּי", SP, "/", "", SP, MAQAF, SP, "נָדִֽיב", SP, SOF], "עמי-נדיב:"),
            ("a reading after a pointed word",
             ["לָ֛ךְ", SP, "", "/", "לָ֛ךְ", SP, SOF], "לך:"),
            # Printed, since dropping it would lose a word; noted all the same.
            ("an unpointed word outside a written/read place, printed as it is",
             ["לכי", SP, "רַעְיָתִ֥י", SP, SOF], "לכי רעיתי:"),
        ]
        for what, words, text in cases:
            with self.subTest(what):
                book = source.read_rows(verse(2, 12, *words))
                self.assertEqual(book.verses, {(2, 12): text})
                self.assertEqual(book.pairs, [])
                self.assertEqual([(u.chapter, u.verse) for u in book.unplaced], [(2, 12)])
                self.assertTrue(book.unplaced[0].what.startswith(what), book.unplaced[0].what)

    def test_a_written_form_is_marked_once(self):
        # A second empty row after the same written word has no word of its own.
        book = source.read_rows(verse(1, 1, "אם", SP, "", SP, "", SP, "גֹאֵ֖ל", SP, SOF))
        self.assertEqual(book.verses, {(1, 1): "(אם) גאל:"})
        self.assertEqual(len(book.pairs), 1)
        self.assertEqual([u.what for u in book.unplaced], ["a second reading for one written word"])

    def test_sections_and_verse_counts(self):
        rows = (verse(1, 1, "אֵ֣לֶּה", SP, SOF, "ס") + verse(1, 2, "וַיְהִ֖י", SP, SOF) +
                verse(1, 3, "וַיֵּ֧לֶךְ", SP, SOF, "פ") + verse(2, 1, "וַיֹּ֣אמֶר", SP, SOF))
        book = source.read_rows(rows)
        self.assertEqual(book.section_ends, {(1, 1), (1, 3)})
        self.assertEqual((book.setuma, book.petucha), (1, 1))
        self.assertEqual(source.chapter_counts(book), {1: 3, 2: 1})
        # A verse without words is still counted, so the volume's test finds it missing.
        book = source.read_rows(rows + verse(2, 2, SP))
        self.assertEqual(source.chapter_counts(book), {1: 3, 2: 2})
        self.assertEqual(len(book.verses), 4)
        self.assertEqual(book.verses[(1, 1)], "אלה:")


class MarkedText(unittest.TestCase):
    def test_keeps_the_marks_and_strips_to_the_verse(self):
        PASEQ = "\u05c0"
        cases = [
            # (what, rows of verse 1:1, its marked text)
            ("points, accents, maqaf and sof pasuq as themselves",
             ["שְׁנֵֽי", SP, MAQAF, SP, "בָנָ֣יו", SP, SOF], "שְׁנֵֽי־בָנָ֣יו׃"),
            ("a paseq between spaces; a morpheme mark dropped",
             ["בָנָ֣יו", SP, PASEQ, SP, "מַחְ/ל֤וֹן", SP, SOF], "בָנָ֣יו ׀ מַחְל֤וֹן׃"),
            ("the written form bare, the read form marked",
             ["וְשַׂ֧מְתְּ", SP, "שמלתך", SP, "", "/", "שִׂמְלֹתַ֛יִךְ", SP, SOF],
             "וְשַׂ֧מְתְּ (שמלתך) [שִׂמְלֹתַ֛יִךְ]׃"),
            ("a read form of several pieces",
             ["מזה", SP, "", "/", "מַה", "/", MAQAF, "/", "זֶּ֣ה", SP, SOF], "(מזה) [מַה־זֶּ֣ה]׃"),
            ("read, not written", ["תֹּאמְרִ֥י", SP, "/", "אֵלַ֖י", SP, SOF],
             "תֹּאמְרִ֥י [אֵלַ֖י]׃"),
        ]
        for what, words, marked in cases:
            with self.subTest(what):
                book = source.read_rows(verse(1, 1, *words))
                self.assertEqual(book.marked, {(1, 1): marked})
                self.assertEqual(source.strip_marks(marked), book.verses[(1, 1)])

    def test_every_committed_verse_strips_to_the_consonantal_one(self):
        # What the tree ships: marked/NNN.txt holds the marked text of the
        # verse lines of NNN.txt, one for one.
        book = os.path.join(ROOT, "resources", "book")
        count = 0
        for n in range(4, 57):
            def verses(path):
                with open(path, encoding="utf-8") as f:
                    return [line.rstrip("\n").split(" | ", 1) for line in f
                            if line.startswith("verse ")]
            plain = verses(os.path.join(book, "%03d.txt" % n))
            marked = verses(os.path.join(book, "marked", "%03d.txt" % n))
            self.assertEqual([v[0] for v in marked], [v[0] for v in plain], n)
            for (label, text), (_, marks) in zip(plain, marked):
                self.assertEqual(source.strip_marks(marks), text, "%d %s" % (n, label))
                self.assertNotEqual(marks, text, "%d %s" % (n, label))
            count += len(plain)
        self.assertEqual(count, 1213 + 167 + 85 + 117)


class Report(unittest.TestCase):
    def test_says_what_was_marked_ended_and_left_out(self):
        rows = (verse(1, 1, "שמלתך", SP, "", "/", "שִׂמְלֹתַ֛יִךְ", SP, SOF, "ס") +
                verse(1, 2, "אָֽנֹכִ֖י", SP, "", "/", "", SP, "אם", SP, "", SP, SOF, "פ") +
                verse(1, 3, "תֹּאמְרִ֥י", SP, "/", "אֵלַ֖י", SP, SOF, "ס"))
        book = source.read_rows(rows)
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            # Verse 1:3 ends its article; 1:2 is in none.
            genbook.report(source.RUTH, "רות", book, {(1, 1), (1, 3)},
                           collections.Counter({"rules": 1, "article ends": 1}))
        self.assertEqual(out.getvalue().splitlines(), [
            "Ruth: 3 verses; 3 written/read places marked (1 with both forms, 1 read only, "
            "1 written only)",
            "  sections turned into paragraph ends: 3 (2 setuma, 1 petucha), 1 as a rule, 1 at "
            "an article's end",
            "  not placed: an empty reading after a pointed word, 1 time, in 1:2",
            "    (אנכי)",
            "  not placed: 1 verse outside every article (1:2)",
        ])


class ReadBook(unittest.TestCase):
    def test_reads_the_rows_of_one_book_in_their_order(self):
        db = sqlite3.connect(":memory:")
        db.execute("CREATE TABLE oshb (book int, chapter int, verse int, lemma int, word int, "
                   "morph int)")
        db.execute("CREATE TABLE word (word text)")
        words = ["שמלתך", SP, "", "/", "שִׂמְלֹתַ֛יִךְ", SOF]
        for w in words:
            db.execute("INSERT INTO word (word) VALUES (?)", (w,))
        # Book 8 in order, and a row of another book between its rows.
        for i in range(len(words)):
            db.execute("INSERT INTO oshb VALUES (8, 3, 3, 0, ?, 0)", (i + 1,))
            if i == 2:
                db.execute("INSERT INTO oshb VALUES (2, 1, 1, 0, 1, 0)")
        book = source.read_book(db, source.RUTH)
        self.assertEqual(book.verses, {(3, 3): "(שמלתך) [שמלתיך]:"})


if __name__ == "__main__":
    unittest.main()
