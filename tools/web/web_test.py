#!/usr/bin/env python3
"""./dev web-test: the browser build's page, driven in headless Chromium like a player would.

Each check starts what it needs (the site's server, the studio's fixture server, a browser on a
profile of its own) and reads the game's trace from the page's console (?--trace+console):
  real-clicks       real mouse clicks on Accept, PLAY and a tap in play that drops a ring; after
                    a reload one finger's tap on PLAY plays (the consent is kept)
  reload-keeps      a closed tab keeps the accepted terms and the best score (the stored
                    folder), and a quit ends on the closing card
  fixture-server    the catalogue and the remote values come from the fixture server over fetch
  fetch-limits      fetch keeps the desktop's rules: a body past its limit and a refused address
                    end as network errors
  server-down       with the studio's server down, each request ends as a network error naming it
                    and the game goes on with its built-in values
  promotion-video   the continue offer's video (FFmpeg on a worker thread) moves under a still
                    title
  same-as-native    a scripted headless game in the page ends as the same script does natively
At the end it prints the figures of the run: transfer size, page load to the first frame, the
frame interval in play at 540x960. Exits non-zero when a check fails.
"""

import argparse
import asyncio
import gzip
import json
import os
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
# Where the game draws its buttons, as fractions of the canvas (the UI is laid out on a fixed
# 1080x1920 portrait canvas, so these hold at any window size).
ACCEPT = (0.5, 0.754)
PLAY = (0.5, 0.5625)
OPEN_SPACE = (0.5, 0.3)

# When the page drew its first frame (ms since navigation started); 0 before.
FIRST_FRAME = "(window.Module && Module.quenzoFirstFrameAt) || 0"

figures = {}


class Server:
    """A child process that prints "listening on PORT" first."""

    def __init__(self, command):
        self.process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        text=True, preexec_fn=cdp.ends_with_us)
        line = self.process.stdout.readline()
        if not line.startswith("listening on "):
            raise RuntimeError("%s did not start: %s %s" % (command[0], line,
                                                           self.process.stderr.read()))
        self.port = int(line.split()[-1])
        self.url = "http://127.0.0.1:%d" % self.port

    def stop(self):
        self.process.terminate()
        try:
            out, err = self.process.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            out, err = self.process.communicate()
        return err


def site_server(site, extra):
    return Server([sys.executable, os.path.join(HERE, "serve.py"), "--root", site,
                   "--also", extra, "--port", "0"])


async def with_page(profile, body):
    browser = cdp.Browser(profile)
    await browser.start()
    page = None
    try:
        page = await browser.new_page()
        return await body(page)
    finally:
        if page:
            with open(profile + ".console", "w") as out:
                out.write("\n".join(page.console) + "\n")
        await browser.close()


def state_of(page):
    states = page.trace_lines("state")
    return states[-1] if states else None


def ring_landed(lines):
    """A dropped ring lands around the stick (scores) or on something else (loses)."""
    return [line for line in lines if line.get("type") == "log" and (
        line["text"].startswith("Inside collision") or line["text"].startswith("[game] lost"))]


async def game_loaded(page):
    await page.wait_for("the play scene", lambda: page.trace_lines("scene", event="loaded",
                                                                   name="Game"), 30)


def logged(page, text, since=0):
    return [line for line in page.trace[since:] if line.get("type") == "log" and
            line["text"] == text]


# The game says when it can take the tap a check is about to give. The clock it runs on is the
# page's frames, which fall behind the wall clock on a loaded machine, so a check waits for
# these rather than for a number of seconds.
MENU_OPEN = "Hiding Loading Canvas"  # the launch ad's loading panel over the menu has gone
TAPS_COUNT = "[game] countdown over: a tap drops the ring"


async def menu_open(page, since=0):
    await page.wait_for("the menu (the launch ad's loading panel gone)",
                        lambda: logged(page, MENU_OPEN, since), 30)


