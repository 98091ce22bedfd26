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

const encoder = new TextEncoder();
const decoder = new TextDecoder();

// In a page the module fetches mirnavo-core.wasm beside this script. A host without fetch for
// local files (node, for the tests and the benchmark) passes the file's bytes as `wasmBinary`.
export async function loadCore({ wasmBinary } = {}) {
  const module = await createMirnavoCore(wasmBinary ? { wasmBinary } : {});
  const exports = {
    start: module._mirnavo_start,
    textBuffer: module._mirnavo_text_buffer,
    text: module._mirnavo_text,
    textSize: module._mirnavo_text_size,
    recalculate: module._mirnavo_recalculate,
    setNumberLocale: module._mirnavo_set_number_locale,
    readDecimalSeparator: module._mirnavo_read_decimal_separator,
  };
  // The memory may grow during any call, which replaces the view: take it afresh every time.
  const writeSlot = (slot, text) => {
    const bytes = encoder.encode(String(text));
    const pointer = exports.textBuffer(slot, bytes.length);
    module.HEAPU8.set(bytes, pointer);
  };
  const readSlot = (slot) => {
    const pointer = exports.text(slot);
    const size = exports.textSize(slot);
    return decoder.decode(module.HEAPU8.subarray(pointer, pointer + size));
  };

  exports.start();
  return {
    recalculate(texts) {
      if (!Array.isArray(texts) || texts.length !== FIELD_COUNT) {
        throw new TypeError(`recalculate takes ${FIELD_COUNT} field texts`);
      }
      texts.forEach((text, slot) => writeSlot(slot, text));
      const failed = exports.recalculate() !== 0;
      const results = [];
      for (let slot = 0; slot < FIELD_COUNT; ++slot) results.push(readSlot(slot));
      return { texts: results, error: failed ? readSlot(ERROR_TEXT) : null };
    },
    setNumberLocale(decimalSeparator, groupSeparator) {
      writeSlot(DECIMAL_SEPARATOR, decimalSeparator);
      writeSlot(GROUP_SEPARATOR, groupSeparator ?? '');
      exports.setNumberLocale();
    },
    decimalSeparator() {
      exports.readDecimalSeparator();
      return readSlot(DECIMAL_SEPARATOR);
    },
  };
}
