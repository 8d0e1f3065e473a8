#!/usr/bin/python3
"""The receiver's page in a real headless Chromium (through Selenium),
against lumivale-ctl serve --web over ar7030-sim on a pseudo-terminal:
tuning from the page, control between two browsers, a wrong password, a
page from another origin, and a tone at the sound input heard in the page.

Run by CTest with the build's bin folder as its argument. Exits 77
(skipped) when Chromium, its driver or Selenium is not installed.
"""
import http.server
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

try:
    from selenium import webdriver
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    print("python3-selenium is not installed")
    sys.exit(77)

BIN = sys.argv[1] if len(sys.argv) > 1 else os.environ.get("LUMIVALE_BIN_DIR", "build/bin")
WAIT = 15  # seconds: an upper bound only, every wait ends on its condition
CHROMIUM = shutil.which("chromium") or shutil.which("chromium-browser")
DRIVER = shutil.which("chromedriver")
if not CHROMIUM or not DRIVER:
    print("chromium or chromedriver is not installed")
    sys.exit(77)

# The bytes lumivale sends for a tune of VFO A to 7250 kHz and the read of
# the frequency after it (what box A then shows).
TUNE_7250 = "> 50 > 31 > 4A > 32 > 69 > 3A > 6A > 36 > 6D > 21 > 2C > 50 > 31 > 4A > 71 > 71 > 71"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for(what, seconds=WAIT):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        got = what()
        if got:
            return got
        time.sleep(0.05)
    return what()


class Served:
    """ar7030-sim, and lumivale-ctl serving the page over it."""

    def __init__(self, tmp, extra=(), env=None):
        self.log = os.path.join(tmp, "sim-%d.log" % free_port())
        self.sim = subprocess.Popen([os.path.join(BIN, "ar7030-sim"), "--log", self.log],
                                    stdout=subprocess.PIPE, text=True)
        self.device = self.sim.stdout.readline().strip()
        self.port = free_port()
        self.env = dict(os.environ, HOME=tmp, **(env or {}))
        self.ctl = subprocess.Popen([os.path.join(BIN, "lumivale-ctl"), "--serial", self.device, "serve",
                                     "--web", str(self.port), *extra],
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=self.env)
        line = self.ctl.stdout.readline()
        if "Serving the web page" not in line:
            raise RuntimeError("lumivale-ctl did not serve: %s %s" % (line, self.ctl.stderr.read()))
        self.url = "http://127.0.0.1:%d/" % self.port

    def sent(self):
        """The bytes sent to the simulator so far, as "> 50 > 31 ...", answers left out."""
        with open(self.log) as f:
            return " ".join(l.strip().upper() for l in f if l.startswith(">"))

    def stop(self):
        for p in (self.ctl, self.sim):
            p.terminate()
            try:
                p.wait(10)
            except subprocess.TimeoutExpired:
                p.kill()


def browser(tmp):
    o = webdriver.ChromeOptions()
    o.binary_location = CHROMIUM
    for a in ("--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
              "--disable-component-update", "--disable-sync", "--autoplay-policy=no-user-gesture-required",
              "--user-data-dir=" + tempfile.mkdtemp(dir=tmp)):
        o.add_argument(a)
    if os.geteuid() == 0:
        o.add_argument("--no-sandbox")
    return webdriver.Chrome(service=Service(DRIVER), options=o)


def js(driver, script):
    return driver.execute_script(script)


def type_frequency(box, text):
    """As a listener types a frequency: into the box, over what it shows, then Enter."""
    box.click()
    box.send_keys(Keys.CONTROL, "a")
    box.send_keys(text, Keys.ENTER)


def control_of(driver):
    return js(driver, "return window.lumivale && window.lumivale.control")


