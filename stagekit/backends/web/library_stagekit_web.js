// The browser side of stagekit's web backend: WebAudio voices, canvas 2D text and where the
// canvas lies on the page, called from C++ (WebAudioBackend, WebTextBackend, WebView). Linked
// with --js-library.
mergeInto(LibraryManager.library, {
  $stagekitWeb__deps: ['$FS'],
  $stagekitWeb: {
    audio: null,
    buffers: {},   // path -> AudioBuffer, or a Promise while it decodes, or null when it failed
    voices: [],    // {id, group, source, gain, startedAt}, oldest first
    groupGain: [], // effects, notes: the volume of each group
    headroom: [],  // effects, notes: the gain the group's sounding voices leave each other
    headroomRule: [null, null], // {weight, attack, release} in seconds, or null: none
    master: null,  // where the groups meet, before the limiter
    music: null,
    maxVoices: 32,
    groupLimit: [32, 24],
    context: function() {
      if (stagekitWeb.audio) return stagekitWeb.audio;
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return null;
      var ctx = new Context({latencyHint: 'interactive'});
      stagekitWeb.audio = ctx;
      // The master bus: the groups, then the desktop's look-ahead peak limiter (an audio
      // worklet, PeakLimiter's algorithm) that holds the peaks under the ceiling, then a curve
      // that clips at the ceiling should anything pass, so that nothing reaches full scale.
      // Until the worklet has loaded (or where there is none) the browser's compressor at its
      // hardest stands in for the limiter.
      var master = ctx.createGain();
      var limiter = ctx.createDynamicsCompressor();
      limiter.threshold.value = 20 * Math.log10(stagekitWeb.ceiling) - 1;
      limiter.knee.value = 0;
      limiter.ratio.value = 20;
      limiter.attack.value = 0.001;
      limiter.release.value = 0.08;
      var clip = ctx.createWaveShaper();
      var curve = new Float32Array(1025);
      for (var i = 0; i < curve.length; ++i) {
        var x = 2 * i / (curve.length - 1) - 1;
        curve[i] = Math.max(-stagekitWeb.ceiling, Math.min(stagekitWeb.ceiling, x));
      }
      clip.curve = curve;
      master.connect(limiter);
      limiter.connect(clip);
      clip.connect(ctx.destination);
      stagekitWeb.master = master;
      stagekitWeb.output = clip;
      stagekitWeb.loadLimiter(ctx, master, limiter, clip);
      for (var g = 0; g < 2; ++g) {
        var gain = ctx.createGain();
        var headroom = ctx.createGain();
        headroom.connect(gain);
        gain.connect(master);
        stagekitWeb.groupGain.push(gain);
        stagekitWeb.headroom.push(headroom);
      }
      // The headroom follows the voices as they ring, not only when one starts.
      setInterval(function() {
        for (var group = 0; group < 2; ++group) stagekitWeb.updateHeadroom(group);
      }, 50);
      window.stagekitStartAudioMeter = stagekitWeb.startMeter;
      // A page may start sound only after a gesture: the first one resumes the context.
      // Each press is stamped, so a note started inside its event can tell how long it took.
      var pressed = function(event) {
        if (ctx.state !== 'running') ctx.resume();
        stagekitWeb.pressAt = performance.now();
        stagekitWeb.pressStamp = event.timeStamp;
      };
      ['pointerdown', 'touchstart', 'keydown', 'mousedown'].forEach(function(name) {
        window.addEventListener(name, pressed, {capture: true});
      });
      window.stagekitAudioContext = ctx;
      return ctx;
    },
    decode: function(path) {
      var known = stagekitWeb.buffers[path];
      if (known !== undefined) return known;
      var ctx = stagekitWeb.context();
      if (!ctx) return null;
      var bytes;
      try {
        bytes = FS.readFile(path);
      } catch (e) {
        stagekitWeb.buffers[path] = null;
        return null;
      }
      var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
      var pending = new Promise(function(resolve) {
        ctx.decodeAudioData(copy, function(buffer) {
          stagekitWeb.buffers[path] = buffer;
          resolve(buffer);
        }, function() {
          stagekitWeb.buffers[path] = null;
          resolve(null);
        });
      });
      stagekitWeb.buffers[path] = pending;
      return pending;
    },
    // The limiter's ceiling (-1.5 dBFS), look-ahead and release, as the desktop's master bus
    // has them (SdlAudio).
    ceiling: 0.84,
    lookAhead: 0.0015,
    release: 0.08,
    // Puts the look-ahead limiter in the compressor's place once its worklet has loaded.
    loadLimiter: function(ctx, master, compressor, clip) {
      if (!ctx.audioWorklet || typeof AudioWorkletNode === 'undefined') return;
      var code = "registerProcessor('stagekit-limiter', class extends AudioWorkletProcessor {" +
        "constructor(options) { super(); var o = options.processorOptions;" +
        "  this.ceiling = o.ceiling; this.look = Math.max(1, Math.round(o.lookAhead * sampleRate));" +
        "  this.release = 1 - Math.exp(-1 / Math.max(1, o.release * sampleRate));" +
        "  this.needed = new Float32Array(this.look + 1).fill(1);" +
        "  this.held = new Float32Array(this.look).fill(1); this.heldSum = this.look;" +
        "  this.delayL = new Float32Array(this.look); this.delayR = new Float32Array(this.look);" +
        "  this.count = 0; this.released = 1; }" +
        "process(inputs, outputs) { var input = inputs[0], output = outputs[0];" +
        "  var outL = output[0], outR = output[1] || output[0];" +
        "  var inL = input && input[0], inR = input && (input[1] || input[0]);" +
        "  for (var i = 0; i < outL.length; ++i, ++this.count) {" +
        "    var l = inL ? inL[i] : 0, r = inR ? inR[i] : 0;" +
        "    if (!isFinite(l)) l = 0; if (!isFinite(r)) r = 0;" +
        "    var peak = Math.max(Math.abs(l), Math.abs(r));" +
        "    this.needed[this.count % this.needed.length] = peak > this.ceiling ? this.ceiling / peak : 1;" +
        "    var hold = 1; for (var k = 0; k < this.needed.length; ++k) hold = Math.min(hold, this.needed[k]);" +
        "    this.released = Math.min(hold, this.released + (1 - this.released) * this.release);" +
        "    var slot = this.count % this.look;" +
        "    this.heldSum += this.released - this.held[slot]; this.held[slot] = this.released;" +
        "    var gain = this.heldSum / this.look, c = this.ceiling;" +
        "    outL[i] = Math.max(-c, Math.min(c, this.delayL[slot] * gain));" +
        "    outR[i] = Math.max(-c, Math.min(c, this.delayR[slot] * gain));" +
        "    this.delayL[slot] = l; this.delayR[slot] = r; }" +
        "  return true; } });";
      var url = URL.createObjectURL(new Blob([code], {type: 'application/javascript'}));
      ctx.audioWorklet.addModule(url).then(function() {
        var node = new AudioWorkletNode(ctx, 'stagekit-limiter', {
          numberOfInputs: 1, numberOfOutputs: 1, outputChannelCount: [2], channelCount: 2,
          channelCountMode: 'explicit',
          processorOptions: {ceiling: stagekitWeb.ceiling, lookAhead: stagekitWeb.lookAhead,
                             release: stagekitWeb.release}});
        master.connect(node);
        node.connect(clip);
        master.disconnect(compressor);
        compressor.disconnect();
        stagekitWeb.limiter = node;
      }, function() {});
    },
    // Every voice of the group gives way by the square root of how many sound, each counted
    // less as it rings (the desktop's piano_mix rule).
    updateHeadroom: function(group) {
      var rule = stagekitWeb.headroomRule[group], ctx = stagekitWeb.audio;
      if (!rule || !ctx) return;
      var now = ctx.currentTime, voices = stagekitWeb.voices, sounding = 0;
      for (var i = 0; i < voices.length; ++i) {
        var v = voices[i];
        if (v.group !== group || v.stopped || !v.source) continue;
        sounding += Math.exp(-Math.max(0, now - v.startedAt) / rule.weight);
      }
      var target = sounding > 1 ? 1 / Math.sqrt(sounding) : 1;
      var gain = stagekitWeb.headroom[group].gain;
      var falling = target < gain.value;
      gain.cancelScheduledValues(now);
      gain.setTargetAtTime(target, now, falling ? rule.attack : rule.release);
    },
    forget: function(voice) {
      var i = stagekitWeb.voices.indexOf(voice);
      if (i >= 0) stagekitWeb.voices.splice(i, 1);
    },
    // A voice that gives way to a new one fades out over `fade` seconds instead of stopping
    // at once, which clicks.
    fadeVoice: function(voice, fade) {
      var ctx = stagekitWeb.audio;
      if (!voice.source || !voice.gain || !ctx || !(fade > 0)) {
        stagekitWeb.stopVoice(voice);
        return;
      }
      stagekitWeb.forget(voice);
      voice.stopped = true;
      var now = ctx.currentTime;
      voice.gain.gain.setValueAtTime(voice.gain.gain.value, now);
      voice.gain.gain.linearRampToValueAtTime(0, now + fade);
      voice.source.onended = function() {
        voice.source.disconnect();
        voice.gain.disconnect();
      };
      try { voice.source.stop(now + fade); } catch (e) {}
    },
    stealFade: 0.005,
    // For tests: a meter on the master output, after the limiter, counting from now. It keeps
    // the peak, the samples at or above full scale, the frames the clip after the limiter
    // held at the ceiling, the sums the level and the stereo width come from, and the power
    // of every 100 ms through the K filter of ITU-R BS.1770 (a high shelf of 4 dB at 1.5 kHz,
    // a high pass at 38 Hz), from which the test gates the integrated loudness;
    // window.stagekitAudioMeter.read() gives them.
    startMeter: function() {
      var ctx = stagekitWeb.audio;
      if (!ctx || !ctx.audioWorklet) return false;
      var code = "registerProcessor('stagekit-meter', class extends AudioWorkletProcessor {" +
        "constructor() { super();" +
        "  this.s = {frames: 0, peak: 0, full: 0, clipped: 0, ll: 0, rr: 0, lr: 0, blocks: []};" +
        "  this.n = 0; this.k = 0; this.kFrames = 0; this.step = Math.round(sampleRate / 10); }" +
        "process(inputs) { var input = inputs[0], k = inputs[1], s = this.s;" +
        "  if (input && input.length) { var l = input[0], r = input[1] || input[0];" +
        "    for (var i = 0; i < l.length; ++i) { var a = l[i], b = r[i];" +
        "      var m = Math.max(Math.abs(a), Math.abs(b)); if (m > s.peak) s.peak = m;" +
        "      if (Math.abs(a) >= 1) ++s.full; if (Math.abs(b) >= 1) ++s.full;" +
        "      if (m >= 0.8399) ++s.clipped;" +
        "      s.ll += a * a; s.rr += b * b; s.lr += a * b; }" +
        "    s.frames += l.length; }" +
        "  if (k && k.length) { var kl = k[0], kr = k[1] || k[0];" +
        "    for (var j = 0; j < kl.length; ++j) {" +
        "      this.k += kl[j] * kl[j] + kr[j] * kr[j];" +
        "      if (++this.kFrames === this.step) {" +
        "        s.blocks.push(this.k / this.step); this.k = 0; this.kFrames = 0; } } }" +
        "  if (++this.n % 20 === 0) this.port.postMessage(s); return true; } });";
      var url = URL.createObjectURL(new Blob([code], {type: 'application/javascript'}));
      var meter = {stats: null};
      window.stagekitAudioMeter = meter;
      meter.read = function() { return meter.stats; };
      return ctx.audioWorklet.addModule(url).then(function() {
        var node = new AudioWorkletNode(ctx, 'stagekit-meter', {
          numberOfInputs: 2, numberOfOutputs: 1, outputChannelCount: [2], channelCount: 2,
          channelCountMode: 'explicit'});
        node.port.onmessage = function(event) { meter.stats = event.data; };
        // The K filter: WebAudio's shelf has the slope of a Q of 1/sqrt(2); its high pass
        // takes Q in dB (0.5 is -6.02 dB).
        var shelf = ctx.createBiquadFilter();
        shelf.type = 'highshelf';
        shelf.frequency.value = 1500;
        shelf.gain.value = 4;
        var pass = ctx.createBiquadFilter();
        pass.type = 'highpass';
        pass.frequency.value = 38;
        pass.Q.value = 20 * Math.log10(0.5);
        stagekitWeb.output.connect(node, 0, 0);
        stagekitWeb.output.connect(shelf);
        shelf.connect(pass);
        pass.connect(node, 0, 1);
        // Pulled by the graph through a silent gain.
        var silent = ctx.createGain();
        silent.gain.value = 0;
        node.connect(silent);
        silent.connect(ctx.destination);
        return true;
      });
    },
    stopVoice: function(voice) {
      stagekitWeb.forget(voice);
      voice.stopped = true;
      if (voice.source) {
        voice.source.onended = null;
        try { voice.source.stop(); } catch (e) {}
        voice.source.disconnect();
        if (voice.gain) voice.gain.disconnect();
      }
    },
    // Makes room: the oldest voice of the group at its limit, then the oldest of all. Counts
    // without making arrays: it runs on every tap.
    makeRoom: function(group) {
      var voices = stagekitWeb.voices, oldest = null, count = 0;
      for (var i = 0; i < voices.length; ++i) {
        if (voices[i].group !== group) continue;
        if (!oldest) oldest = voices[i];
        ++count;
      }
      if (count >= stagekitWeb.groupLimit[group]) stagekitWeb.fadeVoice(oldest, stagekitWeb.stealFade);
      if (voices.length >= stagekitWeb.maxVoices) stagekitWeb.fadeVoice(voices[0], stagekitWeb.stealFade);
    },
    // Starts a voice of a decoded or decoding sound; false when there is none.
    play: function(id, buffer, group, loop, pitch, pan, gain) {
      if (!buffer) return 0;
      stagekitWeb.makeRoom(group);
      var voice = {id: id, group: group, loop: !!loop, pitch: pitch > 0 ? pitch : 1,
                   pan: Math.max(-1, Math.min(1, pan)), volume: Math.max(0, gain),
                   stopped: false, source: null, gain: null};
      stagekitWeb.voices.push(voice);
      if (buffer instanceof Promise)
        buffer.then(function(decoded) { stagekitWeb.start(voice, decoded); });
      else
        stagekitWeb.start(voice, buffer);
      return 1;
    },
    numbered: [], // sound number -> path
    start: function(voice, buffer) {
      if (voice.stopped || !buffer) { stagekitWeb.forget(voice); return; }
      var ctx = stagekitWeb.audio;
      var source = ctx.createBufferSource();
      source.buffer = buffer;
      source.loop = voice.loop;
      if (voice.pitch !== 1) source.playbackRate.value = voice.pitch;
      // Every voice has its gain, so that it can fade out when it gives way; a panner only
      // off the centre. The stereo panner is constant power, the law the desktop pans by.
      var gain = ctx.createGain();
      gain.gain.value = voice.volume;
      var last = gain;
      if (voice.pan !== 0 && ctx.createStereoPanner) {
        var panner = ctx.createStereoPanner();
        panner.pan.value = voice.pan;
        gain.connect(panner);
        last = panner;
      }
      last.connect(stagekitWeb.headroom[voice.group]);
      voice.gain = gain;
      source.connect(gain);
      source.onended = function() { stagekitWeb.forget(voice); };
      voice.source = source;
      voice.startedAt = ctx.currentTime;
      source.start();
      stagekitWeb.updateHeadroom(voice.group);
      // From the press to this note's start, when the press itself started it.
      if (window.event && window.event.timeStamp === stagekitWeb.pressStamp) {
        var times = Module.pressToStart || (Module.pressToStart = []);
        if (times.length < 10000) times.push(performance.now() - stagekitWeb.pressAt);
      }
    },
    find: function(id) {
      var voices = stagekitWeb.voices;
      for (var i = 0; i < voices.length; ++i)
        if (voices[i].id === id) return voices[i];
      return null;
    },

    textContext: null,
    text: function() {
      if (!stagekitWeb.textContext) {
        var canvas = typeof OffscreenCanvas !== 'undefined' ? new OffscreenCanvas(1, 1)
                                                            : document.createElement('canvas');
        stagekitWeb.textContext = canvas.getContext('2d', {willReadFrequently: true});
      }
      return stagekitWeb.textContext;
    },
  },

  stagekitAudio_preload__deps: ['$stagekitWeb'],
  stagekitAudio_preload: function(path) {
    stagekitWeb.decode(UTF8ToString(path));
  },

  stagekitAudio_isDecoded__deps: ['$stagekitWeb'],
  stagekitAudio_isDecoded: function(path) {
    var known = stagekitWeb.buffers[UTF8ToString(path)];
    return known === undefined || known instanceof Promise ? 0 : 1;
  },

  // Plays at once when the sound is decoded, else as soon as it is (unless stopped first).
  // Returns 0 when the file is missing or cannot be decoded.
  stagekitAudio_play__deps: ['$stagekitWeb'],
  stagekitAudio_play: function(id, path, group, loop, pitch, pan, gain) {
    return stagekitWeb.play(id, stagekitWeb.decode(UTF8ToString(path)), group, loop, pitch, pan,
                            gain);
  },

  // A number for a sound's path, from 0; starts decoding it.
  stagekitAudio_number__deps: ['$stagekitWeb'],
  stagekitAudio_number: function(path) {
    var name = UTF8ToString(path), numbered = stagekitWeb.numbered;
    var number = numbered.indexOf(name);
    if (number < 0) {
      number = numbered.length;
      numbered.push(name);
    }
    stagekitWeb.decode(name);
    return number;
  },

  // As stagekitAudio_play by the sound's number, once, at its own pitch: no string crosses
  // over on a tap.
  stagekitAudio_playNumber__deps: ['$stagekitWeb'],
  stagekitAudio_playNumber: function(id, number, group, gain, pan) {
    var path = stagekitWeb.numbered[number];
    if (path === undefined) return 0;
    return stagekitWeb.play(id, stagekitWeb.decode(path), group, 0, 1, pan, gain);
  },

  stagekitAudio_setHeadroom__deps: ['$stagekitWeb'],
  stagekitAudio_setHeadroom: function(group, weight, attack, release, fade) {
    stagekitWeb.headroomRule[group] = {weight: weight, attack: attack, release: release};
    stagekitWeb.stealFade = fade;
  },


  stagekitAudio_stop__deps: ['$stagekitWeb'],
  stagekitAudio_stop: function(id) {
    var voice = stagekitWeb.find(id);
    if (voice) stagekitWeb.stopVoice(voice);
  },

  stagekitAudio_isPlaying__deps: ['$stagekitWeb'],
  stagekitAudio_isPlaying: function(id) {
    return stagekitWeb.find(id) ? 1 : 0;
  },

  stagekitAudio_stopGroup__deps: ['$stagekitWeb'],
  stagekitAudio_stopGroup: function(group) {
    stagekitWeb.voices.filter(function(v) { return v.group === group; })
        .forEach(stagekitWeb.stopVoice);
  },

  stagekitAudio_setGroupVolume__deps: ['$stagekitWeb'],
  stagekitAudio_setGroupVolume: function(group, volume) {
    if (!stagekitWeb.context()) return;
    // Effects may be asked louder than their files, up to twice: the limiter keeps them clean.
    stagekitWeb.groupGain[group].gain.value = Math.max(0, Math.min(2, volume));
  },

  stagekitAudio_playMusic__deps: ['$stagekitWeb'],
  stagekitAudio_playMusic: function(path, loop) {
    var name = UTF8ToString(path);
    if (stagekitWeb.music) { stagekitWeb.music.pause(); URL.revokeObjectURL(stagekitWeb.music.src); }
    stagekitWeb.music = null;
    var bytes;
    try { bytes = FS.readFile(name); } catch (e) { return 0; }
    var element = new Audio(URL.createObjectURL(new Blob([bytes])));
    element.loop = !!loop;
    stagekitWeb.music = element;
    var started = element.play();
    if (started && started.catch) started.catch(function() {});
    return 1;
  },

  stagekitAudio_musicControl__deps: ['$stagekitWeb'],
  stagekitAudio_musicControl: function(what) { // 0 stop, 1 pause, 2 resume
    var music = stagekitWeb.music;
    if (!music) return;
    if (what === 2) {
      var resumed = music.play();
      if (resumed && resumed.catch) resumed.catch(function() {});
      return;
    }
    music.pause();
    if (what === 0) { URL.revokeObjectURL(music.src); stagekitWeb.music = null; }
  },

  stagekitAudio_end__deps: ['$stagekitWeb'],
  stagekitAudio_end: function() {
    stagekitWeb.voices.slice().forEach(stagekitWeb.stopVoice);
    if (stagekitWeb.music) { stagekitWeb.music.pause(); stagekitWeb.music = null; }
    stagekitWeb.buffers = {};
  },

  // Width in CSS pixels of one line of text in a CSS font.
  stagekitText_measure__deps: ['$stagekitWeb'],
  stagekitText_measure: function(text, font) {
    var ctx = stagekitWeb.text();
    ctx.font = UTF8ToString(font);
    return ctx.measureText(UTF8ToString(text)).width;
  },

  // The font's ascent and descent (positive, below the baseline) into two floats.
  stagekitText_metrics__deps: ['$stagekitWeb'],
  stagekitText_metrics: function(font, out) {
    var ctx = stagekitWeb.text();
    ctx.font = UTF8ToString(font);
    var m = ctx.measureText('Mg\u4e2d');
    var ascent = m.fontBoundingBoxAscent !== undefined ? m.fontBoundingBoxAscent
                                                       : m.actualBoundingBoxAscent;
    var descent = m.fontBoundingBoxDescent !== undefined ? m.fontBoundingBoxDescent
                                                         : m.actualBoundingBoxDescent;
    HEAPF32[out >> 2] = ascent;
    HEAPF32[(out >> 2) + 1] = descent;
  },

  // A clear white-on-transparent image of width x height to draw lines into.
  stagekitText_begin__deps: ['$stagekitWeb'],
  stagekitText_begin: function(width, height) {
    var ctx = stagekitWeb.text();
    if (ctx.canvas.width < width || ctx.canvas.height < height) {
      ctx.canvas.width = Math.max(ctx.canvas.width, width);
      ctx.canvas.height = Math.max(ctx.canvas.height, height);
    }
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.clearRect(0, 0, width, height);
  },

  stagekitText_drawLine__deps: ['$stagekitWeb'],
  stagekitText_drawLine: function(text, font, x, baseline) {
    var ctx = stagekitWeb.text();
    ctx.font = UTF8ToString(font);
    ctx.fillStyle = '#fff';
    ctx.textBaseline = 'alphabetic';
    ctx.textAlign = 'left';
    ctx.fillText(UTF8ToString(text), x, baseline);
  },

  // The coverage of the image begun last, one byte a pixel, rows top first.
  stagekitText_readAlpha__deps: ['$stagekitWeb'],
  stagekitText_readAlpha: function(out, width, height) {
    var pixels = stagekitWeb.text().getImageData(0, 0, width, height).data;
    for (var i = 0, n = width * height; i < n; ++i) HEAPU8[out + i] = pixels[i * 4 + 3];
  },

  // Loads a font file of the package's file system (or, as "url:ADDRESS", of the page's
  // server) under a family name and weight; calls `done(user, ok)` once the browser has it
  // (or has refused it).
  stagekitText_loadFont__deps: ['$stagekitWeb', '$FS'],
  stagekitText_loadFont: function(family, path, weight, done, user) {
    var name = UTF8ToString(family), file = UTF8ToString(path);
    var finish = function(ok) { wasmTable.get(done)(user, ok ? 1 : 0); };
    var source;
    if (file.indexOf('url:') === 0) {
      source = 'url(' + JSON.stringify(file.substring(4)) + ')';
    } else {
      try { source = FS.readFile(file); } catch (e) { finish(false); return; }
    }
    var face = new FontFace(name, source, {weight: String(weight)});
    face.load().then(function(loaded) {
      document.fonts.add(loaded);
      finish(true);
    }, function(error) {
      console.error('stagekit: the font ' + file + ' did not load: ' + error);
      finish(false);
    });
  },

  // Where the canvas's top left corner is in the page's window, in CSS points, into two
  // floats: the page may centre it, or scroll.
  stagekitView_canvasOrigin: function(selector, out) {
    var canvas = document.querySelector(UTF8ToString(selector)) || Module.canvas;
    var box = canvas ? canvas.getBoundingClientRect() : {left: 0, top: 0};
    HEAPF32[out >> 2] = box.left;
    HEAPF32[(out >> 2) + 1] = box.top;
  },
});
