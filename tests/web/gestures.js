// The web build on a phone-sized touch screen (headless Chromium, 390x844 at scale 3) as a phone
// user meets it day to day: a finger swipe scrolls a long list and the list glides on after it
// lifts, a swipe that starts on a button presses nothing, the browser's back (the phone's back
// gesture) goes back a screen and never leaves the app, a saved set's count-down that ends in a
// hidden page continues on time, and an idle screen builds no frames. The data folder is filled
// before the page starts: forty exercises and a saved set that continues by itself.
//   node tests/web/gestures.js BUILD_WEB_DIR
const path = require("path");
const { pageServer } = require("./page-server");
const { Failure, fail, launchChromium, started, widget, shown, devToolsSession, tap, plantData } = require("./page-helpers");

const root = path.resolve(process.argv[2] || "build-web");

const listScroll = "MainPanel/ExerciseListScroll";
const item = i => `${listScroll}/ExerciseList/ExerciseListItem[${i}]`;
const setItem = "MainPanel/ExerciseListScroll/ExerciseList/ExerciseListSet/ItemParent/ExerciseListItem[0]/Line/ButtonOpen";

// Forty two-second count-downs, the first with a half-second metronome; "Circuit" plays the
// first two with a five-second break between.
function dataFiles() {
  const exercise = (id, name) => ({ id, name, defaultTime: 2, defaultSetupTime: 0, defaultReps: 0, defaultAmount: 0,
    amountSuffix: "", type: 4, notes: "", tags: [], metronome: false, metronomeTime: 1, reminderSound: false,
    reminderSoundTime: 30 });
  const exercises = [];
  for (let i = 1; i <= 40; ++i) exercises.push(exercise(i, `Exercise ${String(i).padStart(2, "0")}`));
  Object.assign(exercises[0], { metronome: true, metronomeTime: 0.5 });
  const file = data => JSON.stringify({ lastSaveSinceEpoch: 1781000000, data });
  return {
    "exercises.data": file(exercises),
    "exercisesets.data": file([{ id: 100, name: "Circuit", exerciseIds: [1, 2], defaultReps: 1, autoContinue: true,
                                 breakTime: 5 }]),
    "routines.data": file([]),
    "sessions.data": file([]),
  };
}

// A page hidden as a phone hides it, as far as the page can tell: the document says hidden (and
// SDL hears of it), animation frames stop, and timers come at most once a whole second.
function hiddenPageEmulation() {
  const realTimeout = window.setTimeout.bind(window);
  const realFrame = window.requestAnimationFrame.bind(window);
  let hidden = false;
  const held = [];
  Object.defineProperty(document, "hidden", { configurable: true, get: () => hidden });
  Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (hidden ? "hidden" : "visible") });
  window.setTimeout = (f, ms, ...rest) => {
    if (!hidden) return realTimeout(f, ms, ...rest);
    const wait = Math.max(ms || 0, 1);
    const now = performance.now();
    return realTimeout(f, Math.ceil((now + wait) / 1000) * 1000 - now, ...rest);
  };
  window.requestAnimationFrame = f => {
    if (!hidden) return realFrame(f);
    held.push(f);
    return -held.length;
  };
  // Every clip started on the page's audio clock, with the moment it was given.
  window.blAudioStarts = [];
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (when, ...rest) {
    window.blAudioStarts.push({ when, at: this.context.currentTime, node: this, seconds: this.buffer.duration });
    return start.call(this, when, ...rest);
  };
  const stop = AudioBufferSourceNode.prototype.stop;
  AudioBufferSourceNode.prototype.stop = function (...when) {
    if (!when.length) this.blWithdrawn = true;
    return stop.call(this, ...when);
  };
  // Clips started for a moment still to come and not withdrawn.
  window.blAudioWaiting = () => window.blAudioStarts.filter(s => !s.node.blWithdrawn && s.when > s.node.context.currentTime).length;
  window.blSetHidden = value => {
    hidden = value;
    document.dispatchEvent(new Event("visibilitychange"));
    if (!hidden) held.splice(0).forEach(f => realFrame(f));
  };
}

const framesBuilt = page => page.evaluate(() => Module._bl_frames_built());