async def check_real_clicks(args, scratch, site):
    async def body(page):
        started = time.monotonic()
        await page.open(site.url + "/index.html?--trace+console+--seed+7+--settings+no-ads.json")
        first = await page.wait_for("the first frame",
                                    lambda: page.evaluate(FIRST_FRAME), 60)
        figures["page load to the first frame (ms, navigation start to first frame drawn)"] = round(first)
        figures["wall time from navigate to first frame (s)"] = round(time.monotonic() - started, 2)
        figures["of which: scripts, wasm and data loaded, runtime ready (ms)"] = round(
            await page.evaluate("Module.quenzoRuntimeAt"))
        # The consent card is up from the first frame.
        await page.screenshot(os.path.join(scratch, "consent.png"))
        await page.click(*ACCEPT)
        accepted = await page.wait_for(
            "the accepted terms in the preferences",
            lambda: page.trace_lines("pref", key="PrivacyPolicy", value=1), 10)
        # The accept starts the launch ad; its loading panel covers the menu until it is done.
        await menu_open(page, page.trace.index(accepted[0]))
        await page.screenshot(os.path.join(scratch, "menu.png"))
        await page.click(*PLAY)
        await game_loaded(page)
        # The frame interval in play, as the page sees it (one sample per display refresh).
        intervals = await page.evaluate("""new Promise((done) => {
            const times = [];
            const step = (now) => { times.push(now);
              if (times.length < 181) requestAnimationFrame(step);
              else done(times.slice(1).map((t, i) => t - times[i])); };
            requestAnimationFrame(step); })""")
        figures["play scene frame interval at 540x960 (ms, median / 95th percentile)"] = (
            round(statistics.median(intervals), 2),
            round(sorted(intervals)[int(len(intervals) * 0.95)], 2))
        # Of that, the game's own frame function (emscripten calls these two around it); the rest
        # is the browser's, drawing included.
        work = await page.evaluate("""new Promise((done) => {
            const times = []; let start = 0;
            Module.preMainLoop = () => { start = performance.now(); };
            Module.postMainLoop = () => { times.push(performance.now() - start);
              if (times.length === 180) { Module.preMainLoop = Module.postMainLoop = null;
                                          done(times); } }; })""")
        figures["play scene: the game's frame function (ms, median / 95th percentile)"] = (
            round(statistics.median(work), 2), round(sorted(work)[int(len(work) * 0.95)], 2))
        # Taps count once the start's countdown is over: one drops the swinging ring.
        await page.wait_for("the end of the countdown", lambda: logged(page, TAPS_COUNT), 30)
        before = len(page.trace)
        await page.click(*OPEN_SPACE)
        await page.wait_for("the ring's landing", lambda: ring_landed(page.trace[before:]), 15)
        await page.screenshot(os.path.join(scratch, "play.png"))
        # A reload opens on the menu: the consent is kept, so one tap of a finger on PLAY plays.
        await page.reload()
        await page.wait_for("the first frame after the reload", lambda: page.evaluate(FIRST_FRAME),
                            60)
        await menu_open(page)
        await page.screenshot(os.path.join(scratch, "reloaded.png"))
        await page.touch(*PLAY)
        await game_loaded(page)
        assert not page.trace_lines("pref", key="PrivacyPolicy"), "the consent was asked again"
    await with_page(os.path.join(scratch, "profile-clicks"), body)


