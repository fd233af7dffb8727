// The PC in a real browser: the page of the site in build-web/site/ (scripts/web.sh build)
// in Debian's Chromium, keys typed as a user types them, the terminal's cells read back.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { ended, open, pcScreen, platformKey, repo, rows, start, waitForText } from './browser.mjs';

let env;
before(async () => { env = await start(); });
after(async () => { await env?.close(); });

const shots = join(repo, 'build-web', 'test-shots');
mkdirSync(shots, { recursive: true });

// The screen the native program shows after the same keys (its --screen dump).
function nativeScreen(program, keys) {
  const bin = process.env.BIN_DIR ?? join(repo, 'build', 'bin');
  const work = mkdtempSync(join(tmpdir(), 'zb-web-'));
  try {
    execFileSync(join(bin, program), ['--root', join(work, 'pc'), '--keys', keys, '--screen', join(work, 'screen.txt')],
                 { stdio: 'ignore' });
  } catch (e) {
    if (e.status !== 125) throw e;  // 125: the keys ran out, as meant
  }
  const text = readFileSync(join(work, 'screen.txt'), 'utf8');
  rmSync(work, { recursive: true, force: true });
  return text.split('\n').slice(0, 25).map((r) => r.trimEnd());
}

test('the installer\'s first screen is the one the native program shows, centred, with the title', async () => {
  const { page, context } = await open(env, '?program=zbupdate');
  await waitForText(page, 'ZBUPDATE 1.0 - DOS Downloadprogramm');
  assert.deepEqual(await pcScreen(page), nativeScreen('zbupdate', ''));
  assert.match(await page.title(), /ZBUPDATE\.EXE.*A: a/);
  await page.screenshot({ path: join(shots, 'information.png') });
  await context.close();
});

for (const [program, shown] of [['zbdos', 'C:\\>'], ['pmdemo', '']]) {
  test(`${program}'s first screen is the one the native program shows`, async () => {
    const { page, context } = await open(env, `?program=${program}`);
    await page.waitForFunction(() => zbPage.waits > 0, { timeout: 20000 });
    if (shown) await waitForText(page, shown);
    assert.deepEqual(await pcScreen(page), nativeScreen(program, ''));
    await context.close();
  });
}

test('logo plays and ends by itself', async () => {
  const { page, context } = await open(env, '?program=logo');
  assert.equal(await ended(page, 30000), 0);
  assert.match((await rows(page)).join('\n'), /LOGO ended with exit code 0/);
  await context.close();
});

