#!/usr/bin/env python3
"""Plays the other side of a messenger conversation on loopback, for the README's pictures.

One copy of the messenger holds the fixed ports on every local address, so a second copy cannot
run beside it. This stand-in sends, from 127.0.0.2, the datagrams a second copy would: a message
to the messenger's message port, or the echo that confirms one of the messenger's own messages
(it cannot receive that message itself, so it is told the text). Both go to 127.0.0.1 only.
    tools/chat_peer.py message NAME TEXT      a message from NAME
    tools/chat_peer.py echo NAME SENDER TEXT  NAME's echo of SENDER's message TEXT
Options before the command: --ports P1 P2 (default 54538 54539).
"""
import socket
import sys

PEER_ADDRESS = "127.0.0.2"
MESSENGER = "127.0.0.1"


def field(text):
    # Header fields are filled with spaces to 15 characters; a longer text stays whole.
    return text.ljust(15)


def datagram(name, payload):
    return (field(PEER_ADDRESS) + field("<" + name + ">") + payload).encode("latin-1")[:8192]


def main():
    args = sys.argv[1:]
    ports = (54538, 54539)
    if len(args) >= 3 and args[0] == "--ports":
        ports = (int(args[1]), int(args[2]))
        args = args[3:]
    if len(args) == 3 and args[0] == "message":
        name, text = args[1], args[2]
        port, data = ports[0], datagram(name, " <" + name + "> " + text)
    elif len(args) == 4 and args[0] == "echo":
        name, sender, text = args[1], args[2], args[3]
        # The echo carries the message's own payload back: the sender's name prefix and text.
        port, data = ports[1], datagram(name, " <" + sender + "> " + text)
    else:
        sys.exit(__doc__)
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as sock:
        sock.bind((PEER_ADDRESS, 0))
        sock.sendto(data, (MESSENGER, port))


if __name__ == "__main__":
    main()
