// The page as a phone's keyboard and a screen reader meet it, in headless Chromium on a
// 390x844 touch screen at device scale 3:
//  - a tap on a text field focuses a real input over it, with the keyboard its content asks
//    for (a field the app focuses by itself takes it at once); text arriving as a soft keyboard sends it (Input.insertText) and as an IME composes
//    it reaches the field exactly, emoji sequences and combining marks included, and the saved
//    file; Enter, or a tap on another field, ends the edit and keeps the text, Escape puts back
//    the old one; the field comes into view above a keyboard that shrinks the page
//  - Chromium's accessibility tree holds every shown button of the editor, main, exercise and
//    break screens by its caption; pressing one through the tree acts; a count-down's end is
//    spoken through the live region
//   node tests/web/keyboard-and-reader.js BUILD_WEB_DIR
const path = require("path");
const { pageServer } = require("./page-server");
const { Failure, fail, launchChromium, started, callExport, widget, until, shown, devToolsSession, tap } =
  require("./page-helpers");

const root = path.resolve(process.argv[2] || "build-web");

const server = pageServer(root);

const focused = page => page.evaluate(() => {
  const e = document.activeElement;
  return { tag: e.tagName, inputMode: e.inputMode, enterKeyHint: e.enterKeyHint, value: e.value,
           fontSize: getComputedStyle(e).fontSize, rect: e.getBoundingClientRect().toJSON() };
});

// Taps the field and replaces its text as a soft keyboard does: the whole text selected, then
// one Input.insertText.
async function typeOnPhone(page, scenePath, text, mode) {
  await tap(page, scenePath);
  const input = await focused(page);
  if (input.tag !== "INPUT") fail(`a tap on ${scenePath} left the focus on ${input.tag}`);
  if (input.inputMode !== mode) fail(`${scenePath} asks for the "${input.inputMode}" keyboard, not "${mode}"`);
  await page.evaluate(() => document.activeElement.select());
  await (await devToolsSession(page)).send("Input.insertText", { text });
  await shown(page, scenePath, { test: w => w.text === text, what: `showing "${text}"` });
  await page.keyboard.press("Enter");
  await until(`Enter did not end the edit of ${scenePath}`, async () => (await focused(page)).tag !== "INPUT");
}

// The page's accessibility tree as Chromium gives it to screen readers: its unignored nodes.
async function axNodes(page) {
  const cdp = await devToolsSession(page);
  const { nodes } = await cdp.send("Accessibility.getFullAXTree");
  return nodes.filter(n => !n.ignored).map(n => ({ role: n.role && n.role.value, name: (n.name && n.name.value) || "",
                                                  value: n.value && n.value.value, node: n.backendDOMNodeId }));
}
const spaced = text => text.replace(/\s+/g, " ").trim();

// Every shown button of the scene has a button of its caption in the tree (waits for the
// mirror to follow the screen).
async function everyButtonInTree(page, screen, mustHave) {
  let missing = [];
  await until(() => `the accessibility tree of the ${screen} lacks ${JSON.stringify(missing)}`, async () => {
    const buttons = JSON.parse(await callExport(page, "bl_shown_buttons")).filter(b => b.caption);
    const names = new Set((await axNodes(page)).filter(n => n.role === "button").map(n => spaced(n.name)));
    const captions = buttons.map(b => spaced(b.caption));
    missing = captions.concat(mustHave).filter(c => !names.has(c));
    return missing.length === 0;
  });
}

// Presses the tree's button of that name as a screen reader does: the element's own click.
async function pressInTree(page, name) {
  const cdp = await devToolsSession(page);
  const button = await until(`no "${name}" button in the accessibility tree`, async () =>
    (await axNodes(page)).find(n => n.role === "button" && spaced(n.name) === name));
  const { object } = await cdp.send("DOM.resolveNode", { backendNodeId: button.node });
  await cdp.send("Runtime.callFunctionOn", { objectId: object.objectId, functionDeclaration: "function () { this.click(); }" });
}

async function load(page, url) {
  await page.goto(url);
  await started(page);
}

const editor = "EditExercisePanel/MainEditPanel";
// Skin tone modifier, a ZWJ family, CJK, a combining acute and a character outside the BMP.
const name = "Plank 💪🏽 👩‍👩‍👧 腕立て e\u0301 𝄞";

// A saved set of two 2-second count-downs with a break between them, playing on by itself.
const setFiles = {
  "exercises.data": { lastSaveSinceEpoch: 1781000000, data: [1, 2].map(id => ({
    id, name: `Hold ${id}`, defaultTime: 2, defaultSetupTime: 0, defaultReps: 0, defaultAmount: 0, amountSuffix: "",
    type: 4, notes: "", tags: [], metronome: false, metronomeTime: 1, reminderSound: false, reminderSoundTime: 30 })) },
  "exercisesets.data": { lastSaveSinceEpoch: 1781000000, data: [
    { id: 10, name: "Pair", exerciseIds: [1, 2], defaultReps: 1, autoContinue: true, breakTime: 30 }] },
  "routines.data": { lastSaveSinceEpoch: 1781000000, data: [] },
  "sessions.data": { lastSaveSinceEpoch: 1781000000, data: [] },
};

