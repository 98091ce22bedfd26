// A long session through web/core.js: one million keystrokes, a typing script repeated, must
// leave the module's memory, its allocator's heap and the bytes in use where they were after
// the first thousand, at the same point of the script.
//   node memory_soak.mjs MODULE_DIR [KEYSTROKES]
import assert from 'node:assert/strict';
import { loadModuleCore, typeKeystroke } from './module_core.mjs';

const [moduleDir, count] = process.argv.slice(2);
if (!moduleDir) throw new Error('usage: node memory_soak.mjs MODULE_DIR [KEYSTROKES]');
const keystrokes = Number(count ?? 1000000);
const core = await loadModuleCore(moduleDir);

// One round of the script, as key presses in the five inputs: each gives the field and its new
// text, which go to the core as the page hands them over (recalculateField).
// It ends where it started (every input "0"), with the results that its last rows left.
function* round() {
  const texts = ['0', '0', '0', '0', '0'];
  function* type(field, text) {
    for (const character of text) {
      texts[field] = (texts[field] === '0' ? '' : texts[field]) + character;
      yield [field, texts[field]];
    }
  }
  function* erase(field) {
    while (texts[field] !== '') {
      texts[field] = texts[field].slice(0, -1);
      yield [field, texts[field]];
    }
    texts[field] = '0';
    yield [field, texts[field]];
  }
  function* paste(field, text) {
    texts[field] = text;
    yield [field, texts[field]];
  }
  yield* type(0, '148.5');
  yield* type(1, '350');
  yield* type(3, '12.3');
  yield* type(2, '４２０');
  yield* type(4, '9.8');
  yield* type(3, 'x');  // an error box
  yield* paste(3, '12.3');
  yield* paste(4, '0');
  yield* type(4, '0.0');  // a division by zero
  yield* paste(1, `${' '.repeat(300)}350`);
  yield* paste(2, '\u2212420😀');
  yield* paste(2, '420');
  yield* paste(0, '1'.repeat(5000));
  yield* paste(0, '148.5');
  for (const field of [0, 1, 2, 3, 4]) yield* erase(field);
}

// The page's copy of the ten fields, kept as the page keeps its own: the changed ones read back.
const page = Array(10).fill('0');
let done = 0;
let boxes = 0;
const press = ([field, text]) => {
  const changed = typeKeystroke(core, page, field, text);
  if (changed & core.ERROR_BIT) {
    assert.equal(typeof core.errorText(), 'string');
    ++boxes;
  }
  ++done;
};
// Every round runs the same keystrokes from the same texts, so it opens as many error boxes as
// the first one did, and that is some: the failures' paths are part of what must not grow.
let boxesPerRound = null;
const pressRound = () => {
  const before = boxes;
  for (const keystroke of round()) press(keystroke);
  boxesPerRound ??= boxes - before;
  assert.equal(boxes - before, boxesPerRound, `error boxes in the round ending at keystroke ${done}`);
};

// Rounds until the first thousand keystrokes are past; the state there is the reference.
while (done < 1000) pressRound();
assert.ok(boxesPerRound > 0, 'the script opened no error box');
const reference = { at: done, use: core.memoryUse(), texts: page.slice() };
let highest = { ...reference.use };
while (done < keystrokes) {
  pressRound();
  const use = core.memoryUse();
  for (const key of Object.keys(highest)) highest[key] = Math.max(highest[key], use[key]);
}
const last = core.memoryUse();
console.log(`${done} keystrokes (${boxes} error boxes): after ${reference.at} ` +
  `${JSON.stringify(reference.use)}, at the end ${JSON.stringify(last)}, highest ` +
  `${JSON.stringify(highest)}`);
assert.deepEqual(page, reference.texts, 'the script does not end where it did');
// The page's copy is what the core holds: no change went unreported.
assert.deepEqual(page, Array.from({ length: 10 }, (_, i) => core.fieldText(i)));
assert.deepEqual(last, reference.use, 'the memory used changed over the session');
assert.deepEqual(highest, reference.use, 'the memory used grew during the session');
