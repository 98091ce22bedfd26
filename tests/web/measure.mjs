// Measures the page against its goals from a local server: what it transfers (gzip -9 of each
// file the site serves, as a compressing server would send it); the time from navigation to the
// result of a first keystroke, on a first visit and a second, each against a bare page, with the
// median time of each step of the start (each file arrived, the page's own marks); and layout
// shift. In Debian's chromium, its headless shell and Firefox ESR. tools/measure/bench-web.sh
// times the recalculation.
// Usage: node measure.mjs [RUNS] [--floors]
// --floors also measures, in the same turns, two floors under the page: its form and style with
// the bare page's inline script instead of its own, and the same after the browser's first number
// format. No script or core of the page can start sooner than these.
import { copyFileSync, existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { gzipSync } from "node:zlib";
import { SITE, launch, serve } from "./support.mjs";

const options = process.argv.slice(2);
const runs = Number(options.find((option) => !option.startsWith("--")) ?? 20);
const withFloors = options.includes("--floors");
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const sizes = readdirSync(SITE, { recursive: true, withFileTypes: true })
  .filter((entry) => entry.isFile())
  .map((entry) => {
    const file = path.join(entry.parentPath ?? entry.path, entry.name);
    return { file: path.relative(SITE, file), bytes: gzipSync(readFileSync(file), { level: 9 }).length };
  });
for (const { file, bytes } of sizes) console.log(`  ${file}: ${(bytes / 1024).toFixed(1)} KB gzip`);
const total = sizes.reduce((sum, s) => sum + s.bytes, 0);
console.log(`transfer, every file of the site compressed: ${(total / 1024).toFixed(1)} KB (goal 150 KB)`);

// The same measure of a bare page: one focused field whose every change counts as recalculated at
// once, for what the browser itself takes on this machine before any page can be typed in.
const BARE_SCRIPT = 'Edit1.oninput = () => Form1.dispatchEvent(new Event("recalculated")); Edit1.focus();';
function bareSite() {
  const folder = mkdtempSync(path.join(tmpdir(), "mirnavo-bare-"));
  writeFileSync(
    path.join(folder, "index.html"),
    '<!DOCTYPE html><html lang="ja"><title>bare</title><form id="Form1"><input id="Edit1" value="0"></form>' +
      `<script>${BARE_SCRIPT}</script>\n`,
  );
  return folder;
}

// The page's own document without its scripts, its policy (which names their hashes) or its
// preloads, the form live from the start, and the bare page's script at the end of the body.
function floorSite(script) {
  const folder = mkdtempSync(path.join(tmpdir(), "mirnavo-floor-"));
  const page = readFileSync(path.join(SITE, "index.html"), "utf8")
    .replace(/<meta http-equiv="Content-Security-Policy"[^>]*>/, "")
    .replace(/<link rel="(modulepreload|manifest)"[^>]*>/g, "")
    .replace(/<script[\s\S]*?<\/script>/g, "")
    .replace(/(<form id="Form1"[^>]*?) inert/, "$1")
    .replace("</body>", `<script>${script}</script>\n</body>`);
  writeFileSync(path.join(folder, "index.html"), page);
  copyFileSync(path.join(SITE, "icon.svg"), path.join(folder, "icon.svg"));
  return folder;
}

// In every page before its own scripts: types into Edit1 as soon as it is focused and its form is
// live, and records when the page has recalculated that change (the page's "recalculated" event):
// the moment a user's first keystroke would have its result.
function typeOnceLive() {
  let typed = false;
  const type = () => {
    const field = document.getElementById("Edit1");
    if (typed || field === null || document.activeElement !== field || field.closest("[inert]")) return;
    typed = true;
    field.form.addEventListener("recalculated", () => (window.firstResult = performance.now()), { once: true });
    field.value = "1";
    field.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "insertText", data: "1" }));
  };
  document.addEventListener("focusin", type, true);
  new MutationObserver(type).observe(document, { subtree: true, attributeFilter: ["inert"] });
}

