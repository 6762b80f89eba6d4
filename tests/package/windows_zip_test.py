#!/usr/bin/env python3
"""The Windows zip as a user gets it (scripts/package-windows.sh). It holds exactly the files
the guide lists, all in one folder epsharvest-VERSION, its text files in UTF-8 with a byte-order mark and CR LF line ends, its
settings file every setting the program knows and its guide every setting and every console
message. Unpacked into a fresh folder, with the server's address written into its
epsharvest.ini and codes into its ab.txt as the guide says, its program runs under Wine from
another folder against a loopback server serving the bundled example: the output is the known
output of the example, and the pages, the workbook, the CSV files and the database land in
the unpacked folder.
Usage: windows_zip_test.py ZIP [PROGRAM]: with PROGRAM, the program that the zip must hold
(the build's own). A missing zip ends the test at once with status 77, for a skip."""

import os
import pathlib
import re
import sqlite3
import subprocess
import sys
import tempfile
import unittest
import zipfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
from wine_runs import (PROMPT, ROOT, UNDER_WINE, ExampleServer,  # noqa: E402
                       known_example_output, program_environment, windows_path)

MARK = b"\xef\xbb\xbf"
# The names in the zip's folder.
WANT_NAMES = [
    "THIRD-PARTY-NOTICES.txt",
    "ab.txt",
    "epsharvest.exe",
    "epsharvest.ini",
    "使用说明.txt",
    "页面/",
]
ZIP = None
PROGRAM = None


def top_folder():
    """The one folder of the zip, as the guide names it: epsharvest-VERSION."""
    return "epsharvest-%s" % re.search(r"epsharvest-(.+)-windows-x64\.zip$", ZIP).group(1)


def known_setting_names():
    """The names the settings file may hold, as the program's table lists them."""
    source = (ROOT / "src/driver/settings.cpp").read_text(encoding="utf-8")
    names = re.findall(r'\{"(EPSHARVEST_[A-Z_]+)", Kind::', source)
    assert names, "no setting names found in src/driver/settings.cpp"
    return names


def console_messages():
    """The fixed texts of the run's console lines, each as the guide must quote it: the
    constants of the sources named for them (not the diagnostic dumps of src/diag)."""
    texts = []
    for path in sorted(list((ROOT / "src").rglob("*.cpp")) + list((ROOT / "src").rglob("*.h"))):
        if path.parent.name == "diag":
            continue
        source = path.read_text(encoding="utf-8")
        for text in re.findall(
            r"constexpr std::string_view k\w*"
            r"(?:Message|Line|Notice|NoticeStart|NoticeEnd|Advice|Prompt|ErrorPrefix|StoredSuffix)"
            r'\s*=\s*"((?:[^"\\]|\\.)*)"',
            source,
        ):
            texts.append(text.replace("\\n", "").strip())
    assert len(texts) > 10, "the console messages were not found in src"
    return texts


def lines_of(data):
    """The text lines of a file that ends every line in CR LF; fails on a bare LF or CR."""
    assert data.endswith(b"\r\n"), "the last line has no CR LF"
    lines = data[:-2].split(b"\r\n")
    for line in lines:
        assert b"\n" not in line and b"\r" not in line, line
    return lines


