// The page around the game: its command line from the address, the files that command line names,
// the stored data folder, the loading bar and the closing card. (SDL's audio starts itself at the
// first touch, key or click.)
"use strict";
(function () {
  // "?--seed+7&--trace+console": words split at '+' and '&', each URL-decoded.
  const words = location.search.slice(1).split(/[+&]/).filter((word) => word !== "")
    .map(decodeURIComponent);
  // Options that name a file: the page fetches it (an address relative to the page) first.
  const fileOptions = new Set(["--script", "--settings"]);
  const storedFolder = "/data";
  const loading = document.getElementById("loading");
  const loaded = document.getElementById("loaded");
  const status = document.getElementById("status");

  let persisting = false;
  let persistAgain = false;
  let lastStamp = "";
  let running = false;

  // What the data folder holds now: each file's name, size and time of its last write.
  function stamp() {
    let text = "";
    const walk = (folder) => {
      for (const name of Module.FS.readdir(folder)) {
        if (name === "." || name === "..") continue;
        const path = folder + "/" + name;
        const info = Module.FS.stat(path);
        if (Module.FS.isDir(info.mode)) walk(path);
        else text += path + ":" + info.size + ":" + info.mtime.getTime() + ";";
      }
    };
    walk(storedFolder);
    return text;
  }

  function persist(done) {
    if (persisting) {
      persistAgain = true;
      return;
    }
    persisting = true;
    Module.FS.syncfs(false, (error) => {
      persisting = false;
      if (error) console.warn("quenzo: could not store the data folder: " + error);
      if (persistAgain) {
        persistAgain = false;
        persist(done);
      } else if (done) {
        done();
      }
    });
  }

  const Module = {
    arguments: words,
    canvas: document.getElementById("canvas"),
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
    setStatus: (text) => {
      const progress = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (progress) loaded.style.width = (100 * progress[1] / progress[2]) + "%";
      status.textContent = text ? "Loading…" : "Starting…";
    },
    preRun: [() => {
      Module.addRunDependency("quenzo-stored-folder");
      Module.FS.mkdir(storedFolder);
      Module.FS.mount(Module.FS.filesystems.IDBFS, {}, storedFolder);
      Module.FS.syncfs(true, (error) => {
        if (error) console.warn("quenzo: could not load the stored data folder: " + error);
        lastStamp = stamp();
        Module.removeRunDependency("quenzo-stored-folder");
      });
      Module.FS.mkdir("/page-files");
      words.forEach((word, index) => {
        if (!fileOptions.has(words[index - 1])) return;
        const path = "/page-files/" + index + "-" + word.replace(/[^A-Za-z0-9._-]/g, "_");
        Module.addRunDependency(path);
        fetch(word, {cache: "no-store"})
          .then((response) => {
            if (!response.ok) throw new Error("HTTP " + response.status);
            return response.arrayBuffer();
          })
          .then((bytes) => { Module.FS.writeFile(path, new Uint8Array(bytes)); words[index] = path; })
          .catch((error) => console.warn("quenzo: could not fetch " + word + ": " + error))
          .finally(() => Module.removeRunDependency(path));
      });
    }],
    // After every frame: a changed data folder goes on to the browser's storage.
    quenzoPersist: () => {
      const now = stamp();
      if (now === lastStamp) return;
      lastStamp = now;
      persist();
    },
    // The data folder's last change is not in the browser's storage yet.
    quenzoStoring: () => persisting || persistAgain,
    onRuntimeInitialized: () => {
      running = true;
      Module.quenzoRuntimeAt = performance.now();
    },
    quenzoFirstFrame: () => {
      Module.quenzoFirstFrameAt = performance.now();
      loading.hidden = true;
    },
    quenzoEnded: (status) => {
      Module.quenzoExitStatus = status;
      const show = () => {
        document.getElementById("canvas").hidden = true;
        loading.hidden = true;
        document.getElementById("ended").hidden = false;
        console.log("quenzo: ended (" + status + ")");
      };
      if (Module.FS.analyzePath(storedFolder).exists) persist(show);
      else show();
    },
  };
  window.Module = Module;
  // A tab that is closed or hidden stores what it has at once.
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden" && running) persist();
  });

  const script = document.createElement("script");
  script.src = "quenzo.js";
  document.body.appendChild(script);
})();
