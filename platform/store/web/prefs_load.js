// Loads the preferences store before main() runs. IndexedDB answers only
// asynchronously and the engine's store (prefs.cpp beside this file) is
// synchronous, so every record is read here, once, before the game starts;
// afterwards every write goes out at once as its own transaction.
// Module.sgPrefs: {db, values (Map of key to text), damaged ([key, value] of
// records that are not text), error, pending, written, failed}.
(function () {
  var kDatabase = 'sanguo-dozer', kStore = 'prefs';
  if (!Module['preRun']) Module['preRun'] = [];
  else if (typeof Module['preRun'] === 'function') Module['preRun'] = [Module['preRun']];
  Module['preRun'].push(function () {
    var store = Module['sgPrefs'] = {db: null, values: new Map(), damaged: [], error: '', pending: 0, written: 0, failed: 0};
    addRunDependency('sg-prefs');
    var finished = false;
    function done(error) {
      if (finished) return;
      finished = true;
      if (error) store.error = String(error);
      removeRunDependency('sg-prefs');
    }
    var request;
    try {
      if (typeof indexedDB === 'undefined') return done('this browser has no IndexedDB');
      request = indexedDB.open(kDatabase, 1);
    } catch (e) {
      return done(e);  // storage refused (a private window, a blocked site)
    }
    request.onupgradeneeded = function () { request.result.createObjectStore(kStore); };
    request.onerror = function () { done(request.error); };
    request.onblocked = function () { done('the save is held open by an older page of the game'); };
    request.onsuccess = function () {
      var db = request.result;
      // Another page of the game upgrading the store: this one lets go.
      db.onversionchange = function () { db.close(); store.db = null; };
      var tx;
      try {
        tx = db.transaction(kStore, 'readonly');
      } catch (e) {
        return done(e);
      }
      var cursor = tx.objectStore(kStore).openCursor();
      cursor.onsuccess = function () {
        var c = cursor.result;
        if (!c) return;
        if (typeof c.key === 'string' && typeof c.value === 'string') store.values.set(c.key, c.value);
        else store.damaged.push([c.key, c.value]);
        c.continue();
      };
      tx.oncomplete = function () { store.db = db; done(); };
      tx.onerror = tx.onabort = function () { done(tx.error); };
    };
  });
})();
