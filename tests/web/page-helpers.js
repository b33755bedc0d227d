// What the browser scripts do to the page as a user would, and how they ask it what it shows:
// Chromium started headless on a software renderer, the widget at a scene path (the page's
// bl_widget_at_path), waits, taps as touch events, held keys and typing into a field.
const { chromium } = require("playwright-core");
const { findChromium } = require("./page-server");

class Failure extends Error {}
function fail(message) { throw new Failure(message); }

function launchChromium() {
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"];
  return chromium.launch({ executablePath: findChromium(), args });
}

// The page has drawn its first frame.
async function started(page, timeout = 30000) {
  await page.waitForFunction(() => window.blFirstFrameAt, null, { timeout });
}

// Calls an export of the page that takes a C string (or nothing) and returns one. ccall would
// wait for main() to end, which the frame loop never does; the call itself runs between frames.
async function callExport(page, name, text) {
  return page.evaluate(([exported, argumentText]) => {
    let argument = 0;
    if (argumentText !== null) {
      const bytes = new TextEncoder().encode(argumentText + "\0");
      argument = Module._malloc(bytes.length);
      Module.HEAPU8.set(bytes, argument);
    }
    const result = argumentText !== null ? Module["_" + exported](argument) : Module["_" + exported]();
    if (argument) Module._free(argument);
    const end = Module.HEAPU8.indexOf(0, result);
    return new TextDecoder().decode(Module.HEAPU8.subarray(result, end));
  }, [name, text === undefined ? null : text]);
}

// The widget at a scene path as the page last drew it: { shown, x, y, width, height, text }, or
// null when the scene has none.
async function widget(page, scenePath) {
  return JSON.parse(await callExport(page, "bl_widget_at_path", scenePath));
}

// Waits until `test` gives something true, and returns it; `what` (a text, or a function that
// makes one when it is needed) says what did not happen.
async function until(what, test, timeout = 10000) {
  const end = Date.now() + timeout;
  let last;
  while (Date.now() < end) {
    last = await test();
    if (last) return last;
    await new Promise(resolve => setTimeout(resolve, 50));
  }
  fail(`${typeof what === "function" ? what() : what} within ${timeout} ms`);
}

// Waits until the widget is drawn on screen (and `test` holds for it), and returns it.
async function shown(page, scenePath, { timeout = 10000, test = () => true, what = "shown" } = {}) {
  let last = null;
  return until(() => `${scenePath} was not ${what} (last seen: ${JSON.stringify(last)})`, async () => {
    last = await widget(page, scenePath);
    return last && last.shown && last.width > 0 && last.height > 0 && test(last) ? last : null;
  }, timeout);
}

// One DevTools session a page: touch events, inserted text, the accessibility tree.
const devToolsSessions = new WeakMap();
async function devToolsSession(page) {
  if (!devToolsSessions.has(page)) devToolsSessions.set(page, await page.context().newCDPSession(page));
  return devToolsSessions.get(page);
}

// A finger down at the widget's middle and up again a few frames later, as a real tap lasts:
// a touch that starts and ends within one frame is a click Dear ImGui never sees.
async function tap(page, scenePath) {
  const target = await shown(page, scenePath);
  const point = { x: target.x + target.width / 2, y: target.y + target.height / 2 };
  const cdp = await devToolsSession(page);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [point] });
  await page.waitForTimeout(80);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  // The frames after the touch are the ones that answer it.
  await page.waitForTimeout(150);
}

// A key held for a few frames: Dear ImGui reads keys as held or not once a frame, so a press
// and release between two frames would not reach it (typed characters are queued and do).
async function press(page, key) {
  const keys = key.split("+");
  for (const k of keys) await page.keyboard.down(k);
  await page.waitForTimeout(80);
  for (const k of keys.reverse()) await page.keyboard.up(k);
  await page.waitForTimeout(50);
}

// Tapping an input field focuses it (a phone would bring up its keyboard); the text comes from
// key presses, replacing what the field held, and Enter ends the edit. Returns the field's text.
async function type(page, scenePath, text, { whileEditing = async () => {}, delay = 20 } = {}) {
  await tap(page, scenePath);
  await whileEditing();
  await press(page, "Control+A");
  await press(page, "Backspace");
  await page.keyboard.type(text, { delay });
  await press(page, "Enter");
  await page.waitForTimeout(100);
  const field = await widget(page, scenePath);
  return field && field.text;
}

// Data files as the app writes them, put into the browser's storage (the page then reloads to
// read them).
async function plantData(page, files) {
  await page.evaluate(async entries => {
    for (const [name, text] of Object.entries(entries)) Module.FS.writeFile("/data/" + name, text);
    await new Promise((resolve, reject) => Module.FS.syncfs(false, e => (e ? reject(e) : resolve())));
  }, files);
}

module.exports = { Failure, fail, launchChromium, started, callExport, widget, until, shown, devToolsSession, tap,
                   press, type, plantData };