async def check_reload_keeps(args, scratch, site):
    async def body(page):
        # A first visit: the terms accepted by a real click, then the bot scores and a tap loses,
        # and the tab is closed as soon as the best score is stored.
        await page.open(site.url + "/index.html?--trace+console+--seed+3"
                        "+--settings+no-ads.json+--script+bot.script")
        await page.wait_for("the first frame", lambda: page.evaluate(FIRST_FRAME), 60)
        await page.click(*ACCEPT)
        best = await page.wait_for("a best score", lambda: [
            line["value"] for line in page.trace_lines("pref", key="BestScoreBuilding")
            if line["value"] > 0], 60)
        # The store commits at the frame's end and the page starts storing the folder right
        # after (before this check can look): the tab closes once the browser has it.
        await page.wait_for("the stored folder", lambda: page.evaluate("!Module.quenzoStoring()"),
                            30)
        await page.close()

        # The next visit, in a new tab: no consent card (no click) and the same best score; the
        # script's quit ends it on the closing card.
        again = await page.browser.new_page()
        await again.open(site.url + "/index.html?--trace+console+--settings+no-ads.json"
                         "+--script+quit.script")
        await again.wait_for("the closing card", lambda: again.evaluate(
            "!!document.getElementById('ended') && !document.getElementById('ended').hidden"), 60)
        state = state_of(again)
        assert state, "no state line after the script's quit"
        assert state["best"] == best[-1], "best %s, then %s" % (best[-1], state["best"])
        assert state["prefs"].get("PrivacyPolicy") == 1, "consent lost: %s" % state["prefs"]
        assert state["scene"] == "FirstScene" and not again.trace_lines("pref", key="PrivacyPolicy"), (
            "the consent was asked again")
    await with_page(os.path.join(scratch, "profile-reload"), body)


async def check_fixture_server(args, scratch, site):
    content = os.path.join(scratch, "studio")
    os.makedirs(content, exist_ok=True)
    with open(os.path.join(content, "remote-config.json"), "w") as out:
        json.dump({"LaunchAdStatusInRemoteConfig": "0"}, out)
    studio = Server([args.studio_server, "--root", content, "--catalogue", "--cors", "--port", "0"])
    try:
        no_fill = {"fill": 0}
        settings = {"cross_promotion_base_url": studio.url,
                    "remote_config_url": studio.url + "/remote-config.json",
                    "allow_loopback_http": True,
                    "ad_network": {"interstitial": no_fill, "app_open": no_fill}}
        with open(os.path.join(args.extra, "studio-settings.json"), "w") as out:
            json.dump(settings, out)

        async def body(page):
            await page.open(site.url + "/index.html?--trace+console+--settings+studio-settings.json"
                            "+--script+more-games.script+--seconds+8")
            await page.wait_for("the end of the run", lambda: state_of(page), 60)
            logs = [line["text"] for line in page.trace_lines("log")]
            assert "Fetch completed successfully!" in logs, "no remote values: %s" % logs[-10:]
            failed = [text for text in logs if text.startswith("[net]")]
            assert not failed, "requests failed: %s" % failed
        await with_page(os.path.join(scratch, "profile-studio"), body)
    finally:
        log = studio.stop()
    answered = [line for line in log.splitlines() if "-> 200" in line]
    assert any("remote-config.json" in line for line in answered), log
    assert any("gamespromotion.JSON" in line for line in answered), log
    assert any(".jpg" in line for line in answered), "no icon fetched: %s" % log


async def check_fetch_limits(args, scratch, site):
    content = os.path.join(scratch, "studio-faults")
    os.makedirs(content, exist_ok=True)
    studio = Server([args.studio_server, "--root", content, "--cors", "--port", "0",
                     "--fault", "/remote-config.json=endless"])
    try:
        settings = {"remote_config_url": studio.url + "/remote-config.json",
                    "cross_promotion_base_url": "http://localhost:%d" % studio.port,
                    "allow_loopback_http": True,
                    "ad_network": {"interstitial": {"fill": 0}, "app_open": {"fill": 0}}}
        with open(os.path.join(args.extra, "fault-settings.json"), "w") as out:
            json.dump(settings, out)

        async def body(page):
            await page.open(site.url + "/index.html?--trace+console+--settings+fault-settings.json"
                            "+--script+more-games.script+--seconds+6")
            await page.wait_for("the end of the run", lambda: state_of(page), 60)
            return [line["text"] for line in page.trace_lines("log") if line["text"].startswith("[net]")]
        failures = await with_page(os.path.join(scratch, "profile-faults"), body)
    finally:
        studio.stop()
    # A body without an end stops at the document limit; plain http to a name is refused unsent.
    assert any("remote-config.json failed: body larger than 262144 bytes" in text
               for text in failures), failures
    assert any("localhost" in text and "plain http is allowed only to 127.0.0.1" in text
               for text in failures), failures


