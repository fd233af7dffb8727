// The page of the virtual PC: xterm.js as the PC's terminal, the chosen program
// (?program=NAME, zbupdate when none) started in it with the machine kept in this
// browser, and the buttons that lay the demo out anew and download the machine.
'use strict';
(function () {
  const program = window.zbProgram;  // index.html's choice, which loads already
  const args = new URLSearchParams(location.search).getAll('arg');
  const status = document.getElementById('status');
  const select = document.getElementById('program');
  select.value = program;
  select.onchange = () => { location.search = '?program=' + select.value; };


  const term = new Terminal({ cols: 80, rows: 25, convertEol: true, fontFamily: 'monospace', fontSize: 16,
                              cursorStyle: 'underline', allowProposedApi: true, scrollback: 0 });
  term.open(document.getElementById('terminal'));
  // The WebGL renderer draws the half blocks of the logo without gaps; the DOM renderer
  // stays where the browser has no WebGL. It is loaded and takes over after the first
  // screen, which loading and setting up WebGL would hold back.
  // WebGL drawn in software (no graphics processor: SwiftShader, llvmpipe) costs more of
  // the main thread than the DOM renderer, so the page keeps that one then.
  function hardwareWebgl() {
    const gl = document.createElement('canvas').getContext('webgl2');
    if (!gl) return false;
    const info = gl.getExtension('WEBGL_debug_renderer_info');
    const renderer = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : '';
    return !/swiftshader|llvmpipe|softpipe|software/i.test(renderer);
  }
  function webgl() {
    if (!hardwareWebgl()) return;
    const addon = document.createElement('script');
    addon.src = 'xterm/addon-webgl.js';
    addon.onload = () => {
      try {
        const renderer = new WebglAddon.WebglAddon();
        renderer.onContextLoss(() => renderer.dispose());
        term.loadAddon(renderer);
      } catch (e) { /* no WebGL: the DOM renderer */ }
    };
    document.head.appendChild(addon);
  }

  // As many cells as the page has room for, at least the PC's 80 × 25.
  function fit() {
    const core = term._core;
    const cell = core && core._renderService && core._renderService.dimensions.css.cell;
    if (!cell || !cell.width) return;
    const box = document.getElementById('terminal');
    const cols = Math.max(20, Math.floor((box.clientWidth - 16) / cell.width));
    const rows = Math.max(5, Math.floor((box.clientHeight - 16) / cell.height));
    if (cols !== term.cols || rows !== term.rows) term.resize(cols, rows);
  }

  // Between the page and the program: keys wait in `input` until the program reads them,
  // its output goes to the terminal once the program gives the page a turn.
  const input = [];
  let output = [];
  let resized = false;
  let waking = null;
  let lastTurn = performance.now();
  const encoder = new TextEncoder();
  const turn = new MessageChannel();
  let turnDone = null;
  turn.port1.onmessage = () => { const d = turnDone; turnDone = null; if (d) d(); };

  function flush() {
    if (output.length === 0) return;
    // Bytes, not a string: UTF-8 as the program wrote it.
    term.write(new Uint8Array(output), () => {
      if (window.zbOnFrame) window.zbOnFrame();  // the benchmarks' clock
    });
    output = [];
  }
  // The WebGL renderer once the program first waits (for a key or a while), after the
  // frame that shows its screen: looking for a graphics processor takes from a few
  // milliseconds to half a second, the first time a browser sets up WebGL.
  let webglAsked = false;
  function webglAfterScreen() {
    if (webglAsked) return;
    webglAsked = true;
    requestAnimationFrame(() => setTimeout(webgl, 0));
  }
  function wake() { const w = waking; waking = null; if (w) w(); }
  function type(text) { for (const b of encoder.encode(text)) input.push(b); wake(); }

  const io = {
    readByte: () => (input.length ? input.shift() : undefined),
    writeByte: (b) => { output.push(b); },
    ready: () => (input.length ? 1 : 0) | (resized ? (resized = false, 2) : 0),
    turnDue: () => performance.now() - lastTurn >= 25,
    rows: () => term.rows,
    cols: () => term.cols,
    sleep(timeout, done) {
      flush();
      if (Module.zbDirty && (timeout < 0 || performance.now() - lastSave > 1000)) save();
      let timer = null;
      const finish = () => { if (timer !== null) clearTimeout(timer); waking = null; lastTurn = performance.now(); done(); };
      if (timeout === 0) { turnDone = finish; turn.port2.postMessage(0); return; }
      webglAfterScreen();
      waking = finish;
      if (timeout > 0) timer = setTimeout(finish, timeout);
      else zbPage.waits++;  // for the browser tests: the program waits for a key
    },
  };
  // While the program runs without waiting, the drives are written back once a second,
  // the first time a second after it started (not while it draws its first screen).
  let lastSave = 0;
  function save(done) { lastSave = performance.now(); Module.zbSave(done); }

  // xterm.js sends CR for both Enter keys and plain characters for the keypad's
  // operators: in application keypad mode, as the PC's program set it, they go as the
  // keypad's own sequences, which the key decoder reads as keypad keys.
  const keypad = { NumpadEnter: '\x1bOM', NumpadAdd: '\x1bOk', NumpadSubtract: '\x1bOm',
                   NumpadMultiply: '\x1bOj', NumpadDivide: '\x1bOo' };
  term.attachCustomKeyEventHandler((e) => {
    const seq = keypad[e.code];
    if (!seq || e.ctrlKey || e.altKey || e.metaKey) return true;
    if (e.type === 'keydown' && term.modes.applicationKeypadMode) type(seq);
    return !term.modes.applicationKeypadMode;
  });
  term.onData(type);
  term.onBinary((data) => { for (let i = 0; i < data.length; ++i) input.push(data.charCodeAt(i) & 0xff); wake(); });
  term.onTitleChange((title) => { document.title = title || 'ZBUPDATE on a virtual PC'; });
  term.onResize(() => {
    resized = true;
    if (Module.calledRun) Module._zb_page_resized();
    wake();
  });
  window.addEventListener('resize', fit);

  document.getElementById('fresh').onclick = () => { location.search = '?program=zbupdate&arg=--fresh'; };
  document.getElementById('download').onclick = () => {
    const blob = ZbZip.of(Module.FS || FS, '/pc');
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = 'zeb-pc.zip';
    a.click();
  };

  // The program's runtime (index.html started it) may be there already.
  const Module = window.Module || (window.Module = {});
  Object.assign(Module, {
    zbIo: io,
    printErr: (text) => console.error(text),
    onRuntimeInitialized() {
      fit();
      term.focus();
      status.textContent = program + ' runs';
      lastSave = performance.now();
      Module.zbStart('/zb/bin/' + program, args).then((code) => {
        flush();
        save(() => {
          status.textContent = program + ' ended (exit code ' + code + '); the machine is kept in this browser';
          window.zbEnded = code;
        });
      }, (e) => {
        flush();
        status.textContent = program + ' stopped: ' + e;
        window.zbEnded = -1;
        console.error(e);
      });
    },
  });
  // For the browser tests and the benchmarks: the terminal and the keys.
  window.zbPage = { term, type, flush, waits: 0 };
  if (Module.zbPageReady) Module.zbPageReady();
})();
