// What the browser tests share: the page's server, the two browsers, and reading the form.
import { spawn } from "node:child_process";
import { readFileSync } from "node:fs";
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { createInterface } from "node:readline";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { after, afterEach, before } from "node:test";
import puppeteer from "puppeteer-core";
import { launchWebKit, watchSite } from "./webkit.mjs";

export { NARROWEST } from "./webkit.mjs";

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
// "webkit" runs on its own (tools/web-test.sh runs it under an X server): its tests serve a copy
// of the site that records for them what Chromium and Firefox report through their drivers.
export const BROWSERS = (process.env.MIRNAVO_BROWSERS ?? "chromium,firefox").split(",");
const BUILT_SITE = process.env.MIRNAVO_SITE ?? path.join(ROOT, "build-web/site");
const VIOLATION = "securitypolicyviolation:";
export const SITE = BROWSERS.includes("webkit") ? watchSite(BUILT_SITE, VIOLATION) : BUILT_SITE;
export const WAIT = { timeout: 15000 };

// tools/serve-web.sh on a free port; stop() ends it, which is the network going away.
export async function serve(site = SITE) {
  const child = spawn("bash", [path.join(ROOT, "tools/serve-web.sh"), "0", site], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  const exited = new Promise((resolve) => child.once("exit", resolve));
  const lines = createInterface({ input: child.stdout });
  const url = await new Promise((resolve, reject) => {
    lines.once("line", resolve);
    child.once("exit", (code) => reject(new Error(`serve-web.sh ended with ${code}`)));
  });
  return {
    url,
    async stop() {
      child.kill("SIGTERM");
      await exited;
    },
  };
}

// Debian's browsers, headless, with nothing of the machine's own profile. Chromium's flags keep
// it from reaching out to the network, which is closed here. "chromium-headless-shell" is
// Chromium's own headless shell (Debian's package of that name), which runs no hidden browser
// window beside the page; tools/measure/web-measure.sh times the page in both. `dark` starts
// Firefox or WebKit with a dark theme, which they take only at launch (Chromium's pages take it from
// emulateColours).
// WebKitGTK takes its language from the process's locale, which `locale` sets as it is (for
// example "C.UTF-8"); by default it is the language's.
export async function launch(name, { language = "en-US", dark = false, locale } = {}) {
  if (name === "webkit") {
    return launchWebKit({
      locale: locale ?? `${language.replace("-", "_")}.UTF-8`,
      dark,
      site: SITE,
      onViolation: (line) => violations.push(line),
    });
  }
  if (name === "chromium" || name === "chromium-headless-shell") {
    const args = [
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      `--lang=${language}`,
      `--accept-lang=${language}`,
    ];
    if (process.getuid?.() === 0) args.push("--no-sandbox");
    const shell = name === "chromium-headless-shell";
    return puppeteer.launch({
      browser: "chrome",
      executablePath: shell
        ? "/usr/bin/chromium-headless-shell"
        : (process.env.MIRNAVO_CHROMIUM ?? "/usr/bin/chromium"),
      headless: shell ? "shell" : true,
      args,
      env: { ...process.env, LANGUAGE: language.replace("-", "_") },
    });
  }
  if (name === "firefox") {
    return puppeteer.launch({
      browser: "firefox",
      executablePath: process.env.MIRNAVO_FIREFOX ?? "/usr/bin/firefox-esr",
      headless: true,
      extraPrefsFirefox: {
        "intl.accept_languages": language,
        // 0 dark, 1 light: what the pages see as prefers-color-scheme.
        "layout.css.prefers-color-scheme.content-override": dark ? 0 : 1,
      },
    });
  }
  throw new Error(`unknown browser ${name}`);
}

// What the page's content security policy refused, in every page that newPage made, until taken.
const violations = [];

// A fresh tab whose refusals by the content security policy are kept for takeViolations: the
// browser reports each as an event in the page, which passes it on as a console message.
export async function newPage(browser) {
  const page = await browser.newPage();
  // WebKit's pages record their refusals themselves (webkit.mjs).
  if (!("on" in page)) return page;
  page.on("console", (message) => {
    if (message.text().startsWith(VIOLATION)) violations.push(message.text());
  });
  await page.evaluateOnNewDocument((prefix) => {
    document.addEventListener("securitypolicyviolation", (event) =>
      console.error(`${prefix} ${event.effectiveDirective} ${event.blockedURI} at ${event.sourceFile}:${event.lineNumber}`),
    );
  }, VIOLATION);
  return page;
}

export function takeViolations() {
  return violations.splice(0);
}

// The same, once WebKit's page has handed over what it recorded (Chromium and Firefox report
// each refusal as it comes).
export async function takeViolationsOf(page) {
  await page.collectViolations?.();
  return takeViolations();
}

// The server and a browser for the tests of the enclosing describe block: started before its
// first test and ended after its last. Read them as `session.server` and `session.browser`. A
// refusal by the page's content security policy fails the test in which it came.
export function serveAndLaunch(name, options) {
  const session = {};
  before(async () => {
    session.server = await serve();
    session.browser = await launch(name, options);
  });
  after(async () => {
    await session.browser?.close();
    await session.server?.stop();
  });
  afterEach(() => assert.deepEqual(takeViolations(), []));
  return session;
}

// A fresh page at the address, once the form has become live.
// init: a function that runs in the page before any of its own scripts, with the arguments initArgs.
export async function open(browser, url, { width = 800, height = 600, deviceScaleFactor = 1, isMobile = false, hasTouch = false, init, initArgs = [] } = {}) {
  const page = await newPage(browser);
  if (init) await page.evaluateOnNewDocument(init, ...initArgs);
  await page.setViewport({ width, height, deviceScaleFactor, isMobile, hasTouch });
  await page.goto(url);
  await ready(page);
  return page;
}

// A phone held upright, as Chromium emulates it: a screen 360 CSS pixels wide, three device
// pixels to one, touch. Firefox takes the size and the ratio (and touch where its driver can).
export const PHONE = { width: 360, height: 640, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// The user's colours for a page of Chromium: "light", "dark", or "forced" (Windows' high-contrast
// themes, the system's colours in force), through the DevTools protocol.
export async function emulateColours(page, colours) {
  const session = await page.createCDPSession();
  const features =
    colours === "forced"
      ? [{ name: "forced-colors", value: "active" }, { name: "prefers-color-scheme", value: "light" }]
      : [{ name: "forced-colors", value: "none" }, { name: "prefers-color-scheme", value: colours }];
  await session.send("Emulation.setEmulatedMedia", { features });
}

export async function ready(page) {
  await page.waitForSelector("#Form1[data-ready]", WAIT);
}

export const FIELDS = Array.from({ length: 10 }, (_, i) => `Edit${i + 1}`);

export const ZEROS = Array(10).fill("0");
export { BOTH_ROWS, BOTH_ROWS_COMMA, ROW1 } from "./example.mjs";

// Types the example from a fresh page, where Edit1 has focus with its "0" selected.
export async function typeExample(page, { bothRows = false } = {}) {
  await page.keyboard.type("150");
  await page.keyboard.press("Tab");
  await page.keyboard.type("100");
  await page.keyboard.press("Tab");
  await page.keyboard.type("15");
  if (!bothRows) return;
  await page.keyboard.press("Tab");
  await page.keyboard.type("100");
  await page.keyboard.press("Tab");
  await page.keyboard.type("20");
}

// The box counts as closed once its close event has been handled: the page gives focus and
// caret back in its own close listener, which runs before the one added here once it is open.
export async function waitForErrorBox(page, open) {
  if (open) {
    await page.waitForFunction(() => document.getElementById("ErrorBox").open, WAIT);
    await page.evaluate(() => {
      window.errorBoxClosed = false;
      document
        .getElementById("ErrorBox")
        .addEventListener("close", () => (window.errorBoxClosed = true), { once: true });
    });
  } else {
    await page.waitForFunction(() => window.errorBoxClosed === true, WAIT);
  }
}

export const NOT_A_NUMBER = "String型から Double 型へのバリアント型変換はできません.";

// axe-core, run in the page as the browser's own automation does: a script element added to the
// page would be refused by its content security policy.
const AXE_SOURCE = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

// An axe-core scan of the page as it is: each violation as "rule: help".
export async function axeViolations(page) {
  return (await axeScan(page)).violations.map((v) => `${v.id}: ${v.help}`);
}

// The scan's whole result, by rule: the ids of the rules that passed, found nothing to check,
// could not decide (incomplete) and found violations.
export async function axeScan(page) {
  if (!(await page.evaluate(() => "axe" in window))) await page.evaluate(AXE_SOURCE);
  return page.evaluate(async () => {
    const result = await window.axe.run(document);
    const ids = (list) => list.map((rule) => rule.id);
    return {
      passes: ids(result.passes),
      incomplete: ids(result.incomplete),
      violations: result.violations.map((v) => ({ id: v.id, help: v.help, nodes: v.nodes.map((n) => n.target.join(" ")) })),
    };
  });
}

export function texts(page) {
  return page.evaluate((ids) => ids.map((id) => document.getElementById(id).value), FIELDS);
}

// Waits until every field reads as expected, then returns the texts. A wait that runs out
// fails with the texts the fields hold against those expected.
export async function waitForTexts(page, expected) {
  try {
    await page.waitForFunction(
      (ids, want) => ids.every((id, i) => document.getElementById(id).value === want[i]),
      WAIT,
      FIELDS,
      expected,
    );
  } catch (timeout) {
    assert.deepEqual(await texts(page), expected, `the fields after ${WAIT.timeout} ms`);
    throw timeout;
  }
  return texts(page);
}

export function focused(page) {
  return page.evaluate(() => {
    const f = document.activeElement;
    return { id: f?.id ?? null, start: f?.selectionStart ?? null, end: f?.selectionEnd ?? null, text: f?.value ?? null };
  });
}

export async function shiftTab(page) {
  await page.keyboard.down("Shift");
  await page.keyboard.press("Tab");
  await page.keyboard.up("Shift");
}

// Back through history without waiting for a load event: a page restored from the back-forward
// cache sends none. WebKit takes its driver's own Back, which returns once the page is shown: a
// script's history.back() there leaves the next command racing the page's return.
export async function historyBack(page, browserName) {
  if (browserName === "webkit") await page.goBack();
  else await page.evaluate(() => history.back());
}

// Counts the page's recalculations from now on; read with recalculations(page).
export async function countRecalculations(page) {
  await page.evaluate(() => {
    window.recalculationCount = 0;
    document.getElementById("Form1").addEventListener("recalculated", () => window.recalculationCount++);
  });
}

export function recalculations(page) {
  return page.evaluate(() => window.recalculationCount);
}

// The accessible names and descriptions as the form definition gives them, read from the .ui
// file itself rather than from anything the page's build wrote.
export function formAccessibility() {
  const ui = readFileSync(path.join(ROOT, "app/unit1.ui"), "utf8");
  const names = {};
  for (const widget of ui.matchAll(/<widget class="TEdit" name="(\w+)">([\s\S]*?)<\/widget>/g)) {
    const value = (property) =>
      widget[2].match(new RegExp(`name="${property}"><string[^>]*>([^<]*)<`))?.[1] ?? null;
    names[widget[1]] = { name: value("accessibleName"), description: value("accessibleDescription") };
  }
  return names;
}
