#!/usr/bin/env python3
"""The Windows program under Wine as a Chinese user's console runs it, which the test program
of the Windows build cannot do: Wine takes its locale and its console from the Unix side of
the process that starts it.

- Under a Chinese locale (LANG=zh_CN.UTF-8, Wine's code page 936), with the history database
  on as the shipped settings have it, the run writes the workbook with its three sheets and
  prints the bytes it prints under any other locale.
- At a console with a keyboard (standard input a terminal, which Wine makes the console's
  input), a code whose page cannot be read does not wait for a key: the one key typed answers
  the final wait.

Usage: windows_console_test.py PROGRAM"""

import os
import pathlib
import pty
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
from wine_runs import (PROMPT, ROOT, UNDER_WINE, ExampleServer,  # noqa: E402
                       known_example_output, program_environment, windows_path)

PROGRAM = None
# Generous: Wine may have to start its server first, on a machine that builds at the same time.
TIMEOUT = 300


def chinese_locale(folder):
    """The environment of a Chinese locale, its data compiled into folder for glibc, which
    Wine asks for the locale: on a machine without zh_CN.UTF-8 among its locales, Wine would
    fall back to code page 1252."""
    locales = folder / "locales"
    locales.mkdir()
    subprocess.run(["localedef", "-i", "zh_CN", "-f", "UTF-8", str(locales / "zh_CN.UTF-8")],
                   check=True, capture_output=True)
    environment = {k: v for k, v in os.environ.items() if not k.startswith("LC_")}
    environment.update(LANG="zh_CN.UTF-8", LOCPATH=str(locales))
    return environment


class WindowsConsole(unittest.TestCase):
    def setUp(self):
        temporary = tempfile.TemporaryDirectory()
        self.addCleanup(temporary.cleanup)
        self.folder = pathlib.Path(temporary.name).resolve()
        shutil.copy(ROOT / "examples/codes.txt", self.folder / "codes.txt")

    def test_under_a_chinese_locale_the_workbook_is_written_and_the_bytes_are_the_same(self):
        environment = chinese_locale(self.folder)
        # Wine's code page really is 936: cmd writes GBK into a pipe.
        probe = subprocess.run([UNDER_WINE, "cmd", "/c", "echo", "测试"], env=environment,
                               stdin=subprocess.DEVNULL, capture_output=True, timeout=TIMEOUT)
        self.assertEqual(probe.stdout, "测试\r\n".encode("gbk"))

        with ExampleServer() as host:
            prefix = windows_path(self.folder) + "\\stk"
            workbook = self.folder / "盈利预测.xlsx"
            runs = {}
            for name, base in [("chinese", environment), ("plain", dict(os.environ, LC_ALL="C.UTF-8"))]:
                for stale in [workbook, self.folder / "历史数据.db"]:
                    if stale.exists():
                        stale.unlink()
                settings = dict(EPSHARVEST_CODES=windows_path(self.folder / "codes.txt"),
                                EPSHARVEST_PAGES=prefix, EPSHARVEST_HOST=host,
                                EPSHARVEST_XLSX=windows_path(workbook),
                                EPSHARVEST_DB=windows_path(self.folder / "历史数据.db"),
                                EPSHARVEST_PAUSE="no", no_proxy="127.0.0.1")
                base = {k: v for k, v in base.items() if not k.startswith("EPSHARVEST_")}
                base.update(settings)
                runs[name] = subprocess.run([UNDER_WINE, PROGRAM], env=base, cwd=self.folder,
                                            stdin=subprocess.DEVNULL, capture_output=True,
                                            timeout=TIMEOUT)
                done = runs[name]
                with self.subTest(name):
                    self.assertEqual(done.returncode, 0, done.stderr.decode("gbk", "replace"))
                    self.assertEqual(done.stdout.decode("gbk"),
                                     known_example_output(host, prefix, prompts=False).decode("gbk"))
                    self.assertIn("盈利预测.xlsx 已写入".encode("gbk"), done.stderr)
                    with zipfile.ZipFile(workbook) as book:
                        sheets = re.findall(r'<sheet name="([^"]+)"',
                                            book.read("xl/workbook.xml").decode("utf-8"))
                    self.assertEqual(sheets,
                                     ["记录", "一致预期", "修订", "趋势", "图表", "未采用"])
            self.assertEqual(runs["chinese"].stdout, runs["plain"].stdout)

    def test_at_a_console_a_page_that_cannot_be_read_does_not_wait_for_a_key(self):
        (self.folder / "codes.txt").write_bytes(b"300001\r\n000002\r\n300002\r\n")
        shutil.copy(ROOT / "examples/stk000002.txt", self.folder / "stk000002.txt")
        keyboard, console = pty.openpty()
        os.write(keyboard, b" ")
        try:
            done = subprocess.run([UNDER_WINE, PROGRAM], cwd=self.folder, stdin=console,
                                  capture_output=True, timeout=TIMEOUT,
                                  env=program_environment(EPSHARVEST_CODES="codes.txt",
                                                          EPSHARVEST_PAGES="stk"))
        except subprocess.TimeoutExpired:
            self.fail("the run waited for a second key")
        finally:
            os.close(console)
            os.close(keyboard)
        self.assertEqual(done.returncode, 0)
        output = done.stdout.decode("gbk")
        self.assertEqual(output.count(PROMPT.decode("gbk").strip()), 1, output)
        self.assertIn("未能打开拟读入的文本文件: stk300002.txt\r\n已跳过未能下载的文件:stk300002.txt\r\n"
                      + PROMPT.decode("gbk").replace("\n", "\r\n"), output)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    PROGRAM = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1], verbosity=2)
