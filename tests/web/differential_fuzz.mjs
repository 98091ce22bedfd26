// Differential fuzz run of the page's boundary: random field texts go through web/core.js into
// the WebAssembly module and, as the same UTF-8 bytes, through the native core
// (recalculate_lines), and every field and error text that comes back must agree.
//
//   node differential_fuzz.mjs MODULE_DIR NATIVE_TOOL [--steps N] [--seed S]
//
// A step is one recalculation on both sides: mostly a keystroke in one input field (handed over
// as the page does, recalculateField), sometimes several fields at once, a result field the page
// overwrote, or no change at all (recalculate with all ten texts). Texts mix
// ASCII digits and separators, full-width forms, U+2212, ideographic spaces, lone surrogates,
// emoji and combining marks, from 0 up to 100,000 characters. A run is fixed by its seed, which
// it prints first (without --seed, one from the clock, for long runs that look further than
// the fixed seeds of ctest); a mismatch prints the seed and the step, and the same command with
// --seed repeats it.
//
// Lone surrogates: core.js hands the module TextEncoder's bytes, in which each lone surrogate is
// U+FFFD, and JSON cannot carry one to the native tool as UTF-8. Both sides therefore get the
// well-formed text (String.prototype.toWellFormed, the same replacement), and the page's texts
// are compared with the native ones in that form: byte for byte what the two cores hold.
import { spawn } from 'node:child_process';
import readline from 'node:readline';
import { loadModuleCore, typeKeystroke } from './module_core.mjs';

const [moduleDir, nativeTool, ...rest] = process.argv.slice(2);
if (!moduleDir || !nativeTool) {
  throw new Error('usage: node differential_fuzz.mjs MODULE_DIR NATIVE_TOOL [--steps N] [--seed S]');
}
const option = (name, fallback) => {
  const at = rest.indexOf(name);
  return at >= 0 ? Number(rest[at + 1]) : fallback;
};
const steps = option('--steps', 100000);
const seed = option('--seed', Date.now() % 2 ** 32) >>> 0;
console.log(`differential fuzz: seed ${seed}`);
const BATCH = 2000;

// sfc32, seeded through splitmix32: fast, and the same sequence on every host.
function generator(seedValue) {
  let s = seedValue >>> 0;
  const split = () => {
    s = (s + 0x9e3779b9) >>> 0;
    let z = s;
    z = Math.imul(z ^ (z >>> 16), 0x21f0aaad);
    z = Math.imul(z ^ (z >>> 15), 0x735a2d97);
    return (z ^ (z >>> 15)) >>> 0;
  };
  let a = split(), b = split(), c = split(), d = split();
  return () => {
    const t = (((a + b) >>> 0) + d) >>> 0;
    d = (d + 1) >>> 0;
    a = b ^ (b >>> 9);
    b = (c + (c << 3)) >>> 0;
    c = ((c << 21) | (c >>> 11)) >>> 0;
    c = (c + t) >>> 0;
    return t / 2 ** 32;
  };
}
const random = generator(seed);
const below = (n) => Math.floor(random() * n);
const pick = (list) => list[below(list.length)];

const ASCII = '0123456789'.split('').concat(['.', '.', ',', '-', '+', 'e', 'E', ' ', '0']);
const WIDE = '０１２３４５６７８９．，－＋Ｅ'.split('');
const SPACES_AND_SIGNS = ['\u2212', '\u3000', '\u00a0', '\u202f', '\u066b', '\u066c', '\t'];
const EMOJI = ['😀', '👍🏽', '🇯🇵', '\u{1F468}\u200D\u{1F469}', '\u{20BB7}'];
const COMBINING = ['\u0301', '\u0308', '\u20dd', '\u3099', '\ufe0f'];

function character() {
  const r = random();
  if (r < 0.6) return pick(ASCII);
  if (r < 0.75) return pick(WIDE);
  if (r < 0.83) return pick(SPACES_AND_SIGNS);
  if (r < 0.88) return String.fromCharCode(0xd800 + below(0x800));  // a lone surrogate
  if (r < 0.93) return pick(EMOJI);
  if (r < 0.98) return pick(COMBINING);
  return String.fromCharCode(0x80 + below(0xd800 - 0x80));
}

