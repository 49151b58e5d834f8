// The browser's side of bench/web-figures: the page in headless Chromium
// opens the given page files, then every page is chosen in its list as a
// key press would, and drawn on the canvas at scale 1, `rounds` times
// over; prints the mean time a page takes, in microseconds. Then the
// interpreter alone: the same pages played by the module, reset between
// pages, without drawing.
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const { pathToFileURL } = require("node:url");
const root = path.resolve(__dirname, "..");
const { chromium } = require(path.join(root, "tests/web/node_modules/playwright-core"));

async function main() {
  const [site, rounds, ...files] = process.argv.slice(2);
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium" });
  const page = await browser.newPage();
  await page.goto(pathToFileURL(path.resolve(site, "index.html")).href);
  await page.waitForFunction(() => document.getElementById("status").dataset.state === "ready");
  await page.selectOption("#scale", "1");
  await page.setInputFiles("#pick", files);
  await page.waitForFunction((n) => document.querySelectorAll("#files li").length === n, files.length);
  const micros = await page.evaluate(([n, r]) => {
    const key = (k) => document.dispatchEvent(new KeyboardEvent("keydown", { key: k, bubbles: true }));
    const start = performance.now();
    for (let round = 0; round < r; ++round) {
      key("Home");
      for (let i = 1; i < n; ++i) key("ArrowDown");
    }
    return ((performance.now() - start) * 1000) / (n * r);
  }, [files.length, Number(rounds)]);
  const given = files.map((f) => fs.readFileSync(f).toString("base64"));
  const playing = await page.evaluate(async ([pages, r]) => {
    const m = await Quarmel();
    const v = m._qm_new();
    const bytes = pages.map((b64) => Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)));
    const start = performance.now();
    for (let round = 0; round < r; ++round) {
      for (const b of bytes) {
        m.HEAPU8.set(b, m._qm_buffer(v, b.length));
        m._qm_load(v);
        m._qm_play(v, b.length);
      }
    }
    return ((performance.now() - start) * 1000) / (bytes.length * r);
  }, [given, Number(rounds)]);
  console.log(`${micros.toFixed(1)} ${playing.toFixed(1)}`);
  await browser.close();
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
