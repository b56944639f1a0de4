#!/usr/bin/python3
"""Reads every message of a Maildir with Python's email parser and prints what a mail client
test compares: one "name: value" line per fact, messages in arrival order."""
import hashlib
import mailbox
import sys
from email.header import decode_header, make_header


def facts(message):
    lines = []
    lines.append("subject: " + str(make_header(decode_header(message["Subject"]))))
    lines.append("from: " + message["From"])
    lines.append("to: " + message["To"])
    lines.append("cc: " + str(message["Cc"]))
    lines.append("bcc header: " + ("yes" if "Bcc" in message else "no"))
    lines.append("x-priority: " + str(message["X-Priority"]))
    lines.append("envelope recipients: " + str(message["X-RcptTo"]))
    for part in message.walk():
        if part.is_multipart():
            continue
        payload = part.get_payload(decode=True) or b""
        if part.get_filename() is None:
            text = payload.decode(part.get_content_charset() or "ascii")
            lines.append("body: " + repr(text.splitlines()))
        else:
            lines.append("attachment: %s %s %d %s" % (part.get_filename(), part.get_content_type(),
                                                      len(payload), hashlib.sha256(payload).hexdigest()))
    return lines


def main():
    box = mailbox.Maildir(sys.argv[1], create=False)
    keys = sorted(box.keys())
    print("messages: %d" % len(keys))
    for key in keys:
        for line in facts(box[key]):
            print(line)


if __name__ == "__main__":
    main()
