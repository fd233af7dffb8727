// Runs before the program's runtime starts (emscripten's --pre-js): standard input,
// output and error are the page's terminal (Module.zbIo, from site/page.js), the drives of the
// user's machine lie in /pc, kept in the browser's IndexedDB, and the program starts
// when the page calls Module.zbStart.
Module['noInitialRun'] = true;
Module['preRun'] = (Module['preRun'] || []).concat(function () {
  // The page loads the program beside xterm.js: the runtime waits for the page's terminal
  // (page.js calls zbPageReady), reading the drives meanwhile.
  if (!Module['zbIo']) {
    addRunDependency('zb-page');
    Module['zbPageReady'] = function () { removeRunDependency('zb-page'); };
  }
  // The standard streams stay terminals (a program asks), with the page's terminal behind.
  [TTY.default_tty_ops, TTY.default_tty1_ops].forEach(function (ops) {
    ops.get_char = function () { return Module['zbIo'].readByte(); };  // undefined: nothing yet
    ops.put_char = function (tty, b) { Module['zbIo'].writeByte(b); };
    ops.fsync = function () {};
  });
  ENV['TERM'] = 'xterm-256color';
  ENV['COLORTERM'] = 'truecolor';  // xterm.js shows 24-bit colour: the VGA palette as it is
  ENV['HOME'] = '/pc';
  // Whatever changes a file or folder marks the drives for writing back.
  ['write', 'close', 'rename', 'unlink', 'rmdir', 'mkdir', 'chmod', 'truncate', 'utime', 'setxattr'].forEach(function (name) {
    var call = FS[name];
    if (call) FS[name] = function () { Module['zbDirty'] = true; return call.apply(this, arguments); };
  });
  FS.mkdir('/pc');
  FS.mount(IDBFS, {}, '/pc');
  addRunDependency('zb-drives');
  FS.syncfs(true, function (e) {
    if (e) err('The machine kept in this browser could not be read: ' + e);
    removeRunDependency('zb-drives');
  });
});

// Writes the drives back to IndexedDB; `done` after.
Module['zbSave'] = function (done) {
  Module['zbDirty'] = false;
  FS.syncfs(false, function (e) {
    if (e) err('The machine could not be kept in this browser: ' + e);
    if (done) done(e);
  });
};

// Runs the program's main with `args` (after its own path); resolves with its exit
// status once it has really ended (callMain returns at the program's first wait).
Module['zbStart'] = function (path, args) {
  FS.chdir('/pc');
  var argv = [path].concat(args);
  var pointers = _malloc(4 * (argv.length + 1));
  argv.forEach(function (a, i) { HEAP32[(pointers >> 2) + i] = allocateUTF8(a); });
  HEAP32[(pointers >> 2) + argv.length] = 0;
  return Promise.resolve()
    .then(function () { return ccall('main', 'number', ['number', 'number'], [argv.length, pointers], { async: true }); })
    .catch(function (e) {
      if (e instanceof ExitStatus) return e.status;
      throw e;
    });
};
