// What the browser tests share: the site served on 127.0.0.1, Debian's Chromium driven
// by puppeteer-core, and the page's terminal read as a user sees it.
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { serve } from '../serve.mjs';

export const repo = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const site = process.env.ZB_SITE ?? join(repo, 'build-web', 'site');

// Chromium from $CHROMIUM, else the first on PATH.
function chromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* not this one */ }
  }
  throw new Error('no Chromium on PATH (apt-get install chromium, or set CHROMIUM)');
}

// The site and a browser; close() ends both.
export async function start() {
  if (!existsSync(join(site, 'index.html'))) throw new Error(`no site in ${site}: run scripts/web.sh build`);
  const server = await serve(site, 0);
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader'];
  // Chromium's sandbox does not start as root; a user keeps it where the machine lets
  // it start (it needs user namespaces), else goes without it and says so.
  const root = process.getuid?.() === 0;
  if (root) args.push('--no-sandbox');
  const launch = (more) => puppeteer.launch({ executablePath: chromium(), headless: true, args: [...args, ...more] });
  let browser;
  try {
    browser = await launch([]);
  } catch (e) {
    if (root || !/sandbox/i.test(e.message)) throw e;
    console.warn(`Chromium's sandbox does not start here, the tests run without it: ${e.message.split('\n')[0]}`);
    browser = await launch(['--no-sandbox']);
  }
  const url = `http://127.0.0.1:${server.address().port}/`;
  return { browser, url, close: async () => { await browser.close(); server.close(); } };
}

// A page of its own browser context (its own IndexedDB) showing `program`.
export async function open(env, query, context) {
  const ctx = context ?? (await env.browser.createBrowserContext());
  const page = await ctx.newPage();
  page.on('pageerror', (e) => console.error('page error:', e.message));
  await page.setViewport({ width: 1100, height: 700 });
  await page.goto(env.url + query);
  await page.waitForFunction(() => window.zbPage && window.Module && Module.calledRun, { timeout: 30000 });
  return { page, context: ctx };
}

// The terminal's rows as text, once it has taken in what the program wrote.
export function rows(page) {
  return page.evaluate(async () => {
    const t = zbPage.term;
    await new Promise((parsed) => t.write('', parsed));
    const b = t.buffer.active, out = [];
    for (let i = 0; i < t.rows; ++i) out.push(b.getLine(b.viewportY + i).translateToString(true));
    return out;
  });
}

// The PC's 80 × 25 screen, centred in the terminal, each row without its trailing blanks.
export async function pcScreen(page) {
  const all = await rows(page);
  const size = await page.evaluate(() => [zbPage.term.rows, zbPage.term.cols]);
  const top = Math.floor((size[0] - 25) / 2), left = Math.floor((size[1] - 80) / 2);
  return all.slice(top, top + 25).map((r) => r.padEnd(left + 80).slice(left, left + 80).trimEnd());
}

// Waits until the terminal shows `text` (a string or a RegExp), on a row or wrapped.
export async function waitForText(page, text, timeout = 20000) {
  const until = Date.now() + timeout;
  for (;;) {
    const screen = (await rows(page)).join('\n');
    // A text wrapped over rows is found too.
    const flowing = screen.replace(/\s+/g, ' ');
    const found = (s) => (typeof text === 'string' ? s.includes(text) : text.test(s));
    if (found(screen) || found(flowing)) return screen;
    if (Date.now() > until) throw new Error(`the page did not show ${text}; it shows:\n${screen}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// Waits until the program has ended; its exit status.
export async function ended(page, timeout = 20000) {
  await page.waitForFunction(() => window.zbEnded !== undefined, { timeout });
  return page.evaluate(() => window.zbEnded);
}

// Ctrl+] and then `key`: the second binding of a key the browser keeps for itself.
export async function platformKey(page, key) {
  await page.keyboard.down('Control');
  await page.keyboard.press('BracketRight');
  await page.keyboard.up('Control');
  await page.keyboard.press(key);
}
