// web/core.js under node, over the built module: what the page gets from loadCore().
//   node core_test.mjs MODULE_DIR   (the folder with core.js, mirnavo-core.js and .wasm)
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { ROW1 } from './example.mjs';
import { loadModuleCore } from './module_core.mjs';

const moduleDir = process.argv[2];
if (!moduleDir) throw new Error('usage: node core_test.mjs MODULE_DIR');
const loadCore = () => loadModuleCore(moduleDir);

// Edit1 … Edit10: unit price, distance 1, distance 2, economy 1, economy 2, then the results.
const fields = (unitPrice, distance, economy) =>
  [unitPrice, distance, '0', economy, '0', '0', '0', '0', '0', '0'];
// The example's first row as typed (ROW1 as the core completes it).
const EXAMPLE = fields('150', '100', '15');

test('the example gives the desktop programs\' digits', async () => {
  const core = await loadCore();
  assert.equal(core.decimalSeparator(), '.');
  assert.deepEqual(core.recalculate(EXAMPLE), {
    texts: ROW1,
    error: null,
  });
});

test('input-method forms and every kind of character come back as they went in', async () => {
  const core = await loadCore();
  // Full-width digits and point, the minus sign U+2212, a character outside the BMP.
  const { texts, error } = core.recalculate(fields('１５０．０', '100', '15'));
  assert.equal(error, null);
  assert.equal(texts[0], '１５０．０');
  assert.equal(texts[7], '1000.50');
  // Read back from the module, as a change of separators reads all ten: fifteen bytes of UTF-8
  // here, and below texts of six and four.
  assert.equal(core.setNumberLocale('.').texts[0], '１５０．０');
  const odd = core.recalculate(fields('\u2212150', '100', '😀'));
  assert.equal(odd.texts[0], '\u2212150');
  assert.equal(odd.texts[3], '😀');
  assert.equal(odd.error, 'String型から Double 型へのバリアント型変換はできません.');
  assert.deepEqual(core.setNumberLocale('.').texts.slice(0, 4), ['\u2212150', '100', '0', '😀']);
});

test('a failure gives the box text and the fields as the recalculation left them', async () => {
  const core = await loadCore();
  const { texts, error } = core.recalculate(fields('abc', '100', '15'));
  assert.equal(error, 'String型から Double 型へのバリアント型変換はできません.');
  assert.deepEqual(texts, ['abc', '100', '0', '15', '0', '6.67', '0', '0', '0', '0']);
  // The next change runs as if nothing had happened.
  assert.equal(core.recalculate(EXAMPLE).error, null);
});

test('the separators the page hands over are read again at once, and the results take them', async () => {
  const core = await loadCore();
  core.recalculate(EXAMPLE);
  assert.deepEqual(core.setNumberLocale(',', '.').texts,
                   ['150', '100', '0', '15', '0', '6,67', '0', '1000,50', '0', '1000,5']);
  assert.equal(core.decimalSeparator(), ',');
  const comma = core.recalculate(EXAMPLE);
  assert.deepEqual(comma.texts.slice(5), ['6,67', '0', '1000,50', '0', '1000,5']);
  assert.equal(core.setNumberLocale('.').texts[7], '1000.50');
  assert.equal(core.decimalSeparator(), '.');
  // A separator of more than one byte crosses whole, and results keep the point.
  assert.equal(core.setNumberLocale('\u066B', '\u066C').texts[7], '1000.50');
  assert.equal(core.decimalSeparator(), '.');
});

test('each call computes from the texts it is given, whatever the last call gave back', async () => {
  const core = await loadCore();
  core.recalculate(EXAMPLE);
  // A page whose result fields show something else: with no unit price the rows do not run,
  // and the difference is that of the costs as given.
  const given = ['0', '100', '0', '15', '0', '7', '0', '1000.50', '0', '9'];
  assert.deepEqual(core.recalculate(given),
                   { texts: [...given.slice(0, 9), '1000.5'], error: null });
  // Back to texts the core held before: each crosses again.
  assert.deepEqual(core.recalculate(EXAMPLE).texts, ROW1);
  // One input changed: its results change with it.
  const texts = core.recalculate(fields('150', '200', '15')).texts;
  assert.deepEqual(texts.slice(5), ['13.33', '0', '1999.50', '0', '1999.5']);
});

test('results of every length come back whole', async () => {
  const core = await loadCore();
  // With no unit price the rows do not run and the difference is the first cost as given.
  // Short results are read a few bytes at a time: lengths on either side of those reads.
  const differences = ['5', '1234.75', '12345.75', '123456.75', '1234567.25', '123456789012.25',
    '1234567890123.25', '12345678901234.5', '1.23E20'];
  for (const difference of differences) {
    const cost = difference === '1.23E20' ? '123000000000000000000' : difference;
    const given = ['0', '0', '0', '0', '0', '0', '0', cost, '0', '0'];
    assert.equal(core.recalculate(given).texts[9], difference, `a first cost of ${cost}`);
  }
});

test('what comes back through the memory after it grew is read from the new memory', async () => {
  const core = await loadCore();
  const before = core.memoryUse().memory;
  // A unit price behind 32 MB of spaces: the memory grows while the text is written and while
  // the core copies it, and the results and the box text are then read from the grown memory.
  const padded = ' '.repeat(32 * 1024 * 1024) + '150';
  const { texts, error } = core.recalculate(fields(padded, '100', '15'));
  assert.ok(core.memoryUse().memory > before, 'the memory did not grow');
  assert.equal(error, null);
  assert.deepEqual(texts.slice(5), ROW1.slice(5));
  const huge = 'x'.repeat(40 * 1024 * 1024);
  const failed = core.recalculate(fields(huge, '200', '15'));
  assert.equal(failed.error, 'String型から Double 型へのバリアント型変換はできません.');
  // The fuel used is written before the unit price is read; the rest are as the page gave them.
  assert.deepEqual(failed.texts.slice(5), ['13.33', '0', '0', '0', '0']);
  assert.deepEqual(core.recalculate(EXAMPLE).texts[7], '1000.50');
});

