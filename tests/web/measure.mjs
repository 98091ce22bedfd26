// Measures the page against its goals, in headless Chromium from a local server: what it
// transfers (gzip -9 of each file the site serves, as a compressing server would send it),
// the time from navigation to a working form, and layout shift. tools/bench-web.sh times the
// recalculation.
// Usage: node measure.mjs [RUNS]
import { readFileSync, readdirSync } from "node:fs";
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

const server = await serve();
const browser = await launch("chromium");
try {
  const ready = [];
  const shifts = [];
  const fetched = new Set();
  for (let i = 0; i < runs; i++) {
    // A context of its own each time: no service worker and no cache from the run before.
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    page.on("response", (response) => fetched.add(new URL(response.url()).pathname));
    await page.evaluateOnNewDocument(() => {
      window.layoutShift = 0;
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) if (!entry.hadRecentInput) window.layoutShift += entry.value;
      }).observe({ type: "layout-shift", buffered: true });
    });
    await page.goto(server.url);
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
  console.log(`the page fetches: ${[...fetched].sort().join(" ")}`);
  console.log(
    `navigation to a working form: median ${median(ready).toFixed(1)} ms, max ${Math.max(...ready).toFixed(1)} ms ` +
      `over ${runs} loads (goal 200 ms)`,
  );
  console.log(`layout shift (CLS): max ${Math.max(...shifts)} over ${runs} loads (goal 0)`);
} finally {
  await browser.close();
  await server.stop();
}