class PageFixture(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        self.to_stop = []

    def tearDown(self):
        for t in reversed(self.to_stop):
            t()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def serve(self, extra=(), env=None):
        s = Served(self.tmp, extra, env)
        self.to_stop.append(s.stop)
        return s

    def open_page(self, served):
        d = browser(self.tmp)
        self.to_stop.append(d.quit)
        d.get(served.url)
        self.assertTrue(wait_for(lambda: js(d, "return !!(window.lumivale && window.lumivale.state)")),
                        "the page never showed the receiver")
        return d

    def take_control(self, d, password=None):
        if password is not None:
            d.find_element(By.ID, "control-password").send_keys(password)
        d.find_element(By.ID, "take-control").click()


class PageTest(PageFixture):
    def test_a_frequency_typed_on_the_page_tunes_the_receiver(self):
        s = self.serve()
        d = self.open_page(s)
        self.assertEqual(d.find_element(By.ID, "freq").get_attribute("value"), "9410.00")
        self.assertTrue(d.find_element(By.ID, "freq").get_attribute("disabled"))
        self.take_control(d)
        self.assertTrue(wait_for(lambda: control_of(d) == "you"))
        box = d.find_element(By.ID, "freq")
        type_frequency(box, "7250")
        self.assertTrue(wait_for(lambda: TUNE_7250 in s.sent()), d.find_element(By.ID, "note").text + repr(js(d, "return window.lumivale.state")))
        d.find_element(By.ID, "smeter").click()  # the box shows the receiver again once left
        self.assertTrue(wait_for(lambda: box.get_attribute("value") == "7250.00"), box.get_attribute("value"))
        # The arrow key steps by the step chosen (1 kHz).
        box.send_keys(Keys.ARROW_UP)
        self.assertTrue(wait_for(lambda: js(d, "return window.lumivale.state.panel.freq_a") == 7251))
        self.assertTrue(wait_for(lambda: js(d, "return Number(document.getElementById('smeter').value)") > 0))
        # The mode from the page: USB is 7.
        mode = d.find_element(By.ID, "mode")
        js(d, "const m = document.getElementById('mode'); m.value = '7'; m.dispatchEvent(new Event('change'));")
        self.assertTrue(wait_for(lambda: js(d, "return window.lumivale.state.mode") == 7))
        self.assertEqual(mode.get_attribute("value"), "7")

    def test_a_second_browser_listens_and_may_tune_only_once_it_has_control(self):
        s = self.serve()
        a = self.open_page(s)
        b = self.open_page(s)
        self.take_control(a)
        self.assertTrue(wait_for(lambda: control_of(a) == "you"))
        self.assertTrue(wait_for(lambda: control_of(b) == "other"))
        self.assertTrue(b.find_element(By.ID, "take-control").get_attribute("disabled"))
        self.assertIn("Another listener", b.find_element(By.ID, "control-status").text)
        self.assertTrue(b.find_element(By.ID, "freq").get_attribute("disabled"))
        # A tune sent anyway (a listener's own script) is refused and sends nothing.
        before = s.sent()
        js(b, "window.__ws = new WebSocket('ws://' + location.host + '/ws');"
              "window.__ws.onmessage = (e) => { const m = JSON.parse(e.data);"
              " if (m.type === 'refused') window.__refused = m.why; };"
              "window.__ws.onopen = () => window.__ws.send(JSON.stringify("
              "{type: 'command', name: 'tune', args: ['6000']}));")
        self.assertTrue(wait_for(lambda: js(b, "return window.__refused")))
        self.assertIn("Take control", js(b, "return window.__refused"))
        self.assertNotIn("> 21 > 2C", s.sent()[len(before):])  # no tune went out
        # Given back, the second takes it and tunes.
        a.find_element(By.ID, "take-control").click()
        self.assertTrue(wait_for(lambda: control_of(b) == "nobody"))
        self.take_control(b)
        self.assertTrue(wait_for(lambda: control_of(b) == "you"))
        self.assertTrue(wait_for(lambda: control_of(a) == "other"))
        box = b.find_element(By.ID, "freq")
        type_frequency(box, "7250")
        self.assertTrue(wait_for(lambda: TUNE_7250 in s.sent()))
        self.assertTrue(wait_for(lambda: js(a, "return window.lumivale.state.panel.freq_a") == 7250))

    def test_a_wrong_password_is_refused(self):
        pw = os.path.join(self.tmp, "password")
        with open(pw, "w") as f:
            f.write("bandscan\n")
        s = self.serve(["--web-password-file", pw])
        d = self.open_page(s)
        self.assertTrue(d.find_element(By.ID, "control-password").is_displayed())
        self.take_control(d, "bandscam")
        self.assertTrue(wait_for(lambda: d.find_element(By.ID, "note").text == "Wrong password."))
        self.assertEqual(control_of(d), "nobody")
        self.take_control(d, "bandscan")
        self.assertTrue(wait_for(lambda: control_of(d) == "you"))

    def test_a_page_from_another_origin_cannot_open_the_websocket(self):
        s = self.serve()
        # A page of another origin (another port of this computer) that
        # tries the receiver's WebSocket.
        site = tempfile.mkdtemp(dir=self.tmp)
        with open(os.path.join(site, "index.html"), "w") as f:
            f.write("<!DOCTYPE html><title>start</title><script>"
                    "const ws = new WebSocket('ws://127.0.0.1:%d/ws');"
                    "ws.onopen = () => { document.title = 'open'; };"
                    "ws.onmessage = () => { document.title = 'message'; };"
                    "ws.onerror = () => { if (document.title === 'start') document.title = 'refused'; };"
                    "</script>" % s.port)
        handler = lambda *a: http.server.SimpleHTTPRequestHandler(*a, directory=site)
        other = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=other.serve_forever, daemon=True).start()
        self.to_stop.append(other.shutdown)
        d = browser(self.tmp)
        self.to_stop.append(d.quit)
        d.get("http://127.0.0.1:%d/" % other.server_address[1])
        self.assertTrue(wait_for(lambda: d.title != "start"))
        self.assertEqual(d.title, "refused")
        # The receiver's own page still connects.
        self.open_page(s)


