// The page's behaviour over the core: every change of an input field recalculates once, a
// failure shows the error box, the keyboard moves through the fields as in the desktop window,
// and a screen reader hears the new difference once the typing pauses. The page keeps nothing
// between visits but its address, which carries the inputs.
import { loadCore } from "./core.js";

const form = document.getElementById("Form1");
const fields = Array.from({ length: 10 }, (_, i) => document.getElementById(`Edit${i + 1}`));
// The document lists the fields in the form's tab order; the result fields are left out of it.
const tabStops = Array.from(form.querySelectorAll("input")).filter((f) => f.tabIndex >= 0);
const errorBox = document.getElementById("ErrorBox");
const errorText = document.getElementById("ErrorText");
const shareButton = document.getElementById("Share");
const shareStatus = document.getElementById("ShareStatus");
const announcement = document.getElementById("Announcement");

// Browsers put typed texts back on a reload; beside results of nothing they would be out of
// step, so every field starts from the form's "0" and takes the address's texts from there.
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
function showText(field, text) {
  if (field.value === text) return;
  field.value = text;
  // From the first character, whatever the field showed before.
  field.scrollLeft = 0;
}

// Field i shows `text`, a text the core changed.
function showChanged(i, text) {
  showText(fields[i], text);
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

function recalculate(field, onError = showError) {
  // A change before the core has loaded waits in its field; the core's arrival recalculates it.
  if (core === null || field.value === lastTexts.get(field)) return;
  lastTexts.set(field, field.value);
  // Only this field's text crosses; the core has every other field's from earlier changes.
  const changed = core.recalculateField(fields.indexOf(field), field.value);
  core.readChanged(changed, showChanged);
  pauseAnnouncement(announcer.resultsChanged());
  // One event per run, for whoever counts them (the browser tests do).
  form.dispatchEvent(new Event("recalculated"));
  if (changed & core.ERROR_BIT) onError(core.errorText(), field);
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
  field.select?.();
}

// Tab and Shift+Tab go round the input fields and wrap at either end; from a result field,
// which only the mouse can focus, Tab goes to the first and Shift+Tab to the last.
function moveFocus(event) {
  if (event.key !== "Tab" || event.ctrlKey || event.altKey || event.metaKey || event.isComposing)
    return;
  const round = tabRound();
  const at = round.indexOf(document.activeElement);
  const step = event.shiftKey ? -1 : 1;
  let next;
  if (at < 0) next = event.shiftKey ? round.length - 1 : 0;
  else next = (at + step + round.length) % round.length;
  event.preventDefault();
  enterByKeyboard(round[next]);
}

// The Share button comes after the last input field where the layout shows it.
function tabRound() {
  return shareButton.getClientRects().length > 0 ? [...tabStops, shareButton] : tabStops;
}

// A comparison travels in the page's address: each input field under its own name, as typed.
const ADDRESS_NAMES = { Edit1: "p", Edit2: "d1", Edit4: "e1", Edit3: "d2", Edit5: "e2" };

function addressOfInputs() {
  const url = new URL(location.href);
  // Other parameters stay as they were: they may be the host's.
  for (const field of tabStops) url.searchParams.set(ADDRESS_NAMES[field.id], field.value);
  return url;
}

// Replaces the current history entry, so that typing leaves no trail for Back to walk through.
function rememberInAddress() {
  const url = addressOfInputs();
  if (url.href !== location.href) history.replaceState(history.state, "", url);
}

// An address's texts go in as if typed (a parameter that is missing is the form's "0"); the
// core's arrival recalculates them.
function fillFromAddress() {
  const query = new URLSearchParams(location.search);
  for (const field of tabStops) field.value = query.get(ADDRESS_NAMES[field.id]) ?? "0";
}

// What changed before the core loaded (the address's texts, anything typed meanwhile), field by
// field in the tab order, each one change. A failure shows the error box once, for the field
// whose change failed, as typing would; the fields after it are still recalculated.
function recalculateWaitingChanges() {
  let failure = null;
  for (const field of tabStops) {
    if (!composing.has(field)) recalculate(field, (error) => (failure ??= { error, field }));
  }
  if (failure === null) return;
  const { error, field } = failure;
  field.focus();
  field.setSelectionRange(field.value.length, field.value.length);
  showError(error, field);
}

// The system's share sheet where the browser has one, else the clipboard, saying so.
async function share() {
  const url = addressOfInputs().href;
  shareStatus.textContent = "";
  if (navigator.share) {
    try {
      await navigator.share({ title: document.title, url });
      return;
    } catch (failure) {
      // Dismissed by the user: nothing to say. Refused for other reasons: the clipboard still works.
      if (failure?.name === "AbortError") return;
    }
  }
  try {
    await navigator.clipboard.writeText(url);
    shareStatus.textContent = "アドレスをコピーしました";
  } catch {
    shareStatus.textContent = "アドレスをコピーできませんでした";
  }
}

function readNumberFormat({ decimal, group }) {
  performance.mark("mirnavo-number-format");
  const { texts } = core.setNumberLocale(decimal, group);
  // Only the results: the core rewrites them in the new separator, and an input field may be
  // in the middle of a composition that it has not seen yet.
  texts.forEach((text, i) => fields[i].readOnly && showText(fields[i], text));
}

// The form takes typing from the moment this script runs; the core, which loads meanwhile,
// recalculates what was typed once it is there.
function openForm() {
  fillFromAddress();
  for (const field of tabStops) {
    field.addEventListener("compositionstart", () => {
      composing.add(field);
      if (announcer) pauseAnnouncement(announcer.compositionChanged(true));
    });
    field.addEventListener("compositionend", () => {
      composing.delete(field);
      if (announcer) pauseAnnouncement(announcer.compositionChanged(composing.size > 0));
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
  shareButton.addEventListener("click", share);
  form.inert = false;
  enterByKeyboard(tabStops[0]);
  performance.mark("mirnavo-form-live");
}

async function start() {
  openForm();
  let separators;
  try {
    // Each marked as it arrives, for tools/measure/web-measure.sh.
    const marked = (name, promise) => promise.then((value) => (performance.mark(name), value));
    [core, separators] = await Promise.all([
      marked("mirnavo-core-loaded", loadCore({ compiling: self.mirnavoCoreCompiling })),
      marked("mirnavo-separators", self.mirnavoSeparators),
    ]);
  } catch (failure) {
    form.inert = true;
    errorText.textContent = String(failure?.message ?? failure);
    errorBox.showModal();
    return;
  }
  readNumberFormat(separators);
  window.addEventListener("languagechange", () => readNumberFormat(self.mirnavoBrowserSeparators()));
  // Edit10, the difference, by its accessible name.
  announcer = core.startAnnouncer(fields[9].getAttribute("aria-label"));
  if (composing.size > 0) pauseAnnouncement(announcer.compositionChanged(true));
  // WebKit sets fields marked autocomplete="off" back to their default text in a task of its
  // own after it brings the page back from its back-forward cache; the core still holds what
  // they showed.
  window.addEventListener("pageshow", async (event) => {
    if (!event.persisted) return;
    await new Promise((resolve) => setTimeout(resolve));
    fields.forEach((field, i) => showText(field, core.fieldText(i)));
  });
  recalculateWaitingChanges();
  // The address stays as it was opened until the next change.
  form.addEventListener("recalculated", () => {
    rememberInAddress();
    // What was copied or shared is no longer what the form shows.
    shareStatus.textContent = "";
  });
  form.dataset.ready = "";
  performance.mark("mirnavo-ready");
  if ("serviceWorker" in navigator) navigator.serviceWorker.register("sw.js").catch(() => {});
}

start();
