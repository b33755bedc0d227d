// The browser build and the desktop app syncing one WebDAV folder on a real server (Apache's
// mod_dav with CORS, started here by tests/sync-webdav/dav-server.sh and stopped by its pid):
// the desktop's session reaches the page, the page's session reaches the server and from there
// the desktop; a wrong password leaves its line on the page's tools screen, and "Stop syncing"
// removes what the page kept in its storage.
//   node tests/web/webdav-sync.js BUILD_WEB_DIR DESKTOP_PROGRAM
const fs = require("fs");
const os = require("os");
const path = require("path");
const { execFileSync } = require("child_process");
const { pageServer } = require("./page-server");
const { Failure, fail, launchChromium, started, widget, until, shown, tap, type } = require("./page-helpers");

const root = path.resolve(process.argv[2] || "build-web");
const program = path.resolve(process.argv[3] || "build/brisklantern");
const here = __dirname;

const work = fs.mkdtempSync(path.join(os.tmpdir(), "brisklantern-webdav-"));
fs.chmodSync(work, 0o755); // the server's own user reads and writes below it
const user = "trainer";
const password = `app-${process.pid}-${Date.now()}`;

function freePort() {
  return 20000 + Math.floor(Math.random() * 40000);
}
const port = freePort();
const davUrl = `http://127.0.0.1:${port}/`;
const serverPid = Number(execFileSync(path.join(here, "../sync-webdav/dav-server.sh"),
                                      [path.join(work, "server"), String(port), user, password]).toString().trim());
function serverFile(name) { return path.join(work, "server", "dav", name); }
function sessionsIn(file) {
  if (!fs.existsSync(file)) return [];
  return (fs.readFileSync(file, "utf8").match(/"id":\d+,"exerciseId":\d+/g) || []).sort();
}

// A desktop run of the script text on its data folder, through the same server.
function desktop(folder, script) {
  const dir = path.join(work, folder);
  fs.mkdirSync(dir, { recursive: true });
  const file = path.join(work, `${folder}.script`);
  fs.writeFileSync(file, script);
  return execFileSync(program, ["--headless", "--data-dir", dir, "--webdav", davUrl, "--script", file],
                      { env: { ...process.env, BRISKLANTERN_WEBDAV_USER: user, BRISKLANTERN_WEBDAV_PASSWORD: password,
                               TZ: "UTC", LANG: "C.UTF-8", LC_ALL: "C.UTF-8" },
                        stdio: ["ignore", "pipe", "pipe"] }).toString();
}
const record = index => [
  `tap MainPanel/ExerciseListScroll/ExerciseList/ExerciseListItem[${index}]/Line/ButtonOpen`,
  "tap ExercisePanel/ActionButtons/ButtonStart", "wait 20", "tap ExercisePanel/ActionButtons/ButtonStop",
  "tap ExercisePanel/ActionButtons/ButtonSave", "tap ExercisePanel/PanelBackNameEdit/ButtonBack", ""].join("\n");

const section = "ToolsPanel/WebDav";
async function syncFromTools(page, pass) {
  await tap(page, "MainPanel/TopBar/ButtonTools");
  await type(page, `${section}/UrlRow/UrlInput`, davUrl, { delay: 10 });
  await type(page, `${section}/UserRow/UserInput`, user, { delay: 10 });
  // The phone's keyboard types a password into a password input, which no keyboard learns, and
  // nothing of it stays in the page afterwards.
  await type(page, `${section}/PasswordRow/PasswordInput`, pass, { delay: 10, whileEditing: async () => {
    if (await page.evaluate(() => document.activeElement && document.activeElement.type) !== "password")
      fail("the page's input for the password is no password input");
  } });
  if (await page.evaluate(p => [...document.querySelectorAll("input")].some(i => i.value === p), pass))
    fail("the password stays in the page's input");
  await tap(page, `${section}/WebDavButtons/ButtonSync`);
  // The first connection loads the data again to keep it in step, on the main screen.
  await page.waitForTimeout(300);
  const status = await widget(page, `${section}/WebDavStatus`);
  if (!status || !status.shown) await tap(page, "MainPanel/TopBar/ButtonTools");
}

