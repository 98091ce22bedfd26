// What the node scripts over web/core.js share: the core loaded from a built module's folder,
// and a keystroke handed over as the page hands it.
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

// The core of the module in `moduleDir` (core.js, mirnavo-core.js and mirnavo-core.wasm).
export async function loadModuleCore(moduleDir) {
  const { loadCore } = await import(pathToFileURL(path.join(moduleDir, 'core.js')).href);
  return loadCore({ wasmBinary: await readFile(path.join(moduleDir, 'mirnavo-core.wasm')) });
}

// Field `field` now shows `text` in `texts`, the page's copy of the ten fields: the core
// recalculates, and the fields whose bits come back are read into `texts`, as the page reads
// them. Returns the call's bits.
export function typeKeystroke(core, texts, field, text) {
  texts[field] = text;
  const changed = core.recalculateField(field, text);
  core.readChanged(changed, (i, changedText) => {
    texts[i] = changedText;
  });
  return changed;
}
