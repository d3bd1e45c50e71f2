"""A small client of the Chrome DevTools protocol: headless chromium started
with a page of our own, commands sent and events gathered over its
websocket (python3-websocket)."""
import json
import os
import shutil
import socket
import subprocess
import tempfile
import time

import websocket


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Server:
    """python3 -m http.server over a folder, on 127.0.0.1 only."""

    def __init__(self, folder):
        self.port = free_port()
        self.process = subprocess.Popen(
            ["python3", "-m", "http.server", "--bind", "127.0.0.1", str(self.port)],
            cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 10
        while time.time() < deadline:
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                return
            except OSError:
                time.sleep(0.1)
        raise RuntimeError("the web server did not start")

    def url(self, path):
        return "http://127.0.0.1:%d/%s" % (self.port, path)

    def stop(self):
        self.process.terminate()
        self.process.wait(10)


def chromium_command(profile):
    command = ["chromium", "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
               "--autoplay-policy=no-user-gesture-required", "--remote-debugging-port=0",
               "--remote-allow-origins=*", "--user-data-dir=" + profile, "--window-size=800,640",
               "--no-first-run", "--no-default-browser-check", "--disable-background-timer-throttling",
               "--disable-renderer-backgrounding", "about:blank"]
    if os.geteuid() == 0:
        command.insert(1, "--no-sandbox")
    return command


class Browser:
    """Headless chromium and one page of it. `console` gathers the page's
    console messages as (type, text), `errors` its uncaught exceptions."""

    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="shooter-web-profile-")
        self.process = subprocess.Popen(chromium_command(self.profile), stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.next_id = 0
        self.console = []
        self.errors = []
        self.ws = None
        try:
            self.ws = websocket.create_connection(self._page_socket(), timeout=30, suppress_origin=True)
            for domain in ("Runtime", "Page", "Log"):
                self.send(domain + ".enable")
        except Exception:
            self.close()
            raise

    def _page_socket(self):
        active = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.time() + 30
        while time.time() < deadline:
            if os.path.exists(active):
                lines = open(active).read().split("\n")
                if len(lines) >= 2 and lines[0]:
                    port = int(lines[0])
                    break
            time.sleep(0.1)
        else:
            raise RuntimeError("chromium did not open its DevTools port")
        import urllib.request
        for _ in range(100):
            targets = json.load(urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port))
            pages = [t for t in targets if t.get("type") == "page"]
            if pages:
                return pages[0]["webSocketDebuggerUrl"]
            time.sleep(0.1)
        raise RuntimeError("chromium shows no page")

    def _take_event(self, message):
        method = message.get("method")
        params = message.get("params", {})
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params.get("args", []))
            self.console.append((params.get("type"), text))
        elif method == "Runtime.exceptionThrown":
            details = params.get("exceptionDetails", {})
            self.errors.append(details.get("exception", {}).get("description") or details.get("text"))
        elif method == "Log.entryAdded":
            entry = params.get("entry", {})
            if entry.get("level") == "error":
                self.console.append(("error", "[%s] %s %s" % (entry.get("source"), entry.get("text"),
                                                              entry.get("url", ""))))

    def send(self, method, **params):
        self.next_id += 1
        my_id = self.next_id
        self.ws.send(json.dumps({"id": my_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == my_id:
                if "error" in message:
                    raise RuntimeError("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            self._take_event(message)

    def pump(self, seconds):
        """Gathers events for a while."""
        end = time.time() + seconds
        while True:
            left = end - time.time()
            if left <= 0:
                return
            self.ws.settimeout(left)
            try:
                self._take_event(json.loads(self.ws.recv()))
            except websocket.WebSocketTimeoutException:
                return
            finally:
                self.ws.settimeout(30)

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"]))
        return result.get("result", {}).get("value")

    def wait_for(self, expression, seconds, what):
        end = time.time() + seconds
        while time.time() < end:
            value = self.evaluate(expression)
            if value:
                return value
            self.pump(0.05)
        raise AssertionError("timed out after %g s waiting for %s" % (seconds, what))

    def navigate(self, url):
        self.send("Page.navigate", url=url)

    # Keys as the page sees them: KeyboardEvent.code and key.
    KEYS = {"Enter": ("Enter", "Enter", 13, "\r"), "Escape": ("Escape", "Escape", 27, ""),
            "Up": ("ArrowUp", "ArrowUp", 38, ""), "Down": ("ArrowDown", "ArrowDown", 40, ""),
            "Left": ("ArrowLeft", "ArrowLeft", 37, ""), "Right": ("ArrowRight", "ArrowRight", 39, ""),
            "Control": ("ControlLeft", "Control", 17, ""), "Space": ("Space", " ", 32, " "),
            "X": ("KeyX", "x", 88, "x"), "S": ("KeyS", "s", 83, "s"), "P": ("KeyP", "p", 80, "p"),
            "N": ("KeyN", "n", 78, "n"), "E": ("KeyE", "e", 69, "e"), "T": ("KeyT", "t", 84, "t"),
            "Backspace": ("Backspace", "Backspace", 8, ""),
            "AltEnter": ("Enter", "Enter", 13, "")}

    def key(self, name, down):
        code, key, vk, text = self.KEYS[name]
        params = {"type": "keyDown" if down else "keyUp", "code": code, "key": key,
                  "windowsVirtualKeyCode": vk, "modifiers": 1 if name.startswith("Alt") else 0}
        if down and text:
            params["text"] = text
        self.send("Input.dispatchKeyEvent", **params)

    def tap(self, name, hold=0.08, after=0.25):
        self.key(name, True)
        self.pump(hold)
        self.key(name, False)
        self.pump(after)

    def close(self):
        try:
            if self.ws:
                self.ws.close()
        finally:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
            shutil.rmtree(self.profile, ignore_errors=True)
