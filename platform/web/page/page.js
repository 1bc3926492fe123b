// The page around the viewer. It fetches the three mesh files from its own
// folder (the program's folder of the web) and starts the viewer's module on
// them; a dropped model is converted in a worker of its own and shown in a
// fresh viewer, three dropped .sng files are shown as they are. Each mesh
// gets a viewer of its own, as each folder does on the desktop: the one
// before is closed as its window would be.
"use strict";

const MESH_FILES = ["Vertices.sng", "Normals.sng", "Colors.sng"];
// What a model may bring along beside it: never the model itself.
const COMPANION = /\.(mtl|bin|png|jpe?g|bmp|tga|gif|dds|ktx2?|webp|tiff?|sng)$/i;

const screen = document.getElementById("screen");
const status = document.getElementById("status");
const conversion = document.getElementById("conversion");
const progress = document.getElementById("progress");
const saved = document.getElementById("saved");

function say(element, state, text) {
  element.dataset.state = state;
  element.textContent = text;
}

// ---- The viewer --------------------------------------------------------

let viewer = null;  // the running viewer: { module, closing }

// A new canvas for each viewer: a WebGL context belongs to its canvas.
function freshCanvas() {
  const old = document.getElementById("canvas");
  const canvas = document.createElement("canvas");
  canvas.id = "canvas";
  canvas.width = old.width;
  canvas.height = old.height;
  old.replaceWith(canvas);
  return canvas;
}

// Hands the module one file as the page got it: its bytes, or why none came.
function handOver(module, file) {
  if (file.failure !== undefined) {
    module.ccall("sngviewPageFile", null, ["string", "number", "number", "string"], [file.name, 0, 0, file.failure]);
    return;
  }
  const bytes = new Uint8Array(file.bytes);
  const address = module._malloc(Math.max(bytes.length, 1));
  if (address === 0) {
    module.ccall("sngviewPageFile", null, ["string", "number", "number", "string"],
      [file.name, 0, 0, `the page has no memory for its ${bytes.length} bytes`]);
    return;
  }
  module.HEAPU8.set(bytes, address);
  module.ccall("sngviewPageFile", null, ["string", "number", "number", "number"],
    [file.name, address, bytes.length, 0]);
  module._free(address);
}

// Ends the running viewer as closing its window does, and waits for it.
function closeViewer() {
  if (viewer === null)
    return Promise.resolve();
  const closing = viewer;
  return new Promise(resolve => {
    closing.closing = resolve;
    closing.module._sngviewClose();
  });
}

// Whether the browser gives pages WebGL, which the viewer draws with.
function haveWebGL() {
  return document.createElement("canvas").getContext("webgl") !== null;
}

let starting = Promise.resolve();  // the viewer being started, one at a time

// Starts a viewer on `files` ({name, bytes} or {name, failure}), read as if
// they lay in `folder`; `label` says what they are. Starts wait for the one
// before them, so that only one viewer ever runs.
function startViewer(folder, files, label) {
  starting = starting.then(() => startViewerNow(folder, files, label));
  return starting;
}

async function startViewerNow(folder, files, label) {
  await closeViewer();
  if (!haveWebGL()) {
    say(status, "failed", "sngview: this browser gives the page no WebGL, which the viewer draws with " +
      "(it may be turned off in the browser's settings)");
    return;
  }
  say(status, "loading", `Starting the viewer on ${label}…`);
  let failure = null;
  const running = {
    module: null,
    closing: null,
  };
  const module = await createViewer({
    canvas: freshCanvas(),
    programFolder: folder,
    reportError: line => { failure = line; },
    onStopped: () => {
      if (viewer === running)
        viewer = null;
      if (running.closing !== null) {
        running.closing();
        return;
      }
      say(status, "stopped", "sngview stopped: Esc ends the viewer, and a page cannot close its tab. " +
        "Reload the page, or drop a model, to start again.");
    },
    print: text => console.log(text),
    printErr: text => console.warn(text),
  });
  running.module = module;
  for (const file of files)
    handOver(module, file);
  viewer = running;
  // Startup runs to the frame loop, which the browser then calls once an
  // animation frame, or ends with the error report.
  module.callMain([]);
  if (failure !== null) {
    viewer = null;
    say(status, "failed", failure);
  } else if (viewer === running) {
    say(status, "running", `Showing ${label}.`);
  }
}

// The mesh files of the page's own folder, fetched as the viewer reads the
// files beside it; a file that cannot be had is handed over with the reason.
async function fetchPageFiles() {
  return Promise.all(MESH_FILES.map(async name => {
    try {
      const response = await fetch(name, { cache: "no-cache" });
      if (!response.ok)
        return { name, failure: `HTTP ${response.status} ${response.statusText}`.trim() };
      return { name, bytes: await response.arrayBuffer() };
    } catch (error) {
      return { name, failure: `the server did not answer (${error.message})` };
    }
  }));
}

