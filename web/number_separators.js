// The browser's decimal and group separators for a language. Setting up the first number format
// takes the browser tens of milliseconds, so the page asks this module as a worker, on a thread
// of its own, while the core loads; it calls it directly only when the language changes.
export function numberSeparators(language) {
  const parts = new Intl.NumberFormat(language).formatToParts(1234567.5);
  const part = (type) => parts.find((p) => p.type === type)?.value ?? "";
  return { decimal: part("decimal") || ".", group: part("group") };
}

// As a worker: answers each language it is sent with its separators.
if (typeof WorkerGlobalScope !== "undefined" && self instanceof WorkerGlobalScope) {
  self.onmessage = ({ data: language }) => self.postMessage(numberSeparators(language));
}
