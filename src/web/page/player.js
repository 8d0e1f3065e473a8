// The page's player: decoded audio in, played with a small jitter buffer.
// It starts once 60 ms are buffered and never lets more than 200 ms wait,
// dropping the oldest audio instead, so the delay stays short on a
// network that stalls and catches up.
'use strict';

class LumivalePlayer extends AudioWorkletProcessor {
  constructor() {
    super();
    this.queue = [];
    this.buffered = 0;
    this.offset = 0;
    this.playing = false;
    this.startAt = Math.round(sampleRate * 0.06);
    this.maxAt = Math.round(sampleRate * 0.2);
    this.port.onmessage = (e) => {
      this.queue.push(e.data);
      this.buffered += e.data.length;
      while (this.buffered - this.offset > this.maxAt && this.queue.length > 1) {
        const old = this.queue.shift();
        this.buffered -= old.length;
        this.offset = 0;
      }
    };
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    if (!this.playing) {
      if (this.buffered - this.offset < this.startAt) {
        out.fill(0);
        return true;
      }
      this.playing = true;
    }
    let i = 0;
    while (i < out.length && this.queue.length > 0) {
      const head = this.queue[0];
      const n = Math.min(out.length - i, head.length - this.offset);
      out.set(head.subarray(this.offset, this.offset + n), i);
      i += n;
      this.offset += n;
      if (this.offset >= head.length) {
        this.queue.shift();
        this.buffered -= head.length;
        this.offset = 0;
      }
    }
    if (i < out.length) {
      // Ran dry: silence, and wait for the buffer to fill again.
      out.fill(0, i);
      this.playing = false;
    }
    return true;
  }
}

registerProcessor('lumivale-player', LumivalePlayer);
