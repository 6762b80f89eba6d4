"""What the Python tests of the Windows program share: the bundled example served on
127.0.0.1, the program's environment, Wine's names of folders and the known output of the
example as the Windows program prints it."""

import http.server
import os
import pathlib
import sys
import threading

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "scripts"))
import example_server  # noqa: E402

UNDER_WINE = str(ROOT / "scripts/under-wine.sh")
PROMPT = "请按任意键继续. . .\n".encode("gbk")


class ExampleServer:
    """The bundled example's pages, as scripts/example_server.py serves them; entered, it gives
    the host to set."""

    def __init__(self):
        handler = example_server.make_handler(str(ROOT / "examples"))
        self.server = http.server.HTTPServer(("127.0.0.1", 0), handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)

    def __enter__(self):
        self.thread.start()
        return "127.0.0.1:%d" % self.server.server_address[1]

    def __exit__(self, *exc):
        self.server.shutdown()
        self.server.server_close()


def windows_path(path):
    """A folder as the Windows program under Wine names it: on Wine's drive Z:."""
    return "Z:" + str(path).replace("/", "\\")


def program_environment(**settings):
    """This process's environment without the program's settings, with the given ones."""
    environment = {k: v for k, v in os.environ.items() if not k.startswith("EPSHARVEST_")}
    environment.update(settings)
    return environment


def known_example_output(host, pages_prefix, prompts=True):
    """The bundled example's known output (tests/driver/golden/examples.txt) as the Windows
    program prints it: the server's host and the page-file prefix (a Windows path) put in, CR
    LF line ends, and without the prompts of key waits when they are off."""
    golden = (ROOT / "tests/driver/golden/examples.txt").read_bytes()
    if not prompts:
        golden = golden.replace(PROMPT, b"")
    return (golden.replace(b"HOST", host.encode()).replace(b"FOLDER/stk", pages_prefix.encode("gbk"))
            .replace(b"\n", b"\r\n"))
