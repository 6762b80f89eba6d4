#!/usr/bin/env python3
"""Reads back with openpyxl the workbook that epsharvest_workbook_sample had the program write.

Each sheet must hold the rows of its CSV file beside it (the records and the consensus, as the
sample decoded them, and the revisions, as the history database gave them) cell for cell: text
where the file holds text, a number shown with the decimals it was written with where it holds
a plain decimal (a revision's figures with 4), a date where it holds a real calendar date,
nothing where it is empty. Each sheet has its header row bold and frozen, an
autofilter over its columns, column widths that fit what they show, and no formula anywhere.

Usage: workbook_check.py FOLDER linux|windows
"""

import csv
import datetime
import math
import os
import re
import sys
import zipfile

import openpyxl
from openpyxl.utils import get_column_letter

WORKBOOK_NAME = "盈利预测.xlsx"
SHEETS = [("记录", "expected-records.csv"), ("一致预期", "expected-consensus.csv"),
          ("修订", "expected-revisions.csv")]
REVISION_DECIMALS = 4
CELL_CHARACTERS = 32767
MAX_COLUMN_WIDTH = 100
PLAIN_DECIMAL = re.compile(r"-?([0-9]+)(?:\.([0-9]+))?")
CALENDAR_DATE = re.compile(r"([0-9]+)-([0-9]+)-([0-9]+)")
FOUR_DIGITS = re.compile(r"[0-9]{4}")
ESCAPE = re.compile(r"_x([0-9A-Fa-f]{4})_")


def shown_text(value):
    """A text cell as a spreadsheet shows it.

    The file holds text as the standard writes it (ST_Xstring): a control character as _xHHHH_,
    and the "_" of what would read as such an escape as _x005F_; a spreadsheet undoes these.
    The sheets hold their text inline, which openpyxl gives as the file holds it.
    """
    return ESCAPE.sub(lambda match: chr(int(match.group(1), 16)), value)


def width(text):
    return sum(1 if ord(c) < 128 else 2 for c in text)


def number(text):
    """A plain decimal's value and decimals, or None."""
    match = PLAIN_DECIMAL.fullmatch(text)
    if not match:
        return None
    whole, fraction = match.group(1), match.group(2) or ""
    if len(fraction) > 30 or len((whole + fraction).lstrip("0")) > 15:
        return None
    return float(text), len(fraction)


def date(text):
    match = CALENDAR_DATE.fullmatch(text)
    if not match:
        return None
    if any(len(part.lstrip("0")) > 4 for part in match.groups()):
        return None
    year, month, day = (int(part) for part in match.groups())
    if not 1900 <= year <= 9999:
        return None
    try:
        return datetime.datetime(year, month, day)
    except ValueError:
        return None


def text_cell(text):
    return ("text", text[:CELL_CHARACTERS]) if text else ("empty", None)


def figure_cell(text):
    decimal = number(text)
    return ("number",) + decimal if decimal else text_cell(text)


def date_cell(text):
    day = date(text)
    return ("date", day) if day else text_cell(text)


def year_cell(text):
    return ("number", float(text), 0) if FOUR_DIGITS.fullmatch(text) else text_cell(text)


def revision_figure_cell(text):
    """A revision's figure, a double of the history; the cell holds its first 15 digits."""
    return ("close", float(text), REVISION_DECIMALS)


COLUMN_TYPES = {
    "记录": [text_cell, date_cell, text_cell, text_cell, year_cell, figure_cell, figure_cell,
             figure_cell],
    "一致预期": [text_cell, figure_cell, figure_cell, figure_cell, figure_cell, figure_cell,
                 figure_cell, date_cell],
    "修订": [text_cell, text_cell, year_cell, date_cell, date_cell, revision_figure_cell,
             revision_figure_cell, revision_figure_cell, text_cell],
}


def number_format(decimals):
    return "0." + "0" * decimals if decimals else "0"


class Check:
    def __init__(self):
        self.failures = []

    def expect(self, condition, what):
        if not condition:
            self.failures.append(what)
            if len(self.failures) > 40:
                self.report()

    def report(self):
        for failure in self.failures:
            print(failure)
        sys.exit(1 if self.failures else 0)


