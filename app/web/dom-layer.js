// The page's own elements over the canvas (platform/web/DomLayer.h is the app's side): the
// text input that a phone's keyboard and an IME type into, and the accessibility mirror of the
// shown widgets with its live region. Loaded before the app's code (--pre-js).
(function () {
  if (typeof document === "undefined") return;
  var canvas = Module.canvas || document.getElementById("canvas");
  if (!canvas) return;
  // The canvas says nothing to a screen reader; the mirror below speaks for it.
  canvas.setAttribute("aria-hidden", "true");

  // A text to the app as UTF-8 (TextEncoder puts U+FFFD for a lone surrogate, so what arrives
  // is always valid).
  function withText(text, use) {
    var bytes = new TextEncoder().encode(text);
    var at = Module._malloc(bytes.length + 1);
    HEAPU8.set(bytes, at);
    HEAPU8[at + bytes.length] = 0;
    try { return use(at); } finally { Module._free(at); }
  }
  function answer(pointer) {
    var text = pointer ? UTF8ToString(pointer) : "null";
    return JSON.parse(text);
  }
  function running() { return typeof Module._bl_text_field_at === "function"; }

  // ---- The text input ----------------------------------------------------------------------
  var input = document.createElement("input");
  input.type = "text";
  input.id = "bl-text-input";
  input.tabIndex = -1;
  input.autocomplete = "off";
  input.spellcheck = false;
  input.setAttribute("autocorrect", "off");
  input.setAttribute("enterkeyhint", "done");
  // Invisible but focusable, over its field; 16 px so iOS does not zoom into it.
  input.style.cssText = "position:fixed;left:0;top:0;width:1px;height:1px;margin:0;padding:0;border:0;" +
    "outline:none;opacity:0;background:transparent;color:transparent;caret-color:transparent;" +
    "font-size:16px;z-index:2;pointer-events:none;";
  document.body.appendChild(input);
  idle();

  var editing = null; // the id of the field the input holds
  var kinds = { began: 0, changed: 1, ended: 2, cancelled: 3, selected: 4 };
  var reportedSelection = "";
  // The caret or selection in bytes of the UTF-8 text, as the canvas draws it.
  function selection() {
    var value = input.value, encoder = new TextEncoder();
    var start = input.selectionStart === null ? value.length : input.selectionStart;
    var end = input.selectionEnd === null ? start : input.selectionEnd;
    return [encoder.encode(value.slice(0, start)).length, encoder.encode(value.slice(0, end)).length];
  }
  function report(kind, field, text) {
    if (!running()) return;
    var at = selection();
    reportedSelection = at.join();
    withText(text, function (pointer) { Module._bl_text_input_report(kinds[kind], field, pointer, at[0], at[1]); });
  }
  function selected() {
    if (editing === null || selection().join() === reportedSelection) return;
    report("selected", editing, input.value);
  }
  function place(x, y, width, height) {
    input.style.left = x + "px";
    input.style.top = y + "px";
    input.style.width = Math.max(width, 1) + "px";
    input.style.height = Math.max(height, 1) + "px";
  }
  // Idle, it is no field for a screen reader to find.
  function idle() {
    // Nothing of the last edit stays in the page (a password least of all).
    input.value = "";
    input.type = "text";
    input.style.pointerEvents = "none";
    input.removeAttribute("aria-label");
    input.setAttribute("aria-hidden", "true");
  }
  function take(field) {
    input.type = field.secret ? "password" : "text";
    input.setAttribute("autocomplete", field.secret ? "current-password" : "off");
    input.value = field.text;
    input.inputMode = field.mode;
    input.setAttribute("autocapitalize", field.mode === "text" ? "sentences" : "off");
    input.setAttribute("enterkeyhint", "done");
    if (field.name) input.setAttribute("aria-label", field.name);
    place(field.x, field.y, field.w, field.h);
    input.style.pointerEvents = "auto";
    input.removeAttribute("aria-hidden");
    input.focus();
    input.setSelectionRange(input.value.length, input.value.length);
  }
  function begin(field) {
    if (editing === field.id) {
      if (document.activeElement !== input) input.focus();
      return;
    }
    if (editing !== null) finish("ended", false);
    editing = field.id;
    take(field);
    report("began", field.id, field.text);
  }
  // The app gave a field the keyboard by itself (a new exercise's name). Taken only where the
  // browser lets a focus outside a tap take (iOS does not), and never while a finger or the
  // mouse is down: that press's own end decides.
  function offer(json) {
    var field = JSON.parse(json);
    if (!field || editing !== null || down || mouseDown) return;
    take(field);
    if (document.activeElement !== input) { idle(); return; }
    editing = field.id;
    report("began", field.id, field.text);
  }
  function finish(kind, blur) {
    var field = editing;
    editing = null;
    report(kind, field, input.value);
    if (blur) input.blur();
    idle();
  }
  input.addEventListener("input", function () { if (editing !== null) report("changed", editing, input.value); });
  input.addEventListener("compositionend", function () { if (editing !== null) report("changed", editing, input.value); });
  // Keys typed here are the input's alone: SDL, listening on the window, would take them for
  // the canvas and keep Backspace and Enter from the input.
  input.addEventListener("keydown", function (e) {
    e.stopPropagation();
    if (editing === null || e.isComposing || e.keyCode === 229) return;
    if (e.key === "Enter") { e.preventDefault(); finish("ended", true); }
    else if (e.key === "Escape") { e.preventDefault(); finish("cancelled", true); }
  });
  input.addEventListener("keyup", function (e) { e.stopPropagation(); selected(); });
  // A caret moved by a tap, a drag or the arrow keys: its events come before the move itself.
  ["select", "selectionchange", "pointerup", "touchend"].forEach(function (name) {
    input.addEventListener(name, function () { setTimeout(selected, 0); });
  });
  document.addEventListener("selectionchange", function () { if (document.activeElement === input) selected(); });
  input.addEventListener("keypress", function (e) { e.stopPropagation(); });
  input.addEventListener("blur", function () { if (editing !== null) finish("ended", false); });

  // A tap (not a drag) on the canvas: on a field it takes the field over, elsewhere it ends the
  // edit. Decided here, inside the event, from the scene last drawn: iOS shows its keyboard
  // only for a focus given inside the tap's own handler.
  function tapped(x, y) {
    if (!running()) return;
    var field = answer(Module._bl_text_field_at(x, y));
    if (field) begin(field);
    else if (editing !== null) finish("ended", true);
  }
  var down = null;
  var slop = 12; // CSS pixels a finger may wander in a tap
  function moved(x, y) { return !down || Math.abs(x - down.x) > slop || Math.abs(y - down.y) > slop; }
  canvas.addEventListener("touchstart", function (e) {
    down = e.touches.length === 1 ? { x: e.touches[0].clientX, y: e.touches[0].clientY } : null;
  }, { passive: true });
  canvas.addEventListener("touchend", function (e) {
    var touch = e.changedTouches[0];
    if (!touch || e.touches.length || moved(touch.clientX, touch.clientY)) { down = null; return; }
    down = null;
    tapped(touch.clientX, touch.clientY);
  }, { passive: true });
  var mouseDown = null;
  canvas.addEventListener("mousedown", function (e) { mouseDown = { x: e.clientX, y: e.clientY }; });
  canvas.addEventListener("mouseup", function (e) {
    var start = mouseDown;
    mouseDown = null;
    if (e.button !== 0 || !start || Math.abs(e.clientX - start.x) > slop || Math.abs(e.clientY - start.y) > slop) return;
    tapped(e.clientX, e.clientY);
  });

  // ---- The accessibility mirror --------------------------------------------------------------
  var tree = document.createElement("div");
  tree.id = "bl-accessibility";
  // Read and pressed by screen readers only: every touch still reaches the canvas.
  tree.style.cssText = "position:fixed;inset:0;overflow:hidden;pointer-events:none;opacity:0;z-index:1;";
  var live = document.createElement("div");
  live.setAttribute("role", "status");
  live.setAttribute("aria-live", "polite");
  live.style.cssText = "position:fixed;left:0;top:0;width:1px;height:1px;overflow:hidden;opacity:0;pointer-events:none;";
  document.body.appendChild(tree);
  document.body.appendChild(live);

  var elements = new Map(); // node id -> element
  function make(node) {
    var element;
    if (node.r === "button") {
      element = document.createElement("button");
      element.type = "button";
      element.addEventListener("click", function (e) {
        e.preventDefault();
        if (!running() || element.getAttribute("aria-disabled") === "true") return;
        // As a tap on the canvas does, a press ends the edit first: Save saves what was typed.
        if (editing !== null) finish("ended", true);
        Module._bl_accessible_press(element.blId);
      });
    } else if (node.r === "textbox") {
      element = document.createElement("div");
      element.setAttribute("role", "textbox");
      element.tabIndex = 0;
      element.addEventListener("click", function () {
        if (!running()) return;
        var field = answer(Module._bl_text_field_by_id(element.blId));
        if (field) begin(field);
      });
    } else {
      element = document.createElement(node.r === "text" ? "span" : "div");
      if (node.r !== "text") element.setAttribute("role", node.r);
    }
    element.blRole = node.r;
    element.blId = node.i;
    return element;
  }
  function set(element, name, value) {
    if (value === undefined || value === null || value === "") element.removeAttribute(name);
    else if (element.getAttribute(name) !== value) element.setAttribute(name, value);
  }
  function update(element, node) {
    var text = node.r === "textbox" ? (node.v || "") : node.r === "list" || node.r === "listitem" ? null : node.n;
    if (text !== null && element.blText !== text) {
      element.textContent = text;
      element.blText = text;
    }
    if (node.r === "textbox") set(element, "aria-label", node.n);
    if (node.r === "button" || node.r === "textbox") set(element, "aria-disabled", node.d ? "true" : "");
    if (node.x !== undefined) {
      var style = element.style;
      style.position = "fixed";
      style.left = node.x + "px";
      style.top = node.y + "px";
      style.width = node.w + "px";
      style.height = node.h + "px";
    }
  }
  function mirror(json) {
    var nodes = JSON.parse(json);
    var seen = new Set();
    var order = new Map(); // parent element -> its children in order
    order.set(tree, []);
    nodes.forEach(function (node) {
      var element = elements.get(node.i);
      if (!element || element.blRole !== node.r) {
        if (element) element.remove();
        element = make(node);
        elements.set(node.i, element);
      }
      update(element, node);
      seen.add(node.i);
      var parent = (node.p && elements.get(node.p)) || tree;
      if (!order.has(parent)) order.set(parent, []);
      order.get(parent).push(element);
    });
    elements.forEach(function (element, id) {
      if (!seen.has(id)) { element.remove(); elements.delete(id); }
    });
    order.forEach(function (children, parent) {
      children.forEach(function (child, index) {
        if (parent.children[index] !== child) parent.insertBefore(child, parent.children[index] || null);
      });
      // Texts of elements that have children of their own (none of ours mixes them) stay first.
      while (parent.children.length > children.length) parent.lastElementChild.remove();
    });
  }
  function announce(text) {
    // The same words twice in a row are still spoken: the region is emptied first.
    live.textContent = "";
    setTimeout(function () { live.textContent = text; }, 50);
  }

  Module.blDom = {
    place: place,
    offer: offer,
    stop: function () { if (editing !== null) { editing = null; input.blur(); idle(); } },
    mirror: mirror,
    announce: announce,
  };
})();
