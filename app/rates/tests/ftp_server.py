#!/usr/bin/env python3
"""A small FTP responder for the rate download tests (standard library only).

    ftp_server.py ROOT USER PASSWORD LOG

Serves the files under ROOT on 127.0.0.1 at a free port, which it prints on
its first line of output, to the one user with that password (passive mode:
EPSV and PASV). Every command line is appended to LOG, the password's
argument replaced by "***". TLS is not offered (AUTH is refused).
"""
import os
import socket
import sys
import threading


def serve(conn, root, user, password, log_path):
    f = conn.makefile("rwb", buffering=0)

    def reply(text):
        f.write((text + "\r\n").encode())

    def log(line):
        with open(log_path, "a", encoding="utf-8") as out:
            out.write(line + "\n")

    reply("220 rate files")
    given_user, logged_in, cwd, passive = None, False, "/", None
    while True:
        raw = f.readline()
        if not raw:
            break
        line = raw.decode("utf-8", "replace").rstrip("\r\n")
        word, _, arg = line.partition(" ")
        word = word.upper()
        log(word + " ***" if word == "PASS" else line)
        if word == "AUTH":
            reply("502 TLS is not offered")
        elif word == "USER":
            given_user = arg
            reply("331 password please")
        elif word == "PASS":
            if given_user == user and arg == password and password:
                logged_in = True
                reply("230 logged in")
            else:
                reply("530 login incorrect")
        elif not logged_in and word not in ("QUIT",):
            reply("530 log in first")
        elif word == "PWD":
            reply('257 "%s"' % cwd)
        elif word == "CWD":
            target = os.path.normpath(os.path.join(cwd, arg))
            if os.path.isdir(os.path.join(root, target.lstrip("/"))):
                cwd = target
                reply("250 ok")
            else:
                reply("550 no such folder")
        elif word in ("TYPE", "MODE", "STRU"):
            reply("200 ok")
        elif word in ("EPSV", "PASV"):
            if passive:
                passive.close()
            passive = socket.socket()
            passive.bind(("127.0.0.1", 0))
            passive.listen(1)
            port = passive.getsockname()[1]
            if word == "EPSV":
                reply("229 Entering extended passive mode (|||%d|)" % port)
            else:
                reply("227 Entering passive mode (127,0,0,1,%d,%d)" % (port >> 8, port & 255))
        elif word in ("SIZE", "RETR", "MDTM"):
            path = os.path.join(root, os.path.normpath(os.path.join(cwd, arg)).lstrip("/"))
            if not os.path.isfile(path):
                reply("550 no such file")
                continue
            if word == "SIZE":
                reply("213 %d" % os.path.getsize(path))
                continue
            if word == "MDTM":
                reply("550 not kept")
                continue
            if not passive:
                reply("425 no data connection")
                continue
            reply("150 sending")
            data, _ = passive.accept()
            with open(path, "rb") as src:
                data.sendall(src.read())
            data.close()
            passive.close()
            passive = None
            reply("226 done")
        elif word == "QUIT":
            reply("221 bye")
            break
        else:
            reply("502 not here")
    conn.close()


def main():
    root, user, password, log_path = sys.argv[1:5]
    server = socket.socket()
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(5)
    print(server.getsockname()[1], flush=True)
    while True:
        conn, _ = server.accept()
        threading.Thread(target=serve, args=(conn, root, user, password, log_path), daemon=True).start()


if __name__ == "__main__":
    main()
