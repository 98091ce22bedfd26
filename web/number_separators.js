// The browser's decimal and group separators for its languages. Setting up the first number format
// takes the browser tens of milliseconds, so the page asks this module as a worker, on a thread
// of its own, while the core loads; it calls it directly only where no worker answers and when
// the language changes.
// A browser may report its process's locale as it stands ("C", "en_US.UTF-8", or nothing), which
// Intl refuses: the first language it takes counts, and where it takes none, the page's default
// format ("." and no grouping) stays.
export function numberSeparators(languages) {
  for (const language of languages) {
    if (typeof language !== "string") continue;
    let parts;
    try {
      parts = new Intl.NumberFormat(language).formatToParts(1234567.5);
    } catch {
      continue;
    }
    const part = (type) => parts.find((p) => p.type === type)?.value ?? "";
    return { decimal: part("decimal") || ".", group: part("group") };
  }
  return { decimal: ".", group: "" };
}

// As a worker: answers each list of languages it is sent with their separators.
if (typeof WorkerGlobalScope !== "undefined" && self instanceof WorkerGlobalScope) {
  self.onmessage = ({ data: languages }) => self.postMessage(numberSeparators(languages));
}
