#!/usr/bin/env python3
"""A local web server for the weather download tests (standard library only).

    weather_server.py ROOT LOG [CERT KEY]

With CERT and KEY (PEM files) it answers over TLS (https).

Serves the files under ROOT on 127.0.0.1 at a free port, which it prints on
its first line of output. Every request path is appended to LOG, one a line.
A few paths answer badly on purpose:
  /cut/NAME        the file NAME of ROOT announced whole, half of it sent
  /redirect/PATH    a redirect to /PATH on this server
  /redirect-file... a redirect to a file: address
  /big-unannounced... a body of 70 MiB sent without a length
  /big...           an announced body larger than 64 MiB
  /slow...          a body sent a byte every 50 ms
"""
import http.server
import os
import sys
import time


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, fmt, *args):
        pass

    def do_GET(self):
        with open(self.server.log_path, "a", encoding="utf-8") as log:
            log.write(self.path + "\n")
        if self.path.startswith("/cut/"):
            with open(os.path.join(self.server.root, self.path[5:]), "rb") as f:
                data = f.read()
            self.send_response(200)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data[: len(data) // 2])
            self.wfile.flush()
            return
        if self.path.startswith("/redirect-file"):
            self.send_response(302)
            self.send_header("Location", "file:///etc/hostname")
            self.end_headers()
            return
        if self.path.startswith("/redirect/"):
            self.send_response(302)
            self.send_header("Location", self.path[len("/redirect"):])
            self.end_headers()
            return
        if self.path.startswith("/big-unannounced"):
            self.send_response(200)
            self.end_headers()
            chunk = b"\0" * (1024 * 1024)
            try:
                for _ in range(70):
                    self.wfile.write(chunk)
            except OSError:
                pass
            return
        if self.path.startswith("/big"):
            self.send_response(200)
            self.send_header("Content-Length", str(64 * 1024 * 1024 + 1))
            self.end_headers()
            try:
                self.wfile.write(b"\0" * 65536)
            except OSError:
                pass
            return
        if self.path.startswith("/slow"):
            self.send_response(200)
            self.send_header("Content-Length", "100000")
            self.end_headers()
            try:
                for _ in range(100000):
                    self.wfile.write(b"x")
                    self.wfile.flush()
                    time.sleep(0.05)
            except OSError:
                pass
            return
        return super().do_GET()

    def translate_path(self, path):
        path = path.split("?", 1)[0].split("#", 1)[0]
        parts = [p for p in path.split("/") if p and p not in (".", "..")]
        from urllib.parse import unquote
        return os.path.join(self.server.root, *[unquote(p) for p in parts])


def main():
    root, log_path = sys.argv[1], sys.argv[2]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.root = os.path.abspath(root)
    server.log_path = log_path
    if len(sys.argv) > 4:
        import ssl
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[3], sys.argv[4])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
