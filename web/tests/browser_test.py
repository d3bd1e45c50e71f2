#!/usr/bin/python3
"""shooter-web in headless chromium, driven over the DevTools protocol: the
title (its picture against the title picture, as the OpenGL build is
checked), keys start a game and fire, the tune is heard, a screenshot is
downloaded, losing
the focus pauses, audio runs after a key, settings
changed on the Options screen survive a reload, so does a best score, a game begun at New game is
kept (its replay survives a reload and plays back), the kept replays play
back to "replay matches", and the console shows no error.

  browser_test.py WEB_BUILD_DIR DATA_DIR [--figures]

WEB_BUILD_DIR is build-web/web (shooter-web.html and its files), DATA_DIR
a native build's data (menu.bmp). --figures instead measures: sizes, the
time from navigation to the title, the boss replay's timedemo and the
browser's share of a core in level 1; it exits 1 when a target is missed
(bench/web_figures.sh runs it)."""
import base64
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

PAGE = "shooter-web.html"
SETTINGS = "/home/web_user/.config/shooter/settings.ini"
KEPT = "/home/web_user/.local/share/shooter/replays"
SCORES = "/home/web_user/.local/share/shooter/scores.txt"
REPLAYS = ("menu", "boss", "death", "nuke")
failures = []


def check(ok, what):
    print(("ok: " if ok else "FAILED: ") + what, flush=True)
    if not ok:
        failures.append(what)


def difference(a, b):
    """Root-mean-square difference of two pictures, 0 to 1 (ImageMagick)."""
    out = subprocess.run(["compare", "-metric", "RMSE", a, b, "null:"], capture_output=True, text=True)
    text = out.stderr.strip()
    return float(text[text.index("(") + 1:text.index(")")])


def open_page(browser, server, query=""):
    browser.navigate(server.url(PAGE + query))
    browser.wait_for("window.Module && Module.framesShown > 0", 30, "the first frame")


def canvas_png(browser, path):
    data = browser.evaluate("Module.canvas.toDataURL('image/png')")
    with open(path, "wb") as f:
        f.write(base64.b64decode(data.split(",", 1)[1]))


def title_case(browser, server, data_dir, work):
    open_page(browser, server)
    browser.pump(1.5)   # the title fades in
    canvas_png(browser, os.path.join(work, "web_title.png"))
    d = difference(os.path.join(work, "web_title.png"), os.path.join(data_dir, "menu.bmp"))
    print("difference between the page's title and menu.bmp: %.4f" % d)
    check(d < 0.1, "the title shows the title picture")
    # Letterboxed: the largest 4:3 rectangle of the area, centred.
    box = browser.evaluate("""(() => { const a = document.getElementById('area').getBoundingClientRect();
        const c = Module.canvas.getBoundingClientRect();
        return [a.width, a.height, c.left - a.left, c.top - a.top, c.width, c.height]; })()""")
    aw, ah, x, y, w, h = box
    check(abs(w * 3 - h * 4) <= 4 and (abs(w - aw) < 1 or abs(h - ah) < 1), "the canvas keeps 4:3 and fills one side: %s" % box)
    check(abs(x - (aw - w) / 2) <= 1 and abs(y - (ah - h) / 2) <= 1, "the canvas is centred")


# A checksum of the canvas, to tell one picture from another.
CANVAS_SUM = """(() => { const d = Module.frameContext.getImageData(0, 0, 640, 480).data;
    let h = 0; for (let i = 0; i < d.length; i += 5) h = (h * 31 + d[i]) | 0; return h; })()"""


def full_screen_case(browser, server):
    """Alt+Enter and the page's button switch full screen on and off."""
    open_page(browser, server)
    browser.pump(1.5)
    title = browser.evaluate(CANVAS_SUM)
    for want in (True, False):
        browser.key("AltEnter", True)
        browser.key("AltEnter", False)
        browser.pump(0.8)
        check(browser.evaluate("!!document.fullscreenElement") == want,
              "Alt+Enter turns full screen %s" % ("on" if want else "off"))
    # The page's Enter never reaches the game with Alt: still the title.
    browser.pump(1)
    check(browser.evaluate(CANVAS_SUM) == title, "Alt+Enter leaves the game alone")


