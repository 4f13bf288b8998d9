// The page's half of the browser host, run before the game starts (emcc --pre-js): the
// writable folder in IndexedDB, Web Audio, and the page's input, visibility and window
// events, which it hands to the game's exported entries (main.cpp).

// When each step of the start came, in ms since the navigation (the benchmark reads them).
Module.fwTimes = {script: performance.now()};
Module.preRun = Module.preRun || [];
Module.onRuntimeInitialized = function () { Module.fwTimes.runtime = performance.now(); };
Module.preRun.push(function () {
  // The site's settings beside index.html (optional): see main.cpp.
  addRunDependency("fw-config");
  fetch("config.json", {cache: "no-store"}).then(function (reply) {
    return reply.ok ? reply.json() : {};
  }).catch(function () { return {}; }).then(function (config) {
    Module.fwConfig = (config && typeof config === "object") ? config : {};
    removeRunDependency("fw-config");
  });
});
Module.preRun.push(function () {
  // The writable folder (settings, icon cache, analytics log) lives in IndexedDB; it is read
  // back before the game starts, so the game sees its stored language at once.
  FS.mkdir("/writable");
  FS.mount(IDBFS, {}, "/writable");
  addRunDependency("fw-storage");
  FS.syncfs(true, function (error) {
    if (error) console.warn("storage: cannot read the stored files: " + error);
    removeRunDependency("fw-storage");
  });
});

// The game's content comes in packs (tools/web/pack.py): the first before the game starts,
// the others one after another while it runs. A pack that a waiting screen needs moves to
// the front of the queue.
Module.fwContent = {
  packs: [],
  queue: [],
  loading: null,
  arrived: [],
  // A pack could not be fetched for want of a network: only packs a screen asks for are
  // tried until the browser says it is online again.
  stalled: false,
  // Fetches a pack and writes its files under /Resources; resolves when they are there.
  load: function (pack, onProgress) {
    return fetch(pack.file).then(function (reply) {
      if (!reply.ok) throw new Error("HTTP " + reply.status);
      if (!reply.body || !onProgress) return reply.arrayBuffer();
      var reader = reply.body.getReader();
      var chunks = [], done = 0;
      function next() {
        return reader.read().then(function (part) {
          if (part.done) {
            var all = new Uint8Array(done), at = 0;
            chunks.forEach(function (c) { all.set(c, at); at += c.length; });
            return all.buffer;
          }
          chunks.push(part.value);
          done += part.value.length;
          onProgress(done / Math.max(1, pack.bytes));
          return next();
        });
      }
      return next();
    }).then(function (buffer) {
      if (buffer.byteLength !== pack.bytes) throw new Error("truncated");
      pack.files.forEach(function (entry) {
        var path = "/Resources/" + entry[0];
        FS.mkdirTree(path.substring(0, path.lastIndexOf("/")));
        FS.writeFile(path, new Uint8Array(buffer, entry[1], entry[2]));
      });
    });
  },
  progress: function (fraction) {
    var bar = document.getElementById("loading-bar");
    if (bar) bar.style.width = Math.round(100 * Math.min(1, fraction)) + "%";
  },
  showProgress: function (shown) {
    var box = document.getElementById("loading");
    if (box) box.hidden = !shown;
  },
  // The names the packs still to come provide (after the first pack), comma-separated.
  pendingNames: function () {
    var names = [];
    Module.fwContent.queue.forEach(function (pack) { names = names.concat(pack.provides); });
    return names.join(",");
  },
  // Starts loading the packs after the first, one at a time. With config.json's
  // "background": false (tests), only packs a screen waits for are loaded.
  loadRest: function () {
    var content = Module.fwContent;
    if (content.loading || !content.queue.length) return;
    var background = !(Module.fwConfig && Module.fwConfig.background === false);
    if ((!background || content.stalled) && !content.queue[0].wanted) return;
    var pack = content.queue.shift();
    content.loading = pack;
    var tell = function (entry) {
      pack.provides.forEach(function (name) {
        var text = allocateUTF8(name);
        entry(text);
        _free(text);
      });
    };
    var attempt = function (left) {
      content.load(pack, content.progress).then(function () {
        content.loading = null;
        content.arrived.push(pack.name);
        tell(Module._fw_content_arrived);
        content.loadRest();
      }, function (error) {
        console.warn("content: " + pack.name + ": " + error);
        // A network failure (fetch's TypeError) is not tried again until asked or until the
        // network is back; a server's error or a short file is, a few times.
        var offline = !navigator.onLine || error instanceof TypeError;
        if (!offline && left > 0) {
          setTimeout(function () { attempt(left - 1); }, 2000);
          return;
        }
        // The pack goes back to the front of the queue: a screen that asks for it again, or
        // the network's return, fetches it anew. A screen waiting for it now is told that it
        // cannot come (the page then shows the "needs the internet" picture).
        content.loading = null;
        content.stalled = true;
        pack.wanted = false;
        content.queue.unshift(pack);
        tell(Module._fw_content_unavailable);
      });
    };
    attempt(5);
  },
  prioritise: function (name) {
    var queue = Module.fwContent.queue;
    for (var i = 0; i < queue.length; i++) {
      if (queue[i].provides.indexOf(name) >= 0) {
        var pack = queue.splice(i, 1)[0];
        pack.wanted = true;
        queue.unshift(pack);
        Module.fwContent.loadRest();
        return;
      }
    }
  },
};
window.addEventListener("online", function () {
  if (!Module.calledRun) return;
  Module._fw_network_back();
  if (!Module.fwContent.stalled) return;
  Module.fwContent.stalled = false;
  Module.fwContent.loadRest();
});
Module.preRun.push(function () {
  addRunDependency("fw-content");
  var content = Module.fwContent;
  fetch("packs.json", {cache: "no-store"}).then(function (reply) {
    return reply.json();
  }).then(function (listing) {
    content.packs = listing.packs;
    content.queue = listing.packs.slice(1);
    return content.load(listing.packs[0], content.progress);
  }).then(function () {
    content.arrived.push(content.packs[0].name);
    Module.fwTimes.firstPack = performance.now();
    content.showProgress(false);
    removeRunDependency("fw-content");
  }, function (error) {
    console.warn("content: the first pack cannot be loaded: " + error);
  });
});

