// The recorded sessions through web/core.js as the page makes each keystroke: one changed field's
// text in, the texts of the fields that the call changed (and the error box's) back. Run over the
// module as a build made it, so the page's own optimised build is held to the same digits.
//   node session_vectors.mjs MODULE_DIR SESSION_JSONL
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { loadModuleCore, typeKeystroke } from './module_core.mjs';

const [moduleDir, sessionFile] = process.argv.slice(2);
if (!moduleDir || !sessionFile) {
  throw new Error('usage: node session_vectors.mjs MODULE_DIR SESSION_JSONL');
}
const core = await loadModuleCore(moduleDir);
const sessions = (await readFile(sessionFile, 'utf8')).split('\n').filter((line) => line !== '')
  .map((line) => JSON.parse(line));
assert.ok(sessions.length > 100, `only ${sessions.length} sessions in ${sessionFile}`);

const initial = Array(10).fill('0');
let steps = 0;
sessions.forEach((session, number) => {
  assert.equal(session.sep, '.', `session ${number}: the module's separator is "."`);
  // Every session starts from the window as it opens: all ten fields "0".
  const start = core.recalculate(initial);
  assert.deepEqual(start, { texts: initial, error: null });
  const texts = [...initial];
  session.steps.forEach((step, stepNumber) => {
    const where = `session ${number} step ${stepNumber} (${step.field} = ${JSON.stringify(step.text)})`;
    const index = Number(step.field.slice('Edit'.length)) - 1;
    const changed = typeKeystroke(core, texts, index, step.text);
    assert.deepEqual(texts, step.fields, where);
    // The box shows the failure's message with the closing "." that the vectors leave out.
    const expectedError = step.error === null ? null : `${step.error.message}.`;
    assert.equal(changed & core.ERROR_BIT ? core.errorText() : null, expectedError, where);
    ++steps;
  });
});
console.log(`session vectors: ${sessions.length} sessions, ${steps} keystrokes, all as recorded`);
