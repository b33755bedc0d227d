// The installed app away from a good network and the files it hands to the user, in headless
// Chromium on a phone-sized touch screen:
//  - the published folder holds the page's files only, with PNG icons of the sizes a launcher
//    asks for, and a service worker stamped with the build's id;
//  - offline the page starts from its cache, and a file the app does not have is not answered
//    with the page; on a server that accepts and never answers it still starts at once;
//  - a new build gets a cache of its own and the old one goes;
//  - the export and a backup arrive as downloads, and a backup file picked in the file chooser
//    is restored;
//  - a notification due while the page is hidden is shown through the service worker.
//   node tests/web/offline.js PUBLISHED_DIR
const fs = require("fs");
const os = require("os");
const path = require("path");
const http = require("http");
const { pageServer } = require("./page-server");
const { Failure, fail, launchChromium, started, shown, tap, plantData } = require("./page-helpers");

const root = path.resolve(process.argv[2] || "build-web/dist");

// The page's server, which a case can make hang (accept, never answer) or hand out another
// build's service worker.
const serve = pageServer(root).listeners("request")[0];
const state = { hang: false, worker: null, held: [] };
const server = http.createServer((request, response) => {
  if (state.hang) { state.held.push(response); return; }
  if (state.worker && request.url.split("?")[0] === "/sw.js") {
    response.writeHead(200, { "Content-Type": "text/javascript" });
    response.end(state.worker);
    return;
  }
  serve(request, response);
});