// The service worker (sw.js) keeps the game's files for play without a network. Online, a
// start first looks for a new version: when one installs in time (or one installed during an
// earlier visit waits), it takes over before the game starts and the page reloads once to run
// its files; otherwise the game starts as it is and the new version takes over next time. On
// the first visit, the packs the page loaded before the worker served it are handed to the
// worker to keep.
Module.fwWorker = {
  // How long a start looks for a new version, waits for one to install, and waits for the
  // reload after a take-over; after each the game starts as it is.
  kUpdateCheckMs: 3000,
  kInstallMs: 10000,
  kTakeOverMs: 5000,
  tookOver: false,
};
Module.preRun.push(function () {
  var workers = navigator.serviceWorker;
  if (!workers || !window.isSecureContext) return;
  var controlled = !!workers.controller;
  var limits = Module.fwWorker;
  workers.addEventListener("controllerchange", function () {
    if (limits.tookOver) {
      location.reload();
    } else if (!controlled && workers.controller) {
      // The one on its way came from the network too.
      var content = Module.fwContent;
      var loaded = content.packs.filter(function (pack) {
        return content.arrived.indexOf(pack.name) >= 0 || pack === content.loading;
      });
      workers.controller.postMessage({kind: "keep", packs: loaded.map(function (pack) {
        return pack.file;
      })});
    }
  });
  addRunDependency("fw-worker");
  var started = false;
  function start() {
    if (started) return;
    started = true;
    removeRunDependency("fw-worker");
  }
  function within(promise, ms) {
    return Promise.race([promise, new Promise(function (done) { setTimeout(done, ms); })]);
  }
  function takeOver(worker) {
    limits.tookOver = true;
    worker.postMessage({kind: "take-over"});
    setTimeout(start, limits.kTakeOverMs);
  }
  // Resolves once the worker has installed (true) or failed to (false), or after the limit.
  function installed(worker) {
    return within(new Promise(function (done) {
      function check() {
        if (worker.state === "redundant") done(false);
        else if (worker.state !== "installing") done(true);
      }
      worker.addEventListener("statechange", check);
      check();
    }), limits.kInstallMs);
  }
  workers.getRegistration().then(function (registration) {
    if (!controlled || !registration || !registration.active) return start();
    if (registration.waiting) return takeOver(registration.waiting);
    if (!navigator.onLine) return start();
    within(registration.update().catch(function () {}), limits.kUpdateCheckMs).then(function () {
      var worker = registration.installing || registration.waiting;
      if (!worker) return start();
      installed(worker).then(function () {
        if (registration.waiting) takeOver(registration.waiting);
        else start();
      });
    });
  }, start);
  workers.register("sw.js", {updateViaCache: "none"}).catch(function (error) {
    console.warn("offline play: the service worker cannot be registered: " + error);
  });
});

