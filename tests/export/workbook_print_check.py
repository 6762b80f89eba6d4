#!/usr/bin/env python3
"""Prints the sample workbook through LibreOffice: the workbook that epsharvest_workbook_sample
had the program write (with the history database) is converted headless to PDF, which must
show that a second reader opens it and that its pages print as set: the sheet 记录 takes more
than one page, and every page of it holds the whole header row (so the header repeats and no
column went to a page of its own), and every page ends in "第 N 页，共 M 页".

Skipped (exit status 77) with a message where LibreOffice (Debian's libreoffice-calc) or
pdftotext (poppler-utils) is not installed.

Usage: workbook_print_check.py FOLDER
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

WORKBOOK_NAME = "盈利预测.xlsx".encode("gbk")
RECORDS_HEADER = ["代码", "日期", "研究机构", "摘要", "首个预测年度", "首年EPS", "次年EPS",
                  "第三年EPS", "新增"]
# Header names that no other sheet has, nor the texts of the notes that 未采用 shows: a page
# that shows any of them is a page of 记录.
RECORDS_ONLY = ["首个预测年度", "首年EPS", "次年EPS", "第三年EPS"]
SKIPPED = 77
CONVERSION_SECONDS = 300


def main():
    folder = sys.argv[1]
    soffice = shutil.which("soffice")
    pdftotext = shutil.which("pdftotext")
    if not soffice or not pdftotext:
        print("skipped: the print check needs LibreOffice (libreoffice-calc) and pdftotext "
              "(poppler-utils)")
        return SKIPPED
    failures = []
    with tempfile.TemporaryDirectory() as work:
        # LibreOffice takes a name in UTF-8; the program names the workbook in GBK bytes.
        workbook = os.path.join(work, "sample.xlsx")
        shutil.copyfile(os.path.join(os.fsencode(folder), WORKBOOK_NAME), workbook)
        environment = dict(os.environ, HOME=work)
        subprocess.run([soffice, f"-env:UserInstallation=file://{work}/profile", "--headless",
                        "--convert-to", "pdf", "--outdir", work, workbook],
                       env=environment, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=CONVERSION_SECONDS)
        pdf = os.path.join(work, "sample.pdf")
        if not os.path.exists(pdf):
            print("LibreOffice wrote no PDF of the workbook")
            return 1
        text = subprocess.run([pdftotext, "-layout", pdf, "-"], check=True,
                              capture_output=True).stdout.decode("utf-8")
    pages = text.split("\f")
    if pages and not pages[-1].strip():
        pages.pop()
    records = [number for number, page in enumerate(pages, 1)
               if any(name in page for name in RECORDS_ONLY)]
    if len(records) < 2:
        failures.append(f"记录 printed on pages {records}, not on more than one")
    for number in records:
        missing = [name for name in RECORDS_HEADER if name not in pages[number - 1]]
        if missing:
            failures.append(f"page {number} of 记录 lacks the header's {missing}")
    for number, page in enumerate(pages, 1):
        footer = re.sub(r"\s+", "", page).endswith(f"第{number}页，共{len(pages)}页")
        if not footer:
            failures.append(f"page {number} does not end in its number of {len(pages)}")
    for failure in failures:
        print(failure)
    if not failures:
        print(f"LibreOffice printed {len(pages)} pages, 记录 on {len(records)} of them, "
              "each one page wide with the header")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
