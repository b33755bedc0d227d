// The browser's WebDAV sync, beside the page's module (a --pre-js): the same protocol as the
// desktop's provider (platform/webdav/WebDavProvider), on fetch instead of a worker thread.
// Our saves go out with If-Match on the ETag last seen (If-None-Match: * for a file the server
// lacks); a 412 brings the new copy, which the store merges, and its next save goes out. The
// app reads the copies and the files that changed from here between frames
// (BrowserWebDavProvider). The folder, the user and the app password are kept in this origin's
// localStorage only, and "Stop syncing" removes them.
Module.blDav = (function () {
  var storageKey = "brisklantern.webdav";
  var pollMilliseconds = 30000;
  var names = [];
  var files = {};
  var settings = null;
  var generation = 0;
  var blocked = false;
  var running = false;
  var again = false;
  var timer = null;
  var problem = "";
  var notice = "";
  var updated = [];
  var lines = [];

  function note(isProblem, line) {
    lines.push(line);
    if (isProblem) problem = line; else notice = line;
  }
  function markUpdated(name) {
    if (updated.indexOf(name) < 0) updated.push(name);
  }
  function refusal(url) {
    var parsed;
    try { parsed = new URL(url); } catch (e) { return "The address must start with https://."; }
    if (parsed.protocol !== "https:" && parsed.protocol !== "http:") return "The address must start with https://.";
    if (parsed.username || parsed.password || /^[a-z]+:\/\/[^\/]*@/i.test(url))
      return "Leave the user name and password out of the address; enter them in their fields.";
    if (parsed.search || parsed.hash || url.indexOf("?") >= 0 || url.indexOf("#") >= 0)
      return "The address must name a folder, with no ? or #.";
    if (!parsed.hostname) return "The address has no server name.";
    var local = ["localhost", "127.0.0.1", "[::1]"].indexOf(parsed.hostname) >= 0;
    if (parsed.protocol === "http:" && !local) return "Plain http:// is only for this machine (localhost); use https://.";
    return "";
  }
  function request(method, name, body, headers) {
    var mine = settings;
    var all = { "Authorization": "Basic " + btoa(unescape(encodeURIComponent(mine.user + ":" + mine.password))) };
    for (var h in headers || {}) all[h] = headers[h];
    return fetch(mine.url + name, { method: method, headers: all, body: body, cache: "no-store",
                                    credentials: "omit", redirect: "error" })
      .then(function (r) {
        var answer = { status: r.status, etag: r.headers.get("ETag") || "", body: "" };
        if (method !== "GET" || !r.ok) return answer;
        return r.text().then(function (t) { answer.body = t; return answer; });
      }, function (e) { return { status: 0, etag: "", body: "", error: String((e && e.message) || e) }; });
  }
  function refused(answer, what) {
    if (answer.status === 401 || answer.status === 403) {
      blocked = true;
      note(true, "WebDAV: the server refused the user name or app password (" + answer.status +
                 "); your changes stay on this device. Enter them again on the tools screen.");
      return true;
    }
    if (answer.status === 0) {
      note(true, "WebDAV: the server does not answer (" + answer.error +
                 "); your changes stay on this device and go out when it answers.");
      return true;
    }
    if ((answer.status < 200 || answer.status >= 300) && answer.status !== 404 && answer.status !== 412) {
      note(true, "WebDAV: the server answered " + answer.status + " to " + what + "; your changes stay on this device.");
      return true;
    }
    return false;
  }
  function takeCopy(name, answer) {
    if (refused(answer, "reading " + name)) {
      names.forEach(function (n) { if (!files[n].fetched) { files[n].fetched = true; markUpdated(n); } });
      return false;
    }
    var file = files[name];
    var first = !file.fetched;
    file.fetched = true;
    var onServer = answer.status >= 200 && answer.status < 300;
    var changed = onServer !== file.onServer || (onServer && answer.body !== file.text);
    if (changed) file.taken++;
    file.onServer = onServer;
    file.etag = onServer ? answer.etag : "";
    file.text = onServer ? answer.body : "";
    if (first || changed) markUpdated(name);
    return true;
  }
  async function send(name, mine) {
    for (var attempt = 0; ; attempt++) {
      var file = files[name];
      if (file.unsent === null) return true;
      if (file.unsentAfter < file.taken) { file.unsent = null; return true; }
      var text = file.unsent;
      var headers = {};
      if (file.onServer && file.etag) headers["If-Match"] = file.etag;
      else if (!file.onServer) headers["If-None-Match"] = "*";
      else {
        note(true, "WebDAV: the server gives no ETags, so " + name +
                   " cannot be sent without risking another device's changes.");
        return false;
      }
      var answer = await request("PUT", name, text, headers);
      if (mine !== generation) return false;
      if (answer.status === 412) {
        var known = files[name].text, knownOnServer = files[name].onServer;
        var got = await request("GET", name);
        if (mine !== generation) return false;
        if (refused(got, "reading " + name)) return false;
        if (knownOnServer && got.status >= 200 && got.status < 300 && got.body === known) {
          // The copy we knew after all: a weak ETag, given for a second after a write.
          files[name].etag = got.etag;
          if (attempt > 0) return true;
          await new Promise(function (done) { setTimeout(done, 1100); });
          if (mine !== generation) return false;
          continue;
        }
        takeCopy(name, got);
        if (files[name].unsent === text) files[name].unsent = null;
        markUpdated(name);
        note(false, "WebDAV: " + name + " was changed on another device meanwhile; that copy was taken in, not overwritten.");
        return true;
      }
      if (answer.status === 409) {
        note(true, "WebDAV: the folder " + settings.url + " does not exist on the server; make it there, and your changes go out.");
        return false;
      }
      if (refused(answer, "saving " + name)) return false;
      file = files[name];
      if (file.unsent === text) file.unsent = null;
      file.onServer = true;
      file.text = text;
      file.etag = answer.etag;
      lines.push("WebDAV: sent " + name);
      if (!file.etag) {
        var back = await request("GET", name);
        if (mine !== generation) return false;
        if (!takeCopy(name, back)) return false;
      }
      return true;
    }
  }
  async function refresh(name, mine) {
    var known = files[name];
    if (known.fetched && known.onServer && known.etag) {
      var head = await request("HEAD", name);
      if (mine !== generation) return false;
      if (head.status === 0 || head.status === 401 || head.status === 403) return takeCopy(name, head);
      if (refused(head, "a look at " + name)) return false;
      if (head.status >= 200 && head.status < 300 && head.etag === known.etag) return true;
    }
    var got = await request("GET", name);
    if (mine !== generation) return false;
    return takeCopy(name, got);
  }
  async function round() {
    if (running) { again = true; return; }
    running = true;
    do {
      again = false;
      if (!settings || blocked) break;
      var mine = generation, ok = true;
      for (var i = 0; ok && i < names.length; i++) ok = await send(names[i], mine);
      for (var j = 0; ok && j < names.length; j++) ok = await refresh(names[j], mine);
      if (ok && mine === generation) problem = "";
    } while (again);
    running = false;
  }
  function connect(url, user, password) {
    var why = refusal(url);
    if (why) return why;
    if (url.charAt(url.length - 1) !== "/") url += "/";
    generation++;
    settings = { url: url, user: user, password: password };
    blocked = false;
    problem = notice = "";
    files = {};
    names.forEach(function (n) {
      files[n] = { fetched: false, onServer: false, etag: "", text: "", unsent: null, taken: 0, delivered: 0, unsentAfter: 0 };
    });
    try { localStorage.setItem(storageKey, JSON.stringify(settings)); } catch (e) {}
    lines.push("WebDAV: syncing with " + url);
    if (timer === null) timer = setInterval(round, pollMilliseconds);
    round();
    return "";
  }
  return {
    setNames: function (list) { names = list; },
    refusal: refusal,
    connect: connect,
    connectFromStorage: function () {
      var kept = null;
      try { kept = JSON.parse(localStorage.getItem(storageKey) || "null"); } catch (e) {}
      if (kept && kept.url && kept.password) connect(kept.url, kept.user || "", kept.password);
    },
    forget: function () {
      generation++;
      if (settings) lines.push("WebDAV: no longer syncing with " + settings.url);
      settings = null;
      files = {};
      problem = notice = "";
      blocked = false;
      try { localStorage.removeItem(storageKey); } catch (e) {}
    },
    connected: function () { return settings !== null; },
    url: function () { return settings ? settings.url : ""; },
    user: function () { return settings ? settings.user : ""; },
    text: function (name) { var f = files[name]; return f && f.onServer ? f.text : ""; },
    downloading: function (name) { var f = files[name]; return !!f && !f.fetched; },
    put: function (name, text) {
      var f = files[name];
      if (!f) return;
      if (f.onServer && f.text === text && f.unsent === null) return;
      f.unsent = text;
      f.unsentAfter = f.delivered;
      round();
    },
    status: function () { return problem || notice; },
    heldBack: function () {
      return !!problem && names.some(function (n) { return files[n] && files[n].unsent !== null; });
    },
    // The files that changed, one a line, and from now on the store has them.
    takeUpdated: function () {
      var taken = updated;
      updated = [];
      taken.forEach(function (n) { if (files[n]) files[n].delivered = files[n].taken; });
      return taken.join("\n");
    },
    takeLines: function () { var taken = lines; lines = []; return taken.join("\n"); },
    pollNow: round,
  };
})();
