// The web build in headless Chromium on a phone-sized, touch-emulated viewport, driven as a user
// drives it: on the first start a tap adds an exercise, its name is typed on the keyboard, a
// count-down kind with a short time is picked and saved; the count-down is played to its end
// and the session saved; after a reload (the data folder comes back from IndexedDB) the
// exercise's history holds the session. Taps are touch events through the DevTools protocol at
// the widget's place on screen, which the page reports (bl_widget_at_path).
//   node tests/web/e2e.js BUILD_WEB_DIR [SCREENSHOT.png]
const fs = require("fs");
const path = require("path");
const { pageServer } = require("./page-server");
const { Failure, fail, launchChromium, started, shown, tap, type } = require("./page-helpers");
const { idbFiles, movedFiles } = require("./idb-files");

const root = path.resolve(process.argv[2] || "build-web");
const screenshot = process.argv[3];

const server = pageServer(root);

async function expectText(page, scenePath, expected) {
  await shown(page, scenePath, { test: w => w.text === expected, what: `showing "${expected}"` });
}

const exerciseItem = "MainPanel/ExerciseListScroll/ExerciseList/ExerciseListItem";
const firstSession = "ExercisePanel/SessionListScroll/SessionList/SessionListSet/ItemParent/SessionListItem/Line/ValueLabel";

server.listen(0, "127.0.0.1", async () => {
  const url = `http://127.0.0.1:${server.address().port}/brisklantern.html`;
  const browser = await launchChromium();
  const log = [];
  let failed = false;
  let page = null;
  try {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2,
                                               isMobile: true, hasTouch: true });
    page = await context.newPage();
    const errors = [];
    page.on("pageerror", e => errors.push(e.message));
    page.on("console", m => log.push(m.text()));

    const loadStart = Date.now();
    await page.goto(url);
    await started(page);
    console.log(`web e2e: first frame after ${Date.now() - loadStart} ms`);
    if (!log.some(line => line.includes("Loaded 0 exercises"))) fail("the first start did not load an empty store");

    // A new exercise: named, of a count-down kind, 3 s without a lead-in.
    await tap(page, "MainPanel/NoExercisesPanel/ButtonAddFirstExercise");
    const name = await type(page, "EditExercisePanel/MainEditPanel/NameRow/NameInput", "Wall sit");
    if (name !== "Wall sit") fail(`the name field holds "${name}" after typing "Wall sit"`);
    await tap(page, "EditExercisePanel/MainEditPanel/TypeRow/ButtonType");
    await tap(page, "EditExercisePanel/TypeOptionsPanel/ButtonConsistencyTime");
    await shown(page, "EditExercisePanel/MainEditPanel/DefaultTimerPanel/DefaultTimerInput");
    const leadIn = await type(page, "EditExercisePanel/MainEditPanel/SetupTimePanel/SetupTimeInput", "0");
    const countDown = await type(page, "EditExercisePanel/MainEditPanel/DefaultTimerPanel/DefaultTimerInput", "3");
    if (countDown !== "3") fail(`the count-down field holds "${countDown}" after typing 3`);
    await tap(page, "EditExercisePanel/MainEditPanel/ButtonsSaveCancelDelete/ButtonSave");
    await expectText(page, `${exerciseItem}/Line/Texts/NameLabel`, "Wall sit");

    // Played to its end and saved.
    await tap(page, `${exerciseItem}/Line/ButtonOpen`);
    await tap(page, "ExercisePanel/ActionButtons/ButtonStart");
    const playStart = Date.now();
    await shown(page, "ExercisePanel/ActionButtons/ButtonSave", { timeout: 15000, what: "offered after the count-down" });
    const played = Date.now() - playStart;
    if (played < 2500) fail(`the 3 s count-down (lead-in "${leadIn}") ended after ${played} ms`);
    await tap(page, "ExercisePanel/ActionButtons/ButtonSave");
    const session = await shown(page, firstSession, { what: "in the exercise's history after saving" });
    console.log(`web e2e: count-down played in ${played} ms, saved as "${session.text}"`);

    // The second session makes the journal beside the sessions file, the third is appended to
    // it: IndexedDB gets the journal each time, and the sessions file it holds is not moved again.
    for (const which of ["second", "third"]) {
      await page.waitForTimeout(500);
      const before = await idbFiles(page);
      await tap(page, "ExercisePanel/ActionButtons/ButtonStart");
      await shown(page, "ExercisePanel/ActionButtons/ButtonSave", { timeout: 15000, what: `offered after the ${which} count-down` });
      await tap(page, "ExercisePanel/ActionButtons/ButtonSave");
      await page.waitForTimeout(500);
      const moved = movedFiles(before, await idbFiles(page)).filter(name => name.endsWith(".data") || name.endsWith(".journal"));
      if (JSON.stringify(moved) !== JSON.stringify(["/data/sessions.data.journal"]))
        fail(`the ${which} session moved ${JSON.stringify(moved)} to IndexedDB, not the sessions journal alone`);
    }

    // The saved files reach IndexedDB; a reload starts from them.
    await page.waitForTimeout(500);
    const saved = await page.evaluate(() => Module.FS.readdir("/data").filter(n => n.endsWith(".data")).sort());
    log.length = 0;
    await page.reload();
    await started(page);
    const reloaded = await page.evaluate(() => Module.FS.readdir("/data").filter(n => n.endsWith(".data")).sort());
    // The page's console comes on a channel of its own, and may come after the first frame.
    for (let i = 0; i < 40 && !log.some(line => line.includes("Loaded ")); ++i) await page.waitForTimeout(50);
    if (JSON.stringify(saved) !== JSON.stringify(reloaded)) fail(`files before reload ${saved}, after ${reloaded}`);
    if (!log.some(line => line.includes("Loaded 1 exercises"))) fail("after a reload the new exercise was missing");
    if (!log.some(line => line.includes(" and 3 sessions from"))) fail("after a reload the three sessions were not all there");
    // With a session done the list opens on "Last done", under today's workout; A-Z lists it plainly.
    await tap(page, "MainPanel/SortBar/SortButton[0]/Button");
    await expectText(page, `${exerciseItem}/Line/Texts/NameLabel`, "Wall sit");
    await tap(page, `${exerciseItem}/Line/ButtonOpen`);
    await expectText(page, firstSession, session.text);
    // A second tab on the same data folder says so, and the first goes on holding it.
    const second = await context.newPage();
    await second.goto(url);
    await second.waitForFunction(
      () => (document.getElementById("status").textContent || "").includes("already open in another tab"),
      null, { timeout: 30000 });
    await second.close();
    await expectText(page, firstSession, session.text);
    if (screenshot) fs.writeFileSync(screenshot, await page.screenshot());
    if (errors.length) fail("page errors: " + errors.join("; "));
    console.log(`web e2e: passed (the session "${session.text}" is in the history after a reload; ${reloaded.length} data files)`);
  } catch (e) {
    failed = true;
    console.error("web e2e: " + (e instanceof Failure ? e.message : e.stack));
    console.error("page log:\n  " + log.join("\n  "));
    if (page) {
      const picture = path.join(require("os").tmpdir(), "brisklantern-web-e2e-failure.png");
      await page.screenshot({ path: picture }).then(() => console.error("the page at the failure: " + picture), () => {});
    }
  } finally {
    await browser.close();
    server.close();
  }
  if (failed) process.exit(1);
});
