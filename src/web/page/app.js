// The receiver's page: the panel as the receiver shows it, control taken
// and given back, and the audio decoded with WebCodecs and played through
// an AudioWorklet. Everything comes from this server; nothing is fetched
// from elsewhere.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  const ui = {
    linkStatus: $('link-status'), login: $('login'), loginForm: $('login-form'), password: $('password'),
    panel: $('panel'), freq: $('freq'), freqb: $('freqb'), step: $('step'), smeter: $('smeter'),
    smeterText: $('smeter-text'), mode: $('mode'), filter: $('filter'), agc: $('agc'), volume: $('volume'),
    squelch: $('squelch'), squelchSwitch: $('squelch-switch'), take: $('take-control'),
    controlPassword: $('control-password'), controlStatus: $('control-status'), listen: $('listen'),
    audioVolume: $('audio-volume'), mute: $('mute'), audioStatus: $('audio-status'), note: $('note'),
    onair: $('onair'), memories: $('memories'),
  };

  let ws = null;
  let hello = null;
  let state = null;
  let control = 'nobody';
  let editingFreq = false;
  const audio = { ctx: null, node: null, gain: null, analyser: null, decoder: null, on: false, t: 0, frames: 0 };

  // For the page's own tests and the listener's scripts: what the page
  // has seen and what it hears.
  window.lumivale = {
    get state() { return state; },
    get control() { return control; },
    get hello() { return hello; },
    framesDecoded: () => audio.frames,
    peakHz: () => {
      if (!audio.analyser) return 0;
      const bins = new Float32Array(audio.analyser.frequencyBinCount);
      audio.analyser.getFloatFrequencyData(bins);
      let best = 0;
      for (let i = 1; i < bins.length; i++) if (bins[i] > bins[best]) best = i;
      return bins[best] > -100 ? best * audio.ctx.sampleRate / audio.analyser.fftSize : 0;
    },
    level: () => {
      if (!audio.analyser) return 0;
      const t = new Float32Array(audio.analyser.fftSize);
      audio.analyser.getFloatTimeDomainData(t);
      let m = 0;
      for (const v of t) m = Math.max(m, Math.abs(v));
      return m;
    },
  };

  function send(o) { if (ws && ws.readyState === WebSocket.OPEN) ws.send(JSON.stringify(o)); }
  function note(text) { ui.note.textContent = text || ''; }
  function command(name, ...args) { send({ type: 'command', name, args: args.map(String) }); }

  function fillSelect(select, items) {
    select.replaceChildren(...items.map((it) => {
      const o = document.createElement('option');
      o.value = String(it.value);
      o.textContent = it.text || '–';
      return o;
    }));
  }

  function showChoices(c) {
    fillSelect(ui.mode, c.mode.map((m) => ({ value: m.n, text: m.name })));
    fillSelect(ui.filter, c.filter.map((f) => ({ value: f.n, text: `${f.n}: ${f.name}` })));
    fillSelect(ui.agc, c.agc.map((a) => ({ value: a.n, text: a.name })));
    fillSelect(ui.volume, c.volume.map((v) => ({ value: v, text: v })));
    fillSelect(ui.squelch, c.squelch.map((v) => ({ value: v, text: v })));
  }

  function pick(select, value) {
    const v = value === null || value === undefined ? '' : String(value);
    if ([...select.options].some((o) => o.value === v)) select.value = v;
    else select.selectedIndex = -1;
  }

  function showState(s) {
    state = s;
    control = s.control;
    const p = s.panel;
    if (!editingFreq) ui.freq.value = p.freq_a === null ? '' : Number(p.freq_a).toFixed(2);
    ui.freqb.textContent = p.freq_b === null ? '' : `B ${Number(p.freq_b).toFixed(2)}`;
    pick(ui.mode, s.mode >= 1 && s.mode <= 7 ? s.mode : null);
    pick(ui.filter, p.filter);
    pick(ui.agc, s.agcSpeed >= 0 && s.agcSpeed <= 3 && p.agc !== null ? s.agcSpeed : null);
    pick(ui.volume, p.volume === null ? null : String(p.volume));
    pick(ui.squelch, p.squelch === null ? null : String(p.squelch));
    ui.squelchSwitch.checked = !!p.squelch_switch;
    const mine = control === 'you';
    for (const el of [ui.freq, ui.step, ui.mode, ui.filter, ui.agc, ui.volume, ui.squelch, ui.squelchSwitch]) {
      el.disabled = !mine || s.busy;
    }
    for (const b of document.querySelectorAll('.lists button')) b.disabled = !mine;
    ui.take.textContent = mine ? 'Give control back' : 'Take control';
    ui.take.disabled = control === 'other';
    ui.controlPassword.hidden = mine || !hello || !hello.controlPassword;
    ui.controlStatus.textContent =
      mine ? 'You control the receiver.'
        : control === 'other' ? 'Another listener controls the receiver.'
          : 'Nobody controls the receiver.';
    ui.linkStatus.textContent = `${s.listeners} ${s.listeners === 1 ? 'listener' : 'listeners'}`;
    if (s.note) note(s.note);
  }

  function showLists(l) {
    const fill = (ul, entries) => ul.replaceChildren(...entries.map((e) => {
      const li = document.createElement('li');
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = `${Number(e.khz).toFixed(2)}  ${e.label}`;
      b.disabled = control !== 'you';
      b.addEventListener('click', () => command('tune', Number(e.khz).toFixed(2)));
      li.append(b);
      return li;
    }));
    fill(ui.onair, l.onair || []);
    fill(ui.memories, l.memories || []);
  }

  function onMessage(ev) {
    if (typeof ev.data !== 'string') {
      playPacket(ev.data);
      return;
    }
    let m;
    try { m = JSON.parse(ev.data); } catch { return; }
    switch (m.type) {
      case 'hello':
        hello = m;
        showChoices(m.choices);
        ui.login.hidden = !m.login;
        ui.panel.hidden = m.login;
        ui.listen.disabled = !m.audio;
        ui.audioStatus.textContent = m.audio ? '' : 'No audio input on the server.';
        break;
      case 'state':
        ui.login.hidden = true;
        ui.panel.hidden = false;
        showState(m);
        break;
      case 'lists': showLists(m); break;
      case 'smeter':
        ui.smeter.value = m.s;
        ui.smeterText.textContent = `S ${Number(m.s).toFixed(1)}`;
        break;
      case 'denied':
        note(m.why);
        if (m.what === 'login') ui.password.select();
        break;
      case 'refused': note(m.why); break;
      case 'done': note(''); break;
      case 'full': note(m.why); break;
      case 'error': note(m.why); break;
      default: break;
    }
  }

  function connect() {
    const url = `${location.protocol === 'https:' ? 'wss:' : 'ws:'}//${location.host}/ws`;
    ws = new WebSocket(url);
    ws.binaryType = 'arraybuffer';
    ws.addEventListener('open', () => { ui.linkStatus.textContent = 'Connected'; });
    ws.addEventListener('message', onMessage);
    ws.addEventListener('close', () => {
      ui.linkStatus.textContent = 'Not connected: reload the page to try again.';
      ui.panel.hidden = true;
      stopAudio();
    });
  }

  // --- tuning ---
  function tuneTo(kHz) {
    if (!Number.isFinite(kHz)) return;
    command('tune', kHz.toFixed(2));
  }
  function stepFreq(dir) {
    if (control !== 'you' || !state || state.panel.freq_a === null) return;
    const step = Number(ui.step.value);
    const next = Math.min(32016, Math.max(10, Number(ui.freq.value || state.panel.freq_a) + dir * step));
    ui.freq.value = next.toFixed(2);
    tuneTo(next);
  }
  // Typing replaces what the box shows.
  ui.freq.addEventListener('focus', () => { editingFreq = true; ui.freq.select(); });
  ui.freq.addEventListener('blur', () => { editingFreq = false; if (state) showState(state); });
  ui.freq.addEventListener('keydown', (e) => {
    if (e.key === 'Enter') {
      e.preventDefault();
      const v = ui.freq.value.trim().replace(',', '.');
      if (!/^\d+(\.\d*)?$/.test(v) || Number(v) < 10 || Number(v) > 32016) {
        note('A frequency from 10 to 32016 kHz.');
        return;
      }
      tuneTo(Number(v));
    } else if (e.key === 'ArrowUp' || e.key === 'ArrowDown') {
      e.preventDefault();
      stepFreq(e.key === 'ArrowUp' ? 1 : -1);
    }
  });
  ui.freq.addEventListener('wheel', (e) => {
    if (ui.freq.disabled) return;
    e.preventDefault();
    stepFreq(e.deltaY < 0 ? 1 : -1);
  }, { passive: false });

  ui.mode.addEventListener('change', () => command('mode', ui.mode.value));
  ui.filter.addEventListener('change', () => command('filter', ui.filter.value));
  ui.agc.addEventListener('change', () => command('agc', ui.agc.value));
  ui.volume.addEventListener('change', () => command('volume', ui.volume.value));
  ui.squelch.addEventListener('change', () => command('squelch', ui.squelch.value));
  ui.squelchSwitch.addEventListener('change', () => command('squelch-switch', ui.squelchSwitch.checked ? 'on' : 'off'));

  ui.loginForm.addEventListener('submit', (e) => {
    e.preventDefault();
    send({ type: 'login', password: ui.password.value });
    ui.password.value = '';
  });
  ui.take.addEventListener('click', () => {
    if (control === 'you') {
      send({ type: 'release' });
    } else {
      send({ type: 'take', password: ui.controlPassword.value });
      ui.controlPassword.value = '';
    }
  });

  // --- audio ---
  async function startAudio() {
    if (!hello || !hello.audio) return;
    if (!('AudioDecoder' in window) || !window.isSecureContext) {
      ui.audioStatus.textContent = 'This browser cannot decode the audio here (it needs https, or this computer).';
      return;
    }
    const rate = hello.audio.rate;
    audio.ctx = new AudioContext({ sampleRate: rate, latencyHint: 'interactive' });
    await audio.ctx.audioWorklet.addModule('/player.js');
    audio.node = new AudioWorkletNode(audio.ctx, 'lumivale-player', { outputChannelCount: [1] });
    audio.gain = audio.ctx.createGain();
    audio.analyser = audio.ctx.createAnalyser();
    audio.analyser.fftSize = 2048;
    audio.node.connect(audio.analyser);
    audio.analyser.connect(audio.gain);
    audio.gain.connect(audio.ctx.destination);
    applyVolume();
    audio.decoder = new AudioDecoder({
      output: (data) => {
        const pcm = new Float32Array(data.numberOfFrames);
        data.copyTo(pcm, { planeIndex: 0, format: 'f32-planar' });
        data.close();
        audio.frames++;
        audio.node.port.postMessage(pcm, [pcm.buffer]);
      },
      error: (e) => { ui.audioStatus.textContent = `Audio: ${e.message}`; },
    });
    audio.decoder.configure({ codec: 'opus', sampleRate: rate, numberOfChannels: 1 });
    await audio.ctx.resume();
    audio.on = true;
    audio.t = 0;
    send({ type: 'audio', on: true });
    ui.listen.textContent = 'Stop';
    ui.audioStatus.textContent = 'Listening';
  }
  function stopAudio() {
    send({ type: 'audio', on: false });
    audio.on = false;
    if (audio.decoder && audio.decoder.state !== 'closed') audio.decoder.close();
    if (audio.ctx) audio.ctx.close();
    Object.assign(audio, { ctx: null, node: null, gain: null, analyser: null, decoder: null });
    ui.listen.textContent = 'Listen';
    if (hello && hello.audio) ui.audioStatus.textContent = '';
  }
  function playPacket(buf) {
    if (!audio.on || !audio.decoder || audio.decoder.state !== 'configured') return;
    const us = (hello.audio.frameMs || 20) * 1000;
    audio.decoder.decode(new EncodedAudioChunk({ type: 'key', timestamp: audio.t, duration: us, data: buf }));
    audio.t += us;
  }
  function applyVolume() {
    if (audio.gain) audio.gain.gain.value = ui.mute.checked ? 0 : Number(ui.audioVolume.value);
  }
  ui.listen.addEventListener('click', () => {
    if (audio.on) stopAudio();
    else startAudio().catch((e) => { ui.audioStatus.textContent = `Audio: ${e.message}`; });
  });
  ui.audioVolume.addEventListener('input', applyVolume);
  ui.mute.addEventListener('change', applyVolume);

  connect();
})();
