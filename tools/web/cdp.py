"""A small client of Chromium's debugging protocol, for driving the browser build's page.

Browser starts Debian's chromium headless (SwiftShader's WebGL2, no network beyond loopback) with
a profile folder of the caller's, so a second page of the same profile sees what the first one
stored. Page is one tab: its console lines, real mouse clicks and finger taps at fractions of the
canvas, script evaluation, reloads and screenshots.
"""

import asyncio
import base64
import ctypes
import json
import os
import re
import shutil
import signal
import sys

import websockets

# Headless WebGL2 through SwiftShader; none of Chromium's own traffic (this machine has no
# network beyond loopback, and its refused connections would only slow the start).
CHROMIUM_FLAGS = [
    "--headless",
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--disable-quic",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-extensions",
    "--mute-audio",
    "--remote-debugging-port=0",
]


# Looked up before any fork: the child may only call it.
_prctl = ctypes.CDLL(None).prctl if sys.platform.startswith("linux") else None
PR_SET_PDEATHSIG = 1


def ends_with_us():
    """A child's preexec_fn: the child is sent SIGTERM when this process ends, however it ends,
    so a killed test leaves no browser or server running."""
    if _prctl:
        _prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def find_chromium():
    for name in (os.environ.get("QUENZO_CHROMIUM"), "chromium", "chromium-browser", "google-chrome"):
        if name and shutil.which(name):
            return shutil.which(name)
    raise RuntimeError("no chromium on PATH (set QUENZO_CHROMIUM)")


class Browser:
    def __init__(self, profile, width=540, height=960):
        self.profile = profile
        self.width = width
        self.height = height
        self.process = None
        self.socket = None
        self.next_id = 0
        self.pending = {}
        self.sessions = {}
        self.reader = None

    async def start(self):
        flags = list(CHROMIUM_FLAGS)
        # Chromium refuses to start as root with its sandbox; a user keeps it.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            flags.append("--no-sandbox")
        flags += ["--user-data-dir=" + self.profile,
                  "--window-size=%d,%d" % (self.width, self.height), "about:blank"]
        self.process = await asyncio.create_subprocess_exec(
            find_chromium(), *flags, stdout=asyncio.subprocess.DEVNULL,
            stderr=asyncio.subprocess.PIPE, preexec_fn=ends_with_us)
        address = None
        while address is None:
            line = await asyncio.wait_for(self.process.stderr.readline(), 30)
            if not line:
                raise RuntimeError("chromium ended before it listened")
            found = re.search(rb"DevTools listening on (ws://\S+)", line)
            if found:
                address = found.group(1).decode()
        asyncio.get_running_loop().create_task(self._drain_stderr())
        self.socket = await websockets.connect(address, max_size=None, ping_interval=None)
        self.reader = asyncio.get_running_loop().create_task(self._read())

    async def _drain_stderr(self):
        while await self.process.stderr.readline():
            pass

    async def _read(self):
        async for text in self.socket:
            message = json.loads(text)
            if "id" in message:
                future = self.pending.pop(message["id"], None)
                if future and not future.done():
                    if "error" in message:
                        future.set_exception(RuntimeError(str(message["error"])))
                    else:
                        future.set_result(message.get("result", {}))
            else:
                page = self.sessions.get(message.get("sessionId"))
                if page:
                    page.event(message["method"], message.get("params", {}))

    async def send(self, method, params=None, session=None):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        future = asyncio.get_running_loop().create_future()
        self.pending[self.next_id] = future
        await self.socket.send(json.dumps(message))
        return await asyncio.wait_for(future, 60)

    async def new_page(self):
        target = await self.send("Target.createTarget", {"url": "about:blank"})
        attached = await self.send("Target.attachToTarget",
                                   {"targetId": target["targetId"], "flatten": True})
        page = Page(self, attached["sessionId"], target["targetId"])
        self.sessions[page.session] = page
        await page.setup()
        return page

    async def close(self):
        if self.socket:
            try:
                await self.send("Browser.close")
            except Exception:
                pass
            await self.socket.close()
        if self.process and self.process.returncode is None:
            try:
                await asyncio.wait_for(self.process.wait(), 10)
            except asyncio.TimeoutError:
                self.process.kill()
                await self.process.wait()