class PrivatePulse:
    """A PulseAudio of the test's own: a null sink and a remap source on its
    monitor (the input lumivale-ctl listens to)."""

    INPUT = "Lumivale Browser Test Input"

    def __init__(self, tmp):
        self.dir = tempfile.mkdtemp(dir=tmp)
        os.makedirs(os.path.join(self.dir, "runtime"))
        sock = os.path.join(self.dir, "runtime", "native")
        self.env = dict(os.environ, XDG_RUNTIME_DIR=os.path.join(self.dir, "runtime"), HOME=self.dir,
                        PULSE_SERVER="unix:" + sock)
        self.proc = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--disable-shm=yes",
             "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + sock,
             "-L", "module-null-sink sink_name=lumivale_web_sink rate=48000"],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not wait_for(lambda: self.pactl("info") == 0, 10):
            raise RuntimeError("pulseaudio does not answer")
        if self.pactl("load-module", "module-remap-source", "master=lumivale_web_sink.monitor",
                      "source_name=lumivale_web_in",
                      "source_properties=device.description='%s'" % self.INPUT.replace(" ", "\\ ")) != 0:
            raise RuntimeError("the remap source does not load")

    def pactl(self, *args):
        return subprocess.run(["pactl", *args], env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=10).returncode

    def play_tone(self, hz, seconds):
        wav = os.path.join(self.dir, "tone.wav")
        subprocess.run(["sox", "-n", "-r", "48000", "-c", "1", "-b", "16", wav, "synth", str(seconds), "sine",
                        str(hz), "vol", "0.5"], check=True)
        return subprocess.Popen(["paplay", "--device=lumivale_web_sink", wav], env=self.env)

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()


class AudioTest(PageFixture):
    def test_a_tone_at_the_input_is_heard_in_the_page(self):
        if not shutil.which("pulseaudio") or not shutil.which("sox") or not shutil.which("paplay"):
            self.skipTest("pulseaudio, sox or paplay is not installed")
        pulse = PrivatePulse(self.tmp)
        self.to_stop.append(pulse.stop)
        s = self.serve(["--input", PrivatePulse.INPUT], env={k: pulse.env[k] for k in ("PULSE_SERVER", "XDG_RUNTIME_DIR")})
        tone = pulse.play_tone(1000, 60)
        self.to_stop.append(tone.kill)
        d = self.open_page(s)
        self.assertTrue(wait_for(lambda: js(d, "return !!window.lumivale.hello.audio")))
        d.find_element(By.ID, "listen").click()
        self.assertTrue(wait_for(lambda: js(d, "return window.lumivale.framesDecoded()") > 25),
                        d.find_element(By.ID, "audio-status").text)
        peak = wait_for(lambda: (lambda hz: hz if abs(hz - 1000) < 50 else 0)(js(d, "return window.lumivale.peakHz()")))
        self.assertAlmostEqual(peak, 1000, delta=50)
        # Muted, the page plays nothing, and the analyser still hears the tone.
        d.find_element(By.ID, "mute").click()
        self.assertAlmostEqual(js(d, "return window.lumivale.peakHz()"), 1000, delta=50)


if __name__ == "__main__":
    # Chromium, its driver and the programs write nowhere in the home of
    # whoever runs the tests.
    home = tempfile.mkdtemp()
    os.environ.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_CACHE_HOME=os.path.join(home, "cache"))
    try:
        result = unittest.main(argv=[sys.argv[0]], verbosity=2, exit=False).result
    finally:
        shutil.rmtree(home, ignore_errors=True)
    sys.exit(0 if result.wasSuccessful() else 1)
