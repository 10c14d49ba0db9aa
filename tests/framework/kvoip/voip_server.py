#!/usr/bin/env python3
"""A voice chat server for the client's tests, written from the wire format
alone (struct, socket, 127.0.0.1, a port the OS picks).

  voip_server.py SCENARIO [CLIENTS] [SECONDS]

Prints "PORT n", then for each client "AUTH value id" once its request is
checked, "PKT type hexbody" for every packet it receives, "TEXT id text" for
a type 9 text (its length checked against the characters), and "CLOSED"
when the client closed (or "CUT" when the server cut the link). Scenarios:

  slots       welcome slot 0; then in one send: slots 1 to 15 joined with
              ids 101 to 115, but slot 4 stays free and slot 5 holds id
              0xFFFFFFFF
  talkers     as slots, then in the same send the server masks: slots 2
              and 3 talk, slot 3 is silent
  session     welcome slot 3; then in one send: slot 5 joined (id 77),
              server masks, a text "hi" from 77 and a data record
  join16      welcome, then a join naming slot 16
  welcome16   a welcome naming slot 16
  welcomeneg  a welcome naming slot -1
  text1025    welcome, then the first 11 bytes of a text with n = 1025
  badmagic    welcome, then a type 13 packet with a wrong second magic
  echo        welcome; every audio packet is sent back
  vanish      welcome; after the first audio packet the link is reset
  manytexts   welcome, then 300 texts "t0" to "t299" from id 5 and 300
              data records, in one send
  random N    welcome, then valid-looking and random packets from seed N,
              until the client closes the link
  load        CLIENTS clients for SECONDS: every audio packet goes to all
              the others; prints "BYTES id received sent" per client at the end
"""
import socket
import struct
import sys
import threading
import time

MAGIC = {1: b"DEF", 2: b"GHI", 3: b"JKL", 4: b"MNO", 5: b"PQR", 6: b"STU", 7: b"VWX", 8: b"YZW",
         9: b"WXY", 10: b"abc", 11: b"def", 12: b"ghi", 13: b"jkl", 14: b"mno", 15: b"pqr",
         16: b"stu", 17: b"vwx", 18: b"yzw"}
SIZE = {1: 15, 2: 7, 3: 11, 4: 11, 5: 11, 6: 8, 7: 7, 8: 7, 9: 11, 10: 11, 11: 12, 12: 12,
        13: 15, 14: 7, 15: 7, 16: 7, 17: 15, 18: 11}
LOCK = threading.Lock()


def say(line):
    with LOCK:
        print(line, flush=True)


def packet(kind, body=b""):
    magic = b"ABC" if kind >= 128 else MAGIC[kind]
    return magic + bytes([kind]) + magic + body


class Link:
    def __init__(self, conn):
        self.conn = conn
        self.data = b""
        self.received = 0
        self.sent = 0

    def send(self, data):
        self.conn.sendall(data)
        self.sent += len(data)

    def next_packet(self):
        """One whole packet (type, body), or None at the end of the stream."""
        while True:
            if len(self.data) >= 7:
                kind = self.data[3]
                magic = b"ABC" if kind >= 128 else MAGIC.get(kind)
                if magic is None or self.data[0:3] != magic or self.data[4:7] != magic:
                    raise ValueError("bad packet header %r" % self.data[:7])
                size = (kind - 128) + 8 if kind >= 128 else SIZE[kind]
                if kind == 9 and len(self.data) >= 11:
                    size += struct.unpack_from("<I", self.data, 7)[0]
                if len(self.data) >= size and (kind != 9 or len(self.data) >= 11):
                    body = self.data[7:size]
                    self.data = self.data[size:]
                    return kind, body
            try:
                chunk = self.conn.recv(65536)
            except (ConnectionResetError, OSError):
                return None
            if not chunk:
                return None
            self.received += len(chunk)
            self.data += chunk


def authenticate(link):
    first = link.next_packet()
    if first is None or first[0] != 1:
        raise ValueError("expected the authentication request, got %r" % (first,))
    value, client_id = struct.unpack("<II", first[1])
    say("AUTH %d %d" % (value, client_id))
    return client_id


def report(kind, body):
    if kind == 9:
        n = struct.unpack_from("<I", body)[0]
        text = body[4:4 + n]
        if n != len(text) or n % 2 or text[-2:] != b"\0\0":
            say("BADTEXT %d" % n)
        chars = text[:-2].decode("utf-16-le")
        if n != 2 * len(chars) + 2:
            say("BADTEXT %d" % n)
        say("TEXT %s" % chars)
    else:
        say("PKT %d %s" % (kind, body.hex()))


