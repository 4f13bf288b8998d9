// The browser build's service worker: keeps the game's files so that it plays without a
// network once it has been visited with one.
//
// - Installing copies the page, its code, the first content pack, the manifest and its
//   pictures (and the site's settings, when it has some) into a cache named by the game's version and the build's digest. Every file must
//   come whole (the packs at the length their list gives) or the worker is given up, its
//   cache deleted, and the worker before it stays in charge.
// - A content pack is kept the first time the page loads it (the packs of this build only,
//   checked against their listed length).
// - Activating deletes every other cache of the game: a new version replaces the old files in
//   one step. A new version takes over only when a page asks it to before its game starts
//   (page.js, which then reloads) or when no page of the old one is open, so a page never
//   mixes two versions' files.
// - The game's files come from the cache first; config.json (the site's settings) from the
//   network first, falling back to its last copy when the network fails or is slow. Anything else, the recommendation server's
//   requests above all, is left to the browser and never kept.
//
// tools/web/stamp.py writes the build's values in place of the two lines marked below.
"use strict";

const kVersion = "@VERSION@";  // stamped
const kBuild = {precache: [], packs: {}, digest: ""};  // stamped
const kPrefix = "fennerwick-";
const kCache = kPrefix + kVersion + "-" + kBuild.digest;
const kSettings = "config.json";
const kSettingsWaitMs = 3000;

// Paths relative to the worker's folder (its scope).
const scope = new URL("./", self.location).href;
function relative(url) {
  return url.startsWith(scope) ? url.substring(scope.length) : null;
}
function path(name) {
  return name.split("?")[0];
}
// A pack rebuilt from its bytes: only its type is kept (the bytes are no longer encoded).
function packReply(body) {
  return new Response(body, {status: 200, headers: {"Content-Type": "application/octet-stream"}});
}

// Fetches a file of this build from the network, whole: throws on an HTTP error and on a
// pack whose length is not its listed one.
async function fetchWhole(name) {
  const reply = await fetch(new Request(scope + name, {cache: "reload"}));
  if (!reply.ok) throw new Error(name + ": HTTP " + reply.status);
  const expected = kBuild.packs[name];
  if (expected === undefined) return reply;
  const body = await reply.arrayBuffer();
  if (body.byteLength !== expected)
    throw new Error(name + ": " + body.byteLength + " bytes, not " + expected);
  return packReply(body);
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    try {
      // Everything is fetched before anything is stored: one failure stores nothing.
      const replies = await Promise.all(kBuild.precache.map(fetchWhole));
      const cache = await caches.open(kCache);
      await Promise.all(replies.map((reply, i) => cache.put(scope + kBuild.precache[i], reply)));
      // The site's settings are optional: kept when there are some (the first visit's page
      // read them before this worker served it).
      const settings = await fetch(new Request(scope + kSettings, {cache: "no-store"}))
                           .catch(() => null);
      if (settings && settings.ok) await cache.put(scope + kSettings, settings);
    } catch (error) {
      await caches.delete(kCache);
      throw error;
    }
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    const names = await caches.keys();
    await Promise.all(names.filter((name) => name.startsWith(kPrefix) && name !== kCache)
                           .map((name) => caches.delete(name)));
    // The first visit's page is served from now on too, so the packs it goes on to load
    // are kept.
    await self.clients.claim();
  })());
});

// Stores a pack of this build that came whole; anything else is not kept.
async function keepPack(name, reply) {
  const expected = kBuild.packs[name];
  if (!reply.ok || reply.status !== 200) return reply;
  const body = await reply.arrayBuffer();
  // Not the file this build lists (a server of another version): not kept; the page
  // refuses it too.
  if (body.byteLength !== expected) return packReply(body);
  const cache = await caches.open(kCache);
  await cache.put(scope + name, packReply(body.slice(0)));
  return packReply(body);
}

async function fromCache(name) {
  const cache = await caches.open(kCache);
  return cache.match(scope + name);
}

async function gameFile(request, name) {
  const kept = await fromCache(name);
  if (kept) return kept;
  const reply = await fetch(request);
  return kBuild.packs[name] !== undefined ? keepPack(name, reply) : reply;
}

// The network's copy when it comes in time, else the kept one (a network that is there but
// does not answer must not hold up the start); the network's copy is kept for next time.
async function settings(event) {
  const cache = await caches.open(kCache);
  const kept = await cache.match(scope + kSettings);
  const fresh = fetch(event.request).then(async (reply) => {
    if (reply.ok) await cache.put(scope + kSettings, reply.clone());
    else if (reply.status === 404) await cache.delete(scope + kSettings);
    return reply;
  });
  event.waitUntil(fresh.catch(() => null));
  if (!kept) return fresh;
  const late = new Promise((done) => setTimeout(() => done(kept), kSettingsWaitMs));
  return Promise.race([fresh.catch(() => kept), late]);
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const name = relative(request.url);
  if (name === null) return;  // another origin, or outside the game's folder
  if (request.mode === "navigate" && (path(name) === "" || path(name) === "index.html")) {
    event.respondWith(gameFile(request, "index.html"));
  } else if (name === kSettings || path(name) === kSettings) {
    event.respondWith(settings(event));
  } else if (kBuild.packs[name] !== undefined || kBuild.precache.indexOf(name) >= 0) {
    event.respondWith(gameFile(request, name));
  }
});

// The page hands over the packs it loaded before this worker served it (a first visit), and
// asks a waiting worker of a new version to take over before the game starts.
self.addEventListener("message", (event) => {
  const data = event.data || {};
  if (data.kind === "keep" && Array.isArray(data.packs)) {
    event.waitUntil(Promise.all(data.packs.filter((name) => kBuild.packs[name] !== undefined)
      .map(async (name) => {
        if (await fromCache(name)) return;
        try {
          await keepPack(name, await fetch(scope + name));
        } catch (error) {
          // no network now: the pack is kept when the page next loads it
        }
      })));
  } else if (data.kind === "take-over") {
    self.skipWaiting();
  }
});
