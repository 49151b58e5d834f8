// The browser page in headless Chromium: every page it draws is read back
// from the canvas and compared, pixel for pixel, with quarmel-render's
// picture of the same page at the same scale and palette, and the text it
// copies with quarmel-render's text of the page.
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { after, before, describe, test } = require("node:test");
const h = require("./lib/harness.js");

let browser, page, errors;

before(async () => {
  ({ browser, page, errors } = await h.launch());
});

after(async () => {
  await browser.close();
});

// Nothing the page does may reach the console as an error.
function noErrors(allowed = /$^/) {
  const left = errors.filter((e) => !allowed.test(e));
  errors.length = 0;
  assert.deepEqual(left, []);
}

async function setView(scale, grey) {
  await page.selectOption("#scale", String(scale));
  await page.setChecked("#grey", grey);
}

async function expectPage(name, expected, label) {
  await h.drawn(page, name);
  h.samePicture(await h.canvasPixels(page), expected, label);
}

// Copy text on the page `name` shown, and what it put on the clipboard.
async function copiedText(name) {
  await page.evaluate(() => navigator.clipboard.writeText("(nothing copied)"));
  await page.click("#copy");
  await h.drawn(page, name, ["copied"]);
  return page.evaluate(() => navigator.clipboard.readText());
}

