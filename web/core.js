// The page's way to the calculation core: the only script that knows the WebAssembly module.
//
//   const core = await loadCore();
//   const changed = core.recalculateField(index, text);  // one field's new text (0 for Edit1)
//   core.fieldText(i); core.errorText();
//   const { texts } = core.setNumberLocale(",", ".");
//   const { texts, error } = core.recalculate(fieldTexts);  // ten texts, Edit1 … Edit10
//   const { memory, heap, inUse } = core.memoryUse();      // bytes
//
// A keystroke changes one field: recalculateField hands over that field's new text and returns
// a bit (1 << i) for each field whose text the call changed (never the one handed over), and
// core.ERROR_BIT when the error box opens. The page then reads only those fields, with
// fieldText(i), and errorText() gives the box's text (null when the last call opened none); the
// call itself allocates nothing. recalculate(fieldTexts) hands over all ten texts at once:
// `texts` are the ten fields after the call (after a failure, as the recalculation left them)
// and `error` is the error box's text, or null. setNumberLocale's `texts` are the ten fields.
//
//   const announcer = core.startAnnouncer(differenceName);
//
// says when a screen reader hears the new difference: each of its calls that returns true asks
// the page to (re)start its one timer of `core.announcementPause` milliseconds, and
// `announcer.pauseElapsed()`, when that fires, gives the text to announce, or "" for none.
import createMirnavoCore from './mirnavo-core.js';

const FIELD_COUNT = 10;
const ERROR_TEXT = 10;
const DECIMAL_SEPARATOR = 11;
const ANNOUNCEMENT = 12;
const ERROR_BIT = 1 << ERROR_TEXT;
// Texts up to this size are copied by hand when they are ASCII: for the few bytes of a field,
// a TextEncoder call costs more than the recalculation.
const SHORT_TEXT = 64;

const encoder = new TextEncoder();
const decoder = new TextDecoder();

function isShortAscii(text) {
  if (text.length > SHORT_TEXT) return false;
  for (let i = 0; i < text.length; ++i) {
    if (text.charCodeAt(i) >= 0x80) return false;
  }
  return true;
}