// Writes the writable folder to IndexedDB. Calls that come while a write runs are merged into
// one more write after it.
Module.fwStorage = {
  running: false,
  again: false,
  writes: 0,
  sync: function () {
    var self = Module.fwStorage;
    if (self.running) {
      self.again = true;
      return;
    }
    self.running = true;
    FS.syncfs(false, function (error) {
      self.running = false;
      if (error) console.warn("storage: cannot store the files: " + error);
      else self.writes++;
      if (self.again) {
        self.again = false;
        self.sync();
      }
    });
  },
};

Module.fwAudio = (function () {
  var Context = window.AudioContext || window.webkitAudioContext;
  var ctx = Context ? new Context() : null;
  var master = null, analyser = null, musicGain = null, effectsGain = null;
  if (ctx) {
    master = ctx.createGain();
    master.connect(ctx.destination);
    analyser = ctx.createAnalyser();
    analyser.fftSize = 2048;
    master.connect(analyser);
    musicGain = ctx.createGain();
    musicGain.connect(master);
    effectsGain = ctx.createGain();
    effectsGain.connect(master);
  }
  // Browsers keep a new context suspended until the person first touches the page.
  var resumeAsked = false;
  function resume() {
    if (!ctx || ctx.state === "running") return;
    resumeAsked = true;
    ctx.resume();
  }
  ["pointerdown", "touchstart", "keydown"].forEach(function (kind) {
    window.addEventListener(kind, resume, true);
  });

  var buffers = new Map();  // path -> {buffer, failed, waiters}
  function decode(path) {
    var entry = buffers.get(path);
    if (entry) return entry;
    entry = {buffer: null, failed: false, waiters: []};
    buffers.set(path, entry);
    var bytes;
    try {
      bytes = FS.readFile(path);
    } catch (e) {
      entry.failed = true;
      console.warn("audio: cannot read " + path);
      return entry;
    }
    if (!ctx) {
      entry.failed = true;
      return entry;
    }
    var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
    ctx.decodeAudioData(copy).then(function (buffer) {
      entry.buffer = buffer;
      var waiters = entry.waiters;
      entry.waiters = [];
      waiters.forEach(function (then) { then(buffer); });
    }, function () {
      entry.failed = true;
      entry.waiters = [];
      console.warn("audio: cannot decode " + path);
    });
    return entry;
  }
  function whenDecoded(path, then) {
    var entry = decode(path);
    if (entry.failed) return false;
    if (entry.buffer) then(entry.buffer);
    else entry.waiters.push(then);
    return true;
  }
  function source(buffer, loop, output) {
    var s = ctx.createBufferSource();
    s.buffer = buffer;
    s.loop = loop;
    s.connect(output);
    return s;
  }
  function volume(gain, value) {
    if (gain) gain.gain.value = Math.max(0, Math.min(1, Number(value) || 0));
  }

  var music = null;  // {path, loop, buffer, source, startedAt, offset, paused, finished}
  function startMusic(m) {
    if (music !== m || m.paused || !m.buffer || m.source) return;
    var s = source(m.buffer, m.loop, musicGain);
    var offset = m.buffer.duration > 0 ? m.offset % m.buffer.duration : 0;
    s.onended = function () {
      if (music === m && m.source === s) {
        m.source = null;
        m.finished = true;
      }
    };
    s.start(0, offset);
    m.source = s;
    m.startedAt = ctx.currentTime - offset;
  }
  function silence(s) {
    if (!s) return;
    s.onended = null;
    try { s.stop(); } catch (e) { /* never started */ }
  }

  var effects = new Map();  // id -> {path, source}; insertion order = age
  var kVoices = 32;

  return {
    state: function () { return ctx ? ctx.state : "none"; },
    // The loudness of what plays now (root mean square of the last samples, 0..1).
    level: function () {
      if (!analyser) return 0;
      var samples = new Float32Array(analyser.fftSize);
      analyser.getFloatTimeDomainData(samples);
      var sum = 0;
      for (var i = 0; i < samples.length; i++) sum += samples[i] * samples[i];
      return Math.sqrt(sum / samples.length);
    },
    musicPath: function () { return music ? music.path : ""; },
    setMusicVolume: function (value) { volume(musicGain, value); },
    setEffectsVolume: function (value) { volume(effectsGain, value); },
    preload: function (path) { return !decode(path).failed; },
    playMusic: function (path, loop) {
      this.stopMusic(false);
      var m = {path: path, loop: loop, buffer: null, source: null, startedAt: 0, offset: 0,
               paused: false, finished: false};
      music = m;
      return whenDecoded(path, function (buffer) {
        m.buffer = buffer;
        startMusic(m);
      });
    },
    stopMusic: function (release) {
      if (!music) return;
      silence(music.source);
      if (release) buffers.delete(music.path);
      music = null;
    },
    pauseMusic: function () {
      var m = music;
      if (!m || m.paused || m.finished) return;
      m.paused = true;
      if (m.source) {
        m.offset = ctx.currentTime - m.startedAt;
        silence(m.source);
        m.source = null;
      }
    },
    resumeMusic: function () {
      var m = music;
      if (!m || !m.paused) return;
      m.paused = false;
      startMusic(m);
    },
    isMusicPlaying: function () { return !!music && !music.paused && !music.finished; },
    playEffect: function (id, path, loop) {
      // Before the first touch nothing may sound; an effect asked for then is over at once
      // rather than bursting out with the others at the first tap.
      if (ctx && ctx.state !== "running" && !resumeAsked) return !decode(path).failed;
      var fx = {path: path, source: null};
      effects.set(id, fx);
      while (effects.size > kVoices) this.stopEffect(effects.keys().next().value);
      return whenDecoded(path, function (buffer) {
        if (effects.get(id) !== fx) return;
        var s = source(buffer, loop, effectsGain);
        s.onended = function () {
          if (effects.get(id) === fx) effects.delete(id);
        };
        s.start();
        fx.source = s;
      });
    },
    stopEffect: function (id) {
      var fx = effects.get(id);
      if (!fx) return;
      effects.delete(id);
      silence(fx.source);
    },
    stopAllEffects: function () {
      var self = this;
      Array.from(effects.keys()).forEach(function (id) { self.stopEffect(id); });
    },
    isEffectPlaying: function (id) { return effects.has(id); },
    unload: function (path) {
      var self = this;
      effects.forEach(function (fx, id) { if (fx.path === path) self.stopEffect(id); });
      buffers.delete(path);
    },
  };
})();

