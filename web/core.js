// The page's way to the calculation core: the only script that knows the WebAssembly module.
//
//   const core = await loadCore();
//   const changed = core.recalculateField(index, text);  // one field's new text (0 for Edit1)
//   core.readChanged(changed, (i, text) => …);            // each field the call changed
//   core.fieldText(i); core.errorText();
//   const { texts } = core.setNumberLocale(",", ".");
//   const { texts, error } = core.recalculate(fieldTexts);  // ten texts, Edit1 … Edit10
//   const { memory, heap, inUse } = core.memoryUse();      // bytes
//
// A keystroke changes one field: recalculateField hands over that field's new text and returns
// a bit (1 << i) for each field whose text the call changed (never the one handed over), and
// core.ERROR_BIT when the error box opens. The page then reads only those fields, with
// readChanged or fieldText(i), and errorText() gives the box's text (null when the last call
// opened none); the call itself allocates nothing. recalculate(fieldTexts) hands over all ten
// texts at once: `texts` are the ten fields after the call (after a failure, as the
// recalculation left them) and `error` is the error box's text, or null. setNumberLocale's
// `texts` are the ten fields.
//
//   const announcer = core.startAnnouncer(differenceName);
//
// says when a screen reader hears the new difference: each of its calls that returns true asks
// the page to (re)start its one timer of `core.announcementPause` milliseconds, and
// `announcer.pauseElapsed()`, when that fires, gives the text to announce, or "" for none.
import createMirnavoCore from './mirnavo-core.js';

const encoder = new TextEncoder();
const decoder = new TextDecoder();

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
  module._mirnavo_start();
  const FIELD_COUNT = module._mirnavo_field_count();
  const ERROR_TEXT = module._mirnavo_error_slot();
  const DECIMAL_SEPARATOR = module._mirnavo_decimal_separator_slot();
  const ANNOUNCEMENT = module._mirnavo_announcement_slot();
  const INPUT = module._mirnavo_input_slot();
  const ERROR_BIT = 1 << ERROR_TEXT;
  const FIELD_BITS = (1 << FIELD_COUNT) - 1;
  // Slot i's text lies at the address in word 2i of this table, with its size in word 2i + 1.
  const table = module._mirnavo_table() >>> 2;
  // The memory may grow during any call that makes room, which detaches the views: a detached
  // view has no length, and the module then has new ones.
  let bytes = module.HEAPU8;
  let words = module.HEAPU32;
  const renewViews = () => {
    if (bytes.length === 0) {
      bytes = module.HEAPU8;
      words = module.HEAPU32;
    }
  };

  // Writes `text` as UTF-8 into the module's input room; returns its size in bytes.
  const write = (text) => {
    renewViews();
    const room = words[table + 2 * INPUT + 1];
    if (text.length <= room) {
      // Copied as it is checked: for the few ASCII bytes of a keystroke's text, a TextEncoder
      // call costs more than the recalculation (goal: page keystroke).
      const address = words[table + 2 * INPUT];
      let i = 0;
      for (; i < text.length; ++i) {
        const code = text.charCodeAt(i);
        if (code >= 0x80) break;
        bytes[address + i] = code;
      }
      if (i === text.length) return i;
    }
    const encoded = encoder.encode(text);
    if (encoded.length > room) module._mirnavo_input(encoded.length);
    renewViews();
    bytes.set(encoded, words[table + 2 * INPUT]);
    return encoded.length;
  };

  // Slot `slot`'s text.
  const read = (slot) => {
    renewViews();
    const address = words[table + 2 * slot];
    const size = words[table + 2 * slot + 1];
    // A result of up to eight bytes, all of them ASCII as they mostly are: its bytes are its
    // characters, and one call with eight arguments and a cut makes the string for far less than
    // any call that takes them as an array (goal: page keystroke). The bytes past the text are
    // whatever follows it in memory, or none past the memory's end; the cut leaves them out.
    if (size <= 8) {
      const b = bytes;
      const a = address;
      const c0 = b[a], c1 = b[a + 1], c2 = b[a + 2], c3 = b[a + 3];
      const c4 = b[a + 4], c5 = b[a + 5], c6 = b[a + 6], c7 = b[a + 7];
      if ((c0 | c1 | c2 | c3 | c4 | c5 | c6 | c7) < 0x80) {
        return String.fromCharCode(c0, c1, c2, c3, c4, c5, c6, c7).slice(0, size);
      }
    }
    return decoder.decode(bytes.subarray(address, address + size));
  };

  // Calls visit(i, text) for each field whose bit is set in `changed`, lowest first.
  const readChanged = (changed, visit) => {
    for (let bits = changed & FIELD_BITS; bits !== 0; bits &= bits - 1) {
      const i = 31 - Math.clz32(bits & -bits);
      visit(i, read(i));
    }
  };

  // What the last call returned: its error bit says whether the error text is the box's.
  let last = 0;
  const checkedText = (text) => (typeof text === 'string' ? text : String(text));

  return {
    ERROR_BIT,
    // Field `index` now shows `text`, and no other field changed.
    recalculateField(index, text) {
      if (!Number.isInteger(index) || index < 0 || index >= FIELD_COUNT) {
        throw new RangeError(`recalculateField takes a field index below ${FIELD_COUNT}`);
      }
      module._mirnavo_set_field(index, write(checkedText(text)));
      last = module._mirnavo_recalculate();
      return last;
    },
    readChanged,
    // A field's text as the core holds it now; a new string on each call, so the page asks only
    // for those the last call changed.
    fieldText: read,
    errorText: () => (last & ERROR_BIT ? read(ERROR_TEXT) : null),
    recalculate(texts) {
      if (!Array.isArray(texts) || texts.length !== FIELD_COUNT) {
        throw new TypeError(`recalculate takes ${FIELD_COUNT} field texts`);
      }
      const given = texts.map(checkedText);
      given.forEach((text, i) => module._mirnavo_set_field(i, write(text)));
      last = module._mirnavo_recalculate();
      readChanged(last, (i, text) => {
        given[i] = text;
      });
      return { texts: given, error: last & ERROR_BIT ? read(ERROR_TEXT) : null };
    },
    setNumberLocale(decimalSeparator, groupSeparator) {
      const decimal = String(decimalSeparator);
      const size = write(decimal + (groupSeparator ?? ''));
      module._mirnavo_set_number_locale(encoder.encode(decimal).length, size);
      return { texts: Array.from({ length: FIELD_COUNT }, (_, i) => read(i)) };
    },
    decimalSeparator: () => read(DECIMAL_SEPARATOR),
    announcementPause: module._mirnavo_announcement_pause_milliseconds(),
    // differenceName: the difference field's accessible name, which starts each announcement.
    startAnnouncer(differenceName) {
      module._mirnavo_announcer_start(write(String(differenceName)));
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
      renewViews();
      return {
        memory: bytes.length,
        heap: module._mirnavo_heap_size(),
        inUse: module._mirnavo_heap_in_use(),
      };
    },
  };
}