async def check_server_down(args, scratch, site):
    # A port nothing listens on: the studio's server is down.
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        gone = "http://127.0.0.1:%d" % probe.getsockname()[1]
    settings = {"cross_promotion_base_url": gone, "remote_config_url": gone + "/remote-config.json",
                "allow_loopback_http": True,
                "ad_network": {"interstitial": {"fill": 0}, "app_open": {"fill": 0}}}
    with open(os.path.join(args.extra, "down-settings.json"), "w") as out:
        json.dump(settings, out)

    async def body(page):
        await page.open(site.url + "/index.html?--trace+console+--settings+down-settings.json"
                        "+--script+more-games.script+--seconds+6")
        await page.wait_for("the end of the run", lambda: state_of(page), 60)
        return [line["text"] for line in page.trace_lines("log")], state_of(page)
    logs, state = await with_page(os.path.join(scratch, "profile-down"), body)
    # Each request ends as a network error that names it, and the game goes on without them:
    # the built-in remote values and the cached catalogue.
    for name in ("remote-config.json", "gamespromotion.JSON"):
        assert any(text.startswith("[net] GET " + gone) and name + " failed: " in text
                   for text in logs), "no failure named for %s: %s" % (name, logs[-10:])
    assert "Fetch encountered an error." in logs, logs[-10:]
    assert state["scene"] == "FirstScene", "the run ended on %s" % state["scene"]


async def check_promotion_video(args, scratch, site):
    async def body(page):
        # Taps until one misses, then the results' Continue opens the offer with its video.
        await page.open(site.url + "/index.html?--trace+console+--settings+no-ads.json"
                        "+--script+continue-offer.script")
        await page.wait_for("the prepared video", lambda: [
            line for line in page.trace_lines("log") if line["text"] == "Done Preparing Video"], 60)
        # The video's rectangle and the title above it, in fractions of the canvas.
        video = (0.37, 0.26, 0.63, 0.54)
        title = (0.2, 0.175, 0.8, 0.215)
        # Once the offer has grown in (a moment of the game's clock), the video's picture changes
        # from one capture to the next while the title's stays: such a pair is waited for,
        # however slowly this machine draws the frames.
        last = (await page.picture_of(*video), await page.picture_of(*title))
        video_moves = title_moves = 0
        for _ in range(120):
            await asyncio.sleep(0.25)
            now = (await page.picture_of(*video), await page.picture_of(*title))
            video_moves += now[0] != last[0]
            title_moves += now[1] != last[1]
            if now[0] != last[0] and now[1] == last[1]:
                break
            last = now
        else:
            raise AssertionError("no video moving under a still title: of 120 captures the "
                                 "video changed in %d, the title in %d" % (video_moves, title_moves))
        await page.screenshot(os.path.join(scratch, "continue-offer.png"))
    await with_page(os.path.join(scratch, "profile-video"), body)