def pad_case(browser, server):
    """A pad in the standard layout, through the Gamepad API (a stand-in
    for navigator.getGamepads): A leaves the title for the chooser, B goes back."""
    browser.send("Page.addScriptToEvaluateOnNewDocument",
                 source="window.fakePad = null; navigator.getGamepads = () => [window.fakePad];")
    open_page(browser, server)
    browser.pump(1.5)

    def press(button):
        for pressed in (True, False):
            browser.evaluate("""window.fakePad = {connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
                buttons: Array.from({length: 17}, (_, i) => ({pressed: %s && i === %d, value: 0}))}"""
                             % ("true" if pressed else "false", button))
            browser.pump(0.3)
        browser.pump(1.5)
        return browser.evaluate(CANVAS_SUM)
    title = browser.evaluate(CANVAS_SUM)
    chooser = press(0)
    check(chooser != title, "A on the pad leaves the title")
    check(press(1) != chooser, "B on the pad goes back")
    browser.evaluate("window.fakePad = null")


def game_case(browser, server):
    # Downloads are noted, not made: the screenshot's file name.
    browser.send("Page.addScriptToEvaluateOnNewDocument", source="""window.downloaded = [];
        HTMLAnchorElement.prototype.click = function () { window.downloaded.push(this.download); };""")
    open_page(browser, server)
    browser.pump(1)
    browser.tap("Enter", after=1.0)   # New game: the difficulty chooser
    check(browser.evaluate("Module.audio.ctx.state") == "running", "audio runs after a key")
    browser.tap("Enter", after=7.0)   # Normal: level 1, after its title card
    # The level's tune: the loudest sample of the music's output over a moment.
    loudest = browser.evaluate("""new Promise(done => {
        const a = Module.audio, meter = a.ctx.createAnalyser(), d = new Float32Array(meter.fftSize);
        a.music.connect(meter);
        let most = 0;
        const look = setInterval(() => { meter.getFloatTimeDomainData(d);
            for (const v of d) most = Math.max(most, Math.abs(v)); }, 50);
        setTimeout(() => { clearInterval(look); a.music.disconnect(meter); done(most); }, 1000); })""")
    print("level 1's tune: loudest sample %.3f" % loudest)
    check(loudest > 0.01, "the level's tune is heard")
    before = browser.evaluate("[Module.framesShown, Module.audio.started || 0]")
    browser.key("Control", True)
    browser.pump(1.5)
    browser.key("Control", False)
    after = browser.evaluate("[Module.framesShown, Module.audio.started || 0]")
    frames = after[0] - before[0]
    print("level 1: %d frames in 1.5 s; %d sounds started while firing" % (frames, after[1] - before[1]))
    check(frames >= 5, "the game runs, frame after frame")   # few on a loaded machine
    check(after[1] - before[1] >= 3, "Control fires (the shots are heard)")
    browser.tap("S", after=1.0)
    shots = browser.evaluate("window.downloaded")
    check(len(shots) == 1 and shots[0].endswith(".bmp"), "S downloads a screenshot: %s" % shots)
    # The page losing the focus pauses the game: the picture stands still
    # until the pause key, focus or not.
    browser.evaluate("document.hasFocus = () => false; window.dispatchEvent(new Event('blur'))")
    browser.pump(1.0)
    paused = browser.evaluate(CANVAS_SUM)
    browser.evaluate("document.hasFocus = () => true; window.dispatchEvent(new Event('focus'))")
    browser.pump(1.5)
    check(browser.evaluate(CANVAS_SUM) == paused, "losing the focus pauses the game")
    browser.tap("P", after=1.0)
    check(browser.evaluate(CANVAS_SUM) != paused, "the pause key goes on")


def read_settings(browser):
    return browser.evaluate("(() => { try { return FS.readFile('%s', {encoding: 'utf8'}); } catch (e) { return null; } })()"
                            % SETTINGS)


