// The page's side of the program's waits and of the terminal's size (emscripten's
// --js-library): both go to Module.zbIo, which the page (site/page.js) sets up.
mergeInto(LibraryManager.library, {
  // The ready bits (1: keys, 2: a new size) after waiting at most `timeout` ms (-1: as
  // long as it takes). With 0, the page still gets a turn when one is due, so that a
  // program that never waits never freezes it.
  zb_page_wait__deps: ['$Asyncify'],
  zb_page_wait: function (timeout) {
    var io = Module['zbIo'];
    // While the program's stack is wound up again after a wait, only handleSleep may
    // answer: it hands back what the wait ended with.
    if (Asyncify.state === Asyncify.State.Normal) {
      var ready = io.ready();
      if (ready || (timeout === 0 && !io.turnDue())) return ready;
    }
    return Asyncify.handleSleep(function (wakeUp) {
      io.sleep(timeout, function () { wakeUp(io.ready()); });
    });
  },
  // The terminal's rows × 65536 + columns.
  zb_page_size: function () {
    var io = Module['zbIo'];
    return io.rows() * 65536 + io.cols();
  },
});
