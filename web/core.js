// The page's way to the calculation core: the only script that knows the WebAssembly module.
//
//   const core = await loadCore();
//   const { texts } = core.setNumberLocale(",", ".");
//   const { texts, error } = core.recalculate(fieldTexts);  // ten texts, Edit1 … Edit10
//   const { memory, heap, inUse } = core.memoryUse();      // bytes
//
// `texts` are the ten fields after the call (after a failure, as the recalculation left them);
// `error` is the error box's text, or null when no box opens.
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

function isAsciiBytes(heap, address, size) {
  for (let i = address; i < address + size; ++i) {
    if (heap[i] >= 0x80) return false;
  }
  return true;
}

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
    if (size <= 16 && isAsciiBytes(h, a, size)) {
      // Mostly a result of a few characters. One call with the bytes as its arguments is
      // several times faster than any call that takes them as an array, and one with exactly
      // the text's bytes needs no cut afterwards, which would make a second string.
      switch (size) {
        case 0: return '';
        case 1: return String.fromCharCode(h[a]);
        case 2: return String.fromCharCode(h[a], h[a + 1]);
        case 3: return String.fromCharCode(h[a], h[a + 1], h[a + 2]);
        case 4: return String.fromCharCode(h[a], h[a + 1], h[a + 2], h[a + 3]);
        case 5: return String.fromCharCode(h[a], h[a + 1], h[a + 2], h[a + 3], h[a + 4]);
        case 6: return String.fromCharCode(h[a], h[a + 1], h[a + 2], h[a + 3], h[a + 4], h[a + 5]);
        case 7:
          return String.fromCharCode(h[a], h[a + 1], h[a + 2], h[a + 3], h[a + 4], h[a + 5],
            h[a + 6]);
        case 8:
          return String.fromCharCode(h[a], h[a + 1], h[a + 2], h[a + 3], h[a + 4], h[a + 5],
            h[a + 6], h[a + 7]);
        default:
          // Past the text the bytes are whatever follows it in memory, or nothing past its
          // end; the cut leaves them out.
          return String.fromCharCode(h[a], h[a + 1], h[a + 2], h[a + 3], h[a + 4], h[a + 5],
            h[a + 6], h[a + 7], h[a + 8], h[a + 9], h[a + 10], h[a + 11], h[a + 12], h[a + 13],
            h[a + 14], h[a + 15]).slice(0, size);
      }
    }
    return decoder.decode(h.subarray(a, a + size));
  };
  const read = (slot) => {
    fresh();
    return readFresh(slot);
  };

  // The ten texts as the core holds them, which are what the page last got back.
  const fields = Array.from({ length: FIELD_COUNT }, (_, i) => read(i));
  const takeChanged = (changed) => {
    fresh();
    // Each set bit of the fields' ten, lowest first.
    for (let bits = changed & ((1 << FIELD_COUNT) - 1); bits !== 0; bits &= bits - 1) {
      const i = 31 - Math.clz32(bits & -bits);
      fields[i] = readFresh(i);
    }
  };

  return {
    recalculate(texts) {
      if (!Array.isArray(texts) || texts.length !== FIELD_COUNT) {
        throw new TypeError(`recalculate takes ${FIELD_COUNT} field texts`);
      }
      let changedByPage = 0;
      let only = -1;  // the one field that changed, while it is one
      for (let i = 0; i < FIELD_COUNT; ++i) {
        // Mostly the very text the last call gave back, which one comparison finds.
        const given = texts[i];
        if (given === fields[i]) continue;
        const text = typeof given === 'string' ? given : String(given);
        if (text === fields[i]) continue;
        if (changedByPage === 0) {
          only = i;
        } else {
          if (only >= 0) write(fields[only], fieldRoom, only);
          only = -1;
          write(text, fieldRoom, i);
        }
        fields[i] = text;
        changedByPage |= 1 << i;
      }
      let changed;
      const text = only >= 0 ? fields[only] : '';
      if (only >= 0 && text.length <= stagingSize && isShortAscii(text)) {
        fresh();
        for (let i = 0; i < text.length; ++i) bytes[staging + i] = text.charCodeAt(i);
        changed = recalculateStaged(only, text.length);
      } else {
        if (only >= 0) write(text, fieldRoom, only);
        changed = recalculate(changedByPage);
      }
      takeChanged(changed);
      return { texts: fields.slice(), error: changed & ERROR_BIT ? read(ERROR_TEXT) : null };
    },
    setNumberLocale(decimalSeparator, groupSeparator) {
      const decimal = String(decimalSeparator);
      write(decimal + (groupSeparator ?? ''), (_, size) => module._mirnavo_separators(size));
      takeChanged(module._mirnavo_set_number_locale(encoder.encode(decimal).length));
      return { texts: fields.slice() };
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