// ---- The converter -----------------------------------------------------

let converting = null;  // the conversion under way: {cancel}

// Time the conversion may take: what sngtool gives its importer on the
// desktop, 2 s and 250 s a megabyte of CPU time, doubled and 10 s more.
function conversionBudget(bytes) {
  return 2 * (2 + 250 * bytes / 1e6) + 10;
}

// Converts `model` with the files dropped beside it; resolves with the three
// mesh files and the summary, or with null once the failure is shown.
function convert(model, files) {
  // A model given while another converts takes its place.
  if (converting !== null)
    converting.cancel();
  const worker = new Worker("convertWorker.js");
  const bytes = files.reduce((sum, file) => sum + file.size, 0);
  const budget = conversionBudget(bytes);
  progress.value = 0;
  progress.hidden = false;
  say(conversion, "converting", `Converting ${model.name}…`);
  return new Promise(resolve => {
    const stop = () => {
      clearTimeout(timer);
      worker.terminate();
      if (converting === current)
        converting = null;
    };
    const current = { cancel: () => { stop(); resolve(null); } };
    converting = current;
    const end = (state, text, result) => {
      stop();
      progress.hidden = true;
      say(conversion, state, text);
      resolve(result);
    };
    const fail = line => end("failed", line, null);
    const timer = setTimeout(() => fail(
      `sngtool convert: cannot convert ${model.name}: the importer made no progress in ${Math.round(budget)} s`),
      budget * 1000);
    worker.onmessage = event => {
      const message = event.data;
      if (message.kind === "progress") {
        progress.value = message.fraction;
      } else if (message.kind === "converted") {
        const meshFiles = MESH_FILES.map(name => ({ name, bytes: message.arrays[name] }));
        end("done", message.notes + message.summary, meshFiles);
      } else if (message.kind === "failed") {
        fail(message.line);
      } else if (message.kind === "crashed") {
        fail(`sngtool convert: cannot convert ${model.name}: the importer crashed on this file (${message.cause})`);
      }
    };
    worker.onerror = event => {
      event.preventDefault();
      fail(`sngtool convert: cannot convert ${model.name}: the importer crashed on this file (${event.message})`);
    };
    Promise.all(files.map(async file => ({ name: file.name, bytes: await file.arrayBuffer() }))).then(contents => {
      worker.postMessage({ model: model.name, files: contents }, contents.map(file => file.bytes));
    });
  });
}

// Links to the converted mesh, for the desktop viewer.
function offerSaving(meshFiles) {
  for (const link of saved.querySelectorAll("a")) {
    if (link.href)
      URL.revokeObjectURL(link.href);
    const file = meshFiles.find(f => f.name === link.getAttribute("download"));
    link.href = URL.createObjectURL(new Blob([file.bytes]));
  }
  saved.hidden = false;
}

// ---- Dropped and opened files ------------------------------------------

async function openFiles(list) {
  if (list.length === 0)
    return;
  if (list.every(file => /\.sng$/i.test(file.name))) {
    const files = await Promise.all(MESH_FILES.map(async name => {
      const file = list.find(f => f.name.toLowerCase() === name.toLowerCase());
      return file ? { name, bytes: await file.arrayBuffer() } : { name, failure: "not among the dropped files" };
    }));
    await startViewer("", files, "the dropped .sng files");
    return;
  }
  const model = list.find(file => !COMPANION.test(file.name));
  if (model === undefined) {
    say(conversion, "failed", `none of ${list.map(f => f.name).join(", ")} is a model sngtool converts`);
    return;
  }
  const meshFiles = await convert(model, list);
  if (meshFiles === null)
    return;
  // Copies: the viewer's module takes its own, and the links keep theirs.
  offerSaving(meshFiles);
  await startViewer("", meshFiles, model.name);
}

document.addEventListener("dragover", event => {
  event.preventDefault();
  screen.classList.add("dropping");
});
document.addEventListener("dragleave", () => screen.classList.remove("dropping"));
document.addEventListener("drop", event => {
  event.preventDefault();
  screen.classList.remove("dropping");
  openFiles([...event.dataTransfer.files]);
});
const picker = document.getElementById("open");
picker.addEventListener("change", () => {
  openFiles([...picker.files]);
  picker.value = "";
});

// ---- The page's own scene ----------------------------------------------

fetchPageFiles().then(files => {
  const folder = new URL(".", location.href).href.replace(/\/$/, "");
  return startViewer(folder, files, "the default scene");
});