describe("pages opened with the file picker", () => {
  const files = h.samplePages();

  for (const scale of [1, 3]) {
    for (const grey of [false, true]) {
      test(`samples at scale ${scale} in ${grey ? "grey" : "colour"}, moved through with the keys`, async () => {
        await h.open(page);
        await page.setInputFiles("#pick", files);
        await setView(scale, grey);
        const expected = h.pictures(files, { scale, grey });
        await page.keyboard.press("Home");
        for (const [i, file] of files.entries()) {
          if (i > 0) await page.keyboard.press("ArrowDown");
          const name = path.basename(file);
          await expectPage(name, expected.get(name), `${name} x${scale} ${grey ? "grey" : "colour"}`);
        }
        noErrors();
      });
    }
  }

  test("F1 switches the palette of the page shown, and back", async () => {
    await h.open(page);
    await page.setInputFiles("#pick", [files[0]]);
    await setView(2, false);
    const name = path.basename(files[0]);
    await h.drawn(page, name);
    await page.keyboard.press("F1");
    h.samePicture(await h.canvasPixels(page), h.pictures([files[0]], { scale: 2, grey: true }).get(name), "F1 once");
    await page.keyboard.press("F1");
    h.samePicture(await h.canvasPixels(page), h.pictures([files[0]], { scale: 2 }).get(name), "F1 twice");
    noErrors();
  });

  test("fit: the largest whole scale that fits, again when the window changes", async () => {
    const file = files[0];
    const name = path.basename(file);
    await h.open(page);
    await page.selectOption("#scale", "fit");
    await page.setInputFiles("#pick", [file]);
    for (const [width, height] of [[1400, 900], [700, 400]]) {
      await page.setViewportSize({ width, height });
      // The canvas follows the window on its next resize event.
      const fits = () => {
        const c = document.getElementById("page");
        const v = document.getElementById("view");
        const s = c.width / 320;
        return c.width <= v.clientWidth && c.height <= v.clientHeight &&
          (320 * (s + 1) > v.clientWidth || 250 * (s + 1) > v.clientHeight);
      };
      await page.waitForFunction(fits, null, { timeout: 5000 }).catch(() => {});
      await h.drawn(page, name);
      const fit = await page.evaluate(() => {
        const c = document.getElementById("page");
        const v = document.getElementById("view");
        return { w: c.width, h: c.height, vw: v.clientWidth, vh: v.clientHeight };
      });
      const scale = fit.w / 320;
      assert.ok(Number.isInteger(scale) && fit.w <= fit.vw && fit.h <= fit.vh, JSON.stringify(fit));
      assert.ok(320 * (scale + 1) > fit.vw || 250 * (scale + 1) > fit.vh, `x${scale + 1} would fit too`);
      h.samePicture(await h.canvasPixels(page), h.pictures([file], { scale }).get(name), `fit x${scale}`);
    }
    await page.setViewportSize({ width: 1280, height: 720 });
    noErrors();
  });

  test("Save PNG gives the picture quarmel-render writes", async () => {
    await h.open(page);
    await page.setInputFiles("#pick", [files[1]]);
    await setView(2, true);
    const name = path.basename(files[1]);
    await h.drawn(page, name);
    const [download] = await Promise.all([page.waitForEvent("download"), page.click("#save")]);
    assert.equal(download.suggestedFilename(), `${name}.png`);
    const saved = require("./lib/png.js").decodePng(fs.readFileSync(await download.path()));
    h.samePicture(saved, h.pictures([files[1]], { scale: 2, grey: true }).get(name), "saved PNG");
    noErrors();
  });

  test("Copy text gives each page's text as quarmel-render --format text -o - writes it", async () => {
    await h.open(page);
    await page.setInputFiles("#pick", files);
    await page.keyboard.press("Home");
    for (const [i, file] of files.entries()) {
      if (i > 0) await page.keyboard.press("ArrowDown");
      const name = path.basename(file);
      await h.drawn(page, name);
      assert.equal(await copiedText(name), h.text(file), name);
    }
    noErrors();
  });

  test("where the clipboard cannot be written, the text is shown selected beside the page", async () => {
    const pages = ["accents.vdt", "mosaics.vdt"].map((n) => path.join(h.samples, n));
    const expected = h.text(pages[0]);
    const cases = [
      ["refused", () => {
        navigator.clipboard.writeText = () => Promise.reject(new DOMException("Write permission denied.", "NotAllowedError"));
      }],
      ["missing", () => { Object.defineProperty(navigator, "clipboard", { value: undefined }); }],
    ];
    for (const [label, spoil] of cases) {
      await h.open(page);
      await page.evaluate(spoil);
      await page.setInputFiles("#pick", pages);
      await h.drawn(page, "accents.vdt");
      await page.click("#copy");
      await h.drawn(page, "accents.vdt", ["selected"]);
      const box = () => page.$eval("#text", (t) => ({
        shown: !t.hidden, value: t.value, selected: t.value.slice(t.selectionStart, t.selectionEnd),
        focused: document.activeElement === t,
      }));
      assert.deepEqual(await box(), { shown: true, value: expected, selected: expected, focused: true }, label);
      // The box keeps its own arrow keys; Escape puts it away, and the
      // list has them again.
      await page.keyboard.press("ArrowDown");
      assert.equal((await h.status(page)).name, "accents.vdt", label);
      await page.keyboard.press("Escape");
      assert.equal((await box()).shown, false, label);
      await page.keyboard.press("ArrowDown");
      await h.drawn(page, "mosaics.vdt");
    }
    noErrors();
  });

  test("an empty file and a file that is not a page are said on the status line", async () => {
    const dir = h.tempDir("odd");
    const empty = path.join(dir, "EMPTY");
    const picture = path.join(dir, "picture.bin");
    fs.writeFileSync(empty, "");
    // A real binary file: a picture quarmel-render wrote.
    const png = path.join(dir, "out.png");
    require("node:child_process").execFileSync(h.render, ["-q", "-o", png, files[0]]);
    fs.renameSync(png, picture);
    const expected = h.pictures([empty, picture]);
    await h.open(page);
    await setView(1, false);
    await page.setInputFiles("#pick", [empty, picture]);
    await h.drawn(page, "EMPTY", ["error"]);
    assert.match((await h.status(page)).text, /^EMPTY: empty file/);
    h.samePicture(await h.canvasPixels(page), expected.get("EMPTY"), "empty file");
    await page.keyboard.press("ArrowDown");
    await h.drawn(page, "picture.bin", ["error"]);
    assert.match((await h.status(page)).text, /^picture\.bin: not a Videotex page/);
    h.samePicture(await h.canvasPixels(page), expected.get("picture.bin"), "binary file");
    assert.equal(await page.$eval("#status", (s) => s.getClientRects().length), 1);
    fs.rmSync(dir, { recursive: true, force: true });
    noErrors();
  });
});

