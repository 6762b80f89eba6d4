#!/usr/bin/env python3
"""Reads back with openpyxl the workbooks that epsharvest_workbook_sample had the program write.

盈利预测.xlsx, written with the history database, must hold in 记录 the records file beside it
with 新增 where the database's note was first stored by the last run; in 一致预期 the
database's consensus as of that run; in 修订 the revisions the database gave, with the exact
change of the figures as written and its relative change; in 趋势 the means of the listed codes
at the database's last run dates; in 图表 a chart of each of the first codes, drawn from 趋势.
without-history.xlsx, written without the database, holds 记录 and 一致预期, the run's own
consensus as the consensus file beside it computes it. Each cell is compared: text where the
file holds text, a number shown with the decimals it was written with where it holds a plain
decimal (the history's figures with 4), a date where it holds a real calendar date, nothing
where it is empty. Each sheet has its header in Chinese, bold and frozen, an autofilter over
its columns, column widths that fit what they show with a margin, pages that print (A4
landscape, one page wide, the header on every page, the page number in the footer), no formula
anywhere, and rises red and falls green where the sheet marks them.

Usage: workbook_check.py FOLDER linux|windows
"""

import csv
import datetime
import decimal
import math
import os
import re
import sqlite3
import sys
import xml.etree.ElementTree as ElementTree
import zipfile

import openpyxl
from openpyxl.utils import get_column_letter

WORKBOOK_NAME = "盈利预测.xlsx"
WITHOUT_HISTORY = "without-history.xlsx"
RECORDS_HEADER = ["代码", "日期", "研究机构", "摘要", "首个预测年度", "首年EPS", "次年EPS",
                  "第三年EPS"]
CONSENSUS_HEADER = ["代码", "年度", "机构数", "均值", "中位数", "最低", "最高", "最新日期"]
HISTORY_CONSENSUS_HEADER = ["代码", "年度", "机构数", "均值", "中位数", "最低", "最高", "标准差",
                            "上调家数", "下调家数", "最新日期"]
REVISIONS_HEADER = ["代码", "研究机构", "年度", "原日期", "原EPS", "新日期", "新EPS", "变动",
                    "变动幅度", "方向"]
CHARTS = 3  # EPSHARVEST_XLSX_CHARTS of the sample's run
TREND_DATES = 30
TREND_YEARS = 2
CHANGE_DAYS = 30
FIGURE_DECIMALS = 4
CELL_CHARACTERS = 32767
MAX_COLUMN_WIDTH = 100
CELL_MARGIN = 2
HEADER_MARGIN = 4
TEXT_INDENT = 1
FOOTER = "第 &P 页，共 &N 页"
RISE = ("FF9C0006", "FFFFC7CE")  # text and fill: red
FALL = ("FF006100", "FFC6EFCE")  # green
# The revisions the sample's notes make, and what the sheet must say of them exactly.
REVISION_PAIRS = [("0.30", "0.03", -0.27, -0.9), ("-0.16", "0.20", 0.36, 2.25),
                  ("1.00", "1.00", 0.0, 0.0), ("0.00", "0.5", 0.5, None)]
PLAIN_DECIMAL = re.compile(r"-?([0-9]+)(?:\.([0-9]+))?")
CALENDAR_DATE = re.compile(r"([0-9]+)-([0-9]+)-([0-9]+)")
FOUR_DIGITS = re.compile(r"[0-9]{4}")
ESCAPE = re.compile(r"_x([0-9A-Fa-f]{4})_")
CHART = "{http://schemas.openxmlformats.org/drawingml/2006/chart}"
DRAWING = "{http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing}"
TEXT = "{http://schemas.openxmlformats.org/drawingml/2006/main}t"

# The consensus as of a run, as the README gives it.
CONSENSUS_AS_OF = """
SELECT code, fiscal_year, houses, mean, median, min, max, stddev, up, down, latest
FROM consensus AS c
WHERE run_id = (SELECT max(run_id) FROM consensus
                WHERE code = c.code AND fiscal_year = c.fiscal_year AND run_id <= ?)
  AND houses > 0
ORDER BY code, fiscal_year
"""
MEAN_AS_OF = """
SELECT houses, mean FROM consensus
WHERE code = ? AND fiscal_year = ? AND run_id <= ?
ORDER BY run_id DESC LIMIT 1
"""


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
    decimal_ = number(text)
    return ("number",) + decimal_ if decimal_ else text_cell(text)