def check_cell(check, where, cell, want):
    kind = want[0]
    if kind == "empty":
        check.expect(cell.value is None, f"{where}: {cell.value!r} where the file is empty")
    elif kind == "text":
        check.expect(cell.data_type == "s" and shown_text(cell.value) == want[1],
                     f"{where}: {cell.value!r} ({cell.data_type}), not the text {want[1]!r}")
    elif kind in ("number", "close"):
        same = cell.value == want[1] if kind == "number" else (
            isinstance(cell.value, (int, float)) and math.isclose(cell.value, want[1],
                                                                  rel_tol=1e-14, abs_tol=1e-15))
        check.expect(cell.data_type == "n" and not cell.is_date and same and
                     cell.number_format == number_format(want[2]),
                     f"{where}: {cell.value!r} ({cell.data_type}, {cell.number_format}), "
                     f"not the number {want[1]!r} with {want[2]} decimals")
    else:
        check.expect(cell.is_date and cell.value == want[1] and
                     cell.number_format == "yyyy-mm-dd",
                     f"{where}: {cell.value!r} ({cell.number_format}), not the date {want[1]}")


def shown_width(want):
    kind = want[0]
    if kind == "text":
        return width(want[1])
    if kind in ("number", "close"):
        return len(f"{want[1]:.{want[2]}f}")
    return 10 if kind == "date" else 0


def check_sheet(check, sheet, rows):
    header, records = rows[0], rows[1:]
    name = sheet.title
    check.expect(sheet.max_row == len(rows), f"{name}: {sheet.max_row} rows, not {len(rows)}")
    check.expect(sheet.freeze_panes == "A2", f"{name}: frozen at {sheet.freeze_panes}")
    last = get_column_letter(len(header))
    check.expect(sheet.auto_filter.ref == f"A1:{last}{len(rows)}",
                 f"{name}: autofilter {sheet.auto_filter.ref}")
    widths = [width(title) for title in header]
    for column, title in enumerate(header, 1):
        cell = sheet.cell(1, column)
        check.expect(cell.value == title and cell.data_type == "s" and cell.font.b,
                     f"{name}: header {column} is {cell.value!r}, bold {cell.font.b}")
    for row_number, record in enumerate(records, 2):
        for column, (text, type_of) in enumerate(zip(record, COLUMN_TYPES[name]), 1):
            want = type_of(text)
            check_cell(check, f"{name}!{get_column_letter(column)}{row_number}",
                       sheet.cell(row_number, column), want)
            widths[column - 1] = max(widths[column - 1], shown_width(want))
    for column, needed in enumerate(widths, 1):
        letter = get_column_letter(column)
        got = sheet.column_dimensions[letter].width
        check.expect(got >= min(needed, MAX_COLUMN_WIDTH),
                     f"{name}: column {letter} is {got} wide, for {needed}")
    for row in sheet.iter_rows():
        for cell in row:
            check.expect(cell.data_type != "f", f"{name}!{cell.coordinate}: a formula")


def main():
    folder, platform = sys.argv[1], sys.argv[2]
    check = Check()
    # The program names the file in the platform's own way: GBK bytes on Linux, characters on
    # Windows (which Wine stores as UTF-8).
    name = WORKBOOK_NAME.encode("gbk" if platform == "linux" else "utf-8")
    entries = os.listdir(os.fsencode(folder))
    check.expect(name in entries, f"no workbook {name!r} in {entries}")
    expected = {b"codes.txt", b"expected-records.csv", b"expected-consensus.csv",
                b"expected-revisions.csv", b"history.db", name}
    strays = [entry for entry in entries
              if entry not in expected and not re.fullmatch(rb"stk[0-9]{6}\.txt", entry)]
    check.expect(not strays, f"files left beside the workbook: {strays}")
    if check.failures:
        check.report()
    path = os.fsdecode(os.path.join(os.fsencode(folder), name))

    with zipfile.ZipFile(path) as package:
        for member in package.namelist():
            content = package.read(member)
            check.expect(b"<f>" not in content and b"<f " not in content,
                         f"{member}: a formula")
            check.expect(b"<hyperlink" not in content, f"{member}: a link")

    book = openpyxl.load_workbook(path)
    check.expect(book.sheetnames == [sheet for sheet, _ in SHEETS],
                 f"sheets {book.sheetnames}")
    for sheet, file in SHEETS:
        if sheet not in book.sheetnames:
            continue
        with open(os.path.join(folder, file), encoding="utf-8-sig", newline="") as rows:
            check_sheet(check, book[sheet], list(csv.reader(rows)))
    check.report()


if __name__ == "__main__":
    main()
