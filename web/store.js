// The player's progress in the browser: the game's preference store file,
// kept whole in IndexedDB. A copy counts as saved only when its transaction
// completes (the browser has it on disk then); until then, and after a
// refusal (full storage, storage switched off), the newest copy waits in
// memory and is tried again: at the next save, when the page is hidden, and
// every few seconds.
'use strict';

window.DecantStore = (function () {
  const DB = 'decant';
  const FILES = 'files';
  const RETRY_MS = 5000;

  let db = null;          // the open database, or null when there is none
  let pending = null;     // the newest copy not yet saved
  let writing = false;    // a transaction is under way
  let wanted = 0;         // copies asked for
  let saved = 0;          // the newest copy on disk
  let problem = null;     // null, 'full' or 'unavailable'
  let retry = 0;
  const listeners = [];

  const tell = (what) => { for (const f of listeners) f(what); };

  function openDb() {
    return new Promise((resolve, reject) => {
      let request;
      try {
        request = indexedDB.open(DB, 1);
      } catch (e) {
        reject(e);
        return;
      }
      request.onupgradeneeded = () => request.result.createObjectStore(FILES);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
      request.onblocked = () => reject(new Error('the database is blocked'));
    });
  }

  function read(key) {
    return new Promise((resolve, reject) => {
      const request = db.transaction(FILES, 'readonly').objectStore(FILES).get(key);
      request.onsuccess = () => resolve(request.result === undefined ? null : request.result);
      request.onerror = () => reject(request.error);
    });
  }

  function refused(error) {
    const full = error && (error.name === 'QuotaExceededError' ||
                           (error.inner && error.inner.name === 'QuotaExceededError'));
    const now = full ? 'full' : 'unavailable';
    if (problem !== now) {
      problem = now;
      tell(now);
    }
    clearTimeout(retry);
    retry = setTimeout(write, RETRY_MS);
  }

  function write() {
    if (writing || !pending || !db) return;
    const copy = pending;
    const number = wanted;
    writing = true;
    let tx;
    try {
      tx = db.transaction(FILES, 'readwrite', { durability: 'strict' });
      tx.objectStore(FILES).put(copy.bytes, copy.key);
      // Committed now rather than when the page next yields: a page being
      // unloaded may not get that far.
      if (tx.commit) tx.commit();
    } catch (e) {
      writing = false;
      refused(e);
      return;
    }
    tx.oncomplete = () => {
      writing = false;
      saved = Math.max(saved, number);
      if (pending === copy) pending = null;
      if (problem) {
        problem = null;
        tell('saved');
      }
      write();
    };
    tx.onabort = () => {
      writing = false;
      refused(tx.error);
    };
  }

  document.addEventListener('visibilitychange', () => { if (document.hidden) write(); });

  return {
    // Opens the store and reads the copy kept under `key` (a Uint8Array, or
    // null when there is none). `legacy` names an older local-storage copy
    // (Base64) read when the database holds none. Rejects when the browser
    // gives the page no storage at all.
    open: async (key, legacy) => {
      db = await openDb();
      let bytes = await read(key);
      if (bytes === null && legacy) {
        let text = null;
        try { text = localStorage.getItem(legacy); } catch (e) { /* no local storage either */ }
        if (text !== null) bytes = Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
      }
      return bytes === null ? null : new Uint8Array(bytes);
    },
    // Keeps `bytes` (a copy of them) under `key`; returns the copy's number.
    save: (key, bytes) => {
      pending = { key, bytes: new Uint8Array(bytes) };
      ++wanted;
      if (!db) {
        refused(new Error('no database'));
        return wanted;
      }
      write();
      return wanted;
    },
    // Saved: every copy asked for is on disk.
    state: () => ({ wanted, saved, problem, available: db !== null }),
    // f('full' | 'unavailable' | 'saved') when storage refuses or takes copies again.
    onChange: (f) => listeners.push(f),
  };
})();