// The page's way for a keystroke: one field's text in, a bit for each field that changed out.
test('a keystroke gives back the fields it changed, and only those', async () => {
  const core = await loadCore();
  const bit = (...fields) => fields.reduce((bits, i) => bits | (1 << i), 0);
  const texts = () => Array.from({ length: 10 }, (_, i) => core.fieldText(i));
  assert.equal(core.recalculateField(0, '150'), 0, 'no row is filled in yet');
  assert.equal(core.recalculateField(1, '100'), 0);
  // Row 1's results and the difference; never the field handed over.
  assert.equal(core.recalculateField(3, '15'), bit(5, 7, 9));
  assert.deepEqual(texts(), ROW1);
  assert.equal(core.errorText(), null);
  // The same value in another spelling, long and not ASCII: nothing changes.
  assert.equal(core.recalculateField(0, `${' '.repeat(100)}１５０`), 0);
  assert.equal(core.fieldText(0), `${' '.repeat(100)}１５０`);
  assert.equal(core.recalculateField(0, '150'), 0);
  // Failures: the box's bit and text; the fuel used, written before the unit price is read, is
  // reported when it changed.
  const box = 'String型から Double 型へのバリアント型変換はできません.';
  assert.equal(core.recalculateField(0, 'abc'), core.ERROR_BIT);
  assert.equal(core.errorText(), box);
  assert.equal(core.recalculateField(1, '200'), bit(5) | core.ERROR_BIT);
  assert.equal(core.errorText(), box);
  assert.deepEqual(texts().slice(5), ['13.33', '0', '1000.50', '0', '1000.5']);
  assert.equal(core.recalculateField(0, '150'), bit(7, 9));
  assert.equal(core.errorText(), null);
  assert.deepEqual(texts().slice(5), ['13.33', '0', '1999.50', '0', '1999.5']);
  // A change through recalculate shows in fieldText too.
  core.recalculate(fields('150', '300', '15'));
  assert.equal(core.fieldText(7), '3000.00');
  assert.throws(() => core.recalculateField(10, '1'), RangeError);
  assert.throws(() => core.recalculateField(-1, '1'), RangeError);
});

// Every text crosses through the module's one input room, which grows for a long text: the
// texts on either side of its first size, and short texts again once it has moved.
test('a keystroke\'s text arrives whole whatever its length and characters', async () => {
  const core = await loadCore();
  core.recalculate(EXAMPLE);
  const prices = [
    ['149', '993.83'], ['１５０', '1000.50'], [`${'0'.repeat(61)}149`, '993.83'],
    [`${'0'.repeat(62)}150`, '1000.50'], [' 149', '993.83'], [`${'0'.repeat(300)}150`, '1000.50'],
    ['149', '993.83'], ['　150', '1000.50'], ['149.', '993.83'],
  ];
  for (const [price, cost] of prices) {
    const visited = [];
    const changed = core.recalculateField(0, price);
    core.readChanged(changed, (i, text) => visited.push([i, text]));
    assert.equal(core.fieldText(0), price);
    assert.deepEqual(visited, [[7, cost], [9, cost.replace(/0+$/, '').replace(/\.$/, '')]],
                     `a unit price of ${JSON.stringify(price)}`);
  }
});

test('recalculate takes exactly ten texts', async () => {
  const core = await loadCore();
  assert.throws(() => core.recalculate(['150']), TypeError);
  assert.throws(() => core.recalculate('150'), TypeError);
});

test('the announcer speaks a new difference with its name once a pause has passed, and only then', async () => {
  const core = await loadCore();
  assert.equal(core.announcementPause, 700);
  const announcer = core.startAnnouncer('燃料代金差');
  // The text that starts it is the one shown: no change, nothing to say.
  core.recalculate(fields('150', '0', '15'));
  assert.equal(announcer.resultsChanged(), true);
  assert.equal(announcer.pauseElapsed(), '');
  core.recalculate(EXAMPLE);
  assert.equal(announcer.resultsChanged(), true);
  assert.equal(announcer.pauseElapsed(), '燃料代金差 1000.5');
  // Said once: the same difference again is silence.
  core.recalculate(fields('150', '100', '15.0'));
  assert.equal(announcer.resultsChanged(), true);
  assert.equal(announcer.pauseElapsed(), '');
});

test('the announcer keeps still during a composition and under the error box', async () => {
  const core = await loadCore();
  const announcer = core.startAnnouncer('燃料代金差');
  core.recalculate(EXAMPLE);
  assert.equal(announcer.resultsChanged(), true);
  assert.equal(announcer.compositionChanged(true), false);
  assert.equal(announcer.pauseElapsed(), '');
  // The composition's end starts the pause again for the change still unsaid.
  assert.equal(announcer.compositionChanged(false), true);
  assert.equal(announcer.errorBoxChanged(true), false);
  assert.equal(announcer.pauseElapsed(), '');
  assert.equal(announcer.errorBoxChanged(false), true);
  assert.equal(announcer.pauseElapsed(), '燃料代金差 1000.5');
});
