// What the browser scripts share: a static server for the web build's folder (on a port of the
// system's choosing, bound to 127.0.0.1 by the caller) and the Chromium to drive.
const fs = require("fs");
const http = require("http");
const path = require("path");
const { execFileSync } = require("child_process");

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".svg": "image/svg+xml", ".webmanifest": "application/manifest+json" };

// Serves the files below `root`, and nothing outside it.
function pageServer(root) {
  return http.createServer((request, response) => {
    const file = path.join(root, decodeURIComponent(request.url.split("?")[0]));
    if (!file.startsWith(root)) { response.writeHead(403); response.end(); return; }
    fs.readFile(file, (error, data) => {
      if (error) { response.writeHead(404); response.end(); return; }
      response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
      response.end(data);
    });
  });
}

function findChromium() {
  if (process.env.BL_CHROMIUM) return process.env.BL_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try { return execFileSync("which", [name]).toString().trim(); } catch (e) {}
  }
  throw new Error("no Chromium on PATH (set BL_CHROMIUM)");
}

module.exports = { pageServer, findChromium };
