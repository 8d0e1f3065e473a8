#!/usr/bin/python3
"""lumivale-ctl serve --web --icecast as the source of a local Icecast:
the mount read back with ffmpeg holds the tone played into the sound
input, its title the receiver's frequency, and the source password shows
nowhere in what the program prints. Then Icecast goes away and comes back,
and the feed reconnects.

Run by CTest with the build's bin folder as its argument. Exits 77
(skipped) when icecast2, ffmpeg, pulseaudio or sox is not installed.
"""
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_test import BIN, PrivatePulse, free_port, wait_for  # noqa: E402

for tool in ("icecast2", "ffmpeg", "ffprobe", "pulseaudio", "sox", "paplay"):
    if not shutil.which(tool):
        print(tool + " is not installed")
        sys.exit(77)

PASSWORD = "hackme-7f3a"


def icecast_config(folder, port):
    os.makedirs(os.path.join(folder, "log"), exist_ok=True)
    owner = ""
    if os.geteuid() == 0:
        # Icecast refuses to run as root; it drops to an unprivileged user.
        for f in (folder, os.path.join(folder, "log")):
            shutil.chown(f, "nobody", "nogroup")
        owner = "<security><chroot>0</chroot><changeowner><user>nobody</user><group>nogroup</group></changeowner></security>"
    path = os.path.join(folder, "icecast.xml")
    with open(path, "w") as f:
        f.write("""<icecast>
  <limits><clients>20</clients><sources>2</sources><source-timeout>10</source-timeout></limits>
  <authentication><source-password>%s</source-password><admin-user>admin</admin-user>
    <admin-password>admin-%s</admin-password></authentication>
  <hostname>127.0.0.1</hostname>
  <listen-socket><port>%d</port><bind-address>127.0.0.1</bind-address></listen-socket>
  <paths><logdir>%s</logdir><webroot>/usr/share/icecast2/web</webroot><adminroot>/usr/share/icecast2/admin</adminroot></paths>
  <logging><accesslog>access.log</accesslog><errorlog>error.log</errorlog><loglevel>3</loglevel></logging>
  %s
</icecast>
""" % (PASSWORD, PASSWORD, port, os.path.join(folder, "log"), owner))
    if os.geteuid() == 0:
        shutil.chown(path, "nobody", "nogroup")
    return path


def start_icecast(config):
    p = subprocess.Popen(["icecast2", "-c", config], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return p


def dominant_hz(raw, rate):
    samples = struct.unpack("<%dh" % (len(raw) // 2), raw[: len(raw) // 2 * 2])
    crossings = sum(1 for a, b in zip(samples, samples[1:]) if (a < 0) != (b < 0))
    return crossings / 2 / (len(samples) / rate)


class IcecastTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        self.stop = []

    def tearDown(self):
        for s in reversed(self.stop):
            s()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def end(self, p):
        def f():
            p.terminate()
            try:
                p.wait(10)
            except subprocess.TimeoutExpired:
                p.kill()
        self.stop.append(f)

    def test_the_mount_plays_the_tone_with_the_frequency_as_title_and_comes_back(self):
        port = free_port()
        folder = tempfile.mkdtemp(dir=self.tmp)
        os.chmod(self.tmp, 0o755)
        config = icecast_config(folder, port)
        ice = start_icecast(config)
        self.end(ice)
        self.assertTrue(wait_for(lambda: subprocess.run(["curl", "-s", "-o", "/dev/null", "http://127.0.0.1:%d/" % port]).returncode == 0, 10))

        pulse = PrivatePulse(self.tmp)
        self.stop.append(pulse.stop)
        tone = pulse.play_tone(1000, 120)
        self.stop.append(tone.kill)
        sim = subprocess.Popen([os.path.join(BIN, "ar7030-sim")], stdout=subprocess.PIPE, text=True)
        self.end(sim)
        device = sim.stdout.readline().strip()
        url = "http://source:%s@127.0.0.1:%d/radio.opus" % (PASSWORD, port)
        err = open(os.path.join(self.tmp, "ctl.err"), "w+")
        env = dict(os.environ, HOME=self.tmp, PULSE_SERVER=pulse.env["PULSE_SERVER"],
                   XDG_RUNTIME_DIR=pulse.env["XDG_RUNTIME_DIR"])
        ctl = subprocess.Popen([os.path.join(BIN, "lumivale-ctl"), "--serial", device, "serve", "--web",
                                str(free_port()), "--input", PrivatePulse.INPUT, "--icecast", url],
                               stdout=subprocess.PIPE, stderr=err, text=True, env=env)
        self.end(ctl)
        self.assertIn("Serving the web page", ctl.stdout.readline())

        def streaming():
            err.seek(0)
            return "Icecast: streaming to http://source@127.0.0.1:%d/radio.opus" % port in err.read()
        self.assertTrue(wait_for(streaming, 20))

        def read_back():
            out = subprocess.run(["ffmpeg", "-v", "error", "-i", "http://127.0.0.1:%d/radio.opus" % port, "-t", "3",
                                  "-f", "s16le", "-ac", "1", "-ar", "48000", "-"], capture_output=True, timeout=60)
            return out.stdout
        raw = read_back()
        self.assertGreater(len(raw), 48000 * 2 * 2)
        self.assertAlmostEqual(dominant_hz(raw[48000:], 48000), 1000, delta=20)
        probe = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format_tags:stream_tags",
                                "-of", "default=nw=1", "http://127.0.0.1:%d/radio.opus" % port],
                               capture_output=True, text=True, timeout=60).stdout
        self.assertIn("9410.00 kHz AM", probe)

        # Icecast goes away and comes back: the feed tries again and streams.
        ice.terminate()
        ice.wait(10)
        def waiting():
            err.seek(0)
            return "trying again" in err.read()
        err.seek(0)
        self.assertTrue(wait_for(waiting, 20), "exit %s: %s" % (ctl.poll(), err.read()[-500:]))
        ice2 = start_icecast(config)
        self.end(ice2)
        err.seek(0)
        before = err.read().count("Icecast: streaming")
        self.assertTrue(wait_for(lambda: (err.seek(0), err.read().count("Icecast: streaming"))[1] > before, 60))
        self.assertAlmostEqual(dominant_hz(read_back()[48000:], 48000), 1000, delta=20)

        ctl.terminate()
        out, _ = ctl.communicate(timeout=10)
        err.seek(0)
        printed = out + err.read()
        self.assertNotIn(PASSWORD, printed)


if __name__ == "__main__":
    home = tempfile.mkdtemp()
    os.environ.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_CACHE_HOME=os.path.join(home, "cache"))
    try:
        result = unittest.main(argv=[sys.argv[0]], verbosity=2, exit=False).result
    finally:
        shutil.rmtree(home, ignore_errors=True)
    sys.exit(0 if result.wasSuccessful() else 1)
