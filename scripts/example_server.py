#!/usr/bin/env python3
"""Serves the bundled example pages over HTTP on 127.0.0.1, as the stock-information server
would: GET /stock/main.asp?StockCode=CODE&Flag=N answers with the page file stkCODE.txt of
the folder (its CR LF line ends sent as LF, as the program writes them back), 404 for a code
without a page. It listens on an ephemeral port and writes the port number to --port-file
once it is ready."""

import argparse
import http.server
import os
import urllib.parse


def make_handler(folder):
    class PageHandler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            url = urllib.parse.urlsplit(self.path)
            codes = urllib.parse.parse_qs(url.query).get("StockCode", [])
            page = None
            if url.path == "/stock/main.asp" and len(codes) == 1 and codes[0].isalnum():
                try:
                    with open(os.path.join(folder, "stk" + codes[0] + ".txt"), "rb") as f:
                        page = f.read().replace(b"\r\n", b"\n")
                except OSError:
                    page = None
            status, body = (200, page) if page is not None else (404, b"no page for this code")
            self.send_response(status)
            self.send_header("Content-Type", "text/html; charset=gbk")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    return PageHandler


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--folder", required=True, help="the folder of stkCODE.txt pages")
    parser.add_argument("--port-file", required=True, help="where the port number is written")
    args = parser.parse_args()
    server = http.server.HTTPServer(("127.0.0.1", 0), make_handler(args.folder))
    temporary = args.port_file + ".tmp"
    with open(temporary, "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(temporary, args.port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
