#!/usr/bin/env python3
"""Serves the built page (a folder) over HTTP on all interfaces, so that a
phone on the same network can play:  serve.py SITE_DIR [PORT] [ADDRESS]
WebAssembly goes out as application/wasm (browsers compile it as it arrives),
the manifest as application/manifest+json; nothing is cached by the browser
without asking (the service worker keeps the offline copy)."""
import functools
import http.server
import socket
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.js': 'text/javascript', '.data': 'application/octet-stream',
                      '.webmanifest': 'application/manifest+json', '.html': 'text/html; charset=utf-8'}

    def end_headers(self):
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def log_message(self, *args):
        pass


def main():
    site = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8000
    address = sys.argv[3] if len(sys.argv) > 3 else '0.0.0.0'
    server = http.server.ThreadingHTTPServer((address, port), functools.partial(Handler, directory=site))
    host = socket.gethostname()
    print('Serving %s on http://%s:%d/ (this machine: http://localhost:%d/); Ctrl+C stops' % (site, host, port, port),
          flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