function pngSize(file) {
  const bytes = fs.readFileSync(file);
  if (bytes.toString("latin1", 1, 4) !== "PNG") return null;
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

function checkPublishedFolder() {
  const names = fs.readdirSync(root).sort();
  const expected = ["apple-touch-icon.png", "brisklantern.data", "brisklantern.html", "brisklantern.js",
                    "brisklantern.wasm", "icon-192.png", "icon-512.png", "icon-maskable-512.png", "icon.svg",
                    "manifest.webmanifest", "sw.js"];
  if (JSON.stringify(names) !== JSON.stringify(expected)) fail(`the published folder holds ${names.join(", ")}`);
  const manifest = JSON.parse(fs.readFileSync(path.join(root, "manifest.webmanifest"), "utf8"));
  if (!manifest.id) fail("the manifest has no id");
  const icons = [["icon-192.png", 192, "any"], ["icon-512.png", 512, "any"], ["icon-maskable-512.png", 512, "maskable"],
                 ["apple-touch-icon.png", 180, null]];
  for (const [file, size, purpose] of icons) {
    const found = pngSize(path.join(root, file));
    if (!found || found[0] !== size || found[1] !== size) fail(`${file} is ${found} rather than a PNG of ${size} px`);
    if (purpose && !manifest.icons.some(i => i.src === file && i.sizes === `${size}x${size}` && i.purpose === purpose))
      fail(`the manifest does not offer ${file} as ${purpose}`);
  }
  if (!fs.readFileSync(path.join(root, "brisklantern.html"), "utf8").includes('rel="apple-touch-icon" href="apple-touch-icon.png"'))
    fail("the page names no apple-touch-icon");
  const build = /const BUILD = "([0-9a-f]{16})"/.exec(fs.readFileSync(path.join(root, "sw.js"), "utf8"));
  if (!build) fail("the service worker carries no build id");
  return build[1];
}

const tools = "ToolsPanel";
const backupRow = `${tools}/RestorePanel/BackupListScroll/BackupList/BackupRow`;

async function checkOffline(context, page, buildId) {
  await page.waitForFunction(() => navigator.serviceWorker.controller, null, { timeout: 30000 });
  const keys = await page.evaluate(() => caches.keys());
  if (JSON.stringify(keys) !== JSON.stringify([`brisklantern-${buildId}`])) fail(`the caches are ${keys}`);

  await context.setOffline(true);
  await page.reload();
  await started(page);
  const stray = await page.evaluate(() => fetch("CMakeCache.txt").then(r => `${r.status} ${r.headers.get("content-type")}`,
                                                                      () => "refused"));
  if (stray.startsWith("200")) fail(`offline, CMakeCache.txt was answered with ${stray}`);
  await context.setOffline(false);

  state.hang = true;
  const begin = Date.now();
  await page.reload({ waitUntil: "commit", timeout: 10000 });
  await started(page, 10000);
  console.log(`web offline: first frame ${Date.now() - begin} ms after a reload on a server that never answers`);
  state.hang = false;
  for (const response of state.held.splice(0)) response.destroy();
}

async function checkNewBuild(page, buildId) {
  const next = "0123456789abcdef" === buildId ? "fedcba9876543210" : "0123456789abcdef";
  state.worker = fs.readFileSync(path.join(root, "sw.js"), "utf8").replace(buildId, next);
  await page.evaluate(() => caches.open("brisklantern-v1"));
  await page.evaluate(() => navigator.serviceWorker.getRegistration().then(r => r.update()));
  // The new worker installs beside the page and takes over (the page has long had its first
  // frame); on activating it drops every other build's cache.
  const until = Date.now() + 30000;
  while (Date.now() < until) {
    const keys = await page.evaluate(() => caches.keys());
    if (keys.length === 1 && keys[0] === `brisklantern-${next}`) break;
    await page.waitForTimeout(200);
  }
  const keys = await page.evaluate(() => caches.keys());
  if (JSON.stringify(keys) !== JSON.stringify([`brisklantern-${next}`])) fail(`after a new build the caches are ${keys}`);
  state.worker = null;
}

async function checkFiles(page) {
  await tap(page, "MainPanel/TopBar/ButtonTools");
  const exported = page.waitForEvent("download", { timeout: 10000 });
  await tap(page, `${tools}/CopyButton`);
  const csv = await exported;
  if (!/^brisklantern-sessions-\d{4}-\d\d-\d\d\.csv$/.test(csv.suggestedFilename())) fail(`the export is named ${csv.suggestedFilename()}`);
  const text = fs.readFileSync(await csv.path(), "utf8");
  if (!text.startsWith("Date,Start Time,End Time,Exercise Name") || !text.includes(",Plank,")) fail(`the export holds ${JSON.stringify(text)}`);
  await shown(page, `${tools}/ExportFileText`, { test: w => w.text === "Also downloaded as " + csv.suggestedFilename(),
                                                 what: "saying where the export went" });

  const backedUp = page.waitForEvent("download", { timeout: 10000 });
  await tap(page, `${tools}/BackupButtons/BackUpButton`);
  const zip = await backedUp;
  const archive = path.join(os.tmpdir(), `brisklantern-web-${process.pid}-${zip.suggestedFilename()}`);
  await zip.saveAs(archive);
  if (fs.readFileSync(archive).toString("latin1", 0, 2) !== "PK") fail("the backup is not a zip file");
  await shown(page, `${tools}/BackupText`, { test: w => w.text.includes("downloaded as " + zip.suggestedFilename()),
                                             what: "saying where the backup went" });

  // The data changes, then the backup picked from the user's files brings the old back.
  await plantData(page, { "exercises.data": fs.readFileSync(path.join(__dirname, "offline-data", "exercises-renamed.data"), "utf8") });
  await tap(page, `${tools}/BackupButtons/RestoreButton`);
  const row = await shown(page, `${backupRow}[0]`, { test: w => w.text === "Choose a backup file\u2026", what: "offering a file" });
  const chooser = page.waitForEvent("filechooser", { timeout: 10000 });
  await tap(page, `${backupRow}[0]`);
  await (await chooser).setFiles(archive);
  await tap(page, `${tools}/ConfirmPanel/ConfirmButtons/ConfirmRestoreButton`);
  await shown(page, "MainPanel/ExerciseListScroll/ExerciseList/ExerciseListItem/Line/Texts/NameLabel",
              { test: w => w.text === "Plank", what: "showing the restored exercise" });
  fs.rmSync(archive, { force: true });
  return row;
}

async function checkNotification(page) {
  // The page hidden as a phone hides it: the count-down running goes on and its end is notified.
  await tap(page, "MainPanel/ExerciseListScroll/ExerciseList/ExerciseListItem/Line/ButtonOpen");
  await tap(page, "ExercisePanel/ActionButtons/ButtonStart");
  await page.evaluate(() => {
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
    Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  const shownTitles = () => page.evaluate(() => navigator.serviceWorker.getRegistration()
                                                   .then(r => r.getNotifications()).then(all => all.map(n => n.title)));
  let titles = [];
  for (const until = Date.now() + 15000; Date.now() < until && !titles.length; await page.waitForTimeout(200))
    titles = await shownTitles();
  if (!titles.some(t => t.includes("Plank"))) fail(`the worker shows ${JSON.stringify(titles)}`);
  console.log(`web offline: the worker showed "${titles[0]}"`);
}

server.listen(0, "127.0.0.1", async () => {
  const origin = `http://127.0.0.1:${server.address().port}`;
  const browser = await launchChromium();
  const log = [];
  let failed = false;
  let page = null;
  try {
    const buildId = checkPublishedFolder();
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                                               isMobile: true, hasTouch: true, acceptDownloads: true });
    await context.grantPermissions(["notifications"], { origin });
    page = await context.newPage();
    const errors = [];
    page.on("pageerror", e => errors.push(e.message));
    page.on("console", m => log.push(m.text()));
    await page.goto(`${origin}/brisklantern.html`);
    await started(page);
    await checkOffline(context, page, buildId);
    await checkNewBuild(page, buildId);

    await plantData(page, Object.fromEntries(["exercises.data", "sessions.data"].map(
      name => [name, fs.readFileSync(path.join(__dirname, "offline-data", name), "utf8")])));
    await page.reload();
    await started(page);
    await checkFiles(page);
    await checkNotification(page);
    if (errors.length) fail("page errors: " + errors.join("; "));
    console.log("web offline: passed");
  } catch (e) {
    failed = true;
    console.error("web offline: " + (e instanceof Failure ? e.message : e.stack));
    console.error("page log:\n  " + log.join("\n  "));
    if (page) {
      const picture = path.join(os.tmpdir(), "brisklantern-web-offline-failure.png");
      await page.screenshot({ path: picture }).then(() => console.error("the page at the failure: " + picture), () => {});
    }
  } finally {
    for (const response of state.held.splice(0)) response.destroy();
    await browser.close();
    server.close();
  }
  if (failed) process.exit(1);
});