class WindowsZip(unittest.TestCase):
    def setUp(self):
        self.archive = zipfile.ZipFile(ZIP)
        self.addCleanup(self.archive.close)

    def read(self, name):
        return self.archive.read(top_folder() + "/" + name)

    def test_holds_the_listed_files_in_one_folder_with_their_names_marked_utf8(self):
        infos = self.archive.infolist()
        self.assertEqual(sorted(info.filename for info in infos),
                         sorted([top_folder() + "/"] + [top_folder() + "/" + n for n in WANT_NAMES]))
        self.assertTrue(ZIP.endswith("-windows-x64.zip"), ZIP)
        for info in infos:
            if not info.filename.isascii():
                self.assertTrue(info.flag_bits & 0x800, info.filename)
        program = self.read("epsharvest.exe")
        self.assertEqual(program[:2], b"MZ")
        if PROGRAM:
            self.assertTrue(program == pathlib.Path(PROGRAM).read_bytes(),
                            "the zip holds another build's program: run scripts/package-windows.sh")

    def test_text_files_are_utf8_with_a_mark_and_cr_lf(self):
        for name in ["epsharvest.ini", "使用说明.txt", "THIRD-PARTY-NOTICES.txt"]:
            with self.subTest(name):
                data = self.read(name)
                self.assertTrue(data.startswith(MARK))
                lines_of(data[len(MARK):])
                data.decode("utf-8")
        codes = lines_of(self.read("ab.txt"))
        self.assertGreater(len(codes), 0)
        for code in codes:
            self.assertRegex(code.decode("ascii"), r"^\d{6}$")

    def test_settings_file_sets_every_setting_under_a_chinese_comment(self):
        lines = [l.decode("utf-8") for l in lines_of(self.read("epsharvest.ini")[len(MARK):])]
        settings = {}
        for number, line in enumerate(lines):
            if not line or line[0] in "#;":
                continue
            name, equals, value = line.partition("=")
            self.assertTrue(equals, line)
            settings[name] = value
            comment = lines[number - 1]
            self.assertTrue(comment.startswith("# "), name)
            self.assertTrue(re.search(r"[\u4e00-\u9fff]", comment), name)
        self.assertEqual(sorted(settings), sorted(known_setting_names()))
        self.assertEqual(settings["EPSHARVEST_HOST"], "")
        self.assertEqual(settings["EPSHARVEST_CODES"], "ab.txt")
        self.assertEqual(settings["EPSHARVEST_PAGES"], "页面\\")
        for name in ["EPSHARVEST_XLSX", "EPSHARVEST_CSV", "EPSHARVEST_CONSENSUS", "EPSHARVEST_DB"]:
            self.assertRegex(settings[name], r"^[^\\/:]+\.\w+$", name)

    def test_guide_names_every_setting_and_every_console_message(self):
        guide = self.read("使用说明.txt").decode("utf-8-sig")
        version = re.search(r"epsharvest-(.+)-windows-x64\.zip$", ZIP).group(1)
        self.assertTrue(guide.startswith("epsharvest %s 使用说明" % version))
        for text in known_setting_names() + ["EPSHARVEST_SETTINGS", "schtasks"] + console_messages():
            self.assertTrue(text in guide, text)
        # The folder that Explorer's "Extract All" into Documents makes, in the evening task too.
        self.assertTrue("文档\\%s" % top_folder() in guide)
        self.assertTrue("%%USERPROFILE%%\\Documents\\%s\\evening.cmd" % top_folder() in guide)
        for status in ["0x0", "0x1", "0x2", "0x3"]:
            self.assertTrue(status in guide, status)

    def test_unpacked_program_runs_with_its_own_settings_from_another_folder(self):
        with tempfile.TemporaryDirectory() as temporary, ExampleServer() as host:
            work = pathlib.Path(temporary).resolve()
            extracted = work / "下载 文件夹"
            unpacked = extracted / top_folder()
            elsewhere = work / "elsewhere"
            elsewhere.mkdir()
            self.archive.extractall(extracted)
            # As the guide's first steps have it: the server's address in epsharvest.ini,
            # the user's own codes in ab.txt, both saved as Notepad keeps them.
            ini = (unpacked / "epsharvest.ini").read_bytes()
            self.assertEqual(ini.count(b"\r\nEPSHARVEST_HOST=\r\n"), 1)
            (unpacked / "epsharvest.ini").write_bytes(
                ini.replace(b"\r\nEPSHARVEST_HOST=\r\n",
                            b"\r\nEPSHARVEST_HOST=" + host.encode() + b"\r\n"))
            (unpacked / "ab.txt").write_bytes((ROOT / "examples/codes.txt").read_bytes())

            done = subprocess.run(
                [UNDER_WINE, str(unpacked / "epsharvest.exe")],
                cwd=elsewhere, stdin=subprocess.DEVNULL, capture_output=True, timeout=300,
                # Wine reads its command line, the program's path in the Chinese-named
                # folder, in the character set of the locale.
                env=program_environment(EPSHARVEST_PAUSE="no", no_proxy="127.0.0.1",
                                        LC_ALL="C.UTF-8"))

            golden = (ROOT / "tests/driver/golden/examples.txt").read_bytes()
            want = known_example_output(host, windows_path(unpacked) + "\\页面\\", prompts=False)
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertEqual(done.stdout.decode("gbk"), want.decode("gbk"))
            self.assertEqual(sorted(os.listdir(elsewhere)), [])

            for code in ["600000", "000002"]:
                self.assertEqual((unpacked / "页面" / (code + ".txt")).read_bytes(),
                                 (ROOT / "examples" / ("stk" + code + ".txt")).read_bytes())
            # The run's accepted lines, listed once more after the final pause.
            accepted = [l for l in golden.split(PROMPT)[-1].decode("gbk").split("\n") if l]
            self.assertEqual(len(accepted), 4)
            self.assertEqual(
                (unpacked / "研报记录.csv").read_bytes(),
                MARK + "".join(l + "\r\n" for l in
                               ["code,date,author,comment,year,eps1,eps2,eps3"] + accepted)
                .encode("utf-8"))
            self.assertEqual((unpacked / "一致预期.csv").read_bytes(), MARK + (
                "code,year,houses,mean,median,min,max,latest\r\n"
                "600000,2017,1,0.5000,0.5000,0.5000,0.5000,2017-10-30\r\n"
                "600000,2018,1,0.7000,0.7000,0.7000,0.7000,2017-10-30\r\n"
                "600000,2019,1,0.9000,0.9000,0.9000,0.9000,2017-10-30\r\n"
                "000002,2017,2,1.1100,1.1100,1.1000,1.1200,2017-09-12\r\n"
                "000002,2018,2,1.3250,1.3250,1.3000,1.3500,2017-09-12\r\n"
                "000002,2019,1,1.6100,1.6100,1.6100,1.6100,2017-09-12\r\n").encode("utf-8"))
            with zipfile.ZipFile(unpacked / "盈利预测.xlsx") as workbook:
                sheets = re.findall(r'<sheet name="([^"]+)"',
                                    workbook.read("xl/workbook.xml").decode("utf-8"))
            self.assertEqual(sheets, ["记录", "一致预期", "修订", "趋势", "图表", "未采用"])
            database = sqlite3.connect(unpacked / "历史数据.db")
            try:
                runs = database.execute(
                    "SELECT codes, pages_downloaded, pages_failed, notes_accepted, version "
                    "FROM runs").fetchall()
                notes = database.execute("SELECT count(*) FROM notes").fetchone()[0]
            finally:
                database.close()
            version = re.search(r"epsharvest-(.+)$", unpacked.name).group(1)
            self.assertEqual(runs, [(3, 2, 1, 4, version)])
            self.assertEqual(notes, 4)
            self.assertEqual(
                sorted(p.name for p in unpacked.iterdir()),
                sorted(["THIRD-PARTY-NOTICES.txt", "ab.txt", "epsharvest.exe", "epsharvest.ini",
                        "使用说明.txt", "页面", "盈利预测.xlsx", "研报记录.csv", "一致预期.csv",
                        "历史数据.db"]))


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    ZIP = os.path.abspath(sys.argv[1])
    PROGRAM = sys.argv[2] if len(sys.argv) == 3 else None
    if not os.path.exists(ZIP):
        print("No zip at %s: scripts/package-windows.sh makes it." % ZIP)
        sys.exit(77)
    unittest.main(argv=sys.argv[:1], verbosity=2)
