// Runs inside the game's script before main(): the command line from the page's address, and
// the player's folder kept in the browser's storage (IndexedDB).
(function () {
  var USER_DIR = '/userdata';

  // ?autoplay=ID lets the robot play that picture; ?fill=auto|hand picks the fill mode;
  // ?svg=ID plays that picture in place of each level opened, as --svg does on the desktop (a
  // first visit opens a level at once, a returning player starts on the album list and gets
  // the picture from the first album tapped); ?debug=1 is the Debug run mode (debug button and
  // panel, every log line, the console on F1). Anything else in the address is ignored.
  var args = [];
  var query = new URLSearchParams((typeof location !== 'undefined' && location.search) || '');
  var auto = query.get('autoplay');
  if (auto !== null) {
    args.push('--autoplay');
    if (/^[0-9]{1,8}$/.test(auto)) args.push('--svg', auto);
  } else if (/^[0-9]{1,8}$/.test(query.get('svg') || '')) {
    args.push('--svg', query.get('svg'));
  }
  var fill = query.get('fill');
  if (fill === 'auto' || fill === 'hand') args.push('--fill', fill);
  if (query.get('debug') === '1') args.push('--debug');
  Module['arguments'] = (Module['arguments'] || []).concat(args);

  function report(line) {
    if (Module['onStorageProblem']) Module['onStorageProblem'](line);
    console.warn(line);
  }

  // Writes into the player's folder are copied to IndexedDB shortly after they happen (and
  // when the page is hidden); a failing copy is reported once and the game plays on.
  var syncTimer = null, syncing = false, again = false, reported = false;
  function sync() {
    syncTimer = null;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err && !reported) {
        reported = true;
        report('Storage: the browser refused to keep the saved game (' + (err.message || err) + '); playing on without saving');
      }
      if (!err) Module['storageSyncs'] = (Module['storageSyncs'] || 0) + 1;
      if (again) { again = false; scheduleSync(); }
    });
  }
  function scheduleSync() {
    if (Module['storageReady'] && !syncTimer) syncTimer = setTimeout(sync, 250);
  }
  Module['syncStorage'] = scheduleSync;
  // True when every write so far has been offered to IndexedDB (the browser test waits on it).
  Module['storageIdle'] = function () { return !syncTimer && !syncing && !again; };

  function underUserDir(stream) {
    return stream && stream.path && stream.path.indexOf(USER_DIR + '/') === 0;
  }

  Module['preRun'] = (Module['preRun'] || []).concat([function () {
    ENV['GAME_USER_DATA_DIR'] = USER_DIR;
    FS.mkdir(USER_DIR);
    var writers = ['write', 'close', 'rename', 'unlink', 'truncate', 'ftruncate'];
    writers.forEach(function (name) {
      var original = FS[name];
      FS[name] = function () {
        var result = original.apply(FS, arguments);
        var target = arguments[0];
        if (underUserDir(target) || (typeof target === 'string' && target.indexOf(USER_DIR + '/') === 0) ||
            (typeof target === 'number')) scheduleSync();
        return result;
      };
    });
    if (typeof indexedDB === 'undefined' || !indexedDB) {
      report('Storage: this browser has no IndexedDB; playing on without saving');
      return;
    }
    try {
      FS.mount(IDBFS, {}, USER_DIR);
    } catch (e) {
      report('Storage: the saved game cannot be opened (' + e + '); playing on without saving');
      return;
    }
    addRunDependency('userdata');
    FS.syncfs(true, function (err) {
      if (err) report('Storage: the saved game could not be read (' + (err.message || err) + '); playing on without saving');
      else Module['storageReady'] = true;
      removeRunDependency('userdata');
    });
  }]);

  if (typeof document !== 'undefined') {
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden' && Module['storageReady']) sync();
    });
  }
})();
