# SPDX-License-Identifier: MIT
"""What the screen reader clients share: checks that note a failure and go
on, so that one run reports every fault it finds."""
import subprocess

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAILED:", what, flush=True)
    return ok


def end_program(program):
    """Ends the program as the desktop does at log-out (SIGTERM)."""
    program.terminate()
    try:
        program.wait(10)
    except subprocess.TimeoutExpired:
        program.kill()
        failures.append("the program did not end on SIGTERM")