server.listen(0, "127.0.0.1", async () => {
  const url = `http://127.0.0.1:${server.address().port}/brisklantern.html`;
  const browser = await launchChromium();
  const log = [];
  let failed = false;
  try {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                                               isMobile: true, hasTouch: true });
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", e => errors.push(e.message));
    page.on("console", m => log.push(m.text()));
    await load(page, url);
    const cdp = await devToolsSession(page);
    await cdp.send("Accessibility.enable");
    await cdp.send("DOM.enable");
    await cdp.send("DOM.getDocument", { depth: 0 });

    // The name: a real input over the field, the text keyboard, no zoom on iOS.
    await tap(page, "MainPanel/NoExercisesPanel/ButtonAddFirstExercise");
    const nameField = `${editor}/NameRow/NameInput`;
    // A new exercise's name has the keyboard from the start, where the browser allows it.
    await until("the new exercise's name did not take the input", async () => (await focused(page)).tag === "INPUT");
    await tap(page, nameField);
    const input = await focused(page);
    if (input.tag !== "INPUT" || input.inputMode !== "text" || input.enterKeyHint !== "done" || input.fontSize !== "16px")
      fail(`a tap on the name field focused ${JSON.stringify(input)}`);
    const field = await widget(page, nameField);
    const middle = { x: field.x + field.width / 2, y: field.y + field.height / 2 };
    const over = input.rect;
    if (middle.x < over.left || middle.x > over.right || middle.y < over.top || middle.y > over.bottom)
      fail(`the input ${JSON.stringify(over)} is not over the field ${JSON.stringify(field)}`);
    // The soft keyboard's text, then an IME's composition committed.
    await cdp.send("Input.insertText", { text: name });
    await shown(page, nameField, { test: w => w.text === name, what: `showing "${name}"` });
    await cdp.send("Input.imeSetComposition", { text: "にほん", selectionStart: 3, selectionEnd: 3 });
    await shown(page, nameField, { test: w => w.text === name + "にほん", what: "showing the composition" });
    await cdp.send("Input.insertText", { text: "日本" });
    await shown(page, nameField, { test: w => w.text === name + "日本", what: "showing the committed composition" });
    await page.keyboard.press("Enter");
    await until("Enter did not end the edit of the name", async () => (await focused(page)).tag !== "INPUT");
    if ((await widget(page, nameField)).text !== name + "日本") fail("Enter changed the name");
    await typeOnPhone(page, nameField, name, "text");

    // Each number field asks for the keyboard of its content.
    await tap(page, `${editor}/TypeRow/ButtonType`);
    await tap(page, "EditExercisePanel/TypeOptionsPanel/ButtonEnduranceCount");
    await typeOnPhone(page, `${editor}/DefaultRepsPanel/DefaultRepsInput`, "12", "numeric");
    await tap(page, `${editor}/TypeRow/ButtonType`);
    await tap(page, "EditExercisePanel/TypeOptionsPanel/ButtonConsistencyTime");
    for (const [row, text] of [["SetupTimePanel/SetupTimeInput", "0"], ["DefaultTimerPanel/DefaultTimerInput", "2"]])
      await typeOnPhone(page, `${editor}/${row}`, text, "decimal");
    // The keyboard takes the lower part of the page (the canvas shrinks above it): the field
    // being typed in comes into view, and the input with it.
    const low = await shown(page, `${editor}/DefaultTimerPanel/DefaultTimerInput`);
    await tap(page, `${editor}/DefaultTimerPanel/DefaultTimerInput`);
    const keyboardTop = Math.round(low.y - 20);
    await page.setViewportSize({ width: 390, height: keyboardTop });
    await shown(page, `${editor}/DefaultTimerPanel/DefaultTimerInput`,
                { test: w => w.y + w.height <= keyboardTop, what: `above the keyboard at ${keyboardTop}` });
    await until("the input did not follow its field", async () => {
      const [w, i] = [await widget(page, `${editor}/DefaultTimerPanel/DefaultTimerInput`), (await focused(page)).rect];
      return Math.abs(i.top - w.y) < 1 && Math.abs(i.height - w.height) < 1;
    });
    await page.keyboard.press("Enter");
    await page.setViewportSize({ width: 390, height: 844 });
    await shown(page, nameField, { test: w => Math.abs(w.y - field.y) < 1, what: "back in its place once the keyboard went" });
    // A tap on another field ends the edit of the first with what was typed there.
    const leadIn = `${editor}/SetupTimePanel/SetupTimeInput`, countDown = `${editor}/DefaultTimerPanel/DefaultTimerInput`;
    await tap(page, leadIn);
    await page.evaluate(() => document.activeElement.select());
    await cdp.send("Input.insertText", { text: "1" });
    await tap(page, countDown);
    if ((await focused(page)).value !== "2") fail("the tap on the count-down did not move the input to it");
    await page.keyboard.press("Enter");
    await shown(page, leadIn, { test: w => w.text === "1", what: "keeping the lead-in typed before the tap elsewhere" });
    await typeOnPhone(page, leadIn, "0", "decimal");
    // Escape puts back what the field held.
    const notes = `${editor}/NoteRow/NoteInput`;
    await tap(page, notes);
    await cdp.send("Input.insertText", { text: "dropped" });
    await shown(page, notes, { test: w => w.text === "dropped", what: "showing what is typed" });
    await page.keyboard.press("Escape");
    await shown(page, notes, { test: w => w.text === "", what: "empty again after Escape" });
    // Typed and left open: the tree's Save below saves it.
    await tap(page, notes);
    await cdp.send("Input.insertText", { text: "Back straight 🧱" });
    await everyButtonInTree(page, "editor", ["Save"]);
    const nameBox = (await axNodes(page)).find(n => n.role === "textbox" && n.name === "Name");
    if (!nameBox || nameBox.value !== name) fail(`the tree's name field is ${JSON.stringify(nameBox)}`);

    // Saved through the tree; the data file holds the name as typed.
    await pressInTree(page, "Save");
    const item = "MainPanel/ExerciseListScroll/ExerciseList/ExerciseListItem";
    await shown(page, `${item}/Line/Texts/NameLabel`, { test: w => w.text === name, what: "listing the new exercise" });
    const saved = await until("the name never reached exercises.data", () => page.evaluate(() => {
      try {
        return JSON.parse(new TextDecoder().decode(Module.FS.readFile("/data/exercises.data"))).data;
      } catch (e) { return null; }
    }));
    const expected = { name, notes: "Back straight 🧱", defaultSetupTime: 0, defaultTime: 2, defaultReps: 12 };
    const got = Object.fromEntries(Object.keys(expected).map(k => [k, saved[0][k]]));
    if (JSON.stringify(got) !== JSON.stringify(expected))
      fail(`exercises.data holds ${JSON.stringify(got)}, not ${JSON.stringify(expected)}`);
    await everyButtonInTree(page, "main screen", ["+ Exercise"]);
    // The input, idle, is no field for a screen reader to find.
    const boxes = (await axNodes(page)).filter(n => n.role === "textbox");
    if (boxes.length) fail(`the main screen's tree holds text boxes ${JSON.stringify(boxes)}`);

    // The exercise screen, started through the tree; its end is spoken.
    await tap(page, `${item}/Line/ButtonOpen`);
    await everyButtonInTree(page, "exercise screen", ["Start", "Back", "+1 s"]);
    const counter = "ExercisePanel/Counter";
    await shown(page, counter, { test: w => w.text.trim() === "0:02", what: "at the count-down's 0:02" });
    // A step button steps on its press, which the tree's press raises too.
    await pressInTree(page, "+1 s");
    await shown(page, counter, { test: w => w.text.trim() === "0:03", what: "a second longer" });
    await pressInTree(page, "Start");
    await shown(page, "ExercisePanel/ActionButtons/ButtonSave", { test: () => true, what: "offered after the count-down" });
    const spoken = await page.evaluate(() => document.querySelector("[aria-live]").textContent);
    if (spoken !== "0:00") fail(`the count-down's end was spoken as "${spoken}"`);

    // The break screen of a saved set, skipped through the tree.
    for (const [file, content] of Object.entries(setFiles))
      await page.evaluate(([n, text]) => Module.FS.writeFile("/data/" + n, text), [file, JSON.stringify(content)]);
    await page.evaluate(() => new Promise((resolve, reject) => Module.FS.syncfs(false, e => e ? reject(e) : resolve())));
    await load(page, url);
    await tap(page, "MainPanel/SortBar/SortButton[4]/Button");
    await tap(page, "MainPanel/ExerciseListScroll/ExerciseList/ExerciseListSet/ItemParent/ExerciseListItem[0]/Line/ButtonOpen");
    await tap(page, "ExercisePanel/ActionButtons/ButtonStart");
    await shown(page, "BreakPanel", { test: () => true, what: "shown after the first count-down" });
    await everyButtonInTree(page, "break screen", ["Skip Break", "Back to Last Exercise"]);
    await pressInTree(page, "Skip Break");
    await shown(page, "ExercisePanel/PanelBackNameEdit/ExerciseName", { test: w => w.text === "Hold 2", what: "on the second exercise" });

    if (errors.length) fail("page errors: " + errors.join("; "));
    console.log("web keyboard and screen reader: passed");
  } catch (e) {
    failed = true;
    console.error("web keyboard and screen reader: " + (e instanceof Failure ? e.message : e.stack));
    console.error("page log:\n  " + log.join("\n  "));
  } finally {
    await browser.close();
    server.close();
  }
  if (failed) process.exit(1);
});