const pages = pageServer(root);
pages.listen(0, "127.0.0.1", async () => {
  const url = `http://127.0.0.1:${pages.address().port}/brisklantern.html`;
  const browser = await launchChromium();
  const log = [];
  let failed = false;
  let page = null;
  try {
    // Another device's exercises are on the server; the desktop records on one and syncs.
    fs.copyFileSync(path.join(here, "../sync-webdav/exercises.data"), serverFile("exercises.data"));
    fs.chmodSync(serverFile("exercises.data"), 0o666);
    desktop("desktop", `sync\n${record(3)}sync\n`);
    if (sessionsIn(serverFile("sessions.data")).length !== 1) fail("the desktop's session is not on the server");

    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2,
                                               isMobile: true, hasTouch: true });
    page = await context.newPage();
    const errors = [];
    page.on("pageerror", e => errors.push(e.message));
    page.on("console", m => log.push(m.text()));
    await page.goto(url);
    await started(page);

    // Addresses the page refuses, as the desktop does: plain HTTP away from this machine, a
    // password inside, a query.
    const addresses = [["https://cloud.example.org/dav/", true], ["http://localhost:8080/dav/", true],
                       ["http://[::1]/dav/", true], ["http://cloud.example.org/dav/", false],
                       ["http://localhost.example.org/", false], ["http://127.0.0.1@evil.example.org/", false],
                       ["https://me:secret@cloud.example.org/", false], ["https://cloud.example.org/dav?x=1", false],
                       ["ftp://cloud.example.org/", false], ["", false]];
    for (const [address, taken] of addresses) {
      const why = await page.evaluate(a => Module.blDav.refusal(a), address);
      if ((why === "") !== taken) fail(`the address "${address}" was ${taken ? "refused" : "taken"} (${why})`);
    }

    // The page syncs: the desktop's session arrives, the page's own goes out.
    await syncFromTools(page, password);
    await shown(page, `${section}/WebDavStatus`, { test: w => w.text === `Syncing with ${davUrl} as ${user}.`,
                                                   what: "saying it syncs" });
    // A password field is never read back, not even by the page's own queries.
    if (await widget(page, `${section}/PasswordRow/PasswordInput`).then(w => w.text) !== "(hidden)")
      fail("the password field can be read");
    await tap(page, "ToolsPanel/TopBar/ButtonBack");
    await until("the desktop's session in the page", () =>
      page.evaluate(() => Module.FS.readdir("/data").includes("sessions.data")), 15000);
    await tap(page, "MainPanel/ExerciseListScroll/ExerciseList/ExerciseListItem[1]/Line/ButtonOpen");
    await tap(page, "ExercisePanel/ActionButtons/ButtonStart");
    await page.waitForTimeout(1200);
    await tap(page, "ExercisePanel/ActionButtons/ButtonStop");
    await tap(page, "ExercisePanel/ActionButtons/ButtonSave");
    await until("the page's session on the server", () => sessionsIn(serverFile("sessions.data")).length === 2,
                15000);
    desktop("desktop", "sync\n");
    if (sessionsIn(path.join(work, "desktop", "sessions.data")).length !== 2)
      fail("the page's session did not reach the desktop");

    // A wrong password: the line says so; "Stop syncing" takes everything out of the storage.
    await tap(page, "ExercisePanel/PanelBackNameEdit/ButtonBack");
    await tap(page, "MainPanel/TopBar/ButtonTools");
    await tap(page, `${section}/WebDavButtons/ButtonStopSync`);
    await tap(page, "ToolsPanel/TopBar/ButtonBack");
    await syncFromTools(page, "not-the-password");
    await shown(page, `${section}/WebDavStatus`, {
      test: w => w.text.startsWith("WebDAV: the server refused the user name or app password (401)"),
      what: "saying the password was refused" });
    const kept = await page.evaluate(() => localStorage.getItem("brisklantern.webdav"));
    if (!kept || kept.includes(password)) fail("the storage does not hold the newest settings alone");
    await tap(page, `${section}/WebDavButtons/ButtonStopSync`);
    if (await page.evaluate(() => localStorage.getItem("brisklantern.webdav")) !== null)
      fail("Stop syncing left the settings in the storage");
    if (log.some(line => line.includes(password) || line.includes("not-the-password")))
      fail("the page logged a password");
    if (errors.length) fail("page errors: " + errors.join("; "));
    console.log("web webdav: passed (a session on each reached the other; a wrong password said so)");
  } catch (e) {
    failed = true;
    console.error("web webdav: " + (e instanceof Failure ? e.message : e.stack));
    console.error("page log:\n  " + log.join("\n  "));
    if (page) {
      const picture = path.join(os.tmpdir(), "brisklantern-web-webdav-failure.png");
      await page.screenshot({ path: picture }).then(() => console.error("the page at the failure: " + picture), () => {});
    }
  } finally {
    await browser.close();
    pages.close();
    try { process.kill(serverPid); } catch (e) {}
    fs.rmSync(work, { recursive: true, force: true });
  }
  if (failed) process.exit(1);
});
