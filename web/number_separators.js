// The browser's decimal and group separators for its languages.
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