// Loads `url` in a new tab of `context` and returns the time from navigation to the first
// keystroke's result, and the layout shift after it.
async function measureLoad(context, url) {
  const page = await context.newPage();
  await page.evaluateOnNewDocument(() => {
    window.layoutShift = 0;
    if (typeof LayoutShift === "undefined") return;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) if (!entry.hadRecentInput) window.layoutShift += entry.value;
    }).observe({ type: "layout-shift", buffered: true });
  });
  await page.evaluateOnNewDocument(typeOnceLive);
  await page.goto(url);
  await page.waitForFunction(() => window.firstResult !== undefined, { timeout: 15000 });
  // Any shift after the form appears would be reported within a few frames of it.
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 300)));
  const result = await page.evaluate(() => ({
    ready: window.firstResult,
    shift: window.layoutShift,
    // Where the time went: when each file had arrived, and the page's own marks.
    steps: Object.fromEntries([
      ["document", performance.getEntriesByType("navigation")[0].responseEnd],
      ["parsed", performance.getEntriesByType("navigation")[0].domInteractive],
      ...performance.getEntriesByType("resource").map((e) => [e.name.replace(/.*\//, ""), e.responseEnd]),
      ...performance.getEntriesByType("mark").map((e) => [e.name, e.startTime]),
      ["first result", window.firstResult],
    ]),
  }));
  // The second visit finds the service worker in charge, where the page has one.
  await page.evaluate(async () => {
    if (await navigator.serviceWorker?.getRegistration()) await navigator.serviceWorker.ready;
  });
  await page.close();
  return result;
}

// A first visit in a context of its own (no service worker, no cache), then a second in the same
// context, in a new tab.
async function measureVisits(browser, url, visits) {
  const context = await browser.createBrowserContext();
  try {
    for (const visit of visits) {
      const { ready, shift, steps } = await measureLoad(context, url);
      visit.ready.push(ready);
      visit.shifts.push(shift);
      visit.steps.push(steps);
    }
  } finally {
    await context.close();
  }
}

const bare = bareSite();
const floors = withFloors
  ? [
      { name: "floor, the form alone", folder: floorSite(BARE_SCRIPT) },
      {
        name: "floor, the form and a number format",
        folder: floorSite(`new Intl.NumberFormat(navigator.language).formatToParts(1234567.5); ${BARE_SCRIPT}`),
      },
    ]
  : [];
const servers = { page: await serve(), bare: await serve(bare) };
for (const floor of floors) floor.server = await serve(floor.folder);
const visits = () => [
  { ready: [], shifts: [], steps: [] },
  { ready: [], shifts: [], steps: [] },
];

// The median time of each step that every load of a visit had, in the order of those times.
function stepsOf(loads) {
  const names = Object.keys(loads[0]).filter((name) => loads.every((steps) => name in steps));
  return names
    .map((name) => [name, median(loads.map((steps) => steps[name]))])
    .sort((a, b) => a[1] - b[1])
    .map(([name, ms]) => `${name} ${ms.toFixed(0)}`)
    .join(", ");
}
const goals = [2, 1.5];
try {
  // Debian's chromium in its headless mode runs the browser's window unseen beside the page; the
  // headless shell, where installed, runs the page alone.
  const browsers = ["chromium", "chromium-headless-shell", "firefox"].filter(
    (name) => name !== "chromium-headless-shell" || existsSync("/usr/bin/chromium-headless-shell"),
  );
  for (const name of browsers) {
    const browser = await launch(name);
    try {
      const page = visits();
      const baseline = visits();
      const floorVisits = floors.map(visits);
      // In turns, so that a slower moment of the machine weighs on all alike.
      for (let i = 0; i < runs; i++) {
        await measureVisits(browser, servers.page.url, page);
        await measureVisits(browser, servers.bare.url, baseline);
        for (const [f, floor] of floors.entries()) await measureVisits(browser, floor.server.url, floorVisits[f]);
      }
      console.log(`${name}, navigation to the first keystroke's result, medians of ${runs}:`);
      ["first visit", "second visit"].forEach((visit, i) => {
        const [ours, bare] = [median(page[i].ready), median(baseline[i].ready)];
        console.log(
          `  ${visit}: ${ours.toFixed(1)} ms (max ${Math.max(...page[i].ready).toFixed(1)}), ` +
            `a bare page ${bare.toFixed(1)} ms: ${(ours / bare).toFixed(2)}× (goal ${goals[i]}×)`,
        );
        console.log(`    ms after navigation, medians: ${stepsOf(page[i].steps)}`);
      });
      for (const [f, floor] of floors.entries()) {
        const ratios = [0, 1].map((i) => (median(floorVisits[f][i].ready) / median(baseline[i].ready)).toFixed(2));
        console.log(`  ${floor.name}: ${ratios[0]}× a bare page on a first visit, ${ratios[1]}× on a second`);
      }
      console.log(`  layout shift (CLS): max ${Math.max(...page.flatMap((v) => v.shifts))} (goal 0)`);
    } finally {
      await browser.close();
    }
  }
} finally {
  await servers.page.stop();
  await servers.bare.stop();
  rmSync(bare, { recursive: true, force: true });
  for (const floor of floors) {
    await floor.server?.stop();
    rmSync(floor.folder, { recursive: true, force: true });
  }
}