def date_cell(text):
    day = date(text)
    return ("date", day) if day else text_cell(text)


def year_cell(text):
    return ("number", float(text), 0) if FOUR_DIGITS.fullmatch(text) else text_cell(text)


def whole_cell(value):
    return ("number", float(value), 0)


def history_figure(value):
    """A figure of the history, a double; shown with 4 decimals."""
    return ("empty", None) if value is None else ("number", float(value), FIGURE_DECIMALS)


def exact(text):
    return decimal.Decimal(text)


def relative(earlier, later):
    """How later moved from earlier relative to its size, to the tenth of a percent."""
    base = exact(earlier)
    if base == 0:
        return ("empty", None)
    ratio = ((exact(later) - base) / abs(base)).quantize(decimal.Decimal("0.001"),
                                                         rounding=decimal.ROUND_HALF_UP)
    return ("percent", float(ratio), 1)


def mean_text(value):
    return f"{value:.{FIGURE_DECIMALS}f}"


RECORD_TYPES = [text_cell, date_cell, text_cell, text_cell, year_cell, figure_cell, figure_cell,
                figure_cell]
CONSENSUS_TYPES = [text_cell, figure_cell, figure_cell, figure_cell, figure_cell, figure_cell,
                   figure_cell, date_cell]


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
        check.expect(cell.value is None, f"{where}: {cell.value!r} where nothing belongs")
    elif kind == "text":
        check.expect(cell.data_type == "s" and shown_text(cell.value) == want[1],
                     f"{where}: {cell.value!r} ({cell.data_type}), not the text {want[1]!r}")
    elif kind in ("number", "percent"):
        wanted_format = number_format(want[2]) + ("%" if kind == "percent" else "")
        check.expect(cell.data_type == "n" and not cell.is_date and cell.value == want[1] and
                     cell.number_format == wanted_format,
                     f"{where}: {cell.value!r} ({cell.data_type}, {cell.number_format}), "
                     f"not the number {want[1]!r} shown {wanted_format}")
    else:
        check.expect(cell.is_date and cell.value == want[1] and
                     cell.number_format == "yyyy-mm-dd",
                     f"{where}: {cell.value!r} ({cell.number_format}), not the date {want[1]}")


def shown_width(want):
    """How wide a cell shows at least, and the indent of a text."""
    kind = want[0]
    if kind == "text":
        return width(want[1]) + TEXT_INDENT
    if kind == "number":
        return len(f"{want[1]:.{want[2]}f}")
    if kind == "percent":
        return len(f"{want[1] * 100:.{want[2]}f}%")
    return 10 if kind == "date" else 0


def check_sheet(check, sheet, header, rows, frozen="A2"):
    """The sheet holds the header (texts, or dates of the trend) and the rows of wanted cells."""
    name = sheet.title
    count = len(rows) + 1
    check.expect(sheet.max_row == count, f"{name}: {sheet.max_row} rows, not {count}")
    check.expect(sheet.freeze_panes == frozen, f"{name}: frozen at {sheet.freeze_panes}")
    last = get_column_letter(len(header))
    check.expect(sheet.auto_filter.ref == f"A1:{last}{count}",
                 f"{name}: autofilter {sheet.auto_filter.ref}")
    widths = []
    for column, title in enumerate(header, 1):
        cell = sheet.cell(1, column)
        if isinstance(title, datetime.datetime):
            check_cell(check, f"{name}!{cell.coordinate}", cell, ("date", title))
            widths.append(10 + HEADER_MARGIN)
        else:
            check.expect(cell.value == title and cell.data_type == "s",
                         f"{name}: header {column} is {cell.value!r}, not {title!r}")
            widths.append(width(title) + TEXT_INDENT + HEADER_MARGIN)
        check.expect(cell.font.b, f"{name}: header {column} is not bold")
    for row_number, wanted in enumerate(rows, 2):
        check.expect(len(wanted) == len(header), f"{name}: row {row_number} of {len(wanted)}")
        for column, want in enumerate(wanted, 1):
            check_cell(check, f"{name}!{get_column_letter(column)}{row_number}",
                       sheet.cell(row_number, column), want)
            widths[column - 1] = max(widths[column - 1], shown_width(want) + CELL_MARGIN)
    for column, needed in enumerate(widths, 1):
        letter = get_column_letter(column)
        got = sheet.column_dimensions[letter].width
        check.expect(got >= min(needed, MAX_COLUMN_WIDTH),
                     f"{name}: column {letter} is {got} wide, for {needed}")
    for row in sheet.iter_rows():
        for cell in row:
            check.expect(cell.data_type != "f", f"{name}!{cell.coordinate}: a formula")


