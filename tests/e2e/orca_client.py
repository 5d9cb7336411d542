#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""What a blind reader hears: runs the Orca screen reader with its speech
written to a file (speech-dispatcher's generic module), starts velmora on
the X display, presses keys with xdotool and checks what Orca said. Run
inside a session bus under an X server:

    orca_client.py VELMORA WORKDIR [BACKEND [MANAGER]]

WORKDIR is an empty private folder for the settings of Orca, the speech
server and the program. BACKEND is the program's desktop backend: x11 (the
default) takes every step, sdl the start and reading the whole article.
MANAGER is a window manager started first (openbox), as on a desktop: the
window's focus then comes from it, while the program starts. Prints one line per failed check (with the speech
heard) and exits 1 if any failed, 0 when all passed, 77 when Orca or
speech-dispatcher is not installed (a skip).
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import time

from checks import check, end_program, failures

ORCA = shutil.which("orca")
GENERIC = "/usr/lib/speech-dispatcher-modules/sd_generic"
if not ORCA or not os.path.exists(GENERIC):
    sys.exit(77)

VELMORA, WORK = sys.argv[1], sys.argv[2]
BACKEND = sys.argv[3] if len(sys.argv) > 3 else "x11"
MANAGER = sys.argv[4] if len(sys.argv) > 4 else None
SPEECH = os.path.join(WORK, "speech.txt")
# A short article of two pages, so that reading it all turns a page.
ARTICLE = 54


def speech_config():
    """speech-dispatcher with one output module that appends each
    utterance to SPEECH, and a sound output that plays nothing."""
    config = os.path.join(WORK, "config", "speech-dispatcher")
    os.makedirs(os.path.join(config, "modules"))
    with open(os.path.join(config, "speechd.conf"), "w") as f:
        f.write('AddModule "capture" "sd_generic" "capture.conf"\n'
                'DefaultModule capture\n'
                'LanguageDefaultModule "en" "capture"\n'
                'LanguageDefaultModule "he" "capture"\n'
                'AudioOutputMethod "libao"\n'
                'Timeout 10\n')
    with open(os.path.join(config, "modules", "capture.conf"), "w") as f:
        f.write("GenericExecuteSynth \"printf '%%s\\\\n' \\\"$DATA\\\" >> %s\"\n" % SPEECH)
        f.write('GenericLanguage "en" "en" "utf-8"\nGenericLanguage "he" "he" "utf-8"\n'
                'AddVoice "en" "MALE1" "en"\nAddVoice "he" "MALE1" "he"\n')
    with open(os.path.join(WORK, ".libao"), "w") as f:
        f.write("default_driver=null\n")


