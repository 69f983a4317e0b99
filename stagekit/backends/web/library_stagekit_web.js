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
    music: null,
    maxVoices: 32,
    groupLimit: [32, 24],
    context: function() {
      if (stagekitWeb.audio) return stagekitWeb.audio;
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return null;
      var ctx = new Context({latencyHint: 'interactive'});
      stagekitWeb.audio = ctx;
      for (var g = 0; g < 2; ++g) {
        var gain = ctx.createGain();
        gain.connect(ctx.destination);
        stagekitWeb.groupGain.push(gain);
      }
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
    forget: function(voice) {
      var i = stagekitWeb.voices.indexOf(voice);
      if (i >= 0) stagekitWeb.voices.splice(i, 1);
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
      if (count >= stagekitWeb.groupLimit[group]) stagekitWeb.stopVoice(oldest);
      if (voices.length >= stagekitWeb.maxVoices) stagekitWeb.stopVoice(voices[0]);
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
      var output = stagekitWeb.groupGain[voice.group];
      // A voice at full volume in the centre, as every note is, needs no nodes of its own.
      if (voice.volume !== 1 || voice.pan !== 0) {
        var gain = ctx.createGain();
        gain.gain.value = voice.volume;
        var last = gain;
        if (voice.pan !== 0 && ctx.createStereoPanner) {
          var panner = ctx.createStereoPanner();
          panner.pan.value = voice.pan;
          gain.connect(panner);
          last = panner;
        }
        last.connect(output);
        output = gain;
        voice.gain = gain;
      }
      source.connect(output);
      source.onended = function() { stagekitWeb.forget(voice); };
      voice.source = source;
      source.start();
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

  // As stagekitAudio_play by the sound's number, once, at its own pitch, in the centre: no
  // string crosses over on a tap.
  stagekitAudio_playNumber__deps: ['$stagekitWeb'],
  stagekitAudio_playNumber: function(id, number, group, gain) {
    var path = stagekitWeb.numbered[number];
    if (path === undefined) return 0;
    return stagekitWeb.play(id, stagekitWeb.decode(path), group, 0, 1, 0, gain);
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
    stagekitWeb.groupGain[group].gain.value = Math.max(0, Math.min(1, volume));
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
