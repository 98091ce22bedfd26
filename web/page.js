// The page's behaviour over the core: every change of an input field recalculates once, a
// failure shows the error box, the keyboard moves through the fields as in the desktop window,
// and a screen reader hears the new difference once the typing pauses. The page keeps nothing
// between visits.
import { loadCore } from "./core.js";

const form = document.getElementById("Form1");
const fields = Array.from({ length: 10 }, (_, i) => document.getElementById(`Edit${i + 1}`));
// The document lists the fields in the form's tab order; the result fields are left out of it.
const tabStops = Array.from(form.querySelectorAll("input")).filter((f) => f.tabIndex >= 0);
const errorBox = document.getElementById("ErrorBox");
const errorText = document.getElementById("ErrorText");
const announcement = document.getElementById("Announcement");

// Browsers put typed texts back on a reload; beside results of nothing they would be out of
// step, so every field starts from the form's "0".
form.reset();

// The text each input field had when it last counted as a change: a commit that ends in the
// text the field already had (a cancelled composition, or a browser that reports the commit
// twice) is no change.
const lastTexts = new Map(fields.map((f) => [f, f.value]));
const composing = new Set();
let core = null;
// When to announce the difference is the core's rule; the page keeps its one pause timer.
let announcer = null;
let pauseTimer;
// Whether the browser's separators have been handed to the core: once, before the first change
// needs them (see start).
let numberFormatRead = false;

function showResults(texts, shown = () => true) {
  texts.forEach((text, i) => {
    const field = fields[i];
    if (field.value === text || !shown(field)) return;
    field.value = text;
    // From the first character, whatever the field showed before.
    field.scrollLeft = 0;
  });
}

// Starts the pause again when the announcer asks for it; when it has passed, the live region
// says what the announcer gives, if anything.
function pauseAnnouncement(restart) {
  if (!restart) return;
  clearTimeout(pauseTimer);
  pauseTimer = setTimeout(() => {
    const text = announcer.pauseElapsed();
    if (text !== "") announcement.textContent = text;
  }, core.announcementPause);
}

function recalculate(field) {
  if (field.value === lastTexts.get(field)) return;
  lastTexts.set(field, field.value);
  if (!numberFormatRead) readNumberFormat();
  const { texts, error } = core.recalculate(fields.map((f) => f.value));
  showResults(texts);
  pauseAnnouncement(announcer.resultsChanged());
  // One event per run, for whoever counts them (the browser tests do).
  form.dispatchEvent(new Event("recalculated"));
  if (error !== null) showError(error, field);
}

function showError(text, field) {
  const { selectionStart, selectionEnd, selectionDirection } = field;
  errorText.textContent = text;
  errorBox.addEventListener(
    "close",
    () => {
      field.focus();
      field.setSelectionRange(selectionStart, selectionEnd, selectionDirection);
      pauseAnnouncement(announcer.errorBoxChanged(false));
    },
    { once: true },
  );
  errorBox.showModal();
  pauseAnnouncement(announcer.errorBoxChanged(true));
}

function enterByKeyboard(field) {
  field.focus();
  field.select();
}

// Tab and Shift+Tab go round the input fields and wrap at either end; from a result field,
// which only the mouse can focus, Tab goes to the first and Shift+Tab to the last.
function moveFocus(event) {
  if (event.key !== "Tab" || event.ctrlKey || event.altKey || event.metaKey || event.isComposing)
    return;
  const at = tabStops.indexOf(document.activeElement);
  const step = event.shiftKey ? -1 : 1;
  let next;
  if (at < 0) next = event.shiftKey ? tabStops.length - 1 : 0;
  else next = (at + step + tabStops.length) % tabStops.length;
  event.preventDefault();
  enterByKeyboard(tabStops[next]);
}

function numberSeparators(language) {
  const parts = new Intl.NumberFormat(language).formatToParts(1234567.5);
  const part = (type) => parts.find((p) => p.type === type)?.value ?? "";
  return { decimal: part("decimal") || ".", group: part("group") };
}

function readNumberFormat() {
  numberFormatRead = true;
  const { decimal, group } = numberSeparators(navigator.language);
  const { texts } = core.setNumberLocale(decimal, group);
  // Only the results: the core rewrites them in the new separator, and an input field may be
  // in the middle of a composition that it has not seen yet.
  showResults(texts, (field) => field.readOnly);
}

async function start() {
  try {
    core = await loadCore({ compiling: self.mirnavoCoreCompiling });
  } catch (failure) {
    errorText.textContent = String(failure?.message ?? failure);
    errorBox.showModal();
    return;
  }
  window.addEventListener("languagechange", () => readNumberFormat());
  // Edit10, the difference, by its accessible name.
  announcer = core.startAnnouncer(fields[9].getAttribute("aria-label"));
  for (const field of fields) {
    if (field.readOnly) continue;
    field.addEventListener("compositionstart", () => {
      composing.add(field);
      pauseAnnouncement(announcer.compositionChanged(true));
    });
    field.addEventListener("compositionend", () => {
      composing.delete(field);
      pauseAnnouncement(announcer.compositionChanged(composing.size > 0));
      recalculate(field);
    });
    field.addEventListener("input", (event) => {
      if (event.isComposing || composing.has(field)) return;
      recalculate(field);
    });
  }
  form.addEventListener("keydown", moveFocus);
  // When the view shrinks (a screen keyboard comes up, the phone turns), the field being typed
  // in stays in view: not every browser scrolls it back, and the layout may have changed.
  window.addEventListener("resize", () => {
    if (fields.includes(document.activeElement)) document.activeElement.scrollIntoView({ block: "nearest" });
  });
  // Enter has no function in the window: the form never submits.
  form.addEventListener("submit", (event) => event.preventDefault());
  form.inert = false;
  enterByKeyboard(tabStops[0]);
  form.dataset.ready = "";
  performance.mark("mirnavo-ready");
  // Setting up the browser's first number format takes tens of milliseconds: not before the
  // form works, but as soon as the browser has nothing else to do, or at the first change.
  (window.requestIdleCallback ?? setTimeout)(() => numberFormatRead || readNumberFormat());
  if ("serviceWorker" in navigator) navigator.serviceWorker.register("sw.js").catch(() => {});
}

start();
