#!/usr/bin/python3
"""SMTP peer for the mail client tests: aiosmtpd on 127.0.0.1 with AUTH LOGIN (no TLS), storing
every accepted message in a Maildir. Runs until SIGTERM."""
import argparse
import asyncio
import logging
import signal

from aiosmtpd.handlers import Mailbox
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class PromptingSMTP(SMTP):
    """AUTH LOGIN with the plain prompts most servers send."""
    AuthLoginUsernameChallenge = "Username:"
    AuthLoginPasswordChallenge = "Password:"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--maildir", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--default-prompts", action="store_true",
                        help="keep aiosmtpd's own AUTH LOGIN prompts")
    args = parser.parse_args()
    logging.getLogger("mail.log").setLevel(logging.ERROR)  # no deprecation chatter

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login == args.user.encode()
              and auth_data.password == args.password.encode())
        return AuthResult(success=ok, handled=False)  # a refusal gets its 535 reply

    server_class = SMTP if args.default_prompts else PromptingSMTP
    handler = Mailbox(args.maildir)

    def factory():
        return server_class(handler, hostname="peer", authenticator=authenticator,
                            auth_require_tls=False)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(loop.create_server(factory, "127.0.0.1", args.port))
    loop.add_signal_handler(signal.SIGTERM, loop.stop)
    try:
        loop.run_forever()
    finally:
        server.close()


if __name__ == "__main__":
    main()