def heard():
    try:
        with open(SPEECH, encoding="utf-8", errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def words(text):
    return re.sub(r"\s+", " ", text).strip()


def wait_for_speech(predicate, seconds):
    """Waits until the speech since the mark satisfies the predicate."""
    end = time.time() + seconds
    while time.time() < end:
        if predicate(words(heard()[mark:])):
            return True
        time.sleep(0.1)
    return False


mark = 0


def wait_for_silence(seconds=5):
    """Waits until nothing more is said for a second (what is being read
    comes to its end)."""
    end = time.time() + seconds
    said = heard()
    while time.time() < end:
        time.sleep(1)
        now = heard()
        if now == said:
            return
        said = now


def step(keys, predicate, what, seconds=10):
    """Presses keys and waits for the speech they bring."""
    global mark
    time.sleep(0.5)  # what the last step began to say ends first
    mark = len(heard())
    for key in keys:
        subprocess.run(["xdotool", "key", key], check=False)
        time.sleep(0.2)
    ok = wait_for_speech(predicate, seconds)
    print("%s: %s" % (" ".join(keys), words(heard()[mark:])[:300]), flush=True)
    check(ok, "%s; heard: %r" % (what, words(heard()[mark:])[-600:]))
    return ok


def printed(article):
    out = subprocess.run([VELMORA, "--print", str(article)], capture_output=True, check=True)
    return out.stdout.decode("utf-8")


def verses(text):
    """The article's verses: its lines that begin with a verse number."""
    return [words(line) for line in text.splitlines() if re.match(r"^[\u05d0-\u05ea]{1,3} \S", line)]


# Runs Orca apart from any other Orca of this user (the desktop's own, or
# another test's): Orca stops or refuses to start beside another one it
# finds by process name, whatever its bus and display.
LAUNCH = """
import runpy, sys
main = runpy.run_path(sys.argv[1], run_name="orca_test")["main"]
main.__globals__["otherOrcas"] = lambda: []
main.__globals__["setProcessName"] = lambda name: None
sys.argv = sys.argv[1:]
sys.exit(main())
"""


def out_of_time(signum, frame):
    raise TimeoutError("the client ran out of time")


def main():
    # Everything ends well inside the test's own limit, children included.
    signal.signal(signal.SIGALRM, out_of_time)
    signal.alarm(100)
    speech_config()
    env = dict(os.environ, HOME=WORK, XDG_CONFIG_HOME=os.path.join(WORK, "config"),
               XDG_DATA_HOME=os.path.join(WORK, "data"), GSETTINGS_BACKEND="memory")
    env.pop("NO_AT_BRIDGE", None)
    registry = os.path.join(WORK, "registry.reg")
    with open(registry, "w") as f:
        f.write("Windows Registry Editor Version 5.00\n\n"
                "[HKEY_CURRENT_USER\\Software\\Quillane\\Velmora]\n"
                '"FontName"="DejaVu Sans"\n"Lesson"=dword:%08x\n'
                # the article chosen, not this week's
                '"Flags"=dword:d1140044\n' % ARTICLE)
    os.chmod(registry, 0o600)
    env["VELMORA_REGISTRY"] = registry
    # Orca and what it starts (the speech server) form one process group,
    # ended together.
    orca = subprocess.Popen([sys.executable, "-c", LAUNCH, ORCA,
                             "--debug-file=" + os.path.join(WORK, "orca.log")],
                            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)
    program = manager = None
    try:
        if not check(wait_for_speech(lambda s: "Screen reader on" in s, 20), "Orca did not speak"):
            return 1
        if MANAGER:
            manager = subprocess.Popen([MANAGER, "--sm-disable"], env=env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(1)  # it takes the screen before the window comes
        program = subprocess.Popen([VELMORA, "--backend", BACKEND], env=env)
        if start_and_read_all() and BACKEND == "x11":
            pages_menus_and_dialogs()
    except TimeoutError as e:
        check(False, str(e))
    finally:
        signal.alarm(0)
        if program is not None:
            end_program(program)
        if manager is not None:
            manager.kill()
            manager.wait()
        for sig in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.killpg(orca.pid, sig)
            except ProcessLookupError:
                break
            time.sleep(0.3 if sig == signal.SIGTERM else 0)
        orca.wait()
        stop_speech_server(env)
    if program is not None:
        check(program.returncode == 0, "the program ended with %s" % program.returncode)
    return 1 if failures else 0


def stop_speech_server(env):
    """The speech server leaves Orca's group when it starts; its pid file
    says where it went."""
    pid_file = os.path.join(env["XDG_RUNTIME_DIR"], "speech-dispatcher", "pid",
                            "speech-dispatcher.pid")
    try:
        with open(pid_file) as f:
            os.kill(int(f.read().strip()), signal.SIGKILL)
    except (OSError, ValueError):
        pass


def start_and_read_all():
    """The window announced at start, and the whole article read by Orca's
    command; false when the start was not heard."""
    text = printed(ARTICLE)
    all_verses = verses(text)
    global mark
    mark = len(heard())
    # The window, then its page by its first line (the heading), without a
    # key.
    heading = words(text.splitlines()[0])
    if not check(wait_for_speech(lambda s: "Velmora frame" in s and
                                 heading + " document text" in s, 15),
                 "the window was not announced at start; heard: %r" % words(heard()[mark:])[:400]):
        return False

    # Orca hears the keys: its own command to read everything (KP_Add)
    # reads the article through its last verse, which is on the second page.
    step(["KP_Add"], lambda s: all_verses[-1] in s, "Say All did not read to the last verse", 60)
    wait_for_silence()
    log = open(os.path.join(WORK, "orca.log"), encoding="utf-8", errors="replace").read()
    check("PROCESS ATSPI_KEY_PRESSED_EVENT: 'KP_Add'" in log, "Orca saw no KP_Add")
    said = words(heard()[mark:])
    # Verse by verse, in order, each whole.
    places = [said.find(v) for v in all_verses]
    check(all(p >= 0 for p in places) and places == sorted(places),
          "the verses were not read whole and in order: %r" % places)
    return True


def pages_menus_and_dialogs():
    all_verses = verses(printed(ARTICLE))
    # Say All left the caret at the end: a page up goes back to the top,
    # and a page down speaks the verse it brings to the top.
    step(["Prior"], lambda s: len(s) > len("page up"), "Page Up was silent")
    step(["Next"], lambda s: any(v in s for v in all_verses), "Page Down did not speak a verse")

    # The Go menu by its key: each row is spoken as Down reaches it, with
    # its shortcut, from the first opening on.
    step(["F10"], lambda s: "About" in s, "F10 did not speak the Go menu's first row")
    step(["Down"], lambda s: "menu" in s or len(s) > len("down"), "Down in the Go menu was silent")
    step(["Escape"], lambda s: len(s) > len("escape"), "closing the Go menu was silent")

    # The index announces itself once, the dialog and then its list.
    step(["ctrl+d"], lambda s: "Choose Article dialog" in s and "List with" in s,
         "the index was not announced")
    opened = words(heard()[mark:])
    check(opened.count("Choose Article") == 1, "the index was announced twice: %r" % opened)
    # Down moves the mark to the next row, spoken by its entry's name
    # alone.
    if step(["Down"], lambda s: re.search("[\u05d0-\u05ea]{2}", s) is not None,
            "Down in the index did not speak a row"):
        moved = words(heard()[mark:])
        check("dialog" not in moved and "List with" not in moved,
              "Down in the index spoke the dialog again: %r" % moved)
    step(["Escape"], lambda s: "Velmora frame" in s, "the return to the page was not announced")

    # The search dialog: Tab leaves the entry and is spoken, and the Tab
    # order goes on through the options to the push buttons.
    step(["alt+F3"], lambda s: "dialog Search entry" in s, "the search dialog was not announced")
    step(["Tab"], lambda s: "check box" in s, "Tab from the search entry was silent")
    step(["Tab"] * 8, lambda s: "push button" in s, "Tab in Search did not reach a push button")
    step(["Escape"], lambda s: "Velmora frame" in s, "closing the search was not announced")


if __name__ == "__main__":
    sys.exit(main())
