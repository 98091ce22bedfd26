#!/usr/bin/env python3
"""Serves a site folder on 127.0.0.1 as a static host would: the page's types, gzip to a browser
that takes it, no caching beside the service worker's. Prints the address.
Usage: serve_web.py PORT SITE_FOLDER (port 0: a free one)
"""
import functools
import gzip
import http.server
import io
import os
import sys
import urllib.parse

port, site = int(sys.argv[1]), sys.argv[2]


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json"}

    # Sent compressed to a browser that takes gzip, as a static host does: what the page
    # transfers here is then what it transfers there.
    compressible = (".html", ".js", ".wasm", ".svg", ".webmanifest")

    def send_head(self):
        self.gzipped = None
        path = self.translate_path(self.path)
        if urllib.parse.urlsplit(self.path).path.endswith("/"):
            path = os.path.join(path, "index.html")
        if ("gzip" in self.headers.get("Accept-Encoding", "") and path.endswith(self.compressible)
                and os.path.isfile(path)):
            with open(path, "rb") as file:
                self.gzipped = gzip.compress(file.read(), mtime=0)
        body = super().send_head()
        if body is not None and self.gzipped is not None:
            body.close()
            body = io.BytesIO(self.gzipped)
        return body

    def send_header(self, keyword, value):
        if keyword == "Content-Length" and self.gzipped is not None:
            super().send_header("Content-Encoding", "gzip")
            value = str(len(self.gzipped))
        super().send_header(keyword, value)

    def end_headers(self):
        # The service worker decides what is kept; the browser's own cache is not a second copy.
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Vary", "Accept-Encoding")
        super().end_headers()

    def log_message(self, *args):
        pass


class Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A browser that drops a connection it no longer needs is no error of the site's.
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


server = Server(("127.0.0.1", port), functools.partial(Handler, directory=site))
print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
