// One recalculation through web/core.js as the page runs it on a keystroke: row 2's economy
// changes before each run, its text goes in, and the texts of the fields that the call changed
// come back into the page's own copy of the ten (and the error text, were there one); the
// fields and the change are those of bench/recalculate_timing.cpp, so that the figures compare.

// The page's keystrokes over `core`: once both rows are typed in, run(i) types row 2's economy
// as run i changes it. `texts` is the page's copy of the ten fields, error() the last box text.
// With `readBack` false the changed fields are not read, which leaves the recalculation and the
// text's way in. Uses nothing from outside itself, so that a browser can run it too.
export function pageKeystrokes(core, readBack = true) {
  const economies = ['18.7', '18.8'];
  const texts = ['0', '0', '0', '0', '0', '0', '0', '0', '0', '0'];
  const show = (i, text) => {
    texts[i] = text;
  };
  let error = null;
  const type = (field, text) => {
    texts[field] = text;
    const changed = core.recalculateField(field, text);
    if (!readBack) return;
    core.readChanged(changed, show);
    error = changed & core.ERROR_BIT ? core.errorText() : null;
  };
  ['148.5', '350', '350', '12.3'].forEach((text, field) => type(field, text));
  return { run: (i) => type(4, economies[i & 1]), texts, error: () => error };
}

// Checks that pageKeystrokes' first runs give the example's results, and throws if not.
export function checkKeystrokes({ run, texts, error }) {
  const expected = ['28.46 18.72 4226.31 2779.92 1446.39', '28.46 18.62 4226.31 2765.07 1461.24'];
  for (let i = 0; i < 2; ++i) {
    run(i);
    const results = texts.slice(5).join(' ');
    if (results !== expected[i] || error() !== null) throw new Error(`wrong results: ${results}`);
  }
}

// Times pageKeystrokes' runs: the nanoseconds of wall time per recalculation of the median and
// of the fastest batch; throws if the results are wrong. A browser gets the functions as texts
// (bench/web_recalculate_browser.mjs hands them to Chromium) and passes the other two.
export function timeRecalculation(core, keystrokes = pageKeystrokes, check = checkKeystrokes) {
  const keys = keystrokes(core);
  check(keys);
  const { run } = keys;

  const batch = 20000;
  const batches = 15;
  // Batches that warm the JIT up: node's settles within three; Chromium's, with the page's thread
  // pinned and its compilers on another processor, after twelve to fifteen.
  const warmUp = 25;
  const perCall = [];
  for (let b = 0; b < batches + warmUp; ++b) {
    const start = performance.now();
    for (let i = 0; i < batch; ++i) run(i);
    if (b >= warmUp) perCall.push(((performance.now() - start) * 1e6) / batch);
  }
  perCall.sort((a, b) => a - b);
  return { median: perCall[perCall.length >> 1], fastest: perCall[0] };
}
