// A ZIP file (stored, no compression) of a folder of emscripten's file system, for the
// download of the machine kept in this browser, with each entry's DOS attributes as an
// MS-DOS archiver writes them.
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
  // The DOS attributes of a folder's entries, from the file in which the page keeps them
  // ("NAME<TAB>user.dos.attributes<TAB>LETTERS" a line): name -> attribute byte.
  const kAttributesFile = '.zb-attributes';
  const kBits = { R: 0x01, H: 0x02, S: 0x04, A: 0x20 };
  function attributesOf(fs, folder) {
    const bits = new Map();
    let text;
    try { text = fs.readFile(folder + '/' + kAttributesFile, { encoding: 'utf8' }); } catch { return bits; }
    for (const line of text.split('\n')) {
      const [name, attribute, letters] = line.split('\t');
      if (attribute !== 'user.dos.attributes') continue;
      bits.set(name, [...letters].reduce((b, l) => b | (kBits[l] ?? 0), 0));
    }
    return bits;
  }
  // [name, bytes, mtime, DOS attributes] of every file below `root`, folders as names
  // ending in '/'; the attributes file itself is no entry of the machine.
  function walk(fs, root, prefix, out) {
    const kept = attributesOf(fs, root);
    for (const name of fs.readdir(root).sort()) {
      if (name === '.' || name === '..' || name === kAttributesFile) continue;
      const path = root + '/' + name;
      const st = fs.stat(path);
      // As DOS shows them: a file without letters has A; a file's R is its mode's.
      if (fs.isDir(st.mode)) {
        out.push([prefix + name + '/', new Uint8Array(0), st.mtime.getTime(), (kept.get(name) ?? 0) | 0x10]);
        walk(fs, path, prefix + name + '/', out);
      } else if (fs.isFile(st.mode)) {
        const dos = ((kept.get(name) ?? kBits.A) & ~kBits.R) | (st.mode & 0o200 ? 0 : kBits.R);
        out.push([prefix + name, fs.readFile(path), st.mtime.getTime(), dos]);
      }
    }
    return out;
  }
  function of(fs, root) {
    const enc = new TextEncoder();
    const parts = [], central = [];
    let offset = 0;
    for (const [name, bytes, mtime, dos] of walk(fs, root, '', [])) {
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
      c.setUint32(38, dos, true);  // made by MS-DOS (version 2.0): the attribute byte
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