// A finger from (x, fromY) to (x, toY) in `steps` moves `stepMs` apart, lifted while it still
// moves. The moves are sent on the test's own clock, not each after the page took the last
// one: a busy page then sees the finger where it is at each of its frames, as a phone's
// touch screen shows it, rather than moves that arrive late and stand still between frames.
async function swipe(page, x, fromY, toY, steps = 8, stepMs = 16) {
  const cdp = await devToolsSession(page);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y: fromY }] });
  const sent = [];
  for (let i = 1; i <= steps; ++i) {
    await new Promise(resolve => setTimeout(resolve, stepMs));
    sent.push(cdp.send("Input.dispatchTouchEvent",
                       { type: "touchMove", touchPoints: [{ x, y: fromY + (toY - fromY) * i / steps }] }));
  }
  await new Promise(resolve => setTimeout(resolve, stepMs));
  sent.push(cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] }));
  await Promise.all(sent);
}

const top = async (page, scenePath) => (await widget(page, scenePath)).y;

async function swipeScrollsAndGlides(page) {
  const list = await shown(page, listScroll);
  const first = await top(page, item(0));
  // Between the rows' buttons: on a row's name.
  await swipe(page, list.x + list.width * 0.3, list.y + list.height * 0.7, list.y + list.height * 0.3);
  await page.waitForTimeout(50);
  const atLift = await top(page, item(0));
  await page.waitForTimeout(400);
  const later = await top(page, item(0));
  if (!(atLift < first - 50)) fail(`a swipe up moved the list from ${first} to ${atLift}`);
  if (!(later < atLift - 20)) fail(`the list stopped when the finger lifted (${atLift}, 400 ms later ${later})`);
  console.log(`web gestures: a swipe moved the list ${(first - atLift).toFixed(0)} px, and it glided ${(atLift - later).toFixed(0)} px more`);
  // Back to the top for what follows.
  for (let i = 0; i < 4; ++i) await swipe(page, list.x + list.width * 0.3, list.y + 100, list.y + list.height - 50, 8, 16);
  await page.waitForTimeout(1500);
}

async function swipeOnAButtonPressesNothing(page) {
  const open = await shown(page, `${item(2)}/Line/ButtonOpen`);
  const x = open.x + open.width / 2, y = open.y + open.height / 2;
  const before = await top(page, item(2));
  await swipe(page, x, y, y - 250, 10, 20);
  await page.waitForTimeout(700);
  if ((await widget(page, "ExercisePanel")).shown) fail("a swipe that began on a row's open button opened the exercise");
  if (!(await widget(page, "MainPanel")).shown) fail("the main screen went away under a swipe");
  const after = await top(page, item(2));
  if (!(after < before - 100)) fail(`a swipe that began on a button did not scroll (${before} to ${after})`);
  for (let i = 0; i < 4; ++i) await swipe(page, x, 200, 750, 8, 16);
  await page.waitForTimeout(1500);
}

async function backGoesBackAndStays(page, url) {
  const back = async () => {
    await page.evaluate(() => history.back()).catch(() => {});
    await page.waitForTimeout(400);
    if (page.url() !== url) {
      const left = page.url();
      await page.goto(url);
      await started(page);
      fail(`history.back() left the app for ${left}`);
    }
  };
  await tap(page, `${item(0)}/Line/ButtonOpen`);
  await shown(page, "ExercisePanel");
  await back();
  await shown(page, "MainPanel", { what: "back after history.back() on the exercise screen" });
  // The main screen shows no Back: the browser's back there does nothing, however often.
  for (let i = 0; i < 3; ++i) await back();
  await shown(page, "MainPanel", { what: "still shown after going back on it" });
}

async function idleBuildsNoFrames(page) {
  await page.waitForTimeout(1500);
  const before = await framesBuilt(page);
  await page.waitForTimeout(3000);
  const built = (await framesBuilt(page)) - before;
  console.log(`web gestures: an idle main screen built ${built} frames in 3 s`);
  if (built > 3) fail(`an idle main screen built ${built} frames in 3 s`);
}

