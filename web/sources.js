// Where pages come from: files given with the picker, a folder, a drop of
// files and folders, or an address to fetch. Each gives entries
// {name, bytes} or, for what cannot be had, {name, error}, one line saying
// why.
"use strict";

const PageSources = (() => {
  const MAX_BYTES = 256 << 20;  // larger files are refused rather than copied

  function tooLarge(name, size) {
    return { name, error: `too large for a page (${size} bytes; at most ${MAX_BYTES})` };
  }

  // A folder's files, as quarmel-render takes a directory: hidden names and
  // pictures left out.
  function wanted(path) {
    return !path.split("/").some((part) => part.startsWith(".")) && !/\.png$/i.test(path);
  }

  async function read(file, name) {
    if (file.size > MAX_BYTES) return tooLarge(name, file.size);
    try {
      return { name, bytes: new Uint8Array(await file.arrayBuffer()) };
    } catch (e) {
      return { name, error: `cannot be read (${e.message || e})` };
    }
  }

  // The entries of `files`, {file, path} each; those of a folder filtered
  // and sorted by path.
  async function collect(files, fromFolder) {
    const batch = [];
    for (const { file, path } of files) {
      if (fromFolder && !wanted(path)) continue;
      batch.push(await read(file, path));
    }
    if (fromFolder) batch.sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
    return batch;
  }

  // Files chosen one by one: each taken, whatever its name.
  function fromFiles(files) {
    return collect([...files].map((file) => ({ file, path: file.name })), false);
  }

  // The files of a folder chosen with the picker, by their path in it.
  function fromFolder(files) {
    return collect([...files].map((file) => ({ file, path: file.webkitRelativePath || file.name })), true);
  }

  async function walk(entry, prefix, out) {
    if (entry.isFile) {
      const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
      out.push({ file, path: prefix + entry.name, inFolder: prefix !== "" });
    } else if (entry.isDirectory) {
      const reader = entry.createReader();
      for (;;) {
        const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
        if (batch.length === 0) break;
        for (const e of batch) await walk(e, `${prefix}${entry.name}/`, out);
      }
    }
  }

  // The files and folders of a drop: the loose files first, then those of
  // the folders. Called while the drop is handled, when its entries can
  // still be taken; a drop without entries (one made by a script) gives
  // its file list.
  function fromDrop(dataTransfer) {
    const items = [...(dataTransfer.items || [])].filter((it) => it.kind === "file");
    const entries = items.map((it) => (it.webkitGetAsEntry ? it.webkitGetAsEntry() : null));
    const files = [...(dataTransfer.files || [])];
    if (entries.length === 0 || entries.some((e) => !e)) return fromFiles(files);
    return (async () => {
      const found = [];
      for (const e of entries) await walk(e, "", found);
      const loose = await collect(found.filter((f) => !f.inFolder), false);
      return loose.concat(await collect(found.filter((f) => f.inFolder), true));
    })();
  }

  function decoded(text) {
    try {
      return decodeURIComponent(text);
    } catch {
      return text;
    }
  }

  // The page at `url`, named by the last part of its path.
  async function fromUrl(url) {
    const name = decoded(url.replace(/[?#].*$/, "").replace(/\/+$/, "").split("/").pop() || url);
    try {
      const response = await fetch(url);
      if (!response.ok) {
        return { name, error: `cannot be fetched (HTTP ${response.status} ${response.statusText})` };
      }
      const bytes = new Uint8Array(await response.arrayBuffer());
      return bytes.length > MAX_BYTES ? tooLarge(name, bytes.length) : { name, bytes };
    } catch (e) {
      return { name, error: `cannot be fetched (${e.message || e})` };
    }
  }

  // The address named by `#url=` in the page's own address, or null.
  function addressIn(hash) {
    const m = /(?:^#|&)url=([^&]*)/.exec(hash);
    return m ? decoded(m[1]) : null;
  }

  return { fromFiles, fromFolder, fromDrop, fromUrl, addressIn };
})();