def serve_one(link, scenario):
    authenticate(link)
    welcome = {"welcome16": 16, "welcomeneg": 0xFFFFFFFF, "slots": 0, "talkers": 0}.get(scenario, 3)
    if scenario == "segment":
        # The welcome, a join, masks, a text and a data record in one send.
        text = "hi".encode("utf-16-le") + b"\0\0"
        link.send(packet(10, struct.pack("<I", welcome)) + packet(11, struct.pack("<IB", 77, 5)) +
                  packet(13, struct.pack("<II", 1 << 5, 0xFFFF)) +
                  packet(17, struct.pack("<II", len(text), 77) + text) +
                  packet(18, struct.pack("<I", 3) + b"\x01\x02\x03"))
        say("SENT")
    else:
        link.send(packet(10, struct.pack("<I", welcome)))
    if scenario == "session":
        text = "hi".encode("utf-16-le") + b"\0\0"
        link.send(packet(11, struct.pack("<IB", 77, 5)) + packet(13, struct.pack("<II", 1 << 5, 0xFFFF)) +
                  packet(17, struct.pack("<II", len(text), 77) + text) +
                  packet(18, struct.pack("<I", 3) + b"\x01\x02\x03"))
        say("SENT")
    elif scenario in ("slots", "talkers"):
        stream = b""
        for slot in range(1, 16):
            if slot != 4:
                stream += packet(11, struct.pack("<IB", 0xFFFFFFFF if slot == 5 else 100 + slot, slot))
        if scenario == "talkers":
            stream += packet(13, struct.pack("<II", (1 << 2) | (1 << 3), 1 << 3))
        link.send(stream)
        say("SENT")
    elif scenario == "join16":
        link.send(packet(11, struct.pack("<IB", 78, 16)))
    elif scenario == "text1025":
        link.send(packet(17, struct.pack("<I", 1025)))
    elif scenario == "data1025":
        link.send(packet(18, struct.pack("<I", 1025)))
    elif scenario == "manytexts":
        stream = b""
        for index in range(300):
            text = ("t%d" % index).encode("utf-16-le") + b"\0\0"
            stream += packet(17, struct.pack("<II", len(text), 5) + text)
            stream += packet(18, struct.pack("<I", 2) + struct.pack("<H", index))
        link.send(stream)
        say("SENT")
    elif scenario.startswith("random"):
        import random
        rng = random.Random(int(scenario.split()[1]))
        stream = b""
        for _ in range(400):
            kind = rng.choice([11, 12, 13, 15, 16, 17, 18, 128, 200, 255, rng.randrange(256)])
            if kind in (17, 18):
                n = rng.choice([0, 2, 10, 1024, rng.randrange(2048)])
                body = struct.pack("<I", n) + (struct.pack("<I", 1) if kind == 17 else b"") + bytes(rng.randrange(256) for _ in range(min(n, 1100)))
            elif kind >= 128:
                body = bytes(rng.randrange(256) for _ in range(kind - 127))
            else:
                body = bytes(rng.randrange(256) for _ in range(SIZE.get(kind, 7) - 7))
            stream += packet(kind, body) if kind in MAGIC or kind >= 128 else bytes([kind]) * 7
        try:
            link.send(stream)
        except OSError:
            pass
    elif scenario == "badmagic":
        link.send(b"jkl" + bytes([13]) + b"jkX" + bytes(8))
    while True:
        try:
            got = link.next_packet()
        except ValueError:
            got = None
        if got is None:
            say("CLOSED")
            return
        kind, body = got
        report(kind, body)
        if kind == 2:
            if link.next_packet() is None:
                say("CLOSED")
            else:
                say("MORE AFTER CLOSE")
            return
        if kind >= 128 and scenario == "echo":
            link.send(packet(kind, body))
        if kind >= 128 and scenario == "vanish":
            link.conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            link.conn.close()
            say("CUT")
            return


def serve_load(server, clients, seconds):
    links = []
    for _ in range(clients):
        conn, _ = server.accept()
        links.append(Link(conn))
    ids = {}
    for index, link in enumerate(links):
        ids[index] = authenticate(link)
        link.send(packet(10, struct.pack("<I", index)))
    acks = {index: 0 for index in range(clients)}
    audio_out = {index: 0 for index in range(clients)}
    forwarding = [True]

    def pump(index):
        link = links[index]
        while True:
            try:
                got = link.next_packet()
            except ValueError as error:
                say("ERROR %s" % error)
                return
            if got is None or got[0] == 2:
                return
            kind, body = got
            if kind == 8:
                acks[index] += 1
            elif kind >= 128 and forwarding[0]:
                for other, other_link in enumerate(links):
                    if other != index:
                        try:
                            with LOCK:
                                other_link.send(packet(kind, body))
                                audio_out[other] += 1
                        except OSError:
                            pass
    threads = [threading.Thread(target=pump, args=(i,)) for i in range(clients)]
    for thread in threads:
        thread.start()
    say("READY")
    time.sleep(seconds)
    with LOCK:
        forwarding[0] = False
    say("STOP")
    # Every forwarded audio packet is acknowledged before the clients go.
    deadline = time.time() + 60
    while time.time() < deadline and any(acks[i] < audio_out[i] for i in range(clients)):
        time.sleep(0.05)
    say("SETTLED")
    for thread in threads:
        thread.join()
    for index, link in enumerate(links):
        say("BYTES %d %d %d %d %d" % (ids[index], link.received, link.sent, audio_out[index], acks[index]))
    say("DONE")


def main():
    scenario = " ".join(sys.argv[1:3]) if sys.argv[1] == "random" else sys.argv[1]
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.bind(("127.0.0.1", 0))
    server.listen(64)
    say("PORT %d" % server.getsockname()[1])
    if scenario == "load":
        serve_load(server, int(sys.argv[2]), float(sys.argv[3]))
        return
    conn, _ = server.accept()
    try:
        serve_one(Link(conn), scenario)
    except ValueError as error:
        say("ERROR %s" % error)


if __name__ == "__main__":
    main()
