// Measures the page against its goals, in headless Chromium from a local server: what it
// transfers (gzip -9 of each file the site serves, as a compressing server would send it),
// the time from navigation to a working form, and layout shift; in Debian's chromium and in its
// headless shell. tools/measure/bench-web.sh times the recalculation.
// Usage: node measure.mjs [RUNS]
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { gzipSync } from "node:zlib";
import { SITE, launch, serve } from "./support.mjs";

const runs = Number(process.argv[2] ?? 20);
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

// The same measure of a bare page (one field and an inline script that marks it working), for
// what the browser itself takes on this machine before any page of ours can work.
function bareSite() {
  const folder = mkdtempSync(path.join(tmpdir(), "mirnavo-bare-"));
  writeFileSync(
    path.join(folder, "index.html"),
    '<!DOCTYPE html><html lang="ja"><title>bare</title><form id="Form1"><input value="0"></form>' +
      '<script>Form1.dataset.ready = ""; performance.mark("mirnavo-ready");</script>\n',
  );
  return folder;
}

// One load of the page in a context of its own (no service worker and no cache from the load
// before): adds the time from navigation to a working form, the layout shift after it and the
// paths fetched.
async function measureLoad(browser, url, { ready, shifts, fetched }) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.on("response", (response) => fetched.add(new URL(response.url()).pathname));
  await page.evaluateOnNewDocument(() => {
    window.layoutShift = 0;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) if (!entry.hadRecentInput) window.layoutShift += entry.value;
    }).observe({ type: "layout-shift", buffered: true });
  });
  await page.goto(url);
  await page.waitForSelector("#Form1[data-ready]");
  // Any shift after the form appears would be reported within a few frames of it.
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 300)));
  const result = await page.evaluate(() => ({
    ready: performance.getEntriesByName("mirnavo-ready")[0].startTime,
    shift: window.layoutShift,
  }));
  ready.push(result.ready);
  shifts.push(result.shift);
  await context.close();
}

const bare = bareSite();
const servers = { page: await serve(), bare: await serve(bare) };
try {
  // Debian's chromium in its headless mode runs the browser's window unseen beside the page; the
  // headless shell, where installed, runs the page alone.
  const browsers = ["chromium", "chromium-headless-shell"].filter(
    (name) => name === "chromium" || existsSync("/usr/bin/chromium-headless-shell"),
  );
  for (const name of browsers) {
    const browser = await launch(name);
    try {
      const loads = () => ({ ready: [], shifts: [], fetched: new Set() });
      const page = loads();
      const baseline = loads();
      // In turns, so that a slower moment of the machine weighs on both alike.
      for (let i = 0; i < runs; i++) {
        await measureLoad(browser, servers.page.url, page);
        await measureLoad(browser, servers.bare.url, baseline);
      }
      console.log(`${name}:`);
      console.log(`  the page fetches: ${[...page.fetched].sort().join(" ")}`);
      console.log(
        `  navigation to a working form: median ${median(page.ready).toFixed(1)} ms, ` +
          `max ${Math.max(...page.ready).toFixed(1)} ms over ${runs} loads (goal 200 ms)`,
      );
      console.log(`  a bare page, for comparison: median ${median(baseline.ready).toFixed(1)} ms`);
      console.log(`  layout shift (CLS): max ${Math.max(...page.shifts)} over ${runs} loads (goal 0)`);
    } finally {
      await browser.close();
    }
  }
} finally {
  await servers.page.stop();
  await servers.bare.stop();
  rmSync(bare, { recursive: true, force: true });
}