class Page:
    def __init__(self, browser, session, target):
        self.browser = browser
        self.session = session
        self.target = target
        self.console = []      # every console line, in order
        self.trace = []        # the console lines that are trace lines (JSON objects with a type)
        self.documents = 0     # documents the tab has opened (each navigation that committed)

    async def send(self, method, params=None):
        return await self.browser.send(method, params, self.session)

    async def setup(self):
        await self.send("Runtime.enable")
        await self.send("Page.enable")
        await self.send("Emulation.setDeviceMetricsOverride",
                        {"width": self.browser.width, "height": self.browser.height,
                         "deviceScaleFactor": 1, "mobile": False})

    def event(self, method, params):
        if method == "Page.frameNavigated" and not params.get("frame", {}).get("parentId"):
            # A new document: what the console holds from now on is its own.
            self.console.clear()
            self.trace.clear()
            self.documents += 1
        elif method == "Runtime.consoleAPICalled":
            text = " ".join(str(arg.get("value", arg.get("description", "")))
                            for arg in params.get("args", []))
            self.console.append(text)
            if text.startswith("{"):
                try:
                    line = json.loads(text)
                except ValueError:
                    return
                if isinstance(line, dict) and "type" in line:
                    self.trace.append(line)
        elif method == "Runtime.exceptionThrown":
            details = params.get("exceptionDetails", {})
            self.console.append("exception: " + str(details.get("exception", {}).get(
                "description", details.get("text"))))

    async def open(self, url):
        """Navigates; returns once the new document has replaced the old one."""
        await self._next_document(self.send("Page.navigate", {"url": url}))

    async def reload(self):
        """Reloads; returns once the new document has replaced the old one (until then, what
        the page says comes from the old one)."""
        await self._next_document(self.send("Page.reload", {"ignoreCache": False}))

    async def _next_document(self, navigation):
        before = self.documents
        await navigation
        await self.wait_for("the new document", lambda: self.documents > before)

    async def close(self):
        """Closes the tab, as a player closing it would: the page gets no further say."""
        await self.browser.send("Target.closeTarget", {"targetId": self.target})
        self.browser.sessions.pop(self.session, None)

    async def evaluate(self, expression):
        result = await self.send("Runtime.evaluate",
                                 {"expression": expression, "returnByValue": True,
                                  "awaitPromise": True})
        if "exceptionDetails" in result:
            raise RuntimeError("page script failed: %s" % result["exceptionDetails"])
        return result["result"].get("value")

    async def wait_for(self, what, condition, timeout=30.0):
        """Waits until condition() holds (checked every 50 ms); fails naming `what`."""
        loop = asyncio.get_running_loop()
        end = loop.time() + timeout
        while True:
            value = condition()
            if asyncio.iscoroutine(value):
                value = await value
            if value:
                return value
            if loop.time() > end:
                tail = "\n    ".join(self.console[-15:])
                raise AssertionError("timed out waiting for %s; the console's last lines:\n    %s"
                                     % (what, tail))
            await asyncio.sleep(0.05)

    def trace_lines(self, kind, **fields):
        return [line for line in self.trace if line.get("type") == kind and
                all(line.get(key) == value for key, value in fields.items())]

    async def canvas_point(self, x, y):
        """The page's point at fractions x, y of the canvas."""
        box = await self.evaluate(
            "(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]; })()")
        return box[0] + x * box[2], box[1] + y * box[3]

    async def click(self, x, y):
        """A real left click (press, then release) at fractions x, y of the canvas."""
        px, py = await self.canvas_point(x, y)
        await self.send("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": px, "y": py})
        for kind in ("mousePressed", "mouseReleased"):
            await self.send("Input.dispatchMouseEvent",
                            {"type": kind, "x": px, "y": py, "button": "left", "buttons": 1,
                             "clickCount": 1})
            await asyncio.sleep(0.05)

    async def touch(self, x, y):
        """A real tap of one finger at fractions x, y of the canvas."""
        px, py = await self.canvas_point(x, y)
        await self.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1})
        await self.send("Input.dispatchTouchEvent",
                        {"type": "touchStart", "touchPoints": [{"x": px, "y": py}]})
        await asyncio.sleep(0.05)
        await self.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
        await asyncio.sleep(0.05)

    async def picture_of(self, left, top, right, bottom):
        """The PNG bytes of a part of the canvas, given in fractions of it."""
        x0, y0 = await self.canvas_point(left, top)
        x1, y1 = await self.canvas_point(right, bottom)
        shot = await self.send("Page.captureScreenshot", {
            "format": "png", "clip": {"x": x0, "y": y0, "width": x1 - x0, "height": y1 - y0,
                                      "scale": 1}})
        return base64.b64decode(shot["data"])

    async def screenshot(self, path):
        shot = await self.send("Page.captureScreenshot", {"format": "png"})
        with open(path, "wb") as out:
            out.write(base64.b64decode(shot["data"]))