test('a diskette installation by keys is still there after a reload', async () => {
  const { page, context } = await open(env, '?program=zbupdate');
  await waitForText(page, 'ZBUPDATE 1.0 - DOS Downloadprogramm');
  await platformKey(page, '4');  // diskette 1 of the split package
  await page.waitForFunction(() => document.title.endsWith('A: disk1'));
  await page.keyboard.press('Enter');
  await waitForText(page, 'Installation der Zebulatur');
  // Keypad Enter starts the installation from the first field, where Enter would only
  // go on to the next field.
  await page.keyboard.press('NumpadEnter');
  await waitForText(page, 'Verzeichnis anlegen');
  await page.keyboard.press('Enter');
  await waitForText(page, 'Bitte ZEB Diskette 2 einlegen!', 30000);
  await platformKey(page, '4');
  await page.keyboard.press('Enter');
  await waitForText(page, 'Weiter mit beliebiger Taste', 30000);
  await page.keyboard.press('x');
  assert.equal(await ended(page), 0);
  const report = (await rows(page)).join('\n');
  assert.match(report, /ZBUPDATE ended with exit code 0: the installation is done/);
  assert.doesNotMatch(report, /zeb-pc\//, 'the closing report names no host folders');

  await page.goto(env.url + '?program=zbdos');
  await waitForText(page, 'C:\\>');
  await page.keyboard.type('DIR C:\\ZEB\n');
  const listing = await waitForText(page, /ZB\s+EXE/);
  assert.match(listing, /ZBUPDATE\s+EXE|ZB\s+EXE/);
  await context.close();
});

// A row of the terminal that holds `text` alone.
const row = (text) => new RegExp(`^\\s*${text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}\\s*$`, 'm');

// Types `lines` at zbdos's prompt, the last one EXIT, and waits for the program's end.
async function session(page, lines) {
  await waitForText(page, 'C:\\>');
  await page.keyboard.type([...lines, 'EXIT', ''].join('\n'));
  assert.equal(await ended(page), 0);
}

test('the H, S and A attributes a DOS program sets go with their files and are there after a reload', async () => {
  // A real DOS program that sets and shows attributes (ATTRS.COM, assembled by the native
  // build from tests/cpu/programs/), copied to drive C: while no program runs, as a user
  // would copy it there; C:'s folder is the one where DOS has just made GEHEIM.TXT.
  const programs = process.env.DOS_PROGRAMS ?? join(repo, 'build', 'dos_programs');
  const attrs = [...readFileSync(join(programs, 'ATTRS.COM'))];
  const { page, context } = await open(env, '?program=zbdos');
  await session(page, ['ECHO x>GEHEIM.TXT']);
  await page.evaluate((bytes) => {
    const find = (dir) => {
      for (const name of FS.readdir(dir)) {
        if (name === '.' || name === '..') continue;
        const path = dir + '/' + name;
        if (FS.isDir(FS.lstat(path).mode)) {
          const found = find(path);
          if (found) return found;
        } else if (name.toUpperCase() === 'GEHEIM.TXT') {
          return dir;
        }
      }
      return null;
    };
    FS.writeFile(find('/pc') + '/ATTRS.COM', new Uint8Array(bytes));
    return new Promise((done) => Module.zbSave(done));
  }, attrs);

  await page.goto(env.url + '?program=zbdos');
  await session(page, ['ECHO x>SYSTEM.TXT', 'ECHO x>ALT.TXT', 'ECHO x>WEG.TXT', 'ATTRS H GEHEIM.TXT',
                       'ATTRS S SYSTEM.TXT', 'ATTRS - ALT.TXT', 'REN ALT.TXT NEU.TXT', 'ECHO x>ALT.TXT',
                       'ATTRS - WEG.TXT', 'DEL WEG.TXT', 'ECHO x>WEG.TXT']);

  await page.goto(env.url + '?program=zbdos');
  await waitForText(page, 'C:\\>');
  await page.keyboard.type('CLS\nATTRS GEHEIM.TXT\nATTRS SYSTEM.TXT\nATTRS NEU.TXT\nATTRS ALT.TXT\nATTRS WEG.TXT\n');
  const shown = await waitForText(page, /^\s*WEG\.TXT /m);
  for (const line of ['GEHEIM.TXT -H--', 'SYSTEM.TXT --S-', 'NEU.TXT ----', 'ALT.TXT ---A', 'WEG.TXT ---A'])
    assert.match(shown, row(line), line);
  // DIR leaves the hidden and the system file out.
  await page.keyboard.type('CLS\nDIR *.TXT\nECHO ende\n');
  const listing = await waitForText(page, row('ende'));
  assert.match(listing, /NEU\s+TXT/);
  assert.doesNotMatch(listing, /(GEHEIM|SYSTEM)\s+TXT/);
  // The machine's download carries each file's attribute byte and not the page's own files.
  const central = await page.evaluate(async () => {
    const zip = new DataView(await ZbZip.of(Module.FS || FS, '/pc').arrayBuffer());
    const entries = {};
    let at = zip.getUint32(zip.byteLength - 6, true);
    for (let left = zip.getUint16(zip.byteLength - 12, true); left > 0; --left) {
      const length = zip.getUint16(at + 28, true);
      const name = new TextDecoder().decode(new Uint8Array(zip.buffer, at + 46, length));
      entries[name.split('/').pop().toUpperCase()] = [zip.getUint8(at + 5), zip.getUint32(at + 38, true)];
      at += 46 + length + zip.getUint16(at + 30, true) + zip.getUint16(at + 32, true);
    }
    return entries;
  });
  for (const [name, bits] of [['GEHEIM.TXT', 0x02], ['SYSTEM.TXT', 0x04], ['NEU.TXT', 0x00], ['ALT.TXT', 0x20]])
    assert.deepEqual(central[name], [0, bits], name);  // made by MS-DOS, its attributes
  assert.ok(!Object.keys(central).some((name) => name.includes('ATTRIBUTES')), 'no attributes file in the ZIP');
  await context.close();
});

test('a paste reaches the prompt as typed lines', async () => {
  const { page, context } = await open(env, '?program=zbdos');
  await waitForText(page, 'C:\\>');
  await page.evaluate(() => zbPage.term.paste('ECHO eins\rECHO zwei\r'));
  await waitForText(page, 'C:\\>ECHO zwei');
  const screen = await pcScreen(page);
  assert.deepEqual(screen.slice(screen.indexOf('C:\\>ECHO eins'), screen.indexOf('C:\\>ECHO eins') + 5),
                   ['C:\\>ECHO eins', 'eins', '', 'C:\\>ECHO zwei', 'zwei']);
  await context.close();
});

test('a page too small for the PC shows the notice, and the screen again once it is large enough', async () => {
  const { page, context } = await open(env, '?program=zbdos');
  await waitForText(page, 'C:\\>');
  await page.setViewport({ width: 500, height: 300 });
  await waitForText(page, /The PC's screen needs 80 x 25 characters; this terminal has \d+ x \d+/);
  await page.setViewport({ width: 1100, height: 700 });
  await waitForText(page, 'C:\\>');
  await context.close();
});

test('Ctrl+] then 9 ends a batch file that loops for ever, and the page stays responsive', async () => {
  const { page, context } = await open(env, '?program=zbdos');
  await waitForText(page, 'C:\\>');
  await page.keyboard.type('ECHO :A>LOOP.BAT\nECHO GOTO A>>LOOP.BAT\nLOOP\n');
  await new Promise((r) => setTimeout(r, 500));
  const t0 = Date.now();
  await page.evaluate(() => 1);
  assert.ok(Date.now() - t0 < 1000, 'the page answers while the loop runs');
  await platformKey(page, '9');
  assert.equal(await ended(page, 10000), 130);
  await context.close();
});