function digits(count, wide) {
  let text = '';
  for (let i = 0; i < count; ++i) {
    const digit = below(10);
    text += wide && random() < 0.5 ? String.fromCharCode(0xff10 + digit) : String(digit);
  }
  return text;
}

// A number as a person types or pastes it, now and then with a wrong character in it.
function numberText() {
  const wide = random() < 0.15;
  let text = pick(['', '', '', '-', '+', '\u2212', ' ']) + digits(1 + below(8), wide);
  if (random() < 0.6) text += pick(['.', '.', '.', '．', ',']) + digits(below(6), wide);
  if (random() < 0.1) text += pick(['e', 'E']) + pick(['', '-', '+']) + digits(1 + below(3), false);
  if (random() < 0.1) text = pick([' ', '\u3000']) + text + pick([' ', '\u3000', '']);
  if (random() < 0.03) text += character();
  return text;
}

function longText() {
  const length = pick([1000, 4096, 65535, 65536, 100000, 1 + below(100000)]);
  switch (below(5)) {
    case 0: return ' '.repeat(Math.max(0, length - 3)) + '150';
    case 1: return '0'.repeat(length - 1) + '1';
    case 2: return digits(Math.min(length, 2000), false).repeat(Math.ceil(length / 2000)).slice(0, length);
    case 3: return '１'.repeat(length);
    default: {
      const unit = Array.from({ length: 64 }, character).join('');
      return unit.repeat(Math.ceil(length / unit.length)).slice(0, length);
    }
  }
}

function newText(old) {
  const r = random();
  if (r < 0.35) {  // a keystroke at the end, over a lone "0" as the window selects it
    const key = random();
    const typed = key < 0.85 ? String(below(10)) : key < 0.92 && !old.includes('.') ? '.' : character();
    return (old === '0' ? '' : old) + typed;
  }
  if (r < 0.45) return old.slice(0, -1);  // Backspace, which may split a surrogate pair
  if (r < 0.48) {
    const at = below(old.length + 1);
    return old.slice(0, at) + character() + old.slice(at);
  }
  if (r < 0.87) return numberText();
  if (r < 0.95) return pick(['0', '0', '0', '', ' ', '0.0', '00', '1e-50', '1e305', '1E5000']);
  if (r < 0.9995) return Array.from({ length: below(30) }, character).join('');
  return longText();
}

function change(page) {
  // Now and then a field is typed afresh with a plain number, so that a text that fails does not
  // stay for long and most steps run the rows to the end.
  if (random() < 0.4) page[below(5)] = digits(1 + below(4), false) + (random() < 0.5 ? `.${digits(1 + below(2), false)}` : '');
  const r = random();
  if (r < 0.02) return;  // the same texts again
  if (r < 0.05) {  // a result field that the page shows otherwise
    const i = 5 + below(5);
    page[i] = random() < 0.5 ? numberText() : newText(page[i]);
    return;
  }
  const count = r < 0.1 ? 2 + below(4) : 1;
  for (let k = 0; k < count; ++k) {
    const i = below(5);
    page[i] = newText(page[i]);
  }
}

const core = await loadModuleCore(moduleDir);
// The page's default number format: "." and no grouping.
const native = spawn(nativeTool, [], {
  env: { ...process.env, LC_ALL: 'C' },
  stdio: ['pipe', 'pipe', 'inherit'],
});
const nativeExit = new Promise((resolve) => native.on('exit', resolve));
const answers = readline.createInterface({ input: native.stdout })[Symbol.asyncIterator]();

const show = (text) => (text === null ? 'null' : text.length > 120
  ? `${JSON.stringify(text.slice(0, 60))}…(${text.length} characters)…${JSON.stringify(text.slice(-40))}`
  : JSON.stringify(text));