// In a page the module fetches mirnavo-core.wasm beside this script, unless the page has begun
// compiling it already and passes the promise of that as `compiling`. A host without fetch for
// local files (node, for the tests and the benchmark) passes the file's bytes as `wasmBinary`.
export async function loadCore({ wasmBinary, compiling } = {}) {
  const options = wasmBinary ? { wasmBinary } : {};
  let failed;
  const failure = new Promise((_, reject) => {
    failed = reject;
  });
  if (compiling) {
    options.instantiateWasm = (imports, receive) => {
      compiling.then((compiled) => WebAssembly.instantiate(compiled, imports)).then(receive, failed);
      return {};
    };
  }
  const module = await Promise.race([createMirnavoCore(options), failure]);
  const {
    _mirnavo_field: fieldRoom,
    _mirnavo_recalculate: recalculate,
    _mirnavo_recalculate_staged: recalculateStaged,
  } = module;
  module._mirnavo_start();
  // A keystroke's one short text goes here, and a single call takes it and recalculates.
  const staging = module._mirnavo_staging();
  const stagingSize = module._mirnavo_staging_size();
  // Slot i's text lies at the address in word 2i of this table, with its size in word 2i + 1.
  const table = module._mirnavo_table() >>> 2;
  // The memory may grow during any call that makes room, which detaches the views: a detached
  // view has no length, and the module then has new ones.
  let bytes = module.HEAPU8;
  let words = module.HEAPU32;
  const fresh = () => {
    if (bytes.length === 0) {
      bytes = module.HEAPU8;
      words = module.HEAPU32;
    }
  };

  // Writes `text` as UTF-8 at the address that `room(argument, size)` gives.
  const write = (text, room, argument) => {
    if (isShortAscii(text)) {
      const address = room(argument, text.length);
      fresh();
      for (let i = 0; i < text.length; ++i) bytes[address + i] = text.charCodeAt(i);
      return;
    }
    const encoded = encoder.encode(text);
    const address = room(argument, encoded.length);
    fresh();
    bytes.set(encoded, address);
  };

  // Slot `slot`'s text, with views that are fresh: the results of one call need one check.
  const readFresh = (slot) => {
    const a = words[table + 2 * slot];
    const size = words[table + 2 * slot + 1];
    const h = bytes;
    // A short text, mostly a result of a few characters, whose bytes are all below 0x80 is ASCII:
    // its bytes are its characters. One call with the bytes as its arguments is several times
    // faster than any call that takes them as an array, and the check costs next to nothing on
    // bytes loaded for that call anyway (a loop over them would cost as much as the call).
    switch (size) {
      case 0:
        return '';
      case 1: {
        const c0 = h[a];
        if (c0 < 0x80) return String.fromCharCode(c0);
        break;
      }
      case 2: {
        const c0 = h[a], c1 = h[a + 1];
        if ((c0 | c1) < 0x80) return String.fromCharCode(c0, c1);
        break;
      }
      case 3: {
        const c0 = h[a], c1 = h[a + 1], c2 = h[a + 2];
        if ((c0 | c1 | c2) < 0x80) return String.fromCharCode(c0, c1, c2);
        break;
      }
      case 4: {
        const c0 = h[a], c1 = h[a + 1], c2 = h[a + 2], c3 = h[a + 3];
        if ((c0 | c1 | c2 | c3) < 0x80) return String.fromCharCode(c0, c1, c2, c3);
        break;
      }
      case 5: {
        const c0 = h[a], c1 = h[a + 1], c2 = h[a + 2], c3 = h[a + 3], c4 = h[a + 4];
        if ((c0 | c1 | c2 | c3 | c4) < 0x80) return String.fromCharCode(c0, c1, c2, c3, c4);
        break;
      }
      case 6: {
        const c0 = h[a], c1 = h[a + 1], c2 = h[a + 2], c3 = h[a + 3], c4 = h[a + 4];
        const c5 = h[a + 5];
        if ((c0 | c1 | c2 | c3 | c4 | c5) < 0x80) {
          return String.fromCharCode(c0, c1, c2, c3, c4, c5);
        }
        break;
      }
      case 7: {
        const c0 = h[a], c1 = h[a + 1], c2 = h[a + 2], c3 = h[a + 3], c4 = h[a + 4];
        const c5 = h[a + 5], c6 = h[a + 6];
        if ((c0 | c1 | c2 | c3 | c4 | c5 | c6) < 0x80) {
          return String.fromCharCode(c0, c1, c2, c3, c4, c5, c6);
        }
        break;
      }
      case 8: {
        const c0 = h[a], c1 = h[a + 1], c2 = h[a + 2], c3 = h[a + 3], c4 = h[a + 4];
        const c5 = h[a + 5], c6 = h[a + 6], c7 = h[a + 7];
        if ((c0 | c1 | c2 | c3 | c4 | c5 | c6 | c7) < 0x80) {
          return String.fromCharCode(c0, c1, c2, c3, c4, c5, c6, c7);
        }
        break;
      }
      default:
        if (size <= 16) {
          let top = 0;
          for (let i = 0; i < size; ++i) top |= h[a + i];
          // Past the text the bytes are whatever follows it in memory, or nothing past its
          // end; the cut leaves them out.
          if (top < 0x80) {
            return String.fromCharCode(h[a], h[a + 1], h[a + 2], h[a + 3], h[a + 4], h[a + 5],
              h[a + 6], h[a + 7], h[a + 8], h[a + 9], h[a + 10], h[a + 11], h[a + 12], h[a + 13],
              h[a + 14], h[a + 15]).slice(0, size);
          }
        }
    }
    return decoder.decode(h.subarray(a, a + size));
  };
  const read = (slot) => {
    fresh();
    return readFresh(slot);
  };

  // What the last call returned: its error bit says whether the error text is the box's.
  let last = 0;
  // Field `index` now shows `text`, and no other field changed.
  const recalculateField = (index, text) => {
    let changed = -1;
    if (text.length <= stagingSize) {
      // Copied as it is checked: a short ASCII text crosses with the call itself.
      fresh();
      let i = 0;
      for (; i < text.length; ++i) {
        const code = text.charCodeAt(i);
        if (code >= 0x80) break;
        bytes[staging + i] = code;
      }
      if (i === text.length) changed = recalculateStaged(index, i);
    }
    if (changed < 0) {
      write(text, fieldRoom, index);
      changed = recalculate(1 << index);
    }
    last = changed;
    return changed;
  };
  const allTexts = () => Array.from({ length: FIELD_COUNT }, (_, i) => read(i));

  return {
    ERROR_BIT,
    recalculateField(index, text) {
      if (!Number.isInteger(index) || index < 0 || index >= FIELD_COUNT) {
        throw new RangeError(`recalculateField takes a field index below ${FIELD_COUNT}`);
      }
      return recalculateField(index, typeof text === 'string' ? text : String(text));
    },
    // A field's text as the core holds it now; a new string on each call, so the page asks only
    // for those the last call changed.
    fieldText: (i) => read(i),
    errorText: () => (last & ERROR_BIT ? read(ERROR_TEXT) : null),
    recalculate(texts) {
      if (!Array.isArray(texts) || texts.length !== FIELD_COUNT) {
        throw new TypeError(`recalculate takes ${FIELD_COUNT} field texts`);
      }
      const given = texts.map((text) => (typeof text === 'string' ? text : String(text)));
      for (let i = 0; i < FIELD_COUNT; ++i) write(given[i], fieldRoom, i);
      last = recalculate((1 << FIELD_COUNT) - 1);
      fresh();
      for (let i = 0; i < FIELD_COUNT; ++i) if (last & (1 << i)) given[i] = readFresh(i);
      return { texts: given, error: last & ERROR_BIT ? readFresh(ERROR_TEXT) : null };
    },
    setNumberLocale(decimalSeparator, groupSeparator) {
      const decimal = String(decimalSeparator);
      write(decimal + (groupSeparator ?? ''), (_, size) => module._mirnavo_separators(size));
      module._mirnavo_set_number_locale(encoder.encode(decimal).length);
      return { texts: allTexts() };
    },
    decimalSeparator() {
      return read(DECIMAL_SEPARATOR);
    },
    announcementPause: module._mirnavo_announcement_pause_milliseconds(),
    // differenceName: the difference field's accessible name, which starts each announcement.
    startAnnouncer(differenceName) {
      write(String(differenceName), (_, size) => module._mirnavo_announcer_name(size));
      module._mirnavo_announcer_start();
      return {
        // After each recalculate() of a change in an input field.
        resultsChanged: () => module._mirnavo_announcer_results_changed() !== 0,
        compositionChanged: (composing) => module._mirnavo_announcer_composition_changed(composing ? 1 : 0) !== 0,
        errorBoxChanged: (open) => module._mirnavo_announcer_error_box_changed(open ? 1 : 0) !== 0,
        pauseElapsed() {
          module._mirnavo_announcer_pause_elapsed();
          return read(ANNOUNCEMENT);
        },
      };
    },
    // The module's memory in bytes, what its allocator has taken of it and how much of that is
    // in use: a session that goes on must not make any of them grow.
    memoryUse() {
      fresh();
      return {
        memory: bytes.length,
        heap: module._mirnavo_heap_size(),
        inUse: module._mirnavo_heap_in_use(),
      };
    },
  };
}
