// A ZIP file (stored, no compression) of a folder of emscripten's file system, for the
// download of the machine kept in this browser.
'use strict';
const ZbZip = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  function crc32(bytes) {
    let c = 0xffffffff;
    for (let i = 0; i < bytes.length; ++i) c = table[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  }
  // DOS date and time of a JavaScript time.
  function dosTime(ms) {
    const d = new Date(ms);
    return { time: (d.getHours() << 11) | (d.getMinutes() << 5) | (d.getSeconds() >> 1),
             date: (Math.max(0, d.getFullYear() - 1980) << 9) | ((d.getMonth() + 1) << 5) | d.getDate() };
  }
  // [name, bytes, mtime] of every file below `root`, folders as names ending in '/'.
  function walk(fs, root, prefix, out) {
    for (const name of fs.readdir(root).sort()) {
      if (name === '.' || name === '..') continue;
      const path = root + '/' + name;
      const st = fs.stat(path);
      if (fs.isDir(st.mode)) {
        out.push([prefix + name + '/', new Uint8Array(0), st.mtime.getTime()]);
        walk(fs, path, prefix + name + '/', out);
      } else if (fs.isFile(st.mode)) {
        out.push([prefix + name, fs.readFile(path), st.mtime.getTime()]);
      }
    }
    return out;
  }
  function of(fs, root) {
    const enc = new TextEncoder();
    const parts = [], central = [];
    let offset = 0;
    for (const [name, bytes, mtime] of walk(fs, root, '', [])) {
      const n = enc.encode(name), crc = crc32(bytes), t = dosTime(mtime);
      const local = new DataView(new ArrayBuffer(30));
      local.setUint32(0, 0x04034b50, true); local.setUint16(4, 20, true); local.setUint16(6, 0x0800, true);
      local.setUint16(10, t.time, true); local.setUint16(12, t.date, true); local.setUint32(14, crc, true);
      local.setUint32(18, bytes.length, true); local.setUint32(22, bytes.length, true); local.setUint16(26, n.length, true);
      parts.push(local, n, bytes);
      const c = new DataView(new ArrayBuffer(46));
      c.setUint32(0, 0x02014b50, true); c.setUint16(4, 20, true); c.setUint16(6, 20, true); c.setUint16(8, 0x0800, true);
      c.setUint16(12, t.time, true); c.setUint16(14, t.date, true); c.setUint32(16, crc, true);
      c.setUint32(20, bytes.length, true); c.setUint32(24, bytes.length, true); c.setUint16(28, n.length, true);
      c.setUint32(42, offset, true);
      central.push(c, n);
      offset += 30 + n.length + bytes.length;
    }
    const size = central.reduce((s, p) => s + p.byteLength, 0), count = central.length / 2;
    const end = new DataView(new ArrayBuffer(22));
    end.setUint32(0, 0x06054b50, true); end.setUint16(8, count, true); end.setUint16(10, count, true);
    end.setUint32(12, size, true); end.setUint32(16, offset, true);
    return new Blob([...parts, ...central, end], { type: 'application/zip' });
  }
  return { of, crc32 };
})();