async function hiddenCountDownContinuesOnTime(page) {
  await tap(page, "MainPanel/SortBar/SortButton[4]/Button");
  await tap(page, setItem);
  await shown(page, "ExercisePanel/ActionButtons/ButtonStart");
  await tap(page, "ExercisePanel/ActionButtons/ButtonStart");
  const started = Date.now();
  await page.evaluate(() => { window.blAudioStarts.length = 0; window.blSetHidden(true); });
  let breakAt = 0;
  while (Date.now() - started < 8000) {
    const panel = await widget(page, "BreakPanel");
    if (panel && panel.shown) { breakAt = Date.now(); break; }
    await page.waitForTimeout(100);
  }
  const hiddenFor = Date.now() - started;
  await page.evaluate(() => window.blSetHidden(false));
  if (!breakAt) fail(`the set's 2 s count-down had not continued to its break after ${hiddenFor} ms hidden`);
  const late = breakAt - started - 2000;
  console.log(`web gestures: hidden, the 2 s count-down continued to its break after ${breakAt - started} ms`);
  if (late > 1800) fail(`hidden, the continuation came ${late} ms after the count-down's end`);
  await shown(page, "BreakPanel");
  // The beat went ahead to the audio clock, half a second apart, rather than waiting for frames
  // a second apart.
  // The tick is the shortest clip; the count-down's end (and the break's) went ahead as well.
  const starts = await page.evaluate(() => window.blAudioStarts.filter(s => s.when > s.at + 0.05)
                                                               .map(s => ({ when: s.when, seconds: s.seconds })));
  const tick = Math.min(...starts.map(s => s.seconds));
  const ahead = starts.filter(s => s.seconds === tick).map(s => s.when).sort((a, b) => a - b);
  const steps = ahead.slice(1).map((when, i) => when - ahead[i]);
  console.log(`web gestures: hidden, ${ahead.length} ticks went ahead to the audio clock, ` +
              `${Math.min(...steps).toFixed(3)} to ${Math.max(...steps).toFixed(3)} s apart, and ` +
              `${starts.length - ahead.length} other cues`);
  if (ahead.length < 2 || steps.some(step => Math.abs(step - 0.5) > 0.01))
    fail(`hidden, the metronome's ticks were not scheduled on the audio clock (${JSON.stringify(ahead)})`);
  if (starts.length === ahead.length) fail("hidden, the count-down's end cue did not go ahead to the audio clock");
  // The count-down's end stopped the metronome: what it had handed on for later is withdrawn.
  const waiting = await page.evaluate(() => window.blAudioWaiting());
  if (waiting) fail(`${waiting} ticks still wait to sound after the metronome stopped`);
}

const server = pageServer(root);
server.listen(0, "127.0.0.1", async () => {
  const url = `http://127.0.0.1:${server.address().port}/brisklantern.html`;
  const browser = await launchChromium();
  const log = [];
  let failed = false;
  try {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                                               isMobile: true, hasTouch: true });
    await context.addInitScript(hiddenPageEmulation);
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", e => errors.push(e.message));
    page.on("console", m => log.push(m.text()));
    await page.goto(url);
    await started(page);
    await plantData(page, dataFiles());
    await page.reload();
    await started(page);
    await shown(page, `${item(0)}/Line/Texts/NameLabel`);

    const cases = [
      ["an idle main screen builds no frames", () => idleBuildsNoFrames(page)],
      ["a swipe scrolls a long list and it glides on", () => swipeScrollsAndGlides(page)],
      ["a swipe that starts on a button presses nothing", () => swipeOnAButtonPressesNothing(page)],
      ["the browser's back goes back a screen and stays in the app", () => backGoesBackAndStays(page, url)],
      ["a hidden page's count-down continues on time", () => hiddenCountDownContinuesOnTime(page)],
    ];
    const failures = [];
    for (const [what, run] of cases) {
      try {
        await run();
      } catch (e) {
        if (!(e instanceof Failure)) throw e;
        failures.push(`${what}: ${e.message}`);
      }
    }
    if (errors.length) failures.push("page errors: " + errors.join("; "));
    if (failures.length) fail(failures.join("\n  "));
    console.log("web gestures: passed");
  } catch (e) {
    failed = true;
    console.error("web gestures: " + (e instanceof Failure ? e.message : e.stack));
    console.error("page log:\n  " + log.slice(-30).join("\n  "));
  } finally {
    await browser.close();
    server.close();
  }
  if (failed) process.exit(1);
});