def check_printing(check, sheet):
    name = sheet.title
    setup = sheet.page_setup
    check.expect(setup.orientation == "landscape", f"{name}: printed {setup.orientation}")
    check.expect(str(setup.paperSize) == "9", f"{name}: paper {setup.paperSize}, not A4")
    fits = sheet.sheet_properties.pageSetUpPr
    check.expect(fits is not None and fits.fitToPage, f"{name}: not fitted to the page")
    check.expect(int(setup.fitToWidth or 1) == 1 and int(setup.fitToHeight) == 0,
                 f"{name}: fitted {setup.fitToWidth} wide and {setup.fitToHeight} tall")
    check.expect(sheet.print_title_rows == "$1:$1",
                 f"{name}: rows {sheet.print_title_rows} on every page")
    check.expect(sheet.oddFooter.center.text == FOOTER,
                 f"{name}: footer {sheet.oddFooter.center.text!r}")


def colours(rule):
    return (rule.dxf.font.color.rgb, rule.dxf.fill.bgColor.rgb)


def check_marks(check, sheet, want):
    """want: (range, type, operator or None, formula, colours) of each conditional format."""
    got = []
    for formatting in sheet.conditional_formatting:
        for rule in formatting.rules:
            got.append((str(formatting.sqref), rule.type, rule.operator, rule.formula,
                        colours(rule)))
    check.expect(sorted(got) == sorted(want), f"{sheet.title}: marks {got}, not {want}")


def read_csv(folder, name):
    with open(os.path.join(folder, name), encoding="utf-8-sig", newline="") as rows:
        return list(csv.reader(rows))[1:]


def no_formulas(check, path):
    with zipfile.ZipFile(path) as package:
        for member in package.namelist():
            content = package.read(member)
            check.expect(b"<f>" not in content and b"<f " not in content, f"{member}: a formula")
            check.expect(b"<hyperlink" not in content, f"{member}: a link")


def typed(row, types):
    return [type_of(text) for text, type_of in zip(row, types)]


def listed_codes(folder):
    with open(os.path.join(folder, "codes.txt"), encoding="ascii") as lines:
        codes = [line.strip() for line in lines if line.strip()]
    return list(dict.fromkeys(codes))


def run_dates(db, run_id):
    """The last run of each of the last run dates, oldest first."""
    rows = db.execute("SELECT as_of, max(run_id) FROM runs WHERE run_id <= ? GROUP BY as_of "
                      "ORDER BY as_of DESC LIMIT ?", (run_id, TREND_DATES)).fetchall()
    return list(reversed(rows))


def trend_rows(db, run_id, codes, first_year):
    """Each listed code's fiscal years: its cells, from the database's consensus rows."""
    dates = run_dates(db, run_id)
    reach = (datetime.date.fromisoformat(dates[-1][0]) -
             datetime.timedelta(days=CHANGE_DAYS)).isoformat()
    older = [at for at, (day, _) in enumerate(dates[:-1]) if day <= reach]
    base = older[-1] if older else (0 if len(dates) > 1 else None)
    rows = []
    for code in codes:
        for year in range(first_year, first_year + TREND_YEARS):
            means = []
            for _, run in dates:
                found = db.execute(MEAN_AS_OF, (code, year, run)).fetchone()
                means.append(found[1] if found and found[0] > 0 else None)
            change = ("empty", None)
            if base is not None and means[base] is not None and means[-1] is not None:
                change = relative(mean_text(means[base]), mean_text(means[-1]))
            rows.append([text_cell(code), whole_cell(year)] + [history_figure(m) for m in means] +
                        [change])
    header = ["代码", "年度"] + [datetime.datetime.fromisoformat(day) for day, _ in dates] + \
        ["30日变动幅度"]
    return header, rows


