// The page around the interpreter: the list of opened files, the canvas
// the chosen page is drawn on, and the controls. The WebAssembly module
// plays the page; this script only hands it bytes (from PageSources) and
// draws its screen and hands on its text.
"use strict";

(() => {
  const $ = (id) => document.getElementById(id);
  const canvas = $("page");
  const ctx = canvas.getContext("2d");
  const list = $("files");
  const status = $("status");
  const speed = $("speed");
  const scaleChoice = $("scale");
  const grey = $("grey");
  const textBox = $("text");

  const BITS_PER_BYTE = 10;  // a start bit, 7 data bits, parity, a stop bit
  const NOT_A_PAGE_PERCENT = 25;  // share of bytes at 0x80 and above
  const MAX_CHUNK = 1 << 20;  // bytes played in one frame at the maximum speed

  let module = null;
  let viewer = 0;
  let size = null;  // of the page area at scale 1, and the largest scale
  const entries = [];  // {name, bytes (Uint8Array) or error (text)}
  let current = -1;
  let frame = 0;  // the pending animation frame of a paced playback

  function say(text, state, name) {
    status.textContent = text;
    status.dataset.state = state;
    status.dataset.name = name || "";
  }

  // --- Drawing -----------------------------------------------------------

  function scale() {
    if (scaleChoice.value !== "fit") return Number(scaleChoice.value);
    const view = $("view");
    const fit = Math.floor(Math.min(view.clientWidth / size.width, view.clientHeight / size.height));
    return Math.max(1, Math.min(size.maxScale, fit));
  }

  // The page area, each pixel a square of s x s canvas pixels, made by the
  // module in the canvas's own byte order.
  function draw() {
    const s = scale();
    const w = size.width * s;
    const h = size.height * s;
    const at = module._qm_picture(viewer, s);
    // Read after the call, which may have grown the memory.
    const pixels = new Uint8ClampedArray(module.HEAPU8.buffer, at, w * h * 4);
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
    ctx.putImageData(new ImageData(pixels, w, h), 0, 0);
  }

  // --- Playing -----------------------------------------------------------

  function stop() {
    if (frame) cancelAnimationFrame(frame);
    frame = 0;
  }

  function finished(entry) {
    const n = entry.bytes.length;
    if (module._qm_eight_bit_percent(viewer) >= NOT_A_PAGE_PERCENT) {
      say(`${entry.name}: not a Videotex page (most of its bytes are 8-bit, which a page never holds)`,
          "error", entry.name);
    } else {
      say(`${entry.name}: ${n} byte${n === 1 ? "" : "s"}`, "done", entry.name);
    }
  }

  function play(entry) {
    stop();
    hideText();
    if (entry.error) {
      module._qm_buffer(viewer, 0);
      module._qm_load(viewer);
      draw();
      say(`${entry.name}: ${entry.error}`, "error", entry.name);
      return;
    }
    const n = entry.bytes.length;
    const at = module._qm_buffer(viewer, n);
    module.HEAPU8.set(entry.bytes, at);  // after the call: memory may have grown
    module._qm_load(viewer);
    if (n === 0) {
      draw();
      say(`${entry.name}: empty file, no page to show`, "error", entry.name);
      return;
    }
    const bits = Number(speed.value);
    // Byte k is due k * 10 / bits seconds after the start. At the maximum
    // speed each frame takes the next MAX_CHUNK bytes, so that a huge file
    // does not hold the page still; a page, a few kilobytes, is one frame.
    const start = performance.now();
    let played = 0;
    const step = () => {
      frame = 0;
      const due = bits
        ? Math.floor(((performance.now() - start) / 1000) * bits / BITS_PER_BYTE) + 1
        : played + MAX_CHUNK;
      played = module._qm_play(viewer, Math.min(due, n));
      draw();
      if (module._qm_finished(viewer)) {
        finished(entry);
      } else {
        frame = requestAnimationFrame(step);
      }
    };
    const pace = bits ? ` at ${bits} bit/s` : "";
    say(`${entry.name}: playing${pace} (Escape stops)`, "playing", entry.name);
    step();
  }

  function stopPlaying() {
    if (!frame) return;
    stop();
    const entry = entries[current];
    say(`${entry.name}: stopped`, "stopped", entry.name);
  }

  // --- The list ----------------------------------------------------------

  function choose(i) {
    if (entries.length === 0) return;
    const mark = (k, on) => {
      const li = list.children[k];
      if (!li) return;
      li.classList.toggle("current", on);
      li.setAttribute("aria-selected", on ? "true" : "false");
    };
    mark(current, false);
    current = Math.max(0, Math.min(entries.length - 1, i));
    mark(current, true);
    list.children[current].scrollIntoView({ block: "nearest" });
    play(entries[current]);
  }

  function add(batch) {
    if (batch.length === 0) return;
    const first = entries.length;
    for (const entry of batch) {
      entries.push(entry);
      const li = document.createElement("li");
      li.textContent = entry.name;
      li.title = entry.name;
      li.setAttribute("role", "option");
      list.append(li);
    }
    choose(first);
    list.focus();
  }

  function openBatch(batch) {
    if (batch.length === 0) say("No page files found there", "error");
    add(batch);
  }

  async function openUrl(url) {
    say(`${url}: fetching\u2026`, "fetching");
    add([await PageSources.fromUrl(url)]);
  }

  function openFromAddress() {
    const url = PageSources.addressIn(location.hash);
    if (url) openUrl(url);
  }

  // --- Controls ----------------------------------------------------------

  function savePng() {
    if (current < 0) return;
    const name = `${entries[current].name.split("/").pop()}.png`;
    canvas.toBlob((blob) => {
      const a = document.createElement("a");
      a.href = URL.createObjectURL(blob);
      a.download = name;
      a.click();
      setTimeout(() => URL.revokeObjectURL(a.href), 1000);
    }, "image/png");
  }

  // The text of the page as it is shown, as quarmel-render --format text
  // writes it: the module's UTF-8, ended by a NUL byte.
  function pageText() {
    const at = module._qm_text(viewer);
    const heap = module.HEAPU8;  // after the call: memory may have grown
    return new TextDecoder().decode(heap.subarray(at, heap.indexOf(0, at)));
  }

  function refit() {
    if (scaleChoice.value === "fit") draw();
  }

  function showText(text) {
    textBox.value = text;
    textBox.hidden = false;
    refit();
    textBox.focus();
    textBox.select();
  }

  // True if the text box was shown.
  function hideText() {
    if (textBox.hidden) return false;
    textBox.hidden = true;
    refit();
    list.focus();
    return true;
  }

  // Onto the clipboard; where the browser does not let the page write it
  // (no clipboard on a plain http:// address, a refusal), the text is
  // shown beside the page, selected, for Ctrl+C.
  async function copyText() {
    if (current < 0) return;
    const name = entries[current].name;
    const text = pageText();
    try {
      await navigator.clipboard.writeText(text);
    } catch {
      showText(text);
      say(`${name}: the clipboard is refused here; the text is selected beside the page, Ctrl+C copies it`,
          "selected", name);
      return;
    }
    hideText();
    list.focus();  // the keys go on choosing pages
    say(`${name}: text copied`, "copied", name);
  }

  function setGrey(on) {
    grey.checked = on;
    module._qm_set_grey(viewer, on ? 1 : 0);
    draw();
  }

  const PAGE_ROWS = 10;
  const keys = {
    ArrowUp: () => choose(current - 1),
    ArrowDown: () => choose(current + 1),
    PageUp: () => choose(current - PAGE_ROWS),
    PageDown: () => choose(current + PAGE_ROWS),
    Home: () => choose(0),
    End: () => choose(entries.length - 1),
    Enter: () => choose(current),
    " ": () => choose(current + 1),  // as in the viewer's chooser
    Backspace: () => choose(current - 1),
    Escape: () => hideText() || stopPlaying(),
    F1: () => setGrey(!grey.checked),
    // As in the viewer: max, 1200, 4800, 9600 bit/s and round again; the
    // next page played takes it.
    F5: () => { speed.selectedIndex = (speed.selectedIndex + 1) % speed.options.length; },
  };

  function guarded(fn) {
    return (...args) => {
      try {
        const result = fn(...args);
        if (result && result.catch) result.catch((e) => say(`Error: ${e.message || e}`, "error"));
      } catch (e) {
        say(`Error: ${e.message || e}`, "error");
      }
    };
  }

  function wire() {
    document.addEventListener("keydown", guarded((event) => {
      // A list of choices or the text box that has the focus keeps its
      // own arrow keys.
      const inChoice = event.target instanceof HTMLSelectElement || event.target === textBox;
      const action = keys[event.key];
      if (!action || (inChoice && !event.key.startsWith("F") && event.key !== "Escape")) return;
      event.preventDefault();
      action();
    }));
    list.addEventListener("click", guarded((event) => {
      const li = event.target.closest("li");
      if (li) choose([...list.children].indexOf(li));
    }));
    $("pick").addEventListener("change", guarded(async (event) => {
      const files = [...event.target.files];
      event.target.value = "";
      openBatch(await PageSources.fromFiles(files));
    }));
    $("pick-folder").addEventListener("change", guarded(async (event) => {
      const files = [...event.target.files];
      event.target.value = "";
      openBatch(await PageSources.fromFolder(files));
    }));
    document.addEventListener("dragover", (event) => {
      event.preventDefault();
      event.dataTransfer.dropEffect = "copy";
      document.body.classList.add("dropping");
    });
    document.addEventListener("dragleave", () => document.body.classList.remove("dropping"));
    document.addEventListener("drop", guarded(async (event) => {
      event.preventDefault();
      document.body.classList.remove("dropping");
      openBatch(await PageSources.fromDrop(event.dataTransfer));
    }));
    speed.addEventListener("change", () => speed.blur());
    scaleChoice.addEventListener("change", guarded(() => { scaleChoice.blur(); draw(); }));
    grey.addEventListener("change", guarded(() => { grey.blur(); setGrey(grey.checked); }));
    $("save").addEventListener("click", guarded(savePng));
    $("copy").addEventListener("click", guarded(copyText));
    window.addEventListener("resize", guarded(refit));
    window.addEventListener("hashchange", guarded(openFromAddress));
  }

  async function start() {
    try {
      module = await Quarmel();
    } catch (e) {
      say(`The interpreter could not be started: ${e.message || e}`, "error");
      return;
    }
    viewer = module._qm_new();
    size = { width: module._qm_width(), height: module._qm_height(), maxScale: module._qm_max_scale() };
    module._qm_buffer(viewer, 0);
    module._qm_load(viewer);
    draw();
    wire();
    say("Open page files, drop them here (or a folder), or give index.html#url=ADDRESS", "ready");
    guarded(openFromAddress)();
  }

  start();
})();
