#!/usr/bin/env python3
"""Serves the browser build's site on 127.0.0.1 with the headers its threads need.

A page may share memory between threads (SharedArrayBuffer) only when it is cross-origin
isolated, so every answer carries Cross-Origin-Opener-Policy and Cross-Origin-Embedder-Policy.
Files are sent gzip-compressed to browsers that take it (compressed once, then kept), with the
wasm's own type. Prints "listening on PORT" first; --port 0 picks a free port.
"""

import argparse
import gzip
import http.server
import os
import sys
import threading

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript",
    ".css": "text/css",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".txt": "text/plain; charset=utf-8",
    ".png": "image/png",
    ".mp4": "video/mp4",
}


class SiteHandler(http.server.BaseHTTPRequestHandler):
    root = "."
    extra_roots = []
    compressed = {}
    lock = threading.Lock()

    def log_message(self, format, *args):
        if os.environ.get("QUENZO_SERVE_LOG"):
            sys.stderr.write("[serve] " + format % args + "\n")

    def file_for(self, path):
        path = path.split("?", 1)[0].split("#", 1)[0]
        if path.endswith("/"):
            path += "index.html"
        parts = [part for part in path.split("/") if part not in ("", ".")]
        if ".." in parts:
            return None
        for root in [self.root] + self.extra_roots:
            candidate = os.path.join(root, *parts)
            if os.path.isfile(candidate):
                return candidate
        return None

    def do_GET(self):
        self.answer(send_body=True)

    def do_HEAD(self):
        self.answer(send_body=False)

    def answer(self, send_body):
        file = self.file_for(self.path)
        if file is None:
            self.send_response(404)
            self.common_headers()
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        with open(file, "rb") as stream:
            body = stream.read()
        encoding = None
        if "gzip" in self.headers.get("Accept-Encoding", ""):
            key = (file, os.path.getmtime(file))
            with self.lock:
                packed = self.compressed.get(key)
                if packed is None:
                    packed = self.compressed[key] = gzip.compress(body, 6)
            body, encoding = packed, "gzip"
        self.send_response(200)
        self.common_headers()
        self.send_header("Content-Type", TYPES.get(os.path.splitext(file)[1], "application/octet-stream"))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        if send_body:
            self.wfile.write(body)

    def common_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", required=True, help="the site's folder")
    parser.add_argument("--also", action="append", default=[],
                        help="a further folder whose files are served as if in the site's")
    parser.add_argument("--port", type=int, default=8080)
    args = parser.parse_args()
    SiteHandler.root = args.root
    SiteHandler.extra_roots = args.also
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), SiteHandler)
    print("listening on %d" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
