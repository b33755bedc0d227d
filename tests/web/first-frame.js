// Time to the first frame of the page in headless Chromium on a phone viewport, on an empty data
// folder and on a long history: DIR's data files (web_figures history N DIR) are put into the
// page's IndexedDB data folder, and the page is loaded again. The first frame is the one in
// which the main screen has a place on the page; times are from the start of navigation.
//   node tests/web/first-frame.js BUILD_WEB_DIR HISTORY_DIR
const { chromium } = require("playwright-core");
const fs = require("fs");
const path = require("path");
const { pageServer, findChromium } = require("./page-server");

const root = path.resolve(process.argv[2] || "build-web");
const historyDir = process.argv[3];

const server = pageServer(root);

// Milliseconds from the start of navigation to the first frame that placed the main screen.
async function firstFrame(page) {
  await page.waitForFunction(() => {
    if (typeof Module === "undefined" || !Module._bl_widget_at_path || !Module.HEAPU8) return false;
    const bytes = new TextEncoder().encode("MainPanel\0");
    const argument = Module._malloc(bytes.length);
    Module.HEAPU8.set(bytes, argument);
    const result = Module._bl_widget_at_path(argument);
    Module._free(argument);
    const text = new TextDecoder().decode(Module.HEAPU8.subarray(result, Module.HEAPU8.indexOf(0, result)));
    const widget = JSON.parse(text);
    if (!widget || !widget.width) return false;
    window.blMainShownAt = window.blMainShownAt || performance.now();
    return true;
  }, null, { polling: "raf", timeout: 120000 });
  return page.evaluate(() => window.blMainShownAt);
}

server.listen(0, "127.0.0.1", async () => {
  const url = `http://127.0.0.1:${server.address().port}/brisklantern.html`;
  const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--use-angle=swiftshader", "--enable-unsafe-swiftshader"];
  const browser = await chromium.launch({ executablePath: findChromium(), args });
  let failed = false;
  try {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2,
                                               isMobile: true, hasTouch: true });
    const page = await context.newPage();
    await page.goto(url);
    console.log(`first frame, empty data folder: ${(await firstFrame(page)).toFixed(0)} ms`);
    await page.reload();
    console.log(`first frame, empty data folder, reloaded: ${(await firstFrame(page)).toFixed(0)} ms`);
    const files = fs.readdirSync(historyDir).filter(n => n.endsWith(".data"));
    for (const name of files) {
      const bytes = fs.readFileSync(path.join(historyDir, name)).toString("base64");
      await page.evaluate(([n, b]) => Module.FS.writeFile("/data/" + n, Uint8Array.from(atob(b), c => c.charCodeAt(0))),
                          [name, bytes]);
    }
    await page.evaluate(() => new Promise((resolve, reject) => Module.FS.syncfs(false, e => e ? reject(e) : resolve())));
    const log = [];
    page.on("console", m => log.push(m.text()));
    for (let run = 1; run <= 3; ++run) {
      log.length = 0;
      await page.reload();
      const ms = await firstFrame(page);
      const loaded = log.find(line => line.startsWith("Loaded ")) || "(no load line)";
      console.log(`first frame, ${files.length} files from ${historyDir}, run ${run}: ${ms.toFixed(0)} ms — ${loaded}`);
    }
  } catch (e) {
    failed = true;
    console.error("first-frame: " + e.stack);
  } finally {
    await browser.close();
    server.close();
  }
  if (failed) process.exit(1);
});