def check_charts(check, path, codes, trend_rows_count, dates):
    """The charts of the first codes, in order: their titles, series and places."""
    last = get_column_letter(2 + dates)
    with zipfile.ZipFile(path) as package:
        names = sorted((name for name in package.namelist()
                        if re.fullmatch(r"xl/charts/chart[0-9]+\.xml", name)),
                       key=lambda name: int(re.search(r"[0-9]+", name).group()))
        drawing = ElementTree.fromstring(package.read("xl/drawings/drawing1.xml"))
        places = [(int(anchor.find(f"{DRAWING}from/{DRAWING}row").text),
                   int(anchor.find(f"{DRAWING}from/{DRAWING}col").text))
                  for anchor in drawing.findall(f"{DRAWING}twoCellAnchor")]
        want = min(CHARTS, len(codes))
        check.expect(len(names) == want and len(places) == want,
                     f"{len(names)} charts at {places}, not {want}")
        for number, (name, code) in enumerate(zip(names, codes)):
            chart = ElementTree.fromstring(package.read(name))
            title = "".join(t.text for t in chart.find(f"{CHART}chart/{CHART}title").iter(TEXT))
            check.expect(title == f"{code} 一致预期EPS", f"{name}: titled {title!r}")
            series = []
            for line in chart.iter(f"{CHART}ser"):
                series.append((line.find(f"{CHART}tx/{CHART}strRef/{CHART}f").text,
                               line.find(f"{CHART}cat/{CHART}numRef/{CHART}f").text,
                               line.find(f"{CHART}val/{CHART}numRef/{CHART}f").text))
            first = 2 + number * TREND_YEARS
            want_series = [(f"'趋势'!$B${row}", f"'趋势'!$C$1:${last}$1",
                            f"'趋势'!$C${row}:${last}${row}")
                           for row in range(first, first + TREND_YEARS)]
            check.expect(series == want_series, f"{name}: series {series}, not {want_series}")
        check.expect(places == [(1 + number // 2 * 16, number % 2 * 8) for number in range(want)],
                     f"charts at {places}, not two a row below the title")
    check.expect(trend_rows_count == len(codes) * TREND_YEARS, "a trend row for each code")


REJECTED_HEADER = ["代码", "日期", "原因", "文本"]
REASONS = {"getAuthor": "无法识别出处", "not_research": "非研报", "getEps": "无法取得EPS",
           "getYear": "无法取得年份"}
# The header of a note, as the decoder finds it in the item's GBK bytes without spaces: its
# date, then 【出处】 and 20 bytes.
NOTE_HEADER = re.compile(rb"\xa1\xbe(\d+-\d+-\d+)\xa1\xbf\xa1\xbe\xb3\xf6\xb4\xa6\xa1\xbf\S{20}")
REJECTED_CHARACTERS = 200
# The database keeps an item's text as first read; the run may number it otherwise, which
# moves the end of its first 200 characters too.
PAGE_NUMBER = re.compile(r"^\d+\.")
COMPARED_CHARACTERS = 190


def unnumbered(text):
    return PAGE_NUMBER.sub("", text)[:COMPARED_CHARACTERS]


def check_rejected(check, sheet, db, run_id, where):
    """未采用 holds the items that the run rejected, as the database keeps them: the code, the
    date of the note's header where it has one, the reason of the step and the first 200
    characters of the text."""
    want = []
    for code, text, raw, outcome in db.execute(
            "SELECT code, text, raw, outcome FROM items "
            "WHERE last_run = ? AND outcome <> 'accepted'", (run_id,)):
        header = NOTE_HEADER.search(raw.replace(b" ", b""))
        day = header.group(1).decode()[:CELL_CHARACTERS] if header else None
        want.append((code, day, REASONS[outcome], unnumbered(text)))
    check.expect(len(want) > 1, f"{where}: rejected items to compare")
    rows = [tuple(cell.value for cell in row) for row in sheet.iter_rows(min_row=2)]
    check.expect(all(len(text) <= REJECTED_CHARACTERS for *_, text in rows),
                 f"{where}: 未采用's texts longer than {REJECTED_CHARACTERS} characters")
    got = [(code, day.strftime("%Y-%m-%d") if hasattr(day, "strftime") else day, reason,
            unnumbered(text)) for code, day, reason, text in rows]
    check.expect([cell.value for cell in sheet[1]] == REJECTED_HEADER,
                 f"{where}: 未采用's header {[cell.value for cell in sheet[1]]}")
    check.expect(sorted(got, key=str) == sorted(want, key=str),
                 f"{where}: 未采用 has {len(got)} rows, the database {len(want)}: "
                 f"{[row[:3] for row in sorted(set(got) ^ set(want), key=str)[:3]]}")


def check_with_history(check, folder, path):
    db = sqlite3.connect(os.path.join(folder, "history.db"))
    run_id, as_of = db.execute("SELECT run_id, as_of FROM runs ORDER BY run_id DESC").fetchone()
    book = openpyxl.load_workbook(path)
    sheets = ["记录", "一致预期", "修订", "趋势", "图表", "未采用"]
    check.expect(book.sheetnames == sheets, f"sheets {book.sheetnames}")
    if book.sheetnames != sheets:
        return

    # The records, and which of them the last run stored first.
    records = []
    for row in read_csv(folder, "expected-records.csv"):
        code, day, house, _, year, eps1, eps2, eps3 = row
        first = db.execute("SELECT first_run FROM notes WHERE code = ? AND date = ? AND house = ? "
                           "AND year = ? AND eps1 = ? AND eps2 = ? AND eps3 = ?",
                           (code, day, house, year, eps1, eps2, eps3)).fetchone()
        check.expect(first is not None, f"no note of the record {row[:3]}")
        new = first is not None and first[0] == run_id
        records.append(typed(row, RECORD_TYPES) + [text_cell("是" if new else "")])
    check.expect(any(row[-1][0] == "text" for row in records) and
                 any(row[-1][0] == "empty" for row in records), "new and earlier notes both")
    check_sheet(check, book["记录"], RECORDS_HEADER + ["新增"], records)

    # The consensus, row for row the database's as of the run.
    consensus = [[text_cell(code), whole_cell(year), whole_cell(houses)] +
                 [history_figure(value) for value in (mean, median, low, high, stddev)] +
                 [whole_cell(up), whole_cell(down), date_cell(latest)]
                 for code, year, houses, mean, median, low, high, stddev, up, down, latest
                 in db.execute(CONSENSUS_AS_OF, (run_id,))]
    check.expect(len(consensus) > 1, "a consensus to compare")
    check_sheet(check, book["一致预期"], HISTORY_CONSENSUS_HEADER, consensus)
    note = book["一致预期"]["A1"].comment
    days = db.execute("SELECT window_days FROM runs WHERE run_id = ?", (run_id,)).fetchone()[0]
    check.expect(note is not None and "历史数据库" in note.text and f"{days} 天" in note.text,
                 f"一致预期!A1: the note {note and note.text!r}")

    # The revisions: the change exact from the figures as written.
    revisions = []
    for code, house, year, prev_day, prev, day, eps, direction in read_csv(
            folder, "expected-revisions.csv"):
        change = exact(eps) - exact(prev)
        revisions.append([text_cell(code), text_cell(house), whole_cell(year), date_cell(prev_day),
                          history_figure(prev), date_cell(day), history_figure(eps),
                          ("number", float(change), FIGURE_DECIMALS), relative(prev, eps),
                          text_cell(direction)])
    sheet = book["修订"]
    check_sheet(check, sheet, REVISIONS_HEADER, revisions)
    for prev, later, change, ratio in REVISION_PAIRS:
        found = [row for row in sheet.iter_rows(min_row=2, values_only=True)
                 if row[4] == float(prev) and row[6] == float(later) and row[2] == int(as_of[:4])]
        check.expect(len(found) >= 1 and found[0][7] == change and found[0][8] == ratio,
                     f"修订: {prev} to {later} is {found[:1]}, not {change} and {ratio}")
    rows = f"A2:J{len(revisions) + 1}"
    check_marks(check, sheet, [(rows, "expression", None, ['$J2="上调"'], RISE),
                               (rows, "expression", None, ['$J2="下调"'], FALL)])

    # The trend, from the database's consensus rows at its run dates.
    codes = listed_codes(folder)
    header, rows = trend_rows(db, run_id, codes, int(as_of[:4]))
    sheet = book["趋势"]
    check_sheet(check, sheet, header, rows, frozen="C2")
    change = get_column_letter(len(header))
    column = f"{change}2:{change}{len(rows) + 1}"
    check_marks(check, sheet, [(column, "cellIs", "greaterThan", ["0"], RISE),
                               (column, "cellIs", "lessThan", ["0"], FALL)])
    check.expect(any(row[-1][0] == "percent" for row in rows) and
                 any(cell[0] == "empty" for row in rows for cell in row[2:-1]),
                 "趋势: changes and months without houses both")
    check_charts(check, path, codes, len(rows), len(header) - 3)

    charts = book["图表"]
    check.expect(charts["A1"].value == "一致预期EPS走势：数据取自“趋势”表" and charts["A1"].font.b,
                 f"图表!A1 is {charts['A1'].value!r}")
    check_rejected(check, book["未采用"], db, run_id, "with the history")
    for name in sheets:
        check_printing(check, book[name])


def check_without_history(check, folder, path):
    book = openpyxl.load_workbook(path)
    sheets = ["记录", "一致预期", "未采用"]
    check.expect(book.sheetnames == sheets, f"{WITHOUT_HISTORY}: sheets {book.sheetnames}")
    if book.sheetnames != sheets:
        return
    check_sheet(check, book["记录"], RECORDS_HEADER,
                [typed(row, RECORD_TYPES) for row in read_csv(folder, "expected-records.csv")])
    check_sheet(check, book["一致预期"], CONSENSUS_HEADER,
                [typed(row, CONSENSUS_TYPES)
                 for row in read_csv(folder, "expected-consensus.csv")])
    note = book["一致预期"]["A1"].comment
    check.expect(note is not None and "CSV" in note.text,
                 f"{WITHOUT_HISTORY}: 一致预期!A1's note {note and note.text!r}")
    # The same pages as the run with the history read: the same rejected items.
    db = sqlite3.connect(os.path.join(folder, "history.db"))
    run_id = db.execute("SELECT max(run_id) FROM runs").fetchone()[0]
    check_rejected(check, book["未采用"], db, run_id, WITHOUT_HISTORY)
    for name in sheets:
        check_printing(check, book[name])


def main():
    folder, platform = sys.argv[1], sys.argv[2]
    check = Check()
    # The program names the file in the platform's own way: GBK bytes on Linux, characters on
    # Windows (which Wine stores as UTF-8).
    name = WORKBOOK_NAME.encode("gbk" if platform == "linux" else "utf-8")
    entries = os.listdir(os.fsencode(folder))
    check.expect(name in entries, f"no workbook {name!r} in {entries}")
    expected = {b"codes.txt", b"expected-records.csv", b"expected-consensus.csv",
                b"expected-revisions.csv", b"history.db", WITHOUT_HISTORY.encode(), name}
    strays = [entry for entry in entries
              if entry not in expected and not re.fullmatch(rb"stk[0-9]{6}\.txt", entry)]
    check.expect(not strays, f"files left beside the workbook: {strays}")
    if check.failures:
        check.report()
    path = os.fsdecode(os.path.join(os.fsencode(folder), name))
    without = os.path.join(folder, WITHOUT_HISTORY)
    for workbook in (path, without):
        no_formulas(check, workbook)
    check_with_history(check, folder, path)
    check_without_history(check, folder, without)
    check.report()


if __name__ == "__main__":
    main()