// Input, visibility and window events, once the game runs.
Module.fwPage = {
  start: function (canvas) {
    var page = Module.fwPage;
    page.canvas = canvas;
    page.resize();
    window.addEventListener("resize", page.resize);
    // Each finger (and the mouse's left button) is its own touch.
    var kinds = {pointerdown: 0, pointermove: 1, pointerup: 2, pointercancel: 3};
    var down = new Set();
    function point(kind, e) {
      if (e.pointerType === "mouse" && kind === 0 && e.button !== 0) return;
      if (kind !== 0 && !down.has(e.pointerId)) return;
      if (kind === 0) {
        down.add(e.pointerId);
        try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* pointer gone */ }
      }
      if (kind >= 2) down.delete(e.pointerId);
      var box = canvas.getBoundingClientRect();
      var ratio = window.devicePixelRatio || 1;
      Module._fw_touch(kind, e.pointerId, (e.clientX - box.left) * ratio,
                       (e.clientY - box.top) * ratio);
      e.preventDefault();
    }
    Object.keys(kinds).forEach(function (name) {
      canvas.addEventListener(name, function (e) { point(kinds[name], e); });
    });
    canvas.addEventListener("contextmenu", function (e) { e.preventDefault(); });
    // While the "needs the internet" picture shows, a tap or the back key only closes it.
    var notice = document.getElementById("offline");
    notice.addEventListener("pointerdown", function (e) {
      e.preventDefault();
      page.closeNotice();
    });
    // Escape, Backspace and the browser's back button are the device's back key. The page
    // keeps one history entry of its own so that "back" stays on the page.
    window.addEventListener("keydown", function (e) {
      if (e.key === "Escape" || e.key === "Backspace") {
        e.preventDefault();
        if (e.repeat) return;
        if (!page.closeNotice()) Module._fw_key_back();
      }
    });
    history.pushState({fennerwick: true}, "");
    window.addEventListener("popstate", function () {
      history.pushState({fennerwick: true}, "");
      if (!page.closeNotice()) Module._fw_key_back();
    });
    document.addEventListener("visibilitychange", function () {
      Module._fw_visibility(document.hidden ? 1 : 0);
      if (document.hidden) Module.fwStorage.sync();
    });
    window.addEventListener("pagehide", function () { Module.fwStorage.sync(); });
    canvas.addEventListener("webglcontextlost", function (e) {
      e.preventDefault();  // asks the browser to restore it
      Module._fw_context_lost();
    });
    canvas.addEventListener("webglcontextrestored", function () {
      Module._fw_context_restored();
    });
  },
  // The canvas fills the window, at the device's pixel ratio.
  resize: function () {
    var canvas = Module.fwPage.canvas;
    var ratio = window.devicePixelRatio || 1;
    var width = Math.max(1, Math.round(canvas.clientWidth * ratio));
    var height = Math.max(1, Math.round(canvas.clientHeight * ratio));
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    if (Module._fw_resize) Module._fw_resize(width, height);
  },
  // The languages the "needs the internet once" picture is drawn in (tools/content/notice.py).
  kNoticeLanguages: ["en", "zh", "es", "fr", "de", "it", "pt-BR", "ru"],
  // A screen asked for content that cannot be fetched without a network: the picture says
  // so in the game's language, over the screen that asked, until a tap or the back key.
  needsInternet: function (language) {
    var known = Module.fwPage.kNoticeLanguages.indexOf(language) >= 0;
    document.getElementById("offline-picture").src =
        "needs-internet-" + (known ? language : "en") + ".png";
    document.getElementById("offline").hidden = false;
  },
  // Closes the picture; returns whether it was open.
  closeNotice: function () {
    var notice = document.getElementById("offline");
    if (notice.hidden) return false;
    notice.hidden = true;
    return true;
  },
  // The browser cannot close its tab: the game stops and says goodbye.
  goodbye: function (chinese) {
    Module.fwAudio.stopAllEffects();
    Module.fwAudio.stopMusic(true);
    Module.fwStorage.sync();
    var screen = document.getElementById("goodbye");
    screen.textContent = chinese ? "再见！" : "Goodbye!";
    screen.hidden = false;
    Module.fwPage.canvas.hidden = true;
  },
};
