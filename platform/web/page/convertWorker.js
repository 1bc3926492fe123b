// The page's converter, a worker of its own for each model: sngtool's
// conversion compiled to WebAssembly (sngconvert.js), reading the files it
// is given from a folder of its own file system and answering with
// messages: progress, the three mesh files, the converter's line, or what
// stopped it.
"use strict";

importScripts("sngconvert.js");

// Only plain names land in the folder: a file's name is the user's.
function plainName(name) {
  return name !== "" && name !== "." && name !== ".." && !name.includes("/");
}

onmessage = async event => {
  const { model, files } = event.data;
  try {
    const converter = await createConverter({
      onProgress: fraction => postMessage({ kind: "progress", fraction }),
      onConverted: (arrays, summary, notes) =>
        postMessage({ kind: "converted", arrays, summary, notes }, Object.values(arrays)),
      onFailed: line => postMessage({ kind: "failed", line }),
      print: text => console.log(text),
      printErr: text => console.warn(text),
    });
    converter.FS.mkdir("/model");
    for (const file of files.filter(f => plainName(f.name)))
      converter.FS.writeFile("/model/" + file.name, new Uint8Array(file.bytes));
    converter.FS.chdir("/model");
    converter.ccall("sngtoolConvertInPage", null, ["string"], [model]);
  } catch (error) {
    postMessage({ kind: "crashed", cause: error instanceof Error ? error.message : String(error) });
  }
};
