// What the browser tests share: where the page, quarmel-render and the
// sample pages are, headless Chromium with a page that records every
// console error, quarmel-render's pictures as RGBA and its text of a page,
// the canvas read back, an exact comparison, and a static server on the
// loopback address.
"use strict";

const assert = require("node:assert/strict");
const { execFileSync, spawn } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { pathToFileURL } = require("node:url");
const { chromium } = require("playwright-core");
const { decodePng } = require("./png.js");

const root = path.resolve(__dirname, "../../..");
const site = path.resolve(process.env.QUARMEL_WEB_SITE || path.join(root, "build-web/site"));
const render = path.resolve(process.env.QUARMEL_RENDER || path.join(root, "build/apps/quarmel-render"));
const samples = path.join(root, "samples");
const corpus = path.resolve(root, "../shared/corpus");
const indexUrl = pathToFileURL(path.join(site, "index.html")).href;

function samplePages() {
  return fs.readdirSync(samples).filter((n) => n.endsWith(".vdt")).sort()
    .map((n) => path.join(samples, n));
}

function tempDir(tag) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `quarmel-web-${tag}-`));
}

// quarmel-render's pictures of `inputs` (files, or one directory), by the
// name of each page (relative to the directory, for a directory).
function pictures(inputs, { scale = 1, grey = false } = {}) {
  const out = tempDir("png");
  const args = ["-q", "--scale", String(scale), ...(grey ? ["--grey"] : []), "-o", out, ...inputs];
  execFileSync(render, args, { stdio: ["ignore", "ignore", "inherit"] });
  const result = new Map();
  const walk = (dir) => {
    for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
      const p = path.join(dir, e.name);
      if (e.isDirectory()) walk(p);
      else result.set(path.relative(out, p).replace(/\.png$/, ""), decodePng(fs.readFileSync(p)));
    }
  };
  walk(out);
  fs.rmSync(out, { recursive: true, force: true });
  return result;
}

// quarmel-render's text of the page `file`, as `--format text -o -` writes it.
function text(file) {
  return execFileSync(render, ["-q", "--format", "text", "-o", "-", file], { encoding: "utf8" });
}

async function launch() {
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    args: ["--allow-file-access-from-files"],
  });
  const errors = [];
  const context = await browser.newContext({ acceptDownloads: true });
  await context.grantPermissions(["clipboard-read", "clipboard-write"]);
  const page = await context.newPage();
  page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
  page.on("pageerror", (e) => errors.push(String(e)));
  return { browser, page, errors };
}

// Opens the page and waits until the interpreter is up.
async function open(page, url = indexUrl) {
  await page.goto(url);
  await page.waitForFunction(() => document.getElementById("status").dataset.state !== "starting");
}

// Waits until the page named `name` is drawn to its end (or refused).
async function drawn(page, name, states = ["done"]) {
  await page.waitForFunction(
    ([n, s]) => {
      const st = document.getElementById("status");
      return st.dataset.name === n && s.includes(st.dataset.state);
    },
    [name, states], { timeout: 20000 });
}

async function status(page) {
  return page.$eval("#status", (s) => ({ text: s.textContent, state: s.dataset.state, name: s.dataset.name }));
}

async function canvasPixels(page) {
  const { width, height, data } = await page.evaluate(() => {
    const c = document.getElementById("page");
    const bytes = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return { width: c.width, height: c.height, data: btoa(text) };
  });
  return { width, height, rgba: Buffer.from(data, "base64") };
}

function firstDifference(a, b) {
  for (let i = 0; i < a.rgba.length; i += 4) {
    if (a.rgba.readUInt32BE(i) !== b.rgba.readUInt32BE(i)) {
      const p = i / 4;
      return { x: p % a.width, y: Math.floor(p / a.width),
        actual: a.rgba.subarray(i, i + 4).toString("hex"), expected: b.rgba.subarray(i, i + 4).toString("hex") };
    }
  }
  return null;
}

function samePicture(actual, expected, label) {
  assert.equal(`${actual.width}x${actual.height}`, `${expected.width}x${expected.height}`, `${label}: size`);
  const d = firstDifference(actual, expected);
  assert.equal(d, null, d && `${label}: first different pixel (${d.x}, ${d.y}): canvas ${d.actual}, quarmel-render ${d.expected}`);
}

// Python's static server on 127.0.0.1 at a free port, serving `dir`.
async function serve(dir) {
  const child = spawn("python3", ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", dir],
    { stdio: ["ignore", "pipe", "pipe"] });
  const port = await new Promise((resolve, reject) => {
    let seen = "";
    const timer = setTimeout(() => reject(new Error(`http.server did not start: ${seen}`)), 10000);
    child.stdout.on("data", (d) => {
      seen += d;
      const m = /port (\d+)/.exec(seen);
      if (m) { clearTimeout(timer); resolve(Number(m[1])); }
    });
    child.on("exit", (code) => { clearTimeout(timer); reject(new Error(`http.server ended (${code}): ${seen}`)); });
  });
  child.stderr.resume();
  return { url: `http://127.0.0.1:${port}`, close: () => child.kill() };
}

module.exports = {
  site, render, samples, corpus, indexUrl, samplePages, tempDir, pictures, text, launch, open, drawn,
  status, canvasPixels, samePicture, serve,
};
