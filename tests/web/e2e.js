// The web build in headless Chromium on a phone-sized, touch-emulated viewport: the page starts
// and draws, a tap on "Add an exercise" reaches the app, and the exercise it saved is there
// after a reload (IndexedDB).
//   node tests/web/e2e.js BUILD_WEB_DIR [SCREENSHOT.png]
const { chromium } = require("playwright-core");
const fs = require("fs");
const http = require("http");
const path = require("path");
const { execFileSync } = require("child_process");

const root = path.resolve(process.argv[2] || "build-web");
const screenshot = process.argv[3];
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".svg": "image/svg+xml", ".webmanifest": "application/manifest+json" };

function findChromium() {
  if (process.env.BL_CHROMIUM) return process.env.BL_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try { return execFileSync("which", [name]).toString().trim(); } catch (e) {}
  }
  throw new Error("no Chromium on PATH (set BL_CHROMIUM)");
}

function fail(message) { console.error("web e2e: " + message); process.exit(1); }

const server = http.createServer((request, response) => {
  const file = path.join(root, decodeURIComponent(request.url.split("?")[0]));
  if (!file.startsWith(root)) { response.writeHead(403); response.end(); return; }
  fs.readFile(file, (error, data) => {
    if (error) { response.writeHead(404); response.end(); return; }
    response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    response.end(data);
  });
});

async function started(page) {
  await page.waitForFunction(() => window.blFirstFrameAt, null, { timeout: 30000 });
  await page.waitForTimeout(500);
}

function pixels(png) { return png.toString("base64"); }

server.listen(0, "127.0.0.1", async () => {
  const url = `http://127.0.0.1:${server.address().port}/brisklantern.html`;
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"];
  const browser = await chromium.launch({ executablePath: findChromium(), args });
  try {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2,
                                               isMobile: true, hasTouch: true });
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", e => errors.push(e.message));
    const log = [];
    page.on("console", m => log.push(m.text()));

    const loadStart = Date.now();
    await page.goto(url);
    await started(page);
    console.log(`web e2e: first frame after ${Date.now() - loadStart} ms`);
    if (!log.some(line => line.includes("Loaded 0 exercises"))) fail("the first start did not load an empty store:\n" + log.join("\n"));

    // A tap on "Add an exercise" leaves the main screen.
    const before = await page.screenshot();
    await page.touchscreen.tap(195, 250);
    await page.waitForTimeout(500);
    const after = await page.screenshot();
    if (pixels(before) === pixels(after)) fail("a tap on the main screen changed nothing");
    if (screenshot) fs.writeFileSync(screenshot, before);

    // The data files the first start wrote reach IndexedDB, and come back after a reload.
    await page.waitForTimeout(500);
    const saved = await page.evaluate(() => Module.FS.readdir("/data").filter(n => n.endsWith(".data")).sort());
    await page.reload();
    log.length = 0;
    await started(page);
    const reloaded = await page.evaluate(() => Module.FS.readdir("/data").filter(n => n.endsWith(".data")).sort());
    if (JSON.stringify(saved) !== JSON.stringify(reloaded)) fail(`files before reload ${saved}, after ${reloaded}`);
    // "Add an exercise" made and saved one; the reloaded page loads it from IndexedDB.
    if (!saved.includes("exercises.data")) fail("the new exercise was not saved: " + saved);
    if (!log.some(line => line.includes("Loaded 1 exercises"))) fail("after a reload the new exercise was missing:\n" + log.join("\n"));
    if (errors.length) fail("page errors: " + errors.join("; "));
    console.log(`web e2e: passed (${reloaded.length} data files kept across a reload)`);
  } finally {
    await browser.close();
    server.close();
  }
});
