// The page's way to the calculation core: the only script that knows the WebAssembly module.
//
//   const core = await loadCore();
//   core.setNumberLocale(",", ".");
//   const { texts, error } = core.recalculate(fieldTexts);  // ten texts, Edit1 … Edit10
//
// `texts` are the ten fields after the recalculation (after a failure, as it left them);
// `error` is the error box's text, or null when no box opens.
import createMirnavoCore from './mirnavo-core.js';

const FIELD_COUNT = 10;
const DECIMAL_SEPARATOR = 10;
const GROUP_SEPARATOR = 11;
const ERROR_TEXT = 12;
const SLOT_COUNT = 13;

const encoder = new TextEncoder();
const decoder = new TextDecoder();

function isAscii(text) {
  for (let i = 0; i < text.length; ++i) {
    if (text.charCodeAt(i) >= 0x80) return false;
  }
  return true;
}

// In a page the module fetches mirnavo-core.wasm beside this script. A host without fetch for
// local files (node, for the tests and the benchmark) passes the file's bytes as `wasmBinary`.
export async function loadCore({ wasmBinary } = {}) {
  const module = await createMirnavoCore(wasmBinary ? { wasmBinary } : {});
  module._mirnavo_start();
  // The texts cross in one buffer, slot after slot, with their sizes in a table of SLOT_COUNT
  // 32-bit words at a fixed address. The memory may grow during any call, which replaces the
  // views: they are taken afresh every time.
  const sizesAddress = module._mirnavo_sizes() >>> 2;

  // `texts`: slot → text for the slots to send; the others go empty.
  const send = (texts) => {
    // Field texts are mostly short ASCII, copied by hand: a TextEncoder call costs more than
    // the whole recalculation.
    const parts = [];
    let total = 0;
    for (let slot = 0; slot < SLOT_COUNT; ++slot) {
      const text = texts[slot] === undefined ? '' : String(texts[slot]);
      const part = isAscii(text) ? text : encoder.encode(text);
      parts.push(part);
      total += part.length;
    }
    let address = module._mirnavo_buffer(total);
    const heap = module.HEAPU8;
    const sizes = module.HEAPU32;
    parts.forEach((part, slot) => {
      sizes[sizesAddress + slot] = part.length;
      if (typeof part === 'string') {
        for (let i = 0; i < part.length; ++i) heap[address + i] = part.charCodeAt(i);
      } else {
        heap.set(part, address);
      }
      address += part.length;
    });
  };

  // The texts of the slots up to `last`, as the last call left them.
  const receive = (last) => {
    const heap = module.HEAPU8;
    const sizes = module.HEAPU32;
    const start = module._mirnavo_bytes();
    let end = start;
    for (let slot = 0; slot <= last; ++slot) end += sizes[sizesAddress + slot];
    // Mostly a few dozen bytes of ASCII: one string for all of them, cut into the slots.
    let ascii = end - start <= 4096;
    for (let i = start; ascii && i < end; ++i) ascii = heap[i] < 0x80;
    const all = ascii ? String.fromCharCode.apply(null, heap.subarray(start, end)) : null;
    const texts = [];
    let offset = 0;
    for (let slot = 0; slot <= last; ++slot) {
      const size = sizes[sizesAddress + slot];
      texts.push(ascii ? all.substring(offset, offset + size)
                       : decoder.decode(heap.subarray(start + offset, start + offset + size)));
      offset += size;
    }
    return texts;
  };

  return {
    recalculate(texts) {
      if (!Array.isArray(texts) || texts.length !== FIELD_COUNT) {
        throw new TypeError(`recalculate takes ${FIELD_COUNT} field texts`);
      }
      send(texts);
      const failed = module._mirnavo_recalculate() !== 0;
      const results = receive(ERROR_TEXT);
      return { texts: results.slice(0, FIELD_COUNT), error: failed ? results[ERROR_TEXT] : null };
    },
    setNumberLocale(decimalSeparator, groupSeparator) {
      send({ [DECIMAL_SEPARATOR]: decimalSeparator, [GROUP_SEPARATOR]: groupSeparator ?? '' });
      module._mirnavo_set_number_locale();
    },
    decimalSeparator() {
      module._mirnavo_read_decimal_separator();
      return receive(DECIMAL_SEPARATOR)[DECIMAL_SEPARATOR];
    },
  };
}