async def check_same_as_native(args, scratch, site):
    script = os.path.join(args.extra, "game.script")
    command = [args.quenzo, "--headless", "--seed", "11", "--bot-error", "0", "--seconds", "45", "--script", script,
               "--data-dir",
               os.path.join(scratch, "native-data"), "--trace", os.path.join(scratch, "native.trace")]
    started = time.monotonic()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    figures["the scripted game natively, headless (s)"] = round(time.monotonic() - started, 2)
    with open(os.path.join(scratch, "native.trace")) as trace:
        native = [json.loads(line) for line in trace if line.strip()][-1]

    async def body(page):
        started = time.monotonic()
        await page.open(site.url + "/index.html?--headless+--seed+11+--bot-error+0+--seconds+45+--script+game.script"
                        "+--trace+console")
        await page.wait_for("the page's headless run", lambda: state_of(page), 120)
        figures["the scripted game in the page, headless (s)"] = round(time.monotonic() - started, 2)
        return state_of(page)
    web = await with_page(os.path.join(scratch, "profile-native"), body)
    compared = ("scene", "score", "best", "game_over", "rings_placed", "loss")
    differences = {key: (native.get(key), web.get(key)) for key in compared
                   if native.get(key) != web.get(key)}
    figures["scripted game: native vs page (score, rings)"] = (
        (native.get("score"), native.get("rings_placed")), (web.get("score"), web.get("rings_placed")))
    assert not differences, "native and page differ (native, page): %s" % differences


CHECKS = {
    "real-clicks": check_real_clicks,
    "reload-keeps": check_reload_keeps,
    "fixture-server": check_fixture_server,
    "fetch-limits": check_fetch_limits,
    "server-down": check_server_down,
    "promotion-video": check_promotion_video,
    "same-as-native": check_same_as_native,
}


def transfer_size(site):
    total = 0
    for name in ("quenzo.js", "quenzo.wasm", "quenzo.data", "quenzo.worker.js", "index.html",
                 "quenzo-page.js", "quenzo-page.css"):
        with open(os.path.join(site, name), "rb") as data:
            total += len(gzip.compress(data.read(), 6))
    return total


async def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--site", required=True)
    parser.add_argument("--studio-server", required=True)
    parser.add_argument("--quenzo", required=True, help="the native game, for same-as-native")
    parser.add_argument("--only", action="append", choices=sorted(CHECKS))
    parser.add_argument("--keep", action="store_true", help="keep the scratch folder")
    args = parser.parse_args()
    # A stopped test (CI's timeout, a closed terminal) ends like a failed check: every browser
    # and server it started is stopped on the way out.
    for number in (signal.SIGTERM, signal.SIGHUP):
        asyncio.get_running_loop().add_signal_handler(number, asyncio.current_task().cancel)
    scratch = tempfile.mkdtemp(prefix="quenzo-web-test-")
    args.extra = os.path.join(scratch, "served")
    os.makedirs(args.extra)
    for name in os.listdir(os.path.join(HERE, "fixtures")):
        with open(os.path.join(HERE, "fixtures", name)) as source, \
                open(os.path.join(args.extra, name), "w") as copy:
            copy.write(source.read())
    site = site_server(args.site, args.extra)
    failures = []
    try:
        for name in args.only or list(CHECKS):
            started = time.monotonic()
            try:
                await CHECKS[name](args, scratch, site)
                print("web-test: %-15s ok (%.1f s)" % (name, time.monotonic() - started), flush=True)
            except Exception as error:
                failures.append(name)
                print("web-test: %-15s FAILED (%.1f s): %s" % (name, time.monotonic() - started,
                                                               error), flush=True)
                if not isinstance(error, AssertionError):
                    traceback.print_exc()
    finally:
        site.stop()
    figures["transfer size, gzip (MB: wasm + script + worker + data + page)"] = round(
        transfer_size(args.site) / 1e6, 2)
    for name, value in figures.items():
        print("web-test: figure: %s: %s" % (name, value))
    print("web-test: screenshots and traces in %s" % scratch if args.keep or failures else "")
    if not args.keep and not failures:
        subprocess.run(["rm", "-rf", scratch])
    return 1 if failures else 0


if __name__ == "__main__":
    try:
        sys.exit(asyncio.run(main()))
    except asyncio.CancelledError:
        print("web-test: stopped", file=sys.stderr)
        sys.exit(128 + signal.SIGTERM)