def options_case(browser, server):
    open_page(browser, server)
    browser.pump(1)
    for _ in range(4):
        browser.tap("Down")
    browser.tap("Enter", after=2.0)   # Options
    for k in ["Down"] * 3 + ["Left"] * 3 + ["Down"] * 6 + ["Enter", "Space", "Escape"]:
        browser.tap(k)
    browser.pump(3.5)   # saved, then kept in IndexedDB
    text = read_settings(browser) or ""
    check("fire = Space" in text, "the Options screen rebinds fire to Space")
    music = [line for line in text.split("\n") if line.startswith("music")]
    check(music and music[0] != "music = 100", "the Options screen lowers the music: %s" % music)
    open_page(browser, server)
    check(read_settings(browser) == text, "settings.ini survives a reload")


def read_file(browser, path):
    return browser.evaluate("(() => { try { return FS.readFile('%s', {encoding: 'utf8'}); } catch (e) { return ''; } })()"
                            % path)


def wait_still(browser, seconds, within):
    """Waits until no frame has been shown for `seconds`: a screen waiting on a key."""
    end = time.time() + within
    while time.time() < end:
        shown = browser.evaluate("Module.framesShown")
        browser.pump(seconds)
        if browser.evaluate("Module.framesShown") == shown:
            return True
    return False


def scores_case(browser, server):
    # The way home (level 6) ends the campaign in 15 s: its score is offered
    # to the table, a name typed, and the table survives a reload.
    open_page(browser, server, "?arg=-warp&arg=6")
    check(wait_still(browser, 1.5, 90), "the campaign ends at the name entry")
    for k in ["Backspace"] * 16 + ["N", "E", "T", "Enter"]:   # typed as "net"
        browser.tap(k, hold=0.05, after=0.1)
    check(wait_still(browser, 1.5, 30), "the best scores are shown")
    browser.tap("Enter")
    browser.wait_for("window.shooterExit !== undefined", 60, "the end of the game")
    browser.pump(1.5)                 # kept in IndexedDB
    open_page(browser, server)
    text = read_file(browser, SCORES)
    check(any(line.endswith(" 6 0 normal net") for line in text.split("\n")),
          "a best score survives a reload: %r" % text)


def kept_replays(browser):
    return browser.evaluate("(() => { try { return FS.readdir('%s').filter(n => n.endsWith('.rpl')); }"
                            " catch (e) { return []; } })()" % KEPT)


def kept_game_case(browser, server):
    open_page(browser, server)
    browser.pump(1)
    before = kept_replays(browser)
    browser.tap("Enter", after=1.0)   # New game
    browser.tap("Enter", after=7.0)   # Normal: level 1
    browser.key("Control", True)
    browser.pump(2)
    browser.key("Control", False)
    browser.tap("X", after=0.5)       # quits: the game's replay is written
    browser.wait_for("window.shooterExit !== undefined", 60, "the end of the game")
    browser.pump(1.5)                 # kept in IndexedDB
    open_page(browser, server)
    new = [n for n in kept_replays(browser) if n not in before]
    check(len(new) == 1, "the game is kept, and its replay survives a reload: %s" % new)
    if new:
        replay_case(browser, server, KEPT + "/" + new[0])


def replay_case(browser, server, name, timed=False):
    """Plays a kept replay (menu, boss...) or the file at a path."""
    path = name if name.startswith("/") else "/data/replays/%s.rpl" % name
    flag = "-timedemo" if timed else "-playdemo"
    query = "?arg=-nocap&arg=%s&arg=%s" % (flag, path) if not timed else "?arg=-timedemo&arg=%s" % path
    start = len(browser.console)
    open_page(browser, server, query)
    browser.wait_for("window.shooterExit !== undefined", 600, "the end of %s" % path)
    browser.pump(0.2)
    lines = [text for _, text in browser.console[start:]]
    status = browser.evaluate("window.shooterExit")
    if not timed:
        check(status == 0 and "replay matches" in lines, "%s plays back: replay matches (status %s, %s)"
              % (path, status, [l for l in lines if "replay" in l]))
    return [l for l in lines if l.startswith("timedemo:")]


