"""Loopback HTTPS server for the update-check tests.

Usage: https_server.py CERT KEY LOG [legacy]. Listens on 127.0.0.1 at a free port,
prints the port on a line of its own, and appends "path<TAB>user-agent" to
LOG for every request. The first path segments choose the answer:

  /version/<text>/...   200, {"version": <text>, "notes": ...}
  /status/<code>/...    <code>, with a good body
  /size/<n>/...         200, a good JSON object padded to n bytes
  /sleep/<ms>/...       waits, then 200 with a good body
  /stream/<n>/...       200, n bytes of JSON without a Content-Length
  /endless/x/...        200, an answer that never ends
  /raw/<bytes>/...      200, the percent-decoded bytes as the body

With "legacy" it speaks TLS 1.0 and 1.1 only, at the lowest security level,
and appends "tls-error<TAB>reason" to LOG for every handshake it fails.
"""
import http.server
import ssl
import sys
import time
import urllib.parse
import warnings

warnings.simplefilter("ignore", DeprecationWarning)  # the legacy TLS versions

cert, key, log = sys.argv[1:4]
legacy = sys.argv[4:5] == ["legacy"]
GOOD = b'{"version":"0.3"}'


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        with open(log, "a") as f:
            f.write(f"{self.path}\t{self.headers.get('User-Agent', '')}\n")
        parts = self.path.split("/")
        kind, arg = (parts[1], parts[2]) if len(parts) > 2 else ("", "")
        status, body = 200, GOOD
        if kind in ("stream", "endless"):
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            self.close_connection = True
            head = b'{"version":"0.3","pad":"'
            if kind == "stream":
                self.wfile.write(head + b"x" * (int(arg) - len(head) - 2) + b'"}')
                return
            self.wfile.write(head)
            for _ in range(1200):  # a minute at most
                self.wfile.write(b"x" * 4096)
                self.wfile.flush()
                time.sleep(0.05)
            return
        if kind == "version":
            body = ('{"notes":"x","version":"%s"}' % urllib.parse.unquote(arg)).encode()
        elif kind == "status":
            status = int(arg)
        elif kind == "size":
            head = b'{"version":"0.3","pad":"'
            body = head + b"x" * (int(arg) - len(head) - 2) + b'"}'
        elif kind == "sleep":
            time.sleep(int(arg) / 1000)
        elif kind == "raw":
            body = urllib.parse.unquote_to_bytes(arg)
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # Refused handshakes and dropped clients are expected.
        error = sys.exc_info()[1]
        if legacy and isinstance(error, ssl.SSLError):
            with open(log, "a") as f:
                f.write(f"tls-error\t{error.reason}\n")


server = Server(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
if legacy:
    context.set_ciphers("DEFAULT:@SECLEVEL=0")
    context.minimum_version = ssl.TLSVersion.TLSv1
    context.maximum_version = ssl.TLSVersion.TLSv1_1
# The handshake on the first read, in the request's thread, so that a
# failed one reaches handle_error.
server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
print(server.server_address[1], flush=True)
server.serve_forever()