describe("pages dropped on the page", () => {
  test("several files dropped at once are listed and drawn", async () => {
    const files = h.samplePages().slice(2, 4);
    const expected = h.pictures(files, { scale: 2 });
    await h.open(page);
    await setView(2, false);
    const given = files.map((f) => ({ name: path.basename(f), data: fs.readFileSync(f).toString("base64") }));
    await page.evaluate((list) => {
      const dt = new DataTransfer();
      for (const { name, data } of list) {
        dt.items.add(new File([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))], name));
      }
      document.getElementById("view").dispatchEvent(
        new DragEvent("drop", { bubbles: true, cancelable: true, dataTransfer: dt }));
    }, given);
    await expectPage(given[0].name, expected.get(given[0].name), "first dropped");
    assert.deepEqual(await page.$$eval("#files li", (lis) => lis.map((li) => li.textContent)),
      given.map((g) => g.name));
    await page.keyboard.press("Space");
    await expectPage(given[1].name, expected.get(given[1].name), "second dropped");
    await page.keyboard.press("Backspace");
    await expectPage(given[0].name, expected.get(given[0].name), "first again");
    noErrors();
  });

  test("a folder dropped with a file: its pages walked, hidden names and pictures left out", async () => {
    const pick = (n) => ({ name: n, data: fs.readFileSync(path.join(h.samples, n)).toString("base64") });
    const tree = {
      loose: pick("colours.vdt"),
      folder: { name: "pages", children: [
        { name: "sub", children: [pick("mosaics.vdt"), { ...pick("sizes.vdt"), name: "sizes.png" }] },
        pick("showcase.vdt"),
        { name: ".hidden", children: [pick("drcs.vdt")] },
      ] },
    };
    const expected = h.pictures(["colours.vdt", "mosaics.vdt", "showcase.vdt"].map((n) => path.join(h.samples, n)));
    await h.open(page);
    await setView(1, false);
    // The entries a browser gives for a dropped folder, read in batches.
    await page.evaluate(({ loose, folder }) => {
      const file = ({ name, data }) => ({
        name, isFile: true, isDirectory: false,
        file: (ok) => ok(new File([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))], name)),
      });
      const dir = ({ name, children }) => ({
        name, isFile: false, isDirectory: true,
        createReader: () => {
          const batches = [children.slice(0, 1), children.slice(1), []];
          return { readEntries: (ok) => ok(batches.shift().map((c) => (c.children ? dir(c) : file(c)))) };
        },
      });
      const items = [file(loose), dir(folder)].map((e) => ({ kind: "file", webkitGetAsEntry: () => e }));
      const drop = new Event("drop", { bubbles: true, cancelable: true });
      Object.defineProperty(drop, "dataTransfer", { value: { items, files: [] } });
      document.getElementById("view").dispatchEvent(drop);
    }, tree);
    await expectPage("colours.vdt", expected.get("colours.vdt"), "loose file");
    assert.deepEqual(await page.$$eval("#files li", (lis) => lis.map((li) => li.textContent)),
      ["colours.vdt", "pages/showcase.vdt", "pages/sub/mosaics.vdt"]);
    await page.keyboard.press("End");
    await expectPage("pages/sub/mosaics.vdt", expected.get("mosaics.vdt"), "file in a folder");
    noErrors();
  });
});

