// The offline copy of the app: every file of the page is kept in the browser's cache. Online,
// each request goes to the network first (so a new build arrives) and refreshes the copy;
// offline, the copy answers.
const CACHE = "brisklantern-v1";
const FILES = ["./", "brisklantern.html", "brisklantern.js", "brisklantern.wasm", "brisklantern.data",
               "manifest.webmanifest", "icon.svg"];

self.addEventListener("install", event => {
  event.waitUntil(caches.open(CACHE).then(cache => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", event => {
  event.waitUntil(caches.keys()
                      .then(keys => Promise.all(keys.filter(key => key !== CACHE).map(key => caches.delete(key))))
                      .then(() => self.clients.claim()));
});

self.addEventListener("fetch", event => {
  if (event.request.method !== "GET") return;
  event.respondWith(fetch(event.request)
                        .then(response => {
                          if (response.ok) {
                            const copy = response.clone();
                            caches.open(CACHE).then(cache => cache.put(event.request, copy));
                          }
                          return response;
                        })
                        .catch(() => caches.match(event.request, {ignoreSearch: true})
                                         .then(hit => hit || caches.match("brisklantern.html"))));
});
