// A small PNG reader for the tests: the pictures quarmel-render writes
// (indexed colour at 1, 2, 4 or 8 bits, or 8-bit RGB and RGBA, not
// interlaced) turned into RGBA bytes, with zlib from Node's own library.
"use strict";

const zlib = require("node:zlib");

const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
const CHANNELS = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 };

function chunks(buf) {
  if (!buf.subarray(0, 8).equals(SIGNATURE)) throw new Error("not a PNG file");
  const out = [];
  for (let at = 8; at + 12 <= buf.length;) {
    const length = buf.readUInt32BE(at);
    const type = buf.toString("latin1", at + 4, at + 8);
    out.push({ type, data: buf.subarray(at + 8, at + 8 + length) });
    at += 12 + length;
    if (type === "IEND") break;
  }
  return out;
}

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Undoes the per-row filters in place; returns the raw rows.
function unfilter(data, height, rowBytes, bpp) {
  const rows = Buffer.alloc(height * rowBytes);
  for (let y = 0; y < height; ++y) {
    const type = data[y * (rowBytes + 1)];
    const src = y * (rowBytes + 1) + 1;
    const dst = y * rowBytes;
    for (let x = 0; x < rowBytes; ++x) {
      const raw = data[src + x];
      const a = x >= bpp ? rows[dst + x - bpp] : 0;
      const b = y > 0 ? rows[dst - rowBytes + x] : 0;
      const c = x >= bpp && y > 0 ? rows[dst - rowBytes + x - bpp] : 0;
      const add = [0, a, b, (a + b) >> 1, paeth(a, b, c)][type];
      if (add === undefined) throw new Error(`bad filter type ${type}`);
      rows[dst + x] = (raw + add) & 0xff;
    }
  }
  return rows;
}

// {width, height, rgba: Buffer of width * height * 4 bytes}
function decodePng(buf) {
  const parts = chunks(buf);
  const header = parts.find((c) => c.type === "IHDR").data;
  const width = header.readUInt32BE(0);
  const height = header.readUInt32BE(4);
  const depth = header[8];
  const colourType = header[9];
  if (header[12] !== 0) throw new Error("interlaced PNG");
  const channels = CHANNELS[colourType];
  if (channels === undefined || (colourType !== 3 && depth !== 8)) {
    throw new Error(`unsupported PNG: colour type ${colourType}, depth ${depth}`);
  }
  const idat = Buffer.concat(parts.filter((c) => c.type === "IDAT").map((c) => c.data));
  const rowBytes = Math.ceil((width * channels * depth) / 8);
  const rows = unfilter(zlib.inflateSync(idat), height, rowBytes, Math.max(1, (channels * depth) >> 3));
  const plte = parts.find((c) => c.type === "PLTE");
  const rgba = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const o = (y * width + x) * 4;
      const row = y * rowBytes;
      if (colourType === 3) {
        const bit = x * depth;
        const index = (rows[row + (bit >> 3)] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
        plte.data.copy(rgba, o, index * 3, index * 3 + 3);
        rgba[o + 3] = 255;
      } else {
        const p = row + x * channels;
        const grey = channels < 3;
        rgba[o] = rows[p];
        rgba[o + 1] = grey ? rows[p] : rows[p + 1];
        rgba[o + 2] = grey ? rows[p] : rows[p + 2];
        rgba[o + 3] = channels === 4 ? rows[p + 3] : channels === 2 ? rows[p + 1] : 255;
      }
    }
  }
  return { width, height, rgba };
}

module.exports = { decodePng };
