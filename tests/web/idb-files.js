// What the page's IndexedDB holds of the data folder: each file's path and the time IDBFS
// stored with it. IDBFS writes a file to IndexedDB (whole) only when that time changed, so two
// of these taken around a save tell which files the save moved.
async function idbFiles(page, folder = "/data") {
  return page.evaluate(folder => new Promise((resolve, reject) => {
    const open = indexedDB.open(folder);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const files = {};
      const cursor = db.transaction(["FILE_DATA"], "readonly").objectStore("FILE_DATA").openCursor();
      cursor.onerror = () => reject(cursor.error);
      cursor.onsuccess = event => {
        const at = event.target.result;
        if (!at) { db.close(); resolve(files); return; }
        files[at.key] = Number(at.value.timestamp);
        at.continue();
      };
    };
  }), folder);
}

// The files whose stored time differs between two idbFiles, and those only in the second.
function movedFiles(before, after) {
  return Object.keys(after).filter(name => before[name] !== after[name]).sort();
}

module.exports = { idbFiles, movedFiles };
