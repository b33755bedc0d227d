// The offline copy of the app. Each build has its own cache, named after the build (BUILD is
// stamped in when the page is assembled), filled whole when this worker installs: a page is
// always answered from one build's files, never a mix of two. The page is answered from the
// cache at once, whatever the network does; a new build arrives as a new worker, which the
// browser fetches in the background, and which takes over once the open page has all its files.
const BUILD = "@BL_BUILD_ID@";
const CACHE = "brisklantern-" + BUILD;
const PAGE = "brisklantern.html";
const FILES = [PAGE, "brisklantern.js", "brisklantern.wasm", "brisklantern.data", "manifest.webmanifest",
               "icon.svg", "icon-192.png", "icon-512.png", "icon-maskable-512.png", "apple-touch-icon.png"];

self.addEventListener("install", event => {
  // cache: "reload": a stale copy in the HTTP cache must not slip into a new build's cache.
  const requests = FILES.map(file => new Request(file, {cache: "reload"}));
  event.waitUntil(caches.open(CACHE).then(cache => cache.addAll(requests)).then(() => {
    // Nothing of an older build is open when there is no older worker: take over at once.
    if (!self.registration.active) return self.skipWaiting();
  }));
});

// The page says when it has loaded everything it needs; an older build's page open meanwhile
// would otherwise get this build's files for what it fetches next.
self.addEventListener("message", event => {
  if (event.data === "take-over") self.skipWaiting();
});

self.addEventListener("activate", event => {
  event.waitUntil(caches.keys()
                      .then(keys => Promise.all(keys.filter(key => key.startsWith("brisklantern-") && key !== CACHE)
                                                    .map(key => caches.delete(key))))
                      .then(() => self.clients.claim()));
});

self.addEventListener("fetch", event => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(async cache => {
    const hit = await cache.match(request, {ignoreSearch: true});
    if (hit) return hit;
    // Any address of the app's folder opens the app; a file it does not have is not the page.
    if (request.mode === "navigate") {
      const page = await cache.match(PAGE);
      if (page) return page;
    }
    return fetch(request);
  }));
});

// A tap on a notification brings the app forward, or opens it.
self.addEventListener("notificationclick", event => {
  event.notification.close();
  event.waitUntil(self.clients.matchAll({type: "window", includeUncontrolled: true}).then(windows => {
    for (const client of windows)
      if ("focus" in client) return client.focus();
    return self.clients.openWindow(PAGE);
  }));
});
