#!/usr/bin/env python3
"""A loopback stand-in for the address-reporting service, for `make run` and manual checks.

Answers every GET with a small page that reports the caller's address the way the real service
does ("IP Address: a.b.c.d</body>"), or the address given with --report (a test host's own
address, which its loopback callers cannot show). Listens on 127.0.0.1 only; prints its port and
serves until killed.
    tools/address_server.py [--report ADDRESS] [PORT]
"""
import http.server
import sys


REPORTED = None


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def do_GET(self):
        body = ("<html><head><title>Current IP Check</title></head><body>"
                "Current IP Address: %s</body></html>\r\n" % (REPORTED or self.client_address[0])).encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def main():
    global REPORTED
    args = sys.argv[1:]
    if len(args) >= 2 and args[0] == "--report":
        REPORTED = args[1]
        args = args[2:]
    port = int(args[0]) if args else 0
    server = http.server.HTTPServer(("127.0.0.1", port), Handler)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
