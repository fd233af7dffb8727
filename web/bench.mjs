// The page's figures (scripts/web.sh bench): navigation to the installer's first screen,
// a key to its frame, the main thread's time while the program waits, and the size of
// the page with one program, gzipped. The site is build-web/site/ (scripts/web.sh build).
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { open, site, start, waitForText } from './tests/browser.mjs';

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const env = await start();
try {
  // Navigation to the first screen: the page's own clock starts with the navigation.
  const firsts = [];
  for (let i = 0; i < 7; ++i) {
    const ctx = await env.browser.createBrowserContext();
    const page = await ctx.newPage();
    await page.setViewport({ width: 1100, height: 700 });
    // The moment the terminal has taken the frame that shows the information window.
    await page.evaluateOnNewDocument(() => {
      window.zbOnFrame = () => {
        const t = window.zbPage.term;
        for (let r = 0; r < t.rows && !window.zbFirst; ++r)
          if (t.buffer.active.getLine(r).translateToString().includes('ZBUPDATE 1.0 - DOS Downloadprogramm'))
            window.zbFirst = performance.now();
      };
    });
    await page.goto(env.url + '?program=zbupdate');
    const handle = await page.waitForFunction(() => window.zbFirst, { timeout: 30000 });
    firsts.push(await handle.jsonValue());
    await ctx.close();
  }

  const { page, context } = await open(env, '?program=zbupdate');
  await waitForText(page, 'ZBUPDATE 1.0 - DOS Downloadprogramm');
  // Idle: the program waits for a key; the main thread's busy time over 3 s, once the
  // WebGL renderer has taken over.
  await new Promise((r) => setTimeout(r, 2000));
  const before = await page.metrics();
  await new Promise((r) => setTimeout(r, 3000));
  const after = await page.metrics();
  const idle = (after.TaskDuration - before.TaskDuration) / (after.Timestamp - before.Timestamp);

  // Key to frame: a key typed into the page until the program's frame for it reaches the
  // terminal (Down and Up move the bar of the main panel's source list).
  await page.keyboard.press('Enter');
  await waitForText(page, 'Installation der Zebulatur');
  await new Promise((r) => setTimeout(r, 300));
  const keys = await page.evaluate(async () => {
    const times = [];
    const term = zbPage.term, write = term.write.bind(term);
    let pending = null;
    term.write = (data, cb) => { if (pending) { pending(performance.now()); pending = null; } return write(data, cb); };
    for (let i = 0; i < 60; ++i) {
      const frame = new Promise((resolve) => { pending = resolve; });
      const t0 = performance.now();
      zbPage.type(i % 2 ? '\x1b[A' : '\x1b[B');
      times.push((await frame) - t0);
      await new Promise((r) => setTimeout(r, 10));
    }
    term.write = write;
    return times;
  });
  await context.close();

  // The page with one program, each file gzipped as a server would send it; the WebGL
  // renderer loads after the first screen, and only where a graphics processor draws.
  const files = ['index.html', 'page.js', 'page.css', 'zip.js', 'xterm/xterm.js', 'xterm/xterm.css',
                 'zbupdate.js', 'zbupdate.wasm', 'zbupdate.data', 'xterm/addon-webgl.js'];
  const sizes = Object.fromEntries(files.map((f) => [f, gzipSync(readFileSync(join(site, f)), { level: 9 }).length]));
  const total = Object.values(sizes).reduce((a, b) => a + b, 0) - sizes['xterm/addon-webgl.js'];

  console.log(`navigation to the first screen: median ${median(firsts).toFixed(0)} ms (${firsts.map((t) => t.toFixed(0)).join(', ')})`);
  console.log(`key to frame: median ${median(keys).toFixed(2)} ms, max ${Math.max(...keys).toFixed(2)} ms (${keys.length} keys)`);
  console.log(`idle main thread: ${(100 * idle).toFixed(2)} % of 3 s`);
  const kib = (bytes) => (bytes / 1024).toFixed(0) + ' KiB';
  console.log(`the page with zbupdate, gzipped: ${kib(total)} (${(total / 1000).toFixed(0)} kB; wasm ${kib(sizes['zbupdate.wasm'])}, ` +
              `xterm.js ${kib(sizes['xterm/xterm.js'])}), and ${kib(sizes['xterm/addon-webgl.js'])} more for the WebGL renderer ` +
              `where a graphics processor draws`);
} finally {
  await env.close();
}
