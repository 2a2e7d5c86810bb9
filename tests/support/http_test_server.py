#!/usr/bin/env python3
"""A small HTTP server for the element-fetch tests, on 127.0.0.1 and a free port.

    http_test_server.py --body FILE --port-file FILE --log FILE [--lifetime SECONDS]
                        [--folder DIR]

Paths:
  /elements.txt  200 with the bytes of --body and a Last-Modified header; 304 when the
                 request's If-Modified-Since is not before that time
  /future.txt    the same with a Last-Modified of 1 January 2100
  /files/NAME    200 with the bytes of the file NAME of --folder as it is at the request
                 (no Last-Modified), 404 when there is none
  /dated/NAME    the same with the text of the file NAME.last-modified as Last-Modified,
                 200 whatever If-Modified-Since says (a server that ignores it)
  /moved         302 to /elements.txt; /moved-twice: 301 to /moved
  /page.html     an HTML page (200, text/html)
  /empty         200 with an empty body
  /slow          waits 30 s before it replies (for a client's time limit)
  /hang          never replies (a source that takes the connection and says nothing)
  /cut           promises 4000 bytes, sends the first 100 of --body and closes
  anything else  404
Each request is logged as one line "PATH IF-MODIFIED-SINCE-or--" to --log. The port is
written to --port-file once the server listens. The server ends itself after
--lifetime seconds (default 120), so a test that dies leaves nothing running.
"""
import argparse
import email.utils
import http.server
import os
import threading
import time

LAST_MODIFIED = 1795000000  # 2026-11-18 (Unix seconds)
FAR_FUTURE = 4102444800     # 2100-01-01


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--body", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--lifetime", type=float, default=120)
    parser.add_argument("--folder")
    args = parser.parse_args()
    with open(args.body, "rb") as f:
        body = f.read()
    log_lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *unused):
            pass

        def reply(self, status, data=b"", headers=()):
            self.send_response(status)
            for name, value in headers:
                self.send_header(name, value)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            if data:
                self.wfile.write(data)

        def do_GET(self):
            since = self.headers.get("If-Modified-Since")
            with log_lock, open(args.log, "a") as log:
                log.write("%s %s\n" % (self.path, since or "-"))
            if self.path in ("/elements.txt", "/future.txt"):
                changed = LAST_MODIFIED if self.path == "/elements.txt" else FAR_FUTURE
                stamp = email.utils.formatdate(changed, usegmt=True)
                if since is not None:
                    asked = email.utils.parsedate_to_datetime(since).timestamp()
                    if asked >= changed:
                        self.send_response(304)
                        self.send_header("Last-Modified", stamp)
                        self.end_headers()
                        return
                self.reply(200, body, [("Content-Type", "text/plain"), ("Last-Modified", stamp)])
            elif self.path.startswith(("/files/", "/dated/")) and args.folder and "/" not in self.path[7:]:
                name = os.path.join(args.folder, self.path[7:])
                try:
                    with open(name, "rb") as f:
                        served = f.read()
                except OSError:
                    self.reply(404, b"not here\n", [("Content-Type", "text/plain")])
                    return
                headers = [("Content-Type", "text/plain")]
                if self.path.startswith("/dated/"):
                    with open(name + ".last-modified") as f:
                        headers.append(("Last-Modified", f.read().strip()))
                self.reply(200, served, headers)
            elif self.path == "/moved":
                self.reply(302, headers=[("Location", "/elements.txt")])
            elif self.path == "/moved-twice":
                self.reply(301, headers=[("Location", "/moved")])
            elif self.path == "/page.html":
                self.reply(200, b"<!DOCTYPE html>\n<html><body>Please log in</body></html>\n",
                           [("Content-Type", "text/html; charset=utf-8")])
            elif self.path == "/empty":
                self.reply(200, b"", [("Content-Type", "text/plain")])
            elif self.path == "/slow":
                time.sleep(30)
                self.reply(200, body, [("Content-Type", "text/plain")])
            elif self.path == "/hang":
                time.sleep(args.lifetime + 1)  # the server ends first
            elif self.path == "/cut":
                self.send_response(200)
                self.send_header("Content-Type", "text/plain")
                self.send_header("Content-Length", "4000")
                self.end_headers()
                self.wfile.write(body[:100])
                self.wfile.flush()
                self.close_connection = True
            else:
                self.reply(404, b"not here\n", [("Content-Type", "text/plain")])

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    tmp = args.port_file + ".tmp"
    with open(tmp, "w") as f:
        f.write(str(server.server_address[1]))
    os.rename(tmp, args.port_file)
    threading.Timer(args.lifetime, lambda: os._exit(0)).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