def figures(browser, server, build_dir):
    """Prints the figures; checks the targets: wasm at most 1 MB gzipped,
    the title within 3 s, the boss timedemo's median at most 3 ms."""
    import gzip
    import re
    sizes = {}
    for name in ("shooter-web.wasm", "shooter-web.data", "shooter-web.js"):
        with open(os.path.join(build_dir, name), "rb") as f:
            raw = f.read()
        sizes[name] = len(gzip.compress(raw, 9))
        print("figure: %s %d bytes, %d gzipped" % (name, len(raw), sizes[name]))
    check(sizes["shooter-web.wasm"] <= 1 << 20, "wasm at most 1 MB gzipped")
    times = []
    for _ in range(3):
        browser.navigate("about:blank")
        browser.pump(0.3)
        open_page(browser, server)
        times.append(browser.evaluate("Module.firstFrameAt"))
        print("figure: data loaded at %.0f ms, program started at %.0f ms, title at %.0f ms" % tuple(browser.evaluate(
            "[performance.getEntriesByName(new URL('shooter-web.data', location).href)[0].responseEnd, Module.readyAt, Module.firstFrameAt]")))
    print("figure: navigation to title (first frame) ms: %s" % ", ".join("%.0f" % t for t in times))
    check(sorted(times)[1] <= 3000, "the title within 3 s of navigation (median of three)")
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "present_bench.js")) as f:
        shown = browser.evaluate(f.read())
    print("figure: a 640 x 480 frame into the canvas, ms: putImageData %.2f, WebGL texture %s"
          % (shown["putImageData"], "%.2f" % shown["webgl"] if shown["webgl"] is not None else "none"))
    line = " ".join(replay_case(browser, server, "boss", timed=True))
    print("figure: boss " + line)
    median = re.search(r"median ([0-9.]+)", line)
    check(median is not None and float(median.group(1)) <= 3, "the boss timedemo's median at most 3 ms")
    # A share of a core: the browser's processes over 20 s of level 1 at 60 Hz.
    open_page(browser, server)
    browser.pump(1)
    browser.tap("Enter", after=1.0)
    browser.tap("Enter", after=7.0)

    def cpu():   # seconds of processor time of every chromium process
        out = subprocess.run(["ps", "-e", "-o", "comm=,times="], capture_output=True, text=True).stdout
        return sum(int(line.split()[-1]) for line in out.splitlines() if line.startswith("chrom"))
    c0, t0 = cpu(), time.time()
    frames0 = browser.evaluate("Module.framesShown")
    browser.pump(20)
    c1, t1 = cpu(), time.time()
    frames1 = browser.evaluate("Module.framesShown")
    print("figure: level 1: %.0f frames a second, the browser's processes %.0f %% of a core"
          % ((frames1 - frames0) / (t1 - t0), 100.0 * (c1 - c0) / (t1 - t0)))


def main():
    build_dir, data_dir = sys.argv[1], sys.argv[2]
    want_figures = "--figures" in sys.argv[3:]
    work = tempfile.mkdtemp(prefix="shooter-web-test-")
    server = cdp.Server(build_dir)
    browser = None
    try:
        browser = cdp.Browser()
        if want_figures:
            figures(browser, server, build_dir)
        else:
            title_case(browser, server, data_dir, work)
            full_screen_case(browser, server)
            pad_case(browser, server)
            game_case(browser, server)
            options_case(browser, server)
            kept_game_case(browser, server)
            scores_case(browser, server)
            for name in REPLAYS:
                replay_case(browser, server, name)
        errors = [text for kind, text in browser.console if kind == "error"] + browser.errors
        for e in errors:
            print("console error: " + str(e))
        check(not errors, "the console shows no error")
    finally:
        if browser:
            browser.close()
        server.stop()
        subprocess.run(["rm", "-rf", work])
    if failures:
        print("%d failed" % len(failures))
        return 1
    print("all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