function fail(step, what, page, expected, actual) {
  console.error(`MISMATCH at step ${step} of seed ${seed}: ${what}`);
  console.error(`  the page's texts before the call: ${page.map(show).join(', ')}`);
  console.error(`  native: ${show(expected)}`);
  console.error(`  page:   ${show(actual)}`);
  console.error(`repeat: node differential_fuzz.mjs MODULE_DIR NATIVE_TOOL --seed ${seed} --steps ${step + 1}`);
  process.exit(1);
}

// As the page hands a keystroke over when one field changed (recalculateField, reading back the
// fields whose bits are set), else all ten texts at once (recalculate). Either way, what the page
// then has must be every text the core holds: a change left unreported fails here.
function recalculate(given, step) {
  const differing = [];
  for (let i = 0; i < 10; ++i) if (given[i] !== shown[i]) differing.push(i);
  let result;
  if (differing.length === 1) {
    const [field] = differing;
    const texts = given.slice();
    const changed = typeKeystroke(core, texts, field, given[field]);
    result = { texts, error: changed & core.ERROR_BIT ? core.errorText() : null };
    if (result.error === null && core.errorText() !== null) fail(step, 'an error text without its bit', given, null, core.errorText());
  } else {
    result = core.recalculate(given);
  }
  for (let i = 0; i < 10; ++i) {
    // In the well-formed form, as the module holds texts (see above).
    const held = core.fieldText(i);
    if (held !== result.texts[i].toWellFormed()) fail(step, `Edit${i + 1} changed unreported`, given, held, result.texts[i]);
  }
  return result;
}

const start = process.hrtime.bigint();
let page = Array(10).fill('0');
// The texts as the last call left them, which `change` starts from.
let shown = Array(10).fill('0');
// What the native tool holds, as the page's side expects it to: well-formed texts.
let held = Array(10).fill('0');
// The native tool's fields, step by step, from its answers alone.
const mirror = Array(10).fill('0');
let errors = 0;
let longest = 0;
for (let done = 0; done < steps;) {
  const count = Math.min(BATCH, steps - done);
  const lines = [];
  const results = [];
  for (let k = 0; k < count; ++k) {
    change(page);
    const given = page.slice();
    const set = [];
    for (let i = 0; i < 10; ++i) {
      const text = given[i].toWellFormed();
      longest = Math.max(longest, given[i].length);
      if (text !== held[i]) set.push([i, text]);
    }
    const result = recalculate(given, done + k);
    results.push({ given, set, result });
    lines.push(JSON.stringify({ set }));
    page = result.texts.slice();
    shown = result.texts;
    held = result.texts.map((text) => text.toWellFormed());
  }
  native.stdin.write(lines.join('\n') + '\n');
  for (let k = 0; k < count; ++k) {
    const { value: line, done: ended } = await answers.next();
    if (ended) fail(done + k, 'the native tool stopped', results[k].given, null, null);
    const answer = JSON.parse(line);
    const { given, set, result } = results[k];
    for (const [i, text] of set) mirror[i] = text;
    for (const [i, text] of answer.changed) mirror[i] = text;
    for (let i = 0; i < 10; ++i) {
      const text = result.texts[i].toWellFormed();
      if (text !== mirror[i]) fail(done + k, `Edit${i + 1} differs`, given, mirror[i], result.texts[i]);
    }
    if (answer.error !== result.error) fail(done + k, 'the error text differs', given, answer.error, result.error);
    if (answer.error !== null) ++errors;
  }
  done += count;
  // A long run says how far it has come.
  if (done % 1000000 === 0) {
    const seconds = Number(process.hrtime.bigint() - start) / 1e9;
    console.log(`${done} recalculations agree so far (${errors} with an error box), ${seconds.toFixed(0)} s`);
  }
}
native.stdin.end();
const code = await nativeExit;
if (code !== 0) {
  console.error(`the native tool ended with ${code}`);
  process.exit(1);
}
const seconds = Number(process.hrtime.bigint() - start) / 1e9;
console.log(`differential fuzz: ${steps} recalculations agree (seed ${seed}; ${errors} with an ` +
  `error box; longest text ${longest} characters) in ${seconds.toFixed(1)} s`);