describe("a page named in the address", () => {
  let server, dir;

  before(async () => {
    dir = h.tempDir("site");
    for (const f of fs.readdirSync(h.site)) fs.symlinkSync(path.join(h.site, f), path.join(dir, f));
    fs.symlinkSync(path.join(h.samples, "showcase.vdt"), path.join(dir, "showcase.vdt"));
    server = await h.serve(dir);
  });

  after(() => {
    server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  });

  test("index.html#url= fetches the page from the server and draws it", async () => {
    const expected = h.pictures([path.join(h.samples, "showcase.vdt")], { scale: 1 }).get("showcase.vdt");
    await h.open(page, `${server.url}/index.html#url=showcase.vdt`);
    await setView(1, false);
    await page.keyboard.press("Enter");
    await expectPage("showcase.vdt", expected, "fetched page");
    noErrors();
  });

  test("an address that gives no page is said on the status line", async () => {
    const cases = [
      ["missing.vdt", "missing.vdt", /^missing\.vdt: cannot be fetched \(HTTP 404/],
      ["http://127.0.0.1:1/gone.vdt", "gone.vdt", /^gone\.vdt: cannot be fetched \(\w/],
    ];
    for (const [url, name, said] of cases) {
      await h.open(page, `${server.url}/index.html#url=${encodeURIComponent(url)}`);
      await h.drawn(page, name, ["error"]);
      assert.match((await h.status(page)).text, said);
    }
    noErrors(/Failed to load resource/);  // the browser's own report of the failed load
  });
});

describe("pages played at line speed", () => {
  const file = path.join(h.samples, "editing.vdt");
  const name = "editing.vdt";

  test("at 1200 bit/s the page is unfinished after 100 ms and whole at the end", async () => {
    const expected = h.pictures([file]).get(name);
    await h.open(page);
    await setView(1, false);
    await page.selectOption("#speed", "1200");
    const started = Date.now();
    await page.setInputFiles("#pick", [file]);
    await page.waitForTimeout(100);
    assert.equal((await h.status(page)).state, "playing");
    assert.notDeepEqual((await h.canvasPixels(page)).rgba, expected.rgba);
    await expectPage(name, expected, "paced page at its end");
    // 304 bytes of 10 bits: the last one is due 303 * 10 / 1200 s after the first.
    const due = (fs.statSync(file).size - 1) * 10 / 1200 * 1000;
    assert.ok(Date.now() - started >= due, `whole after ${Date.now() - started} ms, before ${due} ms`);
    noErrors();
  });

  test("F5 goes through the speeds, max to 9600 and round, without reloading the page", async () => {
    await h.open(page);
    await page.evaluate(() => { window.notReloaded = true; });
    const seen = [];
    for (let i = 0; i < 4; ++i) {
      await page.keyboard.press("F5");
      seen.push(await page.$eval("#speed", (s) => s.value));
    }
    assert.deepEqual(seen, ["1200", "4800", "9600", "0"]);
    assert.equal(await page.evaluate(() => window.notReloaded), true);
    noErrors();
  });

  test("Escape stops the page where it is", async () => {
    const expected = h.pictures([file]).get(name);
    await h.open(page);
    await setView(1, false);
    await page.selectOption("#speed", "1200");
    await page.setInputFiles("#pick", [file]);
    await page.waitForTimeout(300);
    await page.keyboard.press("Escape");
    assert.equal((await h.status(page)).state, "stopped");
    const stopped = await h.canvasPixels(page);
    await page.waitForTimeout(400);
    assert.deepEqual((await h.canvasPixels(page)).rgba, stopped.rgba);
    assert.notDeepEqual(stopped.rgba, expected.rgba);
    // Enter plays it again, at once at the maximum speed.
    await page.selectOption("#speed", "0");
    await page.keyboard.press("Enter");
    await expectPage(name, expected, "played again");
    noErrors();
  });
});

describe("real pages", { skip: !fs.existsSync(h.corpus) && "no corpus beside the source folder" }, () => {
  test("every page of a folder opened with the folder picker, clicked in the list, and its text", async () => {
    const expected = h.pictures([h.corpus], { scale: 2 });
    await h.open(page);
    await setView(2, false);
    await page.setInputFiles("#pick-folder", h.corpus);
    await page.waitForFunction((n) => document.querySelectorAll("#files li").length === n, expected.size);
    const names = await page.$$eval("#files li", (lis) => lis.map((li) => li.textContent));
    const relative = names.map((n) => n.split("/").slice(1).join("/"));
    assert.deepEqual([...relative].sort(), [...expected.keys()].sort());
    for (const [i, n] of names.entries()) {
      await page.click(`#files li:nth-child(${i + 1})`);
      await h.drawn(page, n, ["done", "error"]);
      h.samePicture(await h.canvasPixels(page), expected.get(relative[i]), n);
      assert.equal(await copiedText(n), h.text(path.join(h.corpus, relative[i])), `${n}: text`);
    }
    noErrors();
  });
});
