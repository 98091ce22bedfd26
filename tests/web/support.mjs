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

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const SITE = process.env.MIRNAVO_SITE ?? path.join(ROOT, "build-web/site");
export const BROWSERS = (process.env.MIRNAVO_BROWSERS ?? "chromium,firefox").split(",");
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
// window beside the page; tools/web-measure.sh times the page in both.
export async function launch(name, { language = "en-US" } = {}) {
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
      extraPrefsFirefox: { "intl.accept_languages": language },
    });
  }
  throw new Error(`unknown browser ${name}`);
}

// What the page's content security policy refused, in every page that newPage made, until taken.
const violations = [];
const VIOLATION = "securitypolicyviolation:";

// A fresh tab whose refusals by the content security policy are kept for takeViolations: the
// browser reports each as an event in the page, which passes it on as a console message.
export async function newPage(browser) {
  const page = await browser.newPage();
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

// For the tests of a group in one browser: the browser and a server of the site, started before
// them and ended after them; a refusal by the page's policy fails the test in which it came.
export function inBrowser(name, options = {}) {
  const session = { browser: null, server: null };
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
export async function open(browser, url, { width = 800, height = 600, deviceScaleFactor = 1 } = {}) {
  const page = await newPage(browser);
  await page.setViewport({ width, height, deviceScaleFactor });
  await page.goto(url);
  await ready(page);
  return page;
}

export async function ready(page) {
  await page.waitForSelector("#Form1[data-ready]", WAIT);
}

// axe-core, run in the page as the browser's own automation does: a script element added to the
// page would be refused by its content security policy.
const AXE_SOURCE = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

export async function axeViolations(page) {
  if (!(await page.evaluate(() => "axe" in window))) await page.evaluate(AXE_SOURCE);
  return page.evaluate(async () => (await window.axe.run(document)).violations.map((v) => `${v.id}: ${v.help}`));
}

export const FIELDS = Array.from({ length: 10 }, (_, i) => `Edit${i + 1}`);

export function texts(page) {
  return page.evaluate((ids) => ids.map((id) => document.getElementById(id).value), FIELDS);
}

// Waits until every field reads as expected, then returns the texts (or the last ones read,
// for the failure's message).
export async function waitForTexts(page, expected) {
  try {
    await page.waitForFunction(
      (ids, want) => ids.every((id, i) => document.getElementById(id).value === want[i]),
      WAIT,
      FIELDS,
      expected,
    );
  } catch {
    // The comparison below reports what the fields hold.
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
